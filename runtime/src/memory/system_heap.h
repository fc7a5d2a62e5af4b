// The system heap's blocks: first fit over one region of a heap, taken at the
// first allocation, with neighbouring free ranges joined when a block goes.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace kivo::memory {

class BaseHeap;

class SystemHeap {
public:
    static constexpr uint32_t kRegionSize = 0x100000u;  // 1 MiB
    static constexpr uint32_t kGrain = 8;                // sizes and alignments in bytes, at least

    SystemHeap(uint8_t* membase, BaseHeap& from) : membase_(membase), from_(from) {}

    uint32_t Allocate(uint32_t size, uint32_t alignment);
    bool Free(uint32_t address, uint32_t* size_out);
    std::vector<std::pair<uint32_t, uint32_t>> FreeRanges() const;

private:
    bool TakeRegion();  // under the mutex

    uint8_t* membase_;
    BaseHeap& from_;
    mutable std::mutex mutex_;
    bool region_taken_ = false;
    std::map<uint32_t, uint32_t> free_;  // first address -> bytes
    std::map<uint32_t, uint32_t> used_;  // first address -> bytes
};

}  // namespace kivo::memory
