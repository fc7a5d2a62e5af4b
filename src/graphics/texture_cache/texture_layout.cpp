/*
 * Works out where each level and layer of a texture lies in guest memory and how much staging
 * space it needs. GetLayout decodes the fetch constant first, and the other functions take the
 * Layout it filled. Place then finds a level's storage, which the range functions extend to an end
 * address and clip to physical memory. Storage sizes are padded, and for mips rounded up to powers
 * of two, while upload sizes follow the true width and height.
 */
#include "graphics/texture_cache/texture_layout.h"

#include <algorithm>
#include <bit>

#include "graphics/physical_memory.h"

namespace native {
namespace {

constexpr uint32_t CeilDiv(uint32_t a, uint32_t b) { return (a + b - 1) / b; }
constexpr uint64_t AlignUp(uint64_t a, uint64_t n) { return (a + n - 1) / n * n; }
// Taking the width of n - 1 keeps exact powers in place: 8 gives 3, and 5 gives 3 as well.
constexpr uint32_t CeilLog2(uint32_t n) { return n < 2 ? 0u : static_cast<uint32_t>(std::bit_width(n - 1)); }
constexpr uint32_t FloorLog2(uint32_t n) { return n == 0 ? 0u : static_cast<uint32_t>(std::bit_width(n) - 1); }
constexpr uint32_t Pow2(uint32_t n) { return n < 2 ? 1u : 1u << CeilLog2(n); }

// One level's storage as the mip chain lays it out, from the power-of-two
// size of the base.
struct ChainLevel {
    uint32_t row_pitch;  // blocks
    uint32_t row_bytes;
    uint64_t size;  // one layer
};

// Example: level 1 of a 100 x 60 texture with 4-byte texels starts from 128 x 64, so it is stored
// as 64 x 32: 256 bytes a row and 8192 bytes a layer, though its true size is 50 x 30.
ChainLevel MipStorage(const Layout& layout, const Format& format, uint32_t level) {
    const uint32_t pw = Pow2(layout.width), ph = Pow2(layout.height);
    const uint32_t wb = CeilDiv(std::max(pw >> level, 1u), format.block_width);
    const uint32_t hb = CeilDiv(std::max(ph >> level, 1u), format.block_height);
    ChainLevel out;
    out.row_pitch = static_cast<uint32_t>(AlignUp(wb, 32));
    uint64_t row_bytes = uint64_t{out.row_pitch} * format.bytes_per_block;
    if (!layout.tiled) row_bytes = AlignUp(row_bytes, 256);
    out.row_bytes = static_cast<uint32_t>(row_bytes);
    out.size = AlignUp(AlignUp(hb, 32) * row_bytes, 4096);
    return out;
}

// The byte just past a level's last texel of the last layer.
uint64_t LevelDataEnd(const Layout& layout, const Format& format, const Placement& p, uint32_t blocks_wide,
                      uint32_t blocks_high) {
    // Tiling scatters blocks, so the last block need not have the highest address; whole padded
    // layers are counted instead.
    if (layout.tiled) return p.address + uint64_t{layout.layers} * p.level_size;
    return p.address + uint64_t{layout.layers - 1} * p.level_size +
           (uint64_t{blocks_high} + p.tail_y - 1) * p.row_bytes +
           (uint64_t{blocks_wide} + p.tail_x) * format.bytes_per_block;
}

// An end below the start gives length 0. The early return also keeps the clamp's bounds in order.
GuestRange ClipRange(uint64_t start, uint64_t end) {
    if (start >= kPhysicalSize) return {static_cast<uint32_t>(std::min<uint64_t>(start, UINT32_MAX)), 0};
    end = std::clamp<uint64_t>(end, start, kPhysicalSize);
    return {static_cast<uint32_t>(start), static_cast<uint32_t>(end - start)};
}

}  // namespace

// Writes fields as it goes, so after false the layout may be partly filled.
bool GetLayout(const TextureFetch& fetch, Layout& layout) {
    layout.packed_tail_level = kNoPackedTail;
    const uint32_t dimension = fetch::Dimension(fetch);
    if (dimension == fetch::kDimensionCube) {
        layout.cube = true;
        layout.layers = 6;
    } else if (dimension == fetch::kDimension2D) {
        layout.cube = false;
        layout.layers = fetch::Stacked(fetch) ? fetch::StackDepth(fetch) : 1u;
    } else {
        return false;
    }
    layout.width = fetch::Width(fetch);
    layout.height = fetch::Height(fetch);
    layout.tiled = fetch::Tiled(fetch);
    layout.pitch = fetch::Pitch(fetch);
    uint32_t base_page = fetch::BasePage(fetch);
    uint32_t mip_page = fetch::MipPage(fetch);
    if (mip_page != 0) {
        // The size caps the chain: 100 x 60 gives 6, whatever higher level the fetch constant
        // names.
        const uint32_t m = FloorLog2(std::max(layout.width, layout.height));
        const uint32_t lo = std::min(m, fetch::LowestMip(fetch));
        const uint32_t hi = std::min(m, fetch::HighestMip(fetch));
        layout.last_level = std::max(hi, lo);
        if (layout.last_level == 0) {
            mip_page = 0;
            layout.first_level = 0;
        } else {
            // With no base page the chain starts at level 1. A lowest mip above 0 drops the base
            // page too, which makes FirstUploadLevel answer 1, not first_level.
            layout.first_level = (lo == 0 && base_page == 0) ? 1u : lo;
            if (layout.first_level != 0) base_page = 0;
        }
    } else {
        layout.first_level = layout.last_level = 0;
    }
    if (base_page == 0 && mip_page == 0) return false;
    layout.base_address = base_page << 12;
    layout.mip_address = mip_page << 12;
    if (fetch::PackedMips(fetch)) {
        // The tail starts at the first level whose shorter side, rounded up to a power of two, is
        // at most 16: level 2 for 256 x 64. Smaller textures give a negative number, so even their
        // base lies in the tail.
        const int32_t tail = static_cast<int32_t>(CeilLog2(std::min(layout.width, layout.height))) - 4;
        layout.packed_tail_level = tail < 0 ? 0u : static_cast<uint32_t>(tail);
    }
    return true;
}

Placement Place(const Layout& layout, const Format& format, uint32_t level) {
    const uint32_t bw = format.block_width, bh = format.block_height;
    // Levels in the tail share the storage of its first level; without a tail, kNoPackedTail
    // exceeds every level and s is the level itself.
    const uint32_t s = std::min(level, layout.packed_tail_level);
    Placement p;
    if (s == 0) {
        p.address = layout.base_address;
        p.row_pitch = static_cast<uint32_t>(AlignUp(CeilDiv(layout.pitch, bw), 32));
        p.row_bytes = p.row_pitch * format.bytes_per_block;
        p.level_size = AlignUp(AlignUp(CeilDiv(layout.height, bh), 32) * p.row_bytes, 4096);
    } else {
        p.address = layout.mip_address;
        // A level's layers are stored together, so each earlier level is skipped with all its
        // layers. Level 1 starts at mip_address.
        for (uint32_t i = 1; i < s; ++i) p.address += MipStorage(layout, format, i).size * layout.layers;
        const ChainLevel own = MipStorage(layout, format, s);
        p.row_pitch = own.row_pitch;
        p.row_bytes = own.row_bytes;
        p.level_size = own.size;
    }
    if (level >= layout.packed_tail_level) {
        const uint32_t lw = CeilLog2(layout.width), lh = CeilLog2(layout.height);
        // This equals packed_tail_level, so the subtraction below cannot wrap.
        const uint32_t t = std::min(lw, lh) > 4 ? std::min(lw, lh) - 4 : 0u;
        const uint32_t distance = level - t;
        uint32_t x = 0, y = 0;
        // The first three tail levels sit 16, 8 and 4 texels along the shorter axis, or x when the
        // sides are equal. Later ones move along the other axis: for 64 x 64, levels 2 to 4 are at
        // x = 16, 8, 4, and levels 5 and 6 at y = 8, 4.
        if (distance <= 2) {
            (lh < lw ? y : x) = 16u >> distance;
        } else {
            const uint32_t shift = distance - 2;
            const uint32_t span = 1u << (std::max(lw, lh) - t);
            (lh < lw ? x : y) = shift < 32 ? span >> shift : 0u;
        }
        p.tail_x = x / bw;
        p.tail_y = y / bh;
    }
    return p;
}

uint64_t LevelEnd(const Layout& layout, const Format& format) {
    return LevelDataEnd(layout, format, Place(layout, format, 0), CeilDiv(layout.width, format.block_width),
                        CeilDiv(layout.height, format.block_height));
}

// A partial block counts as whole: level 1 of a width of 100 is 50 texels, or 13 blocks of 4. The
// level test avoids shifting by 32 or more, which is undefined.
uint32_t LevelBlocksWide(const Layout& layout, const Format& format, uint32_t level) {
    return CeilDiv(std::max(level < 32 ? layout.width >> level : 0u, 1u), format.block_width);
}

uint32_t LevelBlocksHigh(const Layout& layout, const Format& format, uint32_t level) {
    return CeilDiv(std::max(level < 32 ? layout.height >> level : 0u, 1u), format.block_height);
}

TextureRanges MemoryRanges(const Layout& layout, const Format& format) {
    TextureRanges ranges;
    if (layout.base_address != 0) ranges.base = ClipRange(layout.base_address, LevelEnd(layout, format));
    if (layout.mip_address != 0 && layout.last_level > 0) {
        // qel-fix: the ends are 64-bit and never below the start; a level
        // that the packed tail keeps in the base storage ends before the mip
        // pages, and a 32-bit end would wrap into a range over everything.
        uint64_t end = layout.mip_address;
        for (uint32_t l = 1; l <= layout.last_level; ++l) {
            end = std::max(end, LevelDataEnd(layout, format, Place(layout, format, l),
                                             LevelBlocksWide(layout, format, l), LevelBlocksHigh(layout, format, l)));
        }
        ranges.mip = ClipRange(layout.mip_address, end);
    }
    return ranges;
}

// 16 is a multiple of each host block size in the format table, so the next copy's buffer offset
// stays aligned to its blocks.
uint64_t StagedLevelBytes(const Layout& layout, const Format& format, uint32_t level) {
    return AlignUp(uint64_t{LevelBlocksWide(layout, format, level)} * LevelBlocksHigh(layout, format, level) *
                       HostBytesPerBlock(format),
                   16);
}

uint64_t UploadSize(const Layout& layout, const Format& format) {
    // qel-fix: 64-bit throughout; the largest array (8192 x 8192 x 64
    // layers of 16-byte texels) is 2^36 bytes, which a 32-bit sum wraps to
    // 0 and lets past the staging check.
    uint64_t total = 0;
    // Must walk the same levels as StageTexture, which checks this total once and then writes
    // without further checks.
    for (uint32_t l = FirstUploadLevel(layout); l <= layout.last_level; ++l) {
        total += StagedLevelBytes(layout, format, l) * layout.layers;
    }
    return total;
}

}  // namespace native
