// The engine's memory pool: the header in front of every block it hands out,
// its lock and its list of blocks waiting for release, and the platform calls
// it makes.
#pragma once

#include <cstdint>

namespace engine_memory {

// A block as the platform gives it: a 4,096-byte prefix whose first 16 bytes
// are the header, then the caller's data.
inline constexpr uint32_t kTag = 0;                 // "XLMM" while the block is the pool's; 0 once released
inline constexpr uint32_t kKind = 4;                // how the block is released
inline constexpr uint32_t kPassesToWait = 8;        // release passes a pending block still waits
inline constexpr uint32_t kReleaseAttributes = 12;  // kind 2: the attributes of its release
inline constexpr uint32_t kHeaderSize = 16;
inline constexpr uint32_t kPrefix = 4096;
static_assert(kReleaseAttributes + 4 == kHeaderSize && kHeaderSize <= kPrefix);

inline constexpr uint32_t kBlockTag = 0x584C4D4Du;  // "XLMM"
inline constexpr uint32_t kKindPages = 0;
inline constexpr uint32_t kKindPhysical = 1;
inline constexpr uint32_t kKindHeap = 2;

// The platform's size for a caller's n bytes: the prefix and n in whole pages.
inline constexpr uint32_t BlockSize(uint32_t n) { return (n + 8191u) & ~4095u; }

// Program-wide state.
inline constexpr uint32_t kPoolLock = 0x8296BD38u;     // CriticalSection
inline constexpr uint32_t kPendingList = 0x8296BD54u;  // PtrList of blocks
inline constexpr uint32_t kPendingHead = kPendingList + 4;
inline constexpr uint32_t kPendingCount = kPendingList + 8;
inline constexpr uint32_t kPendingMost = 0x3FFFFFFFu;

// The platform's page commit and release as the pool asks for them.
inline constexpr uint32_t kCommitType = 0x801000u;  // commit, not zeroed
inline constexpr uint32_t kReadWrite = 4;
inline constexpr uint32_t kReleaseType = 0x8000u;

// The guest functions it calls.
inline constexpr uint32_t kVirtualAlloc = 0x82295398u;
inline constexpr uint32_t kVirtualFree = 0x82295330u;
inline constexpr uint32_t kXPhysicalAllocEx = 0x82296550u;
inline constexpr uint32_t kXPhysicalFree = 0x822965C8u;  // MmFreePhysicalMemory(0, address)
inline constexpr uint32_t kXMemAlloc = 0x822976F8u;
inline constexpr uint32_t kXMemFree = 0x82297790u;
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kFree = 0x825A9B58u;
inline constexpr uint32_t kNodeSize = 12;  // {next, previous, block}

}  // namespace engine_memory
