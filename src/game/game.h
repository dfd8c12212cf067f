// game.h -- the mouse shooting game.
//
// Face-like 5x5 targets drift down the screen; the left button fires one
// shot at the cursor, the right button a costly blast ring. Missed targets
// cost energy and points. One frame per tick of the 18.2 Hz game clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/page.h"

namespace nebula::game {

struct Target {
    int16_t x, y;   // screen column and row of the centre
    uint8_t alive;  // 0 or 1
};

extern std::atomic<uint32_t> GameClock;
extern int16_t Energy;
extern int32_t Score;
extern int32_t TargetCount;
extern int16_t MouseX, MouseY;
extern uint8_t LeftButton, RightButton;
extern uint8_t CursorColour;
// Targets[1] .. Targets[TargetCount]; entry 0 is unused.
extern std::vector<Target> Targets;

// The whole game, from the mouse check to the stopped game clock. Returns
// to the start-up, which ends the program.
void RunGame(int32_t targetCount);
// The game clock's tick routine: GameClock += 1.
void GameTick();

// The mouse driver's functions. ResetMouse gives 0xFFFF when a driver is
// present; x is reported in 640-column driver units and halved here.
uint16_t ResetMouse();
void SetMouseRange(int16_t xMin, int16_t yMin, int16_t xMax, int16_t yMax);
void ReadMouse();

void SpawnTarget(int32_t i);
void DrawTarget(int32_t i, Page page);
void MoveTargets();
void HitTargets();
int32_t CountAlive();
void DrawCrosshair(int16_t x, int16_t y, uint16_t colour, Page page);
void DrawEnergyBar(Page page);

// The parts of RunGame, so that one frame can run without the loop.
// StartPlay: the energy-bar ramp, TargetCount targets spawned (Targets sized
// to match), the score, the mouse range and the starting energy.
void StartPlay(int32_t targetCount);
// One frame's drawing, moving, mouse read, shots, hits and status panel
// into `page` (everything but the wait, the copy to the screen and the end test).
void GameFrame(Page page);
// The part of GameFrame after ReadMouse: from the cursor colour to the
// energy bar, with the mouse state as it stands.
void PlayerTurn(Page page);
// True when the game is over: a key is waiting, Energy < 3, or every target dead.
bool GameOver();
// The status texts: "Pts:<score>" and "<p>% Killed" with p right-aligned in 3.
std::string ScoreText();
std::string KilledText();
// The win screen's rings, palette and "YOU WIN!" into the page `work`,
// then shown on Vga.
void DrawWinScreen(Page work);

}  // namespace nebula::game
