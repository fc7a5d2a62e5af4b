// Translated functions: the resources' reference counts (sub_822A6738
// Resource::AddRef, sub_822A67B0 Resource::Release), each changing the count
// at +4 of the resource header with lwarx/stwcx. while interrupts are
// disabled, and a stand-in for Device::SetVertexShader (sub_822A8808) that
// does what the reference counts rely on: it takes a reference to the new
// shader, stores it as the device's vertex shader and drops the old one's.
#include "qel_pch.h"

#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

constexpr uint32_t kAddRefParentReturn = 0x822A6798u;
constexpr uint32_t kReleaseParentReturn = 0x822A6810u;
constexpr uint32_t kReleaseDestroyReturn = 0x822A6818u;
constexpr uint32_t kShaderAddRefReturn = 0x822A8838u;
constexpr uint32_t kShaderReleaseReturn = 0x822A8850u;

inline uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// mflr r12; stw r12,-8(r1); std r31,-16(r1); stwu r1,-96(r1).
constexpr uint32_t kFrame = 0x60;
void Enter(PPCContext& ctx, uint8_t* base) {
    ctx.r12 = Low(ctx.lr);
    const uint32_t caller = Low(ctx.r1);
    PPC_STORE_U32(caller - 8, Low(ctx.r12));
    PPC_STORE_U64(caller - 16, ctx.r31);
    PPC_STORE_U64(caller - 24, ctx.r30);
    PPC_STORE_U32(caller - kFrame, caller);
    ctx.r1 = caller - kFrame;
}
void Leave(PPCContext& ctx, uint8_t* base) {
    ctx.r1 = Low(ctx.r1) + kFrame;
    const uint32_t caller = Low(ctx.r1);
    ctx.r12 = PPC_LOAD_U32(caller - 8);
    ctx.r31 = PPC_LOAD_U64(caller - 16);
    ctx.r30 = PPC_LOAD_U64(caller - 24);
    ctx.lr = ctx.r12;
}

// r8 = 1 when the header at r31 holds a parent: (Common & 0x4000000F) == 0x40000004.
void HoldsParent(PPCContext& ctx, uint8_t* base) {
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + 0);
    ctx.r8 = Rlwinm(ctx.r9, 0, 28, 31);             // clrlwi: the kind
    ctx.r7 = Rlwinm(ctx.r9, 0, 1, 1);               // bit 30
    ctx.r8 = Low(ctx.r8 | ctx.r7);
    ctx.r8 = Low(ctx.r8) == 0x40000004u ? 1 : 0;
}

}  // namespace

// Resource::AddRef (0x822A6738): r3 = resource; r3 = the new count. From 0,
// a resource that holds a parent adds a reference to the parent.
PPC_FUNC_IMPL(__imp__sub_822A6738) {
    Enter(ctx, base);
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = Low(ctx.r31 + 4);
    ctx.r30 = ctx.msr;                              // mfmsr
    guest::DisableInterrupts(ctx, ctx.r13);         // mtmsrd r13,1
    do {
        ctx.r10 = guest::LoadReserved<uint32_t>(ctx, base, Low(ctx.r11));
        ctx.r9 = Low(ctx.r10 + 1);
    } while (!guest::StoreConditional<uint32_t>(ctx, base, Low(ctx.r11), Low(ctx.r9)));
    guest::RestoreInterrupts(ctx, ctx.r30);         // mtmsrd r30,1
    ctx.r30 = ctx.r9;
    if (Low(ctx.r10) == 0) {
        HoldsParent(ctx, base);
        if (Low(ctx.r8) != 0) {
            ctx.r3 = PPC_LOAD_U32(ctx.r31 + 24);
            ctx.lr = kAddRefParentReturn;
            sub_822A6738(ctx, base);
        }
    }
    ctx.r3 = ctx.r30;
    Leave(ctx, base);
}

// Resource::Release (0x822A67B0): r3 = resource; r3 = the new count. At 0 the
// parent, if any, is released first, then Resource::Destroy runs and r3 = 0.
// A count of 0 wraps to 0xFFFFFFFF and nothing is destroyed.
PPC_FUNC_IMPL(__imp__sub_822A67B0) {
    Enter(ctx, base);
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = Low(ctx.r31 + 4);
    ctx.r30 = ctx.msr;
    guest::DisableInterrupts(ctx, ctx.r13);
    do {
        ctx.r10 = guest::LoadReserved<uint32_t>(ctx, base, Low(ctx.r11));
        ctx.r9 = Low(ctx.r10 - 1);
    } while (!guest::StoreConditional<uint32_t>(ctx, base, Low(ctx.r11), Low(ctx.r9)));
    guest::RestoreInterrupts(ctx, ctx.r30);
    if (Low(ctx.r9) != 0) {
        ctx.r3 = ctx.r9;
        Leave(ctx, base);
        return;
    }
    HoldsParent(ctx, base);
    if (Low(ctx.r8) != 0) {
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + 24);
        ctx.lr = kReleaseParentReturn;
        sub_822A67B0(ctx, base);
    }
    ctx.r3 = ctx.r31;
    ctx.lr = kReleaseDestroyReturn;
    sub_822A6210(ctx, base);
    ctx.r3 = 0;
    Leave(ctx, base);
}

// Device::SetVertexShader (0x822A8808), stand-in: r3 = device, r4 = shader.
// AddRef of the new shader (when not 0), the device's vertex shader word
// (+0x3094) set, Release of the old one (when not 0).
PPC_FUNC_IMPL(__imp__sub_822A8808) {
    Enter(ctx, base);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    if (Low(ctx.r30) != 0) {
        ctx.r3 = ctx.r30;
        ctx.lr = kShaderAddRefReturn;
        sub_822A6738(ctx, base);
    }
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 0x3094);
    PPC_STORE_U32(ctx.r31 + 0x3094, Low(ctx.r30));
    if (Low(ctx.r3) != 0) {
        ctx.lr = kShaderReleaseReturn;
        sub_822A67B0(ctx, base);
    }
    Leave(ctx, base);
}
