// pcx.h -- the data archive and its PCX pictures.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>

#include "gfx/page.h"

namespace nebula {

constexpr const char* kDataArchive = "t_nebula.dat";

// The archive holds the blend table (its first 65536 bytes), then eight
// pictures back to back, each a complete PCX file that fills its entry.
struct ArchiveEntry {
    uint32_t offset;   // from the start of the archive
    uint32_t length;   // bytes, the 768-byte palette at the end included
    const char* name;  // short name for messages and preview files
};

constexpr uint32_t kBlendTableBytes = 256 * 256;
constexpr ArchiveEntry kHiddenPicture{65536, 62764, "hidden"};    // the hidden picture
constexpr ArchiveEntry kTitlePicture{128300, 24899, "title"};     // scenes 1 and 7
constexpr ArchiveEntry kTilePicture{153199, 5952, "tile"};        // scene 2's tile texture
constexpr ArchiveEntry kOverlayPicture{159151, 9496, "overlay"};  // scene 2's overlay and palette
constexpr ArchiveEntry kObjectPicture{168647, 19128, "object"};   // scene 3's object texture
constexpr ArchiveEntry kTunnelPicture{187775, 38095, "tunnel"};   // scene 4's wall
constexpr ArchiveEntry kSpritePicture{225870, 16490, "sprite"};   // scene 6's sprites
constexpr ArchiveEntry kFinalePicture{242360, 50538, "finale"};   // scene 7's background

// The pictures in archive order.
constexpr ArchiveEntry kArchivePictures[] = {kHiddenPicture, kTitlePicture,  kTilePicture,   kOverlayPicture,
                                             kObjectPicture, kTunnelPicture, kSpritePicture, kFinalePicture};
constexpr int kArchivePictureCount = static_cast<int>(std::size(kArchivePictures));

constexpr bool ArchivePicturesBackToBack() {
    uint32_t next = kBlendTableBytes;
    for (const ArchiveEntry& e : kArchivePictures) {
        if (e.offset != next) return false;
        next = e.offset + e.length;
    }
    return true;
}
static_assert(ArchivePicturesBackToBack(), "each picture starts where the one before ends");

// Decodes the PCX entry at `entryOffset` of the archive into `page` at the
// window its header gives (value 255 see-through, `colourBase` added), then
// takes palette entries 0..paletteLast into MasterPalette and the DAC.
void LoadPcx(Page page, const std::string& fileName, uint8_t paletteLast, uint8_t colourBase,
             uint32_t entryLength, uint32_t entryOffset);
// The same for one of the archive's named entries.
inline void LoadPcx(Page page, const std::string& fileName, uint8_t paletteLast, uint8_t colourBase,
                    const ArchiveEntry& entry) {
    LoadPcx(page, fileName, paletteLast, colourBase, entry.length, entry.offset);
}

// Checks, before the show, that the archive reaches to the end of its last
// picture and that every entry is a 256-colour PCX picture; a file that is
// not is refused (exit 100) with the entry named.
void CheckArchivePictures(const std::string& fileName);

}  // namespace nebula
