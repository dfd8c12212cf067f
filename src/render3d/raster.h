// raster.h -- the texture-mapped triangle filler.
#pragma once

#include <cstdint>

#include "gfx/page.h"

namespace nebula {

struct EdgeRow {
    int16_t left, right;
};
struct EdgeTex {
    int16_t uL, vL, uR, vR;
};

extern EdgeRow EdgeTable[200];
extern EdgeTex EdgeTexCoords[200];

// Enters one outline point into the row tables. A left x of 0 marks an
// empty row, so a point at column 0 is replaced by the next one entered.
inline void EnterPoint(int16_t x, int16_t y, int16_t u, int16_t v) {
    if (y < 0 || y > 199) return;
    EdgeRow& row = EdgeTable[y];
    EdgeTex& tex = EdgeTexCoords[y];
    if (row.left == 0 || x < row.left) {
        row.left = x;
        tex.uL = u;
        tex.vL = v;
    }
    if (x > row.right) {
        row.right = x;
        tex.uR = u;
        tex.vR = v;
    }
}

// Edge steps and their sums are kept in 32 bits, which gives the 16-bit
// results exactly for edges within -128..127 and keeps longer edges on
// their rows. Columns are not clipped: a span that leaves its row is
// written at the wrapped 16-bit offset inside the target page.
void EnvTriangle(int16_t xa, int16_t ya, int16_t xb, int16_t yb, int16_t xc, int16_t yc, int16_t ua,
                 int16_t va, int16_t ub, int16_t vb, int16_t uc, int16_t vc, Page target, Page texture);
// A face as EnvTriangle takes it.
struct EnvFace {
    int16_t xa, ya, xb, yb, xc, yc;
    int16_t ua, va, ub, vb, uc, vc;
    Page texture;
};

// Fills the faces into `target` in order, as EnvTriangle would one face
// after another.
void EnvTriangles(const EnvFace* faces, int count, Page target);

// The edge from P to Q with its texture coordinates into the edge table:
// two points a step, one from each end inwards, for |yp - yq| / 2 + 1
// steps of 1/|yp - yq| of the edge (in 1/256), positions wrapped to 16 bits.
void EnvEdge(int16_t xp, int16_t yp, int16_t xq, int16_t yq, int16_t up, int16_t vp, int16_t uq, int16_t vq);
void EnvSpan(int16_t xl, int16_t xr, uint8_t y, int16_t uL, int16_t vL, int16_t uR, int16_t vR, Page target,
             Page texture);

}  // namespace nebula
