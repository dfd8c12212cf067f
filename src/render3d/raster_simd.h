// raster_simd.h -- the span filler's texel offsets with SSE2.
//
// The offsets of a span's pixels grow linearly in 16 bits, so eight of them
// are formed side by side; only the texel reads stay one by one (sixteen at
// a time with AVX2 came out slower: the spans are short). raster.cpp calls these by the vector level in use (gfx/cpu.h); they
// fill the row buffer exactly as the plain loop does.
#pragma once

#include <cstdint>

#include "gfx/filters_simd.h"  // NEBULA_X86_SIMD

namespace nebula::simd {

#ifdef NEBULA_X86_SIMD
// For i = 0 to n / 2, with the offset o = ((i sv) >> 6) * 320 + ((i su) >> 6)
// in 16 bits: row[i] := texture[left - o], then row[n - i] :=
// texture[right + o] (so the right end's texel wins in the middle).
void SpanTexelsSse2(uint8_t* row, const uint8_t* texture, uint16_t left, uint16_t right, int16_t su, int16_t sv,
                    int n);
#endif

}  // namespace nebula::simd
