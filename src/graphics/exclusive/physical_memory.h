// The GPU's view of guest memory for the exclusive mode: a GPU address keeps
// its low 29 bits of physical memory (graphics/physical_memory.h). Words are
// read and written whole, word aligned, through the four endian modes the
// GPU's memory writes use.
#pragma once

#include <cstdint>
#include <cstring>

#include "graphics/physical_memory.h"

namespace native::exclusive {

using native::kPhysicalMask;
using native::kPhysicalSize;
using native::kPhysicalViewBase;
using native::PhysicalByte;

inline constexpr uint32_t kWordAddressMask = 0x1FFFFFFCu;

// Whether `words` words from physical address `p` lie inside the window.
inline bool FitsWindowAt(uint64_t p, uint64_t words) { return p + 4 * words <= kPhysicalSize; }

// The same for a GPU address, of which only the low 29 bits count.
inline bool FitsWindow(uint32_t address, uint64_t words) { return FitsWindowAt(address & kPhysicalMask, words); }

// The four bytes of `value` as they stand in a packet (1st the most
// significant), stored to a word in the order of endian mode `mode`:
// 0 and 1 reverse them, 2 keeps them, 3 exchanges the 16-bit halves.
inline void StoreWord(uint8_t* base, uint32_t address, uint32_t mode, uint32_t value) {
    const uint8_t b[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                          static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    uint8_t out[4];
    switch (mode & 3) {
        case 2: out[0] = b[0], out[1] = b[1], out[2] = b[2], out[3] = b[3]; break;
        case 3: out[0] = b[2], out[1] = b[3], out[2] = b[0], out[3] = b[1]; break;
        default: out[0] = b[3], out[1] = b[2], out[2] = b[1], out[3] = b[0]; break;
    }
    std::memcpy(PhysicalByte(base, address & kWordAddressMask), out, 4);
}

// The value a word holds under endian mode `mode`: StoreWord read backwards.
inline uint32_t LoadWord(const uint8_t* base, uint32_t address, uint32_t mode) {
    uint8_t in[4];
    std::memcpy(in, PhysicalByte(base, address & kWordAddressMask), 4);
    uint8_t b[4];
    switch (mode & 3) {
        case 2: b[0] = in[0], b[1] = in[1], b[2] = in[2], b[3] = in[3]; break;
        case 3: b[0] = in[2], b[1] = in[3], b[2] = in[0], b[3] = in[1]; break;
        default: b[0] = in[3], b[1] = in[2], b[2] = in[1], b[3] = in[0]; break;
    }
    return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}

// A packet word: big-endian, at a word-aligned physical address.
inline uint32_t PacketWord(const uint8_t* base, uint32_t address) {
    uint8_t in[4];
    std::memcpy(in, PhysicalByte(base, address & kWordAddressMask), 4);
    return uint32_t{in[0]} << 24 | uint32_t{in[1]} << 16 | uint32_t{in[2]} << 8 | in[3];
}

}  // namespace native::exclusive
