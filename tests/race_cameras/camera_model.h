// A host model of the race cameras' target and lens helpers, written from
// their description in single precision: each step one float operation
// rounded to single, a fused multiply-add one std::fma rounded once. Where
// the description leaves the order of a sum or the fusing open, the model
// fixes it as docs/functions/race-cameras.md records it:
//   - dots are summed x first: x x', then fused + y y', + z z' (+ w w');
//   - a difference of two products a b - c d is c d rounded, then fused
//     a b - (c d); a sum a b + c d likewise;
//   - "1 - (a + b)" forms (a, b) as above, then one rounded subtraction;
//   - the reciprocal square root is the estimate 1/sqrt(d) rounded to single
//     and one Newton step r + r (1/2 - d/2 r r), (1/2 - h r r) one fused
//     step; a zero d leaves the vector as it is;
//   - ZoomFromAngle's u - k P is the processor's negated multiply-subtract
//     -(k P - u), so an exact multiple of the period gives -0.
// Title words are read from the image the case runs on.
#pragma once

#include <array>
#include <cstdint>

#include "support/guest_image.h"

namespace race_cameras_test::model {

using Vec4 = std::array<float, 4>;
using Matrix = std::array<float, 16>;  // row-major

float K(const test_support::GuestImage& image, uint32_t address);
Vec4 ReadVec4(const test_support::GuestImage& image, uint32_t address);

// The rotation matrix of q = (x, y, z, w), rows the axes' images; a zero
// four-lane dot gives the identity rows (K30 on the diagonal, K34 off it).
Matrix QuatToMatrix(const test_support::GuestImage& image, const Vec4& q);
// v rotated by q: (w w - u.u) v + K2 (u.v) u + K2 w (u x v); w := K30.
Vec4 QuatRotate(const test_support::GuestImage& image, const Vec4& q, const Vec4& v);
// The zoom of a view angle a and a size n; the tangent is the title's (the
// guest tan run on the image).
float ZoomFromAngle(const test_support::GuestImage& image, float a, float n);
// The argument ZoomFromAngle hands the tangent.
float WrappedHalfAngle(const test_support::GuestImage& image, float a);
// The refined normalisations (three and four lanes).
void Unit3(float& x, float& y, float& z);
Vec4 Normalise4(const Vec4& v);
// The eye or the target of a viewport's (eye, target) moved by the
// offsets o and the amount a (clamped to [K34, K30]) along the view's axes.
Vec4 Offset(const test_support::GuestImage& image, const Vec4& eye, const Vec4& target, const Vec4& o, float a,
            bool move_target);

}  // namespace race_cameras_test::model
