// The lane-wise routines and the routines built on them: each lane is read,
// computed and stored before the next lane is read, so any operand may be the
// output slot; constant lanes are the title's words, copied raw.
#include "guest/once_log.h"
#include "vector_library/float_rules.h"
#include "vector_library/guest_lanes.h"
#include "vector_library/vector_routines.h"

namespace vector_library {
namespace {

// Vec3::Add and Vec3::Sub: x, y, the one word into w, then z.
template <float (*Op)(float, float)>
void LaneWise3(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    StoreLane(base, out + kX, Op(LoadLane(base, a + kX), LoadLane(base, b + kX)));
    StoreLane(base, out + kY, Op(LoadLane(base, a + kY), LoadLane(base, b + kY)));
    MoveWord(base, out + kW, kOneWord);
    StoreLane(base, out + kZ, Op(LoadLane(base, a + kZ), LoadLane(base, b + kZ)));
}

// Vec3::SubCopy and Vec3::AddCopy: the three lanes first, then x, y, z, w.
template <float (*Op)(float, float)>
void ThroughTemporary3(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    const float x = Op(LoadLane(base, a + kX), LoadLane(base, b + kX));
    const float y = Op(LoadLane(base, a + kY), LoadLane(base, b + kY));
    const float z = Op(LoadLane(base, a + kZ), LoadLane(base, b + kZ));
    StoreLane(base, out + kX, x);
    StoreLane(base, out + kY, y);
    StoreLane(base, out + kZ, z);
    MoveWord(base, out + kW, kOneWord);
}

}  // namespace

// sub_82294028 Vec3::Add(r3 out, r4 a, r5 b)
void Vec3Add(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    LaneWise3<&AddF>(base, out, a, b);
    QEL_LOG_ONCE("sub_82294028 Vec3::Add");
}

// sub_82294068 Vec3::Sub(r3 out, r4 a, r5 b)
void Vec3Sub(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    LaneWise3<&SubF>(base, out, a, b);
    QEL_LOG_ONCE("sub_82294068 Vec3::Sub");
}

// sub_822940A8 Vec4::ScaleTo(r3 out, r4 v, f1 s)
void Vec4ScaleTo(uint8_t* base, uint32_t out, uint32_t v, double s) {
    // Lane by lane in straight-line code (a loop over a list of lanes is
    // kept as a loop over a table on the stack).
    StoreLane(base, out + kX, MulByScalar(LoadLane(base, v + kX), s));
    StoreLane(base, out + kY, MulByScalar(LoadLane(base, v + kY), s));
    StoreLane(base, out + kZ, MulByScalar(LoadLane(base, v + kZ), s));
    StoreLane(base, out + kW, MulByScalar(LoadLane(base, v + kW), s));
    QEL_LOG_ONCE("sub_822940A8 Vec4::ScaleTo");
}

// sub_822940E0 Vec4::Copy(r3 out, r4 v)
void Vec4Copy(uint8_t* base, uint32_t out, uint32_t v) {
    MoveWord(base, out + kX, v + kX);
    MoveWord(base, out + kY, v + kY);
    MoveWord(base, out + kZ, v + kZ);
    MoveWord(base, out + kW, v + kW);
    QEL_LOG_ONCE("sub_822940E0 Vec4::Copy");
}

// sub_822942A0 Vec3::Sum(r3 out, r4 a, r5 b)
void Vec3Sum(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    QEL_LOG_ONCE("sub_822942A0 Vec3::Sum");
    MoveWord(base, out + kW, kZeroWord);
    Vec3Add(base, out, a, b);
}

// sub_822942E0 Vec3::Difference(r3 out, r4 a, r5 b)
void Vec3Difference(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    QEL_LOG_ONCE("sub_822942E0 Vec3::Difference");
    MoveWord(base, out + kW, kZeroWord);
    Vec3Sub(base, out, a, b);
}

// sub_82294320 Vec3::AddTo(r3 a, r4 b)
void Vec3AddTo(uint8_t* base, uint32_t a, uint32_t b) {
    QEL_LOG_ONCE("sub_82294320 Vec3::AddTo");
    Vec3Add(base, a, a, b);
}

// sub_82294340 Vec4::ScaleBy(r3 v, f1 s)
void Vec4ScaleBy(uint8_t* base, uint32_t v, double s) {
    QEL_LOG_ONCE("sub_82294340 Vec4::ScaleBy");
    Vec4ScaleTo(base, v, v, s);
}

// sub_82294348 Vec4::DivideBy(r3 v, f1 s): returns k = f32(one / s), the factor.
float Vec4DivideBy(uint8_t* base, uint32_t v, double s) {
    QEL_LOG_ONCE("sub_82294348 Vec4::DivideBy");
    const float k = DivScalar(static_cast<double>(LoadLane(base, kOneWord)), s);
    Vec4ScaleTo(base, v, v, static_cast<double>(k));
    return k;
}

// sub_82294360 Vec3::SubCopy(r3 out, r4 a, r5 b)
void Vec3SubCopy(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    ThroughTemporary3<&SubF>(base, out, a, b);
    QEL_LOG_ONCE("sub_82294360 Vec3::SubCopy");
}

// sub_822943C8 Vec3::AddCopy(r3 out, r4 a, r5 b)
void Vec3AddCopy(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    ThroughTemporary3<&AddF>(base, out, a, b);
    QEL_LOG_ONCE("sub_822943C8 Vec3::AddCopy");
}

// sub_82294430 Vec4::Scaled(r3 out, r4 v, f1 s). With out = v the w scaled is
// the zero just stored.
void Vec4Scaled(uint8_t* base, uint32_t out, uint32_t v, double s) {
    QEL_LOG_ONCE("sub_82294430 Vec4::Scaled");
    MoveWord(base, out + kW, kZeroWord);
    Vec4ScaleTo(base, out, v, s);
}

// sub_82294470 Vec4::ScaledFrom(r3 out, r5 v, f1 s); r4 is not read.
void Vec4ScaledFrom(uint8_t* base, uint32_t out, uint32_t v, double s) {
    QEL_LOG_ONCE("sub_82294470 Vec4::ScaledFrom");
    MoveWord(base, out + kW, kZeroWord);
    Vec4ScaleTo(base, out, v, s);
}

// sub_822944B0 Vec3::ScaledCopy(r3 out, r4 v, f1 s)
void Vec3ScaledCopy(uint8_t* base, uint32_t out, uint32_t v, double s) {
    const float x = MulByScalar(LoadLane(base, v + kX), s);
    const float y = MulByScalar(LoadLane(base, v + kY), s);
    const float z = MulByScalar(LoadLane(base, v + kZ), s);
    StoreLane(base, out + kX, x);
    StoreLane(base, out + kY, y);
    StoreLane(base, out + kZ, z);
    MoveWord(base, out + kW, kOneWord);
    QEL_LOG_ONCE("sub_822944B0 Vec3::ScaledCopy");
}

// sub_82294568 Vec3::Lerp(r3 out, r5 p, r6 q, f1 t); r4 is not read.
// out.i = f32(p.i - f32(f32(p.i - q.i) * t)), p read again for the result.
void Vec3Lerp(uint8_t* base, uint32_t out, uint32_t p, uint32_t q, double t) {
    float m[3];
    for (uint32_t i = 0; i < 3; ++i) m[i] = MulByScalar(SubF(LoadLane(base, p + 4 * i), LoadLane(base, q + 4 * i)), t);
    MoveWord(base, out + kW, kZeroWord);
    StoreLane(base, out + kX, SubF(LoadLane(base, p + kX), m[0]));
    StoreLane(base, out + kY, SubF(LoadLane(base, p + kY), m[1]));
    MoveWord(base, out + kW, kOneWord);
    StoreLane(base, out + kZ, SubF(LoadLane(base, p + kZ), m[2]));
    QEL_LOG_ONCE("sub_82294568 Vec3::Lerp");
}

}  // namespace vector_library
