/*
 * Reads a guest tiling record into a TilingStart, following its pointer to the tile rectangles and
 * folding them into one extent and a piece of log text. TilingRecordAt gives the address to pass
 * to ReadTilingStart, and BeginTilingLine prints what that returned.
 */
#include "graphics/renderer_layout/tiling_record.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>

#include "guest/byte_order.h"
#include "guest/window_access.h"

namespace native {

TilingStart ReadTilingStart(const uint8_t* base, uint32_t record) {
    TilingStart start;
    start.flags = guest::load_be<uint32_t>(base, record + kTilingFlags);
    start.tile_count = guest::load_be<uint32_t>(base, record + kTilingCount);
    start.tiles = guest::load_be<uint32_t>(base, record + kTilingTiles);
    // Starting from 0 keeps negative corners out of the unsigned casts below, and a record without
    // tiles gets a 0 x 0 extent.
    int32_t right = 0, bottom = 0;
    if (start.tiles != 0 && start.tile_count != 0) {
        // Bounds the loop whatever count the guest stored; start.tile_count itself stays uncut.
        const uint32_t measured = std::min(start.tile_count, kMeasuredTiles);
        for (uint32_t i = 0; i < measured; ++i) {
            const uint32_t tile = guest::ElementAddress(start.tiles, i, kTileSize);
            const auto x1 = guest::load_be<int32_t>(base, tile + kTileX1);
            const auto y1 = guest::load_be<int32_t>(base, tile + kTileY1);
            const auto x2 = guest::load_be<int32_t>(base, tile + kTileX2);
            const auto y2 = guest::load_be<int32_t>(base, tile + kTileY2);
            fmt::format_to(std::back_inserter(start.description), " {},{}-{},{}", x1, y1, x2, y2);
            // Tiles 0,0-1280,256 and 0,256-1280,512 together give 1280 x 512.
            right = std::max(right, x2);
            bottom = std::max(bottom, y2);
        }
    }
    start.extent = {std::min(static_cast<uint32_t>(right), kMaxTilingSide),
                    std::min(static_cast<uint32_t>(bottom), kMaxTilingSide)};
    // Read from a fixed guest address, not from the record, so it does not depend on which record
    // is passed.
    start.clear_bits = guest::load_be<uint32_t>(base, kTilingClearValue);
    start.clear_value = std::bit_cast<float>(start.clear_bits);
    return start;
}

uint32_t TilingRecordAt(uint32_t records, uint32_t index) {
    return guest::ElementAddress(records, index, kTilingRecordSize);
}

std::string BeginTilingLine(const TilingStart& start) {
    return fmt::format("native renderer: begin tiling: flags {:X}, {} tiles:{}; clear color and Z {}", start.flags,
                       start.tile_count, start.description, start.clear_bits);
}

}  // namespace native
