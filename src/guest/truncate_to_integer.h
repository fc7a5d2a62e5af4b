// The physics' float-to-integer conversion: toward zero into a 64-bit
// integer, a NaN giving the most negative value and 2^63 or more the largest,
// as the guest's conversion saturates. Native and translated physics code
// share it; the C runtime's conversions keep their own rules.
#pragma once

#include <cstdint>
#include <limits>

namespace guest {

inline int64_t TruncateToInt64(double x) {
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (x != x)
        return std::numeric_limits<int64_t>::min();
    if (x >= kTwoTo63)
        return std::numeric_limits<int64_t>::max();
    if (x <= -kTwoTo63)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(x);
}

// The low word of that integer, which is what the physics uses of it.
inline uint32_t TruncateToLowWord(double x) { return static_cast<uint32_t>(TruncateToInt64(x)); }

}  // namespace guest
