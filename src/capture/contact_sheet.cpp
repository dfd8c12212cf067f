// contact_sheet.cpp -- the whole run at a glance, in one picture.
//
// The headless back-end hands over the display every three seconds of
// display ticks (and once more at the exit); each is kept as a half-size
// 160x100 thumbnail (the 640x400 text screen at a quarter), and at the end
// they are laid out six to a row on a dark sheet, each with its tick and
// the time it stands for printed underneath in the 8x8 font.
#include <algorithm>
#include <cstdio>

#include "capture/contact_sheet.h"

#include "art/font8x8.h"
#include "image/png_write.h"
#include "platform/private/platform_internal.h"

namespace nebula::plat {

namespace {

constexpr int kThumbWidth = 160, kThumbHeight = 100;
constexpr int kColumns = 6;
constexpr int kGap = 8;                    // around and between thumbnails
constexpr int kLabelHeight = 12;           // under each thumbnail
constexpr uint8_t kSheet[3] = {28, 28, 32};
constexpr uint8_t kLabel[3] = {200, 200, 200};

struct Thumb {
    int64_t tick;
    std::vector<uint8_t> rgb;  // kThumbWidth x kThumbHeight
};
std::vector<Thumb> thumbs;

// Averages each block of the picture that becomes one thumbnail pixel.
void Shrink(const std::vector<uint8_t>& rgb, int width, int height, std::vector<uint8_t>* out) {
    const int fx = width / kThumbWidth, fy = height / kThumbHeight, n = fx * fy;
    out->resize(kThumbWidth * kThumbHeight * 3);
    for (int y = 0; y < kThumbHeight; ++y)
        for (int x = 0; x < kThumbWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < fy; ++dy)
                    for (int dx = 0; dx < fx; ++dx)
                        sum += rgb[((static_cast<size_t>(y) * fy + dy) * width + x * fx + dx) * 3 + c];
                (*out)[(static_cast<size_t>(y) * kThumbWidth + x) * 3 + c] = static_cast<uint8_t>((sum + n / 2) / n);
            }
}

void PutText(std::vector<uint8_t>& sheet, int sheetWidth, int x, int y, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
        for (int r = 0; r < 8; ++r) {
            const uint8_t bits = RomFont8x8[text[i] & 0x7F][r];
            for (int k = 0; k < 8; ++k)
                if (bits & (0x80 >> k)) {
                    uint8_t* p = &sheet[((static_cast<size_t>(y) + r) * sheetWidth + x + i * 8 + k) * 3];
                    p[0] = kLabel[0], p[1] = kLabel[1], p[2] = kLabel[2];
                }
        }
}

}  // namespace

void ContactSheetReset() { thumbs.clear(); }

void ContactSheetAdd(int64_t tick) {
    std::vector<uint8_t> rgb;
    int w, h;
    RenderDisplay(tick, &rgb, &w, &h);
    Thumb t{tick, {}};
    Shrink(rgb, w, h, &t.rgb);
    thumbs.push_back(std::move(t));
}

bool ContactSheetWrite(const std::string& file, std::string* error) {
    const int n = static_cast<int>(thumbs.size());
    const int columns = n < kColumns ? (n > 0 ? n : 1) : kColumns;
    const int rows = n > 0 ? (n + kColumns - 1) / kColumns : 1;
    const int cellWidth = kThumbWidth + kGap, cellHeight = kThumbHeight + kLabelHeight + kGap;
    const int width = kGap + columns * cellWidth, height = kGap + rows * cellHeight;
    std::vector<uint8_t> sheet(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < sheet.size(); i += 3) sheet[i] = kSheet[0], sheet[i + 1] = kSheet[1], sheet[i + 2] = kSheet[2];

    for (int i = 0; i < n; ++i) {
        const int x0 = kGap + (i % kColumns) * cellWidth, y0 = kGap + (i / kColumns) * cellHeight;
        for (int y = 0; y < kThumbHeight; ++y)
            std::copy_n(&thumbs[i].rgb[static_cast<size_t>(y) * kThumbWidth * 3], kThumbWidth * 3,
                        &sheet[((static_cast<size_t>(y0) + y) * width + x0) * 3]);
        // "tick 2310  0:33.0": the tick and its time at 70 ticks a second.
        const int64_t tenths = thumbs[i].tick * 10 / 70;
        char label[40];
        std::snprintf(label, sizeof label, "tick %lld  %lld:%02lld.%lld", static_cast<long long>(thumbs[i].tick),
                      static_cast<long long>(tenths / 600), static_cast<long long>(tenths / 10 % 60),
                      static_cast<long long>(tenths % 10));
        PutText(sheet, width, x0, y0 + kThumbHeight + 3, label);
    }
    return image::WriteRgbPng(file, width, height, sheet.data(), error);
}

}  // namespace nebula::plat
