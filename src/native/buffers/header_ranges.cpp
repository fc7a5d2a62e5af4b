/*
 * Matches memcpy destinations against the known buffer headers and counts the copies, with one
 * mutex over the map and the counters. Enter fills the map that CountCopy searches, and TakeCounts
 * hands over the counters and zeroes them in the same locked step, so no copy is lost between two
 * summaries.
 */
#include "native/buffers/buffer_objects.h"

#include "native/buffers/buffers.h"

namespace native::buffers {

void HeaderRanges::Enter(uint32_t header) {
    std::lock_guard lock(lock_);
    ends_[header] = header + kHeaderSize;
}

std::optional<uint32_t> HeaderRanges::CountCopy(uint32_t destination, uint32_t size) {
    std::optional<uint32_t> hit;
    // 64 bits, so the end can't wrap: 0xFFFFFFF0 + 0x20 stays above the destination.
    const uint64_t copy_end = uint64_t{destination} + size;
    std::lock_guard lock(lock_);
    // Only a header starting less than 32 bytes below the destination can
    // reach it; headers never overlap one another.
    const uint32_t lowest = destination >= kHeaderSize - 1 ? destination - (kHeaderSize - 1) : 0;
    auto it = ends_.lower_bound(lowest);
    // For a copy to 0x1010 the search starts at 0xFF1: a header at 0x1000 reaches 0x1020 and is
    // hit.
    if (it != ends_.end() && it->first < copy_end && uint64_t{it->first} + kHeaderSize > destination) {
        ++counts_.into_headers;
        hit = it->first;
    }
    if (destination >= kPhysicalViewsStart) {
        ++counts_.into_physical_views;
        counts_.physical_bytes += size;
    }
    return hit;
}

HeaderRanges::CopyCounts HeaderRanges::TakeCounts() {
    std::lock_guard lock(lock_);
    const CopyCounts counts = counts_;
    counts_ = {};
    return counts;
}

HeaderRanges& Headers() {
    static HeaderRanges* const headers = new HeaderRanges;
    return *headers;
}

bool Allowance::Take() {
    std::lock_guard lock(lock_);
    if (left_ == 0) return false;
    --left_;
    return true;
}

}  // namespace native::buffers
