/*
 * Looks an address up in a table of regions, sorted by start, to get its backing offset and
 * whether a range is plain.
 */
#include "graphics/device_state/guest_address.h"

#include <cstddef>
#include <iterator>

namespace graphics::device_state {
namespace {

struct Region {
    uint32_t start;
    uint64_t backing;
};

// The regions of the guest memory map, each to where the next begins.
constexpr Region kRegions[] = {
    {0x00000000u, 0x00000000ull}, {0x40000000u, 0x40000000ull}, {0x7F000000u, 0x100000000ull},
    {0x80000000u, 0x80000000ull}, {0x90000000u, 0x80000000ull}, {0xA0000000u, 0x100000000ull},
    {0xC0000000u, 0x100000000ull}, {0xE0000000u, 0x100001000ull},
};
constexpr uint64_t kPlainEnd = 0xA0000000ull;

}  // namespace

PlainRange Plain(uint32_t address, uint32_t length) {
    std::size_t i = 0;
    while (i + 1 < std::size(kRegions) && kRegions[i + 1].start <= address) ++i;
    const uint64_t region_end = i + 1 < std::size(kRegions) ? kRegions[i + 1].start : 0x100000000ull;
    // Added in 64 bits so that the end cannot wrap. For example, 0x8FFFF000 with length 0x2000
    // ends at 0x90001000, past its region's end at 0x90000000, and is not plain.
    const uint64_t end = uint64_t{address} + length;
    const PlainRange range{end <= kPlainEnd && end <= region_end,
                           kRegions[i].backing + (address - kRegions[i].start)};
    return range;
}

}  // namespace graphics::device_state
