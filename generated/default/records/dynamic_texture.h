// The textures the title writes itself: a dynamic texture is a pair of
// words in its owner's record (the 52-byte texture header's address and the
// pixel data's address), and the functions that make, free, compress,
// compose and write them. Translated code and tests share these names.
#pragma once

#include <cstdint>

namespace dynamic_texture {
// The pair.
inline constexpr uint32_t kHeaderWord = 0;  // u32: the 52-byte header (virtual memory); 0 = no texture
inline constexpr uint32_t kDataWord = 4;    // u32: the pixel data (physical memory); 0 = none
inline constexpr uint32_t kPairSize = 8;

// The formats the title uses.
inline constexpr uint32_t kFormatLinear32 = 0x18280086u;      // linear A8R8G8B8, big-endian words
inline constexpr uint32_t kFormatLinearCompressed = 0x1A200054u;
}  // namespace dynamic_texture
static_assert(dynamic_texture::kDataWord + 4 == dynamic_texture::kPairSize);

namespace dynamic_texture_fn {
inline constexpr uint32_t kCreate = 0x820ECF08u;      // (r3 format, r4 width, r5 height, r6 &header, r7 &data) -> 1
inline constexpr uint32_t kDestroy = 0x820ECFC8u;     // (r3 &header, r4 &data)
inline constexpr uint32_t kCompress = 0x820ED090u;    // (r3 width, r4 height, r5 &header, r6 &data)
inline constexpr uint32_t kBuildEntry = 0x820ED020u;  // (r3 header, r4 file, r5 &size, r6 &pixels) -> 1
inline constexpr uint32_t kWrite = 0x820ED528u;       // (r3 size, r4 file, r5 &header, r6 &data)
inline constexpr uint32_t kUpdate = 0x820ED6D0u;      // (r3..r6 the two pairs' words, r7..r10 + stack cell values)
inline constexpr uint32_t kCopyRect = 0x820ED630u;    // rectangles by value
}  // namespace dynamic_texture_fn
