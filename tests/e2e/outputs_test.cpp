// Every output a run is asked for is written or the run says it is not: an
// output that cannot be made is refused at the start (73), a write that
// fails during the run stops it (74), each in one line, and what was
// written is finished.
#include <gtest/gtest.h>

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
