// music_bars_test.cpp -- the pictures follow the music: the volume bars of
// channels 9 and 10, stepped tick by tick with the sound system's own bar
// model while libxmp plays the module.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "forge/music.h"
#include "sound/score.h"

namespace {

// The bars of one channel at every player tick, with the song row of each.
struct BarTrace {
    std::vector<int> songRow;
    std::vector<int> tick;
    std::vector<int> bar;
};

BarTrace TraceBars(int channel) {
    std::string error;
    const std::vector<uint8_t> b = forge::MusicModule(&error);
    EXPECT_EQ(error, "");
    BarTrace t;
    nebula::sound::S3mScore score;
    if (!nebula::sound::ParseS3mScore(b.data(), b.size(), &score)) {
        ADD_FAILURE() << "the module does not parse";
        return t;
    }
    xmp_context ctx = xmp_create_context();
    EXPECT_EQ(xmp_load_module_from_memory(ctx, b.data(), static_cast<long>(b.size())), 0);
    EXPECT_EQ(xmp_start_player(ctx, 8000, XMP_FORMAT_MONO), 0);
    nebula::sound::ChannelTrack track;
    while (xmp_play_frame(ctx) == 0) {
        xmp_frame_info fi;
        xmp_get_frame_info(ctx, &fi);
        if (fi.loop_count > 0) break;
        const int speed = std::max(fi.speed, 1);
        const nebula::sound::TickPlace place{fi.frame % speed, fi.frame < speed, speed};
        nebula::sound::StepChannel(track, nebula::sound::ScoreCellAt(score, fi.pattern, fi.row, channel), place, score);
        t.songRow.push_back(fi.pos * 64 + fi.row);
        t.tick.push_back(fi.frame);
        t.bar.push_back(track.bar);
    }
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
    return t;
}

// From row 641 to the end of the tile scene (row 1152) channel 9's bar
// passes 60 on beats 1 and 3 of every bar, so each of those beats turns the
// tiles' spin, and only on those rows. It never drops to 0 there, where the
// picture's brightness would wrap.
TEST(MusicBars, KickOnChannel9TurnsTheTilesOnStrongBeats) {
    const BarTrace t = TraceBars(forge::kChKick);
    ASSERT_FALSE(t.bar.empty());
    std::vector<int> maxInRow(70 * 64, 0), minInRow(70 * 64, 64);
    for (size_t i = 0; i < t.bar.size(); ++i) {
        maxInRow[t.songRow[i]] = std::max(maxInRow[t.songRow[i]], t.bar[i]);
        minInRow[t.songRow[i]] = std::min(minInRow[t.songRow[i]], t.bar[i]);
    }
    int flips = 0;
    for (int row = 641; row <= 1152; ++row) {
        const bool strong = row % 8 == 0;
        if (strong) {
            EXPECT_GT(maxInRow[row], 60) << "row " << row;
        } else {
            EXPECT_LE(maxInRow[row], 60) << "row " << row;
        }
        EXPECT_GT(minInRow[row], 0) << "row " << row;
        flips += maxInRow[row] > 60;
    }
    EXPECT_EQ(flips, 64);  // rows 648..1152 in steps of 8
}

// While the point cloud's brightness follows channel 10 (rows 3456 to
// 4218), the bar swings through most of its range, beat by beat.
TEST(MusicBars, ArpeggioOnChannel10SweepsTheCloudsBrightness) {
    const BarTrace t = TraceBars(forge::kChArp);
    std::array<int, 4> quarter{};
    int lo = 64, hi = 0, ticks = 0;
    std::vector<int> beatMax(4219 / 4 + 1, 0), beatMin(4219 / 4 + 1, 64);
    for (size_t i = 0; i < t.bar.size(); ++i) {
        if (t.songRow[i] < 3456 || t.songRow[i] >= 4219) continue;
        const int v = t.bar[i];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        ++quarter[std::min(v / 16, 3)];
        ++ticks;
        const int beat = t.songRow[i] / 4;
        beatMax[beat] = std::max(beatMax[beat], v);
        beatMin[beat] = std::min(beatMin[beat], v);
    }
    ASSERT_GT(ticks, 0);
    EXPECT_LE(lo, 8);
    EXPECT_GE(hi, 60);
    for (int q = 0; q < 4; ++q) EXPECT_GE(quarter[q] * 100 / ticks, 8) << "quarter " << q << " of the range";
    // A steady pulse: from the first full-beat position on, every beat
    // swings the bar by at least 30.
    for (int beat = 3584 / 4; beat < 4216 / 4; ++beat)
        EXPECT_GE(beatMax[beat] - beatMin[beat], 30) << "beat at row " << beat * 4;
}

}  // namespace
