// Vehicle::GetSpeedKmh, always native, so that the debugging aids see every
// vehicle whose speed is read.
#pragma once

#include <cstdint>

namespace debug {
// The state capture's note of a vehicle it may write; the debugging aids
// define it (a no-op stands in until they do).
void StateCapture_OnVehicleSeen(uint32_t vehicle);
}  // namespace debug

namespace hooks {

inline constexpr uint32_t kVehicleSpeed = 48;  // f32 metres per second
// The title's metres-per-second to km/h factor (f32), read on every call.
inline constexpr uint32_t kKmhPerMetrePerSecondWord = 0x820029E0u;

// float Vehicle::GetSpeedKmh(const Vehicle* vehicle)
float Vehicle_GetSpeedKmh(uint8_t* base, uint32_t vehicle);

}  // namespace hooks
