// The guest records every resource of the graphics library begins with: the
// 24-byte resource header, the 52-byte texture header with its six-word
// texture fetch constant, and the 48-byte surface header; the fields of the
// fetch constant the texture layout reads, and the title's format table.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"

namespace graphics {

// ResourceHeader, first in every resource.
namespace resource_header {
inline constexpr uint32_t kCommon = 0;
inline constexpr uint32_t kReferenceCount = 4;
inline constexpr uint32_t kFence = 8;
inline constexpr uint32_t kBaseFlush = 20;
inline constexpr uint32_t kSize = 24;
}  // namespace resource_header

// Common: bits 0-3 the kind; bit 30 on a surface: a level of a texture.
inline constexpr uint32_t kKindMask = 0xF;
inline constexpr uint32_t kKindTexture = 3;
inline constexpr uint32_t kKindSurface = 4;
inline constexpr uint32_t kSurfaceIsTextureLevel = 1u << 30;

// TextureHeader: the resource header, the mip flush range, the fetch constant.
namespace texture_header {
inline constexpr uint32_t kMipFlush = 24;
inline constexpr uint32_t kFetch = 28;  // fetch words 0 to 5
inline constexpr uint32_t kSize = 52;
inline constexpr uint32_t kWords = kSize / 4;
}  // namespace texture_header
static_assert(texture_header::kFetch + 6 * 4 == texture_header::kSize);

// SurfaceHeader: an EDRAM surface, or (Common bit 30) a level of a texture.
namespace surface_header {
inline constexpr uint32_t kSurfaceInfo = 24;
inline constexpr uint32_t kSizeWord = 36;
inline constexpr uint32_t kFormat = 40;
inline constexpr uint32_t kParentTexture = 24;  // a level of a texture
inline constexpr uint32_t kLevelAndFace = 28;   // bits 28-31 the mip level
inline constexpr uint32_t kSize = 48;
}  // namespace surface_header

// The 32-byte descriptor of a level or a surface.
namespace descriptor {
inline constexpr uint32_t kFormat = 0;
inline constexpr uint32_t kType = 4;
inline constexpr uint32_t kMultisample = 16;
inline constexpr uint32_t kWidth = 24;
inline constexpr uint32_t kHeight = 28;
inline constexpr uint32_t kSize = 32;
}  // namespace descriptor

// The title's format table: two bytes per GPU format, byte 1 the bits per
// texel.
inline constexpr uint32_t kFormatTable = 0x82013468u;

inline uint32_t FormatBitsPerTexel(const uint8_t* base, uint32_t gpu_format) {
    return guest::load_be<uint8_t>(base, kFormatTable + 2 * gpu_format + 1);
}

inline uint32_t FetchWord(const uint8_t* base, uint32_t texture, uint32_t n) {
    return guest::load_be<uint32_t>(base, texture + texture_header::kFetch + 4 * n);
}

// The fields of a texture's fetch constant the layout reads.
struct TextureFetch {
    uint32_t word[6];

    static TextureFetch Read(const uint8_t* base, uint32_t texture) {
        TextureFetch f{};
        for (uint32_t n = 0; n < 6; ++n) f.word[n] = FetchWord(base, texture, n);
        return f;
    }
    uint32_t Format() const { return word[1] & 0x3F; }
    bool Stacked() const { return (word[1] >> 10) & 1; }
    uint32_t Pitch() const { return (word[0] >> 22) & 0x1FF; }
    bool Tiled() const { return word[0] >> 31; }
    uint32_t Size() const { return word[2]; }
    uint32_t Border() const { return word[3] >> 31; }
    bool PackedMips() const { return (word[5] >> 11) & 1; }
    uint32_t Dimension() const { return (word[5] >> 9) & 3; }
    uint32_t BaseAddress() const { return word[1] & ~0xFFFu; }
    uint32_t MipAddress() const { return word[5] & ~0xFFFu; }
    uint32_t HighestLevel() const { return (word[4] >> 6) & 0xF; }
};

}  // namespace graphics
