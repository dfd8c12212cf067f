// romfont.cpp -- 8x8 text drawn with the machine's character font.
//
// Each character is drawn pixel by pixel with no background, and each of
// its eight pixel rows takes the next palette index, so that a suitable
// palette shows the text with a vertical colour gradient. Nothing is
// clipped: text past column 319 goes on in the following rows.
#include "gfx/romfont.h"

#include "art/font8x8.h"
#include "platform/platform.h"

namespace nebula {

void RomText(int16_t x, int16_t y, uint16_t colour, const std::string& text, Page page) {
    for (unsigned char c : text) {
        // The font holds characters 0..127; others are drawn blank.
        if (c < 128) {
            const uint8_t* glyph = RomFont8x8[c];
            for (int r = 0; r < 8; ++r) {
                const uint8_t bits = glyph[r];
                const int16_t py = static_cast<int16_t>(y + r);
                const uint16_t ink = static_cast<uint16_t>(colour + r);
                for (int k = 0; k < 8; ++k)
                    if (bits & (0x80 >> k)) PutPixel(static_cast<int16_t>(x + k), py, ink, page);
            }
        }
        x = static_cast<int16_t>(x + 8);
    }
}

}  // namespace nebula
