// blend.h -- the colour blend table.
#pragma once

#include <cstdint>

#include "gfx/palette.h"

namespace nebula {

// 256 x 256 palette indices; entry a * 256 + b is the mix of a over b.
extern uint8_t* BlendTable;

// Reads the table from the archive, or computes it and writes a new archive
// holding it alone when there is none; true when it came from an archive.
bool LoadBlendTable(uint8_t threshold);
// The builder's rule for one entry, from a palette (shared with the forge).
uint8_t BlendNearest(const Rgb* palette, uint8_t a, uint8_t b, uint8_t threshold);

}  // namespace nebula
