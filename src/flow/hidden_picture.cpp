// hidden_picture.cpp -- the `showzeb` mode: the programmer's picture.
//
// With the music playing, the first picture of the archive fades in from
// black, stays until a key is waiting, fades out to black again, and the
// program returns to the text screen and ends with exit code 1. The key is
// not read, so it is still waiting when the program has ended.
#include <atomic>

#include "flow/startup.h"
#include "gfx/page.h"
#include "gfx/palette.h"
#include "gfx/pcx.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "sound/tick.h"

namespace nebula {

void ShowHiddenPicture() {
    LoadPcx(PageA, kDataArchive, 255, 0, kHiddenPicture);
    FadePalette(255, 0, 0, 0);
    CopyPage(PageA, Vga);

    // Fade in: the loop adds one count of its own to each of FrameHook's,
    // so the brightness climbs by one per frame and stops at 128 after
    // about 128 frames. The add is one indivisible step, as FrameHook may
    // advance the same count at any moment.
    sound::TickCount.store(0);
    do {
        sound::TickCount.fetch_add(1);
        WaitRetrace();
        FadePalette(255, 127, static_cast<uint16_t>(sound::TickCount.load() / 2), 0);
    } while (!(sound::TickCount.load() / 2 > 127));

    while (!PlatformKeyWaiting()) PlatformIdle(WaitClock::Display);

    // Fade out on FrameHook's count alone: about 254 frames down to 0.
    sound::TickCount.store(0);
    do {
        WaitRetrace();
        FadePalette(255, 127, static_cast<uint16_t>(127 - sound::TickCount.load() / 2), 0);
    } while (!(sound::TickCount.load() / 2 >= 127));

    CloseGraphics();
    sound::Close();
    PlatformConsoleWrite("Hi...that was me!\n");
    PlatformExit(1);
}

}  // namespace nebula
