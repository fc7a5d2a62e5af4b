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
#include "records/handler_map_ops.h"
#include "records/scheduler.h"

using namespace game_core;
namespace sched = game_core::scheduler;
namespace app = game_core::game_app;

namespace {

// The run's result when the application could not be initialised; a run
// that started answers 0.
constexpr uint32_t kStartUpFailed = 1;

// The handler maps are the guest library's ordered map (records/handler_map_ops.h).

// Queues {kind, key, clone of the delegate (adds only)} on the scheduler in r3.
void QueueSchedulerRequest(PPCContext& ctx, uint8_t* base, uint32_t kind, bool add, uint32_t site) {
    QueueRequest(ctx, base, R3(ctx) + sched::kRequests, kind, add, site);
}

}  // namespace

// GameApp::Run (0x8209ABE8): a scheduler on the stack runs the application;
// returns the scheduler's result.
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
    DestroyMap(ctx, base, object + sched::kListeners, 0x8209A724, 0x8209A724);
    DestroyMap(ctx, base, object + sched::kTickHandlers, 0x8209A734, 0x8209A734);
    PPC_STORE_U32(object + sched::kTable, sched::kBaseTable);
    PopFrame(ctx, base);
    ctx.r3 = object;
}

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

// Scheduler::Run (0x8209A760): r3 = scheduler, r4 = application. Initialises
// the application, then runs passes until no tick handler is left; returns 0,
// or 1 when the application could not be initialised.
PPC_FUNC_IMPL(__imp__sub_8209A760) {
    const uint32_t object = R3(ctx);
    const uint32_t application = static_cast<uint32_t>(ctx.r4);
    const uint32_t frame = PushFrame(ctx, base, 128);
    const uint32_t message = frame + 80;

    ctx.r4 = object;
    CallSlot(ctx, base, application, app::kSlotInit, 0x8209A784);
    if ((ctx.r3 & 0xFF) == 0) {
        // qel-fix: the title returns 0 here as after a full run, so a title
        // that could not start ends as if it had run; the run's result now
        // says that the start-up failed, and main passes it on.
        PopFrame(ctx, base);
        ctx.r3 = kStartUpFailed;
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
    ApplyMapRequest(ctx, base, map, kind == request::kAddFirst || kind == request::kAddSecond, key, delegate_object,
                    {0x8209A4A0, 0x8209A4B8, 0x8209A520, 0x8209A540}, "handler map");
}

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

// The add and remove slots: each queues one request.
PPC_FUNC_IMPL(__imp__sub_8209AB48) { QueueSchedulerRequest(ctx, base, request::kAddSecond, true, 0x8209AB60); }
PPC_FUNC_IMPL(__imp__sub_8209AAA8) { QueueSchedulerRequest(ctx, base, request::kAddFirst, true, 0x8209AAC0); }
PPC_FUNC_IMPL(__imp__sub_8209ABA8) { QueueSchedulerRequest(ctx, base, request::kRemoveSecond, false, 0x8209ABC0); }
PPC_FUNC_IMPL(__imp__sub_8209AB08) { QueueSchedulerRequest(ctx, base, request::kRemoveFirst, false, 0x8209AB20); }

// Scheduler::Broadcast (0x8209A008), slot 7: the message into +44, then every
// listener in key order.
PPC_FUNC_IMPL(__imp__sub_8209A008) {
    const uint32_t object = R3(ctx);
    PPC_STORE_U32(object + sched::kMessage, PPC_LOAD_U32(static_cast<uint32_t>(ctx.r4)));
    PushFrame(ctx, base, 96);
    WalkMap(ctx, base, object + sched::kListeners, object, &sub_82099AD8, 0x8209A03C);
    PopFrame(ctx, base);
}

// WordAt24 (0x82099BA0): the word +24, a scheduler's listener count.
PPC_FUNC_IMPL(__imp__sub_82099BA0) { ctx.r3 = PPC_LOAD_U32(R3(ctx) + sched::kListenerCount); }

// GameComponent::BroadcastEvent (0x82092D50): the value into +92, then every
// listener of the map at +64 gets (component + 20, address of +92).
PPC_FUNC_IMPL(__imp__sub_82092D50) {
    const uint32_t component = R3(ctx);
    PPC_STORE_U32(component + game_component::kEvent, static_cast<uint32_t>(ctx.r4));
    PushFrame(ctx, base, 96);
    WalkMap(ctx, base, component + game_component::kListeners, component, &sub_820929B0, 0x82092D84);
    PopFrame(ctx, base);
}
