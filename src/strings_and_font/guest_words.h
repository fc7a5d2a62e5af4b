// Guest words and 16-bit text units read and written by the text system's
// natives.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"

namespace strings_and_font {

inline uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
inline void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
inline uint32_t Unit(const uint8_t* base, uint32_t address) { return guest::load_be<uint16_t>(base, address); }
inline void SetUnit(uint8_t* base, uint32_t address, uint32_t unit) {
    guest::store_be<uint16_t>(base, address, static_cast<uint16_t>(unit));
}

}  // namespace strings_and_font
