/*
 * Chooses between the title's index registers and the full range.
 */
#include "graphics/index_ranges/index_clamp.h"

namespace native::index_ranges {

IndexClamp IndexClampBounds(const kivo::graphics::RegisterFile& registers, bool inline_vertices, bool no_index_clamp) {
    const uint32_t min = registers[kMinVertexIndex];
    const uint32_t max = registers[kMaxVertexIndex];
    // Equal registers also mean no clamp: 5 and 5 give 0 to 0xFFFFFF.
    if (no_index_clamp || inline_vertices || max <= min) return kNoIndexClamp;
    return {min, max};
}

}  // namespace native::index_ranges
