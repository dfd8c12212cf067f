// draw.cpp -- the game's drawing primitives: line, ring and bevelled boxes.
//
// Small routines on top of the page primitives, unclipped like them. The
// line walks in from both ends towards its middle and leaves the ends
// themselves alone, which is what lets the boxes reuse it for their side
// edges without touching the corners drawn by the horizontal edges.
#include "game/draw.h"

#include <cmath>
#include <cstdlib>

#include "gfx/arith.h"

namespace nebula::game {

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour, Page page) {
    const int32_t dx = x1 - x2, dy = y1 - y2;
    int32_t n = std::abs(dx);
    if (n < std::abs(dy)) n = std::abs(dy);
    if (n == 0) n = 1;
    const long double sx = static_cast<long double>(dx) / n;
    const long double sy = static_cast<long double>(dy) / n;
    const int32_t h = n / 2;
    for (int32_t i = 1; i <= h; ++i) {
        const int32_t ox = RoundReal(sx * i);
        const int32_t oy = RoundReal(sy * i);
        PutPixel(static_cast<int16_t>(x1 - ox), static_cast<int16_t>(y1 - oy), colour, page);
        PutPixel(static_cast<int16_t>(x2 + ox), static_cast<int16_t>(y2 + oy), colour, page);
    }
}

void Ring(int16_t cx, int16_t cy, int16_t r, uint16_t colour, Page page) {
    // One quarter of the ellipse, t = 0 to 1.57 in steps of 0.005 (315
    // angles), mirrored into the other three quarters.
    long double t = 0.0L;
    for (int k = 0; k <= 314; ++k, t += 0.005L) {
        const int32_t oy = RoundReal(r * std::sin(t) * 0.85L);
        const int32_t ox = RoundReal(r * std::cos(t));
        PutPixel(static_cast<int16_t>(cx + ox), static_cast<int16_t>(cy + oy), colour, page);
        PutPixel(static_cast<int16_t>(cx - ox), static_cast<int16_t>(cy - oy), colour, page);
        PutPixel(static_cast<int16_t>(cx + ox), static_cast<int16_t>(cy - oy), colour, page);
        PutPixel(static_cast<int16_t>(cx - ox), static_cast<int16_t>(cy + oy), colour, page);
    }
}

// A filled box whose top and left edges take `topLeft` and bottom and right
// edges `bottomRight`: both top corners end up `topLeft`, both bottom ones
// `bottomRight`.
static void BevelBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t fill, uint8_t topLeft,
                     uint8_t bottomRight, Page page) {
    Bar(x1, y1, x2, y2, fill, page);
    HLine(x1, x2, y1, topLeft, page);
    Line(x1, y1, x1, y2, topLeft, page);
    HLine(x1, x2, y2, bottomRight, page);
    Line(x2, y1, x2, y2, bottomRight, page);
}

// Bevel colours of the default palette: 0 black, 7 light grey, 8 dark
// grey, 31 white (the top of the grey ramp).
void SunkenBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Page page) {
    BevelBox(x1, y1, x2, y2, 0, 8, 31, page);
}

void RaisedBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Page page) {
    BevelBox(x1, y1, x2, y2, 7, 31, 8, page);
}

}  // namespace nebula::game
