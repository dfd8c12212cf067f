// The window's own scaler: which source pixels each output pixel takes,
// whole-number enlargements exact, mixed lines only between two rows, the
// area's outside left alone, and where the lamps go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "image/picture_scaler.h"

using namespace nebula::plat;

namespace {

TEST(PictureScaler, AxisMapsCoverEachSourcePixelEqually) {
    // 333 and 1001 columns have an output pixel that starts a hair before
    // a source pixel's end: it is wholly the next one, not a mix of share 0
    // (which the runs would leave unwritten, shifting the rest of the row).
    for (auto [s, n] : {std::pair{200, 720},
                        {320, 960},
                        {200, 600},
                        {320, 1366},
                        {640, 1000},
                        {200, 200},
                        {320, 333},
                        {320, 1001},
                        {200, 250}}) {
        SCOPED_TRACE(testing::Message() << s << " to " << n);
        const AxisMap m = MapAxis(s, n);
        std::vector<double> covered(s + 1, 0);
        for (int i = 0; i < n; ++i) {
            ASSERT_LT(m.first[i], s);
            if (i > 0) EXPECT_GE(m.first[i], m.first[i - 1]);
            ASSERT_GT(m.share[i], 0) << "output pixel " << i;
            covered[m.first[i]] += m.share[i] / 256.0;
            covered[m.first[i] + 1] += (256 - m.share[i]) / 256.0;
        }
        for (int p = 0; p < s; ++p) EXPECT_NEAR(covered[p], static_cast<double>(n) / s, 0.02) << "source pixel " << p;
    }
    const AxisMap shrink = MapAxis(640, 320);  // the nearest pixel
    EXPECT_EQ(shrink.first[0], 1);
    EXPECT_EQ(shrink.first[319], 639);
}

struct Output {
    int w, h;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * w + x]; }
};

Output Scale(const std::vector<uint32_t>& source, int sw, int sh, int ow, int oh) {
    Output o{ow, oh, std::vector<uint32_t>(static_cast<size_t>(ow) * oh, 0xDEADBEEFu)};
    ScalerCache cache;
    ScalePicture(source.data(), sw, sh, o.pixels.data(), ow, PictureArea(ow, oh), cache);
    return o;
}

TEST(PictureScaler, WholeScalesAreExactAndOtherScalesMixOnlyNeighbours) {
    std::mt19937 random(3);
    std::vector<uint32_t> source(320 * 200);
    for (uint32_t& p : source) p = random() | 0xFF000000u;

    // 960x720: columns three times, rows 3.6 times.
    const Output o = Scale(source, 320, 200, 960, 720);
    const AxisMap rows = MapAxis(200, 720);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 960; x += 7) {
            const uint32_t a = source[rows.first[y] * 320 + x / 3];
            if (rows.share[y] == 256) {
                ASSERT_EQ(o.At(x, y), a) << x << "," << y;
                continue;
            }
            const uint32_t b = source[(rows.first[y] + 1) * 320 + x / 3];
            for (int c = 0; c < 32; c += 8) {
                const int pa = (a >> c) & 255, pb = (b >> c) & 255, got = (o.At(x, y) >> c) & 255;
                ASSERT_GE(got, std::min(pa, pb) - 1) << x << "," << y;
                ASSERT_LE(got, std::max(pa, pb)) << x << "," << y;
            }
        }

    // 1600x1200 in a 1600x1200 output: every pixel a 5x6 block.
    const Output big = Scale(source, 320, 200, 1600, 1200);
    for (int y = 0; y < 1200; y += 5)
        for (int x = 0; x < 1600; x += 3) ASSERT_EQ(big.At(x, y), source[(y / 6) * 320 + x / 5]) << x << "," << y;

    // 1280x720: the 960x720 area in the middle; the bars are not touched.
    const Output wide = Scale(source, 320, 200, 1280, 720);
    EXPECT_EQ(wide.At(159, 360), 0xDEADBEEFu);
    EXPECT_EQ(wide.At(1120, 360), 0xDEADBEEFu);
    EXPECT_EQ(wide.At(160, 0), source[0]);
    EXPECT_EQ(wide.At(1119, 719), source[199 * 320 + 319]);
}

// An output that still holds the last picture gets only the rows whose
// source rows changed (and the mixed rows next to them) written again.
TEST(PictureScaler, AKeptOutputGetsOnlyTheChangedRowsAgain) {
    std::vector<uint32_t> source(320 * 200, 0xFF102030u);
    Output o{960, 720, std::vector<uint32_t>(960 * 720, 0)};
    ScalerCache cache;
    const Rect area = PictureArea(960, 720);
    ScalePicture(source.data(), 320, 200, o.pixels.data(), 960, area, cache);
    std::fill(o.pixels.begin(), o.pixels.end(), 0xDEADBEEFu);  // marks what is not written again
    for (int x = 0; x < 320; ++x) source[100 * 320 + x] = 0xFFFFFFFFu;
    ScalePicture(source.data(), 320, 200, o.pixels.data(), 960, area, cache, /*outputKept=*/true);
    const AxisMap rows = MapAxis(200, 720);
    for (int y = 0; y < 720; ++y) {
        const bool touches = rows.first[y] == 100 || (rows.share[y] < 256 && rows.first[y] + 1 == 100);
        EXPECT_EQ(o.At(480, y) != 0xDEADBEEFu, touches) << "row " << y;
    }
    EXPECT_EQ(o.At(0, 360), 0xFFFFFFFFu);
    // Not kept: everything is written.
    std::fill(o.pixels.begin(), o.pixels.end(), 0xDEADBEEFu);
    ScalePicture(source.data(), 320, 200, o.pixels.data(), 960, area, cache);
    EXPECT_EQ(std::count(o.pixels.begin(), o.pixels.end(), 0xDEADBEEFu), 0);
}

TEST(PictureScaler, LampsSitInABarWithRoomOrOverThePictureCorner) {
    struct Case {
        int ow, oh;
        bool overPicture;
    } cases[] = {{1280, 720, false}, {960, 900, false}, {960, 720, true}, {320, 240, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ow << "x" << c.oh);
        const Rect area = PictureArea(c.ow, c.oh);
        const LampLayout l = LampsAt(c.ow, c.oh, area);
        for (int i = 0; i < 3; ++i) {
            const Rect& r = l.lamps[i];
            EXPECT_GE(r.w, 12);
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= c.ow && r.y + r.h <= c.oh);
            if (i > 0) EXPECT_GT(r.x, l.lamps[i - 1].x + l.lamps[i - 1].w) << "left to right, apart";
            const bool inside = r.x >= area.x && r.x + r.w <= area.x + area.w && r.y >= area.y && r.y + r.h <= area.y + area.h;
            const bool outside = r.x >= area.x + area.w || r.y >= area.y + area.h;
            EXPECT_TRUE(c.overPicture ? inside : outside);
        }
    }
}

}  // namespace
