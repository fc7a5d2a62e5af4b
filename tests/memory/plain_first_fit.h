// First fit done the plain way, for the memory suite to check the native
// heap's placement against: the free ranges in an ordered map, and a walk from
// the lowest start to the first one that holds the length at its alignment.
#pragma once

#include <cstdint>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace memory_test {

// First fit as a walk over the free ranges, lowest start first.
class PlainFirstFit {
public:
    using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;

    // One free range: [base, base + size).
    PlainFirstFit(uint32_t base, uint32_t size) { ranges_[base] = size; }

    uint32_t Take(uint32_t length, uint32_t alignment) {
        for (auto it = ranges_.begin(); it != ranges_.end(); ++it) {
            const uint32_t start = it->first;
            const uint64_t end = uint64_t{start} + it->second;
            const uint32_t aligned = (start + alignment - 1) & ~(alignment - 1);
            if (aligned < start || uint64_t{aligned} + length > end) continue;
            ranges_.erase(it);
            if (aligned > start) ranges_[start] = aligned - start;
            if (uint64_t{aligned} + length < end)
                ranges_[aligned + length] = static_cast<uint32_t>(end - aligned - length);
            return aligned;
        }
        return 0;
    }
    void Give(uint32_t address, uint32_t length) {
        auto after = ranges_.lower_bound(address);
        if (after != ranges_.end() && after->first == address + length) {
            length += after->second;
            after = ranges_.erase(after);
        }
        if (after != ranges_.begin()) {
            auto before = std::prev(after);
            if (before->first + before->second == address) {
                before->second += length;
                return;
            }
        }
        ranges_[address] = length;
    }
    uint32_t LengthAt(uint32_t address) const {
        const auto it = ranges_.find(address);
        return it == ranges_.end() ? 0 : it->second;
    }
    void TakeFront(uint32_t address, uint32_t length) {
        const uint32_t rest = ranges_[address] - length;
        ranges_.erase(address);
        if (rest > 0) ranges_[address + length] = rest;
    }
    Ranges List() const { return Ranges(ranges_.begin(), ranges_.end()); }

private:
    std::map<uint32_t, uint32_t> ranges_;
};

}  // namespace memory_test
