// tick.h -- the frame tick, the song position and the keyboard-light show.
#pragma once

#include <atomic>
#include <cstdint>

namespace nebula::sound {

// Advanced once per display frame by FrameHook; read, reset and (in one
// place) incremented by the main flow. Each access is indivisible.
extern std::atomic<int32_t> TickCount;
extern uint8_t LightsOn;

void FrameHook();
// position * 64 + row of the PlayerInfo last fetched; 0 before the first fetch.
uint16_t SongRow();
void ShowNumLock();
void ShowCapsLock();
void ShowScrollLock();

}  // namespace nebula::sound
