// backend.h -- a back-end of the machine, as a table of calls.
//
// The door (platform_common.cpp) keeps the machine's state and hands every
// call that needs a clock, a display or a mouse to a back-end through one
// of these tables. Two are chosen at PlatformInit: the run's own (the
// window, or the virtual clock headless) and the one the time-dependent
// calls go to now, which is the virtual clock while a seek plays the show
// up to its point and the run's own once the seek ends. A back-end fills
// every entry; one that has nothing to do for a call does nothing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace nebula::plat {

struct Backend {
    const char* name;  // "headless", "window", "web"
    // Start (false with a one-line message; `exitCode` says which kind,
    // exit_codes.h) and stop; PlatformInit may start a run again.
    bool (*init)(std::string* error, int* exitCode);
    void (*shutdown)();
    // The display's connection (PlatformStartDisplay), or the end of the
    // run (73) where there is none.
    void (*startDisplay)();
    // The display mode changed: show it (the window opens for the first
    // graphics mode).
    void (*showMode)();
    // A frame was copied to Vga; the retrace; a busy-wait of the core; "a
    // key is waiting"; a wait in milliseconds (platform.h says each).
    void (*frameShown)();
    void (*waitRetrace)();
    void (*idle)(WaitClock clock);
    bool (*keyWaiting)();
    void (*delayMs)(int ms);
    // The display tick now, and the one the last frame was shown at.
    int64_t (*displayTick)();
    int64_t (*lastShownTick)();
    // Game ticks since the game clock started; bring that clock to `tick`
    // (a kept game played back: where the game next does what a line
    // says, the clock stands at the line's tick).
    int64_t (*gameTicks)();
    void (*gameClockTo)(int64_t tick);
    // The real-time clocks: going on from display tick `tick` (a seek
    // ended), stopped (the exit), held or let go (pause); the game clock
    // started and stopped with the game.
    void (*clocksFrom)(int64_t tick);
    void (*clocksStop)();
    void (*clocksPause)(bool paused);
    void (*gameClockStart)();
    void (*gameClockStop)();
    // The mouse: whether there is one, where it is (640x200 driver units,
    // bit 0 left, bit 1 right), held to the window during play.
    bool (*mousePresent)();
    void (*mouseRead)(int* x, int* y, int* buttons);
    void (*mouseCapture)(bool on);
    // A run that ends well in text mode: the last screen stays until a
    // key, a click or a close. Then the back-end's last words (the
    // contact sheet, the pacing figures into the trace).
    void (*holdLastScreen)();
    void (*atExit)();
    // Each frame of a seek, which plays unseen on the virtual clock, at
    // display tick `tick` (none: nothing shows the seek meanwhile).
    void (*seekStep)(int64_t tick) = nullptr;
};

// Every entry but the optional seekStep filled: each table is checked at
// compile time (static_assert), so that no back-end misses a call.
constexpr bool BackendComplete(const Backend& b) {
    return b.init &&
           b.shutdown &&
           b.startDisplay &&
           b.showMode &&
           b.frameShown &&
           b.waitRetrace &&
           b.idle &&
           b.keyWaiting &&
           b.delayMs &&
           b.displayTick &&
           b.lastShownTick &&
           b.gameTicks &&
           b.gameClockTo &&
           b.clocksFrom &&
           b.clocksStop &&
           b.clocksPause &&
           b.gameClockStart &&
           b.gameClockStop &&
           b.mousePresent &&
           b.mouseRead &&
           b.mouseCapture &&
           b.holdLastScreen &&
           b.atExit;
}

// The virtual clock (backends/headless).
const Backend& HeadlessBackend();
// The screen: the window (backends/window), or the browser page
// (backends/web) in the browser build, whichever the build links.
const Backend& ScreenBackend();

}  // namespace nebula::plat
