// The sections of the heap's calls: small records that carry their inputs
// and their results, run with the heap to themselves (HeapLock::Run). A
// section holds only the bookkeeping; whatever can be done before or after it
// (rounding sizes, clearing and copying the caller's bytes, writing
// diagnostics) is done outside, so that the lock is held as briefly as can
// be.
#pragma once

#include <cstdint>

#include "memory/heap_state.h"
#include "memory/native_heap.h"

namespace memory::detail {

// Places a heap block or a page allocation: the range is reserved on first
// use, then `rounded` bytes are taken at `alignment`. address stays 0 when
// nothing fits, or when rounded is 0 (a size that wrapped).
struct PlaceBlock {
    HeapState& state;
    uint32_t size;
    uint32_t rounded;
    uint32_t alignment;
    bool pages;
    uint32_t address = 0;

    void operator()() {
        ReserveRange(state);
        if (rounded == 0) return;
        address = state.ranges.TakeBlock(rounded, alignment, size, pages);
        if (address != 0) state.Taken(address, rounded);
    }
};

// Gives back the heap block (or page allocation, by `pages`) that begins at
// address; freed stays false for anything else.
struct FreeBlock {
    HeapState& state;
    uint32_t address;
    bool pages;
    bool freed = false;

    void operator()() {
        freed = state.ranges.GiveBlock(address, pages);
        if (freed && !pages) state.GivenBack(address);
    }
};

// Looks up the block that begins at address.
struct FindBlockAt {
    HeapState& state;
    uint32_t address;
    bool found = false;
    Block block{};

    void operator()() { found = state.ranges.FindBlock(address, block); }
};

// Looks up the block (heap block or page allocation) that holds address.
struct FindBlockHolding {
    HeapState& state;
    uint32_t address;
    bool found = false;
    uint32_t start = 0;
    Block block{};

    void operator()() { found = state.ranges.FindBlockHolding(address, start, block); }
};

// Resizes the heap block at address to `size` (new_rounded bytes): in place
// when it shrinks, keeps its granules or the free range after it is long
// enough; otherwise the new place is taken and the block moved there in the
// books, the old bytes staying taken until the caller has copied them and
// given them back (GiveBack). old_rounded stays 0 when address is no heap
// block; result is 0 when no place is found.
struct ResizeBlock {
    HeapState& state;
    uint32_t address;
    uint32_t size;
    uint32_t new_rounded;
    uint32_t result = 0;
    uint32_t old_size = 0;
    uint32_t old_rounded = 0;

    void operator()() {
        Block block{};
        if (!state.ranges.FindBlock(address, block) || block.pages != 0) return;
        old_rounded = block.rounded;
        old_size = block.size;
        result = address;
        if (new_rounded > old_rounded) {
            const uint32_t growth = new_rounded - old_rounded;
            if (state.ranges.LengthAt(address + old_rounded) >= growth) {
                state.ranges.TakeFront(address + old_rounded, growth);
                state.Taken(address + old_rounded, growth);
                state.ranges.MarkBlock(address, size, false);
                return;
            }
            result = state.ranges.TakeBlock(new_rounded, kHeapGranule, size, false);
            if (result == 0) return;
            state.Taken(result, new_rounded);
            // The old block is no block any more but stays taken until its
            // bytes are copied: a Free or Realloc of it meanwhile is refused,
            // and nobody is handed its place.
            state.ranges.UnmarkBlock(address);
            return;
        }
        if (new_rounded < old_rounded) state.ranges.Give(address + new_rounded, old_rounded - new_rounded);
        state.ranges.MarkBlock(address, size, false);
    }
};

// Returns [address, address + length) to the free ranges.
struct GiveBack {
    HeapState& state;
    uint32_t address;
    uint32_t length;

    void operator()() { state.ranges.Give(address, length); }
};

}  // namespace memory::detail
