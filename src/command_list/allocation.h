// Reserving slots of a list, natively: the same guest words as the translated
// CommandList::AllocateSlots and the payload allocators (vertices, bytes and
// the resolve block). A request that would bring the used count to the
// capacity is refused (0) and changes nothing, so at most capacity - 1 slots
// of a buffer are ever handed out.
#pragma once

#include <cstdint>

namespace command_list {

// True when `slots` more fit: used + slots (32-bit) stays below the capacity.
bool Fits(uint8_t* base, uint32_t list, uint32_t slots);

// Takes `slots` slots at the write pointer without a check; their address.
uint32_t TakeSlots(uint8_t* base, uint32_t list, uint32_t slots);

// Slots that hold `bytes` bytes, and `count` vertices (32-bit arithmetic).
inline uint32_t SlotsForBytes(uint32_t bytes) { return (bytes + 15) / 16; }
inline uint32_t SlotsForVertices(uint32_t count) { return SlotsForBytes(count * 24); }

// The payload allocators: `payload` slots, behind a header {command, word 1}
// when `with_header` is set (words 2 and 3 of the header stay as they were).
// The payload's address, or 0 when the list has no room for both.
//   AllocateVertices: 24-byte vertices, header {5, count}.
//   AllocateBytes: bytes rounded up to whole slots, header {21, payload slots}.
//   AllocateResolve: the 80-byte resolve block (5 slots), header {25, 5}.
uint32_t AllocateVertices(uint8_t* base, uint32_t list, uint32_t count, bool with_header);
uint32_t AllocateBytes(uint8_t* base, uint32_t list, uint32_t bytes, bool with_header);
uint32_t AllocateResolve(uint8_t* base, uint32_t list, bool with_header);

}  // namespace command_list
