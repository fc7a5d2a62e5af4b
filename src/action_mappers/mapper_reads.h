// The action reads of a mapper: action ids 151 to 180 name indexes 0 to 29,
// every other id is index 30, not mapped.
#pragma once

#include <cstdint>

#include "records/action_mapper.h"

namespace action_mappers {

// The guest addresses of the reads with a native form.
inline constexpr uint32_t kHeldAddress = 0x8210BE70;
inline constexpr uint32_t kPressedAddress = 0x8210BF40;
inline constexpr uint32_t kFiredAddress = 0x8210C010;
inline constexpr uint32_t kAnalogRawAddress = 0x8210BA28;

uint32_t IndexOf(uint32_t id);

uint32_t Held(uint8_t* base, uint32_t mapper, uint32_t id);
uint32_t Pressed(uint8_t* base, uint32_t mapper, uint32_t id);
uint32_t Fired(uint8_t* base, uint32_t mapper, uint32_t id);
uint32_t AnalogRaw(uint8_t* base, uint32_t mapper, uint32_t id);

}  // namespace action_mappers
