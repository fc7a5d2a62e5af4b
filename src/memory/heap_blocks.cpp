// Heap blocks: HeapAlloc, HeapFree, HeapReAlloc and HeapSize of the process heap.
#include <cstring>

#include "guest/once_log.h"
#include "memory/heap_state.h"
#include "memory/native_heap.h"

namespace memory {
namespace {

using detail::HeapState;
using detail::Report;

// A request of 0 takes one granule like a request of 1.
uint32_t HeapGranule(uint32_t size) { return size == 0 ? kHeapGranule : (size + kHeapGranule - 1) & ~(kHeapGranule - 1); }

bool IsNegative(uint32_t size) { return static_cast<int32_t>(size) < 0; }

}  // namespace

uint32_t Alloc(uint32_t size, uint32_t flags) {
    QEL_LOG_ONCE("sub_82299D60 HeapAlloc");
    HeapState& state = detail::State();
    std::lock_guard lock(state.mutex);
    if ((flags & ~kHeapZeroMemory) != 0) detail::ReportOnce(state, Report::kAllocFlags, flags);
    if (IsNegative(size)) return 0;
    detail::ReserveRange(state);

    const uint32_t rounded = HeapGranule(size);
    const uint32_t address = detail::Take(state, rounded, kHeapGranule);
    if (address == 0) detail::OutOfMemory("HeapAlloc", size);
    state.blocks.Insert(address, Block{size, rounded, 0});
    if (flags & kHeapZeroMemory) std::memset(state.guest_base + address, 0, size);
    return address;
}

bool Free(uint32_t address) {
    QEL_LOG_ONCE("sub_8229A648 HeapFree");
    if (address == 0) return true;
    HeapState& state = detail::State();
    std::lock_guard lock(state.mutex);
    const Block* block = state.blocks.Find(address);
    if (!block || block->pages != 0) {
        detail::ReportOnce(state, Report::kFreeForeign, address);
        return false;
    }
    detail::Give(state, address, block->rounded);
    state.blocks.Erase(address);
    return true;
}

uint32_t Realloc(uint32_t address, uint32_t size, uint32_t flags) {
    QEL_LOG_ONCE("sub_8229A930 HeapReAlloc");
    if (address == 0 || IsNegative(size)) return 0;
    HeapState& state = detail::State();
    std::lock_guard lock(state.mutex);
    if ((flags & ~kHeapZeroMemory) != 0) detail::ReportOnce(state, Report::kReallocFlags, flags);
    Block* block = state.blocks.Find(address);
    if (!block || block->pages != 0) {
        detail::ReportOnce(state, Report::kReallocForeign, address);
        return 0;
    }

    const uint32_t new_rounded = HeapGranule(size);
    const uint32_t old_rounded = block->rounded;
    const uint32_t old_size = block->size;
    uint32_t result = address;
    if (new_rounded > old_rounded) {
        const uint32_t growth = new_rounded - old_rounded;
        // The free range right after the block, if any: the first one ending above it.
        auto next = state.free_ranges.upper_bound(address);
        const bool adjacent = next != state.free_ranges.end() && next->second == address + old_rounded;
        if (adjacent && next->first - next->second >= growth) {
            if (next->first - next->second == growth) {
                state.free_ranges.erase(next);
            } else {
                next->second = address + new_rounded;
            }
            *block = Block{size, new_rounded, 0};
        } else {
            result = detail::Take(state, new_rounded, kHeapGranule);
            if (result == 0) detail::OutOfMemory("HeapReAlloc", size);
            std::memmove(state.guest_base + result, state.guest_base + address, std::min(size, old_size));
            detail::Give(state, address, old_rounded);
            state.blocks.Erase(address);  // invalidates `block`
            state.blocks.Insert(result, Block{size, new_rounded, 0});
        }
    } else {
        if (new_rounded < old_rounded) detail::Give(state, address + new_rounded, old_rounded - new_rounded);
        *block = Block{size, new_rounded, 0};
    }
    if ((flags & kHeapZeroMemory) && size > old_size) {
        std::memset(state.guest_base + result + old_size, 0, size - old_size);
    }
    return result;
}

uint32_t Size(uint32_t address) {
    QEL_LOG_ONCE("sub_82298FF8 HeapSize");
    HeapState& state = detail::State();
    std::lock_guard lock(state.mutex);
    const Block* block = state.blocks.Find(address);
    if (!block || block->pages != 0) {
        detail::ReportOnce(state, Report::kSizeForeign, address);
        return 0xFFFFFFFFu;
    }
    return block->size;
}

bool IsHeapBlock(uint32_t address) {
    HeapState& state = detail::State();
    std::lock_guard lock(state.mutex);
    const Block* block = state.blocks.Find(address);
    return block && block->pages == 0;
}

}  // namespace memory
