// The guest's fctidz as the processor gives it: toward zero into a 64-bit
// integer, a NaN giving the most negative value, 2^63 or more the largest and
// -2^63 or less the most negative. Native code and translated code
// (ppc_ops::Fctidz) share it.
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

// The guest's fctiwz: toward zero into a signed word, a NaN and -2^31 or less
// giving the most negative word, 2^31 - 1 or more the largest.
inline int32_t TruncateToInt32(double x) {
    if (x != x || x <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    if (x >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(x);
}

// The low word of the 64-bit integer, which is what the physics uses of it.
inline uint32_t TruncateToLowWord(double x) { return static_cast<uint32_t>(TruncateToInt64(x)); }

// The host's conversion toward zero, which some of the title's routines are
// defined on (the standard library's math, the billboards' colour words, the
// action mappers' 16-bit fields): as TruncateToInt64 but for 2^63 itself,
// which gives the most negative value, cvttsd2si's answer out of range.
inline int64_t HostTruncateToInt64(double x) {
    if (x != x)
        return std::numeric_limits<int64_t>::min();
    if (x > 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    int64_t n;
    asm("cvttsd2si %1, %0" : "=r"(n) : "x"(x));  // 2^63 and below -2^63: the most negative
    return n;
}

}  // namespace guest
