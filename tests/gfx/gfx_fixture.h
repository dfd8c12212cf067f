// gfx_fixture.h -- small helpers for the graphics-core tests: pages, a
// scratch current directory, files from bytes and the DAC as a colour.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "gfx/page.h"
#include "gfx/palette.h"
#include "platform/platform.h"

namespace gfx_test {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A page of 65536 bytes, filled with `fill`, released at the end.
struct OwnedPage {
    nebula::Page p;
    explicit OwnedPage(uint8_t fill = 0) : p(nebula::AllocPage()) { std::fill(p, p + nebula::kPageBytes, fill); }
    ~OwnedPage() { nebula::FreePage(p); }
    OwnedPage(const OwnedPage&) = delete;
    OwnedPage& operator=(const OwnedPage&) = delete;
    Bytes Copy() const { return Bytes(p, p + nebula::kPageBytes); }
    void Randomise(uint32_t seed) {
        std::mt19937 rng(seed);
        for (int i = 0; i < nebula::kPageBytes; ++i) p[i] = static_cast<uint8_t>(rng());
    }
};

// A fresh folder that is the current directory while the object lives.
struct ScratchDir {
    fs::path dir, previous;
    explicit ScratchDir(const std::string& name) {
        previous = fs::current_path();
        dir = fs::temp_directory_path() / ("t_nebula_gfx_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    ~ScratchDir() {
        fs::current_path(previous);
        fs::remove_all(dir);
    }
};

inline void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline nebula::Rgb Dac(uint8_t index) {
    uint8_t rgb[3];
    nebula::PlatformGetDac(index, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

}  // namespace gfx_test

// In the colour's own namespace, where gtest looks them up.
namespace nebula {
inline bool operator==(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}
}  // namespace nebula
