// Translated functions: the action reads of a mapper and the attach
// operations of its repeat and curve objects.
#include "qel_pch.h"

#include "ppc_float_ops.h"
#include "records/guest_call.h"

namespace {

using game_core::R3;

constexpr uint32_t kZero = 0x82000A34;

// Index of the action id in r4 through ActionMapper::IndexOf; r3 keeps the mapper.
uint32_t IndexOfCall(PPCContext& __restrict ctx, uint8_t* base, uint32_t return_address) {
    const uint32_t mapper = R3(ctx);
    ctx.lr = return_address;
    sub_8210B140(ctx, base);
    const uint32_t index = R3(ctx);
    ctx.r3 = mapper;
    return index;
}

// A bit read: bit `index` of the bit array at the field.
void BitRead(PPCContext& __restrict ctx, uint8_t* base, uint32_t field, uint32_t return_address) {
    const uint32_t mapper = R3(ctx);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    const uint32_t index = IndexOfCall(ctx, base, return_address);
    if (index == 30) {
        ctx.r3 = 0;
    } else {
        const uint32_t word = PPC_LOAD_U32(mapper + field + 4 * (index >> 5));
        ctx.r3 = (word >> (index & 31)) & 1u;
    }
    game_core::PopSaved(ctx, frame);
}

// AttachRepeat and AttachCurve: the object (or the mapper's own) into the
// pointer slot, then its slot 0 with r4 = the id and r5 as the caller gave it.
void Attach(PPCContext& __restrict ctx, uint8_t* base, uint32_t pointers, uint32_t own, uint32_t return_address) {
    const uint32_t mapper = R3(ctx), id = static_cast<uint32_t>(ctx.r4);
    const uint64_t r5 = ctx.r5;
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    const uint32_t index = IndexOfCall(ctx, base, return_address);
    if (index != 30) {
        uint32_t object = static_cast<uint32_t>(r5);
        if (object == 0) object = mapper + own + 16 * index;
        PPC_STORE_U32(mapper + pointers + 4 * index, object);
        ctx.r4 = id;
        ctx.r5 = r5;
        game_core::CallSlot(ctx, base, object, 0, return_address + 40);
    }
    game_core::PopSaved(ctx, frame);
}

}  // namespace

// ActionMapper::IndexOf (0x8210B140): r4 = the action id -> r3 = index, 30 when not mapped.
PPC_FUNC_IMPL(__imp__sub_8210B140) {
    const uint32_t offset = static_cast<uint32_t>(ctx.r4) - 151;
    if (offset > 29) {
        ctx.r3 = 30;
        return;
    }
    // The title dispatches through a 30-case jump table; each case loads its index.
    ctx.r3 = offset;
}

PPC_FUNC_IMPL(__imp__sub_8210BE70) { BitRead(ctx, base, 448, 0x8210BE88); }
PPC_FUNC_IMPL(__imp__sub_8210BED8) { BitRead(ctx, base, 452, 0x8210BEF0); }
PPC_FUNC_IMPL(__imp__sub_8210BF40) { BitRead(ctx, base, 456, 0x8210BF58); }
PPC_FUNC_IMPL(__imp__sub_8210BFA8) { BitRead(ctx, base, 460, 0x8210BFC0); }
PPC_FUNC_IMPL(__imp__sub_8210C010) { BitRead(ctx, base, 464, 0x8210C028); }

// ActionMapper::AnalogRaw (0x8210BA28): r3 = mapper, r4 = id -> r3 = the u16 raw analog value.
PPC_FUNC_IMPL(__imp__sub_8210BA28) {
    const uint32_t mapper = R3(ctx);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    const uint32_t index = IndexOfCall(ctx, base, 0x8210BA40);
    ctx.r3 = index == 30 ? 0u : PPC_LOAD_U16(mapper + 1072 + 2 * index);
    game_core::PopSaved(ctx, frame);
}

// ActionMapper::AnalogOf (0x8210BA68): r3 = mapper, r4 = id -> f1 = the analog value.
PPC_FUNC_IMPL(__imp__sub_8210BA68) {
    const uint32_t mapper = R3(ctx);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    const uint32_t index = IndexOfCall(ctx, base, 0x8210BA80);
    const uint32_t source = index == 30 ? kZero : mapper + 1132 + 4 * index;
    ctx.f1 = ppc_ops::Lfs(base, source);
    game_core::PopSaved(ctx, frame);
}

// ActionMapper::AnalogMax (0x8210B6E8): r4 = id -> r3 = 0x7FFF, 0 when not mapped.
PPC_FUNC_IMPL(__imp__sub_8210B6E8) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    const uint32_t index = IndexOfCall(ctx, base, 0x8210B700);
    ctx.r3 = index == 30 ? 0u : 0x7FFFu;
    game_core::PopSaved(ctx, frame);
}

// ActionMapper::AttachRepeat (0x8210B958): r3 = mapper, r4 = id, r5 = object or 0.
PPC_FUNC_IMPL(__imp__sub_8210B958) { Attach(ctx, base, 472, 592, 0x8210B978); }

// ActionMapper::AttachCurve (0x8210B9C0): r3 = mapper, r4 = id, r5 = object or 0.
PPC_FUNC_IMPL(__imp__sub_8210B9C0) { Attach(ctx, base, 1252, 1372, 0x8210B9E0); }
