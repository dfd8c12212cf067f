// raster_simd.cpp -- the triangle filler's fast path (x86-64).
//
// The objects' faces are small: most spans are under 16 pixels and most
// edges a few rows, so a triangle's cost is mostly its set-up. The fast
// path gives exactly the rows of the plain one in raster.cpp and differs
// in how it gets there:
//   - the divisions by an edge's or a span's length become multiplications
//     by a reciprocal (exact for these operands, below), one per length;
//   - an edge's row step is +1 or -1 (its length is its height), so the
//     row of each point follows from the step count;
//   - a span's texel offsets, which grow linearly in 16 bits, are formed
//     eight at a time (SSE2); a span of up to 16 pixels is put together in
//     a register and blended into its row in one store (SSE4.1), so that
//     its cost does not depend on its length;
//   - a row that stays inside its page goes straight into it instead of
//     through LineBuffer (where a row that wraps, or one that reads its
//     own page, is still built).
// Each vector function is compiled for its own instruction set through a
// target attribute; raster.cpp calls them only when the processor has it.
#include "render3d/raster_simd.h"

#ifdef NEBULA_X86_SIMD

#include <immintrin.h>

#include <cstdlib>
#include <cstring>

#include "gfx/arith.h"
#include "render3d/raster.h"

namespace nebula::simd {

namespace {

// For 1 <= n < 2^17 and m = floor(2^40 / n) + 1, (|a| * m) >> 40 is
// |a| div n for every |a| < 2^23: m exceeds 2^40 / n by at most 1, which
// adds less than 2^-17 < 1/n to |a| / n, and that never reaches the next
// whole number. Edge steps divide at most 32768 * 256 = 2^23 - 0 by
// lengths up to 32768; spans divide 16-bit values.
struct Reciprocals {
    uint64_t m[321];
    Reciprocals() {
        for (int n = 1; n <= 320; ++n) m[n] = (uint64_t{1} << 40) / static_cast<uint64_t>(n) + 1;
    }
};
const Reciprocals kReciprocals;

inline uint64_t Reciprocal(int n) {
    return n <= 320 ? kReciprocals.m[n] : (uint64_t{1} << 40) / static_cast<uint64_t>(n) + 1;
}

// a div n, truncating towards zero, for |a| <= 2^23.
inline int32_t Divide(int32_t a, uint64_t reciprocal) {
    const uint64_t q = (static_cast<uint64_t>(a < 0 ? -a : a) * reciprocal) >> 40;
    return a < 0 ? -static_cast<int32_t>(q) : static_cast<int32_t>(q);
}



}  // namespace

ShortSpanTables::ShortSpanTables() {
    for (int n = 1; n < 16; ++n) {
        const int half = n / 2;
        for (int j = 0; j < 16; ++j) {
            shuffle[n][j] = static_cast<uint8_t>(j > n ? 0 : j >= n - half ? 8 + (n - j) : j);
            keep[n][j] = j > n ? 0xFF : 0;
        }
    }
}
const ShortSpanTables kShortSpans;

NEBULA_TARGET("sse2")
void SpanTexelsSse2(uint8_t* row, const uint8_t* texture, uint16_t left, uint16_t right, int16_t su, int16_t sv,
                    int n) {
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

// A span of n + 1 <= 16 pixels into the 16 bytes at `out`, of which those
// past the span are written back unchanged.
NEBULA_TARGET("ssse3,sse4.1")
void ShortSpanSse41(uint8_t* out, const uint8_t* texture, uint16_t left, uint16_t right, int16_t su, int16_t sv,
                    int n) {
    const __m128i i = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    const __m128i au = _mm_srai_epi16(_mm_mullo_epi16(i, _mm_set1_epi16(su)), 6);
    const __m128i av = _mm_srai_epi16(_mm_mullo_epi16(i, _mm_set1_epi16(sv)), 6);
    const __m128i offset = _mm_add_epi16(_mm_mullo_epi16(av, _mm_set1_epi16(320)), au);
    alignas(16) uint16_t at[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_sub_epi16(_mm_set1_epi16(static_cast<int16_t>(left)), offset));
    _mm_store_si128(reinterpret_cast<__m128i*>(at + 8),
                    _mm_add_epi16(_mm_set1_epi16(static_cast<int16_t>(right)), offset));
    // All sixteen texels (those past the span's ends are never shown).
    __m128i texels = _mm_cvtsi32_si128(texture[at[0]]);
    texels = _mm_insert_epi8(texels, texture[at[1]], 1);
    texels = _mm_insert_epi8(texels, texture[at[2]], 2);
    texels = _mm_insert_epi8(texels, texture[at[3]], 3);
    texels = _mm_insert_epi8(texels, texture[at[4]], 4);
    texels = _mm_insert_epi8(texels, texture[at[5]], 5);
    texels = _mm_insert_epi8(texels, texture[at[6]], 6);
    texels = _mm_insert_epi8(texels, texture[at[7]], 7);
    texels = _mm_insert_epi8(texels, texture[at[8]], 8);
    texels = _mm_insert_epi8(texels, texture[at[9]], 9);
    texels = _mm_insert_epi8(texels, texture[at[10]], 10);
    texels = _mm_insert_epi8(texels, texture[at[11]], 11);
    texels = _mm_insert_epi8(texels, texture[at[12]], 12);
    texels = _mm_insert_epi8(texels, texture[at[13]], 13);
    texels = _mm_insert_epi8(texels, texture[at[14]], 14);
    texels = _mm_insert_epi8(texels, texture[at[15]], 15);
    const __m128i row = _mm_shuffle_epi8(texels, _mm_load_si128(reinterpret_cast<const __m128i*>(kShortSpans.shuffle[n])));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_blendv_epi8(row, old, _mm_load_si128(reinterpret_cast<const __m128i*>(kShortSpans.keep[n]))));
}

void EnvEdgeFast(int16_t xp, int16_t yp, int16_t xq, int16_t yq, int16_t up, int16_t vp, int16_t uq, int16_t vq) {
    const int16_t dx = W16(xp - xq), dy = W16(yp - yq), du = W16(up - uq), dv = W16(vp - vq);
    int n = std::abs(static_cast<int>(dy));
    if (n == 0) n = 1;
    const uint64_t reciprocal = Reciprocal(n);
    const int32_t sx = Divide(dx * 256, reciprocal), su = Divide(du * 256, reciprocal),
                  sv = Divide(dv * 256, reciprocal);
    // dy * 256 div |dy| is 256 times the sign of dy, so k steps move k rows.
    const int rowStep = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    int32_t ax = 0, au = 0, av = 0;
    for (int k = 0; k <= n / 2; ++k) {
        const int32_t ox = ax >> 8, oy = rowStep * k, ou = au >> 8, ov = av >> 8;
        EnterPoint(W16(xp - ox), W16(yp - oy), W16(up - ou), W16(vp - ov));
        EnterPoint(W16(xq + ox), W16(yq + oy), W16(uq + ou), W16(vq + ov));
        ax += sx;
        au += su;
        av += sv;
    }
}

void EnvSpanFast(int16_t xl, int16_t xr, uint8_t y, int16_t uL, int16_t vL, int16_t uR, int16_t vR, Page target,
                 Page texture, bool sse41) {
    int n = std::abs(static_cast<int>(W16(xr - xl)));
    if (n == 0) n = 1;
    const uint64_t reciprocal = Reciprocal(n);
    const int16_t su = W16(Divide(W16((uL - uR) * 64), reciprocal));
    const int16_t sv = W16(Divide(W16((vL - vR) * 64), reciprocal));
    if (n > 319) n = 319;

    const uint16_t left = static_cast<uint16_t>(vL * 320 + uL);
    const uint16_t right = static_cast<uint16_t>(vR * 320 + uR);
    const uint16_t start = static_cast<uint16_t>(y * 320 + xl);
    const int count = n + 1;
    if (target != texture) {
        if (sse41 && count <= 16 && start + 16 <= 65536) {
            ShortSpanSse41(target + start, texture, left, right, su, sv, n);
            return;
        }
        if (start + count <= 65536) {
            SpanTexelsSse2(target + start, texture, left, right, su, sv, n);
            return;
        }
    }
    SpanTexelsSse2(LineBuffer, texture, left, right, su, sv, n);
    const int first = count < 65536 - start ? count : 65536 - start;
    std::memcpy(target + start, LineBuffer, first);
    if (first < count) std::memcpy(target, LineBuffer + first, count - first);
}

void EnvTriangleFast(int16_t xa, int16_t ya, int16_t xb, int16_t yb, int16_t xc, int16_t yc, int16_t ua, int16_t va,
                     int16_t ub, int16_t vb, int16_t uc, int16_t vc, Page target, Page texture, bool sse41) {
    EnvEdgeFast(xa, ya, xb, yb, ua, va, ub, vb);
    EnvEdgeFast(xb, yb, xc, yc, ub, vb, uc, vc);
    EnvEdgeFast(xc, yc, xa, ya, uc, vc, ua, va);

    int ymin = ya < yb ? ya : yb;
    if (yc < ymin) ymin = yc;
    int ymax = ya > yb ? ya : yb;
    if (yc > ymax) ymax = yc;
    if (ymin < 0) ymin = 0;
    if (ymax > 199) ymax = 199;
    for (int y = ymin; y <= ymax; ++y) {
        const EdgeRow& row = EdgeTable[y];
        const EdgeTex& tex = EdgeTexCoords[y];
        EnvSpanFast(row.left, row.right, static_cast<uint8_t>(y), tex.uL, tex.vL, tex.uR, tex.vR, target, texture,
                    sse41);
    }
    if (ymin > 200) ymin = 200;
    if (ymax < 0) ymax = 0;
    if (ymin <= ymax) std::memset(&EdgeTable[ymin], 0, sizeof(EdgeRow) * (ymax - ymin + 1));
}

}  // namespace nebula::simd

#endif  // NEBULA_X86_SIMD
