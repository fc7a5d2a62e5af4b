// The render-command list as it lies in guest memory (56 bytes, big-endian),
// and the program-wide words the lists share.
#pragma once

#include <cstdint>

namespace command_list {

inline constexpr uint32_t kSlotSize = 16;

// Fields of a list.
inline constexpr uint32_t kVtable = 0;
inline constexpr uint32_t kBufferIndex = 4;    // 0 or 1: the buffer being written
inline constexpr uint32_t kCapacity = 8;       // slots per buffer
inline constexpr uint32_t kUsed = 12;          // slots taken in the current buffer this tick
inline constexpr uint32_t kPreviousUsed = 16;  // the used count when the tick began
inline constexpr uint32_t kStorage = 20;       // the one block that holds both buffers; 0 for none
inline constexpr uint32_t kBuffer0Base = 24;   // = storage
inline constexpr uint32_t kBuffer1Base = 28;   // = storage + capacity x 16
inline constexpr uint32_t kWriteBase = 32;     // where the next chunk starts
inline constexpr uint32_t kChunkStart = 36;
inline constexpr uint32_t kChunkEnd = 40;
inline constexpr uint32_t kWritePointer = 44;
inline constexpr uint32_t kChunkOrigin = 48;   // set when a chunk opens; nothing reads it
inline constexpr uint32_t kOpenFlag = 52;      // byte
inline constexpr uint32_t kRecordSize = 56;
static_assert(kOpenFlag + 4 == kRecordSize, "the open flag and three bytes of padding end the record");

// Base of buffer [index]: the word at +24 for index 0, +28 for index 1.
inline constexpr uint32_t BufferBaseField(uint32_t index) { return kBuffer0Base + 4 * index; }

// The class table every list's word 0 holds.
inline constexpr uint32_t kClassTable = 0x8206C080u;

// How many chunks are open across all lists.
inline constexpr uint32_t kOpenChunkCount = 0x8296BD28u;
// The list the recorders write.
inline constexpr uint32_t kCurrentList = 0x8296B918u;

// The commands the payload allocators write in front of their payload:
// {5, vertex count}, {21, payload slots} and {25, 5}.
inline constexpr uint32_t kVerticesCommand = 5;
inline constexpr uint32_t kBytesCommand = 21;
inline constexpr uint32_t kResolveCommand = 25;

inline constexpr uint32_t kVertexSize = 24;   // bytes of one vertex
inline constexpr uint32_t kResolveSlots = 5;  // the 80-byte resolve parameter block

// Where inside each payload allocator its header slot request returns to.
inline constexpr uint32_t kVerticesHeaderReturn = 0x8258CB44u;
inline constexpr uint32_t kBytesHeaderReturn = 0x8258CBCCu;
inline constexpr uint32_t kResolveHeaderReturn = 0x8258CC58u;

}  // namespace command_list
