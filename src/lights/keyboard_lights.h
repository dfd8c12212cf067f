// keyboard_lights.h -- the real keyboard's lock lights, behind the lamps.
//
// The platform hands the keyboard-flag byte on to the real keyboard's three
// lock lights while the light show has them (lights/private/lights_devices.h
// says through which ways). In a build without them (the browser) the lamps
// alone show the lights (lights_none.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nebula::plat {

// The show starts: picks the way to the real lights and says which on
// standard error. None when `realLights` is false (--lights none), nor in a
// headless run unless `devices` (--lights-device) are named; those are
// driven instead of looking.
// `say` writes one line on standard error (it starts its own line).
void ClaimKeyboardLights(bool realLights, bool headless, const std::vector<std::string>& devices,
                         void (*say)(const std::string& line));
// The keyboard-flag byte was written: the real lights follow it.
void KeyboardLightsWrite(uint8_t keyboardFlags);
// Gives every light back as it was and closes the devices; harmless twice.
void ReleaseKeyboardLights();
// The same from a signal handler that is about to end the program: gives
// the lights back with system calls only, closes nothing.
void RestoreKeyboardLightsNow();

}  // namespace nebula::plat
