// plasma.cpp -- the fractal plasma cloud (midpoint displacement) in a page.
//
// Four random corners, then recursive subdivision: each edge midpoint gets
// the mean of its edge's ends plus a random offset of up to 0.8 times the
// edge length, each centre the plain mean of its four corners. A pixel that
// is not 0 counts as computed and is never drawn again, so shared edges take
// the value of whichever rectangle reaches them first. The result depends
// only on the random generator's state.
#include "effects/plasma.h"

#include <cmath>
#include <cstdlib>

#include "gfx/page.h"
#include "gfx/palette.h"
#include "gfx/random.h"

namespace nebula {

void MakePlasma(Page page) {
    SetRampPalette(0);
    PutPixel(0, 0, static_cast<uint16_t>(Random(255) + 1), page);
    PutPixel(319, 0, static_cast<uint16_t>(Random(255) + 1), page);
    PutPixel(319, 199, static_cast<uint16_t>(Random(255) + 1), page);
    PutPixel(0, 199, static_cast<uint16_t>(Random(25) + 1), page);  // a dark corner, 1 to 25
    SubdividePlasma(0, 0, 319, 199, page);
}

void DisplaceMidpoint(int16_t ax, int16_t ay, int16_t px, int16_t py, int16_t bx, int16_t by, Page page) {
    if (GetPixel(px, py, page) != 0) return;
    const int d = std::abs(ax - bx) + std::abs(ay - by);
    // 1.6L is the extended value nearest 1.6; the offset rounds halves to even.
    const int offset = static_cast<int>(std::lrint((RandomReal() - 0.5L) * d * 1.6L));
    int v = (GetPixel(bx, by, page) + GetPixel(ax, ay, page)) / 2 + offset;
    if (v < 1) v = 1;
    if (v > 255) v = 255;
    PutPixel(px, py, static_cast<uint16_t>(v), page);
}

void SubdividePlasma(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Page page) {
    if (x2 - x1 < 2 && y2 - y1 < 2) return;
    const int16_t mx = static_cast<int16_t>((x1 + x2) / 2);
    const int16_t my = static_cast<int16_t>((y1 + y2) / 2);

    DisplaceMidpoint(x1, y1, mx, y1, x2, y1, page);  // top
    DisplaceMidpoint(x2, y1, x2, my, x2, y2, page);  // right
    DisplaceMidpoint(x1, y2, mx, y2, x2, y2, page);  // bottom
    DisplaceMidpoint(x1, y1, x1, my, x1, y2, page);  // left
    if (GetPixel(mx, my, page) == 0) {
        const int mean = (GetPixel(x1, y2, page) + GetPixel(x2, y2, page) + GetPixel(x2, y1, page) +
                          GetPixel(x1, y1, page)) /
                         4;
        PutPixel(mx, my, static_cast<uint16_t>(mean), page);
    }

    SubdividePlasma(x1, y1, mx, my, page);
    SubdividePlasma(mx, y1, x2, my, page);
    SubdividePlasma(mx, my, x2, y2, page);
    SubdividePlasma(x1, my, mx, y2, page);
}

}  // namespace nebula
