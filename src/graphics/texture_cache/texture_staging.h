// The host side of a texture upload: every uploaded level and layer read
// from guest memory (untiled when tiled), byte-swapped, converted and written
// into a staging area, with the copy region of each level and layer.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/renderer/vulkan.h"
#include "graphics/texture_cache/texture_layout.h"

namespace native {

// A linear suballocation of one mapped staging buffer, 16-byte aligned.
struct StagingArea {
    uint8_t* mapped = nullptr;
    uint64_t size = 0;
    uint64_t used = 0;
};

// The buffers an upload reuses from one texture to the next.
struct StagingScratch {
    std::vector<uint8_t> row;
    std::vector<VkBufferImageCopy> regions;
};

// Writes UploadSize(layout, format) bytes at `area.used` and advances it,
// filling `scratch.regions`; false, with nothing written, when they do not
// fit what is left of the area. Guest data past 512 MiB is not read; its
// staging bytes are zero.
bool StageTexture(const uint8_t* base, const Layout& layout, const Format& format, uint32_t endian, StagingArea& area,
                  StagingScratch& scratch);

// Reads the blocks (x, y) .. (x + blocks - 1, y) of a tiled level at
// `level_address` into `out`, run by run, each run checked: a run that would
// end past 512 MiB reads as zeros. The staging reads rows reaching past
// 512 MiB this way (StageTiledRows reads the others).
void ReadTiledRow(const uint8_t* base, uint64_t level_address, uint32_t row_pitch, uint32_t bytes_per_block, uint32_t x,
                  uint32_t y, uint32_t blocks, uint8_t* out);

}  // namespace native
