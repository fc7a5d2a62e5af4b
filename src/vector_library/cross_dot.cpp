// Cross and dot products. Cross lanes: the second product rounded first, the
// difference fused: f32(fma(a1, b2, -f32(a2 * b1))).
#include "guest/once_log.h"
#include "vector_library/float_rules.h"
#include "vector_library/guest_lanes.h"
#include "vector_library/routines_inline.h"
#include "vector_library/vector_dot.h"
#include "vector_library/vector_routines.h"

namespace vector_library {
namespace {

inline float CrossLane(float a1, float b2, float a2, float b1) { return FmsF(a1, b2, MulF(a2, b1)); }

}  // namespace

// sub_82294108 Vec3::CrossW1(r3 out, r4 a, r5 b). Each lane reads its
// operands after the previous lane is stored, so with out = a or b the later
// lanes see the new x (and y).
void Vec3CrossW1(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    QEL_LOG_ONCE("sub_82294108 Vec3::CrossW1");
    auto lane = [&](uint32_t i) { return LoadLane(base, a + i); };
    auto other = [&](uint32_t i) { return LoadLane(base, b + i); };
    StoreLane(base, out + kX, CrossLane(lane(kY), other(kZ), lane(kZ), other(kY)));
    StoreLane(base, out + kY, CrossLane(lane(kZ), other(kX), lane(kX), other(kZ)));
    const float z = CrossLane(lane(kX), other(kY), lane(kY), other(kX));
    MoveWord(base, out + kW, kOneWord);
    StoreLane(base, out + kZ, z);
}

void Vec3Cross(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) { inlined::Vec3Cross(base, out, a, b); }
float Vec3Dot(uint8_t* base, uint32_t a, uint32_t b) { return inlined::Vec3Dot(base, a, b); }
float Vec3DotUnder(uint8_t* base, uint32_t a, uint32_t b, uint32_t control) {
    return inlined::Vec3DotUnder(base, a, b, control);
}
float Vec3DotOf(uint8_t* base, uint32_t a, uint32_t b) { return inlined::Vec3DotOf(base, a, b); }
float Vec3DotOfUnder(uint8_t* base, uint32_t a, uint32_t b, uint32_t control) {
    return inlined::Vec3DotOfUnder(base, a, b, control);
}

}  // namespace vector_library
