// web.cpp -- the machine in a browser page (Emscripten).
//
// This takes the window back-end's place in the browser build. The page
// (web/page.js) owns the canvas, the keys, the mouse, fullscreen and the
// lamps; this file hands it each picture as RGBA (the 320x200 page through
// the DAC, or the 640x400 text screen), which the page scales 4:3 into its
// canvas with sharp pixels, and asks it for keys and the mouse.
//
// A page gets nothing done (no drawing shown, no sound, no input) until
// the browser has its thread back, so every wait of the demo is a sleep
// that yields to the browser: Emscripten's Asyncify unwinds the call stack
// there and rewinds it when the sleep ends, and the core's loops stay as
// they are. There are no threads: the two clocks (70 Hz display, 18.2 Hz
// game) are deadlines looked at in each wait, which fire their routines
// there as the interrupts would have fired between two waits. Like the
// window's clocks, a clock that falls more than a tick behind goes on from
// the present instead of firing a burst to catch up.
#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/private/platform_internal.h"

// ---- the page's side (web/page.js sets up Module.page) -----------------------

// Shows a picture of width x height RGBA pixels.
EM_JS(void, PagePresent, (const uint8_t* rgba, int width, int height), {
    Module.page.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
// A seek has played up to display tick `tick`, unseen.
EM_JS(void, PageSeeking, (double tick), { Module.page.seeking(tick); });
// The first graphics mode: the page puts its canvas up.
EM_JS(void, PageShowScreen, (), { Module.page.showScreen(); });
// 1 if a key that means something to the demo was pressed since the last call.
EM_JS(int, PageTakeKey, (), { return Module.page.takeKey() ? 1 : 0; });
// 1 if the picture was clicked since the last call.
EM_JS(int, PageTakeClick, (), { return Module.page.takeClick() ? 1 : 0; });
// The mouse over the picture: column | row << 9 | buttons << 17.
EM_JS(int, PageMouse, (), { return Module.page.mouse(); });
EM_JS(void, PageCapture, (int on), { Module.page.capture(!!on); });
// The keyboard-flag byte for the lamps; shown 0 hides them.
EM_JS(void, PageLights, (int flags, int shown), { Module.page.lights(flags, !!shown); });
// The game just played, kept as a mouse script, for the page to offer as a download.
EM_JS(void, PageGameKept, (const char* text, int length), {
    Module.page.gameKept(HEAPU8.slice(text, text + length));
});

namespace nebula::plat {

namespace {

constexpr double kDisplayPeriodMs = 1000.0 / 70;
// The PC timer's 1193182 Hz divided by 65536: 54.9254 ms.
constexpr double kGamePeriodMs = 65536.0 * 1000.0 / 1193182.0;

// One clock: a deadline, looked at in every wait.
struct Ticker {
    bool running = false;
    bool held = false;  // paused: `left` keeps what was left of the tick
    double period = 0;
    double next = 0;  // emscripten_get_now() time of the next tick
    double left = 0;
};

struct PageMachine {
    int64_t displayTick = 0;
    Ticker display{false, false, kDisplayPeriodMs};
    Ticker game{false, false, kGamePeriodMs};

    bool screenUp = false;     // the page shows the canvas (from the first graphics mode)
    int64_t lastPresent = -1;  // display tick of the last present
    int64_t lastShown = -1;    // display tick at which the last frame was shown
    bool keyWaiting = false;
    uint32_t shownLights = ~0u;

    // What the last present showed, to tell whether an idle present is due.
    bool shownGraphics = false;
    uint8_t shownPicture[64000];
    uint8_t shownDac[256][3];

    std::vector<uint32_t> rgba;
    std::vector<uint8_t> textRgb;
};
PageMachine page;

// ---- the clocks ---------------------------------------------------------------------

void DisplayTick() {
    // As in the window, the hook runs before the new tick is seen.
    if (void (*hook)() = machine.frameHook.load()) hook();
    ++page.displayTick;
}

void GameTick() {
    if (void (*hook)() = machine.gameHook.load()) hook();
}

void Fire(Ticker& t, double now, void (*onTick)()) {
    while (t.running && !t.held && now >= t.next) {
        t.next += t.period;
        if (t.next + t.period < now) t.next = now + t.period;
        onTick();
    }
}

// The routines may ask for the display tick themselves (the trace of a
// lights change does): a look from inside a routine fires nothing more.
void RunClocks() {
    static bool firing = false;
    if (firing) return;
    firing = true;
    const double now = emscripten_get_now();
    Fire(page.display, now, DisplayTick);
    Fire(page.game, now, GameTick);
    firing = false;
}

void Start(Ticker& t) {
    t.running = true;
    t.held = false;
    t.next = emscripten_get_now() + t.period;
}

void Hold(Ticker& t, bool held, double now) {
    if (!t.running || t.held == held) return;
    if (held)
        t.left = std::max(0.0, t.next - now);
    else
        t.next = now + t.left;
    t.held = held;
}

// Gives the browser its thread for about `ms` milliseconds (at least one
// turn of its event loop: drawing, sound and input happen there).
void Yield(double ms) {
    emscripten_sleep(static_cast<unsigned>(std::clamp(ms, 0.0, 1000.0)));
    RunClocks();
}

// ---- presenting ---------------------------------------------------------------------

uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b) {
    return 0xFF000000u | (uint32_t{b} << 16) | (uint32_t{g} << 8) | r;  // bytes R, G, B, A in memory
}

void ShowLights() {
    const uint32_t version = machine.lightsVersion.load();
    if (version == page.shownLights) return;
    page.shownLights = version;
    PageLights(machine.lights.load(), machine.lightsShown.load() ? 1 : 0);
}

void Present() {
    if (!page.screenUp) return;
    const int64_t tick = page.displayTick;
    if (machine.graphics) {
        uint32_t lut[256];
        for (int i = 0; i < 256; ++i)
            lut[i] = Rgba(PlatformDacTo8Bits(machine.dac[i][0]), PlatformDacTo8Bits(machine.dac[i][1]), PlatformDacTo8Bits(machine.dac[i][2]));
        page.rgba.resize(64000);
        for (int i = 0; i < 64000; ++i) page.rgba[i] = lut[machine.frameBuffer[i]];
        PagePresent(reinterpret_cast<const uint8_t*>(page.rgba.data()), 320, 200);
        std::memcpy(page.shownPicture, machine.frameBuffer, sizeof page.shownPicture);
        std::memcpy(page.shownDac, machine.dac, sizeof page.shownDac);
    } else {
        uint8_t dac8[256][3];
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) dac8[i][c] = PlatformDacTo8Bits(machine.dac[i][c]);
        const size_t pixels = static_cast<size_t>(kTextWidth) * kTextHeight;
        page.textRgb.resize(pixels * 3);
        TextRender(machine.text, dac8, tick, page.textRgb.data());
        page.rgba.resize(pixels);
        for (size_t i = 0; i < pixels; ++i)
            page.rgba[i] = Rgba(page.textRgb[3 * i], page.textRgb[3 * i + 1], page.textRgb[3 * i + 2]);
        PagePresent(reinterpret_cast<const uint8_t*>(page.rgba.data()), kTextWidth, kTextHeight);
    }
    ShowLights();
    page.lastPresent = tick;
    page.shownGraphics = machine.graphics;
}

// An idle present is due once per tick when the display may look
// different: the text screen (its cursor blinks), a changed picture or
// changed lights.
void PresentIfChanged() {
    if (!page.screenUp || page.displayTick <= page.lastPresent) return;
    const bool changed = !machine.graphics || !page.shownGraphics ||
                         std::memcmp(page.shownPicture, machine.frameBuffer, sizeof page.shownPicture) != 0 ||
                         std::memcmp(page.shownDac, machine.dac, sizeof page.shownDac) != 0 ||
                         machine.lightsVersion.load() != page.shownLights;
    if (changed) Present();
}

void TakeKeys() {
    if (PageTakeKey()) page.keyWaiting = true;
}

// Waits, yielding, until the display tick passes `tick`; yields at least
// once, so that a frame that came late still lets the browser show it.
void WaitPast(int64_t tick) {
    RunClocks();
    bool yielded = false;
    while (page.displayTick <= tick) {
        Yield(page.display.next - emscripten_get_now());
        yielded = true;
    }
    if (!yielded) Yield(0);
    TakeKeys();
}

}  // namespace

// ---- the back-end -----------------------------------------------------------------------

namespace {

bool Init(std::string*, int*) {
    page.displayTick = 0;
    page.display.running = page.game.running = false;
    page.screenUp = false;
    page.lastPresent = page.lastShown = -1;
    page.keyWaiting = false;
    page.shownLights = ~0u;
    PageTakeKey();  // the key that started the page is not one for the demo
    Start(page.display);
    return true;
}

void Shutdown() {
    page.display.running = false;
    page.game.running = false;
}

// The page is the display, there from the start: nothing to connect to.
void StartDisplay() {}

void ShowMode() {
    // Until the first graphics mode the text goes to the console only.
    if (!page.screenUp) {
        if (!machine.graphics) return;
        page.screenUp = true;
        PageShowScreen();
    }
    Present();
}

void FrameShown() {
    TakeKeys();
    if (!machine.options.uncapped)
        WaitPast(page.lastPresent);
    else
        Yield(0);
    if (page.displayTick > page.lastPresent) Present();
    page.lastShown = page.lastPresent;
}

void WaitRetrace() {
    WaitPast(page.displayTick);
    Present();
}

void Idle(WaitClock) {
    TakeKeys();
    PresentIfChanged();
    Yield(1);
}

bool KeyWaiting() {
    TakeKeys();
    return page.keyWaiting;
}

void DelayMs(int ms) {
    const double deadline = emscripten_get_now() + ms;
    for (;;) {
        TakeKeys();
        PresentIfChanged();
        const double left = deadline - emscripten_get_now();
        if (left <= 0) return;
        Yield(left);
    }
}

int64_t CurrentTick() {
    RunClocks();
    return page.displayTick;
}

int64_t LastShownTick() { return page.lastShown; }


void MouseRead(int* x, int* y, int* buttons) {
    const int packed = PageMouse();
    *x = 2 * std::clamp(packed & 511, 0, 319);
    *y = std::clamp((packed >> 9) & 255, 0, 199);
    *buttons = (packed >> 17) & 3;
}

void MouseCapture(bool on) { PageCapture(on ? 1 : 0); }


void HoldLastScreen() {
    // The last text screen stays, its cursor blinking, until a key or a click.
    if (!page.screenUp || machine.graphics) return;
    PlatformTrace("\"event\":\"hold\"");
    Present();
    PageTakeClick();
    for (;;) {
        if (PageTakeKey() || PageTakeClick()) return;
        PresentIfChanged();
        Yield(20);
    }
}

void AtExit() {}

// A seek plays on the virtual clock without giving the browser its thread:
// every tenth of a second it gets a turn, to show how far the seek has got.
void SeekStep(int64_t tick) {
    static double lastTurn = 0;
    const double now = emscripten_get_now();
    if (now - lastTurn < 100) return;
    lastTurn = now;
    PageSeeking(static_cast<double>(tick));
    emscripten_sleep(0);
}

// ---- the clocks, as the door starts, stops and holds them --------------------------------

// The clock starts again at the end of a seek, which ran on the virtual
// clock; the page's sound clock starts from the seek point too (the sound
// kit hands over to it at the seek's end).
void ClocksFrom(int64_t fromTick) {
    page.displayTick = fromTick;
    Start(page.display);
}

void ClocksStop() {
    page.display.running = false;
    page.game.running = false;
}

void ClocksPause(bool paused) {
    const double now = emscripten_get_now();
    Hold(page.display, paused, now);
    Hold(page.game, paused, now);
}

void GameClockStart() {
    if (!page.game.running) Start(page.game);
}

void GameClockStop() { page.game.running = false; }

int64_t GameTicks() { return machine.gameCount.load(); }

// The game clock runs by itself: a kept game waits for it.
void GameClockTo(int64_t tick) {
    while (GameTicksNow() < tick) PlatformIdle(WaitClock::Game);
}

bool MousePresent() { return true; }

constexpr Backend kWeb = {
    .name = "web",
    .init = Init,
    .shutdown = Shutdown,
    .startDisplay = StartDisplay,
    .showMode = ShowMode,
    .frameShown = FrameShown,
    .waitRetrace = WaitRetrace,
    .idle = Idle,
    .keyWaiting = KeyWaiting,
    .delayMs = DelayMs,
    .displayTick = CurrentTick,
    .lastShownTick = LastShownTick,
    .gameTicks = GameTicks,
    .gameClockTo = GameClockTo,
    .clocksFrom = ClocksFrom,
    .clocksStop = ClocksStop,
    .clocksPause = ClocksPause,
    .gameClockStart = GameClockStart,
    .gameClockStop = GameClockStop,
    .mousePresent = MousePresent,
    .mouseRead = MouseRead,
    .mouseCapture = MouseCapture,
    .holdLastScreen = HoldLastScreen,
    .atExit = AtExit,
    .seekStep = SeekStep,
};
static_assert(BackendComplete(kWeb));

}  // namespace

const Backend& ScreenBackend() { return kWeb; }

// The page offers a kept game as a download.
void WebGameKept(const std::string& text) { PageGameKept(text.data(), static_cast<int>(text.size())); }

}  // namespace nebula::plat
