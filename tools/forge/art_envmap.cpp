// art_envmap.cpp -- the object texture: a reflection map for chrome.
//
// The object renderer shades a vertex with the texel at (160 + nx, 100 + ny)
// of this picture, (nx, ny) being its turned normal, at most 58 long. The
// disc of radius 58 about (160, 100) is therefore painted as a mirror ball
// would show the world: each texel's normal reflects the view direction into
// a sky (a bright haze at the horizon, deepening upwards, with a sun), a
// sharp white horizon line, and a dark ground with a grid of lines running
// to the horizon. Those features slide over the objects as they turn, which
// is what makes them read as polished metal.
#include <cmath>

#include "forge/art.h"
#include "forge/art_draw.h"

namespace forge {

namespace {

constexpr double kRadius = 58.0;

}  // namespace

Picture DrawEnvMap() {
    const BlendPalette& bp = SharedPalette();
    Picture p = MakePicture(96, 36, 128, 128, 0);
    p.palette = bp.palette;
    const double lx = -0.45, ly = -0.62, lz = 0.64;  // the sun, up and to the left
    const double ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    for (int row = 0; row < p.height; ++row) {
        for (int col = 0; col < p.width; ++col) {
            double sx = (p.x0 + col + 0.5 - 160) / kRadius, sy = (p.y0 + row + 0.5 - 100) / kRadius;
            const double s2 = sx * sx + sy * sy;
            if (s2 > 0.995) {
                const double k = std::sqrt(0.995 / s2);
                sx *= k;
                sy *= k;
            }
            const double sz = std::sqrt(std::max(0.0, 1.0 - sx * sx - sy * sy));
            // Reflect the view direction (0, 0, -1) about the normal.
            const double rx = 2 * sz * sx, ry = 2 * sz * sy, rz = 2 * sz * sz - 1;
            const double up = -ry;
            uint8_t c;
            if (std::fabs(up) < 0.035) {
                c = bp.chrome.index[30];
            } else if (up > 0) {
                const double e = std::asin(std::min(1.0, up)) / (M_PI / 2);
                if (e < 0.1) c = bp.chrome.index[28 - int(e * 40)];
                else c = bp.sky.index[std::clamp(int(26 - (e - 0.1) * 22), 6, 26)];
                const double sun = (rx * lx + ry * ly + rz * lz) / ll;
                if (sun > 0.985) c = bp.chrome.index[30];
                else if (sun > 0.95) c = bp.chrome.index[27];
            } else {
                const double e = std::asin(std::min(1.0, -up)) / (M_PI / 2);
                int step = std::clamp(int(17 - e * 16), 3, 17);
                // A grid on the ground plane: lines where its coordinates cross
                // whole numbers, thinning out towards the horizon.
                const double gx = rx / -ry, gz = rz / -ry;
                const double fx = std::fabs(gx * 1.5 - std::round(gx * 1.5));
                const double fz = std::fabs(gz * 1.5 - std::round(gz * 1.5));
                const double w = 0.06 * (-ry + 0.2);
                c = bp.earth.index[step];
                if (fx < w || fz < w) c = bp.chrome.index[std::clamp(step + 6, 1, 30)];
            }
            p.at(col, row) = c;
        }
    }
    return p;
}

}  // namespace forge
