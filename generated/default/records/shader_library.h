// The shader library: the two shader tables it fills from the archives, the
// load arena it streams the shader resources into, its 12-byte pair record and
// the shader data header the platform reads from a resource.
#pragma once

#include <cstdint>

namespace shader_library {

// Shader tables: 2,056 words each, indexed by slot; a word is a shader object.
inline constexpr uint32_t kSlotCount = 2056;
inline constexpr uint32_t kPixelTable = 0x826BDC98u;   // registered second
inline constexpr uint32_t kVertexTable = 0x826BFCB8u;  // registered first
inline constexpr uint32_t kArenaUsed = 0x826C1CD8u;    // bytes of the load arena given out
static_assert(kPixelTable + 4 * kSlotCount == kVertexTable);
static_assert(kVertexTable + 4 * kSlotCount == kArenaUsed);

// The archives' load arena: its size and its address.
inline constexpr uint32_t kArenaSize = 0x826A5130u;
inline constexpr uint32_t kArenaBase = 0x826A5134u;

// The three runs of pairs: first resource ids from `first` to `last` (both
// inclusive) in steps of 2, slots from `slot` up in steps of 1.
struct PairRun {
    uint32_t first, last, slot;
};
inline constexpr PairRun kRuns[] = {{3, 70, 0}, {22801, 22812, 1000}, {24258, 24369, 2000}};
inline constexpr uint32_t kPairStep = 2;

// Pair record (12 bytes, operator new): where the two resources land, and the
// slot their shaders go to.
inline constexpr uint32_t kPairVertexData = 0;
inline constexpr uint32_t kPairPixelData = 4;
inline constexpr uint32_t kPairSlot = 8;
inline constexpr uint32_t kPairSize = 12;
static_assert(kPairSlot + 4 == kPairSize);

// Shader data header (16 bytes on the guest stack), as the platform's header
// reader fills it for a resource.
inline constexpr uint32_t kHeaderData = 0;
inline constexpr uint32_t kHeaderObjectSize = 4;
inline constexpr uint32_t kHeaderMicrocode = 8;
inline constexpr uint32_t kHeaderMicrocodeSize = 12;
inline constexpr uint32_t kHeaderSize = 16;
static_assert(kHeaderMicrocodeSize + 4 == kHeaderSize);

// The microcode's physical memory: anywhere, 32-byte aligned, write-combined.
inline constexpr uint32_t kMicrocodeLowest = 0;
inline constexpr uint32_t kMicrocodeHighest = 0xFFFFFFFFu;
inline constexpr uint32_t kMicrocodeAlignment = 32;
inline constexpr uint32_t kMicrocodeProtection = 0x404;

// Guest functions the library calls.
inline constexpr uint32_t kResourceSize = 0x820A0678u;
inline constexpr uint32_t kResourceById = 0x8209DE48u;
inline constexpr uint32_t kAllocVirtual = 0x8258DFF0u;
inline constexpr uint32_t kAllocPhysical = 0x8258E098u;
inline constexpr uint32_t kRegisterTables = 0x825896C0u;
inline constexpr uint32_t kMemcpy = 0x825A7410u;
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kOperatorDelete = 0x825A70E8u;
inline constexpr uint32_t kReadHeader = 0x822A8568u;
inline constexpr uint32_t kVertexSetUp = 0x822A9FD8u;
inline constexpr uint32_t kVertexBind = 0x822A8740u;
inline constexpr uint32_t kPixelSetUp = 0x822A9EA8u;
inline constexpr uint32_t kPixelBind = 0x822A85B8u;
inline constexpr uint32_t kCreatePair = 0x820A06D0u;  // the pair's completion callback

}  // namespace shader_library
