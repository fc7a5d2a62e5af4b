// Heap blocks: HeapAlloc, HeapFree, HeapReAlloc and HeapSize of the process heap.
#include <algorithm>
#include <cstring>

#include "guest/once_log.h"
#include "memory/heap_sections.h"
#include "memory/heap_state.h"
#include "memory/native_heap.h"

namespace memory {
namespace {

using detail::HeapState;
using detail::Report;

// A request of 0 takes one granule like a request of 1.
uint32_t HeapGranule(uint32_t size) { return size == 0 ? kHeapGranule : (size + kHeapGranule - 1) & ~(kHeapGranule - 1); }

// Sizes from 0x80000000 up are refused before anything is placed. This also keeps the rounding in
// HeapGranule from wrapping to a small number.
bool IsNegative(uint32_t size) { return static_cast<int32_t>(size) < 0; }

}  // namespace

// Fails in two ways: a negative size returns 0 to the caller, while a range with no room left ends
// the process.
uint32_t Alloc(uint32_t size, uint32_t flags) {
    QEL_LOG_ONCE("sub_82299D60 HeapAlloc");
    HeapState& state = detail::State();
    if ((flags & ~kHeapZeroMemory) != 0) detail::ReportOnce(state, Report::kAllocFlags, flags);
    if (IsNegative(size)) return 0;
    detail::PlaceBlock place{state, size, HeapGranule(size), kHeapGranule, false};
    state.lock.Run(place);
    if (place.address == 0) detail::OutOfMemory("HeapAlloc", size);
    // The block is the caller's alone from here on: it is cleared without
    // holding up the other threads.
    if (flags & kHeapZeroMemory) std::memset(state.guest_base + place.address, 0, size);
    return place.address;
}

// Address 0 succeeds without taking the lock. The false in FreeBlock asks for a heap block, so the
// start of a page allocation is refused and reported.
bool Free(uint32_t address) {
    QEL_LOG_ONCE("sub_8229A648 HeapFree");
    if (address == 0) return true;
    HeapState& state = detail::State();
    detail::FreeBlock free{state, address, false};
    state.lock.Run(free);
    if (!free.freed) detail::ReportOnce(state, Report::kFreeForeign, address);
    return free.freed;
}

// Address 0 is refused with 0 here, not turned into an allocation.
uint32_t Realloc(uint32_t address, uint32_t size, uint32_t flags) {
    QEL_LOG_ONCE("sub_8229A930 HeapReAlloc");
    if (address == 0 || IsNegative(size)) return 0;
    HeapState& state = detail::State();
    if ((flags & ~kHeapZeroMemory) != 0) detail::ReportOnce(state, Report::kReallocFlags, flags);
    detail::ResizeBlock resize{state, address, size, HeapGranule(size)};
    state.lock.Run(resize);
    // A heap block takes at least one granule, so 0 can only mean that the section found none at
    // this address.
    if (resize.old_rounded == 0) {
        detail::ReportOnce(state, Report::kReallocForeign, address);
        return 0;
    }
    if (resize.result == 0) detail::OutOfMemory("HeapReAlloc", size);
    uint8_t* const guest_base = state.guest_base;
    if (resize.result != address) {
        // Copying comes before GiveBack because the old range must stay taken while it is read;
        // given back first, it could be handed to another thread and overwritten. Growing 20 bytes
        // to 100 copies min(100, 20) = 20 bytes, then returns the whole rounded length.
        std::memmove(guest_base + resize.result, guest_base + address, std::min(size, resize.old_size));
        detail::GiveBack give{state, address, resize.old_rounded};
        state.lock.Run(give);
    }
    // Clearing starts at the old requested size, not the rounded one: going from 20 to 30 bytes
    // clears bytes 20 to 29, even when the block stays in place.
    if ((flags & kHeapZeroMemory) && size > resize.old_size) {
        std::memset(guest_base + resize.result + resize.old_size, 0, size - resize.old_size);
    }
    return resize.result;
}

uint32_t Size(uint32_t address) {
    QEL_LOG_ONCE("sub_82298FF8 HeapSize");
    HeapState& state = detail::State();
    detail::FindBlockAt find{state, address};
    state.lock.Run(find);
    if (!find.found || find.block.pages != 0) {
        detail::ReportOnce(state, Report::kSizeForeign, address);
        return 0xFFFFFFFFu;
    }
    // This is the size as requested, not rounded to granules: a request of 20 answers 20.
    return find.block.size;
}

bool IsHeapBlock(uint32_t address) {
    detail::HeapState& state = detail::State();
    detail::FindBlockAt find{state, address};
    state.lock.Run(find);
    return find.found && find.block.pages == 0;
}

// Page allocations count here too, unlike in IsHeapBlock. first and size are written only when the
// answer is true.
bool BlockHolding(uint32_t address, uint32_t& first, uint32_t& size) {
    if (!InRange(address)) return false;
    detail::HeapState& state = detail::State();
    detail::FindBlockHolding find{state, address};
    state.lock.Run(find);
    if (!find.found) return false;
    first = find.start;
    size = find.block.size;
    return true;
}

}  // namespace memory
