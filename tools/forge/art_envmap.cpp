// art_envmap.cpp -- the object texture: a reflection map for chrome.
//
// The object renderer shades a vertex with the texel at (160 + nx, 100 + ny)
// of this picture, (nx, ny) being its turned normal, at most 58 long. The
// disc of radius 58 about (160, 100) is therefore painted as a mirror ball
// would show the world: each texel's normal reflects the view direction into
// a sky (a bright haze at the horizon, deepening upwards, with a sun), a
// sharp white horizon line with hills along it, and a dark ground with two
// broad bright bands. Those features slide over the objects as they turn,
// which is what makes them read as polished metal. Every feature is several
// texels wide, since the objects show the map shrunk and unfiltered.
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
            auto level = [](const Ramp& r, double t) {
                const int last = static_cast<int>(r.index.size()) - 1;
                return r.index[std::clamp(static_cast<int>(std::lround(t * last)), 1, last)];
            };
            const double azimuth = std::atan2(rx, rz);
            if (std::fabs(up) < 0.03) {
                c = level(bp.chrome, 1.0);  // the horizon's bright line
            } else if (up > 0) {
                const double e = std::asin(std::min(1.0, up)) / (M_PI / 2);
                // Haze at the horizon deepening into blue towards the zenith.
                c = e < 0.1 ? level(bp.chrome, 0.93 - e * 1.4) : level(bp.sky, std::clamp(1.0 - (e - 0.1) * 0.85, 0.2, 1.0));
                // A range of hills along the horizon, with a lit crest.
                const double hills = 0.07 + 0.07 * std::fabs(std::sin(3 * azimuth + 0.4)) +
                                     0.035 * std::fabs(std::sin(8 * azimuth + 1.3));
                if (e < hills) c = level(bp.sky, 0.42 + 0.5 * (e / hills) * (e / hills));
                if (e < hills && e > hills - 0.012) c = level(bp.chrome, 0.8);
                const double sun = (rx * lx + ry * ly + rz * lz) / ll;
                if (sun > 0.985) c = level(bp.chrome, 1.0);
                else if (sun > 0.955) c = level(bp.chrome, 0.9);
            } else {
                const double e = std::asin(std::min(1.0, -up)) / (M_PI / 2);
                c = level(bp.earth, std::clamp(0.8 - e * 0.7, 0.12, 0.8));
                // Two broad bright bands on the ground, wide enough in the map
                // to stay whole when an object shows the map shrunk.
                const double dist = std::sqrt(rx * rx + rz * rz) / ry;  // ground distance
                for (double band : {1.6, 4.5})
                    if (std::fabs(dist - band) < band * 0.12) c = level(bp.chrome, std::clamp(0.8 - e * 0.4, 0.4, 0.8));
            }
            p.at(col, row) = c;
        }
    }
    return p;
}

}  // namespace forge
