// The pedal demands and outputs: the throttle and brake demands from the
// target speed, the yaw rate, the steering and the car's slide, then the two
// outputs moved toward their demands by at most one rise step a tick. Every
// step is the single-precision operation the translated form performs, in
// its order, so the words written are the same bit for bit.
#include <cmath>

#include "ai_drivers/pedals.h"
#include "ai_drivers/records.h"
#include "car_physics/guest_singles.h"
#include "ppc_double_ops.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;
using ppc_ops::Fabs;
using ppc_ops::Fadds;
using ppc_ops::Fmsubs;
using ppc_ops::Fmuls;
using ppc_ops::Fneg;
using ppc_ops::Fsubs;

constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kLeastSpeed = 0x82002568u;       // the speed control and slide easing act above it
constexpr uint32_t kBrakingOverSpeed = 0x82001FD8u;  // above it the brake is applied
constexpr uint32_t kOverSpeedBrake = 0x820029F0u;    // the brake demand then
constexpr uint32_t kSoftOverSpeed = 0x82002824u;     // the proportional throttle's limit
constexpr uint32_t kRise = 0x82002208u;              // the throttle gain, an output's rise, a slide gain
constexpr uint32_t kSlideGainUneased = 0x82002204u;  // the slide gain when the steer easing did not run
constexpr uint32_t kAngleHigh = 0x82001FB4u, kAngleLow = 0x82002A50u;
constexpr uint32_t kSteerEase = 0x82001FBCu;
constexpr uint32_t kBrakeRelease = 0x8200296Cu;
constexpr uint32_t kBrakeSteerDemand = 0x82002968u, kBrakeSteerOutput = 0x820021E8u;
constexpr uint32_t kSlideAllowance0 = 0x8200894Cu, kSlideAllowance1 = 0x82008950u, kSlideAllowance = 0x82008954u;

constexpr uint32_t kVehicleKindWord = 3548;  // u32 in the Vehicle
constexpr uint32_t kNoVehicleKind = 3;        // the kind a driver without a vehicle takes
constexpr uint32_t kKind2 = 2;

uint32_t ThrottleDemand(uint32_t d) { return d + driver::kThrottleDemand; }
uint32_t BrakeDemand(uint32_t d) { return d + driver::kBrakeDemand; }

// To ease a demand by x: to zero when it is below x, else x less.
void Ease(uint8_t* base, uint32_t demand, double x) {
    const double value = Single(base, demand);
    PutSingle(base, demand, value < x ? Single(base, kZero) : Fsubs(value, x));
}

// An output moved toward its demand: up by at most the rise step, down by
// any amount, then kept within zero to one.
void MoveOutput(uint8_t* base, uint32_t output, uint32_t demand) {
    double step = Fsubs(Single(base, demand), Single(base, output));
    const double rise = Single(base, kRise);
    if (step > rise) step = rise;
    double value = Fadds(Single(base, output), step);
    const double zero = Single(base, kZero);
    if (value < zero) {
        value = zero;
    } else {
        const double one = Single(base, kOne);
        if (value > one) value = one;
    }
    PutSingle(base, output, value);
}

// qel-fix: the title moves an output from last tick's value, so a NaN output
// (from a NaN the car data, the physics or the speed step feeds in) stayed NaN
// until a reset and the pedal stopped working; a NaN output restarts from the
// zero word, each output on its own.
void RestartNaN(uint8_t* base, uint32_t output) {
    const double value = Single(base, output);
    if (std::isnan(value)) MoveWord(base, output, kZero);
}

}  // namespace

// uint32_t AiPath::HasKind2Ahead(const AiPath* path)
uint32_t HasKind2Ahead(uint8_t* base, uint32_t p) {
    LogRunning(kHasKind2AheadLabel);
    const int16_t count = guest::load_be<int16_t>(base, p + path::kCornerCount);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t c = p + path::kCorners + corner::kSize * static_cast<uint32_t>(i);
        if (guest::load_be<int16_t>(base, c + corner::kCornerId + 2) > 0) return 0;  // start index ahead
        if (Word(base, c + corner::kCornerKind) == kKind2) return 1;
    }
    return 0;
}

// void AiDriver::ThrottleForSpeed(AiDriver* d)
void ThrottleForSpeed(uint8_t* base, uint32_t d) {
    LogRunning(kThrottleForSpeedLabel);
    const double speed = Single(base, d + driver::kSpeedKmh);
    if (!(speed > Single(base, kLeastSpeed))) return;
    const double over = Fsubs(speed, Single(base, d + driver::kTargetSpeed));
    if (over > Single(base, kBrakingOverSpeed)) {
        PutSingle(base, ThrottleDemand(d), Single(base, kZero));
        PutSingle(base, BrakeDemand(d), Single(base, kOverSpeedBrake));
    } else if (over > Single(base, kZero)) {
        PutSingle(base, ThrottleDemand(d), Single(base, kZero));
        PutSingle(base, BrakeDemand(d), Single(base, kZero));
    } else if (over > Single(base, kSoftOverSpeed)) {
        const double proportional = Fmuls(Fneg(over), Single(base, kRise));
        if (proportional < Single(base, ThrottleDemand(d))) PutSingle(base, ThrottleDemand(d), proportional);
        PutSingle(base, BrakeDemand(d), Single(base, kZero));
    }
    if (speed > Single(base, d + driver::kSpeedCapB)) PutSingle(base, ThrottleDemand(d), Single(base, kZero));
    if ((Word(base, d + driver::kFlags) & driver::kDriving) != 0) return;
    const double angle = Single(base, d + driver::kTargetAngle);
    if (angle > Single(base, kAngleHigh) || angle < Single(base, kAngleLow))
        PutSingle(base, ThrottleDemand(d), Single(base, kZero));
}

// void AiDriver::EaseThrottleForSteer(AiDriver* d)
void EaseThrottleForSteer(uint8_t* base, uint32_t d) {
    LogRunning(kEaseThrottleForSteerLabel);
    const double m = Fmuls(Fabs(Single(base, d + driver::kSteeringDemand)), Single(base, kSteerEase));
    if (m > Single(base, kZero)) Ease(base, ThrottleDemand(d), m);
}

// void AiDriver::EaseThrottleForSlide(AiDriver* d, const uint32_t* steerEased)
void EaseThrottleForSlide(uint8_t* base, uint32_t d, uint32_t steer_eased) {
    LogRunning(kEaseThrottleForSlideLabel);
    const double speed = Single(base, d + driver::kSpeedKmh);
    if (speed < Single(base, kLeastSpeed)) return;
    const uint32_t v = Word(base, d + driver::kVehicle);
    const uint32_t kind = v != 0 ? Word(base, v + kVehicleKindWord) : kNoVehicleKind;
    const double allowance = Single(base, kind == 0 ? kSlideAllowance0 : kind == 1 ? kSlideAllowance1 : kSlideAllowance);
    const double h = Fmuls(allowance, Fmuls(Single(base, d + driver::kCarFactor140), Single(base, d + driver::kCarFactor132)));
    const double slide = Fmsubs(Fabs(Single(base, d + driver::kCourseError)), speed, h);
    const double zero = Single(base, kZero);
    if (!(slide > zero)) return;
    const double gain = Single(base, Word(base, steer_eased) == 0 ? kSlideGainUneased : kRise);
    const double e = Fmuls(gain, slide);
    if (e > zero) Ease(base, ThrottleDemand(d), e);
}

// void AiDriver::UpdatePedals(AiDriver* d)
void UpdatePedals(uint8_t* base, uint32_t d, uint32_t frame) {
    LogRunning(kUpdatePedalsLabel);
    RestartNaN(base, d + driver::kThrottleOutput);
    RestartNaN(base, d + driver::kBrakeOutput);
    const uint32_t kind2 = HasKind2Ahead(base, d + driver::kPath);
    ThrottleForSpeed(base, d);
    const uint32_t steer_eased = frame + pedal_frames::kSteerEasedWord;
    if (kind2 == 0) {
        const double yaw = Fabs(Single(base, d + driver::kYawTerm));
        if (yaw > Single(base, kZero)) Ease(base, ThrottleDemand(d), yaw);
        EaseThrottleForSteer(base, d);
        PutWord(base, steer_eased, 1);
    } else {
        PutWord(base, steer_eased, 0);
    }
    EaseThrottleForSlide(base, d, steer_eased);

    const double zero = Single(base, kZero);
    double brake = Single(base, BrakeDemand(d));
    if (brake > zero) {
        PutSingle(base, ThrottleDemand(d), zero);
        const double release = Single(base, kBrakeRelease);
        brake = brake > release ? Fsubs(brake, release) : zero;
        PutSingle(base, BrakeDemand(d), brake);
    }

    // The brake survives a hard steer only when it exceeds both steering terms.
    const double u = Fabs(Fmuls(Single(base, d + driver::kSteeringDemand), Single(base, kBrakeSteerDemand)));
    const double s = Fabs(Fmuls(Single(base, d + driver::kSteeringOutput), Single(base, kBrakeSteerOutput)));
    brake = Single(base, BrakeDemand(d));
    if (!(brake > u)) {
        brake = zero;
    } else {
        const double one = Single(base, kOne);
        const double room_u = Fsubs(one, u);
        if (room_u < brake) brake = room_u;
        if (brake > s) {
            const double room_s = Fsubs(one, s);
            if (room_s < brake) brake = room_s;
        } else {
            brake = zero;
        }
    }
    PutSingle(base, BrakeDemand(d), brake);

    MoveOutput(base, d + driver::kThrottleOutput, ThrottleDemand(d));
    MoveOutput(base, d + driver::kBrakeOutput, BrakeDemand(d));
}

}  // namespace ai_drivers
