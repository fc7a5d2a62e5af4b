// XACT's name hash and node pools, natively on the guest records
// (records/xact.h). Each takes the guest memory base first.
#pragma once

#include <cstdint>

namespace xact {

// XACTHashName: the bucket of a zero-terminated name in a table of
// `bucket_count` buckets (its low 16 bits). False, with nothing written, for
// a count of 0, which the translated function's divide check traps on.
bool HashName(uint8_t* base, uint32_t name, uint32_t bucket_count, uint32_t* out);

void NodePoolConstruct(uint8_t* base, uint32_t pool);
// A free node, from a new chunk when none is free; 0 when no chunk could be had.
uint32_t NodePoolAlloc(uint8_t* base, uint32_t pool);
void NodePoolFree(uint8_t* base, uint32_t pool, uint32_t node);
// The pool plus 8 when there were chunks to walk, else the pool.
uint32_t NodePoolFreeChunks(uint8_t* base, uint32_t pool);
// The new node at the list's tail holding value, or 0.
uint32_t NodePoolPushBack(uint8_t* base, uint32_t pool, uint32_t value);

}  // namespace xact
