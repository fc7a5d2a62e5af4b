// The native heap: the process heap, page allocations and physical
// allocations of the title, served from guest memory with all bookkeeping on
// the host. Heap blocks and pages come from one 384 MiB guest range taken from
// the runtime on first use; no header or tag is written into guest memory.
// Physical allocations come straight from the runtime's physical heaps.
// Every address is a 32-bit guest address; every operation may be called from
// any thread. The layer tests no switch: the overrides decide what reaches it.
#pragma once

#include <cstdint>

namespace memory {

inline constexpr uint32_t kRangeSize = 0x18000000;  // 384 MiB
inline constexpr uint32_t kHeapGranule = 16;
inline constexpr uint32_t kPageGranule = 0x1000;

// The title's heap flag word. qel-fix: the flag that zeroes new bytes is the
// value 0x8 (what is loosely called "bit 8"); a reading as 1 << 8 would zero
// nothing the title asks to be zeroed.
inline constexpr uint32_t kHeapZeroMemory = 0x8;

// A heap block of `size` bytes on a 16-byte boundary, zeroed when flags has
// kHeapZeroMemory; 0 for sizes of 0x80000000 and more. Running out of space
// ends the process.
uint32_t Alloc(uint32_t size, uint32_t flags);
// True when freed, or for address 0; false for anything that is no heap block.
bool Free(uint32_t address);
// The block grown or shrunk in place, or moved; 0 for address 0, sizes of
// 0x80000000 and more, and addresses that are no heap block.
uint32_t Realloc(uint32_t address, uint32_t size, uint32_t flags);
// The size the block was asked with, or 0xFFFFFFFF for anything else.
uint32_t Size(uint32_t address);

// Zeroed pages on a 4 KiB or `alignment` boundary; 0 for size 0.
uint32_t AllocPages(uint32_t size, uint32_t alignment);
bool FreePages(uint32_t address);

// Physical memory within the physical addresses low to high. 0 when the
// protection has neither 0x2 nor 0x4; a refusal of the runtime ends the process.
uint32_t AllocPhysical(uint32_t size, uint32_t low, uint32_t high, uint32_t alignment, uint32_t protection);
void FreePhysical(uint32_t address);

bool IsHeapBlock(uint32_t address);
// The heap block or page allocation that holds address within the bytes it
// was asked with: its first address in `first` and that size in `size`. False
// for any other address (free, past a block's size, outside the range). Its
// cost grows with the distance from the block's start (a step per 16 bytes).
bool BlockHolding(uint32_t address, uint32_t& first, uint32_t& size);
bool IsPages(uint32_t address);
// True when the range is reserved and holds the address; takes no lock.
bool InRange(uint32_t address);

}  // namespace memory
