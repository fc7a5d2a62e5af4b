// Translated functions: the job pool's creation, construction, destruction
// and its scheduler message listener.
#include "base/log.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/handler_tree.h"
#include "records/job_pool.h"

namespace {

using game_core::Call;
using game_core::CallSlot;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::R3;
using game_core::WholeSavedFrame;

namespace pool = game_core::job_pool;

// The creation record.
namespace record {
constexpr uint32_t kScheduler = 0;
constexpr uint32_t kOwner = 4;
constexpr uint32_t kWord8 = 8;
constexpr uint32_t kListenerKey = 12;
constexpr uint32_t kWorkers = 16;  // {processor, priority index} per worker
constexpr uint32_t kWorkerCount = 20;
}  // namespace record

// DeferredCall with its 16-byte delegate.
namespace deferred {
constexpr uint32_t kJobTable = 0x820066DCu;
constexpr uint32_t kSecondTable = 0x82002908u;
constexpr uint32_t kSecondBaseTable = 0x82000AB4u;
constexpr uint32_t kBeginWord = 8;
constexpr uint32_t kState = 12;
constexpr uint32_t kCancelled = 16;
constexpr uint32_t kSubmitFlag = 17;
constexpr uint32_t kPendingByte = 18;
constexpr uint32_t kDelegate = 24;
}  // namespace deferred

namespace delegate {
constexpr uint32_t kWideTable = 0x8200833Cu;
constexpr uint32_t kBaseTable = 0x82000ABCu;
constexpr uint32_t kTable = 0;
constexpr uint32_t kObject = 4;
constexpr uint32_t kFunction = 8;
constexpr uint32_t kAdjust = 12;
}  // namespace delegate

constexpr uint32_t kSchedulerSlotAddListener = 1;
constexpr uint32_t kSchedulerSlotRemoveListener = 3;
constexpr uint32_t kBarrierFunction = 0x82094C80u;
constexpr uint32_t kOnMessageFunction = 0x82094BE8u;
constexpr uint32_t kModeWord = 0x82600308u;
constexpr uint32_t kNoTimeOut = 0xFFFFFFFFu;

// The PtrList layout: records/handler_tree.h.
namespace pl = game_core::ptr_list;

void StoreDelegate(uint8_t* base, uint32_t at, uint32_t table, uint32_t object, uint32_t function) {
    PPC_STORE_U32(at + delegate::kTable, table);
    PPC_STORE_U32(at + delegate::kObject, object);
    PPC_STORE_U32(at + delegate::kFunction, function);
    PPC_STORE_U32(at + delegate::kAdjust, 0);
}

// Submits the pool's barrier job through its own submit and waits for it.
void RunBarrier(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t return_address) {
    ctx.r4 = object + pool::kBarrier;
    ctx.r5 = 1;
    CallSlot(ctx, base, object + pool::kJobQueue, pool::kJobQueueSlotSubmit, return_address);
    ctx.r3 = object + pool::kBarrier;
    Call(ctx, base, &sub_82094B10, return_address + 8);
}

// Frees a list's nodes and its head node (the list's clear and destructor).
void DestroyList(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t return_address) {
    const uint32_t head = PPC_LOAD_U32(list + pl::kHead);
    for (uint32_t node = PPC_LOAD_U32(head + pl::kNext); node != head;) {
        const uint32_t next = PPC_LOAD_U32(node + pl::kNext);
        ctx.r3 = node;
        Call(ctx, base, &sub_825A70E8, return_address);
        node = next;
    }
    PPC_STORE_U32(head + pl::kNext, head);
    PPC_STORE_U32(head + pl::kPrevious, head);
    PPC_STORE_U32(list + pl::kSize, 0);
    ctx.r3 = head;
    Call(ctx, base, &sub_825A70E8, return_address + 4);
    PPC_STORE_U32(list + pl::kHead, 0);
}

}  // namespace

// JobPool::JobPool (0x82094F30): r3 = pool, r4 = creation record. Returns the pool.
PPC_FUNC_IMPL(__imp__sub_82094F30) {
    const uint32_t object = R3(ctx);
    const uint32_t creation = static_cast<uint32_t>(ctx.r4);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 128);
    const uint32_t frame = static_cast<uint32_t>(ctx.r1);

    // 1: the tables, base first, and the copied record words.
    PPC_STORE_U32(object + pool::kCompletion, pool::kCompletionBaseTable);
    PPC_STORE_U32(object + pool::kJobQueue, pool::kJobQueueBaseTable);
    PPC_STORE_U32(object + pool::kPrimary, pool::kPrimaryTable);
    PPC_STORE_U32(object + pool::kCompletion, pool::kCompletionTable);
    PPC_STORE_U32(object + pool::kJobQueue, pool::kJobQueueTable);
    PPC_STORE_U32(object + pool::kOwner, PPC_LOAD_U32(creation + record::kOwner));
    PPC_STORE_U32(object + pool::kWord16, PPC_LOAD_U32(creation + record::kWord8));
    PPC_STORE_U32(object + pool::kListenerKey, PPC_LOAD_U32(creation + record::kListenerKey));

    // 2: events, queue, lists, locks and the four threads.
    ctx.r3 = object + pool::kActivityEvent;
    Call(ctx, base, &sub_8258DCC8, 0x82094F8C);
    ctx.r3 = object + pool::kQueue;
    Call(ctx, base, &sub_82094EE0, 0x82094F98);
    ctx.r3 = object + pool::kPending;
    Call(ctx, base, &sub_820AD058, 0x82094FA4);
    ctx.r3 = object + pool::kFinished;
    Call(ctx, base, &sub_820AD058, 0x82094FB0);
    ctx.r3 = object + pool::kPendingEvent;
    Call(ctx, base, &sub_8258DCC8, 0x82094FBC);
    ctx.r3 = object + pool::kFinishedEvent;
    Call(ctx, base, &sub_8258DCC8, 0x82094FC8);
    ctx.r3 = object + pool::kPendingLock;
    Call(ctx, base, &sub_8258E548, 0x82094FD4);
    ctx.r3 = object + pool::kFinishedLock;
    Call(ctx, base, &sub_8258E548, 0x82094FE0);
    for (uint32_t i = 0; i < pool::kMaxWorkers; ++i) {
        ctx.r3 = object + pool::kThreads + pool::kThreadSize * i;
        Call(ctx, base, &sub_8258DE88, 0x82094FF0 + 8 * i);
    }

    // 3: the busy count and the barrier job.
    PPC_STORE_U32(object + pool::kBusyCount, 0);
    const uint32_t barrier = object + pool::kBarrier;
    PPC_STORE_U32(barrier, deferred::kJobTable);
    PPC_STORE_U32(barrier + 4, deferred::kSecondTable);
    PPC_STORE_U32(barrier + deferred::kBeginWord, 0);
    PPC_STORE_U32(barrier + deferred::kState, 0);
    PPC_STORE_U8(barrier + deferred::kCancelled, 0);
    PPC_STORE_U8(barrier + deferred::kSubmitFlag, 1);
    PPC_STORE_U8(barrier + deferred::kPendingByte, 0);
    StoreDelegate(base, barrier + deferred::kDelegate, delegate::kWideTable, object, kBarrierFunction);

    // 4: the scheduler listener, through a delegate on the stack.
    const uint32_t key_word = frame + 80;
    const uint32_t delegate_record = frame + 96;
    PPC_STORE_U32(key_word, PPC_LOAD_U32(object + pool::kListenerKey));
    StoreDelegate(base, delegate_record, delegate::kWideTable, object, kOnMessageFunction);
    ctx.r4 = key_word;
    ctx.r5 = delegate_record;
    CallSlot(ctx, base, PPC_LOAD_U32(creation + record::kScheduler), kSchedulerSlotAddListener, 0x82095090);
    PPC_STORE_U32(delegate_record + delegate::kTable, delegate::kBaseTable);

    // The mode is the title image's; it decides everything the pool does.
    const uint32_t mode = PPC_LOAD_U32(kModeWord);
    // qel-fix: the title says nothing of its mode; it is logged once per
    // pool, and a mode it does not know (the pool then runs nothing) is an error.
    if (mode == 0 || mode == 1) {
        base::Log(base::LogLevel::kInfo, "Job pool 0x{:08X}: mode word {} ({})", object, mode,
                  mode == 0 ? "blocking queue" : "pending and finished lists");
    } else {
        base::Log(base::LogLevel::kError, "Job pool 0x{:08X}: unknown mode word {} at 0x{:08X}; no job will run",
                  object, mode, kModeWord);
    }

    // 5: the workers.
    uint32_t count = PPC_LOAD_U32(creation + record::kWorkerCount);
    // qel-fix: the record has room for four threads; a larger count would
    // start threads over the words after them.
    if (count > pool::kMaxWorkers) {
        base::Log(base::LogLevel::kError, "Job pool 0x{:08X}: {} workers asked, {} started", object, count,
                  pool::kMaxWorkers);
        count = pool::kMaxWorkers;
    }
    PPC_STORE_U32(object + pool::kWorkerCount, count);
    const uint32_t workers = PPC_LOAD_U32(creation + record::kWorkers);
    for (uint32_t i = 0; i < count; ++i) {
        ctx.r3 = object + pool::kThreads + pool::kThreadSize * i;
        ctx.r4 = object;
        ctx.r5 = workers + 8 * i;
        ctx.r6 = workers + 8 * i + 4;
        Call(ctx, base, &sub_8258DF18, 0x820950F0);
    }
    PopWholeSaved(ctx, saved);
    ctx.r3 = object;
}

// JobPool::~JobPool (0x82095DF8): r3 = pool. The barrier, a stop marker per
// worker, the joins, then every member destroyed. Returns the pool.
PPC_FUNC_IMPL(__imp__sub_82095DF8) {
    const uint32_t object = R3(ctx);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 112);
    const uint32_t frame = static_cast<uint32_t>(ctx.r1);
    const uint32_t word = frame + 80;

    PPC_STORE_U32(object + pool::kPrimary, pool::kPrimaryTable);
    PPC_STORE_U32(object + pool::kCompletion, pool::kCompletionTable);
    PPC_STORE_U32(object + pool::kJobQueue, pool::kJobQueueTable);
    RunBarrier(ctx, base, object, 0x82095E30);

    const uint32_t mode = PPC_LOAD_U32(kModeWord);
    const uint32_t count = PPC_LOAD_U32(object + pool::kWorkerCount);
    for (uint32_t i = 0; i < count; ++i) {
        PPC_STORE_U32(word, 0);
        if (mode == 1) {
            ctx.r3 = object + pool::kPendingLock;
            Call(ctx, base, &sub_825A6D28, 0x82095E64);
            ctx.r3 = object + pool::kPending;
            ctx.r4 = PPC_LOAD_U32(object + pool::kPending + pl::kHead);
            ctx.r5 = word;
            Call(ctx, base, &sub_82095958, 0x82095E78);
            ctx.r3 = object + pool::kPendingEvent;
            Call(ctx, base, &sub_8258DD78, 0x82095E80);
            ctx.r3 = object + pool::kPendingLock;
            Call(ctx, base, &sub_8258E578, 0x82095E88);
        } else if (mode == 0) {
            ctx.r4 = word;
            CallSlot(ctx, base, object + pool::kQueue, 1, 0x82095EA0);
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        PPC_STORE_U32(word, kNoTimeOut);
        ctx.r3 = object + pool::kThreads + pool::kThreadSize * i;
        ctx.r4 = word;
        Call(ctx, base, &sub_8258DDE0, 0x82095EC4);
    }

    // The barrier job, the threads (last first), the locks' empty
    // destructors, the events, the lists, the queue and the activity event.
    const uint32_t barrier = object + pool::kBarrier;
    PPC_STORE_U32(barrier + deferred::kDelegate + delegate::kTable, delegate::kBaseTable);
    PPC_STORE_U32(barrier + 4, deferred::kSecondBaseTable);
    PPC_STORE_U32(barrier, pool::kJobQueueBaseTable);
    for (uint32_t i = pool::kMaxWorkers; i-- > 0;) {
        ctx.r3 = object + pool::kThreads + pool::kThreadSize * i;
        Call(ctx, base, &sub_8258DDD0, 0x82095F10 + 8 * i);
    }
    ctx.r3 = object + pool::kFinishedEvent;
    Call(ctx, base, &sub_8258DD60, 0x82095F40);
    ctx.r3 = object + pool::kPendingEvent;
    Call(ctx, base, &sub_8258DD60, 0x82095F4C);
    DestroyList(ctx, base, object + pool::kFinished, 0x82095F60);
    DestroyList(ctx, base, object + pool::kPending, 0x82095F80);
    ctx.r3 = object + pool::kQueue;
    Call(ctx, base, &sub_82094D68, 0x82095F94);
    ctx.r3 = object + pool::kActivityEvent;
    Call(ctx, base, &sub_8258DD60, 0x82095FA0);

    PPC_STORE_U32(object + pool::kJobQueue, pool::kJobQueueBaseTable);
    PPC_STORE_U32(object + pool::kCompletion, pool::kCompletionBaseTable);
    ctx.r3 = object;
    Call(ctx, base, &sub_8258E530, 0x82095FB4);
    PopWholeSaved(ctx, saved);
    ctx.r3 = object;
}

// JobPool::DeletingDestructor (0x82095FE0), primary slot 0: r3 = pool, r4 =
// flags. Returns the pool.
PPC_FUNC_IMPL(__imp__sub_82095FE0) {
    const uint32_t object = R3(ctx);
    const uint32_t flags = static_cast<uint32_t>(ctx.r4);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 96);
    Call(ctx, base, &sub_82095DF8, 0x82095FFC);
    if (flags & 1) {
        ctx.r3 = object;
        Call(ctx, base, &sub_825A70E8, 0x8209600C);
    }
    PopWholeSaved(ctx, saved);
    ctx.r3 = object;
}

// The deleting destructor reached from the completion interface (-4) and the
// job-queue interface (-8).
PPC_FUNC_IMPL(__imp__sub_82095208) {
    ctx.r3 = R3(ctx) - pool::kCompletion;
    sub_82095FE0(ctx, base);
}
PPC_FUNC_IMPL(__imp__sub_82095210) {
    ctx.r3 = R3(ctx) - pool::kJobQueue;
    sub_82095FE0(ctx, base);
}

// JobPool::OnMessage (0x82094BE8): r3 = pool, r4 = scheduler, r5 = address
// of the message word. Restart (0) and shut-down (1) run the barrier; shut-down
// then removes the listener.
PPC_FUNC_IMPL(__imp__sub_82094BE8) {
    const uint32_t object = R3(ctx);
    const uint32_t scheduler = static_cast<uint32_t>(ctx.r4);
    const uint32_t message = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r5));
    if (message != 0 && message != 1) return;
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 112);
    CallSlot(ctx, base, object + pool::kJobQueue, pool::kJobQueueSlotFirstOnMessage, 0x82094C1C);
    RunBarrier(ctx, base, object, 0x82094C30);
    if (message == 1) {
        ctx.r4 = object + pool::kListenerKey;
        CallSlot(ctx, base, scheduler, kSchedulerSlotRemoveListener, 0x82094C5C);
    }
    PopWholeSaved(ctx, saved);
}

// JobPool::Create (0x82095620): r3 = the creation record. Answers the pool's
// job-queue interface (pool + 8), or 0 when the 296 bytes cannot be had.
PPC_FUNC_IMPL(__imp__sub_82095620) {
    const uint32_t creation = R3(ctx);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 96);
    ctx.r3 = pool::kSize;
    ctx.lr = 0x82095640;
    sub_825A6880(ctx, base);
    uint32_t result = 0;
    if (R3(ctx) != 0) {
        ctx.r4 = creation;
        ctx.lr = 0x82095654;
        sub_82094F30(ctx, base);
        result = R3(ctx) + pool::kJobQueue;
    }
    PopWholeSaved(ctx, saved);
    ctx.r3 = result;
}
