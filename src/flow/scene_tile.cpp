// scene_tile.cpp -- the second scene: rotating, zooming tiles over a trail.
//
// A 128x128 tile is rotated, scaled and repeated over the screen and blended
// into the previous frame, which leaves a fading trail; an overlay picture
// sits over the lower part while the palette settles from white. From row
// 641 the overlay goes, the trail itself zooms outward, the brightness
// pulses with channel 9 and each loud beat reverses the spin.
#include <cmath>

#include "flow/scenes.h"
#include "gfx/filters.h"
#include "gfx/palette.h"
#include "gfx/pcx.h"
#include "gfx/random.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "sound/tick.h"

namespace nebula {

int32_t SpinAngle = 10000;
int32_t SpinSpeed = 4;
int32_t SpinDirection = 1;
int32_t LastFlipRow = 0;  // survives the scene's Prepare
uint16_t TilePulseBar = 0;

constexpr int kPulseChannel = 9;
constexpr uint16_t kOverlayStart = 41480;  // pixel (200, 129): the overlay's part of the page

// From glaring white down to brightness 127 at row 415. Rows below 383 make
// the 16-bit brightness larger still.
void TileSettlePaletteStep(uint16_t s) {
    if (s < 416)
        FadePalette(255, 127, static_cast<uint16_t>(639 - 16 * static_cast<uint16_t>(s - 383)), 0);
}

// Brightness with the channel's bar; a silent channel wraps to 65535.
void TilePulsePaletteStep(uint16_t s, uint16_t pulseBar) {
    if (s > 640) FadePalette(255, 127, static_cast<uint16_t>((pulseBar - 32) * 4 + 127), 0);
}

// A loud beat reverses the spin with a new speed of 1 to 6 per frame, at
// most once per song row.
void TileSpinOnBeat(uint16_t s) {
    if (TilePulseBar > 60 && s > LastFlipRow) {
        SpinDirection = -SpinDirection;
        LastFlipRow = s;
        SpinSpeed = SpinDirection * (Random(6) + 1);
    }
}

void LayOverlayUnderTiles(Page tiles, Page overlay) {
    ZeroWords(tiles, kOverlayStart, 12180);
    CopyNonZero(overlay, tiles, kOverlayStart, 63000);
    ClearPage(overlay);
}

void RotateTiles(int32_t tick, int32_t spinAngle, uint16_t pulseBar, Page tiles, Page target) {
    const long double t = tick;
    const long double scale = std::cos(t / 73) + 2.6L - static_cast<long double>(pulseBar) / 100;
    const int32_t centreX = RoundReal(std::cos(t / 85) * 150) + 160;
    const int32_t centreY = RoundReal(std::sin(t / 63) * 90) + 100;
    // Only the low 16 bits of the angle are passed on.
    RotozoomTile(tiles, target, static_cast<uint16_t>(spinAngle), scale, static_cast<int16_t>(centreX),
                 static_cast<int16_t>(centreY));
}

void StampOverlay(Page tiles, Page frame) { CopyNonZero(tiles, frame, kOverlayStart, 64000); }

void TileScenePrepare() {
    SetDac(0, 63, 63, 63);
    ClearPage(Vga);
    ClearPage(PageC);
    ClearPage(PageB);
    LoadPcx(PageC, kDataArchive, 255, 0, kTilePicture);
    LoadPcx(PageB, kDataArchive, 255, 0, kOverlayPicture);  // and the palette
    LayOverlayUnderTiles(PageC, PageB);
    FadePalette(255, 127, 512, 0);
    SpinAngle = 10000;
    TilePulseBar = 0;
    SpinSpeed = 4;
    SpinDirection = 1;
}

// Unseen (the objects' Prepare clears the pages), the palette, the spin
// and the random generator move on as they do under the pictures.
static void TileFrame(bool drawn) {
    sound::GetInformation();
    const uint16_t s = sound::SongRow();
    TileSettlePaletteStep(s);
    const int32_t tick = sound::TickCount.load();

    if (s > 640) {
        TilePulseBar = sound::PlayerInfoPtr->channels[kPulseChannel].volumeBar;
        if (drawn) {
            const int32_t zoom = RoundReal(std::sin(static_cast<long double>(s) / 3) * 7) + 110;
            ZoomPage(PageB, PageA, static_cast<uint16_t>(zoom), 160, 100);
            CopyPage(PageA, PageB);
        }
        TilePulsePaletteStep(s, TilePulseBar);
        TileSpinOnBeat(s);
    }

    SpinAngle += SpinSpeed;
    if (!drawn) return PlatformFrameShown();
    RotateTiles(tick, SpinAngle, TilePulseBar, PageC, PageA);
    BlendPages(PageA, PageB, 0, 64000);
    if (s < 640) StampOverlay(PageC, PageB);
    CopyPage(PageB, Vga);
}

void TileSceneDrawFrame() { TileFrame(true); }
void TileSceneUnseenFrame() { TileFrame(false); }

}  // namespace nebula
