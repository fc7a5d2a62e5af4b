// The combined sine and cosine, natively: two-part reduction by pi and an odd
// polynomial of degree 17, all in double precision.
#pragma once

#include <cstdint>

namespace matrix_math {

// The doubles the title's sin and cos return for x.
double SineOf(double x);
double CosineOf(double x);

// sub_820B0E10 SinCos(f1 angle, r4 sine, r5 cosine): f32(sin) then f32(cos)
// stored at the two addresses; returns the cosine's double, unrounded.
double SinCos(uint8_t* base, double angle, uint32_t sine_address, uint32_t cosine_address);

}  // namespace matrix_math
