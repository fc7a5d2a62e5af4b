// The tyres' wear, once per tick near the end of the step: each wheel's wear
// from its slip speed, load and surface, shared between the four wheels, and
// each axle's grip factor from its wear; with the surface wear factor under a
// wheel that the wear reads.
#pragma once

#include <cstdint>

#include "car_physics/vehicle_record.h"

namespace car_physics {

namespace tire_wear {
// The frame the translated wear opens; the four wheels' rates at +80 to +95.
inline constexpr uint32_t kFrame = 112;
inline constexpr uint32_t kRates = 80;

// Vehicle fields beyond vehicle_record.h's.
inline constexpr uint32_t kBrakeGripOption = 2383;  // u8
// Wheel block fields, the shared ones named from vehicle_record::wheel.
inline constexpr uint32_t kSurfaceKind = 176;  // u32
inline constexpr uint32_t kSurfaceWear = 188;
using vehicle_record::wheel::kSlipSpeed;
// Tyre data (the car data's axle block) fields.
inline constexpr uint32_t kWearRate = 180;
inline constexpr uint32_t kWornGripLoss = 184;
inline constexpr uint32_t kGripLevel0 = 188;
inline constexpr uint32_t kGripLevel1 = 192;
// Axle record field.
inline constexpr uint32_t kWearGrip = 96;
// Surface record field read here, and the table's entries per axle.
inline constexpr uint32_t kSurfaceWearFactor = 16;
inline constexpr uint32_t kSurfaceTableEntries = 64;

// Title words.
inline constexpr uint32_t kRateScale = 0x82002A44u;
inline constexpr uint32_t kRateFinalScale = 0x82001FBCu;
inline constexpr uint32_t kRateLimit = 0x82002204u;
inline constexpr uint32_t kModeTwoFactor = 0x8200299Cu;
inline constexpr uint32_t kModeOneFactor = 0x820029A0u;
inline constexpr uint32_t kShareScale = 0x82002968u;
inline constexpr uint32_t kAxleWearScale = 0x82001BE4u;
inline constexpr uint32_t kBrakeGripFactor = 0x82002A40u;
}  // namespace tire_wear

// sub_820B0610 Vehicle::SurfaceValue16(r3 vehicle, r4 wheel) -> f1: the wear
// factor of the surface record under the wheel (the one word without a
// record), its word copied into the wheel's surface_wear. A surface kind
// that indexes past the 64-entry table counts as no record, with a warning.
double VehicleSurfaceValue16(uint8_t* base, uint32_t vehicle, uint32_t wheel);

// The surface table's slot for a wheel's kind, or false (with a rate-limited
// warning naming the kind) when 32 x axle + kind is 64 or more.
bool SurfaceTableSlot(uint32_t wheel, uint32_t kind, uint32_t* slot);
// The rate-limited warning of a wheel's kind past the table, which the
// translated look-up writes too.
void ReportSurfaceKindPastTable(uint32_t wheel, uint32_t kind);

// sub_820B39C8 Vehicle::UpdateTireWear(r3 vehicle): tire_wear of the four
// wheels and wear_grip of the two axles. f1_out receives what the translated
// form leaves in f1: the last surface value it asked (untouched when the wear
// is off or every tyre is worn out).
void VehicleUpdateTireWear(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1_out);

}  // namespace car_physics
