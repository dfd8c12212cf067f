// A headless run stopped from outside: SIGINT, SIGTERM and SIGHUP finish
// the WAV file and the trace and exit with 128 + the signal; even SIGKILL
// leaves a WAV file whose header matches what reached it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/run_program.h"

using namespace e2e;

namespace {

using namespace std::chrono_literals;

pid_t SpawnDemo(const fs::path& dir, const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open((dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0), ::dup2(out, 1), ::dup2(err, 2);
    const std::string program = std::string(NEBULA_BINARY_DIR) + "/t_nebula";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

uint32_t Le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8) |
                                 (static_cast<uint8_t>(b[at + 2]) << 16)) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}

}  // namespace

TEST(StopSignal, FinishesEveryOutputAndExitsWith128PlusTheSignal) {
    const struct {
        int signal;
        const char* name;
    } cases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGKILL, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "SIGKILL");
        Scratch s(std::string("signal_") + std::to_string(c.signal));
        const pid_t demo = SpawnDemo(s.dir, {"--headless", "--wav", "music.wav", "--trace", "trace.jsonl"});
        // Wait until the show runs and some seconds of music are written.
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (Events(ReadAll(s.dir / "trace.jsonl"), "scene").size() < 2 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        ::kill(demo, c.signal);
        int status = 0;
        ASSERT_EQ(::waitpid(demo, &status, 0), demo);

        const std::string wav = ReadAll(s.dir / "music.wav");
        ASSERT_GE(wav.size(), 44u);
        const uint32_t data = Le32(wav, 40);
        EXPECT_EQ(Le32(wav, 4), 36 + data + (data & 1));
        if (c.name) {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
            EXPECT_EQ(wav.size(), 44 + data + (data & 1)) << "the header gives all the data";
            const std::vector<std::string> exits = Events(ReadAll(s.dir / "trace.jsonl"), "exit");
            ASSERT_EQ(exits.size(), 1u);
            EXPECT_EQ(Field(exits[0], "code"), 128 + c.signal);
            EXPECT_EQ(StringField(exits[0], "signal"), c.name);
            EXPECT_NE(ReadAll(s.dir / "stderr.txt").find(std::string("stopped by ") + c.name), std::string::npos);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status));
            // Killed outright: the header was last rewritten at most about
            // a second of sound (44100 Hz, 16-bit stereo) before the end.
            EXPECT_GT(data, 0u);
            EXPECT_LE(44 + data, wav.size());
            EXPECT_LE(wav.size() - 44 - data, 2u * 44100 * 4) << "header too far behind the data";
        }
    }
}
