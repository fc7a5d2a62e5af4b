// The vector unit's dot products, computed as the title's vector code
// computes them: each product rounded to float, summed in a fixed tree, with
// denormal operands read as zero and denormal results flushed to zero.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "vector_library/float_rules.h"

namespace vector_library {

namespace detail {

template <int K>
inline float Lane(__m128 v) {
    return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(K, K, K, K)));
}

// ((+0 + z*z') + (y*y' + x*x')) of lanes x, y and z; lane w of a and b is
// made +0 first, so its product is +0 and never counts. Inside a flush zone.
inline float Dot3InZone(__m128 a, __m128 b) {
    const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    const __m128 products = MulLanes(_mm_and_ps(a, xyz), _mm_and_ps(b, xyz));
    const float yx = AddF(Lane<1>(products), Lane<0>(products));
    return AddF(AddF(0.0f, Lane<2>(products)), yx);
}

}  // namespace detail

// The three-lane dot of lanes x, y and z of a and b, the control register
// read and restored around it.
inline float VectorUnitDot3(__m128 a, __m128 b) {
    FlushZone zone;
    Pin(a), Pin(b);
    float dot = detail::Dot3InZone(a, b);
    Pin(dot);
    return dot;
}

// The same dot when the caller knows the control register's value (a guest
// context holds its image): the flush mode is set around the steps and the
// register put back to `control` without being read, which costs more here
// than the dot itself.
inline float VectorUnitDot3Under(__m128 a, __m128 b, uint32_t control) {
    FlushZone zone(control);
    Pin(a), Pin(b);
    float dot = detail::Dot3InZone(a, b);
    Pin(dot);
    return dot;
}

inline float VectorUnitDot3(float ax, float ay, float az, float bx, float by, float bz) {
    return VectorUnitDot3(_mm_setr_ps(ax, ay, az, 0.0f), _mm_setr_ps(bx, by, bz, 0.0f));
}

// The four-lane form: ((a3*b3 + a2*b2) + (a1*b1 + a0*b0)). The caller holds a
// FlushZone around it (a matrix product runs sixteen of them in one zone).
inline float VectorUnitDot4InZone(const float a[4], const float b[4]) {
    const float p3 = MulF(a[3], b[3]);
    const float p2 = MulF(a[2], b[2]);
    const float p1 = MulF(a[1], b[1]);
    const float p0 = MulF(a[0], b[0]);
    return AddF(AddF(p3, p2), AddF(p1, p0));
}

}  // namespace vector_library
