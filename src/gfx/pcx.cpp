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
// is too short for a header and a palette, is no 256-colour PCX picture
// (maker byte, bits per pixel, planes, palette marker), has a window
// outside the 320x200 picture or pixel data that runs past the end of the
// file is refused with a message naming the archive and the entry.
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

// The entry as messages name it: the archive's picture of that place, or
// its offset.
std::string EntryName(uint32_t entryOffset, uint32_t entryLength) {
    for (const ArchiveEntry& e : kArchivePictures)
        if (e.offset == entryOffset && e.length == entryLength)
            return std::string("the ") + e.name + " picture (offset " + std::to_string(entryOffset) + ")";
    return "the picture at offset " + std::to_string(entryOffset);
}

std::string Hex(uint8_t v) {
    static const char digits[] = "0123456789ABCDEF";
    return std::string{digits[v >> 4], digits[v & 15]} + "h";
}

// What makes an entry no 256-colour PCX picture, or "" if nothing does:
// manufacturer byte 0Ah, 8 bits per pixel in one plane, and the 0Ch
// marker in the byte before the palette.
std::string PcxProblem(const uint8_t header[kHeaderBytes], uint8_t marker) {
    if (header[0] != 0x0A) return "its first byte is " + Hex(header[0]) + ", not the PCX maker's 0Ah";
    if (header[3] != 8) return "it has " + std::to_string(header[3]) + " bits per pixel, not 8";
    if (header[65] != 1) return "it has " + std::to_string(header[65]) + " colour planes, not 1";
    if (marker != 0x0C) return "the byte before its palette is " + Hex(marker) + ", not the palette marker 0Ch";
    return "";
}

// Checks that the entry lies in the file and has room for a header, the
// marker and the palette; reads its header and marker and refuses it if
// it is no PCX picture.
void ReadEntryHead(DataFile& file, int64_t fileSize, const std::string& entry, uint32_t entryOffset,
                   uint32_t entryLength, uint8_t header[kHeaderBytes]) {
    if (static_cast<int64_t>(entryOffset) + entryLength > fileSize)
        RefuseDataFile(file, entry + " of length " + std::to_string(entryLength) +
                                 " runs past the end of the file (" + std::to_string(fileSize) + " bytes)");
    if (entryLength < kHeaderBytes + 1 + kPaletteBytes)
        RefuseDataFile(file, entry + " is " + std::to_string(entryLength) +
                                 " bytes long, too short for a PCX header and palette");
    uint8_t marker = 0;
    SeekDataFile(file, static_cast<int64_t>(entryOffset) + entryLength - kPaletteBytes - 1);
    ReadBlock(file, &marker, 1);
    SeekDataFile(file, entryOffset);
    ReadBlock(file, header, kHeaderBytes);
    const std::string problem = PcxProblem(header, marker);
    if (!problem.empty()) RefuseDataFile(file, entry + " is not a 256-colour PCX picture: " + problem);
}

}  // namespace

void CheckArchivePictures(const std::string& fileName) {
    DataFile file;
    OpenForReading(file, fileName);
    const int64_t fileSize = DataFileSize(file);
    const ArchiveEntry& last = kArchivePictures[kArchivePictureCount - 1];
    const int64_t end = static_cast<int64_t>(last.offset) + last.length;
    if (fileSize < end)
        RefuseDataFile(file, "holds " + std::to_string(fileSize) + " bytes, but its pictures reach to byte " +
                                 std::to_string(end) + " (the end of " + EntryName(last.offset, last.length) + ")");
    for (const ArchiveEntry& e : kArchivePictures) {
        uint8_t header[kHeaderBytes];
        ReadEntryHead(file, fileSize, EntryName(e.offset, e.length), e.offset, e.length, header);
    }
    CloseDataFile(file);
}

void LoadPcx(Page page, const std::string& fileName, uint8_t paletteLast, uint8_t colourBase,
             uint32_t entryLength, uint32_t entryOffset) {
    DataFile file;
    OpenForReading(file, fileName);
    const int64_t fileSize = DataFileSize(file);
    const std::string entry = EntryName(entryOffset, entryLength);
    // The archive the blend table's loader writes when there is none holds
    // the table alone: say so, rather than only that the picture is not there.
    if (fileSize == kBlendTableBytes && static_cast<int64_t>(entryOffset) + entryLength > fileSize)
        RefuseDataFile(file, "it holds only the colour blend table (the 65536 bytes written when no archive was "
                             "found), not the pictures");
    uint8_t header[kHeaderBytes];
    ReadEntryHead(file, fileSize, entry, entryOffset, entryLength, header);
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
