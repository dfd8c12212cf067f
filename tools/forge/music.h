// music.h -- the demo's music: composition, module and rendering.
//
// The piece is composed by ComposeMusic (music_score.cpp) over the
// instruments of music_synth.cpp and written as a Scream Tracker 3 module.
// RenderMusicPcm plays a module through libxmp into 16-bit stereo samples,
// for listening (the forge's --render-music) and for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forge/s3m_writer.h"

namespace forge {

constexpr int kMusicSpeed = 6;          // ticks per row
constexpr int kMusicTempo = 150;        // 6 ticks at 150 BPM: 0.1 s a row, 4 rows a beat
constexpr int kMusicPositions = 70;     // one pattern of 64 rows per position
constexpr int kMusicRows = 64;
constexpr int kMusicChannels = 15;

// What plays on each channel. The pictures read the volume bars of the
// kick (channel 9) and of the arpeggio (channel 10).
enum MusicChannel : int {
    kChHats = 0,
    kChSnare = 1,
    kChBass = 2,
    kChPad1 = 3,
    kChPad2 = 4,
    kChPad3 = 5,
    kChLead = 6,
    kChEcho = 7,       // the lead, three rows later and softer
    kChBell = 8,
    kChKick = 9,
    kChArp = 10,
    kChFx = 11,        // crash, reverse crash, riser
    kChPerc = 12,      // clap layer, toms, impacts
    kChChoir = 13,
    kChControl = 14,   // global volume commands only
};

// The sections of the piece, by order position (inclusive).
struct MusicSection {
    const char* name;
    int firstPosition, lastPosition;
};
const std::vector<MusicSection>& MusicSections();

// The whole song. `error` receives a description of any inconsistency in
// the score's own tables (a phrase that does not fill its bars); the song
// is then incomplete.
S3mSong ComposeMusic(std::string* error);

// The module's bytes, or an empty vector (with the reason) on an error.
std::vector<uint8_t> MusicModule(std::string* error);

// A rendering: interleaved stereo samples and, for each order position, the
// index of its first frame (positions[kMusicPositions] is the end).
struct MusicPcm {
    int rate = 44100;
    std::vector<int16_t> samples;        // left, right, left, right...
    std::vector<size_t> positionStart;   // in frames
};

// Plays the module through libxmp from the start until the song reaches
// `endPosition` (or loops); false with a message if libxmp refuses it.
bool RenderMusicPcm(const std::vector<uint8_t>& module, int endPosition, MusicPcm* pcm, std::string* error);

// Level of a stretch of frames: RMS and peak in dBFS (-inf for silence).
struct Loudness {
    double rmsDb = 0, peakDb = 0;
};
Loudness MeasureLoudness(const MusicPcm& pcm, size_t firstFrame, size_t endFrame);

}  // namespace forge
