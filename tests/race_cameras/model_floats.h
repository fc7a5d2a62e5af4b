// The float rules the cameras' host models share: each operation rounded to
// single precision, with the processor's NaN rule: the first NaN operand (in
// the instruction's operand order) quieted; a NaN from non-NaN operands the
// default NaN 0x7FC00000.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace race_cameras_test::model_floats {

inline float Quiet(float a) { return std::bit_cast<float>(std::bit_cast<uint32_t>(a) | 0x00400000u); }
inline float Pick(float result, std::initializer_list<float> operands) {
    for (const float x : operands)
        if (std::isnan(x)) return Quiet(x);
    return std::isnan(result) ? std::bit_cast<float>(0x7FC00000u) : result;
}
inline float Mul(float a, float c) { return Pick(a * c, {a, c}); }
inline float Add(float a, float b) { return Pick(a + b, {a, b}); }
inline float Sub(float a, float b) { return Pick(a - b, {a, b}); }
inline float Div(float a, float b) { return Pick(a / b, {a, b}); }
// a c + b and a c - b, rounded once (operand order a, b, c).
inline float Fma(float a, float c, float b) { return Pick(std::fma(a, c, b), {a, b, c}); }
inline float Fms(float a, float c, float b) { return Pick(std::fma(a, c, -b), {a, b, c}); }

}  // namespace race_cameras_test::model_floats
