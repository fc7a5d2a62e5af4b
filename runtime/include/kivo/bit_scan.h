// The lowest set bit of a word, for walking masks lowest bit first.
#pragma once

#include <cstdint>

namespace kivo {

// True with the index of the lowest set bit of value; false for 0 (index
// untouched).
inline bool bit_scan_forward(uint32_t value, uint32_t* out_index) {
    if (value == 0) return false;
    *out_index = static_cast<uint32_t>(__builtin_ctz(value));
    return true;
}

inline bool bit_scan_forward(uint64_t value, uint32_t* out_index) {
    if (value == 0) return false;
    *out_index = static_cast<uint32_t>(__builtin_ctzll(value));
    return true;
}

}  // namespace kivo
