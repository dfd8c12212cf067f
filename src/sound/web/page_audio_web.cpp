// page_audio_web.cpp -- the browser build's sound output: web/page.js does
// the work (Module.page.audio); this is the program's side of it.
#include <emscripten.h>

#include "sound/page_audio.h"

EM_JS(void, JsAudioOpen, (int rate, int channels, int bits), { Module.page.audio.open(rate, channels, bits); });
EM_JS(void, JsAudioStart, (double first), { Module.page.audio.start(first); });
EM_JS(void, JsAudioPause, (int paused), { Module.page.audio.pause(!!paused); });
EM_JS(void, JsAudioClose, (), { Module.page.audio.close(); });
EM_JS(double, JsAudioHeard, (), { return Module.page.audio.heard(); });
EM_JS(double, JsAudioWanted, (), { return Module.page.audio.wanted(); });
EM_JS(void, JsAudioPlay, (const uint8_t* samples, int frames, double first), {
    Module.page.audio.play(HEAPU8.subarray(samples, samples + frames * Module.page.audio.frameBytes), frames, first);
});

namespace {
void (*pageFeed)() = nullptr;
}  // namespace

// The page's timer calls this between the program's turns (while the
// program sleeps, yielding to the browser), so that the sound output never
// runs dry during a long wait.
extern "C" EMSCRIPTEN_KEEPALIVE void nebula_page_audio_feed() {
    if (pageFeed) pageFeed();
}

namespace nebula::sound {

void PageAudioOpen(int rate, int channels, int bits, void (*feed)()) {
    pageFeed = feed;
    JsAudioOpen(rate, channels, bits);
}

void PageAudioStart(int64_t first) { JsAudioStart(static_cast<double>(first)); }

void PageAudioPause(bool paused) { JsAudioPause(paused ? 1 : 0); }

void PageAudioClose() {
    pageFeed = nullptr;
    JsAudioClose();
}

int64_t PageAudioHeard() { return static_cast<int64_t>(JsAudioHeard()); }

int64_t PageAudioWanted() { return static_cast<int64_t>(JsAudioWanted()); }

void PageAudioPlay(const uint8_t* samples, int frames, int64_t first) {
    JsAudioPlay(samples, frames, static_cast<double>(first));
}

}  // namespace nebula::sound
