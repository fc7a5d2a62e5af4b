// The corner steering: toward a point of a corner of kind 2, with the slide
// limit after it, and out of a corner of kind 3 by the room left between the
// car and the path's edge on the corner's outer side. Every step that does
// not apply falls back to AccumulateSteer.
#include "ai_drivers/corner_steer.h"

#include "ai_drivers/ranges.h"
#include "ai_drivers/reading.h"
#include "ai_drivers/records.h"
#include "ai_drivers/steering.h"
#include "c_runtime/trig_functions.h"
#include "car_physics/guest_singles.h"
#include "ppc_float_ops.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;
using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmadds;
using ppc_ops::Fmuls;
using ppc_ops::Fneg;
using ppc_ops::Frsp;
using ppc_ops::Fsubs;
namespace frames = corner_steer_frames;

constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kLeastSpeed = 0x82002568u;       // km/h: the room steering above it, no slide limit below it
constexpr uint32_t kRoomGain = 0x82001BE4u;         // the target angle's gain in the room steering
constexpr uint32_t kCornerTermLow = 0x82008960u;    // the corner-point term's bounds
constexpr uint32_t kCornerTermHigh = 0x82001FC4u;
constexpr uint32_t kSlideSpeed = 0x82002A0Cu;       // km/h: the slide limit applies whatever the target speed
constexpr uint32_t kTargetSpeedShare = 0x82001070u; // the target speed's factor in the slide limit's speed test
constexpr uint32_t kSlidingAbove = 0x82002208u;     // the normalised accumulator of a sliding car
constexpr uint32_t kSlideYawBound = 0x82002A10u;    // the cut applies below it
constexpr uint32_t kSlideCut = 0x820021E8u;         // the accumulator's factor under the cut

// AiCorner's first point on the path and the profile's point numbers.
constexpr uint32_t kStartIndex = corner::kCornerId + 2;  // s16
constexpr uint32_t kProfileEntryPoint = 50;             // s16
constexpr uint32_t kProfileApexPoint = 52;              // s16
constexpr uint32_t kKindOut = 3;                        // steering out of the corner

int32_t Half(uint8_t* base, uint32_t address) { return guest::load_be<int16_t>(base, address); }
int32_t Sum(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

// The path's second entry when the path has one and it names a route slice;
// 0 otherwise (no room to measure).
uint32_t RoomEntry(uint8_t* base, uint32_t d) {
    if (Half(base, d + driver::kPath + path::kEntryCount) < 2) return 0;
    const uint32_t e = PathEntry(base, d + driver::kPath, 1);
    return Word(base, e + entry::kSliceRecord) == 0 ? 0 : e;
}

// The room between the car and the edge of entry e on the corner's outer
// side: from the low bound for a turn sign below zero, to the high bound
// otherwise.
double Room(uint8_t* base, uint32_t d, uint32_t a, uint32_t e) {
    const double lateral = Single(base, d + driver::kLateralOffset);
    if (Single(base, a + corner::kTurnSign) < Single(base, kZero))
        return Fsubs(lateral, Single(base, e + entry::kLowBound));
    return Fsubs(Single(base, e + entry::kHighBound), lateral);
}

}  // namespace

// void AiDriver::SteerIntoCorner(AiDriver* d, AiCorner* a)
// Reads the start index, the profile and its apex point; a corner whose apex
// lies behind the path's first entry becomes kind 3 and is steered out of.
void SteerIntoCorner(uint8_t* base, uint32_t d, uint32_t a, uint32_t frame) {
    LogRunning(kSteerIntoCornerLabel);
    const int32_t start = Half(base, a + kStartIndex);
    const uint32_t profile = Word(base, a + corner::kProfile);
    if (Sum(start, Half(base, profile + kProfileApexPoint)) < 0) {
        PutWord(base, a + corner::kCornerKind, kKindOut);
        SteerOutOfCorner(base, d, a, frame - frames::kSteerOutOfCorner);
        return;
    }
    const uint32_t index = frame + frames::kIndexWord;
    PutWord(base, index, static_cast<uint32_t>(Sum(start, Half(base, profile + kProfileEntryPoint))));
    SteerAtCornerPoint(base, d, a, index, frame - frames::kSteerAtCornerPoint);
}

// void AiDriver::SteerAtCornerPoint(AiDriver* d, AiCorner* a, const int32_t* index)
// The corner point c (the index, at least `targetEntry`) must lie on the
// path; with too little room the corner becomes kind 3. Then the angle to
// c's point is taken; the target angle (unless its product with that angle
// is zero, whatever its sign), the course error and the corner-point term go
// into the accumulator, and the slide limit runs.
void SteerAtCornerPoint(uint8_t* base, uint32_t d, uint32_t a, uint32_t index, uint32_t frame) {
    LogRunning(kSteerAtCornerPointLabel);
    const int32_t target = Half(base, d + driver::kPath + path::kTargetEntry);
    int32_t c = static_cast<int32_t>(Word(base, index));
    if (c < target) c = target;
    if (c >= Half(base, d + driver::kPath + path::kEntryCount)) {
        AccumulateSteer(base, d);
        return;
    }
    double room = Single(base, kZero);
    if (const uint32_t e = RoomEntry(base, d); e != 0) room = Room(base, d, a, e);
    if (Single(base, d + driver::kCrossHalfWidth) > room) {
        PutWord(base, a + corner::kCornerKind, kKindOut);
        SteerOutOfCorner(base, d, a, frame - frames::kSteerOutOfCorner);
        return;
    }

    const uint32_t point = PathEntry(base, d + driver::kPath, c) + entry::kPoint;
    const double dx = Fsubs(Single(base, point + 0), Single(base, d + driver::kPosition + 0));
    const double dz = Fsubs(Single(base, point + 8), Single(base, d + driver::kPosition + 8));
    const double zero = Single(base, kZero);
    if (dx == zero && dz == zero) {
        AccumulateSteer(base, d);
        return;
    }
    const uint32_t angle = frame + frames::kAngleWord;
    PutSingle(base, angle, Fneg(Fsubs(Frsp(c_runtime::Atan2(dx, dz)), Single(base, d + driver::kHeading))));
    WrapAngle(base, angle);
    const double toward = Single(base, angle);

    const uint32_t sum = d + driver::kSteerAccumulator;
    const double e = Single(base, d + driver::kTargetAngle);
    if (Fmuls(e, toward) != Single(base, kZero)) PutSingle(base, sum, Fadds(Single(base, sum), e));
    PutSingle(base, sum, Fadds(Single(base, sum), Single(base, d + driver::kCourseError)));
    if (!(Single(base, kZero) > room)) {
        double t = Fmuls(Fdivs(room, Single(base, d + driver::kReach)), toward);
        PutSingle(base, angle, t);
        if (const double low = Single(base, kCornerTermLow); t < low) {
            t = low;
            PutSingle(base, angle, t);
        } else if (const double high = Single(base, kCornerTermHigh); t > high) {
            t = high;
            PutSingle(base, angle, t);
        }
        PutSingle(base, sum, Fadds(t, Single(base, sum)));
    }

    const uint32_t flag = frame + frames::kSlideFlagWord;
    PutWord(base, flag, 0);
    LimitSlide(base, d, a, flag);
}

// void AiDriver::LimitSlide(AiDriver* d, const AiCorner* a, const uint32_t* flag)
// Fast enough (above the slide speed, or above the least speed and the
// target speed's share), and sliding toward the outside (the accumulator
// over its steering range, signed by the turn, above the sliding value):
// with the yaw below its bound the throttle demand is cleared and the
// accumulator, as it was before the division, cut.
// The title's further branch behind a non-zero flag word is left out: the
// only caller stores 0 in the flag word just before the call.
void LimitSlide(uint8_t* base, uint32_t d, uint32_t a, uint32_t) {
    LogRunning(kLimitSlideLabel);
    const double v = Single(base, d + driver::kSpeedKmh);
    if (v < Single(base, kSlideSpeed)) {
        if (v < Single(base, kLeastSpeed)) return;
        if (v < Fmuls(Single(base, d + driver::kTargetSpeed), Single(base, kTargetSpeedShare))) return;
    }
    const double outward = Fneg(Single(base, a + corner::kTurnSign));
    const uint32_t sum = d + driver::kSteerAccumulator;
    const double s = Single(base, sum);
    const double range = Single(base, d + (s < Single(base, kZero) ? driver::kCarValue316 : driver::kCarValue320));
    if (!(Fmuls(Fdivs(s, range), outward) > Single(base, kSlidingAbove))) return;
    if (Fmuls(outward, Single(base, d + driver::kYawTerm)) < Single(base, kSlideYawBound)) {
        PutSingle(base, d + driver::kThrottleDemand, Single(base, kZero));
        PutSingle(base, sum, Fmuls(s, Single(base, kSlideCut)));
    }
}

// void AiDriver::SteerOutOfCorner(AiDriver* d, const AiCorner* a)
// The room word starts at zero. Fast enough, and with room by SteerByRoom,
// the throttle demand is cleared when the car is already faster than its
// target, or (turned inward) still drifting and yawing outward, and not
// (turned outward) while its course error points inward.
void SteerOutOfCorner(uint8_t* base, uint32_t d, uint32_t a, uint32_t stack) {
    LogRunning(kSteerOutOfCornerLabel);
    const uint32_t room = stack + frames::kRoomWord;
    PutSingle(base, room, Single(base, kZero));
    if (!(Single(base, d + driver::kSpeedKmh) > Single(base, kLeastSpeed))) {
        AccumulateSteer(base, d);
        return;
    }
    if (SteerByRoom(base, d, a, room, stack - frames::kSteerByRoom) == 0) return;

    const double zero = Single(base, kZero);
    const double outward = Fneg(Single(base, a + corner::kTurnSign));
    const double p = Fmuls(Single(base, d + driver::kTargetAngle), outward);
    const bool faster = Single(base, d + driver::kTargetSpeed) < Single(base, d + driver::kSpeedKmh);
    if (p < zero) {
        if (!faster) {
            if (!(Fmuls(Single(base, d + driver::kLateralOffset), outward) < zero)) return;
            if (!(Fmuls(Single(base, d + driver::kYawTerm), outward) < zero)) return;
        }
    } else {
        if (!faster) return;
        if (Fmuls(Single(base, d + driver::kCourseError), outward) < zero) return;
    }
    PutSingle(base, d + driver::kThrottleDemand, zero);
}

// uint32_t AiDriver::SteerByRoom(AiDriver* d, const AiCorner* a, float* room)
// Without a measured room, or with no more room than the car's cross
// half-width: accumulate, 0. With room but the target angle toward the
// outside: accumulate, 1. Otherwise a share of the target angle and the
// course error go into the accumulator, more of it the less room is left
// within the car's reach, and 1.
uint32_t SteerByRoom(uint8_t* base, uint32_t d, uint32_t a, uint32_t room, uint32_t) {
    LogRunning(kSteerByRoomLabel);
    const uint32_t e = RoomEntry(base, d);
    if (e == 0) {
        AccumulateSteer(base, d);
        return 0;
    }
    PutSingle(base, room, Room(base, d, a, e));
    const double r = Single(base, room);
    if (!(r > Single(base, d + driver::kCrossHalfWidth))) {
        AccumulateSteer(base, d);
        return 0;
    }
    const double angle = Single(base, d + driver::kTargetAngle);
    if (!(Fmuls(angle, Single(base, a + corner::kTurnSign)) > Single(base, kZero))) {
        AccumulateSteer(base, d);
        return 1;
    }
    const uint32_t sum = d + driver::kSteerAccumulator;
    const double u = Fmuls(Single(base, kRoomGain), angle);
    PutSingle(base, sum, Fadds(u, Fadds(Single(base, sum), Single(base, d + driver::kCourseError))));
    if (const double reach = Single(base, d + driver::kReach); reach > r)
        PutSingle(base, sum, Fmadds(Fsubs(Single(base, kOne), Fdivs(r, reach)), u, Single(base, sum)));
    return 1;
}

}  // namespace ai_drivers
