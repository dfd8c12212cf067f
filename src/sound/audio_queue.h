// audio_queue.h -- mixed audio on its way out, with the player information
// of each tick in it.
//
// The player mixes one tick at a time ahead of the output. Each tick's
// samples go into the queue together with a copy of that tick's
// information, tagged with the number of its first sample. The output
// takes samples from the front; the information published to the program
// is that of the tick whose samples are being heard, not of the tick mixed
// last, so that pictures and sound agree.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "sound/sound.h"

namespace nebula::sound {

struct TickRecord {
    int64_t start = 0;   // the tick's first sample, counted from the start of output
    PlayerInfo info;
};

struct AudioQueue {
    int frameBytes = 4;        // bytes of one sample frame (all channels)
    uint8_t silence = 0;       // the byte value of silence (0x80 for unsigned 8-bit)
    std::vector<uint8_t> bytes;
    size_t head = 0;           // first byte not yet taken
    int64_t produced = 0;      // sample frames ever put in
    int64_t consumed = 0;      // sample frames ever taken out
    std::deque<TickRecord> ticks;
};

void QueueReset(AudioQueue& q, int frameBytes, uint8_t silence);
int64_t QueueAvailable(const AudioQueue& q);
// Appends `frames` sample frames; with `info`, they are one player tick.
void QueuePush(AudioQueue& q, const uint8_t* data, int frames, const PlayerInfo* info);
// Takes `frames` sample frames into `out` (silence where the queue runs dry).
void QueueTake(AudioQueue& q, uint8_t* out, int frames);
// Drops the ticks that end at or before `sample`, so that the queue stays
// small when nobody asks for the information.
void QueuePrune(AudioQueue& q, int64_t sample);
// The information of the tick that sample `sample` belongs to: the last
// tick starting at or before it. Older ticks are dropped. False when no
// tick starts that early.
bool QueueInfoAt(AudioQueue& q, int64_t sample, PlayerInfo* out);

}  // namespace nebula::sound
