// Pieces the translated device-state bodies share: the doubleword shift the
// integer helpers do not cover, the frame of a body that calls out (saving r28 to
// r31), and the predicated-tiling rule the title carries inline.
#pragma once

#include "qel_pch.h"

#include "ppc_int_ops.h"

namespace device_state_code {

using namespace ppc_ops;

inline uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// srd rA, rS, rB: the logical right shift by the low seven bits of rB.
inline uint64_t Srd(uint64_t rs, uint64_t rb) {
    const uint32_t n = static_cast<uint32_t>(rb) & 0x7F;
    return n >= 64 ? 0 : rs >> n;
}

// mflr r12; stw r12,-8(r1); std r28-r31,-40(r1)...; stwu r1,-frame(r1).
inline void Enter(PPCContext& ctx, uint8_t* base, uint32_t frame = 0x70) {
    ctx.r12 = Low(ctx.lr);
    const uint32_t caller = Low(ctx.r1);
    PPC_STORE_U32(caller - 8, Low(ctx.r12));
    PPC_STORE_U64(caller - 40, ctx.r28);
    PPC_STORE_U64(caller - 32, ctx.r29);
    PPC_STORE_U64(caller - 24, ctx.r30);
    PPC_STORE_U64(caller - 16, ctx.r31);
    PPC_STORE_U32(caller - frame, caller);
    ctx.r1 = caller - frame;
}
inline void Leave(PPCContext& ctx, uint8_t* base, uint32_t frame = 0x70) {
    ctx.r1 = Low(ctx.r1) + frame;
    const uint32_t caller = Low(ctx.r1);
    ctx.r12 = PPC_LOAD_U32(caller - 8);
    ctx.r28 = PPC_LOAD_U64(caller - 40);
    ctx.r29 = PPC_LOAD_U64(caller - 32);
    ctx.r30 = PPC_LOAD_U64(caller - 24);
    ctx.r31 = PPC_LOAD_U64(caller - 16);
    ctx.lr = ctx.r12;
}

// r11 = 1 when tiling may use the recorded targets (flags byte in r10, the
// device in r31): bit 0x10, or bit 0x20 with targets 0-3 and the depth
// surface each 0 or equal to its recorded copy. Uses r7 to r9.
inline void TilingTargets(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = 1;
    if (Rlwinm(ctx.r10, 0, 27, 27) != 0) return;   // andi. r9,r10,16
    ctx.r11 = 0;
    if (Rlwinm(ctx.r10, 0, 26, 26) == 0) return;   // andi. r9,r10,32
    ctx.r9 = Low(ctx.r31 + 0x2F98);
    for (ctx.ctr = 5; ctx.ctr != 0; --ctx.ctr) {
        ctx.r8 = PPC_LOAD_U32(ctx.r9 + 0);
        ctx.r7 = PPC_LOAD_U32(ctx.r9 + 0x11C);     // +0x30B4: the recorded copy
        if (Low(ctx.r8) != 0 && Low(ctx.r8) != Low(ctx.r7)) return;
        ctx.r9 = Low(ctx.r9 + 4);
    }
    ctx.r11 = 1;
}

// The predicated-tiling bit (0x02) of the flags byte +0x2A38 of the device in
// r31. Uses r6 to r12.
inline void UpdateTiling(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = PPC_LOAD_U8(ctx.r31 + 0x2A38);
    ctx.r12 = 0;
    ctx.r6 = PPC_LOAD_U32(ctx.r31 + 0x30A8);
    if (Low(ctx.r6) == 0) {
        TilingTargets(ctx, base);
        if (Low(ctx.r11) != 0 && Rlwinm(ctx.r10, 0, 28, 28) == 0) {   // bit 0x08 clear
            ctx.r6 = PPC_LOAD_U8(ctx.r31 + 0x2A3B);
            if (Rlwinm(ctx.r6, 0, 25, 25) != 0) {
                ctx.r12 = 2;
            } else {
                ctx.r6 = PPC_LOAD_U8(ctx.r31 + 0x2E59);
                ctx.r7 = PPC_LOAD_U8(ctx.r31 + 0x2E9B);
                if (Low(ctx.r6) == 0 && Low(ctx.r7) == 0) ctx.r12 = 2;
            }
        }
    }
    ctx.r10 = Rlwinm(ctx.r10, 0, 31, 29);           // clear 0x02 (rlwinm r10,r10,0,31,29)
    ctx.r10 = Low(ctx.r10 | ctx.r12);
    PPC_STORE_U8(ctx.r31 + 0x2A38, static_cast<uint8_t>(ctx.r10));
}

}  // namespace device_state_code
