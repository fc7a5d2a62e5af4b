// Critical sections and scoped locks over host recursive locks. The guest
// record mirrors the lock's state (lock count, recursion, owner) for readers.
#include "base/log.h"
#include "engine_sync/host_lock.h"
#include "engine_sync/primitives.h"
#include "engine_sync/records.h"
#include "guest/byte_order.h"
#include "kivo/system/xthread.h"

namespace engine_sync {
namespace {

// The owner word of the calling thread: its guest thread block, or 1 for a
// host thread with no guest block. The runtime gives each guest thread a host
// thread of its own and binds it before the guest's first instruction, so the
// answer never changes while the thread can reach a critical section: it is
// looked up once per host thread and kept.
uint32_t CurrentOwnerWord() {
    constinit thread_local uint32_t owner_word = 0;  // 0: not looked up yet
    if (owner_word == 0) {
        auto* thread = kivo::system::XThread::GetCurrentThread();
        owner_word = thread ? thread->thread_block_address() : 1u;
    }
    return owner_word;
}

}  // namespace

void CriticalSectionInit(uint8_t* base, uint32_t section) {
    for (uint32_t offset = 0; offset < critical_section::kSize; offset += 4) {
        guest::store_be<uint32_t>(base, section + offset, 0);
    }
    guest::store_be<uint32_t>(base, section + critical_section::kLockCount, 0xFFFFFFFFu);
    LockOf(section);
}

void CriticalSectionEnter(uint8_t* base, uint32_t section) {
    const int depth = LockOf(section).Enter();
    // Written only by the owner, between its enter and its last leave.
    guest::store_be<uint32_t>(base, section + critical_section::kRecursion, static_cast<uint32_t>(depth));
    guest::store_be<uint32_t>(base, section + critical_section::kLockCount, static_cast<uint32_t>(depth - 1));
    guest::store_be<uint32_t>(base, section + critical_section::kOwner, CurrentOwnerWord());
}

void CriticalSectionLeave(uint8_t* base, uint32_t section) {
    HostLock& lock = LockOf(section);
    // qel-fix: leaving a section the thread does not hold is refused with an
    // error line; the console's lock would be left corrupted.
    if (!lock.HeldByCaller()) {
        base::Log(base::LogLevel::kError, "Critical section 0x{:08X} left by a thread that does not hold it", section);
        return;
    }
    // The record is updated before the last leave lets another thread in.
    const int32_t recursion = static_cast<int32_t>(guest::load_be<uint32_t>(base, section + critical_section::kRecursion));
    guest::store_be<uint32_t>(base, section + critical_section::kRecursion, static_cast<uint32_t>(recursion - 1));
    guest::store_be<uint32_t>(base, section + critical_section::kLockCount, static_cast<uint32_t>(recursion - 2));
    if (recursion <= 1) guest::store_be<uint32_t>(base, section + critical_section::kOwner, 0);
    lock.Leave();
}

void ScopedLockEnter(uint8_t* base, uint32_t lock, uint32_t section) {
    CriticalSectionEnter(base, section);
    guest::store_be<uint32_t>(base, lock + scoped_lock::kSection, section);
}

uint32_t ScopedLockLeave(uint8_t* base, uint32_t lock) {
    const uint32_t section = guest::load_be<uint32_t>(base, lock + scoped_lock::kSection);
    CriticalSectionLeave(base, section);
    return section;
}

}  // namespace engine_sync
