// Fuzz target: a mouse script read by the headless machine, then the mouse
// read at every game tick the script names (a kept game's reads followed
// line by line).
#include "fuzz_support.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    const fuzz::InScratch here;
    fuzz::WriteInput("mouse.txt", data, size);
    nebula::PlatformOptions options;
    options.headless = true;
    options.mouseScript = "mouse.txt";
    std::string error;
    int code = 0;
    if (!nebula::PlatformInit(options, &error, &code)) {
        if (code != 65 && code != 66) std::abort();
        return 0;
    }
    nebula::PlatformMouseReset();
    // A kept game that the reads part from ends the program (65).
    fuzz::Guarded([] {
        for (int i = 0; i < 40; ++i) {
            int x, y, b;
            nebula::PlatformMouseRead(&x, &y, &b);
            if (x < 0 || x > 639 || y < 0 || y > 199 || b < 0 || b > 3) std::abort();
            nebula::PlatformIdle(nebula::WaitClock::Game);
        }
    });
    nebula::PlatformShutdown();
    return 0;
}
