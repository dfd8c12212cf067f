// music_synth.h -- the instruments of the demo's music, synthesised.
//
// Every instrument is computed from formulas: drums from swept sines and
// filtered noise, tonal instruments by additive synthesis. Sustained ones
// loop over a stretch that holds a whole number of cycles of every partial,
// so the loop is seamless; one-shots start and end at zero.
#pragma once

#include <cstdint>
#include <vector>

#include "forge/s3m_writer.h"

namespace forge {

// Instrument numbers as the patterns use them (1-based, in sample order).
enum MusicInstrument : uint8_t {
    kInsKick = 1,
    kInsSnare,
    kInsClap,
    kInsHatClosed,
    kInsHatOpen,
    kInsCrash,
    kInsReverseCrash,  // a crash played backwards: a 16-row swell into a downbeat
    kInsTom,
    kInsImpact,        // a low boom for the big entries
    kInsRiser,         // noise sweeping upwards, 32 rows long
    kInsBass,          // bright saw bass
    kInsSubBass,       // round, nearly sine bass
    kInsPad,           // detuned saw pad, quick attack
    kInsPadSoft,       // the same with a slow swell
    kInsChoir,         // vowel-like pad for the calm parts
    kInsLead,          // two detuned saws
    kInsPluck,         // short decaying tone for the arpeggios
    kInsBell,          // inharmonic FM bell
    kInsCount = kInsBell,
};

// Drums and effects sound at their recorded pitch on this note (middle C);
// tonal instruments are tuned so that MIDI note numbers give concert pitch.
constexpr int kDrumNote = 60;

// The bass instruments are tuned two octaves down from the note written:
// the composer adds NoteOffset(instrument) to the MIDI note it means.
constexpr int kBassNoteOffset = 24;
int NoteOffset(int instrument);

// The samples, index i holding instrument i + 1.
std::vector<S3mSample> SynthesiseInstruments();

}  // namespace forge
