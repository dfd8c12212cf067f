// platform_headless.cpp -- the machine without a window: a virtual clock.
//
// Time moves only where the program waits, so that a run is the same every
// time. Showing a frame (a copy to Vga) or waiting for the retrace ends
// the display tick being composed; a loop that only polls moves the clock
// on to the next tick of the clock it waits for. Ending display tick k:
//
//   1. save the shot of tick k, if one is asked for (and the contact-sheet
//      frame every 210 ticks);
//   2. the platform tick becomes k + 1;
//   3. the frame hook runs (FrameHook: TickCount += 1);
//   4. the audio pump mixes one seventieth of a second of music;
//   5. the 18.2 Hz game clock steps if its count, floor(ticks * 18.2 / 70),
//      has moved on, and its hook runs.
//
// Keys arrive at the ticks of --key-at, the mouse follows --mouse-script.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/exit_codes.h"
#include "platform/platform_internal.h"

namespace nebula::plat {

namespace {

struct MouseLine {
    int64_t gameTick;
    int x, y, buttons;  // x in 320 columns
};

struct VirtualMachine {
    int64_t tick = 0;        // the display tick being composed
    int64_t lastShown = -1;  // the tick at whose end the last frame was shown
    int64_t gameTicks = 0;   // the game clock's count
    bool keyWaiting = false;
    size_t nextShot = 0;  // into options.shotAt (sorted)
    int64_t lastSheetTick = -1;
    std::vector<MouseLine> mouse;
};
VirtualMachine vm;

// 18.2 game ticks per 70 display ticks: 91 per 350.
int64_t GameTicksAt(int64_t displayTicks) { return displayTicks * 91 / 350; }

void SaveShot(int64_t tick) {
    char name[32];
    std::snprintf(name, sizeof name, "tick-%06lld.png", static_cast<long long>(tick));
    const std::string file = (std::filesystem::path(machine.options.shotDir) / name).string();
    std::string error;
    if (!SaveDisplayPng(file, tick, &error)) std::fprintf(stderr, "t_nebula: cannot save a shot: %s\n", error.c_str());
}

void EndDisplayTick() {
    const int64_t k = vm.tick;
    const std::vector<int64_t>& shots = machine.options.shotAt;
    while (vm.nextShot < shots.size() && shots[vm.nextShot] < k) ++vm.nextShot;
    if (vm.nextShot < shots.size() && shots[vm.nextShot] == k && !machine.seeking) SaveShot(k);
    if (!machine.options.contactSheet.empty() && k > 0 && k % kContactSheetEvery == 0 && !machine.seeking) {
        ContactSheetAdd(k);
        vm.lastSheetTick = k;
    }

    vm.tick = k + 1;
    if (void (*hook)() = machine.frameHook.load()) hook();
    if (void (*pump)() = machine.audioPump.load()) pump();
    const int64_t game = GameTicksAt(vm.tick);
    while (vm.gameTicks < game) {
        ++vm.gameTicks;
        if (void (*hook)() = machine.gameHook.load()) hook();
    }
    // A seek to a tick ends as that tick begins: its frame is the first one seen.
    if (machine.seeking && machine.options.seekTick >= 0 && vm.tick >= machine.options.seekTick) PlatformEndSeek();
    PlatformCheckStop();
}

bool LoadMouseScript(const std::string& file, std::string* error, int* exitCode) {
    std::ifstream in(file);
    if (!in) {
        *error = "cannot read the mouse script " + file;
        *exitCode = kExitNoInput;
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        MouseLine m;
        std::string rest;
        if (!(fields >> m.gameTick >> m.x >> m.y >> m.buttons) || (fields >> rest) || m.gameTick < 0) {
            *error = "mouse script " + file + ", line " + std::to_string(number) + ": expected TICK X Y BUTTONS";
            *exitCode = kExitBadInput;
            return false;
        }
        vm.mouse.push_back(m);
    }
    std::stable_sort(vm.mouse.begin(), vm.mouse.end(),
                     [](const MouseLine& a, const MouseLine& b) { return a.gameTick < b.gameTick; });
    return true;
}

}  // namespace

bool HeadlessInit(std::string* error, int* exitCode) {
    vm = VirtualMachine{};
    PlatformOptions& o = machine.options;
    std::sort(o.keyAt.begin(), o.keyAt.end());
    std::sort(o.shotAt.begin(), o.shotAt.end());
    if (!o.mouseScript.empty() && !LoadMouseScript(o.mouseScript, error, exitCode)) return false;
    if (!o.shotAt.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.shotDir, ec);
        if (ec) {
            *error = "cannot make the shot folder " + o.shotDir + ": " + ec.message();
            *exitCode = kExitCantCreate;
            return false;
        }
    }
    ContactSheetReset();
    return true;
}

void HeadlessShutdown() { ContactSheetReset(); }

void HeadlessFrameShown() {
    vm.lastShown = vm.tick;
    EndDisplayTick();
}

void HeadlessWaitRetrace() { EndDisplayTick(); }

void HeadlessIdle(WaitClock clock) {
    if (clock == WaitClock::Display) {
        EndDisplayTick();
        return;
    }
    const int64_t game = vm.gameTicks;
    while (vm.gameTicks == game) EndDisplayTick();
}

bool HeadlessKeyWaiting() {
    if (!vm.keyWaiting) {
        const std::vector<int64_t>& keys = machine.options.keyAt;  // sorted at the start
        vm.keyWaiting = !keys.empty() && keys.front() <= vm.tick;
    }
    return vm.keyWaiting;
}

void HeadlessDelayMs(int ms) {
    // Rounded up to whole display ticks: 20 ms is 1.4 ticks, so 2.
    const int64_t ticks = ms > 0 ? (static_cast<int64_t>(ms) * 70 + 999) / 1000 : 0;
    for (int64_t i = 0; i < ticks; ++i) EndDisplayTick();
}

int64_t HeadlessDisplayTick() { return vm.tick; }
int64_t HeadlessLastShownTick() { return vm.lastShown; }

bool HeadlessMousePresent() { return !machine.options.mouseScript.empty(); }

void HeadlessMouseRead(int* x, int* y, int* buttons) {
    // Before the script's first line the mouse rests where a reset puts it.
    *x = 320, *y = 100, *buttons = 0;
    auto after = std::upper_bound(vm.mouse.begin(), vm.mouse.end(), vm.gameTicks,
                                  [](int64_t t, const MouseLine& m) { return t < m.gameTick; });
    if (after == vm.mouse.begin()) return;
    const MouseLine& m = *(after - 1);
    *x = 2 * m.x, *y = m.y, *buttons = m.buttons;
}

void HeadlessAtExit() {
    const std::string& file = machine.options.contactSheet;
    if (file.empty()) return;
    // The display as the program leaves it ends the sheet.
    if (vm.lastSheetTick != vm.tick) ContactSheetAdd(vm.tick);
    std::string error;
    if (!ContactSheetWrite(file, &error)) std::fprintf(stderr, "t_nebula: cannot write the contact sheet: %s\n", error.c_str());
}

}  // namespace nebula::plat
