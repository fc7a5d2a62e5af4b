// The tyre wear and the surface wear factor it reads, natively, with the
// wear's override (the surface value has none: its native is called by the
// native wear only). Values are held as the guest's floating-point registers
// hold them and every operation is one guest instruction's rounding; the four
// rates go through the guest frame slots the translated form uses.
#include "car_physics/tire_wear.h"

#include <atomic>

#include <fmt/format.h>

#include "base/log.h"
#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "car_physics/surface_values.h"
#include "car_physics/vehicle_record.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"

namespace car_physics {
namespace {

namespace v = vehicle_record;
namespace tw = tire_wear;
using ppc_ops::Fadds;
using ppc_ops::Fmadds;
using ppc_ops::Fmuls;
using ppc_ops::Frsp;

using vehicle_constants::kOne;
using vehicle_constants::kZero;
// Lines about kinds past the table before they are no longer logged.
constexpr uint32_t kReportedKinds = 8;

using guest_singles::Word;
using guest_singles::PutWord;
using guest_singles::Single;
using guest_singles::PutSingle;
using guest_singles::Byte;

}  // namespace

// qel-fix: the surface kind comes from the course mesh and the title uses it
// as an unchecked index into the 64-entry surface table, so a large kind
// reads a wild pointer and the grip or wear becomes garbage. A slot past the
// table counts as no record (the default), with a warning naming the kind;
// slots inside the table are read as the title reads them.
bool SurfaceTableSlot(uint32_t wheel, uint32_t kind, uint32_t* slot) {
    const uint64_t index = (wheel > 1 ? 32u : 0u) + static_cast<uint64_t>(kind);
    if (index < tw::kSurfaceTableEntries) {
        *slot = static_cast<uint32_t>(index);
        return true;
    }
    ReportSurfaceKindPastTable(wheel, kind);
    return false;
}

void ReportSurfaceKindPastTable(uint32_t wheel, uint32_t kind) {
    static std::atomic<uint32_t> reported{0};
    const uint32_t count = reported.fetch_add(1, std::memory_order_relaxed);
    if (count < kReportedKinds)
        base::WriteLogLine(base::LogLevel::kWarning, "qel",
                           fmt::format("car physics: surface kind {} under wheel {} is past the surface table; "
                                       "the default value stands",
                                       kind, wheel));
    else if (count == kReportedKinds)
        base::WriteLogLine(base::LogLevel::kWarning, "qel",
                           "car physics: further surface kinds past the surface table are not logged");
}

double VehicleSurfaceValue16(uint8_t* base, uint32_t vehicle, uint32_t wheel) {
    QEL_LOG_ONCE("sub_820B0610 Vehicle::SurfaceValue16");
    const uint32_t source = Word(base, SurfaceWordAddress(base, vehicle, wheel, tw::kSurfaceWearFactor, kOne));
    PutWord(base, vehicle + v::Wheel(wheel) + tw::kSurfaceWear, source);
    return ppc_ops::SingleBitsToDouble(source);
}

void VehicleUpdateTireWear(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1_out) {
    QEL_LOG_ONCE("sub_820B39C8 Vehicle::UpdateTireWear");
    const double one = Single(base, kOne), zero = Single(base, kZero);
    const uint32_t rates = scratch + tw::kRates;
    if (Word(base, vehicle + v::kWearMode) != 0) {
        for (uint32_t w = 0; w < v::kWheelCount; ++w) PutWord(base, rates + 4 * w, 0);
        const uint32_t mode = Word(base, vehicle + v::kWearMode);
        for (uint32_t w = 0; w < v::kWheelCount; ++w) {
            const uint32_t wheel = vehicle + v::Wheel(w);
            if (!(one > Single(base, wheel + v::wheel::kTireWear))) continue;
            const double surface = VehicleSurfaceValue16(base, vehicle, w);
            *f1_out = surface;
            const uint32_t tire = Word(base, vehicle + v::kWheelAxleData + 4 * w);
            double rate = Fmuls(Single(base, wheel + tw::kSlipSpeed), Single(base, wheel + v::wheel::kLoad));
            rate = Fmuls(rate, Single(base, tw::kRateScale));
            rate = Fmuls(rate, Single(base, vehicle + v::kWearScale));
            rate = Fmuls(rate, Single(base, vehicle + v::kDt));
            rate = Fmuls(rate, Single(base, tire + tw::kWearRate));
            rate = Fmuls(rate, surface);
            rate = Fmuls(rate, Single(base, tw::kRateFinalScale));
            const double limit = Single(base, tw::kRateLimit);
            if (zero > rate)
                rate = zero;
            else if (limit < rate)
                rate = limit;
            if (mode == 2)
                rate = Fmuls(rate, Single(base, tw::kModeTwoFactor));
            else if (mode == 1)
                rate = Fmuls(rate, Single(base, tw::kModeOneFactor));
            PutSingle(base, rates + 4 * w, rate);
        }
        // Every wheel gains the same share: the scaled sum of the four rates.
        double sum = Fadds(Single(base, rates), zero);
        for (uint32_t w = 1; w < v::kWheelCount; ++w) sum = Fadds(sum, Single(base, rates + 4 * w));
        const double share = Fmuls(Single(base, tw::kShareScale), sum);
        for (uint32_t w = 0; w < v::kWheelCount; ++w) {
            const uint32_t at = vehicle + v::Wheel(w) + v::wheel::kTireWear;
            const double wear = Fadds(Single(base, at), share);
            PutSingle(base, at, wear);
            if (wear > one) PutSingle(base, at, one);
        }
    } else {
        for (uint32_t w = 0; w < v::kWheelCount; ++w) PutSingle(base, vehicle + v::Wheel(w) + v::wheel::kTireWear, zero);
    }

    // Each axle's grip from its wear, by the tyre data and axle record of
    // its first wheel.
    for (uint32_t first = 0; first < v::kWheelCount; first += 2) {
        const uint32_t tire = Word(base, vehicle + v::kWheelAxleData + 4 * first);
        const uint32_t axle = Word(base, vehicle + v::kWheelAxle + 4 * first);
        const double worn = Fadds(Single(base, vehicle + v::Wheel(first) + v::wheel::kTireWear),
                                  Single(base, vehicle + v::Wheel(first + 1) + v::wheel::kTireWear));
        const double blend = Single(base, vehicle + v::kTireBlend);
        const double grip = Fmadds(ppc_ops::Fsubs(one, blend), Single(base, tire + tw::kGripLevel0),
                                   Fmuls(Single(base, tire + tw::kGripLevel1), blend));
        const double a = Fmuls(worn, Single(base, tw::kAxleWearScale));
        double fourth = Fmuls(Fmuls(a, a), Fmuls(a, a));
        if (Byte(base, vehicle + v::kWearKeepsGrip) != 0) fourth = zero;
        double wear_grip = grip;
        PutSingle(base, axle + tw::kWearGrip, wear_grip);
        if (Byte(base, vehicle + tw::kBrakeGripOption) != 0 && Single(base, vehicle + v::kBrake) > one) {
            wear_grip = Fmuls(grip, Single(base, tw::kBrakeGripFactor));
            PutSingle(base, axle + tw::kWearGrip, wear_grip);
        }
        const double kept = ppc_ops::Fnmsubs(Single(base, tire + tw::kWornGripLoss), fourth, one);
        PutSingle(base, axle + tw::kWearGrip, Fmuls(wear_grip, kept));
    }
}

namespace {

void AdaptUpdateTireWear(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    VehicleUpdateTireWear(base, guest::Low(ctx.r3), guest::Low(ctx.r1) - tire_wear::kFrame, &ctx.f1);
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820B39C8, native_car_physics, (&car_physics::AdaptUpdateTireWear))
