// wav_writer.h -- writes the music that was played to a WAV file.
#pragma once

#include <cstdint>
#include <string>

namespace nebula::sound {

struct WavWriter {
    int fd = -1;
    std::string path;
    int rate = 44100;
    int channels = 2;
    int bits = 16;              // 8-bit WAV data is unsigned, 16-bit signed
    bool stream = false;        // a pipe or terminal: the header cannot be rewritten
    uint64_t dataBytes = 0;     // sample bytes on file
    bool failed = false;        // a write went wrong; nothing more is written
    std::string error;          // what went wrong, for the one line that reports it
};

// Creates the file and writes its header; false with a one-line reason if
// the file cannot be created or written. A file that cannot be rewritten
// (a pipe, a terminal) gets a header that gives the largest sizes, as a
// stream of unknown length, and the samples after it.
bool WavOpen(WavWriter& w, const std::string& path, int rate, int channels, int bits, std::string* error);
// Appends samples. After every write the header gives exactly the sample
// bytes on file, so that a run that is stopped or killed at any point
// leaves a file that plays up to there. False (with `error` set) on the
// write that fails: the file is cut back to the whole sample frames that
// reached it (an even number of bytes, so no pad byte is needed) and the
// header says so; after a failure nothing more is written.
bool WavWrite(WavWriter& w, const uint8_t* data, size_t bytes);
// Pads an odd data chunk, finishes the header and closes; false if
// anything could not be written.
bool WavClose(WavWriter& w, std::string* error);

}  // namespace nebula::sound
