/*
 * Decodes the size and format bits from a texture's big-endian fetch words, answering address 0
 * before any read.
 */
#include "graphics/renderer_layout/front_buffer.h"

#include "guest/byte_order.h"

namespace native {

Extent FrontBufferSize(const uint8_t* base, uint32_t texture) {
    if (texture == 0) return {1, 1};
    const uint32_t word = guest::load_be<uint32_t>(base, texture + kTextureFetchWord2);
    // Both fields hold the side minus one, so 1279 and 719 mean 1280 x 720.
    return {(word & 0x1FFF) + 1, (word >> 13 & 0x1FFF) + 1};
}

uint32_t FrontBufferFormat(const uint8_t* base, uint32_t texture) {
    if (texture == 0) return 0;
    return guest::load_be<uint32_t>(base, texture + kTextureFetchWord1) & 0x3F;
}

}  // namespace native
