// art_font.cpp -- the title font, wire.fnt, drawn from stroke outlines.
//
// Each glyph is a few strokes (lines and elliptic arcs) on a grid whose cap
// height is 10 units, drawn with a round pen. A pixel's value is the height
// of a rounded tube along the stroke: highest on the stroke's middle line,
// falling towards its edges, so that the titles, blurred and embossed, come
// out as raised rounded letters. Value 0, outside the strokes, is see-through.
//
// File layout: byte 1 the last row, byte 3 the glyph count + 1, the palette
// at 300 (the title colours, 6-bit), the glyph records from 1068: code,
// width - 1, then the pixels column by column, each column top to bottom.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "forge/art.h"

namespace forge {

namespace {

struct GlyphOutline {
    char code;
    const char* path;  // M x y, L x y, V y, H x, A cx cy rx ry from to (degrees), | ends the line
};

// y grows downwards; the cap line is y = 0 and the baseline y = 10.
const GlyphOutline kGlyphs[] = {
    {'A', "M0 10 L4 0 L8 10 M1.7 6.3 L6.3 6.3"},
    {'B', "M0 10 L0 0 L3.8 0 A3.8 2.5 2.5 2.5 -90 90 L0 5 L4.2 5 A4.2 7.5 2.6 2.5 -90 90 L0 10"},
    {'C', "A5 5 4.8 5 -42 -318"},
    {'D', "M0 0 L0 10 L2.6 10 A2.6 5 5 5 90 -90 L0 0"},
    {'E', "M6.6 0 L0 0 L0 10 L6.6 10 M0 5 L5.4 5"},
    {'F', "M6.6 0 L0 0 L0 10 M0 5 L5.4 5"},
    {'G', "A5 5 4.8 5 -42 -322 V5.5 H5.6"},
    {'H', "M0 0 L0 10 M7.2 0 L7.2 10 M0 5 L7.2 5"},
    {'I', "M0 0 L0 10"},
    {'J', "M5.2 0 L5.2 6.9 A2.6 6.9 2.6 3.1 0 180"},
    {'K', "M0 0 L0 10 M6.8 0 L0 6.4 M2.4 4.4 L7.1 10"},
    {'L', "M0 0 L0 10 L6.2 10"},
    {'M', "M0 10 L0 0 L4.6 7.2 L9.2 0 L9.2 10"},
    {'N', "M0 10 L0 0 L7.4 10 L7.4 0"},
    {'O', "A5 5 5 5 0 360"},
    {'P', "M0 10 L0 0 L4 0 A4 2.8 2.8 2.8 -90 90 L0 5.6"},
    {'Q', "A5 5 5 5 0 360 M5.8 6.6 L9.8 10.4"},
    {'R', "M0 10 L0 0 L4 0 A4 2.8 2.8 2.8 -90 90 L0 5.6 M3.4 5.6 L7.3 10"},
    {'S', "A3.6 2.6 3.4 2.6 -20 -270 A3.6 7.5 3.7 2.5 -90 160"},
    {'T', "M0 0 L8 0 M4 0 L4 10"},
    {'U', "M0 0 L0 6.4 A3.7 6.4 3.7 3.6 180 0 L7.4 0"},
    {'V', "M0 0 L4 10 L8 0"},
    {'W', "M0 0 L2.8 10 L5.6 2.4 L8.4 10 L11.2 0"},
    {'X', "M0 0 L7.4 10 M7.4 0 L0 10"},
    {'Y', "M0 0 L4 5.2 L8 0 M4 5.2 L4 10"},
    {'Z', "M0.3 0 L7.4 0 L0 10 L7.6 10"},
    {'0', "A3.8 5 3.8 5 0 360"},
    {'1', "M0 2.4 L3.2 0 L3.2 10"},
    {'2', "A3.6 3.3 3.5 3.3 -165 18 L0 10 L7.3 10"},
    {'3', "A3.6 2.6 3.3 2.6 -155 90 A3.6 7.5 3.7 2.5 -90 155"},
    {'4', "M5.4 10 L5.4 0 L0 7 L7.6 7"},
    {'5', "M6.8 0 L1.2 0 L0.6 4.6 A3.7 6.8 3.6 3.2 -128 152"},
    {'6', "A3.8 6.6 3.7 3.4 0 360 | M0.1 6.6 A5.2 6.6 5.1 6.6 180 292"},
    {'7', "M0 0 L7.4 0 L2.6 10"},
    {'8', "A3.8 2.55 3.1 2.55 0 360 | A3.8 7.45 3.7 2.55 0 360"},
    {'9', "A3.7 3.4 3.7 3.4 0 360 | M7.4 3.4 A2.3 3.4 5.1 6.6 0 112"},
    {'.', "M0 10 L0 10"},
    {',', "M0.7 9.5 L0 11.6"},
    {'!', "M0 0 L0 6.6 | M0 10 L0 10"},
    {'?', "A3.5 2.8 3.5 2.8 -165 62 L3.5 7 | M3.5 10 L3.5 10"},
    {'-', "M0 5.6 L4.6 5.6"},
    {'\'', "M0 0 L0 3.2"},
    {':', "M0 3.6 L0 3.6 | M0 10 L0 10"},
    {';', "M0.7 3.6 L0.7 3.6 | M0.7 9.5 L0 11.6"},
    {'"', "M0 0 L0 3.2 M3 0 L3 3.2"},
    {'(', "A5.2 5 4.6 6.4 -118 -242"},
    {')', "A0 5 4.6 6.4 -62 62"},
    {'/', "M5.4 -0.4 L0 10.4"},
    {'+', "M0 5.5 L6.4 5.5 M3.2 2.3 L3.2 8.7"},
    {'=', "M0 3.9 L6.2 3.9 M0 7.1 L6.2 7.1"},
};

constexpr double kUnitX = 2.65;    // pixels per grid unit across (a little condensed)
constexpr double kUnitY = 3.0;     // and down
constexpr double kPen = 4.1;       // pen radius in pixels
constexpr double kCapRow = 5.0;    // pixel row of the cap line's centre
constexpr int kSideBearing = 2;    // blank columns each side of the strokes

using Segment = StrokeLine;

std::vector<Segment> Parse(const char* path) {
    std::vector<Segment> out;
    bool have = false;
    double cx = 0, cy = 0;
    const char* s = path;
    auto number = [&]() {
        char* end = nullptr;
        double v = std::strtod(s, &end);
        s = end;
        return v;
    };
    auto lineTo = [&](double x, double y) {
        if (have) out.push_back({cx, cy, x, y});
        cx = x;
        cy = y;
        have = true;
    };
    while (*s) {
        const char c = *s++;
        switch (c) {
            case 'M': {
                double x = number(), y = number();
                cx = x;
                cy = y;
                have = true;
                out.push_back({x, y, x, y});  // a lone M is a dot
                break;
            }
            case 'L': {
                double x = number(), y = number();
                lineTo(x, y);
                break;
            }
            case 'V': lineTo(cx, number()); break;
            case 'H': lineTo(number(), cy); break;
            case 'A': {
                double ax = number(), ay = number(), rx = number(), ry = number(), a0 = number(), a1 = number();
                const int steps = std::max(4, static_cast<int>(std::fabs(a1 - a0) / 7.5));
                for (int k = 0; k <= steps; ++k) {
                    double t = (a0 + (a1 - a0) * k / steps) * M_PI / 180.0;
                    lineTo(ax + rx * std::cos(t), ay + ry * std::sin(t));
                }
                break;
            }
            case '|': have = false; break;
            default: break;
        }
    }
    return out;
}

double SegmentDistance(const Segment& g, double x, double y) {
    const double dx = g.x1 - g.x0, dy = g.y1 - g.y0;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - g.x0) * dx + (y - g.y0) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = g.x0 + t * dx - x, ey = g.y0 + t * dy - y;
    return std::sqrt(ex * ex + ey * ey);
}

struct Glyph {
    char code;
    int width;
    std::vector<uint8_t> columns;  // width * kFontRows, column by column
};

Glyph DrawGlyph(const GlyphOutline& outline) {
    std::vector<Segment> segs = Parse(outline.path);
    double minX = 1e9, maxX = -1e9;
    for (const Segment& g : segs) {
        minX = std::min({minX, g.x0, g.x1});
        maxX = std::max({maxX, g.x0, g.x1});
    }
    // Into pixels: the leftmost stroke centre sits one pen radius and the
    // side bearing in from column 0.
    for (Segment& g : segs) {
        g.x0 = (g.x0 - minX) * kUnitX + kPen + kSideBearing;
        g.x1 = (g.x1 - minX) * kUnitX + kPen + kSideBearing;
        g.y0 = g.y0 * kUnitY + kCapRow;
        g.y1 = g.y1 * kUnitY + kCapRow;
    }
    Glyph glyph;
    glyph.code = outline.code;
    glyph.width = static_cast<int>(std::ceil((maxX - minX) * kUnitX + 2 * kPen)) + 2 * kSideBearing;
    glyph.columns.assign(static_cast<size_t>(glyph.width) * kFontRows, 0);
    constexpr int kSub = 4;
    for (int x = 0; x < glyph.width; ++x) {
        for (int y = 0; y < kFontRows; ++y) {
            double sum = 0;
            int inside = 0;
            for (int sy = 0; sy < kSub; ++sy) {
                for (int sx = 0; sx < kSub; ++sx) {
                    const double px = x + (sx + 0.5) / kSub, py = y + (sy + 0.5) / kSub;
                    double d = 1e9;
                    for (const Segment& g : segs) d = std::min(d, SegmentDistance(g, px, py));
                    if (d < kPen) {
                        const double q = d / kPen;
                        sum += std::sqrt(1.0 - q * q);
                        ++inside;
                    }
                }
            }
            // Pixels less than a third covered stay see-through; the others
            // take the mean tube height, never lower than a low rim value.
            if (inside * 3 < kSub * kSub) continue;
            const double h = sum / (kSub * kSub);
            const int v = static_cast<int>(std::lround(56.0 + 199.0 * h));
            glyph.columns[static_cast<size_t>(x) * kFontRows + y] = static_cast<uint8_t>(std::clamp(v, 2, 255));
        }
    }
    return glyph;
}

}  // namespace

std::vector<StrokeLine> TextStrokes(const std::string& text, double unit, double pen, double gap, double x,
                                    double capY, double* endX) {
    std::vector<StrokeLine> out;
    for (char c : text) {
        if (c == ' ') {
            x += unit * 4.0;
            continue;
        }
        const GlyphOutline* g = nullptr;
        for (const GlyphOutline& o : kGlyphs)
            if (o.code == c) g = &o;
        if (!g) continue;
        std::vector<Segment> segs = Parse(g->path);
        double minX = 1e9, maxX = -1e9;
        for (const Segment& s : segs) {
            minX = std::min({minX, s.x0, s.x1});
            maxX = std::max({maxX, s.x0, s.x1});
        }
        for (const Segment& s : segs)
            out.push_back({(s.x0 - minX) * unit + pen + x, s.y0 * unit + capY, (s.x1 - minX) * unit + pen + x,
                           s.y1 * unit + capY});
        x += (maxX - minX) * unit + 2 * pen + gap;
    }
    if (endX) *endX = x - gap;
    return out;
}

std::string WireFontCharacters() {
    std::string s;
    for (const GlyphOutline& g : kGlyphs) s += g.code;
    return s;
}

std::vector<uint8_t> BuildWireFont() {
    std::vector<uint8_t> out(1068, 0);
    const int count = static_cast<int>(sizeof kGlyphs / sizeof kGlyphs[0]);
    out[1] = kFontRows - 1;
    out[3] = static_cast<uint8_t>(count + 1);
    const Palette title = TitleLookPalette();
    for (int i = 0; i < 256; ++i) {
        out[300 + 3 * i] = title.c[i].r;
        out[301 + 3 * i] = title.c[i].g;
        out[302 + 3 * i] = title.c[i].b;
    }
    for (const GlyphOutline& outline : kGlyphs) {
        Glyph g = DrawGlyph(outline);
        out.push_back(static_cast<uint8_t>(g.code));
        out.push_back(static_cast<uint8_t>(g.width - 1));
        out.insert(out.end(), g.columns.begin(), g.columns.end());
    }
    return out;
}

}  // namespace forge
