// png_write.h -- PNG files: the shots, the contact sheets, the forge's previews and the icon.
//
// Each writes the whole file, or returns false with the reason in `error`.
#pragma once

#include <cstdint>
#include <string>

namespace nebula::image {

// One palette index per pixel, with `palette8` (8-bit values) as the file's
// 256-entry palette.
bool WriteIndexedPng(const std::string& file, int width, int height, const uint8_t* pixels,
                     const uint8_t palette8[256][3], std::string* error);
// 8-bit RGB, rows top to bottom.
bool WriteRgbPng(const std::string& file, int width, int height, const uint8_t* rgb, std::string* error);
// 8-bit RGBA, straight alpha (the icon).
bool WriteRgbaPng(const std::string& file, int width, int height, const uint8_t* rgba, std::string* error);

}  // namespace nebula::image
