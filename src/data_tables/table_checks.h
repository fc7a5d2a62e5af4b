// The checks both forms of the data tables make on what the archive hands
// them: the bound of a table's entry walk, the refusals' error lines and the
// stop of a creation that can place no block.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "records/data_tables.h"

namespace data_tables {

// The end of a table's entry walk: its resource's size on from the table,
// never past the top of guest memory (64-bit, so no sum wraps).
inline uint64_t WalkEnd(uint32_t table, uint32_t size) {
    return std::min<uint64_t>(static_cast<uint64_t>(table) + size, kWindowTop);
}

// True when an entry of entry_size bytes at `entry` lies wholly below `end`.
inline bool EntryFits(uint64_t entry, uint32_t entry_size, uint64_t end) { return entry + entry_size <= end; }

// The end of the 20-byte table for DataTables::Find20: the 40-byte table is
// placed right after it in the block, so its start bounds the walk. Both
// start at one address when the 20-byte resource is empty: that table has no
// entry at all. With the 40-byte table below it the walk is bounded by the
// top of guest memory.
inline uint64_t Find20End(uint32_t table20, uint32_t table40) {
    return table40 >= table20 ? table40 : kWindowTop;
}

// True when a word at `address` lies wholly inside guest memory.
inline bool WordInWindow(uint32_t address) { return static_cast<uint64_t>(address) + 4 <= kWindowTop; }

// "data tables: the <kind> table at 0x... has no end entry within its N bytes"
void ReportMissingEnd(std::string_view kind, uint32_t table, uint32_t size);
// Find20 ran to its bound without an end entry (logged once per process).
void ReportFind20WithoutEnd(uint32_t table);
// SwapWord was asked for a word that crosses the top of guest memory.
void ReportWordOutsideWindow(uint32_t address);

// DataTables::Create cannot place its block: logs the reason and stops the
// program (the title would allocate again and again without end).
[[noreturn]] void StopCreation(std::string_view reason);

}  // namespace data_tables
