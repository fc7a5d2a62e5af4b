// The XMA block a sample falls in, from a wave's seek table, as both forms
// of XACTWaveEntry::FindXmaBlock search it, and the offset of the sample
// within its block in the form XACT's decoder takes.
#pragma once

#include <cstdint>

namespace xact_xma_blocks {

// value(i), 1 <= i <= count, the samples decoded up to the end of block i - 1.
template <class Value>
uint32_t FindBlock(uint32_t count, uint32_t samples, Value value) {
    // qel-fix: a table of count 0 has no value to read; it gives block 0 as
    // a table of count 1 does, instead of reading past its count.
    if (count <= 1 || samples < value(1)) return 0;
    uint32_t lo = 1, hi = count - 1, mid = 0;
    while (lo <= hi) {
        mid = (lo + hi) / 2;
        if (value(mid) <= samples && samples < value(mid + 1)) return mid;
        if (samples >= value(mid + 1)) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return mid;
}

// The offset within the block: whole 128-sample steps above 128, else 0 or 128.
constexpr uint32_t BlockOffset(uint32_t s) { return s >= 129 ? s & ~127u : (s + 127) & 0x180u; }

}  // namespace xact_xma_blocks
