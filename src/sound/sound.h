// sound.h -- the sound system: configuration, module playback, player info.
//
// The program's use of its sound kit, here built on libxmp with SDL audio
// output. The calls keep the kit's names and order: SetDefaults, LoadConfig,
// Init, LoadModule, GetScreenSync, PlayModule, SyncToScreen, GetInformation,
// and at the end StopScreenSync, StopModule, FreeModule, Close. A failing
// call closes the kit, returns to text mode, prints "MIDAS Error: " and the
// error text and exits with code 0. Everything here lives in nebula::sound,
// so a call site says whose call it is: sound::Init(), sound::Close().
#pragma once

#include <cstdint>
#include <string>

namespace nebula::sound {

// MIDAS.CFG: seven little-endian signed 16-bit words.
struct SoundConfig {
    int16_t device = -1;     // 0..3 system audio output, 4 No Sound, -1 detect
    int16_t cardType = -1;   // ignored here
    int16_t port = -1;       // ignored here
    int16_t irq = -1;        // ignored here
    int16_t dma = -1;        // ignored here
    uint16_t mixRate = 44100; // Hz; the word is taken unsigned, as rates pass 32767
    int16_t outputMode = 0;  // bits: 1 mono, 2 stereo, 4 8-bit, 8 16-bit; 0 = stereo 16-bit
};

constexpr int kMaxChannels = 64;

struct ChannelInfo {
    uint8_t note = 0;
    uint8_t instrument = 0;
    uint8_t volume = 0;
    uint8_t command = 0;
    uint8_t volumeBar = 0;   // 0..64
};

struct PlayerInfo {
    uint8_t speed = 0;
    uint8_t tempo = 0;
    uint16_t pattern = 0;
    uint16_t position = 0;   // order-list index from 0, taken as each row begins
    uint16_t row = 0;        // 0..63, taken as each row begins
    int numChannels = 0;
    ChannelInfo channels[kMaxChannels];
};

struct Module;  // a loaded module (opaque)

extern SoundConfig SoundSettings;
extern PlayerInfo* PlayerInfoPtr;  // points at the kit's PlayerInfo after GetInformation

void SetDefaults();
void LoadConfig(const std::string& fileName);   // finds the file whatever its letter case
void Init();
Module* LoadModule(const std::string& fileName);
uint16_t GetScreenSync();
void PlayModule(Module* module, int extraChannels);
void SyncToScreen(uint16_t screenSync, void (*preVr)(), void (*immVr)(), void (*inVr)());
void StopScreenSync();
void GetInformation();
// Frames played again (a seek that finds its point inside a scene draws
// the scene's frames so far once more): the next GetInformation, once,
// publishes `info` instead of the tick being heard; PublishInformation puts
// `info` out at once.
void ReplayInformation(const PlayerInfo* info);
void PublishInformation(const PlayerInfo& info);
// Headless runs mix the music ahead of the virtual clock on a thread of
// their own (the default); off, each tick is mixed when the clock needs it,
// on the caller's thread, as the benchmark does to time the drawing alone.
// Takes effect at the next PlayModule.
void SetHeadlessMixAhead(bool on);
// Off, the music goes out through SDL's own output even where a PulseAudio
// server answers and SDL would take it (for measuring that path: SDL then
// counts its own buffer only). Takes effect at the next Init.
void SetServerOutput(bool on);
// A seek plays the music up to its point unheard. Until the player reaches
// song row `songRow` (position * 64 + row) or the sample of display tick
// `displayTick`, whichever comes first, it mixes at volume 0: the song and
// every voice move on exactly as at full volume (which note plays, how far
// into its sample, the volume bars), but no voice is added into the output,
// which is nearly all of the mixing's work. From there on it mixes in full.
// Should the seek end less than two full ticks after that (a point asked
// for too late), the module is played again from the top at full volume to
// where the seek ended, so what is heard is always a full run's music.
// INT32_MAX and INT64_MAX ask for nothing; takes effect at the next
// PlayModule, while seeking.
void MixQuietlyUntil(int32_t songRow, int64_t displayTick);
// The song row being heard now (position * 64 + row), read without touching
// the PlayerInfo that GetInformation publishes.
uint16_t HeardSongRow();
// The output sample being heard now (counted from the first one the output
// took): the sample whose tick GetInformation publishes. With a PulseAudio
// server the server's latency is counted in it.
int64_t SampleBeingHeard();
void StopModule(Module* module);
void FreeModule(Module* module);
void Close();

// The sample format that an output-mode word asks for.
struct OutputFormat {
    int channels = 2;  // 1 or 2
    int bits = 16;     // 8 or 16
};
OutputFormat DecodeOutputMode(int16_t outputMode);

// Reads and writes the configuration file (used by the setup program).
// ReadConfigFile returns false with a message ("Unexpected end of file") on
// a short file; WriteConfigFile returns false on a write failure.
bool ReadConfigFile(const std::string& path, SoundConfig* config, std::string* error);
// The same from the file's first `size` bytes.
bool ParseConfig(const uint8_t* bytes, size_t size, SoundConfig* config, std::string* error);
bool WriteConfigFile(const std::string& path, const SoundConfig& config, std::string* error);
// The existing file in `dir` whose name equals `name` ignoring letter case
// (the first in name order when there are several, for any spelling of
// `name`), or `name` itself when there is none.
std::string FindFileAnyCase(const std::string& dir, const std::string& name);

// For the setup program: whether the machine's sound output opens, and a
// short quiet tone through it in the given rate and format. Both return
// false with the reason when the output cannot be opened.
bool SoundOutputPresent(std::string* error);
bool PlayTestTone(int rate, const OutputFormat& format, int milliseconds, std::string* error);

}  // namespace nebula::sound
