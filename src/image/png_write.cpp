// png_write.cpp -- PNG files of the display: shots and contact sheets.
//
// The 320x200 picture is written as it is held, one palette index per
// pixel, with the DAC as the file's 256-entry palette; text screens and
// contact sheets are plain 8-bit RGB.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "image/png_write.h"

namespace nebula::image {

namespace {

// libpng's own handlers print to standard error; the caller reports instead.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

bool WritePng(const std::string& file, int width, int height, int colourType, int bytesPerPixel,
              const uint8_t* data, const uint8_t palette8[256][3], std::string* error) {
    errno = 0;
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        *error = file + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        *error = file + ": out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        *error = file + ": " + (errno ? std::strerror(errno) : "cannot write the PNG");
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color colours[256];
        for (int i = 0; i < 256; ++i) colours[i] = {palette8[i][0], palette8[i][1], palette8[i][2]};
        png_set_PLTE(png, info, colours, 256);
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, data + static_cast<size_t>(y) * width * bytesPerPixel);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0) {
        *error = file + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

bool WriteIndexedPng(const std::string& file, int width, int height, const uint8_t* pixels,
                     const uint8_t palette8[256][3], std::string* error) {
    return WritePng(file, width, height, PNG_COLOR_TYPE_PALETTE, 1, pixels, palette8, error);
}

bool WriteRgbPng(const std::string& file, int width, int height, const uint8_t* rgb, std::string* error) {
    return WritePng(file, width, height, PNG_COLOR_TYPE_RGB, 3, rgb, nullptr, error);
}

bool WriteRgbaPng(const std::string& file, int width, int height, const uint8_t* rgba, std::string* error) {
    return WritePng(file, width, height, PNG_COLOR_TYPE_RGBA, 4, rgba, nullptr, error);
}

}  // namespace nebula::image
