// art_portrait.cpp -- the hidden picture: a caricature of the programmer.
//
// A cartoon head and shoulders, drawn by code: a big round head lit from
// the upper left and shaded in a few smooth bands, spiky hair, round
// glasses with a glint, a wide grin, headphones, and a T-shirt with the
// programmer's name, in front of a dark screen-lit background with lines of
// code glowing on a monitor at the left. The palette is a set of short
// ramps, one per material; the hidden-picture mode shows it with a quarter
// of grey added, so the colours are a little deeper than they will appear.
#include <cmath>

#include "forge/art.h"
#include "forge/art_draw.h"

namespace forge {

namespace {

struct RampSpec {
    int first, count;
    Rgb from, to;
};

// Palette ranges.
constexpr int kBack = 1, kBackN = 24;     // background, dark to light
constexpr int kSkin = 32, kSkinN = 24;    // skin, shadow to light
constexpr int kHair = 64, kHairN = 12;    // hair
constexpr int kShirt = 80, kShirtN = 16;  // shirt
constexpr int kMetal = 100, kMetalN = 16; // headphones and frames
constexpr int kGlow = 120, kGlowN = 16;   // the monitor's code
constexpr int kLip = 140, kLipN = 6;
constexpr int kWhite = 150, kWhiteN = 6;  // eyes and teeth
constexpr int kIris = 160, kIrisN = 6;
constexpr int kLens = 170, kLensN = 8;    // glass glint
constexpr int kPrint = 180, kPrintN = 8;  // the shirt's print

const RampSpec kRamps[] = {
    {kBack, kBackN, {2, 1, 8}, {14, 12, 30}},     {kSkin, kSkinN, {18, 7, 6}, {60, 46, 36}},
    {kHair, kHairN, {4, 2, 3}, {30, 18, 10}},     {kShirt, kShirtN, {3, 8, 14}, {12, 34, 46}},
    {kMetal, kMetalN, {5, 5, 7}, {54, 56, 60}},   {kGlow, kGlowN, {2, 10, 4}, {30, 63, 36}},
    {kLip, kLipN, {28, 8, 10}, {50, 22, 22}},     {kWhite, kWhiteN, {40, 38, 40}, {63, 62, 58}},
    {kIris, kIrisN, {6, 14, 8}, {20, 42, 30}},    {kLens, kLensN, {20, 30, 40}, {63, 63, 63}},
    {kPrint, kPrintN, {40, 22, 4}, {63, 52, 20}},
};

uint8_t In(int first, int count, double t) {
    return static_cast<uint8_t>(first + std::clamp(static_cast<int>(std::lround(t * (count - 1))), 0, count - 1));
}

}  // namespace

Palette PortraitPalette() {
    Palette p;
    for (const RampSpec& r : kRamps) {
        for (int i = 0; i < r.count; ++i) {
            const double t = r.count > 1 ? double(i) / (r.count - 1) : 0.0;
            p.c[r.first + i] = {static_cast<uint8_t>(std::lround(Mix(r.from.r, r.to.r, t))),
                                static_cast<uint8_t>(std::lround(Mix(r.from.g, r.to.g, t))),
                                static_cast<uint8_t>(std::lround(Mix(r.from.b, r.to.b, t)))};
        }
    }
    return p;
}

Picture DrawPortrait() {
    Picture p = MakePicture(0, 0, 320, 200, 0);
    p.palette = PortraitPalette();
    const double hx = 168, hy = 86, hrx = 54, hry = 62;  // the head
    const double lx = -0.5, ly = -0.55, lz = 0.67;       // the light
    // The shirt's print: the name in our own letters.
    double nameW = 0;
    TextStrokes("ZEB", 1.5, 2.2, 3, 0, 0, &nameW);
    const std::vector<StrokeLine> name = TextStrokes("ZEB", 1.5, 2.2, 3, 168 - nameW / 2, 172, nullptr);
    Lcg rng{0x2eb};
    // Lines of code on the monitor: start and length per line.
    struct CodeLine {
        double indent, length;
    };
    std::vector<CodeLine> code;
    for (int i = 0; i < 16; ++i) code.push_back({4.0 * (rng.Next() % 4), 14 + double(rng.Next() % 40)});
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const double fx = x + 0.5, fy = y + 0.5;
            // Background: dark, lighter towards the monitor on the left.
            double glow = Clamp01(1.0 - std::hypot(fx - 20, fy - 80) / 260.0);
            uint8_t c = In(kBack, kBackN, glow * glow * 1.1);
            // The monitor: a bezel and lines of code.
            const double mon = Box(fx, fy, 34, 84, 44, 38, 6);
            if (mon < 0) {
                c = In(kMetal, kMetalN, 0.12 + (mon > -4 ? 0.1 : 0));
                if (mon < -5) {
                    c = In(kGlow, kGlowN, 0.08);
                    const int line = int((fy - 52) / 4);
                    if (line >= 0 && line < 16 && int(fy - 52) % 4 < 2) {
                        const double sx = fx - (-4 + code[line].indent);
                        if (sx > 0 && sx < code[line].length) c = In(kGlow, kGlowN, 0.85 - 0.02 * line);
                    }
                }
            }
            // Shoulders and the shirt.
            const double body = Ellipse(fx, fy, 168, 226, 118, 66);
            if (body < 0) {
                const double t = Clamp01(0.75 - (fx - 120) / 220.0 - (fy - 170) / 120.0);
                c = In(kShirt, kShirtN, t);
                double dn = 1e9;
                for (const StrokeLine& l : name) dn = std::min(dn, Segment(fx, fy, l.x0, l.y0, l.x1, l.y1));
                if (dn < 2.2) c = In(kPrint, kPrintN, 0.9 - (fy - 172) / 22.0);
            }
            // Neck.
            const double neck = Box(fx, fy, 168, 150, 22, 22, 6);
            if (neck < 0 && body > -70 + (fy - 150)) c = In(kSkin, kSkinN, fx < 160 ? 0.35 : 0.2);
            // Ears.
            for (int side = -1; side <= 1; side += 2) {
                const double ear = Ellipse(fx, fy, hx + side * 54, hy + 8, 10, 15);
                if (ear < 0) c = In(kSkin, kSkinN, side < 0 ? 0.55 : 0.3);
            }
            // The head: an ellipsoid lit from the upper left, in bands.
            const double head = Ellipse(fx, fy, hx, hy, hrx, hry);
            if (head < 0) {
                const double u = (fx - hx) / hrx, v = (fy - hy) / hry;
                const double w = std::sqrt(std::max(0.0, 1 - u * u - v * v));
                double lum = std::max(0.0, u * lx + v * ly + w * lz);
                lum = 0.15 + 0.85 * lum;
                c = In(kSkin, kSkinN, std::floor(lum * 8) / 8);
                // Cheeks.
                for (int side = -1; side <= 1; side += 2)
                    if (Circle(fx, fy, hx + side * 30, hy + 22, 9) < 0) c = In(kLip, kLipN, 0.7);
                // Nose: a shaded wedge to the right of a lit ridge.
                const double nose = Ellipse(fx, fy, hx + 2, hy + 14, 7, 10);
                if (nose < 0) c = In(kSkin, kSkinN, fx < hx + 1 ? 0.95 : 0.45);
                // Grin.
                const double mouth = Ellipse(fx, fy, hx, hy + 30, 26, 13);
                if (mouth < 0 && fy > hy + 28) {
                    c = In(kLip, kLipN, 0.1);
                    if (fy < hy + 35 && mouth < -2) c = In(kWhite, kWhiteN, 0.8 - (fx - hx) / 80);
                }
                if (std::fabs(mouth) < 1.4 && fy > hy + 27) c = In(kLip, kLipN, 0.4);
                // Eyes behind round glasses.
                for (int side = -1; side <= 1; side += 2) {
                    const double ex = hx + side * 22, ey = hy - 6;
                    const double eye = Ellipse(fx, fy, ex, ey, 10, 8);
                    if (eye < 0) {
                        c = In(kWhite, kWhiteN, 0.9);
                        const double iris = Circle(fx, fy, ex + 3, ey + 1, 5);
                        if (iris < 0) c = In(kIris, kIrisN, 0.5 - iris * 0.05);
                        if (Circle(fx, fy, ex + 3, ey + 1, 2.4) < 0) c = In(kHair, kHairN, 0);
                        if (Circle(fx, fy, ex + 1.5, ey - 1.5, 1.3) < 0) c = In(kWhite, kWhiteN, 1);
                    }
                    // Eyebrows: thick, raised at the outer ends.
                    const double bx0 = ex - 11, bx1 = ex + 11;
                    const double brow = Segment(fx, fy, bx0, ey - 13 - (side < 0 ? 3 : 0), bx1, ey - 13 - (side > 0 ? 3 : 0));
                    if (brow < 3.2) c = In(kHair, kHairN, 0.2);
                    const double rim = std::fabs(Box(fx, fy, ex, ey, 15, 12, 9)) - 1.8;
                    if (rim < 0) c = In(kMetal, kMetalN, 0.2 + 0.6 * Clamp01(-(fy - ey) / 12 + 0.4));
                    // A glint across the lens.
                    const double lens = Box(fx, fy, ex, ey, 15, 12, 9);
                    if (lens < -2 && std::fabs((fx - ex) + (fy - ey) + 6) < 2.2) c = In(kLens, kLensN, 0.9);
                }
                const double bridge = Segment(fx, fy, hx - 7, hy - 8, hx + 7, hy - 8);
                if (bridge < 1.8) c = In(kMetal, kMetalN, 0.5);
            }
            // Hair: a spiky mass over the top of the head.
            {
                double hair = Ellipse(fx, fy, hx, hy - 30, hrx + 4, hry * 0.6);
                for (int k = 0; k < 7; ++k) {
                    const double a = -2.6 + k * 0.35;
                    const double tx = hx + std::cos(a) * (hrx + 18), ty = hy - 26 + std::sin(a) * (hry + 8);
                    hair = std::min(hair, Segment(fx, fy, hx + std::cos(a) * 30, hy - 26 + std::sin(a) * 30, tx, ty) -
                                              5.5 * Clamp01(1 - std::hypot(fx - tx, fy - ty) / 40) - 1.0);
                }
                const double fringe = fy - (hy - 30 + 6 * std::sin(fx * 0.21));
                if (hair < 0 && fringe < 0) {
                    const double t = Clamp01(0.55 - (fx - hx) / 140 - (fy - hy + 40) / 90);
                    c = In(kHair, kHairN, std::floor(t * 5) / 5);
                }
            }
            // Headphones: a band over the hair and cups over the ears.
            {
                const double band = std::fabs(Ellipse(fx, fy, hx, hy - 2, hrx + 10, hry + 12)) - 3.5;
                if (band < 0 && fy < hy + 2) c = In(kMetal, kMetalN, 0.45 + 0.4 * Clamp01(-(fx - hx) / 60));
                for (int side = -1; side <= 1; side += 2) {
                    const double cup = Box(fx, fy, hx + side * 58, hy + 6, 11, 19, 8);
                    if (cup < 0) c = In(kMetal, kMetalN, cup > -3 ? 0.85 : (side < 0 ? 0.55 : 0.3));
                }
            }
            p.at(x, y) = c;
        }
    }
    return p;
}

}  // namespace forge
