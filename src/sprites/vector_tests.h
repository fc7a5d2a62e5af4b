// The sprite helpers' small answers, natively: the layer a camera pass draws
// into, the exact comparison of two four-float vectors and the trail's turn
// side of two vectors.
#pragma once

#include <array>
#include <cstdint>

namespace sprites {

// x, y, z, w.
using Vec4 = std::array<float, 4>;

// sub_82126630 CameraPassLayer(r3 not read, r4 pass index) -> r3: 491 for
// pass 2, 53 for pass 3, 270 for every other.
uint32_t LayerFor(uint32_t index);

// sub_82123300 Vec4::Equal(r3 a, r4 b) -> r3: x, then y, z and w compared as
// floats in the scalar mode; true only when all four are equal (+0 equals
// -0, a NaN equals nothing).
bool Equal4(const uint8_t* base, uint32_t a, uint32_t b);

// The turn side and the cross term it was decided on (n's word; 0 when the
// vectors are equal and no term was formed).
struct TurnSideAnswer {
    int32_t side;
    uint32_t term;
};

// sub_82129940 Trail::TurnSide(a, b) with ZERO read by the caller: 0 when a
// and b are equal lane by lane as Vec4::Equal compares them; otherwise n =
// -(a.x b.z - a.z b.x), each product and the difference rounded to single
// with denormals flushed, and 1 when n > zero, else -1 (a NaN n too).
// Called in the scalar mode, which it leaves as it was.
TurnSideAnswer TurnSideWithTerm(const Vec4& a, const Vec4& b, float zero);
inline int32_t TurnSide(const Vec4& a, const Vec4& b, float zero) { return TurnSideWithTerm(a, b, zero).side; }

}  // namespace sprites
