// The rest hold, once per vehicle step before the brake, tyre and
// drivetrain group: it decides whether the car stands still and, while it
// does, cancels its horizontal velocity and spin, stops the wheels and puts
// the gearbox in neutral.
#pragma once

#include <cstdint>

#include "car_physics/vehicle_record.h"

namespace car_physics {

namespace at_rest {
// The translated frame; the velocity and spin handed to the body's setters
// and the contact test's two vectors lie in it.
inline constexpr uint32_t kFrame = 192;
inline constexpr uint32_t kVelocity = 80, kSpin = 96, kCentre = 112, kOffset = 128;
// Title words.
inline constexpr uint32_t kStrengthLimit = 0x82002A20u;  // a contact weaker than this may hold the car
inline constexpr uint32_t kStandstillSpeed = 0x82002A1Cu;
// Vehicle fields (vehicle_record.h's).
using vehicle_record::kGear;
using vehicle_record::kPreviousGear;
using vehicle_record::kHoldAtRest;
using vehicle_record::kAtRest;
// Wheel block words stopped by the hold, in the order they are written.
inline constexpr uint32_t kStoppedWheelWords[] = {
    vehicle_record::wheel::kWheelSpeed, vehicle_record::wheel::kWheelMomentum,
    vehicle_record::wheel::kLongitudinalForce, vehicle_record::wheel::kLateralForce};
// Rigid body fields.
inline constexpr uint32_t kBodyVelocity = 32, kBodyAngularVelocity = 96, kBodyAngularMomentum = 400;
inline constexpr uint32_t kContactMask = 3;  // contacts whose word +4 has bit 0 or bit 1
}  // namespace at_rest

// sub_820B2808 Vehicle::UpdateAtRest(r3 vehicle), scratch = r1 - 192.
// Returns what the translated form leaves in r3 and writes its f1 to *f1
// (left alone where the translated form leaves f1 as it came).
uint32_t VehicleUpdateAtRest(uint8_t* base, uint32_t vehicle, uint32_t scratch, double* f1);

}  // namespace car_physics
