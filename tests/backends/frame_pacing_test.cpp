// Which demo frame each refresh shows, on simulated displays: a demo that
// draws for 1.5 ms per frame, the 70 Hz tick, and refreshes at a given
// rate (with a jitter on when each present comes back). After a second to
// lock, over ten seconds: no tick is shown twice, the ticks left out are
// as many as the rates say and never two in a row, and every frame is on
// the screen within 5 ms of the moment it was drawn for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "backends/window/private/frame_pacing.h"

using namespace nebula::plat;

namespace {

constexpr double kTick = 1.0 / 70;
constexpr double kDraw = 0.0015;
constexpr double kLead = 0.003;  // draw time and a margin

struct Shown {
    int64_t tick;
    double lag;  // from the moment drawn to the refresh that showed it
};

struct Display {
    double hz;          // true refresh rate
    double reportedHz;  // what the system says (0: nothing)
    double jitter;      // presents come back up to this much early or late
    bool vsync = true;
};

// Runs `seconds` of the pacer against a simulated display; `locked` is
// whether the grid was locked at the end.
std::vector<Shown> Simulate(const Display& d, double seconds, bool* locked) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-d.jitter, d.jitter);
    const double phase = 0.0037;  // the display's refreshes do not start with the ticks
    RefreshGrid grid = GridFromRate(d.reportedHz);
    std::vector<Shown> shown;
    int64_t last = -1;
    double now = 0;
    while (now < seconds) {
        TickClock clock;
        clock.tick = static_cast<int64_t>(std::floor(now / kTick));
        clock.next = (clock.tick + 1) * kTick;
        const FramePlan plan = PlanNextFrame(grid, clock, last, now, kLead);
        const double drawAt = std::max(plan.drawAt, now);
        const int64_t tick = static_cast<int64_t>(std::floor(drawAt / kTick + 1e-9));
        const double done = drawAt + kDraw;
        double present = done;
        if (d.vsync) {
            // The first refresh at or after the present, as the system reports it.
            const double n = std::ceil((done - phase) * d.hz);
            present = phase + n / d.hz + jitter(random);
            present = std::max(present, done);
        }
        GridObserve(grid, present);
        shown.push_back({tick, present - drawAt});
        last = tick;
        now = present;
    }
    *locked = grid.locked;
    return shown;
}

// The ticks from 1 s to the end: the count of ticks left out, the longest
// run of them, whether any was shown twice, the worst lag.
struct Summary {
    int64_t ticks = 0, left = 0, longestGap = 0;
    bool repeated = false;
    double worstLag = 0;
};

Summary Summarise(const std::vector<Shown>& shown) {
    Summary s;
    const Shown* prev = nullptr;
    for (const Shown& f : shown) {
        if (f.tick < 70) continue;
        if (prev) {
            if (f.tick <= prev->tick) s.repeated = true;
            s.left += std::max<int64_t>(0, f.tick - prev->tick - 1);
            s.longestGap = std::max<int64_t>(s.longestGap, f.tick - prev->tick - 1);
            s.ticks += f.tick - prev->tick;
        }
        s.worstLag = std::max(s.worstLag, f.lag);
        prev = &f;
    }
    return s;
}

TEST(FramePacing, EachRefreshRateShowsTheTicksItCan) {
    const Display displays[] = {
        {50, 50, 0.0002}, {60, 60, 0.0002}, {70, 70, 0.0002}, {75, 75, 0.0002}, {120, 120, 0.0002},
        {144, 144, 0.0002},
        // A jittery clock whose rate is not quite what the system says.
        {59.94, 60, 0.001},
        // A display that reports no rate at all.
        {144, 0, 0.0005},
    };
    for (const Display& d : displays) {
        SCOPED_TRACE(testing::Message() << d.hz << " Hz, jitter " << d.jitter);
        bool locked = false;
        const Summary s = Summarise(Simulate(d, 11, &locked));
        EXPECT_FALSE(s.repeated) << "a tick was shown twice";
        EXPECT_LE(s.longestGap, 1) << "two ticks in a row were left out";
        // Of every 70 ticks, 70 - hz are left out where the display is slower.
        EXPECT_NEAR(static_cast<double>(s.left) / s.ticks * 70, std::max(0.0, 70 - d.hz), 0.15);
        if (d.reportedHz > 0) {
            EXPECT_TRUE(locked);
            EXPECT_LE(s.worstLag, 0.005);
        }
    }
}

TEST(FramePacing, WithoutVsyncEachTickIsDrawnAsItBeginsAndShownAtOnce) {
    bool locked = true;
    const std::vector<Shown> shown = Simulate({60, 60, 0, /*vsync=*/false}, 3, &locked);
    EXPECT_FALSE(locked);
    const Summary s = Summarise(shown);
    EXPECT_FALSE(s.repeated);
    EXPECT_EQ(s.left, 0);
    EXPECT_LE(s.worstLag, kDraw + 1e-9);
}

}  // namespace
