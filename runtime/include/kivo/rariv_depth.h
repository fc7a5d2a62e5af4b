// The GPU's 24-bit float depth format: unsigned, a 4-bit exponent (bias 15)
// and a 20-bit mantissa, with denormals; it holds [0, 2).
#pragma once

#include <cstdint>

namespace kivo::graphics::rariv {

// The 24-bit form of f, in the low 24 bits. Negative values and NaN give 0,
// values of 2 and above (and +infinity) the largest value. With
// round_to_nearest_even the dropped mantissa bits round to nearest, ties to
// even; without it they are cut off.
uint32_t Float32To20e4(float f, bool round_to_nearest_even);

// The float that the low 24 bits of f24 stand for (exact).
float Float20e4To32(uint32_t f24);

}  // namespace kivo::graphics::rariv
