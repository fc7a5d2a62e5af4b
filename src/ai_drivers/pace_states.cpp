// The pace states' steps: after the base target speed is set, a driver in
// pace state 2 to 6 lowers (caps), raises or replaces it by the gap to its
// target car and that car's speed. Every step is single precision; `target`
// is the guest address of the target speed, read afresh at each test.
#include "ai_drivers/pace.h"
#include "ai_drivers/records.h"
#include "ai_drivers/table.h"
#include "car_physics/guest_singles.h"
#include "ppc_float_ops.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;
using ppc_ops::Fdivs;
using ppc_ops::Fmadds;
using ppc_ops::Fmuls;
using ppc_ops::Fnmadds;
using ppc_ops::Fsubs;

constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kZero = 0x82000A34u;           // the sign of a gap; a full stop
constexpr uint32_t kUnlimited = 0x82001FC0u;      // the unlimited speed
constexpr uint32_t kLowest = 0x82002568u;         // the lowest target speed
constexpr uint32_t kHeldRatio = 0x82002A2Cu;      // of the target's speed, held with it behind
constexpr uint32_t kCloseUpRatio = 0x820029D4u;   // of the target's speed, to close up on it
constexpr uint32_t kQueueRatio = 0x82002A3Cu;     // of the target's speed, held behind it (5, 6)
constexpr uint32_t kWaitSpeed = 0x82000F14u;      // the most held while waiting; state 2's slow car
constexpr uint32_t kMatchBehind2 = 0x82002834u;   // state 2: a gap behind above it is matched
constexpr uint32_t kOwnSpeedBehind3 = 0x82002674u;
constexpr uint32_t kHeldBehind3 = 0x82001FD8u;    // also state 6's speed drop
constexpr uint32_t kCrawlBehind = 0x82002A0Cu;    // also state 6's closing-allowance speed
constexpr uint32_t kCloseUpAhead2 = 0x82008E54u;
constexpr uint32_t kUnlimitedAhead2 = 0x82008E4Cu;
constexpr uint32_t kFollowAhead2 = 0x82008E50u;
constexpr uint32_t kUnlimitedAhead3 = 0x8200895Cu;
constexpr uint32_t kCloseUpAhead3 = 0x82008E58u;
constexpr uint32_t kStopAhead4 = 0x82008D40u;
constexpr uint32_t kUnlimitedBehind4 = 0x8200257Cu;
constexpr uint32_t kCappedAhead5 = 0x82008E48u;
constexpr uint32_t kSlowingFloor6 = 0x82008948u;
constexpr uint32_t kOwnLength6 = 0x820021E8u;

double K(uint8_t* base, uint32_t address) { return Single(base, address); }

void CapAt(uint8_t* base, uint32_t target, double v) {
    if (Single(base, target) > v) PutSingle(base, target, v);
}
void RaiseTo(uint8_t* base, uint32_t target, double v) {
    if (Single(base, target) < v) PutSingle(base, target, v);
}

// The chosen car after a pick: its gap and its driver record.
struct Target {
    double gap;
    uint32_t record;
};
bool Picked(uint8_t* base, uint32_t d, Target& t) {
    const auto index = static_cast<int32_t>(Word(base, d + driver::kTargetIndex));
    if (index < 0) return false;
    t.gap = Single(base, d + driver::kOthers + other::kSize * static_cast<uint32_t>(index) + other::kGap);
    t.record = Of(base, d + driver::kTargetIndex);
    return true;
}

double SpeedOf(uint8_t* base, uint32_t record) { return Single(base, record + driver::kSpeedKmh); }

// The target car's speed times the held ratio, at most the waiting speed.
double HeldWaiting(uint8_t* base, double speed) {
    double held = Fmuls(speed, K(base, kHeldRatio));
    const double most = K(base, kWaitSpeed);
    if (held > most) held = most;
    return held;
}

}  // namespace

// void AiDriver::UpdateState2(AiDriver* d, float* target): wait for a car behind, close up on one ahead.
uint32_t UpdateState2(uint8_t* base, uint32_t d, uint32_t target) {
    LogRunning(kUpdateState2Label);
    const uint32_t picked = PickTarget(base, d);
    Target t;
    if (!Picked(base, d, t)) return picked;
    const double g = t.gap;
    const double speed = SpeedOf(base, t.record);
    if (g > K(base, kMatchBehind2)) {
        CapAt(base, target, g < K(base, kCrawlBehind) ? HeldWaiting(base, speed) : K(base, kLowest));
    } else if (g < K(base, kZero)) {
        if (g <= K(base, kCloseUpAhead2)) {
            RaiseTo(base, target,
                    g > K(base, kUnlimitedAhead2) ? Fmuls(speed, K(base, kCloseUpRatio)) : K(base, kUnlimited));
        } else if (g < K(base, kFollowAhead2)) {
            CapAt(base, target, speed);
        } else if (speed < K(base, kWaitSpeed)) {
            CapAt(base, target,
                  Fmuls(speed, K(base, kHeldRatio)) < K(base, kLowest) ? K(base, kZero) : K(base, kLowest));
        } else {
            CapAt(base, target, Fmuls(speed, K(base, kHeldRatio)));
        }
    }
    return t.record;
}

// void AiDriver::UpdateState3(AiDriver* d, float* target): keep a car behind close, catch one ahead.
uint32_t UpdateState3(uint8_t* base, uint32_t d, uint32_t target) {
    LogRunning(kUpdateState3Label);
    const double before = Single(base, target);
    const uint32_t picked = PickTarget(base, d);
    Target t;
    if (!Picked(base, d, t)) return picked;
    const double g = t.gap;
    const double speed = SpeedOf(base, t.record);
    if (g > K(base, kZero)) {
        if (g < K(base, kOwnSpeedBehind3))
            CapAt(base, target, speed);
        else if (g < K(base, kHeldBehind3))
            CapAt(base, target, Fmuls(speed, K(base, kHeldRatio)));
        else if (g < K(base, kCrawlBehind))
            CapAt(base, target, HeldWaiting(base, speed));
        else
            CapAt(base, target, K(base, kLowest));
    } else if (g < K(base, kUnlimitedAhead3)) {
        RaiseTo(base, target, K(base, kUnlimited));
    } else if (g < K(base, kCloseUpAhead3)) {
        RaiseTo(base, target, Fmuls(speed, K(base, kCloseUpRatio)));
    } else {
        RaiseTo(base, target, before);
    }
    return t.record;
}

// void AiDriver::UpdateState4(AiDriver* d, float* target): stop for a near car ahead, go for a near car behind.
uint32_t UpdateState4(uint8_t* base, uint32_t d, uint32_t target) {
    LogRunning(kUpdateState4Label);
    const uint32_t picked = PickTarget(base, d);
    Target t;
    if (!Picked(base, d, t)) return picked;
    const double g = t.gap;
    if (g < K(base, kZero)) {
        if (!(g < K(base, kStopAhead4))) PutSingle(base, target, K(base, kLowest));
    } else if (!(g > K(base, kUnlimitedBehind4))) {  // a NaN gap lands here too
        PutSingle(base, target, K(base, kUnlimited));
    }
    return t.record;
}

// void AiDriver::UpdateState5(AiDriver* d, float* target): queue behind the car ahead.
uint32_t UpdateState5(uint8_t* base, uint32_t d, uint32_t target) {
    LogRunning(kUpdateState5Label);
    PickTargetBehind(base, d);
    Target t;
    if (!Picked(base, d, t)) return d;
    if (t.gap > K(base, kCappedAhead5)) CapAt(base, target, Fmuls(SpeedOf(base, t.record), K(base, kQueueRatio)));
    return t.record;
}

// void AiDriver::UpdateState6(AiDriver* d, float* target): keep the free space to a car ahead in state 6.
uint32_t UpdateState6(uint8_t* base, uint32_t d, uint32_t target) {
    LogRunning(kUpdateState6Label);
    PickTargetBehind(base, d);
    Target t;
    if (!Picked(base, d, t)) return d;
    if (Word(base, t.record + driver::kState) != 6) return t.record;
    // The free space between the two cars: -(own half-length x K + gap) - its half-length.
    const double spread = Fnmadds(Single(base, d + driver::kHalfLength), K(base, kOwnLength6), t.gap);
    const double free = Fsubs(spread, Single(base, t.record + driver::kHalfLength));
    const double speed = SpeedOf(base, t.record);
    double closing = speed;
    if (!(free < K(base, kZero))) {
        const double own = Single(base, d + driver::kSpeedKmh);
        const double q = own > K(base, kCrawlBehind) ? Fdivs(K(base, kCrawlBehind), own) : K(base, kOne);
        closing = Fmadds(Fmuls(Single(base, d + driver::kCarFactor136), q), free, speed);
    }
    CapAt(base, target, Fmuls(K(base, kQueueRatio), closing));
    return t.record;
}

// void AiDriver::UpdateState(AiDriver* d, float* target)
uint32_t UpdateState(uint8_t* base, uint32_t d, uint32_t target) {
    LogRunning(kUpdateStateLabel);
    switch (static_cast<int32_t>(Word(base, d + driver::kState))) {
        case 2: return UpdateState2(base, d, target);
        case 3: return UpdateState3(base, d, target);
        case 4: return UpdateState4(base, d, target);
        case 5: return UpdateState5(base, d, target);
        case 6: {
            // The slowing cap: the own speed less the drop, never below the floor.
            double slowed = Fsubs(Single(base, d + driver::kSpeedKmh), K(base, kHeldBehind3));
            const double floor = K(base, kSlowingFloor6);
            if (slowed < floor) slowed = floor;
            CapAt(base, target, slowed);
            return UpdateState6(base, d, target);
        }
        default: return d;
    }
}

}  // namespace ai_drivers
