// Test-only control of the native heap's process-wide state.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace memory::testing {

// Forgets the range, every block, every reported diagnostic and the
// overrides' once-warnings, as at process start. The range itself is not
// given back to the runtime (its memory object is the test's).
void ResetHeap();

// The free ranges as {start, length}, ascending.
std::vector<std::pair<uint32_t, uint32_t>> FreeRanges();

// The range's first guest address; 0 while it is not reserved.
uint32_t RangeBase();

}  // namespace memory::testing
