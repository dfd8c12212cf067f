// scene_cloud.cpp -- the sixth scene: the morphing point cloud in relief.
//
// The 51 sprites of the cloud are drawn over a zoomed copy of the previous
// drawing, so every point streams outwards in a trail; the drawing is
// blurred and embossed with a light that turns with the morph, framed by a
// thin line, and its brightness pulses with channel 10.
#include <algorithm>
#include <vector>

#include "flow/scenes.h"
#include "flow/unseen.h"
#include "gfx/filters.h"
#include "gfx/palette.h"
#include "gfx/pcx.h"
#include "platform/platform.h"
#include "render3d/cloud.h"
#include "sound/sound.h"
#include "sound/tick.h"

namespace nebula {

constexpr int kCloudPulseChannel = 10;
constexpr uint8_t kFrameColour = 255;

void CloudPaletteStep(uint16_t s, uint16_t pulseBar) {
    if (s < 4219) {
        FadePalette(255, 127, static_cast<uint16_t>(pulseBar + 83), 0);
    } else {
        // Falls by 2 per row, 3 at the scene's last row.
        const int32_t brightness = std::max(0, 8563 - 2 * static_cast<int32_t>(s));
        FadePalette(255, 127, static_cast<uint16_t>(brightness), 0);
    }
}

// Unseen, the trail in PageA that the blur carries on, tail and all: each
// frame's points.
struct CloudFramePoints {
    Vec3w points[51];
    int16_t morphClock, angles[3];  // the morph state the frame started from
    uint16_t morphHold;
};
static CarriedPage CloudCarry;
static std::vector<CloudFramePoints> CloudPointsOfFrames;

static void CloudCarryStep(Page page, Page scratch, size_t frame) {
    DrawCloud(CloudPointsOfFrames[frame].points, PageC, page);
    BlurPage(page);
    ZoomPage(page, scratch, 110, 160, 100);
    CopyPage(scratch, page);
}

void CloudScenePrepare() {
    CloudPointsOfFrames.clear();
    // The random shape draws from the generator where the plasma left it.
    BuildCloudShapes();
    BuildCloudTables();
    ClearPage(PageC);
    ClearPage(PageA);
    ClearPage(PageB);
    ClearPage(Vga);
    LoadPcx(PageC, kDataArchive, 65, 0, kSpritePicture);
    SetPaletteEntry(kFrameColour, 5, 10, 13);
    WaitRetrace();
    // The relief's values fall in this blue ramp.
    for (int i = 0; i < 128; ++i)
        SetPaletteEntry(static_cast<uint8_t>(64 + i), i / 8, i / 4, i / 2);
}

// Unseen, the points move on and the trail's tail, which the finale's
// Prepare blurs PageA through, is found as unseen.h says.
static void CloudSceneFrame(bool drawn) {
    sound::GetInformation();
    const uint16_t pulseBar = sound::PlayerInfoPtr->channels[kCloudPulseChannel].volumeBar;
    if (!drawn) {
        if (CloudPointsOfFrames.empty()) CarryBegin(CloudCarry, PageA, kPictureBytes, kPageBytes);
        CloudFramePoints& f = CloudPointsOfFrames.emplace_back();
        f.morphClock = MorphClock, f.morphHold = MorphHold;
        std::copy(std::begin(CloudAngles), std::end(CloudAngles), f.angles);
        CloudStep(sound::TickCount.load());
        std::copy(std::begin(CloudPoints), std::end(CloudPoints), f.points);
        const uint16_t s = sound::SongRow();
        CarryFrame(CloudCarry, s + kCarryRows > kCloudSceneEnd, CloudCarryStep);
        if (s > kCloudSceneEnd) CarryEnd(CloudCarry, CloudCarryStep);
        CloudPaletteStep(s, pulseBar);
        PlatformFrameShown();
        return;
    }
    CloudFrame(sound::TickCount.load(), PageC, PageA);
    BlurPage(PageA);
    EmbossPage(PageB, PageA, 6.0L, static_cast<long double>(MorphClock) / 30);
    // The frame goes on after the relief, so it is never embossed or trailed.
    HLine(10, 309, 10, kFrameColour, PageB);
    HLine(10, 309, 190, kFrameColour, PageB);
    VLine(10, 190, 10, kFrameColour, PageB);
    VLine(10, 190, 309, kFrameColour, PageB);
    CloudPaletteStep(sound::SongRow(), pulseBar);
    CopyPage(PageB, Vga);
    ClearPage(PageB);
    // The drawing, magnified about the centre, is the next frame's background.
    ZoomPage(PageA, PageB, 110, 160, 100);
    CopyPage(PageB, PageA);
}

void CloudSceneDrawFrame() { CloudSceneFrame(true); }

// Each frame draws its points over the trail in PageA, which the frame
// before left in PageB too; the points come from the morph state, which the
// last frame is given back as it started; the palette step depends on the
// song alone.
bool CloudSceneCarryToLastFrame(size_t frames) {
    if (frames != CloudPointsOfFrames.size() || frames <= kCarryFrames) return false;
    const size_t last = frames - 1;
    if (!CarryBracket(PageA, 0, kPageBytes, last - kCarryFrames, last, CloudCarryStep)) return false;
    CopyPage(PageA, PageB);
    const CloudFramePoints& f = CloudPointsOfFrames[last];
    MorphClock = f.morphClock, MorphHold = f.morphHold;
    std::copy(std::begin(f.angles), std::end(f.angles), CloudAngles);
    return true;
}
void CloudSceneUnseenFrame() { CloudSceneFrame(false); }

}  // namespace nebula
