// png_read.h -- reads back the PNG files the program writes, for the tests.
//
// An 8-bit palette image keeps its indices and its palette as stored, so a
// test can check both the pixels and the colours the DAC gave them; every
// other image is widened to 8-bit RGB.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace test_support {

struct Png {
    int width = 0, height = 0;
    int colourType = -1;           // as stored: PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_RGB, ...
    bool indexed = false;          // an 8-bit palette image: pixels are indices
    std::vector<uint8_t> palette;  // 3 bytes per entry as stored, indexed images only
    std::vector<uint8_t> pixels;   // rows, 1 byte (indexed) or 3 bytes (RGB) per pixel

    // Replaces what was held; false (and nothing held) on a missing or bad file.
    bool Load(const std::string& file) {
        *this = Png{};
        std::FILE* f = std::fopen(file.c_str(), "rb");
        if (!f) return false;
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // libpng reports a bad file by jumping back here. Past this point only
        // plain locals are made, so the jump skips no destructor.
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_read_struct(&png, &info, nullptr);
            std::fclose(f);
            *this = Png{};
            return false;
        }
        png_init_io(png, f);
        png_read_info(png, info);
        width = static_cast<int>(png_get_image_width(png, info));
        height = static_cast<int>(png_get_image_height(png, info));
        colourType = png_get_color_type(png, info);
        indexed = colourType == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8;
        if (indexed) {
            png_colorp colours = nullptr;
            int count = 0;
            if (png_get_PLTE(png, info, &colours, &count))
                for (int i = 0; i < count; ++i)
                    palette.insert(palette.end(), {colours[i].red, colours[i].green, colours[i].blue});
        } else {
            png_set_expand(png);
            png_set_strip_16(png);
            png_set_strip_alpha(png);
            png_set_gray_to_rgb(png);
        }
        const int passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
        const size_t rowBytes = png_get_rowbytes(png, info);
        pixels.assign(rowBytes * height, 0);
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < height; ++y) png_read_row(png, pixels.data() + rowBytes * y, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return true;
    }

    // The palette index of pixel (x, y) of an indexed image.
    uint8_t Index(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    // The colour of pixel (x, y) as 8-bit RGB; for an indexed image through
    // its palette, an index beyond the stored entries showing black.
    std::vector<int> Rgb(int x, int y) const {
        if (indexed) {
            const size_t entry = 3 * static_cast<size_t>(Index(x, y));
            if (entry + 2 >= palette.size()) return {0, 0, 0};
            return {palette[entry], palette[entry + 1], palette[entry + 2]};
        }
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

}  // namespace test_support
