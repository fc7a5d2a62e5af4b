// Where the title's image sits in guest memory.
#pragma once

#include <cstdint>

namespace guest {

inline constexpr uint32_t kCodeBase = 0x82090000u;
inline constexpr uint32_t kCodeSize = 0x56C1B8u;
inline constexpr uint32_t kImageBase = 0x82000000u;
inline constexpr uint32_t kImageSize = 0x9B0000u;

// The lookup table: one 8-byte host pointer per 4-byte slot from the code base.
inline constexpr uint32_t kLookupTable = 0x829B0000u;
// Largest offset from the code base that an indirect call reads from the table.
inline constexpr uint32_t kLookupLastOffset = kCodeSize + 0x10000u - 1u;

inline constexpr uint32_t LookupSlotAddress(uint32_t target) {
    // qel-fix: the processor's branch ignores the target's low two bits; a
    // misaligned target must not read a slot that straddles two entries.
    return kLookupTable + ((target - kCodeBase) & ~3u) * 2u;
}

}  // namespace guest
