// End-to-end runs of the whole music video: the scenes start in order at
// their rows, a key in the third scene goes straight to the credits, two
// runs give the same pictures at the same ticks, and shots of each scene
// show what its composition leaves on the screen. One full run with shots,
// trace and contact sheet, and a second with the same shots, are shared by
// all the checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "flow/scenes.h"
#include "support/png_read.h"
#include "support/run_program.h"

using namespace e2e;

namespace {

using test_support::Png;

constexpr int kSceneEnd[] = {nebula::kTitleSceneEnd,     nebula::kTileSceneEnd,      nebula::kObjectSceneEnd,
                              nebula::kTunnelSceneEnd,    nebula::kLandscapeSceneEnd, nebula::kCloudSceneEnd,
                              nebula::kFinaleSceneEnd};
constexpr int kShotEvery = 150;
constexpr int kLastShot = 36000;  // beyond the end of the music video
// The landscape's last frame, drawn at song row 3457, one past the end of
// its fade to black.
constexpr int kLandscapeLastFrame = 24200;

std::string ShotList() {
    std::string list = "0,1," + std::to_string(kLandscapeLastFrame);
    for (int t = kShotEvery; t <= kLastShot; t += kShotEvery) {
        list += ',';
        list += std::to_string(t);
    }
    return list;
}

fs::path ShotFile(const fs::path& dir, int64_t tick) {
    char name[32];
    std::snprintf(name, sizeof name, "tick-%06lld.png", static_cast<long long>(tick));
    return dir / "shots" / name;
}

struct SceneStart {
    int scene;
    int64_t tick;
    int songRow;
};

// The first run (trace, shots, contact sheet) is shared by every test of
// the suite, made by the first test process that needs it; the second, with
// the same shots, only by the test that compares the two.
class MusicVideo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        firstDir = SharedRun("music_video",
                             "--headless --trace trace.jsonl --contact-sheet sheet.png --shot-dir shots --shot-at " +
                                 ShotList(),
                             &firstRun);
        const std::string trace = ReadAll(firstDir / "trace.jsonl");
        for (const std::string& line : Events(trace, "scene"))
            starts.push_back({static_cast<int>(Field(line, "scene")), Field(line, "tick"),
                              static_cast<int>(Field(line, "song_row"))});
        for (const std::string& line : Events(trace, "mode"))
            if (StringField(line, "mode") == "text") creditsTick = Field(line, "tick");
    }
    static void TearDownTestSuite() {
        delete second;
        second = nullptr;
    }
    static const Result& SecondRun() {
        if (!second) {
            second = new Scratch("scenes_b");
            secondRun = RunDemo(second->dir, "--headless --shot-dir shots --shot-at " + ShotList());
        }
        return secondRun;
    }

    // The shots of the first run that lie inside scene k (1..7), skipping
    // `skipTicks` after its start.
    static std::vector<int64_t> ShotsIn(int scene, int64_t skipTicks = 0) {
        std::vector<int64_t> ticks;
        if (static_cast<int>(starts.size()) < scene) return ticks;
        const int64_t from = starts[scene - 1].tick + skipTicks;
        const int64_t to = scene < static_cast<int>(starts.size()) ? starts[scene].tick : creditsTick;
        for (int64_t t = 0; t < to; t += kShotEvery)
            if (t >= from && fs::exists(ShotFile(firstDir, t))) ticks.push_back(t);
        return ticks;
    }
    static Png Shot(int64_t tick) {
        Png p;
        EXPECT_TRUE(p.Load(ShotFile(firstDir, tick))) << "tick " << tick;
        return p;
    }

    static inline fs::path firstDir;
    static inline Scratch* second = nullptr;
    static inline Result firstRun, secondRun;
    static inline std::vector<SceneStart> starts;
    static inline int64_t creditsTick = 0;  // the switch to the text mode
};

bool Black(const std::vector<int>& c) { return c[0] == 0 && c[1] == 0 && c[2] == 0; }

TEST_F(MusicVideo, ScenesStartInOrderOnTheFrameAfterTheLastEnds) {
    ASSERT_EQ(firstRun.exitCode, 0) << firstRun.err;
    ASSERT_EQ(starts.size(), std::size(kSceneEnd));
    EXPECT_EQ(starts[0].tick, 0);
    for (int k = 0; k < static_cast<int>(std::size(kSceneEnd)); ++k) {
        EXPECT_EQ(starts[k].scene, k + 1);
        if (k == 0) continue;
        EXPECT_GT(starts[k].tick, starts[k - 1].tick);
        // The scene before ended on the first frame past its end row; the
        // next frame is this scene's first, at most a row further on.
        EXPECT_GT(starts[k].songRow, kSceneEnd[k - 1]) << "scene " << k + 1;
        EXPECT_LE(starts[k].songRow, kSceneEnd[k - 1] + 2) << "scene " << k + 1;
    }
    EXPECT_NE(firstRun.out.find("A Zandoviqueltarbrims Release"), std::string::npos);
}

TEST_F(MusicVideo, TwoRunsShowTheSamePicturesAtTheSameTicks) {
    const Result& run = SecondRun();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int compared = 0;
    std::map<int, int> perScene;
    for (int t = 0; t <= kLastShot; t += kShotEvery) {
        const fs::path a = ShotFile(firstDir, t), b = ShotFile(second->dir, t);
        ASSERT_EQ(fs::exists(a), fs::exists(b)) << "tick " << t;
        if (!fs::exists(a)) continue;
        ASSERT_TRUE(ReadAll(a) == ReadAll(b)) << "the two runs differ at tick " << t;
        ++compared;
        for (int k = static_cast<int>(starts.size()); k >= 1; --k)
            if (t >= starts[k - 1].tick) {
                ++perScene[k];
                break;
            }
    }
    EXPECT_GT(compared, 100);
    // The plasma landscape and the random cloud shape are among them.
    EXPECT_GE(perScene[5], 5);
    EXPECT_GE(perScene[6], 5);
}

TEST_F(MusicVideo, TitleFadesInFromBlackWithBlackMargins) {
    for (int64_t t : {0, 1}) {
        Png p = Shot(t);
        ASSERT_EQ(p.width, 320);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) ASSERT_TRUE(Black(p.Rgb(x, y))) << "tick " << t << " " << x << "," << y;
    }
    // Later on: the relief's margins are index 0, which stays black through
    // every fade, flip and flash of the title palette.
    std::vector<int64_t> later = ShotsIn(1, 300);
    ASSERT_GE(later.size(), 3u);
    for (int64_t t : later) {
        Png p = Shot(t);
        ASSERT_TRUE(p.indexed);
        int lit = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const bool margin = x <= 10 || x >= 309 || y < 10 || y >= 190;
                if (margin) ASSERT_EQ(p.Index(x, y), 0) << "tick " << t << " " << x << "," << y;
                else lit += !Black(p.Rgb(x, y));
            }
        EXPECT_GT(lit, 20000) << "tick " << t << ": the picture has come up";
    }
}

TEST_F(MusicVideo, TunnelAndCloudFrames) {
    // The tunnel: a black border two pixels wide round a full picture.
    std::vector<int64_t> tunnel = ShotsIn(4, 300);
    ASSERT_GE(tunnel.size(), 3u);
    for (int64_t t : tunnel) {
        Png p = Shot(t);
        int lit = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                if (x < 2 || x > 317 || y < 2 || y > 197) ASSERT_EQ(p.Index(x, y), 0) << "tick " << t;
                else lit += !Black(p.Rgb(x, y));
            }
        EXPECT_GT(lit, 40000) << "tick " << t;
    }
    // The cloud: the frame in colour 255 at rows 10 and 190 and columns 10
    // and 309; zero in the relief's side margins.
    std::vector<int64_t> cloud = ShotsIn(6, 150);
    ASSERT_GE(cloud.size(), 3u);
    for (int64_t t : cloud) {
        Png p = Shot(t);
        for (int x = 10; x <= 309; ++x) {
            ASSERT_EQ(p.Index(x, 10), 255) << "tick " << t;
            ASSERT_EQ(p.Index(x, 190), 255) << "tick " << t;
        }
        for (int y = 0; y < 200; ++y) {
            if (y >= 10 && y <= 190) {
                ASSERT_EQ(p.Index(10, y), 255) << "tick " << t;
                ASSERT_EQ(p.Index(309, y), 255) << "tick " << t;
            }
            for (int x : {0, 9, 310, 319}) ASSERT_EQ(p.Index(x, y), 0) << "tick " << t;
        }
    }
}

TEST_F(MusicVideo, LandscapeAndFinaleFrames) {
    // The landscape fills the middle of the screen between the far and the
    // near slices' lines, and moves from shot to shot.
    std::vector<int64_t> land = ShotsIn(5, 300);
    ASSERT_GE(land.size(), 3u);
    std::vector<uint8_t> previous;
    for (int64_t t : land) {
        Png p = Shot(t);
        int ground = 0;
        for (int y = 110; y <= 170; ++y)
            for (int x = 0; x < 320; ++x) ground += p.Index(x, y) != 0;
        EXPECT_GT(ground, 320 * 61 * 9 / 10) << "tick " << t;
        EXPECT_NE(p.pixels, previous) << "tick " << t;
        previous = p.pixels;
    }
    // The finale: the title composition, its margins zero.
    std::vector<int64_t> finale = ShotsIn(7);
    ASSERT_GE(finale.size(), 2u);
    for (int64_t t : finale) {
        Png p = Shot(t);
        for (int y = 0; y < 200; ++y)
            for (int x : {0, 5, 10, 309, 315, 319}) ASSERT_EQ(p.Index(x, y), 0) << "tick " << t;
    }
}

TEST_F(MusicVideo, LandscapeEndsBlackWithoutAWhiteFlash) {
    ASSERT_EQ(starts.size(), 7u);
    ASSERT_LT(kLandscapeLastFrame, starts[5].tick) << "still the landscape";
    ASSERT_GT(kLandscapeLastFrame, starts[5].tick - 3) << "one of its last frames";
    Png p = Shot(kLandscapeLastFrame);
    int lit = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) lit += !Black(p.Rgb(x, y));
    EXPECT_EQ(lit, 0);
}

TEST_F(MusicVideo, ContactSheetIsWrittenAndNotMostlyBlack) {
    Png sheet;
    ASSERT_TRUE(sheet.Load(firstDir / "sheet.png"));
    ASSERT_GT(sheet.width, 320);
    ASSERT_GT(sheet.height, 200);
    long lit = 0;
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) {
            const auto c = sheet.Rgb(x, y);
            lit += c[0] + c[1] + c[2] > 48;
        }
    EXPECT_GT(lit, static_cast<long>(sheet.width) * sheet.height / 3);
}

TEST_F(MusicVideo, KeyInTheObjectSceneGoesStraightToTheCredits) {
    ASSERT_EQ(starts.size(), 7u);
    const int64_t key = (starts[2].tick + starts[3].tick) / 2;
    Scratch s("scenes_key");
    Result r = RunDemo(s.dir, "--headless --trace trace.jsonl --key-at " + std::to_string(key));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string trace = ReadAll(s.dir / "trace.jsonl");
    auto scenes = Events(trace, "scene");
    ASSERT_EQ(scenes.size(), 3u) << trace;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Field(scenes[k], "scene"), k + 1);
    // The frame drawn when the key comes is the last; the text mode follows
    // at once, long before the fourth scene would have started.
    auto modes = Events(trace, "mode");
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(StringField(modes[1], "mode"), "text");
    EXPECT_GE(Field(modes[1], "tick"), key);
    EXPECT_LE(Field(modes[1], "tick"), key + 1);
    EXPECT_NE(r.out.find("Music: Pirelko"), std::string::npos);
}

}  // namespace
