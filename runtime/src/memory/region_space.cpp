/*
 * Finds room in a stretch of addresses and records the regions taken from it, ordered by start.
 * Take walks the gaps between regions from the low or the high end, and FitInGap tries the aligned
 * place nearest that end in each gap. The first fit is recorded before the mutex is let go, so two
 * callers cannot be given the same bytes. Release and Query find a region only by its exact start.
 * The memory behind the addresses is never touched.
 */
#include "memory/region_space.h"

#include <algorithm>

namespace kivo::memory {
namespace {

// Aligns value + bias, not the value itself: with bias 0xDFFFF000 and alignment 0x10000, 0x2000
// rises to 0x11000, whose biased address is 0xE0010000.
uint64_t AlignUp(uint64_t value, uint64_t bias, uint64_t alignment) {
    return (value + bias + alignment - 1) / alignment * alignment - bias;
}

uint64_t AlignDown(uint64_t value, uint64_t bias, uint64_t alignment) {
    return (value + bias) / alignment * alignment - bias;
}

// The place for `size` bytes in the gap [gap_low, gap_high), if any.
std::optional<uint64_t> FitInGap(uint64_t gap_low, uint64_t gap_high, uint64_t size, uint64_t alignment,
                                 uint64_t bias, bool top_down) {
    // The first test keeps the unsigned subtraction in the second from wrapping.
    if (gap_high <= gap_low || gap_high - gap_low < size) return std::nullopt;
    if (top_down) {
        const uint64_t start = AlignDown(gap_high - size, bias, alignment);
        // Aligning down can pass below zero and wrap to a huge start, which the second test alone
        // would accept; the biased sum falling below bias reveals it.
        if (start + bias < bias || start < gap_low) return std::nullopt;  // aligned below the gap
        return start;
    }
    const uint64_t start = AlignUp(gap_low, bias, alignment);
    if (start + size > gap_high) return std::nullopt;
    return start;
}

}  // namespace

std::optional<uint64_t> RegionSpace::Take(uint64_t low, uint64_t high, uint64_t size, uint64_t alignment,
                                          uint64_t bias, bool top_down, uint32_t protect) {
    low = std::max(low, first_);
    high = std::min(high, end_);
    if (size == 0 || low >= high) return std::nullopt;

    std::lock_guard lock(mutex_);
    // The gaps between the regions that touch [low, high), walked from the
    // chosen end.
    std::optional<uint64_t> found;
    if (!top_down) {
        uint64_t cursor = low;
        // The region before this one starts at or below low and may reach past it, so the cursor
        // has to begin after its end.
        auto it = regions_.upper_bound(low);
        if (it != regions_.begin()) {
            auto before = std::prev(it);
            cursor = std::max(cursor, before->first + before->second.size);
        }
        for (;; ++it) {
            const uint64_t gap_end = it == regions_.end() ? high : std::min(high, it->first);
            if ((found = FitInGap(cursor, gap_end, size, alignment, bias, false))) break;
            if (it == regions_.end() || it->first >= high) break;
            cursor = std::max(cursor, it->first + it->second.size);
        }
    } else {
        uint64_t cursor = high;
        auto it = regions_.lower_bound(high);  // first region at or above high
        for (;;) {
            uint64_t gap_start = low;
            if (it != regions_.begin()) {
                auto before = std::prev(it);
                gap_start = std::max(low, before->first + before->second.size);
            }
            if ((found = FitInGap(gap_start, cursor, size, alignment, bias, true))) break;
            if (it == regions_.begin()) break;
            --it;
            // This region ends at or below low, so the gap just tried already reached down to low.
            if (it->first + it->second.size <= low) break;
            cursor = std::min(cursor, it->first);
        }
    }
    // Only the size itself is recorded; bytes skipped for alignment stay free for later calls.
    if (found) regions_.emplace(*found, Region{size, protect});
    return found;
}

std::optional<uint64_t> RegionSpace::Release(uint64_t start) {
    std::lock_guard lock(mutex_);
    auto it = regions_.find(start);
    if (it == regions_.end()) return std::nullopt;
    const uint64_t size = it->second.size;
    regions_.erase(it);
    return size;
}

std::optional<RegionSpace::Region> RegionSpace::Query(uint64_t start) const {
    std::lock_guard lock(mutex_);
    auto it = regions_.find(start);
    if (it == regions_.end()) return std::nullopt;
    return it->second;
}

}  // namespace kivo::memory
