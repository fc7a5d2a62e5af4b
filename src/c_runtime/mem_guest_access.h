// Byte and unit access for the memory and string natives. Every address is a
// 32-bit guest address and every step wraps modulo 2^32 as the guest's does,
// so a walk past the top of the window continues at guest 0 and never reads or
// writes host memory outside the window.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"

namespace c_runtime {

inline uint8_t LoadByte(const uint8_t* base, uint32_t address) { return base[address]; }
inline void StoreByte(uint8_t* base, uint32_t address, uint8_t value) { base[address] = value; }

// A big-endian 16-bit unit; its second byte wraps to guest 0 at the top.
inline uint16_t LoadUnit(const uint8_t* base, uint32_t address) {
    if (address == 0xFFFFFFFFu) return static_cast<uint16_t>(base[address] << 8 | base[0]);
    return guest::load_be<uint16_t>(base, address);
}
inline void StoreUnit(uint8_t* base, uint32_t address, uint16_t value) {
    StoreByte(base, address, static_cast<uint8_t>(value >> 8));
    StoreByte(base, address + 1, static_cast<uint8_t>(value));
}

// A 32-bit word in memory byte order (not swapped), for copies.
inline uint32_t LoadRawWord(const uint8_t* base, uint32_t address) {
    uint32_t word = 0;
    auto* bytes = reinterpret_cast<uint8_t*>(&word);
    for (uint32_t i = 0; i < 4; ++i) bytes[i] = base[static_cast<uint32_t>(address + i)];
    return word;
}
inline void StoreRawWord(uint8_t* base, uint32_t address, uint32_t word) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&word);
    for (uint32_t i = 0; i < 4; ++i) base[static_cast<uint32_t>(address + i)] = bytes[i];
}

// A big-endian word of the title's data.
inline uint32_t LoadWord(const uint8_t* base, uint32_t address) {
    return guest::byteswap(LoadRawWord(base, address));
}

}  // namespace c_runtime
