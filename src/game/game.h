// game.h -- the mouse shooting game.
#pragma once

#include <atomic>
#include <cstdint>

#include "gfx/page.h"

namespace nebula {

struct Target {
    int16_t x, y;
    uint8_t alive;
};

extern std::atomic<uint32_t> GameClock;
extern int16_t Energy;
extern int32_t Score;
extern int32_t TargetCount;
extern int16_t MouseX, MouseY;
extern uint8_t LeftButton, RightButton;
extern uint8_t CursorColour;

void RunGame(int32_t targetCount);
void GameTick();

}  // namespace nebula
