// Where a texture's bytes lie in guest memory: the size, levels, layers and
// pages a fetch constant describes, where each mip level is stored (the
// packed mip tail included), where the data of the base and mip levels end,
// and how many staging bytes an upload of all its levels takes.
//
// Addresses are guest physical addresses (below 512 MiB). Everything that
// multiplies a size by layers or sums levels is done in 64 bits: the largest
// fetch constant describes 64 GiB.
#pragma once

#include <cstdint>

#include "graphics/texture_cache/texture_fetch.h"
#include "graphics/texture_cache/texture_format.h"

namespace native {

inline constexpr uint32_t kNoPackedTail = 0xFFFFFFFFu;

struct Layout {
    uint32_t width = 0, height = 0;
    uint32_t layers = 1;
    uint32_t base_address = 0, mip_address = 0;  // 0 when absent or dropped
    uint32_t first_level = 0, last_level = 0;
    uint32_t pitch = 0;  // texels
    uint32_t packed_tail_level = kNoPackedTail;
    bool tiled = false, cube = false;
};

struct Placement {
    uint64_t address = 0;    // the level's storage (the tail's, for a level in the tail)
    uint32_t row_pitch = 0;  // blocks, a multiple of 32
    uint32_t row_bytes = 0;
    uint64_t level_size = 0;          // one layer, a multiple of 4096
    uint32_t tail_x = 0, tail_y = 0;  // blocks, inside the packed tail
};

// A half-open guest range; length 0 when empty.
struct GuestRange {
    uint32_t start = 0;
    uint32_t length = 0;
};

struct TextureRanges {
    GuestRange base, mip;
};

// False for a dimension other than 2D or cube, or when neither the base nor
// the mip page is left.
bool GetLayout(const TextureFetch& fetch, Layout& layout);
Placement Place(const Layout& layout, const Format& format, uint32_t level);
// The address just past the base level's data.
uint64_t LevelEnd(const Layout& layout, const Format& format);
// The base and mip levels' memory, each clipped to end at 512 MiB.
TextureRanges MemoryRanges(const Layout& layout, const Format& format);

// The first level an upload writes: 1 when the base level was dropped.
inline uint32_t FirstUploadLevel(const Layout& layout) { return layout.base_address == 0 ? 1u : 0u; }
// A level's size in blocks (its true size, not the storage's).
uint32_t LevelBlocksWide(const Layout& layout, const Format& format, uint32_t level);
uint32_t LevelBlocksHigh(const Layout& layout, const Format& format, uint32_t level);
// The staging bytes of one layer of a level, a multiple of 16.
uint64_t StagedLevelBytes(const Layout& layout, const Format& format, uint32_t level);
// The staging bytes of every uploaded level and layer.
uint64_t UploadSize(const Layout& layout, const Format& format);

}  // namespace native
