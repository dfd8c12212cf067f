// frame_pacing.cpp -- which demo frame each refresh of the display shows.
//
// The grid is a small phase-locked loop: each present's return is matched
// to the nearest refresh of the predicted grid, the phase takes the whole
// error (a present cannot come back before its refresh, so early returns
// are noise only where the system's own clock jitters), the period a
// small part of it spread over the refreshes in between. A present more
// than 2 ms off the grid counts against the lock; eight in a row on it
// lock, four in a row off it unlock.
#include "backends/window/private/frame_pacing.h"

#include <algorithm>
#include <cmath>

namespace nebula::plat {

namespace {

constexpr double kOnGridTolerance = 0.002;  // seconds
constexpr int kLockAfter = 8, kUnlockAfter = 4;
constexpr double kPhaseGain = 0.5, kPeriodGain = 0.05;

}  // namespace

RefreshGrid GridFromRate(double hertz) {
    RefreshGrid g;
    if (hertz >= 20 && hertz <= 500) g.period = 1.0 / hertz;
    return g;
}

void GridObserve(RefreshGrid& g, double time) {
    if (g.period <= 0) {
        g.last = time;
        return;
    }
    const double since = time - g.last;
    const double refreshes = std::max(1.0, std::round(since / g.period));
    const double error = since - refreshes * g.period;
    const bool onGrid = std::fabs(error) <= kOnGridTolerance && since > 0.5 * g.period;
    if (onGrid) {
        g.onGrid = std::max(g.onGrid, 0) + 1;
        if (g.onGrid >= kLockAfter) g.locked = true;
        g.period += kPeriodGain * error / refreshes;
        g.last = time - (1 - kPhaseGain) * error;
    } else {
        g.onGrid = std::min(g.onGrid, 0) - 1;
        if (g.onGrid <= -kUnlockAfter) g.locked = false;
        g.last = time;  // start again from this present
    }
}

int64_t TickAt(const TickClock& c, double time) {
    if (time < c.next) return c.tick;
    return c.tick + 1 + static_cast<int64_t>(std::floor((time - c.next) / c.period));
}

double TickStart(const TickClock& c, int64_t t) { return c.next + static_cast<double>(t - c.tick - 1) * c.period; }

FramePlan PlanNextFrame(const RefreshGrid& g, const TickClock& c, int64_t shown, double now, double lead) {
    FramePlan p;
    if (!g.locked || g.period <= 0) {
        p.tick = std::max(shown + 1, c.tick);
        p.drawAt = p.tick > c.tick ? TickStart(c, p.tick) : now;
        p.refresh = p.drawAt;
        return p;
    }
    // The first refresh the demo can still make, then onwards until one
    // falls in a tick not shown yet.
    double refresh = g.last + std::ceil((now + lead - g.last) / g.period) * g.period;
    for (int guard = 0; guard < 64; ++guard, refresh += g.period) {
        const int64_t tick = TickAt(c, refresh - lead);
        if (tick <= shown) continue;
        p.tick = tick;
        p.refresh = refresh;
        p.drawAt = std::max(refresh - lead, tick > c.tick ? TickStart(c, tick) : now);
        return p;
    }
    p.tick = shown + 1;  // a grid far slower than the tick: draw the next tick when it begins
    p.drawAt = p.refresh = std::max(now, TickStart(c, p.tick));
    return p;
}

}  // namespace nebula::plat
