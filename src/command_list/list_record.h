// The render-command list as it lies in guest memory (56 bytes, big-endian),
// and the program-wide words the lists share.
#pragma once

#include <cstdint>

namespace command_list {

inline constexpr uint32_t kSlotSize = 16;

// Fields of a list.
inline constexpr uint32_t kCapacity = 8;      // slots per buffer
inline constexpr uint32_t kUsed = 12;         // slots taken in the current buffer this tick
inline constexpr uint32_t kWriteBase = 32;    // where the next chunk starts
inline constexpr uint32_t kChunkStart = 36;
inline constexpr uint32_t kChunkEnd = 40;
inline constexpr uint32_t kWritePointer = 44;
inline constexpr uint32_t kChunkOrigin = 48;  // set when a chunk opens; nothing reads it
inline constexpr uint32_t kOpenFlag = 52;     // byte
inline constexpr uint32_t kRecordSize = 56;

// How many chunks are open across all lists.
inline constexpr uint32_t kOpenChunkCount = 0x8296BD28u;
// The list the recorders write.
inline constexpr uint32_t kCurrentList = 0x8296B918u;

// The command a payload allocator writes in front of raw bytes: {21, payload slots}.
inline constexpr uint32_t kBytesCommand = 21;

// Where inside CommandList::AllocateBytes its header slot request returns to.
inline constexpr uint32_t kBytesHeaderReturn = 0x8258CBCCu;

}  // namespace command_list
