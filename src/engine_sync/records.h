// The engine library's guest records that the primitives keep: the thread
// record, the event word, the critical section, the scoped lock and the
// semaphore. Offsets in bytes; every word big-endian.
#pragma once

#include <cstdint>

namespace engine_sync {

// A word holding -1 names no object (an event or a thread that was never
// created, or whose creation failed).
inline constexpr uint32_t kNoHandle = 0xFFFFFFFFu;

// Thread, 20 bytes.
namespace thread_record {
inline constexpr uint32_t kTable = 0;      // u32: 0x8206CB30 once constructed
inline constexpr uint32_t kHandle = 4;     // u32: the running thread's handle, -1 when none
inline constexpr uint32_t kRunner = 8;     // u32: the object whose slot 1 the thread runs
inline constexpr uint32_t kProcessor = 12; // u32: processor number given to Start
inline constexpr uint32_t kPriority = 16;  // u32: priority index (2 after construction)
inline constexpr uint32_t kSize = 20;
inline constexpr uint32_t kThreadTable = 0x8206CB30u;
inline constexpr uint32_t kBaseTable = 0x82000ED4u;
inline constexpr uint32_t kDefaultPriority = 2;
// Slot 1 of the runner's table: the function the thread runs, r3 = runner.
inline constexpr uint32_t kRunSlot = 1;
}  // namespace thread_record

// Critical section, 28 bytes: a dispatcher header, then the lock's counts.
namespace critical_section {
inline constexpr uint32_t kLockCount = 16;     // s32: -1 when free
inline constexpr uint32_t kRecursion = 20;     // s32: entries by the owner
inline constexpr uint32_t kOwner = 24;         // u32: the owning guest thread's block, 0 when free
inline constexpr uint32_t kSize = 28;
}  // namespace critical_section

// Scoped lock, 4 bytes: the critical section it entered.
namespace scoped_lock {
inline constexpr uint32_t kSection = 0;
}  // namespace scoped_lock

// Semaphore, 40 bytes.
namespace semaphore {
inline constexpr uint32_t kEvent = 0;    // event word
inline constexpr uint32_t kSection = 4;  // critical section (28 bytes)
inline constexpr uint32_t kCount = 32;   // s32: units free
inline constexpr uint32_t kWord36 = 36;  // u32: 1 after construction
inline constexpr uint32_t kSize = 40;
}  // namespace semaphore

static_assert(critical_section::kOwner + 4 == critical_section::kSize);
static_assert(semaphore::kSection + critical_section::kSize == semaphore::kCount);
static_assert(thread_record::kPriority + 4 == thread_record::kSize);

}  // namespace engine_sync
