// transform_simd.cpp -- the rotation eight points at a time (x86-64, SSE4.1).
//
// Eight points of three words are three 16-byte loads; shuffles gather
// their x, y and z into one register each, the three plane turns run on
// all eight lanes, and shuffles spread the results back.
#include "render3d/transform_simd.h"

#ifdef NEBULA_X86_SIMD

#include <immintrin.h>

#define NEBULA_SSE41 NEBULA_TARGET("ssse3,sse4.1")

namespace nebula::simd {

namespace {

// Byte shuffles that take word w of the eight points (w = 0 for x, 1 for y,
// 2 for z) out of each of the three loads, zero elsewhere; and back.
struct Shuffles {
    alignas(16) uint8_t gather[3][3][16];   // [word][load]
    alignas(16) uint8_t scatter[3][3][16];  // [load][word]
    Shuffles() {
        for (int w = 0; w < 3; ++w)
            for (int l = 0; l < 3; ++l)
                for (int b = 0; b < 16; ++b) gather[w][l][b] = scatter[l][w][b] = 0x80;
        for (int p = 0; p < 8; ++p)
            for (int w = 0; w < 3; ++w) {
                const int at = 2 * (3 * p + w);  // the word's byte in the 48 bytes of the points
                for (int half = 0; half < 2; ++half) {
                    gather[w][(at + half) / 16][2 * p + half] = static_cast<uint8_t>((at + half) % 16);
                    scatter[(at + half) / 16][w][(at + half) % 16] = static_cast<uint8_t>(2 * p + half);
                }
            }
    }
};
const Shuffles kShuffles;

NEBULA_SSE41 inline __m128i Table(const uint8_t* bytes) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
}

}  // namespace

NEBULA_SSE41 int RotatePointsSse41(const Vec3w* points, Vec3w* out, int count, const TurnWords& turn, int16_t addX,
                                   int16_t addY) {
    const __m128i sX = _mm_set1_epi16(turn.sX), cX = _mm_set1_epi16(turn.cX);
    const __m128i sY = _mm_set1_epi16(turn.sY), cY = _mm_set1_epi16(turn.cY);
    const __m128i sZ = _mm_set1_epi16(turn.sZ), cZ = _mm_set1_epi16(turn.cZ);
    const __m128i moveX = _mm_set1_epi16(addX), moveY = _mm_set1_epi16(addY);
    auto mul = [](__m128i a, __m128i b) NEBULA_TARGET("ssse3,sse4.1") { return _mm_mullo_epi16(a, b); };
    int done = 0;
    for (; done + 8 <= count; done += 8) {
        const auto* in = reinterpret_cast<const __m128i*>(points + done);
        const __m128i load[3] = {_mm_loadu_si128(in), _mm_loadu_si128(in + 1), _mm_loadu_si128(in + 2)};
        __m128i word[3];
        for (int w = 0; w < 3; ++w)
            word[w] = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(load[0], Table(kShuffles.gather[w][0])),
                                                _mm_shuffle_epi8(load[1], Table(kShuffles.gather[w][1]))),
                                   _mm_shuffle_epi8(load[2], Table(kShuffles.gather[w][2])));
        const __m128i x = word[0], y = word[1], z = word[2];
        const __m128i y1 = _mm_srai_epi16(_mm_sub_epi16(mul(y, cX), mul(z, sX)), 8);
        const __m128i z1 = _mm_srai_epi16(_mm_add_epi16(mul(y, sX), mul(z, cX)), 8);
        const __m128i x2 = _mm_srai_epi16(_mm_add_epi16(mul(x, cY), mul(z1, sY)), 8);
        const __m128i z2 = _mm_srai_epi16(_mm_sub_epi16(mul(z1, cY), mul(x, sY)), 8);
        const __m128i x3 = _mm_srai_epi16(_mm_sub_epi16(mul(x2, cZ), mul(y1, sZ)), 8);
        const __m128i y3 = _mm_srai_epi16(_mm_add_epi16(mul(x2, sZ), mul(y1, cZ)), 8);
        const __m128i turned[3] = {_mm_add_epi16(x3, moveX), _mm_add_epi16(y3, moveY), z2};
        auto* to = reinterpret_cast<__m128i*>(out + done);
        for (int l = 0; l < 3; ++l)
            _mm_storeu_si128(to + l,
                             _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(turned[0], Table(kShuffles.scatter[l][0])),
                                                       _mm_shuffle_epi8(turned[1], Table(kShuffles.scatter[l][1]))),
                                          _mm_shuffle_epi8(turned[2], Table(kShuffles.scatter[l][2]))));
    }
    return done;
}

}  // namespace nebula::simd

#endif  // NEBULA_X86_SIMD
