// End-to-end games of `playgame`, played headless from mouse scripts.
//
// The winning script is worked out here, in-process, with the game's own
// target functions: the random generator starts from 0 and a game played
// with the right button alone draws from it only to spawn and move the
// targets, so where every target will be at every frame is known in advance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "game/game.h"
#include "gfx/random.h"
#include "support/png_read.h"
#include "support/run_program.h"

using namespace e2e;

namespace {

// The game tick at which the first frame of play reads the mouse: the
// title holds for 41 ticks of a clock that starts at 0; after it the
// frames follow one per tick.
constexpr int kFirstFrameTick = 41;

struct Blast {
    int frame, x, y;  // frame 1 is the first frame of play
};

// A right-button blast at the lowest live target whenever one comes within
// 25 rows of the bottom, until none is left. Each blast kills at least the
// target aimed at, so the energy never falls (10 spent, 10 back per kill
// below 1024). Fails the test if the plan would ever let a target through.
std::vector<Blast> PlanWinningGame() {
    using namespace nebula;
    using namespace nebula::game;
    RandomState = 0;
    TargetCount = 150;
    Targets.assign(151, Target{0, 0, 0});
    for (int32_t i = 1; i <= TargetCount; ++i) SpawnTarget(i);
    Energy = 1016;
    LeftButton = 0;

    std::vector<Blast> plan;
    for (int frame = 1; CountAlive() > 0; ++frame) {
        for (int32_t i = 1; i <= TargetCount; ++i)
            if (Targets[i].alive && Targets[i].y >= 175) {
                ADD_FAILURE() << "target " << i << " would pass at frame " << frame;
                return {};
            }
        MoveTargets();
        int lowest = 0;
        for (int32_t i = 1; i <= TargetCount; ++i)
            if (Targets[i].alive && Targets[i].y >= 150 && (!lowest || Targets[i].y > Targets[lowest].y)) lowest = i;
        RightButton = lowest ? 1 : 0;
        if (!lowest) continue;
        MouseX = std::clamp<int16_t>(Targets[lowest].x, 2, 316);
        MouseY = std::clamp<int16_t>(Targets[lowest].y, 2, 174);
        Energy = static_cast<int16_t>(Energy - 10);
        HitTargets();
        if (Targets[lowest].alive || Energy < 3) {
            ADD_FAILURE() << "the blast at frame " << frame << " fails";
            return {};
        }
        plan.push_back({frame, MouseX, MouseY});
    }
    return plan;
}

void WriteScript(const fs::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file);
    for (const std::string& line : lines) out << line << "\n";
}

std::string ScriptLine(int tick, int x, int y, int buttons) {
    return std::to_string(tick) + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(buttons);
}

// A shot of the display, read back at the 320x200 resolution of the screen.
struct Shot {
    test_support::Png png;
    bool Load(const fs::path& file) { return png.Load(file); }
    // The colour of screen pixel (x, y) as 6-bit DAC values, sampled from a
    // shot of any size.
    std::vector<int> Dac(int x, int y) const {
        std::vector<int> rgb = png.Rgb(x * png.width / 320, y * png.height / 200);
        for (int& c : rgb) c >>= 2;  // 6-bit values, however they were widened
        return rgb;
    }
};

// The display ticks at which the display switched mode, in order.
std::vector<long long> ModeTicks(const fs::path& trace, const char* mode) {
    std::vector<long long> ticks;
    for (const std::string& line : Events(ReadAll(trace), "mode"))
        if (StringField(line, "mode") == mode) ticks.push_back(Field(line, "tick"));
    return ticks;
}

TEST(Game, WithoutAMouseTheGameSaysSoAndNeverLeavesTextMode) {
    for (const char* options : {"--headless --no-mouse", "--headless --no-mouse --mouse-script mouse.txt"}) {
        Scratch s("nomouse");
        WriteScript(s.dir / "mouse.txt", {ScriptLine(0, 160, 100, 0)});
        Result r = RunDemo(s.dir, std::string(options) + " --trace trace.jsonl playgame");
        EXPECT_EQ(r.exitCode, 1) << options << "\n" << r.err;
        EXPECT_EQ(r.out, "Checking sound setup.\nLoading....TO PLAY GAME, YOU MUST LOAD MOUSE DRIVER!\n") << options;
        EXPECT_TRUE(ModeTicks(s.dir / "trace.jsonl", "graphics").empty()) << options;
    }
}

TEST(Game, HoldingTheBlastDrainsTheEnergyAndLosesTheGame) {
    // 10 energy a frame from 1016 and nothing within reach of the bottom
    // row in time: the 102nd frame leaves -4 and ends the game.
    Scratch s("lost");
    WriteScript(s.dir / "mouse.txt", {ScriptLine(0, 160, 174, 2)});
    Result r = RunDemo(s.dir, "--headless --mouse-script mouse.txt --trace trace.jsonl --shot-at 350 playgame");
    ASSERT_EQ(r.exitCode, 1) << r.err;

    // Some 50 frames in: the blast rings round the cursor, the status panel
    // in the default palette, the energy bar half gone.
    Shot shot;
    ASSERT_TRUE(shot.Load(s.dir / "tick-000350.png"));
    using Rgb = std::vector<int>;
    EXPECT_EQ(shot.Dac(175, 174), (Rgb{63, 63, 21})) << "ring of radius 15 in yellow";
    EXPECT_EQ(shot.Dac(1, 178), (Rgb{63, 63, 63})) << "raised panel, light top edge";
    EXPECT_EQ(shot.Dac(5, 190), (Rgb{42, 42, 42})) << "raised panel inside";
    EXPECT_EQ(shot.Dac(319, 199), (Rgb{21, 21, 21})) << "raised panel, dark bottom edge";
    EXPECT_EQ(shot.Dac(11, 188), (Rgb{63, 63, 0})) << "the first bar, yellow";
    EXPECT_EQ(shot.Dac(130, 188), (Rgb{0, 0, 0})) << "the sunken box behind the spent bars";

    auto graphics = ModeTicks(s.dir / "trace.jsonl", "graphics");
    auto text = ModeTicks(s.dir / "trace.jsonl", "text");
    ASSERT_EQ(graphics.size(), 1u);
    ASSERT_EQ(text.size(), 1u);
    // 41 title ticks, then frames 1 to 102 one per tick of the 18.2 Hz
    // clock; the trace counts 70 Hz display ticks.
    const double gameTicks = (text[0] - graphics[0]) * 18.2 / 70;
    EXPECT_NEAR(gameTicks, kFirstFrameTick + 101, 1.5);

    // The trace: the start, no hit and no miss, the end for want of energy.
    const std::string trace = ReadAll(s.dir / "trace.jsonl");
    const auto start = Events(trace, "game_start"), end = Events(trace, "game_end");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(Field(start[0], "targets"), 150);
    EXPECT_EQ(Field(start[0], "energy"), 1016);
    EXPECT_TRUE(Events(trace, "hit").empty() && Events(trace, "miss").empty());
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(StringField(end[0], "reason"), "energy");
    EXPECT_EQ(Field(end[0], "score"), 0);
    EXPECT_LT(Field(end[0], "energy"), 3);
    EXPECT_EQ(Field(end[0], "game_tick") - Field(start[0], "game_tick"), 101) << "102 frames, the first at once";
    // The result on the terminal, on a line of its own after the start-up's.
    EXPECT_EQ(r.out, "Checking sound setup.\nLoading....\nScore: 0, 0 of 150 targets hit (0%)\n");
}

TEST(Game, AKeyEndsTheGameAtTheEndOfTheFrame) {
    Scratch s("key");
    WriteScript(s.dir / "mouse.txt", {ScriptLine(0, 160, 100, 0)});
    Result r = RunDemo(s.dir, "--headless --mouse-script mouse.txt --key-at 400 --trace trace.jsonl playgame");
    ASSERT_EQ(r.exitCode, 1) << r.err;
    auto text = ModeTicks(s.dir / "trace.jsonl", "text");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_GE(text[0], 400);
    EXPECT_LE(text[0], 406) << "no win screen; the game stops within a tick of the key";
    const auto end = Events(ReadAll(s.dir / "trace.jsonl"), "game_end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(StringField(end[0], "reason"), "key");
}

TEST(Game, AScriptThatBlastsEveryTargetWinsAndShowsTheRings) {
    const std::vector<Blast> plan = PlanWinningGame();
    ASSERT_FALSE(plan.empty());
    const int lastFrame = plan.back().frame;

    // Press the right button for exactly the planned frames.
    std::vector<std::string> script = {ScriptLine(0, 160, 100, 0)};
    for (const Blast& b : plan) {
        script.push_back(ScriptLine(kFirstFrameTick + b.frame - 1, b.x, b.y, 2));
        script.push_back(ScriptLine(kFirstFrameTick + b.frame, b.x, b.y, 0));
    }
    Scratch s("won");
    WriteScript(s.dir / "mouse.txt", script);

    // The key comes well after the last frame, with a shot just before it.
    const long long key = (kFirstFrameTick + lastFrame) * 4LL + 200;
    Result r = RunDemo(s.dir, "--headless --mouse-script mouse.txt --trace trace.jsonl --key-at " +
                                  std::to_string(key) + " --shot-at " + std::to_string(key - 1) + " playgame");
    ASSERT_EQ(r.exitCode, 1) << r.err;
    auto text = ModeTicks(s.dir / "trace.jsonl", "text");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_GE(text[0], key) << "the win screen waits for the key";

    // Every target's hit, by the blast, each worth 50 points and 10 energy
    // (up to 1024), then the end with all hit.
    const std::string trace = ReadAll(s.dir / "trace.jsonl");
    const auto hits = Events(trace, "hit"), misses = Events(trace, "miss"), end = Events(trace, "game_end");
    EXPECT_EQ(hits.size(), 150u);
    std::set<long long> targets;
    for (const std::string& h : hits) {
        EXPECT_EQ(StringField(h, "by"), "blast") << h;
        targets.insert(Field(h, "target"));
    }
    EXPECT_EQ(targets.size(), 150u) << "each target once";
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(StringField(end[0], "reason"), "all hit");
    EXPECT_EQ(Field(end[0], "hit"), 150);
    EXPECT_EQ(Field(end[0], "score"), 50 * 150 - 25 * static_cast<long long>(misses.size()));
    EXPECT_NE(r.out.find("\nScore: " + std::to_string(Field(end[0], "score")) + ", 150 of 150 targets hit (100%)\n"),
              std::string::npos)
        << r.out;

    char name[32];
    std::snprintf(name, sizeof name, "tick-%06lld.png", key - 1);
    Shot shot;
    ASSERT_TRUE(shot.Load(s.dir / name)) << name;
    // Rings of (dx^2 + dy^2) / 30 through a palette from black to
    // (63, 31, 15) and back: (0, 0) is 163, (99, 100) is 124.
    using Rgb = std::vector<int>;
    EXPECT_EQ(shot.Dac(0, 0), (Rgb{46, 23, 11}));
    EXPECT_EQ(shot.Dac(99, 100), (Rgb{62, 31, 15}));
    EXPECT_EQ(shot.Dac(160, 0), (Rgb{38, 19, 9}));  // 77
    EXPECT_EQ(shot.Dac(160, 60), (Rgb{0, 0, 0}));    // the black panel
    // "YOU WIN!" at (130, 95): its glyph rows use entries 35 to 42.
    bool textFound = false;
    for (int x = 130; x < 194 && !textFound; ++x)
        for (int y = 95; y < 103; ++y)
            if (shot.Dac(x, y) == Rgb{(35 + y - 95) / 2, (35 + y - 95) / 4, (35 + y - 95) / 8}) textFound = true;
    EXPECT_TRUE(textFound);
}

}  // namespace
