// End-to-end checks of the start-up, the run modes and the way out.
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/png_read.h"
#include "support/run_program.h"

using namespace e2e;

// Scratch leaves out its sound configuration here. The whole of standard output is compared, so a
// single word printed after the refusal, such as a loading line, fails the test; standard error is
// searched for the folder that was looked in and the setup program to run.
TEST(StartUp, NoSoundConfigurationStopsWithExitCode99) {
    Scratch s("nocfg", /*withConfig=*/false);
    Result r = RunDemo(s.dir, "--headless");
    EXPECT_EQ(r.exitCode, 99);
    EXPECT_EQ(r.out, "Checking sound setup.\nRun setup dude!\n");
    // One line more, on standard error: where it looked, what to run.
    EXPECT_NE(r.err.find((s.dir / ".home" / ".config" / "t_nebula").string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("t_nebula-setup"), std::string::npos) << r.err;
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
}

// Each case builds its obstacle in a fresh folder without a configuration, then expects the same
// exit code 99 and the same output as when there is no file at all.
TEST(StartUp, AConfigurationThatCannotBeWrittenCountsAsMissing) {
    // A folder of that name, or a file without any write permission bit
    // (which root could still open for writing), or a read-only file in
    // the user's configuration folder.
    const struct {
        const char* what;
        // The lambdas below capture nothing, so they convert to plain function pointers and the
        // table needs no std::function.
        void (*make)(const Scratch&);
    } cases[] = {
        {"a folder", [](const Scratch& s) { fs::create_directory(s.dir / "midas.cfg"); }},
        {"no write bits",
         [](const Scratch& s) {
             // The file has to be written before its permissions are cut, since the write itself
             // needs them. fs::permissions replaces the whole mode by default, which leaves 0440
             // here.
             s.WriteConfig({4, -1, -1, -1, -1, 44100, 0});
             fs::permissions(s.dir / "MIDAS.CFG", fs::perms::owner_read | fs::perms::group_read);
         }},
        {"no write bits, in ~/.config/t_nebula",
         [](const Scratch& s) {
             const fs::path user = s.dir / ".home" / ".config" / "t_nebula";
             fs::create_directories(user);
             s.WriteConfig({4, -1, -1, -1, -1, 44100, 0});
             // Moving the file rather than copying it leaves no MIDAS.CFG in the run folder, so
             // the read-only one under .home is the one put to the test.
             fs::rename(s.dir / "MIDAS.CFG", user / "MIDAS.CFG");
             fs::permissions(user / "MIDAS.CFG", fs::perms::owner_read);
         }},
    };
    for (const auto& c : cases) {
        Scratch s("rocfg", /*withConfig=*/false);
        c.make(s);
        Result r = RunDemo(s.dir, "--headless");
        EXPECT_EQ(r.exitCode, 99) << c.what;
        EXPECT_EQ(r.out, "Checking sound setup.\nRun setup dude!\n") << c.what;
    }
}

// The counterpart of the read-only case above: the same place under .home, but with a writable
// file, and the run goes through to exit code 0.
TEST(StartUp, TheUsersOwnConfigurationIsReadWhenTheFolderHasNone) {
    Scratch s("usercfg", /*withConfig=*/false);
    const fs::path user = s.dir / ".home" / ".config" / "t_nebula";
    fs::create_directories(user);
    // The second argument is a file name relative to the scratch folder. The file is made one
    // level up and then moved into place, so the run folder never holds a configuration of its
    // own.
    s.WriteConfig({4, -1, -1, -1, -1, 44100, 0}, "../MIDAS.CFG.tmp");
    fs::rename(s.dir.parent_path() / "MIDAS.CFG.tmp", user / "MIDAS.CFG");
    Result r = RunDemo(s.dir, "--headless --key-at 10");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("A Zandoviqueltarbrims Release"), std::string::npos);
}

// A file that exists but is too short gets past the check that ends in 99. The sound system reads
// it, prints its own error, and the program still leaves with 0.
TEST(StartUp, ShortOrBadConfigurationGivesTheSoundSystemsMessage) {
    Scratch s("shortcfg", false);
    {
        // The inner block closes the stream, which flushes the three bytes to disk before the demo
        // starts.
        std::ofstream out(s.dir / "midas.cfg", std::ios::binary);
        out << "abc";  // 3 of 14 bytes
    }
    Result r = RunDemo(s.dir, "--headless");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("MIDAS Error: Unexpected end of file"), std::string::npos) << r.out;
}

TEST(StartUp, ASoundSystemErrorIsExitZeroOnlyWhenNoFileWasToBeMade) {
    const struct {
        const char* args;
        int exitCode;
    } cases[] = {
        {"", 0},
        {"--wav music.wav", 74},
        {"--trace trace.jsonl", 74},
        {"--shot-at 5", 74},
        {"--contact-sheet sheet.png", 74},
        {"--record show.mkv", 74},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        Scratch s("midas_error_outputs");
        fs::resize_file(s.dir / "t_nebula.s3m", 200);
        Result r = RunDemo(s.dir, std::string("--headless --key-at 10 ") + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.out.find("MIDAS Error: Invalid module file\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.err.find("exit code 74") != std::string::npos, c.exitCode == 74) << r.err;
    }
}

// Lines on standard error that come after "Loading...." (which ends
// without a line end) start a line of their own; what they quote from the
// command line or the environment reaches the terminal without control
// characters or bytes that are no UTF-8.
TEST(StartUp, EveryLineOfThePortStandsOnItsOwnAndShowsNoControlBytes) {
    const struct {
        std::string args;
        std::string env;
        int code;
        std::string says;
        bool noConfig = false;  // the user's folder is then named
    } cases[] = {
        {"--max-ticks 50", "", 75, "t_nebula: stopped at display tick 50"},
        {"--wav /dev/full", "", 73, "t_nebula: cannot write the WAV file /dev/full"},
        {"--from 9:00", "", 64, "t_nebula: --from 9:00 is past the end of the show"},
        {"lights --lights-device leds.bin", "", 0, "t_nebula: keyboard lights: driving leds.bin"},
        {"--data \"$(printf '\\033[31mred\\377')\"", "", 66, "t_nebula: --data ?[31mred?: there is no such folder"},
        {"", "XDG_CONFIG_HOME=\"$(printf '/\\033]0;title\\007')\"", 99, "or in /?]0;title?/t_nebula", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args + c.env);
        Scratch s("own_lines");
        std::ofstream(s.dir / "leds.bin").close();
        if (c.noConfig) fs::remove(s.dir / "MIDAS.CFG");
        const Result r = RunDemo(s.dir, "--headless --key-at 10 " + c.args, c.env);
        EXPECT_EQ(r.exitCode, c.code) << r.err;
        if (!c.says.empty()) {
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        }
        if (!r.out.empty()) {
            EXPECT_EQ(r.out.back(), '\n') << "standard output's line ended before the message: " << r.out;
        }
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\xff'), std::string::npos) << r.err;
    }
}

// Each case takes one data file away from a complete folder and checks the exit code, the message
// naming that file, and the hint to run t_nebula-forge. Missing music is the odd one out: the exit
// code stays 0 and the sound system adds its line on standard output.
TEST(StartUp, AMissingDataFileIsNamedOnALineOfItsOwnWithHowToMakeIt) {
    const struct {
        const char* file;
        int exitCode;
        const char* midas;  // the sound system's own line, if it is the one that stops
        const char* says;
    } cases[] = {
        {"wire.fnt", 2, nullptr, "wire.fnt: cannot open: file not found (error 2)"},
        {"object2.o3d", 103, nullptr, "object2.o3d: file not open: it is missing (error 103)"},
        {"t_nebula.s3m", 0, "MIDAS Error: File does not exist\n", "t_nebula.s3m: the music is missing"},
        // The blend table is computed and written as a new archive that
        // holds nothing else, as the demo always did.
        {"t_nebula.dat", 100, nullptr, "t_nebula.dat: not usable (reported as a read error): it holds only the colour blend table"},
    };
    for (const auto& c : cases) {
        Scratch s("missing");
        fs::remove(s.dir / c.file);
        Result r = RunDemo(s.dir, "--headless --key-at 10");
        EXPECT_EQ(r.exitCode, c.exitCode) << c.file << "\n" << r.err;
        EXPECT_NE(r.err.find("t_nebula: " + std::string(c.says)), std::string::npos) << c.file << ": " << r.err;
        EXPECT_NE(r.err.find("t_nebula-forge --out DIR"), std::string::npos) << c.file << ": " << r.err;
        // A null midas means that the sound system prints no line of its own in this case, so
        // there is nothing to look for on standard output.
        if (c.midas) {
            EXPECT_NE(r.out.find(c.midas), std::string::npos) << c.file << ": " << r.out;
        }
        // The two streams often share a terminal. If standard output ended in the middle of a
        // line, as after a row of loading dots, the error message would be glued to it.
        EXPECT_EQ(r.out.back(), '\n') << c.file << ": the message starts on a line of its own: " << r.out;
    }
    Scratch s("tableonly");
    fs::remove(s.dir / "t_nebula.dat");
    // The result is dropped because the loop above has already checked exit code 100 for this
    // file; this run is made for the archive it leaves behind.
    RunDemo(s.dir, "--headless --key-at 10");
    EXPECT_EQ(fs::file_size(s.dir / "t_nebula.dat"), 65536u) << "the table alone is written";
}

TEST(StartUp, AFolderWithoutTheDataGetsNoBlendTableArchive) {
    // A home folder (where a desktop menu starts the program), an empty
    // --data folder, one with the music alone: the run fails on the font
    // at once (no blend table worked out first) and leaves nothing that
    // would make the folder look like a data folder.
    const struct {
        const char* what;
        const char* keep;  // the one data file left, or none
        bool dataOption;
        const char* reads;  // how the font's failure names it
    } cases[] = {
        {"no data file", nullptr, false, "wire.fnt: cannot open"},
        {"an empty --data folder", nullptr, true, "empty/wire.fnt: cannot open"},
        {"the music alone", "t_nebula.s3m", false, "wire.fnt: cannot open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch s("nodata");
        for (const char* name :
             {"t_nebula.dat", "wire.fnt", "object1.o3d", "object2.o3d", "object3.o3d", "t_nebula.s3m"})
            if (!c.keep || std::string(name) != c.keep) fs::remove(s.dir / name);
        fs::create_directory(s.dir / "empty");
        Result r = RunDemo(s.dir, std::string("--headless --key-at 10") + (c.dataOption ? " --data empty" : ""));
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find(c.reads), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("blend table"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(s.dir / "t_nebula.dat"));
        EXPECT_FALSE(fs::exists(s.dir / "empty" / "t_nebula.dat"));
    }
}

TEST(StartUp, TheSoundOutputSaysInItsOwnWordsWhatFailedAndNothingElseIsHeard) {
    // A window on SDL's invisible dummy display: the run plays silently
    // until SIGTERM ends it (143), or stops at the sound system's error (0).
    // The ALSA driver finds no card on a machine without one; on a machine
    // with one the output opens and there is nothing to report.
    const std::string noWindow = "SDL_VIDEODRIVER=dummy timeout --preserve-status -s TERM 3 env SDL_AUDIODRIVER=";
    const struct {
        int device;
        const char* driver;
        int exitCode;
        const char* midas;
        const char* says;
    } cases[] = {
        {-1, "no_such_driver", 143, nullptr,
         "no sound output found; playing silently \u2014 run t_nebula-setup to choose another"},
        {-1, "alsa", 143, nullptr, "no sound output found; playing silently"},
        {0, "no_such_driver", 0, "MIDAS Error: Sound Device hardware failure\n",
         "the system's audio output (device 0 in MIDAS.CFG) does not open ("},
    };
    for (const auto& c : cases) {
        Scratch s("sound");
        nebula::sound::SoundConfig config;
        config.device = static_cast<int16_t>(c.device);
        s.WriteConfig(config);
        Result r = RunDemo(s.dir, "", noWindow + c.driver);
        const std::string what = std::to_string(c.device) + " " + c.driver;
        if (std::string(c.driver) == "alsa" && r.err.find("no sound output") == std::string::npos) continue;
        EXPECT_EQ(r.exitCode, c.exitCode) << what << "\n" << r.err;
        EXPECT_NE(r.err.find("t_nebula: " + std::string(c.says)), std::string::npos) << what << ": " << r.err;
        if (c.midas) {
            EXPECT_NE(r.out.find(c.midas), std::string::npos) << what << ": " << r.out;
        }
        for (const std::string& line : Lines(r.err))
            EXPECT_EQ(line.rfind("t_nebula: ", 0), 0u) << what << ": a line not of ours: " << line;
    }
}

// The key at tick 10 ends the run long before tick 900000. Tick 5 is reached and gives a picture;
// the other two must share one line of standard error.
TEST(StartUp, ShotsPastTheEndOfTheRunAreNamed) {
    Scratch s("shotspast");
    Result r = RunDemo(s.dir, "--headless --key-at 10 --shot-at 5,900000,900001 --shot-dir shots");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(s.dir / "shots" / "tick-000005.png"));
    // The expected text stops before the final tick number, so the length of the credits is not
    // fixed by this test.
    EXPECT_NE(r.err.find("--shot-at: ticks 900000 and 900001 were never reached: the run ended at tick "),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
}

// One run is followed through its three outputs: the text on standard output, the events in the
// trace, and two pictures of the credits fade.
TEST(StartUp, KeyStopsTheMusicVideoAndTheCreditsFollow) {
    Scratch s("key");
    Result r = RunDemo(s.dir, "--headless --trace trace.jsonl --key-at 100 --shot-at 150,184 --shot-dir .");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Checking sound setup.\nLoading....", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("A Zandoviqueltarbrims Release"), std::string::npos);
    EXPECT_NE(r.out.find("Music: Pirelko"), std::string::npos);

    std::string trace = ReadAll(s.dir / "trace.jsonl");
    auto scenes = Events(trace, "scene");
    // ASSERT leaves the test when the count is wrong, so the indexing below never reaches past the
    // end of the list. The same holds for the modes, lights and exits.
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
        // The text mode begins at tick 100, so the shot at 150 has grey (150 - 100) / 2 = 25 and
        // the one at 184 has (184 - 100) / 2 = 42.
        const char* shot;
        int grey;  // 6-bit level
    } fade[] = {{"tick-000150.png", 25}, {"tick-000184.png", 42}};
    for (const auto& f : fade) {
        test_support::Png png;
        ASSERT_TRUE(png.Load(s.dir / f.shot)) << "a shot of the text screen";
        // Widens the 6-bit level to 8 bits by repeating its top two bits at the bottom: 25 becomes
        // 100 | 1 = 101, and 42 becomes 168 | 2 = 170.
        const int v = (f.grey << 2) | (f.grey >> 4);
        int lit = 0;
        for (int y = 0; y < png.height; ++y)
            for (int x = 0; x < png.width; ++x) {
                const std::vector<int> c = png.Rgb(x, y);
                if (c == std::vector<int>{0, 0, 0}) continue;
                // A pixel is either black or exactly this grey. ASSERT stops at the first wrong
                // one instead of reporting thousands.
                ASSERT_EQ(c, (std::vector<int>{v, v, v})) << f.shot << " " << x << "," << y;
                ++lit;
            }
        // An entirely black picture would pass the loop above, so a minimum number of lit pixels
        // is needed as well.
        EXPECT_GT(lit, 1000) << f.shot << ": the two lines are on the screen";
    }
}

// The key at tick 60 leaves room for the whole table of changes, up to tick 24, and for more after
// it.
TEST(StartUp, LightsModeCyclesTheThreeLightsAndTheTraceIsInTickOrder) {
    Scratch s("lights");
    Result r = RunDemo(s.dir, "--headless lights --trace trace.jsonl --key-at 60");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string trace = ReadAll(s.dir / "trace.jsonl");
    auto lights = Events(trace, "lights");
    // Counts 1-3 Num Lock, 4-7 Caps, 8-11 Scroll, 12-15 Caps, 16-19 Scroll,
    // 20-23 Num: a line at each change only, at the tick of the change.
    const struct {
        const char* lights;
        long long tick;
    } expected[] = {{"num", 1}, {"caps", 4}, {"scroll", 8}, {"caps", 12}, {"scroll", 16}, {"num", 20}, {"caps", 24}};
    // More lines than the table holds are required, because the closing Num Lock line comes on top
    // of the changes listed.
    ASSERT_GT(lights.size(), std::size(expected)) << trace;
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(StringField(lights[i], "lights"), expected[i].lights) << "change " << i;
        EXPECT_EQ(Field(lights[i], "tick"), expected[i].tick) << "change " << i;
    }
    // Two neighbouring lines with the same light would mean that the trace repeats a state instead
    // of noting changes.
    for (size_t i = 1; i < lights.size(); ++i)
        EXPECT_NE(StringField(lights[i], "lights"), StringField(lights[i - 1], "lights")) << "line " << i;
    EXPECT_EQ(StringField(lights.back(), "lights"), "num") << "Num Lock alone at the end";

    // The scene starts at the tick its first frame was shown, in its place
    // among the lights that came while it was shown.
    long long previous = -1;
    // Starting from -1 lets tick 0 pass. Equal ticks are allowed, since several events can fall on
    // one tick.
    for (const std::string& line : Lines(trace)) {
        EXPECT_GE(Field(line, "tick"), previous) << line;
        previous = Field(line, "tick");
    }
    ASSERT_EQ(Events(trace, "scene").size(), 1u);
    EXPECT_EQ(Field(Events(trace, "scene")[0], "tick"), 0);
}

// "lights showzeb" runs the lights, while in "showzeb_ lights" the unknown first word uses up the
// choice and the second is ignored.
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
        // Outside lights mode the trace has just the final Num Lock line. With the key at tick 30
        // the mode has changed lights several times, so more than one line tells the two apart.
        EXPECT_EQ(lights.size() > 1, c.lights) << c.words;
    }
}

// One folder serves all these runs, as each of them ends before the show starts.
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

    // The temporary stream is destroyed at the end of this statement, so the file is complete
    // before the runs below read it.
    std::ofstream(s.dir / "bad_mouse.txt") << "10 20\n";
    // The codes agree with the Unix sysexits.h convention: 64 for wrong usage, 65 for bad input
    // data, 66 for an input file that cannot be opened.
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
        // Even "Checking sound setup." must not appear, which shows that the command line is
        // judged before the start-up.
        EXPECT_EQ(r.out, "") << c.args << ": nothing starts";
    }
}

// An unknown word is a warning and not an error: the exit code stays 0, and a single line on
// standard error quotes the word and lists the valid ones.
TEST(StartUp, AMisspeltModeWordPlaysTheMusicVideoAndSaysSo) {
    Scratch s("misspelt");
    Result r = RunDemo(s.dir, "--headless --trace t.jsonl --key-at 30 playgmae");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("'playgmae' is not a mode word"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("playgame, lights and showzeb"), std::string::npos) << r.err;
    EXPECT_EQ(Events(ReadAll(s.dir / "t.jsonl"), "scene").size(), 1u) << "the music video, not the game";
}

namespace {

TEST(StartUp, HeadlessRunsReadNoSettingsFile) {
    // The same run everywhere: even a settings file full of mistakes says
    // nothing to a headless run.
    Scratch s("settings");
    fs::create_directories(s.dir / ".home" / ".config" / "t_nebula");
    std::ofstream(s.dir / ".home" / ".config" / "t_nebula" / "t_nebula.conf") << "scale = 99\nvolume = loud\n";
    Result r = RunDemo(s.dir, "--headless --key-at 10");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

}  // namespace
