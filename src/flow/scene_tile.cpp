// scene_tile.cpp -- the second scene: rotating, zooming tiles over a trail.
//
// A 128x128 tile is rotated, scaled and repeated over the screen and blended
// into the previous frame, which leaves a fading trail; an overlay picture
// sits over the lower part while the palette settles from white. From row
// 641 the overlay goes, the trail itself zooms outward, the brightness
// pulses with channel 9 and each loud beat reverses the spin.
#include <cmath>
#include <cstring>
#include <vector>

#include "flow/scenes.h"
#include "flow/unseen.h"
#include "gfx/blend.h"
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

// How far the trail is magnified each frame from row 641 on, in 1/128.
static uint16_t TrailZoom(uint16_t s) {
    return static_cast<uint16_t>(RoundReal(std::sin(static_cast<long double>(s) / 3) * 7) + 110);
}

// What each unseen frame read and the counters it began with, so that its
// drawing can be made again later and the last frame drawn alone; and the
// trail's tail as the scene began.
struct TileFrameInputs {
    int32_t tick;
    uint16_t songRow;
    int32_t spinAngle;  // as the frame turned the tiles
    uint16_t pulseBar;  // as the frame read it
    int32_t startSpinAngle, spinSpeed, spinDirection, lastFlipRow;
    uint16_t startPulseBar;
    uint32_t random;
};
static std::vector<TileFrameInputs> TileFramesSeen;
static uint8_t TileStartTailB[kPageBytes - kPictureBytes];
static uint8_t TileStartTailA;
static uint8_t TileStartCorner;  // PageB[0], which only the zoom moves

void TileScenePrepare() {
    TileFramesSeen.clear();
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
    TileFrameInputs seen{};
    if (!drawn) {
        if (TileFramesSeen.empty()) {
            std::memcpy(TileStartTailB, PageB + kPictureBytes, sizeof TileStartTailB);
            TileStartTailA = PageA[kPictureBytes];
            TileStartCorner = PageB[0];
        }
        seen.startSpinAngle = SpinAngle, seen.spinSpeed = SpinSpeed, seen.spinDirection = SpinDirection;
        seen.lastFlipRow = LastFlipRow, seen.startPulseBar = TilePulseBar, seen.random = RandomState;
    }
    sound::GetInformation();
    const uint16_t s = sound::SongRow();
    TileSettlePaletteStep(s);
    const int32_t tick = sound::TickCount.load();

    if (s > 640) {
        TilePulseBar = sound::PlayerInfoPtr->channels[kPulseChannel].volumeBar;
        if (drawn) {
            ZoomPage(PageB, PageA, TrailZoom(s), 160, 100);
            CopyPage(PageA, PageB);
        }
        TilePulsePaletteStep(s, TilePulseBar);
        TileSpinOnBeat(s);
    }

    SpinAngle += SpinSpeed;
    if (!drawn) {
        seen.tick = tick, seen.songRow = s, seen.spinAngle = SpinAngle, seen.pulseBar = TilePulseBar;
        TileFramesSeen.push_back(seen);
        return PlatformFrameShown();
    }
    RotateTiles(tick, SpinAngle, TilePulseBar, PageC, PageA);
    BlendPages(PageA, PageB, 0, 64000);
    if (s < 640) StampOverlay(PageC, PageB);
    CopyPage(PageB, Vga);
}

void TileSceneDrawFrame() { TileFrame(true); }
void TileSceneUnseenFrame() { TileFrame(false); }

// The frames over which a seek to a moment in the scene follows the trail.
constexpr size_t kTileTrailFrames = 300;

// The trail in PageB is all the frames carry on besides the counters: each
// frame's tiles come from its clock, spin and pulse, the tile page does not
// change in the scene, and the trail is magnified (from row 641), blended
// with the tiles and stamped with the overlay (before row 640), which
// TrailSets follows byte by byte. Its tail past the picture stays as the
// scene began, but for the byte the blend goes over too, which sees PageA's
// unchanging tail byte and is played from the scene's start.
bool TileSceneCarryToLastFrame(size_t frames) {
    if (frames != TileFramesSeen.size() || frames <= kTileTrailFrames + 1) return false;
    const size_t last = frames - 1, first = last - kTileTrailFrames;
    const uint8_t* endRow = BlendTable + TileStartTailA * 256;
    uint8_t end = TileStartTailB[0];
    bool zoomed = false;
    for (size_t f = 0; f < first; ++f) {
        end = endRow[end];
        if (TileFramesSeen[f].songRow < 640 && PageC[kPictureBytes]) end = PageC[kPictureBytes];
        zoomed = zoomed || TileFramesSeen[f].songRow > 640;
    }

    TrailSets trail;
    TrailBegin(trail, BlendTable);
    for (uint32_t p = kPictureBytes + 1; p < kPageBytes; ++p) TrailHolds(trail, p, TileStartTailB[p - kPictureBytes]);
    TrailHolds(trail, kPictureBytes, end);
    // The blend starts at byte 1: byte 0 is as the scene began until the
    // zoom first moves it.
    if (!zoomed) TrailHolds(trail, 0, TileStartCorner);
    // Where each byte of the magnified trail comes from: the zoom of a page
    // that holds each byte's own offset, low and high bytes apart.
    std::vector<uint8_t> low(kPageBytes), high(kPageBytes), fromLow(kPageBytes), fromHigh(kPageBytes);
    for (uint32_t p = 0; p < kPageBytes; ++p) low[p] = static_cast<uint8_t>(p), high[p] = static_cast<uint8_t>(p >> 8);
    std::vector<uint16_t> source(kPageBytes);
    std::vector<uint8_t> drawn(kPageBytes);
    drawn[kPictureBytes] = TileStartTailA;
    for (size_t f = first; f < last; ++f) {
        const TileFrameInputs& in = TileFramesSeen[f];
        if (in.songRow > 640) {
            ZoomPage(low.data(), fromLow.data(), TrailZoom(in.songRow), 160, 100);
            ZoomPage(high.data(), fromHigh.data(), TrailZoom(in.songRow), 160, 100);
            for (uint32_t p = 0; p < kPictureBytes; ++p) source[p] = static_cast<uint16_t>(fromLow[p] | fromHigh[p] << 8);
            TrailMove(trail, source.data(), 0, kPictureBytes);
        }
        RotateTiles(in.tick, in.spinAngle, in.pulseBar, PageC, drawn.data());
        TrailBlend(trail, drawn.data(), 1, kPictureBytes + 1);
        if (in.songRow < 640)
            for (uint32_t p = kOverlayStart + 1u; p <= kPictureBytes; ++p)
                if (PageC[p]) TrailHolds(trail, p, PageC[p]);
        if (trail.overflowed) return false;
    }
    if (!TrailKnown(trail, PageB, 0, kPictureBytes + 1)) return false;
    std::memcpy(PageA, drawn.data(), kPictureBytes);
    const TileFrameInputs& in = TileFramesSeen[last];
    SpinAngle = in.startSpinAngle, SpinSpeed = in.spinSpeed, SpinDirection = in.spinDirection;
    LastFlipRow = in.lastFlipRow, TilePulseBar = in.startPulseBar, RandomState = in.random;
    return true;
}

}  // namespace nebula
