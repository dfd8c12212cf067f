// scenes_env.h -- one headless demo per test program for the scene tests.
//
// The platform is started once; the demo's own start-up runs once, in a
// scratch folder holding the forged data and a silent sound configuration,
// which becomes the current directory of the test program.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "flow/startup.h"
#include "platform/platform.h"

namespace scenes_env {

namespace fs = std::filesystem;

inline void StartPlatform() {
    static bool started = false;
    if (started) return;
    nebula::PlatformOptions options;
    options.headless = true;
    options.uncapped = true;
    std::string error;
    ASSERT_TRUE(nebula::PlatformInit(options, &error)) << error;
    started = true;
}

// Removes the scratch folder when the test program ends.
struct ScratchFolder {
    fs::path path;
    ~ScratchFolder() {
        if (path.empty()) return;
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(path, ec);
    }
};

inline void StartDemo() {
    static bool started = false;
    static ScratchFolder scratch;
    if (started) return;
    StartPlatform();
    const fs::path dir = fs::temp_directory_path() / ("t_nebula_scenes_" + std::to_string(::getpid()));
    scratch.path = dir;
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* f : {"t_nebula.dat", "wire.fnt", "object1.o3d", "object2.o3d", "object3.o3d",
                          "t_nebula.s3m"})
        fs::copy_file(fs::path(NEBULA_DATA_DIR) / f, dir / f, fs::copy_options::overwrite_existing);
    {
        std::ofstream cfg(dir / "MIDAS.CFG", std::ios::binary);
        for (int w : {4, -1, -1, -1, -1, 44100, 0}) {
            cfg.put(static_cast<char>(w & 0xFF));
            cfg.put(static_cast<char>((w >> 8) & 0xFF));
        }
    }
    fs::current_path(dir);
    nebula::StartUp({});
    started = true;
}

}  // namespace scenes_env
