// music_render.cpp -- writes the music module and renders it for listening.
//
// ForgeMusic writes t_nebula.s3m. RenderMusic plays it through libxmp (the
// player the demo itself uses, with its default mixing) into a 44.1 kHz
// 16-bit stereo WAV file and reports the length and, per section, the
// loudness and the balance of low, middle and high frequencies.
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "forge/forge.h"
#include "flow/startup.h"
#include "forge/music.h"
#include "sound/wav_writer.h"

namespace forge {

// Appends the player's output one tick at a time and notes the frame count whenever a new position
// begins. pcm->rate is an input here, while the samples and positions are replaced. Each failure
// path frees just what has been set up by then.
bool RenderMusicPcm(const std::vector<uint8_t>& module, int endPosition, MusicPcm* pcm, std::string* error) {
    xmp_context ctx = xmp_create_context();
    if (!ctx) {
        if (error) *error = "cannot create a libxmp context";
        return false;
    }
    if (xmp_load_module_from_memory(ctx, module.data(), static_cast<long>(module.size())) != 0) {
        xmp_free_context(ctx);
        if (error) *error = "libxmp cannot load the module";
        return false;
    }
    // Format 0 is libxmp's default, signed 16-bit interleaved stereo, which the cast and the
    // divisions by 2 below rely on.
    if (xmp_start_player(ctx, pcm->rate, 0) != 0) {
        xmp_release_module(ctx);
        xmp_free_context(ctx);
        if (error) *error = "libxmp cannot start playing";
        return false;
    }
    pcm->samples.clear();
    pcm->positionStart.assign(static_cast<size_t>(endPosition) + 1, 0);
    int lastPos = -1;
    while (xmp_play_frame(ctx) == 0) {
        xmp_frame_info fi;
        xmp_get_frame_info(ctx, &fi);
        // libxmp restarts a finished song by itself, so the loop has to notice the end: a loop
        // count, the wanted position, or a jump backwards. The test comes before the copy, so the
        // tick that triggers it is left out.
        if (fi.loop_count > 0 || fi.pos >= endPosition || fi.pos < lastPos) break;
        const size_t frames = pcm->samples.size() / 2;
        // Positions the song skips get the same start as the one reached: going from 3 to 5 sets
        // entries 4 and 5 alike, which leaves 4 with no length.
        for (int p = lastPos + 1; p <= fi.pos; ++p) pcm->positionStart[p] = frames;
        lastPos = fi.pos;
        const int16_t* b = static_cast<const int16_t*>(fi.buffer);
        // buffer_size counts bytes, hence the half for 16-bit samples. The data is copied because
        // the player reuses its buffer for the next tick.
        pcm->samples.insert(pcm->samples.end(), b, b + fi.buffer_size / 2);
    }
    const size_t frames = pcm->samples.size() / 2;
    // Fills the closing entry, and any position never reached, with the total length.
    for (int p = lastPos + 1; p <= endPosition; ++p) pcm->positionStart[p] = frames;
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
    return true;
}

// Full scale, 32768, is 0 dB and 16384 about -6 dB; zero is handled apart as it has no logarithm.
static double Db(double v) {
    return v > 0 ? 20 * std::log10(v / 32768.0) : -std::numeric_limits<double>::infinity();
}

Loudness MeasureLoudness(const MusicPcm& pcm, size_t firstFrame, size_t endFrame) {
    // An end past the recording is cut back; a stretch left empty then gives -inf for both levels.
    endFrame = std::min(endFrame, pcm.samples.size() / 2);
    double sum = 0, peak = 0;
    size_t n = 0;
    for (size_t i = 2 * firstFrame; i < 2 * endFrame; ++i) {
        const double v = pcm.samples[i];
        sum += v * v;
        peak = std::max(peak, std::fabs(v));
        ++n;
    }
    Loudness l;
    l.rmsDb = Db(n ? std::sqrt(sum / static_cast<double>(n)) : 0);
    l.peakDb = Db(peak);
    return l;
}

// Shares of the signal's energy below 250 Hz, between 250 Hz and 4 kHz, and
// above 4 kHz (one-pole filters on the mid signal): a rough check of the
// spectrum's balance.
static void BandShares(const MusicPcm& pcm, size_t first, size_t end, double share[3]) {
    const double kPi = 3.14159265358979323846;
    // The share of the gap to the input that the filter closes per sample: about 0.035 for 250 Hz
    // at 44100 Hz, and 0.43 for 4 kHz.
    const double aLow = 1 - std::exp(-2 * kPi * 250 / pcm.rate);
    const double aHigh = 1 - std::exp(-2 * kPi * 4000 / pcm.rate);
    double low = 0, belowHigh = 0, e[3] = {0, 0, 0};
    for (size_t f = first; f < end; ++f) {
        const double x = 0.5 * (pcm.samples[2 * f] + pcm.samples[2 * f + 1]);
        low += aLow * (x - low);
        belowHigh += aHigh * (x - belowHigh);
        // The three bands add up to x again, but their energies need not add up to that of x, so
        // the shares are taken from the sum of the three.
        const double bands[3] = {low, belowHigh - low, x - belowHigh};
        for (int b = 0; b < 3; ++b) e[b] += bands[b] * bands[b];
    }
    // The lower bound avoids 0/0 on silence, which then reports 0% in each band.
    const double total = std::max(1e-9, e[0] + e[1] + e[2]);
    for (int b = 0; b < 3; ++b) share[b] = 100 * e[b] / total;
}

int ForgeMusic(const std::string& outDir) {
    std::string error;
    const std::vector<uint8_t> bytes = MusicModule(&error);
    if (bytes.empty()) {
        std::fprintf(stderr, "t_nebula-forge: the music: %s\n", error.c_str());
        return 1;
    }
    if (!SaveFile(outDir + "/" + nebula::kSongFile, bytes, &error)) {
        std::fprintf(stderr, "t_nebula-forge: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Composes the module anew in memory, so it does not depend on a file saved by ForgeMusic.
int RenderMusic(const std::string& wavPath) {
    std::string error;
    const std::vector<uint8_t> bytes = MusicModule(&error);
    if (bytes.empty()) {
        std::fprintf(stderr, "t_nebula-forge: the music: %s\n", error.c_str());
        return 1;
    }
    MusicPcm pcm;
    if (!RenderMusicPcm(bytes, kMusicPositions, &pcm, &error)) {
        std::fprintf(stderr, "t_nebula-forge: %s\n", error.c_str());
        return 1;
    }
    nebula::sound::WavWriter w;
    if (!nebula::sound::WavOpen(w, wavPath, pcm.rate, 2, 16, &error)) {
        std::fprintf(stderr, "t_nebula-forge: %s\n", error.c_str());
        return 1;
    }
    nebula::sound::WavWrite(w, reinterpret_cast<const uint8_t*>(pcm.samples.data()), pcm.samples.size() * 2);
    if (!nebula::sound::WavClose(w, &error)) {
        std::fprintf(stderr, "t_nebula-forge: %s\n", error.c_str());
        return 1;
    }

    const size_t frames = pcm.samples.size() / 2;
    const double seconds = static_cast<double>(frames) / pcm.rate;
    size_t clipped = 0;
    for (int16_t s : pcm.samples) clipped += (s == 32767 || s == -32768);
    // Minutes and padded seconds: 70 positions of 6.4 s make 448 s, printed as 7:28.0.
    std::printf("%s: %d:%04.1f (%.2f minutes), %d positions, %zu samples at full scale\n", wavPath.c_str(),
                static_cast<int>(seconds) / 60, std::fmod(seconds, 60.0), seconds / 60, kMusicPositions, clipped);
    std::printf("%-12s %9s %9s %8s %8s  %5s %5s %5s\n", "section", "positions", "start", "RMS dB", "peak dB",
                "low%", "mid%", "high%");
    for (const MusicSection& s : MusicSections()) {
        // For the last section this reads entry kMusicPositions, the end of the recording.
        const size_t a = pcm.positionStart[s.firstPosition], b = pcm.positionStart[s.lastPosition + 1];
        const Loudness l = MeasureLoudness(pcm, a, b);
        double share[3];
        BandShares(pcm, a, b, share);
        const double start = static_cast<double>(a) / pcm.rate;
        std::printf("%-12s %4d-%-4d %4d:%04.1f %8.1f %8.1f  %5.1f %5.1f %5.1f\n", s.name, s.firstPosition,
                    s.lastPosition, static_cast<int>(start) / 60, std::fmod(start, 60.0), l.rmsDb, l.peakDb, share[0],
                    share[1], share[2]);
    }
    const Loudness all = MeasureLoudness(pcm, 0, frames);
    std::printf("%-12s %9s %9s %8.1f %8.1f\n", "whole", "", "", all.rmsDb, all.peakDb);
    return 0;
}

}  // namespace forge
