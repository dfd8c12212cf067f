// filters_simd.h -- the vector versions of the full-screen filters (x86-64).
//
// Each computes exactly what the plain version in filters.cpp computes,
// byte for byte, tail included; filters.cpp chooses between them by the
// level in use (gfx/cpu.h) and keeps the cases they leave out (a range that
// wraps past offset 65535, a page filtered into itself) on the plain path.
// The suffix names the instruction set a version needs.
#pragma once

#include <cstdint>

#include "gfx/page.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define NEBULA_X86_SIMD 1
#endif

namespace nebula::simd {

#ifdef NEBULA_X86_SIMD
// `column` holds the 80 source columns of the groups of four, as the plain
// version works them out.
void ZoomRowsSse41(Page source, Page destination, const uint16_t column[80], uint16_t startRow, uint16_t zoom);

// The running blur over the stretch of 320 offsets from `p` (320 <= p and
// p + 640 <= 65536); gives the running value after the stretch.
uint32_t BlurStretchSse2(Page page, uint32_t p, uint32_t left);
uint32_t BlurStretchAvx2(Page page, uint32_t p, uint32_t left);

// out[i] := ((a[i] - b[i]) >> 1) + 127 as a byte, for i < count; out, a and
// b must not overlap.
void EmbossRunSse2(uint8_t* out, const uint8_t* a, const uint8_t* b, uint32_t count);
void EmbossRunAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b, uint32_t count);

// The rotozoom's 200 rows; du and dv as the plain version has them.
void RotozoomRowsSse2(const uint8_t* tile, Page destination, uint16_t du, uint16_t dv, int16_t centreX,
                      int16_t centreY);
void RotozoomRowsAvx2(const uint8_t* tile, Page destination, uint16_t du, uint16_t dv, int16_t centreX,
                      int16_t centreY);

// b[i] := table[a[i] * 256 + b[i]] for i < count.
void BlendRunSse2(const uint8_t* a, uint8_t* b, const uint8_t* table, uint32_t count);
void BlendRunAvx2(const uint8_t* a, uint8_t* b, const uint8_t* table, uint32_t count);

// dst[i] := src[i] where src[i] is not 0, for i < count.
void CopyNonZeroRunSse2(const uint8_t* src, uint8_t* dst, uint32_t count);
void CopyNonZeroRunAvx2(const uint8_t* src, uint8_t* dst, uint32_t count);

void MirrorQuarterSse41(Page page);
void MirrorQuarterAvx2(Page page);
#endif

}  // namespace nebula::simd
