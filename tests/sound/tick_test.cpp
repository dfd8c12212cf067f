// The frame tick: the count, the song row and the keyboard-light cycle.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/private/platform_internal.h"
#include "sound/sound.h"
#include "sound/tick.h"
#include "support/headless.h"

using namespace nebula;
using namespace nebula::sound;

namespace {

// Calls SongRow and FrameHook directly, or lets the headless platform drive the hook, and reads
// the results from globals. PlayerInfoPtr, TickCount, LightsOn and plat::machine outlive a test,
// so each test sets the ones it relies on first. The hook tests start the platform before anything
// else; only the first start in the program does any work.
void StartHeadless() { test_support::StartHeadlessOnce(); }

}  // namespace

TEST(SongRow, IsPositionTimes64PlusRowOfTheLastFetch) {
    // Put back at the end, since `info` is a local and the pointer must not outlive it. The EXPECT
    // checks do not return early, so the restore is reached.
    PlayerInfo* saved = PlayerInfoPtr;
    PlayerInfoPtr = nullptr;
    EXPECT_EQ(SongRow(), 0) << "before the first fetch";

    PlayerInfo info;
    PlayerInfoPtr = &info;
    // 21 * 64 + 0 = 1344 and 1 * 64 + 5 = 69; 1024 * 64 + 1 = 65537, less 65536, leaves 1.
    const struct {
        uint16_t position, row, songRow;
    } cases[] = {{21, 0, 1344}, {0, 63, 63}, {1, 5, 69}, {1024, 1, 1}};  // the last wraps at 16 bits
    for (const auto& tc : cases) {
        info.position = tc.position;
        info.row = tc.row;
        EXPECT_EQ(SongRow(), tc.songRow) << tc.position << "/" << tc.row;
    }
    PlayerInfoPtr = saved;
}

TEST(FrameHook, CountsAndCyclesTheLightsEveryFourFrames) {
    StartHeadless();
    constexpr uint8_t kNum = 0x20, kCaps = 0x40, kScroll = 0x10;
    LightsOn = 1;
    TickCount.store(0);
    // Counts 1-3 Num, 4-7 Caps, 8-11 Scroll, 12-15 Caps, 16-19 Scroll, 20-23 Num.
    const std::string cycle = "NNNCCCCSSSSCCCCSSSSNNNN";
    // The light follows count / 4 mod 5. The first group has three frames because the hook counts
    // before it picks: the first call already sees 1.
    for (int count = 1; count <= static_cast<int>(cycle.size()); ++count) {
        FrameHook();
        EXPECT_EQ(TickCount.load(), count);
        const char want = cycle[count - 1];
        EXPECT_EQ(plat::machine.lights.load(), want == 'N' ? kNum : want == 'C' ? kCaps : kScroll)
            << "count " << count;
    }

    // A reset restarts the cycle with Num Lock.
    TickCount.store(0);
    FrameHook();
    EXPECT_EQ(plat::machine.lights.load(), kNum);

    // The count crosses into negative numbers and the cycle goes on, taken unsigned.
    TickCount.store(-1);
    FrameHook();
    EXPECT_EQ(TickCount.load(), 0);
    EXPECT_EQ(plat::machine.lights.load(), kNum);
    // Taken as signed, the same shift and remainder would give -2, which is no step of the cycle.
    TickCount.store(INT32_MAX);
    FrameHook();  // 0x80000000 >> 2 = 0x20000000, mod 5 = 2: Scroll Lock
    EXPECT_EQ(plat::machine.lights.load(), kScroll);
    LightsOn = 0;
}

TEST(FrameHook, WithoutTheLightShowOnlyCounts) {
    StartHeadless();
    LightsOn = 0;
    TickCount.store(0);
    // With the show on, 25 counts would change the light at 4, 8, 12, 16, 20 and 24.
    const uint32_t writes = plat::machine.lightsVersion.load();
    for (int i = 0; i < 25; ++i) FrameHook();
    EXPECT_EQ(TickCount.load(), 25);
    EXPECT_EQ(plat::machine.lightsVersion.load(), writes);
}

TEST(FrameHook, SyncToScreenRunsItOncePerDisplayTickUntilStopped) {
    StartHeadless();
    LightsOn = 0;
    SyncToScreen(GetScreenSync(), FrameHook, nullptr, nullptr);
    // Zeroed after the hook is attached, so the ten waits alone are counted.
    TickCount.store(0);
    for (int i = 0; i < 10; ++i) PlatformWaitRetrace();
    EXPECT_EQ(TickCount.load(), 10);
    StopScreenSync();
    for (int i = 0; i < 5; ++i) PlatformWaitRetrace();
    EXPECT_EQ(TickCount.load(), 10);
}
