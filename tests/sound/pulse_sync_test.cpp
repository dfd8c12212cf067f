// Picture and sound together, measured at a PulseAudio server: a private
// server with a null sink plays the music, this test records the sink's
// monitor (what the sink plays, on the server's own clock) and finds each
// recorded stretch in the WAV of everything the output took. The sample
// the sink plays at a moment is then known from the server alone; the kit's
// own idea of the sample being heard, which the picture follows, must be
// within 5 ms of it through the kit's own output, within half of SDL's
// buffer through SDL's, and a seek must not move it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pulse/simple.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "flow/startup.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "support/scratch.h"

namespace fs = std::filesystem;
using namespace nebula;

// Under the leak checker: SDL 2.26's PulseAudio driver never releases the
// requests its device watcher and its device opening send to the server,
// and libpulse keeps a stream's last timing request when the stream goes
// while one is under way. Neither is ours to free; this program is the one
// that talks to a server through both. Telling them apart takes whole
// stacks: libpulse is built without frame pointers.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() {
    return "leak:pa_context_get_sink_info_by_index\n"
           "leak:pa_context_get_source_info_by_index\n"
           "leak:pa_stream_update_timing_info\n"
           "leak:libSDL2-2.0.so\n";
}

namespace {

struct Server {
    pid_t pid = -1;
    ~Server() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

std::vector<int16_t> WavSamples(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t data = bytes.find("data");
    std::vector<int16_t> samples;
    if (data == std::string::npos) return samples;
    samples.resize((bytes.size() - data - 8) / 2);
    std::memcpy(samples.data(), bytes.data() + data + 8, samples.size() * 2);
    return samples;
}

// One way of playing the music to the server.
struct Case {
    const char* what;
    const char* sdlDriver;   // SDL_AUDIODRIVER, or null
    bool throughSdl;         // SDL's own output even where the kit would write to the server
    int64_t seekTicks;       // a seek of that many display ticks first, when not 0
    const char* latencyMsec; // PULSE_LATENCY_MSEC for the music's stream, or null
    double withinMs;         // how far apart the picture and the sound may be
};

// Plays the music to the server as `c` says and records the sink's monitor
// for 6 s; returns, sorted, how far the kit's sample being heard is ahead
// of the one the sink plays, in milliseconds, at each loud stretch found in
// the music the output took.
std::vector<double> Measure(const fs::path& dir, const Case& c) {
    const int64_t seekTicks = c.seekTicks;
    PlatformOptions options;
    options.wavFile = (dir / "taken.wav").string();
    options.dataDir = NEBULA_DATA_DIR;
    if (seekTicks) {
        options.seekTick = seekTicks;
        options.seekText = "--from";
    }
    std::string error;
    EXPECT_TRUE(PlatformInit(options, &error)) << error;
    PlatformSetDataFileNames({kSongFile});
    sound::SetDefaults();
    // libpulse reads the latency asked for as the stream opens; the monitor
    // below keeps its own small buffer.
    if (c.latencyMsec) ::setenv("PULSE_LATENCY_MSEC", c.latencyMsec, 1);
    if (c.sdlDriver) ::setenv("SDL_AUDIODRIVER", c.sdlDriver, 1);
    sound::SetServerOutput(!c.throughSdl);
    sound::Init();
    ::unsetenv("PULSE_LATENCY_MSEC");
    ::unsetenv("SDL_AUDIODRIVER");
    sound::SetServerOutput(true);
    sound::Module* module = sound::LoadModule(kSongFile);
    sound::PlayModule(module, 10);
    int64_t first = 0;  // the output sample the WAV starts with
    if (seekTicks) {
        // The platform's clock ends the seek as it reaches the tick; the
        // output goes on from the sample of that tick.
        while (PlatformSeeking()) PlatformWaitRetrace();
        first = seekTicks * 44100 / 70;
    }

    // The monitor, read 10 ms at a time in fragments of 2 ms (the sink
    // delivers in its own blocks, so a larger fragment would blur when a
    // sample was played); after each read, what the kit says is heard, and
    // how long ago the sample after the last one read was played.
    pa_sample_spec sample{PA_SAMPLE_S16LE, 44100, 2};
    pa_buffer_attr attr{static_cast<uint32_t>(-1), 0, 0, 0, 88 * 4};
    int code = 0;
    pa_simple* monitor =
        pa_simple_new(nullptr, "sync test", PA_STREAM_RECORD, "sync.monitor", "monitor", &sample, nullptr, &attr, &code);
    EXPECT_NE(monitor, nullptr) << code;
    struct Read {
        std::vector<int16_t> samples;
        int64_t heard;      // the kit's sample being heard, just after the read
        int64_t ageFrames;  // how long ago the sample after the last one read was played
    };
    std::vector<Read> reads;
    for (int i = 0; monitor && i < 600; ++i) {  // 6 s
        Read r;
        r.samples.resize(441 * 2);
        if (pa_simple_read(monitor, r.samples.data(), r.samples.size() * 2, &code) < 0) break;
        r.heard = sound::SampleBeingHeard();
        r.ageFrames = static_cast<int64_t>(pa_simple_get_latency(monitor, &code)) * 44100 / 1000000;
        reads.push_back(std::move(r));
    }
    if (monitor) pa_simple_free(monitor);
    sound::StopModule(module);
    sound::FreeModule(module);
    sound::Close();
    PlatformShutdown();

    // Each loud stretch found in what the output took: its place there is
    // the sample the sink was playing.
    const std::vector<int16_t> taken = WavSamples(options.wavFile);
    std::vector<double> offsetsMs;
    for (size_t i = 100; i < reads.size(); i += 10) {  // past the first second
        const Read& r = reads[i];
        if (*std::max_element(r.samples.begin(), r.samples.end()) < 500) continue;
        const auto at = std::search(taken.begin(), taken.end(), r.samples.begin(), r.samples.end());
        if (at == taken.end()) continue;
        const int64_t playing = first + (at - taken.begin()) / 2 + 441 + r.ageFrames;
        offsetsMs.push_back((r.heard - playing) * 1000.0 / 44100);
    }
    std::sort(offsetsMs.begin(), offsetsMs.end());
    return offsetsMs;
}

TEST(SoundOutput, TheSampleBeingHeardIsTheOneThePulseServerPlays) {
    if (std::system("command -v pulseaudio >/dev/null 2>&1") != 0) GTEST_SKIP() << "pulseaudio is not installed";
    test_support::ScratchDir dir("pulse_sync");
    const fs::path run = dir.path / "run", socket = run / "native";
    fs::create_directories(run);
    fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
    Server server;
    server.pid = ::fork();
    if (server.pid == 0) {
        // The server goes with the test, also when the test dies before
        // it can stop the server (a crash, a timeout's kill).
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        ::setenv("HOME", dir.path.c_str(), 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1), ::dup2(null, 2);
        const std::string sink = "module-null-sink sink_name=sync rate=44100 format=s16le channels=2";
        const std::string native = "module-native-protocol-unix auth-anonymous=1 socket=" + socket.string();
        ::execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                 "--use-pid-file=no", "--system=false", ("--load=" + sink).c_str(), ("--load=" + native).c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int i = 0; i < 100 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!fs::exists(socket)) GTEST_SKIP() << "no private PulseAudio server could be started here";
    ::setenv("PULSE_SERVER", ("unix:" + socket.string()).c_str(), 1);
    ::unsetenv("SDL_AUDIODRIVER");

    // The kit plays the demo's music to the server, as the window does:
    // from the start, and after a seek (the run plays on the virtual clock
    // up to the seek point, then hands over to the server, the ticks it
    // mixed ahead first). Its own output is measured where the server keeps
    // a fifth of a second queued for the music, as some do: that is what it
    // must count. SDL's output cannot ask the server; it counts its own
    // buffer of 1024 samples as the time until the chunk asked for is heard,
    // so at the server's default latency it may be off by a part of that
    // buffer (the server keeps less queued), never by a whole one.
    // SDL reads its driver names in any letter case, "pulse" for its
    // PulseAudio driver too, and a list: where the first is that one, the
    // kit writes to the server itself.
    const Case cases[] = {
        {"the kit's output, 200 ms at the server, from the start", nullptr, false, 0, "200", 5.0},
        {"the kit's output, 200 ms at the server, after a seek of 100 s", nullptr, false, 7000, "200", 5.0},
        {"SDL's PulseAudio output, from the start", "pulseaudio", true, 0, nullptr, 11.6},
        {"SDL's PulseAudio output, after a seek of 100 s", "pulseaudio", true, 7000, nullptr, 11.6},
        {"SDL_AUDIODRIVER=Pulse,alsa: the kit's output, 200 ms at the server", "Pulse,alsa", false, 0, "200", 5.0},
    };
    double medians[std::size(cases)];
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.what);
        const std::vector<double> offsetsMs = Measure(dir.path, c);
        ASSERT_GE(offsetsMs.size(), 20u) << "too few loud stretches found in the music taken";
        const double median = medians[k] = offsetsMs[offsetsMs.size() / 2];
        std::printf("%s: median %+.1f ms, p10 %+.1f, p90 %+.1f (%zu stretches)\n", c.what, median,
                    offsetsMs[offsetsMs.size() / 10], offsetsMs[offsetsMs.size() * 9 / 10], offsetsMs.size());
        EXPECT_LT(std::abs(median), c.withinMs) << "the picture is " << median
                                                << " ms ahead of the sound (median of " << offsetsMs.size() << ")";
        EXPECT_LT(offsetsMs[offsetsMs.size() * 9 / 10] - offsetsMs[offsetsMs.size() / 10], 10.0)
            << "from " << offsetsMs.front() << " to " << offsetsMs.back() << " ms";
    }
    // A seek leaves each output as far from the sound as a start does: the
    // ticks mixed ahead before it ends are counted as the output takes them.
    for (size_t k : {0, 2})
        EXPECT_LT(std::abs(medians[k + 1] - medians[k]), 3.0)
            << cases[k + 1].what << ": " << medians[k + 1] << " ms, from the start " << medians[k] << " ms";
}

}  // namespace
