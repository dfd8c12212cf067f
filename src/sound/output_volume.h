// output_volume.h -- the loudness of the sound output (--volume).
//
// Scales the samples on their way to the sound device only: the module's
// own levels, the volume bars the scenes read and the WAV recording stay
// as they are.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nebula::sound {

// Scales `bytes` of samples (16-bit signed in the machine's order, or
// 8-bit unsigned around 0x80) to `volume` percent, 0 to 100.
void ScaleToVolume(uint8_t* samples, size_t bytes, int bits, int volume);

}  // namespace nebula::sound
