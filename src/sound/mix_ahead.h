// mix_ahead.h -- mixing the music ahead of its output, on a thread of its own.
//
// In the headless run the music is taken one seventieth of a second per
// virtual display tick, and it never depends on the pictures: the player
// ticks come in the same order whenever they are mixed. So a thread mixes
// them ahead, a bounded number at a time, and the output takes them in
// order from a queue, which gives exactly the samples and player
// information of mixing each tick when it is needed, while the drawing
// goes on beside the mixing. The thread alone touches the player between
// MixAheadStart and MixAheadStop.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "sound/sound.h"

namespace nebula::sound {

// One player tick: its samples and, unless it is silence, its information.
struct MixedTick {
    std::vector<uint8_t> samples;
    int frames = 0;
    bool hasInfo = false;
    PlayerInfo info;
};

struct MixAhead {
    std::function<void(MixedTick&)> mix;  // mixes the next tick
    std::thread thread;
    std::mutex lock;
    std::condition_variable wanted, ready;
    std::deque<MixedTick> mixed;  // in order, oldest first
    bool running = false;
    bool stopping = false;
    ~MixAhead();  // stops the thread if it still runs
};

// Ticks mixed ahead at most; the thread wakes again when half are taken.
constexpr size_t kTicksAhead = 64;

// Starts the thread; `mix` is called on it for each tick in turn.
void MixAheadStart(MixAhead& a, std::function<void(MixedTick&)> mix);
// The next tick in order: waits while the thread has none ready. False,
// with nothing taken, once the thread is stopped and every tick it mixed
// has been taken.
bool MixAheadTake(MixAhead& a, MixedTick* tick);
// Stops the thread after the tick it is mixing. With `keep` the ticks
// mixed so far stay to be taken; without, they are dropped.
void MixAheadStop(MixAhead& a, bool keep);

}  // namespace nebula::sound
