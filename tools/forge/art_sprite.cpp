// art_sprite.cpp -- the point cloud's sprite picture.
//
// Each point of the cloud is drawn as a small square sampled from this page
// on a grid of step 5 to 23 about (160, 100), value 0 see-through; the
// drawing is then blurred and embossed, so the values act as heights. The
// picture is a round dome of radius 80 with values 22..65 (the scene
// takes palette entries 0..65 only). It is terraced in rings 4 pixels wide:
// no sampling grid is finer than 5 pixels, so the terraces cost nothing to
// the look and keep the run-length code within its room.
#include <cmath>

#include "forge/art.h"
#include "forge/art_draw.h"

namespace forge {

Picture DrawSprite() {
    constexpr double kCx = 160, kCy = 100, kR = 80, kStep = 4;
    Picture p = MakePicture(62, 4, 196, 192, 0);
    p.palette = SpritePalette();
    for (int row = 0; row < p.height; ++row) {
        for (int col = 0; col < p.width; ++col) {
            const double x = p.x0 + col, y = p.y0 + row;
            const double r = std::hypot(x - kCx, y - kCy);
            if (r >= kR) continue;
            // A ball: a rim of height 22 rising as a sphere to 65 in the middle,
            // so that the emboss shows a lit edge and a shaded round body.
            const double rq = std::floor(r / kStep) * kStep;
            const double t = std::sqrt(std::max(0.0, 1.0 - (rq / kR) * (rq / kR)));
            p.at(col, row) = static_cast<uint8_t>(std::clamp(22L + std::lround(43.0 * t), 1L, 65L));
        }
    }
    return p;
}

}  // namespace forge
