// web_absent.cpp -- what a browser page has no way to: video recordings,
// and the Linux sound libraries.
//
// Recordings belong to headless runs on a machine with folders (and
// libav); in the browser build the recorder says so and records nothing. The page's sound is Web Audio: there
// are no ALSA or JACK libraries whose messages would need silencing.
#include "platform/platform_internal.h"
#include "platform/record.h"
#include "sound/library_noise.h"

namespace nebula::plat {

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
