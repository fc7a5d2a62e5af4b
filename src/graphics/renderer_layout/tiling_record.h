// The tiling start's records (command 32): 16 big-endian bytes each, and the
// tiled targets' extent and clear value a start gives. Between a start and
// its end every surface maps to one tiled target large enough for all tiles.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/renderer_layout/extent.h"

namespace native {

inline constexpr uint32_t kTilingFlags = 0;  // only logged
inline constexpr uint32_t kTilingCount = 4;
inline constexpr uint32_t kTilingTiles = 8;        // guest address of the tile rectangles
inline constexpr uint32_t kTilingRecordSize = 16;  // the last word is not read
static_assert(kTilingTiles + 8 == kTilingRecordSize);

// A tile: x1, y1, x2, y2, signed.
inline constexpr uint32_t kTileX1 = 0, kTileY1 = 4, kTileX2 = 8, kTileY2 = 12;
inline constexpr uint32_t kTileSize = 16;

// Only the first 16 tiles are measured and described.
inline constexpr uint32_t kMeasuredTiles = 16;
// The tiled targets' extent is at most this on each side.
inline constexpr uint32_t kMaxTilingSide = 8192;

// The title's clear colour and depth of a tiling start: an f32 of its image.
inline constexpr uint32_t kTilingClearValue = 0x82000A34u;

struct TilingStart {
    uint32_t flags = 0;
    uint32_t tile_count = 0;
    uint32_t tiles = 0;        // the tile array's address
    std::string description;   // " x1,y1-x2,y2" per measured tile
    Extent extent;             // the largest x2 and y2, at least 0 and at most 8192
    uint32_t clear_bits = 0;   // the word at kTilingClearValue
    float clear_value = 0.0f;  // the same bits as a float
};

// The start described by the record at `record` (addresses wrap at 2^32).
TilingStart ReadTilingStart(const uint8_t* base, uint32_t record);

// The record of command 32's array at `records`, index i.
uint32_t TilingRecordAt(uint32_t records, uint32_t index);

// The line a tiling start is logged with, once per (tile array, count).
std::string BeginTilingLine(const TilingStart& start);

}  // namespace native
