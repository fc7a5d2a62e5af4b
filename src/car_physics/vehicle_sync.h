// The vehicle's state from its rigid body: the body's axes, speed, angular
// velocity and world matrix, the wheels' mount and hub positions in the
// world, the axles' centres and track widths, and the matrix the car is drawn
// with.
#pragma once

#include <cstdint>

namespace car_physics {

// The frame the translated function opens; the native keeps its temporaries
// at the same offsets above scratch (+80 to +287).
inline constexpr uint32_t kSyncFromBodyFrame = 368;
// The return address of its draw-matrix product, the frame pacing's call site.
inline constexpr uint32_t kSyncFromBodyMultiplySite = 0x820B16ECu;

// sub_820B13C8 Vehicle::SyncFromBody(r3 vehicle). Returns the f1 the title
// leaves: the half factor at 0x82001BE4 as a double.
double VehicleSyncFromBody(uint8_t* base, uint32_t vehicle, uint32_t scratch);

}  // namespace car_physics
