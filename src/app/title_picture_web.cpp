// title_picture_web.cpp -- the browser page's picture before the start:
// one frame of the title composition, drawn by the demo's own code.
//
// The page calls this once the program and the data are in, before main()
// runs, and shows the picture behind its start prompt. It uses the pages,
// the font and the palette the show uses, and leaves them as it found them
// (no pages, no font, the palette and the DAC as they were), so that the
// run that follows is the same as without it.
#include <emscripten.h>

#include <cstdint>
#include <cstring>

#include "flow/scenes.h"
#include "flow/startup.h"
#include "gfx/page.h"
#include "gfx/palette.h"
#include "gfx/pcx.h"
#include "gfx/wirefont.h"
#include "platform/platform.h"

namespace {

// A moment of the title scene with the title well inside the picture.
constexpr int32_t kTitleTick = 300;

uint32_t rgba[nebula::kPictureBytes];

uint8_t To8Bits(uint8_t six) { return static_cast<uint8_t>(six * 255 / 63); }

}  // namespace

// The picture as 320x200 RGBA, or null if the data would not load.
extern "C" EMSCRIPTEN_KEEPALIVE const uint32_t* nebula_title_picture() {
    using namespace nebula;
    Rgb palette[256];
    std::memcpy(palette, MasterPalette, sizeof palette);
    uint8_t dac[256][3];
    for (int i = 0; i < 256; ++i) PlatformGetDac(static_cast<uint8_t>(i), dac[i]);

    PageA = AllocPage();
    PageB = AllocPage();
    PageC = AllocPage();
    ClearPage(PageA);
    ClearPage(PageB);
    ClearPage(PageC);
    WireFont.FileName = kWireFontFile;
    LoadWireFont(WireFont, 0);
    TitleScenePrepare();
    ComposeTitle(kTitleTick, "MUSIC VIDEO", static_cast<int16_t>(kTitleTick / 15),
                 static_cast<int16_t>(140 - kTitleTick / 29), 2, 4.0L);
    for (int i = 0; i < kPictureBytes; ++i) {
        const Rgb& c = MasterPalette[PageB[i]];
        rgba[i] = 0xFF000000u | (uint32_t{To8Bits(c.b)} << 16) | (uint32_t{To8Bits(c.g)} << 8) | To8Bits(c.r);
    }

    FreeWireFont(WireFont);
    FreePage(PageC);
    FreePage(PageB);
    FreePage(PageA);
    std::memcpy(MasterPalette, palette, sizeof palette);
    for (int i = 0; i < 256; ++i) PlatformSetDac(static_cast<uint8_t>(i), dac[i][0], dac[i][1], dac[i][2]);
    return rgba;
}
