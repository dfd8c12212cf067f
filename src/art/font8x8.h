// font8x8.h -- the machine's 8x8 character font.
#pragma once

#include <cstdint>

namespace nebula {

// The machine's 8x8 character font (characters 0..127, 32..126 drawn; eight
// bytes per character, top row first, bit 7 the leftmost pixel). Our own
// drawing, used by the ROM-font text and, doubled in height, by the text screen.
extern const uint8_t RomFont8x8[128][8];

}  // namespace nebula
