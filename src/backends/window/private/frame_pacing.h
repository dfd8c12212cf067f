// frame_pacing.h -- which demo frame each refresh of the display shows.
//
// The demo keeps its own 70 Hz tick; the display refreshes at its own rate.
// With vsync a present returns at the refresh that shows it, so the times
// presents return trace the display's refresh grid. From that grid the
// pacer plans each next frame: the first refresh that can show a tick not
// yet shown, the tick it shows (the one current a little before it), and
// when the demo is let go to draw it, so that the frame is finished just
// in time and shown a few milliseconds after the moment it was drawn for.
//
//   70 Hz and more   every tick is shown once, at the first refresh in it
//   60 Hz            10 of every 70 ticks are left out, spread evenly
//   50 Hz            20 of every 70
//
// Without a refresh grid to lock to (no vsync, or presents that do not
// wait) each tick's frame is drawn as the tick begins and shown at once.
// All times are seconds on one steady clock; nothing here reads a clock.
#pragma once

#include <cstdint>

namespace nebula::plat {

// The display's refresh grid as the presents have shown it.
struct RefreshGrid {
    double period = 0;    // seconds between refreshes; 0 = not known
    double last = 0;      // time of the refresh last seen
    bool locked = false;  // the presents have been falling on the grid
    int onGrid = 0;       // of the recent presents, how many fell on it (hysteresis)
};

// Starts a grid from the refresh rate the system reports (0 if none).
RefreshGrid GridFromRate(double hertz);

// A present returned at `time`: moves the grid's phase and period towards
// it, and says whether presents keep falling on it.
void GridObserve(RefreshGrid& grid, double time);

// The tick clock: the tick now current and when the next one begins.
struct TickClock {
    int64_t tick = 0;
    double next = 0;                  // time the tick after `tick` begins
    double period = 1.0 / 70;
};

// The tick current at `time` (time may be before `next` or well after it).
int64_t TickAt(const TickClock& clock, double time);
// When tick `t` (after clock.tick) begins.
double TickStart(const TickClock& clock, int64_t t);

struct FramePlan {
    int64_t tick = 0;   // the tick the next frame is drawn for
    double drawAt = 0;  // let the demo draw at this time (once `tick` has begun)
    double refresh = 0; // the refresh that should show it (the draw time if not locked)
};

// The next frame after the one of tick `shown`, for a demo that takes
// `lead` seconds from being let go to its present; `now` is the time of
// planning. Locked: the first refresh after now + lead whose tick (current
// at refresh - lead) is past `shown`. Not locked: the tick after `shown`,
// drawn as it begins.
FramePlan PlanNextFrame(const RefreshGrid& grid, const TickClock& clock, int64_t shown, double now, double lead);

}  // namespace nebula::plat
