// Page allocations: VirtualAlloc and VirtualFree inside the native range.
#include <algorithm>
#include <cstring>

#include "guest/once_log.h"
#include "memory/heap_state.h"
#include "memory/native_heap.h"

namespace memory {

using detail::HeapState;

uint32_t AllocPages(uint32_t size, uint32_t alignment) {
    QEL_LOG_ONCE("sub_82295398 VirtualAlloc");
    if (size == 0) return 0;
    HeapState& state = detail::State();
    std::lock_guard lock(state.mutex);
    detail::ReserveRange(state);

    const uint32_t rounded = (size + kPageGranule - 1) & ~(kPageGranule - 1);
    if (rounded == 0) detail::OutOfMemory("VirtualAlloc", size);  // above 0xFFFFF000
    const uint32_t address = detail::Take(state, rounded, std::max(alignment, kPageGranule));
    if (address == 0) detail::OutOfMemory("VirtualAlloc", size);
    state.blocks.Insert(address, Block{size, rounded, 1});
    std::memset(state.guest_base + address, 0, rounded);  // reused pages too
    return address;
}

bool FreePages(uint32_t address) {
    QEL_LOG_ONCE("sub_82295330 VirtualFree");
    HeapState& state = detail::State();
    std::lock_guard lock(state.mutex);
    const Block* block = state.blocks.Find(address);
    if (!block || block->pages != 1) {
        detail::ReportOnce(state, detail::Report::kFreePagesForeign, address);
        return false;
    }
    detail::Give(state, address, block->rounded);
    state.blocks.Erase(address);
    return true;
}

bool IsPages(uint32_t address) {
    HeapState& state = detail::State();
    std::lock_guard lock(state.mutex);
    const Block* block = state.blocks.Find(address);
    return block && block->pages == 1;
}

bool InRange(uint32_t address) {
    const uint32_t range = detail::State().range_base.load(std::memory_order_acquire);
    return range != 0 && address - range < kRangeSize;
}

}  // namespace memory
