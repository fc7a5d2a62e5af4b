// The draw's arithmetic that needs no device: where its microcode lies in
// physical memory, its scissor in guest and host pixels, the vertex range its
// indices reach once the index offset is added, and how its index buffer is
// bound.
#pragma once

#include <cstdint>
#include <functional>

#include "graphics/index_ranges/index_scan.h"
#include "graphics/renderer/vulkan.h"

namespace native {

// The physical offset of a physical address: the low 29 bits, one page on
// from 0xE0000000.
inline uint32_t PhysicalOffset(uint32_t address) {
    return (address & 0x1FFFFFFFu) + (address >= 0xE0000000u ? 0x1000u : 0u);
}

// A shader object's microcode as read: its physical offset and its size,
// kept inside the physical memory window.
struct MicrocodeSpan {
    uint32_t offset = 0;
    uint32_t size = 0;
};
MicrocodeSpan BoundMicrocode(uint32_t address, uint32_t size);

// How many of `count` indices of `index_size` bytes from physical offset
// `offset` lie inside physical memory (the mirror's copy of it).
uint32_t IndicesInPhysicalMemory(uint64_t offset, uint64_t count, uint32_t index_size);

// The scissor in guest pixels: left and top, width and height, and the right
// and bottom clipped to the target.
struct ScissorBox {
    uint32_t left = 0, top = 0, width = 0, height = 0;
    uint32_t right = 0, bottom = 0;
};
struct GuestRectangle {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
ScissorBox ComputeScissor(bool enabled, GuestRectangle rectangle, uint32_t target_width, uint32_t target_height);

// The scissor in host pixels at the target's scale, inside the scaled extent.
VkRect2D ScaledScissor(const ScissorBox& box, float scale, uint32_t scaled_width, uint32_t scaled_height);

// The vertices a draw's indices reach, with the index offset added: the
// bounds moved by the offset when no sum can leave 31 bits, else every index
// read alone (`one(i)` gives index i's bounds) and widened with 32-bit sums.
struct VertexRange {
    uint32_t min = 0xFFFFFFFF;
    uint32_t max = 0;
};
VertexRange OffsetVertexRange(index_ranges::IndexBounds bounds, int32_t offset,
                              const std::function<index_ranges::IndexBounds(uint32_t)>& one, uint32_t count);

// The index buffer binding of a draw in the mirror: rectangle and quad lists
// use the generated 32-bit lists, others their data. Skipping repeated state,
// an offset that is a whole number of indices binds at 0 with a first index,
// so that consecutive draws share one binding.
struct IndexBinding {
    uint64_t bind_offset = 0;
    uint32_t first_index = 0;
    uint32_t type = VK_INDEX_TYPE_UINT16;  // VkIndexType
};
IndexBinding ChooseIndexBinding(uint32_t primitive_type, uint64_t index_data_offset, bool index_32bit,
                                bool skip_repeated_state);

}  // namespace native
