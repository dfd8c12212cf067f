// window_clock.cpp -- the two real-time clocks of the window back-end.
//
// On the DOS machine two interrupts keep time apart from the main flow:
// the sound kit's display-synchronised timer (70 Hz, which runs FrameHook)
// and the BIOS timer tick (18.2 Hz, which the game hooks). Here each is a
// thread that sleeps until its next deadline and then calls its routine.
// A clock that falls more than one tick behind (the machine stalled) does
// not fire a burst of ticks to catch up: it goes on from the present.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/platform_internal.h"

namespace nebula::plat {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::nanoseconds kDisplayPeriod{1'000'000'000 / 70};
// The PC timer's 1193182 Hz divided by 65536: 54.9254 ms.
constexpr std::chrono::nanoseconds kGamePeriod{65536LL * 1'000'000'000 / 1193182};

// The display tick and its signal come before the tickers, so that a ticker
// still running when the program ends is stopped (by its destructor) before
// what its thread uses is destroyed.
std::atomic<int64_t> displayTick{0};
std::mutex tickLock;
std::condition_variable tickPassed;

struct Ticker {
    std::thread thread;
    std::mutex lock;
    std::condition_variable wake;  // to stop the thread at once
    bool stop = false;
    ~Ticker();  // a program that ends without PlatformExit still stops its clocks
};

void Run(Ticker& t, std::chrono::nanoseconds period, void (*onTick)()) {
    Clock::time_point next = Clock::now() + period;
    std::unique_lock<std::mutex> guard(t.lock);
    for (;;) {
        if (t.wake.wait_until(guard, next, [&] { return t.stop; })) return;
        guard.unlock();
        onTick();
        guard.lock();
        next += period;
        const Clock::time_point now = Clock::now();
        if (next + period < now) next = now + period;
    }
}

void Start(Ticker& t, std::chrono::nanoseconds period, void (*onTick)()) {
    if (t.thread.joinable()) return;
    t.stop = false;
    t.thread = std::thread(Run, std::ref(t), period, onTick);
}

void Stop(Ticker& t) {
    if (!t.thread.joinable()) return;
    {
        std::lock_guard<std::mutex> guard(t.lock);
        t.stop = true;
    }
    t.wake.notify_all();
    t.thread.join();
}

Ticker::~Ticker() { Stop(*this); }

Ticker displayTicker, gameTicker;

// The frame hook runs before the new tick is published: on the PC it runs
// just before the retrace, so whoever sees the retrace (the tick) has already
// seen what the hook did (TickCount, the lights).
void DisplayTick() {
    if (void (*hook)() = machine.frameHook.load()) hook();
    {
        std::lock_guard<std::mutex> guard(tickLock);
        displayTick.fetch_add(1);
    }
    tickPassed.notify_all();
}

void GameTick() {
    if (void (*hook)() = machine.gameHook.load()) hook();
}

}  // namespace

void DisplayClockStart(int64_t fromTick) {
    displayTick.store(fromTick);
    Start(displayTicker, kDisplayPeriod, DisplayTick);
}

void DisplayClockStop() { Stop(displayTicker); }

int64_t DisplayClockTick() { return displayTick.load(); }

bool DisplayClockWaitPast(int64_t tick, int maxMs) {
    std::unique_lock<std::mutex> guard(tickLock);
    return tickPassed.wait_for(guard, std::chrono::milliseconds(maxMs), [&] { return displayTick.load() > tick; });
}

void GameClockStart() { Start(gameTicker, kGamePeriod, GameTick); }

void GameClockStop() { Stop(gameTicker); }

}  // namespace nebula::plat
