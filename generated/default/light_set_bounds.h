// The bounds of an area's light set read from the archive: a packed table
// (a little-endian count at +0, little-endian offsets from +4) whose every
// entry is a light group table (big-endian: +0 its group count, its groups
// from +16, each 60 bytes with its light count at +44, followed by its
// 48-byte lights).
//
// qel-fix: the area lights take their set (entry 0 of the table they read)
// only when every entry's groups and lights lie inside the read, so that the
// scenery's light draws and the nearest-light search, which walk the set's
// entries and their groups' counts, read nothing past it. The search and the
// draws reach the set through the area lights' +80 only, which is 0 for a
// set that failed.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"
#include "packed_table_bounds.h"

namespace light_set_bounds {

// 1 when the light group table at `table` holds its groups and their lights
// inside its `bytes` bytes.
inline bool GroupTableInside(const uint8_t* base, uint32_t table, uint32_t bytes) {
    if (bytes < 16) return false;
    const uint32_t groups = guest::load_be<uint32_t>(base, table);
    uint64_t at = 16;
    for (uint32_t g = 0; g < groups; ++g) {
        if (at + 60 > bytes) return false;
        const uint64_t count = guest::load_be<uint32_t>(base, static_cast<uint32_t>(table + at + 44));
        at += 60 + 48 * count;
        if (at > bytes) return false;
    }
    return true;
}

// 1 when the light set at `set` lies inside its `bytes` bytes: its offsets,
// and every entry as a light group table in the bytes from its offset on.
inline bool SetInside(const uint8_t* base, uint32_t set, uint32_t bytes) {
    if (!packed_table_bounds::TableInside(base, set, bytes)) return false;
    const uint32_t count = packed_table_bounds::LittleWord(base, set);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = packed_table_bounds::LittleWord(base, static_cast<uint32_t>(set + 4 + 4 * uint64_t{i}));
        if (offset >= bytes || !GroupTableInside(base, set + offset, bytes - offset)) return false;
    }
    return true;
}

}  // namespace light_set_bounds
