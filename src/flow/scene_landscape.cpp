// scene_landscape.cpp -- the fifth scene: a low flight over a plasma landscape.
//
// A plasma cloud, made once from a fixed seed so that every run shows the
// same land, is mirrored and blurred into a height map. Each frame casts the
// voxel landscape from a camera that sways sideways, rides at the ground
// height below it and moves forward one map row every second tick.
#include <algorithm>
#include <cmath>

#include "effects/plasma.h"
#include "effects/voxel.h"
#include "flow/scenes.h"
#include "gfx/filters.h"
#include "gfx/palette.h"
#include "gfx/random.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "sound/tick.h"

namespace nebula {

uint16_t CameraRow = 0;  // kept from frame to frame; Prepare leaves it alone

void LandscapePaletteStep(uint16_t s) {
    if (s < 3008)
        FadePalette(255, 127, static_cast<uint16_t>(s - 2944), 0);
    else if (s > 3392)
        // Down to black at row 3456. The frame that ends the scene may come
        // a row later; it stays black rather than wrapping round to a
        // brightness near 65535, a white flash before the next scene.
        FadePalette(255, 127, static_cast<uint16_t>(std::max(63 - (s - 3393), 0)), 0);
}

void LandscapeScenePrepare() {
    ClearPage(Vga);
    RandomState = 9;
    ClearPage(PageA);
    MakePlasma(PageA);
    BuildHuePalette();
    MirrorQuarter(PageA);
    BlurPage(PageA);
}

// Unseen, the palette and CameraRow move on: no later scene reads PageB's
// frames, and they never write PageA.
static void LandscapeFrame(bool drawn) {
    sound::GetInformation();
    LandscapePaletteStep(sound::SongRow());
    if (!drawn) {
        PlatformFrameShown();
        CameraRow = static_cast<uint16_t>((sound::TickCount.load() / 2) % 200);
        return;
    }
    ClearPage(PageB);
    const long double t = sound::TickCount.load();
    const int32_t cx =
        RoundReal(std::sin(t / 70) * 50 + std::cos(t / 63) * 50 * std::sin(t / 54)) + 130;
    const uint8_t eye = PageA[static_cast<uint16_t>(CameraRow * 320u + 130)];
    DrawVoxelLandscape(PageA, static_cast<uint16_t>(cx), CameraRow, eye, PageB);
    BlurPage(PageB);
    CopyPage(PageB, Vga);
    CameraRow = static_cast<uint16_t>((sound::TickCount.load() / 2) % 200);
}

void LandscapeSceneDrawFrame() { LandscapeFrame(true); }
void LandscapeSceneUnseenFrame() { LandscapeFrame(false); }

}  // namespace nebula
