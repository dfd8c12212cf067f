// mix_ahead.cpp -- mixing the music ahead of its output, on a thread of its own.
#include "sound/mix_ahead.h"

#include <system_error>
#include <utility>

namespace nebula::sound {

namespace {

void MixLoop(MixAhead& a) {
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(a.lock);
            a.wanted.wait(guard, [&] { return a.stopping || a.mixed.size() < kTicksAhead; });
            if (a.stopping) return;
        }
        MixedTick tick;
        a.mix(tick);
        {
            std::lock_guard<std::mutex> guard(a.lock);
            a.mixed.push_back(std::move(tick));
        }
        a.ready.notify_one();
    }
}

}  // namespace

void MixAheadStart(MixAhead& a, std::function<void(MixedTick&)> mix) {
    MixAheadStop(a, false);
    a.mix = std::move(mix);
    a.stopping = false;
    a.running = true;
    try {
        a.thread = std::thread(MixLoop, std::ref(a));
    } catch (const std::system_error&) {
        // No thread to be had (a process or memory limit): the ticks are
        // mixed when they are needed, the same samples in the same order.
        a.running = false;
    }
}

bool MixAheadTake(MixAhead& a, MixedTick* tick) {
    std::unique_lock<std::mutex> guard(a.lock);
    a.ready.wait(guard, [&] { return !a.mixed.empty() || !a.running; });
    if (a.mixed.empty()) return false;
    *tick = std::move(a.mixed.front());
    a.mixed.pop_front();
    // Wake the thread only once half the ticks ahead are gone, so that it
    // mixes in batches instead of waking for every tick.
    const bool wake = a.running && a.mixed.size() == kTicksAhead / 2;
    guard.unlock();
    if (wake) a.wanted.notify_one();
    return true;
}

MixAhead::~MixAhead() { MixAheadStop(*this, false); }

void MixAheadStop(MixAhead& a, bool keep) {
    if (a.running) {
        {
            std::lock_guard<std::mutex> guard(a.lock);
            a.stopping = true;
        }
        a.wanted.notify_one();
        a.thread.join();
        std::lock_guard<std::mutex> guard(a.lock);
        a.running = false;
    }
    if (!keep) {
        std::lock_guard<std::mutex> guard(a.lock);
        a.mixed.clear();
    }
}

}  // namespace nebula::sound
