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

// NEBULA_X86_SIMD: the SSE2 and SSE4.1 versions are built. On x86-64 each
// is compiled for its own instruction set (NEBULA_TARGET) and the AVX2 ones
// are built too (NEBULA_AVX2_SIMD). In the browser build compiled with
// WebAssembly SIMD (-msimd128 -msse4.1) Emscripten turns the SSE2 to SSE4.1
// intrinsics into WebAssembly vector instructions, with the same results
// lane for lane; the whole module is compiled so, and AVX2 has no
// counterpart there.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define NEBULA_X86_SIMD 1
#define NEBULA_AVX2_SIMD 1
#define NEBULA_TARGET(features) __attribute__((target(features)))
#elif defined(__EMSCRIPTEN__) && defined(__wasm_simd128__) && defined(__SSE4_1__)
#define NEBULA_X86_SIMD 1
#define NEBULA_TARGET(features)
#endif

// NEBULA_KEEP_VECTOR(v): the compiler takes the vector constant v as a
// value it does not know. A multiplication by powers of two that differ
// from lane to lane is then kept as a multiplication: otherwise it becomes
// a shift by a different count in each lane, which x86 has no instruction
// for before AVX2 and WebAssembly none at all, so that it is done lane by
// lane.
#if defined(__EMSCRIPTEN__)
#define NEBULA_KEEP_VECTOR(v) __asm__("" : "+r"(v))
#else
#define NEBULA_KEEP_VECTOR(v) static_cast<void>(0)
#endif

namespace nebula::simd {

#ifdef NEBULA_X86_SIMD
// `column` holds the 80 source columns of the groups of four, as the plain
// version works them out.
void ZoomRowsSse41(Page source, Page destination, const uint16_t column[80], uint16_t startRow, uint16_t zoom);

// The running blur over the stretch of 320 offsets from `p` (320 <= p and
// p + 640 <= 65536); gives the running value after the stretch.
uint32_t BlurStretchSse2(Page page, uint32_t p, uint32_t left);
#ifdef NEBULA_AVX2_SIMD
uint32_t BlurStretchAvx2(Page page, uint32_t p, uint32_t left);
#endif

// out[i] := ((a[i] - b[i]) >> 1) + 127 as a byte, for i < count; out, a and
// b must not overlap.
void EmbossRunSse2(uint8_t* out, const uint8_t* a, const uint8_t* b, uint32_t count);
#ifdef NEBULA_AVX2_SIMD
void EmbossRunAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b, uint32_t count);
#endif

// The rotozoom's 200 rows; du and dv as the plain version has them.
void RotozoomRowsSse2(const uint8_t* tile, Page destination, uint16_t du, uint16_t dv, int16_t centreX,
                      int16_t centreY);
#ifdef NEBULA_AVX2_SIMD
void RotozoomRowsAvx2(const uint8_t* tile, Page destination, uint16_t du, uint16_t dv, int16_t centreX,
                      int16_t centreY);
#endif

// b[i] := table[a[i] * 256 + b[i]] for i < count.
void BlendRunSse2(const uint8_t* a, uint8_t* b, const uint8_t* table, uint32_t count);
#ifdef NEBULA_AVX2_SIMD
void BlendRunAvx2(const uint8_t* a, uint8_t* b, const uint8_t* table, uint32_t count);
#endif

// dst[i] := src[i] where src[i] is not 0, for i < count.
void CopyNonZeroRunSse2(const uint8_t* src, uint8_t* dst, uint32_t count);
#ifdef NEBULA_AVX2_SIMD
void CopyNonZeroRunAvx2(const uint8_t* src, uint8_t* dst, uint32_t count);
#endif

void MirrorQuarterSse41(Page page);
#ifdef NEBULA_AVX2_SIMD
void MirrorQuarterAvx2(Page page);
#endif
#endif

}  // namespace nebula::simd
