// The bounds the translated vertex shader clamps its indices to: the
// title's minimum and maximum vertex index registers, or the whole 24-bit
// index range where those cannot apply.
#pragma once

#include <cstdint>

#include "native/rariv_register_file.h"

namespace native::index_ranges {

inline constexpr uint32_t kMaxVertexIndex = 0x2100;  // VGT_MAX_VTX_INDX
inline constexpr uint32_t kMinVertexIndex = 0x2101;  // VGT_MIN_VTX_INDX

struct IndexClamp {
    uint32_t min;
    uint32_t max;
    bool operator==(const IndexClamp&) const = default;
};

inline constexpr IndexClamp kNoIndexClamp = {0, 0xFFFFFF};

// no_index_clamp is the native_renderer_no_index_clamp setting; a draw whose
// vertices are inline has no index bounds of the title's.
IndexClamp IndexClampBounds(const kivo::graphics::RegisterFile& registers, bool inline_vertices, bool no_index_clamp);

}  // namespace native::index_ranges
