// ffv1_encoder.h -- our own FFV1 encoder for the lossless recording: version 3
// of the format defined by RFC 9043, RGB pictures (the JPEG 2000 reversible
// colour transform, 8 bits), Golomb-Rice coding, every frame a key frame
// cut into independent slices.
#pragma once

#include <cstdint>
#include <vector>

namespace nebula::plat {

// The frame size and how it is cut into slices.
struct Ffv1Format {
    int width = 0, height = 0;
    int hSlices = 4, vSlices = 4;
};
// The slicing for a frame size: at least 4x4 slices, more for large frames.
Ffv1Format Ffv1FormatFor(int width, int height);

// The configuration record that goes with the stream (the container's codec
// private data): the parameters that all frames share.
std::vector<uint8_t> Ffv1ConfigurationRecord(const Ffv1Format& format);

// Encodes one picture of 0x00RRGGBB pixels, `stride` pixels apart, as one
// key frame into `out` (its old contents replaced). The bytes depend only on
// the picture.
void Ffv1EncodeFrame(const Ffv1Format& format, const uint32_t* pixels, int stride, std::vector<uint8_t>* out);

}  // namespace nebula::plat
