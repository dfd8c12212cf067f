// scene_tunnel.cpp -- the fourth scene: a flight down a textured tunnel.
//
// Two tables hold, for each pixel of the top-left quarter of the screen, a
// depth into the tunnel and an angle around its axis. Each frame reads the
// wall texture at (row = depth + time, column = angle), so the wall streams
// towards the viewer one texture row per tick; the quarter is mirrored to
// fill the screen, blurred and framed in black. The square roots and
// arctangents are paid once, when the tables are built.
#include <algorithm>
#include <cmath>
#include <vector>

#include "flow/scenes.h"
#include "flow/startup.h"
#include "flow/unseen.h"
#include "gfx/filters.h"
#include "gfx/palette.h"
#include "gfx/pcx.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "sound/tick.h"

namespace nebula {

uint16_t TunnelStartRow = 0;

constexpr uint8_t kFarColour = 230;       // the far end of the tunnel
constexpr uint8_t kTextureTailFill = 120; // the page tail of the wall texture

void BuildDistanceTable(Page page) {
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 160; ++x) {
            const long double dx = 160 - x + 0.1L, dy = 100 - y + 0.1L;
            const int32_t d = RoundReal(std::sqrt(dx * dx + dy * dy));
            page[kDistanceTableOffset + y * 320 + x] = static_cast<uint8_t>(std::min(250, 2320 / d));
        }
    }
}

void BuildAngleTable(Page page) {
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 160; ++x) {
            const long double slope = static_cast<long double>(y - 100) / (x - 160);
            page[kAngleTableOffset + y * 320 + x] = static_cast<uint8_t>(RoundReal(std::atan(slope) * 68 + 127));
        }
    }
}

void DrawTunnelQuadrant(int32_t tick, Page tables, Page texture, Page target) {
    const uint8_t* distance = tables + kDistanceTableOffset;
    const uint8_t* angle = tables + kAngleTableOffset;
    for (int y = 0; y < 100; ++y) {
        const int row = y * 320;
        for (int x = 0; x < 160; ++x) {
            const int i = row + x;
            const uint8_t a = angle[i];
            const int32_t depth = TunnelWave[a] + distance[i];
            const uint16_t v = static_cast<uint16_t>(depth + tick);
            const uint8_t t = texture[static_cast<uint16_t>(v * 320u + a)];
            // Deep pixels show the far colour, unless the texel is 255; once
            // depth + time passes 65535 the wrapped row is never deep.
            if (static_cast<int32_t>(v) - tick > 230 && t < 255)
                target[i] = kFarColour;
            else
                target[i] = static_cast<uint8_t>(t + depth);
        }
    }
}

// Fade in over 127 rows from the scene's first row. The difference is
// signed: a song that has looped back below TunnelStartRow passes the test too,
// and its negative difference reaches the fade as a wrapped 16-bit value.
void TunnelFadeInStep(uint16_t s, uint16_t startRow) {
    const int32_t since = static_cast<int32_t>(s) - static_cast<int32_t>(startRow);
    if (since < 127) FadePalette(255, 127, static_cast<uint16_t>(since), 0);
}

void TunnelFadeOutStep(uint16_t s) {
    if (s > 2880) {
        const int32_t brightness = std::max(0, 128 - 2 * (static_cast<int32_t>(s) - 2880));
        FadePalette(255, 127, static_cast<uint16_t>(brightness), 0);
    }
}

void FillTunnelTextureTail(Page texture) {
    // The texture is read at any 16-bit offset: the tail holds a plain colour.
    for (uint32_t p = kPictureBytes; p < kPageBytes; ++p) texture[p] = kTextureTailFill;
}

// The blurred picture before its border: the blur carries the page's tail
// from frame to frame and on into the next scenes.
static void BlurredTunnel(int32_t tick, Page tables, Page texture, Page target) {
    DrawTunnelQuadrant(tick, tables, texture, target);
    MirrorQuarter(target);
    BlurPage(target);
}

// Unseen, the tail of PageA that the blur carries on: each frame's clock.
static CarriedPage TunnelCarry;
static std::vector<int32_t> TunnelTicks;

static void TunnelCarryStep(Page page, Page, size_t frame) { BlurredTunnel(TunnelTicks[frame], PageC, PageB, page); }

void TunnelFrame(int32_t tick, Page tables, Page texture, Page target) {
    BlurredTunnel(tick, tables, texture, target);
    for (int16_t y : {0, 1, 199, 198}) HLine(0, 319, y, 0, target);
    for (int16_t x : {0, 319, 1, 318}) VLine(0, 199, x, 0, target);
}

void TunnelScenePrepare() {
    ClearPage(Vga);
    LoadPcx(PageB, kDataArchive, 255, 0, kTunnelPicture);
    FillTunnelTextureTail(PageB);
    BuildHuePalette();
    FadePalette(255, 127, 0, 0);
    BuildDistanceTable(PageC);
    BuildAngleTable(PageC);
    // The row the previous scene's last frame saw.
    TunnelStartRow = sound::SongRow();
    TunnelTicks.clear();
}

static void TunnelSceneFrame(bool drawn) {
    sound::GetInformation();
    const uint16_t s = sound::SongRow();
    TunnelFadeInStep(s, TunnelStartRow);
    const int32_t t = sound::TickCount.load();
    if (drawn) {
        TunnelFrame(t, PageC, PageB, PageA);
        CopyPage(PageA, Vga);
    } else {
        // The landscape's Prepare blurs PageA again, through the tail.
        if (TunnelTicks.empty()) CarryBegin(TunnelCarry, PageA, kPictureBytes, kPageBytes);
        TunnelTicks.push_back(t);
        CarryFrame(TunnelCarry, s + kCarryRows > kTunnelSceneEnd, TunnelCarryStep);
        if (s > kTunnelSceneEnd) CarryEnd(TunnelCarry, TunnelCarryStep);
        PlatformFrameShown();
    }
    TunnelFadeOutStep(s);
}

void TunnelSceneDrawFrame() { TunnelSceneFrame(true); }

// Each frame's picture comes from its clock alone but for PageA's tail; the
// textures and tables do not change in the scene, and the palette steps
// depend on the song row alone.
bool TunnelSceneCarryToLastFrame(size_t frames) {
    if (frames != TunnelTicks.size() || frames <= kCarryFrames) return false;
    return CarryBracket(PageA, kPictureBytes, kPageBytes, frames - 1 - kCarryFrames, frames - 1, TunnelCarryStep);
}
void TunnelSceneUnseenFrame() { TunnelSceneFrame(false); }

}  // namespace nebula
