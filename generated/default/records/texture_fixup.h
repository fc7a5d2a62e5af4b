// The graphics library's texture-address fix-up as the engine's loaders use
// it on a texture header whose address words still hold offsets into a data
// part: the base address word (+32) and, for a texture of more than one
// level, the mip address word (+48) get their block's address added to the
// address field (bits 12 to 31); the low 12 bits stay. The level count is
// the highest mip level (bits 6 to 9 of the word at +44) plus one.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"

namespace texture_fixup {

inline constexpr uint32_t kBaseWord = 32;    // base address in bits 12 to 31
inline constexpr uint32_t kLevelWord = 44;   // the highest mip level in bits 6 to 9
inline constexpr uint32_t kMipWord = 48;     // mip address in bits 12 to 31
inline constexpr uint32_t kHeaderSize = 52;  // the words the fix-up reads end here
inline constexpr uint32_t kAddressField = 0xFFFFF000u;
// Of each address word the fix-up may change its first three bytes (the
// address field); its last byte stays.
inline constexpr uint32_t kChangedBytes = 3;

// One address word with the block's address added to its address field.
inline uint32_t Relocated(uint32_t word, uint32_t block) {
    return (((word & kAddressField) + block) & kAddressField) | (word & ~kAddressField);
}

inline uint32_t LevelCount(uint32_t level_word) { return ((level_word >> 6) & 0xFu) + 1; }

// Fixes up the texture header at `header` in guest memory against the data
// block `data` (base address) and `mips` (mip address).
inline void FixUp(uint8_t* base, uint32_t header, uint32_t data, uint32_t mips) {
    const uint32_t base_word = header + kBaseWord;
    guest::store_be<uint32_t>(base, base_word, Relocated(guest::load_be<uint32_t>(base, base_word), data));
    if (LevelCount(guest::load_be<uint32_t>(base, header + kLevelWord)) > 1) {
        const uint32_t mip_word = header + kMipWord;
        guest::store_be<uint32_t>(base, mip_word, Relocated(guest::load_be<uint32_t>(base, mip_word), mips));
    }
}

}  // namespace texture_fixup
