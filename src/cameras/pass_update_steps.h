// The reciprocal square root of the camera pass update's normalisations, as
// both forms of CameraPass::Update take it: 1 / sqrt(l) rounded once to
// single precision (nearest, ties to even), the exact quotient and not the
// quotient of a rounded root (the two differ, for l = 0x40D6C4DA by one
// step). The translated update and the native one call this same function.
#pragma once

#include <cmath>
#include <cstdint>

namespace cameras {

// 1 / sqrt(l). The double quotient of the double root rounds to the single
// nearest the exact value for every positive normal single: checked for
// every l in [1, 4), and l * 4 gives exactly half the result, so the other
// binades follow. Zeros, infinities, NaNs and values below zero give what
// the quotient of the root gives there (+inf, -inf, +0 or a NaN); a denormal
// l counts as the zero the vector unit reads it as.
inline float ReciprocalRoot(float l) {
    if (std::fpclassify(l) == FP_SUBNORMAL) l = std::signbit(l) ? -0.0f : 0.0f;
    const double root = std::sqrt(static_cast<double>(l));
    return static_cast<float>(1.0 / root);
}

}  // namespace cameras
