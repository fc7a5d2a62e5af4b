// A texture fetch constant as the renderer's register file holds it: six
// words in host order, word 0 first, and the fields the texture cache reads.
#pragma once

#include <array>
#include <cstdint>

namespace native {

using TextureFetch = std::array<uint32_t, 6>;

namespace fetch {

inline constexpr uint32_t Bits(uint32_t word, uint32_t first, uint32_t count) {
    return (word >> first) & ((1u << count) - 1u);
}

inline constexpr uint32_t kTypeTexture = 2;
inline constexpr uint32_t kDimension2D = 1;
inline constexpr uint32_t kDimensionCube = 3;

inline constexpr uint32_t Type(const TextureFetch& f) { return Bits(f[0], 0, 2); }
// Four 2-bit signs, x in bits 0-1 up to w in bits 6-7.
inline constexpr uint32_t Signs(const TextureFetch& f) { return Bits(f[0], 2, 8); }
inline constexpr uint32_t ClampX(const TextureFetch& f) { return Bits(f[0], 10, 3); }
inline constexpr uint32_t ClampY(const TextureFetch& f) { return Bits(f[0], 13, 3); }
inline constexpr uint32_t ClampZ(const TextureFetch& f) { return Bits(f[0], 16, 3); }
// The row pitch in texels (stored in units of 32).
inline constexpr uint32_t Pitch(const TextureFetch& f) { return Bits(f[0], 22, 9) * 32u; }
inline constexpr bool Tiled(const TextureFetch& f) { return (f[0] >> 31) != 0; }

inline constexpr uint32_t Format(const TextureFetch& f) { return Bits(f[1], 0, 6); }
inline constexpr uint32_t Endian(const TextureFetch& f) { return Bits(f[1], 6, 2); }
inline constexpr bool Stacked(const TextureFetch& f) { return Bits(f[1], 10, 1) != 0; }
// The page (address >> 12) of the base level; bits 29-31 of the word are not read.
inline constexpr uint32_t BasePage(const TextureFetch& f) { return Bits(f[1], 12, 17); }

inline constexpr uint32_t Width(const TextureFetch& f) { return Bits(f[2], 0, 13) + 1u; }
inline constexpr uint32_t Height(const TextureFetch& f) { return Bits(f[2], 13, 13) + 1u; }
inline constexpr uint32_t StackDepth(const TextureFetch& f) { return Bits(f[2], 26, 6) + 1u; }

// Four 3-bit selectors, x in bits 0-2 up to w in bits 9-11: 0-3 a source
// channel, 4 constant 0, 5-7 constant 1.
inline constexpr uint32_t Swizzle(const TextureFetch& f) { return Bits(f[3], 1, 12); }
// The exponent adjust: a signed 6-bit power of two applied to the texels.
inline constexpr int32_t ExponentAdjust(const TextureFetch& f) {
    return static_cast<int32_t>(Bits(f[3], 13, 6) ^ 0x20u) - 0x20;
}
inline constexpr uint32_t MagFilter(const TextureFetch& f) { return Bits(f[3], 19, 2); }
inline constexpr uint32_t MinFilter(const TextureFetch& f) { return Bits(f[3], 21, 2); }
inline constexpr uint32_t MipFilter(const TextureFetch& f) { return Bits(f[3], 23, 2); }
inline constexpr uint32_t AnisoFilter(const TextureFetch& f) { return Bits(f[3], 25, 3); }

inline constexpr uint32_t LowestMip(const TextureFetch& f) { return Bits(f[4], 2, 4); }
inline constexpr uint32_t HighestMip(const TextureFetch& f) { return Bits(f[4], 6, 4); }

inline constexpr uint32_t BorderColor(const TextureFetch& f) { return Bits(f[5], 0, 2); }
inline constexpr uint32_t Dimension(const TextureFetch& f) { return Bits(f[5], 9, 2); }
inline constexpr bool PackedMips(const TextureFetch& f) { return Bits(f[5], 11, 1) != 0; }
inline constexpr uint32_t MipPage(const TextureFetch& f) { return Bits(f[5], 12, 17); }

}  // namespace fetch
}  // namespace native
