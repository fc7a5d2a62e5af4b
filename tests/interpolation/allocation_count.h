// Counts the heap allocations one thread makes while a count is open. The
// suite's binary replaces operator new and delete for this (allocation_count.cpp).
#pragma once

#include <cstdint>

namespace interpolation_test {

class AllocationCount {
public:
    // Counts this thread's allocations from now on when counting is set.
    explicit AllocationCount(bool counting = true);
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    // Stops counting and gives the allocations made since the count opened.
    uint64_t Stop();
};

}  // namespace interpolation_test
