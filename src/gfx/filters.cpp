// filters.cpp -- full-screen image filters: zoom, blur, emboss, rotozoom,
// blend, masked copy and four-way mirror.
//
// Every offset is a 16-bit value that wraps inside its page, and several
// filters read or write the 1536-byte tail past the picture; the wrapped
// cases are part of how the scenes look. The loops run over whole pages
// several times per frame, so each keeps to integer adds, shifts and table
// look-ups, with the wrapping handled outside the common unwrapped stretch.
// Reals appear only in the per-call set-up of the emboss and the rotozoom.
//
// The loops here are the plain versions and the reference: on x86-64 each
// filter hands its common case to a vector version (filters_simd.cpp) that
// gives the same bytes, by the level in use (gfx/cpu.h).
#include "gfx/filters.h"

#include <cmath>
#include <cstring>

#include "gfx/arith.h"
#include "gfx/blend.h"
#include "gfx/cpu.h"
#include "gfx/filters_simd.h"

namespace nebula {

int16_t SinTable[kTrigEntries];
int16_t CosTable[kTrigEntries];

void BuildSinTables() { BuildTrigTables(SinTable, CosTable, 256); }

void ZoomPage(Page source, Page destination, uint16_t zoom, uint8_t centreX, uint8_t centreY) {
    // Positions in 1/128 pixel. Horizontally the source moves once per group
    // of four destination pixels, each group four source pixels unscaled.
    const uint8_t startX = static_cast<uint8_t>(centreX - (static_cast<uint16_t>(centreX * zoom) >> 7));
    const uint8_t startY = static_cast<uint8_t>(centreY - (static_cast<uint16_t>(centreY * zoom) >> 7));

    // Every row samples the same columns: work them out once.
    uint16_t column[80];
    uint16_t sx = static_cast<uint16_t>(startX * 128);
    for (int g = 0; g < 80; ++g, sx = static_cast<uint16_t>(sx + 4 * zoom)) column[g] = static_cast<uint16_t>(sx >> 7);

    uint16_t sy = static_cast<uint16_t>(startY * 128);
#ifdef NEBULA_X86_SIMD
    if (SimdLevel() >= Simd::Sse41) return simd::ZoomRowsSse41(source, destination, column, sy, zoom);
#endif
    uint8_t* out = destination;
    for (int r = 0; r < kScreenHeight; ++r, sy = static_cast<uint16_t>(sy + zoom), out += kScreenWidth) {
        const uint16_t row = static_cast<uint16_t>((sy >> 7) * 320);
        for (int g = 0; g < 80; ++g) {
            const uint32_t from = static_cast<uint16_t>(row + column[g]);
            if (from <= 65532) {
                std::memmove(out + 4 * g, source + from, 4);
            } else {
                for (uint32_t k = 0; k < 4; ++k) out[4 * g + k] = source[(from + k) & 0xFFFF];
            }
        }
    }
}

void BlurPage(Page page) {
    // One forward pass in place over all 65536 offsets, from 1 round to 0:
    // new p = (new p-1 + p-320 + p+1 + p+320) >> 2. p-320 holds its new
    // value, except in the first 320 steps, where it wraps to the end of the
    // tail, not yet rewritten; p+1 and p+320 hold their old values until
    // they wrap past the end of the range, to offsets already rewritten
    // (all but offset 0, which the pass rewrites last).
    uint32_t left = page[0];
    auto wrapped = [&](uint32_t p) {
        left = (left + page[(p - 320) & 0xFFFF] + page[(p + 1) & 0xFFFF] + page[(p + 320) & 0xFFFF]) >> 2;
        page[p & 0xFFFF] = static_cast<uint8_t>(left);
    };
    for (uint32_t p = 1; p < 320; ++p) wrapped(p);
    // In the unwrapped middle, a stretch of 320 offsets at a time: the three
    // neighbours of each are summed first (above: rewritten before the
    // stretch; right and below: not yet rewritten), then the running value
    // goes through the stretch.
    uint16_t sum[320];
    uint32_t p = 320;
#ifdef NEBULA_X86_SIMD
    const Simd level = SimdLevel();
#ifdef NEBULA_AVX2_SIMD
    if (level >= Simd::Avx2) {
        for (; p + 320 <= 65536 - 320; p += 320) left = simd::BlurStretchAvx2(page, p, left);
    }
#endif
    if (level >= Simd::Sse2) {
        for (; p + 320 <= 65536 - 320; p += 320) left = simd::BlurStretchSse2(page, p, left);
    }
#endif
    for (; p + 320 <= 65536 - 320; p += 320) {
        const uint8_t* up = page + p - 320;
        const uint8_t* right = page + p + 1;
        const uint8_t* down = page + p + 320;
        for (int k = 0; k < 320; ++k) sum[k] = static_cast<uint16_t>(up[k] + right[k] + down[k]);
        uint8_t* out = page + p;
        for (int k = 0; k < 320; ++k) {
            left = (left + sum[k]) >> 2;
            out[k] = static_cast<uint8_t>(left);
        }
    }
    for (; p < 65536 - 320; ++p) {
        left = (left + page[p - 320] + page[p + 1] + page[p + 320]) >> 2;
        page[p] = static_cast<uint8_t>(left);
    }
    for (; p <= 65536; ++p) wrapped(p);  // 65536 is offset 0
}

void EmbossPage(Page destination, Page source, long double distance, long double angle) {
    // The source against itself shifted by d: rows down, columns across.
    const int32_t rows = static_cast<int32_t>(std::nearbyint(distance * std::cos(angle)));
    const int32_t cols = static_cast<int32_t>(std::nearbyint(distance * std::sin(angle)));
    const uint16_t d = static_cast<uint16_t>(rows * 320 + cols);

    // A difference delta from -255 to 255 gives (delta >> 1) + 127 in a
    // byte: 127 for none, 255 for -255.
    constexpr uint32_t kFirst = 3201, kLast = 3200 + 57600;
    uint32_t p = kFirst;
    // Up to where p + d wraps round the end of the page, then the rest.
    const uint32_t split = 65536u - d;  // the first p whose partner wraps
    const uint32_t end = split <= kLast ? split : kLast + 1;
    if (destination != source) {
#ifdef NEBULA_X86_SIMD
        const Simd level = SimdLevel();
        if (level >= Simd::Sse2) {
#ifdef NEBULA_AVX2_SIMD
            auto run = level >= Simd::Avx2 ? simd::EmbossRunAvx2 : simd::EmbossRunSse2;
#else
            auto run = simd::EmbossRunSse2;
#endif
            // Before and after the first offset whose partner wraps.
            const uint32_t wraps = end > p ? end : p;
            run(destination + p, source + p, source + p + d, wraps - p);
            if (wraps <= kLast) run(destination + wraps, source + wraps, source + wraps + d - 65536, kLast + 1 - wraps);
            // The 11 columns at each side become 0, row by row.
            for (uint8_t* row = destination; row < destination + kPictureBytes; row += kScreenWidth) {
                std::memset(row, 0, 11);
                std::memset(row + 309, 0, 11);
            }
            return;
        }
#endif
        // Separate pages: nothing written is read again.
        uint8_t* __restrict out = destination;
        const uint8_t* __restrict in = source;
        for (; p < end; ++p) out[p] = static_cast<uint8_t>((static_cast<uint16_t>(in[p] - in[p + d]) >> 1) + 127);
    }
    for (; p < end; ++p)
        destination[p] = static_cast<uint8_t>((static_cast<uint16_t>(source[p] - source[p + d]) >> 1) + 127);
    for (; p <= kLast; ++p)
        destination[p] =
            static_cast<uint8_t>((static_cast<uint16_t>(source[p] - source[(p + d) & 0xFFFF]) >> 1) + 127);

    for (int x = 0; x <= 10; ++x) VLine(0, 199, static_cast<int16_t>(x), 0, destination);
    for (int x = 319; x >= 309; --x) VLine(0, 199, static_cast<int16_t>(x), 0, destination);
}

void RotozoomTile(Page source, Page destination, uint16_t angle, long double scale, int16_t centreX,
                  int16_t centreY) {
    const int k = angle % 628;
    const uint16_t du = static_cast<uint16_t>(static_cast<int64_t>(std::nearbyint(CosTable[k] * scale)));
    const uint16_t dv = static_cast<uint16_t>(static_cast<int64_t>(std::nearbyint(SinTable[k] * scale)));

    // The 128 x 128 tile whose top-left pixel is (2, 2) of the source.
    const uint8_t* tile = source + 642;
#ifdef NEBULA_X86_SIMD
#ifdef NEBULA_AVX2_SIMD
    if (SimdLevel() >= Simd::Avx2) return simd::RotozoomRowsAvx2(tile, destination, du, dv, centreX, centreY);
#endif
    if (SimdLevel() >= Simd::Sse2) return simd::RotozoomRowsSse2(tile, destination, du, dv, centreX, centreY);
#endif
    // U and V of the pixel left of each row's first: (-cx, y - cy).
    const uint16_t x0 = static_cast<uint16_t>(-centreX);
    uint16_t y0 = static_cast<uint16_t>(-centreY);
    uint8_t* out = destination;
    for (int y = 0; y < kScreenHeight; ++y, y0 = static_cast<uint16_t>(y0 + 1)) {
        uint16_t u = static_cast<uint16_t>(uint32_t{x0} * du - uint32_t{y0} * dv);
        uint16_t v = static_cast<uint16_t>(uint32_t{x0} * dv + uint32_t{y0} * du);
        for (int x = 0; x < kScreenWidth; ++x) {
            u = static_cast<uint16_t>(u + du);
            v = static_cast<uint16_t>(v + dv);
            out[x] = tile[((v >> 8) & 127) * 320 + ((u >> 8) & 127)];
        }
        out += kScreenWidth;
    }
}

// Each offset of the blend and the masked copy depends on that offset
// alone, so the order they are visited in does not change the result; an
// unwrapped range runs as one straight loop.

void BlendPages(Page a, Page b, uint16_t start, uint32_t end) {
    const uint8_t* table = BlendTable;
    if (end <= 0xFFFF) {
#ifdef NEBULA_X86_SIMD
        if (end <= start) return;
#ifdef NEBULA_AVX2_SIMD
        if (SimdLevel() >= Simd::Avx2) return simd::BlendRunAvx2(a + start + 1, b + start + 1, table, end - start);
#endif
        if (SimdLevel() >= Simd::Sse2) return simd::BlendRunSse2(a + start + 1, b + start + 1, table, end - start);
#endif
        for (uint32_t p = start + 1u; p <= end; ++p) b[p] = table[(a[p] << 8) | b[p]];
        return;
    }
    for (uint32_t p = end; p > start; --p) {
        const uint32_t q = p & 0xFFFF;
        b[q] = table[(a[q] << 8) | b[q]];
    }
}

void CopyNonZero(Page source, Page destination, uint16_t start, uint32_t end) {
    if (end <= 0xFFFF) {
#ifdef NEBULA_X86_SIMD
        if (end <= start) return;
#ifdef NEBULA_AVX2_SIMD
        if (SimdLevel() >= Simd::Avx2)
            return simd::CopyNonZeroRunAvx2(source + start + 1, destination + start + 1, end - start);
#endif
        if (SimdLevel() >= Simd::Sse2)
            return simd::CopyNonZeroRunSse2(source + start + 1, destination + start + 1, end - start);
#endif
        for (uint32_t p = start + 1u; p <= end; ++p) {
            const uint8_t v = source[p];
            destination[p] = v ? v : destination[p];
        }
        return;
    }
    for (uint32_t p = end; p > start; --p) {
        const uint32_t q = p & 0xFFFF;
        if (source[q]) destination[q] = source[q];
    }
}

void MirrorQuarter(Page page) {
    // The left half of the top half onto its right half, then the top half
    // turned by 180 degrees onto the bottom half.
#ifdef NEBULA_X86_SIMD
#ifdef NEBULA_AVX2_SIMD
    if (SimdLevel() >= Simd::Avx2) return simd::MirrorQuarterAvx2(page);
#endif
    if (SimdLevel() >= Simd::Sse41) return simd::MirrorQuarterSse41(page);
#endif
    for (int y = 0; y < 100; ++y) {
        uint8_t* row = page + y * 320;
        for (int x = 0; x < 160; ++x) row[319 - x] = row[x];
    }
    for (int k = 0; k < 32000; ++k) page[63999 - k] = page[k];
}

}  // namespace nebula
