// Mixing ahead on a thread: the ticks come out in the order they were
// mixed, the thread stays a bounded number ahead, and stopping keeps or
// drops what was mixed, after which the caller mixes on by itself.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "sound/mix_ahead.h"

using namespace nebula::sound;

namespace {

// A "player" whose n-th tick holds n in its first sample and row.
struct CountingPlayer {
    std::atomic<int> next{0};
    void Mix(MixedTick& t) {
        const int n = next++;
        t.frames = 1;
        t.samples.assign(4, static_cast<uint8_t>(n));
        t.hasInfo = n % 3 != 0;
        t.info.row = static_cast<uint16_t>(n);
    }
};

}  // namespace

TEST(MixAhead, TicksComeInOrderAndTheThreadStaysBoundedAhead) {
    CountingPlayer player;
    MixAhead ahead;
    MixAheadStart(ahead, [&](MixedTick& t) { player.Mix(t); });
    for (int n = 0; n < 1000; ++n) {
        MixedTick t;
        ASSERT_TRUE(MixAheadTake(ahead, &t));
        ASSERT_EQ(t.info.row, n);
        ASSERT_EQ(t.samples[0], static_cast<uint8_t>(n));
        ASSERT_EQ(t.hasInfo, n % 3 != 0);
    }
    // Left alone, it fills up to its bound and waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_LE(player.next.load(), static_cast<int>(1000 + kTicksAhead + 1));
    MixAheadStop(ahead, false);
}

TEST(MixAhead, StoppingKeepsOrDropsWhatWasMixed) {
    for (bool keep : {true, false}) {
        CountingPlayer player;
        MixAhead ahead;
        MixAheadStart(ahead, [&](MixedTick& t) { player.Mix(t); });
        MixedTick t;
        ASSERT_TRUE(MixAheadTake(ahead, &t));
        MixAheadStop(ahead, keep);
        // Every tick the thread mixed is taken once, in order, if kept.
        int taken = 1;
        while (MixAheadTake(ahead, &t)) {
            ASSERT_EQ(t.info.row, taken);
            ++taken;
        }
        EXPECT_EQ(taken, keep ? player.next.load() : 1) << (keep ? "kept" : "dropped");
        // Stopped, it has nothing more, and starts again on request.
        EXPECT_FALSE(MixAheadTake(ahead, &t));
        const int resumeAt = player.next.load();
        MixAheadStart(ahead, [&](MixedTick& m) { player.Mix(m); });
        ASSERT_TRUE(MixAheadTake(ahead, &t));
        EXPECT_EQ(t.info.row, resumeAt) << "the restarted thread goes on with the player's next tick";
    }
}

namespace {

// The child's part: under the limit, start mixing ahead and take a tick.
[[noreturn]] void MixAheadUnderALimit() {
    std::ifstream status("/proc/self/status");
    long long kb = 0;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) kb = std::atoll(line.c_str() + 7);
    const rlim_t limit = static_cast<rlim_t>(kb + 2048) * 1024;
    const rlimit as{limit, limit};
    // A sanitizer build has reserved its shadow memory already and
    // is not held by the limit: nothing to see there.
    void* stack = MAP_FAILED;
    if (kb != 0 && ::setrlimit(RLIMIT_AS, &as) == 0)
        stack = ::mmap(nullptr, 8 << 20, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (stack != MAP_FAILED) {
        std::fprintf(stderr, "the limit does not hold here; mixed itself\n");
        std::_Exit(0);
    }
    CountingPlayer player;
    MixAhead ahead;
    MixAheadStart(ahead, [&](MixedTick& t) { player.Mix(t); });
    MixedTick t;
    if (!ahead.running && !MixAheadTake(ahead, &t) && player.next == 0) std::fprintf(stderr, "mixed itself\n");
    std::_Exit(0);
}

}  // namespace

// Where no thread can be started (here: an address-space limit that leaves
// no room for a thread's stack), nothing is mixed ahead and the caller
// mixes every tick itself, instead of the program ending on an exception.
// (In a fresh process: one that has run threads keeps their stacks for new
// ones.)
TEST(MixAheadDeathTest, WithoutAThreadTheCallerMixesItself) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(MixAheadUnderALimit(), ::testing::ExitedWithCode(0), "mixed itself");
}
