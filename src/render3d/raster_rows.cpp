// raster_rows.cpp -- the triangle filler for faces in columns 1..319,
// several rows at a time (x86-64, SSE4.1 or AVX2).
//
// The plain filler walks each edge from both ends into the shared row
// table, then draws the rows. For a face whose corners lie in columns
// 1..319 the table's rules come down to something simpler: every point of
// the outline lies between its corners, so each row gets its first point
// from this face and no point sits at the column 0 that marks an empty row.
// A row's bounds are then the first leftmost and the first rightmost of the
// points on it, in the order they were entered. And a point's place on its
// edge follows from its row alone: on the edge from p to q (n rows, s the
// sign of yp - yq, or 1 for a level edge) the point k steps from p lies on
// row yp - s k and the point k steps from q on row yq + s k, for k up to
// n / 2, the one from p entered first.
//
// So this filler takes four rows at a time (eight with AVX2) and works
// out, for each, the points of the three edges in the order they were
// entered, keeping the bounds as it goes; then it sets up those rows'
// spans. No point waits on the one before it and no edge has a loop of its
// own, which is what the objects' many small faces cost most in the plain
// filler. The spans are drawn after, row by row, each in the way that
// reads the fewest texels its width allows. The texture moves by about a
// texel a pixel, so a run of sixteen texels mostly lies within sixteen
// bytes of the page, and one load and a shuffle then fetch it.
//
// The divisions are vector divisions of floats: for |a| < 2^24 and
// 1 <= n < 2^16 the float quotient lies within |a / n| 2^-24 < 1/n of
// a / n, which is whole (and then exact) or at least 1/n from the next
// whole number, so truncating it gives a div n.
#include "render3d/raster_rows.h"

#ifdef NEBULA_X86_SIMD

#include <immintrin.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "gfx/arith.h"
#include "render3d/raster.h"
#include "render3d/raster_simd.h"

#define NEBULA_SSE41 NEBULA_TARGET("ssse3,sse4.1")
#define NEBULA_AVX2 NEBULA_TARGET("avx2")
#define NEBULA_AVX2_INLINE NEBULA_TARGET("avx2") __attribute__((always_inline)) inline
#define NEBULA_SSE41_INLINE NEBULA_TARGET("ssse3,sse4.1") __attribute__((always_inline)) inline

namespace nebula::simd {

namespace {

// The three edges of a face, edge k from corner p = k to corner q = k + 1
// (round the three), each value of edge k in lane k: its ends, and its
// steps per row in 1/256.
struct Edges {
    alignas(16) int32_t yp[4], yq[4];  // the rows of its ends
    alignas(16) int32_t sign[4];       // s: +1 or -1
    alignas(16) int32_t half[4];       // the last step from either end, n / 2
    alignas(16) int32_t sx[4], su[4], sv[4];
    alignas(16) int32_t xp[4], up[4], vp[4], xq[4], uq[4], vq[4];
};

// The quotients truncated to whole numbers. They lie well inside the range
// of an int32_t, where x86's truncation and WebAssembly's saturating one
// agree; Emscripten's _mm_cvttps_epi32 works lane by lane to give x86's
// answer outside it too.
NEBULA_SSE41_INLINE __m128i Truncate(__m128 quotients) {
#ifdef __EMSCRIPTEN__
    return wasm_i32x4_trunc_sat_f32x4(quotients);
#else
    return _mm_cvttps_epi32(quotients);
#endif
}

// The low 16 bits of each lane, as a signed value.
NEBULA_SSE41_INLINE __m128i Wrap16(__m128i v) { return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16); }

NEBULA_SSE41_INLINE void StoreLanes(int32_t (&to)[4], __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(to), v); }

// All three edges at once: n = |yp - yq| in 16 bits (1 for a level edge),
// and the steps (p - q) * 256 / n of x, u and v.
NEBULA_SSE41_INLINE void SetUpEdges(const EnvFace& f, Edges& e) {
    const __m128i px = _mm_setr_epi32(f.xa, f.xb, f.xc, 0), py = _mm_setr_epi32(f.ya, f.yb, f.yc, 0);
    const __m128i pu = _mm_setr_epi32(f.ua, f.ub, f.uc, 0), pv = _mm_setr_epi32(f.va, f.vb, f.vc, 0);
    constexpr int kNext = _MM_SHUFFLE(3, 0, 2, 1);  // lane k takes corner k + 1
    const __m128i qx = _mm_shuffle_epi32(px, kNext), qy = _mm_shuffle_epi32(py, kNext);
    const __m128i qu = _mm_shuffle_epi32(pu, kNext), qv = _mm_shuffle_epi32(pv, kNext);
    const __m128i dy = Wrap16(_mm_sub_epi32(py, qy));
    __m128i n = _mm_abs_epi32(dy);
    n = _mm_sub_epi32(n, _mm_cmpeq_epi32(n, _mm_setzero_si128()));
    const __m128 length = _mm_cvtepi32_ps(n);
    const auto step = [length](__m128i p, __m128i q) NEBULA_TARGET("ssse3,sse4.1") {
        return Truncate(_mm_div_ps(_mm_cvtepi32_ps(_mm_slli_epi32(Wrap16(_mm_sub_epi32(p, q)), 8)), length));
    };
    StoreLanes(e.yp, py);
    StoreLanes(e.yq, qy);
    StoreLanes(e.sign, _mm_or_si128(_mm_srai_epi32(dy, 31), _mm_set1_epi32(1)));
    StoreLanes(e.half, _mm_srli_epi32(n, 1));
    StoreLanes(e.sx, step(px, qx));
    StoreLanes(e.su, step(pu, qu));
    StoreLanes(e.sv, step(pv, qv));
    StoreLanes(e.xp, px);
    StoreLanes(e.up, pu);
    StoreLanes(e.vp, pv);
    StoreLanes(e.xq, qx);
    StoreLanes(e.uq, qu);
    StoreLanes(e.vq, qv);
}

// The same, each value in all four lanes of a register.
struct EdgeLanes {
    __m128i yp, yq, sign, half, sx, su, sv, xp, up, vp, xq, uq, vq;
    NEBULA_SSE41_INLINE EdgeLanes(const Edges& e, int k)
        : yp(_mm_set1_epi32(e.yp[k])),
          yq(_mm_set1_epi32(e.yq[k])),
          sign(_mm_set1_epi32(e.sign[k])),
          half(_mm_set1_epi32(e.half[k])),
          sx(_mm_set1_epi32(e.sx[k])),
          su(_mm_set1_epi32(e.su[k])),
          sv(_mm_set1_epi32(e.sv[k])),
          xp(_mm_set1_epi32(e.xp[k])),
          up(_mm_set1_epi32(e.up[k])),
          vp(_mm_set1_epi32(e.vp[k])),
          xq(_mm_set1_epi32(e.xq[k])),
          uq(_mm_set1_epi32(e.uq[k])),
          vq(_mm_set1_epi32(e.vq[k])) {}
};

// The bounds of four rows so far: x, and u and v as the two 16-bit halves
// of one word (v low).
struct Bounds {
    __m128i leftX, leftUV, rightX, rightUV;
};

// Enters, on each of the four rows, the point `k` steps from one end of
// the edge, where there is one (0 <= k <= n / 2).
template <bool kFromQ>
NEBULA_SSE41_INLINE void EnterPoints(const EdgeLanes& e, __m128i k, Bounds& b) {
    const __m128i onRow = _mm_cmpeq_epi32(_mm_min_epu32(k, e.half), k);
    const __m128i ox = _mm_srai_epi32(_mm_mullo_epi32(k, e.sx), 8);
    const __m128i ou = _mm_srai_epi32(_mm_mullo_epi32(k, e.su), 8);
    const __m128i ov = _mm_srai_epi32(_mm_mullo_epi32(k, e.sv), 8);
    const __m128i x = kFromQ ? _mm_add_epi32(e.xq, ox) : _mm_sub_epi32(e.xp, ox);
    const __m128i u = kFromQ ? _mm_add_epi32(e.uq, ou) : _mm_sub_epi32(e.up, ou);
    const __m128i v = kFromQ ? _mm_add_epi32(e.vq, ov) : _mm_sub_epi32(e.vp, ov);
    const __m128i uv = _mm_blend_epi16(v, _mm_slli_epi32(u, 16), 0xAA);
    // Only a smaller x replaces the left bound, only a greater one the
    // right bound: the first of equal points stays.
    const __m128i left = _mm_and_si128(onRow, _mm_cmplt_epi32(x, b.leftX));
    b.leftX = _mm_blendv_epi8(b.leftX, x, left);
    b.leftUV = _mm_blendv_epi8(b.leftUV, uv, left);
    const __m128i right = _mm_and_si128(onRow, _mm_cmpgt_epi32(x, b.rightX));
    b.rightX = _mm_blendv_epi8(b.rightX, x, right);
    b.rightUV = _mm_blendv_epi8(b.rightUV, uv, right);
}

// What the drawing needs of each row, by its place from the first row
// drawn (eight more than the screen's rows, for the last group's spare
// lanes).
struct Spans {
    alignas(32) int32_t count[208];  // n: the span has n + 1 pixels
    alignas(32) int32_t start[208];  // its first pixel's offset in the page
    // The texel offsets of the two ends and the steps: left, right, su, sv,
    // 16 bits each from the low end.
    alignas(32) uint64_t walk[208];
    // The texel offsets one step in from each end, left and right, 16 bits
    // each: all that a span of up to four pixels reads besides the ends.
    alignas(32) uint32_t inner[208];
    // What the row table's coordinates end as.
    alignas(32) EdgeTex coords[208];
};

// The texels at the four 16-bit offsets of `offsets`, as the bytes of a word.
inline uint64_t FourTexels(const uint8_t* texture, uint64_t offsets) {
    const uint64_t t0 = texture[offsets & 0xFFFF], t1 = texture[offsets >> 16 & 0xFFFF];
    const uint64_t t2 = texture[offsets >> 32 & 0xFFFF], t3 = texture[offsets >> 48];
    return (t0 | t1 << 8) | (t2 << 16 | t3 << 24);
}

// A span of two to four pixels (1 <= n <= 3) needs the texels 0 and 1 from
// each end. Pixel 0 takes the left end's texel 0 and pixel n the right
// end's; between them pixel 1 takes the left end's texel 1 only for n = 3,
// pixel n - 1 the right end's texel 1 for n >= 2. Stored in this order,
// the later stores put exactly that in place.
inline void DrawTinySpan(uint8_t* out, const uint8_t* texture, uint64_t walk, uint32_t inner, int n) {
    const uint8_t left0 = texture[static_cast<uint16_t>(walk)], right0 = texture[static_cast<uint16_t>(walk >> 16)];
    const uint8_t left1 = texture[static_cast<uint16_t>(inner)], right1 = texture[inner >> 16];
    out[1] = left1;
    out[n - 1] = right1;
    out[0] = left0;
    out[n] = right0;
}

// The texels at the sixteen 16-bit offsets of `low` and `high`, in lane
// order, when they lie within sixteen bytes of the page: most do, since the
// texture moves by about a texel a pixel. One load and a shuffle then fetch
// them all.
NEBULA_SSE41_INLINE bool TexelsNear(const uint8_t* texture, __m128i low, __m128i high, __m128i& texels) {
#ifdef __EMSCRIPTEN__
    // WebAssembly has no minpos (Emscripten's goes lane by lane): halve the
    // lanes three times, the smallest ends in lane 0.
    __m128i least = _mm_min_epu16(low, high);
    least = _mm_min_epu16(least, _mm_shuffle_epi32(least, 0x4E));
    least = _mm_min_epu16(least, _mm_shuffle_epi32(least, 0xB1));
    least = _mm_min_epu16(least, _mm_srli_epi32(least, 16));
#else
    const __m128i least = _mm_minpos_epu16(_mm_min_epu16(low, high));  // the smallest offset, in lane 0
#endif
    const __m128i base = _mm_shuffle_epi8(least, _mm_set1_epi16(0x0100));
    // Each offset's distance from the smallest, 16 standing for any more.
    const __m128i sixteen = _mm_set1_epi16(16);
    const __m128i within = _mm_packus_epi16(_mm_min_epu16(_mm_sub_epi16(low, base), sixteen),
                                            _mm_min_epu16(_mm_sub_epi16(high, base), sixteen));
    // The sixteen bytes read lie wholly inside the page.
    const int from = _mm_cvtsi128_si32(least) & 0xFFFF;
    if (!_mm_testz_si128(within, _mm_set1_epi8(16)) || from > kPageBytes - 16) return false;
    texels = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(texture + from)), within);
    return true;
}

// A row's walk through the texture, each value in all eight lanes.
struct SpanWalk {
    __m128i left, right, su, sv;
    NEBULA_SSE41_INLINE explicit SpanWalk(uint64_t walk) {
        const __m128i w = _mm_cvtsi64_si128(static_cast<int64_t>(walk));
        left = _mm_shuffle_epi8(w, _mm_set1_epi16(0x0100));
        right = _mm_shuffle_epi8(w, _mm_set1_epi16(0x0302));
        su = _mm_shuffle_epi8(w, _mm_set1_epi16(0x0504));
        sv = _mm_shuffle_epi8(w, _mm_set1_epi16(0x0706));
    }
    // The texel offsets k0..k0 + 7 steps from the left end (or the right).
    NEBULA_SSE41_INLINE __m128i From(int k0, bool fromRight) const {
        const __m128i k = _mm_add_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7),
                                        _mm_set1_epi16(static_cast<int16_t>(k0)));
        const __m128i au = _mm_srai_epi16(_mm_mullo_epi16(k, su), 6);
        const __m128i av = _mm_srai_epi16(_mm_mullo_epi16(k, sv), 6);
        const __m128i offset = _mm_add_epi16(_mm_mullo_epi16(av, _mm_set1_epi16(320)), au);
        return fromRight ? _mm_add_epi16(right, offset) : _mm_sub_epi16(left, offset);
    }
};

// Texels 0..3 (`kWide` false) or 0..7 from each end of a short span: the
// left end's in bytes 0..7, the right end's in bytes 8..15.
template <bool kWide>
NEBULA_SSE41_INLINE __m128i ShortSpanTexels(const uint8_t* texture, __m128i fromLeft, __m128i fromRight) {
    // With four texels from each end the check for near texels fails too
    // often to pay for its branch; with eight it pays.
    __m128i texels;
    if (kWide && TexelsNear(texture, fromLeft, fromRight, texels)) return texels;
    // Otherwise the texel offsets go over to general registers four at a
    // time, and the texels come back eight at a time: moving single values
    // between the two kinds of register would cost more than the loads.
    uint64_t low = FourTexels(texture, static_cast<uint64_t>(_mm_cvtsi128_si64(fromLeft)));
    uint64_t high = FourTexels(texture, static_cast<uint64_t>(_mm_cvtsi128_si64(fromRight)));
    if constexpr (kWide) {
        low |= FourTexels(texture, static_cast<uint64_t>(_mm_extract_epi64(fromLeft, 1))) << 32;
        high |= FourTexels(texture, static_cast<uint64_t>(_mm_extract_epi64(fromRight, 1))) << 32;
    }
    return _mm_set_epi64x(static_cast<int64_t>(high), static_cast<int64_t>(low));
}

// A span of n + 1 <= 16 pixels, as ShortSpanSse41 draws it, reading only
// the texels it shows: from each end 0..3 (`kWide` false, n <= 7) or 0..7.
template <bool kWide>
NEBULA_SSE41_INLINE void DrawShortSpan(uint8_t* out, const uint8_t* texture, uint64_t walk, int n) {
    const SpanWalk w(walk);
    const __m128i texels = ShortSpanTexels<kWide>(texture, w.From(0, false), w.From(0, true));
    const __m128i pixels = _mm_shuffle_epi8(texels,
                                            _mm_load_si128(reinterpret_cast<const __m128i*>(kShortSpans.shuffle[n])));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(out),
        _mm_blendv_epi8(pixels, old, _mm_load_si128(reinterpret_cast<const __m128i*>(kShortSpans.keep[n]))));
}

// Spans of 17 to 32 pixels (16 <= n <= 31): from each end texels 0..15,
// of which the left end's fill pixels j < n - n / 2 and the right end's
// texel n - j the rest. `fromRight[n]` picks the right end's texel for
// each pixel of the first and of the second sixteen, `useRight[n]` marks
// which of the first sixteen take it, `keep[n]` the second sixteen's bytes
// past the span.
struct MidSpanTables {
    alignas(16) uint8_t fromRight[32][2][16];
    alignas(16) uint8_t useRight[32][16];
    alignas(16) uint8_t keep[32][16];
    MidSpanTables() {
        for (int n = 16; n < 32; ++n) {
            const int half = n / 2;
            for (int j = 0; j < 32; ++j) {
                const int texel = n - j;  // of the right end
                const uint8_t pick = texel >= 0 && texel <= 15 ? static_cast<uint8_t>(texel) : 0x80;
                fromRight[n][j / 16][j % 16] = pick;
                if (j < 16)
                    useRight[n][j] = j >= n - half ? 0xFF : 0;
                else
                    keep[n][j - 16] = j > n ? 0xFF : 0;
            }
        }
    }
};
const MidSpanTables kMidSpans;

// Texels 0..15 from one end, at at[0..15], in the bytes of a register.
NEBULA_SSE41_INLINE __m128i SixteenTexels(const uint8_t* texture, const uint16_t* at) {
    __m128i low = _mm_cvtsi32_si128(texture[at[0]]), high = _mm_cvtsi32_si128(texture[at[8]]);
    low = _mm_insert_epi8(low, texture[at[1]], 1);
    high = _mm_insert_epi8(high, texture[at[9]], 1);
    low = _mm_insert_epi8(low, texture[at[2]], 2);
    high = _mm_insert_epi8(high, texture[at[10]], 2);
    low = _mm_insert_epi8(low, texture[at[3]], 3);
    high = _mm_insert_epi8(high, texture[at[11]], 3);
    low = _mm_insert_epi8(low, texture[at[4]], 4);
    high = _mm_insert_epi8(high, texture[at[12]], 4);
    low = _mm_insert_epi8(low, texture[at[5]], 5);
    high = _mm_insert_epi8(high, texture[at[13]], 5);
    low = _mm_insert_epi8(low, texture[at[6]], 6);
    high = _mm_insert_epi8(high, texture[at[14]], 6);
    low = _mm_insert_epi8(low, texture[at[7]], 7);
    high = _mm_insert_epi8(high, texture[at[15]], 7);
    return _mm_unpacklo_epi64(low, high);
}

// Sixteen texels from one end, k0..k0 + 15 steps from it.
NEBULA_SSE41_INLINE __m128i TexelRun(const uint8_t* texture, const SpanWalk& w, int k0, bool fromRight) {
    const __m128i low = w.From(k0, fromRight), high = w.From(k0 + 8, fromRight);
    __m128i texels;
    if (TexelsNear(texture, low, high, texels)) return texels;
    alignas(16) uint16_t at[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), low);
    _mm_store_si128(reinterpret_cast<__m128i*>(at + 8), high);
    return SixteenTexels(texture, at);
}

NEBULA_SSE41_INLINE void DrawMidSpan(uint8_t* out, const uint8_t* texture, uint64_t walk, int n) {
    const SpanWalk w(walk);
    const __m128i l = TexelRun(texture, w, 0, false), r = TexelRun(texture, w, 0, true);
    const auto table = [](const uint8_t* bytes) { return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes)); };
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(out),
        _mm_blendv_epi8(l, _mm_shuffle_epi8(r, table(kMidSpans.fromRight[n][0])), table(kMidSpans.useRight[n])));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + 16));
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(out + 16),
        _mm_blendv_epi8(_mm_shuffle_epi8(r, table(kMidSpans.fromRight[n][1])), old, table(kMidSpans.keep[n])));
}

// Spans of 33 pixels or more (n >= 32), sixteen pixels at a time: the left
// end's texels fill pixels 0..n - n / 2 - 1 in order, the right end's fill
// pixels n down to n - n / 2. Each part's last run is placed to end where
// the part ends, overlapping the run before it, so that no run reaches
// into the other part.
NEBULA_SSE41_INLINE void DrawLongSpan(uint8_t* out, const uint8_t* texture, uint64_t walk, int n) {
    const SpanWalk w(walk);
    const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const int fromLeft = n - n / 2, fromRight = n / 2 + 1;  // pixels of each part, both at least 16
    for (int k0 = 0;; k0 += 16) {
        if (k0 + 16 > fromLeft) k0 = fromLeft - 16;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k0), TexelRun(texture, w, k0, false));
        if (k0 + 16 == fromLeft) break;
    }
    for (int k0 = 0;; k0 += 16) {
        if (k0 + 16 > fromRight) k0 = fromRight - 16;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - k0 - 15),
                         _mm_shuffle_epi8(TexelRun(texture, w, k0, true), reverse));
        if (k0 + 16 == fromRight) break;
    }
}

// Row by row, each word of `low` with the word of `high` beside it.
template <class T>
NEBULA_SSE41_INLINE void StorePairs(T* to, __m128i low, __m128i high) {
    _mm_store_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi32(low, high));
    _mm_store_si128(reinterpret_cast<__m128i*>(to + 2), _mm_unpackhi_epi32(low, high));
}

// The texel offsets one step in from each end of four rows (left - step,
// right + step, 16 bits each), from the ends' offsets (left low) and the
// steps su, sv: the step is (sv >> 6) * 320 + (su >> 6) in 16 bits.
NEBULA_SSE41_INLINE __m128i InnerEnds(__m128i ends, __m128i su, __m128i sv) {
    const __m128i u = _mm_srai_epi32(_mm_slli_epi32(su, 16), 22), v = _mm_srai_epi32(_mm_slli_epi32(sv, 16), 22);
    // Only the low 16 bits of the step are right, and only they are used.
    const __m128i step = _mm_add_epi32(_mm_mullo_epi16(v, _mm_set1_epi32(320)), u);
    return _mm_add_epi16(ends,
                         _mm_blend_epi16(_mm_sub_epi32(_mm_setzero_si128(), step), _mm_slli_epi32(step, 16), 0xAA));
}

// Works out the bounds of rows first..last, four at a time, from the
// points of the three edges in the order they were entered, and sets up
// their spans. Returns the widest span's n.
NEBULA_SSE41 int SetUpRowsSse41(const Edges& edges, int first, int last, Spans& spans) {
    const EdgeLanes lanes[3] = {EdgeLanes(edges, 0), EdgeLanes(edges, 1), EdgeLanes(edges, 2)};
    const __m128i zero = _mm_setzero_si128();
    const __m128i rowOffset = _mm_set1_epi32(1 << 16 | 320);  // v * 320 + u from the halves (v, u)
    const __m128i low = _mm_set1_epi32(0xFFFF);
    const __m128i pastLast = _mm_set1_epi32(last + 1);
    __m128i widest = zero;
    for (int y0 = first; y0 <= last; y0 += 4) {
        const __m128i y = _mm_add_epi32(_mm_set1_epi32(y0), _mm_setr_epi32(0, 1, 2, 3));
        Bounds b{_mm_set1_epi32(INT32_MAX), zero, _mm_set1_epi32(INT32_MIN), zero};
        for (const EdgeLanes& e : lanes) {
            EnterPoints<false>(e, _mm_sign_epi32(_mm_sub_epi32(e.yp, y), e.sign), b);
            EnterPoints<true>(e, _mm_sign_epi32(_mm_sub_epi32(y, e.yq), e.sign), b);
        }

        __m128i n = _mm_sub_epi32(b.rightX, b.leftX);
        n = _mm_sub_epi32(n, _mm_cmpeq_epi32(n, zero));  // equal bounds make a span of two pixels
        // (uL - uR) * 64 and (vL - vR) * 64 in 16 bits, divided by n.
        const __m128i rise = _mm_slli_epi16(_mm_sub_epi16(b.leftUV, b.rightUV), 6);
        const __m128 length = _mm_cvtepi32_ps(n);
        const __m128i su = Truncate(_mm_div_ps(_mm_cvtepi32_ps(_mm_srai_epi32(rise, 16)), length));
        const __m128i sv = Truncate(_mm_div_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(rise, 16), 16)), length));
        const int j = y0 - first;
        auto store = [&](uint32_t* to, __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(to + j), v); };
        store(reinterpret_cast<uint32_t*>(spans.count), n);
        store(reinterpret_cast<uint32_t*>(spans.start),
              _mm_add_epi32(_mm_mullo_epi32(y, _mm_set1_epi32(320)), b.leftX));
        const __m128i ends = _mm_blend_epi16(_mm_madd_epi16(b.leftUV, rowOffset),
                                             _mm_slli_epi32(_mm_madd_epi16(b.rightUV, rowOffset), 16), 0xAA);
        const __m128i steps = _mm_blend_epi16(su, _mm_slli_epi32(sv, 16), 0xAA);
        StorePairs(spans.walk + j, ends, steps);
        store(spans.inner, InnerEnds(ends, su, sv));
        // (u, v) of each end: the halves of each word swapped.
        StorePairs(spans.coords + j,
                   _mm_or_si128(_mm_srli_epi32(b.leftUV, 16), _mm_slli_epi32(_mm_and_si128(b.leftUV, low), 16)),
                   _mm_or_si128(_mm_srli_epi32(b.rightUV, 16), _mm_slli_epi32(_mm_and_si128(b.rightUV, low), 16)));
        widest = _mm_max_epi32(widest, _mm_and_si128(n, _mm_cmpgt_epi32(pastLast, y)));
    }
    widest = _mm_max_epi32(widest, _mm_shuffle_epi32(widest, 0x4E));
    widest = _mm_max_epi32(widest, _mm_shuffle_epi32(widest, 0xB1));
    return _mm_cvtsi128_si32(widest);
}

#ifdef NEBULA_AVX2_SIMD
// EnterPoints and the bounds for eight rows (AVX2).
struct Bounds8 {
    __m256i leftX, leftUV, rightX, rightUV;
};

NEBULA_AVX2_INLINE __m256i All(int32_t v) { return _mm256_set1_epi32(v); }

template <bool kFromQ>
NEBULA_AVX2_INLINE void EnterPoints8(const Edges& e, int edge, __m256i k, Bounds8& b) {
    const __m256i onRow = _mm256_cmpeq_epi32(_mm256_min_epu32(k, All(e.half[edge])), k);
    const __m256i ox = _mm256_srai_epi32(_mm256_mullo_epi32(k, All(e.sx[edge])), 8);
    const __m256i ou = _mm256_srai_epi32(_mm256_mullo_epi32(k, All(e.su[edge])), 8);
    const __m256i ov = _mm256_srai_epi32(_mm256_mullo_epi32(k, All(e.sv[edge])), 8);
    const __m256i x = kFromQ ? _mm256_add_epi32(All(e.xq[edge]), ox) : _mm256_sub_epi32(All(e.xp[edge]), ox);
    const __m256i u = kFromQ ? _mm256_add_epi32(All(e.uq[edge]), ou) : _mm256_sub_epi32(All(e.up[edge]), ou);
    const __m256i v = kFromQ ? _mm256_add_epi32(All(e.vq[edge]), ov) : _mm256_sub_epi32(All(e.vp[edge]), ov);
    const __m256i uv = _mm256_blend_epi16(v, _mm256_slli_epi32(u, 16), 0xAA);
    const __m256i left = _mm256_and_si256(onRow, _mm256_cmpgt_epi32(b.leftX, x));
    b.leftX = _mm256_blendv_epi8(b.leftX, x, left);
    b.leftUV = _mm256_blendv_epi8(b.leftUV, uv, left);
    const __m256i right = _mm256_and_si256(onRow, _mm256_cmpgt_epi32(x, b.rightX));
    b.rightX = _mm256_blendv_epi8(b.rightX, x, right);
    b.rightUV = _mm256_blendv_epi8(b.rightUV, uv, right);
}

template <class T>
NEBULA_AVX2_INLINE void Store8(T* to, __m256i v) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(to), v);
}

// Row by row, each word of `low` with the word of `high` beside it: eight
// 64-bit pairs. (The unpacks pair rows within each 128-bit half.)
template <class T>
NEBULA_AVX2_INLINE void StorePairs8(T* to, __m256i low, __m256i high) {
    const __m256i first = _mm256_unpacklo_epi32(low, high), second = _mm256_unpackhi_epi32(low, high);
    Store8(to, _mm256_permute2x128_si256(first, second, 0x20));
    Store8(to + 4, _mm256_permute2x128_si256(first, second, 0x31));
}

// InnerEnds for eight rows.
NEBULA_AVX2_INLINE __m256i InnerEnds8(__m256i ends, __m256i su, __m256i sv) {
    const __m256i u = _mm256_srai_epi32(_mm256_slli_epi32(su, 16), 22);
    const __m256i v = _mm256_srai_epi32(_mm256_slli_epi32(sv, 16), 22);
    const __m256i step = _mm256_add_epi32(_mm256_mullo_epi16(v, _mm256_set1_epi32(320)), u);
    return _mm256_add_epi16(
        ends, _mm256_blend_epi16(_mm256_sub_epi32(_mm256_setzero_si256(), step), _mm256_slli_epi32(step, 16), 0xAA));
}

// SetUpRowsSse41 eight rows at a time, step for step.
NEBULA_AVX2 int SetUpRowsAvx2(const Edges& edges, int first, int last, Spans& spans) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i rowOffset = _mm256_set1_epi32(1 << 16 | 320);
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    const __m256i pastLast = _mm256_set1_epi32(last + 1);
    __m256i widest = zero;
    for (int y0 = first; y0 <= last; y0 += 8) {
        const __m256i y = _mm256_add_epi32(_mm256_set1_epi32(y0), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        Bounds8 b{_mm256_set1_epi32(INT32_MAX), zero, _mm256_set1_epi32(INT32_MIN), zero};
        for (int e = 0; e < 3; ++e) {
            const __m256i sign = All(edges.sign[e]);
            EnterPoints8<false>(edges, e, _mm256_sign_epi32(_mm256_sub_epi32(All(edges.yp[e]), y), sign), b);
            EnterPoints8<true>(edges, e, _mm256_sign_epi32(_mm256_sub_epi32(y, All(edges.yq[e])), sign), b);
        }

        __m256i n = _mm256_sub_epi32(b.rightX, b.leftX);
        n = _mm256_sub_epi32(n, _mm256_cmpeq_epi32(n, zero));
        const __m256i rise = _mm256_slli_epi16(_mm256_sub_epi16(b.leftUV, b.rightUV), 6);
        const __m256 length = _mm256_cvtepi32_ps(n);
        const __m256i su = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(_mm256_srai_epi32(rise, 16)), length));
        const __m256i sv = _mm256_cvttps_epi32(
            _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_srai_epi32(_mm256_slli_epi32(rise, 16), 16)), length));
        const int j = y0 - first;
        Store8(spans.count + j, n);
        Store8(spans.start + j, _mm256_add_epi32(_mm256_mullo_epi32(y, _mm256_set1_epi32(320)), b.leftX));
        const __m256i ends = _mm256_blend_epi16(_mm256_madd_epi16(b.leftUV, rowOffset),
                                                _mm256_slli_epi32(_mm256_madd_epi16(b.rightUV, rowOffset), 16), 0xAA);
        StorePairs8(spans.walk + j, ends, _mm256_blend_epi16(su, _mm256_slli_epi32(sv, 16), 0xAA));
        Store8(spans.inner + j, InnerEnds8(ends, su, sv));
        StorePairs8(
            spans.coords + j,
            _mm256_or_si256(_mm256_srli_epi32(b.leftUV, 16), _mm256_slli_epi32(_mm256_and_si256(b.leftUV, low), 16)),
            _mm256_or_si256(_mm256_srli_epi32(b.rightUV, 16), _mm256_slli_epi32(_mm256_and_si256(b.rightUV, low), 16)));
        widest = _mm256_max_epi32(widest, _mm256_and_si256(n, _mm256_cmpgt_epi32(pastLast, y)));
    }
    __m128i most = _mm_max_epi32(_mm256_castsi256_si128(widest), _mm256_extracti128_si256(widest, 1));
    most = _mm_max_epi32(most, _mm_shuffle_epi32(most, 0x4E));
    most = _mm_max_epi32(most, _mm_shuffle_epi32(most, 0xB1));
    return _mm_cvtsi128_si32(most);
}
#endif  // NEBULA_AVX2_SIMD

}  // namespace

namespace {

// Fills one face and returns true, or returns false for a face the filler
// does not take.
template <bool kAvx2>
NEBULA_SSE41_INLINE bool FillFace(const EnvFace& f, Page target, Spans& spans) {
    auto inColumns = [](int16_t x) { return x >= 1 && x <= 319; };
    if (target == f.texture || !inColumns(f.xa) || !inColumns(f.xb) || !inColumns(f.xc)) return false;
    int top = f.ya < f.yb ? f.ya : f.yb;
    if (f.yc < top) top = f.yc;
    int bottom = f.ya > f.yb ? f.ya : f.yb;
    if (f.yc > bottom) bottom = f.yc;
    // Up to 255 rows, the steps times the step counts stay within 32 bits.
    if (bottom - top > 255) return false;
    const int first = top < 0 ? 0 : top, last = bottom > 199 ? 199 : bottom;
    if (first > last) return true;

    Edges edges;
    SetUpEdges(f, edges);
#ifdef NEBULA_AVX2_SIMD
    const int widestSpan = kAvx2 ? SetUpRowsAvx2(edges, first, last, spans) : SetUpRowsSse41(edges, first, last, spans);
#else
    const int widestSpan = SetUpRowsSse41(edges, first, last, spans);
#endif

    // Each row leaves its coordinates in the row table as it is drawn, and
    // takes the drawing that reads the fewest texels its width allows: a
    // branch on the width costs less than the loads it saves, the more so
    // as neighbouring rows have like widths.
    const uint8_t* const texture = f.texture;
    const int rows = last - first + 1;
    EdgeTex* const coords = &EdgeTexCoords[first];
    if (widestSpan <= 3) {
        for (int j = 0; j < rows; ++j) {
            coords[j] = spans.coords[j];
            DrawTinySpan(target + spans.start[j], texture, spans.walk[j], spans.inner[j], spans.count[j]);
        }
        return true;
    }
    for (int j = 0; j < rows; ++j) {
        coords[j] = spans.coords[j];
        const int n = spans.count[j];
        uint8_t* const out = target + spans.start[j];
        if (n <= 3)
            DrawTinySpan(out, texture, spans.walk[j], spans.inner[j], n);
        else if (n <= 7)
            DrawShortSpan<false>(out, texture, spans.walk[j], n);
        else if (n <= 15)
            DrawShortSpan<true>(out, texture, spans.walk[j], n);
        else if (n <= 31)
            DrawMidSpan(out, texture, spans.walk[j], n);
        else
            DrawLongSpan(out, texture, spans.walk[j], n);
    }
    return true;
}

template <bool kAvx2>
NEBULA_SSE41 int FillFaces(const EnvFace* faces, int count, Page target) {
    Spans spans;
    for (int i = 0; i < count; ++i)
        if (!FillFace<kAvx2>(faces[i], target, spans)) return i;
    return count;
}

}  // namespace

NEBULA_SSE41 bool EnvTriangleRows(int16_t xa, int16_t ya, int16_t xb, int16_t yb, int16_t xc, int16_t yc, int16_t ua,
                                  int16_t va, int16_t ub, int16_t vb, int16_t uc, int16_t vc, Page target, Page texture,
                                  bool avx2) {
    const EnvFace face{xa, ya, xb, yb, xc, yc, ua, va, ub, vb, uc, vc, texture};
    Spans spans;
    return avx2 ? FillFace<true>(face, target, spans) : FillFace<false>(face, target, spans);
}

int EnvTrianglesRows(const EnvFace* faces, int count, Page target, bool avx2) {
    return avx2 ? FillFaces<true>(faces, count, target) : FillFaces<false>(faces, count, target);
}

}  // namespace nebula::simd

#endif  // NEBULA_X86_SIMD
