// The recording's frame geometry: where the picture goes, which tick each
// frame shows, how a snapshot is drawn (pixels, text screen, lamps).
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform_internal.h"
#include "capture/record.h"

using namespace nebula::plat;

namespace {

TEST(RecordLayout, WholePixelsIntoTheLargest43Area) {
    struct Case {
        int width, height;
        int scaleX, scaleY, left, top;
    } cases[] = {
        {1600, 1200, 5, 6, 0, 0},    // exactly 4:3 with 5x6 pixels
        {1920, 1080, 4, 5, 320, 40}, // 1440x1080 area: 1280x1000, centred
        {640, 480, 2, 2, 0, 40},     // letterboxed top and bottom
        {320, 240, 1, 1, 0, 20},
        {1280, 1200, 4, 4, 0, 200},    // taller than 4:3: the area is 1280x960
        {321, 241, 1, 1, 0, 20},
        {320, 239, 0, 1, 160, 19},     // too small: no whole-pixel fit
    };
    for (const Case& c : cases) {
        const RecordLayout l = RecordLayoutFor(c.width, c.height);
        EXPECT_EQ(l.scaleX, c.scaleX) << c.width << "x" << c.height;
        EXPECT_EQ(l.scaleY, c.scaleY) << c.width << "x" << c.height;
        EXPECT_EQ(l.left, c.left) << c.width << "x" << c.height;
        EXPECT_EQ(l.top, c.top) << c.width << "x" << c.height;
    }
}

TEST(RecordFrames, EachFrameShowsTheTickOfItsInstant) {
    for (int fps : {70, 60, 50, 30, 1}) {
        // Frame j shows tick floor(j * 70 / fps): every frame once, in order.
        int64_t expected = 0;
        for (int64_t tick = 0; tick < 700; ++tick) {
            const int64_t frame = RecordFrameOfTick(tick, fps);
            if (frame < 0) continue;
            EXPECT_EQ(frame, expected) << fps << " fps, tick " << tick;
            EXPECT_EQ(frame * 70 / fps, tick) << fps << " fps";
            ++expected;
        }
        EXPECT_EQ(expected, 10 * fps) << fps << " fps";
    }
}

RecordSnapshot Graphics() {
    RecordSnapshot s;
    s.pixels.resize(64000);
    for (int i = 0; i < 64000; ++i) s.pixels[i] = static_cast<uint8_t>(i % 320 + i / 320);
    for (int i = 0; i < 256; ++i) s.palette[i] = 0x010203u * static_cast<uint32_t>(i);
    return s;
}

TEST(RecordCompose, PictureBlocksAndBlackBars) {
    const RecordSnapshot s = Graphics();
    const RecordLayout l = RecordLayoutFor(1920, 1080);
    std::vector<uint32_t> frame(1920 * 1080, 0xFFFFFFFFu);
    RecordCompose(s, l, frame.data(), 1920);
    for (int y = 0; y < 1080; y += 7)
        for (int x = 0; x < 1920; x += 3) {
            const bool inside = x >= l.left && x < l.left + 1280 && y >= l.top && y < l.top + 1000;
            const uint32_t want = inside ? s.palette[s.pixels[(y - l.top) / 5 * 320 + (x - l.left) / 4]] : 0u;
            ASSERT_EQ(frame[y * 1920 + x], want) << x << "," << y;
        }
}

TEST(RecordCompose, TextScreenFillsThePictureNearestNeighbour) {
    RecordSnapshot s;
    s.graphics = false;
    s.rgb.resize(kTextWidth * kTextHeight * 3);
    for (size_t i = 0; i < s.rgb.size(); ++i) s.rgb[i] = static_cast<uint8_t>(i * 7 / 3);
    const RecordLayout l = RecordLayoutFor(1600, 1200);
    std::vector<uint32_t> frame(1600 * 1200);
    RecordCompose(s, l, frame.data(), 1600);
    for (int y = 0; y < 1200; y += 5)
        for (int x = 0; x < 1600; x += 3) {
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
            const int x = 1600 - 3 * 32 + i * 32 + 10, y = 1200 - 12 - 10;
            const uint32_t picture = s.palette[s.pixels[y / 6 * 320 + x / 5]];
            const uint32_t want = !c.lamps ? picture : c.lit[i] ? 0x3CE65Au : 0x28342Cu;
            EXPECT_EQ(frame[y * 1600 + x], want) << "lights " << int(c.lights) << ", lamp " << i;
        }
        // Just outside the first lamp the picture shows.
        const int x = 1600 - 3 * 32 - 1, y = 1200 - 12 - 10;
        EXPECT_EQ(frame[y * 1600 + x], s.palette[s.pixels[y / 6 * 320 + x / 5]]);
    }
}

}  // namespace
