// voxel.h -- the voxel landscape drawn over a height field into PageB.
#pragma once

#include <cstdint>

#include "gfx/page.h"

namespace nebula {

extern uint8_t* PrevRow;

void DrawVoxelLandscape(Page map, uint16_t cx, uint16_t row0, uint16_t camHeight);

}  // namespace nebula
