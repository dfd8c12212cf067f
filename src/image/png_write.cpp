// png_write.cpp -- PNG files of the display: shots and contact sheets.
//
// The 320x200 picture is written as it is held, one palette index per
// pixel, with the DAC as the file's 256-entry palette; text screens and
// contact sheets are plain 8-bit RGB.
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "image/png_write.h"

namespace nebula::image {

namespace {

// libpng's own handlers print to standard error; the caller reports instead.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// Where the picture is written: a new file beside `file`, renamed over it
// once it is whole, so that a full disk or a stopped run never leaves part
// of a picture under the name, nor destroys what was there. A name that is
// no plain file (a device, a FIFO) is written straight. The temporary
// file's name in `*temp` ("" when there is none).
std::FILE* OpenTarget(const std::string& file, std::string* temp) {
    temp->clear();
    struct stat st;
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return std::fopen(file.c_str(), "wb");
    const std::filesystem::path path(file);
    std::string name = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return nullptr;
    // The permissions a plain create would give (mkstemp gives 0600).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        ::unlink(name.c_str());
        return nullptr;
    }
    *temp = name;
    return f;
}

bool WritePng(const std::string& file, int width, int height, int colourType, int bytesPerPixel,
              const uint8_t* data, const uint8_t palette8[256][3], std::string* error) {
    errno = 0;
    std::string temp;
    std::FILE* f = OpenTarget(file, &temp);
    if (!f) {
        *error = file + ": " + std::strerror(errno);
        return false;
    }
    // Whatever fails from here leaves no temporary file behind.
    struct Cleanup {
        const std::string& temp;
        bool keep = false;
        ~Cleanup() {
            if (!keep && !temp.empty()) ::unlink(temp.c_str());
        }
    } cleanup{temp};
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
    if (std::fclose(f) != 0 || (!temp.empty() && ::rename(temp.c_str(), file.c_str()) != 0)) {
        *error = file + ": " + std::strerror(errno);
        return false;
    }
    cleanup.keep = true;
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
