// headless.cpp -- the machine without a window: a virtual clock.
//
// Time moves only where the program waits, so that a run is the same every
// time. Showing a frame (a copy to Vga) or waiting for the retrace ends
// the display tick being composed; a loop that only polls moves the clock
// on to the next tick of the clock it waits for. Ending display tick k:
//
//   1. save the shot of tick k, if one is asked for (and the contact-sheet
//      frame every 210 ticks); pause here if --pause-at asks for it;
//      the recording takes the display as frame k;
//   2. the platform tick becomes k + 1;
//   3. the frame hook runs (FrameHook: TickCount += 1);
//   4. the audio pump mixes one seventieth of a second of music;
//   5. the 18.2 Hz game clock steps if its count, floor(ticks * 18.2 / 70),
//      has moved on, and its hook runs.
//
// Keys arrive at the ticks of --key-at, the mouse follows --mouse-script
// (mouse_script.cpp), and a kept game's clock follows the ticks it was
// played at.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "capture/contact_sheet.h"
#include "capture/record.h"
#include "platform/exit_codes.h"
#include "platform/mouse_script.h"
#include "platform/private/platform_internal.h"

namespace nebula::plat {

// Two of the table's entries (below), which others call first.
bool HeadlessKeyWaiting();
void HeadlessForceGameClock(int64_t tick);

namespace {

struct VirtualMachine {
    int64_t tick = 0;        // the display tick being composed
    int64_t lastShown = -1;  // the tick at whose end the last frame was shown
    int64_t gameTicks = 0;   // the game clock's count
    bool keyWaiting = false;
    bool keyPolled = false;  // "no key" was answered within the current tick
    size_t nextShot = 0;  // into options.shotAt (sorted)
    int64_t lastSheetTick = -1;
    // A kept game's clock, held at the tick of its next read, may go one
    // tick past it where the game waits there (see HeadlessIdle).
    int64_t gameFloor = 0;
};
VirtualMachine vm;

// 18.2 game ticks per 70 display ticks: 91 per 350.
int64_t GameTicksAt(int64_t displayTicks) { return displayTicks * 91 / 350; }

void SaveShot(int64_t tick) {
    char name[32];
    std::snprintf(name, sizeof name, "tick-%06lld.png", static_cast<long long>(tick));
    const std::string file = (std::filesystem::path(machine.options.shotDir) / name).string();
    std::string error;
    if (!SaveDisplayPng(file, tick, &error)) PlatformOutputFailed("cannot save a shot: " + error);
}

// A run that can never end on its own stops here, as it would be stopped
// from outside: every output finished, exit code 75.
[[noreturn]] void StopHopelessRun(const std::string& why) {
    PlatformMessage("stopped at display tick " + std::to_string(vm.tick) + ": " + why);
    PlatformExit(kExitNeverEnds);
}

// Whether a folder takes new files: one is made and removed again.
bool FolderTakesFiles(const std::string& dir, std::string* reason) {
    const std::string probe = (std::filesystem::path(dir) / (".t_nebula-probe-" + std::to_string(::getpid()))).string();
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// A kept game played back: its clock does not run past the tick that its
// next read (or its end) was written at until the game has got there, so
// that the game reads at the ticks it was played at.
int64_t GameClockLimit() {
    const int64_t cap = ScriptClockCap();
    return cap < 0 ? INT64_MAX : std::max(cap, vm.gameFloor);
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
    RecordTickEnded(k);

    if (k >= machine.options.maxTicks)
        StopHopelessRun("the run has gone on for --max-ticks " + std::to_string(machine.options.maxTicks) +
                        " display ticks without ending");
    // A pause of --pause-at: the machine stands still between this tick
    // and the next, so the virtual clock only says it did.
    if (k == machine.options.pauseAt) {
        PauseBegin();
        PauseEnd(machine.options.pauseTicks);
    }

    vm.tick = k + 1;
    vm.keyPolled = false;
    if (void (*hook)() = machine.frameHook.load()) hook();
    if (void (*pump)() = machine.audioPump.load()) pump();
    const int64_t game = std::min(GameTicksAt(vm.tick), GameClockLimit());
    while (vm.gameTicks < game) {
        ++vm.gameTicks;
        if (void (*hook)() = machine.gameHook.load()) hook();
    }
    // A seek to a tick ends as that tick begins: its frame is the first one seen.
    if (machine.seeking && machine.options.seekTick >= 0 && vm.tick >= machine.options.seekTick) PlatformEndSeek();
    PlatformCheckStop();
}

}  // namespace

bool HeadlessInit(std::string* error, int* exitCode) {
    vm = VirtualMachine{};
    PlatformOptions& o = machine.options;
    std::sort(o.keyAt.begin(), o.keyAt.end());
    std::sort(o.shotAt.begin(), o.shotAt.end());
    if (!o.shotAt.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.shotDir, ec);
        std::string reason;
        if (ec || !FolderTakesFiles(o.shotDir, &reason)) {
            *error = "cannot write shots into " + o.shotDir + ": " + (ec ? ec.message() : reason);
            *exitCode = kExitCantCreate;
            return false;
        }
    }
    std::string reason;
    if (!o.contactSheet.empty() && !CanCreate(o.contactSheet, &reason)) {
        *error = "cannot create the contact sheet " + o.contactSheet + ": " + reason;
        *exitCode = kExitCantCreate;
        return false;
    }
    ContactSheetReset();
    if (!o.recordFile.empty() && !RecordOpen(o, error)) {
        *exitCode = kExitCantCreate;
        return false;
    }
    return true;
}

void HeadlessShutdown() {
    ContactSheetReset();
    std::string error;
    if (!RecordFinish(&error)) PlatformOutputFailed(error);
}

void HeadlessFrameShown() {
    vm.lastShown = vm.tick;
    EndDisplayTick();
}

void HeadlessWaitRetrace() { EndDisplayTick(); }

void HeadlessIdle(WaitClock clock) {
    if (clock == WaitClock::Display) {
        // Waiting with nothing but a key to look for: keys never leave the
        // buffer, so with none waiting now and none to come, none ever will.
        if (vm.keyPolled && !HeadlessKeyWaiting() && machine.options.keyAt.empty() && !ScriptKeyAhead())
            StopHopelessRun("the program waits for a key and no --key-at is left to give one");
        EndDisplayTick();
        return;
    }
    const int64_t game = vm.gameTicks;
    const int64_t cap = ScriptClockCap();
    if (cap > game) {
        // A kept game: on to the tick it did its next thing at, at the
        // display clock's pace.
        while (GameTicksAt(vm.tick) < cap) EndDisplayTick();
        HeadlessForceGameClock(cap);
        return;
    }
    // Waiting at that tick itself: as it was played, the game's clock had
    // moved on within the frame before, unseen. It gives way by a tick.
    if (cap >= 0) vm.gameFloor = game + 1;
    while (vm.gameTicks == game) EndDisplayTick();
}

bool HeadlessKeyWaiting() {
    if (!vm.keyWaiting) {
        const std::vector<int64_t>& keys = machine.options.keyAt;  // sorted at the start
        vm.keyWaiting = !keys.empty() && keys.front() <= vm.tick;
    }
    if (!vm.keyWaiting) vm.keyPolled = true;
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

int64_t HeadlessGameTicks() { return vm.gameTicks; }

void HeadlessForceGameClock(int64_t tick) {
    while (vm.gameTicks < tick) {
        ++vm.gameTicks;
        if (void (*hook)() = machine.gameHook.load()) hook();
    }
}

// The shots asked for that the run never reached, in one line.
void ReportShotsNotReached() {
    std::vector<int64_t> missed;
    for (int64_t t : machine.options.shotAt)
        if (t >= vm.tick) missed.push_back(t);
    if (missed.empty()) return;
    std::string list;
    const size_t named = std::min<size_t>(missed.size(), 5);
    for (size_t i = 0; i < named; ++i) {
        if (i > 0) list += (i + 1 == missed.size()) ? " and " : ", ";
        list += std::to_string(missed[i]);
    }
    if (missed.size() > named) list += " and " + std::to_string(missed.size() - named) + " more";
    PlatformMessage("--shot-at: tick" + std::string(missed.size() > 1 ? "s " : " ") + list +
                    (missed.size() > 1 ? " were" : " was") + " never reached: the run ended at tick " +
                    std::to_string(vm.tick));
}

void HeadlessAtExit() {
    if (!machine.seeking) ReportShotsNotReached();
    const std::string& file = machine.options.contactSheet;
    if (file.empty()) return;
    // The display as the program leaves it ends the sheet.
    if (vm.lastSheetTick != vm.tick) ContactSheetAdd(vm.tick);
    std::string error;
    if (!ContactSheetWrite(file, &error)) PlatformOutputFailed("cannot write the contact sheet " + error);
}

// ---- the table -----------------------------------------------------------------

namespace {

// What the virtual clock has no part in: a display, real-time clocks, a
// pointer, a last screen held for the user.
void Nothing() {}
void NoTick(int64_t) {}
void NoSwitch(bool) {}
void NoMouse(int*, int*, int*) {}

constexpr Backend kHeadless = {
    .name = "headless",
    .init = HeadlessInit,
    .shutdown = HeadlessShutdown,
    .startDisplay = Nothing,
    .showMode = Nothing,
    .frameShown = HeadlessFrameShown,
    .waitRetrace = HeadlessWaitRetrace,
    .idle = HeadlessIdle,
    .keyWaiting = HeadlessKeyWaiting,
    .delayMs = HeadlessDelayMs,
    .displayTick = HeadlessDisplayTick,
    .lastShownTick = HeadlessLastShownTick,
    .gameTicks = HeadlessGameTicks,
    .gameClockTo = HeadlessForceGameClock,
    .clocksFrom = NoTick,
    .clocksStop = Nothing,
    .clocksPause = NoSwitch,
    .gameClockStart = Nothing,
    .gameClockStop = Nothing,
    .mousePresent = HeadlessMousePresent,
    .mouseRead = NoMouse,  // the script's mouse is read by the door (mouse_script.h)
    .mouseCapture = NoSwitch,
    .holdLastScreen = Nothing,
    .atExit = HeadlessAtExit,
};
static_assert(BackendComplete(kHeadless));

}  // namespace

const Backend& HeadlessBackend() { return kHeadless; }

}  // namespace nebula::plat
