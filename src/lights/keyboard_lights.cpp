// keyboard_lights.cpp -- which real lights the light show drives, and
// giving them back.
//
// When the show starts, the first way to the keyboard's lights that works
// is taken: the text console, else every evdev keyboard this user may
// write, else none (the lamps still show the lights). Named devices
// (--lights-device) replace the search; --lights none and headless runs
// without named devices leave the keyboard alone. One line on standard
// error says which way was taken, or why there is none and how to allow it.
//
// The lights are given back as they were on every way out: the end of the
// show, PlatformExit (a key, a closed window, a signal, an error), a plain
// exit, and a crash, where a handler for the fatal signals restores them
// with system calls only before the signal takes its course.
#include "lights/keyboard_lights.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "lights/private/lights_devices.h"

namespace nebula::plat {

namespace {

int RealOpen(const char* path, int flags) { return ::open(path, flags); }
int RealClose(int fd) { return ::close(fd); }
int RealIoctl(int fd, unsigned long request, uintptr_t arg) { return ::ioctl(fd, request, arg); }
long RealWrite(int fd, const void* data, size_t size) { return ::write(fd, data, size); }

std::vector<std::string> RealInputDevices() {
    std::vector<std::pair<long, std::string>> found;
    if (DIR* dir = ::opendir("/dev/input")) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() <= 5 || name.rfind("event", 0) != 0 ||
                name.find_first_not_of("0123456789", 5) != std::string::npos)
                continue;
            found.emplace_back(std::atol(name.c_str() + 5), "/dev/input/" + name);
        }
        ::closedir(dir);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& f : found) paths.push_back(f.second);
    return paths;
}

constexpr int kMaxDevices = 32;

// The devices taken. The crash handler walks the first `deviceCount`
// entries and gives back the active ones; everything else holds `lock`.
LightsDevice devices[kMaxDevices];
std::string deviceNames[kMaxDevices];  // as the messages name them
volatile sig_atomic_t deviceCount = 0;
bool claimed = false;
std::mutex lock;

void (*sayLine)(const std::string& line) = nullptr;  // the platform's message line

void Say(const std::string& text) {
    if (sayLine) return sayLine("keyboard lights: " + text);
    std::fflush(stdout);
    std::fprintf(stderr, "t_nebula: keyboard lights: %s\n", text.c_str());
}

std::string Join(const std::vector<std::string>& parts, const char* between) {
    std::string text;
    for (const std::string& p : parts) text += (text.empty() ? "" : between) + p;
    return text;
}

// Gives one device its lights back. Async-signal-safe.
void Restore(LightsDevice& device) {
    if (!device.active) return;
    device.active = 0;
    if (device.kind == LightsKind::Console)
        ConsoleLightsRestore(device);
    else
        EvdevLightsRestore(device);
}

void RestoreAll(bool close) {
    for (int i = 0; i < deviceCount; ++i) {
        Restore(devices[i]);
        if (close && devices[i].fd >= 0) {
            lightsSystem.close(devices[i].fd);
            devices[i].fd = -1;
        }
    }
}

// ---- the fatal signals -------------------------------------------------------

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
struct sigaction previousActions[std::size(kFatalSignals)];
bool handlersInstalled = false;

void OnFatalSignal(int signal) {
    RestoreKeyboardLightsNow();
    // Then what would have happened without us: the handler that was there
    // before, or the default end with a core dump.
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        if (kFatalSignals[i] == signal) ::sigaction(signal, &previousActions[i], nullptr);
    ::raise(signal);
}

void ReleaseAtProcessExit() { ReleaseKeyboardLights(); }

void InstallHandlers() {
    if (handlersInstalled) return;
    handlersInstalled = true;
    // A stack overflow is a SIGSEGV too: give the handler a stack of its own
    // unless one is set already.
    static char altStack[64 * 1024];
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t stack{};
        stack.ss_sp = altStack;
        stack.ss_size = sizeof altStack;
        ::sigaltstack(&stack, nullptr);
    }
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) ::sigaction(kFatalSignals[i], &action, &previousActions[i]);
    std::atexit(ReleaseAtProcessExit);
}

// ---- choosing ----------------------------------------------------------------

LightsDevice* NextSlot() {
    if (deviceCount >= kMaxDevices) return nullptr;
    LightsDevice* d = &devices[deviceCount];
    d->active = 0;
    d->fd = -1;
    return d;
}

void Take(const std::string& name) {
    deviceNames[deviceCount] = name;
    devices[deviceCount].active = 1;
    deviceCount = deviceCount + 1;
}

std::string Named(const std::string& path, const std::string& name) {
    return name.empty() ? path : path + " (" + name + ")";
}

void TakeNamedDevices(const std::vector<std::string>& paths) {
    std::vector<std::string> taken, problems;
    for (const std::string& path : paths) {
        LightsDevice* d = NextSlot();
        if (!d) {
            problems.push_back(path + ": more than " + std::to_string(kMaxDevices) + " devices");
            continue;
        }
        std::string name, why;
        const EvdevOpen result = EvdevLightsOpen(path, d, &name, &why);
        if (result != EvdevOpen::Ok) {
            if (result == EvdevOpen::NoPermission) why += "; members of its group, often input, may write it";
            problems.push_back(path + ": " + why);
            continue;
        }
        Take(Named(path, name));
        taken.push_back(Named(path, name));
    }
    const std::string trouble = problems.empty() ? "" : " (" + Join(problems, "; ") + ")";
    if (taken.empty())
        Say("the lamps only" + trouble);
    else
        Say("driving " + Join(taken, ", ") + trouble);
}

void TakeFirstThatWorks() {
    std::string consoleWhy;
    if (LightsDevice* d = NextSlot(); d && ConsoleLightsOpen(d, &consoleWhy)) {
        Take("the text console");
        Say("driving the text console's lights");
        return;
    }
    const std::vector<std::string> paths = lightsSystem.inputDevices();
    std::vector<std::string> taken;
    int denied = 0;
    for (const std::string& path : paths) {
        LightsDevice* d = NextSlot();
        if (!d) break;
        std::string name, why;
        const EvdevOpen result = EvdevLightsOpen(path, d, &name, &why);
        if (result == EvdevOpen::NoPermission) ++denied;
        if (result != EvdevOpen::Ok) continue;
        if (!d->readBack) {  // not an event device after all
            lightsSystem.close(d->fd);
            d->fd = -1;
            continue;
        }
        Take(Named(path, name));
        taken.push_back(Named(path, name));
    }
    if (!taken.empty()) {
        Say("driving " + Join(taken, ", "));
        return;
    }
    const std::string evdevWhy = paths.empty() ? "no input devices in /dev/input"
                                 : denied      ? "the devices in /dev/input may not be written by this user"
                                               : "no keyboard with lock lights in /dev/input";
    Say("the lamps only (" + consoleWhy + ", and " + evdevWhy +
        "); to drive the real lights run on a text console, join the input group, or name a device with "
        "--lights-device PATH");
}

}  // namespace

LightsSystem RealLightsSystem() { return {RealOpen, RealClose, RealIoctl, RealWrite, RealInputDevices}; }
LightsSystem lightsSystem = RealLightsSystem();

void ClaimKeyboardLights(bool realLights, bool headless, const std::vector<std::string>& devices,
                         void (*say)(const std::string& line)) {
    sayLine = say;
    std::lock_guard<std::mutex> guard(lock);
    if (claimed) return;
    if (!realLights || (headless && devices.empty())) return;
    claimed = true;
    InstallHandlers();
    if (!devices.empty())
        TakeNamedDevices(devices);
    else
        TakeFirstThatWorks();
}

void KeyboardLightsWrite(uint8_t keyboardFlags) {
    std::lock_guard<std::mutex> guard(lock);
    if (!claimed) return;
    const uint8_t leds = LedsFromKeyboardFlags(keyboardFlags);
    for (int i = 0; i < deviceCount; ++i) {
        LightsDevice& d = devices[i];
        if (!d.active || d.last == leds) continue;
        std::string why;
        const bool ok = d.kind == LightsKind::Console ? ConsoleLightsWrite(d, leds, &why)
                                                      : EvdevLightsWrite(d, leds, &why);
        if (ok) {
            d.last = leds;
            continue;
        }
        // Dropped: what it can still take back, it gets; the show goes on.
        Restore(d);
        lightsSystem.close(d.fd);
        d.fd = -1;
        Say(deviceNames[i] + " stopped taking the lights (" + why + "); left alone from now on");
    }
}

void ReleaseKeyboardLights() {
    std::lock_guard<std::mutex> guard(lock);
    RestoreAll(/*close=*/true);
    deviceCount = 0;
    claimed = false;
}

void RestoreKeyboardLightsNow() { RestoreAll(/*close=*/false); }

}  // namespace nebula::plat
