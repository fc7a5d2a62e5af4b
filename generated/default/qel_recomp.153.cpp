// Translated functions: the game component's registration operations, its
// event posting, its owner forwarders and its small accessors.
#include "qel_pch.h"

#include <algorithm>

#include "base/log.h"
#include "records/game_component.h"
#include "records/guest_call.h"
#include "records/guest_heap.h"
#include "records/handler_map.h"
#include "records/handler_map_ops.h"

using namespace game_core;
namespace gc = game_core::game_component;

namespace {

// r3 = the game interface, r4 = address of the key, r5 = the delegate (adds):
// the request {kind, key, clone} is queued for the end of the pass.
void QueueRegistration(PPCContext& ctx, uint8_t* base, uint32_t kind, bool add, uint32_t site) {
    const uint32_t self = R3(ctx) - gc::kGameInterface;
    QueueRequest(ctx, base, self + gc::kRequests, kind, add, site);
}

// Passes the call on, registers unchanged, to slot `slot` of the owner.
void ToOwner(PPCContext& ctx, uint8_t* base, uint32_t sub_object, uint32_t slot) {
    const uint32_t owner = PPC_LOAD_U32(R3(ctx) - sub_object + gc::kOwner);
    const uint32_t target = SlotTarget(base, owner, slot);
    ctx.r3 = owner;
    ctx.ctr = target;
    guest::CallIndirect(ctx, base, target);
}

}  // namespace

// The registration operations, slots 1 to 8 of the game interface.
PPC_FUNC_IMPL(__imp__sub_82094830) { QueueRegistration(ctx, base, 0, true, 0x82094860); }
PPC_FUNC_IMPL(__imp__sub_82094890) { QueueRegistration(ctx, base, 1, false, 0x820948B0); }
PPC_FUNC_IMPL(__imp__sub_820948D0) { QueueRegistration(ctx, base, 2, true, 0x82094900); }
PPC_FUNC_IMPL(__imp__sub_82094930) { QueueRegistration(ctx, base, 3, false, 0x82094950); }
PPC_FUNC_IMPL(__imp__sub_82094970) { QueueRegistration(ctx, base, 4, true, 0x820949A0); }
PPC_FUNC_IMPL(__imp__sub_820949D0) { QueueRegistration(ctx, base, 5, false, 0x820949F0); }
PPC_FUNC_IMPL(__imp__sub_82094A10) { QueueRegistration(ctx, base, 6, true, 0x82094A40); }
PPC_FUNC_IMPL(__imp__sub_82094A70) { QueueRegistration(ctx, base, 7, false, 0x82094A90); }

// GameComponent::PostEvent (0x82094AB0), r3 = the game interface, r4 =
// address of the event: push_back on the event queue; the storage grows by
// half when full.
PPC_FUNC_IMPL(__imp__sub_82094AB0) {
    const uint32_t self = R3(ctx) - gc::kGameInterface;
    const uint32_t event = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r4));
    PushFrame(ctx, base, 112);
    uint32_t first = PPC_LOAD_U32(self + gc::kEventsFirst);
    uint32_t end = PPC_LOAD_U32(self + gc::kEventsEnd);
    if (end == PPC_LOAD_U32(self + gc::kEventsEndOfStorage)) {
        const uint32_t count = first == 0 ? 0 : (end - first) / 4;
        const uint32_t capacity = count + std::max<uint32_t>(1, count / 2);
        ctx.r3 = capacity * 4;
        ctx.lr = 0x82094504;
        sub_825A6880(ctx, base);
        const uint32_t storage = R3(ctx);
        if (storage == 0) {
            // qel-fix: the guest library throws here; the event is dropped with an error line.
            base::Log(base::LogLevel::kError, "game component: no memory for {} events; event {} is dropped",
                      capacity, event);
            PopFrame(ctx, base);
            return;
        }
        for (uint32_t i = 0; i < count; ++i) PPC_STORE_U32(storage + 4 * i, PPC_LOAD_U32(first + 4 * i));
        if (first != 0) {
            ctx.r3 = first;
            ctx.lr = 0x82094534;
            PPC_CALL_UNBUILT(0x82094530, kFree);
        }
        first = storage;
        end = storage + 4 * count;
        PPC_STORE_U32(self + gc::kEventsFirst, first);
        PPC_STORE_U32(self + gc::kEventsEndOfStorage, storage + 4 * capacity);
    }
    PPC_STORE_U32(end, event);
    PPC_STORE_U32(self + gc::kEventsEnd, end + 4);
    PopFrame(ctx, base);
}

// The owner forwarders, each in its sub-object.
PPC_FUNC_IMPL(__imp__sub_82094350) { ToOwner(ctx, base, 4, 1); }
PPC_FUNC_IMPL(__imp__sub_82094320) { ToOwner(ctx, base, 4, 2); }
PPC_FUNC_IMPL(__imp__sub_82094338) { ToOwner(ctx, base, 8, 3); }
PPC_FUNC_IMPL(__imp__sub_82094368) { ToOwner(ctx, base, 8, 4); }
PPC_FUNC_IMPL(__imp__sub_82094380) { ToOwner(ctx, base, 8, 5); }
PPC_FUNC_IMPL(__imp__sub_82094398) { ToOwner(ctx, base, gc::kInterface16, 6); }
PPC_FUNC_IMPL(__imp__sub_820943C8) { ToOwner(ctx, base, gc::kInterface16, 9); }
PPC_FUNC_IMPL(__imp__sub_820943B0) { ToOwner(ctx, base, gc::kInterface16, 10); }

// GameComponent::AsInterface16 (0x820943E0) and AsGame (0x820943F8).
PPC_FUNC_IMPL(__imp__sub_820943E0) { ctx.r3 = R3(ctx) == 0 ? 0 : R3(ctx) + gc::kInterface16; }
PPC_FUNC_IMPL(__imp__sub_820943F8) { ctx.r3 = R3(ctx) == 0 ? 0 : R3(ctx) + gc::kGameInterface; }

// GameComponent::Word104 (0x82094410), r3 = the +16 interface: the camera updater.
PPC_FUNC_IMPL(__imp__sub_82094410) { ctx.r3 = PPC_LOAD_U32(R3(ctx) + gc::kCameraUpdater - gc::kInterface16); }

// GameComponent::Id (0x82094418).
PPC_FUNC_IMPL(__imp__sub_82094418) { ctx.r3 = 9; }

// GameComponent::ForwardToSibling (0x82094420), r3 = the +16 interface: slot 2
// of the +4 interface, then slot 1 of its answer with the caller's r4.
PPC_FUNC_IMPL(__imp__sub_82094420) {
    const uint32_t sibling = R3(ctx) - 12;
    const uint64_t argument = ctx.r4;
    const auto saved = PushSaved(ctx, base, 96);
    CallSlot(ctx, base, sibling, 2, 0x82094440);
    ctx.r4 = argument;
    CallSlot(ctx, base, R3(ctx), 1, 0x82094454);
    PopSaved(ctx, saved);
}
