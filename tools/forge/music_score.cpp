// music_score.cpp -- the composer: the arrangement expanded into patterns.
//
// A position is one 64-row pattern, four bars of sixteen rows (sixteenth
// notes at 150 BPM). The plan of each position (music_arrangement.cpp) is
// expanded bar by bar; the pads move by the nearest voice leading. The
// phrases are placed as written, and the marks the pictures need (crashes,
// impacts, risers, swells, global volume fades) are placed by row.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "forge/music_composer.h"

namespace forge {

namespace score {

// ---- pitch helpers ----

// Pitch class of a note name's letter and accidental; -1 if not one.
int PitchClass(const std::string& name, size_t* used) {
    // Indexed by letter from A, with C as 0, so A is 9 and G is 7.
    static const int letters[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.empty() || name[0] < 'A' || name[0] > 'G') return -1;
    int pc = letters[name[0] - 'A'];
    size_t i = 1;
    if (i < name.size() && name[i] == '#') {
        ++pc;
        ++i;
    } else if (i < name.size() && name[i] == 'b') {
        --pc;
        ++i;
    }
    *used = i;
    // The wrap keeps the result in 0..11 when an accidental crosses the octave: Cb gives -1 and
    // becomes 11, B# gives 12 and becomes 0. The used count is written only on success.
    return (pc + 12) % 12;
}

// Splits the name into a root and an exact quality suffix: F#m7 gives root 6 and intervals 0, 3,
// 7, 10. An empty name fails in PitchClass. An unknown suffix also returns false, but by then the
// root has been stored.
bool ParseChord(const std::string& name, Chord* chord) {
    size_t used = 0;
    const int root = PitchClass(name, &used);
    if (root < 0) return false;
    const std::string q = name.substr(used);
    chord->root = root;
    if (q.empty()) chord->intervals = {0, 4, 7};
    else if (q == "m") chord->intervals = {0, 3, 7};
    else if (q == "7") chord->intervals = {0, 4, 7, 10};
    else if (q == "maj7") chord->intervals = {0, 4, 7, 11};
    else if (q == "m7") chord->intervals = {0, 3, 7, 10};
    else if (q == "sus4") chord->intervals = {0, 5, 7};
    else if (q == "sus2") chord->intervals = {0, 2, 7};
    else return false;
    return true;
}

bool InChord(const Chord& c, int midi) {
    // Compares pitch classes, so the octave does not matter. The extra + 12 keeps the remainder
    // non-negative for a note below zero.
    for (int i : c.intervals)
        if ((c.root + i) % 12 == ((midi % 12) + 12) % 12) return true;
    return false;
}

// The chord's notes between lo and hi, ascending.
std::vector<int> ChordNotes(const Chord& c, int lo, int hi) {
    std::vector<int> out;
    for (int m = lo; m <= hi; ++m)
        if (InChord(c, m)) out.push_back(m);
    return out;
}

// ---- the composer: chords, voicing, the order of the work ----

void Composer::ReadChords() {
    for (int p = 0; p < kMusicPositions; ++p) {
        std::string names = kPlan[p].chords;
        size_t at = 0;
        for (int b = 0; b < kBarsPerPosition; ++b) {
            while (at < names.size() && names[at] == ' ') ++at;
            size_t end = names.find(' ', at);
            if (end == std::string::npos) end = names.size();
            if (!ParseChord(names.substr(at, end - at), &chords[p * kBarsPerPosition + b]))
                Fail("position " + std::to_string(p) + ": cannot read the chords \"" + names + "\"");
            at = end;
        }
    }
}

// Three pad voices: the chord's tones (a seventh chord drops its fifth)
// placed between G3 and E5 as close as possible to the last voicing.
std::array<int, 3> Composer::Voicing(const Chord& c) {
    std::vector<int> tones;
    for (int i : c.intervals) tones.push_back((c.root + i) % 12);
    if (tones.size() > 3) tones.erase(tones.begin() + 2);  // the fifth
    std::array<int, 3> best = padVoicing;
    int bestCost = 1 << 30;
    std::array<int, 3> order = {0, 1, 2};
    do {
        std::array<int, 3> v;
        int cost = 0;
        for (int k = 0; k < 3; ++k) {
            int bestNote = 0, bestMove = 1 << 30;
            for (int m = 55; m <= 76; ++m) {
                if (m % 12 != tones[order[k]]) continue;
                const int move = std::abs(m - padVoicing[k]);
                if (move < bestMove) {
                    bestMove = move;
                    bestNote = m;
                }
            }
            v[k] = bestNote;
            cost += bestMove;
        }
        if (v[0] != v[1] && v[1] != v[2] && v[0] != v[2] && cost < bestCost) {
            bestCost = cost;
            best = v;
        }
    } while (std::next_permutation(order.begin(), order.end()));
    padVoicing = best;
    return best;
}

int Composer::BassRoot(const Chord& c) {
    int m = 24 + c.root;  // C1..B1
    if (m < 28) m += 12;  // keep E1..D#2
    return m;
}

void Composer::Compose() {
    song.title = "t_nebula";
    song.channels = kMusicChannels;
    song.initialSpeed = kMusicSpeed;
    song.initialTempo = kMusicTempo;
    song.globalVolume = 64;
    song.masterVolume = 0x80 | 0x30;
    //          hats snare bass pad1 pad2 pad3 lead echo bell kick arp fx perc choir control
    song.pan = {10, 6, 7, 3, 11, 7, 7, 10, 4, 7, 10, 8, 6, 5, 7};
    song.samples = SynthesiseInstruments();
    song.patterns.assign(kMusicPositions, S3mPattern{});
    song.orders.clear();
    for (int p = 0; p < kMusicPositions; ++p) song.orders.push_back(static_cast<uint8_t>(p));

    ReadChords();
    for (int p = 0; p < kMusicPositions; ++p) {
        for (int bar = 0; bar < kBarsPerPosition; ++bar) {
            PadsForBar(p, bar);
            ChoirForBar(p, bar);
            BassForBar(p, bar);
            ArpForBar(p, bar);
            HatsForBar(p, bar);
            DrumsForBar(p, bar);
        }
    }
    PlaceMelodies();
    PlaceMarks();
    // The last chord: everything but the pads and the bells stops.
    for (int ch : {kChBass, kChChoir}) Release(69 * kMusicRows + 40, ch);
}

}  // namespace score

S3mSong ComposeMusic(std::string* error) {
    std::string local;
    score::Composer c;
    c.error = error ? error : &local;
    c.error->clear();
    c.Compose();
    return c.song;
}

std::vector<uint8_t> MusicModule(std::string* error) {
    std::string e;
    S3mSong song = ComposeMusic(&e);
    // An unreadable chord or phrase yields an empty vector and the message. On success the
    // caller's string is left as it was.
    if (!e.empty()) {
        if (error) *error = e;
        return {};
    }
    return WriteS3m(song);
}

}  // namespace forge
