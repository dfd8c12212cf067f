// The game's line, ring and bevelled boxes, checked pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "game/draw.h"

using namespace nebula;
using namespace nebula::game;

namespace {

using Points = std::set<std::pair<int, int>>;

// Runs the drawing routines on a private zeroed page and compares the pixels they leave with sets
// worked out by hand. Canvas owns the page; page() lends the raw pointer that the routines draw
// through, and drawn() turns the visible part back into (x, y) points of one colour. Comparing
// whole sets catches stray pixels as well as missing ones, and the order of drawing does not
// matter. A drawing colour must differ from the background, or untouched pixels would count as
// drawn.
struct Canvas {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kPageBytes, 0);
    Page page() { return bytes.data(); }
    Points drawn(uint8_t colour) const {
        Points p;
        for (int off = 0; off < kPictureBytes; ++off)
            if (bytes[off] == colour) p.insert({off % 320, off / 320});
        return p;
    }
};

// Neither end point is drawn, so a line between equal or touching points leaves nothing. From (10,
// 0) to (10, 5) only rows 1 to 4 appear.
TEST(Line, DrawsOnlyThePointsStrictlyBetweenTheEnds) {
    struct Case {
        int x1, y1, x2, y2;
        Points expected;
    } cases[] = {
        {5, 5, 5, 5, {}},
        {5, 5, 6, 6, {}},
        {0, 0, 2, 0, {{1, 0}}},
        {10, 0, 10, 5, {{10, 1}, {10, 2}, {10, 3}, {10, 4}}},
        {10, 0, 10, 6, {{10, 1}, {10, 2}, {10, 3}, {10, 4}, {10, 5}}},
        {0, 0, 9, 3, {{1, 0}, {2, 1}, {3, 1}, {4, 1}, {8, 3}, {7, 2}, {6, 2}, {5, 2}}},
        // Steps of exactly half a pixel round to the even neighbour: -0.5 to
        // 0 and -1.5 to -2 (rounding halves away from zero would give (1, 1)).
        {0, 0, 3, 6, {{0, 1}, {3, 5}, {1, 2}, {2, 4}, {2, 3}, {1, 3}}},
        // Reversed ends draw the same set.
        {9, 3, 0, 0, {{1, 0}, {2, 1}, {3, 1}, {4, 1}, {8, 3}, {7, 2}, {6, 2}, {5, 2}}},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        Line(c.x1, c.y1, c.x2, c.y2, 9, canvas.page());
        EXPECT_EQ(canvas.drawn(9), c.expected) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

TEST(Line, UsesTheLowByteOfTheColourAndWrapsUnclipped) {
    Canvas canvas;
    // Row 206 is the only point between the ends. Its offset 65920 wraps to 384, which is back on
    // row 1, and colour 0x10E is cut to 0x0E.
    Line(0, 205, 0, 207, 0x10E, canvas.page());  // row 206 lands at offset 206*320 mod 65536
    EXPECT_EQ(canvas.bytes[(206 * 320) & 0xFFFF], 0x0E);
}

TEST(Ring, RadiusThreeIsASevenBySevenRingWithoutItsCentre) {
    Canvas canvas;
    const int cx = 100, cy = 50;
    Ring(cx, cy, 3, 14, canvas.page());
    Points expected;
    // One quadrant of the ring; the sign loops mirror it into the other three. Points on an axis
    // come up twice, and the set merges them, which leaves 24 pixels.
    const int offsets[][2] = {{3, 0}, {3, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 3}, {0, 3}};
    for (const auto& o : offsets)
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) expected.insert({cx + sx * o[0], cy + sy * o[1]});
    EXPECT_EQ(canvas.drawn(14), expected);
}

TEST(Ring, ReachesTheFullRadiusAcrossAndEightyFivePercentDown) {
    // Horizontal extent r, vertical extent round(0.85 r), both reached.
    struct Case {
        // The heights follow from 0.85 r: 2.55 gives 3, 5.95 gives 6, 10.2 gives 10 and 12.75
        // gives 13.
        int r, ry;
    } cases[] = {{3, 3}, {7, 6}, {12, 10}, {15, 13}};
    for (const Case& c : cases) {
        Canvas canvas;
        Ring(160, 100, c.r, 14, canvas.page());
        Points p = canvas.drawn(14);
        // The limits start outside the picture, so a ring that draws nothing fails the comparisons
        // below.
        int minX = 999, maxX = -999, minY = 999, maxY = -999;
        for (auto [x, y] : p) {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        EXPECT_EQ(minX, 160 - c.r) << c.r;
        EXPECT_EQ(maxX, 160 + c.r) << c.r;
        EXPECT_EQ(minY, 100 - c.ry) << c.r;
        EXPECT_EQ(maxY, 100 + c.ry) << c.r;
        // The extremes must also lie on the axes through the centre, not just somewhere in the
        // outermost row or column.
        EXPECT_TRUE(p.count({160 + c.r, 100}) && p.count({160, 100 + c.ry})) << c.r;
        EXPECT_FALSE(p.count({160, 100})) << c.r;
    }
}

TEST(Boxes, TopCornersTakeTheTopEdgeColourAndBottomCornersTheBottom) {
    struct Case {
        void (*box)(int16_t, int16_t, int16_t, int16_t, Page);
        uint8_t fill, topLeft, bottomRight;
    } cases[] = {{SunkenBox, 0, 8, 31}, {RaisedBox, 7, 31, 8}};
    for (const Case& c : cases) {
        Canvas canvas;
        // The sunken box is filled with 0, which a cleared page could not show, so the background
        // is set to a colour neither box uses.
        std::fill(canvas.bytes.begin(), canvas.bytes.end(), 99);
        c.box(10, 180, 138, 196, canvas.page());
        auto at = [&](int x, int y) { return canvas.bytes[y * 320 + x]; };
        // Both corner coordinates belong to the box. Where two edges meet, the top edge wins at
        // the upper right and the bottom edge at the lower left.
        EXPECT_EQ(at(10, 180), c.topLeft);
        EXPECT_EQ(at(138, 180), c.topLeft);
        EXPECT_EQ(at(10, 196), c.bottomRight);
        EXPECT_EQ(at(138, 196), c.bottomRight);
        EXPECT_EQ(at(10, 190), c.topLeft);
        EXPECT_EQ(at(138, 190), c.bottomRight);
        EXPECT_EQ(at(74, 196), c.bottomRight);
        EXPECT_EQ(at(50, 190), c.fill);
        // The frame is one pixel thick, so the fill begins directly inside the corner.
        EXPECT_EQ(at(11, 181), c.fill);
        EXPECT_EQ(at(137, 195), c.fill);
        // Nothing outside the box.
        EXPECT_EQ(at(9, 180), 99);
        EXPECT_EQ(at(139, 196), 99);
        EXPECT_EQ(at(10, 179), 99);
        EXPECT_EQ(at(138, 197), 99);
    }
}

}  // namespace
