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

// The colours a picture is meant to have, 6-bit values (0..63).
extern Rgb MasterPalette[256];

// One DAC register, 6-bit values (the DAC keeps the low six bits).
void SetDac(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
// One entry of MasterPalette, and the DAC register with it.
void SetPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
// MasterPalette[0..last] into the DAC from register `first` on, mixed with
// each colour's grey by `saturation` (256 = full colour, 0 = grey) and
// scaled by `brightness` (64 = as it is; 16-bit products wrap), each
// value at most 63.
void FadePalette(uint8_t last, uint16_t saturation, uint16_t brightness, uint8_t first);
// MasterPalette[0..last] into the DAC from `first` on, mixed with its
// negative: amount/256 of (63 - value) and (255 - amount)/256 of the value.
void NegativeMix(uint8_t last, uint8_t amount, uint8_t first);
// Text colour 0..15 set in its DAC register (TextColourRegister).
void SetTextColour(uint8_t colour, uint8_t red, uint8_t green, uint8_t blue);
// The DAC register that a text colour 0..15 uses.
uint8_t TextColourRegister(uint8_t colour);
// Registers 1..255: four ramps of 64 steps (black to blue, blue to white,
// white to red, red to black) turned round by `shift` steps.
void SetRampPalette(int32_t shift);
// The colour of `hue` (radians): three sines 120 degrees apart of
// `amplitude` around 1, times `lightness` * 32 (6-bit values, cut down).
void HueColour(long double hue, long double amplitude, long double lightness, Rgb* destination);
// The hue palette (purple through blue to cyan, then a ramp to (63, 53,
// 63)) into MasterPalette and the DAC.
void BuildHuePalette();

}  // namespace nebula
