// Texture headers over memory the title owns: the thirteen words of a
// texture header (resource header, flush ranges, fetch constant) computed
// from a texture's description, and the header writers that take them.
#pragma once

#include <cstdint>

namespace graphics {

// The description XGSetTextureHeaderEx takes, field by field.
struct XgTextureHeader {
    uint32_t width;
    uint32_t height;
    uint32_t depth;
    uint32_t levels;  // 0: the full chain
    uint32_t usage;
    uint32_t format;       // the creation format word
    uint32_t packed_mode;  // 0 not packed, 1 packed, 2 packed with two levels or more
    uint32_t border;       // 0 or 1
    uint32_t exp_bias;
    uint32_t base_offset;  // guest address of the base data
    uint32_t mip_offset;   // guest address of the mip data; kMipsAfterBase: after the base
    uint32_t pitch;        // row pitch in bytes, 0 for none
    uint32_t type;         // 3, 17, 18, 19 or 20
    uint32_t texture;      // header to write, 0 for none
    uint32_t base_size_out;
    uint32_t mip_size_out;
};
static_assert(sizeof(XgTextureHeader) == 16 * 4);

inline constexpr uint32_t kMipsAfterBase = 0xFFFFFFFFu;

uint32_t XGSetTextureHeaderEx(uint8_t* base, const XgTextureHeader& header);
uint32_t XGSetTextureHeader(uint8_t* base, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                            uint32_t format, uint32_t base_offset, uint32_t mip_offset, uint32_t pitch,
                            uint32_t texture, uint32_t base_size_out, uint32_t mip_size_out);

// Whether a 52-byte header at `address` may be written here: it must stay
// inside one region of guest memory below 0xA0000000 (0 writes nothing).
bool XgHeaderCopyFits(uint32_t address);

}  // namespace graphics
