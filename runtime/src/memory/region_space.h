// The regions taken from one stretch of address space: placement, release and
// queries under one mutex. Heaps keep their regions here, in the space's own
// addresses (a physical heap's are physical addresses, shared by its views).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace kivo::memory {

class RegionSpace {
public:
    struct Region {
        uint64_t size;
        uint32_t protect;
    };

    // The space covers [first, end).
    RegionSpace(uint64_t first, uint64_t end) : first_(first), end_(end) {}

    // Places `size` bytes within [low, high) so that start + bias is a
    // multiple of alignment: the lowest such place, or the
    // highest when top_down. Answers the start, or nothing when none fits.
    std::optional<uint64_t> Take(uint64_t low, uint64_t high, uint64_t size, uint64_t alignment, uint64_t bias,
                                 bool top_down, uint32_t protect);
    // Gives back the region that starts at the address; answers its size.
    std::optional<uint64_t> Release(uint64_t start);
    std::optional<Region> Query(uint64_t start) const;

private:
    const uint64_t first_;
    const uint64_t end_;
    mutable std::mutex mutex_;
    std::map<uint64_t, Region> regions_;  // by start; never overlapping
};

}  // namespace kivo::memory
