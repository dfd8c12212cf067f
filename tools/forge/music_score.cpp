// music_score.cpp -- the composition: 70 positions of 4 bars in A minor.
//
// A position is one 64-row pattern, four bars of sixteen rows (sixteenth
// notes at 150 BPM). Each position is planned by one line of a table: its
// four chords and the styles of drums, hats, bass, pads and arpeggio. The
// styles are expanded bar by bar; the pads move by the nearest voice
// leading. Melodies (lead with its echo, bells) are written out as phrases,
// and the marks the pictures need (crashes, impacts, risers, swells, global
// volume fades) are placed by row.
//
// Sections: intro (0-5) rising from silence, turning dark on Dm-Bb-Gm and
// building to a roll and riser; groove (6-9); the main theme over the full
// beat (10-17); a breakdown, a drop at 21, a new entry at 25 and a fade at
// 33; a driving part in sixteenths (34-45); a calm part with choir (46-53);
// the return of the theme with a pulsing arpeggio (54-66); an outro.
#include "forge/music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "forge/music_synth.h"

namespace forge {

namespace {

constexpr int kRowsPerBar = 16;
constexpr int kBarsPerPosition = 4;
constexpr int kTotalRows = kMusicPositions * kMusicRows;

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

using D = Drums;
using H = Hats;
using B = Bass;
using P = Pad;
using A = Arp;
using F = Fill;

// clang-format off
const PositionPlan kPlan[kMusicPositions] = {
    // 0-5: intro. Rises from silence, turns dark (2-3), back (4), builds (5).
    {"Am Am F F",            D::None,  H::None,       B::None,    P::Soft,   34, A::None,     0,  F::None,  false},
    {"Am F C G",             D::None,  H::None,       B::Long,    P::Soft,   34, A::Eighths,  26, F::None,  false},
    {"Dm Dm Bb Bb",          D::Heart, H::None,       B::Long,    P::Soft,   34, A::Up16,     30, F::None,  true},
    {"Gm Gm Esus4 E",        D::Half,  H::Eighths,    B::Half,    P::Soft,   34, A::Up16,     32, F::Snare, true},
    {"Am F C G",             D::Half,  H::Eighths,    B::Groove,  P::Normal, 30, A::Broken16, 32, F::None,  false},
    {"F G E E",              D::Four,  H::Sixteenths, B::Offbeat, P::Normal, 30, A::Up16,     36, F::Roll,  false},
    // 6-9: groove.
    {"Am F C G",             D::Break, H::Sixteenths, B::Groove,  P::Normal, 28, A::Eighths,  38, F::None,  false},
    {"Am F G E",             D::Break, H::Offbeat,    B::Groove,  P::Normal, 28, A::Broken16, 34, F::Snare, false},
    {"Am F C G",             D::Break, H::Sixteenths, B::Groove,  P::Normal, 28, A::Up16,     36, F::None,  false},
    {"F G Am E",             D::Break, H::Offbeat,    B::Groove,  P::Normal, 28, A::Broken16, 36, F::Toms,  false},
    // 10-17: the main theme over the full beat.
    {"Am F C G",             D::Full,  H::Offbeat,    B::Offbeat, P::Normal, 26, A::Eighths,  32, F::None,  false},
    {"Am F G E",             D::Full,  H::Offbeat,    B::Offbeat, P::Normal, 26, A::Eighths,  32, F::Snare, false},
    {"F G Em Am",            D::Full,  H::Offbeat,    B::Offbeat, P::Normal, 26, A::Broken16, 32, F::None,  false},
    {"Dm G C E",             D::Full,  H::Offbeat,    B::Offbeat, P::Normal, 26, A::Broken16, 32, F::Toms,  false},
    {"Am F C G",             D::Full,  H::Offbeat,    B::Roll,    P::Normal, 26, A::Up16,     34, F::None,  false},
    {"Am F G E",             D::Full,  H::Offbeat,    B::Roll,    P::Normal, 26, A::Up16,     34, F::Snare, false},
    {"F G Em Am",            D::Full,  H::Offbeat,    B::Roll,    P::Normal, 26, A::Broken16, 34, F::None,  false},
    {"Dm G E E",             D::Full,  H::Offbeat,    B::Roll,    P::Normal, 26, A::Broken16, 34, F::Toms,  false},
    // 18-33: the objects. Breakdown, the drop at 21, a new entry at 25, fade at 33.
    {"C Em F G",             D::None,  H::Eighths,    B::Long,    P::Soft,   32, A::Up16,     30, F::None,  true},
    {"Am Em F G",            D::Half,  H::Eighths,    B::Long,    P::Soft,   32, A::Up16,     32, F::None,  true},
    {"F G Esus4 E",          D::Half,  H::Sixteenths, B::Half,    P::Soft,   32, A::Up16,     34, F::Roll,  true},
    {"F G Em Am",            D::Full,  H::Offbeat,    B::Offbeat, P::Normal, 26, A::Broken16, 30, F::None,  false},
    {"F G C E",              D::Full,  H::Offbeat,    B::Offbeat, P::Normal, 26, A::Broken16, 30, F::None,  false},
    {"F G Em Am",            D::Full,  H::Offbeat,    B::Offbeat, P::Normal, 26, A::Broken16, 30, F::Snare, false},
    {"F G C E",              D::Full,  H::Offbeat,    B::Offbeat, P::Normal, 26, A::Broken16, 30, F::Toms,  false},
    {"Dm G C Am",            D::Drive, H::Offbeat,    B::Roll,    P::Normal, 26, A::Up16,     30, F::None,  false},
    {"Dm G E E",             D::Drive, H::Offbeat,    B::Roll,    P::Normal, 26, A::Up16,     30, F::Snare, false},
    {"F G Em Am",            D::Drive, H::Offbeat,    B::Roll,    P::Normal, 26, A::Broken16, 30, F::None,  false},
    {"F G C E",              D::Drive, H::Offbeat,    B::Roll,    P::Normal, 26, A::Broken16, 30, F::Snare, false},
    {"Dm G C Am",            D::Drive, H::Offbeat,    B::Roll,    P::Normal, 26, A::Up16,     30, F::Toms,  false},
    {"Am F Dm E",            D::Full,  H::Offbeat,    B::Offbeat, P::Normal, 26, A::Eighths,  30, F::None,  false},
    {"F G Am Am",            D::Half,  H::Eighths,    B::Half,    P::Soft,   30, A::Eighths,  28, F::None,  true},
    {"F F E E",              D::Half,  H::None,       B::Long,    P::Soft,   30, A::Eighths,  26, F::None,  true},
    {"Am Am Am Am",          D::None,  H::None,       B::Long,    P::Soft,   30, A::None,     0,  F::None,  true},
    // 34-45: the tunnel. Sixteenth-note drive.
    {"Am Am F E",            D::None,  H::Sixteenths, B::Drive,   P::Soft,   28, A::Up16,     28, F::None,  false},
    {"Am Am F E",            D::Four,  H::Sixteenths, B::Drive,   P::Soft,   28, A::Up16,     30, F::Roll,  false},
    {"Am G F E",             D::Drive, H::Offbeat,    B::Drive,   P::Normal, 24, A::Broken16, 30, F::None,  false},
    {"Am G F E",             D::Drive, H::Offbeat,    B::Drive,   P::Normal, 24, A::Broken16, 30, F::Snare, false},
    {"Am G F E",             D::Drive, H::Offbeat,    B::Drive,   P::Normal, 24, A::Up16,     30, F::None,  false},
    {"Am G F E",             D::Drive, H::Offbeat,    B::Drive,   P::Normal, 24, A::Up16,     30, F::Toms,  false},
    {"Dm Am Bb E",           D::Drive, H::Offbeat,    B::Drive,   P::Normal, 24, A::Broken16, 30, F::None,  false},
    {"Dm Am Bb E",           D::Drive, H::Offbeat,    B::Drive,   P::Normal, 24, A::Broken16, 30, F::Snare, false},
    {"Dm Am Bb E",           D::Drive, H::Offbeat,    B::Drive,   P::Normal, 24, A::Up16,     30, F::None,  false},
    {"Dm Am Bb E",           D::Drive, H::Offbeat,    B::Drive,   P::Normal, 24, A::Up16,     30, F::Toms,  false},
    {"Am G F E",             D::Drive, H::Offbeat,    B::Drive,   P::Normal, 24, A::Broken16, 32, F::Snare, false},
    {"Am F Dm E",            D::Half,  H::Eighths,    B::Long,    P::Soft,   28, A::Eighths,  28, F::None,  false},
    // 46-53: the landscape. Calm: choir, round bass, soft half-time drums.
    {"Fmaj7 Cmaj7 Fmaj7 G",  D::None,  H::None,       B::Long,    P::Choir,  34, A::None,     0,  F::None,  true},
    {"Am7 Fmaj7 Cmaj7 G",    D::None,  H::None,       B::Long,    P::Choir,  34, A::Eighths,  22, F::None,  true},
    {"Dm7 Am7 Fmaj7 Esus4",  D::Half,  H::Eighths,    B::Half,    P::Choir,  32, A::Up16,     22, F::None,  true},
    {"Am7 Fmaj7 Cmaj7 G",    D::Half,  H::Eighths,    B::Half,    P::Choir,  32, A::Up16,     22, F::None,  true},
    {"Dm7 Am7 Fmaj7 G",      D::Half,  H::Eighths,    B::Half,    P::Choir,  32, A::Up16,     22, F::None,  true},
    {"Cmaj7 G Am7 Fmaj7",    D::Half,  H::Eighths,    B::Half,    P::Choir,  32, A::Broken16, 22, F::None,  true},
    {"Dm7 G Esus4 E",        D::Half,  H::Eighths,    B::Half,    P::Choir,  32, A::Broken16, 22, F::Snare, true},
    {"Fmaj7 Fmaj7 E E",      D::None,  H::None,       B::Long,    P::Choir,  32, A::None,     0,  F::None,  true},
    // 54-66: the point cloud. The arpeggio pulses on every beat.
    {"Am Am F F",            D::None,  H::Sixteenths, B::Long,    P::Normal, 26, A::Swell,    64, F::None,  false},
    {"C C G G",              D::Four,  H::Sixteenths, B::Offbeat, P::Normal, 26, A::Swell,    64, F::Roll,  false},
    {"Am F C G",             D::Full,  H::Offbeat,    B::Offbeat, P::Normal, 24, A::Pulse,    64, F::None,  false},
    {"Am F G E",             D::Full,  H::Offbeat,    B::Offbeat, P::Normal, 24, A::Pulse,    64, F::Snare, false},
    {"F G Em Am",            D::Full,  H::Offbeat,    B::Offbeat, P::Normal, 24, A::Pulse,    64, F::None,  false},
    {"Dm G C E",             D::Full,  H::Offbeat,    B::Offbeat, P::Normal, 24, A::Pulse,    64, F::Toms,  false},
    {"F G Em Am",            D::Full,  H::Offbeat,    B::Roll,    P::Normal, 24, A::Pulse,    64, F::None,  false},
    {"F G C E",              D::Full,  H::Offbeat,    B::Roll,    P::Normal, 24, A::Pulse,    64, F::Snare, false},
    {"Dm G C Am",            D::Full,  H::Offbeat,    B::Roll,    P::Normal, 24, A::Pulse,    64, F::None,  false},
    {"Dm G E E",             D::Full,  H::Offbeat,    B::Roll,    P::Normal, 24, A::Pulse,    64, F::Toms,  false},
    {"Am F C G",             D::Drive, H::Offbeat,    B::Roll,    P::Normal, 24, A::Pulse,    64, F::None,  false},
    {"Am F G E",             D::Drive, H::Offbeat,    B::Roll,    P::Normal, 24, A::Pulse,    64, F::Snare, false},
    {"F G Am Am",            D::Half,  H::Eighths,    B::Half,    P::Soft,   28, A::Pulse,    64, F::None,  false},
    // 67-69: the finale. Quiet; the bells' motif; the last chord rings out.
    {"Am F C G",             D::None,  H::None,       B::Long,    P::Soft,   28, A::None,     0,  F::None,  true},
    {"F G Am Am",            D::None,  H::None,       B::Long,    P::Soft,   28, A::Eighths,  20, F::None,  true},
    {"Am Am Am Am",          D::None,  H::None,       B::Long,    P::Soft,   28, A::None,     0,  F::None,  true},
};
// clang-format on

// ---- melodies ----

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

// The main theme, four positions long (Am F C G / Am F G E / F G Em Am / Dm G C E).
constexpr const char* kThemeA1 = "A4:4 C5:2 E5:4 D5:2 C5:2 D5:2 | C5:6 A4:2 F4:2 A4:2 C5:2 D5:2 | E5:6 G5:2 E5:2 D5:2 C5:2 D5:2 | D5:8 B4:4 G4:4";
constexpr const char* kThemeA2 = "A4:4 C5:2 E5:4 D5:2 C5:2 E5:2 | F5:6 E5:2 D5:2 C5:2 A4:2 C5:2 | B4:6 D5:2 G5:4 F5:2 D5:2 | E5:8 G#4:4 B4:4";
constexpr const char* kThemeA3 = "A5:4 G5:2 F5:4 E5:2 C5:4 | D5:4 B4:2 G5:6 F5:2 E5:2 | E5:4 D5:2 B4:4 G4:2 B4:2 E5:2 | C5:8 A4:4 -:4";
constexpr const char* kThemeA4 = "D5:4 F5:2 A5:4 G5:2 F5:2 E5:2 | D5:4 B4:2 D5:4 G5:2 F5:2 D5:2 | E5:6 C5:2 G5:4 E5:2 C5:2 | B4:8 G#4:4 E4:4";
// The second theme (F G Em Am / F G C E) and its answer (Dm G C Am / Dm G E E).
constexpr const char* kThemeB1 = "A5:4 G5:2 F5:2 E5:4 C5:4 | D5:4 E5:2 F5:2 G5:8 | E5:6 D5:2 B4:4 G4:4 | A4:12 -:4";
constexpr const char* kThemeB2 = "A5:4 G5:2 F5:2 E5:4 C5:4 | D5:4 E5:2 F5:2 G5:8 | G5:6 E5:2 C5:4 E5:4 | G#5:8 E5:4 B4:4";
constexpr const char* kThemeD1 = "D5:4 F5:4 A5:8 | G5:4 F5:2 E5:2 D5:8 | E5:4 G5:4 C6:8 | A5:16";
constexpr const char* kThemeD2 = "F5:4 A5:4 D6:8 | B5:4 A5:2 G5:2 D5:8 | E5:4 G#5:4 B5:8 | G#5:8 E5:8";
// Bell counter-lines to the main theme.
constexpr const char* kBellsA1 = "E6:8 C6:8 | A5:8 C6:8 | G5:8 E6:8 | D6:8 B5:8";
constexpr const char* kBellsA2 = "E6:8 C6:8 | A5:8 F5:8 | G5:8 D6:8 | B5:8 G#5:8";
constexpr const char* kBellsA3 = "C6:8 A5:8 | B5:8 D6:8 | B5:8 G5:8 | A5:8 E6:8";
constexpr const char* kBellsD = "-:8 D6:4 F6:4 | -:8 B5:4 D6:4 | -:8 G5:4 C6:4 | -:8 E6:4 C6:4";
// The tunnel riff (Am G F E).
constexpr const char* kRiff =
    "A4:2 A4:1 E5:1 A4:2 D5:2 A4:1 C5:1 A4:2 B4:2 C5:2 | G4:2 G4:1 D5:1 G4:2 C5:2 G4:1 B4:1 G4:2 A4:2 B4:2 | "
    "F4:2 F4:1 C5:1 F4:2 A4:2 F4:1 C5:1 F4:2 A4:2 C5:2 | E4:2 E4:1 B4:1 E4:2 G#4:2 B4:2 E5:2 D5:2 B4:2";
constexpr const char* kRiffTurn =
    "A4:2 A4:1 E5:1 A4:2 D5:2 A4:1 C5:1 A4:2 B4:2 C5:2 | G4:2 G4:1 D5:1 G4:2 C5:2 G4:1 B4:1 G4:2 A4:2 B4:2 | "
    "F4:2 F4:1 C5:1 F4:2 A4:2 F4:1 C5:1 F4:2 A4:2 C5:2 | E4:2 E4:1 B4:1 E4:2 G#4:2 B4:2 D5:2 E5:2 G#5:2";
constexpr const char* kRiffEnd =
    "A4:2 A4:1 E5:1 A4:2 D5:2 A4:1 C5:1 A4:2 B4:2 C5:2 | G4:2 G4:1 D5:1 G4:2 C5:2 G4:1 B4:1 G4:2 A4:2 B4:2 | "
    "F4:2 F4:1 C5:1 F4:2 A4:2 F4:1 C5:1 F4:2 A4:2 C5:2 | E5:4 D5:4 B4:4 G#4:4";

const Phrase kPhrases[] = {
    // Intro: the bells state the motif (A C E D), the lead hints at the theme.
    {0, Voice::Bell, 30, "-:16 | -:16 | A5:8 C6:8 | E6:8 D6:8"},
    {1, Voice::Bell, 32, "C6:8 A5:8 | E6:16 | G5:8 C6:8 | B5:16"},
    {2, Voice::Bell, 34, "F5:8 A5:8 | D6:16 | D6:8 F6:8 | Bb5:16"},
    {3, Voice::Bell, 34, "D6:8 Bb5:8 | G5:16 | A5:16 | G#5:16"},
    {4, Voice::Lead, 32, kThemeA1},
    {5, Voice::Lead, 36, "A4:4 C5:4 F5:8 | D5:4 G5:4 B5:8 | G#5:16 | B5:16"},
    // Groove: bell hooks answer the bass.
    {7, Voice::Bell, 34, "E6:2 -:2 C6:2 A5:2 -:4 E6:4 | F6:2 -:2 C6:2 A5:2 -:8 | D6:2 -:2 B5:2 G5:2 -:4 D6:4 | E6:2 -:2 B5:2 G#5:2 -:8"},
    {9, Voice::Bell, 34, "A5:2 -:2 F5:2 C6:2 -:4 A5:4 | B5:2 -:2 G5:2 D6:2 -:8 | C6:2 -:2 A5:2 E6:2 -:4 C6:4 | B5:2 -:2 G#5:2 E5:2 -:8"},
    // The main theme, then again with the bells' counter-line.
    {10, Voice::Lead, 44, kThemeA1},
    {11, Voice::Lead, 44, kThemeA2},
    {12, Voice::Lead, 44, kThemeA3},
    {13, Voice::Lead, 44, kThemeA4},
    {14, Voice::Lead, 44, kThemeA1},
    {14, Voice::Bell, 28, kBellsA1},
    {15, Voice::Lead, 44, kThemeA2},
    {15, Voice::Bell, 28, kBellsA2},
    {16, Voice::Lead, 44, kThemeA3},
    {16, Voice::Bell, 28, kBellsA3},
    {17, Voice::Lead, 44, "D5:4 F5:2 A5:4 G5:2 F5:2 E5:2 | D5:4 B4:2 D5:4 G5:2 F5:2 D5:2 | B4:4 E5:4 G#5:8 | B5:12 -:4"},
    {17, Voice::Bell, 28, "F5:8 A5:8 | G5:8 B5:8 | G#5:8 B5:8 | E6:16"},
    // Objects: the breakdown on bells, a falling cascade for the drop at 21.
    {18, Voice::Bell, 34, "E6:16 | G5:8 B5:8 | A5:8 C6:8 | B5:8 D6:8"},
    {19, Voice::Bell, 34, "A5:4 C6:4 E6:8 | B5:8 G5:8 | A5:4 C6:4 F6:8 | D6:16"},
    {20, Voice::Bell, 34, "C6:8 A5:8 | D6:8 B5:8 | A5:16 | G#5:16"},
    {21, Voice::Bell, 36,
     "F6:2 C6:2 A5:2 F5:2 C5:2 A4:2 F4:2 C4:2 | D6:2 B5:2 G5:2 D5:2 B4:2 G4:2 D4:2 B3:2 | "
     "B5:2 G5:2 E5:2 B4:2 G4:2 E4:2 B3:2 G3:2 | A5:4 E5:4 C5:4 A4:4"},
    {22, Voice::Lead, 44, kThemeB2},
    {23, Voice::Lead, 44, kThemeB1},
    {24, Voice::Lead, 44, "C6:4 A5:2 F5:2 A5:4 C6:4 | B5:4 G5:2 D5:2 G5:8 | E5:6 G5:2 C6:4 G5:4 | G#5:4 B5:4 E6:8"},
    // Position 25: the new entry, call and answer between lead and bells.
    {25, Voice::Lead, 46, kThemeD1},
    {25, Voice::Bell, 32, kBellsD},
    {26, Voice::Lead, 46, kThemeD2},
    {26, Voice::Bell, 32, "-:8 A5:4 D6:4 | -:8 G5:4 B5:4 | -:8 G#5:4 B5:4 | -:8 E6:8"},
    {27, Voice::Lead, 44, kThemeB1},
    {27, Voice::Bell, 28, kBellsA3},
    {28, Voice::Lead, 44, kThemeB2},
    {28, Voice::Bell, 28, "C6:8 A5:8 | B5:8 D6:8 | G5:8 E6:8 | G#5:8 B5:8"},
    {29, Voice::Lead, 46, "A5:4 F5:4 D5:8 | B4:4 D5:2 G5:2 B5:8 | C6:4 G5:4 E5:8 | E5:8 A5:8"},
    {29, Voice::Bell, 32, kBellsD},
    {30, Voice::Lead, 42, "A4:4 C5:2 E5:4 D5:2 C5:2 D5:2 | C5:6 A4:2 F4:2 A4:2 C5:2 D5:2 | F5:6 E5:2 D5:2 A4:2 F4:2 A4:2 | G#4:8 B4:4 E5:4"},
    {31, Voice::Bell, 32, "A5:8 C6:8 | B5:8 D6:8 | C6:8 E6:8 | A5:16"},
    {32, Voice::Bell, 30, "A5:16 | C6:16 | B5:16 | G#5:16"},
    {33, Voice::Bell, 28, "A5:16 | E5:16 | -:16 | -:16"},
    // Tunnel: the riff, then the theme's head over new chords.
    {36, Voice::Lead, 40, kRiff, true},
    {37, Voice::Lead, 40, kRiffTurn, true},
    {38, Voice::Lead, 40, kRiff, true},
    {38, Voice::Bell, 26, "A5:8 E6:8 | G5:8 D6:8 | F5:8 C6:8 | E5:8 B5:8"},
    {39, Voice::Lead, 40, kRiffEnd, true},
    {40, Voice::Lead, 44, "D5:4 F5:2 A5:4 G5:2 F5:2 E5:2 | E5:4 C5:2 A4:4 B4:2 C5:2 E5:2 | D5:6 F5:2 Bb5:4 A5:2 F5:2 | G#5:8 B5:4 E5:4"},
    {41, Voice::Lead, 44, "F5:4 E5:2 D5:4 E5:2 F5:2 A5:2 | E5:6 C5:2 A4:2 C5:2 E5:2 A5:2 | Bb5:6 A5:2 F5:2 D5:2 F5:2 Bb5:2 | B5:8 G#5:4 E5:4"},
    {42, Voice::Lead, 44, "D5:4 F5:2 A5:4 G5:2 F5:2 E5:2 | E5:4 C5:2 A4:4 B4:2 C5:2 E5:2 | D5:6 F5:2 Bb5:4 A5:2 F5:2 | G#5:8 B5:4 E5:4"},
    {42, Voice::Bell, 28, "A5:8 F5:8 | E6:8 C6:8 | D6:8 Bb5:8 | B5:8 G#5:8"},
    {43, Voice::Lead, 44, "F5:4 E5:2 D5:4 E5:2 F5:2 A5:2 | E5:6 C5:2 A4:2 C5:2 E5:2 A5:2 | Bb5:6 A5:2 F5:2 D5:2 F5:2 Bb5:2 | E5:4 G#5:4 B5:4 E6:4"},
    {43, Voice::Bell, 28, "A5:8 F5:8 | E6:8 C6:8 | D6:8 Bb5:8 | E6:16"},
    {44, Voice::Lead, 40, kRiffEnd, true},
    {44, Voice::Bell, 30, "A5:4 C6:4 E6:8 | D6:4 B5:4 G5:8 | A5:4 C6:4 F6:8 | E6:8 B5:8"},
    {45, Voice::Lead, 36, "A5:16 | C6:16 | A5:16 | G#5:16"},
    // Landscape: the motif in the major, a soft lead.
    {47, Voice::Bell, 30, "E5:8 G5:8 | A5:16 | G5:8 E5:8 | D5:16"},
    {48, Voice::Bell, 30, "F5:8 A5:8 | C6:8 E5:8 | A5:8 C6:8 | B5:8 A5:8"},
    {49, Voice::Lead, 32, "C5:4 D5:4 E5:8 | F5:4 E5:4 C5:8 | G5:8 E5:8 | D5:16"},
    {50, Voice::Lead, 32, "F5:4 E5:4 D5:8 | E5:8 C5:8 | A4:4 C5:4 F5:8 | D5:12 -:4"},
    {51, Voice::Bell, 30, "E5:4 G5:4 B5:8 | D6:8 B5:8 | C6:4 A5:4 E5:8 | A5:8 E6:8"},
    {52, Voice::Lead, 32, "A5:4 F5:4 D5:8 | B4:4 D5:4 G5:8 | A5:8 E5:8 | G#5:16"},
    {53, Voice::Bell, 28, "C6:16 | A5:16 | G#5:16 | -:16"},
    // Point cloud: the theme returns, then the second theme, then higher.
    {56, Voice::Lead, 44, kThemeA1},
    {57, Voice::Lead, 44, kThemeA2},
    {57, Voice::Bell, 26, kBellsA2},
    {58, Voice::Lead, 44, kThemeA3},
    {59, Voice::Lead, 44, kThemeA4},
    {59, Voice::Bell, 26, "F5:8 A5:8 | G5:8 B5:8 | E5:8 G5:8 | G#5:8 B5:8"},
    {60, Voice::Lead, 44, kThemeB1},
    {60, Voice::Bell, 28, kBellsA3},
    {61, Voice::Lead, 44, kThemeB2},
    {62, Voice::Lead, 46, kThemeD1},
    {62, Voice::Bell, 32, kBellsD},
    {63, Voice::Lead, 46, kThemeD2},
    {64, Voice::Lead, 44, kThemeA1},
    {64, Voice::Bell, 32, kBellsA1},
    {65, Voice::Lead, 44, kThemeA2},
    {65, Voice::Bell, 32, kBellsA2},
    {66, Voice::Lead, 38, "A5:4 G5:4 F5:8 | D5:4 E5:4 G5:8 | E5:16 | A5:16"},
    // Finale: the motif once more as the picture fades in.
    {67, Voice::Bell, 30, "-:16 | -:16 | E6:8 C6:8 | D6:8 B5:8"},
    {68, Voice::Bell, 30, "A5:8 C6:8 | B5:8 D6:8 | A5:4 C6:4 E6:8 | D6:4 C6:4 A5:8"},
    {69, Voice::Bell, 26, "A5:16 | -:16 | -:16 | -:16"},
};

// ---- pitch helpers ----

// Pitch class of a note name's letter and accidental; -1 if not one.
int PitchClass(const std::string& name, size_t* used) {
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
    return (pc + 12) % 12;
}

struct Chord {
    int root = 9;
    std::vector<int> intervals;  // semitones above the root
};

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

    void ReadChords() {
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
    std::array<int, 3> Voicing(const Chord& c) {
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

    static int BassRoot(const Chord& c) {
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
                if (padSounding[k] >= 0) Release(row0, chs[k]);
                padSounding[k] = -1;
            }
            return;
        }
        const int instrument = plan.pad == Pad::Soft ? kInsPadSoft : plan.pad == Pad::Choir ? kInsChoir : kInsPad;
        const std::array<int, 3> v = Voicing(chords[p * kBarsPerPosition + bar]);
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

    void ChoirForBar(int p, int bar) {
        const int row0 = p * kMusicRows + bar * kRowsPerBar;
        if (!kPlan[p].choirLine) {
            if (choirSounding >= 0) Release(row0, kChChoir);
            choirSounding = -1;
            return;
        }
        const Chord& c = chords[p * kBarsPerPosition + bar];
        const std::vector<int> notes = ChordNotes(c, 69, 81);
        int best = notes.front();
        const int from = choirSounding >= 0 ? choirSounding : 76;
        for (int n : notes)
            if (std::abs(n - from) < std::abs(best - from)) best = n;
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
                for (int k = 0; k < 16; ++k) hits.push_back({k, k % 4 == 2 ? r + 12 : r, 1, k % 4 == 0 ? 50 : 40});
                break;
        }
        for (size_t i = 0; i < hits.size(); ++i) {
            const Hit& h = hits[i];
            Note(row0 + h.row, kChBass, h.note, instrument, h.volume);
            const int end = h.row + h.length;
            const bool next = i + 1 < hits.size() ? hits[i + 1].row == end : end >= 16;
            if (!next && end < 16) Release(row0 + end, kChBass);
        }
    }

    void ArpForBar(int p, int bar) {
        const PositionPlan& plan = kPlan[p];
        if (plan.arp == Arp::None) return;
        const int row0 = p * kMusicRows + bar * kRowsPerBar;
        const std::vector<int> notes = ChordNotes(chords[p * kBarsPerPosition + bar], 57, 86);
        size_t start = 0;
        while (start < notes.size() && notes[start] < 64) ++start;
        auto pick = [&](int k) { return notes[std::min(notes.size() - 1, start + static_cast<size_t>(k))]; };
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
                static const int decay[4] = {63, 46, 32, 20};
                static const int ghost[4] = {63, 40, 22, 8};
                for (int k = 0; k < 16; ++k) {
                    const int v = (bar % 2 ? ghost : decay)[k % 4];
                    Note(row0 + k, kChArp, pick(broken[k]), kInsPluck, level(v));
                }
                break;
            }
            case Arp::Swell: {
                // Two-bar crescendos from near silence.
                for (int k = 0; k < 16; ++k) {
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
                    if (k % 4 == 2) Drum(row0 + k, kChHats, kInsHatOpen, 36);
                    else Drum(row0 + k, kChHats, kInsHatClosed, k % 2 ? 24 : 30);
                }
                break;
        }
    }

    void DrumsForBar(int p, int bar) {
        const PositionPlan& plan = kPlan[p];
        const int row0 = p * kMusicRows + bar * kRowsPerBar;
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
            Drum(row0 + 4, kChSnare, kInsSnare, 52);
        }
        if (fillBar && plan.fill == Fill::Toms) {
            const int rows[6] = {8, 10, 12, 13, 14, 15};
            const int pitch[6] = {67, 64, 62, 59, 57, 55};
            for (int i = 0; i < 6; ++i) Note(row0 + rows[i], kChPerc, pitch[i], kInsTom, 48 + 2 * i);
            Drum(row0 + 4, kChSnare, kInsSnare, 52);
            Drum(row0 + 12, kChSnare, kInsSnare, 46);
        }
        if (rollBar) {
            // Eighths, then sixteenths, then retriggered thirty-seconds.
            if (bar == 2) {
                for (int k = 0; k < 16; k += 2) Drum(row0 + k, kChSnare, kInsSnare, 26 + k);
            } else {
                for (int k = 0; k < 16; ++k) {
                    Drum(row0 + k, kChSnare, kInsSnare, 42 + k + k / 4);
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
                if (pc < 0 || used >= colon) {
                    Fail("position " + std::to_string(ph.position) + ": bad note \"" + t + "\"");
                    return 0;
                }
                const int octave = std::atoi(t.c_str() + used);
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
                    Note(row, kChBell, t.midi, kInsBell, ph.volume);
                } else {
                    LeadNote(row, kChLead, t.midi, ph.volume, t.length, ph.gated);
                    LeadNote(row + 3, kChEcho, t.midi, ph.volume * 9 / 20, t.length, ph.gated);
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
            if (rows != kMusicRows)
                Fail("the phrase at position " + std::to_string(ph.position) + " covers " + std::to_string(rows) +
                     " rows, not 64");
        }
    }

    // Crashes, swells, risers and impacts at the places the pictures change,
    // and the global volume fades that go with the pictures' fades.
    void PlaceMarks() {
        auto crash = [&](int row, int v) { Drum(row, kChFx, kInsCrash, v); };
        auto swellInto = [&](int row, int v) { Drum(row - 16, kChFx, kInsReverseCrash, v); };
        auto riserInto = [&](int row, int v) { Drum(row - 32, kChFx, kInsRiser, v); };
        auto impact = [&](int row, int v) { Drum(row, kChPerc, kInsImpact, v); };
        const int P = kMusicRows;

        // Intro: the pad swells out of silence over the first position.
        for (int r = 2; r < P; r += 2) {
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
        riserInto(6 * P, 44);   // the flash
        crash(6 * P, 56);
        impact(6 * P, 58);
        swellInto(10 * P, 40);  // the full beat
        crash(10 * P, 52);
        impact(10 * P, 50);
        crash(14 * P, 48);
        swellInto(18 * P, 36);  // the tile scene's last beat, the breakdown's first
        crash(18 * P, 36);
        Drum(18 * P, kChKick, kInsKick, 63);
        riserInto(21 * P, 44);  // object 2 drops in
        crash(21 * P, 56);
        impact(21 * P, 62);
        swellInto(25 * P, 42);  // object 3
        crash(25 * P, 56);
        impact(25 * P, 58);
        crash(27 * P, 44);
        crash(30 * P, 44);
        GlobalFade(33 * P, 34 * P - 1, 64, 0);  // fades with the picture
        GlobalFade(34 * P, 36 * P - 1, 26, 64);  // the tunnel fades in
        riserInto(36 * P, 44);
        crash(36 * P, 54);
        impact(36 * P, 54);
        swellInto(40 * P, 40);
        crash(40 * P, 50);
        crash(44 * P, 50);
        GlobalFade(45 * P, 46 * P - 1, 64, 16);
        Command(46 * P, kChControl, 'V', 64);
        GlobalFade(53 * P, 54 * P - 1, 64, 24);
        Command(54 * P, kChControl, 'V', 64);
        riserInto(56 * P, 44);
        crash(56 * P, 54);
        impact(56 * P, 56);
        crash(60 * P, 50);
        swellInto(64 * P, 40);
        crash(64 * P, 54);
        impact(64 * P, 52);
        GlobalFade(66 * P, 67 * P - 1, 64, 18);  // with the cloud's fade
        Command(67 * P, kChControl, 'V', 64);
        crash(67 * P + 32, 24);                  // the finale's picture appears
        GlobalFade(69 * P + 8, 70 * P - 1, 64, 0);  // the last chord rings away
    }

    void Compose() {
        song.title = "t_nebula";
        song.channels = kMusicChannels;
        song.initialSpeed = kMusicSpeed;
        song.initialTempo = kMusicTempo;
        song.globalVolume = 64;
        song.masterVolume = 0x80 | 0x30;
        //          hats snare bass pad1 pad2 pad3 lead echo bell kick arp fx perc choir control
        song.pan = {10,  6,    7,   3,   11,  7,   7,   10,  4,   7,   10, 8,  6,   5,    7};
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
};

}  // namespace

const std::vector<MusicSection>& MusicSections() {
    static const std::vector<MusicSection> sections = {
        {"intro", 0, 5},        {"groove", 6, 9},     {"main theme", 10, 17}, {"objects", 18, 33},
        {"tunnel", 34, 45},     {"landscape", 46, 53}, {"point cloud", 54, 66}, {"finale", 67, 69},
    };
    return sections;
}

S3mSong ComposeMusic(std::string* error) {
    std::string local;
    Composer c;
    c.error = error ? error : &local;
    c.error->clear();
    c.Compose();
    return c.song;
}

std::vector<uint8_t> MusicModule(std::string* error) {
    std::string e;
    S3mSong song = ComposeMusic(&e);
    if (!e.empty()) {
        if (error) *error = e;
        return {};
    }
    return WriteS3m(song);
}

}  // namespace forge
