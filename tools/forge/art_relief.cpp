// art_relief.cpp -- the two title pictures, drawn as height maps.
//
// The title scenes never show these pictures' colours: they blur the
// picture, write the title over it and emboss the result, which turns the
// pixel values into light and shade by their differences over a few pixels.
// Gentle slopes therefore vanish and only steep changes read. The pictures
// are built like a struck coin: flat raised forms with short steep bevels
// (bright and dark rims under the emboss light) and narrow engraved lines
// inside them. Flat areas also keep the run-length code small.
#include <array>
#include <cmath>

#include "forge/art.h"
#include "forge/art_draw.h"

namespace forge {

namespace {

// Raised plateau profile: 0 outside, 1 inside, rising over `bevel` pixels.
double Raise(double d, double bevel) { return Clamp01(-d / bevel); }
// An engraved line along a distance field's zero: 1 on the line, 0 away.
double Groove(double d, double halfWidth) { return Clamp01(1.0 - std::fabs(d) / halfWidth); }

struct HeightField {
    int w, h;
    std::vector<double> v;
    HeightField(int width, int height, double fill) : w(width), h(height), v(size_t(width) * height, fill) {}
    double& at(int x, int y) { return v[size_t(y) * w + x]; }
};

Picture ToPicture(const HeightField& f) {
    Picture p = MakePicture(0, 0, f.w, f.h, 0);
    for (size_t i = 0; i < f.v.size(); ++i)
        p.pixels[i] = static_cast<uint8_t>(std::clamp(std::lround(f.v[i]), 0L, 254L));
    p.palette = GreyHeightPalette();
    return p;
}

// Small raised four-pointed sparkles and dots, scattered without overlap
// of the given keep-out circle list.
void Sparkles(HeightField& f, uint32_t seed, int big, int small, double level,
              const std::vector<std::array<double, 3>>& keepOut) {
    Lcg rng{seed};
    auto clear = [&](double x, double y, double r) {
        for (const auto& k : keepOut)
            if (std::hypot(x - k[0], y - k[1]) < k[2] + r) return false;
        return true;
    };
    for (int n = 0; n < big + small; ++n) {
        const bool isBig = n < big;
        double x = 0, y = 0;
        const double r = isBig ? rng.Range(6.0, 10.0) : rng.Range(1.6, 2.6);
        for (int tries = 0; tries < 40; ++tries) {
            x = rng.Range(16, 304);
            y = rng.Range(14, 186);
            if (clear(x, y, r + 3)) break;
        }
        const int x0 = std::max(0, int(x - r - 3)), x1 = std::min(f.w - 1, int(x + r + 3));
        const int y0 = std::max(0, int(y - r - 3)), y1 = std::min(f.h - 1, int(y + r + 3));
        for (int py = y0; py <= y1; ++py) {
            for (int px = x0; px <= x1; ++px) {
                const double d = isBig ? Star(px + 0.5, py + 0.5, x, y, r, r * 0.3, 4, M_PI / 4)
                                       : Circle(px + 0.5, py + 0.5, x, y, r);
                const double t = Raise(d, isBig ? 2.0 : 1.2);
                if (t > 0) f.at(px, py) = std::max(f.at(px, py), Mix(f.at(px, py), level, t));
            }
        }
    }
}

}  // namespace

// A ringed planet, a cratered moon and sparkles over a flat ground.
Picture DrawTitleRelief() {
    HeightField f(320, 200, 34.0);
    const double px = 214, py = 96, pr = 56;           // the planet
    const double tilt = -0.22, rx = 112, ry = 25;      // its rings
    const double mx = 70, my = 52, mr = 20;            // the moon
    const double ct = std::cos(tilt), st = std::sin(tilt);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const double fx = x + 0.5, fy = y + 0.5;
            double h = f.at(x, y);
            // The moon: a raised disc with three crater rings.
            const double dm = Circle(fx, fy, mx, my, mr);
            if (dm < 0) {
                h = Mix(h, 128, Raise(dm, 4));
                const double craters[3][3] = {{-6, -5, 6}, {7, 4, 4.5}, {-3, 10, 3.2}};
                for (const auto& c : craters) {
                    const double dc = Circle(fx, fy, mx + c[0], my + c[1], c[2]);
                    h -= 40 * Raise(dc, 1.5) - 26 * Groove(dc, 1.4);
                }
            }
            // Ring plane coordinates.
            const double qx = (fx - px) * ct + (fy - py) * st, qy = -(fx - px) * st + (fy - py) * ct;
            const double ringR = std::hypot(qx / rx, qy / ry);
            const bool inRing = ringR > 0.62 && ringR < 1.0;
            const bool ringFront = qy > 0;
            const double dp = Circle(fx, fy, px, py, pr);
            auto ringHeight = [&](double base) {
                // Flat band with a bevelled outer and inner edge and two gaps.
                const double edge = std::min(ringR - 0.62, 1.0 - ringR) * ry;
                double hh = Mix(base, 112, Raise(-edge, 2.2));
                hh -= 34 * Groove((ringR - 0.78) * ry, 1.1) + 24 * Groove((ringR - 0.88) * ry, 0.9);
                return hh;
            };
            if (inRing && !ringFront) h = ringHeight(h);
            if (dp < 0) {
                // The planet: a disc with a steep rim, terraced towards its
                // centre like contour lines, and curved cloud bands engraved.
                const double r = std::hypot(fx - px, fy - py) / pr;
                double ph = 150 + 56 * std::floor(std::sqrt(std::max(0.0, 1 - r * r)) * 5) / 5;
                ph = Mix(h, ph, Raise(dp, 4));
                const double lat = (fy - py) / pr + 0.18 * (fx - px) / pr * (fx - px) / pr;
                for (double band : {-0.55, -0.2, 0.22, 0.5})
                    ph -= 30 * Groove((lat - band) * pr, 1.4) * Raise(dp + 5, 2);
                h = ph;
                // Shadow of the ring across the planet.
                if (qy < 0 && ringR > 0.62 && ringR < 1.0) h -= 12;
            }
            if (inRing && ringFront) h = ringHeight(h);
            f.at(x, y) = h;
        }
    }
    Sparkles(f, 0x7e11u, 14, 46, 196, {{px, py, pr + 8}, {mx, my, mr + 6}, {px, py, rx + 4}});
    return ToPicture(f);
}

// Falling stars with long trails over a range of mountains.
Picture DrawFinaleRelief() {
    HeightField f(320, 200, 30.0);
    struct Falling {
        double x, y, r, turn, trail;
    };
    // They fall down to the left; their trails reach up to the right.
    const Falling stars[] = {
        {92, 62, 17, 0.3, 130}, {196, 34, 11, 1.1, 95}, {250, 100, 14, 0.7, 120},
        {40, 126, 9, 0.2, 70},  {150, 118, 8, 1.4, 60},
    };
    const double dirX = 0.83, dirY = -0.56;  // up and to the right
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const double fx = x + 0.5, fy = y + 0.5;
            double h = f.at(x, y);
            // Mountains: a far range and a near one, each a raised silhouette.
            auto ridge = [&](double base, double amp, double freq, double phase) {
                return base - amp * (0.55 * std::fabs(std::sin(fx * freq + phase)) +
                                     0.3 * std::fabs(std::sin(fx * freq * 2.3 + phase * 1.7)) +
                                     0.15 * std::fabs(std::sin(fx * freq * 5.1 + phase * 0.3)));
            };
            const double far = ridge(170, 46, 0.018, 0.8);
            const double near = ridge(196, 30, 0.026, 2.1);
            if (fy > far) {
                h = Mix(h, 76, Raise(far - fy, 3));
                h -= 22 * Groove(fy - (far + 9), 1.2) * Clamp01((fy - far) / 6);  // snow line
            }
            if (fy > near) h = Mix(h, 118, Raise(near - fy, 3.5));
            for (const Falling& s : stars) {
                // Trail: a band along the direction, narrowing with distance.
                const double ax = fx - s.x, ay = fy - s.y;
                const double along = ax * dirX + ay * dirY, across = -ax * dirY + ay * dirX;
                if (along > 0 && along < s.trail) {
                    const double t = along / s.trail;
                    const double halfW = s.r * 0.62 * (1 - t);
                    const double d = std::fabs(across) - halfW;
                    double level = 150 - 70 * std::floor(t * 4) / 4;
                    double raise = Raise(d, 2.5);
                    h = std::max(h, Mix(h, level, raise));
                    h -= 22 * Groove(across, 1.0) * raise * (1 - t);
                }
                const double ds = Star(fx, fy, s.x, s.y, s.r, s.r * 0.45, 5, s.turn);
                if (ds < 1) {
                    double sh = Mix(h, 214, Raise(ds, 3));
                    sh -= 40 * Groove(ds + s.r * 0.28, 1.2);  // an inner outline
                    h = sh;
                }
            }
            f.at(x, y) = h;
        }
    }
    Sparkles(f, 0x51a2u, 8, 50, 180, {{92, 62, 30}, {196, 34, 20}, {250, 100, 26}, {40, 126, 16}, {150, 118, 14},
                                      {160, 200, 50}});
    return ToPicture(f);
}

}  // namespace forge
