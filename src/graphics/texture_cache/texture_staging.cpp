/*
 * Copies a texture's levels and layers from guest memory into a staging area and records a Vulkan
 * copy region for each. StageTexture checks the total size up front, then takes each level's
 * position from Place and hands its rows to the tiled or linear reader. ReadTiledRow is the
 * checked path for tiled rows that may reach past the end of physical memory.
 */
#include "graphics/texture_cache/texture_staging.h"

#include <algorithm>
#include <cstring>

#include "graphics/physical_memory.h"
#include "graphics/texture_cache/linear_rows.h"
#include "graphics/texture_cache/texel_conversion.h"
#include "graphics/texture_cache/tiled_address.h"
#include "graphics/texture_cache/tiled_rows.h"

namespace native {

void ReadTiledRow(const uint8_t* base, uint64_t level_address, uint32_t row_pitch, uint32_t bytes_per_block, uint32_t x,
                  uint32_t y, uint32_t blocks, uint8_t* out) {
    const uint32_t run = TiledRunBlocks(bytes_per_block);
    const uint32_t run_bytes = run * bytes_per_block;
    const uint32_t log2_bpb = Log2BytesPerBlock(bytes_per_block);
    uint32_t done = 0;
    while (done < blocks) {
        const uint32_t bx = x + done;
        // The first run stops at a run boundary so that later ones start on one: with 4-byte
        // blocks, x = 6 and 7 blocks, the counts are 2, 4 and 1.
        const uint32_t count = std::min(run - (bx & (run - 1)), blocks - done);  // runs are a power of two
        const uint64_t address = level_address + TiledOffset(bx, y, row_pitch, log2_bpb);
        const uint32_t bytes = count * bytes_per_block;
        uint8_t* to = out + uint64_t{done} * bytes_per_block;
        // The sum is 64-bit and tested before the address is narrowed; a run that crosses the end
        // is zeroed whole.
        if (address + bytes > kPhysicalSize) {
            std::memset(to, 0, bytes);
        } else if (bytes == 16 && run_bytes == 16) {
            // Whole runs are the common case: one fixed-size copy each.
            std::memcpy(to, PhysicalByte(base, static_cast<uint32_t>(address)), 16);
        } else {
            std::memcpy(to, PhysicalByte(base, static_cast<uint32_t>(address)), bytes);
        }
        done += count;
    }
}

bool StageTexture(const uint8_t* base, const Layout& layout, const Format& format, uint32_t endian, StagingArea& area,
                  StagingScratch& scratch) {
    // Cleared before the size check, so a refused texture leaves no regions from the previous one.
    scratch.regions.clear();
    const uint64_t total = UploadSize(layout, format);
    // qel-fix: the check is on 64-bit sizes, so no texture passes it by
    // wrapping, and nothing is written past the area.
    if (area.used > area.size || total > area.size - area.used) return false;
    const uint32_t bpb = format.bytes_per_block;
    const uint32_t host_bpb = HostBytesPerBlock(format);
    const bool expand = format.conversion == Conversion::kExpand4444;
    for (uint32_t level = FirstUploadLevel(layout); level <= layout.last_level; ++level) {
        const uint32_t wb = LevelBlocksWide(layout, format, level);
        const uint32_t hb = LevelBlocksHigh(layout, format, level);
        const uint64_t row_bytes = uint64_t{wb} * bpb;
        const uint64_t host_row_bytes = uint64_t{wb} * host_bpb;
        // Holds one row at guest size, before any widening, and grows without shrinking between
        // textures.
        if (scratch.row.size() < row_bytes) scratch.row.resize(row_bytes);
        const Placement p = Place(layout, format, level);
        for (uint32_t layer = 0; layer < layout.layers; ++layer) {
            // Layers are a whole level_size apart in the tail too, so each layer has its own tail.
            const uint64_t layer_address = p.address + uint64_t{layer} * p.level_size;
            uint8_t* out = area.mapped + area.used;
            if (layout.tiled) {
                StageTiledRows(base, layer_address, p.row_pitch, bpb, p.tail_x, p.tail_y, hb, wb, endian, expand,
                               scratch.row.data(), out, host_row_bytes);
            } else {
                for (uint32_t r = 0; r < hb; ++r) {
                    // The tail offset moves the start down tail_y rows and in tail_x blocks; both
                    // are 0 outside the tail.
                    StageLinearRow(base,
                                   layer_address + (uint64_t{p.tail_y} + r) * p.row_bytes + uint64_t{p.tail_x} * bpb,
                                   row_bytes, endian, expand, out + r * host_row_bytes);
                }
            }
            VkBufferImageCopy region{};
            region.bufferOffset = area.used;
            // Row length and height count whole blocks in texels, while the extent keeps the true
            // size: 50 texels in blocks of 4 give a length of 52 and an extent of 50.
            region.bufferRowLength = format.block_width * wb;
            region.bufferImageHeight = format.block_height * hb;
            region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level, layer, 1};
            region.imageOffset = {0, 0, 0};
            region.imageExtent = {std::max(level < 32 ? layout.width >> level : 0u, 1u),
                                  std::max(level < 32 ? layout.height >> level : 0u, 1u), 1};
            scratch.regions.push_back(region);
            // Advances by the same rounded size that UploadSize summed, after the region has taken
            // its offset.
            area.used += StagedLevelBytes(layout, format, level);
        }
    }
    return true;
}

}  // namespace native
