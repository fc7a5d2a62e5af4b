// Opening and closing a list's chunk and the size of the last closed one,
// natively: the same guest words as the translated CommandList::OpenChunk,
// CommandList::CloseChunk and CommandList::ChunkSlots.
#pragma once

#include <cstdint>

namespace command_list {

enum OpenResult : int {
    kOpened = 0,
    kAlreadyOpen = 1,   // this list's chunk is open: nothing done
    kOtherIsOpen = 2,   // a chunk is open somewhere: nothing done (the title reports and opens)
};

OpenResult OpenChunk(uint8_t* base, uint32_t list);
void CloseChunk(uint8_t* base, uint32_t list);

// (chunk end - chunk start) / 16 as a signed 32-bit difference: the slots of
// the last closed chunk, 0 while a chunk is open.
uint32_t ChunkSlots(uint8_t* base, uint32_t list);

}  // namespace command_list
