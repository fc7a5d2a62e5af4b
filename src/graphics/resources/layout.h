// The texture layout: resource types, block sizes, the extents and byte
// sizes of a texture's levels, where a level and face lie (packed mip tail
// included), the EDRAM tiles of a surface, and the level and surface
// descriptors. Pure functions of guest memory: they write only where a
// caller passes an output address.
#pragma once

#include <array>
#include <cstdint>

namespace graphics {

// The width and height of a format's compression block, in texels.
inline constexpr uint64_t PackBlock(uint32_t width, uint32_t height) {
    return uint64_t{width} | (uint64_t{height} << 32);
}
inline constexpr uint32_t BlockWidth(uint64_t block) { return static_cast<uint32_t>(block); }
inline constexpr uint32_t BlockHeight(uint64_t block) { return static_cast<uint32_t>(block >> 32); }

struct Extent {
    uint32_t width, height, depth;
};

// What TextureSizes finds for a new texture.
struct TextureSizing {
    uint32_t base_size;
    uint32_t mip_size;
    bool packed;             // the mip levels are packed into a tail
    uint32_t aligned_width;  // the base level's width after alignment
};

// Index 0 the level's data address for the face, 1 the row pitch, 2 the
// slice size, 3 the level size, 4-6 the level's width, height and depth,
// 7 the offset inside the packed mip tail.
using TextureLevelInfo = std::array<uint32_t, 8>;

inline constexpr uint32_t kResourceVolumeSlice = 16;
inline constexpr uint32_t kResourceVolumeTexture = 17;
inline constexpr uint32_t kResourceCubeTexture = 18;
inline constexpr uint32_t kResourceStackedTexture = 19;
inline constexpr uint32_t kResourceLineTexture = 20;
inline constexpr uint32_t kResourceTexture = 3;
inline constexpr uint32_t kResourceSurface = 4;

// The fetch constant's dimension of a texture type: 0 one-dimensional,
// 1 two-dimensional (and stacked), 2 volume, 3 cube.
uint32_t TextureDimensionOfType(uint32_t type);
uint32_t ResourceType(const uint8_t* base, uint32_t resource);
uint64_t GpuBlockSize(uint32_t format);
Extent TextureBaseSize(const uint8_t* base, uint32_t texture);
uint32_t SurfaceEdramTiles(uint32_t width, uint32_t height, uint32_t format, uint32_t multisample);
uint32_t TextureLevelSize(uint32_t* width, uint32_t* height, uint32_t* depth, uint32_t bpp, uint32_t format,
                          uint32_t dimension, uint32_t tiled);
bool TextureTypeKnown(uint32_t type);
uint32_t TextureLevelCount(uint32_t type, uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                           uint32_t border);
TextureSizing TextureSizes(uint32_t type, uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                           uint32_t bpp, uint32_t format, uint32_t packed_mode, uint32_t border, uint32_t pitch);
uint32_t TextureMipTailOffset(uint32_t distance, uint32_t width, uint32_t height, uint32_t depth, uint32_t rows,
                              uint32_t row_pitch, uint32_t format, uint32_t bpp);
TextureLevelInfo TextureLevelOffset(const uint8_t* base, uint32_t texture, uint32_t face, uint32_t level);
uint32_t TextureFormatWord(const uint8_t* base, uint32_t texture);
void TextureLevelDesc(uint8_t* base, uint32_t texture, uint32_t level, uint32_t desc);
void SurfaceDesc(uint8_t* base, uint32_t surface, uint32_t desc);

}  // namespace graphics
