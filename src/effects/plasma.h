// plasma.h -- the fractal plasma cloud (midpoint displacement) in PageA.
#pragma once

#include <cstdint>

namespace nebula {

void MakePlasma();
void SubdividePlasma(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void DisplaceMidpoint(int16_t ax, int16_t ay, int16_t px, int16_t py, int16_t bx, int16_t by);

}  // namespace nebula
