// picture_scaler.h -- the window's picture, scaled in our own code.
//
// Where there is no GPU, presenting is the window's main cost, so the
// window draws its whole output itself: the picture (320x200, or the
// 640x400 text screen) enlarged into its 4:3 area, centred, with black
// bars around it and the keyboard lamps. Every source pixel becomes a
// block of whole output pixels, except the one output row or column that
// straddles two source pixels, which mixes the two by how much of it each
// covers: sharp pixels at any size, rows all the same height to within
// one mixed line, as a whole-number enlargement shrunk a little would give.
#pragma once

#include <cstdint>
#include <vector>

namespace nebula::plat {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The 4:3 area of an output of ow x oh pixels, centred.
Rect PictureArea(int ow, int oh);

// The three lamps Num, Caps and Scroll Lock, left to right: in the bar
// below or beside the picture when it has room for them, else over the
// picture's bottom-right corner. Sized from the output height.
struct LampLayout {
    Rect lamps[3];
};
LampLayout LampsAt(int ow, int oh, const Rect& area);

// Which source pixel(s) each output pixel of one axis takes: `first` and
// the share of it (0..256, out of 256; the rest from first + 1).
struct AxisMap {
    std::vector<int> first;
    std::vector<uint16_t> share;
};
AxisMap MapAxis(int sourceSize, int outputSize);

// Scales a source of sw x sh 32-bit pixels (any 8-bit-per-channel layout)
// into the area of the output, whose rows are `pitch` pixels apart; the
// rest of the output is left alone. `cache` keeps the axis maps between
// calls of the same size and the source last scaled: while the output
// still holds that picture (the caller says so with `outputKept`), rows
// whose source rows have not changed are not written again.
struct ScalerCache {
    int sw = 0, sh = 0, w = 0, h = 0;
    AxisMap columns, rows;
    struct Run {
        int first;        // source pixel
        int copies;       // output pixels that are it alone
        uint16_t share;   // then one mixed with the next, this share of it (0: none)
    };
    std::vector<Run> runs;  // the columns as runs
    std::vector<uint32_t> upper, lower;  // source rows enlarged across
    int upperRow = -1, lowerRow = -1;
    std::vector<uint32_t> previous;     // the source last scaled
    std::vector<uint8_t> rowChanged;    // per source row, this time
};
void ScalePicture(const uint32_t* source, int sw, int sh, uint32_t* output, int pitch, const Rect& area,
                  ScalerCache& cache, bool outputKept = false);

// Fills a rectangle of the output with one pixel value (clipped to ow x oh).
void FillRect(uint32_t* output, int pitch, int ow, int oh, const Rect& r, uint32_t value);

}  // namespace nebula::plat
