// pcx.cpp -- PCX pictures out of the data archive.
//
// An archive entry is a whole 256-colour PCX file: a 128-byte header of
// which only the picture window is read, run-length coded pixels, and the
// 768-byte palette at its end. The pixels are decoded straight into a page
// at the window's place, with value 255 see-through and the colour base
// added; scan lines are the window's width and follow each other without
// a gap, whatever the header says about the bytes per line.
//
// The archive is not trusted: an entry that does not lie inside the file,
// is too short for a header and a palette, has a window outside the
// 320x200 picture or pixel data that runs past the end of the file is
// refused with a message naming the archive.
#include "gfx/pcx.h"

#include "gfx/fileio.h"
#include "gfx/palette.h"

namespace nebula {

namespace {

constexpr int kHeaderBytes = 128;
constexpr int kPaletteBytes = 768;
constexpr int kRefillBytes = 322;

int16_t HeaderWord(const uint8_t* header, int offset) {
    return static_cast<int16_t>(header[offset] | (header[offset + 1] << 8));
}

}  // namespace

void LoadPcx(Page page, const std::string& fileName, uint8_t paletteLast, uint8_t colourBase,
             uint32_t entryLength, uint32_t entryOffset) {
    DataFile file;
    OpenForReading(file, fileName);
    const int64_t fileSize = DataFileSize(file);
    const std::string entry = "the picture at offset " + std::to_string(entryOffset);
    // The archive the blend table's loader writes when there is none holds
    // the table alone: say so, rather than only that the picture is not there.
    if (fileSize == kBlendTableBytes && static_cast<int64_t>(entryOffset) + entryLength > fileSize)
        RefuseDataFile(file, "it holds only the colour blend table (the 65536 bytes written when no archive was "
                             "found), not the pictures");
    if (static_cast<int64_t>(entryOffset) + entryLength > fileSize)
        RefuseDataFile(file, entry + " of length " + std::to_string(entryLength) +
                                 " runs past the end of the file (" + std::to_string(fileSize) + " bytes)");
    if (entryLength < kHeaderBytes + kPaletteBytes)
        RefuseDataFile(file, entry + " is " + std::to_string(entryLength) +
                                 " bytes long, too short for a PCX header and palette");

    SeekDataFile(file, entryOffset);
    uint8_t header[kHeaderBytes];
    ReadBlock(file, header, sizeof header);
    const int16_t xMin = HeaderWord(header, 4), yMin = HeaderWord(header, 6);
    const int16_t xMax = HeaderWord(header, 8), yMax = HeaderWord(header, 10);
    if (xMin < 0 || xMin > xMax || xMax >= kScreenWidth || yMin < 0 || yMin > yMax || yMax >= kScreenHeight)
        RefuseDataFile(file, entry + " has the window (" + std::to_string(xMin) + "," + std::to_string(yMin) +
                                 ")-(" + std::to_string(xMax) + "," + std::to_string(yMax) +
                                 "), which is not inside the 320x200 picture");

    // Bytes of the file from the image data on; a coded byte beyond them
    // would come from a stale buffer.
    const int64_t dataLeft = fileSize - (static_cast<int64_t>(entryOffset) + kHeaderBytes);
    uint8_t buffer[kRefillBytes];
    int64_t pos = kHeaderBytes;  // within the entry
    int16_t x = xMin, y = yMin;

    // The byte at pos, refilling the buffer at every 322nd byte of the data.
    auto byteAt = [&](int64_t p) -> uint8_t {
        const int64_t k = p - kHeaderBytes;
        if (k >= dataLeft) RefuseDataFile(file, entry + " has pixel data that runs past the end of the file");
        if (k % kRefillBytes == 0) ReadBlock(file, buffer, sizeof buffer);
        return buffer[k % kRefillBytes];
    };
    auto plot = [&](uint8_t v) {
        if (v != 255) PutPixel(x, y, static_cast<uint8_t>(v + colourBase), page);
        if (++x > xMax) {
            x = xMin;
            ++y;
        }
    };

    do {
        const uint8_t b = byteAt(pos);
        if (b >= 0xC0) {
            const int n = b - 0xC0;
            pos += 1;
            const uint8_t v = byteAt(pos);
            for (int i = 0; i < n; ++i) plot(v);
        } else {
            plot(b);
        }
        pos += 1;
    } while (y <= yMax);

    SeekDataFile(file, static_cast<int64_t>(entryOffset) + entryLength - kPaletteBytes);
    uint8_t palette[kPaletteBytes];
    ReadBlock(file, palette, sizeof palette);
    for (int l = 0; l <= paletteLast; ++l) {
        Rgb& m = MasterPalette[l];
        m = {static_cast<uint8_t>(palette[3 * l] >> 2), static_cast<uint8_t>(palette[3 * l + 1] >> 2),
             static_cast<uint8_t>(palette[3 * l + 2] >> 2)};
        SetDac(static_cast<uint8_t>(colourBase + l), m.r, m.g, m.b);
    }
    CloseDataFile(file);
}

}  // namespace nebula
