// Translated functions: the graphics device's viewport and scissor
// (sub_822A3450, sub_822A3D20, sub_822A3518, sub_822A3740, sub_822A2470).
// SetViewport is scalar floating-point code and clears the flush bits on
// entry; its integers reach the floating-point registers through the stack.
#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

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

constexpr uint32_t kFrame = 128;

// A word of the window scissor: x in bits 0-14, y in bits 16-30, the old
// bits 15 and 31 kept (rlwimi into the loaded word).
uint64_t ScissorWord(uint64_t old, uint64_t x, uint64_t y) {
    uint64_t word = Low(old) & 0x80008000u;  // lis/ori r0; and: the two kept bits
    word = Rlwimi(word, x, 0, 17, 31);
    word = Rlwimi(word, y, 16, 1, 15);
    return word;
}

// An unsigned word to a single through the stack: std; lfd; fcfid; frsp.
double ToSingle(PPCContext& ctx, uint8_t* base, uint64_t word, uint32_t slot) {
    PPC_STORE_U64(Low(ctx.r1) + slot, Low(word));
    const double bits = PPC_LOAD_F64(Low(ctx.r1) + slot);
    return Frsp(Fcfid(bits));
}

}  // namespace

// Device::SetScissorRect (0x822A3450): r3 = device, r4 = rectangle. The
// rectangle is kept at +0x3080; the window scissor words +0x2844 and +0x2848
// take the viewport, cut by the rectangle when the test (+0x2D50) is on. No
// dirty bit.
PPC_FUNC_IMPL(__imp__sub_822A3450) {
    for (uint32_t i = 0; i < 16; i += 4) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r4 + i));
        PPC_STORE_U32(Low(ctx.r3 + 0x3080 + i), Low(ctx.r11));
    }
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3 + 0x3068));      // x0
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3 + 0x306C));      // y0
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r3 + 0x3070));
    ctx.r9 = Low(ctx.r9 + ctx.r11);                    // x1
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r3 + 0x3074));
    ctx.r8 = Low(ctx.r8 + ctx.r10);                    // y1
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r3 + 0x2D50));
    if (Low(ctx.r7) != 0) {
        ctx.r7 = PPC_LOAD_U32(Low(ctx.r3 + 0x3080));
        if (static_cast<int32_t>(Low(ctx.r11)) < static_cast<int32_t>(Low(ctx.r7))) ctx.r11 = ctx.r7;  // cmpw; bge
        ctx.r7 = PPC_LOAD_U32(Low(ctx.r3 + 0x3084));
        if (static_cast<int32_t>(Low(ctx.r10)) < static_cast<int32_t>(Low(ctx.r7))) ctx.r10 = ctx.r7;
        ctx.r7 = PPC_LOAD_U32(Low(ctx.r3 + 0x3088));
        if (static_cast<int32_t>(Low(ctx.r9)) > static_cast<int32_t>(Low(ctx.r7))) ctx.r9 = ctx.r7;  // cmpw; ble
        ctx.r7 = PPC_LOAD_U32(Low(ctx.r3 + 0x308C));
        if (static_cast<int32_t>(Low(ctx.r8)) > static_cast<int32_t>(Low(ctx.r7))) ctx.r8 = ctx.r7;
    }
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r3 + 0x2844));
    ctx.r7 = ScissorWord(ctx.r7, ctx.r11, ctx.r10);
    PPC_STORE_U32(Low(ctx.r3 + 0x2844), Low(ctx.r7));
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r3 + 0x2848));
    ctx.r7 = ScissorWord(ctx.r7, ctx.r9, ctx.r8);
    PPC_STORE_U32(Low(ctx.r3 + 0x2848), Low(ctx.r7));
}

// Device::SetRenderState_ScissorTestEnable (0x822A3D20): r3 = device, r4 =
// enable; stored at +0x2D50, then SetScissorRect with the kept rectangle.
PPC_FUNC_IMPL(__imp__sub_822A3D20) {
    PPC_STORE_U32(Low(ctx.r3 + 0x2D50), Low(ctx.r4));
    ctx.r4 = Low(ctx.r3 + 0x3080);
    sub_822A3450(ctx, base);  // b: a tail call
}

// Device::SetViewport (0x822A3518): r3 = device, r4 = viewport {X, Y, Width,
// Height, MinZ, MaxZ}. Clamped to render target 0 (or the depth surface when
// there is none) or to the tiling limits; nothing at all with neither
// surface. Then the scissor and the six viewport registers 0x210F-0x2114.
PPC_FUNC_IMPL(__imp__sub_822A3518) {
    EnterScalar(ctx);
    Enter(ctx, base, kFrame);
    PPC_STORE_U64(Low(ctx.r1) + kFrame - 24, ctx.r30);
    PPC_STORE_U64(Low(ctx.r1) + kFrame - 16, ctx.r31);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31 + 0x2F98));
    if (Low(ctx.r11) == 0) ctx.r11 = PPC_LOAD_U32(Low(ctx.r31 + 0x2FA8));
    if (Low(ctx.r11) != 0) {
        ctx.r10 = PPC_LOAD_U8(Low(ctx.r31 + 0x2A38));
        bool tiling = (Low(ctx.r10) & 0x10) != 0;     // andi. r9,r10,16
        if (!tiling && (Low(ctx.r10) & 0x20) != 0) {
            tiling = true;
            for (uint32_t i = 0; i < 20; i += 4) {     // targets 0-3, then the depth surface
                ctx.r9 = PPC_LOAD_U32(Low(ctx.r31 + 0x2F98 + i));
                if (Low(ctx.r9) == 0) continue;
                ctx.r8 = PPC_LOAD_U32(Low(ctx.r31 + 0x30B4 + i));
                if (Low(ctx.r9) != Low(ctx.r8)) {
                    tiling = false;
                    break;
                }
            }
        }
        if (tiling) {
            ctx.r9 = PPC_LOAD_U32(Low(ctx.r31 + 0x3274));
            ctx.r8 = PPC_LOAD_U32(Low(ctx.r31 + 0x3278));
        } else {
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r11 + 36));
            ctx.r9 = Rlwinm(ctx.r10, 14, 18, 31);      // srwi 18
            ctx.r9 = Low(ctx.r9 + 1);
            ctx.r8 = Rlwinm(ctx.r10, 29, 17, 31);      // (v >> 3) & 0x7FFF
            ctx.r8 = Low(ctx.r8 + 1);
        }
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r30));          // X
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r30 + 4));      // Y
        ctx.r7 = PPC_LOAD_U32(Low(ctx.r30 + 8));
        ctx.r7 = Low(ctx.r7 + ctx.r11);
        if (Low(ctx.r7) > Low(ctx.r9)) ctx.r7 = ctx.r9;  // cmplw; ble; mr
        ctx.r7 = Low(ctx.r7 - ctx.r11);                // width
        ctx.r6 = PPC_LOAD_U32(Low(ctx.r30 + 12));
        ctx.r6 = Low(ctx.r6 + ctx.r10);
        if (Low(ctx.r6) > Low(ctx.r8)) ctx.r6 = ctx.r8;
        ctx.r6 = Low(ctx.r6 - ctx.r10);                // height
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r30 + 16));      // MinZ
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r30 + 20));      // MaxZ
        PPC_STORE_U32(Low(ctx.r31 + 0x3068), Low(ctx.r11));
        PPC_STORE_U32(Low(ctx.r31 + 0x306C), Low(ctx.r10));
        PPC_STORE_U32(Low(ctx.r31 + 0x3070), Low(ctx.r7));
        PPC_STORE_U32(Low(ctx.r31 + 0x3074), Low(ctx.r6));
        PPC_STORE_U32(Low(ctx.r31 + 0x3078), Low(ctx.r5));
        PPC_STORE_U32(Low(ctx.r31 + 0x307C), Low(ctx.r4));
        ctx.r3 = Low(ctx.r31);
        ctx.r4 = Low(ctx.r31 + 0x3080);
        ctx.lr = 0x822A3604u;
        sub_822A3450(ctx, base);

        // The registers, each step rounded to single precision.
        ctx.f0 = Lfs(base, 0x82001BE4u);               // K
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31 + 0x3070));
        ctx.f13 = ToSingle(ctx, base, ctx.r11, 56);    // width
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31 + 0x3074));
        ctx.f12 = ToSingle(ctx, base, ctx.r11, 64);    // height
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31 + 0x3068));
        ctx.f11 = ToSingle(ctx, base, ctx.r11, 72);    // X
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31 + 0x306C));
        ctx.f10 = ToSingle(ctx, base, ctx.r11, 80);    // Y
        ctx.f13 = Fmuls(ctx.f13, ctx.f0);
        Stfs(base, Low(ctx.r31 + 0x2888), ctx.f13);    // 0x210F
        ctx.f11 = Fadds(ctx.f11, ctx.f13);
        Stfs(base, Low(ctx.r31 + 0x288C), ctx.f11);    // 0x2110
        ctx.f12 = Fmuls(ctx.f12, ctx.f0);
        // qel-fix: the y scale is the product with its sign flipped once
        // (a zero height gives 0x80000000), not flipped back again.
        ctx.f9 = Fneg(ctx.f12);
        Stfs(base, Low(ctx.r31 + 0x2890), ctx.f9);     // 0x2111
        ctx.f10 = Fadds(ctx.f10, ctx.f12);
        Stfs(base, Low(ctx.r31 + 0x2894), ctx.f10);    // 0x2112
        ctx.f8 = Lfs(base, Low(ctx.r31 + 0x307C));
        ctx.f7 = Lfs(base, Low(ctx.r31 + 0x3078));
        ctx.f8 = Fsubs(ctx.f8, ctx.f7);
        Stfs(base, Low(ctx.r31 + 0x2898), ctx.f8);     // 0x2113
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31 + 0x3078));
        PPC_STORE_U32(Low(ctx.r31 + 0x289C), Low(ctx.r11));  // 0x2114
        ctx.r10 = PPC_LOAD_U64(Low(ctx.r31 + 0x18));
        ctx.r10 = ctx.r10 | 0xFC;                      // ori: word 1 bits 2-7
        PPC_STORE_U64(Low(ctx.r31 + 0x18), ctx.r10);
    }
    ctx.r3 = Low(ctx.r31);
    ctx.r30 = PPC_LOAD_U64(Low(ctx.r1) + kFrame - 24);
    ctx.r31 = PPC_LOAD_U64(Low(ctx.r1) + kFrame - 16);
    Leave(ctx, base, kFrame);
}

// Device::GetViewport (0x822A3740): r3 = device, r4 = destination; the title's
// memcpy of the 24 viewport bytes, which answers the destination in r3.
PPC_FUNC_IMPL(__imp__sub_822A3740) {
    ctx.r11 = Low(ctx.r3);
    ctx.r3 = Low(ctx.r4);
    ctx.r4 = Low(ctx.r11 + 0x3068);
    ctx.r5 = 24;
    sub_825A7410(ctx, base);  // b memcpy: a tail call
}

// Device::GetRenderState_ViewportEnable (0x822A2470): bit 0 of register
// 0x2206 (+0x28CC).
PPC_FUNC_IMPL(__imp__sub_822A2470) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3 + 0x28CC));
    ctx.r3 = Rlwinm(ctx.r11, 0, 31, 31);
}
