// textscreen.cpp -- the 80x25 colour text screen of text mode 3.
//
// Each cell holds a character and an attribute byte (foreground colour in
// the low four bits, background in bits 4-6). The sixteen colours reach
// the DAC through the attribute controller's fixed map, so that a change
// of DAC register 7 (as the credits make) recolours all light-grey text at
// once. Characters are drawn from the 8x8 font with every row doubled,
// in 8x16 cells: 640x400 pixels for the whole screen. The hardware cursor,
// an underline in the cell's colour, blinks every 8 display ticks.
#include <cstring>

#include "art/font8x8.h"
#include "platform/private/platform_internal.h"

namespace nebula::plat {

namespace {

constexpr uint8_t kNormalAttribute = 0x07;  // light grey on black
constexpr int kCursorBlinkTicks = 8;
constexpr int kCursorFirstLine = 13, kCursorLastLine = 14;  // of the 16 lines of a cell

void ScrollUp(TextScreen& s) {
    std::memmove(&s.chars[0][0], &s.chars[1][0], (kTextRows - 1) * kTextColumns);
    std::memmove(&s.attrs[0][0], &s.attrs[1][0], (kTextRows - 1) * kTextColumns);
    std::memset(&s.chars[kTextRows - 1][0], ' ', kTextColumns);
    std::memset(&s.attrs[kTextRows - 1][0], kNormalAttribute, kTextColumns);
}

void NewLine(TextScreen& s) {
    s.column = 0;
    if (++s.row == kTextRows) {
        ScrollUp(s);
        s.row = kTextRows - 1;
    }
}

}  // namespace

void TextClear(TextScreen& s) {
    std::memset(s.chars, ' ', sizeof s.chars);
    std::memset(s.attrs, kNormalAttribute, sizeof s.attrs);
    s.row = s.column = 0;
}

void TextWrite(TextScreen& s, const std::string& text) {
    for (char ch : text) {
        if (ch == '\n') {
            NewLine(s);
        } else if (ch == '\r') {
            s.column = 0;
        } else {
            // The teletype keeps the cell's attribute and, like the BIOS,
            // moves to the next line as soon as the last column is written.
            s.chars[s.row][s.column] = static_cast<uint8_t>(ch);
            if (++s.column == kTextColumns) NewLine(s);
        }
    }
}

uint8_t TextColourDacRegister(int colour) {
    colour &= 15;
    if (colour == 6) return 20;
    if (colour >= 8) return static_cast<uint8_t>(colour + 48);
    return static_cast<uint8_t>(colour);
}

void TextRender(const TextScreen& s, const uint8_t dac8[256][3], int64_t tick, uint8_t* rgb) {
    const bool cursorOn = (tick / kCursorBlinkTicks) % 2 == 0;

    for (int row = 0; row < kTextRows; ++row) {
        for (int column = 0; column < kTextColumns; ++column) {
            const uint8_t ch = s.chars[row][column] & 0x7F;
            const uint8_t attr = s.attrs[row][column];
            const uint8_t* fg = dac8[TextColourDacRegister(attr & 15)];
            const uint8_t* bg = dac8[TextColourDacRegister((attr >> 4) & 7)];
            const bool cursorHere = cursorOn && row == s.row && column == s.column;
            for (int line = 0; line < 16; ++line) {
                uint8_t bits = RomFont8x8[ch][line / 2];
                if (cursorHere && line >= kCursorFirstLine && line <= kCursorLastLine) bits = 0xFF;
                uint8_t* out = rgb + ((static_cast<size_t>(row) * 16 + line) * kTextWidth + column * 8) * 3;
                for (int k = 0; k < 8; ++k, bits = static_cast<uint8_t>(bits << 1), out += 3) {
                    const uint8_t* c = (bits & 0x80) ? fg : bg;
                    out[0] = c[0];
                    out[1] = c[1];
                    out[2] = c[2];
                }
            }
        }
    }
}

}  // namespace nebula::plat
