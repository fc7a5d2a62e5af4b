// The primitives' guest entry points: each replaces the engine function at its
// address, always. The translated forms that some of them have are kept for
// comparison with these; they never run in the program.
#include <array>

#include "engine_sync/overrides.h"
#include "engine_sync/primitives.h"
#include "engine_sync/records.h"
#include "guest/byte_order.h"
#include "guest/indirect_call.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "qel_pch.h"

// The address is given as bare hex digits because it is pasted into the function's name and turned
// into the log text: 8258DE88 gives sub_8258DE88 and the label "sub_8258DE88 Thread::Thread", the
// same one its row in kRows carries. Adapt is given nothing but the native function, so that
// function's signature is the whole description of the call: reordering its parameters or changing
// its return type changes what guest callers pass and get back.
#define ENGINE_SYNC_ENTRY(address, name, native)                    \
    extern "C" void sub_##address(PPCContext& ctx, uint8_t* base) { \
        QEL_LOG_ONCE("sub_" #address " " name);                     \
        ::guest::Adapt<&native>(ctx, base);                         \
    }

ENGINE_SYNC_ENTRY(8258DE88, "Thread::Thread", engine_sync::ThreadConstruct)
ENGINE_SYNC_ENTRY(8258DDD0, "Thread::~Thread", engine_sync::ThreadDestroy)
ENGINE_SYNC_ENTRY(8258E530, "ThreadBase::~ThreadBase", engine_sync::ThreadBaseDestroy)
ENGINE_SYNC_ENTRY(8258DF18, "Thread::Start", engine_sync::ThreadStart)
ENGINE_SYNC_ENTRY(8258DDE0, "Thread::Join", engine_sync::ThreadJoin)
ENGINE_SYNC_ENTRY(8258E540, "Thread::SleepFor", engine_sync::ThreadSleepFor)
ENGINE_SYNC_ENTRY(8258DCC8, "Event::Event", engine_sync::EventConstruct)
ENGINE_SYNC_ENTRY(8258DD78, "Event::Set", engine_sync::EventSet)
ENGINE_SYNC_ENTRY(8258DD60, "Event::Close", engine_sync::EventClose)
ENGINE_SYNC_ENTRY(8258DD90, "Event::Wait", engine_sync::EventWait)
ENGINE_SYNC_ENTRY(8258E548, "CriticalSection::Init", engine_sync::CriticalSectionInit)
ENGINE_SYNC_ENTRY(8258E578, "CriticalSection::Leave", engine_sync::CriticalSectionLeave)
ENGINE_SYNC_ENTRY(825A6D28, "RtlEnterCriticalSection", engine_sync::CriticalSectionEnter)
ENGINE_SYNC_ENTRY(8258E580, "ScopedLock::ScopedLock", engine_sync::ScopedLockEnter)
ENGINE_SYNC_ENTRY(8258E5B8, "ScopedLock::~ScopedLock", engine_sync::ScopedLockLeave)
ENGINE_SYNC_ENTRY(825925F0, "Semaphore::Semaphore", engine_sync::SemaphoreConstruct)
ENGINE_SYNC_ENTRY(82592638, "Semaphore::~Semaphore", engine_sync::SemaphoreDestroy)
ENGINE_SYNC_ENTRY(82592670, "Semaphore::Acquire", engine_sync::SemaphoreAcquire)
ENGINE_SYNC_ENTRY(825926E8, "Semaphore::Release", engine_sync::SemaphoreRelease)

// Thread::Destroy(thread, flags) (0x8258DEB8): the destructor, then the title's
// free of the record when bit 0 of the flags asks for it; r3 as free left it.
extern "C" void sub_8258DEB8(PPCContext& ctx, uint8_t* base) {
    // Written out by hand, since the guest's free needs the whole register context, which the
    // natives behind ENGINE_SYNC_ENTRY do not receive.
    QEL_LOG_ONCE("sub_8258DEB8 Thread::Destroy");
    // Both arguments are copied out before r3 is reused for the destructor's answer.
    const uint32_t thread = static_cast<uint32_t>(ctx.r3);
    const uint32_t flags = static_cast<uint32_t>(ctx.r4);
    ctx.r3 = engine_sync::ThreadDestroy(base, thread);
    // Only bit 0 counts: flags 3 frees the record, while flags 2 leaves it allocated and r3 as
    // ThreadDestroy answered it. The destructor has to come first, because it still writes to the
    // record.
    if ((flags & 1) != 0) {
        ctx.r3 = thread;
        sub_825A9B58(ctx, base);  // free
    }
}

// The thread entry (0x8258DE50), the first function of every engine thread:
// r3 = the thread record. Runs slot 1 of the record's runner with r3 = the
// runner and ends the thread with exit code 0.
extern "C" void sub_8258DE50(PPCContext& ctx, uint8_t* base) {
    namespace rec = engine_sync::thread_record;
    QEL_LOG_ONCE("sub_8258DE50 thread entry");
    // Three big-endian loads lead from the record to its runner, to the runner's table, to the
    // function. They happen on the new thread, so ThreadStart must have stored the runner before
    // it resumes the thread, and the runner must still exist by then.
    const uint32_t runner = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + rec::kRunner);
    const uint32_t table = guest::load_be<uint32_t>(base, runner);
    // Table slots are 4-byte guest addresses, so slot 1 of a table at 0x82001000 is read from
    // 0x82001004.
    const uint32_t run = guest::load_be<uint32_t>(base, table + 4 * rec::kRunSlot);
    engine_sync::RunThreadBody(ctx, base, runner, run);
}

namespace engine_sync {
namespace {

// One row for each entry above, 19 from the macro and the two written by hand. The third column is
// the translated form, null for the three critical section entries that have none. Address, label
// and functions are typed separately and must be kept in step. The size is repeated in Overrides()
// and its header: a row too many fails to compile, but a row too few leaves an empty one at the
// end.
constexpr std::array<guest::OverrideRow, 21> kRows = {{
    {0x8258DE88, "sub_8258DE88 Thread::Thread", &__imp__sub_8258DE88, &sub_8258DE88, nullptr},
    {0x8258DDD0, "sub_8258DDD0 Thread::~Thread", &__imp__sub_8258DDD0, &sub_8258DDD0, nullptr},
    {0x8258E530, "sub_8258E530 ThreadBase::~ThreadBase", &__imp__sub_8258E530, &sub_8258E530, nullptr},
    {0x8258DF18, "sub_8258DF18 Thread::Start", &__imp__sub_8258DF18, &sub_8258DF18, nullptr},
    {0x8258DDE0, "sub_8258DDE0 Thread::Join", &__imp__sub_8258DDE0, &sub_8258DDE0, nullptr},
    {0x8258E540, "sub_8258E540 Thread::SleepFor", &__imp__sub_8258E540, &sub_8258E540, nullptr},
    {0x8258DCC8, "sub_8258DCC8 Event::Event", &__imp__sub_8258DCC8, &sub_8258DCC8, nullptr},
    {0x8258DD78, "sub_8258DD78 Event::Set", &__imp__sub_8258DD78, &sub_8258DD78, nullptr},
    {0x8258DD60, "sub_8258DD60 Event::Close", &__imp__sub_8258DD60, &sub_8258DD60, nullptr},
    {0x8258DD90, "sub_8258DD90 Event::Wait", &__imp__sub_8258DD90, &sub_8258DD90, nullptr},
    {0x8258E548, "sub_8258E548 CriticalSection::Init", nullptr, &sub_8258E548, nullptr},
    {0x8258E578, "sub_8258E578 CriticalSection::Leave", nullptr, &sub_8258E578, nullptr},
    {0x825A6D28, "sub_825A6D28 RtlEnterCriticalSection", nullptr, &sub_825A6D28, nullptr},
    {0x8258E580, "sub_8258E580 ScopedLock::ScopedLock", &__imp__sub_8258E580, &sub_8258E580, nullptr},
    {0x8258E5B8, "sub_8258E5B8 ScopedLock::~ScopedLock", &__imp__sub_8258E5B8, &sub_8258E5B8, nullptr},
    {0x825925F0, "sub_825925F0 Semaphore::Semaphore", &__imp__sub_825925F0, &sub_825925F0, nullptr},
    {0x82592638, "sub_82592638 Semaphore::~Semaphore", &__imp__sub_82592638, &sub_82592638, nullptr},
    {0x82592670, "sub_82592670 Semaphore::Acquire", &__imp__sub_82592670, &sub_82592670, nullptr},
    {0x825926E8, "sub_825926E8 Semaphore::Release", &__imp__sub_825926E8, &sub_825926E8, nullptr},
    {0x8258DEB8, "sub_8258DEB8 Thread::Destroy", &__imp__sub_8258DEB8, &sub_8258DEB8, nullptr},
    {0x8258DE50, "sub_8258DE50 thread entry", &__imp__sub_8258DE50, &sub_8258DE50, nullptr},
}};
// A row copied without changing its address stops the build here.
static_assert(guest::AddressesUnique(kRows));

}  // namespace

// The rows are compile-time constants, so the reference is valid at any time, even during static
// initialisation.
const std::array<guest::OverrideRow, 21>& Overrides() { return kRows; }

}  // namespace engine_sync
