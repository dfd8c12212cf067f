// s3m_writer.h -- writes Scream Tracker 3 modules from plain song data.
//
// Used by the music generator and by the tests, which build small fixture
// modules with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sound/score.h"

namespace forge {

// The file's markers, as the demo's score reader knows them.
using nebula::sound::kNoNote;
using nebula::sound::kNoteCut;
using nebula::sound::kNoVolume;
using nebula::sound::kOrderEnd;
using nebula::sound::kChannelUnused;

// A note byte: octave in the high nibble, semitone 0..11 in the low one.
constexpr uint8_t S3mNote(int octave, int semitone) {
    return static_cast<uint8_t>((octave << 4) | semitone);
}

struct S3mCell {
    uint8_t note = kNoNote;
    uint8_t instrument = 0;          // 1-based, 0 none
    uint8_t volume = kNoVolume;      // 0..64 or kNoVolume
    uint8_t command = 0;             // 1 = 'A' ... 26 = 'Z', 0 none
    uint8_t info = 0;
};

struct S3mPattern {
    S3mCell cells[64][32];           // [row][channel]
};

struct S3mSample {
    std::string name;                // up to 27 characters
    bool sixteenBit = false;
    std::vector<int16_t> data;       // signed; 8-bit samples use the range -128..127
    bool loop = false;
    uint32_t loopStart = 0, loopEnd = 0;  // in sample frames
    uint8_t volume = 64;
    uint32_t c2spd = 8363;
};

struct S3mSong {
    std::string title;               // up to 27 characters
    int channels = 16;               // used channels (0..31), mapped left/right alternately
    uint8_t initialSpeed = 6;
    uint8_t initialTempo = 125;
    uint8_t globalVolume = 64;
    uint8_t masterVolume = 0x30 | 0x80;  // stereo flag in bit 7
    std::vector<uint8_t> orders;     // pattern numbers; 255 ends, 254 marker
    std::vector<uint8_t> pan;        // per channel 0 (left)..15 (right); empty: no pan table
    std::vector<S3mSample> samples;
    std::vector<S3mPattern> patterns;
};

// Channel setting code of used channel n: left 0..7 and right 8..15, alternating.
uint8_t S3mChannelCode(int channel);

// The module's bytes (ready to be written to a file). The order list is
// padded with 255 to an even length.
std::vector<uint8_t> WriteS3m(const S3mSong& song);
bool SaveFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

}  // namespace forge
