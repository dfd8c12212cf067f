// window_clock.h -- the window back-end's real-time clocks (window_clock.cpp)
// and its look at the X server (x11_probe.cpp).
#pragma once

#include <cstdint>

#include "backends/window/private/frame_pacing.h"

namespace nebula::plat {

// Whether the X server of an SDL window may reach a GPU (x11_probe.cpp);
// true where it cannot be told (not X11).
bool DisplayMayHaveGpu(struct SDL_Window* window);

// The real-time clocks of the window back-end: each runs on its own thread
// and calls its routine once per tick.
void DisplayClockStart(int64_t fromTick = 0);
void DisplayClockStop();
int64_t DisplayClockTick();
// Waits up to `maxMs` for the display tick to pass `tick`; true if it has.
bool DisplayClockWaitPast(int64_t tick, int maxMs);
// The display tick now and when the next is due, in ClockSeconds.
TickClock DisplayClockNow();
double ClockSeconds();  // the steady clock the clocks run on, in seconds
// Holds both clocks (a paused clock fires nothing) or lets them go on.
void ClocksPause(bool paused);
void GameClockStart();
void GameClockStop();

}  // namespace nebula::plat
