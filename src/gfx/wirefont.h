// wirefont.h -- the proportional title font (wire.fnt) and its renderer.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/page.h"

namespace nebula {

constexpr const char* kWireFontFile = "wire.fnt";
constexpr int kMaxGlyphs = 100;

// FileName must be set before LoadWireFont, which allocates Image; the record owns it until
// FreeWireFont.
struct WireFontRecord {
    std::string FileName;
    int32_t FileSize = 0;
    uint8_t* Image = nullptr;
    uint8_t LastRow = 0;
    // One more than the glyph count: 96 means 95 glyphs, in slots 1..95.
    uint8_t GlyphField = 0;
    uint8_t Colours[768] = {};
    uint8_t Codes[kMaxGlyphs + 1] = {};   // glyphs 1..100
    // Offset in Image of a glyph's first pixel; its width byte sits just before.
    int32_t Starts[kMaxGlyphs + 1] = {};
    uint8_t ColourBase = 0;
};

extern WireFontRecord WireFont;

void LoadWireFont(WireFontRecord& font, uint8_t colourBase);
// With clipped zero, pixels past an edge wrap within the page.
void WireText(int16_t x, int16_t y, const std::string& text, const WireFontRecord& font, Page page,
              uint8_t clipped, uint8_t transparent);
void FreeWireFont(WireFontRecord& font);

}  // namespace nebula
