// art_archive.cpp -- writes the art: t_nebula.dat, wire.fnt, object1..3.o3d.
//
// The archive is the blend table (computed from the shared palette of the
// tile, overlay and object pictures by the demo's own rule) followed by the
// eight pictures, each a complete PCX file filling its fixed slot exactly.
#include <cstdio>

#include "forge/art.h"
#include "forge/forge.h"
#include "gfx/blend.h"
#include "gfx/pcx.h"
#include "gfx/wirefont.h"

namespace forge {

// Builds the data archive in memory, then writes it, the font and the object files into one
// directory. ForgeArt builds the archive first and gives up before opening any output if a
// picture's encoded entry differs in size from its slot. Otherwise it prints how full each slot
// is, gathers all outputs in memory and writes them in turn.
ArtArchive BuildArchive() {
    ArtArchive art;
    // Order matters: function i draws the picture for slot i of kArchivePictures.
    Picture (*const draw[kPictureCount])() = {DrawPortrait, DrawTitleRelief, DrawTile,   DrawOverlay,
                                              DrawEnvMap,   DrawTunnelWall,  DrawSprite, DrawFinaleRelief};
    const nebula::ArchiveEntry& last = nebula::kArchivePictures[kPictureCount - 1];
    // Sized to the end of the last table entry, so no other slot may end beyond it.
    art.bytes.assign(last.offset + last.length, 0);

    const Palette& shared = SharedPalette().palette;
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            // Row a, column b: a = 2, b = 3 lands at byte 515. The table takes the first 65536
            // bytes.
            art.bytes[a * 256 + b] =
                nebula::BlendNearest(shared.c, static_cast<uint8_t>(a), static_cast<uint8_t>(b), 1);
        }
    }
    for (int i = 0; i < kPictureCount; ++i) {
        const nebula::ArchiveEntry& slot = nebula::kArchivePictures[i];
        Picture pic = draw[i]();
        // Comes before both encodings below, so they see the picture as this call leaves it.
        art.simplified[i] = SimplifyToFit(pic, static_cast<int>(slot.length));
        art.codedBytes[i] = static_cast<int>(EncodePcx(pic).size());
        std::vector<uint8_t> entry = PcxEntry(pic, static_cast<int>(slot.length));
        if (entry.size() != slot.length) art.complete = false;
        std::copy(entry.begin(), entry.end(), art.bytes.begin() + slot.offset);
        art.pictures[i] = std::move(pic);
    }
    return art;
}

// fclose runs even after a short write, and its result counts because buffered data may fail only
// when flushed there.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

int ForgeArt(const std::string& outDir) {
    const ArtArchive art = BuildArchive();
    if (!art.complete) {
        std::fprintf(stderr, "t_nebula-forge: a picture does not fill its archive slot\n");
        return 1;
    }
    for (int i = 0; i < kPictureCount; ++i) {
        std::printf("t_nebula.dat entry %d (%s): %d of %u bytes%s\n", i + 1, nebula::kArchivePictures[i].name,
                    art.codedBytes[i], nebula::kArchivePictures[i].length,
                    art.simplified[i] ? " (simplified to fit)" : "");
    }
    struct Out {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Out> files = {{nebula::kDataArchive, art.bytes}, {nebula::kWireFontFile, BuildWireFont()}};
    for (int k = 0; k < kObjectCount; ++k)
        files.push_back({nebula::kObjectFiles[k].name, EncodeO3d(BuildObject(k))});
    for (const Out& f : files) {
        const std::string path = outDir + "/" + f.name;
        // The first failure ends the run; files already written stay in place.
        if (!WriteFileBytes(path, f.bytes)) {
            std::fprintf(stderr, "t_nebula-forge: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace forge
