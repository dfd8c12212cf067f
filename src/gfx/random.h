// random.h -- the one pseudo-random generator of the program.
//
// A 32-bit linear congruential generator, 0 at start and never taken from
// the clock, so that every run of the demo is the same. Scene 2, the point
// cloud, the plasma and the game all draw from this one state.
#pragma once

#include <cstdint>

namespace nebula {

inline uint32_t RandomState = 0;

inline void RandomStep() { RandomState = RandomState * 134775813u + 1u; }

// An integer from 0 to n - 1.
inline uint16_t Random(uint16_t n) {
    RandomStep();
    return static_cast<uint16_t>((static_cast<uint64_t>(RandomState) * n) >> 32);
}

// A real in [0, 1).
inline long double RandomReal() {
    RandomStep();
    return static_cast<long double>(static_cast<uint32_t>(RandomState + 0x80000000u)) / 4294967296.0L;
}

}  // namespace nebula
