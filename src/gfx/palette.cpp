// palette.cpp -- the working palette, the DAC writes, the fades and the
// computed palettes.
//
// The fades mix MasterPalette with its grey or its negative in unsigned
// 16-bit arithmetic whose products keep their low 16 bits; some scenes pass
// brightness values where those products wrap, and the wrapped result is
// the colour they show. Reals appear only in the hue palette, built once at
// a scene change.
#include "gfx/palette.h"

#include <cmath>

#include "platform/platform.h"

namespace nebula {

Rgb MasterPalette[256];

void SetDac(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) { PlatformSetDac(index, red, green, blue); }

void SetPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    MasterPalette[index] = {red, green, blue};
    SetDac(index, red, green, blue);
}

static inline uint16_t Mul16(uint32_t a, uint32_t b) { return static_cast<uint16_t>(a * b); }

void FadePalette(uint8_t last, uint16_t saturation, uint16_t brightness, uint8_t first) {
    const uint16_t greyShare = static_cast<uint16_t>(256 - saturation);
    for (int i = 0; i <= last; ++i) {
        const Rgb c = MasterPalette[i];
        const uint16_t grey = static_cast<uint16_t>((c.r + c.g + c.b) / 3);
        const uint16_t g = static_cast<uint16_t>(Mul16(static_cast<uint16_t>(Mul16(grey, brightness) >> 8), greyShare) >> 8);
        uint16_t out[3];
        const uint8_t in[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) {
            const uint16_t coloured = static_cast<uint16_t>(Mul16(in[k], saturation) >> 8);
            uint16_t v = static_cast<uint16_t>((Mul16(coloured, brightness) >> 6) + g);
            out[k] = v > 63 ? 63 : v;
        }
        SetDac(static_cast<uint8_t>(first + i), static_cast<uint8_t>(out[0]), static_cast<uint8_t>(out[1]),
               static_cast<uint8_t>(out[2]));
    }
}

void NegativeMix(uint8_t last, uint8_t amount, uint8_t first) {
    const uint16_t f = amount;
    for (int i = 0; i <= last; ++i) {
        const Rgb c = MasterPalette[i];
        const uint8_t in[3] = {c.r, c.g, c.b};
        uint8_t out[3];
        for (int k = 0; k < 3; ++k) {
            const uint16_t mix = static_cast<uint16_t>(Mul16(static_cast<uint16_t>(63 - in[k]), f) +
                                                       Mul16(static_cast<uint16_t>(255 - f), in[k]));
            out[k] = static_cast<uint8_t>(mix >> 8);
        }
        SetDac(static_cast<uint8_t>(first + i), out[0], out[1], out[2]);
    }
}

// The text mode's sixteen colours sit in DAC registers 0-5, 20, 7 and
// 56-63, where the video BIOS puts them; the platform's text screen keeps
// the map.
uint8_t TextColourRegister(uint8_t colour) { return PlatformTextColourRegister(colour); }

void SetTextColour(uint8_t colour, uint8_t red, uint8_t green, uint8_t blue) {
    PlatformSetDac(TextColourRegister(colour), red, green, blue);
}

void SetRampPalette(int32_t shift) {
    // Four ramps of 64 steps on registers 1..255: black to blue, blue to
    // white, white to red, red to black. The 256 steps on 255 registers put
    // the last step of the fourth ramp and the first of the first, both
    // black, on the same register.
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < 64; ++i) {
            uint8_t r, g, b;
            switch (k) {
                case 0: r = 0, g = 0, b = static_cast<uint8_t>(i); break;
                case 1: r = static_cast<uint8_t>(i), g = static_cast<uint8_t>(i), b = 63; break;
                case 2: r = 63, g = static_cast<uint8_t>(63 - i), b = static_cast<uint8_t>(63 - i); break;
                default: r = static_cast<uint8_t>(63 - i), g = 0, b = 0; break;
            }
            const int64_t reg = (static_cast<int64_t>(64 * k + i) + shift) % 255 + 1;
            SetDac(static_cast<uint8_t>(reg), r, g, b);
        }
    }
}

void HueColour(long double hue, long double amplitude, long double lightness, Rgb* destination) {
    const long double pi = 3.14159265358979323846264338327950288L;
    const long double s = lightness * 63.999L / 2;
    destination->r = static_cast<uint8_t>(std::trunc((amplitude * std::sin(hue + 2 * pi / 3) + 1) * s));
    destination->g = static_cast<uint8_t>(std::trunc((amplitude * std::sin(hue) + 1) * s));
    destination->b = static_cast<uint8_t>(std::trunc((amplitude * std::sin(hue - 2 * pi / 3) + 1) * s));
}

void BuildHuePalette() {
    // Dark purple through blue to cyan over entries 1..59, then a ramp in
    // which red climbs by two per entry and green and blue by one per two
    // entries, until it settles at (63, 53, 63).
    Rgb entries[256] = {};
    for (int i = 1; i <= 59; ++i) {
        const long double n = static_cast<long double>(i);
        HueColour(4.6L - n * 1.5L / 60, n / 60, n / 60, &entries[i]);
    }
    for (int i = 60; i <= 255; ++i) {
        Rgb c = entries[i - 1];
        if (c.r < 63) ++c.r;
        if (c.r < 63) ++c.r;
        if (i % 2 == 0) {
            if (c.g < 53) ++c.g;
            if (c.b < 63) ++c.b;
        }
        entries[i] = c;
    }
    for (int i = 0; i <= 255; ++i)
        SetPaletteEntry(static_cast<uint8_t>(i), entries[i].r, entries[i].g, entries[i].b);
}

}  // namespace nebula
