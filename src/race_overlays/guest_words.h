// A guest word read and written by the race overlays' natives: a float
// moved this way keeps its bits, NaNs included.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"

namespace race_overlays {

inline uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
inline void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

}  // namespace race_overlays
