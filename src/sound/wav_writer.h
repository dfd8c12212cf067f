// wav_writer.h -- writes the music that was played to a WAV file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace nebula::sound {

struct WavWriter {
    std::FILE* file = nullptr;
    int rate = 44100;
    int channels = 2;
    int bits = 16;            // 8-bit WAV data is unsigned, 16-bit signed
    uint64_t dataBytes = 0;
    bool failed = false;      // a write went wrong; reported at the close
};

// Creates the file with a header whose sizes are filled in by WavClose.
bool WavOpen(WavWriter& w, const std::string& path, int rate, int channels, int bits, std::string* error);
void WavWrite(WavWriter& w, const uint8_t* data, size_t bytes);
// Finishes the header and closes; false if anything could not be written.
bool WavClose(WavWriter& w, std::string* error);

}  // namespace nebula::sound
