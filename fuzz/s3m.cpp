// Fuzz target: a module through our score reader and, if it takes it,
// through libxmp as the sound system loads and mixes it, with a few hundred
// player ticks stepping the volume bars over the cells the player reports.
// Each input is mixed in one of the output formats MIDAS.CFG can ask for
// (mono or stereo, 8 or 16 bits, 8000 to 48000 Hz), chosen by its size, so
// the corpus covers them all and a found input replays in its own format.
#include <xmp.h>

#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "sound/player_mix.h"
#include "sound/score.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace nebula::sound;
    S3mScore score;
    if (!ParseS3mScore(data, size, &score)) return 0;
    static const int kRates[] = {8000, 11025, 22050, 44100, 48000, 31111};
    OutputFormat format;
    format.channels = (size & 1) ? 1 : 2;
    format.bits = (size & 2) ? 8 : 16;
    const int rate = kRates[(size / 4) % (sizeof kRates / sizeof kRates[0])];
    xmp_context context = xmp_create_context();
    if (xmp_load_module_from_memory(context, const_cast<uint8_t*>(data), static_cast<long>(size)) == 0) {
        if (StartXmpPlayer(context, rate, format) == 0) {
            ChannelTrack tracks[kScoreChannels];
            std::vector<uint8_t> samples;
            for (int tick = 0; tick < 300; ++tick) {
                if (xmp_play_frame(context) != 0) break;
                xmp_frame_info fi;
                xmp_get_frame_info(context, &fi);
                const int frames = TakePlayerTick(fi, format, &samples);
                if (samples.size() != static_cast<size_t>(frames) * format.channels * format.bits / 8) std::abort();
                const int speed = fi.speed > 0 ? fi.speed : 1;
                const TickPlace place{fi.frame % speed, fi.frame < speed, speed};
                for (int c = 0; c < kScoreChannels; ++c) {
                    StepChannel(tracks[c], ScoreCellAt(score, fi.pattern, fi.row, c), place, score);
                    if (tracks[c].bar > 64 || tracks[c].volume > 64) std::abort();
                }
            }
            xmp_end_player(context);
        }
        xmp_release_module(context);
    }
    xmp_free_context(context);
    return 0;
}
