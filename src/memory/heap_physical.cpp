// Physical allocations: straight from the runtime's physical heaps.
#include <algorithm>

#include "guest/once_log.h"
#include "kivo/memory.h"
#include "memory/heap_state.h"
#include "memory/native_heap.h"

namespace memory {
namespace {

constexpr uint32_t kProtectReadOnly = 0x02;
constexpr uint32_t kProtectReadWrite = 0x04;
constexpr uint32_t kProtectExecuteRead = 0x20;
constexpr uint32_t kProtectExecuteReadWrite = 0x40;
constexpr uint32_t kProtect64KiBPages = 0x20000000;
constexpr uint32_t kProtect16MiBPages = 0x80000000;

uint32_t PhysicalPageSize(uint32_t protection) {
    if (protection & kProtect64KiBPages) return 0x10000;
    if (protection & kProtect16MiBPages) return 0x1000000;
    return 0x1000;
}

uint32_t RoundUp(uint32_t value, uint32_t multiple) { return (value + multiple - 1) & ~(multiple - 1); }

// The runtime's protection word: read-only or read-write, with the title's
// no-cache (0x200) and write-combine (0x400) bits carried over as 4 and 8.
uint32_t RuntimeProtection(uint32_t protection) {
    uint32_t out = 0;
    if (protection & (kProtectReadOnly | kProtectExecuteRead)) {
        out = kivo::memory::kMemoryProtectRead;
    } else if (protection & (kProtectReadWrite | kProtectExecuteReadWrite)) {
        out = kivo::memory::kMemoryProtectRead | kivo::memory::kMemoryProtectWrite;
    }
    return out | ((protection >> 7) & 0xC);
}

// A physical bound as a guest address of the heap: clamped into the heap.
uint32_t GuestBound(uint32_t bound, uint32_t heap_base, uint32_t heap_size, uint32_t physical_first) {
    const uint32_t offset = bound > physical_first ? bound - physical_first : 0;
    return heap_base + std::min(offset, heap_size - 1);
}

}  // namespace

uint32_t AllocPhysical(uint32_t size, uint32_t low, uint32_t high, uint32_t alignment, uint32_t protection) {
    QEL_LOG_ONCE("sub_82296550 XPhysicalAllocEx");
    if ((protection & (kProtectReadOnly | kProtectReadWrite)) == 0) {
        detail::ReportOnce(detail::State(), detail::Report::kPhysicalProtection, protection);
        return 0;
    }
    const uint32_t page = PhysicalPageSize(protection);
    const uint32_t rounded_size = RoundUp(size, page);
    const uint32_t rounded_alignment = RoundUp(alignment, page);

    kivo::memory::Memory* memory = kivo::memory::ActiveMemory();
    auto* heap = memory ? static_cast<kivo::memory::PhysicalHeap*>(memory->LookupHeapByType(true, page)) : nullptr;
    if (!heap) detail::OutOfMemory("physical memory", size);
    const uint32_t first = heap->heap_base();
    const uint32_t physical_first = heap->GetPhysicalAddress(first);
    const uint32_t guest_low = GuestBound(low, first, heap->heap_size(), physical_first);
    const uint32_t guest_high = GuestBound(high, first, heap->heap_size(), physical_first);

    uint32_t address = 0;
    // A size of 0, or one that wraps to 0 when rounded, can never be met.
    if (rounded_size == 0 ||
        !heap->AllocateRegionInRange(guest_low, guest_high, rounded_size, rounded_alignment,
                                     kivo::memory::kMemoryAllocationReserve | kivo::memory::kMemoryAllocationCommit,
                                     RuntimeProtection(protection), true, &address)) {
        detail::OutOfMemory("physical memory", size);
    }
    detail::HeapState& state = detail::State();
    state.lock.Run([&] { state.Taken(address, rounded_size); });
    return address;
}

void FreePhysical(uint32_t address) {
    QEL_LOG_ONCE("sub_822965C8 XPhysicalFree");
    kivo::memory::Memory* memory = kivo::memory::ActiveMemory();
    kivo::memory::BaseHeap* heap = memory ? memory->LookupHeap(address) : nullptr;
    // qel-fix: an address that no heap holds (0 among them) is left alone
    // instead of being released through a null heap.
    if (!heap) return;
    // qel-fix: memory released before (a block freed twice) is no region of
    // the heap any more: it is reported once for its address and nothing
    // else is released.
    if (!heap->ReleaseRegion(address, nullptr)) {
        detail::ReportOnce(detail::State(), detail::Report::kFreePhysicalForeign, address);
    }
}

}  // namespace memory
