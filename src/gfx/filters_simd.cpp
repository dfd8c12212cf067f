// filters_simd.cpp -- the full-screen filters with SSE2, SSE4.1 and AVX2.
//
// Every function here is compiled for its own instruction set through a
// target attribute, so that the rest of the program stays plain x86-64 and
// runs on any such processor; filters.cpp calls a version only when the
// processor has its instructions. Each gives exactly the bytes of the plain
// version; the comments say why the vector arithmetic is the same.
#include "gfx/filters_simd.h"

#ifdef NEBULA_X86_SIMD

#include <immintrin.h>

#include <cstring>

#define NEBULA_SSE2 NEBULA_TARGET("sse2")
#define NEBULA_SSE41 NEBULA_TARGET("ssse3,sse4.1")
#define NEBULA_AVX2 NEBULA_TARGET("avx2")

namespace nebula::simd {

namespace {

inline uint8_t EmbossByte(uint8_t a, uint8_t b) { return static_cast<uint8_t>((static_cast<uint16_t>(a - b) >> 1) + 127); }

// out[k] = table[at[k]] for k < kCount, a multiple of four. Four entries
// are put together in a word and stored at once: a store for each byte
// costs more than the shifts that join them.
template <int kCount>
inline void LookUp(uint8_t* out, const uint8_t* table, const uint16_t* at) {
    static_assert(kCount % 4 == 0);
#pragma GCC unroll 80
    for (int k = 0; k < kCount; k += 4) {
        const uint32_t word = uint32_t{table[at[k]]} | uint32_t{table[at[k + 1]]} << 8 |
                              uint32_t{table[at[k + 2]]} << 16 | uint32_t{table[at[k + 3]]} << 24;
        std::memcpy(out + k, &word, 4);  // little-endian: entry k is the word's low byte
    }
}

}  // namespace

// ---- zoom -----------------------------------------------------------------
//
// Each group of four destination pixels copies four consecutive source
// bytes, and with zoom at most 128 the groups' columns step by at most 4.
// So the 16 bytes of four groups come from a window of at most 16 source
// bytes from the first group's column, and one byte shuffle, worked out
// once per call (every row samples the same columns), puts them in place.
// A block whose columns do not fit one window (a zoom above 128, or columns
// that wrap) or whose window would run past the end of the page is copied
// group by group as the plain version does.

NEBULA_SSE41 void ZoomRowsSse41(Page source, Page destination, const uint16_t column[80], uint16_t startRow,
                                uint16_t zoom) {
    __m128i shuffle[20];
    bool fits[20];
    for (int j = 0; j < 20; ++j) {
        alignas(16) uint8_t mask[16];
        fits[j] = true;
        for (int i = 0; i < 4; ++i) {
            const int from = column[4 * j + i] - column[4 * j];
            if (from < 0 || from > 12) fits[j] = false;
            for (int k = 0; k < 4; ++k) mask[4 * i + k] = static_cast<uint8_t>((from + k) & 15);
        }
        shuffle[j] = _mm_load_si128(reinterpret_cast<const __m128i*>(mask));
    }
    // A row whose every block fits its window and whose windows all lie
    // inside the page (the scenes' rows) takes the straight loop.
    bool allFit = true;
    uint32_t lastWindow = 0;
    for (int j = 0; j < 20; ++j) {
        allFit = allFit && fits[j];
        if (column[4 * j] > lastWindow) lastWindow = column[4 * j];
    }
    uint16_t sy = startRow;
    uint8_t* out = destination;
    for (int r = 0; r < kScreenHeight; ++r, sy = static_cast<uint16_t>(sy + zoom), out += kScreenWidth) {
        const uint16_t row = static_cast<uint16_t>((sy >> 7) * 320);
        if (allFit && row + lastWindow <= 65536 - 16) {
            const uint8_t* from = source + row;
#pragma GCC unroll 20
            for (int j = 0; j < 20; ++j) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + column[4 * j]));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * j), _mm_shuffle_epi8(bytes, shuffle[j]));
            }
            continue;
        }
        for (int j = 0; j < 20; ++j) {
            const uint32_t from = static_cast<uint16_t>(row + column[4 * j]);
            if (fits[j] && from <= 65536 - 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + from));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * j), _mm_shuffle_epi8(bytes, shuffle[j]));
                continue;
            }
            for (int g = 4 * j; g < 4 * j + 4; ++g) {
                const uint32_t at = static_cast<uint16_t>(row + column[g]);
                for (uint32_t k = 0; k < 4; ++k) out[4 * g + k] = source[(at + k) & 0xFFFF];
            }
        }
    }
}

// ---- blur -----------------------------------------------------------------
//
// The running step new = (left + s) >> 2, with s the sum of the three other
// neighbours, is a serial chain. It combines exactly over several steps:
// since floor((floor(x / 4) + s) / 4) = floor((x + 4s) / 16) for whole s,
// after j steps from left L the value is (L + T_j) >> 2j with
//   T_j = s_1 + 4 s_2 + 16 s_3 + ... + 4^(j-1) s_j.
// The stretch is cut into groups of four pixels. For each group T_1..T_4
// are formed side by side (T_4 <= 765 * 85 = 65025, so L + T_4 fits 16
// bits), and the group's four values follow at once from the value left of
// it. Only those starting values form a chain, one per group, and four
// groups combine again in the same way, in base 256:
//   L' = (L + g_0 + 2^8 g_1 + 2^16 g_2 + 2^24 g_3) >> 32
// (g_m the T_4 of group m), so the chain moves 16 pixels per step.
//
// Within a stretch the three neighbours of every offset are known before
// the stretch is written: the row above is already new, the right and lower
// neighbours are still old (the right neighbour of the last is the first of
// the next stretch). So the sums are taken first, then the chain, then the
// values.

namespace {

struct BlurBuffers {
    alignas(32) uint16_t t[320];     // T_1..T_4 of each group
    alignas(32) uint16_t start[80];  // the value left of each group
};

// The chain through the stretch's 20 blocks of four groups.
inline uint32_t BlurChain(BlurBuffers& b, uint32_t left) {
    for (int q = 0; q < 20; ++q) {
        const uint32_t g0 = b.t[16 * q + 3], g1 = b.t[16 * q + 7], g2 = b.t[16 * q + 11], g3 = b.t[16 * q + 15];
        const uint32_t g8 = g0 + (g1 << 8);
        const uint32_t g12 = g8 + (g2 << 16);  // at most 255 + 65025 * 65793 < 2^32 with left
        b.start[4 * q] = static_cast<uint16_t>(left);
        b.start[4 * q + 1] = static_cast<uint16_t>((left + g0) >> 8);
        b.start[4 * q + 2] = static_cast<uint16_t>((left + g8) >> 16);
        b.start[4 * q + 3] = static_cast<uint16_t>((left + g12) >> 24);
        left = static_cast<uint32_t>((uint64_t{left} + g12 + (uint64_t{g3} << 24)) >> 32);
    }
    return left;
}

}  // namespace

NEBULA_SSE2 uint32_t BlurStretchSse2(Page page, uint32_t p, uint32_t left) {
    BlurBuffers b;
    const uint8_t* up = page + p - 320;
    const uint8_t* right = page + p + 1;
    const uint8_t* down = page + p + 320;
    const __m128i zero = _mm_setzero_si128();
    __m128i weights = _mm_setr_epi16(1, 4, 16, 64, 1, 4, 16, 64);
    NEBULA_KEEP_VECTOR(weights);
    // T_j of each group: the weighted sums, then a running total within each
    // group (a group is one 64-bit half).
    auto groupSums = [&](__m128i s) {
        __m128i w = _mm_mullo_epi16(s, weights);
        w = _mm_add_epi16(w, _mm_slli_epi64(w, 16));
        return _mm_add_epi16(w, _mm_slli_epi64(w, 32));
    };
    for (int k = 0; k < 320; k += 16) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(up + k));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(right + k));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(down + k));
        const __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(u, zero), _mm_unpacklo_epi8(r, zero)),
                                         _mm_unpacklo_epi8(d, zero));
        const __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(u, zero), _mm_unpackhi_epi8(r, zero)),
                                         _mm_unpackhi_epi8(d, zero));
        _mm_store_si128(reinterpret_cast<__m128i*>(b.t + k), groupSums(lo));
        _mm_store_si128(reinterpret_cast<__m128i*>(b.t + k + 8), groupSums(hi));
    }
    left = BlurChain(b, left);
    // (L + T_j) >> 2j as the high half of a product with 2^(16 - 2j).
    __m128i shifts = _mm_setr_epi16(1 << 14, 1 << 12, 1 << 10, 1 << 8, 1 << 14, 1 << 12, 1 << 10, 1 << 8);
    NEBULA_KEEP_VECTOR(shifts);
    uint8_t* out = page + p;
    for (int k = 0; k < 320; k += 16) {
        uint32_t starts[2];
        std::memcpy(starts, b.start + k / 4, 8);
        __m128i l = _mm_unpacklo_epi16(_mm_cvtsi32_si128(static_cast<int>(starts[0])),
                                       _mm_cvtsi32_si128(static_cast<int>(starts[0])));
        __m128i l2 = _mm_unpacklo_epi16(_mm_cvtsi32_si128(static_cast<int>(starts[1])),
                                        _mm_cvtsi32_si128(static_cast<int>(starts[1])));
        l = _mm_unpacklo_epi32(l, l);
        l2 = _mm_unpacklo_epi32(l2, l2);
        const __m128i lo = _mm_mulhi_epu16(
            _mm_add_epi16(l, _mm_load_si128(reinterpret_cast<const __m128i*>(b.t + k))), shifts);
        const __m128i hi = _mm_mulhi_epu16(
            _mm_add_epi16(l2, _mm_load_si128(reinterpret_cast<const __m128i*>(b.t + k + 8))), shifts);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(lo, hi));
    }
    return left;
}

#ifdef NEBULA_AVX2_SIMD
namespace {

NEBULA_AVX2 inline __m256i Widen16(const uint8_t* at) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
}

// The 16 values from t[at]: each group's starting value spread over its
// four lanes, plus its T_j, shifted by 2j.
NEBULA_AVX2 inline __m256i BlurValues16(const BlurBuffers& b, int at, __m256i spread, __m256i shifts) {
    const __m256i l = _mm256_shuffle_epi8(
        _mm256_broadcastq_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b.start + at / 4))), spread);
    return _mm256_mulhi_epu16(_mm256_add_epi16(l, _mm256_load_si256(reinterpret_cast<const __m256i*>(b.t + at))),
                              shifts);
}

}  // namespace

NEBULA_AVX2 uint32_t BlurStretchAvx2(Page page, uint32_t p, uint32_t left) {
    BlurBuffers b;
    const uint8_t* up = page + p - 320;
    const uint8_t* right = page + p + 1;
    const uint8_t* down = page + p + 320;
    const __m256i weights = _mm256_setr_epi16(1, 4, 16, 64, 1, 4, 16, 64, 1, 4, 16, 64, 1, 4, 16, 64);
    for (int k = 0; k < 320; k += 16) {
        const __m256i s = _mm256_add_epi16(_mm256_add_epi16(Widen16(up + k), Widen16(right + k)), Widen16(down + k));
        __m256i w = _mm256_mullo_epi16(s, weights);
        w = _mm256_add_epi16(w, _mm256_slli_epi64(w, 16));
        w = _mm256_add_epi16(w, _mm256_slli_epi64(w, 32));
        _mm256_store_si256(reinterpret_cast<__m256i*>(b.t + k), w);
    }
    left = BlurChain(b, left);
    const __m256i shifts = _mm256_setr_epi16(1 << 14, 1 << 12, 1 << 10, 1 << 8, 1 << 14, 1 << 12, 1 << 10, 1 << 8,
                                             1 << 14, 1 << 12, 1 << 10, 1 << 8, 1 << 14, 1 << 12, 1 << 10, 1 << 8);
    // Four starting values, each spread over its group's four lanes.
    const __m256i spread = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, 4, 5, 4, 5, 4, 5, 4, 5, 6,
                                            7, 6, 7, 6, 7, 6, 7);
    uint8_t* out = page + p;
    for (int k = 0; k < 320; k += 32) {
        const __m256i lo = BlurValues16(b, k, spread, shifts), hi = BlurValues16(b, k + 16, spread, shifts);
        // packus works within each 128-bit half: put the quarters back in order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), packed);
    }
    return left;
}
#endif

// ---- emboss ---------------------------------------------------------------
//
// For bytes a and b, ((a - b) >> 1) + 127 in a byte is floor((a - b) / 2)
// + 127, and the rounding-up average of a and 255 - b is
// (a - b + 256) >> 1 = floor((a - b) / 2) + 128: the same less one.

NEBULA_SSE2 void EmbossRunSse2(uint8_t* out, const uint8_t* a, const uint8_t* b, uint32_t count) {
    const __m128i ones = _mm_set1_epi8(-1);
    const __m128i one = _mm_set1_epi8(1);
    uint32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i v = _mm_sub_epi8(_mm_avg_epu8(x, _mm_xor_si128(y, ones)), one);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
    }
    for (; i < count; ++i) out[i] = EmbossByte(a[i], b[i]);
}

#ifdef NEBULA_AVX2_SIMD
NEBULA_AVX2 void EmbossRunAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b, uint32_t count) {
    const __m256i ones = _mm256_set1_epi8(-1);
    const __m256i one = _mm256_set1_epi8(1);
    uint32_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        const __m256i v = _mm256_sub_epi8(_mm256_avg_epu8(x, _mm256_xor_si256(y, ones)), one);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), v);
    }
    for (; i < count; ++i) out[i] = EmbossByte(a[i], b[i]);
}
#endif

// ---- rotozoom -------------------------------------------------------------
//
// Along a row, u and v of pixel x are u0 + (x + 1) du and v0 + (x + 1) dv in
// 16 bits, and only their bits 8..14 pick the texel: eight or sixteen of
// them are formed side by side, turned into tile offsets
// ((v >> 8) & 127) * 320 + ((u >> 8) & 127) (at most 40767, so 16 bits),
// and the texels are then read one by one, four to a store.

NEBULA_SSE2 void RotozoomRowsSse2(const uint8_t* tile, Page destination, uint16_t du, uint16_t dv, int16_t centreX,
                                  int16_t centreY) {
    alignas(16) uint16_t offsets[320];
    const uint16_t x0 = static_cast<uint16_t>(-centreX);
    const __m128i steps = _mm_setr_epi16(1, 2, 3, 4, 5, 6, 7, 8);
    const __m128i uStep = _mm_mullo_epi16(steps, _mm_set1_epi16(static_cast<int16_t>(du)));
    const __m128i vStep = _mm_mullo_epi16(steps, _mm_set1_epi16(static_cast<int16_t>(dv)));
    const __m128i uEight = _mm_set1_epi16(static_cast<int16_t>(8 * du));
    const __m128i vEight = _mm_set1_epi16(static_cast<int16_t>(8 * dv));
    const __m128i mask = _mm_set1_epi16(127);
    const __m128i rowBytes = _mm_set1_epi16(320);
    uint16_t y0 = static_cast<uint16_t>(-centreY);
    uint8_t* out = destination;
    for (int y = 0; y < kScreenHeight; ++y, y0 = static_cast<uint16_t>(y0 + 1), out += kScreenWidth) {
        const uint16_t u = static_cast<uint16_t>(uint32_t{x0} * du - uint32_t{y0} * dv);
        const uint16_t v = static_cast<uint16_t>(uint32_t{x0} * dv + uint32_t{y0} * du);
        __m128i uu = _mm_add_epi16(_mm_set1_epi16(static_cast<int16_t>(u)), uStep);
        __m128i vv = _mm_add_epi16(_mm_set1_epi16(static_cast<int16_t>(v)), vStep);
        for (int x = 0; x < 320; x += 8) {
            const __m128i column = _mm_and_si128(_mm_srli_epi16(uu, 8), mask);
            const __m128i row = _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(vv, 8), mask), rowBytes);
            _mm_store_si128(reinterpret_cast<__m128i*>(offsets + x), _mm_add_epi16(row, column));
            uu = _mm_add_epi16(uu, uEight);
            vv = _mm_add_epi16(vv, vEight);
        }
        LookUp<320>(out, tile, offsets);
    }
}

#ifdef NEBULA_AVX2_SIMD
NEBULA_AVX2 void RotozoomRowsAvx2(const uint8_t* tile, Page destination, uint16_t du, uint16_t dv, int16_t centreX,
                                  int16_t centreY) {
    alignas(32) uint16_t offsets[320];
    const uint16_t x0 = static_cast<uint16_t>(-centreX);
    const __m256i steps = _mm256_setr_epi16(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const __m256i uStep = _mm256_mullo_epi16(steps, _mm256_set1_epi16(static_cast<int16_t>(du)));
    const __m256i vStep = _mm256_mullo_epi16(steps, _mm256_set1_epi16(static_cast<int16_t>(dv)));
    const __m256i uSixteen = _mm256_set1_epi16(static_cast<int16_t>(16 * du));
    const __m256i vSixteen = _mm256_set1_epi16(static_cast<int16_t>(16 * dv));
    const __m256i mask = _mm256_set1_epi16(127);
    const __m256i rowBytes = _mm256_set1_epi16(320);
    uint16_t y0 = static_cast<uint16_t>(-centreY);
    uint8_t* out = destination;
    for (int y = 0; y < kScreenHeight; ++y, y0 = static_cast<uint16_t>(y0 + 1), out += kScreenWidth) {
        const uint16_t u = static_cast<uint16_t>(uint32_t{x0} * du - uint32_t{y0} * dv);
        const uint16_t v = static_cast<uint16_t>(uint32_t{x0} * dv + uint32_t{y0} * du);
        __m256i uu = _mm256_add_epi16(_mm256_set1_epi16(static_cast<int16_t>(u)), uStep);
        __m256i vv = _mm256_add_epi16(_mm256_set1_epi16(static_cast<int16_t>(v)), vStep);
        for (int x = 0; x < 320; x += 16) {
            const __m256i column = _mm256_and_si256(_mm256_srli_epi16(uu, 8), mask);
            const __m256i row = _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(vv, 8), mask), rowBytes);
            _mm256_store_si256(reinterpret_cast<__m256i*>(offsets + x), _mm256_add_epi16(row, column));
            uu = _mm256_add_epi16(uu, uSixteen);
            vv = _mm256_add_epi16(vv, vSixteen);
        }
        LookUp<320>(out, tile, offsets);
    }
}
#endif

// ---- blend ----------------------------------------------------------------
//
// The table index a * 256 + b of sixteen or thirty-two pixels at a time is
// the byte pair (b, a) read as one 16-bit value; the table is then read
// pixel by pixel, four pixels to a store. A block in which every a is one
// colour and every b is one colour (the flat background of a picture and
// its settled trail) blends to one colour, which is looked up once and
// stored for the block.

NEBULA_SSE2 void BlendRunSse2(const uint8_t* a, uint8_t* b, const uint8_t* table, uint32_t count) {
    alignas(16) uint16_t index[16];
    uint32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i flatX = _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(a[i])));
        const __m128i flatY = _mm_cmpeq_epi8(y, _mm_set1_epi8(static_cast<char>(b[i])));
        if (_mm_movemask_epi8(_mm_and_si128(flatX, flatY)) == 0xFFFF) {
            const uint8_t c = table[(a[i] << 8) | b[i]];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(b + i), _mm_set1_epi8(static_cast<char>(c)));
            continue;
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_unpacklo_epi8(y, x));
        _mm_store_si128(reinterpret_cast<__m128i*>(index + 8), _mm_unpackhi_epi8(y, x));
        LookUp<16>(b + i, table, index);
    }
    for (; i < count; ++i) b[i] = table[(a[i] << 8) | b[i]];
}

#ifdef NEBULA_AVX2_SIMD
NEBULA_AVX2 void BlendRunAvx2(const uint8_t* a, uint8_t* b, const uint8_t* table, uint32_t count) {
    // Indices are formed for up to five rows at a time and looked up
    // afterwards, so that the loads do not wait on the vector stores, and
    // the loop over the blocks to look up seldom ends.
    constexpr uint32_t kChunk = 1600;
    alignas(32) uint16_t index[kChunk];
    uint32_t mixed[kChunk / 32];
    uint32_t i = 0;
    for (uint32_t chunk; i + 32 <= count; i += chunk) {
        chunk = count - i < kChunk ? (count - i) / 32 * 32 : kChunk;
        int blocks = 0;
        for (uint32_t k = 0; k < chunk; k += 32) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i + k));
            const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i + k));
            const __m256i flatX = _mm256_cmpeq_epi8(x, _mm256_set1_epi8(static_cast<char>(a[i + k])));
            const __m256i flatY = _mm256_cmpeq_epi8(y, _mm256_set1_epi8(static_cast<char>(b[i + k])));
            if (_mm256_movemask_epi8(_mm256_and_si256(flatX, flatY)) == -1) {
                const uint8_t c = table[(a[i + k] << 8) | b[i + k]];
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(b + i + k), _mm256_set1_epi8(static_cast<char>(c)));
                continue;
            }
            const __m256i lo = _mm256_unpacklo_epi8(y, x), hi = _mm256_unpackhi_epi8(y, x);
            _mm256_store_si256(reinterpret_cast<__m256i*>(index + k), _mm256_permute2x128_si256(lo, hi, 0x20));
            _mm256_store_si256(reinterpret_cast<__m256i*>(index + k + 16), _mm256_permute2x128_si256(lo, hi, 0x31));
            mixed[blocks++] = k;
        }
        for (int m = 0; m < blocks; ++m) {
            LookUp<32>(b + i + mixed[m], table, index + mixed[m]);
        }
    }
    for (; i < count; ++i) b[i] = table[(a[i] << 8) | b[i]];
}
#endif

// ---- masked copy ----------------------------------------------------------

NEBULA_SSE2 void CopyNonZeroRunSse2(const uint8_t* src, uint8_t* dst, uint32_t count) {
    const __m128i zero = _mm_setzero_si128();
    uint32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i clear = _mm_cmpeq_epi8(s, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, s)));
    }
    for (; i < count; ++i)
        if (src[i]) dst[i] = src[i];
}

#ifdef NEBULA_AVX2_SIMD
NEBULA_AVX2 void CopyNonZeroRunAvx2(const uint8_t* src, uint8_t* dst, uint32_t count) {
    const __m256i zero = _mm256_setzero_si256();
    uint32_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_blendv_epi8(s, d, _mm256_cmpeq_epi8(s, zero)));
    }
    for (; i < count; ++i)
        if (src[i]) dst[i] = src[i];
}
#endif

// ---- four-way mirror ------------------------------------------------------
//
// Both steps copy a run of bytes in reverse order into a place that does
// not overlap it: blocks of 16 or 32 bytes, each reversed by one shuffle.

namespace {

// The `blocks` blocks from `from` on, reversed, end at `to`.
NEBULA_SSE41 void Reversed16(const uint8_t* from, uint8_t* to, int blocks) {
    const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    for (int b = 0; b < blocks; ++b) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to - 16 * (b + 1)), _mm_shuffle_epi8(v, reverse));
    }
}

#ifdef NEBULA_AVX2_SIMD
NEBULA_AVX2 void Reversed32(const uint8_t* from, uint8_t* to, int blocks) {
    const __m256i reverse = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11,
                                             10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    for (int b = 0; b < blocks; ++b) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32 * b));
        // Reverse within each half, then swap the halves.
        const __m256i r = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, reverse), 0x4E);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to - 32 * (b + 1)), r);
    }
}
#endif

}  // namespace

NEBULA_SSE41 void MirrorQuarterSse41(Page page) {
    for (int y = 0; y < 100; ++y) Reversed16(page + y * 320, page + y * 320 + 320, 10);
    Reversed16(page, page + 64000, 2000);
}

#ifdef NEBULA_AVX2_SIMD
NEBULA_AVX2 void MirrorQuarterAvx2(Page page) {
    for (int y = 0; y < 100; ++y) Reversed32(page + y * 320, page + y * 320 + 320, 5);
    Reversed32(page, page + 64000, 1000);
}
#endif

}  // namespace nebula::simd

#endif  // NEBULA_X86_SIMD
