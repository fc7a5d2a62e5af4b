// libm's double-precision fused multiply-add a * b + c, for native and
// translated code alike. libm computes every result without a NaN operand.
// With a NaN operand the result is the first NaN in the order a, b, c,
// quieted: libm itself picks among NaN operands by the path it takes (the
// host's fused instruction or its own arithmetic), so the same build would
// give other words on another processor. A NaN operand always gives a NaN
// result, so only a NaN result needs the operands looked at.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace guest {

namespace libm_fma_detail {

// The first NaN among a, b and c, quieted; `result` when none is a NaN (an
// invalid product or sum of numbers, whose NaN libm made).
[[gnu::cold]] inline double NaNResult(double a, double b, double c, double result) {
    constexpr uint64_t kMagnitude = 0x7FFFFFFFFFFFFFFFull, kInfinity = 0x7FF0000000000000ull;
    constexpr uint64_t kQuietBit = 0x0008000000000000ull;
    for (const double operand : {a, b, c}) {
        const uint64_t bits = std::bit_cast<uint64_t>(operand);
        if ((bits & kMagnitude) > kInfinity) return std::bit_cast<double>(bits | kQuietBit);
    }
    return result;
}

}  // namespace libm_fma_detail

inline double LibmFma(double a, double b, double c) {
    // Called through a pointer: the compiler's own fma would be free to
    // commute a and b or to fold the call.
    static double (*const volatile fma_function)(double, double, double) =
        static_cast<double (*)(double, double, double)>(&::fma);
    const double result = fma_function(a, b, c);
    if (result != result) [[unlikely]]
        return libm_fma_detail::NaNResult(a, b, c, result);
    return result;
}

// True when the processor has the fused multiply-add instruction; read once
// at start-up. Code that calls FmaInstruction runs only when it is set (tests
// clear it to run the libm path on such a processor).
inline bool g_fma_instruction = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma") != 0;
}();

// LibmFma's words by the processor's instruction: fma is exactly rounded, so
// every number comes out as libm's, and libm takes this instruction itself on
// such a processor, which gives the NaN of an invalid operation. Only inside
// a function compiled for the instruction (target "fma") is this the
// instruction; elsewhere it is a call of libm.
[[gnu::always_inline]] inline double FmaInstruction(double a, double b, double c) {
    const double result = __builtin_fma(a, b, c);
    if (result != result) [[unlikely]]
        return libm_fma_detail::NaNResult(a, b, c, result);
    return result;
}

// The two ways as types, for routines written once over the fused step.
struct ThroughLibm {
    static double Fma(double a, double b, double c) { return LibmFma(a, b, c); }
};
struct ThroughInstruction {
    [[gnu::always_inline]] static double Fma(double a, double b, double c) { return FmaInstruction(a, b, c); }
};

}  // namespace guest
