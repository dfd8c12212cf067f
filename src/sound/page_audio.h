// page_audio.h -- the sound output of the browser build: the page's own
// (src/sound/web/page_audio_web.cpp, web/page.js).
//
// The page keeps the clock of the sample being heard. While the browser's
// audio clock runs, that is the audio clock; while it does not (no sound
// device, a blocked autoplay, a suspended context) it is the page's own
// clock, and the samples are dropped as the No Sound output drops them, so
// the show goes on. Either way the clock never jumps: the one taking over
// goes on from the sample the other had reached.
#pragma once

#include <cstdint>

namespace nebula::sound {

// Tells the page the format of the samples; `feed` is called by the page
// between the program's own turns, to hand over what is wanted by then.
void PageAudioOpen(int rate, int channels, int bits, void (*feed)());
// The clock starts: sample `first` is heard now.
void PageAudioStart(int64_t first);
// The clock stands still while paused, and goes on from there.
void PageAudioPause(bool paused);
void PageAudioClose();
// The sample being heard now (or that would be, with no sound).
int64_t PageAudioHeard();
// Every sample before this one should have been handed over by now: the
// heard one plus what the sound output plays ahead, or just the heard one
// while there is no sound.
int64_t PageAudioWanted();
// Hands `frames` sample frames, the first of them sample `first`, to the
// page's sound output.
void PageAudioPlay(const uint8_t* samples, int frames, int64_t first);

}  // namespace nebula::sound
