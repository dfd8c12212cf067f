// record_none.cpp -- the recorder where the build has no libav and no
// plugin to load (the browser build): a recording is refused with the
// reason, and the music the sound system hands over goes nowhere.
#include "capture/record.h"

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
