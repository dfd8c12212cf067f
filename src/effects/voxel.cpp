// voxel.cpp -- the voxel landscape drawn over a height field into a page.
//
// The view is cast in 30 depth slices from far to near. Each slice samples
// one map row across the 320 screen columns, works out the screen row of its
// surface line in every column, and fills the strip between the line of the
// slice behind and its own line, when its own lies lower. Heights up to 93
// form a flat plain; the camera height lifts the near slices more than the
// far ones. The per-column line rows of the slice behind are kept as bytes,
// starting at row 101.
#include "effects/voxel.h"

#include <array>

namespace nebula {

void DrawVoxelLandscape(Page map, uint16_t cx, uint16_t row0, uint16_t camHeight, Page target) {
    std::array<uint8_t, 320> prevRow;
    prevRow.fill(101);

    for (int n = 30; n >= 1; --n) {
        const int f = n + 1;
        const int g = (2 * camHeight) / f;
        const int y0 = 199 - n + (25600 / f) / 256 + g;  // screen row of height 0
        const int flat = y0 - 92;                        // surface row of every height up to 93
        uint16_t u = static_cast<uint16_t>(cx * 256 - n * 128 - 5120);
        const uint16_t du = static_cast<uint16_t>((n * 256 + 10240) / 320);
        const uint8_t* mapRow = map + (static_cast<uint16_t>(row0 + n) % 200) * 320;

        for (int i = 0; i < 320; ++i) {
            const int h = mapRow[u >> 8];
            int v = h > 93 ? y0 - (h * 255) / 256 : flat;
            if (v > 199) v = 199;
            if (prevRow[i] < v)
                VSpan(static_cast<int16_t>(i), prevRow[i], static_cast<int16_t>(v), h / 2, target);
            u = static_cast<uint16_t>(u + du);
            prevRow[i] = static_cast<uint8_t>(v);
        }
    }
}

}  // namespace nebula
