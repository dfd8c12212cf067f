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
#include <sstream>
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

// The game's course in a trace: its start, hits, misses and end, each
// with the game tick, target, score and energy (the display ticks left out).
std::vector<std::string> Course(const fs::path& trace) {
    std::vector<std::string> course;
    for (const std::string& line : Lines(ReadAll(trace)))
        if (line.find("\"event\":\"game_") != std::string::npos || line.find("\"event\":\"hit\"") != std::string::npos ||
            line.find("\"event\":\"miss\"") != std::string::npos)
            course.push_back(line.substr(line.find(",\"event\"")));
    return course;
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
                                  std::to_string(key) + " --shot-at " + std::to_string(key - 1) +
                                  " playgame --save-input kept.txt");
    ASSERT_EQ(r.exitCode, 1) << r.err;
    // Kept, the won game plays back the same, and the key on the win
    // screen comes at its game tick (the display tick within it is not kept).
    Result again = RunDemo(s.dir, "--headless --mouse-script kept.txt --trace again.jsonl playgame");
    ASSERT_EQ(again.exitCode, 1) << again.err;
    EXPECT_EQ(Course(s.dir / "again.jsonl"), Course(s.dir / "trace.jsonl"));
    const auto keptText = ModeTicks(s.dir / "again.jsonl", "text");
    ASSERT_EQ(keptText.size(), 1u);
    EXPECT_NEAR(keptText[0], key, 4);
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

// A game played from a script written by hand, kept with --save-input:
// shots, a blast, a wait for the misses that drain the energy.
void PlayAndKeep(const Scratch& s, const std::string& more = "", const std::string& shots = "900,1500,2110") {
    WriteScript(s.dir / "hand.txt", {ScriptLine(0, 160, 100, 0), ScriptLine(60, 150, 120, 1), ScriptLine(61, 150, 120, 0),
                                     ScriptLine(90, 100, 150, 2), ScriptLine(91, 100, 150, 0),
                                     ScriptLine(120, 200, 160, 1)});
    const Result r = RunDemo(s.dir, "playgame --headless --mouse-script hand.txt --save-input kept.txt --trace played.jsonl "
                                    "--shot-at " + shots + " " + more);
    ASSERT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, "t_nebula: the game is kept in kept.txt (t_nebula playgame --mouse-script kept.txt plays it again)\n");
}

// Played back headless, a kept game is the same game tick for tick: the
// same trace to the display tick (two misses in one frame moved the
// clock within it) and the same pictures. No temporary file is left.
TEST(Game, AKeptGamePlaysBackTickForTickWithTheSamePictures) {
  // Lost for want of energy, and ended by a key (the key is kept).
  for (const char* ending : {"", "--key-at 1700"}) {
    SCOPED_TRACE(ending);
    Scratch s("kept");
    const std::string shots = *ending ? "900,1500,1690" : "900,1500,2110";
    PlayAndKeep(s, ending, shots);
    const std::string kept = ReadAll(s.dir / "kept.txt");
    EXPECT_EQ(kept.rfind("# t_nebula ", 0), 0u) << "a comment naming the version and the date first";
    EXPECT_NE(kept.find(": a game played on 20"), std::string::npos) << kept.substr(0, 200);
    EXPECT_NE(kept.find("\ngame 150 "), std::string::npos);
    EXPECT_NE(kept.find("\n41 160 100 0\n"), std::string::npos) << "the first read, after the 41 title ticks";
    EXPECT_NE(kept.find(*ending ? " end key " : " end energy "), std::string::npos);
    for (const auto& entry : fs::directory_iterator(s.dir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

    fs::create_directory(s.dir / "again");
    const Result r = RunDemo(s.dir, "playgame --headless --mouse-script kept.txt --trace again.jsonl --shot-at " +
                                        shots + " --shot-dir again");
    ASSERT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, "") << "a playback keeps nothing";
    const auto course = Course(s.dir / "played.jsonl");
    EXPECT_GT(Events(ReadAll(s.dir / "played.jsonl"), "miss").size(), 15u);
    EXPECT_FALSE(Events(ReadAll(s.dir / "played.jsonl"), "hit").empty());
    EXPECT_EQ(Course(s.dir / "again.jsonl"), course);
    EXPECT_EQ(ReadAll(s.dir / "again.jsonl"), ReadAll(s.dir / "played.jsonl"));
    for (const std::string& tick : std::vector<std::string>{"900", "1500", shots.substr(shots.rfind(',') + 1)}) {
        const std::string shot = "tick-" + std::string(6 - tick.size(), '0') + tick + ".png";
        ASSERT_TRUE(fs::exists(s.dir / shot)) << shot;
        EXPECT_EQ(ReadAll(s.dir / "again" / shot), ReadAll(s.dir / shot)) << shot;
    }
  }
}

// A kept game that this version would play otherwise is refused with the
// line where it parted; one from another version whose game is the same
// plays. Keeping it again gives the same file but for its date.
TEST(Game, AKeptGameThatGoesOtherwiseIsRefusedWithItsLine) {
    Scratch s("kept_other");
    PlayAndKeep(s);
    std::vector<std::string> lines = Lines(ReadAll(s.dir / "kept.txt"));
    size_t gameLine = 0, hitLine = 0, readLine = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("game ", 0) == 0) gameLine = i;
        if (!hitLine && lines[i].find(" hit ") != std::string::npos) hitLine = i;
        if (!readLine && i > gameLine + 5 && gameLine && lines[i].find(" hit ") == std::string::npos &&
            lines[i].find(" miss ") == std::string::npos)
            readLine = i;
    }
    ASSERT_TRUE(gameLine && hitLine && readLine);
    auto variant = [&](size_t at, const std::string& line) {
        std::vector<std::string> v = lines;
        v[at] = line;
        return v;
    };
    std::istringstream game(lines[gameLine]);
    std::string word, targets, digest, version;
    game >> word >> targets >> digest >> version;
    std::istringstream hit(lines[hitLine]);
    std::string tick, target, score, energy;
    hit >> tick >> word >> target >> score >> energy;
    const struct {
        std::vector<std::string> file;
        int exitCode;
        std::string err;  // the start of standard error
        std::string why;  // and what it says
    } cases[] = {
        {variant(gameLine, "game " + targets + " " + digest + " 0.1"), 1, "", ""},
        {variant(gameLine, "game " + targets + " 00000000 0.1"), 65,
         "t_nebula: mouse script other.txt, line " + std::to_string(gameLine + 1) + ": this game (t_nebula ",
         " targets " + digest + ", the kept one (0.1) with " + targets + " targets 00000000: it would be another game"},
        {variant(hitLine, tick + " hit " + target + " " + std::to_string(std::stoi(score) + 50) + " " + energy), 65,
         "t_nebula: mouse script other.txt, line " + std::to_string(hitLine + 1) + ": this game (t_nebula ",
         "no longer goes as the kept one (" + version + "): here it has a hit of target " + target + " (score " + score +
             ", energy " + energy + ") where the kept game has a hit of target " + target + " (score " +
             std::to_string(std::stoi(score) + 50)},
        {variant(readLine, tick + " miss 1 0 1016"), 65,
         "t_nebula: mouse script other.txt, line " + std::to_string(readLine + 1) + ": this game (t_nebula ",
         "here it has a mouse read where the kept game has a miss of target 1 (score 0, energy 1016)"},
    };
    for (const auto& c : cases) {
        WriteScript(s.dir / "other.txt", c.file);
        const Result r = RunDemo(s.dir, "playgame --headless --mouse-script other.txt --trace other.jsonl");
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        if (c.exitCode == 1) {
            EXPECT_EQ(Course(s.dir / "other.jsonl"), Course(s.dir / "played.jsonl"));
        } else {
            EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
        }
    }

    // A key of one's own ends the playback as it ends a game, unchecked
    // against the rest of the file.
    {
        const Result r = RunDemo(s.dir, "playgame --headless --mouse-script kept.txt --key-at 600 --trace own.jsonl");
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_EQ(r.err, "");
        const auto end = Events(ReadAll(s.dir / "own.jsonl"), "game_end");
        ASSERT_EQ(end.size(), 1u);
        EXPECT_EQ(StringField(end[0], "reason"), "key");
    }

    // Kept again from its playback, the game is written the same.
    const Result r = RunDemo(s.dir, "playgame --headless --mouse-script kept.txt --save-input again.txt");
    ASSERT_EQ(r.exitCode, 1) << r.err;
    std::vector<std::string> again = Lines(ReadAll(s.dir / "again.txt"));
    ASSERT_EQ(again.size(), lines.size());
    EXPECT_TRUE(std::equal(again.begin() + 1, again.end(), lines.begin() + 1)) << "all but the date";
}

// The headless game keeps nothing unless asked; an unwritable --save-input
// is refused before the game starts.
TEST(Game, SaveInputIsCheckedAtTheStartAndNothingIsKeptUnasked) {
    Scratch s("kept_where");
    WriteScript(s.dir / "mouse.txt", {ScriptLine(0, 160, 100, 0)});
    Result r = RunDemo(s.dir, "playgame --headless --mouse-script mouse.txt --key-at 300");
    ASSERT_EQ(r.exitCode, 1) << r.err;
    EXPECT_FALSE(fs::exists(s.dir / ".home" / ".local" / "state" / "t_nebula"));
    r = RunDemo(s.dir, "playgame --headless --mouse-script mouse.txt --key-at 300 --save-input no/such/folder/k.txt");
    EXPECT_EQ(r.exitCode, 73);
    EXPECT_EQ(r.err.rfind("t_nebula: cannot create the game's file no/such/folder/k.txt: ", 0), 0u) << r.err;
    r = RunDemo(s.dir, "--headless --key-at 10 --save-input k.txt");
    EXPECT_EQ(r.exitCode, 64);
    EXPECT_NE(r.err.find("--save-input keeps a game: it works only with playgame"), std::string::npos) << r.err;
}

}  // namespace
