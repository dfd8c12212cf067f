// frame_digest.h -- a digest of the picture on the screen, for the benches.
//
// The native bench (scenes_bench.cpp) and the browser's (web/bench_web.cpp)
// run the same frames of each scene; each folds every frame it times into a
// digest and reports it, so that the browser test can check that the
// browser drew exactly what the native program draws.
#pragma once

#include <cstdint>

#include "gfx/page.h"
#include "platform/platform.h"

namespace nebula {

// FNV-1a over the screen's bytes and the DAC, 32 bits at a time, on from
// `digest`.
inline uint32_t FoldFrame(uint32_t digest) {
    auto fold = [&digest](uint32_t v) { digest = (digest ^ v) * 16777619u; };
    for (int i = 0; i < kPictureBytes; i += 4)
        fold(uint32_t{Vga[i]} | uint32_t{Vga[i + 1]} << 8 | uint32_t{Vga[i + 2]} << 16 | uint32_t{Vga[i + 3]} << 24);
    for (int c = 0; c < 256; ++c) {
        uint8_t rgb[3];
        PlatformGetDac(static_cast<uint8_t>(c), rgb);
        fold(uint32_t{rgb[0]} | uint32_t{rgb[1]} << 8 | uint32_t{rgb[2]} << 16);
    }
    return digest;
}

constexpr uint32_t kDigestStart = 2166136261u;

}  // namespace nebula
