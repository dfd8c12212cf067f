// The recording's frame geometry: where the picture goes, which tick each
// frame shows, how a snapshot is drawn (pixels, text screen, lamps).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/private/platform_internal.h"
#include "capture/record.h"

using namespace nebula::plat;

namespace {

// Checks the recording's arithmetic and drawing in memory, with no file written. RecordLayoutFor
// places the 4:3 area in a frame, RecordFrameOfTick maps display ticks to frames, and
// RecordCompose draws a RecordSnapshot into a pixel buffer through such a layout. The compose
// tests build small synthetic snapshots and work out the expected pixel themselves, so a change to
// the layout or scaling rules must be made in their formulas too.
TEST(RecordLayout, ThePictureFillsTheLargest43Area) {
    struct Case {
        int width, height;
        int left, top, areaWidth, areaHeight;
        bool whole;  // 320x200 at whole scales: blocks only
    } cases[] = {
        {1600, 1200, 0, 0, 1600, 1200, true},     // 5x6 pixels each
        {3200, 2400, 0, 0, 3200, 2400, true},     // 10x12
        {1920, 1200, 160, 0, 1600, 1200, true},   // pillarboxed, still 5x6
        {1920, 1080, 240, 0, 1440, 1080, false},  // 1080p: the whole height
        {1280, 960, 0, 0, 1280, 960, false},     {640, 480, 0, 0, 640, 480, false},
        {1280, 1200, 0, 120, 1280, 960, false},  // taller than 4:3
        {320, 240, 0, 0, 320, 240, false},
    };
    // At 1920x1080 the 4:3 area is 1080 * 4 / 3 = 1440 wide, which leaves (1920 - 1440) / 2 = 240
    // on the left. It is not whole, as 1440 / 320 is 4.5; 1280x960 fails on its height alone, 960
    // / 200 being 4.8.
    for (const Case& c : cases) {
        const RecordLayout l = RecordLayoutFor(c.width, c.height);
        EXPECT_EQ(l.left, c.left) << c.width << "x" << c.height;
        EXPECT_EQ(l.top, c.top) << c.width << "x" << c.height;
        EXPECT_EQ(l.areaWidth, c.areaWidth) << c.width << "x" << c.height;
        EXPECT_EQ(l.areaHeight, c.areaHeight) << c.width << "x" << c.height;
        EXPECT_EQ(l.whole, c.whole) << c.width << "x" << c.height;
    }
}

TEST(RecordFrames, EachFrameShowsTheTickOfItsInstant) {
    for (int fps : {70, 60, 50, 30, 1}) {
        // Frame j shows tick floor(j * 70 / fps): every frame once, in order.
        int64_t expected = 0;
        for (int64_t tick = 0; tick < 700; ++tick) {
            // A negative result means that no frame shows this tick. At 60 fps frame 5 shows tick
            // 5 and frame 6 shows tick 7, so tick 6 is skipped. One frame per tick is all the
            // function can return, which suits rates up to 70.
            const int64_t frame = RecordFrameOfTick(tick, fps);
            if (frame < 0) continue;
            EXPECT_EQ(frame, expected) << fps << " fps, tick " << tick;
            EXPECT_EQ(frame * 70 / fps, tick) << fps << " fps";
            ++expected;
        }
        // 700 ticks are ten seconds. Without this count a function that skipped too many ticks at
        // the end, or all of them, would pass the loop.
        EXPECT_EQ(expected, 10 * fps) << fps << " fps";
    }
}

RecordSnapshot Graphics() {
    RecordSnapshot s;
    s.pixels.resize(64000);
    // The sum wraps at 256, and a step of one pixel across or down still changes the index. As the
    // 256 palette entries all differ, reading the neighbouring pixel gives a wrong colour.
    for (int i = 0; i < 64000; ++i) s.pixels[i] = static_cast<uint8_t>(i % 320 + i / 320);
    for (int i = 0; i < 256; ++i) s.palette[i] = 0x010203u * static_cast<uint32_t>(i);
    return s;
}

// A picture of black and light grey pixels: a checkerboard, or stripes
// across or down.
RecordSnapshot TwoColours(int (*colour)(int x, int y)) {
    RecordSnapshot s;
    s.pixels.resize(64000);
    for (int i = 0; i < 64000; ++i) s.pixels[i] = static_cast<uint8_t>(colour(i % 320, i / 320));
    // Both colours are greys, so any blend of them has three equal channels; the compose test
    // relies on this to recognise a mixed pixel.
    s.palette[0] = 0x000000u, s.palette[1] = 0xF0F0F0u;
    return s;
}

TEST(RecordCompose, PictureBlocksAndBlackBars) {
    const RecordSnapshot board = TwoColours([](int x, int y) { return (x + y) % 2; });
    const RecordSnapshot columns = TwoColours([](int x, int) { return x % 2; });
    const RecordSnapshot rows = TwoColours([](int, int y) { return y % 2; });
    const auto pure = [](uint32_t p) { return p == 0u || p == 0xF0F0F0u; };
    struct Case {
        int width, height;
    } cases[] = {{3200, 2400}, {1920, 1080}, {1280, 960}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const RecordLayout l = RecordLayoutFor(c.width, c.height);
        // The fill is neither black nor a grey, so a pixel that the first compose leaves unwritten
        // fails the checks below, inside the area or outside.
        std::vector<uint32_t> frame(static_cast<size_t>(c.width) * c.height, 0x123456u);
        const auto at = [&](int x, int y) { return frame[static_cast<size_t>(y) * c.width + x]; };
        // Black outside the area; inside, the picture pixel under the frame
        // pixel's centre or a grey mix of neighbours (never at whole scales).
        RecordCompose(board, l, frame.data(), c.width);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const uint32_t got = at(x, y);
                const bool inside = x >= l.left && x < l.left + l.areaWidth && y >= l.top && y < l.top + l.areaHeight;
                if (!inside) {
                    ASSERT_EQ(got, 0u) << x << "," << y;
                    continue;
                }
                // The centre lies half a pixel in, and doubling both sides keeps this in integers.
                // With an area 1440 wide, the frame pixel 4 from the left gives 9 * 320 / 2880 =
                // 1, so it belongs to the second picture column although the border runs through
                // its middle.
                const int sx = static_cast<int>(int64_t{2 * (x - l.left) + 1} * 320 / (2 * l.areaWidth));
                const int sy = static_cast<int>(int64_t{2 * (y - l.top) + 1} * 200 / (2 * l.areaHeight));
                // The exact colour is accepted at every scale; only a pixel that differs goes on
                // to the two checks below.
                if (got == board.palette[board.pixels[sy * 320 + sx]]) continue;
                ASSERT_FALSE(l.whole) << "whole multiples are exact blocks: " << x << "," << y;
                ASSERT_TRUE((got & 0xFF) == ((got >> 8) & 0xFF) && (got & 0xFF) == ((got >> 16) & 0xFF))
                    << "a grey between the two: " << x << "," << y;
            }
        // Sharp: at most one mixed frame column per picture column, one
        // mixed row per picture row.
        RecordCompose(columns, l, frame.data(), c.width);
        int mixedColumns = 0;
        // The stripes do not change down the picture, so one frame row stands for all of them. At
        // 1440 wide a picture column covers 4.5 frame pixels, and every second border falls inside
        // a frame column.
        for (int x = l.left; x < l.left + l.areaWidth; ++x) mixedColumns += !pure(at(x, l.top));
        RecordCompose(rows, l, frame.data(), c.width);
        int mixedRows = 0;
        for (int y = l.top; y < l.top + l.areaHeight; ++y) mixedRows += !pure(at(l.left, y));
        EXPECT_LE(mixedColumns, 320);
        EXPECT_LE(mixedRows, 200);
        // The two counts are added because one direction may divide evenly: at 1280x960 columns
        // are exactly 4 wide and rows 4.8 high, so mixing is needed between rows alone.
        EXPECT_EQ(mixedColumns + mixedRows > 0, !l.whole);
    }
}

TEST(RecordCompose, TextScreenFillsThePictureNearestNeighbour) {
    RecordSnapshot s;
    s.graphics = false;
    s.rgb.resize(kTextWidth * kTextHeight * 3);
    // The next pixel across is 7 higher in each channel and the one below differs by 128, modulo
    // 256, so being off by one column or one row is seen.
    for (size_t i = 0; i < s.rgb.size(); ++i) s.rgb[i] = static_cast<uint8_t>(i * 7 / 3);
    const RecordLayout l = RecordLayoutFor(1600, 1200);
    std::vector<uint32_t> frame(1600 * 1200);
    RecordCompose(s, l, frame.data(), 1600);
    for (int y = 0; y < 1200; y += 5)
        for (int x = 0; x < 1600; x += 3) {
            // The source column is taken from the frame pixel's left edge, unlike the picture's
            // centre rule: x = 12 gives 12 * 640 / 1600 = 4, where the centre would give 5.
            const uint8_t* c = &s.rgb[((y * 400 / 1200) * 640 + x * 640 / 1600) * 3];
            ASSERT_EQ(frame[y * 1600 + x], uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2]) << x << "," << y;
        }
}

TEST(RecordCompose, LampsInTheBottomRightCornerOnlyWhenAsked) {
    const RecordLayout l = RecordLayoutFor(1600, 1200);
    // 20-pixel lamps 12 apart, 12 from the bottom: Num, Caps, Scroll.
    struct Case {
        bool lamps;
        uint8_t lights;
        bool lit[3];
    } cases[] = {{true, 0x20, {true, false, false}}, {true, 0x40, {false, true, false}},
                 {true, 0x10, {false, false, true}}, {false, 0x20, {false, false, false}}};
    for (const Case& c : cases) {
        RecordSnapshot s = Graphics();
        s.lamps = c.lamps;
        s.lights = c.lights;
        std::vector<uint32_t> frame(1600 * 1200);
        RecordCompose(s, l, frame.data(), 1600);
        for (int i = 0; i < 3; ++i) {
            // A lamp and its gap take 20 + 12 = 32 pixels, so the lamps start at 1504, 1536 and
            // 1568, and adding 10 samples their middles at 1514, 1546 and 1578, in row 1178.
            const int x = 1600 - 3 * 32 + i * 32 + 10, y = 1200 - 12 - 10;
            const uint32_t picture = s.palette[s.pixels[y / 6 * 320 + x / 5]];
            const uint32_t want = !c.lamps ? picture : c.lit[i] ? 0x3CE65Au : 0x28342Cu;
            EXPECT_EQ(frame[y * 1600 + x], want) << "lights " << int(c.lights) << ", lamp " << i;
        }
        // Just outside the first lamp the picture shows.
        const int x = 1600 - 3 * 32 - 1, y = 1200 - 12 - 10;
        // Column 1503 is the last one before the first lamp. At this size a picture pixel is a 5x6
        // block, so dividing by 5 and 6 finds it exactly.
        EXPECT_EQ(frame[y * 1600 + x], s.palette[s.pixels[y / 6 * 320 + x / 5]]);
    }
}

}  // namespace
