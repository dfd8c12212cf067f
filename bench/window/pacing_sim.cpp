// pacing_sim.cpp -- the frame pacer on simulated displays, in figures.
//
// The same model as the pacing tests: the demo takes 1.5 ms to draw a
// frame, the 70 Hz tick runs on its own, and the display refreshes at a
// given rate with presents coming back up to 0.5 ms early or late. For a
// minute of each rate it prints how many ticks of every 70 are left out
// (and the longest run of them), the time from a frame's drawing to the
// refresh that shows it, and the intervals between presents.
//
//   build/window_pacing_sim
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "backends/window/private/frame_pacing.h"

using namespace nebula::plat;

int main() {
    for (double hz : {50.0, 59.94, 60.0, 70.0, 75.0, 120.0, 144.0}) {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> jitter(-0.0005, 0.0005);
        const double tick = 1.0 / 70, draw = 0.0015, lead = 0.003, phase = 0.0037;
        RefreshGrid grid = GridFromRate(std::round(hz));  // systems report whole hertz
        int64_t last = -1;
        double now = 0, previous = -1;
        std::vector<double> lags, intervals;
        std::vector<int64_t> ticks;
        while (now < 61) {
            TickClock clock;
            clock.tick = static_cast<int64_t>(std::floor(now / tick));
            clock.next = (clock.tick + 1) * tick;
            const FramePlan plan = PlanNextFrame(grid, clock, last, now, lead);
            const double drawAt = std::max(plan.drawAt, now);
            const int64_t t = static_cast<int64_t>(std::floor(drawAt / tick + 1e-9));
            const double done = drawAt + draw;
            const double present = std::max(done, phase + std::ceil((done - phase) * hz) / hz + jitter(random));
            GridObserve(grid, present);
            if (now > 1) {  // after a second to lock
                lags.push_back(present - drawAt);
                if (previous > 0) intervals.push_back(present - previous);
                ticks.push_back(t);
            }
            previous = present, last = t, now = present;
        }
        std::sort(lags.begin(), lags.end());
        std::sort(intervals.begin(), intervals.end());
        int64_t left = 0, longest = 0;
        for (size_t i = 1; i < ticks.size(); ++i) {
            left += ticks[i] - ticks[i - 1] - 1;
            longest = std::max<int64_t>(longest, ticks[i] - ticks[i - 1] - 1);
        }
        auto ms = [](const std::vector<double>& v, double q) { return 1000 * v[std::min(v.size() - 1, static_cast<size_t>(q * v.size()))]; };
        std::printf("%6.2f Hz: %s, %5.2f of 70 ticks left out (at most %lld in a row); drawn to shown ms: median %.2f, "
                    "max %.2f; present interval ms: p1 %.2f, median %.2f, p99 %.2f\n",
                    hz, grid.locked ? "locked" : "NOT locked", 70.0 * left / (ticks.back() - ticks.front()),
                    static_cast<long long>(longest), ms(lags, 0.5), 1000 * lags.back(), ms(intervals, 0.01),
                    ms(intervals, 0.5), ms(intervals, 0.99));
    }
}
