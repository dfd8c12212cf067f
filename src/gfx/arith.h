// arith.h -- the arithmetic the subsystems share: 16-bit values that wrap,
// the rounding of reals, and the one shape of every trigonometric table.
#pragma once

#include <cmath>
#include <cstdint>

namespace nebula {

// The low 16 bits of `v` as a signed value: the wrap of 16-bit arithmetic.
inline int16_t W16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// A real to the nearest integer, halves to even (the default rounding
// mode), where a real of a table or a frame's parameters becomes an integer.
inline int32_t RoundReal(long double x) { return static_cast<int32_t>(std::llrint(x)); }

// Every trigonometric table has 629 entries, the angles 0 to 628 in units
// of 1/100 radian.
constexpr int kTrigEntries = 629;

// sin and cos of each angle times `amplitude`, rounded halves to even.
template <typename T>
void BuildTrigTables(T (&sine)[kTrigEntries], T (&cosine)[kTrigEntries], long double amplitude) {
    for (int i = 0; i < kTrigEntries; ++i) {
        const long double angle = static_cast<long double>(i) / 100;
        sine[i] = static_cast<T>(std::nearbyint(std::sin(angle) * amplitude));
        cosine[i] = static_cast<T>(std::nearbyint(std::cos(angle) * amplitude));
    }
}

}  // namespace nebula
