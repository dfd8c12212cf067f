// lights_none.cpp -- the keyboard's lights where the build has no way to
// them (the browser build): a page cannot set the lock lights of the
// keyboard, so in the light show the page's lamps alone are the lights.
#include "lights/keyboard_lights.h"

namespace nebula::plat {

void ClaimKeyboardLights(bool, bool, const std::vector<std::string>&, void (*)(const std::string&)) {}
void KeyboardLightsWrite(uint8_t) {}
void ReleaseKeyboardLights() {}
void RestoreKeyboardLightsNow() {}

}  // namespace nebula::plat
