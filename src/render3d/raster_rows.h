// raster_rows.h -- the triangle filler for faces in columns 1..319, several
// rows at a time (x86-64, SSE4.1 or AVX2).
//
// Draws exactly the rows the plain filler in raster.cpp draws and leaves
// the row tables as it would, for the faces it takes: all three corners in
// columns 1..319, at most 255 rows from top to bottom, drawn into a page
// other than their texture. Nearly every face of the objects is one.
#pragma once

#include <cstdint>

#include "gfx/filters_simd.h"  // NEBULA_X86_SIMD
#include "gfx/page.h"
#include "render3d/raster.h"

namespace nebula::simd {

#ifdef NEBULA_X86_SIMD
// Fills the triangle and returns true, or returns false (having changed
// nothing) for a triangle it does not take. Needs SSE4.1; `avx2` (the
// processor has it) works out eight rows at a time instead of four.
bool EnvTriangleRows(int16_t xa, int16_t ya, int16_t xb, int16_t yb, int16_t xc, int16_t yc, int16_t ua, int16_t va,
                     int16_t ub, int16_t vb, int16_t uc, int16_t vc, Page target, Page texture, bool avx2);
// Fills faces in order, as EnvTriangleRows one after another, up to the
// first it does not take; returns how many it filled.
int EnvTrianglesRows(const EnvFace* faces, int count, Page target, bool avx2);
#endif

}  // namespace nebula::simd
