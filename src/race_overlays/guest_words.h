// A guest word read and written by the race overlays' natives: a float
// moved this way keeps its bits, NaNs included.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"

namespace race_overlays {

inline uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
inline void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// The vector (ZERO, ZERO, ZERO, ONE) at `at`, from the two words.
inline void SetOriginWords(uint8_t* base, uint32_t at, uint32_t zero, uint32_t one) {
    SetWord(base, at + 0, zero);
    SetWord(base, at + 4, zero);
    SetWord(base, at + 8, zero);
    SetWord(base, at + 12, one);
}

// The four words at `from` to `to`, all read before any is written (the
// title's four loads, then its four stores).
inline void CopyFourWords(uint8_t* base, uint32_t to, uint32_t from) {
    uint32_t words[4];
    for (uint32_t k = 0; k < 4; ++k) words[k] = Word(base, from + 4 * k);
    for (uint32_t k = 0; k < 4; ++k) SetWord(base, to + 4 * k, words[k]);
}

}  // namespace race_overlays
