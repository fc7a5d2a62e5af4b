// The archive's calls out of its translated and native code: the engine
// semaphores, the guest list under the queue and the slot lookups, each with
// r3 set and the return address of the call it stands for.
#pragma once

#include <cstdint>

#include "game_data/archive_layout.h"
#include "qel_pch.h"

namespace game_data::archive {

inline void Acquire(PPCContext& ctx, uint8_t* base, uint32_t semaphore, uint32_t return_address) {
    ctx.r3 = semaphore;
    ctx.lr = return_address;
    sub_82592670(ctx, base);
}

inline void Release(PPCContext& ctx, uint8_t* base, uint32_t semaphore, uint32_t return_address) {
    ctx.r3 = semaphore;
    ctx.lr = return_address;
    sub_825926E8(ctx, base);
}

// The work semaphore's count word. qel-fix: read under the semaphore's own
// critical section, where the semaphore changes it; the title read it bare,
// a data race between the enqueuing thread and the streaming thread.
inline uint32_t WorkCount(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = kWork + 4;
    ctx.lr = return_address;
    sub_825A6D28(ctx, base);
    const uint32_t count = guest::load_be<uint32_t>(base, kWorkCount);
    ctx.r3 = kWork + 4;
    sub_8258E578(ctx, base);
    return count;
}

inline uint32_t Word(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
inline void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// Whether the id has an entry in its archive's index: the table keeps
// entry 0 and one entry per resource, as many as its size word gives room.
inline bool InIndex(uint8_t* base, uint32_t id) {
    const uint64_t entry = id < kSplitId ? uint64_t{id} + 1 : uint64_t{id} - kSplitId + 1;
    return (entry + 1) * kEntrySize <= Word(base, id < kSplitId ? kTable1Size : kTable2Size);
}

// The index entry of an id: table 1 below the split, table 2 from it.
inline uint32_t EntryAddress(uint8_t* base, uint32_t id) {
    if (id < kSplitId) return Word(base, kTable1) + (id + 1) * kEntrySize;
    return Word(base, kTable2) + (id - kSplitId + 1) * kEntrySize;
}

}  // namespace game_data::archive
