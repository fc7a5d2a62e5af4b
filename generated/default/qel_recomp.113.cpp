// Translated functions: the job pool's operations, its workers' loop and the
// wait for one finished job.
#include <mutex>
#include <unordered_map>

#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/guest_list_ops.h"
#include "records/job_pool.h"

namespace {

using game_core::Call;
using game_core::CallSlot;
using game_core::EraseNode;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::R3;
using game_core::WholeSavedFrame;

namespace pool = game_core::job_pool;

// Job slots.
namespace job {
constexpr uint32_t kAttach = 1;
constexpr uint32_t kBegin = 2;
constexpr uint32_t kEnd = 3;
constexpr uint32_t kCancel = 4;
constexpr uint32_t kExecute = 5;
constexpr uint32_t kIsCancelled = 6;
}  // namespace job

constexpr uint32_t kQueueSlotPush = 1;
constexpr uint32_t kQueueSlotPop = 2;
constexpr uint32_t kCancelPredicate = 0x82094BB0u;
constexpr uint32_t kModeWord = 0x82600308u;
constexpr uint32_t kZeroConstant = 0x82000A34u;
constexpr uint32_t kLoadScale = 0x82000F14u;
constexpr uint32_t kNoTimeOut = 0xFFFFFFFFu;

// The PtrList layout: records/handler_tree.h.
namespace pl = game_core::ptr_list;

void CallWith(PPCContext& ctx, uint8_t* base, PPCFunc* callee, uint32_t r3, uint32_t return_address) {
    ctx.r3 = r3;
    Call(ctx, base, callee, return_address);
}

void Enter(PPCContext& ctx, uint8_t* base, uint32_t section, uint32_t return_address) {
    CallWith(ctx, base, &sub_825A6D28, section, return_address);
}
void Leave(PPCContext& ctx, uint8_t* base, uint32_t section, uint32_t return_address) {
    CallWith(ctx, base, &sub_8258E578, section, return_address);
}
void SetEvent(PPCContext& ctx, uint8_t* base, uint32_t event, uint32_t return_address) {
    CallWith(ctx, base, &sub_8258DD78, event, return_address);
}
// Waits on an event word; the time-out word lives in the caller's frame.
void WaitEvent(PPCContext& ctx, uint8_t* base, uint32_t event, uint32_t timeout_word, uint32_t milliseconds,
               uint32_t return_address) {
    PPC_STORE_U32(timeout_word, milliseconds);
    ctx.r4 = timeout_word;
    CallWith(ctx, base, &sub_8258DD90, event, return_address);
}

// Appends a value to a list through the word at value_word.
void Append(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t value_word, uint32_t value,
            uint32_t return_address) {
    PPC_STORE_U32(value_word, value);
    ctx.r4 = PPC_LOAD_U32(list + pl::kHead);
    ctx.r5 = value_word;
    CallWith(ctx, base, &sub_82095958, list, return_address);
}

// The busy count: the guest's atomic read-modify-write inside the global
// critical region, and its read.
void AddBusy(PPCContext& ctx, uint8_t* base, uint32_t object, int32_t delta) {
    const uint64_t msr = ctx.msr;
    guest::DisableInterrupts(ctx, ctx.r13);
    uint32_t value;
    do {
        value = guest::LoadReserved<uint32_t>(ctx, base, object + pool::kBusyCount);
    } while (!guest::StoreConditional<uint32_t>(ctx, base, object + pool::kBusyCount, value + static_cast<uint32_t>(delta)));
    guest::RestoreInterrupts(ctx, msr);
}
int32_t Busy(PPCContext& ctx, uint8_t* base, uint32_t object) {
    return static_cast<int32_t>(guest::LoadReserved<uint32_t>(ctx, base, object + pool::kBusyCount));
}

uint32_t Mode(uint8_t* base) { return PPC_LOAD_U32(kModeWord); }

// The barriers running on the workers of each pool.
std::mutex barrier_mutex;
std::unordered_map<uint32_t, int32_t> barriers_running;
int32_t EnterBarrier(uint32_t object) {
    std::lock_guard lock(barrier_mutex);
    return ++barriers_running[object];
}
int32_t BarriersRunning(uint32_t object) {
    std::lock_guard lock(barrier_mutex);
    return barriers_running[object];
}
void LeaveBarrier(uint32_t object) {
    std::lock_guard lock(barrier_mutex);
    if (--barriers_running[object] == 0) barriers_running.erase(object);
}

void WorkerWithLists(PPCContext& ctx, uint8_t* base, uint32_t object);
void WorkerWithQueue(PPCContext& ctx, uint8_t* base, uint32_t object);

}  // namespace

// JobPool::Submit (0x82095A28), job-queue slot 1: r3 = pool + 8, r4 = job,
// r5 = the submitter's flag (handed to the attach unread).
PPC_FUNC_IMPL(__imp__sub_82095A28) {
    const uint32_t object = R3(ctx) - pool::kJobQueue;
    const uint32_t submitted = static_cast<uint32_t>(ctx.r4);
    const uint32_t flag = static_cast<uint32_t>(ctx.r5);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 112);
    const uint32_t word = static_cast<uint32_t>(ctx.r1) + 80;
    const uint32_t mode = Mode(base);
    if (mode == 0) {
        PPC_STORE_U32(word, submitted);
        ctx.r4 = word;
        CallSlot(ctx, base, object + pool::kQueue, kQueueSlotPush, 0x82095A6C);
    } else if (mode == 1) {
        ctx.r4 = object + pool::kCompletion;
        ctx.r5 = flag;
        CallSlot(ctx, base, submitted, job::kAttach, 0x82095A90);
        Enter(ctx, base, object + pool::kPendingLock, 0x82095A9C);
        Append(ctx, base, object + pool::kPending, word, submitted, 0x82095AB4);
        SetEvent(ctx, base, object + pool::kPendingEvent, 0x82095ABC);
        Leave(ctx, base, object + pool::kPendingLock, 0x82095AC4);
    }
    PopWholeSaved(ctx, saved);
}

// JobPool::Cancel (0x82095468): r3 = pool + 8, r4 = job.
PPC_FUNC_IMPL(__imp__sub_82095468) {
    const uint32_t object = R3(ctx) - pool::kJobQueue;
    const uint32_t cancelled = static_cast<uint32_t>(ctx.r4);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 112);
    const uint32_t word = static_cast<uint32_t>(ctx.r1) + 80;
    const uint32_t mode = Mode(base);
    if (mode == 1) {
        CallSlot(ctx, base, cancelled, job::kCancel, 0x82095498);
    } else if (mode == 0) {
        PPC_STORE_U32(word, cancelled);
        ctx.r4 = word;
        CallWith(ctx, base, &sub_82095298, object + pool::kQueue, 0x820954B8);
        CallSlot(ctx, base, cancelled, job::kCancel, 0x820954C8);
        SetEvent(ctx, base, object + pool::kActivityEvent, 0x820954D0);
    }
    PopWholeSaved(ctx, saved);
}

// JobPool::CancelAll (0x820957F0): r3 = pool + 8. Mode 1 cancels the pending
// jobs in list order and keeps them listed; mode 0 cancels and removes every
// queued job.
PPC_FUNC_IMPL(__imp__sub_820957F0) {
    const uint32_t object = R3(ctx) - pool::kJobQueue;
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 112);
    const uint32_t mode = Mode(base);
    if (mode == 1) {
        Enter(ctx, base, object + pool::kPendingLock, 0x82095820);
        const uint32_t head = PPC_LOAD_U32(object + pool::kPending + pl::kHead);
        for (uint32_t node = PPC_LOAD_U32(head + pl::kNext); node != head; node = PPC_LOAD_U32(node + pl::kNext)) {
            CallSlot(ctx, base, PPC_LOAD_U32(node + pl::kValue), job::kCancel, 0x82095860);
        }
        Leave(ctx, base, object + pool::kPendingLock, 0x82095880);
    } else if (mode == 0) {
        ctx.r4 = kCancelPredicate;
        CallWith(ctx, base, &sub_820954F8, object + pool::kQueue, 0x820958A0);
        SetEvent(ctx, base, object + pool::kActivityEvent, 0x820958A8);
    }
    PopWholeSaved(ctx, saved);
}

// JobPool::CancelPredicate (0x82094BB0): r3 = address of a job pointer. The
// job's cancel; returns 1.
PPC_FUNC_IMPL(__imp__sub_82094BB0) {
    const uint64_t lr = ctx.lr;
    CallSlot(ctx, base, PPC_LOAD_U32(R3(ctx)), job::kCancel, 0x82094BCC);
    ctx.lr = lr;
    ctx.r3 = 1;
}

// JobPool::IsBusy (0x82095168): r3 = pool + 8. 1 while a worker processes a job.
PPC_FUNC_IMPL(__imp__sub_82095168) {
    const uint32_t object = R3(ctx) - pool::kJobQueue;
    ctx.r3 = Busy(ctx, base, object) > 0 ? 1 : 0;
}

// JobPool::ResetLoad (0x82095188): r3 = pool + 8. The busy time set to the
// title's zero constant under the lock +108.
PPC_FUNC_IMPL(__imp__sub_82095188) {
    const uint32_t object = R3(ctx) - pool::kJobQueue;
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 96);
    Enter(ctx, base, object + pool::kPendingLock, 0x820951A8);
    PPC_STORE_U32(object + pool::kBusyTime, PPC_LOAD_U32(kZeroConstant));
    Leave(ctx, base, object + pool::kPendingLock, 0x820951BC);
    PopWholeSaved(ctx, saved);
}

// JobPool::AverageLoad (0x820951D8): r3 = pool + 8. f1 = busy time / workers
// x the title's scale constant, in single precision.
PPC_FUNC_IMPL(__imp__sub_820951D8) {
    const uint32_t object = R3(ctx) - pool::kJobQueue;
    guest::ClearFlushMode(ctx);
    const float busy_time = PPC_LOAD_F32(object + pool::kBusyTime);
    const float workers = static_cast<float>(static_cast<int64_t>(PPC_LOAD_U32(object + pool::kWorkerCount)));
    const double per_worker = ppc_ops::Fdivs(busy_time, workers);               // fdivs
    ctx.f1 = ppc_ops::Fmuls(per_worker, PPC_LOAD_F32(kLoadScale));             // fmuls
}

// JobPool::WaitFor (0x820956F0), completion slot 1: r3 = pool + 4, r4 = job.
// Returns once the job has been taken out of the finished list.
PPC_FUNC_IMPL(__imp__sub_820956F0) {
    const uint32_t object = R3(ctx) - pool::kCompletion;
    const uint32_t wanted = static_cast<uint32_t>(ctx.r4);
    const uint32_t list = object + pool::kFinished;
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 112);
    const uint32_t timeout_word = static_cast<uint32_t>(ctx.r1) + 80;
    for (;;) {
        Enter(ctx, base, object + pool::kFinishedLock, 0x82095718);
        while (PPC_LOAD_U32(list + pl::kSize) == 0) {
            Leave(ctx, base, object + pool::kFinishedLock, 0x8209572C);
            WaitEvent(ctx, base, object + pool::kFinishedEvent, timeout_word, kNoTimeOut, 0x8209573C);
            Enter(ctx, base, object + pool::kFinishedLock, 0x82095744);
        }
        const uint32_t head = PPC_LOAD_U32(list + pl::kHead);
        uint32_t node = PPC_LOAD_U32(head + pl::kNext);
        while (node != head && PPC_LOAD_U32(node + pl::kValue) != wanted) node = PPC_LOAD_U32(node + pl::kNext);
        // qel-fix: the finished event is auto-reset and every waiter waits
        // on it, so the one signal of a finished job can wake a waiter that
        // does not want it. A waiter that leaves the lock with jobs still
        // listed sets the event again, so that their waiters wake too.
        if (node != head) {
            EraseNode(ctx, base, list, node, 0x820957A0);
            const uint32_t left = PPC_LOAD_U32(list + pl::kSize);
            Leave(ctx, base, object + pool::kFinishedLock, 0x820957A8);
            if (left != 0) SetEvent(ctx, base, object + pool::kFinishedEvent, 0x820957AC);
            break;
        }
        Leave(ctx, base, object + pool::kFinishedLock, 0x82095784);
        SetEvent(ctx, base, object + pool::kFinishedEvent, 0x82095788);
        // qel-fix: the list holds other jobs only; rather than re-taking the
        // lock at once (a spin while the job still runs), sleep a millisecond
        // and look again. A sleep, not a wait on the event: the waiter must not
        // take back the signal it has just passed on.
        PPC_STORE_U32(timeout_word, 1);
        ctx.r4 = timeout_word;
        CallWith(ctx, base, &sub_8258E540, object, 0x8209578C);  // Thread::SleepFor
    }
    PopWholeSaved(ctx, saved);
}

// JobPool::Barrier (0x82094C80): r3 = pool. Returns when the calling worker
// is the only busy one, looking once a millisecond.
PPC_FUNC_IMPL(__imp__sub_82094C80) {
    const uint32_t object = R3(ctx);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 96);
    const uint32_t milliseconds = static_cast<uint32_t>(ctx.r1) + 80;
    // qel-fix: in mode 0 nothing waits for a submitted barrier, so a second
    // one (the destructor's after a restart's) can run beside the first; each
    // waiting for a busy count of 1 while the other counts too would never
    // end. A barrier ends when only barriers of this pool are busy.
    EnterBarrier(object);
    while (Busy(ctx, base, object) > BarriersRunning(object)) {
        PPC_STORE_U32(milliseconds, 1);
        ctx.r4 = milliseconds;
        CallWith(ctx, base, &sub_8258E540, object, 0x82094CA8);
    }
    LeaveBarrier(object);
    PopWholeSaved(ctx, saved);
}

// JobPool::WorkerLoop (0x82095AF0), primary slot 1: r3 = pool. Runs jobs
// until it takes a null one; any mode but 0 and 1 returns at once.
PPC_FUNC_IMPL(__imp__sub_82095AF0) {
    const uint32_t object = R3(ctx);
    const uint32_t mode = Mode(base);
    if (mode == 1) {
        WorkerWithLists(ctx, base, object);
    } else if (mode == 0) {
        WorkerWithQueue(ctx, base, object);
    }
}

namespace {

// Mode 1: jobs from the pending list, published to the finished list.
void WorkerWithLists(PPCContext& ctx, uint8_t* base, uint32_t object) {
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 192);
    const uint32_t frame = static_cast<uint32_t>(ctx.r1);
    const uint32_t timeout_word = frame + 80;
    const uint32_t value_word = frame + 84;
    const uint32_t stopwatch = frame + 96;
    const uint32_t pending = object + pool::kPending;

    CallWith(ctx, base, &sub_8258CFA0, stopwatch, 0x82095B1C);
    CallWith(ctx, base, &sub_8258D1E0, stopwatch, 0x82095B24);  // Stopwatch::Pause
    AddBusy(ctx, base, object, 1);
    AddBusy(ctx, base, object, -1);
    for (;;) {
        CallWith(ctx, base, &sub_8258D0D8, stopwatch, 0x82095B5C);
        const float seconds = static_cast<float>(ctx.f1);
        Enter(ctx, base, object + pool::kPendingLock, 0x82095B68);
        guest::ClearFlushMode(ctx);
        PPC_STORE_F32(object + pool::kBusyTime, PPC_LOAD_F32(object + pool::kBusyTime) + seconds);
        while (PPC_LOAD_U32(pending + pl::kSize) == 0) {
            Leave(ctx, base, object + pool::kPendingLock, 0x82095B90);
            WaitEvent(ctx, base, object + pool::kPendingEvent, timeout_word, kNoTimeOut, 0x82095BA0);
            Enter(ctx, base, object + pool::kPendingLock, 0x82095BA8);
        }
        const uint32_t first = PPC_LOAD_U32(PPC_LOAD_U32(pending + pl::kHead) + pl::kNext);
        const uint32_t taken = PPC_LOAD_U32(first + pl::kValue);
        EraseNode(ctx, base, pending, first, 0x82095BD8);
        const uint32_t left = PPC_LOAD_U32(pending + pl::kSize);
        Leave(ctx, base, object + pool::kPendingLock, 0x82095BE0);
        // qel-fix: the pending event is auto-reset; a worker that leaves jobs
        // behind passes the signal on, so that an idle worker takes them.
        if (left != 0) SetEvent(ctx, base, object + pool::kPendingEvent, 0x82095BE4);
        CallWith(ctx, base, &sub_8258D090, stopwatch, 0x82095BE8);
        AddBusy(ctx, base, object, 1);
        if (taken == 0) break;

        ctx.r4 = 0;
        CallSlot(ctx, base, taken, job::kBegin, 0x82095C10);
        CallSlot(ctx, base, taken, job::kIsCancelled, 0x82095C24);
        if ((ctx.r3 & 0xFF) == 0) CallSlot(ctx, base, taken, job::kExecute, 0x82095C40);
        CallSlot(ctx, base, taken, job::kEnd, 0x82095C54);

        Enter(ctx, base, object + pool::kFinishedLock, 0x82095C60);
        Append(ctx, base, object + pool::kFinished, value_word, taken, 0x82095C78);
        SetEvent(ctx, base, object + pool::kFinishedEvent, 0x82095C80);
        Leave(ctx, base, object + pool::kFinishedLock, 0x82095C88);
        AddBusy(ctx, base, object, -1);
    }
    AddBusy(ctx, base, object, -1);
    CallWith(ctx, base, &sub_8258D170, stopwatch, 0x82095CC4);  // Stopwatch::Resume
    CallWith(ctx, base, &sub_8258D020, stopwatch, 0x82095CCC);
    PopWholeSaved(ctx, saved);
}

// Mode 0: jobs from the blocking queue; each job's own event is the worker's.
void WorkerWithQueue(PPCContext& ctx, uint8_t* base, uint32_t object) {
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 112);
    const uint32_t worker_event = static_cast<uint32_t>(ctx.r1) + 80;
    CallWith(ctx, base, &sub_8258DCC8, worker_event, 0x82095D1C);
    CallSlot(ctx, base, object + pool::kQueue, kQueueSlotPop, 0x82095D30);
    uint32_t taken = R3(ctx);
    AddBusy(ctx, base, object, 1);
    while (taken != 0) {
        ctx.r4 = worker_event;
        CallSlot(ctx, base, taken, job::kBegin, 0x82095D58);
        SetEvent(ctx, base, object + pool::kActivityEvent, 0x82095D60);
        CallSlot(ctx, base, taken, job::kExecute, 0x82095D74);
        CallSlot(ctx, base, taken, job::kEnd, 0x82095D88);
        SetEvent(ctx, base, worker_event, 0x82095D90);
        AddBusy(ctx, base, object, -1);
        CallSlot(ctx, base, object + pool::kQueue, kQueueSlotPop, 0x82095DA4);
        taken = R3(ctx);
        AddBusy(ctx, base, object, 1);
    }
    AddBusy(ctx, base, object, -1);
    CallWith(ctx, base, &sub_8258DD60, worker_event, 0x82095DD0);
    PopWholeSaved(ctx, saved);
}

}  // namespace
