// run_program.h -- runs the built t_nebula in a scratch folder for end-to-end tests.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch.h"

namespace e2e {

namespace fs = std::filesystem;

// A fresh folder holding the built data files and, unless told otherwise,
// a MIDAS.CFG that chooses no sound.
struct Scratch {
    test_support::ScratchDir folder;
    fs::path dir;
    explicit Scratch(const std::string& name, bool withConfig = true) : folder("e2e_" + name), dir(folder.path) {
        std::string error;
        EXPECT_TRUE(test_support::CopyDataFiles(dir, &error)) << error;
        if (withConfig) WriteConfig(test_support::SilentConfig());
    }
    // Writes `config` as `name`, as the setup program writes it.
    void WriteConfig(const nebula::sound::SoundConfig& config, const std::string& name = "MIDAS.CFG") const {
        std::string error;
        EXPECT_TRUE(test_support::WriteConfig(dir, config, name, &error)) << error;
    }
};

struct Result {
    int exitCode = -1;
    std::string out;   // standard output
    std::string err;   // standard error
};

inline std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs t_nebula with `args` in `dir`, with HOME in `dir`/.home and no other
// data folders, and `env` ("NAME=value ...") set last; standard output and
// error are captured.
inline Result RunDemo(const fs::path& dir, const std::string& args, const std::string& env = "") {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    // The user's own folders are the scratch folder's, so that nothing of
    // the machine's (a MIDAS.CFG in ~/.config, an installed copy) is found.
    std::string cmd = "cd '" + dir.string() + "' && SDL_AUDIODRIVER=dummy HOME='" + (dir / ".home").string() +
                      "' XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_DATA_DIRS='" + (dir / ".no-data").string() + "' " + env + " '" +
                      std::string(NEBULA_BINARY_DIR) +
                      "/t_nebula' " + args + " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
    int status = std::system(cmd.c_str());
    Result r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
}

// One run shared by every test process that asks for it with the same
// `name` and `args`. ctest runs each test in a process of its own, and a
// whole-show run takes seconds (many more under the sanitizers): the first
// process makes it in a folder of the build tree, the others wait for it on
// a lock and read what it left. The folder's name holds the times of the
// program and the data files and the arguments, so a rebuild runs it anew.
// Returns the folder; `result` gets the run's exit code and output.
inline fs::path SharedRun(const std::string& name, const std::string& args, Result* result) {
    std::string key = args;
    const auto stamp = [&key](const fs::path& p) {
        std::error_code ec;
        key += "|" + std::to_string(fs::last_write_time(p, ec).time_since_epoch().count());
    };
    stamp(fs::path(NEBULA_BINARY_DIR) / "t_nebula");
    for (const auto& entry : fs::directory_iterator(NEBULA_DATA_DIR)) stamp(entry.path());
    const fs::path root = fs::path(NEBULA_BINARY_DIR) / "e2e-shared";
    fs::create_directories(root);
    const fs::path dir = root / (name + "_" + std::to_string(std::hash<std::string>{}(key)));

    const int lock = ::open((root / (name + ".lock")).c_str(), O_CREAT | O_RDWR, 0644);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    if (!fs::exists(dir / "exit.txt")) {
        // Runs of an older build go first.
        for (const auto& entry : fs::directory_iterator(root))
            if (entry.is_directory() && entry.path().filename().string().rfind(name + "_", 0) == 0)
                fs::remove_all(entry.path());
        fs::create_directories(dir);
        std::string error;
        EXPECT_TRUE(test_support::CopyDataFiles(dir, &error)) << error;
        EXPECT_TRUE(test_support::WriteConfig(dir, test_support::SilentConfig(), "MIDAS.CFG", &error)) << error;
        const Result r = RunDemo(dir, args);
        std::ofstream(dir / "exit.txt") << r.exitCode;
    }
    if (lock >= 0) ::close(lock);
    result->exitCode = std::stoi(ReadAll(dir / "exit.txt"));
    result->out = ReadAll(dir / "stdout.txt");
    result->err = ReadAll(dir / "stderr.txt");
    return dir;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream ss(text);
    for (std::string line; std::getline(ss, line);) lines.push_back(line);
    return lines;
}

// The trace lines whose "event" is `event`.
inline std::vector<std::string> Events(const std::string& trace, const std::string& event) {
    std::vector<std::string> found;
    for (const std::string& line : Lines(trace))
        if (line.find("\"event\":\"" + event + "\"") != std::string::npos) found.push_back(line);
    return found;
}

// The integer value of "key": in one JSON line (-1 when absent).
inline long long Field(const std::string& line, const std::string& key) {
    size_t p = line.find("\"" + key + "\":");
    if (p == std::string::npos) return -1;
    return std::stoll(line.substr(p + key.size() + 3));
}

inline std::string StringField(const std::string& line, const std::string& key) {
    size_t p = line.find("\"" + key + "\":\"");
    if (p == std::string::npos) return "";
    size_t start = p + key.size() + 4;
    return line.substr(start, line.find('"', start) - start);
}

}  // namespace e2e
