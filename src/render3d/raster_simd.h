// raster_simd.h -- the triangle filler's fast path (x86-64).
//
// The same edges, spans and triangles as the plain filler in raster.cpp,
// row for row and byte for byte, with the set-up of small faces made cheap
// and the span's texel offsets formed with SSE2 (and, with SSE4.1, a short
// span put together in one register). raster.cpp calls these by the vector
// level in use (gfx/cpu.h); raster_simd.cpp says how they differ inside.
#pragma once

#include <cstdint>

#include "gfx/filters_simd.h"  // NEBULA_X86_SIMD
#include "gfx/page.h"

namespace nebula::simd {

#ifdef NEBULA_X86_SIMD
// For i = 0 to n / 2, with the offset o = ((i sv) >> 6) * 320 + ((i su) >> 6)
// in 16 bits: row[i] := texture[left - o], then row[n - i] :=
// texture[right + o] (so the right end's texel wins in the middle).
void SpanTexelsSse2(uint8_t* row, const uint8_t* texture, uint16_t left, uint16_t right, int16_t su, int16_t sv,
                    int n);

// Byte j of a short span of n + 1 <= 16 pixels comes from the left end's
// texel j (bytes 0..7 of the texels) or, from the middle on, from the right
// end's texel n - j (bytes 8..15): `shuffle[n]` puts them in place, and the
// right end wins the middle pixel of an odd count, as in the plain loop.
// `keep[n]` marks the bytes past n, which keep what the row held.
struct ShortSpanTables {
    alignas(16) uint8_t shuffle[16][16];
    alignas(16) uint8_t keep[16][16];
    ShortSpanTables();
};
extern const ShortSpanTables kShortSpans;

// EnvEdge with SSE2, the same points in the same order.
void EnvEdgeFast(int16_t xp, int16_t yp, int16_t xq, int16_t yq, int16_t up, int16_t vp, int16_t uq, int16_t vq);
// `sse41`: the processor has SSE4.1 (for the short spans).
void EnvSpanFast(int16_t xl, int16_t xr, uint8_t y, int16_t uL, int16_t vL, int16_t uR, int16_t vR, Page target,
                 Page texture, bool sse41);
void EnvTriangleFast(int16_t xa, int16_t ya, int16_t xb, int16_t yb, int16_t xc, int16_t yc, int16_t ua, int16_t va,
                     int16_t ub, int16_t vb, int16_t uc, int16_t vc, Page target, Page texture, bool sse41);
#endif

}  // namespace nebula::simd
