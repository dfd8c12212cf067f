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

#include "forge/music.h"
#include "forge/music_arrangement.h"
#include "forge/music_synth.h"

namespace forge {

namespace {

// Turns the plan and the phrases into an S3M song held in one Composer, then into module bytes.
// Compose sizes the patterns and reads the chords, then walks the bars in song order, because the
// pad and choir writers carry their last notes from bar to bar. Melodies follow and marks come
// last, so a later stage may overwrite cells an earlier one filled. Cell writes go through Note,
// Volume, Command and Release, which drop rows outside the song and settle clashes between a fade
// and a new note. The first error message is kept, and MusicModule then returns no bytes.
constexpr int kRowsPerBar = 16;
constexpr int kBarsPerPosition = 4;
constexpr int kTotalRows = kMusicPositions * kMusicRows;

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

// The root is a pitch class, 0..11 with C as 0. Intervals are in ascending order, and Voicing
// relies on the fifth being at index 2 of a four-note chord.
struct Chord {
    int root = 9;
    std::vector<int> intervals;  // semitones above the root
};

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

// ---- the composer ----

struct Composer {
    S3mSong song;
    std::string* error;
    // One chord per bar of the song, at index position * 4 + bar.
    std::array<Chord, kMusicPositions * kBarsPerPosition> chords;
    // The last voicing chosen, starting from A3 C4 E4. It outlives a silent passage, unlike
    // padSounding, so pads that return still move from where they left off.
    std::array<int, 3> padVoicing{{57, 60, 64}};
    std::array<int, 3> padSounding{{-1, -1, -1}};  // pitch ringing on each pad channel
    // The note held on the choir channel, or -1 when it is silent.
    int choirSounding = -1;

    void Fail(const std::string& what) {
        // Keeps only the first message, since later ones are often consequences of it: a phrase
        // that fails to parse also fails the row count in PlaceMelodies.
        if (error && error->empty()) *error = what;
    }

    // Splits a song row into pattern and row within it, so row 130 is row 2 of pattern 2. There is
    // no range check here; the four writers below make it before they call.
    S3mCell& At(int row, int ch) { return song.patterns[row / kMusicRows].cells[row % kMusicRows][ch]; }

    // MIDI 60 becomes octave 4, semitone 0, and MIDI 69 octave 4, semitone 9, the numbering
    // TunedC2spd is built on.
    static uint8_t NoteByte(int midi) { return S3mNote(midi / 12 - 1, midi % 12); }

    void Note(int row, int ch, int midi, int instrument, int volume) {
        // Rows off the song are dropped, so a caller may place something near the end, such as an
        // echo three rows late, without checking.
        if (row < 0 || row >= kTotalRows) return;
        S3mCell& c = At(row, ch);
        // The bass samples are tuned for notes written higher by a fixed offset. Adding it here
        // lets callers work in sounding pitch.
        c.note = NoteByte(midi + NoteOffset(instrument));
        c.instrument = static_cast<uint8_t>(instrument);
        c.volume = static_cast<uint8_t>(std::clamp(volume, 0, 64));
        // Without this the new note would fade out as soon as it starts. Only the exact D0F fade
        // is removed; another command in the cell stays. Release makes the matching check, so the
        // note wins whichever of the two is placed first.
        if (c.command == 'D' - '@' && c.info == 0x0F) c.command = c.info = 0;  // a release placed earlier
    }
    void Volume(int row, int ch, int volume) {
        if (row < 0 || row >= kTotalRows) return;
        // Sets the volume column alone, so a ringing note changes level without being struck
        // again.
        At(row, ch).volume = static_cast<uint8_t>(std::clamp(volume, 0, 64));
    }
    void Command(int row, int ch, char letter, int info) {
        if (row < 0 || row >= kTotalRows) return;
        S3mCell& c = At(row, ch);
        // S3M numbers its commands from A = 1, hence the subtraction of '@': D is 4 and V is 22. A
        // command already in the cell is replaced.
        c.command = static_cast<uint8_t>(letter - '@');
        c.info = static_cast<uint8_t>(info);
    }
    // Ends a sustained note with a quick fade (volume slide down 15 a tick,
    // silent within three ticks) rather than a hard cut, which clicks.
    void Release(int row, int ch) {
        if (row < 0 || row >= kTotalRows) return;
        S3mCell& c = At(row, ch);
        // A new note on this row ends the old one anyway, and a command already here, such as a
        // vibrato, keeps its place.
        if (c.note != kNoNote || c.command != 0) return;
        c.command = static_cast<uint8_t>('D' - '@');
        c.info = 0x0F;
    }

    void Drum(int row, int ch, int instrument, int volume) { Note(row, ch, kDrumNote, instrument, volume); }

    // A straight line of global volume from `from` at row a to `to` at row b.
    void GlobalFade(int a, int b, int from, int to) {
        for (int r = a; r <= b; ++r) {
            // Both ends are included, and the last row gets exactly `to`. From 64 to 0 over 64
            // rows, the 33rd row gets 64 - 2048 / 63 = 32. The max avoids a division by zero when
            // a equals b.
            const int v = from + (to - from) * (r - a) / std::max(1, b - a);
            Command(r, kChControl, 'V', v);
        }
    }

    void ReadChords() {
        for (int p = 0; p < kMusicPositions; ++p) {
            // Four names separated by spaces, one per bar. With fewer than four the remaining
            // names come out empty, which ParseChord rejects.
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
    std::array<int, 3> Voicing(const Chord& c) {
        std::vector<int> tones;
        for (int i : c.intervals) tones.push_back((c.root + i) % 12);
        // Each four-note chord ParseChord builds has its fifth at index 2. Am7 gives 9, 0, 4, 7
        // and keeps 9, 0, 7: root, third and seventh.
        if (tones.size() > 3) tones.erase(tones.begin() + 2);  // the fifth
        std::array<int, 3> best = padVoicing;
        int bestCost = 1 << 30;
        // Has to start sorted, because next_permutation stops after the last order and would
        // otherwise skip some of the six.
        std::array<int, 3> order = {0, 1, 2};
        // Tries each assignment of tones to voices and keeps the one with the least total
        // movement. From A3 C4 E4 to an F chord, the first two voices stay on A and C and the
        // third rises from 64 to 65, a cost of 1.
        do {
            std::array<int, 3> v;
            int cost = 0;
            for (int k = 0; k < 3; ++k) {
                int bestNote = 0, bestMove = 1 << 30;
                // The range spans more than an octave, so each pitch class occurs in it at least
                // once. On a tie the strict comparison below keeps the lower note.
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
        // The next call measures from here, so the bars have to be voiced in song order.
        padVoicing = best;
        return best;
    }

    static int BassRoot(const Chord& c) {
        // Roots C to D# would land on 24..27 and are raised an octave: D gives 26 and becomes 38,
        // while A stays at 33. The result lies in 28..39.
        int m = 24 + c.root;  // C1..B1
        if (m < 28) m += 12;  // keep E1..D#2
        return m;
    }

    void PadsForBar(int p, int bar) {
        const PositionPlan& plan = kPlan[p];
        const int row0 = p * kMusicRows + bar * kRowsPerBar;
        const int chs[3] = {kChPad1, kChPad2, kChPad3};
        if (plan.pad == Pad::None) {
            for (int k = 0; k < 3; ++k) {
                // Only a voice that is sounding needs a fade. The -1 makes the next bar with pads
                // strike all three voices afresh.
                if (padSounding[k] >= 0) Release(row0, chs[k]);
                padSounding[k] = -1;
            }
            return;
        }
        const int instrument = plan.pad == Pad::Soft ? kInsPadSoft : plan.pad == Pad::Choir ? kInsChoir : kInsPad;
        const std::array<int, 3> v = Voicing(chords[p * kBarsPerPosition + bar]);
        // The pad kind is fixed within a position, so it can change only at bar 0. A change forces
        // new notes, since a held tone would go on sounding with the old instrument. The p > 0
        // test guards the look back at the previous plan.
        const bool newKind = bar == 0 && p > 0 && kPlan[p - 1].pad != plan.pad;
        for (int k = 0; k < 3; ++k) {
            // A held tone common to both chords keeps sounding.
            if (v[k] != padSounding[k] || newKind) {
                Note(row0, chs[k], v[k], instrument, plan.padVolume);
                padSounding[k] = v[k];
            } else {
                // The level is written again because the plan's volume may differ from that of the
                // position where the note began.
                Volume(row0, chs[k], plan.padVolume);
            }
        }
    }

    void ChoirForBar(int p, int bar) {
        const int row0 = p * kMusicRows + bar * kRowsPerBar;
        if (!kPlan[p].choirLine) {
            if (choirSounding >= 0) Release(row0, kChChoir);
            choirSounding = -1;
            return;
        }
        const Chord& c = chords[p * kBarsPerPosition + bar];
        // A4 to A5 covers each pitch class, so a chord that was read has at least one note here.
        const std::vector<int> notes = ChordNotes(c, 69, 81);
        int best = notes.front();
        // Coming out of silence, the line aims for E5. Over Am the choices are 69, 72, 76, 81 and
        // it takes 76; a following F offers 77, one semitone away.
        const int from = choirSounding >= 0 ? choirSounding : 76;
        for (int n : notes)
            if (std::abs(n - from) < std::abs(best - from)) best = n;
        // A note that does not change is not written again, so it sustains across the bar line.
        if (best != choirSounding) Note(row0, kChChoir, best, kInsChoir, 22);
        choirSounding = best;
    }

    void BassForBar(int p, int bar) {
        const PositionPlan& plan = kPlan[p];
        const int row0 = p * kMusicRows + bar * kRowsPerBar;
        const Chord& c = chords[p * kBarsPerPosition + bar];
        const int r = BassRoot(c);
        const int fifth = InChord(c, r + 7) ? r + 7 : r + 12;
        struct Hit {
            int row, note, length, volume;
        };
        // Hits have to be in ascending row order, as the loop below compares each one with its
        // successor to decide on a release.
        std::vector<Hit> hits;
        int instrument = kInsBass;
        switch (plan.bass) {
            case Bass::None:
                return;
            case Bass::Long:
                instrument = kInsSubBass;
                hits = {{0, r, 16, 50}};
                break;
            case Bass::Half:
                instrument = kInsSubBass;
                // The second half moves to the fifth in odd bars, so the line alternates over two
                // bars.
                hits = {{0, r, 8, 50}, {8, bar % 2 ? fifth : r, 8, 46}};
                break;
            case Bass::Groove:
                hits = {{0, r, 2, 50}, {3, r, 2, 44}, {6, r + 12, 1, 44}, {8, r, 2, 48},
                        {10, fifth, 1, 42}, {11, r, 2, 44}, {14, r + 12, 1, 42}};
                break;
            case Bass::Offbeat:
                hits = {{2, r, 2, 50}, {6, r, 2, 48}, {10, bar % 2 ? r + 12 : r, 2, 50}, {14, r, 2, 46}};
                break;
            case Bass::Roll:
                hits = {{0, r, 1, 50}, {2, r, 1, 44}, {4, r + 12, 1, 46}, {6, r, 1, 44},
                        {8, r, 1, 48}, {10, r + 12, 1, 44}, {12, r, 1, 46}, {14, fifth, 1, 44}};
                break;
            case Bass::Drive:
                // A hit on each sixteenth, louder on the beats, with the octave on the off-beat
                // eighth. Each ends where the next begins, so no release is written.
                for (int k = 0; k < 16; ++k) hits.push_back({k, k % 4 == 2 ? r + 12 : r, 1, k % 4 == 0 ? 50 : 40});
                break;
        }
        for (size_t i = 0; i < hits.size(); ++i) {
            const Hit& h = hits[i];
            Note(row0 + h.row, kChBass, h.note, instrument, h.volume);
            const int end = h.row + h.length;
            // A release is needed only where a gap follows. In Groove the first hit ends at row 2
            // and the next starts at row 3, so a fade goes on row 2; the hit at row 8 ends just as
            // the one at row 10 starts and gets none. A hit that reaches row 16 is left ringing
            // into the next bar.
            const bool next = i + 1 < hits.size() ? hits[i + 1].row == end : end >= 16;
            if (!next && end < 16) Release(row0 + end, kChBass);
        }
    }

    void ArpForBar(int p, int bar) {
        const PositionPlan& plan = kPlan[p];
        if (plan.arp == Arp::None) return;
        const int row0 = p * kMusicRows + bar * kRowsPerBar;
        const std::vector<int> notes = ChordNotes(chords[p * kBarsPerPosition + bar], 57, 86);
        // Tone 0 of the patterns is the first chord note at or above E4; the lower notes are
        // skipped.
        size_t start = 0;
        while (start < notes.size() && notes[start] < 64) ++start;
        // Tone numbers past the top repeat the highest note. A B major chord has only five notes
        // from E4 up to the limit, so tone 5 gives 83, the same as tone 4.
        auto pick = [&](int k) { return notes[std::min(notes.size() - 1, start + static_cast<size_t>(k))]; };
        // Scales a pattern's level by the plan: 60 at an arpVolume of 32 becomes 30.
        auto level = [&](int v) { return v * plan.arpVolume / 64; };
        // Both tables hold tone numbers for pick, counted along the chord's notes, not semitones.
        static const int up[16] = {0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1};
        static const int broken[16] = {0, 2, 1, 3, 2, 4, 3, 1, 0, 2, 1, 3, 2, 4, 3, 5};
        switch (plan.arp) {
            case Arp::None:
                break;
            case Arp::Eighths: {
                static const int eighths[8] = {0, 1, 2, 3, 2, 1, 2, 3};
                for (int k = 0; k < 8; ++k) Note(row0 + 2 * k, kChArp, pick(eighths[k]), kInsPluck, level(k % 2 ? 48 : 60));
                break;
            }
            case Arp::Up16:
                for (int k = 0; k < 16; ++k) Note(row0 + k, kChArp, pick(up[k]), kInsPluck, level(k % 2 ? 44 : 60));
                break;
            case Arp::Broken16:
                for (int k = 0; k < 16; ++k)
                    Note(row0 + k, kChArp, pick(broken[k]), kInsPluck, level(k % 4 == 0 ? 62 : k % 2 ? 42 : 52));
                break;
            case Arp::Pulse: {
                // Each beat an accent that decays through the sixteenths; every
                // second bar the last sixteenths are ghosts, so the bar dips low.
                // One table, a row per kind of bar, indexed plainly.
                static const int levels[2][4] = {{63, 46, 32, 20}, {63, 40, 22, 8}};
                const int kind = bar % 2 != 0 ? 1 : 0;  // 1: the ghost bar
                for (int k = 0; k < 16; ++k) {
                    const int v = levels[kind][k % 4];
                    Note(row0 + k, kChArp, pick(broken[k]), kInsPluck, level(v));
                }
                break;
            }
            case Arp::Swell: {
                // Two-bar crescendos from near silence.
                for (int k = 0; k < 16; ++k) {
                    // Runs from 0 to 31 over an even bar and the odd one after it, so the level
                    // climbs from 4 through 34 at the middle to 63, before arpVolume is applied,
                    // then starts over.
                    const int i = (bar % 2) * 16 + k;
                    Note(row0 + k, kChArp, pick(up[k]), kInsPluck, level(4 + 59 * i / 31));
                }
                break;
            }
        }
    }

    void HatsForBar(int p, int bar) {
        const PositionPlan& plan = kPlan[p];
        const int row0 = p * kMusicRows + bar * kRowsPerBar;
        // A small fixed variation of the hats' volumes, so that the bars do
        // not repeat mechanically.
        auto Drum = [&](int row, int ch, int instrument, int volume) {
            // Adds -2 to +2, computed from the song row and position, so repeated runs give the
            // same music. The cycle of five rows does not divide a bar of sixteen, so the accents
            // shift from bar to bar. The this-> reaches the member function, which the lambda's
            // name hides.
            this->Drum(row, ch, instrument, volume + (row * 7 + p * 3) % 5 - 2);
        };
        switch (plan.hats) {
            case Hats::None:
                break;
            case Hats::Eighths:
                for (int k = 0; k < 16; k += 2) Drum(row0 + k, kChHats, kInsHatClosed, k % 4 ? 38 : 28);
                break;
            case Hats::Sixteenths:
                // Odd sixteenths get 24, the eighth between beats 38 and the beat itself 30, which
                // puts the weight off the beat.
                for (int k = 0; k < 16; ++k) Drum(row0 + k, kChHats, kInsHatClosed, k % 2 ? 24 : k % 4 ? 38 : 30);
                break;
            case Hats::Offbeat:
                for (int k = 0; k < 16; ++k) {
                    // Open and closed hats share a channel, so the closed hat on the next row cuts
                    // the open one short.
                    if (k % 4 == 2) Drum(row0 + k, kChHats, kInsHatOpen, 36);
                    else Drum(row0 + k, kChHats, kInsHatClosed, k % 2 ? 24 : 30);
                }
                break;
        }
    }

    void DrumsForBar(int p, int bar) {
        const PositionPlan& plan = kPlan[p];
        const int row0 = p * kMusicRows + bar * kRowsPerBar;
        // A snare or tom fill takes the last bar of the position, a roll the last two. In those
        // bars the snare and clap helpers below do nothing, which leaves their channels to the
        // fill; the kick pattern goes on.
        const bool fillBar = (plan.fill == Fill::Snare || plan.fill == Fill::Toms) && bar == 3;
        const bool rollBar = plan.fill == Fill::Roll && bar >= 2;
        auto kick = [&](int k, int v) { Drum(row0 + k, kChKick, kInsKick, v); };
        auto snare = [&](int k, int v) {
            if (!fillBar && !rollBar) Drum(row0 + k, kChSnare, kInsSnare, v);
        };
        auto clap = [&](int k, int v) {
            if (!fillBar && !rollBar) Drum(row0 + k, kChPerc, kInsClap, v);
        };
        switch (plan.drums) {
            case Drums::None:
                break;
            case Drums::Heart:
                kick(0, 40);
                kick(3, 28);
                break;
            case Drums::Half:
                kick(0, 56);
                kick(10, 44);
                snare(8, 44);
                break;
            case Drums::Four:
                kick(0, 63);
                kick(4, 50);
                kick(8, 56);
                kick(12, 50);
                break;
            case Drums::Break:
                kick(0, 63);
                kick(6, 48);
                kick(10, 56);
                snare(4, 52);
                snare(12, 52);
                snare(15, 18);
                break;
            case Drums::Full:
            case Drums::Drive:
                // Beats 1 and 3 are the strong ones.
                kick(0, 63);
                kick(4, 50);
                kick(8, 63);
                kick(12, 50);
                // Drive is Full with a soft extra kick and a ghost snare.
                if (plan.drums == Drums::Drive) {
                    kick(14, 34);
                    snare(7, 16);
                }
                snare(4, 60);
                snare(12, 60);
                if (bar % 2) snare(14, 20);
                clap(4, 40);
                clap(12, 40);
                break;
        }
        if (fillBar && plan.fill == Fill::Snare) {
            const int rows[7] = {8, 10, 11, 12, 13, 14, 15};
            // The volume climbs from 34 to 58, at first two rows apart and then on each row.
            for (int i = 0; i < 7; ++i) Drum(row0 + rows[i], kChSnare, kInsSnare, 34 + 4 * i);
            // Puts back the backbeat that the muted snare helper left out.
            Drum(row0 + 4, kChSnare, kInsSnare, 52);
        }
        if (fillBar && plan.fill == Fill::Toms) {
            const int rows[6] = {8, 10, 12, 13, 14, 15};
            const int pitch[6] = {67, 64, 62, 59, 57, 55};
            // The toms fall in pitch while rising in volume from 48 to 58. They use the percussion
            // channel, so the two snare hits below can sound with them.
            for (int i = 0; i < 6; ++i) Note(row0 + rows[i], kChPerc, pitch[i], kInsTom, 48 + 2 * i);
            Drum(row0 + 4, kChSnare, kInsSnare, 52);
            Drum(row0 + 12, kChSnare, kInsSnare, 46);
        }
        if (rollBar) {
            // Eighths, then sixteenths, then retriggered thirty-seconds.
            if (bar == 2) {
                // Climbs from 26 to 40, and the next bar carries on from 42 to 60, so the roll is
                // one crescendo across both bars.
                for (int k = 0; k < 16; k += 2) Drum(row0 + k, kChSnare, kInsSnare, 26 + k);
            } else {
                for (int k = 0; k < 16; ++k) {
                    Drum(row0 + k, kChSnare, kInsSnare, 42 + k + k / 4);
                    // Q03 strikes the sample again at intervals of three ticks; the zero high
                    // digit leaves its volume alone.
                    if (k >= 12) Command(row0 + k, kChSnare, 'Q', 0x03);
                }
            }
        }
    }

    // Places a phrase; returns the number of rows it covers.
    int PlacePhrase(const Phrase& ph) {
        struct Token {
            int midi;  // -1 rest
            int length;
        };
        // The whole phrase is parsed before anything is placed, so a malformed one leaves the
        // patterns untouched and returns 0.
        std::vector<Token> tokens;
        const std::string s = ph.notes;
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] == ' ' || s[i] == '|') {
                ++i;
                continue;
            }
            size_t end = s.find(' ', i);
            if (end == std::string::npos) end = s.size();
            const std::string t = s.substr(i, end - i);
            i = end;
            const size_t colon = t.find(':');
            if (colon == std::string::npos) {
                Fail("position " + std::to_string(ph.position) + ": bad note \"" + t + "\"");
                return 0;
            }
            const int length = std::atoi(t.c_str() + colon + 1);
            int midi = -1;
            if (t[0] != '-') {
                size_t used = 0;
                const int pc = PitchClass(t.substr(0, colon), &used);
                // The octave has to stand between the name and the colon. In "A:4" the name
                // already ends at the colon, so it is rejected.
                if (pc < 0 || used >= colon) {
                    Fail("position " + std::to_string(ph.position) + ": bad note \"" + t + "\"");
                    return 0;
                }
                const int octave = std::atoi(t.c_str() + used);
                // A4 gives 12 * 5 + 9 = 69, and F#5 gives 12 * 6 + 6 = 78.
                midi = 12 * (octave + 1) + pc;
            }
            tokens.push_back({midi, length});
        }
        int row = ph.position * kMusicRows;
        const int first = row;
        for (size_t k = 0; k < tokens.size(); ++k) {
            const Token& t = tokens[k];
            if (t.midi >= 0) {
                if (ph.voice == Voice::Bell) {
                    // The bell sample decays by itself, so it gets no release, and the gated flag
                    // has no effect on it.
                    Note(row, kChBell, t.midi, kInsBell, ph.volume);
                } else {
                    LeadNote(row, kChLead, t.midi, ph.volume, t.length, ph.gated);
                    // A quieter copy three rows later on its own channel, at 45 percent: a volume
                    // of 40 becomes 18. At the end of a phrase it runs on into the next position.
                    LeadNote(row + 3, kChEcho, t.midi, ph.volume * 9 / 20, t.length, ph.gated);
                    // A following note cuts this one off, so only a rest or the phrase's end calls
                    // for a fade. If the next phrase has a note on that same row, the note takes
                    // precedence.
                    const bool restNext = k + 1 >= tokens.size() || tokens[k + 1].midi < 0;
                    if (restNext) {
                        Release(row + t.length, kChLead);
                        Release(row + t.length + 3, kChEcho);
                    }
                }
            }
            row += t.length;
        }
        return row - first;
    }

    void LeadNote(int row, int ch, int midi, int volume, int length, bool gated) {
        Note(row, ch, midi, kInsLead, volume);
        // A gated note fades one row early, leaving a gap before the next. A note of one row has
        // no room for that, as the fade would fall on the note's own row.
        if (gated && length >= 2) {
            Release(row + length - 1, ch);
        } else if (length >= 6) {
            // Long notes get a gentle vibrato after they have sounded plainly.
            for (int r = row + 3; r < row + length; ++r) Command(r, ch, 'H', 0x42);
        }
    }

    void PlaceMelodies() {
        for (const Phrase& ph : kPhrases) {
            const int rows = PlacePhrase(ph);
            // A phrase fills exactly one position; a longer one would run into the following
            // pattern.
            if (rows != kMusicRows)
                Fail("the phrase at position " + std::to_string(ph.position) + " covers " + std::to_string(rows) +
                     " rows, not 64");
        }
    }

    // Crashes, swells, risers and impacts at the places the pictures change,
    // and the global volume fades that go with the pictures' fades.
    void PlaceMarks() {
        auto crash = [&](int row, int v) { Drum(row, kChFx, kInsCrash, v); };
        // The reversed crash lasts 1.6 seconds, sixteen rows, so it peaks and stops at the given
        // row. The riser takes 32 rows in the same way. Callers pass the row of arrival, not the
        // start.
        auto swellInto = [&](int row, int v) { Drum(row - 16, kChFx, kInsReverseCrash, v); };
        auto riserInto = [&](int row, int v) { Drum(row - 32, kChFx, kInsRiser, v); };
        auto impact = [&](int row, int v) { Drum(row, kChPerc, kInsImpact, v); };
        const int P = kMusicRows;

        // Intro: the pad swells out of silence over the first position.
        for (int r = 2; r < P; r += 2) {
            // Climbs from 3 at row 2 to 33 at row 62. This replaces the levels PadsForBar wrote at
            // the bar starts, row 16 getting 10 for instance, so it has to run after the bars.
            const int v = 2 + 32 * r / P;
            Volume(r, kChPad1, v);
            Volume(r, kChPad2, v);
            Volume(r, kChPad3, v);
        }
        Volume(0, kChPad1, 2);
        Volume(0, kChPad2, 2);
        Volume(0, kChPad3, 2);
        Command(0, kChControl, 'V', 64);
        swellInto(2 * P, 34);   // into the negative
        crash(2 * P, 30);
        impact(2 * P, 40);
        swellInto(4 * P, 34);   // and back
        crash(4 * P, 34);
        riserInto(kTileScenePosition * P, 44);  // the flash
        crash(kTileScenePosition * P, 56);
        impact(kTileScenePosition * P, 58);
        swellInto(10 * P, 40);  // the full beat
        crash(10 * P, 52);
        impact(10 * P, 50);
        crash(14 * P, 48);
        // The tile scene's last beat, the breakdown's first.
        swellInto(kObjectScenePosition * P, 36);
        crash(kObjectScenePosition * P, 36);
        Drum(kObjectScenePosition * P, kChKick, kInsKick, 63);
        riserInto(21 * P, 44);  // object 2 drops in
        crash(21 * P, 56);
        impact(21 * P, 62);
        swellInto(25 * P, 42);  // object 3
        crash(25 * P, 56);
        impact(25 * P, 58);
        crash(27 * P, 44);
        crash(30 * P, 44);
        // Fades with the picture, then in with the tunnel.
        GlobalFade((kTunnelScenePosition - 1) * P, kTunnelScenePosition * P - 1, 64, 0);
        // Starts at 26 rather than 0, so the tunnel is heard from its first row.
        GlobalFade(kTunnelScenePosition * P, 36 * P - 1, 26, 64);
        riserInto(36 * P, 44);
        crash(36 * P, 54);
        impact(36 * P, 54);
        swellInto(40 * P, 40);
        crash(40 * P, 50);
        crash(44 * P, 50);
        GlobalFade((kLandscapeScenePosition - 1) * P, kLandscapeScenePosition * P - 1, 64, 16);
        // Global volume holds until the next V command, so without this the landscape would stay
        // at the 16 where the fade ended.
        Command(kLandscapeScenePosition * P, kChControl, 'V', 64);
        GlobalFade((kCloudScenePosition - 1) * P, kCloudScenePosition * P - 1, 64, 24);
        Command(kCloudScenePosition * P, kChControl, 'V', 64);
        riserInto(56 * P, 44);
        crash(56 * P, 54);
        impact(56 * P, 56);
        crash(60 * P, 50);
        swellInto(64 * P, 40);
        crash(64 * P, 54);
        impact(64 * P, 52);
        GlobalFade((kFinaleScenePosition - 1) * P, kFinaleScenePosition * P - 1, 64, 18);  // with the cloud's fade
        // Restores full level in the same way, after the fade down to 18.
        Command(kFinaleScenePosition * P, kChControl, 'V', 64);
        crash(kFinaleScenePosition * P + 32, 24);  // the finale's picture appears
        GlobalFade(69 * P + 8, 70 * P - 1, 64, 0);  // the last chord rings away
    }

    void Compose() {
        song.title = "t_nebula";
        song.channels = kMusicChannels;
        song.initialSpeed = kMusicSpeed;
        song.initialTempo = kMusicTempo;
        song.globalVolume = 64;
        // In the S3M header the top bit selects stereo, and the low seven bits hold the mixing
        // level, here 48.
        song.masterVolume = 0x80 | 0x30;
        //          hats snare bass pad1 pad2 pad3 lead echo bell kick arp fx perc choir control
        song.pan = {10,  6,    7,   3,   11,  7,   7,   10,  4,   7,   10, 8,  6,   5,    7};
        // Instrument numbers count from 1, so number i is the sample at index i - 1.
        song.samples = SynthesiseInstruments();
        // The patterns have to exist before any cell is written, because At indexes them directly.
        song.patterns.assign(kMusicPositions, S3mPattern{});
        song.orders.clear();
        // Each pattern plays once, in order, so a row number in the composer is also a place in
        // time.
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
        // Placed last so that an impact or crash replaces whatever the drum patterns put in the
        // same cell.
        PlaceMarks();
        // The last chord: everything but the pads and the bells stops.
        for (int ch : {kChBass, kChChoir}) Release(69 * kMusicRows + 40, ch);
    }
};

}  // namespace

S3mSong ComposeMusic(std::string* error) {
    std::string local;
    Composer c;
    // The local string stands in when the caller passes null. Clearing matters because Fail writes
    // only to an empty string, and an old message would hide a new one. The song is returned even
    // after an error, so the caller has to look at the message.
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
