// Texture fetch constants described field by field, and guest textures
// written from linear sources: tiled block by block, or in rows.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graphics/texture_cache/texture_fetch.h"

namespace texture_test {

struct FetchPlan {
    uint32_t format = 6;
    uint32_t width = 1, height = 1;
    uint32_t base = 0, mip = 0;  // guest physical addresses (page aligned)
    uint32_t pitch = 0;          // texels; 0 for the width rounded up to 32
    bool tiled = false;
    uint32_t dimension = 1;
    uint32_t layers = 1;  // stacked when more than 1 on a 2D texture
    bool packed = false;
    uint32_t lowest = 0, highest = 0;
    uint32_t endian = 0;
    uint32_t type = 2;
};

native::TextureFetch MakeFetch(const FetchPlan& plan);

// A source of `size` bytes that differs at every byte from a shifted copy.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed);

// Writes `blocks_wide` x `blocks_high` blocks of `linear` (rows of blocks,
// packed) at their tiled places from `level_address`, offset by (tail_x,
// tail_y) blocks, in a level of `row_pitch` blocks.
void WriteTiled(uint8_t* base, uint32_t level_address, uint32_t row_pitch, uint32_t bytes_per_block,
                uint32_t blocks_wide, uint32_t blocks_high, std::span<const uint8_t> linear, uint32_t tail_x = 0,
                uint32_t tail_y = 0);
// Writes the rows of `linear` `row_bytes` apart from `address`.
void WriteRows(uint8_t* base, uint32_t address, uint32_t row_bytes, uint32_t packed_row_bytes, uint32_t rows,
               std::span<const uint8_t> linear);

}  // namespace texture_test
