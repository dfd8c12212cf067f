// raster_simd.cpp -- the span filler's texel offsets with SSE2.
//
// Each function is compiled for its own instruction set through a target
// attribute; raster.cpp calls one only when the processor has it. The
// products i * su and i * sv keep their low 16 bits, exactly as the plain
// loop's running sums do, and the shifts are arithmetic, as there.
#include "render3d/raster_simd.h"

#ifdef NEBULA_X86_SIMD

#include <immintrin.h>

namespace nebula::simd {

__attribute__((target("sse2"))) void SpanTexelsSse2(uint8_t* row, const uint8_t* texture, uint16_t left,
                                                    uint16_t right, int16_t su, int16_t sv, int n) {
    alignas(16) uint16_t fromLeft[168], fromRight[168];
    const int half = n / 2;
    __m128i i = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    const __m128i eight = _mm_set1_epi16(8);
    const __m128i u = _mm_set1_epi16(su), v = _mm_set1_epi16(sv);
    const __m128i rowBytes = _mm_set1_epi16(320);
    const __m128i l = _mm_set1_epi16(static_cast<int16_t>(left)), r = _mm_set1_epi16(static_cast<int16_t>(right));
    for (int k = 0; k <= half; k += 8, i = _mm_add_epi16(i, eight)) {
        const __m128i au = _mm_srai_epi16(_mm_mullo_epi16(i, u), 6);
        const __m128i av = _mm_srai_epi16(_mm_mullo_epi16(i, v), 6);
        const __m128i offset = _mm_add_epi16(_mm_mullo_epi16(av, rowBytes), au);
        _mm_store_si128(reinterpret_cast<__m128i*>(fromLeft + k), _mm_sub_epi16(l, offset));
        _mm_store_si128(reinterpret_cast<__m128i*>(fromRight + k), _mm_add_epi16(r, offset));
    }
    for (int k = 0; k <= half; ++k) row[k] = texture[fromLeft[k]];
    for (int k = 0; k <= half; ++k) row[n - k] = texture[fromRight[k]];
}

}  // namespace nebula::simd

#endif  // NEBULA_X86_SIMD
