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

// Raised four-pointed sparkles and small dots, one per cell of a grid with
// a random place in the cell (so they spread evenly without lining up),
// wherever `free` says there is room (a keep-out test on point and radius).
template <typename Free>
void Sparkles(HeightField& f, uint32_t seed, double bigShare, double level, Free free) {
    Lcg rng{seed};
    constexpr int kCols = 13, kRows = 8;
    for (int cell = 0; cell < kCols * kRows; ++cell) {
        const bool isBig = rng.Unit() < bigShare;
        const double r = isBig ? rng.Range(7.0, 11.0) : rng.Range(2.2, 3.4);
        const double x = 22 + (cell % kCols + rng.Range(0.15, 0.85)) * (276.0 / kCols);
        const double y = 16 + (cell / kCols + rng.Range(0.15, 0.85)) * (168.0 / kRows);
        if (rng.Unit() < 0.3 || !free(x, y, r + 4)) continue;  // some cells stay empty
        const int x0 = std::max(0, int(x - r - 3)), x1 = std::min(f.w - 1, int(x + r + 3));
        const int y0 = std::max(0, int(y - r - 3)), y1 = std::min(f.h - 1, int(y + r + 3));
        for (int py = y0; py <= y1; ++py) {
            for (int px = x0; px <= x1; ++px) {
                const double d = isBig ? Star(px + 0.5, py + 0.5, x, y, r, r * 0.36, 4, 0.0)
                                       : Circle(px + 0.5, py + 0.5, x, y, r);
                const double t = Raise(d, isBig ? 1.6 : 1.0);
                if (t > 0) f.at(px, py) = std::max(f.at(px, py), Mix(f.at(px, py), level, t));
            }
        }
    }
}

}  // namespace

// A ringed planet, a cratered moon and sparkles over a flat ground.
Picture DrawTitleRelief() {
    HeightField f(320, 200, 10.0);
    const double px = 212, py = 94, pr = 54;       // the planet
    const double tilt = -0.24, rx = 108, ry = 27;  // its rings, in the ring plane
    const double mx = 68, my = 50, mr = 22;        // the moon
    const double ct = std::cos(tilt), st = std::sin(tilt);
    auto ringCoords = [&](double fx, double fy, double* qy) {
        const double qx = (fx - px) * ct + (fy - py) * st;
        *qy = -(fx - px) * st + (fy - py) * ct;
        return std::hypot(qx / rx, *qy / ry);
    };
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const double fx = x + 0.5, fy = y + 0.5;
            double h = f.at(x, y);
            // The moon: a raised disc with craters, each a hollow inside a raised rim.
            const double dm = Circle(fx, fy, mx, my, mr);
            if (dm < 1) {
                h = Mix(h, 150, Raise(dm, 3));
                const double craters[4][3] = {{-7, -6, 7}, {8, 3, 5}, {-4, 10, 4}, {6, -12, 3}};
                for (const auto& c : craters) {
                    const double dc = Circle(fx, fy, mx + c[0], my + c[1], c[2]);
                    h = Mix(h, 200, Clamp01(1.0 - std::fabs(dc + 0.5) / 2.0));  // rim
                    h = Mix(h, 70, Raise(dc + 1.5, 2.0));                        // hollow
                }
            }
            double qy = 0;
            const double ringR = ringCoords(fx, fy, &qy);
            auto ring = [&](double base) {
                // A flat band with bevelled edges, cut by two wide gaps.
                const double edge = std::min(ringR - 0.6, 1.0 - ringR) * ry;
                double hh = Mix(base, 150, Raise(-edge, 2.5));
                const double gap1 = std::fabs(ringR - 0.75) * ry, gap2 = std::fabs(ringR - 0.88) * ry;
                hh = Mix(hh, 60, Clamp01(1.6 - gap1) * Raise(-edge, 2.5));
                hh = Mix(hh, 90, Clamp01(1.2 - gap2) * Raise(-edge, 2.5));
                return hh;
            };
            const bool inRing = ringR > 0.58 && ringR < 1.02;
            if (inRing && qy < 0) h = ring(h);  // the far half, behind the planet
            const double dp = Circle(fx, fy, px, py, pr);
            if (dp < 1) {
                // The planet: a stepped dome (three terraces) with wide cloud
                // bands sunk into it, and the ring's shadow across it.
                const double r = std::hypot(fx - px, fy - py) / pr;
                double ph = 176;
                ph = Mix(ph, 206, Smooth(0.74, 0.70, r));
                ph = Mix(ph, 234, Smooth(0.44, 0.40, r));
                const double lat = (fy - py) / pr - 0.16 * ((fx - px) / pr) * ((fx - px) / pr);
                for (double band : {-0.5, 0.1, 0.55}) ph -= 70 * Clamp01(1.0 - std::fabs((lat - band) * pr) / 3.0);
                if (qy > 0 && ringR > 0.55 && ringR < 1.05 && fy < py) ph -= 50;
                h = Mix(h, ph, Raise(dp, 3));
            }
            if (inRing && qy >= 0) h = ring(h);  // the near half, in front
            f.at(x, y) = h;
        }
    }
    Sparkles(f, 0x7e11u, 0.18, 230, [&](double x, double y, double r) {
        double qy = 0;
        const double ringR = ringCoords(x, y, &qy);
        return Circle(x, y, px, py, pr) > r && Circle(x, y, mx, my, mr) > r && (ringR > 1.0 + r / ry || ringR < 0.5);
    });
    return ToPicture(f);
}

// Falling stars with long trails over a range of mountains.
Picture DrawFinaleRelief() {
    HeightField f(320, 200, 10.0);
    struct Falling {
        double x, y, r, turn, trail;
    };
    // They fall down to the left; their trails reach up to the right.
    const Falling stars[] = {
        {84, 72, 24, 0.3, 150}, {198, 42, 16, 1.1, 100}, {258, 108, 19, 0.7, 120},
        {36, 134, 12, 0.2, 80},  {152, 124, 11, 1.4, 70},
    };
    const double dirX = 0.83, dirY = -0.56;  // up and to the right
    auto ridge = [](double x, double base, double amp, double freq, double phase) {
        return base - amp * (0.55 * std::fabs(std::sin(x * freq + phase)) +
                             0.3 * std::fabs(std::sin(x * freq * 2.3 + phase * 1.7)) +
                             0.15 * std::fabs(std::sin(x * freq * 5.1 + phase * 0.3)));
    };
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const double fx = x + 0.5, fy = y + 0.5;
            double h = f.at(x, y);
            // Mountains: a far range with a snow line, and a near one.
            const double far = ridge(fx, 176, 50, 0.018, 0.8);
            const double near = ridge(fx, 198, 36, 0.026, 2.1);
            if (fy > far - 1) {
                h = Mix(h, 120, Raise(far - fy, 2.5));
                const double snow = far + 8 + 3 * std::sin(fx * 0.3);
                h = Mix(h, 190, Raise(fy - snow, 2.0) * Raise(far - fy, 2.5));
            }
            if (fy > near - 1) h = Mix(h, 170, Raise(near - fy, 3));
            for (const Falling& s : stars) {
                // Trail: a band along the direction, narrowing and stepping down with distance.
                const double ax = fx - s.x, ay = fy - s.y;
                const double along = ax * dirX + ay * dirY, across = -ax * dirY + ay * dirX;
                if (along > 0 && along < s.trail) {
                    const double t = along / s.trail;
                    const double halfW = s.r * 0.7 * (1 - t) + 0.8;
                    const double level = 170 - 100 * std::floor(t * 4) / 4;
                    const double raise = Raise(std::fabs(across) - halfW, 2.0);
                    if (raise > 0) {
                        h = std::max(h, Mix(h, level, raise));
                        h = Mix(h, level - 60, Clamp01(1.4 - std::fabs(across) / 1.2) * raise * (1 - t));
                    }
                }
                // The star: a raised five-pointed plate with a higher star inside it.
                const double ds = Star(fx, fy, s.x, s.y, s.r, s.r * 0.46, 5, s.turn);
                if (ds < 1) {
                    double sh = Mix(h, 196, Raise(ds, 2.5));
                    sh = Mix(sh, 248, Raise(Star(fx, fy, s.x, s.y, s.r * 0.55, s.r * 0.25, 5, s.turn), 2.0));
                    h = sh;
                }
            }
            f.at(x, y) = h;
        }
    }
    Sparkles(f, 0x51a2u, 0.22, 220, [&](double x, double y, double r) {
        for (const Falling& s : stars) {
            if (std::hypot(x - s.x, y - s.y) < s.r + r) return false;
            const double ax = x - s.x, ay = y - s.y;
            const double along = ax * dirX + ay * dirY, across = -ax * dirY + ay * dirX;
            if (along > -r && along < s.trail + r && std::fabs(across) < s.r + r) return false;
        }
        return y + r < ridge(x, 176, 50, 0.018, 0.8) - 4;
    });
    return ToPicture(f);
}

}  // namespace forge
