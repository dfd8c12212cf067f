// pulse_output.h -- the sound output through a PulseAudio server (or
// PipeWire's PulseAudio service), which can say how long a sample written
// now takes to be heard.
//
// SDL's own PulseAudio output keeps that figure to itself, so the picture
// could follow only what SDL had handed on; written here, the server's
// latency (its buffer and the sink's) is counted in the sample being heard.
#pragma once

#include <cstdint>
#include <string>

namespace nebula::sound {

struct PulseOutput;

// A playback stream of `rate` Hz, `channels` channels, 8-bit unsigned or
// 16-bit signed samples, asking the server to keep about `bufferFrames`
// queued. Null with the server's reason when there is no server to talk to
// (or the build has no PulseAudio client library).
PulseOutput* PulseOpen(int rate, int channels, int bits, int bufferFrames, std::string* why);
// Writes the samples; blocks while the server's buffer is full. False with
// the reason when the stream is gone.
bool PulseWrite(PulseOutput* out, const uint8_t* data, size_t bytes, std::string* why);
// Microseconds until the last sample written is heard; -1 if unknown.
int64_t PulseLatencyUs(PulseOutput* out);
void PulseClose(PulseOutput* out);

}  // namespace nebula::sound
