// Fuzz target: the blend table read from the archive's first 64 KiB.
#include "fuzz_support.h"
#include "gfx/blend.h"
#include "gfx/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    const fuzz::InScratch here;
    fuzz::WriteInput(nebula::kDataArchive, data, size);
    fuzz::Guarded([&] { nebula::LoadBlendTable(1); });
    return 0;
}
