// fuzz_support.h -- what every fuzz target shares.
//
// The loaders read files by name and end the program on input they refuse.
// Each run goes into a scratch folder of the process's own (InScratch), where
// WriteInput puts the input under a file name: the name is a link, made once
// per process, to a file that lives in memory (memfd), which each run only
// rewrites, so no file is created or written on a disk per run. The loader
// is called inside Guarded: the platform's exit is intercepted and thrown as
// an exception, so that a refused input ends one run and the fuzzer goes on.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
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

// The input as the file `name` of the scratch folder (a link to a file in
// memory, made on the first call for that name).
inline void WriteInput(const char* name, const uint8_t* data, size_t size) {
    static std::map<std::string, int> files;
    auto it = files.find(name);
    if (it == files.end()) {
        const int fd = ::memfd_create(name, MFD_CLOEXEC);
        if (fd < 0) std::abort();
        const std::string target = "/proc/self/fd/" + std::to_string(fd);
        ::unlinkat(TheFolders().scratch, name, 0);
        if (::symlinkat(target.c_str(), TheFolders().scratch, name) != 0) std::abort();
        it = files.emplace(name, fd).first;
    }
    const int fd = it->second;
    if (::ftruncate(fd, 0) != 0) std::abort();
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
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
