// The audio queue: the information published is that of the tick being
// heard, not of the tick mixed last.
#include <gtest/gtest.h>

#include <vector>

#include "sound/audio_queue.h"

using namespace nebula;
using namespace nebula::sound;

namespace {

PlayerInfo RowInfo(int row) {
    PlayerInfo info;
    info.row = static_cast<uint16_t>(row);
    return info;
}

// Pushes one tick of `frames` stereo 16-bit frames whose bytes all hold `value`.
void PushTick(AudioQueue& q, int frames, uint8_t value, int row) {
    std::vector<uint8_t> data(static_cast<size_t>(frames) * 4, value);
    const PlayerInfo info = RowInfo(row);
    QueuePush(q, data.data(), frames, &info);
}

}  // namespace

TEST(AudioQueue, PublishesTheTickBeingHeard) {
    AudioQueue q;
    QueueReset(q, 4, 0);
    // Three ticks of 100 frames mixed ahead: rows 1, 2, 3.
    PushTick(q, 100, 0x11, 1);
    PushTick(q, 100, 0x22, 2);
    PushTick(q, 100, 0x33, 3);

    PlayerInfo info = RowInfo(99);
    EXPECT_FALSE(QueueInfoAt(q, -1, &info)) << "nothing heard yet";
    EXPECT_EQ(info.row, 99) << "left alone when nothing is heard";

    const struct {
        int64_t heard;
        int row;
    } cases[] = {{0, 1}, {99, 1}, {100, 2}, {150, 2}, {199, 2}, {200, 3}, {299, 3}, {5000, 3}};
    for (const auto& tc : cases) {
        ASSERT_TRUE(QueueInfoAt(q, tc.heard, &info)) << tc.heard;
        EXPECT_EQ(info.row, tc.row) << "sample " << tc.heard;
    }
}

TEST(AudioQueue, PruningKeepsOnlyTheTickStillHeard) {
    AudioQueue q;
    QueueReset(q, 4, 0);
    for (int row = 0; row < 100; ++row) PushTick(q, 10, 0, row);
    QueuePrune(q, 455);
    ASSERT_EQ(q.ticks.size(), 55u);
    PlayerInfo info;
    ASSERT_TRUE(QueueInfoAt(q, 455, &info));
    EXPECT_EQ(info.row, 45);
}

TEST(AudioQueue, HandsOutSamplesInOrderAndSilenceWhenDry) {
    AudioQueue q;
    QueueReset(q, 4, 0x80);
    PushTick(q, 3, 0x11, 0);
    PushTick(q, 2, 0x22, 1);
    std::vector<uint8_t> out(4 * 4);
    QueueTake(q, out.data(), 4);
    EXPECT_EQ(out, (std::vector<uint8_t>{0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                         0x22, 0x22, 0x22, 0x22}));
    EXPECT_EQ(q.consumed, 4);
    EXPECT_EQ(QueueAvailable(q), 1);

    QueueTake(q, out.data(), 3);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 12),
              (std::vector<uint8_t>{0x22, 0x22, 0x22, 0x22, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}));
    // The output clock counts on through the gap; the next tick starts after it.
    EXPECT_EQ(q.consumed, 7);
    EXPECT_EQ(QueueAvailable(q), 0);
    PushTick(q, 1, 0x33, 2);
    PlayerInfo info;
    ASSERT_TRUE(QueueInfoAt(q, 7, &info));
    EXPECT_EQ(info.row, 2);
}
