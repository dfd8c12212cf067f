// web_absent.cpp -- what a browser page has no way to: the keyboard's own
// lights, PNG files and video recordings, and the Linux sound libraries.
//
// A page cannot set the lock lights of the keyboard: in the light show the
// page's lamps are the lights (platform_web.cpp hands them the keyboard-flag
// byte). Shots, contact sheets and recordings belong to headless runs on a
// machine with folders (and libpng, libav); in the browser build the
// writers say so and write nothing. The page's sound is Web Audio: there
// are no ALSA or JACK libraries whose messages would need silencing.
#include "platform/keyboard_lights.h"
#include "platform/platform_internal.h"
#include "platform/record.h"
#include "sound/library_noise.h"

namespace nebula::plat {

void ClaimKeyboardLights() {}
void KeyboardLightsWrite(uint8_t) {}
void ReleaseKeyboardLights() {}
void RestoreKeyboardLightsNow() {}

std::string RecordCheckOptions(const PlatformOptions& options) {
    return options.recordFile.empty() ? "" : "--record: the browser build makes no recordings";
}

bool RecordOpen(const PlatformOptions&, std::string* error) {
    *error = "the browser build makes no recordings";
    return false;
}

bool RecordActive() { return false; }
void RecordTickEnded(int64_t) {}
void RecordConsoleWillWrite() {}
bool RecordFinish(std::string*) { return true; }

}  // namespace nebula::plat

namespace nebula {

// What the sound system tells the recorder.
void PlatformAudioFormat(int, int, int) {}
void PlatformAudioMixed(const uint8_t*, int) {}
void PlatformSongLength(int64_t) {}

}  // namespace nebula


namespace nebula::sound {

void QuietSoundLibraries() {}

}  // namespace nebula::sound
