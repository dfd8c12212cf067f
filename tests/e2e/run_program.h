// run_program.h -- runs the built t_nebula in a scratch folder for end-to-end tests.
#pragma once

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

// A fresh folder holding the built data files (and, if asked, a MIDAS.CFG).
struct Scratch {
    fs::path dir;
    explicit Scratch(const std::string& name, bool withConfig = true) {
        dir = fs::temp_directory_path() / ("t_nebula_e2e_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* f : {"t_nebula.dat", "wire.fnt", "object1.o3d", "object2.o3d", "object3.o3d",
                              "t_nebula.s3m"}) {
            fs::path src = fs::path(NEBULA_DATA_DIR) / f;
            if (fs::exists(src)) fs::copy_file(src, dir / f, fs::copy_options::overwrite_existing);
        }
        if (withConfig) WriteConfig({4, -1, -1, -1, -1, 44100, 0});
    }
    ~Scratch() { fs::remove_all(dir); }
    void WriteConfig(const std::vector<int>& words, const std::string& name = "MIDAS.CFG") const {
        std::ofstream out(dir / name, std::ios::binary);
        for (int w : words) {
            out.put(static_cast<char>(w & 0xFF));
            out.put(static_cast<char>((w >> 8) & 0xFF));
        }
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

// Runs t_nebula with `args` in `dir`; standard output and error are captured.
// `env` ("NAME=value ...") is set for the program alone.
inline Result RunDemo(const fs::path& dir, const std::string& args, const std::string& env = "") {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    std::string cmd = "cd '" + dir.string() + "' && " + env + " SDL_AUDIODRIVER=dummy '" + std::string(NEBULA_BINARY_DIR) +
                      "/t_nebula' " + args + " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
    int status = std::system(cmd.c_str());
    Result r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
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
