// cpu.cpp -- asks the processor which vector instruction sets it offers.
#include "gfx/cpu.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace nebula {

Simd SimdSupported() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const Simd best = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2")) return Simd::Avx2;
        if (__builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("ssse3")) return Simd::Sse41;
        return Simd::Sse2;
    }();
    return best;
#elif defined(__EMSCRIPTEN__) && defined(__wasm_simd128__) && defined(__SSE4_1__)
    // The browser build with WebAssembly SIMD: the module only loads where
    // the browser has it, and it stands in for SSE4.1 (gfx/filters_simd.h).
    return Simd::Sse41;
#else
    return Simd::Plain;
#endif
}

namespace {

// The best supported level, capped by NEBULA_SIMD when it names one.
Simd StartingLevel() {
    const Simd best = SimdSupported();
    const char* asked = std::getenv("NEBULA_SIMD");
    if (!asked) return best;
    // The name must match exactly; an unknown one leaves the best level. On an SSE2-only machine
    // "avx2" gives Sse2 and "plain" gives Plain.
    for (Simd level : {Simd::Plain, Simd::Sse2, Simd::Sse41, Simd::Avx2})
        if (std::strcmp(asked, SimdName(level)) == 0) return level < best ? level : best;
    return best;
}

}  // namespace

Simd SimdCeiling() {
    static const Simd ceiling = StartingLevel();
    return ceiling;
}

namespace cpu_detail {
Simd level = SimdCeiling();
}

// NEBULA_SIMD is not consulted again, so a call can raise the level above that cap.
void SetSimdLevel(Simd level) {
    const Simd best = SimdSupported();
    cpu_detail::level = level < best ? level : best;
}

const char* SimdName(Simd level) {
    switch (level) {
        case Simd::Plain: return "plain";
        case Simd::Sse2: return "sse2";
        case Simd::Sse41: return "sse4.1";
        case Simd::Avx2: return "avx2";
    }
    return "?";
}

}  // namespace nebula
