// library_noise.cpp -- silent error handlers for ALSA and JACK.
//
// SDL opens these libraries itself, at run time, and only if they are
// installed; here they are opened the same way, so that the handler set
// is the one SDL's copy uses, and nothing is linked against them.
#include "sound/library_noise.h"

#include <dlfcn.h>

namespace nebula::sound {

namespace {

// ALSA: void handler(const char* file, int line, const char* function, int err, const char* fmt, ...)
void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}
using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetHandler = int (*)(AlsaHandler);

// JACK: void handler(const char* message)
void SilentJack(const char*) {}
using JackSetFunction = void (*)(void (*)(const char*));

}  // namespace

void QuietSoundLibraries() {
    static bool done = false;
    if (done) return;
    done = true;
    // The handles are kept open: the handlers must stay in place while SDL
    // uses the libraries.
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL)) {
        if (auto set = reinterpret_cast<AlsaSetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(SilentAlsa);
    }
    if (void* jack = dlopen("libjack.so.0", RTLD_NOW | RTLD_GLOBAL)) {
        if (auto set = reinterpret_cast<JackSetFunction>(dlsym(jack, "jack_set_error_function"))) set(SilentJack);
        if (auto set = reinterpret_cast<JackSetFunction>(dlsym(jack, "jack_set_info_function"))) set(SilentJack);
    }
}

}  // namespace nebula::sound
