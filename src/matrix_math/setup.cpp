/*
 * Builds and applies 4x4 matrices kept in guest memory as big-endian floats, row after row, with
 * points as row vectors and translation in row 3. Arithmetic runs through the float helpers in a
 * fixed order, since regrouping a fused chain can change a result's last bit. Constants are read
 * from guest memory on each call, so they must be in place first.
 */
#include "matrix_math/setup.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "matrix_math/products.h"
#include "matrix_math/set_ws_to_one.h"
#include "vector_library/float_rules.h"
#include "vector_library/vector_routines.h"

namespace matrix_math {
namespace {

using vector_library::AddF;
using vector_library::DivF;
using vector_library::FmaF;
using vector_library::MulF;
using vector_library::SubF;

float At(const uint8_t* base, uint32_t m, int row, int column) {
    return guest::load_be<float>(base, m + 16 * row + 4 * column);
}
void Put(uint8_t* base, uint32_t m, int row, int column, float value) {
    guest::store_be<float>(base, m + 16 * row + 4 * column, value);
}

}  // namespace

void Set(uint8_t* base, uint32_t dst, uint32_t src) {
    QEL_LOG_ONCE("sub_822935A0 Matrix::Set");
    for (uint32_t row = 0; row < 4; ++row) vector_library::Vec4Copy(base, dst + 16 * row, src + 16 * row);
}

void SetIdentity(uint8_t* base, uint32_t m) {
    QEL_LOG_ONCE("sub_822936E0 Matrix::SetIdentity");
    Set(base, m, kIdentityMatrix);
}

void FromQuaternion(uint8_t* base, uint32_t m, uint32_t q) {
    QEL_LOG_ONCE("sub_822936F0 Matrix::FromQuaternion");
    const float x = guest::load_be<float>(base, q), y = guest::load_be<float>(base, q + 4),
                z = guest::load_be<float>(base, q + 8), w = guest::load_be<float>(base, q + 12);
    QEL_LOG_ONCE("sub_82293CB0 Quaternion::LengthSquared");
    const float n = FmaF(w, w, FmaF(z, z, FmaF(x, x, MulF(y, y))));
    // Dividing by n lets q be of other than unit length: q = (0, 0, 1, 1) gives n = 2, s = 1 and
    // wz = zz = 1, hence rows (0, 1, 0), (-1, 0, 0), (0, 0, 1), a quarter turn taking x to y.
    const float s = DivF(guest::load_be<float>(base, kTwoConstant), n);
    const float one = guest::load_be<float>(base, kOneConstant);
    const float ys = MulF(y, s), zs = MulF(z, s), xs = MulF(s, x);
    const float xy = MulF(ys, x), wz = MulF(w, zs), xz = MulF(x, zs), wy = MulF(ys, w), zz = MulF(z, zs),
                yy = MulF(ys, y), yz = MulF(zs, y), wx = MulF(xs, w), xx = MulF(xs, x);
    // q and the constants are in locals by now, so these writes can't disturb the inputs even if m
    // overlaps q.
    Put(base, m, 0, 1, AddF(xy, wz));
    Put(base, m, 0, 2, SubF(xz, wy));
    Put(base, m, 2, 0, AddF(xz, wy));
    Put(base, m, 1, 0, SubF(xy, wz));
    Put(base, m, 0, 0, SubF(one, AddF(zz, yy)));
    Put(base, m, 1, 2, AddF(yz, wx));
    Put(base, m, 1, 1, SubF(one, AddF(zz, xx)));
    Put(base, m, 2, 1, SubF(yz, wx));
    Put(base, m, 2, 2, SubF(one, AddF(xx, yy)));
}

void FromQuaternionAndRow(uint8_t* base, uint32_t m, uint32_t q) {
    QEL_LOG_ONCE("sub_822937D8 Matrix::FromQuaternionAndRow");
    FromQuaternion(base, m, q);
    // The words at 0xC, 0x1C and 0x2C of m keep their old contents, as neither step writes them.
    vector_library::Vec4Copy(base, m + 48, kFourthRow);
}

void ProjectPoint(uint8_t* base, uint32_t out, uint32_t m, uint32_t p) {
    QEL_LOG_ONCE("sub_82293600 Matrix::ProjectPoint");
    const float x = guest::load_be<float>(base, p), y = guest::load_be<float>(base, p + 4),
                z = guest::load_be<float>(base, p + 8);
    float column[4];
    for (int c = 0; c < 4; ++c) {
        float t = MulF(At(base, m, 1, c), y);
        t = FmaF(At(base, m, 0, c), x, t);
        t = FmaF(At(base, m, 2, c), z, t);
        column[c] = AddF(t, At(base, m, 3, c));
    }
    const uint32_t one_word = guest::load_be<uint32_t>(base, kOneConstant);
    // One reciprocal serves all three coordinates: a column of (4, 6, 8, 2) gives h = 0.5 and out
    // = (2, 3, 4, 1).
    const float h = DivF(guest::load_be<float>(base, kOneConstant), column[3]);
    guest::store_be<uint32_t>(base, out + 12, one_word);
    for (uint32_t c = 0; c < 3; ++c) guest::store_be<float>(base, out + 4 * c, MulF(column[c], h));
}

void MultiplyReversed(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    QEL_LOG_ONCE("sub_82293988 Matrix::MultiplyReversed");
    // A row vector sent through the result passes through b first, then a.
    MultiplyUnaligned(base, out, b, a);
}

// Dotting with the rows multiplies by the transpose, which equals the inverse only while those
// rows are orthonormal. Row 3 is not read, so translation is not undone.
void InverseRotate(uint8_t* base, uint32_t out, uint32_t m, uint32_t v) {
    QEL_LOG_ONCE("sub_82293998 Matrix::InverseRotate");
    const float x = guest::load_be<float>(base, v), y = guest::load_be<float>(base, v + 4),
                z = guest::load_be<float>(base, v + 8);
    const float rx = FmaF(y, At(base, m, 0, 1), FmaF(x, At(base, m, 0, 0), MulF(At(base, m, 0, 2), z)));
    // The y product comes first here but the z product in rx and rz, so one shared loop could
    // round differently.
    const float ry = FmaF(x, At(base, m, 1, 0), FmaF(z, At(base, m, 1, 2), MulF(At(base, m, 1, 1), y)));
    const float rz = FmaF(y, At(base, m, 2, 1), FmaF(x, At(base, m, 2, 0), MulF(At(base, m, 2, 2), z)));
    guest::store_be<uint32_t>(base, out + 12, guest::load_be<uint32_t>(base, kZeroConstant));
    guest::store_be<float>(base, out + 0, rx);
    guest::store_be<float>(base, out + 4, ry);
    guest::store_be<float>(base, out + 8, rz);
}

}  // namespace matrix_math
