// Translated functions: the engine library's list (sub_82593FB0, sub_82593FC0),
// the scene pools built on it (sub_820C42C8 to sub_820C5D70), the object's car
// record and the title's two debug switches.
#include "qel_pch.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

// mflr r12; stw r12,-8(r1); std r<first>..r31 below it; stwu r1,-size(r1)
inline void Prologue(PPCContext& ctx, uint8_t* base, int first, uint32_t size) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    uint64_t PPCContext::*const saved[] = {&PPCContext::r27, &PPCContext::r28, &PPCContext::r29, &PPCContext::r30,
                                           &PPCContext::r31};
    for (int r = first; r <= 31; ++r) PPC_STORE_U64(ctx.r1 - 16 - 8 * (31 - r), ctx.*saved[r - 27]);
    PPC_STORE_U32(ctx.r1 - size, ctx.r1);
    ctx.r1 = ctx.r1 - size;
}

inline void Epilogue(PPCContext& ctx, uint8_t* base, int first, uint32_t size) {
    uint64_t PPCContext::*const saved[] = {&PPCContext::r27, &PPCContext::r28, &PPCContext::r29, &PPCContext::r30,
                                           &PPCContext::r31};
    ctx.r1 = ctx.r1 + size;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    for (int r = first; r <= 31; ++r) ctx.*saved[r - 27] = PPC_LOAD_U64(ctx.r1 - 16 - 8 * (31 - r));
}

// bl List::At with r3 = list, r4 = index.
inline void CallListAt(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.lr = site + 4;
    sub_82593FC0(ctx, base);
}

// ClaimA / ClaimB from the list's address in r3: the first node whose state
// (+16) is 0 becomes 3 and r3 = its index; r3 = -1 when none is free.
void ClaimFrom(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r31 = ctx.r3;
    ctx.r30 = 0;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 8);
    if (static_cast<int32_t>(ctx.r11) > 0) {
        do {
            ctx.r4 = ctx.r30;
            ctx.r3 = ctx.r31;
            CallListAt(ctx, base, site);
            ctx.r11 = PPC_LOAD_U32(ctx.r3 + 16);
            if (static_cast<uint32_t>(ctx.r11) == 0) {
                ctx.r11 = 3;
                PPC_STORE_U32(ctx.r3 + 16, ctx.r11);
                ctx.r3 = ctx.r30;
                return;
            }
            ctx.r30 = ctx.r30 + 1;
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + 8);
        } while (static_cast<int32_t>(ctx.r30) < static_cast<int32_t>(ctx.r11));
    }
    ctx.r3 = 0xFFFFFFFFFFFFFFFFull;
}

// GetA / GetB with r3 = the list's address, r4 = index: the node when its
// state is 3, else 0.
void ClaimedFrom(PPCContext& ctx, uint8_t* base, uint32_t site) {
    CallListAt(ctx, base, site);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 16);
    if (static_cast<uint32_t>(ctx.r11) != 3) ctx.r3 = 0;
}

}  // namespace

// sub_82593FB0 List::Init(r3 list): +0 and +8 cleared, +4 kept
PPC_FUNC_IMPL(__imp__sub_82593FB0) {
    EnterScalar(ctx);
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r3 + 0, ctx.r11);
    PPC_STORE_U32(ctx.r3 + 8, ctx.r11);
}

// sub_82593FC0 List::At(r3 list, r4 index): steps index times through the
// next links (+8); a link of 0 on the way answers the first node.
PPC_FUNC_IMPL(__imp__sub_82593FC0) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0);
    if (static_cast<uint32_t>(ctx.r11) == 0 || static_cast<int32_t>(ctx.r4) <= 0) {
        ctx.r3 = ctx.r11;
        return;
    }
    ctx.r10 = ctx.r11;
    ctx.r9 = 0;
    do {
        ctx.r10 = PPC_LOAD_U32(ctx.r10 + 8);
        if (static_cast<uint32_t>(ctx.r10) == 0) {
            ctx.r3 = ctx.r11;
            return;
        }
        ctx.r9 = ctx.r9 + 1;
    } while (static_cast<int32_t>(ctx.r9) < static_cast<int32_t>(ctx.r4));
    ctx.r3 = ctx.r10;
}

// sub_820C42C8 ScenePools::ClaimA(r3 pools, r4 kind): list +56 + 12 kind
PPC_FUNC_IMPL(__imp__sub_820C42C8) {
    Prologue(ctx, base, 30, 112);
    ctx.r11 = ctx.r4 * 12;
    ctx.r11 = ctx.r11 + ctx.r3;
    ctx.r3 = ctx.r11 + 56;
    ClaimFrom(ctx, base, 0x820C4300);
    Epilogue(ctx, base, 30, 112);
}

// sub_820C5AB0 ScenePools::ClaimB(r3 pools, r4 kind): list +4944 + 12 kind
PPC_FUNC_IMPL(__imp__sub_820C5AB0) {
    Prologue(ctx, base, 30, 112);
    ctx.r11 = ctx.r4 * 12;
    ctx.r11 = ctx.r11 + ctx.r3;
    ctx.r3 = ctx.r11 + 4944;
    ClaimFrom(ctx, base, 0x820C5AE8);
    Epilogue(ctx, base, 30, 112);
}

// sub_820C4420 ScenePools::GetA(r3 pools, r4 kind, r5 index)
PPC_FUNC_IMPL(__imp__sub_820C4420) {
    Prologue(ctx, base, 32, 96);
    ctx.r11 = ctx.r4 * 12;
    ctx.r11 = ctx.r11 + ctx.r3;
    ctx.r3 = ctx.r11 + 56;
    ctx.r4 = ctx.r5;
    ClaimedFrom(ctx, base, 0x820C4440);
    Epilogue(ctx, base, 32, 96);
}

// sub_820C5C20 ScenePools::GetB(r3 pools, r4 kind, r5 index)
PPC_FUNC_IMPL(__imp__sub_820C5C20) {
    Prologue(ctx, base, 32, 96);
    ctx.r11 = ctx.r4 * 12;
    ctx.r11 = ctx.r11 + ctx.r3;
    ctx.r3 = ctx.r11 + 4944;
    ctx.r4 = ctx.r5;
    ClaimedFrom(ctx, base, 0x820C5C40);
    Epilogue(ctx, base, 32, 96);
}

// sub_820C5D70 ScenePools::FindModel(r3 pools, r4 id, r5 n): the n-th claimed
// node of pool B's car models (+5028, count +5036) whose id (+32) matches.
PPC_FUNC_IMPL(__imp__sub_820C5D70) {
    Prologue(ctx, base, 27, 128);
    ctx.r31 = ctx.r3 + 5028;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = 0;
    ctx.r27 = 0;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 8);
    while (static_cast<int32_t>(ctx.r27) < static_cast<int32_t>(ctx.r11)) {
        ctx.r4 = ctx.r27;
        ctx.r3 = ctx.r31;
        CallListAt(ctx, base, 0x820C5DAC);
        ctx.r11 = PPC_LOAD_U32(ctx.r3 + 16);
        if (static_cast<uint32_t>(ctx.r11) == 3) {
            ctx.r11 = PPC_LOAD_U32(ctx.r3 + 32);
            if (static_cast<uint32_t>(ctx.r11) == static_cast<uint32_t>(ctx.r30)) {
                if (static_cast<uint32_t>(ctx.r28) == static_cast<uint32_t>(ctx.r29)) {
                    Epilogue(ctx, base, 27, 128);
                    return;
                }
                ctx.r28 = ctx.r28 + 1;
            }
        }
        ctx.r27 = ctx.r27 + 1;
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 8);
    }
    ctx.r3 = 0;
    Epilogue(ctx, base, 27, 128);
}

// sub_820C4550 Object::Record1888(r3 object)
PPC_FUNC_IMPL(__imp__sub_820C4550) {
    if (static_cast<uint32_t>(ctx.r3) == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r3 = ctx.r3 + 1888;
}

// sub_825C8388 DebugSwitchOff(): li r3,0
PPC_FUNC_IMPL(__imp__sub_825C8388) { ctx.r3 = 0; }

// sub_825C8390 DebugSwitchOn(): li r3,1
PPC_FUNC_IMPL(__imp__sub_825C8390) { ctx.r3 = 1; }
