// Quaternions from an axis and an angle and from a rotation matrix, and the
// x axis a quaternion rotates to, through the same steps and scratch bytes
// as the title's functions.
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "matrix_math/quaternions.h"
#include "matrix_math/set_ws_to_one.h"
#include "matrix_math/setup.h"
#include "matrix_math/sin_cos.h"
#include "vector_library/float_rules.h"
#include "vector_library/vector_routines.h"

namespace matrix_math {
namespace {

using vector_library::AddF;
using vector_library::DivF;
using vector_library::MulF;
using vector_library::SubF;

}  // namespace

double QuaternionFromAxisAngle(uint8_t* base, uint32_t out, uint32_t axis, double angle, uint32_t scratch) {
    QEL_LOG_ONCE("sub_82293E68 Quaternion::FromAxisAngle");
    // A NaN angle fails this test and goes on to SinCos. On a match the scratch bytes stay
    // untouched.
    if (angle == static_cast<double>(guest::load_be<float>(base, kZeroConstant))) {
        const uint32_t zero = guest::load_be<uint32_t>(base, kZeroConstant);
        const uint32_t one = guest::load_be<uint32_t>(base, kOneConstant);
        for (uint32_t k = 0; k < 3; ++k) guest::store_be<uint32_t>(base, out + 4 * k, zero);
        guest::store_be<uint32_t>(base, out + 12, one);
        return angle;
    }
    double wide = angle;
    const double half_factor = static_cast<double>(guest::load_be<float>(base, kHalfConstant));
    // In a plain C++ product the compiler may swap the operands; the asm fixes which one is the
    // destination.
    asm("mulsd %1, %0" : "+x"(wide) : "x"(half_factor));  // angle first: its NaN survives
    // The half angle is narrowed to single precision before the call: with a half word of 0.5, an
    // angle of 3.0 enters as 1.5.
    const double cosine = SinCos(base, static_cast<double>(vector_library::ToFloat(wide)), scratch, scratch + 4);
    const float s = guest::load_be<float>(base, scratch);
    const uint32_t c = guest::load_be<uint32_t>(base, scratch + 4);
    // Each axis word is read just before its product is stored, so out may equal axis. Other
    // overlaps can fail: with out = axis - 4, the cosine stored at out + 12 replaces the axis z
    // before it is read.
    guest::store_be<float>(base, out + 0, MulF(guest::load_be<float>(base, axis + 0), s));
    guest::store_be<float>(base, out + 4, MulF(guest::load_be<float>(base, axis + 4), s));
    guest::store_be<uint32_t>(base, out + 12, c);
    guest::store_be<float>(base, out + 8, MulF(s, guest::load_be<float>(base, axis + 8)));
    return cosine;
}

void QuaternionFromMatrix(uint8_t* base, uint32_t out, uint32_t m) {
    QEL_LOG_ONCE("sub_82293AD8 Quaternion::FromMatrix");
    // The nine elements are copied first, so out may overlap m.
    float e[3][3];
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 3; ++c) e[r][c] = guest::load_be<float>(base, m + 16 * r + 4 * c);
    const float one = guest::load_be<float>(base, kOneConstant);
    const float half = guest::load_be<float>(base, kHalfConstant);
    const float trace = AddF(AddF(e[2][2], e[0][0]), e[1][1]);
    // Identity gives trace 3, s = 2, w = 1 and f = 0.25, with x, y and z zero. A NaN trace fails
    // the test and takes the path below.
    if (trace > guest::load_be<float>(base, kZeroConstant)) {
        const float s = vector_library::Sqrtf(static_cast<double>(AddF(trace, one)));
        guest::store_be<float>(base, out + 12, MulF(s, half));
        const float f = DivF(half, s);
        guest::store_be<float>(base, out + 0, MulF(SubF(e[1][2], e[2][1]), f));
        guest::store_be<float>(base, out + 4, MulF(SubF(e[2][0], e[0][2]), f));
        guest::store_be<float>(base, out + 8, MulF(SubF(e[0][1], e[1][0]), f));
        return;
    }
    // The cyclic order keeps the signs right: for i = 0 the w term is e[1][2] - e[2][1], the same
    // difference the branch above uses for x.
    static constexpr int kNext[3] = {1, 2, 0};
    int i = 0;
    // Starting from the largest diagonal element keeps the root away from zero for a rotation.
    // Ties keep the lower index. The diagonal (-1, -1, 1) picks i = 2, and s = sqrt(1 + 2 + 1) = 2
    // gives z = 1.
    if (e[1][1] > e[0][0]) i = 1;
    if (e[2][2] > e[i][i]) i = 2;
    const int j = kNext[i], k = kNext[j];
    const float s = vector_library::Sqrtf(static_cast<double>(AddF(SubF(e[i][i], AddF(e[j][j], e[k][k])), one)));
    float q[3];
    q[i] = MulF(s, half);
    // A zero root passes its zero on as the factor instead of dividing by it. The first branch
    // needs no such test, as its root is taken of more than one.
    const float f = s == 0.0f ? s : DivF(half, s);
    guest::store_be<float>(base, out + 12, MulF(SubF(e[j][k], e[k][j]), f));
    q[j] = MulF(AddF(e[i][j], e[j][i]), f);
    q[k] = MulF(AddF(e[i][k], e[k][i]), f);
    for (uint32_t n = 0; n < 3; ++n) guest::store_be<float>(base, out + 4 * n, q[n]);
}

void QuaternionXAxis(uint8_t* base, uint32_t out, uint32_t q, uint32_t scratch) {
    QEL_LOG_ONCE("sub_82293DF0 Quaternion::XAxis");
    const uint32_t one = guest::load_be<uint32_t>(base, kOneConstant);
    const uint32_t zero = guest::load_be<uint32_t>(base, kZeroConstant);
    // The point (1, 0, 0, 1) goes into out before q is read, so out must not overlap q: the matrix
    // would be built from these words.
    guest::store_be<uint32_t>(base, out + 0, one);
    guest::store_be<uint32_t>(base, out + 4, zero);
    guest::store_be<uint32_t>(base, out + 8, zero);
    guest::store_be<uint32_t>(base, out + 12, one);
    // Identity goes in first, so any word the next call leaves alone holds its identity value.
    SetIdentity(base, scratch);
    FromQuaternionAndRow(base, scratch, q);
    ProjectPoint(base, out, scratch, out);
}

}  // namespace matrix_math
