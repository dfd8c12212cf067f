// The real-time display clock of the window: what the main flow sees of its
// hook, and how it goes on after a stall.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "backends/window/private/window_clock.h"
#include "platform/private/platform_internal.h"

using namespace nebula;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int64_t> hookRuns{0};

// Slow on purpose, so that a tick published before its hook has run is seen.
void SlowCountingHook() {
    std::this_thread::sleep_for(3ms);
    hookRuns.fetch_add(1);
}

TEST(WindowClock, TheFrameHookHasRunWhenItsTickIsSeen) {
    hookRuns.store(0);
    plat::machine.frameHook.store(SlowCountingHook);
    plat::DisplayClockStart();
    int64_t seen = 0;
    int late = 0;
    while (seen < 8) {
        const int64_t tick = plat::DisplayClockTick();
        if (tick == seen) continue;
        // Like TickCount read right after the retrace: already advanced.
        if (hookRuns.load() < tick) ++late;
        seen = tick;
    }
    plat::DisplayClockStop();
    plat::machine.frameHook.store(nullptr);
    EXPECT_EQ(late, 0) << "ticks seen before their hook had run";
}

std::vector<Clock::time_point> hookTimes;
Clock::time_point stallEnd;

// The fourth tick holds the clock for 100 ms, seven tick periods.
void StallingHook() {
    hookTimes.push_back(Clock::now());
    if (hookTimes.size() == 4) {
        std::this_thread::sleep_for(100ms);
        stallEnd = Clock::now();
    }
}

TEST(WindowClock, AfterAStallItGoesOnFromThePresentWithoutABurst) {
    hookTimes.clear();
    hookTimes.reserve(64);
    plat::machine.frameHook.store(StallingHook);
    plat::DisplayClockStart();
    std::this_thread::sleep_for(400ms);
    plat::DisplayClockStop();
    plat::machine.frameHook.store(nullptr);

    ASSERT_GT(hookTimes.size(), 5u);
    // Seven periods fit in the 100 ms after the stall; a clock that made up
    // for the lost ticks would fire about fourteen.
    int after = 0;
    for (size_t i = 4; i < hookTimes.size(); ++i)
        if (hookTimes[i] < stallEnd + 100ms) ++after;
    EXPECT_LE(after, 8);
    EXPECT_GE(hookTimes[4] - stallEnd, 5ms) << "the first tick after the stall waits for its period";
}

}  // namespace
