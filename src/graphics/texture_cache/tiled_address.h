// The console's tiled 2D layout: where block (x, y) of a level lies, as a
// byte offset from the level's storage. Blocks are grouped in 32 x 32
// macro tiles along the row pitch; inside a tile, runs of up to 16 bytes
// (TiledRunBlocks) of consecutive x are contiguous.
#pragma once

#include <bit>
#include <cstdint>

namespace native {

// `row_pitch` in blocks (a multiple of 32); `log2_bpb` the log2 of the bytes per block.
inline constexpr uint32_t TiledOffset(uint32_t x, uint32_t y, uint32_t row_pitch, uint32_t log2_bpb) {
    const uint32_t macro = ((y >> 5) * (row_pitch >> 5) + (x >> 5)) << (log2_bpb + 7);
    const uint32_t micro = ((x & 7) + ((y & 0xE) << 2)) << log2_bpb;
    const uint32_t offset = macro + ((micro & ~0xFu) << 1) + (micro & 0xF) + ((y & 1) << 4);
    return ((offset & ~0x1FFu) << 3) + ((offset & 0x1C0) << 2) + (offset & 0x3F) + ((y & 16) << 7) +
           (((((y & 8) >> 2) + (x >> 3)) & 3) << 6);
}

// The part of TiledOffset that macro tile `tile_x` (blocks 32 x tile_x ..
// 32 x tile_x + 31) of row y adds: TiledOffset(x, y) is
// TiledTileBase(x >> 5, y) + TiledOffset(x & 31, y & 31), their bits apart.
// Every block of the tile row lies in the TiledTileSpan bytes from the
// tile base rounded down to 4 KiB.
inline constexpr uint32_t TiledTileBase(uint32_t tile_x, uint32_t y, uint32_t row_pitch, uint32_t log2_bpb) {
    const uint32_t macro = ((y >> 5) * (row_pitch >> 5) + tile_x) << (log2_bpb + 7);
    return ((macro & ~0x1FFu) << 3) + ((macro & 0x1C0) << 2);
}

inline constexpr uint32_t TiledTileSpan(uint32_t log2_bpb) { return log2_bpb < 2 ? 4096u : 1024u << log2_bpb; }

// How many consecutive blocks, starting at a multiple of this count, lie
// next to each other in memory.
inline constexpr uint32_t TiledRunBlocks(uint32_t bytes_per_block) {
    const uint32_t by_bytes = 16 / bytes_per_block;
    return by_bytes < 8 ? (by_bytes == 0 ? 1u : by_bytes) : 8u;
}

inline constexpr uint32_t Log2BytesPerBlock(uint32_t bytes_per_block) {
    return static_cast<uint32_t>(std::countr_zero(bytes_per_block));
}

}  // namespace native
