// The point cloud: tables and shapes, the truncating morph, the rotation,
// the sprites, and one frame's clock, perspective and depth order.
#include "render3d/cloud.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "gfx/page.h"
#include "gfx/random.h"

using namespace nebula;

namespace {

void ExpectVec(const Vec3w& got, const Vec3w& want, const std::string& what) {
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.z, want.z) << what;
}

// A texel value that differs from its neighbours and is never 0.
uint8_t Texel(int x, int y) { return static_cast<uint8_t>(1 + (x + 3 * y) % 251); }

class Cloud : public ::testing::Test {
   protected:
    void SetUp() override {
        PageA = AllocPage();
        PageC = AllocPage();
        BuildCloudTables();
        std::memset(CloudBank, 0, sizeof CloudBank);
        CloudAngles[0] = CloudAngles[1] = CloudAngles[2] = 0;
        MorphHold = 0;
    }
    void TearDown() override {
        FreePage(PageA);
        FreePage(PageC);
    }
    void PatternPageC() {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) PageC[y * 320 + x] = Texel(x, y);
    }
    // Slot 1 (the first shape of the sequence) shown unturned: at tick 0 the
    // clock holds on it, and the third angle reaches 628, that is 0.
    void FrameOfSlot1() {
        MorphHold = 0;
        CloudAngles[2] = 622;
        CloudFrame(0, PageC, PageA);
    }
};

TEST_F(Cloud, TablesAndShapes) {
    EXPECT_EQ(CloudSin[1], 1);
    EXPECT_EQ(CloudSin[157], 64);
    EXPECT_EQ(CloudSin[471], -64);
    EXPECT_EQ(CloudCos[0], 64);
    EXPECT_EQ(CloudCos[314], -64);

    RandomState = 0;
    BuildCloudShapes();
    EXPECT_EQ(RandomState, 3602208393u);  // three draws for each of the 51 points
    struct Sample {
        int slot, point;
        Vec3w p;
    } samples[] = {
        {1, 0, {-120, -113, 95}}, {1, 1, {-70, -52, 47}}, {5, 0, {150, 0, 0}}, {5, 1, {149, 19, 0}},
        {5, 25, {-150, 0, 0}},    {5, 50, {150, 0, 0}},   {6, 1, {3, 1, 0}},   {6, 50, {150, 0, 0}},
        {7, 0, {0, 0, -125}},     {7, 50, {100, 0, 125}},
    };
    for (const Sample& s : samples)
        ExpectVec(CloudBank[s.slot][s.point], s.p,
                  "slot " + std::to_string(s.slot) + " point " + std::to_string(s.point));
}

TEST_F(Cloud, MorphWeighsTheTwoShapesAndTruncates) {
    struct Case {
        int16_t current, next;
        uint8_t phase;
        int16_t result;
    } cases[] = {
        {5, 9, 0, 5},       {-1, 0, 1, 0},       // -127 / 128 is 0, not -1
        {128, 0, 127, 1},   {0, 128, 127, 127},  // phase 127 still holds 1/128 of the current shape
        {-150, 149, 64, 0}, {150, -150, 100, -84},
    };
    for (const Case& c : cases) {
        CloudBank[2][7] = {c.current, c.current, c.current};
        CloudBank[3][7] = {c.next, c.next, c.next};
        MorphShapes(3, 2, c.phase);
        ExpectVec(
            CloudBank[0][7], {c.result, c.result, c.result},
            std::to_string(c.current) + " to " + std::to_string(c.next) + " at " + std::to_string(c.phase));
    }
}

TEST_F(Cloud, RotatePoint) {
    struct Case {
        int16_t angles[3];
        Vec3w in, out;
    } cases[] = {
        {{0, 0, 0}, {10, 20, 30}, {10, 20, 30}},
        {{0, 0, 157}, {100, 0, 0}, {0, -100, 0}},
        {{0, 0, 1}, {10, 0, 0}, {10, 0, 0}},  // -640 / 4096 truncates to 0
        {{157, 157, 0}, {1, 2, 3}, {-3, 1, -2}},
    };
    for (const Case& c : cases) {
        Vec3w out;
        RotatePoint(c.in, c.angles, out);
        ExpectVec(out, c.out,
                  "angles " + std::to_string(c.angles[0]) + "," + std::to_string(c.angles[1]) + "," +
                      std::to_string(c.angles[2]));
    }
}

TEST_F(Cloud, SpriteSizeFollowsDepth) {
    PatternPageC();
    struct Case {
        int16_t z;
        int size;
    } cases[] = {{100, 39}, {500, 39}, {0, 13}, {-100, 7}, {-1000, 1}, {-2000, 0}};
    for (const Case& c : cases) {
        std::memset(PageA, 0, kPageBytes);
        DrawCloudPoint({100, 100, c.z}, PageC, PageA);
        int count = 0, left = 320, right = -1, top = 200, bottom = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (PageA[y * 320 + x]) {
                    ++count;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        EXPECT_EQ(count, c.size * c.size) << "z " << c.z;
        if (c.size == 0) continue;
        const int r = c.size / 2;
        EXPECT_EQ(left, 101) << "z " << c.z;  // columns start one right of the point
        EXPECT_EQ(right, 100 + c.size) << "z " << c.z;
        EXPECT_EQ(top, 100 - r) << "z " << c.z;  // rows are centred on it
        EXPECT_EQ(bottom, 100 + r) << "z " << c.z;
    }
}

TEST_F(Cloud, SpriteSamplesTheMiddleOfPageCAndSkipsZero) {
    PatternPageC();
    PageC[(100 + 13) * 320 + 160 - 13] = 0;  // the texel of sprite pixel (-1, +1)
    DrawCloudPoint({100, 100, 0}, PageC, PageA);    // step 13, half size 6
    for (int j = -6; j <= 6; ++j)
        for (int k = -6; k <= 6; ++k) {
            const int want = (j == 1 && k == -1) ? 0 : Texel(160 + 13 * k, 100 + 13 * j);
            ASSERT_EQ(PageA[(100 + j) * 320 + 100 + k + 7], want) << k << "," << j;
        }
}

TEST_F(Cloud, SpritesAreClippedToRows1To199AndColumns2To319) {
    PatternPageC();
    struct Case {
        const char* what;
        int16_t x, y;
        int rows, columns;
    } cases[] = {
        {"centre row 0", 100, 0, 6, 13},
        {"centre row 199", 100, 199, 7, 13},
        {"right edge", 310, 100, 13, 9},
        {"left edge", -5, 100, 13, 7},
    };
    for (const Case& c : cases) {
        std::memset(PageA, 0, kPageBytes);
        DrawCloudPoint({c.x, c.y, 0}, PageC, PageA);
        int rows = 0, columns = 0;
        for (int y = 0; y < 200; ++y)
            rows += std::any_of(PageA + y * 320, PageA + y * 320 + 320, [](uint8_t b) { return b != 0; });
        for (int x = 0; x < 320; ++x) {
            bool any = false;
            for (int y = 0; y < 200; ++y) any |= PageA[y * 320 + x] != 0;
            columns += any;
        }
        EXPECT_EQ(rows, c.rows) << c.what;
        EXPECT_EQ(columns, c.columns) << c.what;  // nothing runs on into the next or previous row
    }
}

TEST_F(Cloud, FrameClockHoldsOnWholeShapesAndRunsAheadBetween) {
    // Slot values per sequence shape, so slot 0 shows where the morph stands.
    const int16_t value[9] = {0, 0, 0, 0, 0, 64, 128, 192, 0};
    for (int slot : {1, 5, 6, 7})
        for (Vec3w& p : CloudBank[slot]) p = {value[slot], 0, 0};
    struct Case {
        int32_t tick;
        uint16_t holdBefore, holdAfter;
        int16_t clock, x;
    } cases[] = {
        {0, 0, 1, 0, 0},          // a whole shape: hold
        {0, 100, 0, 4, 2},        // held long enough: run on
        {2, 5, 0, 5, 2},          // between shapes: 4 ahead, 5 * 64 / 128 = 2.5 truncated
        {246, 0, 0, 127, 63},     // phase 127
        {256, 3, 4, 128, 64},     // the second shape of the sequence
        {2304, 0, 1, 1152, 192},  // the tenth
        {2424, 0, 0, 1216, 96},   // halfway from the tenth back to the first
    };
    for (const Case& c : cases) {
        MorphHold = c.holdBefore;
        CloudFrame(c.tick, PageC, PageA);
        const std::string what = "tick " + std::to_string(c.tick);
        EXPECT_EQ(MorphHold, c.holdAfter) << what;
        EXPECT_EQ(MorphClock, c.clock) << what;
        EXPECT_EQ(CloudBank[0][0].x, c.x) << what;
    }
    CloudAngles[2] = 625;
    CloudFrame(0, PageC, PageA);
    EXPECT_EQ(CloudAngles[2], 3);
}

TEST_F(Cloud, FramePerspectiveAndDepthOrder) {
    const Vec3w shape[5] = {{100, 0, 0}, {-100, 0, 0}, {300, 0, 0}, {100, 0, 100}, {0, 50, -100}};
    for (int i = 0; i < 5; ++i) CloudBank[1][i] = shape[i];
    FrameOfSlot1();
    // Farthest first and nearest last; the rest at depth 0 in between.
    ExpectVec(CloudPoints[0], {160, 114, -100}, "4450 / 300 truncates to 14");
    ExpectVec(CloudPoints[50], {249, 100, 100}, "8900 / 100");
    int at204 = 0, at116 = 0, at66 = 0, atCentre = 0;
    for (int i = 1; i < 50; ++i) {
        const Vec3w& p = CloudPoints[i];
        EXPECT_EQ(p.z, 0);
        at204 += p.x == 204 && p.y == 100;  // 8900 / 200 = 44
        at116 += p.x == 116 && p.y == 100;  // -44.5 truncates to -44
        at66 += p.x == 66 && p.y == 100;    // the morph's 128 * 300 wraps: -212, then -94
        atCentre += p.x == 160 && p.y == 100;
    }
    EXPECT_EQ(at204, 1);
    EXPECT_EQ(at116, 1);
    EXPECT_EQ(at66, 1);
    EXPECT_EQ(atCentre, 46);
}

TEST_F(Cloud, EqualDepthsKeepTheirOrder) {
    for (int i = 0; i < 51; ++i) CloudBank[1][i] = {static_cast<int16_t>(5 * (i - 25)), 0, 7};
    FrameOfSlot1();
    for (int i = 1; i < 51; ++i) ASSERT_LT(CloudPoints[i - 1].x, CloudPoints[i].x) << i;
}

TEST_F(Cloud, NearerPointsCoverFartherOnes) {
    PatternPageC();
    // Every point sits on the screen centre; one is near (step 5, half size
    // 19), one is far (step 21), the rest farther still (step 23).
    for (Vec3w& p : CloudBank[1]) p = {0, 0, -125};
    CloudBank[1][3] = {0, 0, 100};
    CloudBank[1][40] = {0, 0, -100};
    FrameOfSlot1();
    // Column 163 of row 100 lies in all three sizes of sprite; the near one's
    // texel is the one left there.
    EXPECT_EQ(PageA[100 * 320 + 163], Texel(160 + 5 * (163 - 180), 100));
    EXPECT_EQ(PageA[100 * 320 + 199], Texel(160 + 5 * 19, 100));
}

}  // namespace
