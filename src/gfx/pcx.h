// pcx.h -- the data archive and its PCX pictures.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/page.h"

namespace nebula {

constexpr const char* kDataArchive = "t_nebula.dat";

// Decodes the PCX entry at `entryOffset` of the archive into `page` at the
// window its header gives (value 255 see-through, `colourBase` added), then
// takes palette entries 0..paletteLast into MasterPalette and the DAC.
void LoadPcx(Page page, const std::string& fileName, uint8_t paletteLast, uint8_t colourBase,
             uint32_t entryLength, uint32_t entryOffset);

}  // namespace nebula
