// pcx_encode.cpp -- 256-colour PCX files of the forge's pictures.
//
// Standard run-length coding, one scan line at a time: a run of 2 to 63
// equal pixels, or any single pixel of C0h or above, is the count byte
// C0h + n followed by the value; other single pixels are stored as they
// are. The 768-byte palette follows a 0Ch marker at the very end of the
// file, its 6-bit colours widened to 8 bits.
//
// An archive slot has a fixed length and the demo's loader takes the palette
// from the slot's last 768 bytes. A picture whose code is shorter is not
// padded with loose bytes between the code and the marker (readers that
// take the palette from just after the picture data would then miss it):
// its code itself is lengthened, by coding single pixels as runs of one and
// splitting the longest runs, which decodes to the same pixels in every
// reader. A picture whose code is too long for its slot is made flatter
// along its rows until it fits.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <queue>

#include "forge/art.h"
#include "platform/platform.h"

namespace forge {

Picture MakePicture(int x0, int y0, int width, int height, uint8_t fill) {
    Picture p;
    p.x0 = x0;
    p.y0 = y0;
    p.width = width;
    p.height = height;
    p.pixels.assign(static_cast<size_t>(width) * height, fill);
    return p;
}

namespace {

constexpr int kHeaderBytes = 128;
constexpr int kPaletteBytes = 769;  // marker and 256 colours

void Put16(std::vector<uint8_t>& out, size_t at, int v) {
    out[at] = static_cast<uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

void CodeRow(const uint8_t* row, int width, std::vector<uint8_t>& out) {
    int i = 0;
    while (i < width) {
        const uint8_t v = row[i];
        int n = 1;
        while (i + n < width && row[i + n] == v && n < 63) ++n;
        if (n > 1 || v >= 0xC0) {
            out.push_back(static_cast<uint8_t>(0xC0 + n));
            out.push_back(v);
        } else {
            out.push_back(v);
        }
        i += n;
    }
}

int CodedRowBytes(const uint8_t* row, int width) {
    int bytes = 0, i = 0;
    while (i < width) {
        const uint8_t v = row[i];
        int n = 1;
        while (i + n < width && row[i + n] == v && n < 63) ++n;
        bytes += (n > 1 || v >= 0xC0) ? 2 : 1;
        i += n;
    }
    return bytes;
}

std::vector<uint8_t> Header(const Picture& p) {
    std::vector<uint8_t> h(kHeaderBytes, 0);
    h[0] = 10;  // manufacturer
    h[1] = 5;   // version: 256-colour palette at the end
    h[2] = 1;   // run-length coding
    h[3] = 8;   // bits per pixel
    Put16(h, 4, p.x0);
    Put16(h, 6, p.y0);
    Put16(h, 8, p.x0 + p.width - 1);
    Put16(h, 10, p.y0 + p.height - 1);
    Put16(h, 12, 320);  // resolution
    Put16(h, 14, 200);
    h[65] = 1;  // planes
    Put16(h, 66, p.width);
    Put16(h, 68, 1);  // colour palette
    Put16(h, 70, 320);
    Put16(h, 72, 200);
    return h;
}

void AppendPalette(const Picture& p, std::vector<uint8_t>& out) {
    out.push_back(0x0C);
    for (const Rgb& c : p.palette.c) {
        for (uint8_t v : {c.r, c.g, c.b}) out.push_back(nebula::PlatformDacTo8Bits(v));
    }
}

int ColourDistance(const Palette& pal, uint8_t a, uint8_t b) {
    return std::abs(pal.c[a].r - pal.c[b].r) + std::abs(pal.c[a].g - pal.c[b].g) +
           std::abs(pal.c[a].b - pal.c[b].b);
}

// One pass over every row: each run no longer than `limit` takes the value of
// the neighbouring run whose colour is closer.
void MergeShortRuns(Picture& p, int limit) {
    struct Run {
        int start, length;
        uint8_t value;
    };
    std::vector<Run> runs;
    for (int y = 0; y < p.height; ++y) {
        uint8_t* row = &p.pixels[static_cast<size_t>(y) * p.width];
        runs.clear();
        for (int x = 0; x < p.width;) {
            int n = 1;
            while (x + n < p.width && row[x + n] == row[x]) ++n;
            runs.push_back({x, n, row[x]});
            x += n;
        }
        for (size_t k = 0; k < runs.size(); ++k) {
            if (runs[k].length > limit || runs.size() == 1) continue;
            const int left = k > 0 ? ColourDistance(p.palette, runs[k].value, runs[k - 1].value) : 1 << 20;
            const int right =
                k + 1 < runs.size() ? ColourDistance(p.palette, runs[k].value, runs[k + 1].value) : 1 << 20;
            const uint8_t v = left <= right ? runs[k - 1].value : runs[k + 1].value;
            std::memset(row + runs[k].start, v, runs[k].length);
            runs[k].value = v;
        }
    }
}

int CodedPictureBytes(const Picture& picture) {
    int bytes = 0;
    for (int y = 0; y < picture.height; ++y)
        bytes += CodedRowBytes(&picture.pixels[static_cast<size_t>(y) * picture.width], picture.width);
    return bytes;
}

}  // namespace

std::vector<uint8_t> EncodePcx(const Picture& picture) {
    std::vector<uint8_t> out = Header(picture);
    for (int y = 0; y < picture.height; ++y)
        CodeRow(&picture.pixels[static_cast<size_t>(y) * picture.width], picture.width, out);
    AppendPalette(picture, out);
    return out;
}

int SimplifyToFit(Picture& picture, int room) {
    int steps = 0;
    // At a limit of the picture's width every row is one colour: nothing
    // flatter is possible.
    while (kHeaderBytes + CodedPictureBytes(picture) + kPaletteBytes > room && steps < picture.width) {
        ++steps;
        MergeShortRuns(picture, steps);
    }
    return steps;
}

std::vector<uint8_t> PcxEntry(const Picture& picture, int room) {
    // Each maximal run (up to 63 pixels) of each row is a segment, coded as
    // `parts` runs of nearly equal length. A segment of one pixel below C0h
    // is a plain byte unless `asRun`; with `literalFirst` a segment's first
    // pixel is a plain byte and its other parts share the rest.
    struct Seg {
        int length;
        uint8_t value;
        int parts = 1;
        bool asRun = false;
        bool literalFirst = false;
    };
    auto plain = [](const Seg& g) { return g.length == 1 && g.value < 0xC0 && !g.asRun; };
    auto cost = [&](const Seg& g) {
        if (plain(g)) return 1;
        return g.literalFirst ? 1 + 2 * (g.parts - 1) : 2 * g.parts;
    };
    std::vector<Seg> segs;
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* row = &picture.pixels[static_cast<size_t>(y) * picture.width];
        for (int i = 0; i < picture.width;) {
            int n = 1;
            while (i + n < picture.width && row[i + n] == row[i] && n < 63) ++n;
            segs.push_back({n, row[i]});
            i += n;
        }
    }
    int code = 0;
    for (const Seg& g : segs) code += cost(g);
    int extra = room - kHeaderBytes - kPaletteBytes - code;
    if (extra < 0) return {};
    // Plain single pixels become runs of one (one byte more each)...
    for (Seg& g : segs) {
        if (extra == 0) break;
        if (plain(g)) {
            g.asRun = true;
            --extra;
        }
    }
    // ...then the longest runs are split in two (two bytes more each)...
    std::priority_queue<std::pair<int, size_t>> longest;  // (part length, segment)
    for (size_t k = 0; k < segs.size(); ++k)
        if (segs[k].length >= 2) longest.push({segs[k].length, k});
    while (extra >= 2 && !longest.empty()) {
        const size_t k = longest.top().second;
        longest.pop();
        Seg& g = segs[k];
        ++g.parts;
        extra -= 2;
        if (g.parts < g.length) longest.push({g.length / g.parts, k});
    }
    // ...and an odd byte left over splits one run into a plain pixel and runs.
    if (extra == 1) {
        for (Seg& g : segs) {
            if (g.value < 0xC0 && g.parts < g.length) {
                ++g.parts;
                g.literalFirst = true;
                extra = 0;
                break;
            }
        }
    }
    if (extra != 0) return {};

    std::vector<uint8_t> out = Header(picture);
    auto runs = [&](int length, int parts, uint8_t v) {
        for (int p = 0; p < parts; ++p) {
            const int n = length / parts + (p < length % parts ? 1 : 0);
            out.push_back(static_cast<uint8_t>(0xC0 + n));
            out.push_back(v);
        }
    };
    for (const Seg& g : segs) {
        if (plain(g)) {
            out.push_back(g.value);
        } else if (g.literalFirst) {
            out.push_back(g.value);
            runs(g.length - 1, g.parts - 1, g.value);
        } else {
            runs(g.length, g.parts, g.value);
        }
    }
    AppendPalette(picture, out);
    if (static_cast<int>(out.size()) != room) return {};
    return out;
}

}  // namespace forge
