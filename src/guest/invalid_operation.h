// The NaN of the guest's arithmetic instructions (add, subtract, multiply,
// divide, square root; double, single and vector lanes) for native and
// translated code alike. The host's instruction already gives the guest's
// result but in one case: of NaN operands both take the first (frA, else the
// other), quieted, its sign kept; but an invalid operation on numbers
// (0 x infinity, infinity - infinity, 0 / 0, infinity / infinity, the root of
// a value below zero) gives the host's default NaN, whose sign bit is set,
// where the processor gives its own, positive: 0x7FF8000000000000, and
// 0x7FC00000 in single precision and in the vector unit's lanes. Only a NaN
// result needs the operands looked at.
//
// The standard library's math routines and the quaternion normalisation are
// defined on the host's NaN and keep it (ppc_ops::HostFadd and its
// relatives, ppc_ops::HostFmuls).
#pragma once

#include <bit>
#include <cstdint>

namespace guest {

// The NaN the processor makes when an operation has no NaN operand.
inline constexpr uint64_t kProcessorDefaultNaN = 0x7FF8000000000000ull;
inline constexpr uint32_t kProcessorDefaultSingleNaN = 0x7FC00000u;

namespace invalid_operation_detail {

// A NaN result of the host's instruction on a and b: as it stands when an
// operand was a NaN, else the processor's default NaN.
[[gnu::cold, gnu::noinline]] inline double NaNOf(double result, double a, double b) {
    if (a != a || b != b) return result;
    return std::bit_cast<double>(kProcessorDefaultNaN);
}
[[gnu::cold, gnu::noinline]] inline float NaNOf(float result, float a, float b) {
    if (a != a || b != b) return result;
    return std::bit_cast<float>(kProcessorDefaultSingleNaN);
}

}  // namespace invalid_operation_detail

// The host instruction's `result` on a and b (b = a for a one-operand step)
// with the processor's NaN.
[[gnu::always_inline]] inline double ProcessorResult(double result, double a, double b) {
    if (result != result) [[unlikely]]
        return invalid_operation_detail::NaNOf(result, a, b);
    return result;
}
[[gnu::always_inline]] inline float ProcessorResult(float result, float a, float b) {
    if (result != result) [[unlikely]]
        return invalid_operation_detail::NaNOf(result, a, b);
    return result;
}

}  // namespace guest
