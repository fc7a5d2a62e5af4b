// The vector library's three matrix routines. Element (r, c) of m is the float
// at m + 16r + 4c; vectors are rows multiplied from the left; column 3 is
// never read.
#include "guest/once_log.h"
#include "vector_library/float_rules.h"
#include "vector_library/guest_lanes.h"
#include "vector_library/vector_routines.h"

namespace vector_library {
namespace {

inline float Element(const uint8_t* base, uint32_t m, uint32_t row, uint32_t column) {
    return LoadLane(base, m + 16 * row + 4 * column);
}

struct Turned {
    float x, y, z;
};

// v times the upper-left 3 by 3 part, in the title's read order and with its
// early store of the zero word into out.w; when `translation` is set row 3 is
// read too, before anything but out.w is stored.
Turned Turn(uint8_t* base, uint32_t out, uint32_t m, uint32_t v, float translation[3]) {
    const float vz = LoadLane(base, v + kZ);
    const float m20 = Element(base, m, 2, 0);
    const float vy = LoadLane(base, v + kY);
    const float m11 = Element(base, m, 1, 1);
    const float m12 = Element(base, m, 1, 2);
    MoveWord(base, out + kW, kZeroWord);
    const float m10 = Element(base, m, 1, 0);
    const float vx = LoadLane(base, v + kX);
    const float m01 = Element(base, m, 0, 1);
    const float m02 = Element(base, m, 0, 2);
    const float m00 = Element(base, m, 0, 0);
    const float m21 = Element(base, m, 2, 1);
    const float m22 = Element(base, m, 2, 2);
    if (translation != nullptr) {
        for (uint32_t c = 0; c < 3; ++c) translation[c] = Element(base, m, 3, c);
    }
    return {
        FmaF(vx, m00, FmaF(m10, vy, MulF(m20, vz))),
        FmaF(m21, vz, FmaF(m01, vx, MulF(m11, vy))),
        FmaF(m22, vz, FmaF(m02, vx, MulF(m12, vy))),
    };
}

}  // namespace

// sub_82293818 Matrix::SetTranslation(r3 m, r4 v): row 3 = (v.x, v.y, v.z,
// one) as raw words; v is read whole before m is written.
void MatrixSetTranslation(uint8_t* base, uint32_t m, uint32_t v) {
    const uint32_t x = guest::load_be<uint32_t>(base, v + kX);
    const uint32_t y = guest::load_be<uint32_t>(base, v + kY);
    const uint32_t z = guest::load_be<uint32_t>(base, v + kZ);
    const uint32_t one = guest::load_be<uint32_t>(base, kOneWord);
    guest::store_be<uint32_t>(base, m + 48, x);
    guest::store_be<uint32_t>(base, m + 52, y);
    guest::store_be<uint32_t>(base, m + 56, z);
    guest::store_be<uint32_t>(base, m + 60, one);
    QEL_LOG_ONCE("sub_82293818 Matrix::SetTranslation");
}

// sub_82293880 Matrix::Rotate(r3 out, r4 m, r5 v): out = (v x M3, zero).
void MatrixRotate(uint8_t* base, uint32_t out, uint32_t m, uint32_t v) {
    const Turned t = Turn(base, out, m, v, nullptr);
    StoreLane(base, out + kX, t.x);
    StoreLane(base, out + kY, t.y);
    StoreLane(base, out + kZ, t.z);
    QEL_LOG_ONCE("sub_82293880 Matrix::Rotate");
}

// sub_822938F0 Matrix::TransformPoint(r3 out, r4 m, r5 v): out = (v x M3 +
// row 3, zero).
void MatrixTransformPoint(uint8_t* base, uint32_t out, uint32_t m, uint32_t v) {
    float row3[3];
    const Turned t = Turn(base, out, m, v, row3);
    StoreLane(base, out + kX, AddF(t.x, row3[0]));
    StoreLane(base, out + kY, AddF(t.y, row3[1]));
    StoreLane(base, out + kZ, AddF(t.z, row3[2]));
    QEL_LOG_ONCE("sub_822938F0 Matrix::TransformPoint");
}

}  // namespace vector_library
