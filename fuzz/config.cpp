// Fuzz target: MIDAS.CFG's bytes read (in memory) and its output mode decoded.
#include "fuzz_support.h"
#include "sound/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nebula::sound::SoundConfig config;
    std::string error;
    if (nebula::sound::ParseConfig(data, size, &config, &error)) {
        const nebula::sound::OutputFormat f = nebula::sound::DecodeOutputMode(config.outputMode);
        if ((f.channels != 1 && f.channels != 2) || (f.bits != 8 && f.bits != 16)) std::abort();
    } else if (error != "Unexpected end of file") {
        std::abort();
    }
    return 0;
}
