// Cross and dot products. Cross lanes: the second product rounded first, the
// difference fused: f32(fma(a1, b2, -f32(a2 * b1))).
#include "guest/once_log.h"
#include "vector_library/float_rules.h"
#include "vector_library/guest_lanes.h"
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

// sub_82294518 Vec3::Cross(r3 out, r4 a, r5 b): all six operands read first.
void Vec3Cross(uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    QEL_LOG_ONCE("sub_82294518 Vec3::Cross");
    const float ax = LoadLane(base, a + kX), ay = LoadLane(base, a + kY), az = LoadLane(base, a + kZ);
    const float bx = LoadLane(base, b + kX), by = LoadLane(base, b + kY), bz = LoadLane(base, b + kZ);
    StoreLane(base, out + kX, CrossLane(ay, bz, az, by));
    StoreLane(base, out + kY, CrossLane(az, bx, ax, bz));
    StoreLane(base, out + kZ, CrossLane(ax, by, ay, bx));
    MoveWord(base, out + kW, kZeroWord);
}

// sub_82294170 Vec3::Dot(r3 a, r4 b): f1 = the vector unit's dot of x, y, z.
float Vec3Dot(uint8_t* base, uint32_t a, uint32_t b) { return Vec3DotUnder(base, a, b, _mm_getcsr()); }

namespace {
// The first-call line out of line, so that the dot keeps a small frame.
[[gnu::noinline, gnu::cold]] void LogFirstDot(std::atomic<uint8_t>& once) {
    guest::LogOnce(once, "sub_82294170 Vec3::Dot");
}

constinit std::atomic<uint8_t> dot_once{0};

// The first call, and vectors running past the top of guest memory, out of
// line, so that the common dot needs no frame.
[[gnu::noinline]] float Vec3DotRarely(uint8_t* base, uint32_t a, uint32_t b, uint32_t control) {
    if (dot_once.load(std::memory_order_relaxed) == 0) LogFirstDot(dot_once);
    return VectorUnitDot3Under(LoadLanes4(base, a), LoadLanes4(base, b), control);
}
}  // namespace

float Vec3DotUnder(uint8_t* base, uint32_t a, uint32_t b, uint32_t control) {
    if (dot_once.load(std::memory_order_relaxed) == 0 || a > detail::kLastWholeQuad || b > detail::kLastWholeQuad)
        [[unlikely]]
        return Vec3DotRarely(base, a, b, control);
    return VectorUnitDot3Under(LoadLanes4(base, a), LoadLanes4(base, b), control);  // the w words are read and ignored
}

// sub_82294608 Vec3::DotOf(r3 a, r4 b): the same dot.
float Vec3DotOf(uint8_t* base, uint32_t a, uint32_t b) { return Vec3DotOfUnder(base, a, b, _mm_getcsr()); }

float Vec3DotOfUnder(uint8_t* base, uint32_t a, uint32_t b, uint32_t control) {
    QEL_LOG_ONCE("sub_82294608 Vec3::DotOf");
    return Vec3DotUnder(base, a, b, control);
}

}  // namespace vector_library
