// dac.h -- the platform's DAC registers read back for the tests.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>

#include "gfx/palette.h"
#include "platform/platform.h"

namespace test_support {

// One register as 6-bit red, green and blue.
inline nebula::Rgb DacAt(uint8_t index) {
    uint8_t rgb[3];
    nebula::PlatformGetDac(index, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

// All 256 registers, three bytes each.
using DacBytes = std::array<uint8_t, 768>;
inline DacBytes ReadDac() {
    DacBytes dac;
    for (int i = 0; i < 256; ++i) nebula::PlatformGetDac(static_cast<uint8_t>(i), &dac[3 * i]);
    return dac;
}

}  // namespace test_support

// In the colour's own namespace, where gtest looks them up.
namespace nebula {
inline bool operator==(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}
}  // namespace nebula
