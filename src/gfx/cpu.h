// cpu.h -- which vector instruction sets the fast paths may use.
//
// The whole-page filters and the span filler each have a plain version,
// written for clarity and kept as the reference, and on x86-64 faster
// versions that use SSE2, SSE4.1 (with its SSSE3 byte shuffles) or AVX2.
// The processor is asked once what it offers; every routine then takes the
// best version it has at or below the level in use. Any x86-64 has SSE2;
// the browser build compiled with WebAssembly SIMD runs the SSE2 and SSE4.1
// versions through it; other processors run the plain versions. The results are the same byte
// for byte at every level: tests and the benchmark lower the level to run
// and compare every version the machine supports, and the environment
// variable NEBULA_SIMD (plain, sse2, sse4.1 or avx2) caps it for a run.
#pragma once

#include <cstdint>

namespace nebula {

enum class Simd : uint8_t { Plain, Sse2, Sse41, Avx2 };

namespace cpu_detail {
extern Simd level;
}

// The best level this processor offers.
Simd SimdSupported();
// The best level this run may use: what the processor offers, capped by
// NEBULA_SIMD when it names a level. Programs that try several levels (the
// bench) go up to this one and come back to it.
Simd SimdCeiling();
// The level in use: the best supported, or less as NEBULA_SIMD or
// SetSimdLevel ask.
inline Simd SimdLevel() { return cpu_detail::level; }
// Sets the level in use, capped at what the processor offers.
void SetSimdLevel(Simd level);
// The level's name as NEBULA_SIMD takes it: "plain", "sse2", "sse4.1", "avx2".
const char* SimdName(Simd level);

}  // namespace nebula
