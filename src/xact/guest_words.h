// The guest word access XACT's natives share: big-endian words of guest
// memory, and the test of a class-table slot before a native short-cuts it.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"

namespace xact {

inline uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
inline uint32_t Half(const uint8_t* base, uint32_t address) { return guest::load_be<uint16_t>(base, address); }
inline void Put(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// True when the object's class table holds `function` at byte offset `slot`.
inline bool SlotHolds(const uint8_t* base, uint32_t object, uint32_t slot, uint32_t function) {
    return Word(base, Word(base, object) + slot) == function;
}

}  // namespace xact
