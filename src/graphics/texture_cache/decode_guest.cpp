// A guest texture's base level as linear host rows, for the frame dumps.
#include <cstring>

#include "graphics/physical_memory.h"
#include "graphics/texture_cache/texel_conversion.h"
#include "graphics/texture_cache/texture_cache.h"
#include "graphics/texture_cache/texture_format.h"
#include "graphics/texture_cache/texture_layout.h"
#include "graphics/texture_cache/tiled_address.h"

namespace native {

bool TextureCache::DecodeGuest(const uint8_t* base, const TextureFetch& fetch, std::vector<uint8_t>& bytes,
                               uint32_t& vk_format, uint32_t& width, uint32_t& height) {
    Layout layout;
    Format format;
    // Each refusal comes before the outputs are touched, so on false the caller's values are
    // unchanged. A base address of 0 counts as no texture.
    if (!GetLayout(fetch, layout) || layout.base_address == 0) return false;
    if (!GetFormat(fetch::Format(fetch), format) || format.block_width != 1 || format.conversion != Conversion::kNone) {
        return false;
    }
    const uint32_t bpb = format.bytes_per_block;
    const uint64_t row_bytes = uint64_t{layout.width} * bpb;
    // The zero fill is also the answer for texels that are skipped below because they lie past
    // physical memory.
    bytes.assign(row_bytes * layout.height, 0);
    // Rows in guest memory are a multiple of 32 texels apart: a pitch of 100 steps by 128. Only
    // `layout.width` texels of each are kept, so the output rows are tightly packed.
    const uint32_t row_pitch = (layout.pitch + 31) / 32 * 32;
    const uint32_t log2_bpb = Log2BytesPerBlock(bpb);
    const uint32_t endian = fetch::Endian(fetch);
    for (uint32_t y = 0; y < layout.height; ++y) {
        uint8_t* row = bytes.data() + y * row_bytes;
        for (uint32_t x = 0; x < layout.width; ++x) {
            const uint64_t source =
                uint64_t{layout.base_address} + (layout.tiled ? TiledOffset(x, y, row_pitch, log2_bpb)
                                                              : uint64_t{y} * row_pitch * bpb + uint64_t{x} * bpb);
            if (source + bpb > kPhysicalSize) continue;
            std::memcpy(row + uint64_t{x} * bpb, PhysicalByte(base, static_cast<uint32_t>(source)), bpb);
        }
        // The swap runs on the gathered copy, once the row is linear, and leaves guest memory
        // untouched.
        SwapEndian(row, row_bytes, endian);
    }
    vk_format = format.vk_format;
    width = layout.width;
    height = layout.height;
    return true;
}

}  // namespace native
