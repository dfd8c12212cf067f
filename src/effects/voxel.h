// voxel.h -- the voxel landscape drawn over a height field into a page.
#pragma once

#include <cstdint>

#include "gfx/page.h"

namespace nebula {

// The landscape seen from column cx of the height field `map`, map row row0
// under the viewer, lifted by camHeight, drawn into `target`.
void DrawVoxelLandscape(Page map, uint16_t cx, uint16_t row0, uint16_t camHeight, Page target);

}  // namespace nebula
