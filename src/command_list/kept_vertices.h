// Vertices an inline draw item points at, copied when its chunk was closed,
// for recorders whose vertex arrays the main thread rewrites while the render
// thread may still replay the last frame's chunk (the list handed over at one
// frame wait is replayed while the main thread records the next pass). The
// replay of such an item copies the kept vertices instead of the arrays as
// they stand then. The last kKept copies are kept.
#pragma once

#include <cstdint>

namespace command_list {

inline constexpr uint32_t kKept = 16;

// A copy of the `bytes` at guest `vertices` (wrapping at 2^32), for the item
// at guest `item`; an older copy for the same item is replaced.
void KeepInlineVertices(const uint8_t* base, uint32_t item, uint32_t vertices, uint32_t bytes);

// When a copy was kept for the item at `item` with the same `vertices` and
// `bytes`: it is written to guest `to` (wrapping) and true; else false and
// nothing written.
bool ReplayKeptVertices(uint8_t* base, uint32_t item, uint32_t vertices, uint32_t bytes, uint32_t to);

// For tests: no copies kept.
void ForgetKeptVerticesForTest();

}  // namespace command_list
