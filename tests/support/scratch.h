// scratch.h -- scratch folders for the tests and the benchmarks, and the
// demo's data and a silent sound configuration put into one.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "flow/data_files.h"
#include "sound/sound.h"

namespace test_support {

namespace fs = std::filesystem;

// A fresh, empty folder under the system's temporary folder, named after
// `name` and the process, removed with all it holds when the object goes.
// With `enter` it is the current directory while it lives. Only the process
// that made it removes it, so a forked death-test child leaves it alone.
class ScratchDir {
public:
    fs::path path;

    explicit ScratchDir(const std::string& name, bool enter = false) : owner_(::getpid()) {
        path = fs::temp_directory_path() / ("t_nebula_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
        if (enter) {
            previous_ = fs::current_path();
            fs::current_path(path);
        }
    }
    ~ScratchDir() {
        if (::getpid() != owner_) return;
        std::error_code ec;
        if (!previous_.empty()) {
            fs::current_path(previous_, ec);
        } else {
            const fs::path here = fs::current_path(ec);
            if (!ec && here.string().rfind(path.string(), 0) == 0) fs::current_path(fs::temp_directory_path(), ec);
        }
        fs::remove_all(path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    fs::path operator/(const fs::path& leaf) const { return path / leaf; }

private:
    pid_t owner_;
    fs::path previous_;
};

// One scratch folder for the whole test program, made at the first call and
// removed when the program ends. A death-test child that runs the program
// afresh finds its parent's folder through the environment.
inline const fs::path& ProgramScratchDir(const std::string& name) {
    static std::unique_ptr<ScratchDir> made;
    static fs::path path;
    if (path.empty()) {
        if (const char* inherited = std::getenv("T_NEBULA_TEST_DIR")) {
            path = inherited;
        } else {
            made = std::make_unique<ScratchDir>(name);
            path = made->path;
            ::setenv("T_NEBULA_TEST_DIR", path.c_str(), 1);
        }
    }
    return path;
}

// Copies the demo's data files from `from` (the build's forged data unless
// told) into `dir`. False, with the reason, when one cannot be copied.
inline bool CopyDataFiles(const fs::path& dir, std::string* error = nullptr,
                          const fs::path& from = NEBULA_DATA_DIR) {
    for (std::string_view name : nebula::kDataFiles) {
        std::error_code ec;
        fs::copy_file(from / name, dir / name, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            if (error) *error = "cannot copy " + (from / name).string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// The sound settings of a run without sound: device 4, the rest default.
inline nebula::sound::SoundConfig SilentConfig() {
    nebula::sound::SoundConfig config;
    config.device = 4;
    return config;
}

// Writes `config` as MIDAS.CFG (or `name`) into `dir`, as the setup program
// writes it. False, with the reason, on a write failure.
inline bool WriteConfig(const fs::path& dir, const nebula::sound::SoundConfig& config = SilentConfig(),
                        const std::string& name = "MIDAS.CFG", std::string* error = nullptr) {
    std::string why;
    const bool ok = nebula::sound::WriteConfigFile((dir / name).string(), config, &why);
    if (!ok && error) *error = why;
    return ok;
}

}  // namespace test_support
