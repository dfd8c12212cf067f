// plasma.h -- the fractal plasma cloud (midpoint displacement) in a page.
#pragma once

#include <cstdint>

#include "gfx/page.h"

namespace nebula {

void MakePlasma(Page page);
void SubdividePlasma(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Page page);
void DisplaceMidpoint(int16_t ax, int16_t ay, int16_t px, int16_t py, int16_t bx, int16_t by, Page page);

}  // namespace nebula
