// Fuzz target: a module through our score reader and, if it takes it,
// through libxmp as the sound system loads it, with a few hundred player
// ticks stepping the volume bars over the cells the player reports.
#include <xmp.h>

#include "fuzz_support.h"
#include "sound/score.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace nebula::sound;
    S3mScore score;
    if (!ParseS3mScore(data, size, &score)) return 0;
    xmp_context context = xmp_create_context();
    if (xmp_load_module_from_memory(context, const_cast<uint8_t*>(data), static_cast<long>(size)) == 0) {
        if (xmp_start_player(context, 8000, XMP_FORMAT_MONO) == 0) {
            ChannelTrack tracks[kScoreChannels];
            for (int tick = 0; tick < 300; ++tick) {
                if (xmp_play_frame(context) != 0) break;
                xmp_frame_info fi;
                xmp_get_frame_info(context, &fi);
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
