// lights_console.cpp -- the lock lights of the text console we run on.
//
// The console's KDSETLED sets the three lights without changing the lock
// states (what Caps Lock does to typing); KDSETLED with a value above 7
// hands the lights back to those lock states. KDGETLED says which lights
// are shown, KDGKBLED which lock states are set. The console may be driven
// by its own user without special rights, through the controlling terminal.
#include <fcntl.h>
#include <linux/kd.h>

#include <cerrno>
#include <cstring>

#include "lights/private/lights_devices.h"

namespace nebula::plat {

namespace {

// KDSETLED's "the lights show the lock states again".
constexpr unsigned long kFollowLockStates = 0xFF;

bool GetLeds(int fd, uint8_t* leds) {
    char value = 0;
    if (lightsSystem.ioctl(fd, KDGETLED, reinterpret_cast<uintptr_t>(&value)) != 0) return false;
    *leds = static_cast<uint8_t>(value & 7);
    return true;
}

}  // namespace

bool ConsoleLightsOpen(LightsDevice* device, std::string* why) {
    const int fd = lightsSystem.open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *why = "not on a text console";
        return false;
    }
    uint8_t shown = 0;
    if (!GetLeds(fd, &shown)) {  // a terminal window, a serial line, ...
        *why = "not on a text console";
        lightsSystem.close(fd);
        return false;
    }
    // Taking the lights over shows the same lights; it also tells whether
    // the console lets us set them at all.
    if (lightsSystem.ioctl(fd, KDSETLED, shown) != 0) {
        *why = std::string("the text console refuses its lights (") + std::strerror(errno) + ")";
        lightsSystem.close(fd);
        return false;
    }
    // The lights normally show the lock states, and a value above 7 brings
    // that back, with any lock the user changed during the show. Lights that
    // were set apart from the lock states by another program get their own
    // value back.
    char flags = 0;
    const bool flagsKnown = lightsSystem.ioctl(fd, KDGKBLED, reinterpret_cast<uintptr_t>(&flags)) == 0;
    device->kind = LightsKind::Console;
    device->fd = fd;
    device->saved = shown;
    device->restore = (flagsKnown && (flags & 7) != shown) ? shown : kFollowLockStates;
    device->readBack = true;
    device->last = -1;
    return true;
}

bool ConsoleLightsWrite(LightsDevice& device, uint8_t leds, std::string* why) {
    if (lightsSystem.ioctl(device.fd, KDSETLED, leds) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    uint8_t shown = 0;
    if (!GetLeds(device.fd, &shown) || shown != leds) {
        *why = "it does not show the lights it is given";
        return false;
    }
    return true;
}

void ConsoleLightsRestore(const LightsDevice& device) { lightsSystem.ioctl(device.fd, KDSETLED, device.restore); }

}  // namespace nebula::plat
