// Reserving slots of a list, natively: the same guest words as the translated
// CommandList::AllocateSlots and CommandList::AllocateBytes. A request that
// would bring the used count to the capacity is refused (0) and changes
// nothing, so at most capacity - 1 slots of a buffer are ever handed out.
#pragma once

#include <cstdint>

namespace command_list {

// True when `slots` more fit: used + slots (32-bit) stays below the capacity.
bool Fits(uint8_t* base, uint32_t list, uint32_t slots);

// Takes `slots` slots at the write pointer without a check; their address.
uint32_t TakeSlots(uint8_t* base, uint32_t list, uint32_t slots);

// Slots that hold `bytes` bytes.
inline uint32_t SlotsForBytes(uint32_t bytes) { return (bytes + 15) / 16; }

// `bytes` rounded up to whole slots, behind a header {21, payload slots} when
// `with_header` is set; the payload's address, or 0 when the list has no room.
uint32_t AllocateBytes(uint8_t* base, uint32_t list, uint32_t bytes, bool with_header);

}  // namespace command_list
