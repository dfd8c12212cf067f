// monitor_record.cpp -- records a PulseAudio source (a null sink's monitor)
// for the browser test's picture-and-sound check, with the time each
// recorded sample was played on the server's own clock.
//
//   nebula_monitor_record SOURCE RAW_FILE SECONDS
//
// Writes the samples (16-bit little-endian stereo at 44.1 kHz) to RAW_FILE
// and, on standard output, one line after each read of 10 ms:
//
//   REALTIME_US FRAMES LATENCY_US
//
// the system clock (CLOCK_REALTIME, which a browser's Date.now() reads too)
// just after the read, the sample frames read so far, and how long ago the
// sink played the frame after the last one read, as the server says. The
// frame k was thus played at REALTIME_US - LATENCY_US - (FRAMES - k) / 44.1 kHz.
// Reads in fragments of 2 ms, so that a frame's time is not blurred by the
// sink's blocks. Exit code 0 after SECONDS (or SIGTERM), 2 when the source
// cannot be recorded.
#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

volatile sig_atomic_t stop = 0;

void OnTerm(int) { stop = 1; }

int64_t RealtimeUs() {
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: nebula_monitor_record SOURCE RAW_FILE SECONDS\n");
        return 64;
    }
    signal(SIGTERM, OnTerm);
    const double seconds = std::atof(argv[3]);
    std::FILE* raw = std::fopen(argv[2], "wb");
    if (!raw) {
        std::perror(argv[2]);
        return 2;
    }
    constexpr int kRate = 44100, kFrame = 4, kRead = 441;
    const pa_sample_spec sample{PA_SAMPLE_S16LE, kRate, 2};
    const pa_buffer_attr attr{static_cast<uint32_t>(-1), 0, 0, 0, 88 * kFrame};
    int code = 0;
    pa_simple* monitor =
        pa_simple_new(nullptr, "t_nebula test", PA_STREAM_RECORD, argv[1], "monitor", &sample, nullptr, &attr, &code);
    if (!monitor) {
        std::fprintf(stderr, "nebula_monitor_record: %s: %s\n", argv[1], pa_strerror(code));
        return 2;
    }
    std::vector<int16_t> samples(kRead * 2);
    int64_t frames = 0;
    const int64_t end = RealtimeUs() + static_cast<int64_t>(seconds * 1e6);
    while (!stop && RealtimeUs() < end) {
        if (pa_simple_read(monitor, samples.data(), samples.size() * 2, &code) < 0) {
            std::fprintf(stderr, "nebula_monitor_record: %s\n", pa_strerror(code));
            break;
        }
        const int64_t now = RealtimeUs();
        frames += kRead;
        const pa_usec_t latency = pa_simple_get_latency(monitor, &code);
        std::fwrite(samples.data(), 2, samples.size(), raw);
        std::printf("%lld %lld %lld\n", static_cast<long long>(now), static_cast<long long>(frames),
                    latency == static_cast<pa_usec_t>(-1) ? -1LL : static_cast<long long>(latency));
    }
    pa_simple_free(monitor);
    std::fclose(raw);
    return 0;
}
