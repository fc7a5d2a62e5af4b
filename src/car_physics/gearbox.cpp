// The gearbox natively, with the overrides of the set-up and the step's
// entry. Values are held as the guest's floating-point registers hold them
// (singles widened bit for bit); every operation is one guest instruction's
// rounding. Words the title only moves (the zero and one words, the shift
// word, the shift durations) are copied raw.
#include "car_physics/gearbox.h"

#include <atomic>

#include "base/log.h"
#include "car_physics/car_data_layout.h"
#include "car_physics/engine_torque.h"
#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "car_physics/vehicle_record.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"

namespace car_physics {
namespace {

namespace g = gearbox;
namespace v = vehicle_record;
using ppc_ops::Fabs;
using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmadds;
using ppc_ops::Fmsubs;
using ppc_ops::Fmuls;
using ppc_ops::Fnmsubs;

using vehicle_constants::kOne;
using vehicle_constants::kZero;

using guest_singles::Word;
using guest_singles::PutWord;
using guest_singles::Single;
using guest_singles::PutSingle;
using guest_singles::Byte;
using guest_singles::PutByte;
// Gear words hold -1 for reverse, so gear comparisons need this signed view. Read unsigned,
// reverse would compare above every forward gear.
int32_t Signed(uint8_t* base, uint32_t address) { return static_cast<int32_t>(Word(base, address)); }

// min(a, b) as the title takes it: a < b ? a : b.
double Min(double a, double b) { return a < b ? a : b; }

// The clutch engaged by one step, capped at the one word.
void EngageClutch(uint8_t* base, uint32_t vehicle, double one) {
    // VehicleUpdateGearbox can call this twice in one tick, before its decisions and again at its
    // end, so a clutch in gear may close by two steps. With a step of 0.25, 0.25 becomes 0.75.
    // Later tests compare the clutch with the one word for equality, which the cap makes
    // reachable.
    const double sum = Fadds(Single(base, vehicle + g::kClutch), Single(base, g::kClutchStep));
    PutSingle(base, vehicle + g::kClutch, sum < one ? sum : one);
}

// Each exit of VehicleUpdateGearbox passes through here, so a shift request or a suppression lasts
// for one step at most. A request that arrives while a timed change returns early is dropped, not
// queued.
void EndStep(uint8_t* base, uint32_t vehicle) {
    PutByte(base, vehicle + v::kShiftUpRequest, 0);
    PutByte(base, vehicle + v::kShiftDownRequest, 0);
    PutByte(base, vehicle + v::kAutoShiftSuppressed, 0);
}

// A gear change's timer and the gear's values, the change's bytes set. The
// shift durations' reciprocals are rewritten in the car data at every gear
// change, so the car data changes during a race, as the title has it.
void StartChange(uint8_t* base, uint32_t vehicle, uint32_t cd, double one) {
    // Both gears are read back from the record, so a caller must store kGear and kPreviousGear
    // first. The launch bytes must be settled by then too, since they pick the duration.
    const int32_t previous = Signed(base, vehicle + g::kPreviousGear);
    const bool low = Byte(base, vehicle + g::kLaunchLowRevs) != 0;
    // A launch does not open the clutch here, because the timer branch of VehicleUpdateGearbox
    // ramps it from the time left. The reciprocal goes to entry 0, the one that ramp reads, even
    // when the time came from kLaunchDuration. The ramp therefore spans exactly the chosen time.
    if (low || Byte(base, vehicle + g::kLaunchHighRevs) != 0) {
        const double t =
            low && previous == 0 ? Single(base, g::kLaunchDuration) : Single(base, cd + car_data::kShiftDurations);
        PutSingle(base, vehicle + g::kShiftTimer, t);
        PutSingle(base, cd + car_data::kShiftDurationsInverse, Fdivs(one, t));
    } else {
        PutWord(base, vehicle + g::kClutch, Word(base, kZero));
        // A change into neutral has no timed phase. The clutch has just been opened, and with the
        // timer at zero the following ticks close it again step by step.
        if (Signed(base, vehicle + g::kGear) == 0) {
            PutWord(base, vehicle + g::kShiftTimer, Word(base, kZero));
        } else {
            // The duration belongs to the gear being left. Reverse is left only for neutral, which
            // the branch above takes, so an index of -1 does not reach this table.
            const uint32_t at = 4 * static_cast<uint32_t>(previous);
            const uint32_t duration = Word(base, cd + car_data::kShiftDurations + at);
            PutWord(base, vehicle + g::kShiftTimer, duration);
            PutSingle(base, cd + car_data::kShiftDurationsInverse + at,
                      Fdivs(one, ppc_ops::SingleBitsToDouble(duration)));
        }
    }
    // This reads kGear again, so it has to follow the store of the new gear.
    VehicleSetGearValues(base, vehicle);
    // VehicleUpdateGearbox clears both bytes when it starts, so they stand from the tick of the
    // change until the next update.
    PutByte(base, vehicle + g::kGearChanged, 1);
    PutByte(base, vehicle + g::kGearChangedTwin, 1);
}

// A change from `from` to `to` without the shift word (pulling away,
// reverse, neutral).
void ChangeTo(uint8_t* base, uint32_t vehicle, uint32_t cd, double one, int32_t from, int32_t to) {
    PutWord(base, vehicle + g::kGear, static_cast<uint32_t>(to));
    PutWord(base, vehicle + g::kPreviousGear, static_cast<uint32_t>(from));
    PutWord(base, vehicle + g::kChange2260, Word(base, kZero));
    StartChange(base, vehicle, cd, one);
}

// An up- or downshift by one.
void Shift(uint8_t* base, uint32_t vehicle, uint32_t cd, double one, int32_t from, int32_t by) {
    PutWord(base, vehicle + g::kGear, static_cast<uint32_t>(from + by));
    PutWord(base, vehicle + v::kGearbox2272, Word(base, g::kShiftWordSource));
    PutWord(base, vehicle + g::kPreviousGear, static_cast<uint32_t>(from));
    PutWord(base, vehicle + g::kChange2260, Word(base, kZero));
    StartChange(base, vehicle, cd, one);
}

// The variable ratio of a single-gear car and its values.
void UpdateVariableRatio(uint8_t* base, uint32_t vehicle, uint32_t cd, uint32_t scratch, double one, double zero) {
    // Entry 1 is the ratio for full throttle and entry 8 the one for none. The clamp below takes
    // entry 8 as the smaller number. With lo 3, hi 0.5 and a throttle of 0.6, x is 3 - 2.5 * 0.4 =
    // 2.
    const double lo = Single(base, cd + car_data::kGearRatios + 4), hi = Single(base, cd + car_data::kGearRatios + 32);
    const double final_drive = Single(base, cd + car_data::kFinalDrive);
    double ratio = lo;
    // In neutral and reverse the ratio is simply lo. Storing it also gives the limits on the next
    // forward step a value to work from, as those limits are multiples of the stored ratio and
    // would hold a zero at zero.
    if (Signed(base, vehicle + g::kGear) > 0) {
        const double throttle = Single(base, vehicle + v::kThrottle);
        double x;
        if (throttle == zero && Single(base, vehicle + g::kEngineRpm) < Single(base, g::kCvtIdleRpm))
            x = lo;
        else
            x = Fmadds(ppc_ops::Fsubs(hi, lo), ppc_ops::Fsubs(one, throttle), lo);
        double c = hi > x ? hi : Min(lo, x);
        const double wheel = Single(base, vehicle + v::kDrivenWheelSpeed);
        // The test for a speed above one also keeps a wheel at rest out of this division. The
        // result replaces the target only when it lies between hi and x, so it can lower the ratio
        // but not raise it.
        if (wheel > one) {
            const double v = Fdivs(Fmuls(Single(base, g::kCvtTopRpm), Single(base, cd + car_data::kTopEngineRpm)),
                                   Fmuls(final_drive, wheel));
            if (v <= x && v >= hi) c = Min(x, v);
        }
        const double floor =
            Fmuls(Single(base, g::kCvtIdleFloor),
                  Fmuls(Fdivs(Single(base, cd + car_data::kIdleEngineSpeed), Fabs(Fmuls(final_drive, wheel))),
                        Single(base, cd + car_data::kMaxEngineSpeed)));
        // The comparison becomes an integer that is converted to floating point, which is why the
        // two scratch words are written. When the floor is above c the target is that converted 1,
        // not the floor's own value.
        const uint32_t above = floor > c ? 1 : 0;
        PutWord(base, scratch + g::kConvertHigh, 0);
        PutWord(base, scratch + g::kConvertLow, above);
        const double q = above != 0 ? 1.0 : c;
        const double p = Single(base, vehicle + g::kCvtRatio);
        // The new ratio stays between two multiples of the last one. Multiplying by a negative
        // ratio reverses their order, hence the swap. With multiples of 0.9 and 1.1, a last ratio
        // of 2 and a target of 3, the result is 2.2.
        const bool rising = p > zero;
        const double a = Single(base, rising ? g::kCvtFallLimit : g::kCvtRiseLimit);
        const double b = Single(base, rising ? g::kCvtRiseLimit : g::kCvtFallLimit);
        const double ap = Fmuls(a, p);
        ratio = ap > q ? ap : Min(Fmuls(b, p), q);
    }
    PutSingle(base, vehicle + g::kCvtRatio, ratio);
    // These are the words VehicleSetGearValues writes, here with the variable ratio. If a gear
    // change starts later in the same tick, StartChange calls that function and the table's ratio
    // replaces this one until the next update.
    PutWord(base, vehicle + v::kGearValue2324, Word(base, vehicle + g::kShaftInertia));
    PutSingle(base, vehicle + g::kDrivelineInertia,
              Fadds(Single(base, vehicle + g::kShaftInertia), Single(base, vehicle + g::kDrivenAxleInertia)));
    PutWord(base, vehicle + v::kGearValue2320, Word(base, kZero));
    PutSingle(base, vehicle + g::kTotalRatio, Fabs(Fmuls(final_drive, ratio)));
    PutSingle(base, vehicle + g::kGearEfficiency,
              Fmuls(Single(base, cd + car_data::kGearEfficiencies + 4), Single(base, cd + car_data::kEfficiencyScale)));
}

double Spin(uint8_t* base, uint32_t vehicle, uint32_t w) {
    return Single(base, vehicle + v::Wheel(w) + g::kWheelSpeed);
}

// The exchange lets one caller through, so the message appears once even if several threads meet a
// large count.
std::atomic<bool> g_gear_count_logged{false};

}  // namespace

// Loops and table indexes built on the gear count should use this result, not the car data's word.
// The comparison is unsigned, so a word with its top bit set is capped as well. Zero passes
// through unchanged.
uint32_t GearboxGearCount(uint32_t gear_count) {
    if (gear_count <= g::kMaxGears) return gear_count;
    if (!g_gear_count_logged.exchange(true))
        base::Log(base::LogLevel::kError,
                  "Vehicle gearbox: the car data's gear count {} is above {}; the gearbox uses {} gears", gear_count,
                  g::kMaxGears, g::kMaxGears);
    return g::kMaxGears;
}

void VehicleSetGearValues(uint8_t* base, uint32_t vehicle) {
    QEL_LOG_ONCE("sub_820B3C90 Vehicle::SetGearValues");
    const uint32_t cd = Word(base, vehicle + v::kCarData);
    const int32_t gear = Signed(base, vehicle + g::kGear);
    // The ratio and efficiency tables keep reverse at entry 0 and first gear at entry 1. Gear -1
    // reads offset 0, gear 3 reads offset 12, and neutral borrows first gear's entry at offset 4.
    // The absolute value below makes the total ratio positive for reverse too.
    const int32_t k = gear == -1 ? 0 : gear == 0 ? 1 : gear;
    const uint32_t at = 4 * static_cast<uint32_t>(k);
    PutWord(base, vehicle + v::kGearValue2324, Word(base, vehicle + g::kShaftInertia));
    PutWord(base, vehicle + v::kGearValue2320, Word(base, kZero));
    PutSingle(base, vehicle + g::kDrivelineInertia,
              Fadds(Single(base, vehicle + g::kDrivenAxleInertia), Single(base, vehicle + g::kShaftInertia)));
    PutSingle(base, vehicle + g::kTotalRatio,
              Fabs(Fmuls(Single(base, cd + car_data::kGearRatios + at), Single(base, cd + car_data::kFinalDrive))));
    PutSingle(
        base, vehicle + g::kGearEfficiency,
        Fmuls(Single(base, cd + car_data::kEfficiencyScale), Single(base, cd + car_data::kGearEfficiencies + at)));
}

// Derives the per-car values the other functions read: driven radius and inertias first, then the
// gear's values, the upshift speeds and the launch speed. The shift scan needs the radius, and
// VehicleSetGearValues needs both inertias, so this order matters. The launch speed is also
// returned, for the adapter to leave in f1.
double VehicleSetUpGearing(uint8_t* base, uint32_t vehicle, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820B4AA8 Vehicle::SetUpGearing");
    const uint32_t cd = Word(base, vehicle + v::kCarData);
    const uint32_t front = cd + car_data::kFrontAxle, rear = cd + car_data::kRearAxle;
    const uint32_t layout = Word(base, vehicle + v::kDriveLayout);
    // Layout 0 drives the front axle and 1 the rear. Any other value drives both, taking the rear
    // radius and the mean of the two wheel inertias.
    if (layout == 0 || layout == 1) {
        const uint32_t axle = layout == 0 ? front : rear;
        PutWord(base, vehicle + g::kDrivenWheelRadius, Word(base, axle + axle_params::kWheelRadius));
        PutWord(base, vehicle + g::kDrivenAxleInertia, Word(base, axle + axle_params::kWheelInertia));
    } else {
        PutWord(base, vehicle + g::kDrivenWheelRadius, Word(base, rear + axle_params::kWheelRadius));
        PutSingle(base, vehicle + g::kDrivenAxleInertia,
                  Fmuls(Single(base, g::kHalf), Fadds(Single(base, rear + axle_params::kWheelInertia),
                                                      Single(base, front + axle_params::kWheelInertia))));
    }
    const double final_drive = Single(base, cd + car_data::kFinalDrive);
    // The factor is multiplied by the final drive twice, with a rounding after each product.
    // Squaring the final drive first could change the last bit.
    PutSingle(base, vehicle + g::kShaftInertia,
              Fmuls(Fmuls(Single(base, cd + car_data::kShaftInertiaFactor), final_drive), final_drive));
    VehicleSetGearValues(base, vehicle);

    const double one = Single(base, kOne);
    // Dividing by the radius turns a road speed into a wheel's angular speed. The upshift speeds
    // are stored in that unit because VehicleUpdateGearbox compares them with wheel speeds.
    const double inv = Fdivs(one, Single(base, vehicle + g::kDrivenWheelRadius));
    const uint32_t gears = GearboxGearCount(Word(base, cd + car_data::kGearCount));
    // upshift_speed[g], g = 0 ... gear_count. An eight-gear car's [8] lands
    // on +2664, the surface tables' ready byte and the three bytes after it,
    // as the title has it; the top gear's word is never read as a shift point.
    PutWord(base, vehicle + v::kUpshiftSpeed, Word(base, kZero));
    PutSingle(base, vehicle + v::kUpshiftSpeed + 4 * gears, Fmuls(Single(base, g::kScanTop), inv));
    // For each gear below the top, the scan raises the road speed until the next gear would pull
    // harder or the engine passes its shift limit. A gear for which neither happens before
    // kScanTop keeps the word it already had.
    for (uint32_t gear = 1; gear < gears; ++gear) {
        const double efficiency_scale = Single(base, cd + car_data::kEfficiencyScale);
        const double ratio = Single(base, cd + car_data::kGearRatios + 4 * gear);
        const double next_ratio = Single(base, cd + car_data::kGearRatios + 4 * (gear + 1));
        // The speed is built by repeated single-precision additions. Computing it as an index
        // times the step would round differently and could move a shift point.
        for (double speed = Single(base, kZero); speed < Single(base, g::kScanTop);
             speed = Fadds(speed, Single(base, g::kScanStep))) {
            const double w = Fmuls(speed, inv);
            const double n = Fmuls(Fmuls(Fdivs(one, Single(base, cd + car_data::kMaxEngineSpeed)), w),
                                   Single(base, g::kEngineScale));
            const double rg = Fmuls(ratio, final_drive);
            const double ng = Fmuls(n, rg);
            bool hit = ng > Fmuls(Single(base, cd + car_data::kTopEngineSpeed), Single(base, g::kShiftRevs));
            if (!hit) {
                // Each lookup leaves its index words on the guest stack below scratch. The order
                // of the two calls, and leaving both out when the rev limit is hit, therefore
                // affect guest memory as well as the result.
                const double tg = VehicleEngineTorque(base, vehicle, ng, scratch);
                const double rn = Fmuls(next_ratio, final_drive);
                const double tn = VehicleEngineTorque(base, vehicle, Fmuls(n, rn), scratch);
                // The pull in a gear is torque times efficiency times overall ratio. With torques
                // of 200 and 300, efficiencies of 1 and ratios of 6 and 4.5, the sides are 1200
                // and 1350 before the next gear's factor is applied.
                const double fg = Fmuls(
                    Fmuls(tg, Fmuls(Single(base, cd + car_data::kGearEfficiencies + 4 * gear), efficiency_scale)), rg);
                const double fn =
                    Fmuls(Fmuls(Fmuls(tn, Fmuls(Single(base, cd + car_data::kGearEfficiencies + 4 * (gear + 1)),
                                                efficiency_scale)),
                                rn),
                          Single(base, g::kNextGearFactor));
                hit = fg < fn;
            }
            if (hit) {
                PutSingle(base, vehicle + v::kUpshiftSpeed + 4 * gear, w);
                break;
            }
        }
    }

    PutSingle(base, vehicle + g::kRotatingInertia,
              Fadds(Single(base, cd + car_data::kExtraRotatingInertia),
                    Fadds(Single(base, cd + car_data::kEngineInertia), Single(base, cd + car_data::kEngineInertia2))));
    double best = Single(base, kZero);
    uint32_t peak = 0;
    // The strict comparison keeps the first of several equal peaks. A curve with no point above
    // zero leaves the peak at index 0.
    for (uint32_t i = 0; i < g::kTorquePeakPoints; ++i) {
        const double point = Single(base, cd + car_data::kTorqueCurve + 4 * i);
        if (point > best) {
            best = point;
            peak = i;
        }
    }
    PutWord(base, scratch + g::kConvertHigh, 0);
    PutWord(base, scratch + g::kConvertLow, peak);
    const double peak_speed = Fmuls(Single(base, g::kPeakSpeedScale), static_cast<double>(peak));
    PutSingle(base, vehicle + g::kPeakTorqueSpeed, peak_speed);
    // The second product is rounded by itself, while the first is fused with the addition and
    // rounded once. Splitting the fused step could change the stored word.
    const double launch = Fmadds(Single(base, cd + car_data::kIdleEngineSpeed), Single(base, g::kIdleFactor2292),
                                 Fmuls(Single(base, g::kPeakFactor2292), peak_speed));
    PutSingle(base, vehicle + g::kLaunchSpeed2292, launch);
    return launch;
}

// A tick runs in a fixed order: variable ratio, early exits for held or settled states, the
// running change, then a new decision and the closing clutch step. `manual` only stops the shifts
// chosen by speed; the request bytes work in either mode.
void VehicleUpdateGearbox(uint8_t* base, uint32_t vehicle, bool manual, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820B4CF0 Vehicle::UpdateGearbox");
    const uint32_t cd = Word(base, vehicle + v::kCarData);
    const double one = Single(base, kOne), zero = Single(base, kZero);
    const uint32_t zero_word = Word(base, kZero), one_word = Word(base, kOne);
    PutByte(base, vehicle + g::kGearChanged, 0);
    PutByte(base, vehicle + g::kGearChangedTwin, 0);
    const uint32_t gears = GearboxGearCount(Word(base, cd + car_data::kGearCount));
    // This comes before the early exits, so a single-gear car's ratio follows the throttle even
    // while a change is being timed. It uses the gear left by the previous tick.
    if (gears == 1) UpdateVariableRatio(base, vehicle, cd, scratch, one, zero);

    const auto end = [&] { EndStep(base, vehicle); };
    const double throttle = Single(base, vehicle + v::kThrottle);
    const double reverse = Single(base, vehicle + v::kReverseThrottle);
    const double brake = Single(base, vehicle + v::kBrake);
    // Only the clutch and the gear are written. The timer, the previous gear and the gear's ratio
    // values stay as they were.
    if (Byte(base, vehicle + g::kHoldAtRest) != 0) {
        PutWord(base, vehicle + g::kClutch, zero_word);
        PutWord(base, vehicle + g::kGear, 0);
        return end();
    }
    // Reverse is engaged and still wanted, so nothing is left to decide and the stall check
    // further down is not reached.
    if (reverse != zero && Signed(base, vehicle + g::kGear) == -1 && Single(base, vehicle + g::kClutch) == one)
        return end();
    if (brake != zero && throttle != zero && Signed(base, vehicle + g::kGear) == 0) {
        PutWord(base, vehicle + g::kClutch, zero_word);
        return end();
    }

    const double timer = Single(base, vehicle + g::kShiftTimer);
    if (timer > zero) {
        const double t = ppc_ops::Fsubs(timer, Single(base, vehicle + v::kDt));
        PutSingle(base, vehicle + g::kShiftTimer, t);
        const int32_t previous = Signed(base, vehicle + g::kPreviousGear);
        const int32_t gear = Signed(base, vehicle + g::kGear);
        // A change out of neutral is abandoned when the engine is nearly stopped and neither pedal
        // asks for drive. The car returns to neutral with the clutch closed and both launch bytes
        // cleared, so the next launch picks its duration afresh.
        if (Single(base, vehicle + g::kEngineRpm) < Single(base, g::kStallRpm) && throttle == zero &&
            reverse == zero && previous == 0) {
            PutWord(base, vehicle + g::kShiftTimer, zero_word);
            PutByte(base, vehicle + g::kLaunchLowRevs, 0);
            PutByte(base, vehicle + g::kLaunchHighRevs, 0);
            PutWord(base, vehicle + g::kGear, 0);
            PutWord(base, vehicle + g::kClutch, one_word);
            return end();
        }
        // A finished change does not return: it goes on to the decisions below with the clutch
        // closed, so another shift can start in the same tick. A timer of 0.01 with a time step of
        // 0.02 ends here at -0.01, and zero is stored.
        if (t <= zero) {
            PutWord(base, vehicle + g::kShiftTimer, zero_word);
            PutByte(base, vehicle + g::kLaunchLowRevs, 0);
            PutWord(base, vehicle + g::kClutch, one_word);
            PutByte(base, vehicle + g::kLaunchHighRevs, 0);
        } else if (previous == 0) {
            // The clutch closes linearly as the time runs out. For a duration of 0.5 the stored
            // reciprocal is 2, so with 0.125 left the clutch is 1 - 2 * 0.125 = 0.75.
            PutSingle(base, vehicle + g::kClutch,
                      Fnmsubs(Single(base, cd + car_data::kShiftDurationsInverse), t, one));
            return end();
        } else if (previous > gear) {
            // On the way down the clutch stays open until the engine has revved past a fraction of
            // its top speed or the timer ends, whichever comes first.
            if (Single(base, vehicle + g::kEngineAngularSpeed) >
                Fmuls(Single(base, g::kDownshiftRevs), Single(base, cd + car_data::kTopEngineRpm))) {
                PutWord(base, vehicle + g::kShiftTimer, zero_word);
                PutWord(base, vehicle + g::kClutch, one_word);
            }
            return end();
        } else if (previous != gear) {
            const double ratio = Fmuls(Single(base, cd + car_data::kGearRatios + 4 * static_cast<uint32_t>(gear)),
                                       Single(base, cd + car_data::kFinalDrive));
            // On the way up the clutch closes early once the engine has dropped below the speed
            // the new gear gives it. With wheels at 50 and an overall ratio of 4 that is 200: an
            // engine at 210 waits, one at 195 closes the clutch.
            if (Fmuls(Fabs(ratio), Single(base, vehicle + v::kDrivenWheelSpeed)) >
                Single(base, vehicle + g::kEngineAngularSpeed)) {
                PutWord(base, vehicle + g::kShiftTimer, zero_word);
                PutWord(base, vehicle + g::kClutch, one_word);
            }
            return end();
        }
    }

    // Decision inputs.
    const int32_t gear = Signed(base, vehicle + g::kGear);
    double up = 0.0, down = 0.0;
    // Neutral and reverse have no shift points, and the guard keeps gear - 1 from indexing before
    // the table.
    if (gear >= 1) {
        up = Single(base, vehicle + v::kUpshiftSpeed + 4 * static_cast<uint32_t>(gear));
        // The downshift point is a fraction of the speed at which the gear below shifts up, and
        // that gap stops the box from hunting between two gears. If second shifts up at 80 and the
        // fraction is 0.7, third drops back below 56. First gear uses entry 0, the zero word, so
        // it shifts down only when the wheels turn backwards.
        down = Fmuls(Single(base, g::kDownshiftFraction),
                     Single(base, vehicle + v::kUpshiftSpeed + 4 * static_cast<uint32_t>(gear - 1)));
    }
    const uint32_t layout = Word(base, vehicle + v::kDriveLayout);
    double speed;
    if (layout == 0)
        speed = Fmuls(Fadds(Spin(base, vehicle, 0), Spin(base, vehicle, 1)), Single(base, g::kHalf));
    else if (layout == 1)
        speed = Fmuls(Fadds(Spin(base, vehicle, 2), Spin(base, vehicle, 3)), Single(base, g::kHalf));
    else
        speed = Fmuls(Single(base, g::kQuarter),
                      Fadds(Fadds(Fadds(Spin(base, vehicle, 3), Spin(base, vehicle, 2)), Spin(base, vehicle, 1)),
                            Spin(base, vehicle, 0)));
    const uint32_t first = layout == 1 ? 2 : 0, last = layout == 0 ? 2 : 4;
    // One title word has three uses: the slip value that leaves a wheel out of the average, the
    // ground velocity below which first gear counts as rolling back, and the drive direction
    // stored for reverse.
    const double clamp = Single(base, g::kReverseFactor);
    double sum = zero;
    uint32_t count = 0;
    for (uint32_t w = first; w < last; ++w) {
        const double slip = Single(base, vehicle + v::Wheel(w) + g::kLongitudinalSlip);
        if (slip == clamp) continue;
        sum = Fadds(slip, sum);
        ++count;
    }
    double average = one;
    // With every driven wheel left out the average stays at one, which avoids a division by zero,
    // and the scratch words are not written.
    if (count != 0) {
        PutWord(base, scratch + g::kConvertHigh, 0);
        PutWord(base, scratch + g::kConvertLow, count);
        average = Fdivs(sum, static_cast<double>(count));
    }
    const bool suppressed = Byte(base, vehicle + v::kAutoShiftSuppressed) != 0;
    bool up_blocked = true, down_blocked = true;
    if (gear >= 1 && !manual && !suppressed) {
        // The clutch is sampled before the engagement step below. Moving this after it would let a
        // speed-chosen shift start one tick earlier. An upshift also needs the average slip to be
        // under the limit, so spinning wheels alone do not trigger one.
        const bool clutch_open = Single(base, vehicle + g::kClutch) != one;
        if (speed > up) up_blocked = clutch_open || Single(base, g::kSlipLimit) <= average;
        if (down > speed) down_blocked = clutch_open;
    }

    // Clutch engagement.
    const double idle = Single(base, cd + car_data::kIdleEngineSpeed);
    // When no automatic downshift will come, braking to low engine speed in second or above opens
    // the clutch instead of dragging the engine down further.
    if (gear >= 2 && brake != zero &&
        Single(base, vehicle + g::kEngineSpeed) <= Fmuls(Single(base, g::kReleaseIdle), idle) &&
        (manual || suppressed))
        PutWord(base, vehicle + g::kClutch, zero_word);
    else
        EngageClutch(base, vehicle, one);

    // An upshift wins over a downshift when both are due. At the top gear this branch is still
    // taken, so the downshift, reverse and stall checks are skipped for that step.
    if (!up_blocked || (gear > 0 && Byte(base, vehicle + v::kShiftUpRequest) != 0)) {
        // At the top gear the request is dropped and the final clutch step runs.
        if (gear < static_cast<int32_t>(gears)) {
            Shift(base, vehicle, cd, one, gear, +1);
            return end();
        }
    } else if (!down_blocked || (gear >= 2 && Byte(base, vehicle + v::kShiftDownRequest) != 0)) {
        // A request needs second gear or above, so the driver cannot ask for neutral this way.
        // Only the speed test can take first gear down to 0.
        Shift(base, vehicle, cd, one, gear, -1);
        return end();
    } else if (brake != zero && throttle != zero && gear == 0) {
        // Both pedals in neutral: the clutch stays open.
        PutWord(base, vehicle + g::kClutch, zero_word);
        PutWord(base, vehicle + g::kChange2260, zero_word);
    } else if (gear == 0 && throttle != zero) {
        // Pulling away, timed by the launch byte the engine speed picks.
        PutWord(base, vehicle + g::kChange2260, zero_word);
        PutWord(base, vehicle + g::kPreviousGear, 0);
        PutWord(base, vehicle + g::kGear, 1);
        const bool low_revs = Single(base, vehicle + g::kEngineSpeed) <=
                              Fmuls(Single(base, cd + car_data::kTopEngineSpeed), Single(base, g::kHalf));
        // Exactly one launch byte is set, and it must be set before StartChange reads it. At
        // exactly half the top engine speed the launch counts as low revs.
        PutByte(base, vehicle + g::kLaunchHighRevs, low_revs ? 0 : 1);
        PutByte(base, vehicle + g::kLaunchLowRevs, low_revs ? 1 : 0);
        StartChange(base, vehicle, cd, one);
        return end();
    } else {
        const double ground = Single(base, vehicle + v::kGroundVelocity);
        // From neutral, reverse engages at any speed. From a forward gear it waits until the
        // ground velocity is below one.
        if ((gear == 0 || one > ground) && reverse != zero) {
            // Into reverse, unless already there.
            if (gear != -1) {
                ChangeTo(base, vehicle, cd, one, gear, -1);
                return end();
            }
        } else {
            // Stall protection: neutral when the engine falls below idle
            // with the clutch closed and no throttle for the gear's way.
            bool roll_back = true;
            // A clutch that is still closing skips this check, so low revs during engagement do
            // not throw the car back into neutral.
            if (gear != 0 && Single(base, vehicle + g::kClutch) == one &&
                Fmuls(Single(base, g::kStallIdle), idle) > Single(base, vehicle + g::kEngineSpeed)) {
                if (throttle == zero || (gear == -1 && reverse == zero)) {
                    ChangeTo(base, vehicle, cd, one, gear, 0);
                    return end();
                }
                roll_back = gear != -1;
            }
            // Rolling back in first gear: neutral.
            if (roll_back && gear == 1 && clamp > ground) {
                ChangeTo(base, vehicle, cd, one, 1, 0);
                return end();
            }
        }
    }

    // The final clutch step.
    if (layout == 0 || Signed(base, vehicle + g::kGear) < 1) return end();
    if (Single(base, vehicle + v::kHandbrake) > zero && throttle == zero) {
        PutWord(base, vehicle + g::kClutch, zero_word);
        return end();
    }
    EngageClutch(base, vehicle, one);
    return end();
}

void VehicleShiftGears(uint8_t* base, uint32_t vehicle, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820B6430 Vehicle::ShiftGears");
    const uint32_t cd = Word(base, vehicle + v::kCarData);
    // A single-gear car is never manual, whatever its automatic byte says.
    const bool manual = Word(base, cd + car_data::kGearCount) != 1 && Byte(base, vehicle + v::kAutomaticGearbox) == 0;
    // Lowering scratch by the frame size places the callee's scratch words where its own guest
    // stack frame would have them.
    VehicleUpdateGearbox(base, vehicle, manual, scratch - g::kUpdateGearboxFrame);
    // The gear is read after the update, so the drive direction matches a change made in this same
    // tick.
    const bool reversing = Signed(base, vehicle + g::kGear) == -1;
    PutSingle(base, vehicle + v::kDriveDirection, Single(base, reversing ? g::kReverseFactor : kOne));
}

namespace {

using guest::Low;

// The flush mode is cleared before any arithmetic, since flushing subnormals to zero could alter
// the words stored. Scratch is r1 lowered by the frame the guest function would open.
void AdaptSetUpGearing(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.f1 = VehicleSetUpGearing(base, Low(ctx.r3), Low(ctx.r1) - gearbox::kSetUpGearingFrame);
}

void AdaptShiftGears(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    VehicleShiftGears(base, Low(ctx.r3), Low(ctx.r1) - gearbox::kShiftGearsFrame);
}

}  // namespace
}  // namespace car_physics

// Only the two entry points are overridden here. VehicleUpdateGearbox and VehicleSetGearValues are
// reached through them as plain calls.
QEL_OVERRIDE(sub_820B4AA8, native_car_physics, (&car_physics::AdaptSetUpGearing))
QEL_OVERRIDE(sub_820B6430, native_car_physics, (&car_physics::AdaptShiftGears))
