// Opening and closing a list's chunk, natively: the same guest words as the
// translated CommandList::OpenChunk and CommandList::CloseChunk.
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

}  // namespace command_list
