// Translated functions: the frame housekeeping component (scheduler tick 4)
// and the game interface's start and running query.
#include "qel_pch.h"

#include "records/delegate_registration.h"
#include "records/game_component.h"
#include "records/guest_call.h"
#include "records/guest_heap.h"
#include "records/handler_map.h"
#include "records/scheduler.h"

using namespace game_core;
namespace hk = game_core::housekeeping;
namespace gi = game_core::game_interface;

// HousekeepingComponent::HousekeepingComponent (0x82092710), r4 = address of
// {scheduler, application interface}: tick 4 and listener 2, its slots 0 and 1.
PPC_FUNC_IMPL(__imp__sub_82092710) {
    const uint32_t self = R3(ctx);
    const uint32_t record = static_cast<uint32_t>(ctx.r4);
    const uint32_t frame = PushFrame(ctx, base, 128);
    PPC_STORE_U32(self + hk::kTable, hk::kClassTable);
    PPC_STORE_U32(self + hk::kApplication, PPC_LOAD_U32(record + 4));
    const uint32_t scheduler_object = PPC_LOAD_U32(record);
    RegisterNarrowDelegate(ctx, base, scheduler_object, scheduler::kSlotAddTickHandler, hk::kTickKey, self,
                           hk::kCallSlot0, frame, 0x82092758);
    RegisterNarrowDelegate(ctx, base, scheduler_object, scheduler::kSlotAddListener, hk::kListenerKey, self,
                           hk::kCallSlot1, frame, 0x8209278C);
    PopFrame(ctx, base);
    ctx.r3 = self;
}

// HousekeepingComponent::Tick (0x820925F8): the application's service gets the
// two values of 64, then the engine frees the blocks whose release was deferred.
PPC_FUNC_IMPL(__imp__sub_820925F8) {
    const uint32_t self = R3(ctx);
    const uint32_t frame = PushFrame(ctx, base, 112);
    CallSlot(ctx, base, PPC_LOAD_U32(self + hk::kApplication), 1, 0x82092614);
    const uint32_t service = R3(ctx);
    PPC_STORE_U32(frame + 80, hk::kFrameBudget);
    PPC_STORE_U32(frame + 84, hk::kFrameBudget);
    ctx.r4 = frame + 80;
    ctx.r5 = frame + 84;
    CallSlot(ctx, base, service, 2, 0x82092634);
    ctx.lr = 0x8209263C;
    PPC_CALL_UNBUILT(0x82092638, hk::kProcessFrees);
    PopFrame(ctx, base);
}

// HousekeepingComponent::OnMessage (0x82092650), r4 = scheduler, r5 = address
// of the message: shut-down removes tick 4 and listener 2.
PPC_FUNC_IMPL(__imp__sub_82092650) {
    const uint32_t scheduler_object = static_cast<uint32_t>(ctx.r4);
    if (PPC_LOAD_U32(static_cast<uint32_t>(ctx.r5)) != scheduler::kMessageShutDown) return;
    const uint32_t frame = PushFrame(ctx, base, 112);
    PPC_STORE_U32(frame + 80, hk::kTickKey);
    ctx.r4 = frame + 80;
    CallSlot(ctx, base, scheduler_object, scheduler::kSlotRemoveTickHandler, 0x82092684);
    PPC_STORE_U32(frame + 80, hk::kListenerKey);
    ctx.r4 = frame + 80;
    CallSlot(ctx, base, scheduler_object, scheduler::kSlotRemoveListener, 0x820926A4);
    PopFrame(ctx, base);
}

// GameInterface::Start (0x82092878), r3 = the game interface: the boot list,
// then a game systems object of mode 3 handed to the handler tree.
PPC_FUNC_IMPL(__imp__sub_82092878) {
    const uint32_t self = R3(ctx);
    PushFrame(ctx, base, 96);
    for (uint32_t i = 0; i < gi::kBootListFilled; ++i) PPC_STORE_U32(gi::kBootList + 4 * i, gi::kBootListFill);
    PPC_STORE_U32(gi::kBootList, gi::kBootFirst);
    PPC_STORE_U32(gi::kBootSixth, gi::kBootSixthValue);
    PPC_STORE_U32(gi::kBootSeventh, 0);
    PPC_STORE_U32(gi::kBootCounter, 0);
    ctx.r3 = gi::kGameSystemsSize;
    ctx.lr = 0x820928C8;
    sub_825A6880(ctx, base);
    uint32_t systems = R3(ctx);
    if (systems != 0) {
        ctx.r3 = systems;
        ctx.r4 = gi::kStartMode;
        ctx.lr = 0x820928E0;
        PPC_CALL_UNBUILT(0x820928DC, gi::kGameSystemsConstruct);
        systems = R3(ctx);
    }
    ctx.r4 = systems;
    CallSlot(ctx, base, PPC_LOAD_U32(self + gi::kHandlerTree), gi::kTreeSlotSpawn, 0x82092904);
    PPC_STORE_U32(gi::kStartedState, gi::kStartedValue);
    PopFrame(ctx, base);
}

// GameInterface::IsRunning (0x82092928): 1 while the handler tree is not idle.
PPC_FUNC_IMPL(__imp__sub_82092928) {
    const uint32_t self = R3(ctx);
    PushFrame(ctx, base, 96);
    CallSlot(ctx, base, PPC_LOAD_U32(self + gi::kHandlerTree), gi::kTreeSlotIdle, 0x82092944);
    ctx.r3 = R3(ctx) == 0 ? 1 : 0;
    PopFrame(ctx, base);
}
