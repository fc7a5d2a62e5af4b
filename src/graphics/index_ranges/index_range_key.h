// The key of an index range: the index data's physical address in the high
// word, the count and the scan's settings in the low word.
#pragma once

#include <cstdint>

namespace native::index_ranges {

inline constexpr uint64_t kCachedKeyBit = uint64_t{1} << 63;  // set in the cache, so no key there is 0

constexpr uint64_t IndexRangeKey(uint32_t physical, uint32_t count, bool is_32bit, uint32_t endian_mode, bool reset) {
    return (uint64_t{physical} << 32) | (count & 0x0FFFFFFFu) | (uint64_t{is_32bit} << 28) |
           (uint64_t{endian_mode & 3} << 29) | (uint64_t{reset} << 31);
}

}  // namespace native::index_ranges
