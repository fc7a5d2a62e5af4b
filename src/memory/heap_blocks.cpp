// Heap blocks: HeapAlloc, HeapFree, HeapReAlloc and HeapSize of the process heap.
#include <algorithm>
#include <cstring>

#include "guest/once_log.h"
#include "memory/heap_state.h"
#include "memory/native_heap.h"

namespace memory {
namespace {

using detail::Block;
using detail::HeapState;
using detail::Report;

// A request of 0 takes one granule like a request of 1.
uint32_t HeapGranule(uint32_t size) { return size == 0 ? kHeapGranule : (size + kHeapGranule - 1) & ~(kHeapGranule - 1); }

bool IsNegative(uint32_t size) { return static_cast<int32_t>(size) < 0; }

}  // namespace

uint32_t Alloc(uint32_t size, uint32_t flags) {
    QEL_LOG_ONCE("sub_82299D60 HeapAlloc");
    HeapState& state = detail::State();
    uint32_t address = 0;
    uint8_t* guest_base = nullptr;
    {
        std::lock_guard lock(state.mutex);
        if ((flags & ~kHeapZeroMemory) != 0) detail::ReportOnce(state, Report::kAllocFlags, flags);
        if (IsNegative(size)) return 0;
        detail::ReserveRange(state);

        const uint32_t rounded = HeapGranule(size);
        address = detail::Take(state, rounded, kHeapGranule);
        if (address == 0) detail::OutOfMemory("HeapAlloc", size);
        state.ranges.MarkBlock(address, size, false);
        guest_base = state.guest_base;
    }
    // The block is the caller's alone from here on: it is cleared without
    // holding up the other threads.
    if (flags & kHeapZeroMemory) std::memset(guest_base + address, 0, size);
    return address;
}

bool Free(uint32_t address) {
    QEL_LOG_ONCE("sub_8229A648 HeapFree");
    if (address == 0) return true;
    HeapState& state = detail::State();
    std::lock_guard lock(state.mutex);
    Block block{};
    if (!state.ranges.FindBlock(address, block) || block.pages != 0) {
        detail::ReportOnce(state, Report::kFreeForeign, address);
        return false;
    }
    state.ranges.UnmarkBlock(address);
    detail::Give(state, address, block.rounded);
    return true;
}

uint32_t Realloc(uint32_t address, uint32_t size, uint32_t flags) {
    QEL_LOG_ONCE("sub_8229A930 HeapReAlloc");
    if (address == 0 || IsNegative(size)) return 0;
    HeapState& state = detail::State();
    uint32_t result = address;
    uint32_t old_size = 0, old_rounded = 0;
    bool moved = false;
    uint8_t* guest_base = nullptr;
    {
        std::lock_guard lock(state.mutex);
        if ((flags & ~kHeapZeroMemory) != 0) detail::ReportOnce(state, Report::kReallocFlags, flags);
        Block block{};
        if (!state.ranges.FindBlock(address, block) || block.pages != 0) {
            detail::ReportOnce(state, Report::kReallocForeign, address);
            return 0;
        }

        const uint32_t new_rounded = HeapGranule(size);
        old_rounded = block.rounded;
        old_size = block.size;
        guest_base = state.guest_base;
        if (new_rounded > old_rounded) {
            const uint32_t growth = new_rounded - old_rounded;
            if (state.ranges.LengthAt(address + old_rounded) >= growth) {
                state.ranges.TakeFront(address + old_rounded, growth);
                state.ranges.MarkBlock(address, size, false);
            } else {
                result = detail::Take(state, new_rounded, kHeapGranule);
                if (result == 0) detail::OutOfMemory("HeapReAlloc", size);
                // The old block is no block any more but stays taken until its
                // bytes are copied: a Free or Realloc of it meanwhile is
                // refused, and nobody is handed its place.
                state.ranges.UnmarkBlock(address);
                state.ranges.MarkBlock(result, size, false);
                moved = true;
            }
        } else {
            if (new_rounded < old_rounded) detail::Give(state, address + new_rounded, old_rounded - new_rounded);
            state.ranges.MarkBlock(address, size, false);
        }
    }
    if (moved) {
        std::memmove(guest_base + result, guest_base + address, std::min(size, old_size));
        std::lock_guard lock(state.mutex);
        detail::Give(state, address, old_rounded);
    }
    if ((flags & kHeapZeroMemory) && size > old_size) std::memset(guest_base + result + old_size, 0, size - old_size);
    return result;
}

uint32_t Size(uint32_t address) {
    QEL_LOG_ONCE("sub_82298FF8 HeapSize");
    HeapState& state = detail::State();
    std::lock_guard lock(state.mutex);
    Block block{};
    if (!state.ranges.FindBlock(address, block) || block.pages != 0) {
        detail::ReportOnce(state, Report::kSizeForeign, address);
        return 0xFFFFFFFFu;
    }
    return block.size;
}

bool IsHeapBlock(uint32_t address) {
    HeapState& state = detail::State();
    std::lock_guard lock(state.mutex);
    Block block{};
    return state.ranges.FindBlock(address, block) && block.pages == 0;
}

}  // namespace memory
