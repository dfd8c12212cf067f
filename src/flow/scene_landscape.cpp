// scene_landscape.cpp -- the fifth scene: a low flight over a plasma landscape.
//
// A plasma cloud, made once from a fixed seed so that every run shows the
// same land, is mirrored and blurred into a height map. Each frame casts the
// voxel landscape from a camera that sways sideways, rides at the ground
// height below it and moves forward one map row every second tick.
#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/plasma.h"
#include "effects/voxel.h"
#include "flow/scenes.h"
#include "flow/unseen.h"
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

// The picture of tick T seen from CameraRow `row` into `target`, blurred
// through the tail of `target` that the frame before left.
static void LandscapePicture(int32_t tick, uint16_t row, Page target) {
    ClearPage(target);
    const long double t = tick;
    const int32_t cx =
        RoundReal(std::sin(t / 70) * 50 + std::cos(t / 63) * 50 * std::sin(t / 54)) + 130;
    const uint8_t eye = PageA[static_cast<uint16_t>(row * 320u + 130)];
    DrawVoxelLandscape(PageA, static_cast<uint16_t>(cx), row, eye, target);
    BlurPage(target);
}

// Unseen, for a seek that may find its point in the scene: each frame's
// clock and the CameraRow it starts from.
struct LandscapeFrameInputs {
    int32_t tick;
    uint16_t cameraRow;
};
static std::vector<LandscapeFrameInputs> LandscapeInputs;

static void LandscapeCarryStep(Page page, Page, size_t frame) {
    LandscapePicture(LandscapeInputs[frame].tick, LandscapeInputs[frame].cameraRow, page);
}

void LandscapeScenePrepare() {
    LandscapeInputs.clear();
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
        LandscapeInputs.push_back({sound::TickCount.load(), CameraRow});
        PlatformFrameShown();
        CameraRow = static_cast<uint16_t>((sound::TickCount.load() / 2) % 200);
        return;
    }
    LandscapePicture(sound::TickCount.load(), CameraRow, PageB);
    CopyPage(PageB, Vga);
    CameraRow = static_cast<uint16_t>((sound::TickCount.load() / 2) % 200);
}

void LandscapeSceneDrawFrame() { LandscapeFrame(true); }
void LandscapeSceneUnseenFrame() { LandscapeFrame(false); }

// A frame's picture comes from its clock and CameraRow but for PageB's
// tail, which its blur carries on; the height map in PageA does not change
// in the scene, and the palette steps depend on the song row alone.
bool LandscapeSceneCarryToLastFrame(size_t frames) {
    if (frames != LandscapeInputs.size() || frames <= kCarryFrames) return false;
    const size_t last = frames - 1;
    if (!CarryBracket(PageB, kPictureBytes, kPageBytes, last - kCarryFrames, last, LandscapeCarryStep)) return false;
    CameraRow = LandscapeInputs[last].cameraRow;
    return true;
}

}  // namespace nebula
