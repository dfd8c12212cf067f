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
        const int course = y / 40, r = y % 40;
        for (int x = 0; x < 320; ++x) {
            const int c = x % 32, panel = x / 32;
            int v;
            if (r < 8) {
                // The rib: a rounded ring between dark grooves, brightest on its crest.
                static const int rib[8] = {0, 10, 20, 27, 30, 26, 16, 1};
                v = rib[r];
                if (c == 0 && r >= 2 && r <= 5) v -= 8;  // joints between rib segments
            } else {
                const int pr = r - 8;  // row inside the panel course, 0..31
                if (c < 2 || pr == 0 || pr == 31) {
                    v = 0;  // seam
                } else if (pr == 1 || c == 2) {
                    v = 17;  // lit bevel
                } else if (pr == 30 || c == 31) {
                    v = 2;  // shaded bevel
                } else {
                    // Panel faces in two tones, in a checker over courses and panels.
                    v = ((panel + course) % 2) ? 9 : 6;
                    const bool rivetX = (c >= 5 && c <= 6) || (c >= 27 && c <= 28);
                    const bool rivetY = (pr >= 4 && pr <= 5) || (pr >= 25 && pr <= 26);
                    if (rivetX && rivetY) v = 22;
                    // A recessed slot across the middle of the darker panels.
                    if ((panel + course) % 2 == 0 && pr >= 13 && pr <= 17 && c >= 9 && c <= 24)
                        v = pr == 13 ? 1 : (pr == 17 ? 12 : 3);
                }
            }
            p.at(x, y) = static_cast<uint8_t>(std::max(0, v));
        }
    }
    return p;
}

}  // namespace forge
