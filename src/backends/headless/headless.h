// headless.h -- the machine without a window: a virtual clock (headless.cpp).
//
// It runs the headless runs, and inside a window run the seek up to its
// point; the platform's state (platform/private/platform_internal.h) is shared.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace nebula::plat {

// On failure `exitCode` says which kind (exit_codes.h).
bool HeadlessInit(std::string* error, int* exitCode);
void HeadlessShutdown();
void HeadlessFrameShown();
void HeadlessWaitRetrace();
void HeadlessIdle(WaitClock clock);
bool HeadlessKeyWaiting();
void HeadlessDelayMs(int ms);
int64_t HeadlessDisplayTick();
int64_t HeadlessLastShownTick();
bool HeadlessMousePresent();
int64_t HeadlessGameTicks();
// Steps the game clock on to `tick` at once (no display tick passes).
void HeadlessForceGameClock(int64_t tick);
void HeadlessAtExit();  // the contact sheet, if one was asked for

}  // namespace nebula::plat
