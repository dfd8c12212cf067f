// The fades, the negative mix, the plasma ramps, the text colours and the
// hue palette, checked on the DAC they write.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/palette.h"
#include "support/gfx_fixture.h"

using namespace nebula;
using gfx_test::DacAt;

namespace {

// Loads known colours into MasterPalette, runs one palette call and reads the result back from the
// DAC. SetMaster zeroes the entries it is not given, and ClearDac puts one marker value in all
// registers, so that a register the call left alone can be told from one it wrote. MasterPalette
// and the DAC are shared by all the tests and not restored, so each test sets up what it relies
// on. Channels run from 0 to 63.
void SetMaster(std::initializer_list<Rgb> colours) {
    std::memset(MasterPalette, 0, sizeof MasterPalette);
    int i = 0;
    for (const Rgb& c : colours) MasterPalette[i++] = c;
}

// The marker should be a grey that the tested call does not produce, or an untouched register
// would look like a written one.
void ClearDac(uint8_t marker) {
    for (int i = 0; i < 256; ++i) PlatformSetDac(static_cast<uint8_t>(i), marker, marker, marker);
}

}  // namespace

TEST(FadePalette, ReferencePointsOfTheFormula) {
    struct Case {
        // Saturation and brightness. S = 256 with B = 64 is full strength. With S = 0 only the
        // average is left: (10 + 20 + 33) / 3 = 21, and B = 256 keeps it at 21.
        uint16_t s, b;
        Rgb in, out;
    } cases[] = {
        {0, 0, {63, 63, 63}, {0, 0, 0}},          // black
        {200, 0, {40, 10, 63}, {0, 0, 0}},        // any saturation at brightness 0
        {256, 64, {63, 1, 37}, {63, 1, 37}},      // the master colour itself
        {0, 256, {10, 20, 33}, {21, 21, 21}},     // grey
        {0, 128, {10, 20, 33}, {10, 10, 10}},     // grey at brightness: (21 * 128) >> 8
        {127, 127, {63, 0, 0}, {63, 5, 5}},       // colour plus a quarter of the grey
        {127, 255, {40, 0, 0}, {63, 6, 6}},       // towards white
        // B = 65535: the grey product wraps to a large value, the colour
        // product of a small channel to nothing.
        {127, 65535, {63, 0, 0}, {63, 63, 63}},
        {127, 65535, {10, 20, 30}, {63, 63, 63}},
        {127, 65535, {1, 0, 0}, {0, 0, 0}},
        {127, 65535, {2, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SetMaster({c.in});
        // The arguments are the last entry, S, B and the first register, so this fades entry 0
        // alone into register 0.
        FadePalette(0, c.s, c.b, 0);
        EXPECT_EQ(DacAt(0), c.out) << "S=" << c.s << " B=" << c.b << " colour " << c.in;
    }
}

TEST(FadePalette, FullStrengthGivesTheMasterPaletteOnEveryRegister) {
    // The three channels follow different patterns, so swapped channels or shifted entries show:
    // entry 65 is (1, 7, 62).
    for (int i = 0; i < 256; ++i)
        MasterPalette[i] = {static_cast<uint8_t>(i % 64), static_cast<uint8_t>((i * 7) % 64),
                            static_cast<uint8_t>(63 - i % 64)};
    FadePalette(255, 256, 64, 0);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(DacAt(static_cast<uint8_t>(i)), MasterPalette[i]) << i;
    FadePalette(255, 0, 0, 0);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(DacAt(static_cast<uint8_t>(i)), (Rgb{0, 0, 0})) << i;
}

TEST(FadePalette, FirstRegisterShiftsTheTargetsModulo256) {
    // Red rises by one every four entries and the other channels stay 0, so no entry equals the
    // grey marker 42.
    for (int i = 0; i < 256; ++i) MasterPalette[i] = {static_cast<uint8_t>(i / 4), 0, 0};
    // Entries 0..254 to registers 1..255; register 0 untouched.
    ClearDac(42);
    FadePalette(254, 256, 64, 1);
    EXPECT_EQ(DacAt(0), (Rgb{42, 42, 42}));
    for (int r = 1; r < 256; ++r) ASSERT_EQ(DacAt(static_cast<uint8_t>(r)), MasterPalette[r - 1]) << r;
    // All 256 entries from register 1: entry 255 lands on register 0.
    ClearDac(42);
    // The register number is taken modulo 256: 255 + 1 wraps to 0, which overwrites the marker
    // there.
    FadePalette(255, 256, 64, 1);
    EXPECT_EQ(DacAt(0), MasterPalette[255]);
    EXPECT_EQ(DacAt(1), MasterPalette[0]);
}

TEST(NegativeMix, EndsAndMiddle) {
    struct Case {
        // Weight of the negative, with 255 - f for the colour. The weights add up to 255 but the
        // sum is divided by 256, so 63 comes out as 16065 >> 8 = 62 at either end.
        uint8_t f;
        Rgb in, out;
    } cases[] = {
        {0, {63, 63, 63}, {62, 62, 62}},   // 255c/256
        {0, {0, 0, 0}, {0, 0, 0}},
        {255, {63, 63, 63}, {0, 0, 0}},    // the negative
        {255, {0, 0, 0}, {62, 62, 62}},
        {128, {0, 63, 10}, {31, 31, 31}},  // ((63 - c) * 128 + 127 c) >> 8
    };
    for (const Case& c : cases) {
        SetMaster({c.in});
        NegativeMix(0, c.f, 0);
        EXPECT_EQ(DacAt(0), c.out) << "f=" << int(c.f) << " colour " << c.in;
    }
    SetMaster({{63, 0, 0}, {0, 63, 0}});
    ClearDac(7);
    // The arguments are the last entry, f and the first register.
    NegativeMix(1, 255, 255);  // entries 0, 1 to registers 255, 0
    EXPECT_EQ(DacAt(255), (Rgb{0, 62, 62}));
    EXPECT_EQ(DacAt(0), (Rgb{62, 0, 62}));
    // Two entries were asked for, so the register after the wrapped one keeps its marker.
    EXPECT_EQ(DacAt(1), (Rgb{7, 7, 7}));
}

TEST(SetRampPalette, RegistersOfTheFourRamps) {
    // Nines mark the palette, because this call must write the DAC and leave the stored colours
    // alone.
    std::memset(MasterPalette, 9, sizeof MasterPalette);
    ClearDac(42);
    SetRampPalette(0);
    const struct {
        // The ramps run from black to blue in 1 to 64, to white by 128, to red by 192 and down to
        // (1, 0, 0) at 255. Neighbouring ramps both contain their shared end colour, so 64 and 65
        // are equal. Register 0 takes no part.
        int reg;
        Rgb colour;
    } points[] = {{1, {0, 0, 0}},       {2, {0, 0, 1}},       {64, {0, 0, 63}},    {65, {0, 0, 63}},
                  {66, {1, 1, 63}},     {128, {63, 63, 63}},  {129, {63, 63, 63}}, {130, {63, 62, 62}},
                  {192, {63, 0, 0}},    {193, {63, 0, 0}},    {194, {62, 0, 0}},   {255, {1, 0, 0}},
                  {0, {42, 42, 42}}};
    for (const auto& p : points) EXPECT_EQ(DacAt(static_cast<uint8_t>(p.reg)), p.colour) << "register " << p.reg;
    for (int i = 0; i < 256; ++i) ASSERT_EQ(MasterPalette[i], (Rgb{9, 9, 9})) << "MasterPalette is not changed";

    // Shifted: the black start moves to register (shift mod 255) + 1.
    for (int32_t shift : {10, 254, 300}) {
        ClearDac(42);
        SetRampPalette(shift);
        const uint8_t start = static_cast<uint8_t>(shift % 255 + 1);
        EXPECT_EQ(DacAt(start), (Rgb{0, 0, 0})) << shift;
        // The blue end lies 63 steps on and wraps past register 0: for shift 254, 317 mod 255 + 1
        // = 63.
        EXPECT_EQ(DacAt(static_cast<uint8_t>((shift + 63) % 255 + 1)), (Rgb{0, 0, 63})) << shift;
        EXPECT_EQ(DacAt(static_cast<uint8_t>((shift + 127) % 255 + 1)), (Rgb{63, 63, 63})) << shift;
        EXPECT_EQ(DacAt(0), (Rgb{42, 42, 42})) << shift;
    }
}

TEST(SetTextColour, WritesTheRegisterOfTheTextColour) {
    const struct {
        // Colour and register differ for 6, which uses 20, and for the listed colours from 8 on,
        // which lie 48 higher: 12 uses 60.
        uint8_t colour, reg;
    } cases[] = {{0, 0}, {1, 1}, {5, 5}, {6, 20}, {7, 7}, {8, 56}, {12, 60}, {15, 63}};
    for (const auto& c : cases) {
        EXPECT_EQ(TextColourRegister(c.colour), c.reg) << int(c.colour);
        ClearDac(0);
        SetTextColour(c.colour, 11, 22, 33);
        EXPECT_EQ(DacAt(c.reg), (Rgb{11, 22, 33})) << "colour " << int(c.colour);
        // Counts registers that are no longer black, which works because (11, 22, 33) is not
        // black. It catches a second write that the check above would miss.
        int written = 0;
        for (int r = 0; r < 256; ++r) written += !(DacAt(static_cast<uint8_t>(r)) == Rgb{0, 0, 0});
        EXPECT_EQ(written, 1) << "colour " << int(c.colour);
    }
}

TEST(SetPaletteEntry, StoresAndShows) {
    SetPaletteEntry(200, 1, 2, 3);
    EXPECT_EQ(MasterPalette[200], (Rgb{1, 2, 3}));
    EXPECT_EQ(DacAt(200), (Rgb{1, 2, 3}));
}

TEST(BuildHuePalette, KnownEntries) {
    // 33 is a marker in the palette and the DAC, so an entry that is not rebuilt keeps (33, 33,
    // 33), which no listed point expects.
    std::memset(MasterPalette, 33, sizeof MasterPalette);
    ClearDac(33);
    BuildHuePalette();
    // From entry 60 on red gains two per entry: 6 there, 8 at 61, 46 at 80, and it has reached its
    // cap of 63 by 100.
    const struct {
        int i;
        Rgb colour;
    } points[] = {{0, {0, 0, 0}},       {1, {0, 0, 0}},       {2, {1, 1, 1}},      {10, {5, 4, 6}},
                  {30, {13, 10, 23}},   {59, {4, 31, 58}},    {60, {6, 32, 59}},   {61, {8, 32, 59}},
                  {70, {26, 37, 63}},   {80, {46, 42, 63}},   {100, {63, 52, 63}}, {101, {63, 52, 63}},
                  {102, {63, 53, 63}}, {255, {63, 53, 63}}};
    for (const auto& p : points) {
        EXPECT_EQ(MasterPalette[p.i], p.colour) << "entry " << p.i;
        EXPECT_EQ(DacAt(static_cast<uint8_t>(p.i)), p.colour) << "register " << p.i;
    }
    // Green gains one per even entry from 32 at entry 60, so it reaches its
    // cap of 53 at entry 102; red and blue are capped long before.
    for (int i = 102; i < 256; ++i) ASSERT_EQ(MasterPalette[i], (Rgb{63, 53, 63})) << i;
}
