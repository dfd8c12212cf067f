// player_mix.cpp -- libxmp mixes stereo; mono output keeps one sample of each pair.
#include "sound/player_mix.h"

#include <cstring>

namespace nebula::sound {

int StartXmpPlayer(xmp_context context, int rate, const OutputFormat& format) {
    // libxmp mixes signed 16-bit samples unless told otherwise, so 8-bit output needs both flags
    // to come out unsigned around 0x80.
    const int flags = format.bits == 8 ? XMP_FORMAT_8BIT | XMP_FORMAT_UNSIGNED : 0;
    const int started = xmp_start_player(context, rate, flags);
    if (started != 0) return started;
    // Cubic spline resampling: less aliasing than the linear default.
    xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_SPLINE);
    // This has to follow xmp_start_player: libxmp takes these settings only while the player is
    // running.
    if (format.channels == 1) xmp_set_player(context, XMP_PLAYER_MIX, 0);
    return 0;
}

int TakePlayerTick(const xmp_frame_info& fi, const OutputFormat& format, std::vector<uint8_t>* samples) {
    const int sampleBytes = format.bits / 8;
    // buffer_size counts bytes of stereo pairs whatever the output format: 3528 bytes at 16 bits
    // are 3528 / (2 * 2) = 882 frames. A zero or negative size gives 0 frames.
    const int frames = fi.buffer_size > 0 ? fi.buffer_size / (2 * sampleBytes) : 0;
    const uint8_t* mixed = static_cast<const uint8_t*>(fi.buffer);
    if (frames <= 0 || !mixed) {
        samples->clear();
        return 0;
    }
    if (format.channels == 2) {
        samples->assign(mixed, mixed + static_cast<size_t>(frames) * 2 * sampleBytes);
        return frames;
    }
    samples->resize(static_cast<size_t>(frames) * sampleBytes);
    // For 16-bit samples, frame 1 is copied from byte (2 * 1 + 1) * 2 = 6 to byte 2.
    for (int k = 0; k < frames; ++k)
        std::memcpy(samples->data() + static_cast<size_t>(k) * sampleBytes, mixed + (2 * k + 1) * sampleBytes,
                    sampleBytes);
    return frames;
}

}  // namespace nebula::sound
