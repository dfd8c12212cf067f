// lights_devices.h -- the ways to the real keyboard's lock lights, behind the lamps.
//
// In the light show the three lock lights of the real keyboard follow the
// keyboard-flag byte, through the first way that works here:
//   - the text console the program runs on (lights_console.cpp): KDSETLED
//     sets the lights without touching the lock states, and a value above 7
//     hands them back to the keyboard;
//   - evdev keyboards (lights_evdev.cpp): EV_LED events and a SYN_REPORT
//     written to each /dev/input/event* with lock lights that this user may
//     write, or to the devices named with --lights-device;
//   - otherwise the lamps alone.
// keyboard_lights.cpp picks one, says which on standard error, and gives
// the lights back as they were on every way out, a crash included.
#pragma once

#include <signal.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nebula::plat {

// The three lights as the console numbers them: the keyboard-flag byte's
// bits 4 (Scroll Lock), 5 (Num Lock) and 6 (Caps Lock) moved down to 0-2.
constexpr uint8_t kLedScroll = 1, kLedNum = 2, kLedCaps = 4;
inline uint8_t LedsFromKeyboardFlags(uint8_t flags) { return static_cast<uint8_t>((flags >> 4) & 7); }

// The system calls the light back-ends make. Tests put fakes here to watch
// the console's ioctl sequence and to act out missing or closed devices;
// each entry is a plain system call, so the crash handler may use them.
struct LightsSystem {
    int (*open)(const char* path, int flags);
    int (*close)(int fd);
    int (*ioctl)(int fd, unsigned long request, uintptr_t arg);
    long (*write)(int fd, const void* data, size_t size);
    // The event devices, /dev/input/event*, in number order.
    std::vector<std::string> (*inputDevices)();
};
extern LightsSystem lightsSystem;
LightsSystem RealLightsSystem();

// One keyboard whose lights the show drives. The fields the crash handler
// reads are plain values written before the device is switched on.
enum class LightsKind : int { Console, Evdev };
struct LightsDevice {
    volatile sig_atomic_t active = 0;  // switched off before it is given back
    LightsKind kind = LightsKind::Console;
    int fd = -1;
    uint8_t saved = 0;          // the lights before the show (bits as above)
    unsigned long restore = 0;  // console: the KDSETLED value that gives them back
    bool readBack = false;      // the device can say which lights it shows
    int last = -1;              // the lights last written, -1 before the first
};

// ---- the text console (lights_console.cpp) ---------------------------------

// Opens the controlling terminal and takes its lights if it is a text
// console; otherwise false, with why not in `why`.
bool ConsoleLightsOpen(LightsDevice* device, std::string* why);
// KDSETLED, then KDGETLED to see it taken; false (with `why`) if not.
bool ConsoleLightsWrite(LightsDevice& device, uint8_t leds, std::string* why);
// Gives the lights back; async-signal-safe.
void ConsoleLightsRestore(const LightsDevice& device);

// ---- evdev devices (lights_evdev.cpp) --------------------------------------

// How an event device came out of EvdevLightsOpen.
enum class EvdevOpen { Ok, Missing, NoPermission, NotAKeyboard, Failed };
// Opens `path` for writing and reads its lights (EVIOCGLED). A keyboard
// without lock lights is NotAKeyboard; a file or FIFO, which cannot say
// which lights it shows, is taken as a device with all three lights off.
// `why` gets a short reason when the result is not Ok, `name` the device's
// own name where it has one.
EvdevOpen EvdevLightsOpen(const std::string& path, LightsDevice* device, std::string* name, std::string* why);
// Writes the three lights (Num, Caps, Scroll) and a SYN_REPORT, then reads
// them back where the device allows; false (with `why`) if not taken.
bool EvdevLightsWrite(LightsDevice& device, uint8_t leds, std::string* why);
// Writes the saved lights back; async-signal-safe.
void EvdevLightsRestore(const LightsDevice& device);

}  // namespace nebula::plat
