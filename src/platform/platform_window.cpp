// platform_window.cpp -- the machine in a window (SDL2).
//
// The 320x200 page, seen through the DAC, or the 640x400 text screen, is
// shown 4:3 (pixels 1.2 times taller than wide, as on the monitor of the
// time) and letterboxed in black, in a resizable window that opens at
// 960x720. SDL2 has no paletted textures, so each present converts the
// picture through a 256-entry colour table into a streaming texture,
// scales that by whole numbers (one per axis) with nearest sampling into a
// render target, and draws the target into the 4:3 area with linear filtering:
// every picture row comes out the same height, with soft edges only where
// the final scale is not whole.
//
// Frames are paced by the 70 Hz display clock: at most one present per
// tick. Every call that waits pumps the window's events, so the window
// always answers: closing it ends the program (exit code 0), Alt+Enter
// and F11 toggle fullscreen, any other key (but lone modifiers and lock
// keys, which put nothing in a DOS keyboard buffer either) is "a key
// waiting" from then on. The three lock lights are shown in the title
// bar, and in the letterbox when there is room for them.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/icon.h"
#include "platform/platform_internal.h"

namespace nebula::plat {

namespace {

constexpr int kOpenScale = 3;  // the window opens at 3x, 960x720, where the screen has room

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* picture = nullptr;  // 320x200 streaming
    SDL_Texture* text = nullptr;     // 640x400 streaming
    SDL_Texture* scaled = nullptr;   // whole-number enlargement, the render target
    int scaledWidth = 0, scaledHeight = 0;
    bool targets = false;  // the renderer can draw into textures
    bool videoUp = false;

    int64_t lastPresent = -1;  // display tick of the last present
    bool redrawDue = false;    // the window changed size or lost its contents
    int64_t lastShown = -1;    // display tick at which the last frame was shown
    bool keyWaiting = false;
    bool captureWanted = false;
    bool focused = true;
    uint32_t titleLights = ~0u;  // the lights version the title shows

    // What the last present showed, to tell whether an idle present is due.
    bool shownGraphics = false;
    uint8_t shownPicture[64000];
    uint8_t shownDac[256][3];

    std::vector<uint8_t> textRgb;
};
Window w;

// ---- opening the display -----------------------------------------------------

std::string DisplayError(const std::string& why) {
    return "cannot open a display (" + why + "); use --headless to run without one";
}

// Starts SDL video on a driver that shows a real picture. SDL would fall
// back to its invisible "offscreen" driver when nothing else works; that
// is refused, unless SDL_VIDEODRIVER asks for a driver by name.
bool StartVideo(std::string* error) {
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    if (forced && *forced) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        *error = DisplayError(SDL_GetError());
        return false;
    }
    const bool x11 = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
    const bool wayland = std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY");
    std::string why = (x11 || wayland) ? "" : "neither DISPLAY nor WAYLAND_DISPLAY is set";
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        // Without their variable these only fail, and libwayland says so
        // on standard error.
        if ((name == "x11" && !x11) || (name == "wayland" && !wayland)) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        if (name == "x11")
            why = std::string("no X server answers at DISPLAY=") + std::getenv("DISPLAY") + ": " + SDL_GetError();
        else if (name == "wayland")
            why = std::string("no Wayland compositor answers at WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY") +
                  ": " + SDL_GetError();
        else if (why.empty())
            why = name + ": " + SDL_GetError();
    }
    *error = DisplayError(why.empty() ? "no video driver could start" : why);
    return false;
}

void DestroyScaled() {
    if (w.scaled) SDL_DestroyTexture(w.scaled);
    w.scaled = nullptr;
    w.scaledWidth = w.scaledHeight = 0;
}

[[noreturn]] void FailOpen(const std::string& why) {
    std::fflush(stdout);
    std::fprintf(stderr, "t_nebula: %s\n", DisplayError(why).c_str());
    PlatformExit(1);
}

void SetIcon() {
    constexpr int kIconSize = 64;
    std::vector<uint8_t> rgba = DrawIcon(kIconSize);
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), kIconSize, kIconSize, 32, kIconSize * 4,
                                                               SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(w.window, icon);
        SDL_FreeSurface(icon);
    }
}

void OpenWindow() {
    // 3x, or the largest whole scale that fits a smaller screen.
    int scale = kOpenScale;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        while (scale > 1 && (320 * scale > usable.w || 240 * scale > usable.h)) --scale;
    // On a high-density screen the picture is drawn at the screen's own
    // resolution: Present works in the renderer's pixels, the mouse in
    // window units.
    w.window = SDL_CreateWindow("t_nebula", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale, 240 * scale,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w.window) FailOpen(SDL_GetError());
    SDL_SetWindowMinimumSize(w.window, 320, 240);
    SetIcon();
    w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
    if (!w.renderer) FailOpen(SDL_GetError());
    w.targets = SDL_RenderTargetSupported(w.renderer) == SDL_TRUE;
    w.picture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
    w.text = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kTextWidth,
                               kTextHeight);
    if (!w.picture || !w.text) FailOpen(SDL_GetError());
    SDL_SetTextureScaleMode(w.picture, SDL_ScaleModeNearest);
    SDL_SetTextureScaleMode(w.text, SDL_ScaleModeNearest);
    SDL_StopTextInput();
}

// ---- presenting ------------------------------------------------------------------

// The 4:3 area of an output of ow x oh pixels, centred.
SDL_Rect PictureArea(int ow, int oh) {
    SDL_Rect r;
    if (static_cast<int64_t>(ow) * 3 > static_cast<int64_t>(oh) * 4) {
        r.h = oh, r.w = (oh * 4 + 1) / 3;
    } else {
        r.w = ow, r.h = (ow * 3 + 2) / 4;
    }
    r.x = (ow - r.w) / 2, r.y = (oh - r.h) / 2;
    return r;
}

void FillPicture() {
    uint32_t lut[256];
    for (int i = 0; i < 256; ++i)
        lut[i] = 0xFF000000u | (uint32_t{Expand6(machine.dac[i][0])} << 16) |
                 (uint32_t{Expand6(machine.dac[i][1])} << 8) | Expand6(machine.dac[i][2]);
    void* pixels;
    int pitch;
    if (SDL_LockTexture(w.picture, nullptr, &pixels, &pitch) != 0) return;
    const uint8_t* src = machine.frameBuffer;
    for (int y = 0; y < 200; ++y, src += 320) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch);
        for (int x = 0; x < 320; ++x) row[x] = lut[src[x]];
    }
    SDL_UnlockTexture(w.picture);
}

void FillText(int64_t tick) {
    uint8_t dac8[256][3];
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) dac8[i][c] = Expand6(machine.dac[i][c]);
    w.textRgb.resize(static_cast<size_t>(kTextWidth) * kTextHeight * 3);
    TextRender(machine.text, dac8, tick, w.textRgb.data());
    void* pixels;
    int pitch;
    if (SDL_LockTexture(w.text, nullptr, &pixels, &pitch) != 0) return;
    const uint8_t* src = w.textRgb.data();
    for (int y = 0; y < kTextHeight; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch);
        for (int x = 0; x < kTextWidth; ++x, src += 3)
            row[x] = 0xFF000000u | (uint32_t{src[0]} << 16) | (uint32_t{src[1]} << 8) | src[2];
    }
    SDL_UnlockTexture(w.text);
}

// The lock lights as three small lamps, Num, Caps, Scroll, in the
// bottom-right corner of the letterbox, if it has room.
void DrawLights(int ow, int oh, const SDL_Rect& area) {
    if (!machine.lightsShown.load()) return;
    constexpr int kLamp = 8, kSpace = 6;
    constexpr int kRow = 3 * kLamp + 4 * kSpace;
    // Room in the bar below the picture or in the bar to its right.
    const bool roomBelow = oh - (area.y + area.h) >= kLamp + 2 * kSpace;
    const bool roomRight = ow - (area.x + area.w) >= kRow;
    if (!roomBelow && !roomRight) return;
    const int x = ow - kRow + kSpace, y = oh - kLamp - kSpace;
    const uint8_t flags = machine.lights.load();
    const uint8_t bits[3] = {0x20, 0x40, 0x10};
    for (int i = 0; i < 3; ++i) {
        SDL_Rect lamp{x + i * (kLamp + kSpace), y, kLamp, kLamp};
        if (flags & bits[i])
            SDL_SetRenderDrawColor(w.renderer, 60, 230, 90, 255);
        else
            SDL_SetRenderDrawColor(w.renderer, 40, 52, 44, 255);
        SDL_RenderFillRect(w.renderer, &lamp);
    }
}

void UpdateTitle() {
    const uint32_t version = machine.lightsVersion.load();
    if (version == w.titleLights) return;
    w.titleLights = version;
    std::string title = "t_nebula";
    if (machine.lightsShown.load()) {
        const uint8_t flags = machine.lights.load();
        auto lamp = [&](uint8_t bit) { return (flags & bit) ? "\xE2\x97\x8F" : "\xE2\x97\x8B"; };  // filled, open circle
        title += std::string("   Num ") + lamp(0x20) + "  Caps " + lamp(0x40) + "  Scroll " + lamp(0x10);
    }
    SDL_SetWindowTitle(w.window, title.c_str());
}

void Present() {
    if (!w.renderer) return;
    const bool graphics = machine.graphics;
    const int64_t tick = DisplayClockTick();
    SDL_Texture* source = graphics ? w.picture : w.text;
    const int sw = graphics ? 320 : kTextWidth, sh = graphics ? 200 : kTextHeight;
    if (graphics)
        FillPicture();
    else
        FillText(tick);

    int ow, oh;
    SDL_GetRendererOutputSize(w.renderer, &ow, &oh);
    const SDL_Rect area = PictureArea(ow, oh);
    SDL_Texture* final = source;
    if (w.targets) {
        // The smallest whole enlargement of each axis that covers the area;
        // the linear pass then only ever shrinks it a little (or not at all:
        // at 960x720 the columns are copied 1:1).
        const int fx = std::clamp((area.w + sw - 1) / sw, 1, std::max(1, 8192 / sw));
        const int fy = std::clamp((area.h + sh - 1) / sh, 1, std::max(1, 8192 / sh));
        if (w.scaledWidth != sw * fx || w.scaledHeight != sh * fy) {
            DestroyScaled();
            w.scaled = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, sw * fx,
                                         sh * fy);
            if (w.scaled) {
                SDL_SetTextureScaleMode(w.scaled, SDL_ScaleModeLinear);
                w.scaledWidth = sw * fx, w.scaledHeight = sh * fy;
            }
        }
        if (w.scaled && SDL_SetRenderTarget(w.renderer, w.scaled) == 0) {
            SDL_RenderCopy(w.renderer, source, nullptr, nullptr);
            SDL_SetRenderTarget(w.renderer, nullptr);
            final = w.scaled;
        }
    }
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    SDL_RenderCopy(w.renderer, final, nullptr, &area);
    DrawLights(ow, oh, area);
    SDL_RenderPresent(w.renderer);
    UpdateTitle();

    w.lastPresent = tick;
    w.redrawDue = false;
    w.shownGraphics = graphics;
    if (graphics) {
        std::memcpy(w.shownPicture, machine.frameBuffer, sizeof w.shownPicture);
        std::memcpy(w.shownDac, machine.dac, sizeof w.shownDac);
    }
}

// An idle present is due once per tick when the display may look
// different: the text screen (its cursor blinks), a changed picture, or a
// window that was resized or uncovered while the picture stood still.
void PresentIfChanged() {
    if (!w.renderer || DisplayClockTick() <= w.lastPresent) return;
    const bool changed = w.redrawDue || !machine.graphics || !w.shownGraphics ||
                         std::memcmp(w.shownPicture, machine.frameBuffer, sizeof w.shownPicture) != 0 ||
                         std::memcmp(w.shownDac, machine.dac, sizeof w.shownDac) != 0 ||
                         machine.lightsVersion.load() != w.titleLights;
    if (changed) Present();
}

// ---- events ----------------------------------------------------------------------

void ApplyCapture() {
    if (!w.window) return;
    SDL_SetWindowGrab(w.window, (w.captureWanted && w.focused) ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(w.captureWanted ? SDL_DISABLE : SDL_ENABLE);
}

void ToggleFullscreen() {
    if (!w.window) return;
    const bool full = (SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(w.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    w.redrawDue = true;
}

bool IsFullscreenKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode k = key.keysym.sym;
    return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT));
}

// Keys that put nothing into the keyboard buffer on their own.
bool IsShiftOrLockKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL:
        case SDLK_LALT: case SDLK_RALT: case SDLK_LGUI: case SDLK_RGUI: case SDLK_MODE:
        case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR: case SDLK_SCROLLLOCK:
            return true;
        default:
            return false;
    }
}

void Pump() {
    PlatformCheckStop();
    if (!w.videoUp) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                PlatformCheckStop();  // a quit that a stop signal caused ends as that signal
                PlatformExit(0);
            case SDL_KEYDOWN:
                if (IsFullscreenKey(e.key)) {
                    if (!e.key.repeat) ToggleFullscreen();
                } else if (!IsShiftOrLockKey(e.key.keysym.sym)) {
                    w.keyWaiting = true;
                }
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        PlatformExit(0);
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        w.focused = false;
                        ApplyCapture();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        w.focused = true;
                        ApplyCapture();
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_EXPOSED:
                        w.redrawDue = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                w.redrawDue = true;
                break;
            default:
                break;
        }
    }
}

void Sleep1ms() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// Waits, with the window answering, until the display tick passes `tick`.
void WaitPast(int64_t tick) {
    while (DisplayClockTick() <= tick) {
        DisplayClockWaitPast(tick, 4);
        Pump();
    }
}

}  // namespace

bool WindowInit(std::string* error) {
    w.lastPresent = w.lastShown = -1;
    w.redrawDue = false;
    w.keyWaiting = false;
    w.captureWanted = false;
    w.focused = true;
    w.titleLights = ~0u;
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // SIGINT and SIGTERM are the platform's own (PlatformCheckStop): SDL
    // would turn them into a quit, which ends with 0.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!StartVideo(error)) return false;
    w.videoUp = true;
    // A seek plays up to its point on the virtual clock; the real one
    // starts where it ends.
    if (!machine.seeking) DisplayClockStart();
    return true;
}

void WindowShutdown() {
    DisplayClockStop();
    GameClockStop();
    DestroyScaled();
    if (w.picture) SDL_DestroyTexture(w.picture);
    if (w.text) SDL_DestroyTexture(w.text);
    if (w.renderer) SDL_DestroyRenderer(w.renderer);
    if (w.window) SDL_DestroyWindow(w.window);
    w.picture = w.text = nullptr;
    w.renderer = nullptr;
    w.window = nullptr;
    if (w.videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    w.videoUp = false;
}

void WindowOpenForMode() {
    // Until the first graphics mode the text screen is the terminal: an
    // error reported in text mode before it opens no window just to close it.
    if (!w.window) {
        if (!machine.graphics) return;
        OpenWindow();
    }
    Present();
    Pump();
}

void WindowFrameShown() {
    Pump();
    if (!machine.options.uncapped) WaitPast(w.lastPresent);
    if (DisplayClockTick() > w.lastPresent) Present();
    // The tick the present began in (a present may end in the next one);
    // an uncapped frame that came too soon is dropped in the same tick.
    w.lastShown = w.lastPresent;
}

void WindowWaitRetrace() {
    WaitPast(DisplayClockTick());
    Present();
}

void WindowIdle() {
    Pump();
    PresentIfChanged();
    Sleep1ms();
}

bool WindowKeyWaiting() {
    Pump();
    return w.keyWaiting;
}

void WindowDelayMs(int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        Pump();
        PresentIfChanged();
        if (std::chrono::steady_clock::now() >= deadline) return;
        Sleep1ms();
    }
}

int64_t WindowDisplayTick() { return DisplayClockTick(); }
int64_t WindowLastShownTick() { return w.lastShown; }

void WindowMouseReset() {}

void WindowMouseRead(int* x, int* y, int* buttons) {
    *x = 320, *y = 100, *buttons = 0;
    if (!w.window) return;
    int mx, my, ww, wh;
    const uint32_t state = SDL_GetMouseState(&mx, &my);
    SDL_GetWindowSize(w.window, &ww, &wh);
    const SDL_Rect area = PictureArea(ww, wh);
    if (area.w <= 0 || area.h <= 0) return;
    const int column = std::clamp((mx - area.x) * 320 / area.w, 0, 319);
    const int row = std::clamp((my - area.y) * 200 / area.h, 0, 199);
    *x = 2 * column, *y = row;
    *buttons = ((state & SDL_BUTTON_LMASK) ? 1 : 0) | ((state & SDL_BUTTON_RMASK) ? 2 : 0);
}

void WindowMouseCapture(bool on) {
    w.captureWanted = on;
    ApplyCapture();
}

}  // namespace nebula::plat
