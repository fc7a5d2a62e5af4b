// The vector library's small routines as inline bodies, for the natives that
// call them many times a step: the same words, the same first-call lines
// (one per routine, shared with the out-of-line forms, which are these
// bodies), without a call, a frame and a flush-zone entry per routine. A
// native names them through `namespace vl = vector_library::inlined;`; the
// rest of the library (the float rules, the lengths) is found through it.
#pragma once

#include <cstdint>

#include "guest/once_log.h"
#include "vector_library/constants.h"
#include "vector_library/float_rules.h"
#include "vector_library/guest_lanes.h"
#include "vector_library/vector_dot.h"
#include "vector_library/vector_routines.h"

namespace vector_library::inlined {

using namespace ::vector_library;

#define QEL_VECTOR_INLINE [[gnu::always_inline]] inline

namespace lanes_detail {

// Vec3::Add and Vec3::Sub: x, y, the one word into w, then z; each lane is
// read, computed and stored before the next lane is read, so any operand may
// be the output slot.
template <float (*Op)(float, float)>
QEL_VECTOR_INLINE void LaneWise3(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    StoreLane(base, out + kX, Op(LoadLane(base, a + kX), LoadLane(base, b + kX)));
    StoreLane(base, out + kY, Op(LoadLane(base, a + kY), LoadLane(base, b + kY)));
    MoveWord(base, out + kW, kOneWord);
    StoreLane(base, out + kZ, Op(LoadLane(base, a + kZ), LoadLane(base, b + kZ)));
}

// Vec3::SubCopy and Vec3::AddCopy: the three lanes first, then x, y, z, w.
template <float (*Op)(float, float)>
QEL_VECTOR_INLINE void ThroughTemporary3(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    const float x = Op(LoadLane(base, a + kX), LoadLane(base, b + kX));
    const float y = Op(LoadLane(base, a + kY), LoadLane(base, b + kY));
    const float z = Op(LoadLane(base, a + kZ), LoadLane(base, b + kZ));
    StoreLane(base, out + kX, x);
    StoreLane(base, out + kY, y);
    StoreLane(base, out + kZ, z);
    MoveWord(base, out + kW, kOneWord);
}

// A cross lane: the second product rounded first, the difference fused:
// f32(fma(a1, b2, -f32(a2 * b1))).
QEL_VECTOR_INLINE float CrossLane(float a1, float b2, float a2, float b1) { return FmsF(a1, b2, MulF(a2, b1)); }

struct Turned {
    float x, y, z;
};

inline float Element(const uint8_t* base, uint32_t m, uint32_t row, uint32_t column) {
    return LoadLane(base, m + 16 * row + 4 * column);
}

// v times the upper-left 3 by 3 part, in the title's read order and with its
// early store of the zero word into out.w; when `translation` is set row 3 is
// read too, before anything but out.w is stored.
QEL_VECTOR_INLINE Turned Turn(uint8_t* base, uint32_t out, uint32_t m, uint32_t v, float translation[3]) {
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

}  // namespace lanes_detail

// sub_82294028 Vec3::Add(r3 out, r4 a, r5 b)
QEL_VECTOR_INLINE void Vec3Add(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    lanes_detail::LaneWise3<&AddF>(base, out, a, b);
    QEL_LOG_ONCE("sub_82294028 Vec3::Add");
}

// sub_82294068 Vec3::Sub(r3 out, r4 a, r5 b)
QEL_VECTOR_INLINE void Vec3Sub(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    lanes_detail::LaneWise3<&SubF>(base, out, a, b);
    QEL_LOG_ONCE("sub_82294068 Vec3::Sub");
}

// sub_822940A8 Vec4::ScaleTo(r3 out, r4 v, f1 s), lane by lane.
QEL_VECTOR_INLINE void Vec4ScaleTo(uint8_t* base, uint32_t out, uint32_t v, double s) {
    StoreLane(base, out + kX, MulByScalar(LoadLane(base, v + kX), s));
    StoreLane(base, out + kY, MulByScalar(LoadLane(base, v + kY), s));
    StoreLane(base, out + kZ, MulByScalar(LoadLane(base, v + kZ), s));
    StoreLane(base, out + kW, MulByScalar(LoadLane(base, v + kW), s));
    QEL_LOG_ONCE("sub_822940A8 Vec4::ScaleTo");
}

// sub_822940E0 Vec4::Copy(r3 out, r4 v)
QEL_VECTOR_INLINE void Vec4Copy(uint8_t* base, uint32_t out, uint32_t v) {
    MoveWord(base, out + kX, v + kX);
    MoveWord(base, out + kY, v + kY);
    MoveWord(base, out + kZ, v + kZ);
    MoveWord(base, out + kW, v + kW);
    QEL_LOG_ONCE("sub_822940E0 Vec4::Copy");
}

// sub_822942A0 Vec3::Sum(r3 out, r4 a, r5 b)
QEL_VECTOR_INLINE void Vec3Sum(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    QEL_LOG_ONCE("sub_822942A0 Vec3::Sum");
    MoveWord(base, out + kW, kZeroWord);
    Vec3Add(base, out, a, b);
}

// sub_822942E0 Vec3::Difference(r3 out, r4 a, r5 b)
QEL_VECTOR_INLINE void Vec3Difference(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    QEL_LOG_ONCE("sub_822942E0 Vec3::Difference");
    MoveWord(base, out + kW, kZeroWord);
    Vec3Sub(base, out, a, b);
}

// sub_82294320 Vec3::AddTo(r3 a, r4 b)
QEL_VECTOR_INLINE void Vec3AddTo(uint8_t* base, uint32_t a, uint32_t b) {
    QEL_LOG_ONCE("sub_82294320 Vec3::AddTo");
    Vec3Add(base, a, a, b);
}

// sub_82294340 Vec4::ScaleBy(r3 v, f1 s)
QEL_VECTOR_INLINE void Vec4ScaleBy(uint8_t* base, uint32_t v, double s) {
    QEL_LOG_ONCE("sub_82294340 Vec4::ScaleBy");
    Vec4ScaleTo(base, v, v, s);
}

// sub_82294360 Vec3::SubCopy(r3 out, r4 a, r5 b)
QEL_VECTOR_INLINE void Vec3SubCopy(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    lanes_detail::ThroughTemporary3<&SubF>(base, out, a, b);
    QEL_LOG_ONCE("sub_82294360 Vec3::SubCopy");
}

// sub_822943C8 Vec3::AddCopy(r3 out, r4 a, r5 b)
QEL_VECTOR_INLINE void Vec3AddCopy(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    lanes_detail::ThroughTemporary3<&AddF>(base, out, a, b);
    QEL_LOG_ONCE("sub_822943C8 Vec3::AddCopy");
}

// sub_82294430 Vec4::Scaled(r3 out, r4 v, f1 s). With out = v the w scaled is
// the zero just stored.
QEL_VECTOR_INLINE void Vec4Scaled(uint8_t* base, uint32_t out, uint32_t v, double s) {
    QEL_LOG_ONCE("sub_82294430 Vec4::Scaled");
    MoveWord(base, out + kW, kZeroWord);
    Vec4ScaleTo(base, out, v, s);
}

// sub_82294470 Vec4::ScaledFrom(r3 out, r5 v, f1 s); r4 is not read.
QEL_VECTOR_INLINE void Vec4ScaledFrom(uint8_t* base, uint32_t out, uint32_t v, double s) {
    QEL_LOG_ONCE("sub_82294470 Vec4::ScaledFrom");
    MoveWord(base, out + kW, kZeroWord);
    Vec4ScaleTo(base, out, v, s);
}

// sub_822944B0 Vec3::ScaledCopy(r3 out, r4 v, f1 s)
QEL_VECTOR_INLINE void Vec3ScaledCopy(uint8_t* base, uint32_t out, uint32_t v, double s) {
    const float x = MulByScalar(LoadLane(base, v + kX), s);
    const float y = MulByScalar(LoadLane(base, v + kY), s);
    const float z = MulByScalar(LoadLane(base, v + kZ), s);
    StoreLane(base, out + kX, x);
    StoreLane(base, out + kY, y);
    StoreLane(base, out + kZ, z);
    MoveWord(base, out + kW, kOneWord);
    QEL_LOG_ONCE("sub_822944B0 Vec3::ScaledCopy");
}

// sub_82294518 Vec3::Cross(r3 out, r4 a, r5 b): all six operands read first.
QEL_VECTOR_INLINE void Vec3Cross(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    const float ax = LoadLane(base, a + kX), ay = LoadLane(base, a + kY), az = LoadLane(base, a + kZ);
    const float bx = LoadLane(base, b + kX), by = LoadLane(base, b + kY), bz = LoadLane(base, b + kZ);
    StoreLane(base, out + kX, lanes_detail::CrossLane(ay, bz, az, by));
    StoreLane(base, out + kY, lanes_detail::CrossLane(az, bx, ax, bz));
    StoreLane(base, out + kZ, lanes_detail::CrossLane(ax, by, ay, bx));
    MoveWord(base, out + kW, kZeroWord);
    QEL_LOG_ONCE("sub_82294518 Vec3::Cross");
}

// The dot of sub_82294170 Vec3::Dot with the control register's value given
// (the guest context's image of it), restored after the flush-mode steps.
QEL_VECTOR_INLINE float Vec3DotUnder(uint8_t* base, uint32_t a, uint32_t b, uint32_t control) {
    QEL_LOG_ONCE("sub_82294170 Vec3::Dot");
    return VectorUnitDot3Under(LoadLanes4(base, a), LoadLanes4(base, b), control);  // the w words are read and ignored
}

// sub_82294170 Vec3::Dot(r3 a, r4 b): f1 = the vector unit's dot of x, y, z.
QEL_VECTOR_INLINE float Vec3Dot(uint8_t* base, uint32_t a, uint32_t b) {
    return Vec3DotUnder(base, a, b, _mm_getcsr());
}

// sub_82294608 Vec3::DotOf(r3 a, r4 b): the same dot.
QEL_VECTOR_INLINE float Vec3DotOfUnder(uint8_t* base, uint32_t a, uint32_t b, uint32_t control) {
    QEL_LOG_ONCE("sub_82294608 Vec3::DotOf");
    return Vec3DotUnder(base, a, b, control);
}
QEL_VECTOR_INLINE float Vec3DotOf(uint8_t* base, uint32_t a, uint32_t b) {
    return Vec3DotOfUnder(base, a, b, _mm_getcsr());
}

// sub_82293818 Matrix::SetTranslation(r3 m, r4 v): row 3 = (v.x, v.y, v.z,
// one) as raw words; v is read whole before m is written.
QEL_VECTOR_INLINE void MatrixSetTranslation(uint8_t* base, uint32_t m, uint32_t v) {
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
QEL_VECTOR_INLINE void MatrixRotate(uint8_t* base, uint32_t out, uint32_t m, uint32_t v) {
    const lanes_detail::Turned t = lanes_detail::Turn(base, out, m, v, nullptr);
    StoreLane(base, out + kX, t.x);
    StoreLane(base, out + kY, t.y);
    StoreLane(base, out + kZ, t.z);
    QEL_LOG_ONCE("sub_82293880 Matrix::Rotate");
}

// sub_822938F0 Matrix::TransformPoint(r3 out, r4 m, r5 v): out = (v x M3 +
// row 3, zero).
QEL_VECTOR_INLINE void MatrixTransformPoint(uint8_t* base, uint32_t out, uint32_t m, uint32_t v) {
    float row3[3];
    const lanes_detail::Turned t = lanes_detail::Turn(base, out, m, v, row3);
    StoreLane(base, out + kX, AddF(t.x, row3[0]));
    StoreLane(base, out + kY, AddF(t.y, row3[1]));
    StoreLane(base, out + kZ, AddF(t.z, row3[2]));
    QEL_LOG_ONCE("sub_822938F0 Matrix::TransformPoint");
}

#undef QEL_VECTOR_INLINE

}  // namespace vector_library::inlined
