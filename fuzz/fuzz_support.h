// fuzz_support.h -- what every fuzz target shares.
//
// The loaders read files by name and end the program on input they refuse.
// Each run goes into a scratch folder of the process's own (InScratch),
// writes the input there as a file, and calls the loader inside Guarded:
// the platform's exit is intercepted and thrown as an exception, so that a
// refused input ends one run and the fuzzer goes on.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/private/platform_internal.h"

namespace fuzz {

struct Exited {
    int code;
};

[[noreturn]] inline void ThrowExit(int code) { throw Exited{code}; }

// The scratch folder (made once per process) and the folder the fuzzer
// was started in, whose relative paths it keeps using between runs.
struct Folders {
    int scratch = -1, start = -1;
};

inline const Folders& TheFolders() {
    static const Folders folders = [] {
        Folders f;
        char dir[] = "/tmp/t_nebula_fuzz_XXXXXX";
        if (!::mkdtemp(dir)) std::abort();
        f.scratch = ::open(dir, O_RDONLY | O_DIRECTORY);
        f.start = ::open(".", O_RDONLY | O_DIRECTORY);
        if (f.scratch < 0 || f.start < 0) std::abort();
        nebula::plat::SetExitInterceptor(ThrowExit);
        return f;
    }();
    return folders;
}

// Inside one run: the scratch folder is the current folder.
struct InScratch {
    InScratch() {
        if (::fchdir(TheFolders().scratch) != 0) std::abort();
    }
    ~InScratch() {
        if (::fchdir(TheFolders().start) != 0) std::abort();
    }
};

inline void Setup() { (void)TheFolders(); }

inline void WriteInput(const char* name, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// Runs `body`; an exit of the program ends it like a return.
template <typename Body>
void Guarded(Body body) {
    try {
        body();
    } catch (const Exited&) {
    }
}

}  // namespace fuzz
