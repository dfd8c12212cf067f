// music_lines.cpp -- the composer's melodies and marks: the phrases placed
// as written, and the marks the pictures need (crashes, impacts, risers,
// swells, global volume fades) placed by row.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "forge/music_composer.h"

namespace forge::score {

// Places a phrase; returns the number of rows it covers.
int Composer::PlacePhrase(const Phrase& ph) {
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

void Composer::LeadNote(int row, int ch, int midi, int volume, int length, bool gated) {
    Note(row, ch, midi, kInsLead, volume);
    if (gated && length >= 2) {
        Release(row + length - 1, ch);
    } else if (length >= 6) {
        // Long notes get a gentle vibrato after they have sounded plainly.
        for (int r = row + 3; r < row + length; ++r) Command(r, ch, 'H', 0x42);
    }
}

void Composer::PlaceMelodies() {
    for (const Phrase& ph : kPhrases) {
        const int rows = PlacePhrase(ph);
        if (rows != kMusicRows)
            Fail("the phrase at position " + std::to_string(ph.position) + " covers " + std::to_string(rows) +
                 " rows, not 64");
    }
}

// Crashes, swells, risers and impacts at the places the pictures change,
// and the global volume fades that go with the pictures' fades.
void Composer::PlaceMarks() {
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
    swellInto(2 * P, 34);  // into the negative
    crash(2 * P, 30);
    impact(2 * P, 40);
    swellInto(4 * P, 34);  // and back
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
    GlobalFade(kTunnelScenePosition * P, 36 * P - 1, 26, 64);
    riserInto(36 * P, 44);
    crash(36 * P, 54);
    impact(36 * P, 54);
    swellInto(40 * P, 40);
    crash(40 * P, 50);
    crash(44 * P, 50);
    GlobalFade((kLandscapeScenePosition - 1) * P, kLandscapeScenePosition * P - 1, 64, 16);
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
    Command(kFinaleScenePosition * P, kChControl, 'V', 64);
    crash(kFinaleScenePosition * P + 32, 24);   // the finale's picture appears
    GlobalFade(69 * P + 8, 70 * P - 1, 64, 0);  // the last chord rings away
}

}  // namespace forge::score
