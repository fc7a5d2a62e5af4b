// The scan of an index buffer for its lowest and highest index. The indices
// are 2 or 4 bytes each, in one of the GPU's four endian modes; with
// primitive reset the all-ones index restarts a strip and reads no vertex.
#pragma once

#include <cstdint>

namespace native::index_ranges {

struct IndexBounds {
    uint32_t lowest;
    uint32_t highest;
    bool operator==(const IndexBounds&) const = default;
};

// No index: lowest above highest, so the draw reads no vertex.
inline constexpr IndexBounds kNoIndex = {0xFFFFFFFFu, 0};

// The value of one index from its bytes in address order.
uint32_t IndexValue(const uint8_t* bytes, bool is_32bit, uint32_t endian_mode);

// The bounds of `count` indices at `data`, a vectorised scan (16 indices a
// block for 2-byte indices, 8 for 4-byte ones) with the scalar loop for the
// rest.
IndexBounds IndexRange(const uint8_t* data, uint32_t count, bool is_32bit, uint32_t endian_mode, bool reset);

// The same result, one index at a time.
IndexBounds IndexRangeScalar(const uint8_t* data, uint32_t count, bool is_32bit, uint32_t endian_mode, bool reset);

}  // namespace native::index_ranges
