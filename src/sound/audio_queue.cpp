// audio_queue.cpp -- the queue of mixed samples and their tick information.
#include "sound/audio_queue.h"

#include <algorithm>
#include <cstring>

namespace nebula::sound {

void QueueReset(AudioQueue& q, int frameBytes, uint8_t silence) {
    q.frameBytes = frameBytes;
    q.silence = silence;
    q.bytes.clear();
    q.head = 0;
    q.produced = 0;
    q.consumed = 0;
    q.ticks.clear();
}

int64_t QueueAvailable(const AudioQueue& q) { return q.produced - q.consumed; }

void QueuePush(AudioQueue& q, const uint8_t* data, int frames, const PlayerInfo* info) {
    if (info) q.ticks.push_back(TickRecord{q.produced, *info});
    // Drop the bytes already taken before growing, so the buffer stays small.
    if (q.head > 0 && q.head >= q.bytes.size() / 2) {
        q.bytes.erase(q.bytes.begin(), q.bytes.begin() + static_cast<std::ptrdiff_t>(q.head));
        q.head = 0;
    }
    q.bytes.insert(q.bytes.end(), data, data + static_cast<size_t>(frames) * q.frameBytes);
    q.produced += frames;
}

void QueueTake(AudioQueue& q, uint8_t* out, int frames) {
    const size_t want = static_cast<size_t>(frames) * q.frameBytes;
    const size_t have = std::min(want, q.bytes.size() - q.head);
    std::memcpy(out, q.bytes.data() + q.head, have);
    std::memset(out + have, q.silence, want - have);
    q.head += have;
    // Samples that were never mixed still count as handed out, so the
    // count stays the output's own clock; the next ticks start later.
    q.consumed += frames;
    if (q.consumed > q.produced) q.produced = q.consumed;
}

void QueuePrune(AudioQueue& q, int64_t sample) {
    while (q.ticks.size() >= 2 && q.ticks[1].start <= sample) q.ticks.pop_front();
}

bool QueueInfoAt(AudioQueue& q, int64_t sample, PlayerInfo* out) {
    QueuePrune(q, sample);
    if (q.ticks.empty() || q.ticks.front().start > sample) return false;
    *out = q.ticks.front().info;
    return true;
}

}  // namespace nebula::sound
