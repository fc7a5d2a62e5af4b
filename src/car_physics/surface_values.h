// The factors of the surface record under a wheel: the height offset the
// wheel contacts add to the ground distance, the grip factor the tyre grip
// reads and the drag factor the tyre forces read (the wear factor beside them
// is the tyre wear's, tire_wear.h). A surface kind that indexes past the
// 64-entry table counts as no record, with a warning (SurfaceTableSlot).
#pragma once

#include <cstdint>

namespace car_physics {

namespace surface_values {
// Wheel block fields the copies are kept in.
inline constexpr uint32_t kSurfaceGrip = 184;
inline constexpr uint32_t kSurfaceDrag = 196;
// Surface record fields.
inline constexpr uint32_t kHeightOffset = 0;
inline constexpr uint32_t kGripFactor = 12;
inline constexpr uint32_t kDragFactor = 20;
}  // namespace surface_values

// The guest address of the surface record's word at field for the wheel, or
// default_word (a title word's address) without a table, a record or a slot
// inside the table.
uint32_t SurfaceWordAddress(uint8_t* base, uint32_t vehicle, uint32_t wheel, uint32_t field, uint32_t default_word);

// sub_820B0508 Vehicle::SurfaceValue(r3 vehicle, r4 wheel) -> f1: the height
// offset of the surface under the wheel, the zero word without a record.
double VehicleSurfaceValue(uint8_t* base, uint32_t vehicle, uint32_t wheel);

// sub_820B05B8 Vehicle::SurfaceValue12(r3 vehicle, r4 wheel) -> f1: the grip
// factor, the one word without a record; its word copied into surface_grip.
double VehicleSurfaceValue12(uint8_t* base, uint32_t vehicle, uint32_t wheel);

// sub_820B0560 Vehicle::SurfaceValue20(r3 vehicle, r4 wheel) -> f1: the drag
// factor, the zero word without a record; its word copied into surface_drag.
double VehicleSurfaceValue20(uint8_t* base, uint32_t vehicle, uint32_t wheel);

}  // namespace car_physics
