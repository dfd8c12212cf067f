// wav_writer.h -- writes the music that was played to a WAV file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace nebula::sound {

struct WavWriter {
    std::FILE* file = nullptr;
    std::string path;
    int rate = 44100;
    int channels = 2;
    int bits = 16;              // 8-bit WAV data is unsigned, 16-bit signed
    uint64_t dataBytes = 0;
    uint64_t headerBytes = 0;   // the data size the header on file gives
    bool failed = false;        // a write went wrong; nothing more is written
    std::string error;          // what went wrong, for the one line that reports it
};

// Creates the file and writes its header; false with a one-line reason if
// the file cannot be created or written.
bool WavOpen(WavWriter& w, const std::string& path, int rate, int channels, int bits, std::string* error);
// Appends samples. About once a second of sound the header is rewritten
// with the sizes of what has reached the file, so that a run that is
// killed leaves a file that plays up to that point. False (with `error`
// set) on the write that fails; after a failure nothing more is written.
bool WavWrite(WavWriter& w, const uint8_t* data, size_t bytes);
// Finishes the header and closes; false if anything could not be written.
bool WavClose(WavWriter& w, std::string* error);

}  // namespace nebula::sound
