// The title's sine and cosine series and the math library's reduction of an
// angle into one period about 0, over the title's tables (the odd series at
// 0x820009C0, the even series at 0x820009F0, three vec4 each). The series
// runs on a value its caller has reduced already: the axis rotations reduce
// with LibraryReduceAngle, the library camera with its own reduction (the two
// give the same numbers but NaNs of opposite sign, src/cameras/).
#pragma once

#include <bit>
#include <cstdint>

#include "guest/byte_order.h"
#include "guest/truncate_to_integer.h"
#include "vector_library/float_rules.h"
#include "vector_library/vector_dot.h"

namespace matrix_math {

namespace angle_series {
inline constexpr uint32_t kOddSeries = 0x820009C0u;   // sine: the powers 1 to 23
inline constexpr uint32_t kEvenSeries = 0x820009F0u;  // cosine: the powers 0 to 22
inline constexpr uint32_t kOne = 0x82000A30u;         // the first lane of the power vector
inline constexpr uint32_t kReductionScale = 0x82001FA4u, kReductionStep = 0x82001FA8u;
inline constexpr uint32_t kPiBits = 0x40490FDBu;  // pi rounded to single
}  // namespace angle_series

// pi rounded to single with the sign of x (-0 and negative NaNs take -pi).
inline float SignedPi(float x) {
    return std::bit_cast<float>(angle_series::kPiBits | (std::bit_cast<uint32_t>(x) & 0x80000000u));
}

// The rotations' reduction: n = the saturating truncation of (x + pi') *
// scale, x - n * step as the library's fused step (FnmsF: a NaN x keeps its
// sign).
inline float LibraryReduceAngle(const uint8_t* base, float x) {
    using namespace angle_series;
    const float u = vector_library::MulF(vector_library::AddF(x, SignedPi(x)), guest::load_be<float>(base, kReductionScale));
    const float nf = static_cast<float>(guest::TruncateToInt32(u));
    return vector_library::FnmsF(nf, guest::load_be<float>(base, kReductionStep), x);  // x - nf * step
}

struct SineCosine {
    float sine;    // the odd powers 1 to 23
    float cosine;  // the even powers 0 to 22
};

// The series of a reduced r: the powers (1, r, r^2, r^3) squared, times r,
// times r^8 and again, in the vector unit's mode, dotted with the tables'
// vec4s; the three dots of each series summed in scalar mode as
// d0 + (d1 + d2).
inline SineCosine SeriesOfReduced(const uint8_t* base, float r) {
    using namespace angle_series;
    using vector_library::AddF;
    using vector_library::MulF;
    using vector_library::Pin;
    const float r2 = MulF(r, r);
    const float r3 = MulF(r2, r);
    float p[4] = {guest::load_be<float>(base, kOne), r, r2, r3};
    float sine_table[3][4], cosine_table[3][4];
    for (uint32_t g = 0; g < 3; ++g)
        for (uint32_t k = 0; k < 4; ++k) {
            sine_table[g][k] = guest::load_be<float>(base, kOddSeries + 16 * g + 4 * k);
            cosine_table[g][k] = guest::load_be<float>(base, kEvenSeries + 16 * g + 4 * k);
        }
    float c[3], s[3];
    {
        vector_library::FlushZone zone;
        float rr = r, rr2 = r2;
        Pin(rr), Pin(rr2);
        for (float& lane : p) Pin(lane);
        float p2[4], s2[4], p4[4], s4[4], p6[4], s6[4];
        for (int k = 0; k < 4; ++k) {
            p2[k] = MulF(p[k], p[k]);
            s2[k] = MulF(rr, p2[k]);
        }
        const float q = MulF(p2[3], rr2);
        for (int k = 0; k < 4; ++k) {
            p4[k] = MulF(p2[k], q);
            s4[k] = MulF(s2[k], q);
        }
        for (int k = 0; k < 4; ++k) {
            p6[k] = MulF(p4[k], q);
            s6[k] = MulF(q, s4[k]);
        }
        c[0] = vector_library::VectorUnitDot4InZone(cosine_table[0], p2);
        c[1] = vector_library::VectorUnitDot4InZone(cosine_table[1], p4);
        c[2] = vector_library::VectorUnitDot4InZone(cosine_table[2], p6);
        s[0] = vector_library::VectorUnitDot4InZone(sine_table[0], s2);
        s[1] = vector_library::VectorUnitDot4InZone(sine_table[1], s4);
        s[2] = vector_library::VectorUnitDot4InZone(sine_table[2], s6);
        for (int k = 0; k < 3; ++k) Pin(c[k]), Pin(s[k]);
    }
    return {AddF(s[0], AddF(s[1], s[2])), AddF(c[0], AddF(c[1], c[2]))};
}

}  // namespace matrix_math
