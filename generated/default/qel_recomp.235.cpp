// Translated functions: the engine library's thread record (construction,
// destruction, the deleting destructor, the thread entry), its scoped lock,
// its counting semaphore, and two empty entry points of the same code. The
// program runs the native forms (src/engine_sync); these are their
// instruction-level forms, compared with them by the tests.
#include "qel_pch.h"

#include "engine_sync/records.h"
#include "records/engine_sync_frames.h"

namespace rec = engine_sync::thread_record;
namespace sem = engine_sync::semaphore;

using engine_sync_frames::CompareSigned;
using engine_sync_frames::Enter;
using engine_sync_frames::kFrame;
using engine_sync_frames::kTimeoutSlot;
using engine_sync_frames::Leave;
using engine_sync_frames::Low;

// Thread::Thread (0x8258DE88): r3 = thread. The thread's table, no handle,
// no runner, processor 0, priority index 2.
PPC_FUNC_IMPL(__imp__sub_8258DE88) {
    ctx.r11 = rec::kThreadTable;
    ctx.r10 = 0xFFFFFFFFu;
    ctx.r9 = 0;
    ctx.r8 = rec::kDefaultPriority;
    PPC_STORE_U32(ctx.r3 + rec::kTable, Low(ctx.r11));
    PPC_STORE_U32(ctx.r3 + rec::kHandle, Low(ctx.r10));
    PPC_STORE_U32(ctx.r3 + rec::kRunner, Low(ctx.r9));
    PPC_STORE_U32(ctx.r3 + rec::kProcessor, Low(ctx.r9));
    PPC_STORE_U32(ctx.r3 + rec::kPriority, Low(ctx.r8));
}

// ThreadBase::~ThreadBase (0x8258E530): r3 = thread. The base table; r3 stays
// the thread.
PPC_FUNC_IMPL(__imp__sub_8258E530) {
    ctx.r11 = rec::kBaseTable;
    PPC_STORE_U32(ctx.r3 + rec::kTable, Low(ctx.r11));
}

// Thread::~Thread (0x8258DDD0): r3 = thread. The thread's table again, then
// on into the base destructor; the handle is left alone.
PPC_FUNC_IMPL(__imp__sub_8258DDD0) {
    ctx.r11 = rec::kThreadTable;
    PPC_STORE_U32(ctx.r3 + rec::kTable, Low(ctx.r11));
    sub_8258E530(ctx, base);
}

// Thread::Destroy (0x8258DEB8): r3 = thread, r4 = flags. The destructor;
// bit 0 of the flags frees the record with the title's free.
PPC_FUNC_IMPL(__imp__sub_8258DEB8) {
    Enter(ctx, base, kFrame, 2);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.lr = 0x8258DED4;
    sub_8258DDD0(ctx, base);
    ctx.r11 = Low(ctx.r30) & 1u;
    if (ctx.r11 != 0) {
        ctx.r3 = ctx.r31;
        ctx.lr = 0x8258DEE4;
        sub_825A9B58(ctx, base);  // free
    }
    Leave(ctx, base, kFrame, 2);
}

// The thread entry (0x8258DE50): r3 = the thread record, the new thread's
// parameter. Slot 1 of the runner's table with r3 = the runner; exit code 0.
PPC_FUNC_IMPL(__imp__sub_8258DE50) {
    Enter(ctx, base, kFrame, 0);
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + rec::kRunner);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 4 * rec::kRunSlot);
    ctx.ctr = ctx.r11;
    ctx.lr = 0x8258DE6C;
    PPC_CALL_INDIRECT_FUNC(ctx.ctr);
    ctx.r3 = 0;
    Leave(ctx, base, kFrame, 0);
}

// Two entry points that return at once; nothing calls them.
PPC_FUNC_IMPL(__imp__sub_8258DD70) {}
PPC_FUNC_IMPL(__imp__sub_8258DD88) {}

// ScopedLock::ScopedLock (0x8258E580): r3 = lock record, r4 = section. The
// section kept in the record, then entered.
PPC_FUNC_IMPL(__imp__sub_8258E580) {
    Enter(ctx, base, kFrame, 0);
    PPC_STORE_U32(ctx.r3 + engine_sync::scoped_lock::kSection, Low(ctx.r4));
    ctx.r3 = Low(ctx.r4);
    ctx.lr = 0x8258E5A0;
    sub_825A6D28(ctx, base);  // enter the critical section
    Leave(ctx, base, kFrame, 0);
}

// ScopedLock::~ScopedLock (0x8258E5B8): r3 = lock record. The section it
// holds, left.
PPC_FUNC_IMPL(__imp__sub_8258E5B8) {
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + engine_sync::scoped_lock::kSection);
    sub_8258E578(ctx, base);  // CriticalSection::Leave
}

// Semaphore::Semaphore (0x825925F0): r3 = semaphore. Its event made, its
// section initialised, count 1, the word at +36 1; r3 = the semaphore.
PPC_FUNC_IMPL(__imp__sub_825925F0) {
    Enter(ctx, base, kFrame, 1);
    ctx.r31 = Low(ctx.r3);
    ctx.lr = 0x82592608;
    sub_8258DCC8(ctx, base);  // Event::Event(sem + 0)
    ctx.r3 = Low(ctx.r31 + sem::kSection);
    ctx.lr = 0x82592610;
    sub_8258E548(ctx, base);  // CriticalSection::Init
    ctx.r11 = 1;
    PPC_STORE_U32(ctx.r31 + sem::kCount, Low(ctx.r11));
    PPC_STORE_U32(ctx.r31 + sem::kWord36, Low(ctx.r11));
    ctx.r3 = ctx.r31;
    Leave(ctx, base, kFrame, 1);
}

// Semaphore::~Semaphore (0x82592638): r3 = semaphore. The section's empty
// destructor, then the event closed.
PPC_FUNC_IMPL(__imp__sub_82592638) {
    Enter(ctx, base, kFrame, 1);
    ctx.r31 = Low(ctx.r3);
    ctx.r3 = Low(ctx.r31 + sem::kSection);
    ctx.lr = 0x82592654;
    sub_82106540(ctx, base);  // EmptyDestructor
    ctx.r3 = ctx.r31;
    Leave(ctx, base, kFrame, 1);
    sub_8258DD60(ctx, base);  // Event::Close(sem + 0), as a tail call
}

// Semaphore::Acquire (0x82592670): r3 = semaphore. Under the section: while
// the count is not above 0, leave, wait for the event without end, enter
// again; then one unit taken.
PPC_FUNC_IMPL(__imp__sub_82592670) {
    Enter(ctx, base, kFrame, 2);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r31 + sem::kSection);
    ctx.r3 = ctx.r30;
    ctx.lr = 0x8259268C;
    sub_825A6D28(ctx, base);  // enter
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + sem::kCount);
        ctx.cr6 = CompareSigned(ctx, static_cast<int32_t>(Low(ctx.r11)), 0);
        if (ctx.cr6.gt) break;
        ctx.r3 = ctx.r30;
        ctx.lr = 0x825926A0;
        sub_8258E578(ctx, base);  // leave
        ctx.r11 = 0xFFFFFFFFu;
        PPC_STORE_U32(ctx.r1 + kTimeoutSlot, Low(ctx.r11));
        ctx.r4 = Low(ctx.r1 + kTimeoutSlot);
        ctx.r3 = ctx.r31;
        ctx.lr = 0x825926B4;
        sub_8258DD90(ctx, base);  // Event::Wait
        ctx.r3 = ctx.r30;
        ctx.lr = 0x825926BC;
        sub_825A6D28(ctx, base);  // enter
    }
    ctx.r11 = Low(ctx.r11) - 1u;
    PPC_STORE_U32(ctx.r31 + sem::kCount, Low(ctx.r11));
    ctx.r3 = ctx.r30;
    Leave(ctx, base, kFrame, 2);
    sub_8258E578(ctx, base);  // leave, as a tail call
}

// Semaphore::Release (0x825926E8): r3 = semaphore. One unit given back under
// the section, then the event set.
PPC_FUNC_IMPL(__imp__sub_825926E8) {
    Enter(ctx, base, kFrame, 2);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r31 + sem::kSection);
    ctx.r3 = ctx.r30;
    ctx.lr = 0x82592704;
    sub_825A6D28(ctx, base);  // enter
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + sem::kCount);
    ctx.r11 = Low(ctx.r11) + 1u;
    PPC_STORE_U32(ctx.r31 + sem::kCount, Low(ctx.r11));
    ctx.r3 = ctx.r30;
    ctx.lr = 0x82592718;
    sub_8258E578(ctx, base);  // leave
    ctx.r3 = ctx.r31;
    Leave(ctx, base, kFrame, 2);
    sub_8258DD78(ctx, base);  // Event::Set(sem + 0), as a tail call
}
