// music_composer.h -- the composer's state and its parts.
//
// ComposeMusic (music_score.cpp) expands the arrangement into patterns
// with a Composer: the chords, the voicing and the order of the work are
// in music_score.cpp, the accompaniment bar by bar (pads, choir, bass,
// arpeggio, hats, drums) in music_parts.cpp, the melodies and the marks the
// pictures need in music_lines.cpp.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "forge/music.h"
#include "forge/music_arrangement.h"
#include "forge/music_synth.h"

namespace forge::score {

constexpr int kRowsPerBar = 16;
constexpr int kBarsPerPosition = 4;
constexpr int kTotalRows = kMusicPositions * kMusicRows;

// ---- pitch helpers (music_score.cpp) ----

struct Chord {
    int root = 9;
    std::vector<int> intervals;  // semitones above the root
};

// Pitch class of a note name's letter and accidental; -1 if not one.
int PitchClass(const std::string& name, size_t* used);

bool ParseChord(const std::string& name, Chord* chord);

bool InChord(const Chord& c, int midi);

// The chord's notes between lo and hi, ascending.
std::vector<int> ChordNotes(const Chord& c, int lo, int hi);

// ---- the composer ----

struct Composer {
    S3mSong song;
    std::string* error;
    std::array<Chord, kMusicPositions * kBarsPerPosition> chords;
    std::array<int, 3> padVoicing{{57, 60, 64}};
    std::array<int, 3> padSounding{{-1, -1, -1}};  // pitch ringing on each pad channel
    int choirSounding = -1;

    void Fail(const std::string& what) {
        if (error && error->empty()) *error = what;
    }

    S3mCell& At(int row, int ch) { return song.patterns[row / kMusicRows].cells[row % kMusicRows][ch]; }

    static uint8_t NoteByte(int midi) { return S3mNote(midi / 12 - 1, midi % 12); }

    void Note(int row, int ch, int midi, int instrument, int volume) {
        if (row < 0 || row >= kTotalRows) return;
        S3mCell& c = At(row, ch);
        c.note = NoteByte(midi + NoteOffset(instrument));
        c.instrument = static_cast<uint8_t>(instrument);
        c.volume = static_cast<uint8_t>(std::clamp(volume, 0, 64));
        if (c.command == 'D' - '@' && c.info == 0x0F) c.command = c.info = 0;  // a release placed earlier
    }
    void Volume(int row, int ch, int volume) {
        if (row < 0 || row >= kTotalRows) return;
        At(row, ch).volume = static_cast<uint8_t>(std::clamp(volume, 0, 64));
    }
    void Command(int row, int ch, char letter, int info) {
        if (row < 0 || row >= kTotalRows) return;
        S3mCell& c = At(row, ch);
        c.command = static_cast<uint8_t>(letter - '@');
        c.info = static_cast<uint8_t>(info);
    }
    // Ends a sustained note with a quick fade (volume slide down 15 a tick,
    // silent within three ticks) rather than a hard cut, which clicks.
    void Release(int row, int ch) {
        if (row < 0 || row >= kTotalRows) return;
        S3mCell& c = At(row, ch);
        if (c.note != kNoNote || c.command != 0) return;
        c.command = static_cast<uint8_t>('D' - '@');
        c.info = 0x0F;
    }

    void Drum(int row, int ch, int instrument, int volume) { Note(row, ch, kDrumNote, instrument, volume); }

    // A straight line of global volume from `from` at row a to `to` at row b.
    void GlobalFade(int a, int b, int from, int to) {
        for (int r = a; r <= b; ++r) {
            const int v = from + (to - from) * (r - a) / std::max(1, b - a);
            Command(r, kChControl, 'V', v);
        }
    }

    // The chords of the plan, the voicing, the bass's root (music_score.cpp).
    void ReadChords();
    // Three pad voices: the chord's tones (a seventh chord drops its fifth)
    // placed between G3 and E5 as close as possible to the last voicing.
    std::array<int, 3> Voicing(const Chord& c);
    static int BassRoot(const Chord& c);
    // The accompaniment, bar by bar (music_parts.cpp).
    void PadsForBar(int p, int bar);
    void ChoirForBar(int p, int bar);
    void BassForBar(int p, int bar);
    void ArpForBar(int p, int bar);
    void HatsForBar(int p, int bar);
    void DrumsForBar(int p, int bar);
    // The melodies and the marks (music_lines.cpp).
    // Places a phrase; returns the number of rows it covers.
    int PlacePhrase(const Phrase& ph);
    void LeadNote(int row, int ch, int midi, int volume, int length, bool gated);
    void PlaceMelodies();
    // Crashes, swells, risers and impacts at the places the pictures change,
    // and the global volume fades that go with the pictures' fades.
    void PlaceMarks();
    // Everything, in order (music_score.cpp).
    void Compose();
};

}  // namespace forge::score
