// The vehicle step's own pieces: the step's opening (`Vehicle::BeginStep`,
// native behind native_car_physics) and the guard the translated step asks
// before it touches a vehicle. The step itself is translated only: it reaches
// each sub-step through the sub-step's guest entry, whose override reads the
// switch at that moment.
#pragma once

#include <cstdint>

#include "car_physics/vehicle_record.h"

namespace car_physics {

namespace vehicle_step {
// The step's stack frame (r29 to r31 and LR saved).
inline constexpr uint32_t kStepFrame = 112;
// The frame the translated `Vehicle::BeginStep` opens (r31 and LR saved).
inline constexpr uint32_t kBeginStepFrame = 96;
// The axle record word that every step clears.
inline constexpr uint32_t kAxleStepWord = 116;
// The axle-record fields the step copies from the car data.
inline constexpr uint32_t kFrontAxleValue = 2000;  // front axle record +112, a word
inline constexpr uint32_t kRearAxleValue = 2128;   // rear axle record +112, f32
inline constexpr uint32_t kCarDataFrontValue = 140;
inline constexpr uint32_t kCarDataRearValue = 144;
// The collision object's field that gets minus the smallest suspension travel.
inline constexpr uint32_t kObjectClearance = 144;
// A wheel block's anti-lock release count, zeroed before the sub-step group.
using vehicle_record::wheel::kAntilockReleases;
// The title's starting value of the smallest-travel search.
inline constexpr uint32_t kTravelStart = 0x82001BDCu;
}  // namespace vehicle_step

// `Vehicle::BeginStep` (0x820AFAE8): dt and the rate, the five force
// accumulators from V0, the two step words from K34, each axle record's
// +116 cleared and the step counter advanced. Returns vehicle + 2608, the
// r3 the translated body leaves.
uint32_t VehicleBeginStep(uint8_t* base, uint32_t vehicle, double dt);

// Whether the step may run on the vehicle: its car data (+272) and rigid
// body (+336) are both set. A vehicle without either is reported once (per
// vehicle record) and not stepped.
bool VehicleStepReady(uint8_t* base, uint32_t vehicle);

}  // namespace car_physics
