// Fuzz target: a mouse script's bytes read (in memory) as the headless
// machine reads the file, then followed as the game follows it: a mouse
// read at every game tick up to past its last line, and the key asked for.
#include <algorithm>

#include "fuzz_support.h"
#include "platform/exit_codes.h"
#include "platform/mouse_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace nebula::plat;
    fuzz::Setup();
    MouseScript script;
    std::string error;
    int code = 0;
    if (!ParseMouseScript(std::string(reinterpret_cast<const char*>(data), size), "mouse.txt", &script, &error,
                          &code)) {
        if (code != nebula::kExitBadInput || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    int64_t last = 0;
    for (const ScriptEntry& e : script.entries) last = std::max(last, std::min<int64_t>(e.tick, 200));
    ScriptStart(std::move(script));
    // A kept game that parts from its course ends the run (the platform's
    // exit, here thrown).
    fuzz::Guarded([&] {
        for (int64_t tick = 0; tick <= last + 2; ++tick) {
            int x, y, b;
            ScriptMouseRead(tick, &x, &y, &b);
            if (x < 0 || x > 639 || y < 0 || y > 199 || b < 0 || b > 3) std::abort();
            ScriptKeyWaiting(tick, true);
        }
    });
    ScriptStart(MouseScript{});
    return 0;
}
