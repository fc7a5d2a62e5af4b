// The size query over the runtime's heaps. The title's own function is never
// run: its answer comes from the kernel's records of the same regions.
#include "memory/allocation_size.h"

#include "kivo/memory.h"
#include "qel_pch.h"

namespace memory {

uint32_t AllocationSize(uint32_t address) {
    kivo::memory::Memory* memory = kivo::memory::ActiveMemory();
    const kivo::memory::BaseHeap* heap = memory ? memory->LookupHeap(address) : nullptr;
    uint32_t size = 0, protect = 0;
    if (!heap || !heap->QueryRegion(address, &size, &protect)) return 0;
    return size;
}

}  // namespace memory

// sub_822965C0 MmQueryAllocationSize(r3 address) -> r3 bytes.
extern "C" void sub_822965C0(PPCContext& ctx, uint8_t*) {
    ctx.r3 = memory::AllocationSize(static_cast<uint32_t>(ctx.r3));
}
