// The target point: a speed-dependent look-ahead along the driver's path, the
// point at that distance between two path entries, and the angles from the
// car to it that the steering controller sums.
#include <cstdint>

#include "ai_drivers/guest_globals.h"
#include "ai_drivers/reading.h"
#include "ai_drivers/records.h"
#include "ai_drivers/route_step.h"
#include "ai_drivers/steering.h"
#include "c_runtime/trig_functions.h"
#include "car_physics/guest_singles.h"
#include "guest/byte_order.h"
#include "guest/truncate_to_integer.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;
using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmadds;
using ppc_ops::Fmuls;
using ppc_ops::Fneg;
using ppc_ops::Fnmsubs;
using ppc_ops::Frsp;
using ppc_ops::Fsubs;

constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kSlowLookAhead = 0x82008940u;  // seconds of speed while a slow corner is ahead
constexpr uint32_t kLookAhead = 0x82008944u;      // and otherwise
constexpr uint32_t kShortestLookAhead = 0x82002834u;
// The vehicle's two values that the steering demand weights by the target
// angle's sine and cosine.
constexpr uint32_t kSteerWeightSin = 384, kSteerWeightCos = 392;

int32_t Half(uint8_t* base, uint32_t address) { return guest::load_be<int16_t>(base, address); }

// The ring slot of path index j: the signed remainder of (head + j) / 80.
uint32_t EntryAt(uint32_t path, int32_t head, int32_t j) {
    const int32_t slot = (head + j) % static_cast<int32_t>(path::kRingEntries);
    return path + path::kRing + static_cast<uint32_t>(slot) * entry::kSize;
}

}  // namespace

// uint32_t AiPath::IsSlow(const AiPath* path): 1 when a corner of kind 2 or 3
// comes before any corner that starts ahead of the path's first entry. The
// start index is tested first; the profile is not looked at.
uint32_t IsSlow(uint8_t* base, uint32_t path) {
    LogRunning(kIsSlowLabel);
    const int32_t count = Half(base, path + path::kCornerCount);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t a = path + path::kCorners + corner::kSize * static_cast<uint32_t>(i);
        if (Half(base, a + corner::kCornerId + 2) > 0) return 0;
        const uint32_t kind = Word(base, a + corner::kCornerKind);
        if (kind == 2 || kind == 3) return 1;
    }
    return 0;
}

// uint32_t AiPath::TargetPoint(AiPath* path, Vector* out, float distance):
// the point `distance` metres along the path, between the entries at the
// target index k and k + 1, the factor clamped to [0, 1]. 0 and nothing
// written when entry k + 1 does not exist.
uint32_t TargetPoint(uint8_t* base, uint32_t path, uint32_t out, float distance) {
    LogRunning(kTargetPointLabel);
    const int32_t count = Half(base, path + path::kEntryCount);
    const int32_t k = Half(base, path + path::kTargetEntry);
    // qel-fix: the title goes on with a negative index (from a negative
    // look-ahead) and reads entries from slots before the ring, given by a
    // negative remainder; an index below 0 reports no target point here.
    if (k < 0) return 0;
    if (k + 1 >= count) return 0;
    const int32_t head = Half(base, path + path::kHeadIndex);
    const uint32_t e0 = EntryAt(path, head, k);
    const uint32_t e1 = EntryAt(path, head, k + 1);

    const double step = RouteStep(base);
    double t = Fdivs(Fnmsubs(ppc_ops::WordToSingle(static_cast<uint32_t>(k)), step, distance), step);
    const double zero = Single(base, kZero), one = Single(base, kOne);
    double u;
    if (t < zero) {
        t = zero;
        u = one;
    } else if (t < one) {
        u = Fsubs(one, t);
    } else {
        t = one;
        u = zero;
    }
    for (uint32_t c = 0; c < 12; c += 4) {
        const double near = Fmuls(u, Single(base, e0 + entry::kPoint + c));
        PutSingle(base, out + c, Fmadds(Single(base, e1 + entry::kPoint + c), t, near));
    }
    return 1;
}

// uint32_t AiDriver::SteerToTarget(AiDriver* d): the look-ahead index, the
// target point, the target angle (negated, wrapped), the steering demand and
// the course error; 0 when the path holds no target point. Its frame holds
// only the saved registers: `frame` is not written.
uint32_t SteerToTarget(uint8_t* base, uint32_t d, uint32_t /*frame*/) {
    LogRunning(kSteerToTargetLabel);
    const uint32_t path = d + driver::kPath;
    const uint32_t slow = IsSlow(base, path);

    double a = Fmuls(Single(base, d + driver::kSpeedKmh), Single(base, slow != 0 ? kSlowLookAhead : kLookAhead));
    const double shortest = Single(base, kShortestLookAhead);
    if (a < shortest) a = shortest;
    double b = Single(base, d + driver::kAlongOffset);
    const double zero = Single(base, kZero);
    if (b < zero) b = zero;
    const double distance = Fadds(b, a);

    int32_t n = guest::TruncateToInt32(Fdivs(distance, RouteStep(base)));
    if (n > kLastLookAheadIndex) n = kLastLookAheadIndex;
    guest::store_be<uint16_t>(base, path + path::kTargetEntry, static_cast<uint16_t>(n));

    if (TargetPoint(base, path, d + driver::kTargetPoint, static_cast<float>(distance)) == 0) return 0;

    const double dx = Fsubs(Single(base, d + driver::kTargetPoint + 0), Single(base, d + driver::kPosition + 0));
    const double dz = Fsubs(Single(base, d + driver::kTargetPoint + 8), Single(base, d + driver::kPosition + 8));
    const uint32_t angle = d + driver::kTargetAngle;
    if (dx == zero && dz == zero) {
        PutSingle(base, angle, zero);
    } else {
        PutSingle(base, angle, Fsubs(Frsp(c_runtime::Atan2(dx, dz)), Single(base, d + driver::kHeading)));
        WrapAngle(base, angle);
        PutSingle(base, angle, Fneg(Single(base, angle)));
    }

    const double e = Single(base, angle);
    const double co = Frsp(c_runtime::Cos(e));
    const double si = Frsp(c_runtime::Sin(e));
    const uint32_t v = Word(base, d + driver::kVehicle);
    const double weighted_sin = Fmuls(si, Single(base, v + kSteerWeightSin));
    PutSingle(base, d + driver::kSteeringDemand, Fmadds(Single(base, v + kSteerWeightCos), co, weighted_sin));
    PutSingle(base, d + driver::kCourseError, Fadds(e, Single(base, v + vehicle::kSteerAngle)));
    WrapAngle(base, d + driver::kCourseError);
    return 1;
}

}  // namespace ai_drivers
