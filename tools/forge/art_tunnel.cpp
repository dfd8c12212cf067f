// art_tunnel.cpp -- the tunnel wall.
//
// The tunnel reads this page as rows of 320 bytes: the row is the depth
// (moving one row per tick) and the column is the angle round the tunnel
// (columns 127..233 for a quarter turn, mirrored into the other three).
// Each time the depth passes the end of the page the rows start again 64
// bytes further on, so the pattern repeats every 32 columns and shows the
// same wall on every pass. The shown colour is the value plus the depth,
// through the hue palette that brightens towards the far end, so the values
// here are small (0..60): dark seams, panel faces, and bright ribs.
//
// Rows come in segments of 40: a rib (a raised ring) and then a course of
// panels with bevelled edges and rivets at their corners.
#include <cmath>

#include "forge/art.h"
#include "forge/art_draw.h"

namespace forge {

Picture DrawTunnelWall() {
    Picture p = MakePicture(0, 0, 320, 200, 0);
    p.palette = HueLookPalette();
    for (int y = 0; y < 200; ++y) {
        const int r = y % 40;
        for (int x = 0; x < 320; ++x) {
            const int c = x % 32;
            int v;
            if (r < 7) {
                // The rib: a rounded ring, bright on its near side.
                static const int rib[7] = {2, 44, 58, 62, 54, 36, 2};
                v = rib[r];
            } else {
                const int pr = r - 7;  // row inside the panel course, 0..32
                if (c < 2 || pr == 0 || pr == 32) {
                    v = 3;  // seam
                } else if (pr == 1 || c == 2) {
                    v = 28;  // lit bevel
                } else if (pr == 31 || c == 31) {
                    v = 9;  // shaded bevel
                } else {
                    v = 17;
                    const bool rivetX = (c >= 4 && c <= 5) || (c >= 28 && c <= 29);
                    const bool rivetY = (pr >= 3 && pr <= 4) || (pr >= 28 && pr <= 29);
                    const bool rivet = rivetX && rivetY;
                    if (rivet) v = 40;
                    // A recessed slot along the middle of every second course.
                    if ((y / 40) % 2 == 1 && pr >= 14 && pr <= 18 && c >= 8 && c <= 25) v = pr == 14 ? 8 : 11;
                }
            }
            p.at(x, y) = static_cast<uint8_t>(v);
        }
    }
    return p;
}

}  // namespace forge
