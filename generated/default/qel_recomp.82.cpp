// Translated functions: the scheduler, the title's main loop, with the handler
// maps and the request queue it is built from, and the game component's event
// broadcast, which walks a map of the same kind.
#include "qel_pch.h"

#include <algorithm>

#include "base/log.h"
#include "records/game_app.h"
#include "records/game_component_events.h"
#include "records/guest_call.h"
#include "records/guest_heap.h"
#include "records/handler_map.h"
#include "records/scheduler.h"

using namespace game_core;
namespace sched = game_core::scheduler;
namespace node = game_core::map_node;
namespace app = game_core::game_app;

namespace {

// The guest library's containers, instantiated for handler maps and request
// vectors. The map is a binary search tree under its head node (parent =
// root, left = smallest, right = largest; a missing child is the head); it is
// not rebalanced, which the few keys of a scheduler do not need.

uint32_t Allocate(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t site) {
    ctx.r3 = size;
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, kOperatorNew);
    return R3(ctx);
}

void Free(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t site) {
    ctx.r3 = block;
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, kFree);
}

uint32_t Left(uint8_t* base, uint32_t n) { return PPC_LOAD_U32(n + node::kLeft); }
uint32_t Right(uint8_t* base, uint32_t n) { return PPC_LOAD_U32(n + node::kRight); }
uint32_t Parent(uint8_t* base, uint32_t n) { return PPC_LOAD_U32(n + node::kParent); }
uint32_t Key(uint8_t* base, uint32_t n) { return PPC_LOAD_U32(n + node::kKey); }
bool IsNil(uint8_t* base, uint32_t n) { return PPC_LOAD_U8(n + node::kIsNil) != 0; }
uint32_t Head(uint8_t* base, uint32_t map) { return PPC_LOAD_U32(map + handler_map::kHead); }

uint32_t Leftmost(uint8_t* base, uint32_t n) {
    while (!IsNil(base, Left(base, n))) n = Left(base, n);
    return n;
}
uint32_t Rightmost(uint8_t* base, uint32_t n) {
    while (!IsNil(base, Right(base, n))) n = Right(base, n);
    return n;
}
uint32_t Successor(uint8_t* base, uint32_t n) {
    if (!IsNil(base, Right(base, n))) return Leftmost(base, Right(base, n));
    uint32_t up = Parent(base, n);
    while (!IsNil(base, up) && n == Right(base, up)) {
        n = up;
        up = Parent(base, up);
    }
    return up;
}

void MakeEmptyMap(PPCContext& ctx, uint8_t* base, uint32_t map, uint32_t site) {
    // qel-fix: the guest library throws when the head node cannot be
    // allocated; here the map is left without a head, and every operation on
    // it below does nothing.
    const uint32_t head = Allocate(ctx, base, node::kSize, site);
    if (head != 0) {
        PPC_STORE_U32(head + node::kLeft, head);
        PPC_STORE_U32(head + node::kParent, head);
        PPC_STORE_U32(head + node::kRight, head);
        PPC_STORE_U8(head + node::kColour, 1);
        PPC_STORE_U8(head + node::kIsNil, 1);
    }
    PPC_STORE_U32(map + handler_map::kHead, head);
    PPC_STORE_U32(map + handler_map::kCount, 0);
}

uint32_t Find(uint8_t* base, uint32_t map, uint32_t key) {
    const uint32_t head = Head(base, map);
    if (head == 0) return 0;
    uint32_t n = Parent(base, head);
    while (!IsNil(base, n)) {
        const uint32_t k = Key(base, n);
        if (key == k) return n;
        n = key < k ? Left(base, n) : Right(base, n);
    }
    return 0;
}

// Inserts (key, delegate) unless the key is present; true when stored.
bool Insert(PPCContext& ctx, uint8_t* base, uint32_t map, uint32_t key, uint32_t delegate_object, uint32_t site) {
    const uint32_t head = Head(base, map);
    if (head == 0 || Find(base, map, key) != 0) return false;
    const uint32_t fresh = Allocate(ctx, base, node::kSize, site);
    if (fresh == 0) {
        base::Log(base::LogLevel::kError, "handler map: no memory for the entry of key {}", key);
        return false;
    }
    PPC_STORE_U32(fresh + node::kLeft, head);
    PPC_STORE_U32(fresh + node::kRight, head);
    PPC_STORE_U32(fresh + node::kKey, key);
    PPC_STORE_U32(fresh + node::kDelegate, delegate_object);
    PPC_STORE_U8(fresh + node::kColour, 0);
    PPC_STORE_U8(fresh + node::kIsNil, 0);
    uint32_t parent = head;
    uint32_t n = Parent(base, head);
    while (!IsNil(base, n)) {
        parent = n;
        n = key < Key(base, n) ? Left(base, n) : Right(base, n);
    }
    PPC_STORE_U32(fresh + node::kParent, parent);
    if (parent == head) {
        PPC_STORE_U32(head + node::kParent, fresh);
        PPC_STORE_U32(head + node::kLeft, fresh);
        PPC_STORE_U32(head + node::kRight, fresh);
    } else {
        PPC_STORE_U32(parent + (key < Key(base, parent) ? node::kLeft : node::kRight), fresh);
        if (key < Key(base, Left(base, head))) PPC_STORE_U32(head + node::kLeft, fresh);
        if (key > Key(base, Right(base, head))) PPC_STORE_U32(head + node::kRight, fresh);
    }
    PPC_STORE_U32(map + handler_map::kCount, PPC_LOAD_U32(map + handler_map::kCount) + 1);
    return true;
}

// Puts v in u's place under u's parent.
void Transplant(uint8_t* base, uint32_t head, uint32_t u, uint32_t v) {
    const uint32_t parent = Parent(base, u);
    if (parent == head) {
        PPC_STORE_U32(head + node::kParent, v);
    } else if (u == Left(base, parent)) {
        PPC_STORE_U32(parent + node::kLeft, v);
    } else {
        PPC_STORE_U32(parent + node::kRight, v);
    }
    if (!IsNil(base, v)) PPC_STORE_U32(v + node::kParent, parent);
}

void Erase(PPCContext& ctx, uint8_t* base, uint32_t map, uint32_t n, uint32_t site) {
    const uint32_t head = Head(base, map);
    if (IsNil(base, Left(base, n))) {
        Transplant(base, head, n, Right(base, n));
    } else if (IsNil(base, Right(base, n))) {
        Transplant(base, head, n, Left(base, n));
    } else {
        const uint32_t next = Leftmost(base, Right(base, n));
        if (Parent(base, next) != n) {
            Transplant(base, head, next, Right(base, next));
            PPC_STORE_U32(next + node::kRight, Right(base, n));
            PPC_STORE_U32(Right(base, next) + node::kParent, next);
        }
        Transplant(base, head, n, next);
        PPC_STORE_U32(next + node::kLeft, Left(base, n));
        PPC_STORE_U32(Left(base, next) + node::kParent, next);
    }
    const uint32_t root = Parent(base, head);
    PPC_STORE_U32(head + node::kLeft, IsNil(base, root) ? head : Leftmost(base, root));
    PPC_STORE_U32(head + node::kRight, IsNil(base, root) ? head : Rightmost(base, root));
    PPC_STORE_U32(map + handler_map::kCount, PPC_LOAD_U32(map + handler_map::kCount) - 1);
    Free(ctx, base, n, site);
}

// Frees every node and the head; the delegates are not released.
void DestroyMap(PPCContext& ctx, uint8_t* base, uint32_t map, uint32_t site) {
    const uint32_t head = Head(base, map);
    if (head == 0) return;
    uint32_t n = Parent(base, head);
    while (!IsNil(base, n)) {  // frees from the bottom up, climbing through the parents
        if (!IsNil(base, Left(base, n))) {
            n = Left(base, n);
        } else if (!IsNil(base, Right(base, n))) {
            n = Right(base, n);
        } else {
            const uint32_t up = Parent(base, n);
            if (!IsNil(base, up)) PPC_STORE_U32(up + (Left(base, up) == n ? node::kLeft : node::kRight), head);
            Free(ctx, base, n, site);
            n = up;
        }
    }
    Free(ctx, base, head, site);
    PPC_STORE_U32(map + handler_map::kHead, 0);
    PPC_STORE_U32(map + handler_map::kCount, 0);
}

// Calls the callback once per entry in ascending key order, with r3 = the
// bound object and r4 = key (high word) and delegate (low word).
void WalkMap(PPCContext& ctx, uint8_t* base, uint32_t map, uint32_t bound, PPCFunc* callback, uint32_t site) {
    const uint32_t head = Head(base, map);
    if (head == 0) return;
    for (uint32_t n = Left(base, head); n != head; n = Successor(base, n)) {
        ctx.r3 = bound;
        ctx.r4 = (uint64_t{Key(base, n)} << 32) | PPC_LOAD_U32(n + node::kDelegate);
        ctx.lr = site + 4;
        callback(ctx, base);
    }
}

void ReleaseDelegate(PPCContext& ctx, uint8_t* base, uint32_t delegate_object, uint32_t site) {
    ctx.r4 = 1;
    CallSlot(ctx, base, delegate_object, delegate::kSlotDelete, site + 4);
}

// Queues {kind, key, clone of the delegate (adds only)} on the scheduler.
void QueueRequest(PPCContext& ctx, uint8_t* base, uint32_t kind, bool add, uint32_t site) {
    const uint32_t scheduler_object = R3(ctx);
    const uint32_t key = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r4));
    const uint32_t delegate_object = static_cast<uint32_t>(ctx.r5);
    const uint32_t frame = PushFrame(ctx, base, 112);
    const uint32_t request_record = frame + 80;
    PPC_STORE_U32(request_record + request::kKind, kind);
    PPC_STORE_U32(request_record + request::kKey, key);
    if (add) {
        CallSlot(ctx, base, delegate_object, delegate::kSlotClone, site + 4);
        PPC_STORE_U32(request_record + request::kDelegate, R3(ctx));
    }
    ctx.r3 = scheduler_object + sched::kRequests;
    ctx.r4 = request_record;
    ctx.lr = site + 16;
    sub_8209A930(ctx, base);
    PopFrame(ctx, base);
}

}  // namespace

// GameApp::Run (0x8209ABE8): a scheduler on the stack runs the application.
PPC_FUNC_IMPL(__imp__sub_8209ABE8) {
    const uint32_t application = R3(ctx);
    const uint32_t frame = PushFrame(ctx, base, 160);
    const uint32_t scheduler_object = frame + 80;
    ctx.r3 = scheduler_object;
    ctx.lr = 0x8209AC04;
    sub_8209A9F0(ctx, base);
    ctx.r3 = scheduler_object;
    ctx.r4 = application;
    ctx.lr = 0x8209AC10;
    sub_8209A760(ctx, base);
    const uint32_t result = R3(ctx);
    ctx.r3 = scheduler_object;
    ctx.lr = 0x8209AC18;
    sub_8209A6E0(ctx, base);
    PopFrame(ctx, base);
    ctx.r3 = result;
}
PPC_FORWARD(sub_8209ABE8)

// Scheduler::Scheduler (0x8209A9F0): two empty maps, an empty queue.
PPC_FUNC_IMPL(__imp__sub_8209A9F0) {
    const uint32_t object = R3(ctx);
    PushFrame(ctx, base, 96);
    PPC_STORE_U32(object + sched::kTable, sched::kBaseTable);
    PPC_STORE_U32(object + sched::kTable, sched::kClassTable);
    MakeEmptyMap(ctx, base, object + sched::kTickHandlers, 0x8209AA10);
    MakeEmptyMap(ctx, base, object + sched::kListeners, 0x8209AA24);
    PPC_STORE_U32(object + sched::kRequestsFirst, 0);
    PPC_STORE_U32(object + sched::kRequestsEnd, 0);
    PPC_STORE_U32(object + sched::kRequestsEndOfStorage, 0);
    for (uint32_t i = 0; i < 3; ++i) PPC_STORE_U8(object + sched::kFlags + i, 0);
    PopFrame(ctx, base);
    ctx.r3 = object;
}
PPC_FORWARD(sub_8209A9F0)

// Scheduler::~Scheduler (0x8209A6E0): the queue's storage freed, the listener
// map and then the tick map destroyed (delegates still in them are not
// released), the base table back.
PPC_FUNC_IMPL(__imp__sub_8209A6E0) {
    const uint32_t object = R3(ctx);
    PushFrame(ctx, base, 96);
    PPC_STORE_U32(object + sched::kTable, sched::kClassTable);
    const uint32_t storage = PPC_LOAD_U32(object + sched::kRequestsFirst);
    if (storage != 0) Free(ctx, base, storage, 0x8209A70C);
    PPC_STORE_U32(object + sched::kRequestsFirst, 0);
    PPC_STORE_U32(object + sched::kRequestsEnd, 0);
    PPC_STORE_U32(object + sched::kRequestsEndOfStorage, 0);
    DestroyMap(ctx, base, object + sched::kListeners, 0x8209A724);
    DestroyMap(ctx, base, object + sched::kTickHandlers, 0x8209A734);
    PPC_STORE_U32(object + sched::kTable, sched::kBaseTable);
    PopFrame(ctx, base);
    ctx.r3 = object;
}
PPC_FORWARD(sub_8209A6E0)

// Scheduler::DeletingDestructor (0x8209AA58), slot 0.
PPC_FUNC_IMPL(__imp__sub_8209AA58) {
    const uint32_t object = R3(ctx);
    const uint32_t flags = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    ctx.lr = 0x8209AA70;
    sub_8209A6E0(ctx, base);
    if (flags & 1) Free(ctx, base, object, 0x8209AA7C);
    PopFrame(ctx, base);
    ctx.r3 = object;
}
PPC_FORWARD(sub_8209AA58)

// Scheduler::Run (0x8209A760): r3 = scheduler, r4 = application. Initialises
// the application, then runs passes until no tick handler is left; returns 0.
PPC_FUNC_IMPL(__imp__sub_8209A760) {
    const uint32_t object = R3(ctx);
    const uint32_t application = static_cast<uint32_t>(ctx.r4);
    const uint32_t frame = PushFrame(ctx, base, 128);
    const uint32_t message = frame + 80;

    ctx.r4 = object;
    CallSlot(ctx, base, application, app::kSlotInit, 0x8209A784);
    if ((ctx.r3 & 0xFF) == 0) {
        PopFrame(ctx, base);
        ctx.r3 = 0;
        return;
    }
    ctx.r4 = object;
    CallSlot(ctx, base, application, app::kSlotStart, 0x8209A7A0);

    do {
        WalkMap(ctx, base, object + sched::kTickHandlers, object, &sub_82099A98, 0x8209A7C4);

        const uint32_t first = PPC_LOAD_U32(object + sched::kRequestsFirst);
        const uint32_t end = PPC_LOAD_U32(object + sched::kRequestsEnd);
        if (end < first) {
            ppc_trap(ctx, base, 22);  // the library's range check; the pass goes on with nothing applied
        } else {
            for (uint32_t at = first; at < end; at += request::kSize) {
                ctx.r3 = object;
                ctx.r4 = PPC_LOAD_U64(at);
                ctx.r5 = PPC_LOAD_U32(at + request::kDelegate);
                ctx.lr = 0x8209A82C;
                sub_8209A458(ctx, base);
            }
        }
        PPC_STORE_U32(object + sched::kRequestsEnd, first);

        CallSlot(ctx, base, application, app::kSlotQuitQuery, 0x8209A864);
        if ((ctx.r3 & 0xFF) != 0) {
            PPC_STORE_U32(message, sched::kMessageShutDown);
            ctx.r4 = message;
            CallSlot(ctx, base, object, sched::kSlotBroadcast, 0x8209A88C);
        } else {
            CallSlot(ctx, base, application, app::kSlotRestartQuery, 0x8209A8A4);
            if ((ctx.r3 & 0xFF) != 0) {
                PPC_STORE_U32(message, sched::kMessageRestart);
                ctx.r4 = message;
                CallSlot(ctx, base, object, sched::kSlotBroadcast, 0x8209A8CC);
                ctx.r4 = object;
                CallSlot(ctx, base, application, app::kSlotStart, 0x8209A8E0);
            }
        }
    } while (PPC_LOAD_U32(object + sched::kTickCount) != 0);

    ctx.r4 = object;
    CallSlot(ctx, base, application, app::kSlotRelease, 0x8209A904);
    PopFrame(ctx, base);
    ctx.r3 = 0;
}
PPC_FORWARD(sub_8209A760)

// Scheduler::ApplyRequest (0x8209A458): r4 = kind (high word) and key (low
// word), r5 = delegate. Kinds 0 and 1 on the tick map, 2 and 3 on the
// listener map; an add keeps an entry already present, a remove of an absent
// key does nothing.
PPC_FUNC_IMPL(__imp__sub_8209A458) {
    const uint32_t object = R3(ctx);
    const uint32_t kind = static_cast<uint32_t>(ctx.r4 >> 32);
    const uint32_t key = static_cast<uint32_t>(ctx.r4);
    const uint32_t delegate_object = static_cast<uint32_t>(ctx.r5);
    if (kind > request::kRemoveSecond) return;
    const uint32_t map = object + (kind <= request::kRemoveFirst ? sched::kTickHandlers : sched::kListeners);
    PushFrame(ctx, base, 96);
    if (kind == request::kAddFirst || kind == request::kAddSecond) {
        // qel-fix: the title leaves the clone of a refused add to leak; it is
        // released here, since nothing else holds it.
        if (!Insert(ctx, base, map, key, delegate_object, 0x8209A4A0) && delegate_object != 0) {
            ReleaseDelegate(ctx, base, delegate_object, 0x8209A4B8);
        }
    } else if (const uint32_t found = Find(base, map, key); found != 0) {
        ReleaseDelegate(ctx, base, PPC_LOAD_U32(found + node::kDelegate), 0x8209A520);
        Erase(ctx, base, map, found, 0x8209A540);
    }
    PopFrame(ctx, base);
}
PPC_FORWARD(sub_8209A458)

// RequestQueue::Append (0x8209A930): push_back of a 12-byte request; the
// storage grows by half when full.
PPC_FUNC_IMPL(__imp__sub_8209A930) {
    const uint32_t queue = R3(ctx);
    const uint32_t source = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 112);
    const uint32_t words[3] = {PPC_LOAD_U32(source), PPC_LOAD_U32(source + 4), PPC_LOAD_U32(source + 8)};
    uint32_t first = PPC_LOAD_U32(queue + request_queue::kFirst);
    uint32_t end = PPC_LOAD_U32(queue + request_queue::kEnd);
    if (end == PPC_LOAD_U32(queue + request_queue::kEndOfStorage)) {
        const uint32_t count = first == 0 ? 0 : (end - first) / request::kSize;
        const uint32_t capacity = count + std::max<uint32_t>(1, count / 2);
        const uint32_t storage = Allocate(ctx, base, capacity * request::kSize, 0x8209A97C);
        if (storage == 0) {
            // qel-fix: the guest library throws here; the request is dropped with an error line.
            base::Log(base::LogLevel::kError, "request queue: no memory for {} requests; a request is dropped",
                      capacity);
            PopFrame(ctx, base);
            return;
        }
        for (uint32_t i = 0; i < count * request::kSize; i += 4) PPC_STORE_U32(storage + i, PPC_LOAD_U32(first + i));
        if (first != 0) Free(ctx, base, first, 0x8209A9B0);
        first = storage;
        end = storage + count * request::kSize;
        PPC_STORE_U32(queue + request_queue::kFirst, first);
        PPC_STORE_U32(queue + request_queue::kEndOfStorage, storage + capacity * request::kSize);
    }
    for (uint32_t i = 0; i < 3; ++i) PPC_STORE_U32(end + 4 * i, words[i]);
    PPC_STORE_U32(queue + request_queue::kEnd, end + request::kSize);
    PopFrame(ctx, base);
}
PPC_FORWARD(sub_8209A930)

// The add and remove slots: each queues one request.
PPC_FUNC_IMPL(__imp__sub_8209AB48) { QueueRequest(ctx, base, request::kAddSecond, true, 0x8209AB60); }
PPC_FORWARD(sub_8209AB48)
PPC_FUNC_IMPL(__imp__sub_8209AAA8) { QueueRequest(ctx, base, request::kAddFirst, true, 0x8209AAC0); }
PPC_FORWARD(sub_8209AAA8)
PPC_FUNC_IMPL(__imp__sub_8209ABA8) { QueueRequest(ctx, base, request::kRemoveSecond, false, 0x8209ABC0); }
PPC_FORWARD(sub_8209ABA8)
PPC_FUNC_IMPL(__imp__sub_8209AB08) { QueueRequest(ctx, base, request::kRemoveFirst, false, 0x8209AB20); }
PPC_FORWARD(sub_8209AB08)

// Scheduler::Broadcast (0x8209A008), slot 7: the message into +44, then every
// listener in key order.
PPC_FUNC_IMPL(__imp__sub_8209A008) {
    const uint32_t object = R3(ctx);
    PPC_STORE_U32(object + sched::kMessage, PPC_LOAD_U32(static_cast<uint32_t>(ctx.r4)));
    PushFrame(ctx, base, 96);
    WalkMap(ctx, base, object + sched::kListeners, object, &sub_82099AD8, 0x8209A03C);
    PopFrame(ctx, base);
}
PPC_FORWARD(sub_8209A008)

// WordAt24 (0x82099BA0): the word +24, a scheduler's listener count.
PPC_FUNC_IMPL(__imp__sub_82099BA0) { ctx.r3 = PPC_LOAD_U32(R3(ctx) + sched::kListenerCount); }
PPC_FORWARD(sub_82099BA0)

// GameComponent::BroadcastEvent (0x82092D50): the value into +92, then every
// listener of the map at +64 gets (component + 20, address of +92).
PPC_FUNC_IMPL(__imp__sub_82092D50) {
    const uint32_t component = R3(ctx);
    PPC_STORE_U32(component + game_component::kEvent, static_cast<uint32_t>(ctx.r4));
    PushFrame(ctx, base, 96);
    WalkMap(ctx, base, component + game_component::kListeners, component, &sub_820929B0, 0x82092D84);
    PopFrame(ctx, base);
}
PPC_FORWARD(sub_82092D50)
