// music_parts.cpp -- the composer's accompaniment, bar by bar: the pads
// (moving by the nearest voice leading), the choir, the bass, the
// arpeggio, the hats and the drums of each bar of the plan.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "forge/music_composer.h"

namespace forge::score {

// Expands one bar of a position's plan into pattern rows, one musical part at a time. Each part
// turns position and bar into a song-wide first row, reads its settings from the plan and, where
// it has pitches to choose, takes the bar's chord, then writes notes, volumes and releases on its
// channels. The pads and the choir remember what is sounding from the bar before, so bars must be
// expanded once each and in ascending order, after the chords are read. The bass, arpeggio, hats
// and drums carry no such memory and depend on position and bar alone.
void Composer::PadsForBar(int p, int bar) {
    const PositionPlan& plan = kPlan[p];
    const int row0 = p * kMusicRows + bar * kRowsPerBar;
    const int chs[3] = {kChPad1, kChPad2, kChPad3};
    if (plan.pad == Pad::None) {
        for (int k = 0; k < 3; ++k) {
            // The release is written in the first silent bar; -1 then keeps later silent bars from
            // repeating it. The last voicing is left alone, so returning pads move from where they
            // stopped.
            if (padSounding[k] >= 0) Release(row0, chs[k]);
            padSounding[k] = -1;
        }
        return;
    }
    const int instrument = plan.pad == Pad::Soft ? kInsPadSoft : plan.pad == Pad::Choir ? kInsChoir : kInsPad;
    // Voicing stores its result as the start of the next search, so a second call for the same bar
    // could shift the chords that follow.
    const std::array<int, 3> v = Voicing(chords[p * kBarsPerPosition + bar]);
    // A held tone would carry the old instrument into the new position, so a change of pad kind
    // strikes all three voices again, even on an unchanged chord.
    const bool newKind = bar == 0 && p > 0 && kPlan[p - 1].pad != plan.pad;
    for (int k = 0; k < 3; ++k) {
        // A held tone common to both chords keeps sounding.
        if (v[k] != padSounding[k] || newKind) {
            Note(row0, chs[k], v[k], instrument, plan.padVolume);
            padSounding[k] = v[k];
        } else {
            Volume(row0, chs[k], plan.padVolume);
        }
    }
}

void Composer::ChoirForBar(int p, int bar) {
    const int row0 = p * kMusicRows + bar * kRowsPerBar;
    if (!kPlan[p].choirLine) {
        if (choirSounding >= 0) Release(row0, kChChoir);
        choirSounding = -1;
        return;
    }
    const Chord& c = chords[p * kBarsPerPosition + bar];
    // The range spans thirteen semitones, so every pitch class occurs in it and the list has a
    // first element for any chord with tones.
    const std::vector<int> notes = ChordNotes(c, 69, 81);
    int best = notes.front();
    // After a silence the line starts near 76. On a C chord the candidates are 72, 76 and 79,
    // giving 76; an F chord next offers 69, 72, 77 and 81, and 77 is nearest.
    const int from = choirSounding >= 0 ? choirSounding : 76;
    // Notes ascend and the comparison is strict, so of two equally near notes the lower wins.
    for (int n : notes)
        if (std::abs(n - from) < std::abs(best - from)) best = n;
    // An unchanged pitch writes nothing and the old note rings on; after a silence the stored -1
    // matches no candidate, so a note is struck.
    if (best != choirSounding) Note(row0, kChChoir, best, kInsChoir, 22);
    choirSounding = best;
}

void Composer::BassForBar(int p, int bar) {
    const PositionPlan& plan = kPlan[p];
    const int row0 = p * kMusicRows + bar * kRowsPerBar;
    const Chord& c = chords[p * kBarsPerPosition + bar];
    const int r = BassRoot(c);
    const int fifth = InChord(c, r + 7) ? r + 7 : r + 12;
    struct Hit {
        // Row and length count sixteenths within the bar; the note is a MIDI number. Hits must be
        // listed in row order, because the release logic below looks at the following entry.
        int row, note, length, volume;
    };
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
            hits = {{0, r, 8, 50}, {8, bar % 2 ? fifth : r, 8, 46}};
            break;
        case Bass::Groove:
            hits = {{0, r, 2, 50},      {3, r, 2, 44},  {6, r + 12, 1, 44}, {8, r, 2, 48},
                    {10, fifth, 1, 42}, {11, r, 2, 44}, {14, r + 12, 1, 42}};
            break;
        case Bass::Offbeat:
            hits = {{2, r, 2, 50}, {6, r, 2, 48}, {10, bar % 2 ? r + 12 : r, 2, 50}, {14, r, 2, 46}};
            break;
        case Bass::Roll:
            hits = {{0, r, 1, 50}, {2, r, 1, 44},       {4, r + 12, 1, 46}, {6, r, 1, 44},
                    {8, r, 1, 48}, {10, r + 12, 1, 44}, {12, r, 1, 46},     {14, fifth, 1, 44}};
            break;
        case Bass::Drive:
            for (int k = 0; k < 16; ++k) hits.push_back({k, k % 4 == 2 ? r + 12 : r, 1, k % 4 == 0 ? 50 : 40});
            break;
    }
    for (size_t i = 0; i < hits.size(); ++i) {
        const Hit& h = hits[i];
        Note(row0 + h.row, kChBass, h.note, instrument, h.volume);
        const int end = h.row + h.length;
        // A note ending exactly where the next begins needs no release, since the new note
        // replaces it on the channel. In Groove the hit at row 0 ends at 2 and the next starts at
        // 3, so row 2 gets a release; the hit at 10 ends at 11, where another starts, so none is
        // written. An end at row 16 belongs to the next bar and is left to it.
        const bool next = i + 1 < hits.size() ? hits[i + 1].row == end : end >= 16;
        if (!next && end < 16) Release(row0 + end, kChBass);
    }
}

void Composer::ArpForBar(int p, int bar) {
    const PositionPlan& plan = kPlan[p];
    if (plan.arp == Arp::None) return;
    const int row0 = p * kMusicRows + bar * kRowsPerBar;
    const std::vector<int> notes = ChordNotes(chords[p * kBarsPerPosition + bar], 57, 86);
    size_t start = 0;
    while (start < notes.size() && notes[start] < 64) ++start;
    // Step 0 is the first chord tone at or above 64, and steps past the top repeat the highest
    // note. D# major gives 58, 63, 67, 70, 75, 79, 82, so start is 2, step 4 is 82 and step 5 is
    // clamped to 82 as well.
    auto pick = [&](int k) { return notes[std::min(notes.size() - 1, start + static_cast<size_t>(k))]; };
    // Integer scaling with 64 as unity, rounding down: level 60 at an arpVolume of 48 gives 45.
    auto level = [&](int v) { return v * plan.arpVolume / 64; };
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
                // Odd bars continue the count at 16, so the ramp crosses the bar line without a
                // jump: level 4 at step 0, 34 at step 16 and 63 at step 31, before the plan's
                // scaling.
                const int i = (bar % 2) * 16 + k;
                Note(row0 + k, kChArp, pick(up[k]), kInsPluck, level(4 + 59 * i / 31));
            }
            break;
        }
    }
}

void Composer::HatsForBar(int p, int bar) {
    const PositionPlan& plan = kPlan[p];
    const int row0 = p * kMusicRows + bar * kRowsPerBar;
    // A small fixed variation of the hats' volumes, so that the bars do
    // not repeat mechanically.
    auto Drum = [&](int row, int ch, int instrument, int volume) {
        // The offset runs from -2 to 2. Sixteen rows shift the remainder by 2, so the same hit
        // differs from one bar to the next: in position 0, row 0 gets -2 and row 16 gets 0. The
        // explicit this-> reaches the member that the lambda's name hides.
        this->Drum(row, ch, instrument, volume + (row * 7 + p * 3) % 5 - 2);
    };
    switch (plan.hats) {
        case Hats::None:
            break;
        case Hats::Eighths:
            for (int k = 0; k < 16; k += 2) Drum(row0 + k, kChHats, kInsHatClosed, k % 4 ? 38 : 28);
            break;
        case Hats::Sixteenths:
            for (int k = 0; k < 16; ++k) Drum(row0 + k, kChHats, kInsHatClosed, k % 2 ? 24 : k % 4 ? 38 : 30);
            break;
        case Hats::Offbeat:
            for (int k = 0; k < 16; ++k) {
                // Both hats share one channel, so the closed hat on the next row cuts the open one
                // short.
                if (k % 4 == 2)
                    Drum(row0 + k, kChHats, kInsHatOpen, 36);
                else
                    Drum(row0 + k, kChHats, kInsHatClosed, k % 2 ? 24 : 30);
            }
            break;
    }
}

void Composer::DrumsForBar(int p, int bar) {
    const PositionPlan& plan = kPlan[p];
    const int row0 = p * kMusicRows + bar * kRowsPerBar;
    // A snare or tom fill takes the last bar of the position, while a roll takes the last two.
    const bool fillBar = (plan.fill == Fill::Snare || plan.fill == Fill::Toms) && bar == 3;
    const bool rollBar = plan.fill == Fill::Roll && bar >= 2;
    auto kick = [&](int k, int v) { Drum(row0 + k, kChKick, kInsKick, v); };
    auto snare = [&](int k, int v) {
        // Fills and rolls write to the snare and percussion channels themselves, so the regular
        // snare and clap stay out of those bars. The kick has no such test and plays on beneath
        // them.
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
        for (int i = 0; i < 7; ++i) Drum(row0 + rows[i], kChSnare, kInsSnare, 34 + 4 * i);
        // Restores the backbeat on the second beat, which the snare lambda suppressed in this bar.
        Drum(row0 + 4, kChSnare, kInsSnare, 52);
    }
    if (fillBar && plan.fill == Fill::Toms) {
        const int rows[6] = {8, 10, 12, 13, 14, 15};
        const int pitch[6] = {67, 64, 62, 59, 57, 55};
        // The toms fall from 67 to 55 while rising in volume from 48 to 58. They use the
        // percussion channel, so the snare hits below can sound with them.
        for (int i = 0; i < 6; ++i) Note(row0 + rows[i], kChPerc, pitch[i], kInsTom, 48 + 2 * i);
        Drum(row0 + 4, kChSnare, kInsSnare, 52);
        Drum(row0 + 12, kChSnare, kInsSnare, 46);
    }
    if (rollBar) {
        // Eighths, then sixteenths, then retriggered thirty-seconds.
        if (bar == 2) {
            // Volume climbs from 26 to 40 here, and the next bar picks up at 42 and reaches 60,
            // making one crescendo over both bars.
            for (int k = 0; k < 16; k += 2) Drum(row0 + k, kChSnare, kInsSnare, 26 + k);
        } else {
            for (int k = 0; k < 16; ++k) {
                Drum(row0 + k, kChSnare, kInsSnare, 42 + k + k / 4);
                // Q retriggers the sample every 3 ticks, with a zero upper digit leaving its
                // volume unchanged. The repeat falls halfway through the row only at six ticks a
                // row, so this value depends on the song's speed.
                if (k >= 12) Command(row0 + k, kChSnare, 'Q', 0x03);
            }
        }
    }
}

}  // namespace forge::score
