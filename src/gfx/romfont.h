// romfont.h -- 8x8 text in the style of the PC's ROM font.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/page.h"

namespace nebula {

// Draws with the machine's 8x8 font (RomFont8x8 of the platform).
void RomText(int16_t x, int16_t y, uint16_t colour, const std::string& text, Page page);

}  // namespace nebula
