// Translated functions: the graphics device's bindings of textures, vertex
// streams and the index buffer, and the blend control (sub_822A6008,
// sub_822A3758, sub_822A3908, sub_822A3B30). A resource leaving its slot
// takes the current fence or joins the pending-fence list; the flush of a
// full list is the title's and is not translated: it answers through a body
// bound at the setter's own address for tests, or ends the process naming
// the call.
#include "qel_pch.h"

#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// srd rA, rS, rB: the logical right shift by the low seven bits of rB; 64
// and above give 0.
uint64_t Srd(uint64_t rs, uint64_t rb) {
    const uint32_t n = static_cast<uint32_t>(rb) & 0x7F;
    return n >= 64 ? 0 : rs >> n;
}

// mflr r12; stw r12,-8(r1); stwu r1,-size(r1) and the matching epilogue.
void Enter(PPCContext& ctx, uint8_t* base, uint32_t size) {
    ctx.r12 = Low(ctx.lr);
    const uint32_t caller = Low(ctx.r1);
    PPC_STORE_U32(caller - 8, Low(ctx.r12));
    PPC_STORE_U32(caller - size, caller);
    ctx.r1 = caller - size;
}
void Leave(PPCContext& ctx, uint8_t* base, uint32_t size) {
    ctx.r1 = Low(ctx.r1) + size;
    ctx.r12 = PPC_LOAD_U32(Low(ctx.r1) - 8);
    ctx.lr = ctx.r12;
}

constexpr uint32_t kFrame = 112;

// std r26..r31 below the caller's frame (at entry r1 - 56 .. - 16), and back.
void SaveNonVolatile(PPCContext& ctx, uint8_t* base) {
    const uint32_t top = Low(ctx.r1) + kFrame;
    PPC_STORE_U64(top - 56, ctx.r26);
    PPC_STORE_U64(top - 48, ctx.r27);
    PPC_STORE_U64(top - 40, ctx.r28);
    PPC_STORE_U64(top - 32, ctx.r29);
    PPC_STORE_U64(top - 24, ctx.r30);
    PPC_STORE_U64(top - 16, ctx.r31);
}
void RestoreNonVolatile(PPCContext& ctx, uint8_t* base) {
    const uint32_t top = Low(ctx.r1) + kFrame;
    ctx.r26 = PPC_LOAD_U64(top - 56);
    ctx.r27 = PPC_LOAD_U64(top - 48);
    ctx.r28 = PPC_LOAD_U64(top - 40);
    ctx.r29 = PPC_LOAD_U64(top - 32);
    ctx.r30 = PPC_LOAD_U64(top - 24);
    ctx.r31 = PPC_LOAD_U64(top - 16);
}

// The hand-off of the resource in r31 (0: none) by the device in r30: r11 =
// current fence at +0x2A1C, the fence word at +8 when it is set; otherwise,
// with the resource's first word ANDed with the fence mask at +0x2A20 not
// zero, the entry {resource >> 2, -1} at the write pointer +0x3370, which
// moves on by 8, the list flushed first when the pointer has reached the end
// at +0x3374. The caller's frame is open; `self` names the setter.
void HandOffR31(PPCContext& ctx, uint8_t* base, uint32_t self) {
    if (Low(ctx.r31) == 0) return;
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r30 + 0x2A1C));
    if (Low(ctx.r11) != 0) {
        PPC_STORE_U32(Low(ctx.r31 + 8), Low(ctx.r11));
        return;
    }
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r31));
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r30 + 0x2A20));
    ctx.r10 = ctx.r10 & ctx.r9;
    if (Low(ctx.r10) == 0) return;
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r30 + 0x3370));
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r30 + 0x3374));
    if (Low(ctx.r11) >= Low(ctx.r10)) {  // cmplw: full
        ctx.r3 = Low(ctx.r30);
        ::guest::CallUnbuiltBody(ctx, base, self);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r30 + 0x3370));
    }
    ctx.r10 = Rlwinm(ctx.r31, 30, 2, 31);  // srwi r10,r31,2
    PPC_STORE_U32(Low(ctx.r11), Low(ctx.r10));
    ctx.r9 = 0xFFFFFFFFu;  // li r9,-1
    PPC_STORE_U32(Low(ctx.r11 + 4), Low(ctx.r9));
    ctx.r11 = Low(ctx.r11 + 8);
    PPC_STORE_U32(Low(ctx.r30 + 0x3370), Low(ctx.r11));
}

// phys(r): (r AND 0x1FFFFFFF) + ((((r >> 20) + 0x200) AND 0x1000)) into rd.
uint64_t Physical(uint64_t r) {
    const uint64_t low = Rlwinm(r, 0, 3, 31);             // clrlwi 3
    uint64_t view = Rlwinm(r, 12, 20, 31);                // srwi 20
    view = Low(view + 0x200);
    view = Rlwinm(view, 0, 19, 19);                       // andi. 0x1000
    return Low(low + view);
}

}  // namespace

// Device::SetTexture (0x822A6008): r3 = device, r4 = sampler, r5 = texture,
// r6 = dirty mask for word 0.
PPC_FUNC_IMPL(__imp__sub_822A6008) {
    Enter(ctx, base, kFrame);
    SaveNonVolatile(ctx, base);
    ctx.r30 = Low(ctx.r3);
    ctx.r11 = Rlwinm(ctx.r4, 2, 0, 29);                   // sampler x 4
    ctx.r8 = Low(ctx.r11 + ctx.r30);
    ctx.r31 = PPC_LOAD_U32(Low(ctx.r8 + 0x3000));         // the texture leaving
    if (Low(ctx.r5) != 0) {
        // r7 = the fetch constant, r5 + 28 = the texture's own.
        ctx.r11 = Low(ctx.r4 * 24);                       // mulli r11,r4,24
        ctx.r7 = Low(ctx.r11 + ctx.r30 + 0x400);
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r7));
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r5 + 28));
        ctx.r10 = Rlwinm(ctx.r10, 0, 10, 21);             // 0x003FFC00
        ctx.r9 = Rlwinm(ctx.r9, 0, 22, 9);                // 0xFFC003FF
        PPC_STORE_U32(Low(ctx.r7), Low(ctx.r10 | ctx.r9));
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r5 + 32));
        ctx.r9 = Physical(ctx.r9);
        ctx.r9 = ctx.r9 & 0x3FFFF7FFu;
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r7 + 4));
        ctx.r10 = Rlwinm(ctx.r10, 0, 20, 20);             // 0x00000800
        PPC_STORE_U32(Low(ctx.r7 + 4), Low(ctx.r10 | ctx.r9));
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r5 + 36));
        PPC_STORE_U32(Low(ctx.r7 + 8), Low(ctx.r9));
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r7 + 12));
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r5 + 40));
        ctx.r10 = Rlwinm(ctx.r10, 0, 1, 12);              // 0x7FF80000
        ctx.r9 = Rlwinm(ctx.r9, 0, 13, 0);                // 0x8007FFFF
        PPC_STORE_U32(Low(ctx.r7 + 12), Low(ctx.r10 | ctx.r9));
        // Word 4: the mip levels from the sampler's bytes and the texture's.
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r5 + 44));
        ctx.r10 = Low(ctx.r4 + ctx.r30);
        ctx.r11 = PPC_LOAD_U8(Low(ctx.r10 + 0x2DAE));     // MaxMipLevel byte
        ctx.r8 = Rlwinm(ctx.r9, 30, 28, 31);              // T4 bits 2-5
        if (Low(ctx.r11) < Low(ctx.r8)) ctx.r11 = ctx.r8; // cmplw; bge; mr
        ctx.r12 = PPC_LOAD_U8(Low(ctx.r10 + 0x2DC8));     // MinMipLevel byte
        ctx.r9 = Rlwinm(ctx.r9, 26, 28, 31);              // T4 bits 6-9
        if (Low(ctx.r12) < Low(ctx.r9)) ctx.r9 = ctx.r12;
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r7 + 16));
        ctx.r10 = Rlwinm(ctx.r10, 0, 30, 21);             // 0xFFFFFC03
        ctx.r10 = Rlwimi(ctx.r10, ctx.r11, 2, 26, 29);    // bits 2-5
        ctx.r10 = Rlwimi(ctx.r10, ctx.r9, 6, 22, 25);     // bits 6-9
        PPC_STORE_U32(Low(ctx.r7 + 16), Low(ctx.r10));
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r5 + 48));
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r7 + 20));
        ctx.r11 = Rlwinm(ctx.r9, 0, 3, 22);               // 0x1FFFFE00
        ctx.r9 = Rlwinm(ctx.r9, 12, 20, 31);
        ctx.r9 = Low(ctx.r9 + 0x200);
        ctx.r9 = Rlwinm(ctx.r9, 0, 19, 19);
        ctx.r11 = Low(ctx.r11 + ctx.r9);
        ctx.r10 = Rlwinm(ctx.r10, 0, 23, 31);             // 0x000001FF
        PPC_STORE_U32(Low(ctx.r7 + 20), Low(ctx.r10 | ctx.r11));
        ctx.r9 = PPC_LOAD_U64(Low(ctx.r30 + 0x10));
        ctx.r9 = ctx.r9 | ctx.r6;
        PPC_STORE_U64(Low(ctx.r30 + 0x10), ctx.r9);
        ctx.r11 = Rlwinm(ctx.r4, 2, 0, 29);
        ctx.r8 = Low(ctx.r11 + ctx.r30);
    }
    PPC_STORE_U32(Low(ctx.r8 + 0x3000), Low(ctx.r5));
    HandOffR31(ctx, base, 0x822A6008u);
    ctx.r3 = Low(ctx.r30);
    RestoreNonVolatile(ctx, base);
    Leave(ctx, base, kFrame);
}

// Device::SetStreamSource (0x822A3758): r3 = device, r4 = stream, r5 = vertex
// buffer, r6 = offset, r7 = stride in bytes, r8 = dirty mask for word 0.
PPC_FUNC_IMPL(__imp__sub_822A3758) {
    Enter(ctx, base, kFrame);
    SaveNonVolatile(ctx, base);
    ctx.r30 = Low(ctx.r3);
    ctx.r11 = Rlwinm(ctx.r4, 2, 0, 29);
    ctx.r29 = Low(ctx.r11 + ctx.r30);                     // the slot's base
    ctx.r31 = PPC_LOAD_U32(Low(ctx.r29 + 0x2FAC));
    if (Low(ctx.r5) != 0) {
        ctx.r11 = Rlwinm(ctx.r4, 3, 0, 28);               // stream x 8
        ctx.r11 = Low(ctx.r30 - ctx.r11);                 // subf
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r5 + 28));
        ctx.r10 = Low(ctx.r10 - ctx.r6);
        PPC_STORE_U32(Low(ctx.r11 + 0x6FC), Low(ctx.r10));
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r5 + 24));
        ctx.r10 = Low(ctx.r10 + ctx.r6);
        ctx.r10 = Physical(ctx.r10);
        PPC_STORE_U32(Low(ctx.r11 + 0x6F8), Low(ctx.r10));
        ctx.r9 = PPC_LOAD_U64(Low(ctx.r30 + 0x10));
        ctx.r9 = ctx.r9 | ctx.r8;
        PPC_STORE_U64(Low(ctx.r30 + 0x10), ctx.r9);
    }
    ctx.r28 = Low(ctx.r5);
    ctx.r27 = Low(ctx.r4);
    ctx.r26 = Low(ctx.r7);
    HandOffR31(ctx, base, 0x822A3758u);
    PPC_STORE_U32(Low(ctx.r29 + 0x2FAC), Low(ctx.r28));
    ctx.r11 = Low(ctx.r27 + ctx.r30);
    ctx.r10 = Rlwinm(ctx.r26, 30, 2, 31);                 // srwi r10,r26,2
    PPC_STORE_U8(Low(ctx.r11 + 0x2FF0), static_cast<uint8_t>(ctx.r10));
    if (Low(ctx.r26) >= 4) {
        ctx.r9 = PPC_LOAD_U8(Low(ctx.r11 + 0x2D30));
        if (Low(ctx.r10) != Low(ctx.r9)) {
            ctx.r9 = PPC_LOAD_U64(Low(ctx.r30 + 0x10));
            ctx.r8 = 1;
            ctx.r8 = Rldicr(ctx.r8, 51, 12);              // bit 51
            ctx.r9 = ctx.r9 | ctx.r8;
            PPC_STORE_U64(Low(ctx.r30 + 0x10), ctx.r9);
        }
    }
    ctx.r3 = Low(ctx.r30);
    RestoreNonVolatile(ctx, base);
    Leave(ctx, base, kFrame);
}

// Device::SetIndices (0x822A3908): r3 = device, r4 = index buffer.
PPC_FUNC_IMPL(__imp__sub_822A3908) {
    Enter(ctx, base, kFrame);
    SaveNonVolatile(ctx, base);
    ctx.r30 = Low(ctx.r3);
    ctx.r29 = Low(ctx.r4);
    ctx.r31 = PPC_LOAD_U32(Low(ctx.r30 + 0x2F94));
    HandOffR31(ctx, base, 0x822A3908u);
    PPC_STORE_U32(Low(ctx.r30 + 0x2F94), Low(ctx.r29));
    ctx.r3 = Low(ctx.r30);
    RestoreNonVolatile(ctx, base);
    Leave(ctx, base, kFrame);
}

// Device::SetBlendControl (0x822A3B30): r3 = device, r4 = target, r5 = value.
// Register 0x2201 for target 0, 0x2208 + target otherwise; its dirty bit and
// the blend update flag (bit 49) go into dirty word 0.
PPC_FUNC_IMPL(__imp__sub_822A3B30) {
    ctx.r11 = Low(ctx.r4 + 8);                            // addi r11,r4,8
    if (Low(ctx.r4) == 0) ctx.r11 = 1;                    // cmpwi; bne; li r11,1
    ctx.r10 = Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r10 = Low(ctx.r10 + 0x28B4);
    PPC_STORE_U32(Low(ctx.r3 + ctx.r10), Low(ctx.r5));    // stwx
    ctx.r9 = PPC_LOAD_U64(Low(ctx.r3 + 0x10));
    ctx.r8 = 1;
    ctx.r8 = Rldicr(ctx.r8, 63, 0);                       // 0x8000000000000000
    ctx.r7 = Low(ctx.r11 + 52);                           // register 0x2200 is bit 52
    ctx.r7 = Srd(ctx.r8, ctx.r7);
    ctx.r9 = ctx.r9 | ctx.r7;
    ctx.r8 = 1;
    ctx.r8 = Rldicr(ctx.r8, 49, 14);                      // the update flag, bit 49
    ctx.r9 = ctx.r9 | ctx.r8;
    PPC_STORE_U64(Low(ctx.r3 + 0x10), ctx.r9);
}
