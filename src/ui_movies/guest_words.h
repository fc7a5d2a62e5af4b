// A guest word read and written by the UI movie library's natives.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"

namespace ui_movies {

inline uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
inline void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// Reference `index` of the entry table at record + table, counted from the
// index word at record + first: the first word of entry (first) + index.
// The sums wrap at 2^32 as the guest's do.
inline uint32_t TableReference(const uint8_t* base, uint32_t record, uint32_t first, uint32_t table, uint32_t index) {
    const uint32_t entry = (Word(base, record + first) + index) << 3;
    return Word(base, record + entry + table);
}

}  // namespace ui_movies
