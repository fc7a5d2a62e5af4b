// Translated functions: the callbacks that map walks call for each handler,
// the release functions of component pointers, and the game component's
// scheduler listener.
#include "qel_pch.h"

#include "records/game_component_events.h"
#include "records/guest_call.h"
#include "records/handler_map.h"
#include "records/scheduler.h"

using namespace game_core;

namespace {

uint32_t DelegateOf(const PPCContext& ctx) { return static_cast<uint32_t>(ctx.r4); }

// Slot 1 (invoke) of the delegate with the given r4 and r5.
void Invoke(PPCContext& ctx, uint8_t* base, uint32_t delegate_object, uint64_t r4, uint64_t r5) {
    const uint32_t target = SlotTarget(base, delegate_object, delegate::kSlotInvoke);
    ctx.r3 = delegate_object;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.ctr = target;
    PPC_CALL_INDIRECT_FUNC(target);
}

// The bound object's interface at +20, or 0 for no object.
uint32_t InterfaceOf(uint32_t object) { return object == 0 ? 0 : object + 20; }

// The release family: when the word holds an object, the slot with r4 = 1,
// then the word cleared.
void ReleaseThroughSlot(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t site) {
    const uint32_t word = R3(ctx);
    const uint32_t object = PPC_LOAD_U32(word);
    if (object == 0) return;
    PushFrame(ctx, base, 96);
    ctx.r4 = 1;
    CallSlot(ctx, base, object, slot, site + 4);
    PPC_STORE_U32(word, 0);
    PopFrame(ctx, base);
}

}  // namespace

// TickHandlers::Dispatch (0x82099A98): the tick handler with r4 = the scheduler.
PPC_FUNC_IMPL(__imp__sub_82099A98) { Invoke(ctx, base, DelegateOf(ctx), ctx.r3 & 0xFFFFFFFFu, ctx.r5); }

// Scheduler::ListenerDispatch (0x82099AD8): the listener with (scheduler, scheduler + 44).
PPC_FUNC_IMPL(__imp__sub_82099AD8) {
    const uint32_t scheduler_object = R3(ctx);
    Invoke(ctx, base, DelegateOf(ctx), scheduler_object, scheduler_object + scheduler::kMessage);
}

// Component::CallSlot1 (0x82092968): the handler with the bound object's +20.
PPC_FUNC_IMPL(__imp__sub_82092968) { Invoke(ctx, base, DelegateOf(ctx), InterfaceOf(R3(ctx)), ctx.r5); }

// GameComponent::InvokeListener (0x820929B0): (component + 20, component + 92).
PPC_FUNC_IMPL(__imp__sub_820929B0) {
    const uint32_t component = R3(ctx);
    Invoke(ctx, base, DelegateOf(ctx), InterfaceOf(component), uint32_t(component + game_component::kEvent));
}

// VideoOutputComponent::CallRenderHandler (0x82091A98): (component + 20, the device at +384).
PPC_FUNC_IMPL(__imp__sub_82091A98) {
    const uint32_t component = R3(ctx);
    Invoke(ctx, base, DelegateOf(ctx), InterfaceOf(component), PPC_LOAD_U32(component + 384));
}

// HandlerMap::ReleaseEntry (0x82091B98): the entry's delegate deleted, not invoked.
PPC_FUNC_IMPL(__imp__sub_82091B98) {
    const uint32_t delegate_object = DelegateOf(ctx);
    ctx.r4 = 1;
    const uint32_t target = SlotTarget(base, delegate_object, delegate::kSlotDelete);
    ctx.r3 = delegate_object;
    ctx.ctr = target;
    PPC_CALL_INDIRECT_FUNC(target);
}

// The release functions, r3 = the address of a pointer word.
PPC_FUNC_IMPL(__imp__sub_82090380) { ReleaseThroughSlot(ctx, base, 0, 0x820903A4); }
PPC_FUNC_IMPL(__imp__sub_820903D0) { ReleaseThroughSlot(ctx, base, 2, 0x820903F4); }
PPC_FUNC_IMPL(__imp__sub_82092AC0) { ReleaseThroughSlot(ctx, base, 11, 0x82092AE4); }
PPC_FUNC_IMPL(__imp__sub_82092A70) { ReleaseThroughSlot(ctx, base, 48, 0x82092A94); }

// GameComponent::OnMessage (0x82092DE0), scheduler listener 9: restart
// broadcasts event 5; shut-down broadcasts event 6 and removes tick handler 8
// and listener 9.
PPC_FUNC_IMPL(__imp__sub_82092DE0) {
    const uint32_t component = R3(ctx);
    const uint32_t scheduler_object = static_cast<uint32_t>(ctx.r4);
    const uint32_t message = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r5));
    if (message != scheduler::kMessageRestart && message != scheduler::kMessageShutDown) return;
    const uint32_t frame = PushFrame(ctx, base, 112);
    ctx.r3 = component;
    ctx.r4 = message == scheduler::kMessageRestart ? game_component::kEventRestart : game_component::kEventShutDown;
    ctx.lr = 0x82092E14;
    sub_82092D50(ctx, base);
    if (message == scheduler::kMessageShutDown) {
        const uint32_t key = frame + 80;
        PPC_STORE_U32(key, game_component::kTickKey);
        ctx.r4 = key;
        CallSlot(ctx, base, scheduler_object, scheduler::kSlotRemoveTickHandler, 0x82092E40);
        PPC_STORE_U32(key, game_component::kListenerKey);
        ctx.r4 = key;
        CallSlot(ctx, base, scheduler_object, scheduler::kSlotRemoveListener, 0x82092E5C);
    }
    PopFrame(ctx, base);
}
