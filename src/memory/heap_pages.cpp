// Page allocations: VirtualAlloc and VirtualFree inside the native range.
#include <bit>
#include <cstring>

#include "guest/once_log.h"
#include "memory/heap_state.h"
#include "memory/native_heap.h"

namespace memory {

using detail::Block;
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
    const uint32_t rounded = (size + kPageGranule - 1) & ~(kPageGranule - 1);
    uint32_t address = 0;
    uint8_t* guest_base = nullptr;
    {
        std::lock_guard lock(state.mutex);
        detail::ReserveRange(state);
        if (rounded == 0) detail::OutOfMemory("VirtualAlloc", size);  // above 0xFFFFF000
        address = detail::Take(state, rounded, PageAlignment(alignment));
        if (address == 0) detail::OutOfMemory("VirtualAlloc", size);
        state.ranges.MarkBlock(address, size, true);
        guest_base = state.guest_base;
    }
    // Reused pages too; the pages are the caller's alone by now.
    std::memset(guest_base + address, 0, rounded);
    return address;
}

bool FreePages(uint32_t address) {
    QEL_LOG_ONCE("sub_82295330 VirtualFree");
    HeapState& state = detail::State();
    std::lock_guard lock(state.mutex);
    Block block{};
    if (!state.ranges.FindBlock(address, block) || block.pages != 1) {
        detail::ReportOnce(state, detail::Report::kFreePagesForeign, address);
        return false;
    }
    state.ranges.UnmarkBlock(address);
    detail::Give(state, address, block.rounded);
    return true;
}

bool IsPages(uint32_t address) {
    HeapState& state = detail::State();
    std::lock_guard lock(state.mutex);
    Block block{};
    return state.ranges.FindBlock(address, block) && block.pages == 1;
}

bool InRange(uint32_t address) {
    const uint32_t range = detail::State().range_base.load(std::memory_order_acquire);
    return range != 0 && address - range < kRangeSize;
}

}  // namespace memory
