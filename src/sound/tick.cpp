// tick.cpp -- the frame tick, the song position and the keyboard-light show.
//
// FrameHook runs once per display frame from the display clock. It counts
// TickCount up and, in the light show, lights one of the three lock lights
// for four frames at a time: Num, Caps, Scroll, Caps, Scroll, then again.
#include "sound/tick.h"

#include "platform/platform.h"
#include "sound/sound.h"

namespace nebula::sound {

std::atomic<int32_t> TickCount{0};
uint8_t LightsOn = 0;

// The keyboard-flag byte with one lock light on.
constexpr uint8_t kScrollLockFlag = 0x10;
constexpr uint8_t kNumLockFlag = 0x20;
constexpr uint8_t kCapsLockFlag = 0x40;

void ShowNumLock() { PlatformSetLights(kNumLockFlag); }
void ShowCapsLock() { PlatformSetLights(kCapsLockFlag); }
void ShowScrollLock() { PlatformSetLights(kScrollLockFlag); }

void FrameHook() {
    // The new count, taken unsigned: past INT32_MAX it wraps like the counter.
    const uint32_t count = static_cast<uint32_t>(TickCount.fetch_add(1)) + 1u;
    if (LightsOn == 0) return;
    switch ((count >> 2) % 5) {
        case 0: ShowNumLock(); break;
        case 1: case 3: ShowCapsLock(); break;
        default: ShowScrollLock(); break;
    }
}

uint16_t SongRow() {
    const PlayerInfo* info = PlayerInfoPtr;
    if (!info) return 0;
    return static_cast<uint16_t>(info->position * 64 + info->row);
}

}  // namespace nebula::sound
