// The lane-wise routines and the routines built on them: each lane is read,
// computed and stored before the next lane is read, so any operand may be the
// output slot; constant lanes are the title's words, copied raw. The small
// routines' bodies are the inline ones (routines_inline.h), which the natives
// that call them often take directly.
#include "guest/once_log.h"
#include "vector_library/float_rules.h"
#include "vector_library/guest_lanes.h"
#include "vector_library/routines_inline.h"
#include "vector_library/vector_routines.h"

namespace vector_library {

void Vec3Add(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) { inlined::Vec3Add(base, out, a, b); }
void Vec3Sub(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) { inlined::Vec3Sub(base, out, a, b); }
void Vec4ScaleTo(uint8_t* base, uint32_t out, uint32_t v, double s) { inlined::Vec4ScaleTo(base, out, v, s); }
void Vec4Copy(uint8_t* base, uint32_t out, uint32_t v) { inlined::Vec4Copy(base, out, v); }
void Vec3Sum(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) { inlined::Vec3Sum(base, out, a, b); }
void Vec3Difference(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) { inlined::Vec3Difference(base, out, a, b); }
void Vec3AddTo(uint8_t* base, uint32_t a, uint32_t b) { inlined::Vec3AddTo(base, a, b); }
void Vec4ScaleBy(uint8_t* base, uint32_t v, double s) { inlined::Vec4ScaleBy(base, v, s); }
void Vec3SubCopy(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) { inlined::Vec3SubCopy(base, out, a, b); }
void Vec3AddCopy(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) { inlined::Vec3AddCopy(base, out, a, b); }
void Vec4Scaled(uint8_t* base, uint32_t out, uint32_t v, double s) { inlined::Vec4Scaled(base, out, v, s); }
void Vec4ScaledFrom(uint8_t* base, uint32_t out, uint32_t v, double s) { inlined::Vec4ScaledFrom(base, out, v, s); }
void Vec3ScaledCopy(uint8_t* base, uint32_t out, uint32_t v, double s) { inlined::Vec3ScaledCopy(base, out, v, s); }

// sub_82294348 Vec4::DivideBy(r3 v, f1 s): returns k = f32(one / s), the factor.
float Vec4DivideBy(uint8_t* base, uint32_t v, double s) {
    QEL_LOG_ONCE("sub_82294348 Vec4::DivideBy");
    const float k = DivScalar(static_cast<double>(LoadLane(base, kOneWord)), s);
    Vec4ScaleTo(base, v, v, static_cast<double>(k));
    return k;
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
