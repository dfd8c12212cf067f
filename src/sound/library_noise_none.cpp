// library_noise_none.cpp -- QuietSoundLibraries where the build has no ALSA
// or JACK libraries (the browser build, whose sound is Web Audio): there
// are no library messages that would need silencing.
#include "sound/library_noise.h"

namespace nebula::sound {

void QuietSoundLibraries() {}

}  // namespace nebula::sound
