// output_volume.cpp -- the loudness of the sound output (--volume).
//
// The factor is volume / 100 in 1/65536 steps, applied towards zero (or
// towards 0x80 for unsigned 8-bit samples), so 0 is exact silence and 100
// leaves the samples untouched.
#include "sound/output_volume.h"

#include <cstring>

namespace nebula::sound {

void ScaleToVolume(uint8_t* samples, size_t bytes, int bits, int volume) {
    if (volume >= 100) return;
    const int32_t factor = volume <= 0 ? 0 : volume * 65536 / 100;
    if (bits == 8) {
        for (size_t i = 0; i < bytes; ++i)
            samples[i] = static_cast<uint8_t>(0x80 + ((samples[i] - 0x80) * factor) / 65536);
        return;
    }
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        int16_t v;
        std::memcpy(&v, samples + i, 2);
        v = static_cast<int16_t>((v * factor) / 65536);
        std::memcpy(samples + i, &v, 2);
    }
}

}  // namespace nebula::sound
