// Translated functions: adding the action mappers to the input client list,
// binding them to the input manager and unbinding them.
#include "qel_pch.h"

#include "records/action_mapper.h"

namespace am = action_mappers;

namespace {

inline uint32_t Low(uint64_t value) { return static_cast<uint32_t>(value); }

// stwu r1,-size(r1); answers the new r1.
inline uint32_t PushFrame(PPCContext& ctx, uint8_t* base, uint32_t size) {
    const uint32_t old_r1 = Low(ctx.r1);
    ctx.r1 = old_r1 - size;
    PPC_STORE_U32(ctx.r1, old_r1);
    return Low(ctx.r1);
}

// The virtual slot `slot` of the object, called with r3 = the object.
inline void CallSlot(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot, uint32_t return_address) {
    ctx.r3 = object;
    ctx.lr = return_address;
    PPC_CALL_INDIRECT_FUNC(PPC_LOAD_U32(PPC_LOAD_U32(object) + 4 * slot));
}

// ClientList::Count / BoundCount (list, kind 2, increment).
inline uint32_t ListCount(PPCContext& ctx, uint8_t* base, PPCFunc* counter, uint32_t list, uint32_t increment,
                          uint32_t return_address) {
    ctx.r3 = list;
    ctx.r4 = am::kMapperClientKind;
    ctx.r5 = increment;
    ctx.lr = return_address;
    counter(ctx, base);
    return Low(ctx.r3);
}

// ClientList::Find (kind 2, index).
inline uint32_t FindMapper(PPCContext& ctx, uint8_t* base, uint32_t index, uint32_t return_address) {
    ctx.r3 = am::kMapperClientKind;
    ctx.r4 = index;
    ctx.lr = return_address;
    sub_8259C818(ctx, base);
    return Low(ctx.r3);
}

}  // namespace

// InputClientList::Add (0x8210AF00): r3 = list (not used), r4 = client.
PPC_FUNC_IMPL(__imp__sub_8210AF00) {
    ctx.r3 = ctx.r4;
    sub_8259C960(ctx, base);  // tail call
}

// InputClientList::BindAll (0x8210AF08): r3 = list -> r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8210AF08) {
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    PushFrame(ctx, base, 112);
    const uint32_t list = Low(ctx.r3);
    uint32_t count = ListCount(ctx, base, &sub_8259C868, list, 0, 0x8210AF2C);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t client = FindMapper(ctx, base, i, 0x8210AF48);
        CallSlot(ctx, base, PPC_LOAD_U32(list + am::kListOwner), am::kOwnerManagerSlot, 0x8210AF58);
        const uint32_t manager = Low(ctx.r3);
        ctx.r3 = client;
        ctx.r4 = manager;
        ctx.lr = 0x8210AF64;
        sub_8210B270(ctx, base);
        ListCount(ctx, base, &sub_8259C898, list, 1, 0x8210AF74);
        count = ListCount(ctx, base, &sub_8259C868, list, 0, 0x8210AF84);
    }
    ctx.r3 = 1;
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}

// InputClientList::UnbindAll (0x8210AFA0): r3 = list -> r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8210AFA0) {
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    PushFrame(ctx, base, 112);
    const uint32_t list = Low(ctx.r3);
    for (uint32_t i = 0; i < ListCount(ctx, base, &sub_8259C868, list, 0, 0x8210AFC4); ++i) {
        ctx.r3 = FindMapper(ctx, base, i, 0x8210AFE0);
        ctx.lr = 0x8210AFE8;
        sub_8210B388(ctx, base);
    }
    ctx.r3 = 1;
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}

// ActionMapper::Bind (0x8210B270): r3 = mapper, r4 = input manager -> r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8210B270) {
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    const uint32_t frame = PushFrame(ctx, base, 112);
    const uint32_t m = Low(ctx.r3);
    PPC_STORE_U32(m + am::kManager, Low(ctx.r4));
    const uint32_t pad = PPC_LOAD_U32(m + am::kPad);
    if (pad <= 3) {
        // InputManager::AddListener (&pad, the mapper's processor).
        PPC_STORE_U32(frame + 80, pad);
        const uint32_t manager = PPC_LOAD_U32(m + am::kManager);
        ctx.r4 = frame + 80;
        ctx.r5 = m + am::kProcessor;
        CallSlot(ctx, base, manager, 3, 0x8210B2C0);
        // InputManager::GetLogicalPad (&pad), then LogicalPad::Values.
        PPC_STORE_U32(frame + 84, pad);
        ctx.r4 = frame + 84;
        CallSlot(ctx, base, PPC_LOAD_U32(m + am::kManager), 2, 0x8210B2E8);
        CallSlot(ctx, base, Low(ctx.r3), 1, 0x8210B2FC);
        PPC_STORE_U32(m + am::kPadValues, Low(ctx.r3));
    }
    PPC_STORE_U8(m + am::kBound, 1);
    ctx.r3 = 1;
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}

// ActionMapper::Unbind (0x8210B388): r3 = mapper.
PPC_FUNC_IMPL(__imp__sub_8210B388) {
    const uint32_t m = Low(ctx.r3);
    if (PPC_LOAD_U8(m + am::kBound) == 0) return;
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    const uint32_t frame = PushFrame(ctx, base, 112);
    const uint32_t pad = PPC_LOAD_U32(m + am::kPad);
    if (pad <= 3) {
        // InputManager::RemoveListener (&pad, the mapper's processor).
        PPC_STORE_U32(frame + 80, pad);
        ctx.r4 = frame + 80;
        ctx.r5 = m + am::kProcessor;
        CallSlot(ctx, base, PPC_LOAD_U32(m + am::kManager), 4, 0x8210B3E0);
    }
    PPC_STORE_U8(m + am::kBound, 0);
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}
