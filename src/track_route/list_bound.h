// The bound of a scan along a guest list that ends at a terminator (a path's
// first negative section, a mask list's zero word): at most 65,536 entries,
// and never an entry that would reach past the top of guest memory. A list
// without its terminator within the bound is taken as ended there, with one
// error line, where the title would read on without end. The stepping along
// a path (both forms) and the normalising with mask lists scan within it.
#pragma once

#include <cstdint>
#include <string_view>

namespace track_route {

inline constexpr uint32_t kListScanLimit = 65536;

// How many entries of `entry_size` bytes from guest address `list` a scan
// may read.
constexpr uint32_t ListEntriesAllowed(uint32_t list, uint32_t entry_size) {
    const uint64_t below_top = (uint64_t{1} << 32) - list;
    const uint64_t entries = below_top / entry_size;
    return entries < kListScanLimit ? static_cast<uint32_t>(entries) : kListScanLimit;
}

// "<what> at 0x<list> has no end within <n> entries; taken as ended there".
void ReportUnendedList(std::string_view what, uint32_t list, uint32_t entries);

}  // namespace track_route
