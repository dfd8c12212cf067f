// In-process checks of the scenes' palette steps, the title palette, the
// tile scene's spin reversals, the object scene's poses and the tunnel's
// tables and pixel rule.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "flow/scenes.h"
#include "flow/startup.h"
#include "gfx/page.h"
#include "gfx/palette.h"
#include "gfx/random.h"
#include "platform/platform.h"
#include "render3d/o3d.h"
#include "render3d/renderer.h"
#include "sound/tick.h"
#include "support/dac.h"
#include "support/scenes_env.h"

using namespace nebula;

namespace {

using Dac = test_support::DacBytes;
using test_support::ReadDac;

// Every register at a colour no palette step produces from the test palette.
void PaintDac() {
    // The loop counter is an int because a uint8_t would wrap from 255 to 0 and never reach 256.
    for (int i = 0; i < 256; ++i) SetDac(static_cast<uint8_t>(i), 33, 11, 44);
}

// The platform is started once for the suite, but MasterPalette is refilled before each test,
// because TitlePalette overwrites it and the other tests count on the known colours.
class ScenePalette : public ::testing::Test {
protected:
    static void SetUpTestSuite() { scenes_env::StartPlatform(); }
    void SetUp() override {
        // A palette with pure red (which the wrapped 16-bit products turn
        // white), dim reds that they turn black, and a spread of the rest.
        for (int i = 0; i < 256; ++i)
            MasterPalette[i] = {static_cast<uint8_t>(i % 64), static_cast<uint8_t>((i * 7) % 64),
                                static_cast<uint8_t>((i * 13) % 64)};
        // These two replace what the loop put in entries 10 and 11, so they have to come after it.
        // SilentPulseTurnsPureRedWhiteAndDimRedBlack reads exactly these two registers back.
        MasterPalette[10] = {63, 0, 0};
        MasterPalette[11] = {1, 0, 0};
    }
};

// What the step writes, compared with the one palette call it should make.
struct StepCase {
    const char* what;
    // Held as a callable with its arguments bound, so that the loop can repaint the DAC just
    // before it runs.
    std::function<void()> step;
    std::function<void()> expected;  // empty: the step leaves the DAC alone
};

TEST_F(ScenePalette, EachSceneWritesTheRightCallOrNone) {
    // The cases sit on both sides of each row where a step starts, stops or changes its rule. The
    // flash grows with the square of the rows since 352: row 376 gives 24 * 24 = 576, while row
    // 652 gives 90000 + 127 = 90127, which is 24591 in 16 bits. The pulse values fit bar * 4 - 1:
    // a bar of 64 gives 255, a bar of 0 gives -1, stored as 65535. The tunnel's fade out fits
    // (2944 - row) * 2, held at 0 afterwards. A looped song gives 5 - 2180 = -2175, stored as
    // 63361.
    const std::vector<StepCase> cases = {
        {"scene 1, first frame: black", [] { TitlePaletteStep(0); }, [] { FadePalette(255, 0, 0, 0); }},
        {"scene 1, grey rising", [] { TitlePaletteStep(62); }, [] { FadePalette(255, 0, 124, 0); }},
        {"scene 1, row 63", [] { TitlePaletteStep(63); }, nullptr},
        {"scene 1, colour coming in", [] { TitlePaletteStep(64); }, [] { FadePalette(254, 0, 127, 0); }},
        {"scene 1, colour at 126", [] { TitlePaletteStep(126); }, [] { FadePalette(254, 124, 127, 0); }},
        {"scene 1, row 127", [] { TitlePaletteStep(127); }, nullptr},
        {"scene 1, towards the negative", [] { TitlePaletteStep(191); }, [] { NegativeMix(254, 252, 1); }},
        {"scene 1, row 192", [] { TitlePaletteStep(192); }, nullptr},
        {"scene 1, row 256", [] { TitlePaletteStep(256); }, nullptr},
        {"scene 1, back from the negative", [] { TitlePaletteStep(257); }, [] { NegativeMix(254, 251, 1); }},
        {"scene 1, row 320", [] { TitlePaletteStep(320); }, nullptr},
        {"scene 1, row 352", [] { TitlePaletteStep(352); }, nullptr},
        {"scene 1, flash", [] { TitlePaletteStep(376); }, [] { FadePalette(255, 127, 576 + 127, 0); }},
        {"scene 1, flash squared wraps", [] { TitlePaletteStep(352 + 300); },
         [] { FadePalette(255, 127, static_cast<uint16_t>(90000 + 127), 0); }},
        {"scene 2, white at its first row", [] { TileSettlePaletteStep(377); },
         [] { FadePalette(255, 127, 639 + 96, 0); }},
        {"scene 2, settled at 415", [] { TileSettlePaletteStep(415); }, [] { FadePalette(255, 127, 127, 0); }},
        {"scene 2, row 416", [] { TileSettlePaletteStep(416); }, nullptr},
        {"scene 2, row 640 no pulse", [] { TilePulsePaletteStep(640, 64); }, nullptr},
        {"scene 2, silent channel wraps", [] { TilePulsePaletteStep(641, 0); },
         [] { FadePalette(255, 127, 65535, 0); }},
        {"scene 2, loud channel", [] { TilePulsePaletteStep(700, 64); }, [] { FadePalette(255, 127, 255, 0); }},
        {"scene 3, before position 33", [] { ObjectPaletteStep(32, 63); }, nullptr},
        {"scene 3, start of 33", [] { ObjectPaletteStep(33, 0); }, [] { FadePalette(255, 127, 127, 0); }},
        // 32 / 64 * 127 = 63.5 rounds to 64 (even); 63 / 64 * 127 = 125.02.
        {"scene 3, halfway, tie to even", [] { ObjectPaletteStep(33, 32); }, [] { FadePalette(255, 127, 63, 0); }},
        {"scene 3, last row", [] { ObjectPaletteStep(33, 63); }, [] { FadePalette(255, 127, 2, 0); }},
        {"scene 3, position 34", [] { ObjectPaletteStep(34, 0); }, nullptr},
        {"scene 4, fade in", [] { TunnelFadeInStep(2200, 2180); }, [] { FadePalette(255, 127, 20, 0); }},
        {"scene 4, fade in ends at 126", [] { TunnelFadeInStep(2306, 2180); }, [] { FadePalette(255, 127, 126, 0); }},
        {"scene 4, after the fade in", [] { TunnelFadeInStep(2307, 2180); }, nullptr},
        {"scene 4, song looped back", [] { TunnelFadeInStep(5, 2180); },
         [] { FadePalette(255, 127, static_cast<uint16_t>(5 - 2180), 0); }},
        {"scene 4, row 2880", [] { TunnelFadeOutStep(2880); }, nullptr},
        {"scene 4, fading out", [] { TunnelFadeOutStep(2881); }, [] { FadePalette(255, 127, 126, 0); }},
        {"scene 4, black at 2944", [] { TunnelFadeOutStep(2944); }, [] { FadePalette(255, 127, 0, 0); }},
        {"scene 4, past the end stays black", [] { TunnelFadeOutStep(3000); }, [] { FadePalette(255, 127, 0, 0); }},
        {"scene 5, first row", [] { LandscapePaletteStep(2945); }, [] { FadePalette(255, 127, 1, 0); }},
        {"scene 5, 63 at 3007", [] { LandscapePaletteStep(3007); }, [] { FadePalette(255, 127, 63, 0); }},
        {"scene 5, held", [] { LandscapePaletteStep(3392); }, nullptr},
        {"scene 5, fading out", [] { LandscapePaletteStep(3393); }, [] { FadePalette(255, 127, 63, 0); }},
        {"scene 5, black at 3456", [] { LandscapePaletteStep(3456); }, [] { FadePalette(255, 127, 0, 0); }},
        {"scene 5, one past the end stays black", [] { LandscapePaletteStep(3457); },
         [] { FadePalette(255, 127, 0, 0); }},
        {"scene 6, pulse", [] { CloudPaletteStep(4218, 40); }, [] { FadePalette(255, 127, 123, 0); }},
        {"scene 6, fade out begins", [] { CloudPaletteStep(4219, 40); }, [] { FadePalette(255, 127, 125, 0); }},
        {"scene 6, 3 at the last row", [] { CloudPaletteStep(4280, 40); }, [] { FadePalette(255, 127, 3, 0); }},
        {"scene 6, never below 0", [] { CloudPaletteStep(4300, 40); }, [] { FadePalette(255, 127, 0, 0); }},
        {"scene 7, black before 4323", [] { FinalePaletteStep(4322); }, nullptr},
        {"scene 7, fade in", [] { FinalePaletteStep(4323); }, [] { FadePalette(255, 128, 2, 0); }},
        {"scene 7, last of the fade in", [] { FinalePaletteStep(4384); }, [] { FadePalette(255, 128, 124, 0); }},
        {"scene 7, hold", [] { FinalePaletteStep(4385); }, nullptr},
        {"scene 7, hold at 4410", [] { FinalePaletteStep(4410); }, nullptr},
        {"scene 7, fade out", [] { FinalePaletteStep(4411); }, [] { FadePalette(255, 128, 126, 0); }},
        {"scene 7, last of the fade out", [] { FinalePaletteStep(4473); }, [] { FadePalette(255, 128, 2, 0); }},
        {"scene 7, after", [] { FinalePaletteStep(4474); }, nullptr},
    };
    for (const StepCase& c : cases) {
        // Both runs start from the same painted DAC, so a register that only one of them touches
        // shows up as a difference, and so does a step that writes when it should not.
        PaintDac();
        const Dac before = ReadDac();
        c.step();
        const Dac got = ReadDac();
        Dac want = before;
        // A std::function made from nullptr tests false. Then `want` stays the painted DAC, and
        // the step passes only if it changed no register.
        if (c.expected) {
            PaintDac();
            c.expected();
            want = ReadDac();
            // Without this check an expected call that wrote nothing would let a step that does
            // nothing pass.
            EXPECT_NE(want, before) << c.what << ": the expected call should write something";
        }
        EXPECT_EQ(got, want) << c.what;
    }
}

// The table above only shows that a step equals a certain FadePalette call. This test pins the
// colours that reach the DAC when the brightness is 65535, using the two reds placed by SetUp.
TEST_F(ScenePalette, SilentPulseTurnsPureRedWhiteAndDimRedBlack) {
    // The wrapped brightness of a silent channel in the second scene.
    PaintDac();
    TilePulsePaletteStep(641, 0);
    EXPECT_EQ(test_support::DacAt(10), (Rgb{63, 63, 63}));
    EXPECT_EQ(test_support::DacAt(11), (Rgb{0, 0, 0}));
}

TEST_F(ScenePalette, TitlePaletteRampsAndBlackDac) {
    // Painting first means that the zeros found at the end must have been written by TitlePalette,
    // not left there by an earlier test.
    PaintDac();
    TitlePalette();
    // The samples sit at the ends of three ranges, 0..63, 64..191 and 192..255, where a ramp that
    // is off by one would show. In the middle range they fit the offset from 64 divided by 8, 4
    // and 2: entry 100 is 36 along and gives 4, 9, 18, and entry 191 is 127 along and gives 15,
    // 31, 63.
    struct Entry {
        int index;
        uint8_t r, g, b;
    } entries[] = {{0, 0, 0, 0},       {63, 7, 7, 15},     {64, 0, 0, 0},     {100, 4, 9, 18},
                   {191, 15, 31, 63},  {192, 40, 40, 48},  {255, 62, 62, 63}};
    for (const Entry& e : entries) {
        const Rgb& c = MasterPalette[e.index];
        EXPECT_EQ(c.r, e.r) << "entry " << e.index;
        EXPECT_EQ(c.g, e.g) << "entry " << e.index;
        EXPECT_EQ(c.b, e.b) << "entry " << e.index;
    }
    // The colours are in MasterPalette while the DAC is still black, so the title stays dark until
    // a palette step brings it in.
    Dac black{};
    EXPECT_EQ(ReadDac(), black);
}

// Loud beats (a bar above 60) reverse the tile scene's spin, at most once
// per song row, each reversal drawing its new speed from one Random(6).
TEST(TileSpin, LoudBeatsReverseOncePerRow) {
    // The beats of a case run in order on the same globals, so `direction` is the running result:
    // in the second case row 700 turns it to -1 and row 701 turns it back to 1.
    struct Beat {
        uint16_t row, bar;
        int32_t direction;  // afterwards
        bool reversed;
    };
    struct Case {
        const char* what;
        // A beat counts only in a row strictly above this one. With 800, rows 700 and 800 are
        // ignored and 801 reverses.
        int32_t lastFlipRow;
        std::vector<Beat> beats;
    } cases[] = {
        {"two beats in one row reverse once", 0, {{700, 64, -1, true}, {700, 64, -1, false}}},
        {"a beat in each of two rows reverses twice", 0, {{700, 64, -1, true}, {701, 61, 1, true}}},
        {"a bar of 60 is not loud", 0, {{700, 60, 1, false}, {700, 61, -1, true}}},
        {"a row at or below the last flip waits", 800, {{700, 64, 1, false}, {800, 64, 1, false},
                                                         {801, 64, -1, true}}},
    };
    // TileScenePrepare does not reset LastFlipRow, so a row left behind here would hold back
    // reversals in a later use of the scene. The random state is put back for the same reason.
    const uint32_t savedState = RandomState;
    const int32_t savedFlip = LastFlipRow;
    for (const Case& c : cases) {
        SpinDirection = 1;
        SpinSpeed = 4;
        LastFlipRow = c.lastFlipRow;
        // Any fixed seed would do, since the expected speed is drawn again from the saved state
        // and not written down as a number.
        RandomState = 77;
        for (const Beat& b : c.beats) {
            const uint32_t before = RandomState;
            const int32_t speedBefore = SpinSpeed;
            TilePulseBar = b.bar;
            TileSpinOnBeat(b.row);
            EXPECT_EQ(SpinDirection, b.direction) << c.what << ", row " << b.row;
            if (b.reversed) {
                const uint32_t after = RandomState;
                // Rewind to the state before the beat and make the same draw again. If the step
                // drew exactly once, this ends on the state it left, so the next beat carries on
                // undisturbed.
                RandomState = before;
                const int32_t speed = Random(6) + 1;
                EXPECT_EQ(RandomState, after) << c.what << ": one draw per reversal";
                // The sign of the speed follows the new direction, so after a turn to -1 the speed
                // is negative.
                EXPECT_EQ(SpinSpeed, b.direction * speed) << c.what << ", row " << b.row;
                EXPECT_EQ(LastFlipRow, b.row) << c.what;
            } else {
                EXPECT_EQ(RandomState, before) << c.what << ": no draw without a reversal";
                EXPECT_EQ(SpinSpeed, speedBefore) << c.what;
            }
        }
    }
    RandomState = savedState;
    LastFlipRow = savedFlip;
    TilePulseBar = 0;
}

// Where the object scene puts its objects. At tick 0 every cosine term is
// at its full amplitude and every sine term 0, which leaves the offsets and
// the travel of the entries and exits to check.
TEST(ObjectPoses, EntriesHoldsAndExitsByPositionAndRow) {
    // In each case the position is songRow / 64 rounded down, and the rows into that position
    // drive the travel. Object 2 enters over 200 lines: row 1376 is 32 rows in, so -100 + 100 = 0,
    // and row 1407 is 63 in, so 196.875 rounds to 197 and gives 97. Its exit covers 100 lines from
    // 130: row 1928 is 8 rows in, and 12.5 goes to 12, giving 142.
    struct Case {
        const char* what;
        int object;
        uint16_t position, songRow;
        int32_t tick;
        int16_t screenY;
    } cases[] = {
        {"object 1", 1, 18, 1153, 0, 160},
        {"object 2 enters above the screen", 2, 21, 1344, 1000, -100},
        {"object 2 half-way in", 2, 21, 1376, 1000, 0},
        {"object 2 at the last row of its entry", 2, 21, 1407, 1000, 97},
        {"object 2 held", 2, 22, 1408, 0, 130},
        {"object 2 starts its exit", 2, 30, 1920, 0, 130},
        {"object 2 exit, 12.5 rounds to even", 2, 30, 1928, 0, 142},
        {"object 2 exit at position 31", 2, 31, 1984, 0, 230},
        {"object 3 enters", 3, 25, 1600, 0, -30},
        {"object 3 half-way in", 3, 25, 1632, 0, 70},
        {"object 3 held from position 26", 3, 26, 1664, 0, 170},
        {"object 3 held to position 31", 3, 31, 2047, 0, 170},
        {"object 3 starts its exit", 3, 32, 2048, 0, 170},
        {"object 3 exit, 12.5 rounds to even", 3, 32, 2056, 0, 182},
        {"object 3 exit at position 33", 3, 33, 2112, 0, 270},
    };
    const int32_t savedTick = sound::TickCount.load();
    for (const Case& c : cases) {
        // The tick has to be stored before the object is placed, because the pose is worked out
        // from it during the call.
        sound::TickCount.store(c.tick);
        O3dObject* object = c.object == 1 ? &Object1 : c.object == 2 ? &Object2 : &Object3;
        if (c.object == 1) PlaceObject1();
        if (c.object == 2) PlaceObject2(c.position, c.songRow);
        if (c.object == 3) PlaceObject3(c.position, c.songRow);
        EXPECT_EQ(object->ScreenY, c.screenY) << c.what;
        // The middle of the screen, 160, is expected only at tick 0, where the sine terms vanish.
        if (c.tick == 0) {
            EXPECT_EQ(object->ScreenX, 160) << c.what;
        }
    }

    // At this tick the four remainders all differ, so an angle that used the wrong multiple of the
    // tick would be caught.
    sound::TickCount.store(1000);
    TurnObjects();
    const std::array<int16_t, 9> angles = {Object1.AngleX, Object1.AngleY, Object1.AngleZ,
                                           Object2.AngleX, Object2.AngleY, Object2.AngleZ,
                                           Object3.AngleX, Object3.AngleY, Object3.AngleZ};
    // T, 2T, 3T, 4T mod 628 = 372, 116, 488, 232.
    EXPECT_EQ(angles, (std::array<int16_t, 9>{372, 116, 488, 372, 116, 372, 232, 488, 372}));
    sound::TickCount.store(savedTick);
}

TEST(ObjectPoses, RevealGrowsOverTheFirstHundredRows) {
    // These shares are exact in binary, so they can be compared with ==. Row 2000 checks that the
    // share stops at 1.
    EXPECT_EQ(ObjectReveal(1152), 0.0L);
    EXPECT_EQ(ObjectReveal(1202), 0.5L);
    EXPECT_EQ(ObjectReveal(1252), 1.0L);
    EXPECT_EQ(ObjectReveal(2000), 1.0L);
    // Shares that are not exact are held to the precision of a 6-byte real.
    for (uint16_t s : {1153, 1251}) {
        const long double share = ObjectReveal(s);
        EXPECT_NEAR(share, (s - 1152) / 100.0L, 1e-11L) << s;
        // A value already rounded to a 6-byte real passes through ToReal48 unchanged. Together
        // with the next check this shows that the rounding really happened, as 0.01 and 0.99 have
        // no exact binary form.
        EXPECT_EQ(share, ToReal48(share)) << s;
        EXPECT_NE(share, (s - 1152) / 100.0L) << s << ": not the extended quotient";
    }
}

// The tunnel's tables, the quarter they cover and the far-end rule.
class TunnelTables : public ::testing::Test {
protected:
    // Both tables share one page at different offsets and are only read after this. The test that
    // expects zeros beside the quarter relies on the page being zero before the builders run, as
    // nothing clears it here.
    static void SetUpTestSuite() {
        tables = AllocPage();
        BuildDistanceTable(tables);
        BuildAngleTable(tables);
        BuildTunnelWave();
    }
    static void TearDownTestSuite() { FreePage(tables); }
    static uint8_t Distance(int x, int y) { return tables[kDistanceTableOffset + y * 320 + x]; }
    static uint8_t Angle(int x, int y) { return tables[kAngleTableOffset + y * 320 + x]; }
    static inline Page tables = nullptr;
};

// The angles fit arctan((100 - y) / (160 - x)) * 68 + 127. At (159, 99) the ratio is 1, giving
// 180.4, and at (0, 99) it is 1 / 160, giving 127.4.
TEST_F(TunnelTables, CornerValuesAndRanges) {
    EXPECT_EQ(Distance(159, 99), 250);
    EXPECT_EQ(Distance(0, 0), 12);
    EXPECT_EQ(Angle(159, 99), 180);
    EXPECT_EQ(Angle(0, 99), 127);
    EXPECT_EQ(Angle(159, 0), 233);  // arctan(100) * 68 + 127 = 233.1
    int minD = 255, maxD = 0, minA = 255, maxA = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x) {
            minD = std::min<int>(minD, Distance(x, y));
            maxD = std::max<int>(maxD, Distance(x, y));
            minA = std::min<int>(minA, Angle(x, y));
            maxA = std::max<int>(maxA, Angle(x, y));
        }
    // The extremes equal the corner values above, so no entry in between has wrapped round a byte.
    EXPECT_EQ(minD, 12);
    EXPECT_EQ(maxD, 250);
    EXPECT_EQ(minA, 127);
    EXPECT_EQ(maxA, 233);
    // Nothing outside the quarter is written: the right half of each table row.
    for (int y = 0; y < 100; ++y)
        for (int x = 160; x < 320; ++x) {
            ASSERT_EQ(Distance(x, y), 0) << x << "," << y;
            ASSERT_EQ(Angle(x, y), 0) << x << "," << y;
        }
}

// A little under three quarters of a sine period of amplitude 27 about 27.
TEST_F(TunnelTables, TunnelWaveRisesToItsCrestAndFallsToZero) {
    // Both ends of a run are included, and the entries between runs are not checked. The crest is
    // centred on 87.5, so the wave is back at 27 at entry 175, half a period after the start.
    const struct {
        int from, to;
        int value;
    } runs[] = {{0, 0, 27}, {76, 76, 53}, {77, 98, 54}, {99, 99, 53}, {175, 175, 27}, {251, 251, 1}, {252, 255, 0}};
    for (const auto& r : runs)
        for (int i = r.from; i <= r.to; ++i) EXPECT_EQ(TunnelWave[i], r.value) << "entry " << i;
}

// A pixel's depth is its distance plus the wave at its angle. The wave lies in 0..54, so the
// centre pixel is at least 250 deep and the corner at most 54 + 12 = 66, one on each side of the
// 230 limit.
TEST_F(TunnelTables, QuadrantPixelRule) {
    Page texture = AllocPage();
    Page target = AllocPage();
    std::memset(target, 0xEE, kPageBytes);

    // The centre-most pixel (159, 99): depth = TunnelWave[180] + 250, far enough
    // for the far colour. The far corner (0, 0) is near the viewer.
    const int a0 = Angle(159, 99), d0 = TunnelWave[a0] + Distance(159, 99);
    const int a1 = Angle(0, 0), d1 = TunnelWave[a1] + Distance(0, 0);
    ASSERT_GT(d0, 230);
    ASSERT_LE(d1, 230);

    // An ordinary pixel is texel + depth cut to a byte, so a texel of 255 gives depth - 1. In the
    // last case d0 + tick is exactly 65536, which is 0 in 16 bits, so the centre gets the ordinary
    // sum. The corner's sum does not wrap and is large, yet it is not far either: a late tick
    // alone does not make a near pixel far.
    struct Case {
        const char* what;
        int32_t tick;
        uint8_t texel;  // what the texture holds everywhere
        uint8_t centre, corner;
    } cases[] = {
        {"far end takes the far colour", 0, 7, 230, static_cast<uint8_t>(7 + d1)},
        {"a texel of 255 is not the far colour", 0, 255, static_cast<uint8_t>(d0 - 1),
         static_cast<uint8_t>(255 + d1)},
        // Once depth + time wraps past 65535 the deep test fails.
        {"wrapped depth is never far", 65536 - d0, 7, static_cast<uint8_t>(7 + d0), static_cast<uint8_t>(7 + d1)},
    };
    for (const Case& c : cases) {
        // With the same texel everywhere it does not matter which address is read, so these cases
        // test the colour rule alone.
        std::memset(texture, c.texel, kPageBytes);
        DrawTunnelQuadrant(c.tick, tables, texture, target);
        EXPECT_EQ(target[99 * 320 + 159], c.centre) << c.what;
        EXPECT_EQ(target[0], c.corner) << c.what;
        // Offsets 160 and 100 * 320 are the first bytes past the quarter to the right and below.
        // They must still hold the 0xEE fill.
        EXPECT_EQ(target[160], 0xEE) << c.what << ": the right half is the mirror's job";
        EXPECT_EQ(target[100 * 320], 0xEE) << c.what << ": the bottom half too";
    }

    // The texture is addressed as rows of 320 bytes: row depth + T, column a.
    std::memset(texture, 0, kPageBytes);
    const int32_t tick = 1000;
    // The cast wraps the address as the drawing does: 1000 rows alone are 320000 bytes, which is
    // 57856 in 16 bits. Only this one texel is set, so reading any other address would give d1
    // without the 40.
    texture[static_cast<uint16_t>((d1 + tick) * 320 + a1)] = 40;
    DrawTunnelQuadrant(tick, tables, texture, target);
    EXPECT_EQ(target[0], static_cast<uint8_t>(40 + d1));

    FreePage(texture);
    FreePage(target);
}

}  // namespace
