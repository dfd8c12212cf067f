// art_png.cpp -- PNG files for the forge's previews and the icon, written by the
// program's own PNG writer (image/png_write.h, the one the shots and contact
// sheets use).
#include <string>

#include "forge/art.h"
#include "image/png_write.h"

namespace forge {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    if (rgb.size() != static_cast<size_t>(width) * height * 3) return false;
    std::string error;
    return nebula::image::WriteRgbPng(path, width, height, rgb.data(), &error);
}

bool WriteRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (rgba.size() != static_cast<size_t>(width) * height * 4) return false;
    std::string error;
    return nebula::image::WriteRgbaPng(path, width, height, rgba.data(), &error);
}

}  // namespace forge
