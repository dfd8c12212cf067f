// player_mix.h -- how the kit has libxmp mix each output format.
//
// libxmp 4.5.0 can mix a player tick with a length of INT_MIN: a module
// whose song scan never reached the order the player starts at (no channel
// enabled, so play starts at order 0, which names no pattern) leaves that
// order's tempo at 0, and the tick length is the mixing rate divided by it.
// In mono the downmix then counts down from INT_MIN through the whole
// address space and the program dies; in stereo the doubled length wraps to
// 0 and the tick is empty. So the player always mixes stereo. For mono
// output its stereo separation is set to 0 -- every channel in the middle,
// where libxmp's own mono mix puts them -- and the second sample of each
// pair is kept, which is the same sum its mono mix forms: the same bytes.
#pragma once

#include <xmp.h>

#include <cstdint>
#include <vector>

#include "sound/sound.h"

namespace nebula::sound {

// Starts `context`'s player at `rate` for `format`, with the kit's
// resampling; xmp_start_player's result.
int StartXmpPlayer(xmp_context context, int rate, const OutputFormat& format);

// The samples of the tick just mixed, in `format`, into `samples`; the
// number of sample frames (0 for a tick the player left empty).
int TakePlayerTick(const xmp_frame_info& fi, const OutputFormat& format, std::vector<uint8_t>* samples);

}  // namespace nebula::sound
