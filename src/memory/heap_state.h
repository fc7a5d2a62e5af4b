// The native heap's process-wide state and the steps the operations share.
// ReserveRange runs inside a section of the state's lock (as every use of
// the state's ranges does); ReportOnce and OutOfMemory outside of one.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <set>

#include "memory/heap_lock.h"
#include "memory/range_map.h"

namespace memory::detail {

// Kinds of the diagnostics logged once per value.
enum class Report : uint32_t {
    kAllocFlags = 1,
    kReallocFlags = 2,
    kFreeForeign = 3,
    kReallocForeign = 4,
    kSizeForeign = 5,
    kFreePagesForeign = 6,
    kPhysicalProtection = 7,
    kFreePhysicalForeign = 8,
};

struct HeapState {
    HeapLock lock;  // every section that reads or changes what follows
    std::atomic<uint32_t> range_base{0};  // 0 until reserved; changes once
    uint8_t* guest_base = nullptr;
    // The blocks (heap blocks and page allocations by start address) and the
    // free ranges, never overlapping or adjacent.
    RangeMap ranges;
    std::set<uint64_t> reported;  // kind << 32 | value
    // A test's hook, told of every range taken from the free ranges
    // (memory::testing::OnTaken); empty otherwise.
    std::function<void(uint32_t, uint32_t)> on_taken;
    // A test's hook, told of every heap block HeapFree gives back
    // (memory::testing::OnGivenBack); empty otherwise.
    std::function<void(uint32_t)> on_given_back;

    void Taken(uint32_t first, uint32_t bytes) const {
        if (on_taken) on_taken(first, bytes);
    }
    void GivenBack(uint32_t block) const {
        if (on_given_back) on_given_back(block);
    }
};

HeapState& State();

// Reserves the range on first use; ends the process when the runtime refuses.
void ReserveRange(HeapState& state);
// Logs the diagnostic of that kind when its value was not reported before
// (the value is entered in a section of its own, the line written after it).
void ReportOnce(HeapState& state, Report kind, uint32_t value);
// "native heap: out of memory: <what> of <size> bytes", then the process ends.
[[noreturn]] void OutOfMemory(const char* what, uint32_t size);

}  // namespace memory::detail
