// romfont.h -- 8x8 text in the style of the PC's ROM font.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/page.h"

namespace nebula {

// 8 bytes per character 0..127 (32..126 drawn), top row first, bit 7 leftmost.
extern const uint8_t RomFont[128][8];

void RomText(int16_t x, int16_t y, uint16_t colour, const std::string& text, Page page);

}  // namespace nebula
