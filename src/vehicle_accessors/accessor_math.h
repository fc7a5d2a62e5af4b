// What the accessor members share of the title's arithmetic: guest loads and
// stores, the title's constants read at call time, and the float rules of
// the vector library (one rounding per operation, fused steps through one
// fma, the vector unit's dot products).
#pragma once

#include <cstdint>

#include "guest/byte_order.h"
#include "guest/fused_steps.h"
#include "ppc_double_ops.h"
#include "vector_library/float_rules.h"
#include "vector_library/vector_dot.h"

namespace vehicle_accessors {

using vector_library::AddF;
using vector_library::DivF;
using guest::Fmadds;
using guest::Fmsubs;
using vector_library::MulF;
using vector_library::SqrtF;
using vector_library::SubF;
using vector_library::ToFloat;

// The title's constants, by guest address.
inline constexpr uint32_t kOne = 0x82000A30u;            // written into w components
inline constexpr uint32_t kZero = 0x82000A34u;           // the fixed body's inverse mass, w of a point
inline constexpr uint32_t kQuaternionScale = 0x820021E8u;
inline constexpr uint32_t kSpeedToKmh = 0x820029E0u;
inline constexpr uint32_t kSpeedToDistance = 0x820029ECu;
inline constexpr uint32_t kSlipThreshold = 0x82002BD8u;

inline float LoadF(uint8_t* base, uint32_t address) { return guest::load_be<float>(base, address); }
inline void StoreF(uint8_t* base, uint32_t address, float value) { guest::store_be<float>(base, address, value); }
inline uint32_t LoadW(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
inline void StoreW(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
// A word copied as stored (never through a float register).
inline void CopyW(uint8_t* base, uint32_t to, uint32_t from) { StoreW(base, to, LoadW(base, from)); }

using vector_library::DivScalar;
using vector_library::MulByScalar;

// r(a * b) of two doubles, a's NaN first.
inline float MulDoubles(double a, double b) { return ToFloat(ppc_ops::Fmul(a, b)); }

struct Vec3f {
    float x, y, z;
};
inline Vec3f LoadVec3(uint8_t* base, uint32_t address) {
    return {LoadF(base, address), LoadF(base, address + 4), LoadF(base, address + 8)};
}

// The rigid body's centre of mass (+16) and angular velocity (+96).
inline constexpr uint32_t kCentreOfMass = 16;
inline constexpr uint32_t kAngularVelocity = 96;

// The arm from the body's centre of mass to point p, per component rounded.
inline Vec3f ArmOf(uint8_t* base, uint32_t body, uint32_t point) {
    const Vec3f p = LoadVec3(base, point);
    const Vec3f c = LoadVec3(base, body + kCentreOfMass);
    return {SubF(p.x, c.x), SubF(p.y, c.y), SubF(p.z, c.z)};
}

// The angular velocity's contribution at point p, omega x arm in the title's
// fused order; every input is read before the caller stores anything.
inline Vec3f SpinAt(uint8_t* base, uint32_t body, uint32_t point) {
    const Vec3f r = ArmOf(base, body, point);
    const Vec3f w = LoadVec3(base, body + kAngularVelocity);
    return {Fmsubs(r.z, w.y, MulF(r.y, w.z)), Fmsubs(r.x, w.z, MulF(r.z, w.x)), Fmsubs(w.x, r.y, MulF(r.x, w.y))};
}

}  // namespace vehicle_accessors
