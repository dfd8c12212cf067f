// The setup program, run as it is built: what it writes, where, and how it
// says no.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

// Runs the built t_nebula-setup through the shell in a scratch folder and checks its exit code,
// its two output streams and the files it leaves. RunSetup makes one run and hands back a
// SetupRun; ReadBytes then fetches the written configuration, to be compared with the bytes Words
// builds. The fixture puts an empty t_nebula.s3m in the folder, and the test that wants the user's
// folder used instead removes it. Runs within one test share the folder, so what one run writes is
// there for the next.
struct SetupRun {
    int exitCode = -1;
    std::string out, err;
};

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string, not
// an error.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs t_nebula-setup in `dir`, its input read from `input` there (none if
// empty), with `dir`/home as the home folder and `env` set before it.
SetupRun RunSetup(const fs::path& dir, const std::string& args, const std::string& input = "",
                  const std::string& env = "") {
    // `env` follows HOME and XDG_CONFIG_HOME because the last assignment of a name wins, which
    // lets a caller replace either. `args` goes in unquoted for the shell to split, so callers
    // quote paths themselves. After the cd, `input` and both capture files are relative to `dir`.
    const std::string cmd = "cd '" + dir.string() + "' && HOME='" + (dir / "home").string() +
                            "' XDG_CONFIG_HOME= " + env + " '" + NEBULA_BINARY_DIR + "/t_nebula-setup' " + args +
                            " >out.txt 2>err.txt <" + (input.empty() ? "/dev/null" : input);
    const int status = std::system(cmd.c_str());
    SetupRun r;
    // system() gives a wait status: on Linux an exit with 64 arrives as 64 * 256 = 16384, and
    // WEXITSTATUS takes the 64 out. Any other ending becomes -1, which no test expects.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadText(dir / "out.txt");
    r.err = ReadText(dir / "err.txt");
    // The captures go, so that the folder keeps only what the tests and the setup program put
    // there.
    fs::remove(dir / "out.txt");
    fs::remove(dir / "err.txt");
    return r;
}

// Each value becomes 16 bits, low byte first: 44100 is 0xAC44 and gives 44 AC, -1 gives FF FF.
// Seven words make the 14 bytes of a configuration.
std::vector<uint8_t> Words(std::initializer_list<int> words) {
    std::vector<uint8_t> bytes;
    for (int w : words) {
        bytes.push_back(static_cast<uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
    }
    return bytes;
}

// A missing file gives an empty vector, which never equals a seven-word configuration.
std::vector<uint8_t> ReadBytes(const fs::path& p) {
    const std::string s = ReadText(p);
    return std::vector<uint8_t>(s.begin(), s.end());
}

class SetupProgram : public ::testing::Test {
protected:
    test_support::ScratchDir scratch{"setup"};
    // Initialised from `scratch`, so it must stay declared after it.
    fs::path dir = scratch.path;
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running.
        if (!fs::exists(fs::path(NEBULA_BINARY_DIR) / "t_nebula-setup")) GTEST_SKIP() << "t_nebula-setup not built";
        // A folder the demo plays from: the file is written next to its data.
        std::ofstream(dir / "t_nebula.s3m") << "";
    }
};

}  // namespace

TEST_F(SetupProgram, WritesTheChosenSettings) {
    // The device is the first word, the rate the sixth and the mode the last. An option left out
    // gives -1, 44100 or 0 there, and the third case shows that the order of options does not
    // matter.
    const struct {
        const char* args;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"--defaults --quiet", Words({-1, -1, -1, -1, -1, 44100, 0})},
        {"--device 4 --rate 22050 --mode 5 --no-test --quiet", Words({4, -1, -1, -1, -1, 22050, 5})},
        {"--rate 48000 --device 4 --quiet", Words({4, -1, -1, -1, -1, 48000, 0})},
    };
    for (const auto& tc : cases) {
        // Each run overwrites the file of the case before. Neighbouring cases expect different
        // bytes, so a run that wrote nothing would fail on the old ones.
        const SetupRun r = RunSetup(dir, tc.args);
        EXPECT_EQ(r.exitCode, 0) << tc.args << "\n" << r.err;
        EXPECT_EQ(r.out, "") << tc.args;
        EXPECT_EQ(ReadBytes(dir / "MIDAS.CFG"), tc.bytes) << tc.args;
    }
    const SetupRun said = RunSetup(dir, "--defaults");
    EXPECT_EQ(said.out, "Wrote MIDAS.CFG: detect when the demo starts, 44100 Hz, stereo, 16-bit.\n");
}

TEST_F(SetupProgram, ReplacesAConfigurationOfAnyLetterCase) {
    // The temporary stream closes at the end of the statement, so the old file is on disk before
    // the program starts.
    std::ofstream(dir / "midas.cfg", std::ios::binary) << "old";
    ASSERT_EQ(RunSetup(dir, "--device 4 --quiet").exitCode, 0);
    EXPECT_EQ(ReadBytes(dir / "midas.cfg"), Words({4, -1, -1, -1, -1, 44100, 0}));
    EXPECT_FALSE(fs::exists(dir / "MIDAS.CFG")) << "a second spelling was made";
}

TEST_F(SetupProgram, OutsideADataFolderItWritesWhereTheDemoLooksAndSaysWhere) {
    fs::remove(dir / "t_nebula.s3m");
    const std::string defaults = "Wrote %s: detect when the demo starts, 44100 Hz, stereo, 16-bit.\n";
    // In the user's folder the window's settings file comes too, once;
    // --dir writes the sound configuration alone.
    const std::string settingsSaid =
        "Wrote %s: the window's settings, each at its default (see t_nebula(6), SETTINGS).\n";
    // The order counts: the second run repeats the first and finds t_nebula.conf already there, so
    // only the first announces it. `settings` tells whether that line is printed, not whether the
    // file exists.
    const struct {
        std::string args, env;
        fs::path file;
        bool settings;
    } runs[] = {
        {"--defaults", "", dir / "home" / ".config" / "t_nebula" / "MIDAS.CFG", true},
        {"--defaults", "", dir / "home" / ".config" / "t_nebula" / "MIDAS.CFG", false},
        {"--defaults", "XDG_CONFIG_HOME='" + (dir / "xdg").string() + "'", dir / "xdg" / "t_nebula" / "MIDAS.CFG",
         true},
        {"--defaults --dir '" + (dir / "chosen").string() + "'", "", dir / "chosen" / "MIDAS.CFG", false},
    };
    for (const auto& r : runs) {
        const SetupRun run = RunSetup(dir, r.args, "", r.env);
        ASSERT_EQ(run.exitCode, 0) << r.args << "\n" << run.err;
        char said[512];
        std::snprintf(said, sizeof said, defaults.c_str(), r.file.string().c_str());
        std::string want = said;
        const fs::path settings = r.file.parent_path() / "t_nebula.conf";
        if (r.settings) {
            std::snprintf(said, sizeof said, settingsSaid.c_str(), settings.string().c_str());
            want += said;
        }
        EXPECT_EQ(run.out, want) << r.args;
        EXPECT_EQ(ReadBytes(r.file), Words({-1, -1, -1, -1, -1, 44100, 0})) << r.args;
        // The second run prints no settings line, yet the file from the first is still there; only
        // the --dir folder has none. Hence the test on the arguments and not on `settings`.
        EXPECT_EQ(fs::exists(settings), r.args.find("--dir") == std::string::npos) << r.args;
    }
    std::ofstream(dir / "home" / ".config" / "t_nebula" / "t_nebula.conf") << "scale = 2\n";
    ASSERT_EQ(RunSetup(dir, "--defaults").exitCode, 0);
    EXPECT_EQ(ReadText(dir / "home" / ".config" / "t_nebula" / "t_nebula.conf"), "scale = 2\n")
        << "the user's own settings are kept";
    EXPECT_FALSE(fs::exists(dir / "MIDAS.CFG")) << "nothing in a folder the demo does not play from";
}

TEST_F(SetupProgram, NoTestToneWhereNoOutputOpens) {
    for (const char* driver : {"no_such_driver", "alsa"}) {
        const SetupRun r = RunSetup(dir, "--device -1", "", std::string("SDL_AUDIODRIVER=") + driver);
        // With a card the ALSA driver opens and there is no refusal to check. The made-up driver
        // gets no such way out.
        if (std::string(driver) == "alsa" && r.err.empty()) continue;  // a machine with a sound card
        EXPECT_EQ(r.exitCode, 0) << driver << "\n" << r.err;
        EXPECT_EQ(r.out.find("test tone"), std::string::npos) << driver << ": " << r.out;
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(r.err.rfind("t_nebula-setup: no sound output here (", 0), 0u) << driver << ": " << r.err;
        // The first newline must be the last character. Empty text would pass, as npos equals the
        // wrapped size() - 1, but the prefix check above fails it.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << driver << ": one line, none of ALSA's: " << r.err;
    }
}

TEST_F(SetupProgram, AnswersFromTheTerminalWithDefaultsOnEnter) {
    // No Sound, Enter for the rate, mono, Enter for the size.
    std::ofstream(dir / "answers.txt") << "2\n\n1\n\n";
    SetupRun r = RunSetup(dir, "", "answers.txt");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Menu answer 2 is stored as device 4. The mode is 1 for mono plus 8 for 16-bit, 9 in all,
    // where --defaults stores 0.
    EXPECT_EQ(ReadBytes(dir / "MIDAS.CFG"), Words({4, -1, -1, -1, -1, 44100, 1 | 8}));

    // A rate out of range is asked again.
    std::ofstream(dir / "answers.txt") << "2\n99999\n11025\n2\n1\n";
    r = RunSetup(dir, "", "answers.txt");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Please give a number from 8000 to 48000"), std::string::npos) << r.out;
    EXPECT_EQ(ReadBytes(dir / "MIDAS.CFG"), Words({4, -1, -1, -1, -1, 11025, 2 | 4}));

    // Input that ends before the last answer (nothing at all, or a pipe
    // that runs dry) is no answer: nothing is written.
    fs::remove(dir / "MIDAS.CFG");
    // The second input holds three of the four answers, so it stops just before the sample size.
    for (const char* answers : {"", "2\n\n1\n"}) {
        std::ofstream(dir / "answers.txt") << answers;
        r = RunSetup(dir, "", "answers.txt");
        EXPECT_EQ(r.exitCode, 64) << answers;
        EXPECT_NE(r.err.find("the input ended before the last answer; nothing was written"), std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(dir / "MIDAS.CFG")) << answers;
    }
}

TEST_F(SetupProgram, RefusesBadOptionsAndReportsWriteFailures) {
    // Only part of the message need match. Mode 3 is 1 | 2, both channel choices and no sample
    // size; 15 sets all four bits at once.
    const struct {
        const char* args;
        int exitCode;
        const char* err;
    } cases[] = {
        {"--rate 5", 64, "--rate needs a number from 8000 to 48000"},
        {"--device 7", 64, "--device needs a number from -1 to 4"},
        {"--mode", 64, "--mode needs 5 (mono 8-bit), 6 (stereo 8-bit), 9 (mono 16-bit), 10 (stereo 16-bit) or 0"},
        {"--mode 3", 64, "--mode needs 5"},
        {"--mode 15", 64, "--mode needs 5"},
        {"--loud", 64, "unknown option '--loud'"},
    };
    for (const auto& tc : cases) {
        const SetupRun r = RunSetup(dir, tc.args);
        EXPECT_EQ(r.exitCode, tc.exitCode) << tc.args;
        EXPECT_NE(r.err.find(tc.err), std::string::npos) << tc.args << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir / "MIDAS.CFG")) << tc.args;
    }
    // A folder where the file should go cannot be written, by root either.
    fs::create_directory(dir / "MIDAS.CFG");
    // --quiet silences the report on standard output, but the error must still reach standard
    // error.
    const SetupRun r = RunSetup(dir, "--defaults --quiet");
    EXPECT_EQ(r.exitCode, 73);
    EXPECT_NE(r.err.find("cannot create"), std::string::npos) << r.err;
}
