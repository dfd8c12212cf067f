// window_clock.cpp -- the two real-time clocks of the window back-end.
//
// On the DOS machine two interrupts keep time apart from the main flow:
// the sound kit's display-synchronised timer (70 Hz, which runs FrameHook)
// and the BIOS timer tick (18.2 Hz, which the game hooks). Here each is a
// thread that sleeps until its next deadline and then calls its routine.
// A clock that falls more than one tick behind (the machine stalled) does
// not fire a burst of ticks to catch up: it goes on from the present. A
// paused clock keeps what was left of its tick and, on resuming, fires
// that much later: nothing is lost or added across a pause.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "backends/window/private/window_clock.h"
#include "platform/private/platform_internal.h"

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
std::atomic<int64_t> displayNextNs{0};  // steady-clock time the next display tick is due
std::mutex tickLock;
std::condition_variable tickPassed;

struct Ticker {
    std::thread thread;
    std::mutex lock;
    std::condition_variable wake;  // to stop the thread at once
    bool stop = false;
    bool paused = false;
    bool ticking = false;  // the routine is running (outside the lock)
    std::atomic<int64_t>* nextNs = nullptr;  // where the next deadline is published, if anywhere
    ~Ticker();  // a program that ends without PlatformExit still stops its clocks
};

void Publish(Ticker& t, Clock::time_point next) {
    if (t.nextNs) t.nextNs->store(next.time_since_epoch().count());
}

void Run(Ticker& t, std::chrono::nanoseconds period, void (*onTick)()) {
    Clock::time_point next = Clock::now() + period;
    Publish(t, next);
    std::unique_lock<std::mutex> guard(t.lock);
    for (;;) {
        if (t.wake.wait_until(guard, next, [&] { return t.stop || t.paused; })) {
            if (t.stop) return;
            const auto left = std::max(next - Clock::now(), Clock::duration::zero());
            t.wake.wait(guard, [&] { return t.stop || !t.paused; });
            if (t.stop) return;
            next = Clock::now() + left;
            Publish(t, next);
            continue;
        }
        // The deadline after this one is known before the tick is seen.
        next += period;
        Publish(t, next);
        t.ticking = true;
        guard.unlock();
        onTick();
        guard.lock();
        t.ticking = false;
        t.wake.notify_all();
        const Clock::time_point now = Clock::now();
        if (next + period < now) {
            next = now + period;
            Publish(t, next);
        }
    }
}

// Pausing waits for a tick already under way, so that once it returns the
// clock stands still: a tick read afterwards is the one the pause holds.
void SetPaused(Ticker& t, bool paused) {
    {
        std::unique_lock<std::mutex> guard(t.lock);
        t.paused = paused;
        t.wake.notify_all();
        if (paused && t.thread.joinable() && t.thread.get_id() != std::this_thread::get_id())
            t.wake.wait(guard, [&] { return !t.ticking; });
    }
}

void Start(Ticker& t, std::chrono::nanoseconds period, void (*onTick)()) {
    if (t.thread.joinable()) return;
    t.stop = false;
    t.paused = false;
    try {
        t.thread = std::thread(Run, std::ref(t), period, onTick);
    } catch (const std::system_error& e) {
        // The clock cannot run without its thread: out of resources.
        PlatformMessage(std::string("cannot start the clock's thread: ") + std::strerror(e.code().value()) +
                        " (error 203)");
        PlatformExit(203);
    }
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
    displayTicker.nextNs = &displayNextNs;
    Start(displayTicker, kDisplayPeriod, DisplayTick);
}

void DisplayClockStop() { Stop(displayTicker); }

int64_t DisplayClockTick() { return displayTick.load(); }

bool DisplayClockWaitPast(int64_t tick, int maxMs) {
    std::unique_lock<std::mutex> guard(tickLock);
    return tickPassed.wait_for(guard, std::chrono::milliseconds(maxMs), [&] { return displayTick.load() > tick; });
}

TickClock DisplayClockNow() {
    TickClock c;
    c.tick = displayTick.load();
    c.next = std::chrono::duration<double>(Clock::duration(displayNextNs.load())).count();
    c.period = std::chrono::duration<double>(kDisplayPeriod).count();
    return c;
}

double ClockSeconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

void ClocksPause(bool paused) {
    SetPaused(displayTicker, paused);
    SetPaused(gameTicker, paused);
}

void GameClockStart() { Start(gameTicker, kGamePeriod, GameTick); }

void GameClockStop() { Stop(gameTicker); }

}  // namespace nebula::plat
