// The race scene data's car slots (the race scene data is a 31,168-byte
// object, its address in the word at guest 0x826D82D4): one 4,288-byte slot
// per vehicle index k at +32 + 4288k, holding the slot's car model and the
// index of the model pool entry it claimed.
#pragma once

#include <cstdint>

namespace race_scene_data {

inline constexpr uint32_t kPointer = 0x826D82D4u;
inline constexpr uint32_t kSize = 31168;
inline constexpr uint32_t kCarSlots = 32;
inline constexpr uint32_t kCarSlotSize = 4288;
inline constexpr uint32_t kCarSlotCount = 7;
constexpr uint32_t CarSlot(uint32_t vehicle) { return kCarSlots + kCarSlotSize * vehicle; }

static_assert(CarSlot(kCarSlotCount) <= kSize);

namespace car_slot {
inline constexpr uint32_t kModel = 0;         // u32 guest address of the car model, 0 = none
inline constexpr uint32_t kPoolIndex = 4272;  // s32 claimed model pool index, -1 = none
inline constexpr int32_t kNoPoolIndex = -1;
static_assert(kPoolIndex + 4 <= kCarSlotSize);
}  // namespace car_slot

}  // namespace race_scene_data
