// Fuzz target: the wire font loaded, then every character drawn with it,
// clipped and direct, at the edges of the page.
#include <cstdlib>

#include "fuzz_support.h"
#include "gfx/wirefont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    const fuzz::InScratch here;
    fuzz::WriteInput("font.fnt", data, size);
    static uint8_t page[65536];
    nebula::WireFontRecord font;
    font.FileName = "font.fnt";
    bool loaded = false;
    fuzz::Guarded([&] {
        nebula::LoadWireFont(font, 0);
        loaded = true;
    });
    if (!loaded) return 0;
    // Every character once, a third of them at each place: clipped at the
    // top left and at the bottom right, and direct where the offsets wrap.
    std::string thirds[3];
    for (int c = 1; c < 256; ++c) thirds[c % 3] += static_cast<char>(c);
    nebula::WireText(-5, -1, thirds[0], font, page, 1, 0);
    nebula::WireText(316, 198, thirds[1], font, page, 1, 0);
    nebula::WireText(-300, -250, thirds[2], font, page, 0, 0);
    nebula::FreeWireFont(font);
    return 0;
}
