// startup.h -- program start, the run modes, the hidden picture and the credits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sound/sound.h"

namespace nebula {

constexpr const char* kSongFile = "t_nebula.s3m";

// The run modes: the first command-line word that is not an option,
// compared exactly. Any other word, or none, plays the music video.
inline constexpr const char* kModeGame = "playgame";
inline constexpr const char* kModeLights = "lights";
inline constexpr const char* kModeHiddenPicture = "showzeb";
inline constexpr const char* kModeWords[] = {kModeGame, kModeLights, kModeHiddenPicture};

// 256 bytes of a sine wave that bends the tunnel's depth with the angle.
extern uint8_t TunnelWave[256];
extern sound::Module* SongModule;

void BuildTunnelWave();
// `words` are the command-line words that are not options; only the first
// counts, compared exactly. Returns only in the music-video mode; the other
// modes end the program.
void StartUp(const std::vector<std::string>& words);
[[noreturn]] void ShowHiddenPicture();
void ShowCredits();

}  // namespace nebula
