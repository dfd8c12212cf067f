// art_tiles.cpp -- the tile scene's pictures: the tile and the overlay.
//
// The tile is a seamless 128x128 ornament that the scene rotates, shrinks
// and repeats over the screen, blending each frame over the last. It is made
// of bold flat shapes with short bevels (a lit edge towards the upper left,
// a shaded one towards the lower right), which survive the coarse sampling
// of the rotation and keep the run-length code small. Positions wrap at the
// tile's edges, so shapes that cross an edge continue on the opposite side.
//
// The overlay is the caption the scene stamps over the lower part of the
// screen: chrome letters with a gold rim and a dark shadow, 0 around them.
// Both use the shared palette (art_palettes.cpp).
#include <cmath>

#include "forge/art.h"
#include "forge/art_draw.h"

namespace forge {

namespace {

constexpr int kTile = 128;

double Wrap(double d) {
    d = std::fmod(d + 64.0 * kTile, double(kTile));
    return d >= kTile / 2 ? d - kTile : d;
}

// A filled shape's colour: the interior step of its ramp, lighter on the
// bevel that faces the upper left and darker on the one that faces away.
// Levels are shares of the ramp, from its base (0) to its end (1).
uint8_t Shade(const Ramp& ramp, double level, double d, double nx, double ny, double bevel, double lift) {
    double t = level;
    if (-d < bevel) {
        const double facing = -(nx + ny) * 0.7071;
        if (facing > 0.35) t += lift;
        else if (facing < -0.35) t -= lift;
    }
    const int last = static_cast<int>(ramp.index.size()) - 1;
    return ramp.index[std::clamp(static_cast<int>(std::lround(t * last)), 1, last)];
}

struct Shape {
    // Signed distance at a point of the tile (negative inside).
    double (*distance)(double x, double y);
    const Ramp* ramp;
    double level, lift, bevel;
};

double CornerRing(double x, double y) {
    const double r = std::hypot(Wrap(x), Wrap(y));
    return std::fabs(r - 34.0) - 5.5;
}
double CentreRing(double x, double y) {
    const double r = std::hypot(Wrap(x - 64), Wrap(y - 64));
    return std::fabs(r - 40.0) - 6.0;
}
double CentreStar(double x, double y) { return Star(Wrap(x - 64), Wrap(y - 64), 0, 0, 27, 13, 8, M_PI / 8); }
double CentreBoss(double x, double y) { return std::hypot(Wrap(x - 64), Wrap(y - 64)) - 7.0; }
double EdgeDiamonds(double x, double y) {
    // Small diamonds where the rings of neighbouring tiles meet.
    auto diamond = [](double dx, double dy) { return (std::fabs(dx) + std::fabs(dy)) * 0.7071 - 6.5; };
    return std::min(diamond(Wrap(x - 64), Wrap(y)), diamond(Wrap(x), Wrap(y - 64)));
}
double Lattice(double x, double y) {
    // Diagonal bands through the corners and the centre.
    return std::min(std::fabs(Wrap(x + y)), std::fabs(Wrap(x - y))) * 0.7071 - 2.2;
}

}  // namespace

Picture DrawTile() {
    const BlendPalette& bp = SharedPalette();
    Picture p = MakePicture(2, 2, kTile, kTile, 0);
    p.palette = bp.palette;
    const Shape shapes[] = {
        {Lattice, &bp.teal, 0.34, 0.1, 1.5},
        {CornerRing, &bp.teal, 0.56, 0.18, 2.5},
        {EdgeDiamonds, &bp.chrome, 0.66, 0.2, 2.0},
        {CentreRing, &bp.gold, 0.68, 0.25, 2.5},
        {CentreStar, &bp.rose, 0.68, 0.25, 2.5},
        {CentreBoss, &bp.chrome, 0.8, 0.2, 2.0},
    };
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            const double fx = x + 0.5, fy = y + 0.5;
            uint8_t c = bp.sky.index[5];
            for (const Shape& s : shapes) {
                const double d = s.distance(fx, fy);
                if (d >= 0) continue;
                const double nx = s.distance(fx + 0.5, fy) - s.distance(fx - 0.5, fy);
                const double ny = s.distance(fx, fy + 0.5) - s.distance(fx, fy - 0.5);
                const double len = std::max(1e-6, std::hypot(nx, ny));
                c = Shade(*s.ramp, s.level, d, nx / len, ny / len, s.bevel, s.lift);
            }
            p.at(x, y) = c;
        }
    }
    return p;
}

Picture DrawOverlay() {
    const BlendPalette& bp = SharedPalette();
    // Rows 129 to 196 of the page: the part the scene stamps.
    constexpr int kTop = 129, kRows = 68;
    Picture p = MakePicture(0, kTop, 320, kRows, 0);
    p.palette = bp.palette;
    const double unit = 2.7, pen = 3.6, gap = 5.0;
    double width = 0;
    TextStrokes("T-NEBULA", unit, pen, gap, 0, 0, &width);
    const double left = 160 - width / 2, cap = 138;
    const std::vector<StrokeLine> big = TextStrokes("T-NEBULA", unit, pen, gap, left, cap, nullptr);
    const double sUnit = 0.78, sPen = 1.25, sGap = 2.4;
    TextStrokes("A ZANDOVIQUELTARBRIMS RELEASE", sUnit, sPen, sGap, 0, 0, &width);
    const std::vector<StrokeLine> small =
        TextStrokes("A ZANDOVIQUELTARBRIMS RELEASE", sUnit, sPen, sGap, 160 - width / 2, 179, nullptr);
    auto dist = [](const std::vector<StrokeLine>& lines, double x, double y) {
        double d = 1e9;
        for (const StrokeLine& l : lines) d = std::min(d, Segment(x, y, l.x0, l.y0, l.x1, l.y1));
        return d;
    };
    for (int row = 0; row < kRows; ++row) {
        const int y = kTop + row;
        for (int x = 0; x < 320; ++x) {
            const double fx = x + 0.5, fy = y + 0.5;
            const double db = dist(big, fx, fy) - pen;
            const double shadow = dist(big, fx - 3, fy - 3) - pen;
            uint8_t c = 0;
            if (shadow < 1.5) c = bp.sky.index[2];
            if (db < 1.6) c = bp.gold.index[12];  // the rim
            if (db < 0) {
                // Chrome: bright sky above a sharp horizon, dark earth below it.
                const double t = (fy - cap) / (unit * 10);
                if (t < 0.5) c = bp.chrome.index[std::clamp(30 - int(t * 20), 1, 30)];
                else c = bp.earth.index[std::clamp(int(8 + (t - 0.5) * 26), 1, 22)];
            }
            const double ds = dist(small, fx, fy) - sPen;
            if (dist(small, fx - 1, fy - 1) - sPen < 0.5) c = bp.sky.index[2];
            if (ds < 0.3) c = bp.chrome.index[26];
            // Only the stamped range of the page may hold the caption.
            const int offset = y * 320 + x;
            if (offset <= 41480 || offset > 63000) c = 0;
            p.at(x, row) = c;
        }
    }
    return p;
}

}  // namespace forge
