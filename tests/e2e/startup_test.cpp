// End-to-end checks of the start-up, the run modes and the way out.
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/png_read.h"
#include "support/run_program.h"

using namespace e2e;

TEST(StartUp, NoSoundConfigurationStopsWithExitCode99) {
    Scratch s("nocfg", /*withConfig=*/false);
    Result r = RunDemo(s.dir, "--headless");
    EXPECT_EQ(r.exitCode, 99);
    EXPECT_EQ(r.out, "Checking sound setup.\nRun setup dude!\n");
}

TEST(StartUp, UnopenableConfigurationCountsAsMissing) {
    // A configuration that cannot be opened for writing counts as missing. A
    // folder of that name can't be opened by anyone, root included.
    Scratch s("dircfg", /*withConfig=*/false);
    fs::create_directory(s.dir / "midas.cfg");
    Result r = RunDemo(s.dir, "--headless");
    EXPECT_EQ(r.exitCode, 99);
    EXPECT_NE(r.out.find("Run setup dude!"), std::string::npos);

    if (::geteuid() != 0) {  // permissions don't stop root
        Scratch ro("rocfg");
        fs::permissions(ro.dir / "MIDAS.CFG", fs::perms::owner_read);
        Result r2 = RunDemo(ro.dir, "--headless");
        EXPECT_EQ(r2.exitCode, 99);
    }
}

TEST(StartUp, ShortOrBadConfigurationGivesTheSoundSystemsMessage) {
    Scratch s("shortcfg", false);
    {
        std::ofstream out(s.dir / "midas.cfg", std::ios::binary);
        out << "abc";  // 3 of 14 bytes
    }
    Result r = RunDemo(s.dir, "--headless");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("MIDAS Error: Unexpected end of file"), std::string::npos) << r.out;
}

TEST(StartUp, MissingFontExitsWithTheDosErrorNumber) {
    Scratch s("nofont");
    fs::remove(s.dir / "wire.fnt");
    Result r = RunDemo(s.dir, "--headless");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("wire.fnt"), std::string::npos) << r.err;
}

TEST(StartUp, KeyStopsTheMusicVideoAndTheCreditsFollow) {
    Scratch s("key");
    Result r = RunDemo(s.dir, "--headless --trace trace.jsonl --key-at 100 --shot-at 150,184 --shot-dir .");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Checking sound setup.\nLoading....", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("A Zandoviqueltarbrims Release"), std::string::npos);
    EXPECT_NE(r.out.find("Music: Pirelko"), std::string::npos);

    std::string trace = ReadAll(s.dir / "trace.jsonl");
    auto scenes = Events(trace, "scene");
    ASSERT_EQ(scenes.size(), 1u) << trace;
    EXPECT_EQ(Field(scenes[0], "scene"), 1);
    EXPECT_EQ(Field(scenes[0], "tick"), 0);

    auto modes = Events(trace, "mode");
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(StringField(modes[0], "mode"), "graphics");
    EXPECT_EQ(StringField(modes[1], "mode"), "text");
    // The key arrives as tick 100 begins, so the frame shown at tick 99 is
    // the last one and the credits start at tick 100.
    EXPECT_EQ(Field(modes[1], "tick"), 100);

    auto lights = Events(trace, "lights");
    ASSERT_EQ(lights.size(), 1u) << "without `lights` only the final Num Lock write";
    EXPECT_EQ(StringField(lights[0], "lights"), "num");
    auto exits = Events(trace, "exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(Field(exits[0], "code"), 0);
    // The credits fade takes about 85 ticks after the text mode begins.
    EXPECT_GE(Field(exits[0], "tick"), 100 + 85);
    // The credit lines come up in text colour 7 at grey (ticks since the
    // text mode) / 2: level 25 half-way, 42 on the fade's last frame.
    const struct {
        const char* shot;
        int grey;  // 6-bit level
    } fade[] = {{"tick-000150.png", 25}, {"tick-000184.png", 42}};
    for (const auto& f : fade) {
        test_support::Png png;
        ASSERT_TRUE(png.Load(s.dir / f.shot)) << "a shot of the text screen";
        const int v = (f.grey << 2) | (f.grey >> 4);
        int lit = 0;
        for (int y = 0; y < png.height; ++y)
            for (int x = 0; x < png.width; ++x) {
                const std::vector<int> c = png.Rgb(x, y);
                if (c == std::vector<int>{0, 0, 0}) continue;
                ASSERT_EQ(c, (std::vector<int>{v, v, v})) << f.shot << " " << x << "," << y;
                ++lit;
            }
        EXPECT_GT(lit, 1000) << f.shot << ": the two lines are on the screen";
    }
}

TEST(StartUp, LightsModeCyclesTheThreeLights) {
    Scratch s("lights");
    Result r = RunDemo(s.dir, "--headless lights --trace trace.jsonl --key-at 60");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto lights = Events(ReadAll(s.dir / "trace.jsonl"), "lights");
    ASSERT_GT(lights.size(), 40u);
    // Counts 1-3 Num Lock, 4-7 Caps, 8-11 Scroll, 12-15 Caps, 16-19 Scroll, 20-23 Num.
    const char* expected[] = {"num", "num", "num", "caps", "caps", "caps", "caps", "scroll",
                              "scroll", "scroll", "scroll", "caps", "caps", "caps", "caps",
                              "scroll", "scroll", "scroll", "scroll", "num"};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(StringField(lights[i], "lights"), expected[i]) << "write " << i;
    EXPECT_EQ(StringField(lights.back(), "lights"), "num") << "Num Lock alone at the end";
}

TEST(StartUp, ModeWordsAreCaseSensitiveAndOnlyTheFirstCounts) {
    struct Case {
        const char* words;
        bool lights;
    } cases[] = {{"LIGHTS", false}, {"Lights", false}, {"lights showzeb", true}, {"showzeb_ lights", false}};
    for (const Case& c : cases) {
        Scratch s("case");
        Result r = RunDemo(s.dir, std::string("--headless --trace t.jsonl --key-at 30 ") + c.words);
        ASSERT_EQ(r.exitCode, 0) << c.words << "\n" << r.err;
        auto lights = Events(ReadAll(s.dir / "t.jsonl"), "lights");
        EXPECT_EQ(lights.size() > 1, c.lights) << c.words;
    }
}

TEST(StartUp, HelpVersionAndTheCommandLinesOwnExitCodes) {
    Scratch s("help");
    for (const char* args : {"--help", "-h"}) {
        Result help = RunDemo(s.dir, args);
        EXPECT_EQ(help.exitCode, 0) << args;
        EXPECT_NE(help.out.find("--headless"), std::string::npos) << args;
        EXPECT_NE(help.out.find("exit codes"), std::string::npos) << args;
    }
    Result version = RunDemo(s.dir, "--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("t_nebula ", 0), 0u) << version.out;
    EXPECT_EQ(Lines(version.out).size(), 1u);

    std::ofstream(s.dir / "bad_mouse.txt") << "10 20\n";
    const struct {
        const char* args;
        int exitCode;
        const char* err;
    } cases[] = {
        {"--no-such-option", 64, "--no-such-option"},
        {"--key-at 5", 64, "works only with --headless"},
        {"--headless --mouse-script missing.txt playgame", 66, "missing.txt"},
        {"--headless --mouse-script bad_mouse.txt playgame", 65, "bad_mouse.txt, line 1"},
    };
    for (const auto& c : cases) {
        Result r = RunDemo(s.dir, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args << ": nothing starts";
    }
}

TEST(StartUp, AMisspeltModeWordPlaysTheMusicVideoAndSaysSo) {
    Scratch s("misspelt");
    Result r = RunDemo(s.dir, "--headless --trace t.jsonl --key-at 30 playgmae");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("'playgmae' is not a mode word"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("playgame, lights and showzeb"), std::string::npos) << r.err;
    EXPECT_EQ(Events(ReadAll(s.dir / "t.jsonl"), "scene").size(), 1u) << "the music video, not the game";
}
