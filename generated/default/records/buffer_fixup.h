// The graphics library's resource-address fix-up as the model loader uses it
// on a buffer header (the 32-byte header of src/graphics/resource_creation/)
// whose data word still holds an offset into a physical part: the data word
// (+24) gets the part's address added, by the resource's kind (Common bits
// 0-3). A vertex buffer (kind 1) keeps its low two bits (the data word is
// address | 3); an index buffer (kind 2) holds the whole address. A header of
// any other kind is left as it is.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"

namespace buffer_fixup {

inline constexpr uint32_t kCommon = 0;     // bits 0-3 the kind
inline constexpr uint32_t kDataWord = 24;  // the data word the fix-up changes
inline constexpr uint32_t kHeaderSize = 32;
inline constexpr uint32_t kKindMask = 0xFu;
inline constexpr uint32_t kVertexBuffer = 1;
inline constexpr uint32_t kIndexBuffer = 2;
inline constexpr uint32_t kVertexFlags = 3u;  // the vertex buffer's low bits that stay

// The data word of a header of `kind` relocated against `block`.
inline uint32_t Relocated(uint32_t kind, uint32_t word, uint32_t block) {
    if (kind == kVertexBuffer) return (((word & ~kVertexFlags) + block) & ~kVertexFlags) | (word & kVertexFlags);
    if (kind == kIndexBuffer) return word + block;
    return word;
}

// Fixes up the buffer header at `header` in guest memory against `block`.
inline void FixUp(uint8_t* base, uint32_t header, uint32_t block) {
    const uint32_t kind = guest::load_be<uint32_t>(base, header + kCommon) & kKindMask;
    const uint32_t word = header + kDataWord;
    guest::store_be<uint32_t>(base, word, Relocated(kind, guest::load_be<uint32_t>(base, word), block));
}

}  // namespace buffer_fixup
