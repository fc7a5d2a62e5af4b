// Translated functions: the post effects' recording helpers that write
// state and constant commands: the begin and end blocks, the render
// targets, one pixel constant, one pixel boolean and the texel size. Each
// slot is asked for on its own; a refused slot (0) is not written and the
// helper goes on with the next, so that a caller sees the refusal in its
// list and in the answer. The answer is the last slot asked for.
#include <cstdint>

#include "command_list/checked_slots.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/post_effects.h"
#include "title_word_loads.h"

namespace rec = post_effects::recording;
namespace rs = post_effects::recording::sites;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {
// bl CommandList::AllocateSlots with r3 = the list (r31), r4 = 1, checked:
// r3 the slot or 0.
uint32_t NextSlot(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = command_list::ReserveSlots(ctx, base, U32(ctx.r31), 1, site);  // mr r3,r31; li r4,1; bl
    return U32(ctx.r3);
}

// A command slot {w0, w1, w2} unless refused.
void Command(PPCContext& ctx, uint8_t* base, uint32_t site, uint32_t w0, uint32_t w1, uint32_t w2) {
    const uint32_t slot = NextSlot(ctx, base, site);
    if (slot == 0) return;                                              // beq (refused)
    ctx.r11 = w0;                                                       // li r11,w0
    PPC_STORE_U32(slot + rec::kW0, U32(ctx.r11));                       // stw r11,0(r3)
    ctx.r10 = w1;                                                       // li r10,w1
    PPC_STORE_U32(slot + rec::kW1, U32(ctx.r10));                       // stw r10,4(r3)
    ctx.r9 = w2;                                                        // li r9,w2 (lis; ori)
    PPC_STORE_U32(slot + rec::kW2, U32(ctx.r9));                        // stw r9,8(r3)
}

// An item slot {w0, w1} unless refused.
void Pair(PPCContext& ctx, uint8_t* base, uint32_t site, uint32_t w0, uint32_t w1) {
    const uint32_t slot = NextSlot(ctx, base, site);
    if (slot == 0) return;                                              // beq (refused)
    ctx.r11 = w0;                                                       // li r11,w0
    PPC_STORE_U32(slot + rec::kW0, U32(ctx.r11));                       // stw r11,0(r3)
    ctx.r10 = w1;                                                       // li r10,w1
    PPC_STORE_U32(slot + rec::kW1, U32(ctx.r10));                       // stw r10,4(r3)
}

// Command 1 with the eight state pairs of `table`, then the blend control
// {3, 1, 0} and {0, 0x00010001}: slots `first`.. of the helper.
uint32_t States(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t index, const rec::StatePair (&table)[8]) {
    Command(ctx, base, rs::At(first, index++), rec::kRenderStates, 8, 0);
    for (const rec::StatePair& pair : table) Pair(ctx, base, rs::At(first, index++), pair.setter, pair.value);
    Command(ctx, base, rs::At(first, index++), rec::kBlendControl, 1, 0);
    Pair(ctx, base, rs::At(first, index++), 0, rec::kBlendValue);
    return index;
}
}  // namespace

// sub_82133340 PostEffect::RecordBeginStates(r3 effect, r4 list) -> r3 the
// last slot: save targets, ten sampler states, eight render states, the
// blend control (24 slots). r31 the list.
PPC_FUNC_IMPL(__imp__sub_82133340) {
    guest_frames::Open(ctx, base, rec::kStatesFrame, rec::kStatesGprs);
    ctx.r31 = U32(ctx.r4);                                              // mr r31,r4
    uint32_t index = 0;
    Command(ctx, base, rs::At(rs::kBeginFirst, index++), rec::kSaveTargets, 1, 0);
    NextSlot(ctx, base, rs::At(rs::kBeginFirst, index++));              // the item slot, not written
    Command(ctx, base, rs::At(rs::kBeginFirst, index++), rec::kSamplerStates, 2 * rec::kSamplers, 0);
    for (uint32_t sampler = 0; sampler < rec::kSamplers; ++sampler) {
        for (uint32_t setter = 0; setter <= rec::kSamplerSetterStep; setter += rec::kSamplerSetterStep) {
            const uint32_t slot = NextSlot(ctx, base, rs::At(rs::kBeginFirst, index++));
            if (slot == 0) continue;                                    // beq (refused)
            ctx.r11 = sampler;                                          // li r11,sampler
            PPC_STORE_U32(slot + rec::kW0, U32(ctx.r11));               // stw r11,0(r3)
            ctx.r10 = setter;                                           // li r10,setter
            PPC_STORE_U32(slot + rec::kW1, U32(ctx.r10));               // stw r10,4(r3)
            ctx.r9 = rec::kSamplerValue;                                // li r9,2
            PPC_STORE_U32(slot + rec::kW2, U32(ctx.r9));                // stw r9,8(r3)
        }
    }
    index = States(ctx, base, rs::kBeginFirst, index, rec::kBeginStates);
    guest_frames::Close(ctx, base, rec::kStatesFrame, rec::kStatesGprs);
}

// sub_82133608 PostEffect::RecordEndStates(r3 effect, r4 list) -> r3 the
// last slot: restore targets, eight render states, the blend control (13
// slots). r31 the list.
PPC_FUNC_IMPL(__imp__sub_82133608) {
    guest_frames::Open(ctx, base, rec::kStatesFrame, rec::kStatesGprs);
    ctx.r31 = U32(ctx.r4);                                              // mr r31,r4
    uint32_t index = 0;
    Command(ctx, base, rs::At(rs::kEndFirst, index++), rec::kRestoreTargets, 1, 0);
    NextSlot(ctx, base, rs::At(rs::kEndFirst, index++));                // the item slot, not written
    States(ctx, base, rs::kEndFirst, index, rec::kEndStates);
    guest_frames::Close(ctx, base, rec::kStatesFrame, rec::kStatesGprs);
}

// sub_82133790 PostEffect::RecordTargets(r3 effect, r4 list, r5 surface, r6
// depth) -> r3 the last slot: the surface as render targets 0 to 3, then
// the depth-stencil surface (7 slots). r31 list, r30 surface, r29 depth.
PPC_FUNC_IMPL(__imp__sub_82133790) {
    guest_frames::Open(ctx, base, rec::kTargetsFrame, rec::kTargetsGprs);
    ctx.r31 = U32(ctx.r4);                                              // mr r31,r4
    ctx.r30 = U32(ctx.r5);                                              // mr r30,r5
    ctx.r29 = U32(ctx.r6);                                              // mr r29,r6
    uint32_t index = 0;
    Command(ctx, base, rs::At(rs::kTargetsFirst, index++), rec::kRenderTargets, rec::kTargets, 0);
    for (uint32_t target = 0; target < rec::kTargets; ++target)
        Pair(ctx, base, rs::At(rs::kTargetsFirst, index++), target, U32(ctx.r30));
    Command(ctx, base, rs::At(rs::kTargetsFirst, index++), rec::kDepthSurface, 1, 0);
    const uint32_t slot = NextSlot(ctx, base, rs::At(rs::kTargetsFirst, index++));
    if (slot != 0) PPC_STORE_U32(slot + rec::kW0, U32(ctx.r29));        // beq; stw r29,0(r3)
    guest_frames::Close(ctx, base, rec::kTargetsFrame, rec::kTargetsGprs);
}

// sub_82133D00 PostEffect::RecordPixelConstants(r3 effect, r4 list, r5
// data, r6 first register, r7 count) -> r3 the data slot: command 7 for
// pixel-shader float constants, then the 16 bytes at data in one slot.
// r31 list, r30 data, r29 first, r28 count.
PPC_FUNC_IMPL(__imp__sub_82133D00) {
    guest_frames::Open(ctx, base, rec::kConstantsFrame, rec::kConstantsGprs);
    ctx.r31 = U32(ctx.r4);                                              // mr r31,r4
    ctx.r30 = U32(ctx.r5);                                              // mr r30,r5
    ctx.r29 = U32(ctx.r6);                                              // mr r29,r6
    ctx.r28 = U32(ctx.r7);                                              // mr r28,r7
    const uint32_t head = NextSlot(ctx, base, rs::At(rs::kPixelConstantsFirst, 0));
    if (head != 0) {                                                    // beq (refused)
        ctx.r11 = rec::kShaderConstants;                                // li r11,7
        PPC_STORE_U32(head + rec::kW0, U32(ctx.r11));                   // stw r11,0(r3)
        PPC_STORE_U32(head + rec::kW1, U32(ctx.r28));                   // stw r28,4(r3)
        ctx.r11 = U32(ctx.r29) << rec::kRegisterShift;                  // slwi r11,r29,8
        ctx.r11 = U32(ctx.r11) | U32(ctx.r28);                          // or r11,r11,r28
        ctx.r11 = U32(ctx.r11) | rec::kFloatConstants;                  // oris r11,r11,257
        PPC_STORE_U32(head + rec::kW2, U32(ctx.r11));                   // stw r11,8(r3)
    }
    const uint32_t data = NextSlot(ctx, base, rs::At(rs::kPixelConstantsFirst, 1));
    if (data != 0) guest_frames::CopyWords(ctx, base, data, U32(ctx.r30));  // beq; lwz/stw x4
    ctx.r3 = data;
    guest_frames::Close(ctx, base, rec::kConstantsFrame, rec::kConstantsGprs);
}

// sub_82133D70 PostEffect::RecordPixelBool(r3 effect, r4 list, r5 value, r6
// register) -> r3 the value's address: command 7 for one pixel-shader
// boolean, then the value as 4 raw bytes (AllocateBytes, no header). r31
// list, r30 value, r29 register.
PPC_FUNC_IMPL(__imp__sub_82133D70) {
    guest_frames::Open(ctx, base, rec::kBoolFrame, rec::kBoolGprs);
    ctx.r31 = U32(ctx.r4);                                              // mr r31,r4
    ctx.r30 = U32(ctx.r5);                                              // mr r30,r5
    ctx.r29 = U32(ctx.r6);                                              // mr r29,r6
    const uint32_t head = NextSlot(ctx, base, rs::At(rs::kPixelBoolFirst, 0));
    if (head != 0) {                                                    // beq (refused)
        ctx.r11 = rec::kShaderConstants;                                // li r11,7
        PPC_STORE_U32(head + rec::kW0, U32(ctx.r11));                   // stw r11,0(r3)
        ctx.r10 = 1;                                                    // li r10,1
        PPC_STORE_U32(head + rec::kW1, U32(ctx.r10));                   // stw r10,4(r3)
        ctx.r11 = U32(ctx.r29) << rec::kRegisterShift;                  // slwi r11,r29,8
        ctx.r11 = U32(ctx.r11) | rec::kBoolConstants;                   // oris r11,r11,258; ori r11,r11,1
        PPC_STORE_U32(head + rec::kW2, U32(ctx.r11));                   // stw r11,8(r3)
    }
    ctx.r3 = command_list::ReserveBytes(ctx, base, U32(ctx.r31), 4, false,
                                        rs::At(rs::kPixelBoolFirst, 1));  // mr r3,r31; li r4,4; li r5,0; bl
    if (U32(ctx.r3) != 0) PPC_STORE_U32(U32(ctx.r3), U32(ctx.r30));     // beq; stw r30,0(r3)
    guest_frames::Close(ctx, base, rec::kBoolFrame, rec::kBoolGprs);
}

// sub_82133DD8 PostEffect::RecordTexelSize(r3 effect, r4 list, f1 width, f2
// height) -> r3 the data slot: {ONE / width, ONE / height, ZERO, ZERO} at
// frame + 80 recorded as pixel constant 32.
PPC_FUNC_IMPL(__imp__sub_82133DD8) {
    guest_frames::Open(ctx, base, rec::kTexelFrame, rec::kTexelGprs);
    EnterScalar(ctx);
    const uint32_t data = U32(ctx.r1) + rec::kTexelData;
    ctx.f0 = LoadK(ctx, base, rec::kOne);                               // lfs f0,-30676(r11)
    ctx.f13 = Fdivs(ctx.f0, ctx.f1);                                    // fdivs f13,f0,f1
    ctx.f12 = Fdivs(ctx.f0, ctx.f2);                                    // fdivs f12,f0,f2
    Stfs(base, data, ctx.f13);                                          // stfs f13,80(r1)
    Stfs(base, data + 4, ctx.f12);                                      // stfs f12,84(r1)
    ctx.r10 = LoadWord(ctx, base, rec::kZero);                          // lwz r10,2612(r11)
    PPC_STORE_U32(data + 8, U32(ctx.r10));                              // stw r10,88(r1)
    PPC_STORE_U32(data + 12, U32(ctx.r10));                             // stw r10,92(r1)
    ctx.r5 = data;                                                      // addi r5,r1,80
    ctx.r6 = rec::kTexelRegister;                                       // li r6,32
    ctx.r7 = 1;                                                         // li r7,1
    Call(ctx, base, &sub_82133D00, rs::kTexelSizeCall);                 // bl PostEffect::RecordPixelConstants
    guest_frames::Close(ctx, base, rec::kTexelFrame, rec::kTexelGprs);
}
