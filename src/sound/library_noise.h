// library_noise.h -- keeps the sound libraries' own messages off the terminal.
#pragma once

namespace nebula::sound {

// Before the audio output is first opened: the libraries that SDL loads to
// reach a sound card (ALSA, JACK) write their own error lines to standard
// error when there is none ("cannot find card '0'" and seven more). Their
// handlers are set to say nothing; the sound system reports a failed output
// in its own words. Safe to call more than once.
void QuietSoundLibraries();

}  // namespace nebula::sound
