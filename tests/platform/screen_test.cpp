// The display's contents: the mode-13h palette, the text screen, the font.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "art/font8x8.h"
#include "platform/platform.h"
#include "platform/private/platform_internal.h"
#include "support/dac.h"
#include "support/headless.h"
#include "support/png_read.h"
#include "support/scratch.h"

using namespace nebula;
namespace fs = std::filesystem;

namespace {

using Rgb = std::vector<int>;

using test_support::StartHeadless;

// Components are in the DAC's own range of 0 to 63. They come back as a vector so that a failed
// comparison prints the three numbers.
Rgb Dac(int index) {
    const nebula::Rgb c = test_support::DacAt(static_cast<uint8_t>(index));
    return {c.r, c.g, c.b};
}

TEST(VgaPalette, TheGraphicsModeStartsWithTheStandardPalette) {
    StartHeadless();
    // A pixel is dirtied first; otherwise a buffer that was already blank would pass the check for
    // clearing.
    PlatformFrameBuffer()[123] = 9;
    PlatformSetGraphicsMode();
    EXPECT_EQ(PlatformFrameBuffer()[123], 0) << "the mode set clears the screen";

    struct Point {
        int index;
        Rgb rgb;
    } points[] = {
        {0, {0, 0, 0}},      {1, {0, 0, 42}},     {4, {42, 0, 0}},     {5, {42, 0, 42}},
        {6, {42, 21, 0}},    {7, {42, 42, 42}},   {8, {21, 21, 21}},   {14, {63, 63, 21}},
        {15, {63, 63, 63}},  {32, {0, 0, 63}},    {36, {63, 0, 63}},   {40, {63, 0, 0}},
        {44, {63, 63, 0}},   {48, {0, 63, 0}},    {52, {0, 63, 63}},   {55, {0, 16, 63}},
        {56, {31, 31, 63}},  {80, {45, 45, 63}},  {81, {49, 45, 63}},  {104, {0, 0, 28}},
        {129, {17, 14, 28}}, {176, {0, 0, 16}},   {226, {13, 11, 16}}, {247, {11, 12, 16}},
        {248, {0, 0, 0}},    {255, {0, 0, 0}},
    };
    for (const Point& p : points) EXPECT_EQ(Dac(p.index), p.rgb) << "entry " << p.index;
    const int grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    // Entries 16 to 31 are a grey ramp, so entry 19 is 11, 11, 11. Its steps grow from 3 to 7
    // towards the bright end, which is why the values are listed and not computed.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Dac(16 + i), (Rgb{grey[i], grey[i], grey[i]})) << "entry " << 16 + i;
}

TEST(TextScreen, ColoursGoThroughTheirDacRegisters) {
    const int expected[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    // The registers are not simply the colour numbers: brown, colour 6, sits in register 20, and
    // the bright colours 8 to 15 sit in 56 to 63.
    for (int c = 0; c < 16; ++c) EXPECT_EQ(plat::TextColourDacRegister(c), expected[c]) << "colour " << c;

    // Text mode loads the EGA colours into those registers.
    StartHeadless();
    // Graphics mode goes first so that the registers hold something else: 20 is a grey of 14 and
    // 56 is 31, 31, 63 until text mode replaces them.
    PlatformSetGraphicsMode();
    PlatformSetTextMode();
    EXPECT_EQ(Dac(7), (Rgb{42, 42, 42}));
    EXPECT_EQ(Dac(20), (Rgb{42, 21, 0}));
    EXPECT_EQ(Dac(56), (Rgb{21, 21, 21}));
    EXPECT_EQ(Dac(62), (Rgb{63, 63, 21}));
    EXPECT_EQ(Dac(63), (Rgb{63, 63, 63}));

    // Yellow on blue: foreground 14 through register 62, background 1.
    plat::TextScreen screen;
    plat::TextClear(screen);
    screen.chars[0][0] = 'H';
    screen.attrs[0][0] = 0x1E;
    uint8_t dac8[256][3] = {};
    // Registers 62 and 1 get a colour channel each, so foreground and background can be told
    // apart. Registers 14 and 7 are decoys: green in the picture would mean that the attribute was
    // used without the register mapping.
    dac8[62][0] = 200, dac8[1][2] = 100, dac8[14][1] = 1, dac8[7][1] = 77;
    std::vector<uint8_t> rgb(640 * 400 * 3);
    plat::TextRender(screen, dac8, 8, rgb.data());  // tick 8: cursor off
    for (int line = 0; line < 16; ++line)
        for (int k = 0; k < 8; ++k) {
            const bool set = RomFont8x8['H'][line / 2] & (0x80 >> k);
            const uint8_t* p = &rgb[(line * 640 + k) * 3];
            EXPECT_EQ(Rgb(p, p + 3), set ? (Rgb{200, 0, 0}) : (Rgb{0, 0, 100})) << line << "," << k;
        }
}

TEST(TextScreen, ConsoleLinesReachTheScreenFromTheTextModeOn) {
    test_support::ScratchDir scratch("screen");
    const fs::path dir = scratch.path;
    PlatformOptions options;
    options.shotAt = {0, 1};
    options.shotDir = dir.string();
    StartHeadless(options);
    testing::internal::CaptureStdout();
    PlatformConsoleWrite("Loading..");  // before the graphics mode: the terminal only
    PlatformSetGraphicsMode();
    PlatformSetTextMode();
    // Has to follow the mode set, which loads the EGA colours and would overwrite the red.
    PlatformSetDac(7, 63, 0, 0);  // text colour 7 made red
    PlatformConsoleWrite("A\nBC\n");
    // Pictures are asked for at ticks 0 and 1, hence two waits; only the one of tick 0, with the
    // cursor on, is read below.
    PlatformWaitRetrace();  // tick 0: cursor shown
    PlatformWaitRetrace();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loading..\nA\nBC\n") << "the mode set starts a new line";

    test_support::Png png;
    ASSERT_TRUE(png.Load((dir / "tick-000000.png").string()));
    ASSERT_EQ(png.colourType, PNG_COLOR_TYPE_RGB);
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 400);
    // Each character is the 8x8 glyph with its rows doubled, in red on black.
    auto cellMatches = [&](int row, int column, char ch) {
        for (int line = 0; line < 16; ++line)
            for (int k = 0; k < 8; ++k) {
                const bool set = RomFont8x8[static_cast<int>(ch)][line / 2] & (0x80 >> k);
                // The DAC's 63 comes out as 255 in the picture, so full red is 255, 0, 0.
                if (png.Rgb(column * 8 + k, row * 16 + line) != (set ? Rgb{255, 0, 0} : Rgb{0, 0, 0})) return false;
            }
        return true;
    };
    EXPECT_TRUE(cellMatches(0, 0, 'A'));
    EXPECT_TRUE(cellMatches(1, 0, 'B'));
    EXPECT_TRUE(cellMatches(1, 1, 'C'));
    EXPECT_TRUE(cellMatches(0, 1, ' '));
    EXPECT_TRUE(cellMatches(0, 9, ' ')) << "nothing of \"Loading..\" is on the text screen";
    // The cursor waits at the start of the third line, an underline in the
    // cell's colour.
    EXPECT_EQ(png.Rgb(3, 2 * 16 + 13), (Rgb{255, 0, 0}));
    EXPECT_EQ(png.Rgb(3, 2 * 16 + 12), (Rgb{0, 0, 0}));
    fs::remove_all(dir);
}

TEST(TextScreen, LongLinesWrapAndTheBottomLineScrolls) {
    plat::TextScreen s;
    plat::TextClear(s);
    // The 80th character already moves the cursor to row 1, and the line end then moves it to row
    // 2, leaving an empty row between.
    plat::TextWrite(s, std::string(80, 'x') + "\n");  // the teletype wraps before the line end
    EXPECT_EQ(s.row, 2);
    EXPECT_EQ(s.column, 0);
    plat::TextClear(s);
    // Lines a to x fill rows 0 to 23. The line ends after y and z each scroll the screen by one,
    // so c is on top, z is in row 23 and row 24 is blank.
    for (int i = 0; i < 26; ++i) plat::TextWrite(s, std::string(1, static_cast<char>('a' + i)) + "\n");
    EXPECT_EQ(s.chars[0][0], 'c') << "lines a and b scrolled off";
    EXPECT_EQ(s.chars[23][0], 'z');
    EXPECT_EQ(s.chars[24][0], ' ');
    EXPECT_EQ(s.row, 24);
}

TEST(RomFont, PrintableCharactersAreDrawnWithinTheirCell) {
    for (int c = 0; c < 128; ++c) {
        bool any = false;
        for (int r = 0; r < 8; ++r) any |= RomFont8x8[c][r] != 0;
        // Control characters, the space (32) and 127 must be blank; everything from 33 to 126 must
        // have at least one pixel.
        EXPECT_EQ(any, c > 32 && c < 127) << "character " << c;
        if (c == '_') continue;  // the one glyph meant to join its neighbours
        // The lowest bit is the rightmost pixel. Leaving it clear keeps a gap between neighbours,
        // since cells are drawn side by side without spacing.
        for (int r = 0; r < 8; ++r) EXPECT_EQ(RomFont8x8[c][r] & 1, 0) << "right column of character " << c;
    }
    // The bottom row is left for descenders.
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefhiklmnorstuvwxz0123456789!?"))
        EXPECT_EQ(RomFont8x8[static_cast<int>(c)][7], 0) << c;
}

}  // namespace
