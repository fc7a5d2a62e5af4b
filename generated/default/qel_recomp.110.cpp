// Translated functions: the blocking queue, a lock-protected list of job
// pointers with an event, from which the job pools' workers take their jobs.
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/guest_list_ops.h"

namespace {

using game_core::Call;
using game_core::EraseNode;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::R3;
using game_core::WholeSavedFrame;

// BlockingQueue, 48 bytes.
constexpr uint32_t kQueueTable = 0x82000EDCu;      // slot 0 delete, 1 Push, 2 Pop
constexpr uint32_t kQueueBaseTable = 0x82000ABCu;  // the interface base
constexpr uint32_t kEvent = 4;                     // event word: set after each push
constexpr uint32_t kSection = 8;                   // critical section guarding the list
constexpr uint32_t kList = 36;                     // PtrList of item pointers

// The PtrList layout: records/handler_tree.h.
namespace pl = game_core::ptr_list;

constexpr uint32_t kNoTimeOut = 0xFFFFFFFFu;

void Enter(PPCContext& ctx, uint8_t* base, uint32_t queue, uint32_t return_address) {
    ctx.r3 = queue + kSection;
    Call(ctx, base, &sub_825A6D28, return_address);
}
void Leave(PPCContext& ctx, uint8_t* base, uint32_t queue, uint32_t return_address) {
    ctx.r3 = queue + kSection;
    Call(ctx, base, &sub_8258E578, return_address);
}

}  // namespace

// BlockingQueue::BlockingQueue (0x82094EE0): r3 = queue. The table, the event,
// the critical section and an empty list. Returns the queue.
PPC_FUNC_IMPL(__imp__sub_82094EE0) {
    const uint32_t queue = R3(ctx);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 96);
    PPC_STORE_U32(queue, kQueueTable);
    ctx.r3 = queue + kEvent;
    Call(ctx, base, &sub_8258DCC8, 0x82094F00);
    ctx.r3 = queue + kSection;
    Call(ctx, base, &sub_8258E548, 0x82094F0C);
    ctx.r3 = queue + kList;
    Call(ctx, base, &sub_820AD058, 0x82094F18);
    PopWholeSaved(ctx, saved);
    ctx.r3 = queue;
}

// BlockingQueue::~BlockingQueue (0x82094D68): r3 = queue. Every node and the
// head node freed, the head word zeroed, the event closed, the base table.
PPC_FUNC_IMPL(__imp__sub_82094D68) {
    const uint32_t queue = R3(ctx);
    const uint32_t list = queue + kList;
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 96);
    PPC_STORE_U32(queue, kQueueTable);
    const uint32_t head = PPC_LOAD_U32(list + pl::kHead);
    for (uint32_t node = PPC_LOAD_U32(head + pl::kNext); node != head;) {
        node = EraseNode(ctx, base, list, node, 0x82094DA0);
    }
    ctx.r3 = head;
    Call(ctx, base, &sub_825A70E8, 0x82094DAC);
    PPC_STORE_U32(list + pl::kHead, 0);
    // The critical section's destructor is empty.
    ctx.r3 = queue + kEvent;
    Call(ctx, base, &sub_8258DD60, 0x82094DBC);
    PPC_STORE_U32(queue, kQueueBaseTable);
    PopWholeSaved(ctx, saved);
    ctx.r3 = queue;
}

// BlockingQueue::DeletingDestructor (0x82094DE0), slot 0: r3 = queue, r4 =
// flags; freed when bit 0 is set. Returns the queue.
PPC_FUNC_IMPL(__imp__sub_82094DE0) {
    const uint32_t queue = R3(ctx);
    const uint32_t flags = static_cast<uint32_t>(ctx.r4);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 96);
    ctx.r3 = queue;
    Call(ctx, base, &sub_82094D68, 0x82094DFC);
    if (flags & 1) {
        ctx.r3 = queue;
        Call(ctx, base, &sub_825A70E8, 0x82094E0C);
    }
    PopWholeSaved(ctx, saved);
    ctx.r3 = queue;
}

// BlockingQueue::Push (0x820959D0), slot 1: r3 = queue, r4 = address of the
// item. Appended under the lock; the event set after the lock is left.
PPC_FUNC_IMPL(__imp__sub_820959D0) {
    const uint32_t queue = R3(ctx);
    const uint32_t item = static_cast<uint32_t>(ctx.r4);
    const uint32_t list = queue + kList;
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 112);
    Enter(ctx, base, queue, 0x820959F4);
    ctx.r3 = list;
    ctx.r4 = PPC_LOAD_U32(list + pl::kHead);  // before the head: at the end
    ctx.r5 = item;
    Call(ctx, base, &sub_82095958, 0x82095A08);
    Leave(ctx, base, queue, 0x82095A10);
    ctx.r3 = queue + kEvent;
    Call(ctx, base, &sub_8258DD78, 0x82095A18);
    PopWholeSaved(ctx, saved);
}

// BlockingQueue::Pop (0x82094E30), slot 2: r3 = queue. Blocks until the list
// holds an item; returns the first (a null item too) and erases its node.
PPC_FUNC_IMPL(__imp__sub_82094E30) {
    const uint32_t queue = R3(ctx);
    const uint32_t list = queue + kList;
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 112);
    const uint32_t timeout_word = static_cast<uint32_t>(ctx.r1) + 80;
    Enter(ctx, base, queue, 0x82094E50);
    while (PPC_LOAD_U32(list + pl::kSize) == 0) {
        Leave(ctx, base, queue, 0x82094E64);
        PPC_STORE_U32(timeout_word, kNoTimeOut);
        ctx.r3 = queue + kEvent;
        ctx.r4 = timeout_word;
        Call(ctx, base, &sub_8258DD90, 0x82094E74);
        Enter(ctx, base, queue, 0x82094E7C);
    }
    const uint32_t head = PPC_LOAD_U32(list + pl::kHead);
    const uint32_t first = PPC_LOAD_U32(head + pl::kNext);
    const uint32_t item = PPC_LOAD_U32(first + pl::kValue);
    EraseNode(ctx, base, list, first, 0x82094EA8);
    const uint32_t left = PPC_LOAD_U32(list + pl::kSize);
    Leave(ctx, base, queue, 0x82094EB4);
    // qel-fix: the event is auto-reset, so pushes that come before any
    // consumer wakes signal it once; a consumer that leaves items behind
    // passes the signal on, so that no other consumer sleeps beside them.
    if (left != 0) {
        ctx.r3 = queue + kEvent;
        Call(ctx, base, &sub_8258DD78, 0x82094EBC);
    }
    PopWholeSaved(ctx, saved);
    ctx.r3 = item;
}

// BlockingQueue::Remove (0x82095298): r3 = queue, r4 = address of an item.
// Under a scoped lock the first node holding the item is erased.
PPC_FUNC_IMPL(__imp__sub_82095298) {
    const uint32_t queue = R3(ctx);
    const uint32_t item = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r4));
    const uint32_t list = queue + kList;
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 112);
    const uint32_t lock = static_cast<uint32_t>(ctx.r1) + 80;
    ctx.r3 = lock;
    ctx.r4 = queue + kSection;
    Call(ctx, base, &sub_8258E580, 0x820952C4);
    const uint32_t head = PPC_LOAD_U32(list + pl::kHead);
    for (uint32_t node = PPC_LOAD_U32(head + pl::kNext); node != head; node = PPC_LOAD_U32(node + pl::kNext)) {
        if (PPC_LOAD_U32(node + pl::kValue) == item) {
            EraseNode(ctx, base, list, node, 0x82095318);
            break;
        }
    }
    ctx.r3 = lock;
    Call(ctx, base, &sub_8258E5B8, 0x82095328);
    PopWholeSaved(ctx, saved);
}

// BlockingQueue::RemoveIf (0x820954F8): r3 = queue, r4 = predicate or 0.
// Under a scoped lock: 0 erases every node; otherwise the predicate gets the
// address of each item, front to back, and a non-zero answer erases its node.
PPC_FUNC_IMPL(__imp__sub_820954F8) {
    const uint32_t queue = R3(ctx);
    const uint32_t predicate = static_cast<uint32_t>(ctx.r4);
    const uint32_t list = queue + kList;
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 128);
    const uint32_t lock = static_cast<uint32_t>(ctx.r1) + 80;
    ctx.r3 = lock;
    ctx.r4 = queue + kSection;
    Call(ctx, base, &sub_8258E580, 0x82095528);
    const uint32_t head = PPC_LOAD_U32(list + pl::kHead);
    for (uint32_t node = PPC_LOAD_U32(head + pl::kNext); node != head;) {
        bool erase = true;
        if (predicate != 0) {
            ctx.r3 = node + pl::kValue;
            ctx.lr = 0x82095588;
            ctx.ctr = predicate;
            PPC_CALL_INDIRECT_FUNC(predicate);
            erase = R3(ctx) != 0;
        }
        node = erase ? EraseNode(ctx, base, list, node, 0x820955A8) : PPC_LOAD_U32(node + pl::kNext);
    }
    ctx.r3 = lock;
    Call(ctx, base, &sub_8258E5B8, 0x820955D0);
    PopWholeSaved(ctx, saved);
}
