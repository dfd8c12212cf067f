// music_module_test.cpp -- the music module as players see it: its header,
// orders, channels and patterns read back; libxmp plays it through all 70
// positions at a steady 64 rows each; openmpt123 names it; the forge makes
// the same bytes every time.
#include <gtest/gtest.h>
#include <xmp.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "forge/music.h"
#include "sound/score.h"
#include "support/scratch.h"

namespace {

// Checks the forged module from several sides: raw header bytes, the cells ParseS3mScore reads,
// playback in libxmp, the report of openmpt123, and a byte comparison between runs. Module()
// supplies the bytes made inside this process; the last two tests also use the t_nebula.s3m in the
// data directory, which must therefore exist before they run.
const std::vector<uint8_t>& Module() {
    // Built on the first call and kept, so the tests share one copy; an error from the forge is
    // reported in whichever test calls first.
    static const std::vector<uint8_t> bytes = [] {
        std::string error;
        std::vector<uint8_t> b = forge::MusicModule(&error);
        EXPECT_EQ(error, "");
        return b;
    }();
    return bytes;
}

// Low byte first: 20h followed by 13h gives 1320h. at() throws beyond the end instead of reading
// past it.
unsigned U16(const std::vector<uint8_t>& b, size_t at) { return b.at(at) | (b.at(at + 1) << 8); }

// Joins the command's error output to its normal output, so failure messages can show both. The
// exit status is dropped, and a pipe that can't be opened gives an empty string; callers judge by
// the text or by the files made.
std::string RunCommand(const std::string& cmd) {
    std::string out;
    std::FILE* pipe = popen((cmd + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    pclose(pipe);
    return out;
}

// A file that can't be opened gives an empty vector, so callers comparing two files need to rule
// out empty ones first.
std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(MusicModule, HeaderOrdersAndChannels) {
    const std::vector<uint8_t>& b = Module();
    ASSERT_GT(b.size(), 96u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[44]), 4), "SCRM");
    EXPECT_EQ(b[29], 16);
    EXPECT_EQ(U16(b, 40), 0x1320u);
    EXPECT_EQ(U16(b, 42), 2u);
    EXPECT_EQ(b[49], forge::kMusicSpeed);
    EXPECT_EQ(b[50], forge::kMusicTempo);
    const unsigned orders = U16(b, 32), instruments = U16(b, 34), patterns = U16(b, 36);
    EXPECT_EQ(orders, 70u);
    EXPECT_EQ(patterns, 70u);
    // Every position has a pattern of its own, in playing order.
    for (unsigned i = 0; i < orders; ++i) EXPECT_EQ(b[96 + i], i);
    // 255 marks a channel slot as unused; the rest of the 32 slots are counted.
    int used = 0;
    for (int c = 0; c < 32; ++c) used += b[64 + c] != 255;
    EXPECT_GE(used, 11);
    EXPECT_EQ(used, forge::kMusicChannels);

    // libxmp ignores the high byte of a sample's data pointer: every sample
    // must start within the first megabyte.
    const size_t insPtr = 96 + orders;
    for (unsigned i = 0; i < instruments; ++i) {
        // The table after the orders holds 16-bit positions in units of 16 bytes: an entry of 20h
        // puts the sample's header at byte 512. Widening to size_t comes before the
        // multiplication.
        const size_t h = size_t{U16(b, insPtr + 2 * i)} * 16;
        EXPECT_EQ(b.at(h + 13), 0) << "sample " << i + 1;
    }
}

TEST(MusicModule, PatternsAreWholeAndNeighboursDiffer) {
    const std::vector<uint8_t>& b = Module();
    nebula::sound::S3mScore score;
    ASSERT_TRUE(nebula::sound::ParseS3mScore(b.data(), b.size(), &score));
    ASSERT_EQ(score.patterns.size(), 70u);
    EXPECT_EQ(score.channels, forge::kMusicChannels);
    for (size_t p = 0; p < score.patterns.size(); ++p) {
        // Commands are stored as letter numbers, A = 1, so 'B' - '@' is 2 and 'T' - '@' is 20.
        for (const nebula::sound::ScoreCell& c : score.patterns[p]) {
            // No breaks or jumps (the timeline counts 64 rows a position)
            // and no speed or tempo changes.
            EXPECT_NE(c.command, 'B' - '@') << "pattern " << p;
            EXPECT_NE(c.command, 'C' - '@') << "pattern " << p;
            EXPECT_NE(c.command, 'A' - '@') << "pattern " << p;
            EXPECT_NE(c.command, 'T' - '@') << "pattern " << p;
        }
        // Position 0 has no predecessor. For the others one differing field in one cell is enough,
        // and the loop stops there.
        if (p > 0) {
            bool same = true;
            for (size_t i = 0; i < score.patterns[p].size() && same; ++i) {
                const nebula::sound::ScoreCell &x = score.patterns[p][i], &y = score.patterns[p - 1][i];
                same = x.note == y.note && x.instrument == y.instrument && x.volume == y.volume &&
                       x.command == y.command && x.info == y.info;
            }
            EXPECT_FALSE(same) << "positions " << p - 1 << " and " << p << " are the same loop";
        }
    }
}

TEST(MusicModule, LibxmpPlaysAllPositionsInOnePass) {
    const std::vector<uint8_t>& b = Module();
    xmp_context ctx = xmp_create_context();
    ASSERT_EQ(xmp_load_module_from_memory(ctx, b.data(), static_cast<long>(b.size())), 0);
    xmp_module_info mi;
    xmp_get_module_info(ctx, &mi);
    EXPECT_EQ(mi.mod->chn, forge::kMusicChannels);
    EXPECT_EQ(mi.mod->len, 70);
    EXPECT_EQ(mi.mod->pat, 70);
    EXPECT_EQ(mi.mod->ins, 18);
    for (int p = 0; p < mi.mod->pat; ++p) EXPECT_EQ(mi.mod->xxp[p]->rows, 64) << "pattern " << p;

    ASSERT_EQ(xmp_start_player(ctx, 44100, 0), 0);
    // Rows in order, six ticks each, without skips or repeats.
    int expected = 0, ticks = 0, lastRow = -1;
    long long ms = 0;
    // -1 marks a position that was never reached, which then fails the time check below.
    std::vector<long long> positionMs(71, -1);
    while (xmp_play_frame(ctx) == 0) {
        xmp_frame_info fi;
        xmp_get_frame_info(ctx, &fi);
        // The player starts the song over by itself at the end; without this break the loop would
        // run on and the counts would include the second pass.
        if (fi.loop_count > 0) break;
        const int songRow = fi.pos * 64 + fi.row;
        // A row lasts several ticks, so only the first tick of each row is compared. Starting
        // lastRow at -1 lets row 0 count as new.
        if (songRow != lastRow) {
            ASSERT_EQ(songRow, expected) << "after " << ticks << " ticks";
            ASSERT_EQ(fi.speed, forge::kMusicSpeed);
            ASSERT_EQ(fi.bpm, forge::kMusicTempo);
            // ms still holds the time reported with the previous tick, since it is updated at the
            // foot of the loop; position 0 thus gets 0 and position 6 about 38400.
            if (fi.row == 0) positionMs[fi.pos] = ms;
            lastRow = songRow;
            ++expected;
        }
        ++ticks;
        ms = fi.time;
    }
    EXPECT_EQ(expected, 70 * 64);
    EXPECT_EQ(ticks, 70 * 64 * forge::kMusicSpeed);
    // 2.5 s / 150 a tick: 100 ms a row, 6.4 s a position; so the scene
    // changes fall where the timeline expects them.
    for (int p : {6, 10, 18, 21, 25, 34, 46, 54, 67, 69})
        EXPECT_NEAR(positionMs[p], p * 6400, 20) << "position " << p;
    // 70 positions of 6.4 s make 448 s, about 7.5 minutes.
    const double minutes = ms / 60000.0;
    EXPECT_GE(minutes, 4.5);
    EXPECT_LE(minutes, 8.0);
    // The player is stopped before its module is released, and the context goes last.
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
}

TEST(MusicModule, OpenmptReadsItAsScreamTracker320) {
    const std::filesystem::path file = std::filesystem::path(NEBULA_DATA_DIR) / "t_nebula.s3m";
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    // The searches below match the report's labels with their exact dots and spacing. The counts
    // are literals, so a new sample or channel has to be entered here too.
    const std::string out = RunCommand("openmpt123 --info '" + file.string() + "'");
    EXPECT_NE(out.find("Scream Tracker 3.20"), std::string::npos) << out;
    EXPECT_NE(out.find("Orders.....: 70"), std::string::npos) << out;
    EXPECT_NE(out.find("Patterns...: 70"), std::string::npos) << out;
    EXPECT_NE(out.find("Samples....: 18"), std::string::npos) << out;
    EXPECT_NE(out.find("Channels...: 15"), std::string::npos) << out;
}

TEST(MusicModule, EveryRunMakesTheSameBytes) {
    const std::filesystem::path forgeExe = std::filesystem::path(NEBULA_BINARY_DIR) / "t_nebula-forge";
    const test_support::ScratchDir scratch("music_runs");
    const std::filesystem::path& dir = scratch.path;
    std::vector<std::vector<uint8_t>> runs;
    for (int run = 0; run < 2; ++run) {
        // Each run gets a directory of its own, so a second run that wrote nothing can't pass on
        // the first one's file.
        const std::filesystem::path out = dir / std::to_string(run);
        std::filesystem::create_directories(out);
        const std::string log =
            RunCommand("'" + forgeExe.string() + "' --music-only --out '" + out.string() + "'");
        runs.push_back(ReadFile(out / "t_nebula.s3m"));
        // Two missing files would compare equal, so each run must have produced bytes.
        ASSERT_FALSE(runs.back().empty()) << log;
    }
    EXPECT_TRUE(runs[0] == runs[1]);
    // Ties the separate program to the code linked into this test, and the next line ties both to
    // the file in the data directory.
    EXPECT_TRUE(runs[0] == Module());
    EXPECT_TRUE(ReadFile(std::filesystem::path(NEBULA_DATA_DIR) / "t_nebula.s3m") == Module());
}

}  // namespace
