// wirefont.cpp -- the proportional title font (wire.fnt) and its renderer.
//
// The loader keeps the whole file in memory and notes where each glyph's
// pixels start, so that drawing reads the glyphs straight from the file
// image. A glyph is W + 1 columns of LastRow + 1 pixel bytes, stored column
// by column; a drawn byte v shows as (v >> 1) + ColourBase.
//
// A font file that cannot be drawn from safely is refused with a message:
// one of 64 KiB or more, one shorter than its header, one with no glyphs or
// more than 100, or one whose glyph records run past the end of the file.
#include "gfx/wirefont.h"

#include <cstdlib>

#include "gfx/fileio.h"
#include "platform/platform.h"

namespace nebula {

WireFontRecord WireFont;

namespace {

constexpr int kLastRowAt = 1;
constexpr int kGlyphFieldAt = 3;
constexpr int kColoursAt = 300;
constexpr int kGlyphsAt = 1068;  // the first glyph record, just after the colours
constexpr int kSpaceAdvance = 10;

}  // namespace

void LoadWireFont(WireFontRecord& font, uint8_t colourBase) {
    DataFile file;
    OpenForReading(file, font.FileName);
    const int64_t size = DataFileSize(file);
    if (size >= 65536)
        RefuseDataFile(file, "a font file must be smaller than 65536 bytes, this one has " + std::to_string(size));
    if (size < kGlyphsAt)
        RefuseDataFile(file, "the file has " + std::to_string(size) + " bytes, fewer than its " +
                                 std::to_string(kGlyphsAt) + "-byte header");
    font.FileSize = static_cast<int32_t>(size);
    uint8_t* image = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
    if (!image) PlatformFailMemory("the font " + font.FileName);

    FileBufPos = 1024;
    for (int32_t k = 0; k < font.FileSize; ++k) ReadByte(file, image[k]);

    const uint8_t lastRow = image[kLastRowAt];
    const uint8_t glyphField = image[kGlyphFieldAt];
    const int glyphs = glyphField > 0 ? glyphField - 1 : 0;
    if (glyphs > kMaxGlyphs) {
        std::free(image);
        RefuseDataFile(file, "it holds " + std::to_string(glyphs) + " glyphs, more than " + std::to_string(kMaxGlyphs));
    }
    if (glyphs == 0) {
        // A font that can draw nothing would leave every title blank.
        std::free(image);
        RefuseDataFile(file, "it holds no glyphs (its glyph count byte is " + std::to_string(glyphField) + ")");
    }
    int32_t pos = kGlyphsAt;
    for (int j = 1; j <= glyphs; ++j) {
        // Code and width bytes, then (W + 1) x (LastRow + 1) pixel bytes.
        const bool headInFile = pos + 2 <= font.FileSize;
        const int32_t next = headInFile ? pos + 2 + (image[pos + 1] + 1) * (lastRow + 1) : 0;
        if (!headInFile || next > font.FileSize) {
            std::free(image);
            RefuseDataFile(file, "glyph " + std::to_string(j) + " of " + std::to_string(glyphs) +
                                     " runs past the end of the file");
        }
        font.Codes[j] = image[pos];
        font.Starts[j] = pos + 2;
        pos = next;
    }

    font.Image = image;
    font.LastRow = lastRow;
    font.GlyphField = glyphField;
    for (int k = 0; k < 768; ++k) font.Colours[k] = image[kColoursAt + k];
    font.ColourBase = colourBase;
    CloseDataFile(file);
}

void WireText(int16_t x, int16_t y, const std::string& text, const WireFontRecord& font, Page page,
              uint8_t clipped, uint8_t transparent) {
    if (!font.Image) return;  // a released font draws nothing
    const int glyphs = font.GlyphField > 0 ? font.GlyphField - 1 : 0;
    const int rows = font.LastRow + 1;
    const uint8_t base = font.ColourBase;
    for (unsigned char c : text) {
        // The last glyph with this code wins.
        int found = 0;
        for (int j = 1; j <= glyphs; ++j)
            if (font.Codes[j] == c) found = j;
        if (c == ' ') x = static_cast<int16_t>(x + kSpaceAdvance);
        if (!found) continue;

        const int32_t start = font.Starts[found];
        const int w = font.Image[start - 1];
        const uint8_t* src = font.Image + start;
        if (clipped) {
            for (int l = 0; l <= w; ++l, src += rows) {
                const int16_t px = static_cast<int16_t>(x + l);
                if (px < 0 || px >= kScreenWidth) continue;
                for (int m = 0; m < rows; ++m) {
                    const int16_t py = static_cast<int16_t>(y + m);
                    const uint8_t v = src[m];
                    if (py < 0 || py >= kScreenHeight || v == transparent) continue;
                    PutPixel(px, py, static_cast<uint8_t>((v >> 1) + base), page);
                }
            }
        } else {
            const uint16_t corner = static_cast<uint16_t>(static_cast<uint16_t>(y) * 320u + static_cast<uint16_t>(x));
            for (int l = 0; l <= w; ++l, src += rows) {
                uint16_t p = static_cast<uint16_t>(corner + l);
                for (int m = 0; m < rows; ++m, p = static_cast<uint16_t>(p + 320)) {
                    const uint8_t v = src[m];
                    if (v != transparent) page[p] = static_cast<uint8_t>((v >> 1) + base);
                }
            }
        }
        x = static_cast<int16_t>(x + w + 2);
    }
}

void FreeWireFont(WireFontRecord& font) {
    std::free(font.Image);
    font.Image = nullptr;
}

}  // namespace nebula
