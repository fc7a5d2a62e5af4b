/*
 * Hands out zeroed blocks of guest memory from one 1 MiB region, which is taken from a heap on
 * first use and not given back here. Once it is taken, free_ and used_ together cover the region:
 * Allocate moves a range from the first to the second, and Free moves it back, joined with its
 * free neighbours. One mutex guards both maps. The keys are guest addresses, and membase_ turns
 * them into host pointers for clearing.
 */
#include "memory/system_heap.h"

#include <cstring>

#include "kivo/logging.h"
#include "kivo/memory.h"

namespace kivo::memory {

bool SystemHeap::TakeRegion() {
    if (region_taken_) return !free_.empty() || !used_.empty();
    // Set before the attempt, so a failure is logged once and not retried: both maps then stay
    // empty and later calls answer false.
    region_taken_ = true;
    uint32_t first = 0;
    if (!from_.AllocateRegion(kRegionSize, 0, kMemoryAllocationReserve | kMemoryAllocationCommit,
                              kMemoryProtectRead | kMemoryProtectWrite, true, &first)) {
        if (auto* logger = GetLoggerRaw(log::core())) logger->error("System heap: no guest region for it");
        return false;
    }
    free_.emplace(first, kRegionSize);
    return true;
}

uint32_t SystemHeap::Allocate(uint32_t size, uint32_t alignment) {
    if (size == 0 || size > kRegionSize) return 0;
    if (alignment == 0) alignment = kGrain;
    if ((alignment & (alignment - 1)) != 0 || alignment > kRegionSize) return 0;
    if (alignment < kGrain) alignment = kGrain;
    // Sizes are rounded up to whole grains, so 13 bytes take 16.
    const uint64_t bytes = (uint64_t{size} + kGrain - 1) / kGrain * kGrain;
    std::lock_guard lock(mutex_);
    if (!TakeRegion()) return 0;
    for (auto it = free_.begin(); it != free_.end(); ++it) {
        const uint64_t range_first = it->first, range_end = range_first + it->second;
        const uint64_t first = (range_first + alignment - 1) / alignment * alignment;
        if (first + bytes > range_end) continue;
        // The old range must go first: a piece left in front has the same key, and emplace would
        // not replace an existing entry.
        free_.erase(it);
        if (first > range_first) free_.emplace(static_cast<uint32_t>(range_first), static_cast<uint32_t>(first - range_first));
        if (first + bytes < range_end) {
            free_.emplace(static_cast<uint32_t>(first + bytes), static_cast<uint32_t>(range_end - first - bytes));
        }
        used_.emplace(static_cast<uint32_t>(first), static_cast<uint32_t>(bytes));
        std::memset(membase_ + first, 0, bytes);
        return static_cast<uint32_t>(first);
    }
    return 0;
}

bool SystemHeap::Free(uint32_t address, uint32_t* size_out) {
    std::lock_guard lock(mutex_);
    auto used = used_.find(address);
    if (used == used_.end()) return false;
    uint32_t first = used->first, bytes = used->second;
    used_.erase(used);
    if (size_out) *size_out = bytes;
    // The following range is joined first, so that the preceding one, if it touches, can take in
    // the whole sum at once.
    auto next = free_.lower_bound(first);
    if (next != free_.end() && next->first == first + bytes) {
        bytes += next->second;
        next = free_.erase(next);
    }
    if (next != free_.begin()) {
        auto previous = std::prev(next);
        if (previous->first + previous->second == first) {
            previous->second += bytes;
            return true;
        }
    }
    free_.emplace(first, bytes);
    return true;
}

std::vector<std::pair<uint32_t, uint32_t>> SystemHeap::FreeRanges() const {
    std::lock_guard lock(mutex_);
    return {free_.begin(), free_.end()};
}

}  // namespace kivo::memory
