// pulse_output.cpp -- the PulseAudio output, through libpulse's simple API.
#include "sound/pulse_output.h"

#ifdef NEBULA_HAVE_PULSE
#include <pulse/error.h>
#include <pulse/simple.h>
#endif

namespace nebula::sound {

#ifdef NEBULA_HAVE_PULSE

struct PulseOutput {
    pa_simple* stream = nullptr;
};

// On failure `why` is written without a check, so it must not be null. A returned stream belongs
// to the caller until PulseClose.
PulseOutput* PulseOpen(int rate, int channels, int bits, int bufferFrames, std::string* why) {
    pa_sample_spec sample{};
    sample.format = bits == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    sample.rate = static_cast<uint32_t>(rate);
    sample.channels = static_cast<uint8_t>(channels);
    const uint32_t frameBytes = static_cast<uint32_t>(channels * bits / 8);
    // Sizes here are in bytes, and -1 leaves a field to the server. With 1024 frames of 16-bit
    // stereo, tlength is 1024 * 4 = 4096 bytes and minreq, a quarter of it, is 1024.
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(bufferFrames) * frameBytes;
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(bufferFrames / 4) * frameBytes;
    attr.fragsize = static_cast<uint32_t>(-1);
    int error = 0;
    pa_simple* s = pa_simple_new(nullptr, "t_nebula", PA_STREAM_PLAYBACK, nullptr, "music", &sample, nullptr, &attr, &error);
    if (!s) {
        *why = pa_strerror(error);
        return nullptr;
    }
    return new PulseOutput{s};
}

bool PulseWrite(PulseOutput* out, const uint8_t* data, size_t bytes, std::string* why) {
    int error = 0;
    if (pa_simple_write(out->stream, data, bytes, &error) >= 0) return true;
    *why = pa_strerror(error);
    return false;
}

int64_t PulseLatencyUs(PulseOutput* out) {
    int error = 0;
    const pa_usec_t latency = pa_simple_get_latency(out->stream, &error);
    // pa_usec_t is unsigned, so libpulse's error value is its largest number; it is compared in
    // that type before the result becomes signed.
    return latency == static_cast<pa_usec_t>(-1) ? -1 : static_cast<int64_t>(latency);
}

void PulseClose(PulseOutput* out) {
    if (!out) return;
    // The stream is freed without draining, so samples still queued at the server may go unheard.
    pa_simple_free(out->stream);
    delete out;
}

#else

struct PulseOutput {};

// Open always returns null here, so callers get no stream to pass to the stubs below.
PulseOutput* PulseOpen(int, int, int, int, std::string* why) {
    *why = "built without the PulseAudio client library";
    return nullptr;
}
bool PulseWrite(PulseOutput*, const uint8_t*, size_t, std::string*) { return false; }
int64_t PulseLatencyUs(PulseOutput*) { return -1; }
void PulseClose(PulseOutput*) {}

#endif

}  // namespace nebula::sound
