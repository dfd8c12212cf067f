// platform.h -- the machine the demo runs on.
//
// The demo core was written for a PC with a VGA card, a BIOS and a sound
// card. This header is the one small interface through which the core reaches
// what stands in for that machine: a display that shows the 320x200 `Vga`
// page through a 256-entry DAC palette (or an 80x25 text screen), the
// retrace, the keyboard, the mouse, the 70 Hz display clock and the 18.2 Hz
// game clock, the keyboard lights and the console.
//
// Behind it sit the back-ends (platform/backend.h, src/backends), chosen at
// start: a window (SDL2), or the browser page in the browser build, and a
// headless one with a virtual clock for tests, recordings and seeks. No SDL
// type appears here; only src/backends/window and src/sound include SDL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nebula {

// Options of this program's own, beyond the one mode word: how it shows,
// sounds, records and is driven.
struct PlatformOptions {
    bool headless = false;
    bool uncapped = false;                // no 70 Hz cap on shown frames
    bool noMouse = false;                 // act as if no mouse driver is loaded
    std::vector<int64_t> keyAt;           // headless: a key is waiting once the display tick reaches one of these
    std::vector<int64_t> shotAt;          // headless: save the display when these ticks end (sorted)
    std::string shotDir = ".";            // where the shots go
    bool shotDirGiven = false;            // --shot-dir or the settings chose it (else F12 may use the pictures folder)
    std::string traceFile;                // JSON lines of events, empty for none
    std::string wavFile;                  // write the music that was played here
    std::string mouseScript;              // "TICK X Y BUTTONS" lines (game ticks); a kept game plays back
    std::string saveInput;                // keep the game played as a mouse script in this file
    std::string contactSheet;             // headless: one picture of frames every few seconds
    std::string dataDir;                  // the data files' folder; empty: found as paths.h says
    // Start part-way into the music video: at the first frame of scene
    // seekScene (1..7), at display tick seekTick, or at the first frame
    // drawn once the song has reached row seekRow. At most one is set;
    // seekText is the option as the user gave it, for messages.
    int seekScene = 0;
    int64_t seekTick = -1;
    int32_t seekRow = -1;
    std::string seekText;
    bool SeekRequested() const { return seekScene > 0 || seekTick >= 0 || seekRow >= 0; }
    // A file the run is asked to make: a recording, a WAV, a trace, shots
    // or a contact sheet.
    bool OutputRequested() const {
        return !recordFile.empty() || !wavFile.empty() || !traceFile.empty() || !shotAt.empty() ||
               !contactSheet.empty();
    }
    bool realLights = true;               // false: the light show leaves the real keyboard alone (--lights none)
    std::vector<std::string> lightsDevices;  // event devices to drive instead of looking (--lights-device)
    int64_t maxTicks = 252000;            // headless: stop (exit 75) past this display tick; an hour
    bool vsync = true;                    // window: present in step with the display's refresh
    bool fullscreen = false;              // window: start fullscreen
    int scale = 0;                        // window: open at scale x (320x240); 0 = 3, or less on a small screen
    int volume = 100;                     // 0..100: the loudness of the sound output (not of the WAV)
    int64_t pauseAt = -1;                 // headless: pause when this display tick ends ...
    int64_t pauseTicks = 0;               // ... for this many ticks
    // A video of the run (headless); the codecs follow the file's extension.
    std::string recordFile;
    int recordWidth = 1600, recordHeight = 1200;  // 320x200 at 5x6 pixels each: 4:3
    int recordFps = 70;                   // 1..70; below 70 each frame is the tick showing at its instant
    int recordQuality = -1;               // crf-like, lower is better; -1 for the codec's default
    bool recordLamps = true;              // the keyboard lights drawn in a corner once they are used
    // Started from the desktop menu (--menu): without a sound configuration
    // the default one is written instead of stopping with "Run setup dude!".
    bool fromMenu = false;
};

// Start and stop. PlatformInit opens no window yet: the display stays in
// "text mode" (console lines go to standard output) until
// PlatformSetGraphicsMode, and the window back-end needs a display only
// from then on (without one it ends the program there, exit 73). Returns false with a one-line message and the
// exit code that goes with it (exit_codes.h) on failure.
// Calling it again starts afresh (tests do); PlatformShutdown closes the
// window and the trace without ending the program. `exitCode`, if given,
// receives the exit code the failure calls for (exit_codes.h: 73 an output
// that cannot be created or no display, 65/66 a bad or unreadable mouse
// script).
bool PlatformInit(const PlatformOptions& options, std::string* error, int* exitCode = nullptr);
void PlatformShutdown();
const PlatformOptions& PlatformGetOptions();
bool PlatformHeadless();

// Registered clean-ups run, last registered first, by PlatformExit before
// the window closes, on every way out: the normal end, every fatal error, a
// failed output and a stop by SIGINT, SIGTERM or SIGHUP. This is where a
// subsystem finishes its outputs (the sound system closes the WAV file
// here) and gives back what it changed on the machine, so that no exit
// leaves the music running or a file half written. A routine runs on the
// main thread, once; it may report a failed output (below).
void PlatformAtExit(void (*fn)());

// Ends the program: runs the clean-ups, gives the keyboard lights back,
// finishes the contact sheet, writes the trace's exit event, closes the
// window and exits with `code` (74 instead of 0 or 1 if an output failed).
[[noreturn]] void PlatformExit(int code);

// A requested output (a shot, the WAV file, the trace, the contact sheet,
// a recording) could not be written: `line` says which and why. Safe from
// any thread; the first report is kept. The program stops at its next wait
// point (or, reported during the clean-ups, at its exit) with that line on
// standard error and exit code 74.
void PlatformOutputFailed(const std::string& line);

// Stop requests. SIGINT, SIGTERM and SIGHUP only note the signal (a second
// one while the first is being handled ends the program at once); every
// wait point of both back-ends calls PlatformCheckStop, which then ends the
// program through PlatformExit with 128 + the signal number, or with 74
// after a failed output. Long work without a wait point may call it too.
void PlatformCheckStop();

// A failed file operation: says on standard error which file and what went
// wrong (and, for one of the demo's data files, a second line saying how
// to mend it), then PlatformExit with the DOS error number (2 file not
// found, 3 path not found, 5 access denied, 100 read error, 101 write
// error, 103 file not open).
[[noreturn]] void PlatformFailIo(int dosCode, const std::string& file, const std::string& what);
// Out of memory: exit code 203.
[[noreturn]] void PlatformFailMemory(const std::string& what);
// From here on a failed allocation by operator new ends the program with
// 203 as PlatformFailMemory does, instead of throwing std::bad_alloc
// (PlatformInit calls it; the programs' entries call it first thing).
void PlatformCatchOutOfMemory();
// One line on standard error, "t_nebula: " and `line`, on a line of its
// own: a console line left open ("Loading..") is ended first.
// Control characters and bytes that are no UTF-8 (a path from --data or
// XDG_CONFIG_HOME may hold any) are shown as '?'.
void PlatformMessage(const std::string& line);
// `text` with every control character and every byte that is no part of
// valid UTF-8 replaced by '?'.
std::string PlatformPrintable(const std::string& text);

// Seeking. A run that starts part-way into the show first plays everything
// before that point on the virtual clock, as fast as it can: nothing is
// shown, heard, saved, recorded or traced, while every scene, the music and
// the clocks move on exactly as in a full run. PlatformSeeking is true from
// PlatformInit until the seek ends: the platform ends it when the display
// tick reaches seekTick; the timeline ends it for the scene and row
// targets. From then on the run goes on as a normal one, its ticks counted
// from the start of the show (in the window, the display clock and the
// sound output start there). The routines given to PlatformOnSeekEnd run
// when it ends (the sound system starts its real output there).
bool PlatformSeeking();
// While seeking: frames drawn again, for the pictures alone. Until it is
// turned off, a frame shown runs the frame hook (the demo's own counters
// move on as at the end of a tick) and nothing else: no tick ends, no clock
// or music moves, nothing is saved or recorded.
void PlatformReplayFrames(bool on);
void PlatformEndSeek();
void PlatformOnSeekEnd(void (*fn)());

// Display modes. Graphics: 320x200 with the 256-entry DAC, which starts with
// the standard VGA palette, and `Vga` cleared. Text: the 80x25 text screen
// of the credits, cleared, with the text-mode DAC colours. Both are traced.
// Connects to the display the window will open on, ahead of the first
// graphics mode; without one the run ends here (73) with one line. The
// start-up calls it just before it starts the sound, so that the sound
// output's own complaints do not come first.
void PlatformStartDisplay();
void PlatformSetGraphicsMode();
void PlatformSetTextMode();

// The 65536-byte frame buffer `Vga` (its first 64000 bytes are shown).
uint8_t* PlatformFrameBuffer();

// DAC registers, 6-bit values. PlatformGetDac is for the back-ends and tests;
// the demo itself never reads the DAC back.
void PlatformSetDac(uint8_t index, uint8_t r, uint8_t g, uint8_t b);
void PlatformGetDac(uint8_t index, uint8_t rgb[3]);
// A 6-bit DAC value widened to 8 bits, so that 63 becomes 255, as a screen
// shows it.
inline uint8_t PlatformDacTo8Bits(uint8_t v) {
    v &= 63;
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}
// The DAC register that text colour 0..15 of the text mode goes through.
uint8_t PlatformTextColourRegister(uint8_t colour);

// A finished frame was copied to `Vga`: show it. Paced to the 70 Hz display
// clock (at most one new frame per tick); in the headless back-end it ends
// the current display tick.
void PlatformFrameShown();

// Waits for the start and then the end of a vertical retrace (ends a display
// tick headless).
void PlatformWaitRetrace();

// Called from every busy-wait loop of the core (a wait for a key, for the
// game clock, for a number of milliseconds). In the window it keeps the
// window alive and sleeps briefly; headless it moves the virtual clock on to
// the next tick of the clock that is waited for.
enum class WaitClock { Display, Game };
void PlatformIdle(WaitClock clock);

// "A key is waiting": true when a key has been pressed and not read. Keys are
// never read by the demo; the test does not take the key out of any queue.
bool PlatformKeyWaiting();

// Busy wait of a number of milliseconds (the game's 20 ms flash); keeps the
// window answering. Headless it ends ceil(ms * 70 / 1000) display ticks.
void PlatformDelayMs(int ms);

// The display clock: a routine called once per display tick (70 Hz). The
// sound system installs FrameHook here (SyncToScreen) and removes it.
void PlatformSetFrameHook(void (*hook)());
// The current display tick of the platform's own clock (virtual headless).
int64_t PlatformDisplayTick();
// The display tick at which the last frame was shown.
int64_t PlatformLastShownTick();

// Headless audio: a routine that the virtual clock calls once per display
// tick to have one seventieth of a second of music mixed (the sound system
// installs it; nothing in the window back-end calls it).
void PlatformSetAudioPump(void (*pump)());
// The routine installed (null for none), so that a benchmark can time it.
void (*PlatformAudioPump())();

// Pause: the machine stands still, as a DOS machine on its Pause key. The
// display tick, the game clock and the frame hook stop; the sound system
// stops its output through the routine it installs here (true: pause,
// false: go on), so that the song position stands still too.
void PlatformSetPauseHook(void (*hook)(bool paused));

// The exit code a close of the window ends the run with: the running
// mode's own (0, the default, for the music video; 1 for the game and the
// hidden picture).
void PlatformSetCloseExitCode(int code);
// Headless: the music on its way to a recording (--record). The sound
// system announces its sample format when it starts, hands over each
// pump's samples (interleaved; 8-bit unsigned or 16-bit signed) and says
// how long a song lasts when it starts one (an estimate for the progress).
// Without a recording these do nothing.
void PlatformAudioFormat(int rate, int channels, int bits);
void PlatformAudioMixed(const uint8_t* samples, int frames);
void PlatformSongLength(int64_t milliseconds);

// The game clock (18.2 Hz). Start/stop correspond to hooking and unhooking
// the BIOS timer-tick interrupt; `hook` is called at every game tick.
void PlatformStartGameClock(void (*hook)());
void PlatformStopGameClock();

// Mouse in 640x200 driver units, as the mouse driver reports them
// (x is halved by the caller into 320 columns). Ranges as set by the game.
bool PlatformMousePresent();
void PlatformMouseReset();
void PlatformMouseRange(int xMin, int yMin, int xMax, int yMax);
void PlatformMouseRead(int* x, int* y, int* buttons);  // bit 0 left, bit 1 right
void PlatformMouseCapture(bool on);

// The game's course as the game reports it: its start (with a digest of
// the targets as spawned), each hit and miss, and its end. A game being
// kept (--save-input, the window's last game) writes it down; the playback
// of a kept game checks that it goes the same way.
enum class GameEventKind { Start, Hit, Miss, End };
struct GameEvent {
    GameEventKind kind;
    int64_t tick;         // the game clock
    int32_t target;       // Hit, Miss: the target; Start: the number of targets
    int32_t score;
    int32_t energy;
    uint32_t digest = 0;  // Start: the targets as spawned
    const char* reason = "";  // End: "key", "energy" or "all hit"
};
void PlatformGameEvent(const GameEvent& event);

// Keyboard lights: the BIOS keyboard-flag byte (bit 4 Scroll Lock, bit 5
// Num Lock, bit 6 Caps Lock) is written here. The lamps (window, trace)
// always show it; between PlatformClaimKeyboardLights and
// PlatformReleaseKeyboardLights the real keyboard's three lights follow it
// too, through the text console or evdev, whichever works (one line on
// standard error says which). The lock states are never changed. Release
// gives the lights back as they were; PlatformExit, a plain exit and a
// crash release as well, and releasing twice is harmless.
void PlatformSetLights(uint8_t keyboardFlags);
void PlatformClaimKeyboardLights();
void PlatformReleaseKeyboardLights();

// Text screen: the 16 text colours are DAC registers (0-5, 7, 20, 56-63).
// Console output: before the graphics mode to standard output only; from
// PlatformSetTextMode (CloseGraphics) on, also to the text screen.
void PlatformConsoleWrite(const std::string& text);
// To standard output only, the terminal's copy of the console: for what the
// port adds there and the demo's own text screen never showed.
void PlatformTerminalWrite(const std::string& text);

// `text` as a JSON string, quotes included: '"' and '\' escaped, control
// characters as \u00XX. For every name or text a trace line carries.
std::string PlatformJsonString(const std::string& text);
// Trace: one JSON object per line, with the current display tick put first.
// `fields` is the rest of the object, e.g. "\"event\":\"mode\",\"mode\":\"text\"".
void PlatformTrace(const std::string& fields);
void PlatformTraceAt(int64_t tick, const std::string& fields);
// While a hold is on, trace lines wait; when it ends they are written in
// tick order. For a line that is known only after lines of later ticks may
// have come (a scene's start, traced at its first frame's tick).
void PlatformTraceHold(bool on);

}  // namespace nebula
