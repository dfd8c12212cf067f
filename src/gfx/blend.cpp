// blend.cpp -- the colour blend table: read from the archive, or computed.
//
// Entry a * 256 + b is the palette index nearest to the mix of colours a
// and b, except that a black a lets b through unchanged. The table is
// stored as the first 64 KiB of the data archive; only when there is no
// archive is it computed from the current MasterPalette (with a notice and
// a progress mark per row on the screen) and written out as a new archive
// that holds the table alone (kept in memory only, with a line that says
// so, where that archive cannot or must not be written). A data folder
// without the font gets neither: the start-up fails on the font next.
#include "gfx/blend.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/fileio.h"
#include "gfx/page.h"
#include "gfx/pcx.h"
#include "gfx/romfont.h"
#include "gfx/wirefont.h"
#include "platform/paths.h"
#include "platform/platform.h"

namespace nebula {

uint8_t* BlendTable = nullptr;

constexpr int kTableBytes = 65536;

// The mean of two channel values, rounded half to even: (a + b) * 0.5 is
// exact, so the rounding depends only on the sum being odd.
static inline int HalfToEven(int sum) {
    const int half = sum >> 1;
    return half + (sum & half & 1);
}

uint8_t BlendNearest(const Rgb* palette, uint8_t a, uint8_t b, uint8_t threshold) {
    const Rgb pa = palette[a], pb = palette[b];
    if (pa.r == 0 && pa.g == 0 && pa.b == 0) return b;
    const int tr = HalfToEven(pa.r + pb.r), tg = HalfToEven(pa.g + pb.g), tb = HalfToEven(pa.b + pb.b);
    int best = 255;
    uint8_t result = 0;
    for (int m = 0; m < 256; ++m) {
        const Rgb pm = palette[m];
        const int d = std::abs(tr - pm.r) + std::abs(tg - pm.g) + std::abs(tb - pm.b);
        if (d < best) {
            result = static_cast<uint8_t>(m);
            best = d;
            if (best < threshold) break;
        }
    }
    return result;
}

bool LoadBlendTable(uint8_t threshold) {
    if (!BlendTable) {
        BlendTable = static_cast<uint8_t*>(std::malloc(kTableBytes));
        if (!BlendTable) PlatformFailMemory("the colour blend table");
    }

    DataFile file;
    if (TryOpenForReading(file, kDataArchive)) {
        // The stored table is the archive's first 64 KiB; an archive shorter
        // than that would leave part of the table holding stale bytes.
        const int64_t size = DataFileSize(file);
        if (size < kTableBytes)
            RefuseDataFile(file, "holds " + std::to_string(size) + " bytes, fewer than the 65536 of the blend table");
        FileBufPos = 1024;
        for (int i = 0; i < kTableBytes; ++i) ReadByte(file, BlendTable[i]);
        CloseDataFile(file);
        return true;
    }

    // Without the font (a home folder, an empty --data DIR) the start-up
    // fails on it right after this: the table is not worked out for nothing.
    std::vector<std::string> missing = MissingDataFiles(PlatformDataDir());
    std::erase(missing, std::string(kDataArchive));
    if (std::find(missing.begin(), missing.end(), std::string(kWireFontFile)) != missing.end()) {
        std::memset(BlendTable, 0, kTableBytes);
        return false;
    }
    // The new archive is written where the demo always wrote it, in the
    // current folder, when that is where its data comes from and it holds
    // every other data file; never into an installed data folder, nor into
    // a folder that only some of the data is in (the archive would make it
    // look like a data folder from then on). Where it cannot be written the
    // table is used from memory for this run.
    std::string notWritten;
    if (!PlatformDataDirIsCurrent()) {
        notWritten = "the data folder " + PlatformDataDir() + " is not the current folder";
    } else if (!missing.empty()) {
        notWritten = "the current folder does not hold ";
        for (size_t i = 0; i < missing.size(); ++i)
            notWritten += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
    } else if (const std::string there = FindEntryAnyCase(PlatformDataDir(), kDataArchive); !there.empty()) {
        // An archive that is there in some letter case but cannot be read
        // is the user's: no second one beside it.
        notWritten = there + " is there but cannot be read";
    } else if (!TryCreateForWriting(file, kDataArchive, &notWritten))
        notWritten = file.name + " cannot be created: " + notWritten;
    // Before the graphics mode is set, Vga is not yet handed out; the
    // notice then goes to the frame buffer the mode switch will show.
    Page screen = Vga ? Vga : PlatformFrameBuffer();
    RomText(1, 10, 1, "CALCULATING COLOR LOOKUP TABLE.", screen);
    for (int a = 0; a < 256; ++a) {
        PutPixel(static_cast<int16_t>(a), 0, 1, screen);
        uint8_t* row = BlendTable + a * 256;
        for (int b = 0; b < 256; ++b)
            row[b] = BlendNearest(MasterPalette, static_cast<uint8_t>(a), static_cast<uint8_t>(b), threshold);
    }
    if (!notWritten.empty()) {
        PlatformMessage("no " + std::string(kDataArchive) + " was found, so the colour blend table was computed; it is " +
                        "used from memory and not written (" + notWritten + ")");
        return false;
    }
    FileBufPos = 0;
    for (int i = 0; i < kTableBytes; ++i) WriteByte(file, BlendTable[i]);
    CloseDataFile(file);
    return false;
}

}  // namespace nebula
