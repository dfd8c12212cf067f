// gfx_fixture.h -- small helpers for the graphics-core tests: pages and
// files from bytes. Scratch folders and the DAC come from scratch.h and
// dac.h, included here for them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "gfx/page.h"
#include "support/dac.h"
#include "support/scratch.h"

namespace gfx_test {

using test_support::DacAt;
using test_support::ScratchDir;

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

inline void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace gfx_test
