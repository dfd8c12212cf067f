// palette.h -- the working palette, the DAC and the fades.
//
// Every visual transition of the demo is a palette operation computed from
// `MasterPalette`, the colours a picture is meant to have; the fades never
// change it and only write the DAC. The arithmetic is exact 16-bit unsigned
// integer arithmetic, wrapping products included.
#pragma once

#include <cstdint>

namespace nebula {

struct Rgb {
    uint8_t r, g, b;
};

extern Rgb MasterPalette[256];

void SetDac(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void SetPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void FadePalette(uint8_t last, uint16_t saturation, uint16_t brightness, uint8_t first);
void NegativeMix(uint8_t last, uint8_t amount, uint8_t first);
void SetTextColour(uint8_t colour, uint8_t red, uint8_t green, uint8_t blue);
// The DAC register that a text colour 0..15 uses.
uint8_t TextColourRegister(uint8_t colour);
void SetRampPalette(int32_t shift);
void HueColour(long double hue, long double amplitude, long double lightness, Rgb* destination);
void BuildHuePalette();

}  // namespace nebula
