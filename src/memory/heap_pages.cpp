// Page allocations: VirtualAlloc and VirtualFree inside the native range.
#include <bit>
#include <cstring>

#include "guest/once_log.h"
#include "memory/heap_sections.h"
#include "memory/heap_state.h"
#include "memory/native_heap.h"

namespace memory {

using detail::HeapState;

namespace {

// qel-fix: an alignment that is not a power of two is raised to the next one
// (at most 2 GiB). Rounding to it by masking would give addresses on no such
// boundary, not even on 4 KiB or 16 bytes, and free space that no longer
// comes in 16-byte granules.
uint32_t PageAlignment(uint32_t alignment) {
    if (alignment <= kPageGranule) return kPageGranule;
    if (alignment > 0x80000000u) return 0x80000000u;
    return std::bit_ceil(alignment);
}

}  // namespace

uint32_t AllocPages(uint32_t size, uint32_t alignment) {
    QEL_LOG_ONCE("sub_82295398 VirtualAlloc");
    if (size == 0) return 0;
    HeapState& state = detail::State();
    // A size above 0xFFFFF000 rounds to 0, which nothing can place.
    detail::PlaceBlock place{state, size, (size + kPageGranule - 1) & ~(kPageGranule - 1), PageAlignment(alignment), true};
    state.lock.Run(place);
    if (place.address == 0) detail::OutOfMemory("VirtualAlloc", size);
    // Reused pages too; the pages are the caller's alone by now.
    std::memset(state.guest_base + place.address, 0, place.rounded);
    return place.address;
}

bool FreePages(uint32_t address) {
    QEL_LOG_ONCE("sub_82295330 VirtualFree");
    HeapState& state = detail::State();
    detail::FreeBlock free{state, address, true};
    state.lock.Run(free);
    if (!free.freed) detail::ReportOnce(state, detail::Report::kFreePagesForeign, address);
    return free.freed;
}

bool IsPages(uint32_t address) {
    detail::HeapState& state = detail::State();
    detail::FindBlockAt find{state, address};
    state.lock.Run(find);
    return find.found && find.block.pages == 1;
}

bool InRange(uint32_t address) {
    const uint32_t range = detail::State().range_base.load(std::memory_order_acquire);
    return range != 0 && address - range < kRangeSize;
}

}  // namespace memory
