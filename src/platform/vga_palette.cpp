// vga_palette.cpp -- the DAC contents that the BIOS mode sets load.
//
// Mode 13h starts with a fixed 256-colour palette of well-known structure:
//
//     0..15    the 16 EGA colours
//    16..31    a grey ramp from black to white
//    32..247   nine rows of 24 hues: three intensities (bright, medium,
//              dark) times three saturations (high, medium, low)
//   248..255   black
//
// Each hue row walks once round the colour wheel, blue - magenta - red -
// yellow - green - cyan - back to blue, moving one of the three channels
// at a time through five levels between the row's low and high value.
//
// Text mode 3 loads the 64 EGA colours, where each of the six bits of a
// register number adds 2/3 (bits 0-2: blue, green, red) or 1/3 (bits 3-5)
// of full brightness to one channel.
#include <cstring>

#include "platform/private/platform_internal.h"

namespace nebula::plat {

namespace {

// 2/3 and 1/3 of the 6-bit full scale.
constexpr uint8_t kTwoThirds = 42, kOneThird = 21;

void EgaColour(int bits, uint8_t rgb[3]) {
    rgb[0] = static_cast<uint8_t>((bits & 4 ? kTwoThirds : 0) + (bits & 32 ? kOneThird : 0));
    rgb[1] = static_cast<uint8_t>((bits & 2 ? kTwoThirds : 0) + (bits & 16 ? kOneThird : 0));
    rgb[2] = static_cast<uint8_t>((bits & 1 ? kTwoThirds : 0) + (bits & 8 ? kOneThird : 0));
}

// Five levels from lo to hi in quarter steps, halves rounded down.
void Levels(int lo, int hi, int level[5]) {
    for (int k = 0; k < 5; ++k) level[k] = lo + ((hi - lo) * k * 2 + 3) / 8;
}

// One row of 24 hues. Each entry names the level (0..4) of red, green, blue.
void HueRow(int lo, int hi, uint8_t (*out)[3]) {
    int level[5];
    Levels(lo, hi, level);
    // The wheel in six legs of four entries; in each leg one channel moves
    // one level per entry, after the entry has been written.
    struct Leg {
        int channel, step;
    };
    static const Leg legs[6] = {
        {0, +1},  // from blue: red rises
        {2, -1},  // from magenta: blue falls
        {1, +1},  // from red: green rises
        {0, -1},  // from yellow: red falls
        {2, +1},  // from green: blue rises
        {1, -1},  // from cyan: green falls
    };
    int rgb[3] = {0, 0, 4};  // pure blue
    int n = 0;
    for (const Leg& leg : legs) {
        for (int s = 0; s < 4; ++s, ++n) {
            for (int c = 0; c < 3; ++c) out[n][c] = static_cast<uint8_t>(level[rgb[c]]);
            rgb[leg.channel] += leg.step;
        }
    }
}

}  // namespace

void DefaultGraphicsDac(uint8_t dac[256][3]) {
    std::memset(dac, 0, 256 * 3);
    // Entries 0-15 hold the 16 text colours, each the EGA colour that text
    // mode shows for it (6 is brown, 8-15 the bright ones).
    for (int c = 0; c < 16; ++c) EgaColour(TextColourDacRegister(c), dac[c]);

    static const uint8_t grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (int i = 0; i < 16; ++i) dac[16 + i][0] = dac[16 + i][1] = dac[16 + i][2] = grey[i];

    // Intensity (the row's high value) and, per saturation, its low value.
    struct Intensity {
        int hi, lo[3];
    };
    static const Intensity rows[3] = {{63, {0, 31, 45}}, {28, {0, 14, 20}}, {16, {0, 8, 11}}};
    int entry = 32;
    for (const Intensity& in : rows)
        for (int s = 0; s < 3; ++s, entry += 24) HueRow(in.lo[s], in.hi, &dac[entry]);
    // 248..255 stay black.
}

void DefaultTextDac(uint8_t dac[256][3]) {
    std::memset(dac, 0, 256 * 3);
    for (int bits = 0; bits < 64; ++bits) EgaColour(bits, dac[bits]);
}

}  // namespace nebula::plat
