// What the camera passes' recorders share: the result they hand their
// adapter (the units recorded and their layers), and the way they write a
// command list directly, without CommandList::AllocateSlots: one room check
// for the whole recording before anything is written, the chunk opened if it
// is not, slots taken one by one or as a block, the chunk closed at the end.
#pragma once

#include <cstdint>
#include <optional>

namespace cameras {

// The units one begin or end recording made: their header slots' guest
// addresses in submission order and the layer of each (entries beyond count
// are 0). An empty optional instead means nothing was written and the
// translated function is to run; a count of 0 means the pass records
// nothing and the call is complete.
struct Submissions {
    uint32_t count = 0;
    uint32_t units[2] = {0, 0};
    uint32_t layers[2] = {0, 0};
    bool operator==(const Submissions&) const = default;
};

// Whether `slots` more slots may be written into `list`: not while another
// list has a chunk open, and only when used + slots neither overflows nor
// reaches the capacity.
bool RecordingFits(uint8_t* base, uint32_t list, uint32_t slots);

// Opens a chunk on `list` unless it has one open.
void OpenRecording(uint8_t* base, uint32_t list);
// Closes the list's chunk (also one that was open before the recording).
void CloseRecording(uint8_t* base, uint32_t list);

// Takes one slot, or a block of `slots`, at the write pointer: its address.
uint32_t TakeSlot(uint8_t* base, uint32_t list);
uint32_t TakeBlock(uint8_t* base, uint32_t list, uint32_t slots);

// Takes a slot and writes a command {id, w1, w2} into it (word +12 left
// alone); the slot's address.
uint32_t PutCommand(uint8_t* base, uint32_t list, uint32_t id, uint32_t w1, uint32_t w2);
// Takes a slot and writes a unit header (halfword +2 = 5, word +4 = 0); its
// address.
uint32_t PutUnitHeader(uint8_t* base, uint32_t list);
// Takes a slot and writes the end of a unit {36, 0, 0}.
void PutUnitEnd(uint8_t* base, uint32_t list);

// A whole constants unit in four slots: header, {7, 1, 0x01020001}, the
// value slot (+0 = value), end. The header's address.
uint32_t ConstantsChunk(uint8_t* base, uint32_t list, uint32_t value);
inline constexpr uint32_t kConstantsChunkSlots = 4;

// Takes the command slot and the 18-slot block of a clear and writes them:
// no rectangles, the flags, the colour, the depth (f32 bits), stencil 0.
void PutClear(uint8_t* base, uint32_t list, uint32_t flags, uint32_t colour, uint32_t depth_bits);
inline constexpr uint32_t kClearSlots = 19;

// An unsigned integer depth as the f32 bits the title stores: exact as a
// double, rounded once to single.
uint32_t DepthFromInteger(uint32_t depth);

}  // namespace cameras
