// picture_scaler.cpp -- the window's picture, scaled in our own code.
//
// Each axis is mapped once per size: for output pixel i of n, covering
// source positions [i * s / n, (i + 1) * s / n), the source pixel it
// starts in and the share of that pixel. Source rows are enlarged across
// as they are needed (two are kept, for the mixed rows); each output row
// is then a copy of one of them, or a mix of the two. Shrinking (a text
// screen in a window smaller than 640x480) takes the nearest pixel.
#include "image/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace nebula::plat {

namespace {

// Mixes two pixels channel by channel, `share` (0..256) of a.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t share) {
    const uint32_t rest = 256 - share;
    const uint32_t rb = (((a & 0xFF00FFu) * share + (b & 0xFF00FFu) * rest) >> 8) & 0xFF00FFu;
    const uint32_t ga = ((((a >> 8) & 0xFF00FFu) * share + ((b >> 8) & 0xFF00FFu) * rest)) & 0xFF00FF00u;
    return rb | ga;
}

// Two rows mixed into a third, byte by byte: the compiler turns this loop
// into 16-bit vector multiplies (channels are bytes, share at most 256).
void MixRows(const uint32_t* __restrict a, const uint32_t* __restrict b, uint32_t* __restrict out, int pixels,
             uint32_t share) {
    const uint8_t* pa = reinterpret_cast<const uint8_t*>(a);
    const uint8_t* pb = reinterpret_cast<const uint8_t*>(b);
    uint8_t* po = reinterpret_cast<uint8_t*>(out);
    const uint16_t sa = static_cast<uint16_t>(share), sb = static_cast<uint16_t>(256 - share);
    for (int i = 0; i < 4 * pixels; ++i) po[i] = static_cast<uint8_t>((pa[i] * sa + pb[i] * sb) >> 8);
}

// A source row enlarged across by runs: each source pixel's copies, then
// the mixed pixel (if any) it shares with the next.
void EnlargeRow(const uint32_t* source, const std::vector<ScalerCache::Run>& runs, uint32_t* out) {
    for (const ScalerCache::Run& r : runs) {
        const uint32_t a = source[r.first];
        for (int k = 0; k < r.copies; ++k) *out++ = a;
        if (r.share) *out++ = Mix(a, source[r.first + 1], r.share);
    }
}

// The axis map of the columns as runs.
std::vector<ScalerCache::Run> Runs(const AxisMap& m) {
    std::vector<ScalerCache::Run> runs;
    for (size_t x = 0; x < m.first.size(); ++x) {
        if (runs.empty() || runs.back().first != m.first[x] || runs.back().share) runs.push_back({m.first[x], 0, 0});
        if (m.share[x] == 256)
            ++runs.back().copies;
        else
            runs.back().share = m.share[x];
    }
    return runs;
}

}  // namespace

Rect PictureArea(int ow, int oh) {
    Rect r;
    if (static_cast<int64_t>(ow) * 3 > static_cast<int64_t>(oh) * 4) {
        r.h = oh, r.w = (oh * 4 + 1) / 3;
    } else {
        r.w = ow, r.h = (ow * 3 + 2) / 4;
    }
    r.x = (ow - r.w) / 2, r.y = (oh - r.h) / 2;
    return r;
}

LampLayout LampsAt(int ow, int oh, const Rect& area) {
    const int lamp = std::max(12, oh / 36);  // 20 pixels at 720 lines
    const int space = lamp / 2;
    const int row = 3 * lamp + 4 * space;
    // In the bar below the picture, in the bar to its right, or over the
    // picture's corner; always at the bottom right of the output.
    int right = ow, bottom = oh;
    const bool roomBelow = oh - (area.y + area.h) >= lamp + 2 * space;
    const bool roomRight = ow - (area.x + area.w) >= row;
    if (!roomBelow && !roomRight) right = area.x + area.w, bottom = area.y + area.h;
    LampLayout l;
    for (int i = 0; i < 3; ++i) l.lamps[i] = {right - row + space + i * (lamp + space), bottom - lamp - space, lamp, lamp};
    return l;
}

AxisMap MapAxis(int sourceSize, int outputSize) {
    AxisMap m;
    m.first.resize(outputSize);
    m.share.resize(outputSize);
    const int64_t s = sourceSize, n = outputSize;
    for (int64_t i = 0; i < n; ++i) {
        if (n < s) {  // shrinking: the source pixel under the output pixel's centre
            m.first[i] = static_cast<int>(std::min(s - 1, (2 * i + 1) * s / (2 * n)));
            m.share[i] = 256;
            continue;
        }
        const int64_t start = i * s, end = (i + 1) * s;  // in units of 1/n source pixel
        const int64_t a = start / n, boundary = (a + 1) * n;
        m.first[i] = static_cast<int>(a);
        m.share[i] = end <= boundary || a + 1 >= s ? 256 : static_cast<uint16_t>((boundary - start) * 256 / s);
        // Less than 1/256 of it in the pixel it starts in: the next one alone.
        if (m.share[i] == 0) m.first[i] = static_cast<int>(a + 1), m.share[i] = 256;
    }
    return m;
}

void ScalePicture(const uint32_t* source, int sw, int sh, uint32_t* output, int pitch, const Rect& area,
                  ScalerCache& c, bool outputKept) {
    if (area.w <= 0 || area.h <= 0) return;
    if (c.sw != sw || c.sh != sh || c.w != area.w || c.h != area.h) {
        outputKept = false;
        c.sw = sw, c.sh = sh, c.w = area.w, c.h = area.h;
        c.columns = MapAxis(sw, area.w);
        c.runs = Runs(c.columns);
        c.rows = MapAxis(sh, area.h);
        c.upper.assign(area.w, 0);
        c.lower.assign(area.w, 0);
    }
    c.upperRow = c.lowerRow = -1;  // the source changes between calls
    const size_t pixels = static_cast<size_t>(sw) * sh;
    if (c.previous.size() != pixels) outputKept = false;
    c.rowChanged.assign(sh + 1, 1);  // one past the end, for the last mixed row's partner
    if (outputKept)
        for (int r = 0; r < sh; ++r)
            c.rowChanged[r] = std::memcmp(source + static_cast<size_t>(r) * sw, c.previous.data() + static_cast<size_t>(r) * sw,
                                          sizeof(uint32_t) * sw) != 0;
    c.previous.assign(source, source + pixels);
    const auto enlarge = [&](int row, std::vector<uint32_t>& into) {
        EnlargeRow(source + static_cast<size_t>(row) * sw, c.runs, into.data());
    };
    // Rows come in order: `upper` holds the row an output row starts in,
    // `lower` the one after it, for the mixed rows.
    for (int y = 0; y < area.h; ++y) {
        uint32_t* out = output + static_cast<size_t>(area.y + y) * pitch + area.x;
        const int row = c.rows.first[y];
        const uint32_t share = c.rows.share[y];
        if (!c.rowChanged[row] && (share == 256 || !c.rowChanged[row + 1])) continue;  // still there
        if (c.upperRow != row) {
            if (c.lowerRow == row) {
                std::swap(c.upper, c.lower);
                c.lowerRow = -1;
            } else {
                enlarge(row, c.upper);
            }
            c.upperRow = row;
        }
        if (share == 256) {
            std::memcpy(out, c.upper.data(), sizeof(uint32_t) * area.w);
            continue;
        }
        if (c.lowerRow != row + 1) {
            enlarge(row + 1, c.lower);
            c.lowerRow = row + 1;
        }
        MixRows(c.upper.data(), c.lower.data(), out, area.w, share);
    }
}

void FillRect(uint32_t* output, int pitch, int ow, int oh, const Rect& r, uint32_t value) {
    const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.w, ow);
    const int y0 = std::max(r.y, 0), y1 = std::min(r.y + r.h, oh);
    for (int y = y0; y < y1; ++y) std::fill(output + static_cast<size_t>(y) * pitch + x0, output + static_cast<size_t>(y) * pitch + x1, value);
}

}  // namespace nebula::plat
