// Reading the car into the driver record, and the two small race functions
// the drivers' switch covers.
#pragma once

#include <cstdint>

#include "ai_drivers/once_labels.h"

namespace ai_drivers {

QEL_AI_LABEL(kReadCarLabel, "sub_82144F50 AiDriver::ReadCar")
QEL_AI_LABEL(kReadVehicleLabel, "sub_821467F0 AiDriver::ReadVehicle")
QEL_AI_LABEL(kReadVehicleOwnSliceLabel, "sub_821469D0 AiDriver::ReadVehicleOwnSlice")
QEL_AI_LABEL(kUpdateLaneLabel, "sub_82144EF8 AiDriver::UpdateLane")
QEL_AI_LABEL(kUpdateHalfWidthLabel, "AiDriver::UpdateHalfWidth")
QEL_AI_LABEL(kUpdateAgainstPlayerLabel, "AiDriver::UpdateAgainstPlayer")
QEL_AI_LABEL(kIsFreeLabel, "AiDriver::IsFree")
QEL_AI_LABEL(kWrapAngleLabel, "Angle::Wrap")
QEL_AI_LABEL(kClearCarInputLabel, "sub_820C96E8 CarInput::Clear")
QEL_AI_LABEL(kTimeFromTicksLabel, "sub_82101760 RaceTime::FromTicks")

// The translated frames of reading the car (none of them keeps a temporary
// in its frame: only the back chain, the saved LR and the saved registers,
// which lie in the frame's top `...Saved` bytes below the LR word). ReadCar,
// IsFree and Angle::Wrap are leaves without a frame; UpdateLane's frame is
// frames::kUpdateLane, its word +80 the clamped position.
namespace reading_frames {
inline constexpr uint32_t kReadVehicle = 128;          // r27 to r31
inline constexpr uint32_t kReadVehicleSaved = 40;
inline constexpr uint32_t kReadVehicleOwnSlice = 96;   // r31
inline constexpr uint32_t kReadVehicleOwnSliceSaved = 8;
inline constexpr uint32_t kUpdateLaneSaved = 24;       // r29 to r31
inline constexpr uint32_t kUpdateHalfWidth = 112;      // r31, f31
inline constexpr uint32_t kUpdateHalfWidthSaved = 16;
inline constexpr uint32_t kUpdateAgainstPlayer = 128;  // r28 to r31
inline constexpr uint32_t kUpdateAgainstPlayerSaved = 32;
}  // namespace reading_frames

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
// UpdateAgainstPlayer answers the r3 the translated function leaves: that of
// its last call (IsFree when it ran, else the last Vehicle::Get, else
// Race::RacerCount), which ReadVehicle hands on.
void UpdateHalfWidth(uint8_t* base, uint32_t driver);
uint32_t UpdateAgainstPlayer(uint8_t* base, uint32_t driver);
uint32_t IsFree(uint8_t* base, uint32_t driver);
// Angle::Wrap: one period's step of the f32 at `angle`, in place.
void WrapAngle(uint8_t* base, uint32_t angle);
// sub_820C96E8 CarInput::Clear: bytes 0 to 17 of the record.
void ClearCarInput(uint8_t* base, uint32_t input);
// sub_82101760 RaceTime::FromTicks: the packed race time of a signed tick count.
uint32_t TimeFromTicks(uint32_t ticks);

}  // namespace ai_drivers
