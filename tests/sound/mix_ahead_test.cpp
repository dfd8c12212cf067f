// Mixing ahead on a thread: the ticks come out in the order they were
// mixed, the thread stays a bounded number ahead, and stopping keeps or
// drops what was mixed, after which the caller mixes on by itself.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
