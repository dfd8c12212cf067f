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

namespace {

// Inside the triangle a, b, c (either winding)?
bool InTriangle(double x, double y, double ax, double ay, double bx, double by, double cx, double cy) {
    const double d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by);
    const double d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy);
    const double d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

}  // namespace

Picture DrawPortrait() {
    Picture p = MakePicture(0, 0, 320, 200, 0);
    p.palette = PortraitPalette();
    const double hx = 170, hy = 88, hrx = 50, hry = 58;  // the head
    const double lx = -0.52, ly = -0.5, lz = 0.69;       // the light, from the upper left
    double nameW = 0;
    TextStrokes("ZEB", 1.6, 2.3, 3, 0, 0, &nameW);
    const std::vector<StrokeLine> name = TextStrokes("ZEB", 1.6, 2.3, 3, 170 - nameW / 2, 170, nullptr);
    Lcg rng{0x2eb};
    struct CodeLine {
        double indent, length;
    };
    std::vector<CodeLine> code;
    for (int i = 0; i < 16; ++i) code.push_back({4.0 * (rng.Next() % 4), 14 + double(rng.Next() % 40)});
    struct StarDot {
        double x, y, r;
    };
    std::vector<StarDot> stars;
    for (int i = 0; i < 22; ++i) stars.push_back({rng.Range(238, 312), rng.Range(12, 92), rng.Range(0.6, 1.4)});
    // The hair's spikes: tips round the top of the head.
    struct Spike {
        double bx0, by0, bx1, by1, tx, ty;
    };
    std::vector<Spike> spikes;
    for (int k = 0; k < 10; ++k) {
        // Spikes fan out over the crown, longest on top, tilted to the right.
        const double a0 = M_PI * (1.04 + 0.092 * k), a1 = a0 + 0.3, am = (a0 + a1) / 2 + 0.12;
        const double len = 24 + 10 * std::sin(k * M_PI / 9) + 4 * std::sin(k * 2.3);
        spikes.push_back({hx + std::cos(a0) * (hrx - 4), hy - 10 + std::sin(a0) * (hry - 8),
                          hx + std::cos(a1) * (hrx - 4), hy - 10 + std::sin(a1) * (hry - 8),
                          hx + std::cos(am) * (hrx + len), hy - 10 + std::sin(am) * (hry + len)});
    }
    // The fringe: a few locks hanging onto the forehead.
    for (int k = 0; k < 5; ++k) {
        const double bx = hx - 34 + k * 16;
        spikes.push_back({bx - 9, hy - 40, bx + 9, hy - 40, bx + 5, hy - 24 - 4 * std::cos(k * 1.3)});
    }
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const double fx = x + 0.5, fy = y + 0.5;
            // The room: dark, lit by the monitor on the left.
            const double glow = Clamp01(1.0 - std::hypot(fx - 24, fy - 84) / 250.0);
            uint8_t c = In(kBack, kBackN, glow * glow * 1.15);
            // A window at the upper right, with stars.
            const double win = Box(fx, fy, 276, 52, 40, 44, 3);
            if (win < 0) {
                c = In(kBack, kBackN, 0.02 + 0.1 * Clamp01((fy - 8) / 90));
                for (const StarDot& st : stars)
                    if (std::hypot(fx - st.x, fy - st.y) < st.r) c = In(kLens, kLensN, 0.8);
                if (std::fabs(fx - 276) < 1.5 || std::fabs(fy - 52) < 1.5) c = In(kMetal, kMetalN, 0.15);
            }
            if (win >= 0 && win < 3) c = In(kMetal, kMetalN, 0.22);
            // The monitor: a bezel and lines of code.
            const double mon = Box(fx, fy, 34, 86, 46, 40, 6);
            if (mon < 0) {
                c = In(kMetal, kMetalN, mon > -4 ? 0.22 : 0.12);
                if (mon < -5) {
                    c = In(kGlow, kGlowN, 0.08);
                    const int line = int((fy - 52) / 4);
                    if (line >= 0 && line < 16 && int(fy - 52) % 4 < 2) {
                        const double sx = fx - (-6 + code[line].indent);
                        if (sx > 0 && sx < code[line].length) c = In(kGlow, kGlowN, 0.85 - 0.02 * line);
                    }
                    if (std::fabs(fx - 68) < 1 && fy > 112 && fy < 118) c = In(kGlow, kGlowN, 1);  // cursor
                }
            }
            // Shoulders and the T-shirt with its collar and print.
            const double body = Ellipse(fx, fy, 170, 216, 128, 64);
            if (body < 0) {
                const double t = Clamp01(0.8 - (fx - 110) / 240.0 - (fy - 165) / 140.0);
                c = In(kShirt, kShirtN, std::floor(t * 6) / 6);
                double dn = 1e9;
                for (const StrokeLine& l : name) dn = std::min(dn, Segment(fx, fy, l.x0, l.y0, l.x1, l.y1));
                if (dn < 2.3) c = In(kPrint, kPrintN, 0.95 - (fy - 170) / 26.0);
                const double collar = std::fabs(Ellipse(fx, fy, 170, 152, 26, 14)) - 2.2;
                if (collar < 0 && fy > 152) c = In(kShirt, kShirtN, 0.95);
            }
            // Neck, shaded under the chin.
            const double neck = Box(fx, fy, 170, 146, 19, 14, 8);
            if (neck < 0 && Ellipse(fx, fy, 170, 152, 26, 14) < 0.5) {
                const bool shade = fy < 148 - (fx - 170) * 0.1 || fx > 182;
                c = In(kSkin, kSkinN, shade ? 0.18 : 0.4);
            }
            // Ears.
            for (int side = -1; side <= 1; side += 2) {
                const double ear = Ellipse(fx, fy, hx + side * 49, hy + 6, 9, 14);
                if (ear < 0) {
                    c = In(kSkin, kSkinN, side < 0 ? 0.62 : 0.3);
                    if (Ellipse(fx, fy, hx + side * 50, hy + 7, 4, 8) < 0) c = In(kSkin, kSkinN, side < 0 ? 0.38 : 0.15);
                }
            }
            // The head: an egg narrowing to the chin, lit from the upper left in soft bands.
            const double below = std::max(0.0, (fy - hy) / hry);
            const double rx = hrx * (1.0 - 0.16 * below * below);
            const double head = Ellipse(fx, fy, hx, hy, rx, hry);
            if (head < 0) {
                const double u = (fx - hx) / rx, v = (fy - hy) / hry;
                const double w = std::sqrt(std::max(0.0, 1 - u * u - v * v));
                const double lum = 0.3 + 0.7 * std::max(0.0, u * lx + v * ly + w * lz);
                c = In(kSkin, kSkinN, std::floor(lum * 18) / 18);
                for (int side = -1; side <= 1; side += 2)
                    if (Ellipse(fx, fy, hx + side * 30, hy + 19, 7, 4.5) < 0) c = In(kLip, kLipN, side < 0 ? 0.75 : 0.55);
                // Nose: a lit ridge and a shadow on its right.
                if (Ellipse(fx, fy, hx + 3, hy + 12, 6, 10) < 0) c = In(kSkin, kSkinN, fx < hx + 2 ? 1.0 : 0.4);
                if (Ellipse(fx, fy, hx + 5, hy + 20, 5, 3) < 0) c = In(kSkin, kSkinN, 0.25);
                // The grin: lips, a row of teeth, a dark inside.
                const double mouth = Ellipse(fx, fy, hx + 1, hy + 30, 24, 12);
                if (mouth < 0 && fy > hy + 29) {
                    c = In(kLip, kLipN, 0.0);
                    if (fy < hy + 35 && mouth < -1.5) c = In(kWhite, kWhiteN, 0.85 - (fx - hx) / 90);
                    if (fy > hy + 38 && Ellipse(fx, fy, hx + 4, hy + 41, 10, 4) < 0) c = In(kLip, kLipN, 0.55);
                }
                if (std::fabs(mouth) < 1.3 && fy > hy + 28) c = In(kLip, kLipN, 0.35);
                // Eyes behind round glasses, eyebrows raised at their outer ends.
                for (int side = -1; side <= 1; side += 2) {
                    const double ex = hx + side * 21, ey = hy - 4;
                    const double lens = Box(fx, fy, ex, ey, 14, 11, 9);
                    if (Ellipse(fx, fy, ex, ey, 9, 7.5) < 0) {
                        c = In(kWhite, kWhiteN, fy < ey - 4 ? 0.6 : 0.95);
                        if (Circle(fx, fy, ex + 2.5, ey + 0.5, 4.8) < 0) c = In(kIris, kIrisN, 0.3 + 0.1 * (fy - ey));
                        if (Circle(fx, fy, ex + 2.5, ey + 0.5, 2.2) < 0) c = In(kHair, kHairN, 0);
                        if (Circle(fx, fy, ex + 1, ey - 1.5, 1.2) < 0) c = In(kWhite, kWhiteN, 1);
                    }
                    if (lens < -2 && std::fabs((fx - ex) + (fy - ey) + 5) < 1.8) c = In(kLens, kLensN, 0.95);
                    if (std::fabs(lens) < 1.8) c = In(kMetal, kMetalN, 0.15 + 0.6 * Clamp01(0.5 - (fy - ey) / 14));
                    // Eyebrows: thick arches, raised in good humour.
                    const double brow = std::fabs(Ellipse(fx, fy, ex + side * 1.5, ey - 8, 12, 10.5));
                    if (brow < 2.4 && fy < ey - 13) c = In(kHair, kHairN, 0.25);
                }
                if (Segment(fx, fy, hx - 7, hy - 6, hx + 7, hy - 6) < 1.6) c = In(kMetal, kMetalN, 0.5);
                for (int side = -1; side <= 1; side += 2)  // the frames' arms to the ears
                    if (Segment(fx, fy, hx + side * 35, hy - 6, hx + side * 47, hy - 2) < 1.4) c = In(kMetal, kMetalN, 0.3);
            }
            // Hair: a cap over the top of the head with spikes, and a fringe.
            {
                const double cap = Ellipse(fx, fy, hx, hy - 10, hrx + 5, hry - 4);
                const double hairline = hy - 36 + 14 * ((fx - hx) / hrx) * ((fx - hx) / hrx);
                bool hair = cap < 0 && fy < hairline;
                for (const Spike& sp : spikes) hair |= InTriangle(fx, fy, sp.bx0, sp.by0, sp.bx1, sp.by1, sp.tx, sp.ty);
                if (hair) {
                    const double t = Clamp01(0.6 - (fx - hx) / 120 - (fy - hy + 50) / 100);
                    c = In(kHair, kHairN, std::floor(t * 5) / 5);
                    const double shine = std::fabs(Ellipse(fx, fy, hx - 10, hy - 20, 36, 36)) - 2.5;
                    if (shine < 0 && fx < hx && fy < hy - 40) c = In(kHair, kHairN, 0.85);
                }
            }
            // Headphones: a band over the hair and cups over the ears.
            {
                const double band = std::fabs(Ellipse(fx, fy, hx, hy - 2, hrx + 12, hry + 14)) - 3.5;
                if (band < 0 && fy < hy - 4) c = In(kMetal, kMetalN, 0.4 + 0.45 * Clamp01(-(fx - hx) / 60));
                for (int side = -1; side <= 1; side += 2) {
                    const double cup = Box(fx, fy, hx + side * 56, hy + 4, 10, 18, 8);
                    if (cup < 0) c = In(kMetal, kMetalN, cup > -3 ? 0.85 : (side < 0 ? 0.55 : 0.3));
                    if (std::fabs(cup + 7) < 1 && side < 0) c = In(kMetal, kMetalN, 0.75);
                }
            }
            p.at(x, y) = c;
        }
    }
    return p;
}

}  // namespace forge
