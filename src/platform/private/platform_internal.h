// platform_internal.h -- what the door shares with the rooms behind it.
//
// platform_common.cpp keeps the machine state that the back-ends see (the
// frame buffer, the DAC, the text screen, the hooks, the trace) and hands
// the time-dependent calls to the back-end chosen at PlatformInit:
// backends/headless (a virtual clock) or backends/window (SDL2 and its
// real-time clocks; backends/web in the browser build). The capture reads
// the display from here.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"

namespace nebula::plat {

// ---- the emulated 80x25 text screen (textscreen.cpp) --------------------

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kTextWidth = kTextColumns * 8;   // 640 pixels
constexpr int kTextHeight = kTextRows * 16;    // 400 pixels

struct TextScreen {
    uint8_t chars[kTextRows][kTextColumns];
    uint8_t attrs[kTextRows][kTextColumns];
    int row = 0, column = 0;
};

// Blank cells in light grey on black, cursor at the top left.
void TextClear(TextScreen& screen);
// Writes like the BIOS teletype: '\n' starts the next line, '\r' returns to
// column 0, the 81st character wraps and the 26th line scrolls up.
void TextWrite(TextScreen& screen, const std::string& text);
// The DAC register that text colour 0..15 goes through.
uint8_t TextColourDacRegister(int colour);
// The picture of the text screen, 640x400 RGB, through `dac` (8-bit
// values); the cursor blinks with the display tick.
void TextRender(const TextScreen& screen, const uint8_t dac8[256][3], int64_t tick, uint8_t* rgb);

// ---- palettes (vga_palette.cpp) ------------------------------------------

// The 256 registers as the BIOS loads them for mode 13h.
void DefaultGraphicsDac(uint8_t dac[256][3]);
// The registers as the BIOS loads them for text mode 3 (the 64 EGA
// colours in 0..63, the rest black).
void DefaultTextDac(uint8_t dac[256][3]);

// ---- the shared machine state (platform_common.cpp) ----------------------

struct Machine {
    PlatformOptions options;
    bool initialised = false;
    bool graphics = false;    // in the 320x200 mode
    bool textScreen = false;  // the text mode was set: console text goes to the text screen
    bool seeking = false;     // playing the show up to the seek point on the virtual clock
    // The run's own back-end, and the one the time-dependent calls go to
    // now (the virtual clock while seeking): chosen at PlatformInit.
    const Backend* run = &ScreenBackend();
    const Backend* now = &ScreenBackend();
    bool replaying = false;   // PlatformReplayFrames: a frame shown ends no tick
    alignas(64) uint8_t frameBuffer[65536] = {};  // on a cache line, as the pages are
    uint8_t dac[256][3] = {};
    TextScreen text;
    std::atomic<void (*)()> frameHook{nullptr};
    std::atomic<void (*)()> audioPump{nullptr};
    std::atomic<void (*)()> gameHook{nullptr};
    std::atomic<void (*)(bool)> pauseHook{nullptr};
    int closeExitCode = 0;
    std::atomic<uint8_t> lights{0};       // the keyboard-flag byte last written
    std::atomic<bool> lightsShown{false};  // a lights write has come since the start
    std::atomic<uint32_t> lightsVersion{0};
    // Mouse driver ranges, in driver units.
    int mouseXMin = 0, mouseXMax = 639, mouseYMin = 0, mouseYMax = 199;
    // The game: its ticks since the game clock started, the tick of the
    // last mouse read (-1 before the first), and whether it is in play
    // (between the captures of the mouse).
    std::atomic<int64_t> gameCount{0};
    int64_t lastRead = -1;
    bool inPlay = false;
};
extern Machine machine;

// The display as it is seen now, as 8-bit RGB: 320x200 in the graphics mode,
// 640x400 in text mode.
void RenderDisplay(int64_t tick, std::vector<uint8_t>* rgb, int* width, int* height);
// Saves the display as a shot: indexed in the graphics mode, RGB in text mode.
bool SaveDisplayPng(const std::string& file, int64_t tick, std::string* error);

// Whether `file` can be written, found at the start so that a run does not
// play to its end for an output that is then lost. An existing file is left
// as it is, one that did not exist is not left behind. False with the reason.
bool CanCreate(const std::string& file, std::string* reason);
// Pause and resume for both back-ends: traced, with the sound system told
// and (in the window) the clocks held.
void PauseBegin();
void PauseEnd(int64_t pausedTicks);
int CloseExitCode();
// The game ticks that have passed: since the start headless (where mouse
// scripts count them from), since the game clock started in the window.
int64_t GameTicksNow();

// A routine run before console text goes to the terminal (the recorder's
// progress line makes room for it); none by default.
void SetConsoleWillWrite(void (*fn)());

// A routine that PlatformExit hands the exit code to before anything else,
// instead of ending the process: the fuzz targets throw from it, so that a
// loader that refuses its input ends one run and not the fuzzer. It must not
// return. None is set in the program.
void SetExitInterceptor(void (*interceptor)(int code));

// The browser page: the game just played, kept as a mouse script, which
// the page offers as a download (backends/web/web.cpp).
void WebGameKept(const std::string& text);

}  // namespace nebula::plat
