// The track zones' reads and writes of big-endian guest words and signed
// halves, and the low word of a guest register as the adapters take it.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"

namespace track_zones {

inline uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
inline void SetWord(uint8_t* base, uint32_t address, uint32_t value) {
    guest::store_be<uint32_t>(base, address, value);
}
inline int16_t Half(const uint8_t* base, uint32_t address) {
    return static_cast<int16_t>(guest::load_be<uint16_t>(base, address));
}
inline void SetHalf(uint8_t* base, uint32_t address, int16_t value) {
    guest::store_be<uint16_t>(base, address, static_cast<uint16_t>(value));
}
inline uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

}  // namespace track_zones
