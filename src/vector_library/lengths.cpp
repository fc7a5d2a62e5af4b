// Square root, lengths, normalisation and direction.
#include <cmath>

#include "guest/once_log.h"
#include "vector_library/float_rules.h"
#include "vector_library/guest_lanes.h"
#include "vector_library/vector_routines.h"

namespace vector_library {
namespace {

// y squared first, then x and z added by fused multiply-adds.
inline float SumOfSquares(float x, float y, float z) { return FmaF(z, z, FmaF(x, x, MulF(y, y))); }

}  // namespace

// sub_82293590 sqrtf(f1 x): the double root of x itself (not of its float),
// rounded to float. Below zero or NaN goes through libm's sqrt.
float Sqrtf(double x) {
    QEL_LOG_ONCE("sub_82293590 sqrtf");
    if (!(x >= 0.0)) return ToFloat(::sqrt(x));
    asm("sqrtsd %0, %0" : "+x"(x));
    return ToFloat(x);
}

// sub_82294270 Vec3::Length(r3 v): sqrtf(Vec3::Dot(v, v)), so a dot that
// overflows single precision gives infinity.
float Vec3Length(uint8_t* base, uint32_t v) {
    QEL_LOG_ONCE("sub_82294270 Vec3::Length");
    return Sqrtf(static_cast<double>(Vec3Dot(base, v, v)));
}

// sub_822941B0 Vec3::Normalize(r3 out, r4 v): f1 = the length. A zero vector
// gives NaN lanes (0 times the infinite reciprocal) and f1 = 0.
float Vec3Normalize(uint8_t* base, uint32_t out, uint32_t v) {
    QEL_LOG_ONCE("sub_822941B0 Vec3::Normalize");
    const float y = LoadLane(base, v + kY);
    const float x = LoadLane(base, v + kX);
    const float z = LoadLane(base, v + kZ);
    const float length = SqrtF(SumOfSquares(x, y, z));
    const float inverse = DivF(LoadLane(base, kOneWord), length);
    StoreLane(base, out + kX, MulF(x, inverse));
    StoreLane(base, out + kY, MulF(LoadLane(base, v + kY), inverse));
    const float z_again = LoadLane(base, v + kZ);
    MoveWord(base, out + kW, kOneWord);
    StoreLane(base, out + kZ, MulF(z_again, inverse));
    return length;
}

// sub_82294298 Vec3::NormalizeSelf(r3 v)
float Vec3NormalizeSelf(uint8_t* base, uint32_t v) {
    QEL_LOG_ONCE("sub_82294298 Vec3::NormalizeSelf");
    return Vec3Normalize(base, v, v);
}

// sub_82294200 Vec3::Direction(r3 out, r4 a, r5 b): (a - b) normalised,
// f1 = its length. The differences pass through out as the title's code
// stores them, which decides the result when out overlaps a or b.
float Vec3Direction(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    QEL_LOG_ONCE("sub_82294200 Vec3::Direction");
    StoreLane(base, out + kX, SubF(LoadLane(base, a + kX), LoadLane(base, b + kX)));
    const float dy = SubF(LoadLane(base, a + kY), LoadLane(base, b + kY));
    StoreLane(base, out + kY, dy);
    const float dz = SubF(LoadLane(base, a + kZ), LoadLane(base, b + kZ));
    const float dx = LoadLane(base, out + kX);
    MoveWord(base, out + kW, kOneWord);
    StoreLane(base, out + kZ, dz);
    const float length = SqrtF(SumOfSquares(dx, dy, dz));
    const float inverse = DivF(LoadLane(base, kOneWord), length);
    StoreLane(base, out + kX, MulF(dx, inverse));
    StoreLane(base, out + kY, MulF(dy, inverse));
    StoreLane(base, out + kZ, MulF(dz, inverse));
    return length;
}

}  // namespace vector_library
