// A headless run stopped from outside: SIGINT, SIGTERM, SIGHUP and every
// other signal that would end the program finish the WAV file and the trace
// and exit with 128 + the signal; even SIGKILL leaves a WAV file whose header
// matches what reached it. A reader that goes away and a file size limit
// are write errors (74), not deaths in the middle of a write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "support/run_program.h"

using namespace e2e;

namespace {

using namespace std::chrono_literals;

// Runs the demo in `dir`; its standard output goes to `stdoutFd` if given
// (else stdout.txt), and `limitFileSize` bytes, if given, is its file size limit.
pid_t SpawnDemo(const fs::path& dir, const std::vector<std::string>& args, int stdoutFd = -1,
                rlim_t limitFileSize = 0) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = stdoutFd >= 0 ? stdoutFd : ::open((dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0), ::dup2(out, 1), ::dup2(err, 2);
    if (limitFileSize) {
        const rlimit limit{limitFileSize, limitFileSize};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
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
        std::string name;  // "" for a signal that cannot be caught
    } cases[] = {
        {SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"},     {SIGHUP, "SIGHUP"},
        {SIGQUIT, "SIGQUIT"}, {SIGALRM, "SIGALRM"},     {SIGUSR1, "SIGUSR1"},
        {SIGUSR2, "SIGUSR2"}, {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"},
        {SIGPWR, "SIGPWR"},   {SIGSTKFLT, "SIGSTKFLT"}, {SIGXCPU, "SIGXCPU"},
        {SIGIO, "SIGIO"},     {SIGRTMIN, "SIGRTMIN+0"}, {SIGRTMAX, "SIGRTMIN+" + std::to_string(SIGRTMAX - SIGRTMIN)},
        {SIGKILL, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.empty() ? "SIGKILL" : c.name);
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
        if (!c.name.empty()) {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
            EXPECT_EQ(wav.size(), 44 + data + (data & 1)) << "the header gives all the data";
            const std::vector<std::string> exits = Events(ReadAll(s.dir / "trace.jsonl"), "exit");
            ASSERT_EQ(exits.size(), 1u);
            EXPECT_EQ(Field(exits[0], "code"), 128 + c.signal);
            EXPECT_EQ(StringField(exits[0], "signal"), c.name);
            EXPECT_NE(ReadAll(s.dir / "stderr.txt").find("stopped by " + c.name), std::string::npos);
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

// The lights of the last group of records in a --lights-device file, as
// Num, Caps, Scroll (1 lit); "" when there is none.
std::string LastLights(const fs::path& device) {
    const std::string bytes = ReadAll(device);
    if (bytes.size() < 4 * sizeof(input_event)) return "";
    input_event e[4];
    std::memcpy(e, bytes.data() + bytes.size() - sizeof e, sizeof e);
    std::string lit;
    for (int i = 0; i < 3; ++i) lit += e[i].type == EV_LED ? char('0' + e[i].value) : '?';
    return lit;
}

TEST(StopSignal, AGoneReaderAndTheFileSizeLimitAreWriteErrors) {
    const struct {
        const char* what;
        bool pipe;             // the trace goes to a pipe that is closed after its first line
        rlim_t fileSizeLimit;  // bytes, 0 for none
        const char* error;     // in the last line of standard error
        bool shot = false;     // a shot at tick 5, larger than the limit
    } cases[] = {
        {"the trace's reader goes away (SIGPIPE)", true, 0, "Broken pipe"},
        {"the WAV file reaches the size limit (SIGXFSZ)", false, 1 << 20, "File too large"},
        {"a shot is larger than the size limit", false, 16 << 10, "tick-000005.png: File too large", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch s("write_error");
        std::ofstream(s.dir / "leds.bin").close();
        int fds[2] = {-1, -1};
        if (c.pipe) {
            ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);  // the demo keeps no read end
        }
        std::vector<std::string> args{
            "--headless", "lights",    "--lights-device", "leds.bin",
            "--wav",      "music.wav", "--trace",         c.pipe ? "/dev/stdout" : "trace.jsonl"};
        if (c.shot) args.insert(args.end(), {"--shot-at", "5", "--shot-dir", "shots"});
        const pid_t demo = SpawnDemo(s.dir, args, c.pipe ? fds[1] : -1, c.fileSizeLimit);
        if (c.pipe) {
            ::close(fds[1]);
            // The start-up's lines and the trace's first lines, then no reader.
            char bytes[100];
            for (size_t got = 0; got < sizeof bytes;) {
                const ssize_t n = ::read(fds[0], bytes + got, sizeof bytes - got);
                ASSERT_GT(n, 0);
                got += static_cast<size_t>(n);
            }
            ::close(fds[0]);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(demo, &status, 0), demo);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 74);
        const std::vector<std::string> err = Lines(ReadAll(s.dir / "stderr.txt"));
        ASSERT_FALSE(err.empty());
        EXPECT_NE(err.back().find(c.error), std::string::npos) << err.back();
        const std::string wav = ReadAll(s.dir / "music.wav");
        ASSERT_GE(wav.size(), 44u);
        const uint32_t data = Le32(wav, 40);
        EXPECT_EQ(wav.size(), 44 + data + (data & 1)) << "the header gives the data on disk";
        EXPECT_EQ(LastLights(s.dir / "leds.bin"), "000") << "the lights given back";
        if (c.shot) {
            EXPECT_TRUE(fs::is_empty(s.dir / "shots")) << "no part of a picture, under its name or another";
        }
        if (!c.pipe) {
            const std::vector<std::string> exits = Events(ReadAll(s.dir / "trace.jsonl"), "exit");
            ASSERT_EQ(exits.size(), 1u);
            EXPECT_EQ(Field(exits[0], "code"), 74);
        }
    }
}
