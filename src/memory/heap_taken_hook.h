// Test-only: the ranges of guest memory the native heap hands out (from its
// own range, or physical memory), told as they are taken, so that a test can
// tell the bytes the heap handed out from the bytes nobody was given.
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

}  // namespace memory::testing
