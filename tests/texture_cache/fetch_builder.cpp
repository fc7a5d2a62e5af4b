/*
 * Packs a plan's fields into the words of a fetch constant and writes matching texel data into
 * guest memory. MakeFetch and the two writers share no state, so a test must pass the same
 * address, pitch and tiling to both for a lookup to find its data. Pattern supplies repeatable
 * source bytes for either writer.
 */
#include "texture_cache/fetch_builder.h"

#include <cstring>

#include "graphics/physical_memory.h"
#include "graphics/texture_cache/tiled_address.h"

namespace texture_test {

native::TextureFetch MakeFetch(const FetchPlan& s) {
    // Rounds up to whole units of 32 texels: 40 gives 64, and 10 gives 32.
    const uint32_t pitch = s.pitch != 0 ? s.pitch : (s.width + 31) / 32 * 32;
    native::TextureFetch f{};
    // The pitch is stored in units of 32 texels, so an explicit pitch that is no multiple of 32
    // loses its remainder.
    f[0] = s.type | ((pitch / 32) << 22) | (s.tiled ? 1u << 31 : 0u);
    f[1] = s.format | (s.endian << 6) | (s.layers > 1 && s.dimension == 1 ? 1u << 10 : 0u) | (s.base & 0x1FFFF000u);
    // Sizes are stored less one, so a width or height of 0 would wrap and spill into other fields.
    f[2] = (s.width - 1) | ((s.height - 1) << 13) | ((s.layers > 1 && s.dimension == 1 ? s.layers - 1 : 0u) << 26);
    f[4] = (s.lowest << 2) | (s.highest << 6);
    f[5] = (s.dimension << 9) | (s.packed ? 1u << 11 : 0u) | (s.mip & 0x1FFFF000u);
    return f;
}

std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
    std::vector<uint8_t> out(size);
    // The shifts below would keep a state of zero at zero for ever; the added 1 makes seed 0 start
    // from 1.
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x);
    }
    return out;
}

void WriteTiled(uint8_t* base, uint32_t level_address, uint32_t row_pitch, uint32_t bytes_per_block,
                uint32_t blocks_wide, uint32_t blocks_high, std::span<const uint8_t> linear, uint32_t tail_x,
                uint32_t tail_y) {
    const uint32_t log2 = native::Log2BytesPerBlock(bytes_per_block);
    for (uint32_t y = 0; y < blocks_high; ++y) {
        for (uint32_t x = 0; x < blocks_wide; ++x) {
            const uint32_t at = level_address + native::TiledOffset(x + tail_x, y + tail_y, row_pitch, log2);
            // The tail offset moves only the destination; the source index still counts from the
            // first packed block.
            std::memcpy(native::PhysicalByte(base, at), linear.data() + (y * blocks_wide + x) * bytes_per_block,
                        bytes_per_block);
        }
    }
}

void WriteRows(uint8_t* base, uint32_t address, uint32_t row_bytes, uint32_t packed_row_bytes, uint32_t rows,
               std::span<const uint8_t> linear) {
    for (uint32_t r = 0; r < rows; ++r) {
        std::memcpy(native::PhysicalByte(base, address + r * row_bytes), linear.data() + r * packed_row_bytes,
                    packed_row_bytes);
    }
}

}  // namespace texture_test
