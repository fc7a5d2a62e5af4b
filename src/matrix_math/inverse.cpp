/*
 * Inverts a 4 x 4 matrix in guest memory by the adjugate method: twelve 2 x 2 minors feed sixteen
 * cofactors, the determinant comes from four of those, and every cofactor is scaled by its
 * reciprocal. The small helpers fix the sign and rounding order of each step, so regrouping their
 * arithmetic can change the low bits. All arithmetic runs inside one flush zone, between a loop
 * that loads the whole source and a loop that stores the result. The object form runs the same
 * inverse between two fixed offsets of one record.
 */
#include "matrix_math/inverse.h"

#include <bit>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "vector_library/float_rules.h"

namespace matrix_math {
namespace {

using vector_library::AddF;
using vector_library::DivF;
using vector_library::MulF;
using vector_library::Pin;
using vector_library::SubF;

// Flips the sign bit alone, so +0 becomes -0, where 0 - x would give +0.
float Negated(float x) { return std::bit_cast<float>(std::bit_cast<uint32_t>(x) ^ 0x80000000u); }

// -(a*b - c*d): the sign flips after the rounding, so +0 becomes -0.
float PairTerm(float a, float b, float c, float d) { return Negated(SubF(MulF(a, b), MulF(c, d))); }

// (a*b) - ((c*d) - (e*f)).
float Adjugate(float a, float b, float c, float d, float e, float f) {
    // With 2, 3, 4, 5, 6, 7 this is 6 - (20 - 42) = 28, the expansion a*b - c*d + e*f.
    return SubF(MulF(a, b), SubF(MulF(c, d), MulF(e, f)));
}

// e' = (-(det*e - 1))*e + e, five roundings, no fused step.
float Refine(float det, float e) {
    // For det 4 and e 0.24: 0.96 - 1 is -0.04, negated and times e is 0.0096, and the sum is
    // 0.2496, nearer to 0.25.
    const float u = MulF(Negated(SubF(MulF(det, e), 1.0f)), e);
    return AddF(u, e);
}

}  // namespace

void Inverse(uint8_t* base, uint32_t out, uint32_t src) {
    QEL_LOG_ONCE("sub_820A9988 Matrix::Inverse");
    float s[4][4];
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t j = 0; j < 4; ++j) s[i][j] = guest::load_be<float>(base, src + 16 * i + 4 * j);
    float result[16];
    {
        vector_library::FlushZone zone;
        for (auto& row : s)
            for (float& value : row) Pin(value);
        // m0 to m5 come from columns 2 and 3 and serve c[0] to c[7]; m6 to m11 come from columns 0
        // and 1 and serve c[8] to c[15].
        const float m0 = PairTerm(s[2][2], s[1][3], s[2][3], s[1][2]);
        const float m1 = PairTerm(s[3][2], s[1][3], s[3][3], s[1][2]);
        const float m2 = PairTerm(s[2][3], s[3][2], s[3][3], s[2][2]);
        const float m3 = PairTerm(s[0][3], s[1][2], s[1][3], s[0][2]);
        const float m4 = PairTerm(s[2][2], s[0][3], s[2][3], s[0][2]);
        const float m5 = PairTerm(s[3][2], s[0][3], s[3][3], s[0][2]);
        const float m6 = PairTerm(s[2][0], s[1][1], s[1][0], s[2][1]);
        const float m7 = PairTerm(s[3][0], s[1][1], s[1][0], s[3][1]);
        const float m8 = PairTerm(s[2][1], s[3][0], s[3][1], s[2][0]);
        const float m9 = PairTerm(s[2][0], s[0][1], s[0][0], s[2][1]);
        const float m10 = PairTerm(s[3][0], s[0][1], s[0][0], s[3][1]);
        const float m11 = PairTerm(s[0][1], s[1][0], s[1][1], s[0][0]);
        // Already transposed: c[4 * i + j] is the cofactor of s[j][i], so scaling alone finishes
        // the inverse.
        const float c[16] = {
            Adjugate(m0, s[3][1], s[2][1], m1, m2, s[1][1]),
            Adjugate(m2, Negated(s[0][1]), s[3][1], m4, m5, s[2][1]),
            Adjugate(m3, s[3][1], s[1][1], m5, m1, s[0][1]),
            Adjugate(m0, Negated(s[0][1]), s[2][1], m3, m4, s[1][1]),
            Adjugate(Negated(s[1][0]), m2, m0, s[3][0], m1, s[2][0]),
            Adjugate(s[3][0], m4, m5, s[2][0], m2, s[0][0]),
            Adjugate(Negated(s[0][0]), m1, m3, s[3][0], m5, s[1][0]),
            Adjugate(s[2][0], m3, m4, s[1][0], m0, s[0][0]),
            Adjugate(s[3][3], m6, m7, s[2][3], m8, s[1][3]),
            Adjugate(Negated(s[0][3]), m8, m9, s[3][3], m10, s[2][3]),
            Adjugate(s[3][3], m11, m10, s[1][3], m7, s[0][3]),
            Adjugate(Negated(s[0][3]), m6, m11, s[2][3], m9, s[1][3]),
            Adjugate(m8, Negated(s[1][2]), s[3][2], m6, m7, s[2][2]),
            Adjugate(m9, s[3][2], s[2][2], m10, m8, s[0][2]),
            Adjugate(m7, Negated(s[0][2]), s[3][2], m11, m10, s[1][2]),
            Adjugate(m11, s[2][2], s[1][2], m9, m6, s[0][2]),
        };
        // Expands down column 0 of the source, which pairs with the first four cofactors.
        const float det = AddF(AddF(MulF(s[3][0], c[3]), MulF(s[2][0], c[2])),
                               AddF(MulF(s[1][0], c[1]), MulF(s[0][0], c[0])));
        const float r0 = DivF(1.0f, det);
        const float e1 = Refine(det, r0);
        const float e2 = Refine(det, e1);
        // A zero determinant makes r0 infinite and 0 x infinity a NaN in e1; the unrefined r0 is
        // then used.
        const float r = e1 != e1 ? r0 : e2;
        for (int k = 0; k < 16; ++k) {
            result[k] = MulF(c[k], r);
            Pin(result[k]);
        }
    }
    // An out ending in 8 is written 8 bytes lower, while src is read at its exact address.
    const uint32_t rows = out & ~15u;
    for (uint32_t k = 0; k < 16; ++k) guest::store_be<float>(base, rows + 4 * k, result[k]);
}

void ObjectInverse(uint8_t* base, uint32_t object) {
    QEL_LOG_ONCE("sub_820A9BC8 ObjectInverse");
    Inverse(base, object + kObjectInverseResult, object + kObjectInverseSource);
}

}  // namespace matrix_math
