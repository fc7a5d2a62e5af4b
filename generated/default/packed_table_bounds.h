// The bounds of a packed table that came from the archive: a little-endian
// count at +0 and little-endian entry offsets from +4, read into a buffer of
// a known size.
//
// qel-fix: PackedTable::Entry checks an index against the count but not the
// entry's offset, so a damaged or hostile file could hand the model, package
// and list loaders an entry anywhere in the guest window. The loaders of the
// scenery's pool objects, pool A's kind 6 and the course resources check
// their tables through TableInside and EntryInside first: a table
// whose offsets do not fit its read (4 + 4 x count > size), or an entry whose
// offset is not below the size, is treated as absent.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"

namespace packed_table_bounds {

inline uint32_t LittleWord(const uint8_t* base, uint32_t at) {
    return __builtin_bswap32(guest::load_be<uint32_t>(base, at));
}

// 1 when the table's offsets lie inside its `size` bytes.
inline bool TableInside(const uint8_t* base, uint32_t table, uint32_t size) {
    if (size < 4) return false;
    const uint64_t count = LittleWord(base, table);
    return 4 + 4 * count <= size;
}

// 1 when entry `index` of the table may be asked of PackedTable::Entry: an
// index past the count (which the title answers with 0), or an entry whose
// first word lies inside the table's bytes.
inline bool EntryInside(const uint8_t* base, uint32_t table, uint32_t size, uint32_t index) {
    if (!TableInside(base, table, size)) return false;
    if (index >= LittleWord(base, table)) return true;
    const uint64_t offset = LittleWord(base, static_cast<uint32_t>(table + 4 + 4 * uint64_t{index}));
    return offset + 4 <= size;
}

// The bytes left in the table from entry address `entry` (0 when outside).
inline uint32_t BytesFrom(uint32_t table, uint32_t size, uint32_t entry) {
    const uint32_t offset = entry - table;
    return offset < size ? size - offset : 0;
}

// r3 := PackedTable::Entry(r3 table, index, flag) when the entry lies inside
// the table's `size` bytes (EntryInside), else 0 without the call.
inline void Entry(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t index, uint32_t flag,
                  uint32_t return_address) {
    if (!EntryInside(base, static_cast<uint32_t>(ctx.r3), size, index)) {
        ctx.r3 = 0;
        return;
    }
    ctx.r5 = flag;                                                    // li r5,flag
    ctx.r4 = index;                                                   // li r4,index
    ppc_ops::Call(ctx, base, &sub_82294730, return_address);          // bl PackedTable::Entry
}

}  // namespace packed_table_bounds
