// music_arrangement.cpp -- the arrangement: 70 positions of 4 bars in A minor.
//
// Each position is planned by one line of a table: its four chords and the
// styles of drums, hats, bass, pads and arpeggio. Melodies (lead with its
// echo, bells) are written out as phrases.
//
// Sections: intro (0-5) rising from silence, turning dark on Dm-Bb-Gm and
// building to a roll and riser; groove (6-9); the main theme over the full
// beat (10-17); a breakdown, a drop at 21, a new entry at 25 and a fade at
// 33; a driving part in sixteenths (34-45); a calm part with choir (46-53);
// the return of the theme with a pulsing arpeggio (54-66); an outro.
#include "forge/music_arrangement.h"

#include <vector>

namespace forge {

namespace {

using D = Drums;
using H = Hats;
using B = Bass;
using P = Pad;
using A = Arp;
using F = Fill;

}  // namespace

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

// The main theme, four positions long (Am F C G / Am F G E / F G Em Am / Dm G C E).
constexpr const char* kThemeA1 = "A4:4 C5:2 E5:4 D5:2 C5:2 D5:2 | C5:6 A4:2 F4:2 A4:2 C5:2 D5:2 | E5:6 G5:2 E5:2 D5:2 C5:2 D5:2 | D5:8 B4:4 G4:4";
// Second quarter of the theme, written for the chords Am F G E and entered where kPlan has them:
// positions 11, 15, 57 and 65. It opens like kThemeA1 but ends the first bar on E5 instead of D5,
// a step below the F5 that follows. Each bar must add up to 16 rows, here 4+2+4+2+2+2,
// 6+2+2+2+2+2, 6+2+4+2+2 and 8+4+4.
constexpr const char* kThemeA2 = "A4:4 C5:2 E5:4 D5:2 C5:2 E5:2 | F5:6 E5:2 D5:2 C5:2 A4:2 C5:2 | B4:6 D5:2 G5:4 F5:2 D5:2 | E5:8 G#4:4 B4:4";
// Third quarter, for the chords F G Em Am (positions 12, 16 and 58). It starts high on A5 and
// comes to rest on A4, the root of the closing Am. The written rest "-:4" at the end is needed:
// C5:8 and A4:4 fill only 12 of the bar's 16 rows, and without it the phrase would be four rows
// short of its 64.
constexpr const char* kThemeA3 = "A5:4 G5:2 F5:4 E5:2 C5:4 | D5:4 B4:2 G5:6 F5:2 E5:2 | E5:4 D5:2 B4:4 G4:2 B4:2 E5:2 | C5:8 A4:4 -:4";
// Last quarter, for the chords Dm G C E (positions 13 and 59). The last bar walks down the E major
// chord, B4, G#4, E4. Position 17 cannot reuse this string, as its chords are Dm G E E and the
// third bar here is built on C major; it spells out the same first two bars and then goes on with
// notes of E major.
constexpr const char* kThemeA4 = "D5:4 F5:2 A5:4 G5:2 F5:2 E5:2 | D5:4 B4:2 D5:4 G5:2 F5:2 D5:2 | E5:6 C5:2 G5:4 E5:2 C5:2 | B4:8 G#4:4 E4:4";
// The second theme (F G Em Am / F G C E) and its answer (Dm G C Am / Dm G E E).
constexpr const char* kThemeB1 = "A5:4 G5:2 F5:2 E5:4 C5:4 | D5:4 E5:2 F5:2 G5:8 | E5:6 D5:2 B4:4 G4:4 | A4:12 -:4";
// The second theme with another ending, for F G C E (positions 22, 28 and 61). The first two bars
// are the same as in kThemeB1, so an edit to the shared opening has to be made in both strings.
// Bar three uses G5, E5 and C5, the notes of C major, and bar four G#5, E5 and B4, those of E
// major.
constexpr const char* kThemeB2 = "A5:4 G5:2 F5:2 E5:4 C5:4 | D5:4 E5:2 F5:2 G5:8 | G5:6 E5:2 C5:4 E5:4 | G#5:8 E5:4 B4:4";
// The answer over Dm G C Am (positions 25 and 62). The first three bars move during their first
// eight rows and hold one note through the last eight, for example D5:4 F5:4 and then A5:8.
// kBellsD is silent while the lead moves and speaks while it holds, so the two are entered
// together at both positions.
constexpr const char* kThemeD1 = "D5:4 F5:4 A5:8 | G5:4 F5:2 E5:2 D5:8 | E5:4 G5:4 C6:8 | A5:16";
// The answer's continuation, for Dm G E E (positions 26 and 63). Its last two bars use only E5,
// G#5 and B5, so kBellsD does not fit with it: that line's third and fourth bars belong to C and
// Am. Position 26 therefore has its own bell line, with G#5, B5 and E6 there, and position 63 has
// no bells.
constexpr const char* kThemeD2 = "F5:4 A5:4 D6:8 | B5:4 A5:2 G5:2 D5:8 | E5:4 G#5:4 B5:8 | G#5:8 E5:8";
// Bell counter-lines to the main theme.
constexpr const char* kBellsA1 = "E6:8 C6:8 | A5:8 C6:8 | G5:8 E6:8 | D6:8 B5:8";
// Bells for the chords Am F G E, entered with kThemeA2 at positions 15, 57 and 65. Each bar holds
// two notes of eight rows, two beats or 0.8 s each, taken from the bar's chord: E and C for Am, A
// and F for F, G and D for G, B and G# for E.
constexpr const char* kBellsA2 = "E6:8 C6:8 | A5:8 F5:8 | G5:8 D6:8 | B5:8 G#5:8";
// Bells for the chords F G Em Am. As the line consists of chord notes alone, it can go with
// different leads over the same chords: kThemeA3 at position 16, kThemeB1 at 27 and 60. Position
// 28 has the same first two bars, then departs from them because its chords go on with C and E.
constexpr const char* kBellsA3 = "C6:8 A5:8 | B5:8 D6:8 | B5:8 G5:8 | A5:8 E6:8";
// Bells for the chords Dm G C Am that enter in the middle of each bar. The rest "-:8" places them:
// D6 starts at row 8 of its bar and F6 at row 12. Without the rest they would fall on the moving
// notes of the lead, and the bar would hold only 8 rows. Position 29 uses the line too, with
// another lead.
constexpr const char* kBellsD = "-:8 D6:4 F6:4 | -:8 B5:4 D6:4 | -:8 G5:4 C6:4 | -:8 E6:4 C6:4";
// The tunnel riff (Am G F E).
constexpr const char* kRiff =
    "A4:2 A4:1 E5:1 A4:2 D5:2 A4:1 C5:1 A4:2 B4:2 C5:2 | G4:2 G4:1 D5:1 G4:2 C5:2 G4:1 B4:1 G4:2 A4:2 B4:2 | "
    "F4:2 F4:1 C5:1 F4:2 A4:2 F4:1 C5:1 F4:2 A4:2 C5:2 | E4:2 E4:1 B4:1 E4:2 G#4:2 B4:2 E5:2 D5:2 B4:2";
// The riff with a rising last bar, for position 37. Three bars repeat kRiff; the fourth climbs
// through G#4, B4, D5 and E5 to G#5 instead of turning back from E5 to B4. The two literals are
// joined with nothing between them, so the "| " that closes the first must stay: without it B4:2
// and F4:2 would run together into one word.
constexpr const char* kRiffTurn =
    "A4:2 A4:1 E5:1 A4:2 D5:2 A4:1 C5:1 A4:2 B4:2 C5:2 | G4:2 G4:1 D5:1 G4:2 C5:2 G4:1 B4:1 G4:2 A4:2 B4:2 | "
    "F4:2 F4:1 C5:1 F4:2 A4:2 F4:1 C5:1 F4:2 A4:2 C5:2 | E4:2 E4:1 B4:1 E4:2 G#4:2 B4:2 D5:2 E5:2 G#5:2";
// The riff with a slowing last bar, for positions 39 and 44, after which the lead leaves the riff.
// E5, D5, B4 and G#4 last one beat each, 4 x 4 = 16 rows, in place of the one- and two-row notes
// of kRiff. The first three bars start on the roots of Am, G and F, so the string fits only
// positions with these chords.
constexpr const char* kRiffEnd =
    "A4:2 A4:1 E5:1 A4:2 D5:2 A4:1 C5:1 A4:2 B4:2 C5:2 | G4:2 G4:1 D5:1 G4:2 C5:2 G4:1 B4:1 G4:2 A4:2 B4:2 | "
    "F4:2 F4:1 C5:1 F4:2 A4:2 F4:1 C5:1 F4:2 A4:2 C5:2 | E5:4 D5:4 B4:4 G#4:4";

// Rows are in order of position, with no more than one phrase per voice at a position; a second
// voice gets its own row, as at 14. A position without melody has no row (6, 8, 34, 35, 46, 54 and
// 55), while silence inside a phrase is a written rest. A phrase begins at song row position * 64,
// so position 25 begins at row 1600, or 160 s at 0.1 s a row. The notes are fixed pitches, so a
// change of chords in kPlan means checking the phrases of that position as well.
const Phrase kPhraseTable[] = {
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

// The view that the header offers. Its length comes from the array, so a new phrase needs no count
// to be updated. The span owns nothing and stays valid because kPhraseTable has static storage; a
// local array in its place would leave it dangling. The extern declaration in the header gives
// this const object the external linkage it would otherwise lack.
const std::span<const Phrase> kPhrases = kPhraseTable;

// The sections must follow one another without gaps and end at kMusicPositions - 1, because the
// report in RenderMusic measures each from firstPosition up to the start of lastPosition + 1. Most
// borders come from the scene ends, rounded up to a whole position: row 640 gives 10, row 641
// gives 11. The border between 9 and 10 is a fixed number, so kTileScenePosition has to stay at 9
// or below and kObjectScenePosition above 10. kPlan and kPhraseTable are laid out by plain
// position numbers and do not move when a scene end does.
const std::vector<MusicSection>& MusicSections() {
    // Built once, on the first call, and shared by all later ones; since C++11 this initialization
    // is also thread-safe.
    static const std::vector<MusicSection> sections = {
        {"intro", 0, kTileScenePosition - 1},
        {"groove", kTileScenePosition, 9},
        {"main theme", 10, kObjectScenePosition - 1},
        {"objects", kObjectScenePosition, kTunnelScenePosition - 1},
        {"tunnel", kTunnelScenePosition, kLandscapeScenePosition - 1},
        {"landscape", kLandscapeScenePosition, kCloudScenePosition - 1},
        {"point cloud", kCloudScenePosition, kFinaleScenePosition - 1},
        {"finale", kFinaleScenePosition, kMusicPositions - 1},
    };
    // The reference stays valid until the program's static objects are destroyed, so callers may
    // keep it without a copy.
    return sections;
}

}  // namespace forge
