// Fuzz target: MIDAS.CFG read and its output mode decoded.
#include "fuzz_support.h"
#include "sound/sound.h"

// Reads the input back as a sound configuration and, if it is accepted, aborts unless its output
// mode decodes to one or two channels of 8 or 16 bits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    const fuzz::InScratch here;
    fuzz::WriteInput("MIDAS.CFG", data, size);
    nebula::sound::SoundConfig config;
    std::string error;
    if (nebula::sound::ReadConfigFile("MIDAS.CFG", &config, &error)) {
        const nebula::sound::OutputFormat f = nebula::sound::DecodeOutputMode(config.outputMode);
        if ((f.channels != 1 && f.channels != 2) || (f.bits != 8 && f.bits != 16)) std::abort();
    }
    return 0;
}
