// test_tone.cpp -- the setup program's check of the sound output.
//
// Opens the machine's sound output on its own (the kit is not started) and
// either closes it at once or plays a quiet 440 Hz tone with short fades,
// so that the user hears that the chosen format works.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "sound/library_noise.h"
#include "sound/sound.h"

namespace nebula::sound {

static SDL_AudioDeviceID OpenQueued(int rate, const OutputFormat& format, std::string* error) {
    QuietSoundLibraries();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return 0;
    }
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = 1024;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return device;
}

static void CloseQueued(SDL_AudioDeviceID device) {
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundOutputPresent(std::string* error) {
    const SDL_AudioDeviceID device = OpenQueued(44100, OutputFormat{}, error);
    if (device == 0) return false;
    CloseQueued(device);
    return true;
}

bool PlayTestTone(int rate, const OutputFormat& format, int milliseconds, std::string* error) {
    const SDL_AudioDeviceID device = OpenQueued(rate, format, error);
    if (device == 0) return false;

    const int frames = rate * milliseconds / 1000;
    const int fade = rate / 50;  // 20 ms in and out, so the tone does not click
    const int bytesPerSample = format.bits / 8;
    std::vector<uint8_t> data(static_cast<size_t>(frames) * format.channels * bytesPerSample);
    for (int i = 0; i < frames; ++i) {
        const double edge = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(frames - 1 - i) / fade});
        const double v = 0.12 * edge * std::sin(2.0 * std::numbers::pi * 440.0 * i / rate);
        for (int c = 0; c < format.channels; ++c) {
            const size_t at = (static_cast<size_t>(i) * format.channels + c) * bytesPerSample;
            if (format.bits == 8) {
                data[at] = static_cast<uint8_t>(std::lrint(128.0 + 127.0 * v));
            } else {
                const int16_t s = static_cast<int16_t>(std::lrint(32767.0 * v));
                std::memcpy(&data[at], &s, sizeof s);
            }
        }
    }
    SDL_QueueAudio(device, data.data(), static_cast<Uint32>(data.size()));
    SDL_PauseAudioDevice(device, 0);
    SDL_Delay(static_cast<Uint32>(milliseconds + 100));
    CloseQueued(device);
    return true;
}

}  // namespace nebula::sound
