// Reading the car into the driver record, and the two small race functions
// the drivers' switch covers.
#pragma once

#include <cstdint>

namespace ai_drivers {

// sub_82144F50 AiDriver::ReadCar: 1 when read, 0 (nothing written) without a vehicle.
uint32_t ReadCar(uint8_t* base, uint32_t driver);
// sub_821467F0 AiDriver::ReadVehicle (slice 0: none) and sub_821469D0
// AiDriver::ReadVehicleOwnSlice: the r3 the translated functions leave.
uint32_t ReadVehicle(uint8_t* base, uint32_t driver, uint32_t slice);
uint32_t ReadVehicleOwnSlice(uint8_t* base, uint32_t driver);
// sub_82144EF8 AiDriver::UpdateLane: frame = r1 - 128, whose word +80 takes the
// clamped route position.
void UpdateLane(uint8_t* base, uint32_t driver, uint32_t frame);
// AiDriver::UpdateHalfWidth, AiDriver::UpdateAgainstPlayer and AiDriver::IsFree.
void UpdateHalfWidth(uint8_t* base, uint32_t driver);
void UpdateAgainstPlayer(uint8_t* base, uint32_t driver);
uint32_t IsFree(uint8_t* base, uint32_t driver);
// Angle::Wrap: one period's step of the f32 at `angle`, in place.
void WrapAngle(uint8_t* base, uint32_t angle);
// sub_820C96E8 CarInput::Clear: bytes 0 to 17 of the record.
void ClearCarInput(uint8_t* base, uint32_t input);
// sub_82101760 RaceTime::FromTicks: the packed race time of a signed tick count.
uint32_t TimeFromTicks(uint32_t ticks);

}  // namespace ai_drivers
