// The title's size query of an allocation (sub_822965C0, the platform's
// MmQueryAllocationSize): the size of the runtime's region that starts at the
// address, for a block of physical memory or of pages alike.
#pragma once

#include <cstdint>

namespace memory {

// The bytes of the runtime's region that starts at the address (whole pages
// of its heap); 0 for an address where no region starts: inside a region, in
// no heap, or freed.
uint32_t AllocationSize(uint32_t address);

}  // namespace memory
