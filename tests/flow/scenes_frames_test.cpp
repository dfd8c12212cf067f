// Frames of the scenes on the forged data, drawn in-process after the
// demo's own start-up on the headless platform, checked at the level of
// page bytes: margins and frames that the compositions leave, the second
// texture of the object scene, the tunnel's page tail, the same landscape
// from the same seed, and the state kept between frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "flow/scenes.h"
#include "gfx/blend.h"
#include "gfx/page.h"
#include "gfx/pcx.h"
#include "gfx/random.h"
#include "render3d/renderer.h"
#include "sound/sound.h"
#include "sound/tick.h"
#include "support/scenes_env.h"

using namespace nebula;

namespace {

class SceneFrames : public ::testing::Test {
protected:
    static void SetUpTestSuite() { scenes_env::StartDemo(); }

    // Every pixel of `page` outside the rectangle [x1, x2] x [y1, y2].
    static std::vector<int> OutsideValues(Page page, int x1, int y1, int x2, int y2) {
        std::vector<int> v;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (x < x1 || x > x2 || y < y1 || y > y2) v.push_back(page[y * 320 + x]);
        return v;
    }
    static bool AllZero(const std::vector<int>& v) {
        for (int x : v)
            if (x != 0) return false;
        return true;
    }
    static int NonZero(Page page) {
        int n = 0;
        for (int p = 0; p < kPictureBytes; ++p) n += page[p] != 0;
        return n;
    }
};

// The relief leaves 11 columns at each side zero, and the rows above and
// below its area hold what the page held before: zero in a cleared page.
TEST_F(SceneFrames, TitleCompositionsKeepTheirMarginsZero) {
    struct Case {
        const char* name;
        void (*prepare)();
        void (*draw)();
    } cases[] = {{"title", TitleScenePrepare, TitleSceneDrawFrame},
                 {"finale", FinaleScenePrepare, FinaleSceneDrawFrame}};
    for (const Case& c : cases) {
        c.prepare();
        for (int frame = 0; frame < 3; ++frame) c.draw();
        EXPECT_TRUE(AllZero(OutsideValues(Vga, 11, 10, 308, 189))) << c.name;
        EXPECT_GT(NonZero(Vga), 50000) << c.name << ": the relief fills its area";
    }
}

TEST_F(SceneFrames, FinaleCountsTicksFromItsOwnStart) {
    const int32_t before = sound::TickCount.load();
    FinaleScenePrepare();
    EXPECT_GE(FinaleStartTick, before);
    EXPECT_LE(FinaleStartTick, sound::TickCount.load());
}

TEST_F(SceneFrames, TileSceneResetsItsSpinButNotTheLastFlip) {
    LastFlipRow = 12345;
    SpinAngle = -7;
    SpinSpeed = -3;
    SpinDirection = -1;
    TilePulseBar = 50;
    TileScenePrepare();
    EXPECT_EQ(SpinAngle, 10000);
    EXPECT_EQ(SpinSpeed, 4);
    EXPECT_EQ(SpinDirection, 1);
    EXPECT_EQ(TilePulseBar, 0);
    EXPECT_EQ(LastFlipRow, 12345);
    TileSceneDrawFrame();
    // Before row 641 the spin keeps its first speed.
    if (sound::SongRow() <= 640) {
        EXPECT_EQ(SpinAngle, 10004);
    }
}

// The overlay's lower part goes into PageC below the tiles, and is stamped
// over every frame before row 640.
TEST_F(SceneFrames, TileOverlaySitsBelowTheTilesAndOverTheFrame) {
    Page overlay = AllocPage();
    LoadPcx(overlay, kDataArchive, 255, 0, kOverlayPicture);
    TileScenePrepare();
    int stamped = 0;
    for (uint32_t p = 0; p < kPageBytes; ++p) {
        uint8_t want = 0;  // the clear runs from 41480 to the page end and wraps to 303
        if (p > 41480 && p <= 63000) want = overlay[p];
        else if (p >= 304 && p <= 41480) continue;  // the tile texture's part
        ASSERT_EQ(PageC[p], want) << "offset " << p;
        stamped += want != 0;
    }
    EXPECT_GT(stamped, 1000) << "the overlay has a lower part";
    TileSceneDrawFrame();
    ASSERT_LT(sound::SongRow(), 640);
    for (uint32_t p = 41481; p <= 63000; ++p) {
        if (overlay[p] != 0) {
            ASSERT_EQ(Vga[p], overlay[p]) << "offset " << p;
        }
    }
    FreePage(overlay);
}

TEST_F(SceneFrames, ObjectSceneMixesItsSecondTextureWithColour15) {
    ObjectScenePrepare();
    ASSERT_EQ(EnvTextureA, PageC);
    ASSERT_EQ(EnvTextureB, PageD);
    EXPECT_EQ(PageD[0], PageC[0]) << "offset 0 is outside the blend";
    int mismatches = 0;
    for (int p = 1; p < kPictureBytes; ++p) mismatches += PageD[p] != BlendTable[15 * 256 + PageC[p]];
    EXPECT_EQ(mismatches, 0);
    ObjectSceneDrawFrame();
    EXPECT_EQ(RenderMode, 2);
    // The drawing page is left on colour 31 for the next frame.
    for (int p : {0, 32000, 63999}) EXPECT_EQ(PageA[p], 31);
}

TEST_F(SceneFrames, TunnelFrameHasATwoPixelBlackBorder) {
    TunnelScenePrepare();
    for (uint32_t p = kPictureBytes; p < kPageBytes; ++p) ASSERT_EQ(PageB[p], 120) << p;
    EXPECT_EQ(PageC[kDistanceTableOffset + 99 * 320 + 159], 250);
    EXPECT_EQ(PageC[kAngleTableOffset + 99 * 320 + 159], 180);
    for (int frame = 0; frame < 2; ++frame) TunnelSceneDrawFrame();
    EXPECT_TRUE(AllZero(OutsideValues(Vga, 2, 2, 317, 197)));
    EXPECT_GT(NonZero(Vga), 55000);
}

TEST_F(SceneFrames, LandscapeIsTheSameFromTheSameSeed) {
    // The blur of the height map also reads the page tail, which no clear
    // touches: the same tail and the same seed give the same map.
    const std::vector<uint8_t> tail(PageA + kPictureBytes, PageA + kPageBytes);
    RandomState = 12345;  // whatever it was, the scene seeds it
    LandscapeScenePrepare();
    std::vector<uint8_t> first(PageA, PageA + kPictureBytes);
    const uint32_t stateAfter = RandomState;
    std::copy(tail.begin(), tail.end(), PageA + kPictureBytes);
    LandscapeScenePrepare();
    EXPECT_TRUE(std::memcmp(first.data(), PageA, kPictureBytes) == 0);
    EXPECT_EQ(RandomState, stateAfter) << "the cloud shape draws from here";

    CameraRow = 0;
    LandscapeSceneDrawFrame();
    EXPECT_EQ(CameraRow, (sound::TickCount.load() / 2) % 200) << "read afresh after the frame";
    EXPECT_GT(NonZero(Vga), 10000) << "some land is drawn";
}

TEST_F(SceneFrames, CloudFrameLinesAreDrawnOverTheRelief) {
    CloudScenePrepare();
    for (int frame = 0; frame < 3; ++frame) CloudSceneDrawFrame();
    for (int x = 10; x <= 309; ++x) {
        ASSERT_EQ(Vga[10 * 320 + x], 255) << x;
        ASSERT_EQ(Vga[190 * 320 + x], 255) << x;
    }
    for (int y = 10; y <= 190; ++y) {
        ASSERT_EQ(Vga[y * 320 + 10], 255) << y;
        ASSERT_EQ(Vga[y * 320 + 309], 255) << y;
    }
    // Left and right of the frame the relief's zeroed margins. Above and
    // below it the page keeps the zoomed drawing of the frame before.
    EXPECT_TRUE(AllZero(OutsideValues(Vga, 10, 0, 309, 199)));
    // The trail is kept in PageA, never cleared between frames.
    EXPECT_GT(NonZero(PageA), 0);
}

}  // namespace
