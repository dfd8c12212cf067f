// art_draw.h -- small shape helpers for the forge's pictures.
//
// The pictures are drawn per pixel from signed distances (negative inside a
// shape) and smooth blends, in double precision; every result is rounded to
// a palette index or a height, so the output is the same on every run.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace forge {

inline double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
inline double Smooth(double e0, double e1, double x) {
    const double t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0 - 2.0 * t);
}
inline double Mix(double a, double b, double t) { return a + (b - a) * t; }

inline double Circle(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) - r; }
inline double Ellipse(double x, double y, double cx, double cy, double rx, double ry) {
    // Approximate distance: exact on the axes, good enough for drawing.
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    const double k = std::sqrt(dx * dx + dy * dy);
    const double grad = std::sqrt(dx * dx / (rx * rx) + dy * dy / (ry * ry));
    return grad > 0 ? (k - 1.0) * k / grad : -std::min(rx, ry);
}
inline double Box(double x, double y, double cx, double cy, double hx, double hy, double round = 0.0) {
    const double qx = std::fabs(x - cx) - hx + round, qy = std::fabs(y - cy) - hy + round;
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - round;
}
inline double Segment(double x, double y, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? Clamp01(((x - ax) * dx + (y - ay) * dy) / len2) : 0.0;
    return std::hypot(ax + t * dx - x, ay + t * dy - y);
}
// A star of n points with outer radius r and inner radius ri, turned by a.
inline double Star(double x, double y, double cx, double cy, double r, double ri, int n, double a) {
    const double px = x - cx, py = y - cy;
    double ang = std::atan2(py, px) - a;
    const double sector = 2.0 * M_PI / n;
    ang = std::fmod(ang + 100.0 * sector, sector);
    if (ang > sector / 2) ang = sector - ang;
    const double rad = std::hypot(px, py);
    const double qx = rad * std::cos(ang), qy = rad * std::sin(ang);
    // The edge from the tip (r, 0) to the inner corner at half the sector.
    const double ix = ri * std::cos(sector / 2), iy = ri * std::sin(sector / 2);
    const double ex = ix - r, ey = iy;
    // Inside is the origin's side of that edge.
    const double cross = ex * qy - ey * (qx - r);
    const double d = Segment(qx, qy, r, 0, ix, iy);
    return cross > 0 ? -d : d;
}

// A deterministic generator for placing things (not for dithering).
struct Lcg {
    uint32_t s;
    uint32_t Next() {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
    double Unit() { return Next() / 16777216.0; }
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
};

}  // namespace forge
