// scene_title.cpp -- the title composition and the opening scene.
//
// A blurred picture is zoomed about a wandering centre, a title is written
// over it, the result is blurred again and embossed into a relief whose
// light swings back and forth. The opening scene fades this in through grey,
// flips it to the negative and back and flashes it to white; the finale
// reuses the composition and the palette with another picture and title.
#include <cmath>

#include "flow/scenes.h"
#include "gfx/filters.h"
#include "gfx/palette.h"
#include "gfx/pcx.h"
#include "gfx/wirefont.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "sound/tick.h"

namespace nebula {

void TitlePalette() {
    for (int i = 0; i < 128; ++i)
        SetPaletteEntry(static_cast<uint8_t>(i), i / 8, i / 8, i / 4);
    for (int i = 0; i < 128; ++i) {
        const uint8_t grey = static_cast<uint8_t>(i / 8 + i / 4 + 16);
        SetPaletteEntry(static_cast<uint8_t>(128 + i), grey, grey, static_cast<uint8_t>(i / 4 + 32));
    }
    // The blue ramp overwrites the middle of the two ramps above.
    for (int i = 0; i < 128; ++i)
        SetPaletteEntry(static_cast<uint8_t>(64 + i), i / 8, i / 4, i / 2);
    FadePalette(255, 0, 0, 0);
}

void ComposeTitle(int32_t tick, const std::string& text, int16_t x, int16_t y, int passes,
                  long double embossDistance) {
    const long double t = tick;
    const int32_t zoom = RoundReal(std::sin(t / 30) * 10) + 117;
    const int32_t centreX = RoundReal(std::sin(t / 43) * 70) + 160;
    const int32_t centreY = RoundReal(std::cos(t / 34) * 30) + 100;
    ZoomPage(PageA, PageC, static_cast<uint16_t>(zoom), static_cast<uint8_t>(centreX),
             static_cast<uint8_t>(centreY));
    WireText(x, y, text, WireFont, PageC, 1, 0);
    for (int i = 0; i < passes; ++i) BlurPage(PageC);
    EmbossPage(PageB, PageC, embossDistance, std::cos(t / 50) * 3 + std::sin(t / 44) * 4);
}

void TitleFrame(int32_t tick, const std::string& text, int16_t x, int16_t y, int passes,
                long double embossDistance) {
    ComposeTitle(tick, text, x, y, passes, embossDistance);
    CopyPage(PageB, Vga);
}

// In from black through grey, into colour, to the negative and back, and a
// flash to white at the end. The rows in between leave the DAC alone.
void TitlePaletteStep(uint16_t s) {
    if (s < 63) {
        FadePalette(255, 0, static_cast<uint16_t>(2 * s), 0);
    } else if (s > 63 && s < 127) {
        FadePalette(254, static_cast<uint16_t>(2 * (s - 64)), 127, 0);
    } else if (s > 127 && s < 192) {
        NegativeMix(254, static_cast<uint8_t>(4 * (s - 128)), 1);
    } else if (s > 256 && s < 320) {
        NegativeMix(254, static_cast<uint8_t>(255 - 4 * (s - 256)), 1);
    } else if (s > 352) {
        const uint16_t over = static_cast<uint16_t>(s - 352);
        FadePalette(255, 127, static_cast<uint16_t>(over * over + 127), 0);
    }
}

void TitleScenePrepare() {
    // Colour base 1: the picture's colour 255 is see-through and never lands.
    LoadPcx(PageA, kDataArchive, 255, 1, kTitlePicture);
    BlurPage(PageA);
    BlurPage(PageA);
    ClearPage(PageB);
    TitlePalette();
}

void TitleSceneDrawFrame() {
    // The palette step sees the song row of the previous frame.
    TitlePaletteStep(sound::SongRow());
    sound::GetInformation();
    const int32_t t = sound::TickCount.load();
    TitleFrame(t, "MUSIC VIDEO", static_cast<int16_t>(t / 15), static_cast<int16_t>(140 - t / 29), 2,
               4.0L);
}

// The tile scene's Prepare replaces every page the title draws in, the
// tail of PageC that its blur carries from frame to frame too: only the
// palette goes on.
void TitleSceneUnseenFrame() {
    TitlePaletteStep(sound::SongRow());
    sound::GetInformation();
    PlatformFrameShown();
}

}  // namespace nebula
