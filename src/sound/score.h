// score.h -- what the volume bars are computed from.
//
// The player (libxmp) plays the module and says, tick by tick, which
// pattern, row and tick of the row it is at. The volume bars follow each
// channel's volume as the module's own pattern cells set it, so the kit
// keeps the cells and the instruments' default volumes (the "score") read
// straight from the S3M file, and steps a small per-channel volume model
// once per player tick.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nebula::sound {

constexpr int kScoreRows = 64;
constexpr int kScoreChannels = 32;

// The S3M file's markers in the note and volume fields.
constexpr uint8_t kNoNote = 255;    // empty note field
constexpr uint8_t kNoteCut = 254;
constexpr uint8_t kNoVolume = 255;  // empty volume column
// ... in the order list: a position to skip, and the end of the song.
constexpr uint8_t kOrderSkip = 254;
constexpr uint8_t kOrderEnd = 255;
// ... in the channel settings: a channel that is not used.
constexpr uint8_t kChannelUnused = 255;

// One pattern cell as stored in the S3M file.
struct ScoreCell {
    uint8_t note = kNoNote;    // octave << 4 | semitone, kNoteCut or kNoNote
    uint8_t instrument = 0;    // 1-based, 0 none
    uint8_t volume = kNoVolume;  // volume column 0..64 or kNoVolume
    uint8_t command = 0;       // 1 = 'A' ... 26 = 'Z', 0 none
    uint8_t info = 0;
};

using ScorePattern = std::array<ScoreCell, kScoreRows * kScoreChannels>;  // [row * 32 + channel]

struct S3mScore {
    int channels = 0;                    // highest enabled channel + 1
    bool fastSlides = false;             // volume slides act on a row's first tick too
    std::vector<uint8_t> defaultVolume;  // by instrument number - 1, 0..64
    std::vector<ScorePattern> patterns;  // empty cells where the file has none
};

// Reads the score out of an S3M file's bytes; false if they are not one.
// False for a file that is no S3M module or is cut short (an instrument,
// a sample's data or a pattern that runs past the end), with the reason in
// `why` if given.
bool ParseS3mScore(const uint8_t* data, size_t size, S3mScore* score, std::string* why = nullptr);

// The cell of `channel` in `row` of `pattern`, or an empty cell outside.
const ScoreCell& ScoreCellAt(const S3mScore& score, int pattern, int row, int channel);

// A channel as the volume bar sees it.
struct ChannelTrack {
    uint8_t volume = 0;        // the channel volume, 0..64
    uint8_t bar = 0;           // the volume bar, 0..64
    uint8_t slideMemory = 0;   // last non-zero volume-slide parameter (D, K, L)
    uint8_t retrigMemory = 0;  // last non-zero retrigger parameter (Q)
    uint8_t note = kNoNote;    // last note played
    uint8_t instrument = 0;    // last instrument given
};

// Where one player tick stands in the song.
struct TickPlace {
    int tick = 0;              // tick within the row, 0 first
    bool firstPass = true;     // false on the repeats of a delayed row
    int speed = 6;             // ticks per row
};

// One player tick of one channel playing `cell`: moves the channel volume
// as the cell's note, instrument, volume column and command set it, then
// the bar: it falls by 1 if above 0; if the volume was set in this tick, a
// new note sets the bar to the volume, otherwise a bar above the volume
// drops to it.
void StepChannel(ChannelTrack& ch, const ScoreCell& cell, const TickPlace& place, const S3mScore& score);

}  // namespace nebula::sound
