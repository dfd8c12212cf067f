// png_read.h -- reads back the PNG files the platform writes, palette and all.
#pragma once

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace platform_test {

struct Png {
    int width = 0, height = 0, colourType = -1;
    std::vector<uint8_t> palette;  // 3 bytes per entry, indexed images only
    std::vector<uint8_t> pixels;   // rows, 1 (indexed) or 3 (RGB) bytes per pixel

    bool Load(const std::string& file) {
        *this = Png{};
        std::FILE* f = std::fopen(file.c_str(), "rb");
        if (!f) return false;
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_read_struct(&png, &info, nullptr);
            std::fclose(f);
            return false;
        }
        png_init_io(png, f);
        png_read_info(png, info);
        width = static_cast<int>(png_get_image_width(png, info));
        height = static_cast<int>(png_get_image_height(png, info));
        colourType = png_get_color_type(png, info);
        png_colorp colours;
        int count = 0;
        if (png_get_PLTE(png, info, &colours, &count))
            for (int i = 0; i < count; ++i) palette.insert(palette.end(), {colours[i].red, colours[i].green, colours[i].blue});
        const size_t rowBytes = png_get_rowbytes(png, info);
        pixels.resize(rowBytes * height);
        for (int y = 0; y < height; ++y) png_read_row(png, &pixels[y * rowBytes], nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return true;
    }
    // RGB of pixel (x, y) of an RGB image.
    std::vector<int> Rgb(int x, int y) const {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

}  // namespace platform_test
