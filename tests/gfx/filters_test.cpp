// The full-screen filters: hand-worked pixels, the identities of each
// filter, and the wrapped offsets at the page's ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx/blend.h"
#include "gfx/filters.h"
#include "support/gfx_fixture.h"

using namespace nebula;
using namespace gfx_test;

namespace {

uint32_t At(int x, int y) { return static_cast<uint32_t>(y * 320 + x); }
// The % operator keeps the sign of a negative left side, so the sum is brought back into 0..m-1:
// Mod(-1, 128) is (-1 + 128) % 128 = 127. Pixels left of or above the centre need this.
int Mod(int a, int m) { return ((a % m) + m) % m; }

// The blur as its definition reads, one wrapped offset at a time.
void PlainBlur(Bytes& page) {
    // The running value starts from offset 0 as it was before the pass. From then on it is the
    // value just written, so every pixel depends on all those before it.
    uint32_t left = page[0];
    // Counting from 1 to 65536 visits offset 0 last, as 65536 & 0xFFFF is 0. The order matters
    // because the page is changed in place.
    for (uint32_t step = 1; step <= 65536; ++step) {
        const uint32_t p = step & 0xFFFF;
        // The pixel's own old value takes no part. Past the first row the upper neighbour is
        // already rewritten, while the right and lower ones are still old. The masks wrap the
        // neighbours: for p = 1 the upper one is offset 65217. Four bytes add up to at most 1020,
        // so the quarter fits a byte.
        left = (left + page[(p - 320) & 0xFFFF] + page[(p + 1) & 0xFFFF] + page[(p + 320) & 0xFFFF]) >> 2;
        page[p] = static_cast<uint8_t>(left);
    }
}

}  // namespace

// The entries are 256 times the sine and cosine of i / 100 radians, rounded: entry 50 is 256 *
// sin(0.5) = 122.7, so 123. A whole turn is a little more than 628 steps, which is why the sine
// there is -1 and not 0.
TEST(BuildSinTables, KnownEntries) {
    BuildSinTables();
    const struct {
        int i, sin, cos;
    } points[] = {{0, 0, 256}, {50, 123, 225}, {100, 215, 138}, {157, 256, 0},
                  {314, 0, -256}, {471, -256, -1}, {628, -1, 256}};
    for (const auto& p : points) {
        EXPECT_EQ(SinTable[p.i], p.sin) << p.i;
        EXPECT_EQ(CosTable[p.i], p.cos) << p.i;
    }
}

TEST(ZoomPage, Scale128CopiesThePicture) {
    // The 9s in the target make any write past offset 64000 visible.
    OwnedPage src, dst(9);
    src.Randomise(1);
    // At scale 128 the centre must make no difference, so the corners of its byte range are tried,
    // with rows below the 200 visible ones among them.
    for (auto [cx, cy] : {std::pair{0, 0}, {160, 100}, {255, 255}, {37, 201}}) {
        ZoomPage(src.p, dst.p, 128, static_cast<uint8_t>(cx), static_cast<uint8_t>(cy));
        ASSERT_TRUE(std::equal(src.p, src.p + 64000, dst.p)) << cx << ", " << cy;
        ASSERT_TRUE(std::all_of(dst.p + 64000, dst.p + 65536, [](uint8_t v) { return v == 9; })) << "tail";
    }
}

TEST(ZoomPage, MagnifiesInGroupsOfFourAboutTheCentre) {
    OwnedPage src, dst;
    src.Randomise(2);
    // Z = 64 about (160, 100): start (80, 50); each group of four shows four
    // source pixels, the groups two source pixels apart; each source row twice.
    ZoomPage(src.p, dst.p, 64, 160, 100);
    // For x = 5, y = 5: group 1 starts at column 82 and its second pixel is column 83, taken from
    // row 50 + 2 = 52.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(dst.p[At(x, y)], src.p[At(80 + 2 * (x / 4) + x % 4, 50 + y / 2)]) << x << ", " << y;

    // Z = 103 about (160, 100): start (32, 20); the second group starts
    // (4 * 103) >> 7 = 3 pixels on, row 5 samples row 20 + (5 * 103) >> 7.
    ZoomPage(src.p, dst.p, 103, 160, 100);
    // The last point, worked through: group 79 starts (316 * 103) >> 7 = 254 pixels on, so column
    // 319 samples 32 + 254 + 3 = 289, and row 199 samples 20 + ((199 * 103) >> 7) = 180.
    const struct {
        int x, y, sx, sy;
    } points[] = {{0, 0, 32, 20}, {3, 0, 35, 20}, {4, 0, 35, 20}, {7, 0, 38, 20}, {8, 5, 38, 24}, {319, 199, 289, 180}};
    for (const auto& p : points) EXPECT_EQ(dst.p[At(p.x, p.y)], src.p[At(p.sx, p.sy)]) << p.x << ", " << p.y;
}

// Four equal neighbours add up to 4v and the shift gives v back with nothing lost, even at 255,
// where the sum is 1020.
TEST(BlurPage, UniformPageStaysTheSame) {
    for (int v : {0, 1, 128, 255}) {
        OwnedPage page(static_cast<uint8_t>(v));
        BlurPage(page.p);
        ASSERT_EQ(page.Copy(), Bytes(kPageBytes, static_cast<uint8_t>(v))) << v;
    }
}

TEST(BlurPage, SmearsTowardsTheRightAndTheBottom) {
    // One bright pixel at (100, 100): it takes no part in its own new value,
    // and what it gives spreads right and down through the running value.
    OwnedPage page;
    const uint32_t p = At(100, 100);
    page.p[p] = 128;
    BlurPage(page.p);
    Bytes expected(kPageBytes, 0);
    // The row above sees the pixel from below: 128 / 4 = 32, and the running value passes on 8 and
    // 2. On the pixel's own row the left neighbour becomes 32, the pixel (32 + 32) / 4 = 16 and
    // the next one (16 + 8) / 4 = 6.
    const struct {
        int dx, dy, v;
    } spread[] = {{0, -1, 32}, {1, -1, 8}, {2, -1, 2}, {-1, 0, 32}, {0, 0, 16}, {1, 0, 6}, {2, 0, 2},
                  {-1, 1, 8},  {0, 1, 6},  {1, 1, 3},  {2, 1, 1},   {-1, 2, 2}, {0, 2, 2}, {1, 2, 1}};
    for (const auto& s : spread) expected[p + s.dy * 320 + s.dx] = static_cast<uint8_t>(s.v);
    EXPECT_EQ(page.Copy(), expected);
}

TEST(BlurPage, WrapsRoundTheWholePage) {
    {
        // The top row takes its upper neighbours from the end of the tail,
        // before the pass reaches and rewrites it.
        OwnedPage page;
        // This offset lies 320 before offset 5 once wrapped, so it is the upper neighbour of pixel
        // 5: 200 / 4 = 50, then 12 and 3 through the running value.
        page.p[65536 - 320 + 5] = 200;
        Bytes plain = page.Copy();
        BlurPage(page.p);
        EXPECT_EQ(page.p[5], 50);
        EXPECT_EQ(page.p[6], 12);
        EXPECT_EQ(page.p[7], 3);
        PlainBlur(plain);
        EXPECT_EQ(page.Copy(), plain);
    }
    {
        // Offset 0 starts the running value and is itself rewritten last.
        OwnedPage page;
        page.p[0] = 100;
        Bytes plain = page.Copy();
        BlurPage(page.p);
        EXPECT_EQ(page.p[1], 25);
        EXPECT_EQ(page.p[2], 6);
        // Pixel 320 has offset 0 above it and still finds the old 100 there, giving 25. Had offset
        // 0 been rewritten first, this would differ.
        EXPECT_EQ(page.p[320], 25);
        PlainBlur(plain);
        EXPECT_EQ(page.Copy(), plain);
    }
    // Random pages compare the whole 65536 bytes with the plain definition, so every wrapped
    // neighbour counts, not just the few worked by hand.
    for (uint32_t seed : {3u, 4u}) {
        OwnedPage page;
        page.Randomise(seed);
        Bytes plain = page.Copy();
        BlurPage(page.p);
        PlainBlur(plain);
        ASSERT_EQ(page.Copy(), plain) << "seed " << seed;
    }
}

TEST(EmbossPage, DistanceZeroGivesFlatGreyInsideBlackSides) {
    OwnedPage src, dst(77);
    src.Randomise(5);
    // At distance 0 each pixel is compared with itself, so the difference is 0 and the result is
    // the middle grey 127, whatever the angle and the picture.
    EmbossPage(dst.p, src.p, 0.0L, 1.0L);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const uint8_t v = dst.p[At(x, y)];
            // The side columns are tested before the rows because they are black over the full
            // height, also in the rows that otherwise keep their contents.
            if (x <= 10 || x >= 309)
                ASSERT_EQ(v, 0) << x << ", " << y;
            else if (y < 10 || y >= 190)
                ASSERT_EQ(v, 77) << "rows 0-9 and 190-199 keep what they held: " << x << ", " << y;
            else
                ASSERT_EQ(v, 127) << x << ", " << y;
        }
    ASSERT_TRUE(std::all_of(dst.p + 64000, dst.p + 65536, [](uint8_t v) { return v == 77; }));
}

TEST(EmbossPage, HalvedDifferenceAroundGrey) {
    // R = 1 at angle 0 compares each pixel with the one a row below.
    const struct {
        // The difference is halved downwards, 127 is added and the low byte kept. 9 - 10 = -1
        // halves to -1 and gives 126, while 10 - 9 = 1 halves to 0 and gives 127. 0 - 255 halves
        // to -128, and -1 as a byte is 255.
        int self, below, want;
    } cases[] = {{0, 255, 255},  // -255
                 {1, 255, 0},    // -254
                 {255, 0, 254},  {0, 0, 127},   {10, 9, 127},
                 {9, 10, 126},   {100, 50, 152}, {50, 100, 102}};
    OwnedPage src, dst;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each case uses its own row and the one below, so the cases stand two rows apart and do
        // not disturb each other.
        const uint32_t p = At(100, 20 + 2 * static_cast<int>(i));
        src.p[p] = static_cast<uint8_t>(cases[i].self);
        src.p[p + 320] = static_cast<uint8_t>(cases[i].below);
    }
    EmbossPage(dst.p, src.p, 1.0L, 0.0L);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(dst.p[At(100, 20 + 2 * static_cast<int>(i))], cases[i].want)
            << cases[i].self << " against " << cases[i].below;
}

TEST(EmbossPage, TheShiftFollowsDistanceAndAngle) {
    const long double pi = std::numbers::pi_v<long double>;
    const struct {
        const char* what;
        long double r, a;
        // The distance times the cosine gives rows and times the sine gives columns, each rounded,
        // halves to even: 4 at angle 0 is 4 * 320 = 1280, and 4 at pi / 2 is 4.
        int shift;  // the partner's offset from the pixel
        uint32_t p;
    } cases[] = {
        {"down four rows", 4, 0, 1280, At(150, 100)},
        {"right four columns", 4, pi / 2, 4, At(150, 100)},
        {"left four columns from the first computed column", 4, -pi / 2, -4, At(11, 100)},
        {"up four rows from the first computed row", 4, pi, -1280, At(150, 10)},
        {"down six rows from the last computed row", 6, 0, 1920, At(308, 189)},
        {"2.5 rows round to 2", 2.5L, 0, 640, At(150, 100)},
        {"3.5 rows round to 4", 3.5L, 0, 1280, At(150, 100)},
    };
    for (const auto& c : cases) {
        // With 50 all around, a wrong partner shows: (10 - 50) / 2 + 127 is 107, not the 117
        // wanted below.
        OwnedPage src(50), dst;
        src.p[c.p] = 10;
        src.p[(c.p + c.shift) & 0xFFFF] = 30;
        EmbossPage(dst.p, src.p, c.r, c.a);
        EXPECT_EQ(dst.p[c.p], 117) << c.what;  // (10 - 30) / 2 + 127
    }
}

TEST(RotozoomTile, ScaleZeroFillsWithTheTileCorner) {
    OwnedPage src, dst(3);
    src.Randomise(6);
    RotozoomTile(src.p, dst.p, 123, 0.0L, 40, 50);
    // Scale 0 brings every pixel to tile pixel (0, 0), which is source pixel (2, 2), so neither
    // the angle nor the centre matters.
    for (int p = 0; p < 64000; ++p) ASSERT_EQ(dst.p[p], src.p[At(2, 2)]) << p;
    ASSERT_TRUE(std::all_of(dst.p + 64000, dst.p + 65536, [](uint8_t v) { return v == 3; }));
}

TEST(RotozoomTile, TilesTheBlockTurnedAndScaled) {
    BuildSinTables();
    OwnedPage src, dst;
    src.Randomise(7);
    // Tile pixel (u, v) is source pixel (2 + u, 2 + v).
    const struct {
        const char* what;
        uint16_t angle;
        long double scale;
        int16_t cx, cy;
        // These give the tile pixel expected at screen pixel (x, y). The unturned tile has its
        // corner at column cx - 1, hence x + 1 - cx: with cx = 50, column 49 shows tile column 0,
        // and column 0 shows Mod(-49, 128) = 79.
        int (*u)(int x, int y, int cx, int cy);
        // A quarter turn swaps the axes: v follows x, and u runs against y. At scale 0.5 the
        // halves are floored, not truncated, so the pixel before the corner falls in tile column
        // -1, which wraps to 127.
        int (*v)(int x, int y, int cx, int cy);
    } cases[] = {
        {"unturned at its own size", 0, 1.0L, 1, 0, [](int x, int, int cx, int) { return Mod(x + 1 - cx, 128); },
         [](int, int y, int, int cy) { return Mod(y - cy, 128); }},
        {"unturned about (49, 30)", 0, 1.0L, 50, 30, [](int x, int, int cx, int) { return Mod(x + 1 - cx, 128); },
         [](int, int y, int, int cy) { return Mod(y - cy, 128); }},
        {"angle 628 is angle 0", 628, 1.0L, 50, 30, [](int x, int, int cx, int) { return Mod(x + 1 - cx, 128); },
         [](int, int y, int, int cy) { return Mod(y - cy, 128); }},
        {"a quarter turn", 157, 1.0L, 60, 20, [](int, int y, int, int cy) { return Mod(cy - y, 128); },
         [](int x, int, int cx, int) { return Mod(x + 1 - cx, 128); }},
        {"a quarter turn past a whole turn", 785, 1.0L, 60, 20, [](int, int y, int, int cy) { return Mod(cy - y, 128); },
         [](int x, int, int cx, int) { return Mod(x + 1 - cx, 128); }},
        {"scale 0.5 doubles", 0, 0.5L, 10, 7,
         [](int x, int, int cx, int) { return Mod(static_cast<int>(std::floor((x + 1 - cx) / 2.0)), 128); },
         [](int, int y, int, int cy) { return Mod(static_cast<int>(std::floor((y - cy) / 2.0)), 128); }},
        {"scale 2 halves", 0, 2.0L, 10, 7, [](int x, int, int cx, int) { return Mod(2 * (x + 1 - cx), 128); },
         [](int, int y, int, int cy) { return Mod(2 * (y - cy), 128); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RotozoomTile(src.p, dst.p, c.angle, c.scale, c.cx, c.cy);
        // Mod keeps both coordinates in 0..127, so the expected pixels come from source columns
        // and rows 2 to 129 alone.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                ASSERT_EQ(dst.p[At(x, y)], src.p[At(2 + c.u(x, y, c.cx, c.cy), 2 + c.v(x, y, c.cx, c.cy))])
                    << x << ", " << y;
    }
}

TEST(BlendPages, MixesTheOffsetsAfterStartUpToEnd) {
    // The two factors differ so that swapped arguments show: the pair (1, 2) gives 14 but (2, 1)
    // gives 12.
    Bytes table(65536);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) table[a * 256 + b] = static_cast<uint8_t>(a * 3 + b * 5 + 1);
    uint8_t* saved = BlendTable;
    // BlendTable is a global, and this table lives only as long as the test, so the old pointer is
    // put back at the end.
    BlendTable = table.data();
    const struct {
        uint16_t start;
        // The end is wider than 16 bits because a range may run past the page: after 65534 up to
        // 65536 changes offset 65535 and then offset 0.
        uint32_t end;
        std::vector<uint32_t> changed;  // first and last changed offset, as pairs
    } cases[] = {{0, 64000, {1, 64000}}, {100, 102, {101, 102}}, {65534, 65536, {65535, 65535, 0, 0}}};
    for (const auto& c : cases) {
        OwnedPage a, b;
        a.Randomise(8);
        b.Randomise(9);
        // The old target bytes are the second index into the table, so they must be kept before
        // the call overwrites them.
        const Bytes before = b.Copy();
        BlendPages(a.p, b.p, c.start, c.end);
        Bytes expected = before;
        for (size_t k = 0; k < c.changed.size(); k += 2)
            for (uint32_t p = c.changed[k]; p <= c.changed[k + 1]; ++p) expected[p] = table[a.p[p] * 256 + before[p]];
        EXPECT_EQ(b.Copy(), expected) << c.start << ".." << c.end;
    }
    BlendTable = saved;
}

TEST(CopyNonZero, NonZeroBytesAfterStartUpToEnd) {
    for (uint32_t end : {63000u, 64000u}) {
        OwnedPage src, dst;
        src.Randomise(10);
        // Every third source byte is made zero, so there are plenty of places where the target
        // must show through.
        for (int p = 0; p < kPageBytes; p += 3) src.p[p] = 0;
        dst.Randomise(11);
        const Bytes before = dst.Copy();
        CopyNonZero(src.p, dst.p, 41480, end);
        for (int p = 0; p < kPageBytes; ++p) {
            // The start offset itself is left out and the end is included: 41480 keeps its old
            // byte and 41481 is the first that may change.
            const bool inside = p > 41480 && static_cast<uint32_t>(p) <= end;
            ASSERT_EQ(dst.p[p], inside && src.p[p] ? src.p[p] : before[p]) << p;
        }
    }
}

TEST(MirrorQuarter, RepeatsTheTopLeftQuarterFourWays) {
    OwnedPage page;
    page.Randomise(12);
    const Bytes before = page.Copy();
    MirrorQuarter(page.p);
    // The three other corners all repeat the top left pixel, a quick check before the full one.
    EXPECT_EQ(page.p[At(319, 0)], before[0]);
    EXPECT_EQ(page.p[At(0, 199)], before[0]);
    EXPECT_EQ(page.p[At(319, 199)], before[0]);
    // The quarter is 160 by 100 and its four images meet without overlap: x = 159 lands on columns
    // 159 and 160, y = 99 on rows 99 and 100. Together they cover all 64000 visible pixels.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x) {
            const uint8_t v = before[At(x, y)];
            ASSERT_EQ(page.p[At(x, y)], v);
            ASSERT_EQ(page.p[At(319 - x, y)], v);
            ASSERT_EQ(page.p[At(x, 199 - y)], v);
            ASSERT_EQ(page.p[At(319 - x, 199 - y)], v);
        }
    EXPECT_TRUE(std::equal(before.begin() + 64000, before.end(), page.p + 64000)) << "the tail is untouched";
}
