// music_arrangement.h -- the arrangement of the demo's music: what plays
// where, as tables the composer (music_score.cpp) expands into patterns.
#pragma once

#include <cstdint>
#include <span>

#include "flow/scenes.h"
#include "forge/music.h"

namespace forge {

enum class Drums { None, Heart, Half, Four, Break, Full, Drive };
enum class Hats { None, Eighths, Sixteenths, Offbeat };
enum class Bass { None, Long, Half, Groove, Offbeat, Roll, Drive };
enum class Pad { None, Soft, Normal, Choir };
enum class Arp { None, Eighths, Up16, Broken16, Pulse, Swell };
enum class Fill { None, Snare, Toms, Roll };  // in the position's last bar (Roll: last two)

struct PositionPlan {
    const char* chords;  // four chord names, one a bar
    Drums drums;
    Hats hats;
    Bass bass;
    Pad pad;
    int padVolume;
    Arp arp;
    int arpVolume;
    Fill fill;
    bool choirLine;      // a sustained high choir voice on its own channel
};

// The plan of each order position.
extern const PositionPlan kPlan[kMusicPositions];

// A phrase starts at the first row of `position` and is written as notes
// "A4:4" (name, octave, length in rows), rests "-:4", and bar lines "|".
enum class Voice { Lead, Bell };
struct Phrase {
    int position;
    Voice voice;
    int volume;
    const char* notes;
    bool gated = false;   // lead notes released a row early (a riff)
};

// Every phrase of the piece, each filling the 64 rows of its position.
extern const std::span<const Phrase> kPhrases;

// The first order position that starts at or after `row`.
constexpr int FirstPositionFrom(int row) { return (row + kMusicRows - 1) / kMusicRows; }

// Where the pictures change: each scene ends at a song row of flow/scenes.h,
// and the music marks the change at the first position from there.
constexpr int kTileScenePosition = FirstPositionFrom(nebula::kTitleSceneEnd);
constexpr int kObjectScenePosition = FirstPositionFrom(nebula::kTileSceneEnd);
constexpr int kTunnelScenePosition = FirstPositionFrom(nebula::kObjectSceneEnd);
constexpr int kLandscapeScenePosition = FirstPositionFrom(nebula::kTunnelSceneEnd);
constexpr int kCloudScenePosition = FirstPositionFrom(nebula::kLandscapeSceneEnd);
constexpr int kFinaleScenePosition = FirstPositionFrom(nebula::kCloudSceneEnd);

}  // namespace forge
