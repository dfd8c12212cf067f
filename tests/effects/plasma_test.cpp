// The plasma cloud: the seeded corners and first midpoints, the displacement
// arithmetic with chosen random values, and that every pixel is filled once.
#include "effects/plasma.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "gfx/page.h"
#include "gfx/random.h"

using namespace nebula;

namespace {

// Sets the generator so that its next RandomReal() returns `real`, a
// multiple of 2^-32 in [0, 1), by stepping the state back once.
void NextRealIs(long double real) {
    // The generator steps as state * 134775813 + 1 modulo 2^32. The multiplier is odd, so it has
    // an inverse and the step can be undone.
    const uint32_t a = 134775813u;
    uint32_t inverse = a;  // Newton's iteration for the inverse modulo 2^32
    // An odd number is its own inverse modulo 8, so the start is right in 3 bits. Each round
    // doubles that: 6, 12, 24, 48, so all 32 bits are right before the loop ends.
    for (int i = 0; i < 5; ++i) inverse *= 2u - a * inverse;
    // Turns the wanted real into the state that yields it, offset by half the range: 0.75 gives
    // 0xC0000000 - 0x80000000 = 0x40000000. For reals below 0.5 the unsigned subtraction wraps, as
    // intended.
    const uint32_t next = static_cast<uint32_t>(static_cast<uint64_t>(real * 4294967296.0L)) - 0x80000000u;
    RandomState = (next - 1u) * inverse;
}

class Plasma : public ::testing::Test {
   protected:
    void SetUp() override { PageA = AllocPage(); }
    void TearDown() override { FreePage(PageA); }
};

TEST_F(Plasma, SeedNineGivesTheKnownCornersAndFirstMidpoints) {
    // Marks the bytes behind the visible picture, so that the last check can show that none of
    // them was written.
    std::memset(PageA + kPictureBytes, 0xAA, kPageBytes - kPictureBytes);
    RandomState = 9;
    MakePlasma(PageA);
    // The corners take draws one to four and the edge midpoints five to eight. The centre takes
    // none: (73 + 128 + 239 + 21) / 4 = 115. That makes the first midpoint of the top-left quarter
    // the ninth.
    struct Pixel {
        const char* what;
        int16_t x, y;
        int value;
    } pixels[] = {
        {"top left", 0, 0, 73},
        {"top right", 319, 0, 128},
        {"bottom right", 319, 199, 239},
        {"bottom left, dark", 0, 199, 21},
        {"centre, the plain mean", 159, 99, 115},
        {"top midpoint, fifth draw", 159, 0, 29},
        {"right midpoint, clamped to 255", 319, 99, 255},
        {"bottom midpoint", 159, 199, 82},
        {"left midpoint", 0, 99, 65},
        {"top midpoint of the top-left quarter, ninth draw", 79, 0, 14},  // quarters go depth first
    };
    for (const Pixel& p : pixels) EXPECT_EQ(GetPixel(p.x, p.y, PageA), p.value) << p.what;
    EXPECT_EQ(std::count(PageA, PageA + kPictureBytes, 0), 0);
    EXPECT_EQ(std::count(PageA + kPictureBytes, PageA + kPageBytes, 0xAA), kPageBytes - kPictureBytes);
}

TEST_F(Plasma, ComputedPixelsAreNeitherRedrawnNorDrawnFor) {
    // Zero marks a pixel as not yet computed, so a picture full of 7 looks finished everywhere.
    // The corners are still drawn over it.
    std::memset(PageA, 7, kPictureBytes);
    RandomState = 9;
    MakePlasma(PageA);
    uint32_t fourDraws = 9;
    for (int i = 0; i < 4; ++i) fourDraws = fourDraws * 134775813u + 1u;
    EXPECT_EQ(RandomState, fourDraws);  // only the corners drew
    EXPECT_EQ(GetPixel(0, 0, PageA), 73);
    EXPECT_EQ(GetPixel(1, 0, PageA), 7);
    EXPECT_EQ(GetPixel(159, 99, PageA), 7);
}

// With legs adding up to 10 the range is 16: a real of 0.75 adds (0.75 - 0.5) * 16 = 4 to the
// truncated mean of 100 and 101, giving 104. The lower clamp is 1 because 0 would read as not
// computed.
TEST_F(Plasma, DisplacementIsTheMeanPlusARoundedShareOfTheEdge) {
    struct Case {
        const char* what;
        int16_t bx, by;  // a is (0, 0); the midpoint is halfway
        uint8_t a, b;
        long double real;
        int value;
    } cases[] = {
        {"mean truncates, +0.25 of 16", 10, 0, 100, 101, 0.75L, 104},
        {"vertical and diagonal edges count both legs", 4, 6, 100, 101, 0.75L, 104},
        {"clamped to 255", 10, 0, 255, 255, 0.75L, 255},
        {"clamped to 1", 10, 0, 1, 2, 0.25L, 1},
        {"0.5 rounds to even 0", 10, 0, 100, 100, 0.53125L, 100},
        {"-0.5 rounds to even 0", 10, 0, 100, 100, 0.46875L, 100},
        {"2.5 rounds to even 2", 10, 0, 100, 100, 0.65625L, 102},
    };
    for (const Case& c : cases) {
        std::memset(PageA, 0, kPictureBytes);
        PutPixel(0, 0, c.a, PageA);
        PutPixel(c.bx, c.by, c.b, PageA);
        NextRealIs(c.real);
        DisplaceMidpoint(0, 0, static_cast<int16_t>(c.bx / 2), static_cast<int16_t>(c.by / 2), c.bx, c.by, PageA);
        EXPECT_EQ(GetPixel(c.bx / 2, c.by / 2, PageA), c.value) << c.what;
    }
    // A pixel already computed is left alone and costs no draw.
    const uint32_t before = RandomState;
    // The last case left 102 at (5, 0), so this call finds its midpoint already filled.
    DisplaceMidpoint(0, 0, 5, 0, 10, 0, PageA);
    EXPECT_EQ(RandomState, before);
}

// x2 and y2 are inclusive, so {1, 5} is a rectangle of 2 x 6 pixels.
TEST_F(Plasma, ThinRectanglesStillFillEveryPixel) {
    struct Case {
        int16_t x2, y2;
    } cases[] = {{1, 5}, {5, 1}, {2, 2}, {1, 1}, {0, 7}, {9, 4}};
    for (const Case& c : cases) {
        std::memset(PageA, 0, kPictureBytes);
        // SubdividePlasma is called without MakePlasma, so the test sets the corners itself. In
        // the one-pixel-wide case they coincide and the later value stays.
        PutPixel(0, 0, 50, PageA);
        PutPixel(c.x2, 0, 60, PageA);
        PutPixel(0, c.y2, 70, PageA);
        PutPixel(c.x2, c.y2, 80, PageA);
        RandomState = 9;
        SubdividePlasma(0, 0, c.x2, c.y2, PageA);
        int holes = 0, outside = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const bool inside = x <= c.x2 && y <= c.y2;
                if (inside)
                    holes += GetPixel(x, y, PageA) == 0;
                else
                    outside += GetPixel(x, y, PageA) != 0;
            }
        const std::string what = std::to_string(c.x2 + 1) + " x " + std::to_string(c.y2 + 1);
        EXPECT_EQ(holes, 0) << what;
        EXPECT_EQ(outside, 0) << what;
    }
}

}  // namespace
