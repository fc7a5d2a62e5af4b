// Big-endian reads of command slots at any guest address: the words of a slot
// near the top of the address space wrap to its bottom, as the guest's own
// address arithmetic does, so that no read leaves the 4 GiB window.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"

namespace command_list {

inline uint8_t LoadByte(const uint8_t* base, uint32_t address) { return base[address]; }

inline uint32_t LoadWord(const uint8_t* base, uint32_t address) {
    if (address <= 0xFFFFFFFCu) return guest::load_be<uint32_t>(base, address);
    uint32_t word = 0;
    for (uint32_t i = 0; i < 4; ++i) word = (word << 8) | base[static_cast<uint32_t>(address + i)];
    return word;
}

inline int16_t LoadHalf(const uint8_t* base, uint32_t address) {
    if (address != 0xFFFFFFFFu) return guest::load_be<int16_t>(base, address);
    return static_cast<int16_t>((base[address] << 8) | base[0]);
}

}  // namespace command_list
