// The car body's lifetime: the rigid body, the box shape and the collision
// object that Vehicle::CreateBody (sub_820B5670) and Vehicle::ResetBody
// (sub_820B5B08) give a vehicle record and Vehicle::DestroyBody (sub_820B0E70)
// takes away. The three are translated only (no switch of their own: each
// call they make goes through its callee's switch); what lives here is what
// the translated forms call when the title's data leaves them no sound way on.
#pragma once

#include <cstdint>

namespace car_physics {

namespace body_lifetime {

// The blocks the set-up asks operator new for.
inline constexpr uint32_t kBodyBlockSize = 528;
inline constexpr uint32_t kShapeBlockSize = 496;

// The set-up's own words of the title's constant page.
inline constexpr uint32_t kWheelMassScale = 0x820021E8u;   // total_mass's wheel-mass factor
inline constexpr uint32_t kAngularLimit = 0x820021F8u;     // the body's max_angular_speed
inline constexpr uint32_t kObjectWord224 = 0x82002208u;    // the collision object's +224
inline constexpr uint32_t kSizeY = 0x82002968u;            // y of the object's size; value_2940's factor
inline constexpr uint32_t kSpeedLimit = 0x8200297Cu;       // the body's max_speed (moved as a word)
inline constexpr uint32_t kMassScale = 0x82002980u;        // value_2968 and value_2972
inline constexpr uint32_t kLoadScale = 0x82002A88u;        // the drag terms' divisor
inline constexpr uint32_t kGravityY = 0x82002A8Cu;         // y of the body's gravity (moved as a word)
inline constexpr uint32_t kHalf = 0x82001BE4u;             // value_2936's factor

// The group bits both set-ups give the collision object besides the value.
inline constexpr uint32_t kVehicleGroups = 0x07000000u;
inline constexpr uint32_t kGroup252Cleared = 0x01000000u;

}  // namespace body_lifetime

// operator new gave 0 for one of the set-up's blocks: logs "<function>: the
// title's operator new gave no memory for the <what> (<size> bytes asked);
// ending the title" (error level and standard error) and ends the process.
[[noreturn]] void EndForNoBodyMemory(const char* function, const char* what, uint32_t size);

// Vehicle::ResetBody found no body (+336 = 0): logs one warning for the
// process; the caller then allocates the body as Vehicle::CreateBody does.
void ReportResetWithoutBody(uint32_t vehicle);

}  // namespace car_physics
