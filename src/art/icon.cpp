// icon.cpp -- the program's icon, drawn in code.
//
// Each pixel is the average of 4x4 samples, so the rounded corners and the
// letter's edges come out smooth at any size. Inside the square the pixel
// takes its colour from a plasma of four sine waves read through the four
// 64-step ramps of the plasma scene (black to blue, blue to white, white to
// red, red to black), darkened towards the rim; the letter is the 8x8
// machine font's "T", enlarged with sharp pixels, white with a dark outline and shadow.
#include "art/icon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "art/font8x8.h"

namespace nebula {

namespace {

struct Colour {
    double r, g, b, a;
};

// Step 0..255 of the four ramps, as 0..1 values.
Colour Ramp(int step) {
    const int k = (step >> 6) & 3;
    const double i = (step & 63) / 63.0;
    switch (k) {
        case 0: return {0, 0, i, 1};
        case 1: return {i, i, 1, 1};
        case 2: return {1, 1 - i, 1 - i, 1};
        default: return {1 - i, 0, 0, 1};
    }
}

constexpr double kMargin = 0.04, kRadius = 0.2;                                         // the rounded square
constexpr double kCell = 0.64, kLeft = (1 - kCell) / 2, kTop = (1 - kCell) / 2 + 0.04;  // the letter's 8x8 cell
constexpr double kEdge = 0.02, kShadow = 0.045;                                         // its outline and shadow
constexpr Colour kDark = {0.02, 0.01, 0.06, 1};                                         // their colour

// Whether (u, v), 0..1 across the icon, lies inside the rounded square.
bool InSquare(double u, double v) {
    const double lo = kMargin + kRadius, hi = 1 - kMargin - kRadius;
    const double dx = u < lo ? lo - u : (u > hi ? u - hi : 0);
    const double dy = v < lo ? lo - v : (v > hi ? v - hi : 0);
    if (u < kMargin || u > 1 - kMargin || v < kMargin || v > 1 - kMargin) return false;
    return dx * dx + dy * dy <= kRadius * kRadius;
}

// Whether (u, v) falls on a set pixel of the letter, shifted by (du, dv):
// the glyph's 8x8 cell covers the middle 64 % of the icon.
bool OnLetter(double u, double v, double du, double dv) {
    const double gx = (u - du - kLeft) / kCell * 8, gy = (v - dv - kTop) / kCell * 8;
    if (gx < 0 || gy < 0 || gx >= 8 || gy >= 8) return false;
    return (RomFont8x8['T'][static_cast<int>(gy)] >> (7 - static_cast<int>(gx))) & 1;
}

// The plasma under the letter at (u, v), darkened towards the rim. It is
// smooth, so one reading per pixel is enough.
Colour Plasma(double u, double v) {
    const double x = u * 6.2832, y = v * 6.2832;
    const double p = std::sin(x * 1.3 + 0.4) + std::sin(y * 1.7 - 1.1) + std::sin((x + y) * 0.9 + 2.0) +
                     std::sin(std::hypot(x - 3.8, y - 2.4) * 1.6);
    // The darker half of the ramps: from white through red, black and blue
    // back towards white, so that the white letter stands out.
    const int step = static_cast<int>((p + 4) / 8 * 150 + 180) & 255;
    Colour c = Ramp(step);
    const double rim = std::hypot(u - 0.5, v - 0.5) / 0.71;  // 0 at the middle, 1 at the corners
    const double light = 1 - 0.55 * rim * rim;
    c.r *= light, c.g *= light, c.b *= light;
    return c;
}

// One sample: outside, the letter, its outline, or the plasma `under`.
Colour Sample(double u, double v, const Colour& under) {
    if (!InSquare(u, v)) return {0, 0, 0, 0};
    if (OnLetter(u, v, 0, 0)) return {1, 1, 1, 1};
    // A dark outline all round and a shadow down and to the right.
    for (double du : {-kEdge, 0.0, kEdge})
        for (double dv : {-kEdge, 0.0, kEdge})
            if (OnLetter(u, v, du, dv)) return kDark;
    if (OnLetter(u, v, kShadow, kShadow)) return kDark;
    return under;
}

uint8_t Byte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

}  // namespace

std::vector<uint8_t> DrawIcon(int size) {
    if (size < 8) return {};
    constexpr int kSamples = 4;
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Premultiplied sums, so transparent samples add no colour.
            double r = 0, g = 0, b = 0, a = 0;
            const Colour under = Plasma((x + 0.5) / size, (y + 0.5) / size);
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Colour c =
                        Sample((x + (sx + 0.5) / kSamples) / size, (y + (sy + 0.5) / kSamples) / size, under);
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            uint8_t* out = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            out[0] = a > 0 ? Byte(r / a) : 0;
            out[1] = a > 0 ? Byte(g / a) : 0;
            out[2] = a > 0 ? Byte(b / a) : 0;
            out[3] = Byte(a / (kSamples * kSamples));
        }
    return rgba;
}

std::string DrawIconSvg() {
    constexpr double kUnits = 256;
    constexpr int kCells = 32;
    std::string svg;
    char buf[160];
    const auto add = [&](const char* format, auto... args) {
        std::snprintf(buf, sizeof buf, format, args...);
        svg += buf;
    };
    add("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" viewBox=\"0 0 %g %g\">\n", kUnits, kUnits,
        kUnits, kUnits);
    add("<clipPath id=\"square\"><rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\"/></clipPath>\n",
        kMargin * kUnits, kMargin * kUnits, (1 - 2 * kMargin) * kUnits, (1 - 2 * kMargin) * kUnits, kRadius * kUnits);
    const double cell = kUnits / kCells;
    // The cells are blurred by half a cell, so the plasma comes out as smooth
    // as the PNGs' where the renderer has filters (and as cells where not);
    // the square's edge lies more than a cell inside the blurred area.
    add("<filter id=\"smooth\"><feGaussianBlur stdDeviation=\"%g\" edgeMode=\"duplicate\"/></filter>\n", cell / 2);
    svg += "<g clip-path=\"url(#square)\">\n<g filter=\"url(#smooth)\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            const Colour c = Plasma((x + 0.5) / kCells, (y + 0.5) / kCells);
            // A little over one cell, so no seam shows between neighbours.
            add("<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"#%02x%02x%02x\"/>\n", x * cell, y * cell,
                cell + 0.5, cell + 0.5, Byte(c.r), Byte(c.g), Byte(c.b));
        }
    svg += "</g>\n";
    // The letter's pixels: the shadow and the outline in the dark colour
    // first (the outline a pixel grown by kEdge on every side, as the
    // raster's samples shifted by up to kEdge find it), then the letter.
    // Each is one path, so no seam shows between neighbouring pixels.
    const double pixel = kCell / 8 * kUnits;
    const auto letter = [&](double shift, double grow, const char* fill) {
        add("<path fill=\"%s\" d=\"", fill);
        const double size = pixel + 2 * grow * kUnits;
        for (int gy = 0; gy < 8; ++gy)
            for (int gx = 0; gx < 8; ++gx)
                if ((RomFont8x8['T'][gy] >> (7 - gx)) & 1)
                    add("M%g %gh%gv%gh%gz", kLeft * kUnits + gx * pixel + (shift - grow) * kUnits,
                        kTop * kUnits + gy * pixel + (shift - grow) * kUnits, size, size, -size);
        svg += "\"/>\n";
    };
    char dark[8];
    std::snprintf(dark, sizeof dark, "#%02x%02x%02x", Byte(kDark.r), Byte(kDark.g), Byte(kDark.b));
    letter(kShadow, 0, dark);
    letter(0, kEdge, dark);
    letter(0, 0, "#ffffff");
    svg += "</g>\n</svg>\n";
    return svg;
}

}  // namespace nebula
