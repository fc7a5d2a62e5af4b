// Quaternions natively: 16-byte slots (x, y, z, w), read and written word by
// word at the exact address given.
#pragma once

#include <cstdint>

namespace matrix_math {

// sub_82293D78 Quaternion::Multiply(r3 out, r4 a, r5 b): out = a x b; every
// input read first (out may be a or b), the results written y, z, x, w.
void QuaternionMultiply(uint8_t* base, uint32_t out, uint32_t a, uint32_t b);

// sub_82293F10 Quaternion::NormalizeSelf(r3 q): q scaled by the one word over
// its length, written x, w, y, z; no zero-length test.
void QuaternionNormalizeSelf(uint8_t* base, uint32_t q);

}  // namespace matrix_math

namespace matrix_math {

inline constexpr uint32_t kHalfConstant = 0x82001BE4u;

// sub_82293E68 Quaternion::FromAxisAngle(r3 out, r4 axis, f1 angle): SinCos of
// the half angle into scratch (sine) and scratch + 4 (cosine); returns the
// double f1 ends with (the angle itself when it equals the zero word).
double QuaternionFromAxisAngle(uint8_t* base, uint32_t out, uint32_t axis, double angle, uint32_t scratch);

// sub_82293AD8 Quaternion::FromMatrix(r3 out, r4 m): from rows 0 to 2 of m.
void QuaternionFromMatrix(uint8_t* base, uint32_t out, uint32_t m);

// sub_82293DF0 Quaternion::XAxis(r3 out, r4 q): the matrix built in the 64
// bytes at scratch, out projected through it in place.
void QuaternionXAxis(uint8_t* base, uint32_t out, uint32_t q, uint32_t scratch);

}  // namespace matrix_math
