// Fuzz target: one archive entry through the PCX decoder, which checks the
// entry's place, header, window and run lengths against the file.
#include "fuzz_support.h"
#include "gfx/page.h"
#include "gfx/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    const fuzz::InScratch here;
    fuzz::WriteInput("entry.dat", data, size);
    static uint8_t page[65536];
    const uint8_t base = size > 8 ? data[size / 2] : 0;  // any colour base
    fuzz::Guarded([&] { nebula::LoadPcx(page, "entry.dat", 255, base, static_cast<uint32_t>(size), 0); });
    // The same bytes as the archive whose pictures are checked before the show.
    fuzz::Guarded([&] { nebula::CheckArchivePictures("entry.dat"); });
    return 0;
}
