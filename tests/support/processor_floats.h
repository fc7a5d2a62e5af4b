// Host singles by the processor's rules, for the host models: one operation
// each, rounded to nearest. A NaN operand gives its own NaN, quieted, the
// first operand's when both are NaN (the host leaves which one to the
// compiler's choice of registers); an invalid operation gives the
// processor's default NaN 0x7FC00000 where the host would give its own.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace test_support::processor_floats {

inline float Quieted(float a) { return std::bit_cast<float>(std::bit_cast<uint32_t>(a) | 0x00400000u); }
inline float Processor(float result, float a, float b) {
    if (std::isnan(a)) return Quieted(a);
    if (std::isnan(b)) return Quieted(b);
    if (std::isnan(result)) return std::bit_cast<float>(0x7FC00000u);
    return result;
}
inline float Add(float a, float b) { return Processor(a + b, a, b); }
inline float Sub(float a, float b) { return Processor(a - b, a, b); }
inline float Mul(float a, float b) { return Processor(a * b, a, b); }
inline float Div(float a, float b) { return Processor(a / b, a, b); }
inline float Neg(float a) { return std::bit_cast<float>(std::bit_cast<uint32_t>(a) ^ 0x80000000u); }

}  // namespace test_support::processor_floats
