// Lane access of guest vector slots for the native routines: floats are the
// byte-swapped words (every bit kept), constant words move raw.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"
#include "vector_library/constants.h"

namespace vector_library {

inline constexpr uint32_t kX = 0, kY = 4, kZ = 8, kW = 12;

inline float LoadLane(const uint8_t* base, uint32_t address) { return guest::load_be<float>(base, address); }
inline void StoreLane(uint8_t* base, uint32_t address, float value) { guest::store_be<float>(base, address, value); }

// Copies the 32-bit word at `from` to `to` unchanged.
inline void MoveWord(uint8_t* base, uint32_t to, uint32_t from) {
    guest::store_be<uint32_t>(base, to, guest::load_be<uint32_t>(base, from));
}

}  // namespace vector_library
