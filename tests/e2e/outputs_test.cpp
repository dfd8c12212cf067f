// Every output a run is asked for is written or the run says it is not: an
// output that cannot be made is refused at the start (73), a write that
// fails during the run stops it (74), each in one line, and what was
// written is finished.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "support/run_program.h"

using namespace e2e;

namespace {

// Runs t_nebula in `dir` with files limited to `fileLimitKb` kilobytes (0
// for no limit); a write past the limit fails with "File too large".
Result RunLimited(const fs::path& dir, const std::string& args, int fileLimitKb) {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    const std::string limit = fileLimitKb ? "ulimit -f " + std::to_string(fileLimitKb) + " && trap '' XFSZ && " : "";
    const std::string cmd = "cd '" + dir.string() + "' && " + limit + "SDL_AUDIODRIVER=dummy exec '" +
                            std::string(NEBULA_BINARY_DIR) + "/t_nebula' " + args + " >'" + out.string() + "' 2>'" +
                            err.string() + "' </dev/null";
    const int status = std::system(cmd.c_str());
    Result r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
}

}  // namespace

TEST(Outputs, AnOutputThatCannotBeWrittenIsNamedInOneLineWithItsOwnExitCode) {
    const struct {
        std::string args;
        int fileLimitKb;
        int code;
        std::string line;
    } cases[] = {
        {"--wav /dev/full", 0, 73, "cannot write the WAV file /dev/full: No space left on device"},
        {"--wav no/m.wav", 0, 73, "cannot create the WAV file no/m.wav: No such file or directory"},
        {"--trace no/t.jsonl", 0, 73, "cannot write the trace file no/t.jsonl: No such file or directory"},
        {"--contact-sheet no/s.png", 0, 73, "cannot create the contact sheet no/s.png: No such file or directory"},
        {"--shot-at 5 --shot-dir MIDAS.CFG", 0, 73, "cannot write shots into MIDAS.CFG: Not a directory"},
        {"--trace /dev/full", 0, 74, "cannot write the trace file /dev/full: No space left on device"},
        {"--wav m.wav", 200, 74, "cannot write the WAV file m.wav: File too large"},
        {"--shot-at 5", 2, 74, "cannot save a shot: ./tick-000005.png: File too large"},
        {"--contact-sheet s.png --key-at 10", 2, 74, "cannot write the contact sheet s.png: File too large"},
    };
    for (const auto& c : cases) {
        Scratch s("outputs");
        const Result r = RunLimited(s.dir, "--headless " + c.args, c.fileLimitKb);
        EXPECT_EQ(r.exitCode, c.code) << c.args << "\n" << r.err;
        EXPECT_EQ(r.err, "t_nebula: " + c.line + "\n") << c.args;
    }
}

TEST(Outputs, ARunStoppedForAFailedOutputFinishesTheOthers) {
    // The WAV file fails a second into the show; the trace still gets the
    // exit, and nothing plays on for minutes first.
    Scratch s("outputs_finish");
    const Result r = RunLimited(s.dir, "--headless --wav m.wav --trace t.jsonl", 400);
    EXPECT_EQ(r.exitCode, 74) << r.err;
    const std::vector<std::string> exits = Events(ReadAll(s.dir / "t.jsonl"), "exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(Field(exits[0], "code"), 74);
    EXPECT_LT(Field(exits[0], "tick"), 700);
}

TEST(Outputs, AHeadlessRunPastItsTickLimitStopsWith75AndKeepsItsOutputs) {
    Scratch s("max_ticks");
    const Result r = RunLimited(s.dir, "--headless --max-ticks 500 --wav m.wav --trace t.jsonl", 0);
    EXPECT_EQ(r.exitCode, 75);
    EXPECT_EQ(r.err,
              "t_nebula: stopped at display tick 500: the run has gone on for --max-ticks 500 display ticks without "
              "ending\n");
    const std::vector<std::string> exits = Events(ReadAll(s.dir / "t.jsonl"), "exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(Field(exits[0], "code"), 75);
    // 500 ticks of 44100 Hz 16-bit stereo, all of it in the finished file.
    EXPECT_EQ(fs::file_size(s.dir / "m.wav"), 44u + 500 * 630 * 4);
}

// An output that is the same file as an input of the run, or as another
// output (compared as device and inode where the file is there, so a hard
// link or another spelling counts), is refused before anything is written.
TEST(Outputs, AnOutputThatIsAnInputOrAnotherOutputIsRefusedUntouched) {
    const struct {
        std::string args;
        std::string says;
        const char* kept;  // a file whose bytes must stay as they were
    } cases[] = {
        {"--trace t_nebula.dat", "--trace t_nebula.dat is the data file t_nebula.dat", "t_nebula.dat"},
        {"--wav MIDAS.CFG", "--wav MIDAS.CFG is the sound configuration MIDAS.CFG", "MIDAS.CFG"},
        {"--wav linked.dat", "--wav linked.dat is the data file t_nebula.dat", "t_nebula.dat"},
        {"--wav ./wire.fnt", "--wav ./wire.fnt is the data file wire.fnt", "wire.fnt"},
        {"playgame --mouse-script m.txt --trace m.txt", "--trace m.txt is --mouse-script m.txt", "m.txt"},
        {"--wav out.wav --trace ./out.wav", "--wav out.wav and --trace ./out.wav are the same file", nullptr},
        {"--record out.mkv --wav out.mkv", "--record out.mkv and --wav out.mkv are the same file", nullptr},
        {"--shot-at 5 --shot-dir . --wav tick-000005.png",
         "--shot-at ./tick-000005.png and --wav tick-000005.png are the same file", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        Scratch s("outputs_apart");
        std::ofstream(s.dir / "m.txt") << "0 10 10 0\n";
        fs::create_hard_link(s.dir / "t_nebula.dat", s.dir / "linked.dat");
        const std::string before = c.kept ? ReadAll(s.dir / c.kept) : "";
        const Result r = RunDemo(s.dir, "--headless --key-at 10 " + c.args);
        EXPECT_EQ(r.exitCode, 64) << r.err;
        EXPECT_NE(r.err.find("t_nebula: " + c.says), std::string::npos) << r.err;
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        if (c.kept) {
            EXPECT_TRUE(ReadAll(s.dir / c.kept) == before) << c.kept << " changed";
        }
        EXPECT_FALSE(fs::exists(s.dir / "out.wav") || fs::exists(s.dir / "out.mkv")) << "nothing was written";
    }
    // Devices take any number of outputs.
    Scratch s("outputs_devices");
    EXPECT_EQ(RunDemo(s.dir, "--headless --key-at 10 --wav /dev/null --trace /dev/null").exitCode, 0);
}

// While a run writes a WAV file, a trace or a recording, a second run asked
// to write the same file is refused (73) and the first one's file is left
// whole.
TEST(Outputs, ASecondRunOnAFileBeingWrittenIsRefused) {
    const struct {
        const char* args;
        const char* says;
        const char* trace;  // the first run's trace
    } cases[] = {
        {"--wav shared.wav", "cannot create the WAV file shared.wav: another run is writing it", "first.jsonl"},
        {"--trace shared.jsonl", "cannot write the trace file shared.jsonl: another run is writing it", "shared.jsonl"},
        {"--record shared.mkv --record-size 320x240",
         "cannot create the recording shared.mkv: another run is writing it", "first.jsonl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        Scratch s("outputs_shared");
        // The first run holds the file until it is stopped.
        const std::string first = "cd '" + s.dir.string() + "' && SDL_AUDIODRIVER=dummy HOME=.home '" +
                                  std::string(NEBULA_BINARY_DIR) + "/t_nebula' --headless --uncapped " + c.args +
                                  (std::string(c.trace) == "first.jsonl" ? " --trace first.jsonl" : "") +
                                  " >/dev/null 2>&1 </dev/null & echo $!";
        std::FILE* p = ::popen(first.c_str(), "r");
        ASSERT_NE(p, nullptr);
        long pid = 0;
        ASSERT_EQ(std::fscanf(p, "%ld", &pid), 1);
        ::pclose(p);
        for (int i = 0; i < 500 && Events(ReadAll(s.dir / c.trace), "scene").empty(); ++i) ::usleep(10000);
        const Result r = RunDemo(s.dir, std::string("--headless --key-at 10 ") + c.args);
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        for (int i = 0; i < 1000 && ::kill(static_cast<pid_t>(pid), 0) == 0; ++i) ::usleep(10000);
        EXPECT_EQ(r.exitCode, 73) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        const std::vector<std::string> exits = Events(ReadAll(s.dir / c.trace), "exit");
        ASSERT_EQ(exits.size(), 1u);
        EXPECT_EQ(Field(exits[0], "code"), 128 + SIGTERM) << "the first run went on to its end";
    }
}
