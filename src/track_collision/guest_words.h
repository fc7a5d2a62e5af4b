// The course area's reads and writes of one big-endian guest word or float.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"

namespace track_collision {

inline uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
inline void SetWord(uint8_t* base, uint32_t address, uint32_t value) {
    guest::store_be<uint32_t>(base, address, value);
}
inline float Float(const uint8_t* base, uint32_t address) { return guest::load_be<float>(base, address); }
inline void SetFloat(uint8_t* base, uint32_t address, float value) { guest::store_be<float>(base, address, value); }

}  // namespace track_collision
