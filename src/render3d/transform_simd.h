// transform_simd.h -- the rotation eight points at a time (x86-64, SSE4.1).
//
// The rotation's products keep their low 16 bits, its sums wrap and its
// shifts are arithmetic, which is exactly what 16-bit vector lanes do; so
// eight points turn at once, each exactly as the plain rotation in
// transform.cpp turns it.
#pragma once

#include <cstdint>

#include "gfx/filters_simd.h"  // NEBULA_X86_SIMD
#include "render3d/o3d.h"

namespace nebula::simd {

#ifdef NEBULA_X86_SIMD
// The sines and cosines of the three turns, in the tables' amplitude 255.
struct TurnWords {
    int16_t sX, cX, sY, cY, sZ, cZ;
};

// Turns points[0 .. count - 8 * k) for the largest whole k, writing each
// turned point plus (addX, addY, 0) to out; returns how many it turned
// (the rest, fewer than eight, are the caller's).
int RotatePointsSse41(const Vec3w* points, Vec3w* out, int count, const TurnWords& turn, int16_t addX, int16_t addY);
#endif

}  // namespace nebula::simd
