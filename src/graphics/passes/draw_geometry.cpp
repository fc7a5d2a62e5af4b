/*
 * Works out the limits and bindings of a draw from plain values: spans of microcode and indices
 * cut to physical memory, the scissor in guest and in scaled pixels, the range of vertices
 * reached, and the index buffer binding. The functions keep no state between calls. Their one
 * chain is the scissor, where the box from ComputeScissor is what ScaledScissor scales.
 */
#include "graphics/passes/draw_geometry.h"

#include <algorithm>
#include <cmath>

#include "graphics/passes/pipeline_key.h"
#include "graphics/passes/state.h"
#include "graphics/physical_memory.h"

namespace native {

MicrocodeSpan BoundMicrocode(uint32_t address, uint32_t size) {
    const uint32_t offset = PhysicalOffset(address);
    // qel-fix: the size is the title's word; the microcode is hashed and
    // analysed from the physical view, so a size past the end of physical
    // memory would read past the guest window. It is cut at the window's end.
    if (offset >= kPhysicalSize) return {offset, 0};
    return {offset, std::min(size, kPhysicalSize - offset)};
}

uint32_t IndicesInPhysicalMemory(uint64_t offset, uint64_t count, uint32_t index_size) {
    if (offset >= kPhysicalSize || index_size == 0) return 0;
    // A partial index at the end doesn't count: 10 bytes left hold two 4-byte indices.
    const uint64_t fit = (kPhysicalSize - offset) / index_size;
    return static_cast<uint32_t>(std::min<uint64_t>({count, fit, 0xFFFFFFFFull}));
}

ScissorBox ComputeScissor(bool enabled, GuestRectangle rectangle, uint32_t target_width, uint32_t target_height) {
    ScissorBox box;
    if (enabled) {
        box.left = rectangle.left > 0 ? static_cast<uint32_t>(rectangle.left) : 0;
        box.top = rectangle.top > 0 ? static_cast<uint32_t>(rectangle.top) : 0;
        // Measured from the clamped left edge, so the right edge stays put: left -10 and right 100
        // give left 0 and width 100. Width and height are not cut to the target; `right` and
        // `bottom` are.
        const int64_t width = int64_t{rectangle.right} - box.left;
        const int64_t height = int64_t{rectangle.bottom} - box.top;
        box.width = width > 0 ? static_cast<uint32_t>(width) : 0;
        box.height = height > 0 ? static_cast<uint32_t>(height) : 0;
    } else {
        box.width = target_width;
        box.height = target_height;
    }
    box.right = static_cast<uint32_t>(std::min<uint64_t>(target_width, uint64_t{box.left} + box.width));
    box.bottom = static_cast<uint32_t>(std::min<uint64_t>(target_height, uint64_t{box.top} + box.height));
    return box;
}

// Edges are scaled rather than sizes, so rectangles that touch still touch after rounding. At 1.5,
// edges 1 and 3 become 2 and 5, an extent of 3. A box wholly past the target gets a zero extent.
VkRect2D ScaledScissor(const ScissorBox& box, float scale, uint32_t scaled_width, uint32_t scaled_height) {
    const auto scaled = [scale](uint32_t value) {
        const long v = std::lroundf(scale * static_cast<float>(value));
        return v > 0 ? static_cast<uint32_t>(v) : 0u;
    };
    const uint32_t x = scaled(box.left), y = scaled(box.top);
    const uint32_t right = std::min(scaled_width, scaled(box.right));
    const uint32_t bottom = std::min(scaled_height, scaled(box.bottom));
    const uint32_t clipped_x = std::min(scaled_width, x), clipped_y = std::min(scaled_height, y);
    return {{static_cast<int32_t>(x), static_cast<int32_t>(y)},
            {right > clipped_x ? right - clipped_x : 0, bottom > clipped_y ? bottom - clipped_y : 0}};
}

VertexRange OffsetVertexRange(index_ranges::IndexBounds bounds, int32_t offset,
                              const std::function<index_ranges::IndexBounds(uint32_t)>& one, uint32_t count) {
    VertexRange range;
    if (bounds.lowest > bounds.highest) return range;
    const int64_t low = int64_t{bounds.lowest} + offset, high = int64_t{bounds.highest} + offset;
    // Shifting the two bounds is valid just while nothing wraps at 32 bits. Indices 5 and 10 with
    // offset -8 become 0xFFFFFFFD and 2, which swaps their order, so such draws are walked index
    // by index.
    if (bounds.lowest < 0x80000000u && bounds.highest < 0x80000000u && low >= 0 && high < 0x80000000ll) {
        return {static_cast<uint32_t>(low), static_cast<uint32_t>(high)};
    }
    for (uint32_t i = 0; i < count; ++i) {
        const index_ranges::IndexBounds b = one(i);
        if (b.lowest == 0xFFFFFFFFu) continue;  // a restart index
        const uint32_t v = b.lowest + static_cast<uint32_t>(offset);
        range.min = std::min(range.min, v);
        range.max = std::max(range.max, v);
    }
    return range;
}

IndexBinding ChooseIndexBinding(uint32_t primitive_type, uint64_t index_data_offset, bool index_32bit,
                                bool skip_repeated_state) {
    uint64_t offset = index_data_offset;
    bool wide = index_32bit;
    if (primitive_type == kPrimitiveRectangleList) {
        offset = kQuadStripIndices;
        wide = true;
    } else if (primitive_type == kPrimitiveQuadList) {
        offset = kQuadListIndices;
        wide = true;
    }
    IndexBinding binding;
    binding.type = wide ? VK_INDEX_TYPE_UINT32 : VK_INDEX_TYPE_UINT16;
    const uint32_t size = wide ? 4 : 2;
    // An offset that is a multiple of the index size moves into the first index, so draws of one
    // index type can share a binding at 0: 0x1002 with 16-bit indices gives first index 0x801.
    // Other offsets can't be expressed that way and are bound directly.
    if (skip_repeated_state && offset % size == 0) {
        binding.bind_offset = 0;
        binding.first_index = static_cast<uint32_t>(offset / size);
    } else {
        binding.bind_offset = offset;
        binding.first_index = 0;
    }
    return binding;
}

}  // namespace native
