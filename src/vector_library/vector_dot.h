// The vector unit's dot products, computed as the title's vector code
// computes them: each product rounded to float, summed in a fixed tree, with
// denormal operands read as zero and denormal results flushed to zero.
#pragma once

#include <emmintrin.h>
#include <smmintrin.h>

#include <cstdint>

#include "guest/fp_mode.h"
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

// True when every lane of a and b is a zero or has a magnitude of at least
// 2^-51 (infinities and NaNs included). Then each product is a zero or at
// least 2^-102, a multiple of 2^-125, and so is every sum of them, rounded or
// not: no operand, product or sum lies in (0, 2^-126], the only place where
// flush-to-zero and denormals-are-zero change a step. Twice a lane's bits
// less one, as an unsigned number, is below 2^-51's bits doubled exactly for
// the magnitudes in (0, 2^-51); zeros wrap to the top.
inline bool ClearOfDenormals(__m128 a, __m128 b) {
    const __m128i one = _mm_set1_epi32(1);
    const __m128i a_key = _mm_sub_epi32(_mm_slli_epi32(_mm_castps_si128(a), 1), one);
    const __m128i b_key = _mm_sub_epi32(_mm_slli_epi32(_mm_castps_si128(b), 1), one);
    const __m128i least = _mm_min_epu32(a_key, b_key);
    constexpr int kLastBelow = (0x26000000 << 1) - 1;  // 2^-51 is 0x26000000
    const __m128i below = _mm_cmpeq_epi32(_mm_min_epu32(least, _mm_set1_epi32(kLastBelow)), least);
    return _mm_movemask_epi8(below) == 0;
}

// The dot as Dot3InZone takes it, in whatever flush mode is in force: true
// with `dot` set when ClearOfDenormals holds for the x, y and z lanes, where
// the flush mode changes nothing; false otherwise.
inline bool Dot3WithoutFlushing(__m128 a, __m128 b, float& dot) {
    const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    const __m128 a3 = _mm_and_ps(a, xyz), b3 = _mm_and_ps(b, xyz);
    if (!ClearOfDenormals(a3, b3)) return false;
    dot = Dot3InZone(a, b);
    return true;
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
// context holds its image). Writing the control register is a serialising
// step, twice per dot: it waits for every instruction before it, so its cost
// is whatever happens to be in flight there, several times the dot itself in
// some code layouts. Flush-to-zero and denormals-are-zero change a step only
// when an operand or a result lies at or below the smallest normal, which
// operands of at least 2^-51 (or zero) rule out: such a dot is taken in the
// caller's mode; any other (and any under a rounding mode other than to
// nearest) with the flush mode set, and the register put back to `control`
// without being read.
namespace detail {
// Out of line, so that the dot without flushing needs no frame.
[[gnu::noinline]] inline float Dot3UnderFlushMode(__m128 a, __m128 b, uint32_t control) {
    FlushZone zone(control);
    Pin(a), Pin(b);
    float dot = Dot3InZone(a, b);
    Pin(dot);
    return dot;
}
}  // namespace detail

inline float VectorUnitDot3Under(__m128 a, __m128 b, uint32_t control) {
    float dot;
    if ((control & guest::kRoundingBits) == 0 && detail::Dot3WithoutFlushing(a, b, dot)) [[likely]]
        return dot;
    return detail::Dot3UnderFlushMode(a, b, control);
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
