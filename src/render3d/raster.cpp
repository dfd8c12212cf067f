// raster.cpp -- the texture-mapped triangle filler.
//
// A triangle is filled in two passes. The three edges are walked into a
// table of row bounds (leftmost and rightmost x per screen row, with the
// texture coordinates at each), then every covered row is drawn as a span.
// Both walkers step from the two ends of their line towards the middle at
// once, in fixed point (1/256 per row along edges, 1/64 per pixel along
// spans), and turn positions back into whole numbers with arithmetic shifts.
// Rows are clipped to 0..199; columns are not, and a span that leaves its
// row lands at the wrapped 16-bit offset inside the same page. On x86-64
// the three routines hand over to a fast path (raster_simd.cpp, and for
// the triangles nearly all faces are, raster_rows.cpp) that gives the same
// rows; the code here is the plain version and the reference.
#include "render3d/raster.h"

#include <cstdlib>
#include <cstring>

#include "gfx/arith.h"
#include "gfx/cpu.h"
#include "render3d/raster_rows.h"
#include "render3d/raster_simd.h"

namespace nebula {

EdgeRow EdgeTable[200];
EdgeTex EdgeTexCoords[200];

void EnvEdge(int16_t xp, int16_t yp, int16_t xq, int16_t yq, int16_t up, int16_t vp, int16_t uq, int16_t vq) {
#ifdef NEBULA_X86_SIMD
    if (SimdLevel() >= Simd::Sse2) return simd::EnvEdgeFast(xp, yp, xq, yq, up, vp, uq, vq);
#endif
    const int16_t dx = W16(xp - xq), dy = W16(yp - yq), du = W16(up - uq), dv = W16(vp - vq);
    int n = std::abs(static_cast<int>(dy));
    if (n == 0) n = 1;
    // The steps and their running sums are kept in 32 bits. For edges whose
    // extents lie within -128..127 this gives exactly the 16-bit values (no
    // product or sum reaches 16 bits there); longer edges still walk every
    // row instead of wrapping.
    const int32_t sx = dx * 256 / n, sy = dy * 256 / n, su = du * 256 / n, sv = dv * 256 / n;
    int32_t ax = 0, ay = 0, au = 0, av = 0;
    for (int k = 0; k <= n / 2; ++k) {
        const int32_t ox = ax >> 8, oy = ay >> 8, ou = au >> 8, ov = av >> 8;
        EnterPoint(W16(xp - ox), W16(yp - oy), W16(up - ou), W16(vp - ov));
        EnterPoint(W16(xq + ox), W16(yq + oy), W16(uq + ou), W16(vq + ov));
        ax += sx;
        ay += sy;
        au += su;
        av += sv;
    }
}

void EnvSpan(int16_t xl, int16_t xr, uint8_t y, int16_t uL, int16_t vL, int16_t uR, int16_t vR, Page target,
             Page texture) {
#ifdef NEBULA_X86_SIMD
    if (SimdLevel() >= Simd::Sse2)
        return simd::EnvSpanFast(xl, xr, y, uL, vL, uR, vR, target, texture, SimdLevel() >= Simd::Sse41);
#endif
    int n = std::abs(static_cast<int>(W16(xr - xl)));
    if (n == 0) n = 1;
    // Steps in 1/64 texel per pixel: the 16-bit product, truncating division.
    const int16_t su = W16(W16((uL - uR) * 64) / n);
    const int16_t sv = W16(W16((vL - vR) * 64) / n);
    if (n > 319) n = 319;

    const uint16_t left = static_cast<uint16_t>(vL * 320 + uL);
    const uint16_t right = static_cast<uint16_t>(vR * 320 + uR);
    int16_t au = 0, av = 0;
    for (int i = 0; i <= n / 2; ++i) {
        const uint16_t offset = static_cast<uint16_t>((av >> 6) * 320 + (au >> 6));
        LineBuffer[i] = texture[static_cast<uint16_t>(left - offset)];
        LineBuffer[n - i] = texture[static_cast<uint16_t>(right + offset)];
        au = W16(au + su);
        av = W16(av + sv);
    }

    // One block move into the row; a span that runs past offset 65535 wraps
    // to the start of the page.
    const uint16_t start = static_cast<uint16_t>(y * 320 + xl);
    const int count = n + 1;
    const int first = count < 65536 - start ? count : 65536 - start;
    std::memcpy(target + start, LineBuffer, first);
    if (first < count) std::memcpy(target, LineBuffer + first, count - first);
}

void EnvTriangle(int16_t xa, int16_t ya, int16_t xb, int16_t yb, int16_t xc, int16_t yc, int16_t ua,
                 int16_t va, int16_t ub, int16_t vb, int16_t uc, int16_t vc, Page target, Page texture) {
#ifdef NEBULA_X86_SIMD
    if (SimdLevel() >= Simd::Sse41 && simd::EnvTriangleRows(xa, ya, xb, yb, xc, yc, ua, va, ub, vb, uc, vc, target,
                                                            texture, SimdLevel() >= Simd::Avx2))
        return;
    if (SimdLevel() >= Simd::Sse2)
        return simd::EnvTriangleFast(xa, ya, xb, yb, xc, yc, ua, va, ub, vb, uc, vc, target, texture,
                                     SimdLevel() >= Simd::Sse41);
#endif
    EnvEdge(xa, ya, xb, yb, ua, va, ub, vb);
    EnvEdge(xb, yb, xc, yc, ub, vb, uc, vc);
    EnvEdge(xc, yc, xa, ya, uc, vc, ua, va);

    int ymin = ya < yb ? ya : yb;
    if (yc < ymin) ymin = yc;
    int ymax = ya > yb ? ya : yb;
    if (yc > ymax) ymax = yc;
    if (ymin < 0) ymin = 0;
    if (ymax > 199) ymax = 199;

    for (int y = ymin; y <= ymax; ++y) {
        const EdgeRow& row = EdgeTable[y];
        const EdgeTex& tex = EdgeTexCoords[y];
        EnvSpan(row.left, row.right, static_cast<uint8_t>(y), tex.uL, tex.vL, tex.uR, tex.vR, target,
                texture);
    }

    // Clear the rows used, so the table is all 0 for the next triangle.
    if (ymin > 200) ymin = 200;
    if (ymax < 0) ymax = 0;
    if (ymin <= ymax) std::memset(&EdgeTable[ymin], 0, sizeof(EdgeRow) * (ymax - ymin + 1));
}

void EnvTriangles(const EnvFace* faces, int count, Page target) {
    for (int i = 0; i < count; ++i) {
#ifdef NEBULA_X86_SIMD
        // The row filler takes nearly every face; the one it stops at, if
        // any, is drawn on its own.
        if (SimdLevel() >= Simd::Sse41) {
            i += simd::EnvTrianglesRows(faces + i, count - i, target, SimdLevel() >= Simd::Avx2);
            if (i == count) break;
        }
#endif
        const EnvFace& f = faces[i];
        EnvTriangle(f.xa, f.ya, f.xb, f.yb, f.xc, f.yc, f.ua, f.va, f.ub, f.vb, f.uc, f.vc, target, f.texture);
    }
}

}  // namespace nebula
