// The throttle limit: the throttle output capped by the driver's throttle
// skill and by where the engine value lies in its band. It runs on every path
// of the drive, and the value it leaves is the drive's f1.
#include "ai_drivers/pedals.h"
#include "ai_drivers/records.h"
#include "car_physics/guest_singles.h"
#include "ppc_double_ops.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;
using ppc_ops::Fmuls;

constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kCapPerSkillPoint = 0x8200222Cu;
constexpr uint32_t kBandLow = 0x82002A34u, kBandMiddle = 0x82008958u, kBandCutOff = 0x82002B90u;
constexpr uint32_t kUpperBandCap = 0x8200296Cu, kLowerBandCap = 0x82001BE4u;

constexpr uint32_t kThrottleSkill = driver::kSkill + skill::kValues + 2;  // skill value 1, s16
constexpr int32_t kSkillCeiling = 100;
constexpr uint32_t kEngineReference = 4660;  // f32 in the Vehicle

}  // namespace

// void AiDriver::LimitThrottle(AiDriver* d)
double LimitThrottle(uint8_t* base, uint32_t d) {
    LogRunning(kLimitThrottleLabel);
    const uint32_t out = d + driver::kThrottleOutput;
    int32_t points = guest::load_be<int16_t>(base, d + kThrottleSkill);
    if (points < 0) points = 0;
    if (points > kSkillCeiling) points = kSkillCeiling;
    const double cap = Fmuls(ppc_ops::WordToSingle(static_cast<uint32_t>(points)), Single(base, kCapPerSkillPoint));

    double throttle = Single(base, out);
    const double zero = Single(base, kZero);
    if (throttle < zero) {
        throttle = zero;
        PutSingle(base, out, throttle);
    } else if (cap < throttle) {
        throttle = cap;
        PutSingle(base, out, throttle);
    }

    // qel-fix: the title reads the band's words through the vehicle without
    // testing it for 0, so a driver without a car read guest 2228 and 4660;
    // a missing vehicle's words read 0 here, what a clean page 0 gives.
    const uint32_t v = Word(base, d + driver::kVehicle);
    const double engine = v != 0 ? Single(base, v + vehicle::kEngineValue) : 0.0;
    const double reference = v != 0 ? Single(base, v + kEngineReference) : 0.0;
    if (engine < Fmuls(reference, Single(base, kBandLow))) return throttle;
    if (engine > Fmuls(reference, Single(base, kBandCutOff))) {
        throttle = zero;
        PutSingle(base, out, throttle);
        return throttle;
    }
    const double band_cap = Single(base, engine > Fmuls(reference, Single(base, kBandMiddle)) ? kUpperBandCap : kLowerBandCap);
    if (band_cap < throttle) {
        throttle = band_cap;
        PutSingle(base, out, throttle);
    }
    return throttle;
}

}  // namespace ai_drivers
