// Test-only: the ranges of guest memory the native heap hands out (from its
// own range, or physical memory), told as they are taken, so that a test can
// tell the bytes the heap handed out from the bytes nobody was given; and
// the heap blocks given back, told as they go, so that a test can note what
// a block held when its owner released it (the heap may hand the block out
// again at once, to any thread).
#pragma once

#include <cstdint>
#include <functional>

namespace memory::testing {

// {first guest address, bytes}: a heap block or page allocation placed (its
// whole granules), a block grown in place (the granules it grew by) or moved
// (its new place), or physical memory taken (its whole pages, at the address
// of the view it was taken through).
using TakenHook = std::function<void(uint32_t first, uint32_t bytes)>;

// From now on (until the next call; an empty hook stops it) `hook` is called
// with every range taken, inside the heap's lock: it must not call the heap.
// ResetHeap leaves it in place.
void OnTaken(TakenHook hook);

// {the block's guest address}: a heap block HeapFree gave back, told in the
// same section (nothing else has been handed its bytes yet; they are as its
// owner left them). Not told: a refused free, nor the old place of a block
// HeapReAlloc moved.
using GivenBackHook = std::function<void(uint32_t block)>;

// From now on (until the next call; an empty hook stops it) `hook` is called
// with every heap block given back, inside the heap's lock: it must not
// call the heap. ResetHeap leaves it in place.
void OnGivenBack(GivenBackHook hook);

}  // namespace memory::testing
