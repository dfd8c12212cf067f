// window.cpp -- the machine in a window (SDL2).
//
// The 320x200 page, seen through the DAC, or the 640x400 text screen, is
// shown 4:3 (pixels 1.2 times taller than wide, as on the monitor of the
// time) and letterboxed in black, in a resizable window that opens at
// 960x720 (--scale, --fullscreen). Two ways of presenting:
//
//   own scaler  where no GPU can be had (Xvfb, VNC, a GL that is software
//               rendered): the picture is scaled in our own code straight
//               into the window's surface (picture_scaler.cpp), one pass,
//               no renderer to start. The display gives no vsync here.
//   renderer    with a GPU: the picture goes through a 256-entry colour
//               table into a streaming texture, is enlarged by whole
//               numbers into a render target and drawn into the 4:3 area
//               with linear filtering; presents wait for the refresh.
//
// Both give every picture row the same height, with soft edges only where
// the scale is not whole.
//
// Pacing: the demo draws at most one frame per 70 Hz tick. With vsync the
// frame pacer (frame_pacing.cpp) picks, from the refreshes the presents
// come back at, which tick each refresh shows and lets the demo draw it
// just in time; without, each tick's frame is drawn as the tick begins
// and shown at once. Either way a frame is on the screen a few
// milliseconds after the moment it was drawn for.
//
// Every call that waits pumps the window's events, so the window always
// answers: closing it ends the run with the mode's own exit code,
// Alt+Enter and F11 toggle fullscreen, F12 saves the picture shown, Pause
// holds everything until the next key; any other key (but lone modifiers
// and lock keys, which put nothing in a DOS keyboard buffer either) is "a
// key waiting" from then on. A button pressed since the game last read
// the mouse counts as pressed at its next read, so that a click that is
// over between two game ticks still shoots. The three lock lights are
// shown in the title bar and as lamps at the bottom right.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/exit_codes.h"
#include "art/icon.h"
#include "platform/paths.h"
#include "image/picture_scaler.h"
#include "image/png_write.h"
#include "backends/window/private/window_clock.h"
#include "platform/private/platform_internal.h"

namespace nebula::plat {

void WindowMouseCapture(bool on);  // below, with the table's other entries

namespace {

constexpr int kOpenScale = 3;  // the window opens at 3x, 960x720, where the screen has room

struct Window {
    SDL_Window* window = nullptr;
    bool videoUp = false;

    // The own scaler: the window's surface and what it is drawn from.
    bool software = false;
    ScalerCache scaler;
    SDL_Surface* lastSurface = nullptr;  // the surface last drawn into, and its size
    int lastSurfaceW = 0, lastSurfaceH = 0;
    bool lampsOverPicture = false;       // the last present drew lamps over the picture
    std::vector<uint32_t> source;  // the picture in the surface's pixel format

    // The renderer.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* picture = nullptr;  // 320x200 streaming
    SDL_Texture* text = nullptr;     // 640x400 streaming
    SDL_Texture* scaled = nullptr;   // whole-number enlargement, the render target
    int scaledWidth = 0, scaledHeight = 0;
    bool targets = false;  // the renderer can draw into textures
    void (*glFinish)() = nullptr;  // with vsync on GL: wait for the swap, so a present returns at its refresh

    // Pacing.
    bool vsync = false;        // presents wait for the refresh (asked for, and a renderer)
    int blockedPresents = 0;   // presents seen waiting: vsync is there
    RefreshGrid grid;
    int64_t drawTick = 0;      // the tick the frame being drawn is for
    double letGo = 0;          // when the demo was let go to draw it
    double submitted = 0;      // when the last present was handed over
    double work[32] = {};      // let-go to hand-over times of recent frames
    int workNext = 0;
    std::vector<float> lags, intervals;  // ms, for the trace's summary
    double lastFrameEnd = 0;

    int64_t lastPresent = -1;  // display tick of the last present
    bool redrawDue = false;    // the window changed size or lost its contents
    int64_t lastShown = -1;    // display tick at which the last frame was shown
    bool keyWaiting = false;
    // Buttons pressed since the game last read the mouse: a click that is
    // over by the next read still counts once (bit 0 left, bit 1 right).
    int clicks = 0;
    bool captureWanted = false;
    bool focused = true;
    uint32_t titleLights = ~0u;  // the lights version the last present showed
    std::string title;           // the window's title as set
    bool paused = false;         // Pause holds the show

    // What the last present showed: what a screenshot saves and a redraw
    // shows again, and how an idle present knows it is due.
    bool shownGraphics = false;
    int64_t shownTick = -1;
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

void DestroyRenderer() {
    if (w.scaled) SDL_DestroyTexture(w.scaled);
    if (w.picture) SDL_DestroyTexture(w.picture);
    if (w.text) SDL_DestroyTexture(w.text);
    if (w.renderer) SDL_DestroyRenderer(w.renderer);
    w.scaled = w.picture = w.text = nullptr;
    w.renderer = nullptr;
    w.scaledWidth = w.scaledHeight = 0;
    w.glFinish = nullptr;
}

[[noreturn]] void FailOpen(const std::string& why) {
    PlatformMessage(DisplayError(why));
    PlatformExit(kExitCantCreate);
}

void SetIcon() {
    constexpr int kIconSize = 32;  // window managers scale it; larger sizes cost start-up time
    std::vector<uint8_t> rgba = DrawIcon(kIconSize);
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), kIconSize, kIconSize, 32, kIconSize * 4,
                                                               SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(w.window, icon);
        SDL_FreeSurface(icon);
    }
}

// A GL whose renderer string names a software rasteriser.
bool SoftwareGl() {
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const unsigned char* name = getString(0x1F01);  // GL_RENDERER
    if (!name) return false;
    const std::string renderer(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (renderer.find(soft) != std::string::npos) return true;
    return false;
}

// A renderer that reaches a GPU (or, `named`, the one SDL_RENDER_DRIVER
// asks for, whatever it runs on); false (and none made) if there is none.
bool OpenRenderer(bool named) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (machine.options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    w.renderer = SDL_CreateRenderer(w.window, -1, flags);
    if (!w.renderer) return false;
    SDL_RendererInfo info;
    SDL_GetRendererInfo(w.renderer, &info);
    const std::string name = info.name ? info.name : "";
    const bool gl = name.rfind("opengl", 0) == 0;
    if (!named && (name == "software" || (gl && SoftwareGl()))) {
        DestroyRenderer();
        return false;
    }
    w.targets = SDL_RenderTargetSupported(w.renderer) == SDL_TRUE;
    w.picture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
    w.text = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kTextWidth,
                               kTextHeight);
    if (!w.picture || !w.text) FailOpen(SDL_GetError());
    SDL_SetTextureScaleMode(w.picture, SDL_ScaleModeNearest);
    SDL_SetTextureScaleMode(w.text, SDL_ScaleModeNearest);
    w.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    if (w.vsync && gl) w.glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    return true;
}

// The refresh rate of the screen the window is on, as a start for the
// refresh grid; a new screen is locked to afresh.
void ReadRefreshRate() {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(w.window);
    const double hz = display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    const double last = w.grid.last;
    w.grid = GridFromRate(hz);
    w.grid.last = last;
}

}  // namespace

void WindowStartDisplay() {
    if (w.videoUp) return;
    std::string error;
    if (!StartVideo(&error)) {
        PlatformMessage(error);
        PlatformExit(kExitCantCreate);
    }
    w.videoUp = true;
}

namespace {

void OpenWindow() {
    // The display is needed only from here on (or from the sound's start,
    // PlatformStartDisplay): the start-up's own lines and checks (a missing
    // sound configuration, a missing data file) come first.
    WindowStartDisplay();
    // --scale, or 3x, or the largest whole scale below 3 that fits the screen.
    // An explicit --scale that does not fit is brought down as well, with
    // one line: a window partly off the screen helps no one.
    const int asked = machine.options.scale > 0 ? machine.options.scale : kOpenScale;
    int scale = asked;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        while (scale > 1 && (320 * scale > usable.w || 240 * scale > usable.h)) --scale;
        if (machine.options.scale > 0 && scale < asked)
            PlatformMessage("--scale " + std::to_string(asked) + " (" + std::to_string(320 * asked) + "x" +
                            std::to_string(240 * asked) + ") does not fit the screen's " + std::to_string(usable.w) +
                            "x" + std::to_string(usable.h) + "; the window opens at --scale " + std::to_string(scale) +
                            " (" + std::to_string(320 * scale) + "x" + std::to_string(240 * scale) + ")");
    }
    // On a high-density screen the picture is drawn at the screen's own
    // resolution: presenting works in output pixels, the mouse in window units.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (machine.options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w.window = SDL_CreateWindow("t_nebula", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale, 240 * scale,
                                flags);
    if (!w.window) FailOpen(SDL_GetError());
    SDL_SetWindowMinimumSize(w.window, 320, 240);
    SetIcon();
    // A renderer named in SDL_RENDER_DRIVER is taken as asked ("software"
    // meaning the own scaler); otherwise one is made only where a GPU
    // may be reached.
    const char* driver = std::getenv("SDL_RENDER_DRIVER");
    const bool named = driver && *driver;
    const bool tryRenderer = named ? std::strcmp(driver, "software") != 0 : DisplayMayHaveGpu(w.window);
    w.software = !(tryRenderer && OpenRenderer(named));
    if (w.software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ReadRefreshRate();
    SDL_StopTextInput();
    int ww, wh;
    SDL_GetWindowSize(w.window, &ww, &wh);
    const bool full = (SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    PlatformTrace(std::string("\"event\":\"window\",\"presenting\":\"") + (w.software ? "own scaler" : "renderer") +
                  "\",\"vsync\":" + (w.vsync ? "true" : "false") + ",\"fullscreen\":" + (full ? "true" : "false") +
                  ",\"size\":\"" + std::to_string(ww) + "x" + std::to_string(wh) + "\"");
}

// ---- presenting ------------------------------------------------------------------

const uint8_t kLampLit[3] = {60, 230, 90}, kLampDark[3] = {40, 52, 44};

void Dac8(const uint8_t dac[256][3], uint8_t out[256][3]) {
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) out[i][c] = PlatformDacTo8Bits(dac[i][c]);
}

// The picture to show: the frame buffer and DAC given, or the text screen.
struct Shown {
    bool graphics;
    const uint8_t* picture;
    const uint8_t (*dac)[3];
};

// Whether a surface's pixels are 32 bits with 8-bit channels on byte
// boundaries, as the own scaler's mixing needs.
bool ScalerFormat(const SDL_PixelFormat* f) {
    if (f->BytesPerPixel != 4) return false;
    for (uint32_t mask : {f->Rmask, f->Gmask, f->Bmask}) {
        int shift = 0;
        while (shift < 32 && !((mask >> shift) & 1)) ++shift;
        if (shift % 8 != 0 || (mask >> shift) != 0xFF) return false;
    }
    return true;
}

// The own scaler: straight into the window's surface. False if the
// surface cannot take it (then a renderer is tried instead).
bool PresentOwn(const Shown& s, int64_t tick) {
    // No surface (a video driver without one of its own, as Wayland's) or
    // one of another pixel format: a renderer takes over.
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    if (!surface || !ScalerFormat(surface->format)) return false;
    uint8_t dac8[256][3];
    Dac8(s.dac, dac8);
    const SDL_PixelFormat* f = surface->format;
    int sw, sh;
    if (s.graphics) {
        sw = 320, sh = 200;
        uint32_t lut[256];
        for (int i = 0; i < 256; ++i) lut[i] = SDL_MapRGB(f, dac8[i][0], dac8[i][1], dac8[i][2]);
        w.source.resize(64000);
        for (int i = 0; i < 64000; ++i) w.source[i] = lut[s.picture[i]];
    } else {
        sw = kTextWidth, sh = kTextHeight;
        w.textRgb.resize(static_cast<size_t>(sw) * sh * 3);
        TextRender(machine.text, dac8, tick, w.textRgb.data());
        w.source.resize(static_cast<size_t>(sw) * sh);
        const uint8_t* p = w.textRgb.data();
        for (size_t i = 0; i < w.source.size(); ++i, p += 3) w.source[i] = SDL_MapRGB(f, p[0], p[1], p[2]);
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return true;
    uint32_t* out = static_cast<uint32_t*>(surface->pixels);
    const int pitch = surface->pitch / 4, ow = surface->w, oh = surface->h;
    const Rect area = PictureArea(ow, oh);
    const uint32_t black = SDL_MapRGB(f, 0, 0, 0);
    FillRect(out, pitch, ow, oh, {0, 0, ow, area.y}, black);
    FillRect(out, pitch, ow, oh, {0, area.y + area.h, ow, oh - area.y - area.h}, black);
    FillRect(out, pitch, ow, oh, {0, area.y, area.x, area.h}, black);
    FillRect(out, pitch, ow, oh, {area.x + area.w, area.y, ow - area.x - area.w, area.h}, black);
    // The surface keeps what was drawn into it, unless it is a new one (the
    // window changed size) or the lamps were drawn over the picture.
    const bool kept = surface == w.lastSurface && ow == w.lastSurfaceW && oh == w.lastSurfaceH && !w.lampsOverPicture &&
                      !w.redrawDue;
    w.lastSurface = surface, w.lastSurfaceW = ow, w.lastSurfaceH = oh;
    ScalePicture(w.source.data(), sw, sh, out, pitch, area, w.scaler, kept);
    w.lampsOverPicture = false;
    if (machine.lightsShown.load()) {
        const LampLayout lamps = LampsAt(ow, oh, area);
        const uint8_t flags = machine.lights.load();
        const uint8_t bits[3] = {0x20, 0x40, 0x10};
        for (int i = 0; i < 3; ++i) {
            const uint8_t* c = (flags & bits[i]) ? kLampLit : kLampDark;
            FillRect(out, pitch, ow, oh, lamps.lamps[i], SDL_MapRGB(f, c[0], c[1], c[2]));
        }
        const Rect& first = lamps.lamps[0];
        w.lampsOverPicture = first.x < area.x + area.w && first.y < area.y + area.h;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    w.submitted = ClockSeconds();
    SDL_UpdateWindowSurface(w.window);
    return true;
}

void FillPictureTexture(const Shown& s) {
    uint8_t dac8[256][3];
    Dac8(s.dac, dac8);
    uint32_t lut[256];
    for (int i = 0; i < 256; ++i)
        lut[i] = 0xFF000000u | (uint32_t{dac8[i][0]} << 16) | (uint32_t{dac8[i][1]} << 8) | dac8[i][2];
    void* pixels;
    int pitch;
    if (SDL_LockTexture(w.picture, nullptr, &pixels, &pitch) != 0) return;
    const uint8_t* src = s.picture;
    for (int y = 0; y < 200; ++y, src += 320) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch);
        for (int x = 0; x < 320; ++x) row[x] = lut[src[x]];
    }
    SDL_UnlockTexture(w.picture);
}

void FillTextTexture(const Shown& s, int64_t tick) {
    uint8_t dac8[256][3];
    Dac8(s.dac, dac8);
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

void PresentRenderer(const Shown& s, int64_t tick) {
    SDL_Texture* source = s.graphics ? w.picture : w.text;
    const int sw = s.graphics ? 320 : kTextWidth, sh = s.graphics ? 200 : kTextHeight;
    if (s.graphics)
        FillPictureTexture(s);
    else
        FillTextTexture(s, tick);

    int ow, oh;
    SDL_GetRendererOutputSize(w.renderer, &ow, &oh);
    const Rect a = PictureArea(ow, oh);
    const SDL_Rect area{a.x, a.y, a.w, a.h};
    SDL_Texture* final = source;
    if (w.targets) {
        // The smallest whole enlargement of each axis that covers the area;
        // the linear pass then only ever shrinks it a little (or not at all:
        // at 960x720 the columns are copied 1:1).
        const int fx = std::clamp((area.w + sw - 1) / sw, 1, std::max(1, 8192 / sw));
        const int fy = std::clamp((area.h + sh - 1) / sh, 1, std::max(1, 8192 / sh));
        if (w.scaledWidth != sw * fx || w.scaledHeight != sh * fy) {
            if (w.scaled) SDL_DestroyTexture(w.scaled);
            w.scaled = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, sw * fx,
                                         sh * fy);
            w.scaledWidth = w.scaledHeight = 0;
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
    if (machine.lightsShown.load()) {
        const LampLayout lamps = LampsAt(ow, oh, a);
        const uint8_t flags = machine.lights.load();
        const uint8_t bits[3] = {0x20, 0x40, 0x10};
        for (int i = 0; i < 3; ++i) {
            const uint8_t* c = (flags & bits[i]) ? kLampLit : kLampDark;
            const Rect& r = lamps.lamps[i];
            const SDL_Rect lamp{r.x, r.y, r.w, r.h};
            SDL_SetRenderDrawColor(w.renderer, c[0], c[1], c[2], 255);
            SDL_RenderFillRect(w.renderer, &lamp);
        }
    }
    w.submitted = ClockSeconds();
    SDL_RenderPresent(w.renderer);
    if (w.glFinish) w.glFinish();
}

// The title says what is on and whether Pause holds the show; it changes
// only with those, not with every flash of the lamps (which the window
// draws), and is plain ASCII, which every window manager shows as it is.
void UpdateTitle() {
    w.titleLights = machine.lightsVersion.load();
    std::string title = "t_nebula";
    if (machine.lightsShown.load()) title += " - lights (Num, Caps, Scroll Lock at the bottom right)";
    if (w.paused) title += " - paused (any key goes on)";
    if (title == w.title) return;
    w.title = title;
    SDL_SetWindowTitle(w.window, title.c_str());
}

void ApplyPointer();

// Shows `s` as the picture of display tick `tick`.
void PresentShown(const Shown& s, int64_t tick) {
    if (!w.window) return;
    if (w.software && !PresentOwn(s, tick)) {
        // A surface the scaler cannot draw into: a renderer after all.
        w.software = false;
        if (!OpenRenderer(false)) {
            w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
            if (!w.renderer) FailOpen(SDL_GetError());
            w.targets = false;
            w.picture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
            w.text = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kTextWidth,
                                       kTextHeight);
            if (!w.picture || !w.text) FailOpen(SDL_GetError());
        }
    }
    if (!w.software) PresentRenderer(s, tick);
    UpdateTitle();
    w.lastPresent = DisplayClockTick();
    w.redrawDue = false;
    w.shownTick = tick;
    if (w.shownGraphics != s.graphics) {
        w.shownGraphics = s.graphics;
        ApplyPointer();
    }
    if (s.graphics && s.picture != w.shownPicture) {
        std::memcpy(w.shownPicture, s.picture, sizeof w.shownPicture);
        std::memcpy(w.shownDac, s.dac, sizeof w.shownDac);
    }
}

// Shows the machine's display as it is now.
void Present(int64_t tick) { PresentShown({machine.graphics, machine.frameBuffer, machine.dac}, tick); }

// Shows again what was shown last (a window uncovered or resized, a pause).
void Redraw() {
    if (w.shownGraphics)
        PresentShown({true, w.shownPicture, w.shownDac}, w.shownTick);
    else
        Present(DisplayClockTick());
}

// An idle present is due once per tick when the display may look
// different: the text screen (its cursor blinks), a changed picture, or a
// window that was resized or uncovered while the picture stood still.
void PresentIfChanged() {
    if (!w.window || DisplayClockTick() <= w.lastPresent) return;
    const bool changed = w.redrawDue || !machine.graphics || !w.shownGraphics ||
                         std::memcmp(w.shownPicture, machine.frameBuffer, sizeof w.shownPicture) != 0 ||
                         std::memcmp(w.shownDac, machine.dac, sizeof w.shownDac) != 0 ||
                         machine.lightsVersion.load() != w.titleLights;
    if (changed) Present(DisplayClockTick());
}

// ---- screenshots -------------------------------------------------------------

// Saves what the window shows: the 320x200 picture as the headless shots
// are (indexed, with the DAC as palette) and a 1600x1200 copy of it, each
// pixel a 5x6 block; or the text screen. Files that exist are not
// overwritten: the name takes a number instead.
void SaveScreenshot() {
    namespace fs = std::filesystem;
    const int64_t tick = w.shownTick;
    // Beside the data when the demo runs in its data folder, as it always
    // did; started anywhere else (from the desktop menu, in the home
    // folder) into the user's pictures folder. The line below names it.
    fs::path dir = machine.options.shotDir;
    if (!machine.options.shotDirGiven && !PlatformDataDirIsCurrent()) {
        const std::string pictures = UserPicturesDir();
        if (!pictures.empty()) dir = fs::path(pictures) / "t_nebula";
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    char base[40];
    std::snprintf(base, sizeof base, "shot-%06lld", static_cast<long long>(tick));
    std::string name = base;
    for (int n = 2; fs::exists(dir / (name + ".png")) || fs::exists(dir / (name + "-1600x1200.png")); ++n)
        name = std::string(base) + "-" + std::to_string(n);
    std::vector<std::string> files;
    std::string error;
    bool ok;
    if (w.shownGraphics) {
        uint8_t dac8[256][3];
        Dac8(w.shownDac, dac8);
        files = {(dir / (name + ".png")).string(), (dir / (name + "-1600x1200.png")).string()};
        std::vector<uint8_t> large(1600 * 1200);
        for (int y = 0; y < 1200; ++y)
            for (int x = 0; x < 1600; ++x) large[static_cast<size_t>(y) * 1600 + x] = w.shownPicture[(y / 6) * 320 + x / 5];
        ok = image::WriteIndexedPng(files[0], 320, 200, w.shownPicture, dac8, &error) &&
             image::WriteIndexedPng(files[1], 1600, 1200, large.data(), dac8, &error);
    } else {
        uint8_t dac8[256][3];
        Dac8(machine.dac, dac8);
        files = {(dir / (name + ".png")).string()};
        std::vector<uint8_t> rgb(static_cast<size_t>(kTextWidth) * kTextHeight * 3);
        TextRender(machine.text, dac8, tick, rgb.data());
        ok = image::WriteRgbPng(files[0], kTextWidth, kTextHeight, rgb.data(), &error);
    }
    if (!ok) {
        PlatformMessage("cannot save a screenshot: " + error);
        return;
    }
    std::string list, json;
    for (size_t i = 0; i < files.size(); ++i) {
        list += (i ? " and " : "") + files[i];
        json += (i ? "," : "") + PlatformJsonString(files[i]);
    }
    PlatformMessage("screenshot " + list);
    PlatformTraceAt(tick, "\"event\":\"screenshot\",\"files\":[" + json + "]");
}

// ---- events ----------------------------------------------------------------------

// The pointer is hidden over the window while it shows a picture (the
// game draws its own cursor); over a text screen, which a click ends, it
// shows.
void ApplyPointer() {
    const int wanted = (w.captureWanted || w.shownGraphics) ? SDL_DISABLE : SDL_ENABLE;
    if (SDL_ShowCursor(SDL_QUERY) != wanted) SDL_ShowCursor(wanted);
}

void ApplyCapture() {
    if (!w.window) return;
    SDL_SetWindowGrab(w.window, (w.captureWanted && w.focused) ? SDL_TRUE : SDL_FALSE);
    ApplyPointer();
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

// What an event means to the window, whoever is waiting.
enum class Meaning { None, Key, Click, Close, Pause };

// Handles what is the window's own (fullscreen keys, F12, focus, redraws)
// and says what else the event is.
Meaning Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return Meaning::Close;
        case SDL_KEYDOWN: {
            const SDL_Keycode k = e.key.keysym.sym;
            if (IsFullscreenKey(e.key)) {
                if (!e.key.repeat) ToggleFullscreen();
                return Meaning::None;
            }
            if (k == SDLK_F12) {
                if (!e.key.repeat) SaveScreenshot();
                return Meaning::None;
            }
            if (IsShiftOrLockKey(k)) return Meaning::None;
            if (k == SDLK_PAUSE) return e.key.repeat ? Meaning::None : Meaning::Pause;
            return Meaning::Key;
        }
        case SDL_MOUSEBUTTONDOWN:
            return Meaning::Click;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return Meaning::Close;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    w.focused = false;
                    ApplyCapture();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    w.focused = true;
                    ApplyCapture();
                    break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    ReadRefreshRate();
                    w.redrawDue = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_EXPOSED:
                    w.redrawDue = true;
                    break;
                default:
                    break;
            }
            return Meaning::None;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            w.redrawDue = true;
            return Meaning::None;
        default:
            return Meaning::None;
    }
}

[[noreturn]] void Close() {
    PlatformCheckStop();  // a close that a stop signal caused ends as that signal
    PlatformExit(CloseExitCode());
}

// The Pause key: everything stands still, the picture stays, until the
// next key (Pause again or any other, which is not passed on). The
// window's own keys still work meanwhile.
void HoldPaused() {
    PauseBegin();
    w.paused = true;
    if (w.window) UpdateTitle();
    // The game's hold on the mouse is let go meanwhile.
    const bool captured = w.captureWanted;
    if (captured) WindowMouseCapture(false);
    const double start = ClockSeconds();
    for (;;) {
        PlatformCheckStop();
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, 50)) continue;
        const Meaning m = Handle(e);
        if (m == Meaning::Close) Close();
        if (m == Meaning::Key || m == Meaning::Pause) break;
        if (w.redrawDue) Redraw();
    }
    if (captured) WindowMouseCapture(true);
    w.paused = false;
    if (w.window) UpdateTitle();
    PauseEnd(std::llround((ClockSeconds() - start) * 70));
}

void Pump() {
    PlatformCheckStop();
    if (!w.videoUp) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (Handle(e)) {
            case Meaning::Close:
                Close();
            case Meaning::Key:
                w.keyWaiting = true;
                break;
            case Meaning::Pause:
                HoldPaused();
                break;
            case Meaning::Click:
                if (e.button.button == SDL_BUTTON_LEFT) w.clicks |= 1;
                if (e.button.button == SDL_BUTTON_RIGHT) w.clicks |= 2;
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

// ---- pacing ------------------------------------------------------------------------

// How long before its refresh the demo is let go to draw a frame: the
// longest of the recent frames' drawing, and a margin.
double Lead() {
    const double longest = *std::max_element(std::begin(w.work), std::end(w.work));
    return std::clamp(longest + 0.0015, 0.002, 0.012);
}

// A frame's present has come back at `end`.
void NoteFrame(double end) {
    w.work[w.workNext] = w.submitted - w.letGo;
    w.workNext = (w.workNext + 1) % static_cast<int>(std::size(w.work));
    if (w.vsync) {
        // Presents that wait show that vsync is really there (some
        // systems take the flag and never wait).
        if (end - w.submitted > 0.002) w.blockedPresents = std::min(w.blockedPresents + 1, 1000);
        if (w.blockedPresents >= 3) GridObserve(w.grid, end);
    }
    w.lags.push_back(static_cast<float>((end - w.letGo) * 1000));
    if (w.lastFrameEnd > 0) w.intervals.push_back(static_cast<float>((end - w.lastFrameEnd) * 1000));
    w.lastFrameEnd = end;
}

// Waits, with the window answering, until the plan lets the demo draw.
void WaitForPlan(const FramePlan& plan) {
    for (;;) {
        Pump();
        const int64_t tick = DisplayClockTick();
        const double now = ClockSeconds();
        if (tick >= plan.tick && now >= plan.drawAt) return;
        const double left = plan.drawAt - now;
        if (tick < plan.tick)
            DisplayClockWaitPast(plan.tick - 1, 4);
        else
            std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, 0.004)));
    }
}

void LetGo() {
    w.drawTick = DisplayClockTick();
    w.letGo = ClockSeconds();
}

std::string Percentiles(std::vector<float> v) {
    if (v.empty()) return "null";
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(q * v.size()))]; };
    char text[160];
    std::snprintf(text, sizeof text, "{\"p1\":%.2f,\"median\":%.2f,\"p99\":%.2f,\"max\":%.2f}", at(0.01), at(0.5),
                  at(0.99), v.back());
    return text;
}

}  // namespace

bool WindowInit(std::string* error) {
    w.lastPresent = w.lastShown = w.shownTick = -1;
    w.redrawDue = false;
    w.keyWaiting = false;
    w.clicks = 0;
    w.captureWanted = false;
    w.focused = true;
    w.titleLights = ~0u;
    w.title.clear();
    w.paused = false;
    w.blockedPresents = 0;
    w.lags.clear();
    w.intervals.clear();
    w.lastFrameEnd = 0;
    std::fill(std::begin(w.work), std::end(w.work), 0.0);
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, machine.options.vsync ? "1" : "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // SIGINT and SIGTERM are the platform's own (PlatformCheckStop): SDL
    // would turn them into a quit, which ends with 0.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    (void)error;  // the display is opened with the window, at the first graphics mode
    // A seek plays up to its point on the virtual clock; the real one
    // starts where it ends.
    if (!machine.seeking) DisplayClockStart();
    return true;
}

void WindowShutdown() {
    DisplayClockStop();
    GameClockStop();
    DestroyRenderer();
    if (w.window) SDL_DestroyWindow(w.window);
    w.window = nullptr;
    w.software = false;
    w.lastSurface = nullptr;
    w.vsync = false;
    w.grid = RefreshGrid{};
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
    Present(DisplayClockTick());
    Pump();
    LetGo();
}

void WindowFrameShown() {
    Pump();
    if (machine.options.uncapped) {
        // As fast as the demo draws; a frame that comes before the next
        // tick is dropped in the same tick.
        if (DisplayClockTick() > w.lastPresent) Present(DisplayClockTick());
        w.lastShown = w.lastPresent;
        return;
    }
    Present(w.drawTick);
    NoteFrame(ClockSeconds());
    w.lastShown = w.drawTick;
    WaitForPlan(PlanNextFrame(w.grid, DisplayClockNow(), w.drawTick, ClockSeconds(), Lead()));
    LetGo();
}

void WindowWaitRetrace() {
    WaitPast(DisplayClockTick());
    Present(DisplayClockTick());
    LetGo();
}

void WindowIdle() {
    Pump();
    PresentIfChanged();
    Sleep1ms();
    LetGo();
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
        if (std::chrono::steady_clock::now() >= deadline) break;
        Sleep1ms();
    }
    LetGo();
}

int64_t WindowDisplayTick() { return DisplayClockTick(); }
int64_t WindowLastShownTick() { return w.lastShown; }

void WindowHoldLastScreen() {
    if (!w.window || machine.graphics) return;
    PlatformTrace("\"event\":\"hold\"");
    Present(DisplayClockTick());
    for (;;) {
        PlatformCheckStop();
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 20)) {
            const Meaning m = Handle(e);
            if (m == Meaning::Close || m == Meaning::Click || (m == Meaning::Key && !e.key.repeat)) return;
        }
        PresentIfChanged();
    }
}

void WindowAtExit() {
    if (!w.window) return;
    PlatformTrace(std::string("\"event\":\"pacing\",\"presenting\":\"") + (w.software ? "own scaler" : "renderer") +
                  "\",\"vsync\":" + (w.vsync ? "true" : "false") + ",\"locked\":" + (w.grid.locked ? "true" : "false") +
                  ",\"refresh_hz\":" + (w.grid.period > 0 ? std::to_string(1 / w.grid.period) : "null") +
                  ",\"frames\":" + std::to_string(w.lags.size()) + ",\"lag_ms\":" + Percentiles(w.lags) +
                  ",\"interval_ms\":" + Percentiles(w.intervals));
}

void WindowMouseRead(int* x, int* y, int* buttons) {
    *x = 320, *y = 100, *buttons = 0;
    Pump();  // the clicks up to now
    if (!w.window) return;
    int mx, my, ww, wh;
    const uint32_t state = SDL_GetMouseState(&mx, &my);
    SDL_GetWindowSize(w.window, &ww, &wh);
    const Rect area = PictureArea(ww, wh);
    if (area.w <= 0 || area.h <= 0) return;
    const int column = std::clamp((mx - area.x) * 320 / area.w, 0, 319);
    const int row = std::clamp((my - area.y) * 200 / area.h, 0, 199);
    *x = 2 * column, *y = row;
    *buttons = ((state & SDL_BUTTON_LMASK) ? 1 : 0) | ((state & SDL_BUTTON_RMASK) ? 2 : 0) | w.clicks;
    w.clicks = 0;
}

void WindowMouseCapture(bool on) {
    w.captureWanted = on;
    w.clicks = 0;  // a click on the title screen is no shot
    ApplyCapture();
}

// ---- the table -----------------------------------------------------------------

namespace {

bool Init(std::string* error, int*) { return WindowInit(error); }
void Idle(WaitClock) { WindowIdle(); }
int64_t GameTicks() { return machine.gameCount.load(); }
// The game clock runs by itself: a kept game waits for it.
void GameClockTo(int64_t tick) {
    while (GameTicksNow() < tick) PlatformIdle(WaitClock::Game);
}
void ClocksStop() {
    DisplayClockStop();
    GameClockStop();
}
bool MousePresent() { return true; }

constexpr Backend kWindow = {
    .name = "window",
    .init = Init,
    .shutdown = WindowShutdown,
    .startDisplay = WindowStartDisplay,
    .showMode = WindowOpenForMode,
    .frameShown = WindowFrameShown,
    .waitRetrace = WindowWaitRetrace,
    .idle = Idle,
    .keyWaiting = WindowKeyWaiting,
    .delayMs = WindowDelayMs,
    .displayTick = WindowDisplayTick,
    .lastShownTick = WindowLastShownTick,
    .gameTicks = GameTicks,
    .gameClockTo = GameClockTo,
    .clocksFrom = DisplayClockStart,
    .clocksStop = ClocksStop,
    .clocksPause = ClocksPause,
    .gameClockStart = GameClockStart,
    .gameClockStop = GameClockStop,
    .mousePresent = MousePresent,
    .mouseRead = WindowMouseRead,
    .mouseCapture = WindowMouseCapture,
    .holdLastScreen = WindowHoldLastScreen,
    .atExit = WindowAtExit,
};
static_assert(BackendComplete(kWindow));

}  // namespace

const Backend& ScreenBackend() { return kWindow; }

}  // namespace nebula::plat
