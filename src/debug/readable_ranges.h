// The guest addresses the host process can read and write without faulting,
// from its own memory map: every read-write host mapping that overlaps the
// guest window below 0xA0000000, as a range of guest addresses. The
// memory-scanning aids read only inside these ranges.
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

namespace debug {

// One readable and writable span: `length` bytes from `guest_address`.
struct Range {
    uint32_t guest_address;
    uint32_t length;
};
static_assert(sizeof(Range) == 8);

// The guest window the ranges cover: from the base up to (not including)
// base + 0xA0000000; the physical views above are never reported.
inline constexpr uint64_t kReadableWindowSize = 0xA0000000ull;

// The read-write mappings of /proc/self/maps that overlap the window of
// `base`, one entry per mapping (adjacent ones are not joined), in the map's
// ascending order. Read afresh on every call; empty when the map can't be read.
std::vector<Range> ReadableGuestRanges(uint8_t* base);

// The same over the lines of a maps file, for a window at host address `base`.
std::vector<Range> ReadWriteRangesInMaps(std::istream& maps, uint64_t base);

}  // namespace debug
