// libm's double-precision fused multiply-add a * b + c, for native and
// translated code alike. libm computes every result without a NaN operand.
// With a NaN operand the result is the first NaN in the order a, b, c,
// quieted: libm itself picks among NaN operands by the path it takes (the
// host's fused instruction or its own arithmetic), so the same build would
// give other words on another processor.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace guest {

inline double LibmFma(double a, double b, double c) {
    constexpr uint64_t kMagnitude = 0x7FFFFFFFFFFFFFFFull, kInfinity = 0x7FF0000000000000ull;
    constexpr uint64_t kQuietBit = 0x0008000000000000ull;
    for (const double operand : {a, b, c}) {
        const uint64_t bits = std::bit_cast<uint64_t>(operand);
        if ((bits & kMagnitude) > kInfinity) return std::bit_cast<double>(bits | kQuietBit);
    }
    // Called through a pointer: the compiler's own fma would be free to
    // commute a and b or to fold the call.
    static double (*const volatile fma_function)(double, double, double) =
        static_cast<double (*)(double, double, double)>(&::fma);
    return fma_function(a, b, c);
}

}  // namespace guest
