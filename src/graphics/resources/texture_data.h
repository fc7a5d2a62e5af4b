// Two routines of the graphics library the title calls on textures it writes
// itself: the link of a texture header to its data, and the copy of a linear
// 32-bit surface into a linear block-compressed one.
#pragma once

#include <array>
#include <cstdint>

namespace graphics {

// The creation formats the copy knows: 8-8-8-8 (pixels as big-endian words,
// alpha in bits 24-31) and four-by-four blocks of 16 bytes (8-bit alpha
// endpoints with 3-bit indices, then 5-6-5 colour endpoints with 2-bit
// indices), both linear.
inline constexpr uint32_t kFormatLinearArgb = 0x18280086u;
inline constexpr uint32_t kFormatLinearBlocks = 0x1A200054u;
inline constexpr uint32_t kBlockBytes = 16;

// VOID (header, data): the texture's base address (fetch word 1 bits 12-31)
// and, when it has mip data, its mip address (fetch word 5 bits 12-31) are
// moved by the data address; nothing else is written. False, with nothing
// written, for a header that is no texture.
bool LinkTextureData(uint8_t* base, uint32_t header, uint32_t data);

// One block of 16 pixels (row by row; `present` marks those inside the
// surface, the others are ignored) as the 16 bytes the block format keeps,
// in the order the guest holds them: 16-bit units, high byte first.
std::array<uint8_t, kBlockBytes> EncodeBlock(const std::array<uint32_t, 16>& pixels, uint32_t present);

// The width x height pixels at source (rows source_pitch bytes apart) into
// blocks at destination (block rows destination_pitch bytes apart). False,
// with nothing written, for any other pair of formats. Every guest address
// wraps at 2^32.
bool ConvertSurface(uint8_t* base, uint32_t destination, uint32_t destination_pitch, uint32_t width, uint32_t height,
                    uint32_t destination_format, uint32_t source, uint32_t source_pitch, uint32_t source_format);

}  // namespace graphics
