// The axis rotations: the title's series sine and cosine of the reduced
// angle, the rotation matrix in the caller's scratch, the product and its
// report to the frame interpolation.
#include <bit>
#include <algorithm>
#include <climits>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/truncate_to_integer.h"
#include "interpolation/draw_state.h"
#include "matrix_math/products.h"
#include "matrix_math/set_ws_to_one.h"
#include "matrix_math/setup.h"
#include "matrix_math/transforms.h"
#include "vector_library/float_rules.h"
#include "vector_library/vector_dot.h"

namespace matrix_math {
namespace {

using vector_library::AddF;
using vector_library::MulF;
using vector_library::Pin;

constexpr uint32_t kSineTable = 0x820009C0u, kCosineTable = 0x820009F0u;
constexpr uint32_t kReductionScale = 0x82001FA4u, kReductionStep = 0x82001FA8u;
constexpr uint32_t kPiBits = 0x40490FDBu, kLiteralOne = 0x3F800000u;

// fctiwz (guest/truncate_to_integer.h).
int32_t TruncateSaturating(float u) { return guest::TruncateToInt32(u); }

struct SinCosPair {
    float sine, cosine;
};

SinCosPair SeriesSinCos(const uint8_t* base, uint32_t angle) {
    const float x = guest::load_be<float>(base, angle);
    const float pi = std::bit_cast<float>(kPiBits | (std::bit_cast<uint32_t>(x) & 0x80000000u));
    const float u = MulF(AddF(x, pi), guest::load_be<float>(base, kReductionScale));
    const float nf = static_cast<float>(TruncateSaturating(u));
    const float r = vector_library::FnmsF(nf, guest::load_be<float>(base, kReductionStep), x);  // x - nf * step
    const float r2 = MulF(r, r);
    const float r3 = MulF(r2, r);
    float p[4] = {guest::load_be<float>(base, kOneConstant), r, r2, r3};
    float sine_table[3][4], cosine_table[3][4];
    for (uint32_t g = 0; g < 3; ++g)
        for (uint32_t k = 0; k < 4; ++k) {
            sine_table[g][k] = guest::load_be<float>(base, kSineTable + 16 * g + 4 * k);
            cosine_table[g][k] = guest::load_be<float>(base, kCosineTable + 16 * g + 4 * k);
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

enum class Axis { kX, kY, kZ };

void Rotate(uint8_t* base, Axis axis, uint32_t out, uint32_t in, uint32_t angle, uint32_t scratch, uint32_t tag) {
    const SinCosPair sc = SeriesSinCos(base, angle);
    const uint32_t z = guest::load_be<uint32_t>(base, kZeroConstant), one = kLiteralOne;
    const uint32_t s = std::bit_cast<uint32_t>(sc.sine), c = std::bit_cast<uint32_t>(sc.cosine);
    const uint32_t ns = s ^ 0x80000000u;
    uint32_t rows[16] = {};
    switch (axis) {
        case Axis::kX: {
            const uint32_t m[16] = {one, 0, 0, 0, z, c, s, z, z, ns, c, z, 0, 0, 0, one};
            std::copy(m, m + 16, rows);
            break;
        }
        case Axis::kY: {
            const uint32_t m[16] = {c, z, ns, z, 0, one, 0, 0, s, z, c, z, 0, 0, 0, one};
            std::copy(m, m + 16, rows);
            break;
        }
        case Axis::kZ: {
            const uint32_t m[16] = {c, s, z, z, ns, c, z, z, 0, 0, one, 0, 0, 0, 0, one};
            std::copy(m, m + 16, rows);
            break;
        }
    }
    const uint32_t r = scratch & ~15u;
    for (uint32_t k = 0; k < 16; ++k) guest::store_be<uint32_t>(base, r + 4 * k, rows[k]);
    Multiply(base, out, in, r);
    interpolation::DrawState::Get().OnMultiply(base, out, in, r, tag);
}

}  // namespace

void RotateX(uint8_t* base, uint32_t out, uint32_t in, uint32_t angle, uint32_t scratch) {
    Rotate(base, Axis::kX, out, in, angle, scratch, kRotateXTag);
    QEL_LOG_ONCE("sub_820A65F0 Matrix::RotateX");
}
void RotateY(uint8_t* base, uint32_t out, uint32_t in, uint32_t angle, uint32_t scratch) {
    Rotate(base, Axis::kY, out, in, angle, scratch, kRotateYTag);
    QEL_LOG_ONCE("sub_820A67F8 Matrix::RotateY");
}
void RotateZ(uint8_t* base, uint32_t out, uint32_t in, uint32_t angle, uint32_t scratch) {
    Rotate(base, Axis::kZ, out, in, angle, scratch, kRotateZTag);
    QEL_LOG_ONCE("sub_820A2D30 Matrix::RotateZ");
}

}  // namespace matrix_math
