// The light show on a keyboard device named with --lights-device (here a
// file, which takes the input_event records): the records follow the
// frame cycle, the device gets its own lights back however the run ends,
// and only the `lights` mode touches it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "support/run_program.h"

using namespace e2e;

namespace {

// The lights of each group of records: Num, Caps and Scroll Lock, then a
// SYN_REPORT. "?" marks a group that is not of that form.
std::vector<std::string> LightGroups(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<input_event> records;
    input_event e;
    while (in.read(reinterpret_cast<char*>(&e), sizeof e)) records.push_back(e);
    std::vector<std::string> groups;
    for (size_t i = 0; i + 4 <= records.size(); i += 4) {
        const input_event* g = &records[i];
        bool ok = g[3].type == EV_SYN && g[3].code == SYN_REPORT && g[3].value == 0;
        std::string lit;
        auto add = [&lit](const char* name) {
            if (!lit.empty()) lit += '+';
            lit += name;
        };
        const struct {
            uint16_t code;
            const char* name;
        } leds[] = {{LED_NUML, "num"}, {LED_CAPSL, "caps"}, {LED_SCROLLL, "scroll"}};
        for (int j = 0; j < 3; ++j) {
            ok = ok && g[j].type == EV_LED && g[j].code == leds[j].code && (g[j].value == 0 || g[j].value == 1);
            if (g[j].value) add(leds[j].name);
        }
        groups.push_back(!ok ? "?" : lit.empty() ? "none" : lit);
    }
    if (records.size() % 4) groups.push_back("?");
    return groups;
}

// Creates the device file the runs write to.
fs::path Device(const Scratch& s) {
    const fs::path file = s.dir / "leds.bin";
    std::ofstream(file).close();
    return file;
}

// Starts t_nebula with `args` in `dir`, its output into files there.
pid_t Spawn(const fs::path& dir, const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0), ::dup2(out, 1), ::dup2(err, 2);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string program = std::string(NEBULA_BINARY_DIR) + "/t_nebula";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

}  // namespace

TEST(LightShow, TheDeviceFollowsTheFrameCycleAndGetsItsOwnLightsBackInsteadOfTheLastNumLock) {
    Scratch s("lights_cycle");
    const fs::path device = Device(s);
    Result r = RunDemo(s.dir, "--headless lights --lights-device leds.bin --trace trace.jsonl --key-at 60");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "t_nebula: keyboard lights: driving leds.bin\n");

    const std::vector<std::string> groups = LightGroups(device);
    ASSERT_GT(groups.size(), 6u);
    // Four frames each: Num, Caps, Scroll, Caps, Scroll, then Num again.
    const std::vector<std::string> cycle = {"num", "caps", "scroll", "caps", "scroll", "num"};
    EXPECT_EQ(std::vector<std::string>(groups.begin(), groups.begin() + 6), cycle);

    // One group for each change of the trace's lights, none for the last
    // Num Lock, which the lamps and the trace still show, and the device's
    // own lights (off, as a file cannot say) at the very end.
    const std::vector<std::string> lights = Events(ReadAll(s.dir / "trace.jsonl"), "lights");
    ASSERT_GT(lights.size(), 2u);
    EXPECT_EQ(StringField(lights.back(), "lights"), "num");
    std::vector<std::string> changes;
    for (size_t i = 0; i + 1 < lights.size(); ++i) {
        const std::string l = StringField(lights[i], "lights");
        if (changes.empty() || changes.back() != l) changes.push_back(l);
    }
    changes.push_back("none");
    EXPECT_EQ(groups, changes);
}

TEST(LightShow, EveryWayOutGivesTheDeviceItsLightsBackAndOtherModesLeaveItAlone) {
    const struct {
        const char* what;
        const char* args;
        const char* remove;  // a data file taken away first
        int exitCode;
        bool driven;
    } cases[] = {
        {"the end of the music", "lights", nullptr, 0, true},
        {"the music missing (a sound error)", "lights", "t_nebula.s3m", 0, true},
        {"a picture missing after the show started", "lights", "t_nebula.dat", 100, true},
        {"the hidden picture", "showzeb --key-at 30", nullptr, 1, false},
        {"the game", "playgame --no-mouse", nullptr, 1, false},
        {"the music video", "--key-at 30", nullptr, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch s("lights_exit");
        const fs::path device = Device(s);
        if (c.remove) fs::remove(s.dir / c.remove);
        Result r = RunDemo(s.dir, std::string("--headless --lights-device leds.bin ") + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        const std::vector<std::string> groups = LightGroups(device);
        if (!c.driven) {
            EXPECT_TRUE(groups.empty());
            EXPECT_EQ(r.err.find("keyboard lights"), std::string::npos) << r.err;
            continue;
        }
        ASSERT_FALSE(groups.empty());
        EXPECT_EQ(groups.back(), "none");
        EXPECT_EQ(std::count(groups.begin(), groups.end(), "none"), 1) << "given back once";
        EXPECT_EQ(std::count(groups.begin(), groups.end(), "?"), 0);
    }
}

TEST(LightShow, AStopSignalGivesTheDeviceItsLightsBack) {
    using namespace std::chrono_literals;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, SIGPWR, SIGRTMIN + 3}) {
        SCOPED_TRACE(strsignal(signal));
        Scratch s("lights_signal");
        const fs::path device = Device(s);
        const pid_t demo = Spawn(s.dir, {"--headless", "lights", "--lights-device", "leds.bin"});
        // Stopped while the show runs, a few changes in.
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (fs::file_size(device) < 5 * 4 * sizeof(input_event) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        ::kill(demo, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(demo, &status, 0), demo);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        const std::vector<std::string> groups = LightGroups(device);
        ASSERT_GE(groups.size(), 6u);
        EXPECT_EQ(groups.back(), "none");
        EXPECT_EQ(std::count(groups.begin(), groups.end(), "none"), 1) << "given back once";
        EXPECT_EQ(std::count(groups.begin(), groups.end(), "?"), 0);
    }
}
