// scene_finale.cpp -- the seventh scene: the title composition once more.
//
// The finale picture, blurred, goes through the title composition of the
// opening scene with "STARFALLEN" drifting down and to the left, one blur
// pass and a deeper relief. Its clock counts from the scene's own start;
// the palette stays black until row 4322, fades in, holds and fades out.
#include "flow/scenes.h"
#include "gfx/filters.h"
#include "gfx/palette.h"
#include "gfx/pcx.h"
#include "sound/sound.h"
#include "sound/tick.h"

namespace nebula {

int32_t FinaleStartTick = 0;

void FinalePaletteStep(uint16_t s) {
    const int32_t sinceIn = static_cast<int32_t>(s) - 4322;
    const int32_t sinceOut = static_cast<int32_t>(s) - 4410;
    if (sinceIn > 0 && sinceIn < 63)
        FadePalette(255, 128, static_cast<uint16_t>(2 * sinceIn), 0);
    else if (sinceOut > 0 && sinceOut < 64)
        FadePalette(255, 128, static_cast<uint16_t>(128 - 2 * sinceOut), 0);
}

void FinaleScenePrepare() {
    ClearPage(PageB);
    ClearPage(PageA);
    ClearPage(PageC);
    ClearPage(Vga);
    LoadPcx(PageA, kDataArchive, 255, 0, kFinalePicture);
    SetDac(0, 0, 0, 0);
    BlurPage(PageA);
    BlurPage(PageA);
    ClearPage(PageB);
    WaitRetrace();
    // The title colours replace the picture's own, all registers black.
    TitlePalette();
    FinaleStartTick = sound::TickCount.load();
}

void FinaleSceneDrawFrame() {
    // The palette step sees the song row of the previous frame.
    FinalePaletteStep(sound::SongRow());
    sound::GetInformation();
    const int32_t t = sound::TickCount.load() - FinaleStartTick;
    TitleFrame(t, "STARFALLEN", static_cast<int16_t>(160 - t / 10), static_cast<int16_t>(t / 19 + 40), 1,
               5.0L);
}

}  // namespace nebula
