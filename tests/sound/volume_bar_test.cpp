// The volume bar: how notes, instruments, the volume column and the volume
// commands move it, tick by tick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/score.h"

using namespace nebula;
using namespace nebula::sound;

namespace {

constexpr uint8_t kC5 = 0x50;
// Marks both an empty note and an empty volume column; a volume of 0 is a real value, so it can't
// serve. For the instrument, 0 means none.
constexpr uint8_t kNone = 255;

ScoreCell Cell(uint8_t note, uint8_t instrument, uint8_t volume = kNone, char command = 0, uint8_t info = 0) {
    ScoreCell c;
    c.note = note;
    c.instrument = instrument;
    c.volume = volume;
    // Commands are stored as letter numbers, 'A' as 1 and 'D' as 4; 0 is left for no command.
    c.command = command ? static_cast<uint8_t>(command - '@') : 0;
    c.info = info;
    return c;
}
ScoreCell Empty() { return ScoreCell{}; }
ScoreCell Volume(uint8_t v) { return Cell(kNone, 0, v); }
ScoreCell Command(char command, uint8_t info) { return Cell(kNone, 0, kNone, command, info); }

// Plays the rows on one channel, `speed` ticks each, and gives the bar
// after every tick.
std::vector<int> Bars(const std::vector<ScoreCell>& rows, int speed, bool fastSlides = false) {
    // Score and channel are new on each call, so no case inherits a bar or a remembered slide
    // value. Within a call the one channel lives through all rows, which lets D00 repeat the slide
    // of the row before.
    S3mScore score;
    score.channels = 1;
    score.fastSlides = fastSlides;
    // The list counts from 0 and instruments from 1, so instrument 2 starts its note at 40.
    score.defaultVolume = {64, 40};  // instrument 1 and 2
    ChannelTrack ch;
    std::vector<int> bars;
    for (const ScoreCell& cell : rows)
        for (int t = 0; t < speed; ++t) {
            // The true marks the row's first playing; a repeat by pattern delay passes false. The
            // tick restarts at 0 with each row, which is what note delays, cuts and fine slides
            // are timed by.
            StepChannel(ch, cell, TickPlace{t, true, speed}, score);
            bars.push_back(ch.bar);
        }
    return bars;
}

}  // namespace

// The bar falls by one a tick and stops at 0. A new note with a volume lifts it; any other volume
// change can only pull it down. With D04 the volume goes 64, 60, 56 and the bar with it; on the
// next row's first tick no slide acts, so the bar falls to 55, then the repeated slide takes it to
// 52 and 48.
TEST(VolumeBar, FollowsTheChannelVolumeTickByTick) {
    const struct {
        const char* what;
        std::vector<ScoreCell> rows;
        std::vector<int> bars;  // speed 3
    } cases[] = {
        {"a note at volume 64 sets 64, then falls one a tick", {Cell(kC5, 1), Empty()}, {64, 63, 62, 61, 60, 59}},
        {"a note with an instrument takes its default volume", {Cell(kC5, 2), Empty()}, {40, 39, 38, 37, 36, 35}},
        {"the volume column wins over the default, clamped to 63", {Cell(kC5, 1, 64)}, {63, 62, 61}},
        {"a lower volume column pulls the bar down", {Cell(kC5, 1), Volume(20)}, {64, 63, 62, 20, 19, 18}},
        {"a higher volume column leaves the bar falling", {Cell(kC5, 1, 10), Volume(50)}, {10, 9, 8, 7, 6, 5}},
        {"silence stays at 0", {Empty(), Empty()}, {0, 0, 0, 0, 0, 0}},
        {"a note without instrument or volume sets nothing", {Cell(kC5, 1), Cell(kC5, 0)}, {64, 63, 62, 61, 60, 59}},
        {"a repeated note with its instrument lifts the bar again", {Cell(kC5, 1), Cell(kC5, 1)}, {64, 63, 62, 64, 63, 62}},
        {"a tone-portamento note is no new note", {Cell(kC5, 1), Cell(kC5, 1, kNone, 'G', 8)}, {64, 63, 62, 61, 60, 59}},
        {"a note delay moves the note to its tick", {Cell(kC5, 1, kNone, 'S', 0xD2), Empty()}, {0, 0, 64, 63, 62, 61}},
        {"a note delay past the row never plays", {Cell(kC5, 1, kNone, 'S', 0xD5), Empty()}, {0, 0, 0, 0, 0, 0}},
        {"a note cut command drops the bar on its tick", {Cell(kC5, 1, kNone, 'S', 0xC1)}, {64, 0, 0}},
        {"a cut note drops the bar", {Cell(kC5, 1), Cell(254, 0)}, {64, 63, 62, 0, 0, 0}},
        {"a slide down acts on the later ticks", {Cell(kC5, 1, kNone, 'D', 0x02), Empty()}, {64, 62, 60, 59, 58, 57}},
        {"a slide without a value repeats the last one",
         {Cell(kC5, 1, kNone, 'D', 0x04), Command('D', 0x00)},
         {64, 60, 56, 55, 52, 48}},
        {"a fine slide up acts on the first tick, clamped to 63", {Cell(kC5, 1, 60, 'D', 0x5F)}, {63, 62, 61}},
        {"a fine slide down acts on the first tick only", {Cell(kC5, 1, kNone, 'D', 0xF4)}, {60, 59, 58}},
        {"vibrato and porta slides slide the volume too",
         {Cell(kC5, 1, kNone, 'K', 0x08), Cell(kNone, 0, kNone, 'L', 0x00)},
         {64, 56, 48, 47, 40, 32}},
    };
    for (const auto& tc : cases) EXPECT_EQ(Bars(tc.rows, 3), tc.bars) << tc.what;
}

TEST(VolumeBar, FastSlidesAlsoActOnTheFirstTick) {
    // Without fast slides the same row gives 64, 62, 60; here the first tick already takes 2 off,
    // so the whole run sits 2 lower.
    EXPECT_EQ(Bars({Cell(kC5, 1, kNone, 'D', 0x02)}, 3, true), (std::vector<int>{62, 60, 58}));
}

// Ticks 2 and 4 retrigger at volumes 31 and 30. The bar has fallen to 31 by tick 1, so the
// retrigger holds it there at tick 2, where a plain fall would give 30.
TEST(VolumeBar, RetriggerIsANewNoteWithItsVolumeChange) {
    // Q12: every second tick, one step quieter.
    EXPECT_EQ(Bars({Cell(kC5, 1, 32, 'Q', 0x12)}, 6), (std::vector<int>{32, 31, 31, 30, 30, 29}));
}

TEST(VolumeBar, ARepeatedRowDoesNotPlayItsNoteAgain) {
    S3mScore score;
    score.defaultVolume = {64};
    ChannelTrack ch;
    const ScoreCell note = Cell(kC5, 1);
    // Three ticks of the first playing take the bar through 64, 63 and 62.
    for (int t = 0; t < 3; ++t) StepChannel(ch, note, TickPlace{t, true, 3}, score);
    EXPECT_EQ(ch.bar, 62);
    // The same row again, as a pattern delay repeats it.
    StepChannel(ch, note, TickPlace{0, false, 3}, score);
    // One more step of the fall from 62; playing the note again would have put the bar back to 64.
    EXPECT_EQ(ch.bar, 61);
}
