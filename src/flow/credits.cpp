// credits.cpp -- the way out of the music video: the credits screen.
//
// Releases the font, the pages and the objects, returns to the text screen
// and writes the two credit lines in black, then fades them up to the usual
// light grey while the music still plays, and closes the sound system.
#include <cstdint>

#include "flow/startup.h"
#include "gfx/page.h"
#include "gfx/palette.h"
#include "gfx/wirefont.h"
#include "platform/platform.h"
#include "render3d/o3d.h"
#include "sound/sound.h"
#include "sound/tick.h"

namespace nebula {

// Each line is exactly 75 characters, so neither wraps on 80 columns.
static const char kCreditLine1[] =
    "A Zandoviqueltarbrims Release                                      Dec 1996\n";
static const char kCreditLine2[] =
    "Music: Pirelko                                                    Code: Zeb\n";
static_assert(sizeof(kCreditLine1) == 77 && sizeof(kCreditLine2) == 77);

void ShowCredits() {
    FreeWireFont(WireFont);
    CloseGraphics();
    FreeO3dObject(Object1);
    FreeO3dObject(Object2);
    FreeO3dObject(Object3);
    FreePage(PageD);

    SetTextColour(7, 0, 0, 0);
    PlatformConsoleWrite(kCreditLine1);
    PlatformConsoleWrite(kCreditLine2);

    const int32_t start = sound::TickCount.load();
    do {
        WaitRetrace();
        const uint8_t c = static_cast<uint8_t>(((sound::TickCount.load() - start) / 2) % 256);
        SetTextColour(7, c, c, c);
    } while (sound::TickCount.load() - start <= 84);

    sound::StopScreenSync();
    sound::StopModule(SongModule);
    sound::FreeModule(SongModule);
    SongModule = nullptr;
    sound::Close();
}

}  // namespace nebula
