// One draw as its callers hand it to the draw translation: the three words of
// an indexed draw's 12-byte item, or an inline draw of vertices already
// placed in the mirror's inline vertex area.
#pragma once

#include <cstdint>

namespace native {

struct DrawCall {
    uint32_t primitive_type = 0;   // 1-13
    uint32_t item_word = 0;        // low 16 bits: start index; high 16, signed: the item's base vertex
    uint32_t primitive_count = 0;
    uint8_t inline_draw = 0;       // 1: inline vertices, no index buffer object
    uint32_t inline_vertex_count = 0;
    uint32_t inline_data_offset = 0;  // the vertices' offset in the mirror
};

// The reasons a draw fails, in the report's order (report_counters.h).
enum DrawFailure : uint32_t {
    kFailNoTarget = 0,
    kFailNoVertexShader,
    kFailShaderTranslation,
    kFailNoIndexBuffer,
    kFailConstantsRingFull,
    kFailTextureSetLayout,
    kFailTextureSet,
};

}  // namespace native
