// png_none.cpp -- the PNG writer where the build has no libpng (the browser
// build): every file is refused with the reason, and nothing is written.
#include "image/png_write.h"

namespace nebula::image {

namespace {

bool NoPng(const std::string& file, std::string* error) {
    *error = file + ": the browser build writes no PNG files";
    return false;
}

}  // namespace

bool WriteIndexedPng(const std::string& file, int, int, const uint8_t*, const uint8_t[256][3], std::string* error) {
    return NoPng(file, error);
}

bool WriteRgbPng(const std::string& file, int, int, const uint8_t*, std::string* error) { return NoPng(file, error); }

bool WriteRgbaPng(const std::string& file, int, int, const uint8_t*, std::string* error) { return NoPng(file, error); }

}  // namespace nebula::image
