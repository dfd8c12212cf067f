// lights_evdev.cpp -- the lock lights of evdev keyboards (/dev/input/event*).
//
// A keyboard's event device takes EV_LED events, one per light, closed by a
// SYN_REPORT; EVIOCGLED says which lights it shows. The lights are what
// changes; the lock states that the desktop or the console keep are not
// touched. A file or a FIFO may stand for a device (to see the records):
// it cannot say which lights it shows, so it is taken to start with all
// three off.
#include <fcntl.h>
#include <linux/input.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <cerrno>
#include <cstring>

#include "lights/private/lights_devices.h"

namespace nebula::plat {

namespace {

constexpr int kBitsPerLong = 8 * sizeof(unsigned long);

bool TestBit(const unsigned long* bits, int bit) { return (bits[bit / kBitsPerLong] >> (bit % kBitsPerLong)) & 1; }

// The lights as an event device numbers them.
struct LedCode {
    uint16_t code;
    uint8_t bit;
};
constexpr LedCode kLeds[] = {{LED_NUML, kLedNum}, {LED_CAPSL, kLedCaps}, {LED_SCROLLL, kLedScroll}};

// The three lights' events and the SYN_REPORT that makes them count.
void FillRecords(uint8_t leds, input_event records[4]) {
    std::memset(records, 0, 4 * sizeof(input_event));
    for (int i = 0; i < 3; ++i) {
        records[i].type = EV_LED;
        records[i].code = kLeds[i].code;
        records[i].value = (leds & kLeds[i].bit) ? 1 : 0;
    }
    records[3].type = EV_SYN;
    records[3].code = SYN_REPORT;
    records[3].value = 0;
}

// One write of the four records. A FIFO whose reader has gone would raise
// SIGPIPE and end the program: the signal is held off for the write and
// taken back, so the write just fails. Async-signal-safe.
bool WriteRecords(int fd, uint8_t leds) {
    input_event records[4];
    FillRecords(leds, records);
    sigset_t pipe, old;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    errno = 0;
    const long n = lightsSystem.write(fd, records, sizeof records);
    const int error = errno;
    if (n < 0 && error == EPIPE) {
        const timespec none{};
        sigtimedwait(&pipe, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return n == static_cast<long>(sizeof records);
}

bool ReadLeds(int fd, uint8_t* leds) {
    unsigned long bits[(LED_MAX + kBitsPerLong) / kBitsPerLong] = {};
    if (lightsSystem.ioctl(fd, EVIOCGLED(sizeof bits), reinterpret_cast<uintptr_t>(bits)) < 0) return false;
    *leds = 0;
    for (const LedCode& l : kLeds)
        if (TestBit(bits, l.code)) *leds |= l.bit;
    return true;
}

}  // namespace

EvdevOpen EvdevLightsOpen(const std::string& path, LightsDevice* device, std::string* name, std::string* why) {
    name->clear();
    const int fd = lightsSystem.open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        *why = std::strerror(error);
        if (error == ENOENT || error == ENOTDIR) return EvdevOpen::Missing;
        if (error == EACCES || error == EPERM || error == EROFS) return EvdevOpen::NoPermission;
        if (error == ENXIO) *why = "a FIFO that nobody reads";
        return EvdevOpen::Failed;
    }
    device->kind = LightsKind::Evdev;
    device->fd = fd;
    device->saved = 0;
    device->readBack = false;
    device->last = -1;

    unsigned long events[(EV_MAX + kBitsPerLong) / kBitsPerLong] = {};
    if (lightsSystem.ioctl(fd, EVIOCGBIT(0, sizeof events), reinterpret_cast<uintptr_t>(events)) < 0)
        return EvdevOpen::Ok;  // no event device: a file or FIFO that just takes the records

    unsigned long leds[(LED_MAX + kBitsPerLong) / kBitsPerLong] = {};
    bool lockLights = false;
    if (TestBit(events, EV_LED) &&
        lightsSystem.ioctl(fd, EVIOCGBIT(EV_LED, sizeof leds), reinterpret_cast<uintptr_t>(leds)) >= 0)
        for (const LedCode& l : kLeds) lockLights = lockLights || TestBit(leds, l.code);
    if (!lockLights || !ReadLeds(fd, &device->saved)) {
        *why = "no keyboard with lock lights";
        lightsSystem.close(fd);
        device->fd = -1;
        return EvdevOpen::NotAKeyboard;
    }
    device->readBack = true;
    char text[256] = {};
    if (lightsSystem.ioctl(fd, EVIOCGNAME(sizeof text - 1), reinterpret_cast<uintptr_t>(text)) > 0) *name = text;
    return EvdevOpen::Ok;
}

bool EvdevLightsWrite(LightsDevice& device, uint8_t leds, std::string* why) {
    if (!WriteRecords(device.fd, leds)) {
        *why = errno ? std::strerror(errno) : "a short write";
        return false;
    }
    uint8_t shown = 0;
    if (device.readBack && (!ReadLeds(device.fd, &shown) || shown != leds)) {
        *why = "it does not show the lights it is given (another program may hold it)";
        return false;
    }
    return true;
}

void EvdevLightsRestore(const LightsDevice& device) { WriteRecords(device.fd, device.saved); }

}  // namespace nebula::plat
