// The kernel's physical memory release over the runtime's physical heaps.
#include <cstdint>

#include "kernel/safe_point.h"
#include "kivo/kernel_imports.h"
#include "kivo/logging.h"
#include "kivo/memory.h"

// VOID MmFreePhysicalMemory(type, address)
// r3 = the allocation type (the title passes 0), r4 = the first address of a
// block of physical memory; the block goes back to its heap. Nothing answers.
extern "C" void __imp__MmFreePhysicalMemory(PPCContext& ctx, uint8_t*) {
    kivo::kernel::ReachSafePoint();
    const uint32_t address = static_cast<uint32_t>(ctx.r4);
    kivo::memory::Memory* memory = kivo::memory::ActiveMemory();
    kivo::memory::BaseHeap* heap = memory ? memory->LookupHeap(address) : nullptr;
    // The console stops on a block that is not physical memory it handed
    // out; here the block is left alone with one warning.
    if (heap != nullptr && heap->is_physical() && heap->ReleaseRegion(address, nullptr)) return;
    if (auto* logger = kivo::GetLoggerRaw(kivo::log::core())) {
        logger->warn("MmFreePhysicalMemory({}, {:08X}): no block of physical memory starts there; nothing freed",
                     static_cast<uint32_t>(ctx.r3), address);
    }
}
