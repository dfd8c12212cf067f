// scene_objects.cpp -- the third scene: three textured objects with trails.
//
// Object 1 is built up face by face over the scene's first hundred rows;
// object 2 drops in from the top at order position 21, object 3 at 25, and
// both sink out at the bottom near the end. Each frame is drawn on colour 31
// and blended into the previous one, so every object leaves after-images.
// The picture fades to black over the last order position.
#include <cmath>
#include <cstring>
#include <vector>

#include "flow/scenes.h"
#include "flow/unseen.h"
#include "gfx/blend.h"
#include "gfx/filters.h"
#include "gfx/palette.h"
#include "gfx/pcx.h"
#include "platform/platform.h"
#include "render3d/o3d.h"
#include "render3d/renderer.h"
#include "sound/sound.h"
#include "sound/tick.h"

namespace nebula {

// The frame reads the clock afresh wherever a formula uses it.
static int32_t Tick() { return sound::TickCount.load(); }

static int32_t SwayX(long double sineDivisor, long double amplitude, long double cosineDivisor) {
    const long double a = std::sin(Tick() / sineDivisor) * amplitude;
    return RoundReal(a * std::cos(Tick() / cosineDivisor)) + 160;
}

static int32_t Bob(long double divisor, long double amplitude) {
    return RoundReal(std::cos(Tick() / divisor) * amplitude);
}

// How far an object has travelled through its entry or exit, in rows.
static int32_t Travel(uint16_t s, int32_t fromRow, long double rows) {
    return RoundReal((static_cast<int32_t>(s) - fromRow) / rows * 200);
}

void ObjectPaletteStep(uint16_t position, uint16_t row) {
    if (position == 33)
        FadePalette(255, 127, static_cast<uint16_t>(127 - RoundReal(row / 64.0L * 127)), 0);
}

void BuildObjectTextures(Page texture, Page tinted, Page scratch) {
    CopyPage(texture, tinted);
    FillPage(scratch, kObjectTint);
    BlendPages(scratch, tinted, 0, 64000);
    ClearPage(scratch);
    EnvTextureA = texture;
    EnvTextureB = tinted;
}

// What each unseen frame read from the song, so that its drawing can be
// made again later; and the page tails as the scene began.
struct ObjectFrameInputs {
    int32_t tick;
    uint16_t songRow, position;
};
static std::vector<ObjectFrameInputs> ObjectFramesSeen;
static uint8_t ObjectStartTailA[kPageBytes - kPictureBytes];
static uint8_t ObjectStartTrailEnd;

void ObjectScenePrepare() {
    ObjectFramesSeen.clear();
    RenderMode = 2;
    ClearPage(PageC);
    ClearPage(PageB);
    ClearPage(PageA);
    ClearPage(Vga);
    LoadPcx(PageC, kDataArchive, 255, 0, kObjectPicture);
    BuildObjectTextures(PageC, PageD, PageA);
}

long double ObjectReveal(uint16_t s) {
    // The share is kept as a 48-bit real holds it: 40 significant bits.
    if (s <= 1251) return ToReal48((static_cast<int32_t>(s) - 1152) / 100.0L);
    return 1.0L;
}

void TurnObjects() {
    Object1.AngleX = static_cast<int16_t>(Tick() % 628);
    Object1.AngleY = static_cast<int16_t>(2 * Tick() % 628);
    Object1.AngleZ = static_cast<int16_t>(3 * Tick() % 628);
    Object2.AngleX = static_cast<int16_t>(Tick() % 628);
    Object2.AngleY = static_cast<int16_t>(2 * Tick() % 628);
    Object2.AngleZ = static_cast<int16_t>(Tick() % 628);
    Object3.AngleX = static_cast<int16_t>(4 * Tick() % 628);
    Object3.AngleY = static_cast<int16_t>(3 * Tick() % 628);
    Object3.AngleZ = static_cast<int16_t>(Tick() % 628);
}

void PlaceObject1() {
    Object1.ScreenX = static_cast<int16_t>(SwayX(175, 90, 47));
    Object1.ScreenY = static_cast<int16_t>(Bob(127, 60) + 100);
}

void PlaceObject2(uint16_t position, uint16_t s) {
    Object2.ScreenX = static_cast<int16_t>(SwayX(45, 35, 57));
    int32_t y;
    if (position == 21)
        y = Travel(s, 1344, 64) - 100;  // drops in from above the screen
    else if (position >= 30)
        y = Bob(97, 30) + Travel(s, 1920, 128) + 100;  // sinks out at the bottom
    else
        y = Bob(97, 30) + 100;
    Object2.ScreenY = static_cast<int16_t>(y);
}

void PlaceObject3(uint16_t position, uint16_t s) {
    Object3.ScreenX = static_cast<int16_t>(SwayX(75, 95, 37));
    int32_t y;
    if (position == 25)
        y = Bob(117, 70) + Travel(s, 1600, 64) - 100;
    else if (position <= 31)
        y = Bob(117, 70) + 100;
    else
        y = Bob(117, 70) + Travel(s, 2048, 128) + 100;
    Object3.ScreenY = static_cast<int16_t>(y);
}

// The three objects of a frame into `page`, over what it holds.
static void DrawObjects(Page page, uint16_t position, uint16_t s) {
    PlaceObject1();
    DrawO3dObject(Object1, page, PageC);
    if (position >= 21) {
        PlaceObject2(position, s);
        DrawO3dObject(Object2, page, PageC);
    }
    RenderMode = 8;  // object 3 takes its faces from the two textures in turn
    if (position >= 25) {
        PlaceObject3(position, s);
        DrawO3dObject(Object3, page, PageC);
    }
    RenderMode = 2;
}

// Unseen, only the palette moves on: the tunnel's Prepare and frames
// rewrite every page the objects draw in (their faces stay inside the
// picture, off its tail).
static void ObjectFrame(bool drawn) {
    sound::GetInformation();
    const uint16_t s = sound::SongRow();
    const uint16_t position = sound::PlayerInfoPtr->position;

    // Object 1 shows a growing share of its faces over the first hundred rows.
    Reveal = ObjectReveal(s);
    // Every object turns every frame, drawn or not; each is placed just
    // before it is drawn.
    TurnObjects();
    if (!drawn) {
        if (ObjectFramesSeen.empty()) {
            std::memcpy(ObjectStartTailA, PageA + kPictureBytes, sizeof ObjectStartTailA);
            ObjectStartTrailEnd = PageB[kPictureBytes];
        }
        ObjectFramesSeen.push_back({Tick(), s, position});
        PlatformFrameShown();
        ObjectPaletteStep(position, sound::PlayerInfoPtr->row);
        return;
    }
    DrawObjects(PageA, position, s);

    BlendPages(PageA, PageB, 0, 64000);
    CopyPage(PageB, Vga);
    FillPage(PageA, kObjectBackground);
    ObjectPaletteStep(position, sound::PlayerInfoPtr->row);
}

void ObjectSceneDrawFrame() { ObjectFrame(true); }
void ObjectSceneUnseenFrame() { ObjectFrame(false); }

// The frames over which a seek to a moment in the scene follows the trail:
// every byte of it has come to one value within some 100 frames.
constexpr size_t kTrailFrames = 300;

// A frame's drawing made again from what it read: the objects over the
// background, as the frame before left PageA. Drawn over the picture only,
// the page's tail stays as the scene began; one drawn past it cannot be
// made alone.
static bool RedrawObjectFrame(Page page, size_t frame) {
    const ObjectFrameInputs& in = ObjectFramesSeen[frame];
    sound::TickCount.store(in.tick);
    Reveal = ObjectReveal(in.songRow);
    TurnObjects();
    FillPage(page, kObjectBackground);
    DrawObjects(page, in.position, in.songRow);
    return std::memcmp(page + kPictureBytes, ObjectStartTailA, sizeof ObjectStartTailA) == 0;
}

// The trail in PageB is all the frames carry on: each frame's drawing comes
// from its clock and the song alone, and the textures do not change in the
// scene. The trail is followed over the frames before the last
// (CarryBlendedTrail); its one byte past the picture, which the blend goes
// over too, sees the background's tail byte every frame.
bool ObjectSceneCarryToLastFrame(size_t frames) {
    if (frames != ObjectFramesSeen.size() || frames <= kTrailFrames + 1) return false;
    const size_t last = frames - 1;
    const int32_t tick = sound::TickCount.load();
    std::vector<uint8_t> drawn(kPageBytes);
    std::memcpy(drawn.data() + kPictureBytes, ObjectStartTailA, sizeof ObjectStartTailA);
    const bool found =
        CarryBlendedTrail(PageB, BlendTable, 1, kPictureBytes, last - kTrailFrames, last, RedrawObjectFrame, drawn.data());
    sound::TickCount.store(tick);
    if (!found) return false;
    uint8_t end = ObjectStartTrailEnd;
    const uint8_t* row = BlendTable + ObjectStartTailA[0] * 256;
    for (size_t frame = 0; frame < last; ++frame) end = row[end];
    PageB[kPictureBytes] = end;
    std::memcpy(PageA + kPictureBytes, ObjectStartTailA, sizeof ObjectStartTailA);
    FillPage(PageA, kObjectBackground);
    return true;
}

}  // namespace nebula
