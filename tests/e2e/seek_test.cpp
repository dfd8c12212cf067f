// Starting part-way: a run with --scene or --from shows, from its start on,
// exactly the pictures a full run shows at the same ticks, its trace starts
// there, and its WAV is the same stretch of the full run's music. Bad seek
// points are refused before anything plays.
#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include "support/run_program.h"

using namespace e2e;

namespace {

std::string Join(const std::vector<int64_t>& ticks) {
    std::string list;
    for (int64_t t : ticks) list += (list.empty() ? "" : ",") + std::to_string(t);
    return list;
}

fs::path Shot(const fs::path& dir, int64_t tick) {
    char name[32];
    std::snprintf(name, sizeof name, "tick-%06lld.png", static_cast<long long>(tick));
    return dir / name;
}

// The sample bytes of a WAV file (the "data" chunk).
std::string WavData(const fs::path& file) {
    const std::string bytes = ReadAll(file);
    const size_t at = bytes.find("data");
    if (at == std::string::npos || at + 8 > bytes.size()) return "";
    return bytes.substr(at + 8);
}

struct SeekRun {
    std::string args;
    fs::path dir;
    std::vector<int64_t> ticks;  // shots compared with the full run
    Result result;
};

}  // namespace

TEST(Seek, FromEveryScenePointThePicturesTheTraceAndTheMusicAreThoseOfAFullRun) {
    Scratch s("seek");
    // The full run gives the scene starts.
    const Result traced = RunDemo(s.dir, "--headless --trace full.jsonl");
    ASSERT_EQ(traced.exitCode, 0) << traced.err;
    std::vector<int64_t> starts;
    for (const std::string& line : Events(ReadAll(s.dir / "full.jsonl"), "scene")) starts.push_back(Field(line, "tick"));
    ASSERT_EQ(starts.size(), 7u);

    // One run per scene, and one from a moment inside the tile scene with
    // its music, all at once; then a full run with every shot they take.
    const int64_t fromTick = 4235;  // 1:00.5, in the tile scene
    std::vector<SeekRun> runs;
    for (int n = 1; n <= 7; ++n) {
        const int64_t t = starts[n - 1];
        runs.push_back({"--scene " + std::to_string(n), s.dir / ("scene" + std::to_string(n)), {t, t + 1, t + 37, t + 200}, {}});
    }
    runs.push_back({"--from 1:00.5", s.dir / "from", {fromTick, fromTick + 1, fromTick + 500}, {}});
    std::vector<int64_t> all;
    for (const SeekRun& r : runs) all.insert(all.end(), r.ticks.begin(), r.ticks.end());

    std::vector<std::future<Result>> pending;
    for (SeekRun& r : runs) {
        fs::create_directories(r.dir);
        const std::string args = "--headless --trace '" + (r.dir / "trace.jsonl").string() + "' --wav '" +
                                 (r.dir / "music.wav").string() + "' --shot-dir '" + r.dir.string() + "' --shot-at " +
                                 Join(r.ticks) + " " + r.args;
        pending.push_back(std::async(std::launch::async, [&s, args] { return RunDemo(s.dir, args); }));
    }
    const Result full = RunDemo(s.dir, "--headless --wav full.wav --shot-dir full --shot-at " + Join(all));
    ASSERT_EQ(full.exitCode, 0) << full.err;
    for (size_t i = 0; i < runs.size(); ++i) runs[i].result = pending[i].get();
    // 44100 Hz, 16-bit stereo: 630 samples of 4 bytes a tick.
    const std::string whole = WavData(s.dir / "full.wav");

    for (int n = 1; n <= 8; ++n) {
        const SeekRun& r = runs[n - 1];
        SCOPED_TRACE(r.args);
        EXPECT_EQ(r.result.exitCode, 0) << r.result.err;
        for (int64_t t : r.ticks) {
            ASSERT_TRUE(fs::exists(Shot(r.dir, t))) << "no shot at tick " << t;
            EXPECT_EQ(ReadAll(Shot(r.dir, t)), ReadAll(Shot(s.dir / "full", t))) << "tick " << t;
        }
        // The trace starts at the seek point, with the seek itself.
        const std::vector<std::string> lines = Lines(ReadAll(r.dir / "trace.jsonl"));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(StringField(lines[0], "event"), "seek");
        const std::vector<std::string> scenes = Events(ReadAll(r.dir / "trace.jsonl"), "scene");
        ASSERT_FALSE(scenes.empty());
        if (n <= 7) {
            EXPECT_LE(Field(lines[0], "tick"), starts[n - 1]);  // the scene is prepared after the seek
            EXPECT_EQ(Field(scenes[0], "scene"), n);
            EXPECT_EQ(Field(scenes[0], "tick"), starts[n - 1]);
        } else {
            EXPECT_EQ(Field(lines[0], "tick"), fromTick);
            EXPECT_EQ(Field(scenes[0], "scene"), 3);  // the next scene to start after 1:00.5
        }
        // The music from the seek on is the full run's from the same tick.
        const size_t at = static_cast<size_t>(Field(lines[0], "tick")) * 630 * 4;
        const std::string music = WavData(r.dir / "music.wav");
        ASSERT_GT(whole.size(), at);
        EXPECT_EQ(music.size(), whole.size() - at);
        EXPECT_TRUE(music == whole.substr(at)) << "the music after the seek differs";
    }
}

// A seek to a moment finds out which scene its point falls in only as it
// gets there, and then draws that scene's frames so far: points deep inside
// each scene, late in the long ones, and song rows.
TEST(Seek, FromMomentsInsideEveryScenePicturesAndMusicAreThoseOfAFullRun) {
    Scratch s("seek_moments");
    const struct {
        const char* args;
        int64_t tick;  // the point (0 where a row gives it); shots from here on
    } cases[] = {
        {"--from 20", 1400},     // title
        {"--from 1:04.143", 4490},  // tile, as the overlay has gone and the trail grows
        {"--from 1:53", 7910},   // tile, its last rows, magnified
        {"--from 2:30", 10500},  // objects
        {"--from 3:37", 15190},  // objects, their last rows
        {"--from 4:00", 16800},  // tunnel
        {"--from 4:53", 20510},  // tunnel, as it fades out
        {"--from 5:00", 21000},  // landscape
        {"--from 5:45", 24150},  // landscape, as it fades out
        {"--from 6:30", 27300},  // cloud
        {"--from 7:20", 30800},  // finale
        {"--from row:1200", 0},  // objects
        {"--from row:3300", 0},  // landscape
    };
    std::vector<SeekRun> runs;
    for (const auto& c : cases) {
        // A row's point is some ticks into its scene: the shots come later.
        const int64_t t = c.tick ? c.tick : (std::string(c.args) == "--from row:1200" ? 8600 : 23500);
        runs.push_back({c.args, s.dir / ("run" + std::to_string(runs.size())), {t, t + 1, t + 37}, {}});
    }
    std::vector<int64_t> all;
    for (const SeekRun& r : runs) all.insert(all.end(), r.ticks.begin(), r.ticks.end());
    std::vector<std::future<Result>> pending;
    for (SeekRun& r : runs) {
        fs::create_directories(r.dir);
        const std::string args = "--headless --trace '" + (r.dir / "trace.jsonl").string() + "' --wav '" +
                                 (r.dir / "music.wav").string() + "' --shot-dir '" + r.dir.string() + "' --shot-at " +
                                 Join(r.ticks) + " " + r.args;
        pending.push_back(std::async(std::launch::async, [&s, args] { return RunDemo(s.dir, args); }));
    }
    const Result full = RunDemo(s.dir, "--headless --wav full.wav --shot-dir full --shot-at " + Join(all));
    ASSERT_EQ(full.exitCode, 0) << full.err;
    const std::string whole = WavData(s.dir / "full.wav");
    for (size_t i = 0; i < runs.size(); ++i) {
        SeekRun& r = runs[i];
        r.result = pending[i].get();
        SCOPED_TRACE(r.args);
        EXPECT_EQ(r.result.exitCode, 0) << r.result.err;
        for (int64_t t : r.ticks) {
            ASSERT_TRUE(fs::exists(Shot(r.dir, t))) << "no shot at tick " << t;
            EXPECT_EQ(ReadAll(Shot(r.dir, t)), ReadAll(Shot(s.dir / "full", t))) << "tick " << t;
        }
        const std::vector<std::string> lines = Lines(ReadAll(r.dir / "trace.jsonl"));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(StringField(lines[0], "event"), "seek");
        if (cases[i].tick) {
            EXPECT_EQ(Field(lines[0], "tick"), cases[i].tick);
        }
        const size_t at = static_cast<size_t>(Field(lines[0], "tick")) * 630 * 4;
        const std::string music = WavData(r.dir / "music.wav");
        ASSERT_GT(whole.size(), at);
        EXPECT_EQ(music.size(), whole.size() - at);
        EXPECT_TRUE(music == whole.substr(at)) << "the music after the seek differs";
    }
}

TEST(Seek, BadSeekPointsAreRefusedBeforeAnythingPlays) {
    Scratch s("seek_bad");
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"--scene 0", "scene number from 1 to 7"},
        {"--scene 8", "scene number from 1 to 7"},
        {"--scene two", "scene number from 1 to 7"},
        {"--from 1:75", "m:ss"},
        {"--from 1:5", "m:ss"},
        {"--from soon", "m:ss"},
        {"--from 12.", "m:ss"},
        {"--from row:x", "row:R"},
        {"--from row:4471", "past the end"},
        {"--scene 2 --from 10", "one of --scene and --from"},
        {"playgame --scene 2", "music video"},
        {"showzeb --from 10", "music video"},
        {"--from 20:00", "past the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = RunDemo(s.dir, std::string("--headless --trace t.jsonl --wav w.wav ") + c.args);
        EXPECT_EQ(r.exitCode, 64);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Nothing was heard or traced before the refusal.
        EXPECT_TRUE(WavData(s.dir / "w.wav").empty());
        EXPECT_TRUE(Events(ReadAll(s.dir / "t.jsonl"), "scene").empty());
        fs::remove(s.dir / "w.wav");
        fs::remove(s.dir / "t.jsonl");
    }
}
