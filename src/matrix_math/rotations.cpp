// The axis rotations: the title's series sine and cosine of the reduced
// angle, the rotation matrix in the caller's scratch, the product and its
// report to the frame interpolation.
#include <bit>
#include <algorithm>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "interpolation/draw_state.h"
#include "matrix_math/angle_series.h"
#include "matrix_math/products.h"
#include "matrix_math/set_ws_to_one.h"
#include "matrix_math/setup.h"
#include "matrix_math/transforms.h"

namespace matrix_math {
namespace {

// The rotation's series of the angle at `angle`, reduced the math library's way.
SineCosine SeriesSinCos(const uint8_t* base, uint32_t angle) {
    // The angle is passed by address, and this read comes before any store, so the word may lie
    // within scratch or out.
    return SeriesOfReduced(base, LibraryReduceAngle(base, guest::load_be<float>(base, angle)));
}

constexpr uint32_t kLiteralOne = 0x3F800000u;

enum class Axis { kX, kY, kZ };

void Rotate(uint8_t* base, Axis axis, uint32_t out, uint32_t in, uint32_t angle, uint32_t scratch, uint32_t tag) {
    const SineCosine sc = SeriesSinCos(base, angle);
    // In the matrices below, z is the word loaded from guest memory and a plain 0 is a literal;
    // one is a literal too, not the loaded constant.
    const uint32_t z = guest::load_be<uint32_t>(base, kZeroConstant), one = kLiteralOne;
    const uint32_t s = std::bit_cast<uint32_t>(sc.sine), c = std::bit_cast<uint32_t>(sc.cosine);
    // Negated through the sign bit, so a sine of +0 puts -0 in the matrix.
    const uint32_t ns = s ^ 0x80000000u;
    uint32_t rows[16] = {};
    switch (axis) {
        case Axis::kX: {
            // Rows are the images of the axes: at a quarter turn, sine 1 and cosine 0, the y row
            // becomes (0, 0, 1).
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
    // Rounding down can place the matrix up to 15 bytes below scratch, so the caller must leave
    // that room unless scratch is a multiple of 16.
    const uint32_t r = scratch & ~15u;
    for (uint32_t k = 0; k < 16; ++k) guest::store_be<uint32_t>(base, r + 4 * k, rows[k]);
    // The rotation is the right-hand factor: with row vectors it applies after the input matrix.
    Multiply(base, out, in, r);
    // Reported after the product is stored, so when out equals in the input matrix is already
    // overwritten.
    interpolation::DrawState::Get().OnMultiply(base, out, in, r, tag);
}

}  // namespace

// The three entry points share one signature, which AdaptRotation needs to take them as template
// arguments; they differ in axis and tag.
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
