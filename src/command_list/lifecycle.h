// A list's construction and its per-frame turn, natively: the same guest words
// as the translated constructor, CommandList::Flip and CommandList::BeginTick.
#pragma once

#include <cstdint>

namespace command_list {

// The class table in word 0; buffer index, capacity, used, storage, both
// buffer bases and the write base 0; the chunk closed. Previous used, the
// chunk words, the write pointer and the chunk origin stay as they were.
void Construct(uint8_t* base, uint32_t list);

// The other buffer becomes the one written: buffer index XOR 1.
void Flip(uint8_t* base, uint32_t list);

// A new tick: the write base moves to the current buffer's base, previous
// used takes the used count and used starts again at 0. The write pointer and
// the chunk words wait for the next OpenChunk.
void BeginTick(uint8_t* base, uint32_t list);

}  // namespace command_list
