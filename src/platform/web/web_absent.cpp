// web_absent.cpp -- what a browser page has no way to: the Linux sound
// libraries. The page's sound is Web Audio: there are no ALSA or JACK
// libraries whose messages would need silencing.
#include "sound/library_noise.h"

namespace nebula::sound {

void QuietSoundLibraries() {}

}  // namespace nebula::sound
