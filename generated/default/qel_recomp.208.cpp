// Translated functions: the blend and colour-write render-state setters of
// the graphics device. The requested blend control (+0x2D48) and the blend
// flags (+0x2D4C: bit 31 blending, bit 30 separate alpha blending) decide the
// word the four blend-control registers 0x2201, 0x2209, 0x220A and 0x220B
// receive; the colour masks and high-precision enables reach a render
// target's registers only while a surface is bound to it (+0x2F98 + 4k).
#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

// lis r11,-32256: the title's constants page.
constexpr uint64_t kConstants = 0xFFFFFFFF82000000ull;

// The alpha half derived from the colour half of the control word in r11:
// r11 = (r11 & 0xFFFF) | ((r11 << 16) & 0xEFEF0000) | ((r11 << 12) & 0x01010000).
void DeriveAlphaHalf(PPCContext& ctx) {
    ctx.r10 = Rlwinm(ctx.r11, 16, 0, 15);  // slwi r10,r11,16
    ctx.r9 = 0xFFFFFFFFEFEF0000ull;  // lis r9,-4113
    ctx.r10 = ctx.r10 & ctx.r9;  // and r10,r10,r9
    ctx.r8 = Rlwinm(ctx.r11, 12, 0, 19);  // slwi r8,r11,12
    ctx.r9 = 0x01010000ull;  // lis r9,257
    ctx.r8 = ctx.r8 & ctx.r9;  // and r8,r8,r9
    ctx.r11 = Rlwinm(ctx.r11, 0, 16, 31);  // clrlwi r11,r11,16
    ctx.r11 = ctx.r11 | ctx.r10;  // or r11,r11,r10
    ctx.r11 = ctx.r11 | ctx.r8;  // or r11,r11,r8
}

// The word in r11 to the four blend-control registers, their dirty bits
// (word 0 bits 10, 2, 1 and 0) OR-ed in.
void StoreBlendControls(PPCContext& ctx, uint8_t* base) {
    PPC_STORE_U32(ctx.r3 + 0x28B8, ctx.r11);  // stw r11,10424(r3)
    PPC_STORE_U32(ctx.r3 + 0x28D8, ctx.r11);  // stw r11,10456(r3)
    PPC_STORE_U32(ctx.r3 + 0x28DC, ctx.r11);  // stw r11,10460(r3)
    PPC_STORE_U32(ctx.r3 + 0x28E0, ctx.r11);  // stw r11,10464(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x407;  // ori r10,r10,1031
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// A colour field set (r11 the requested word after the insert): with
// blending on the control is composed (the alpha half derived unless
// separate alpha blending is on) and stored.
void FollowColorField(PPCContext& ctx, uint8_t* base) {
    PPC_STORE_U32(ctx.r3 + 0x2D48, ctx.r11);  // stw r11,11592(r3)
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 0x2D4C);  // lwz r10,11596(r3)
    ctx.r9 = Rlwinm(ctx.r10, 1, 31, 31);  // rlwinm r9,r10,1,31,31: bit 31
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r9), 0);  // cmplwi cr6,r9,0
    if (ctx.cr6.eq) return;  // beqlr cr6
    ctx.r9 = Rlwinm(ctx.r10, 2, 31, 31);  // rlwinm r9,r10,2,31,31: bit 30
    Cmplw(ctx.cr7, static_cast<uint32_t>(ctx.r9), 0);  // cmplwi cr7,r9,0
    if (ctx.cr7.eq) DeriveAlphaHalf(ctx);
    StoreBlendControls(ctx, base);
}

// An alpha field set: the requested word reaches the registers unchanged
// only with blending and separate alpha blending both on.
void FollowAlphaField(PPCContext& ctx, uint8_t* base) {
    PPC_STORE_U32(ctx.r3 + 0x2D48, ctx.r11);  // stw r11,11592(r3)
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 0x2D4C);  // lwz r10,11596(r3)
    ctx.r9 = Rlwinm(ctx.r10, 2, 30, 31);  // rlwinm r9,r10,2,30,31: bits 31 and 30
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r9), 3);  // cmplwi cr6,r9,3
    if (!ctx.cr6.eq) return;  // bnelr cr6
    StoreBlendControls(ctx, base);
}

}  // namespace

// sub_822A1300 Device::SetRenderState_AlphaBlendEnable(r3 device, r4 value):
// flags bit 31 = value bit 0; the registers get the composed control for a
// non-zero value, else 0x00010001.
PPC_FUNC_IMPL(__imp__sub_822A1300) {
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 0x2D4C);  // lwz r10,11596(r3)
    ctx.r10 = Rlwimi(ctx.r10, ctx.r4, 31, 0, 0);  // rlwimi r10,r4,31,0,0
    PPC_STORE_U32(ctx.r3 + 0x2D4C, ctx.r10);  // stw r10,11596(r3)
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r4), 0);  // cmplwi cr6,r4,0
    if (ctx.cr6.eq) {
        ctx.r11 = 0x10000;  // lis r11,1
        ctx.r11 = ctx.r11 | 1;  // ori r11,r11,1
    } else {
        ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2D48);  // lwz r11,11592(r3)
        ctx.r9 = Rlwinm(ctx.r10, 2, 31, 31);  // rlwinm r9,r10,2,31,31: bit 30
        Cmplw(ctx.cr7, static_cast<uint32_t>(ctx.r9), 0);  // cmplwi cr7,r9,0
        if (ctx.cr7.eq) DeriveAlphaHalf(ctx);
    }
    StoreBlendControls(ctx, base);
}

// sub_822A1690 Device::SetRenderState_SeparateAlphaBlendEnable(r3 device, r4
// value): flags bit 30 = value bit 0; with flags bit 31 set the registers get
// the control (the alpha half derived for a zero value), else 0x00010001.
PPC_FUNC_IMPL(__imp__sub_822A1690) {
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 0x2D4C);  // lwz r10,11596(r3)
    ctx.r10 = Rlwimi(ctx.r10, ctx.r4, 30, 1, 1);  // rlwimi r10,r4,30,1,1
    PPC_STORE_U32(ctx.r3 + 0x2D4C, ctx.r10);  // stw r10,11596(r3)
    ctx.r9 = Rlwinm(ctx.r10, 1, 31, 31);  // rlwinm r9,r10,1,31,31: bit 31
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r9), 0);  // cmplwi cr6,r9,0
    if (ctx.cr6.eq) {
        ctx.r11 = 0x10000;  // lis r11,1
        ctx.r11 = ctx.r11 | 1;  // ori r11,r11,1
    } else {
        ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2D48);  // lwz r11,11592(r3)
        Cmplw(ctx.cr7, static_cast<uint32_t>(ctx.r4), 0);  // cmplwi cr7,r4,0
        if (ctx.cr7.eq) DeriveAlphaHalf(ctx);
    }
    StoreBlendControls(ctx, base);
}

// sub_822A1390 Device::SetRenderState_BlendOp(r3 device, r4 value): bits 5-7 of the
// requested control.
PPC_FUNC_IMPL(__imp__sub_822A1390) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2D48);  // lwz r11,11592(r3)
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 5, 24, 26);  // rlwimi r11,r4,5,24,26
    FollowColorField(ctx, base);
}

// sub_822A1420 Device::SetRenderState_SrcBlend(r3 device, r4 value): bits 0-4 of the
// requested control.
PPC_FUNC_IMPL(__imp__sub_822A1420) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2D48);  // lwz r11,11592(r3)
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 0, 27, 31);  // rlwimi r11,r4,0,27,31
    FollowColorField(ctx, base);
}

// sub_822A14B0 Device::SetRenderState_DestBlend(r3 device, r4 value): bits 8-12 of the
// requested control.
PPC_FUNC_IMPL(__imp__sub_822A14B0) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2D48);  // lwz r11,11592(r3)
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 8, 19, 23);  // rlwimi r11,r4,8,19,23
    FollowColorField(ctx, base);
}

// sub_822A1540 Device::SetRenderState_BlendOpAlpha(r3 device, r4 value): bits 21-23 of
// the requested control.
PPC_FUNC_IMPL(__imp__sub_822A1540) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2D48);  // lwz r11,11592(r3)
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 21, 8, 10);  // rlwimi r11,r4,21,8,10
    FollowAlphaField(ctx, base);
}

// sub_822A15B0 Device::SetRenderState_SrcBlendAlpha(r3 device, r4 value): bits 16-20 of
// the requested control.
PPC_FUNC_IMPL(__imp__sub_822A15B0) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2D48);  // lwz r11,11592(r3)
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 16, 11, 15);  // rlwimi r11,r4,16,11,15
    FollowAlphaField(ctx, base);
}

// sub_822A1620 Device::SetRenderState_DestBlendAlpha(r3 device, r4 value): bits 24-28 of
// the requested control.
PPC_FUNC_IMPL(__imp__sub_822A1620) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2D48);  // lwz r11,11592(r3)
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 24, 3, 7);  // rlwimi r11,r4,24,3,7
    FollowAlphaField(ctx, base);
}

// sub_822A17C0 Device::SetRenderState_BlendFactor(r3 device, r4 value): each
// 8-bit channel (alpha 24-31, red 16-23, green 8-15, blue 0-7) converted to
// float and multiplied by the float at 0x82002200, into 0x2105 (red), 0x2106,
// 0x2107 and 0x2108 (alpha).
PPC_FUNC_IMPL(__imp__sub_822A17C0) {
    EnterScalar(ctx);
    ctx.r11 = kConstants;  // lis r11,-32256
    ctx.f0 = Lfs(base, ctx.r11 + 0x2200);  // lfs f0,8704(r11)
    ctx.r10 = Rlwinm(ctx.r4, 16, 24, 31);  // rlwinm r10,r4,16,24,31: red
    PPC_STORE_U64(ctx.r1 - 16, ctx.r10);  // std r10,-16(r1)
    ctx.f13 = PPC_LOAD_F64(ctx.r1 - 16);  // lfd f13,-16(r1)
    ctx.f13 = Fcfid(ctx.f13);  // fcfid f13,f13
    ctx.f13 = Frsp(ctx.f13);  // frsp f13,f13
    ctx.f13 = Fmuls(ctx.f13, ctx.f0);  // fmuls f13,f13,f0
    Stfs(base, ctx.r3 + 0x2860, ctx.f13);  // stfs f13,10336(r3)
    ctx.r10 = Rlwinm(ctx.r4, 24, 24, 31);  // rlwinm r10,r4,24,24,31: green
    PPC_STORE_U64(ctx.r1 - 16, ctx.r10);  // std r10,-16(r1)
    ctx.f13 = PPC_LOAD_F64(ctx.r1 - 16);  // lfd f13,-16(r1)
    ctx.f13 = Fcfid(ctx.f13);  // fcfid f13,f13
    ctx.f13 = Frsp(ctx.f13);  // frsp f13,f13
    ctx.f13 = Fmuls(ctx.f13, ctx.f0);  // fmuls f13,f13,f0
    Stfs(base, ctx.r3 + 0x2864, ctx.f13);  // stfs f13,10340(r3)
    ctx.r10 = Rlwinm(ctx.r4, 0, 24, 31);  // clrlwi r10,r4,24: blue
    PPC_STORE_U64(ctx.r1 - 16, ctx.r10);  // std r10,-16(r1)
    ctx.f13 = PPC_LOAD_F64(ctx.r1 - 16);  // lfd f13,-16(r1)
    ctx.f13 = Fcfid(ctx.f13);  // fcfid f13,f13
    ctx.f13 = Frsp(ctx.f13);  // frsp f13,f13
    ctx.f13 = Fmuls(ctx.f13, ctx.f0);  // fmuls f13,f13,f0
    Stfs(base, ctx.r3 + 0x2868, ctx.f13);  // stfs f13,10344(r3)
    ctx.r10 = Rlwinm(ctx.r4, 8, 24, 31);  // rlwinm r10,r4,8,24,31: alpha
    PPC_STORE_U64(ctx.r1 - 16, ctx.r10);  // std r10,-16(r1)
    ctx.f13 = PPC_LOAD_F64(ctx.r1 - 16);  // lfd f13,-16(r1)
    ctx.f13 = Fcfid(ctx.f13);  // fcfid f13,f13
    ctx.f13 = Frsp(ctx.f13);  // frsp f13,f13
    ctx.f13 = Fmuls(ctx.f13, ctx.f0);  // fmuls f13,f13,f0
    Stfs(base, ctx.r3 + 0x286C, ctx.f13);  // stfs f13,10348(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r10,24(r3)
    ctx.r10 = ctx.r10 | 0xC000;  // ori r10,r10,49152
    ctx.r10 = ctx.r10 | 0x30000;  // oris r10,r10,3
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r10);  // std r10,24(r3)
}

// sub_822A1EB0 Device::SetRenderState_ColorWriteEnable(r3 device, r4 value): the value
// kept at +0x2D54; bits 0-3 of 0x2104 = value bits 0-3 while render target
// 0 is bound, else 0; dirty bit 18 of word 1 either way.
PPC_FUNC_IMPL(__imp__sub_822A1EB0) {
    PPC_STORE_U32(ctx.r3 + 0x2D54, ctx.r4);  // stw r4,11604(r3)
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2F98);  // lwz r11,12184(r3)
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 0x285C);  // lwz r10,10332(r3)
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r11), 0);  // cmplwi cr6,r11,0
    if (ctx.cr6.eq) {
        ctx.r10 = Rlwinm(ctx.r10, 0, 0, 27);  // rlwinm r10,r10,0,0,27
    } else {
        ctx.r10 = Rlwimi(ctx.r10, ctx.r4, 0, 28, 31);  // rlwimi r10,r4,0,28,31
    }
    PPC_STORE_U32(ctx.r3 + 0x285C, ctx.r10);  // stw r10,10332(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r9,24(r3)
    ctx.r9 = ctx.r9 | 0x40000;  // oris r9,r9,4
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r9);  // std r9,24(r3)
}

// sub_822A1EE8 Device::SetRenderState_ColorWriteEnable1(r3 device, r4 value): the value
// kept at +0x2D58; bits 4-7 of 0x2104 = value bits 0-3 while render target
// 1 is bound, else 0; dirty bit 18 of word 1 either way.
PPC_FUNC_IMPL(__imp__sub_822A1EE8) {
    PPC_STORE_U32(ctx.r3 + 0x2D58, ctx.r4);  // stw r4,11608(r3)
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2F9C);  // lwz r11,12188(r3)
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 0x285C);  // lwz r10,10332(r3)
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r11), 0);  // cmplwi cr6,r11,0
    if (ctx.cr6.eq) {
        ctx.r10 = Rlwinm(ctx.r10, 0, 28, 23);  // rlwinm r10,r10,0,28,23
    } else {
        ctx.r10 = Rlwimi(ctx.r10, ctx.r4, 4, 24, 27);  // rlwimi r10,r4,4,24,27
    }
    PPC_STORE_U32(ctx.r3 + 0x285C, ctx.r10);  // stw r10,10332(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r9,24(r3)
    ctx.r9 = ctx.r9 | 0x40000;  // oris r9,r9,4
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r9);  // std r9,24(r3)
}

// sub_822A1F20 Device::SetRenderState_ColorWriteEnable2(r3 device, r4 value): the value
// kept at +0x2D5C; bits 8-11 of 0x2104 = value bits 0-3 while render target
// 2 is bound, else 0; dirty bit 18 of word 1 either way.
PPC_FUNC_IMPL(__imp__sub_822A1F20) {
    PPC_STORE_U32(ctx.r3 + 0x2D5C, ctx.r4);  // stw r4,11612(r3)
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2FA0);  // lwz r11,12192(r3)
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 0x285C);  // lwz r10,10332(r3)
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r11), 0);  // cmplwi cr6,r11,0
    if (ctx.cr6.eq) {
        ctx.r10 = Rlwinm(ctx.r10, 0, 24, 19);  // rlwinm r10,r10,0,24,19
    } else {
        ctx.r10 = Rlwimi(ctx.r10, ctx.r4, 8, 20, 23);  // rlwimi r10,r4,8,20,23
    }
    PPC_STORE_U32(ctx.r3 + 0x285C, ctx.r10);  // stw r10,10332(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r9,24(r3)
    ctx.r9 = ctx.r9 | 0x40000;  // oris r9,r9,4
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r9);  // std r9,24(r3)
}

// sub_822A1F58 Device::SetRenderState_ColorWriteEnable3(r3 device, r4 value): the value
// kept at +0x2D60; bits 12-15 of 0x2104 = value bits 0-3 while render target
// 3 is bound, else 0; dirty bit 18 of word 1 either way.
PPC_FUNC_IMPL(__imp__sub_822A1F58) {
    PPC_STORE_U32(ctx.r3 + 0x2D60, ctx.r4);  // stw r4,11616(r3)
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2FA4);  // lwz r11,12196(r3)
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 0x285C);  // lwz r10,10332(r3)
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r11), 0);  // cmplwi cr6,r11,0
    if (ctx.cr6.eq) {
        ctx.r10 = Rlwinm(ctx.r10, 0, 20, 15);  // rlwinm r10,r10,0,20,15
    } else {
        ctx.r10 = Rlwimi(ctx.r10, ctx.r4, 12, 16, 19);  // rlwimi r10,r4,12,16,19
    }
    PPC_STORE_U32(ctx.r3 + 0x285C, ctx.r10);  // stw r10,10332(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r9,24(r3)
    ctx.r9 = ctx.r9 | 0x40000;  // oris r9,r9,4
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r9);  // std r9,24(r3)
}

// sub_822A2480 Device::SetRenderState_HighPrecisionBlendEnable(r3 device, r4 value): the
// value kept at +0x2DFC; with a surface bound to render target 0 whose format
// code f (bits 16-19 of its header word +0x1C) is 2, 3, 10 or 12 and whose bit 19
// is not the value, the code becomes (((value - 1) & ((f >> 1) + 13)) |
// (-value & (2f + 6))) & 15 in the header word and in 0x2001.
PPC_FUNC_IMPL(__imp__sub_822A2480) {
    PPC_STORE_U32(ctx.r3 + 0x2DFC, ctx.r4);  // stw r4,11772(r3)
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2F98);  // lwz r11,12184(r3)
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r11), 0);  // cmplwi cr6,r11,0
    if (ctx.cr6.eq) return;  // beqlr cr6
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + 0x1C);  // lwz r10,28(r11)
    ctx.r9 = Rlwinm(ctx.r10, 16, 28, 31);  // rlwinm r9,r10,16,28,31: the format code
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r9), 2);  // cmplwi cr6,r9,2
    Cmplw(ctx.cr7, static_cast<uint32_t>(ctx.r9), 3);  // cmplwi cr7,r9,3
    Cmplw(ctx.cr5, static_cast<uint32_t>(ctx.r9), 10);  // cmplwi cr5,r9,10
    Cmplw(ctx.cr1, static_cast<uint32_t>(ctx.r9), 12);  // cmplwi cr1,r9,12
    if (!ctx.cr6.eq && !ctx.cr7.eq && !ctx.cr5.eq && !ctx.cr1.eq) return;
    ctx.r8 = Rlwinm(ctx.r10, 13, 31, 31);  // rlwinm r8,r10,13,31,31: bit 19
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r8), static_cast<uint32_t>(ctx.r4));  // cmplw cr6,r8,r4
    if (ctx.cr6.eq) return;  // beqlr cr6
    ctx.r7 = Rlwinm(ctx.r9, 31, 1, 31);  // srwi r7,r9,1
    ctx.r7 = ctx.r7 + 13;  // addi r7,r7,13
    ctx.r6 = ctx.r4 - 1;  // addi r6,r4,-1
    ctx.r7 = ctx.r7 & ctx.r6;  // and r7,r7,r6
    ctx.r6 = Rlwinm(ctx.r9, 1, 0, 30);  // slwi r6,r9,1
    ctx.r6 = ctx.r6 + 6;  // addi r6,r6,6
    ctx.r5 = 0 - ctx.r4;  // neg r5,r4
    ctx.r6 = ctx.r6 & ctx.r5;  // and r6,r6,r5
    ctx.r7 = ctx.r7 | ctx.r6;  // or r7,r7,r6
    ctx.r10 = Rlwimi(ctx.r10, ctx.r7, 16, 12, 15);  // rlwimi r10,r7,16,12,15
    PPC_STORE_U32(ctx.r11 + 0x1C, ctx.r10);  // stw r10,28(r11)
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + 0x2804);  // lwz r9,10244(r3)
    ctx.r9 = Rlwimi(ctx.r9, ctx.r7, 16, 12, 15);  // rlwimi r9,r7,16,12,15
    PPC_STORE_U32(ctx.r3 + 0x2804, ctx.r9);  // stw r9,10244(r3)
    ctx.r8 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r8,24(r3)
    ctx.r6 = 1;  // li r6,1
    ctx.r6 = Rldicr(ctx.r6, 37, 26);  // sldi r6,r6,37
    ctx.r8 = ctx.r8 | ctx.r6;  // or r8,r8,r6
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r8);  // std r8,24(r3)
}

// sub_822A2530 Device::SetRenderState_HighPrecisionBlendEnable1(r3 device, r4 value): the
// value kept at +0x2E00; with a surface bound to render target 1 whose format
// code f (bits 16-19 of its header word +0x1C) is 2, 3, 10 or 12 and whose bit 19
// is not the value, the code becomes (((value - 1) & ((f >> 1) + 13)) |
// (-value & (2f + 6))) & 15 in the header word and in 0x2003.
PPC_FUNC_IMPL(__imp__sub_822A2530) {
    PPC_STORE_U32(ctx.r3 + 0x2E00, ctx.r4);  // stw r4,11776(r3)
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2F9C);  // lwz r11,12188(r3)
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r11), 0);  // cmplwi cr6,r11,0
    if (ctx.cr6.eq) return;  // beqlr cr6
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + 0x1C);  // lwz r10,28(r11)
    ctx.r9 = Rlwinm(ctx.r10, 16, 28, 31);  // rlwinm r9,r10,16,28,31: the format code
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r9), 2);  // cmplwi cr6,r9,2
    Cmplw(ctx.cr7, static_cast<uint32_t>(ctx.r9), 3);  // cmplwi cr7,r9,3
    Cmplw(ctx.cr5, static_cast<uint32_t>(ctx.r9), 10);  // cmplwi cr5,r9,10
    Cmplw(ctx.cr1, static_cast<uint32_t>(ctx.r9), 12);  // cmplwi cr1,r9,12
    if (!ctx.cr6.eq && !ctx.cr7.eq && !ctx.cr5.eq && !ctx.cr1.eq) return;
    ctx.r8 = Rlwinm(ctx.r10, 13, 31, 31);  // rlwinm r8,r10,13,31,31: bit 19
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r8), static_cast<uint32_t>(ctx.r4));  // cmplw cr6,r8,r4
    if (ctx.cr6.eq) return;  // beqlr cr6
    ctx.r7 = Rlwinm(ctx.r9, 31, 1, 31);  // srwi r7,r9,1
    ctx.r7 = ctx.r7 + 13;  // addi r7,r7,13
    ctx.r6 = ctx.r4 - 1;  // addi r6,r4,-1
    ctx.r7 = ctx.r7 & ctx.r6;  // and r7,r7,r6
    ctx.r6 = Rlwinm(ctx.r9, 1, 0, 30);  // slwi r6,r9,1
    ctx.r6 = ctx.r6 + 6;  // addi r6,r6,6
    ctx.r5 = 0 - ctx.r4;  // neg r5,r4
    ctx.r6 = ctx.r6 & ctx.r5;  // and r6,r6,r5
    ctx.r7 = ctx.r7 | ctx.r6;  // or r7,r7,r6
    ctx.r10 = Rlwimi(ctx.r10, ctx.r7, 16, 12, 15);  // rlwimi r10,r7,16,12,15
    PPC_STORE_U32(ctx.r11 + 0x1C, ctx.r10);  // stw r10,28(r11)
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + 0x280C);  // lwz r9,10252(r3)
    ctx.r9 = Rlwimi(ctx.r9, ctx.r7, 16, 12, 15);  // rlwimi r9,r7,16,12,15
    PPC_STORE_U32(ctx.r3 + 0x280C, ctx.r9);  // stw r9,10252(r3)
    ctx.r8 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r8,24(r3)
    ctx.r6 = 1;  // li r6,1
    ctx.r6 = Rldicr(ctx.r6, 35, 28);  // sldi r6,r6,35
    ctx.r8 = ctx.r8 | ctx.r6;  // or r8,r8,r6
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r8);  // std r8,24(r3)
}

// sub_822A25E0 Device::SetRenderState_HighPrecisionBlendEnable2(r3 device, r4 value): the
// value kept at +0x2E04; with a surface bound to render target 2 whose format
// code f (bits 16-19 of its header word +0x1C) is 2, 3, 10 or 12 and whose bit 19
// is not the value, the code becomes (((value - 1) & ((f >> 1) + 13)) |
// (-value & (2f + 6))) & 15 in the header word and in 0x2004.
PPC_FUNC_IMPL(__imp__sub_822A25E0) {
    PPC_STORE_U32(ctx.r3 + 0x2E04, ctx.r4);  // stw r4,11780(r3)
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2FA0);  // lwz r11,12192(r3)
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r11), 0);  // cmplwi cr6,r11,0
    if (ctx.cr6.eq) return;  // beqlr cr6
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + 0x1C);  // lwz r10,28(r11)
    ctx.r9 = Rlwinm(ctx.r10, 16, 28, 31);  // rlwinm r9,r10,16,28,31: the format code
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r9), 2);  // cmplwi cr6,r9,2
    Cmplw(ctx.cr7, static_cast<uint32_t>(ctx.r9), 3);  // cmplwi cr7,r9,3
    Cmplw(ctx.cr5, static_cast<uint32_t>(ctx.r9), 10);  // cmplwi cr5,r9,10
    Cmplw(ctx.cr1, static_cast<uint32_t>(ctx.r9), 12);  // cmplwi cr1,r9,12
    if (!ctx.cr6.eq && !ctx.cr7.eq && !ctx.cr5.eq && !ctx.cr1.eq) return;
    ctx.r8 = Rlwinm(ctx.r10, 13, 31, 31);  // rlwinm r8,r10,13,31,31: bit 19
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r8), static_cast<uint32_t>(ctx.r4));  // cmplw cr6,r8,r4
    if (ctx.cr6.eq) return;  // beqlr cr6
    ctx.r7 = Rlwinm(ctx.r9, 31, 1, 31);  // srwi r7,r9,1
    ctx.r7 = ctx.r7 + 13;  // addi r7,r7,13
    ctx.r6 = ctx.r4 - 1;  // addi r6,r4,-1
    ctx.r7 = ctx.r7 & ctx.r6;  // and r7,r7,r6
    ctx.r6 = Rlwinm(ctx.r9, 1, 0, 30);  // slwi r6,r9,1
    ctx.r6 = ctx.r6 + 6;  // addi r6,r6,6
    ctx.r5 = 0 - ctx.r4;  // neg r5,r4
    ctx.r6 = ctx.r6 & ctx.r5;  // and r6,r6,r5
    ctx.r7 = ctx.r7 | ctx.r6;  // or r7,r7,r6
    ctx.r10 = Rlwimi(ctx.r10, ctx.r7, 16, 12, 15);  // rlwimi r10,r7,16,12,15
    PPC_STORE_U32(ctx.r11 + 0x1C, ctx.r10);  // stw r10,28(r11)
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + 0x2810);  // lwz r9,10256(r3)
    ctx.r9 = Rlwimi(ctx.r9, ctx.r7, 16, 12, 15);  // rlwimi r9,r7,16,12,15
    PPC_STORE_U32(ctx.r3 + 0x2810, ctx.r9);  // stw r9,10256(r3)
    ctx.r8 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r8,24(r3)
    ctx.r6 = 1;  // li r6,1
    ctx.r6 = Rldicr(ctx.r6, 34, 29);  // sldi r6,r6,34
    ctx.r8 = ctx.r8 | ctx.r6;  // or r8,r8,r6
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r8);  // std r8,24(r3)
}

// sub_822A2690 Device::SetRenderState_HighPrecisionBlendEnable3(r3 device, r4 value): the
// value kept at +0x2E08; with a surface bound to render target 3 whose format
// code f (bits 16-19 of its header word +0x1C) is 2, 3, 10 or 12 and whose bit 19
// is not the value, the code becomes (((value - 1) & ((f >> 1) + 13)) |
// (-value & (2f + 6))) & 15 in the header word and in 0x2005.
PPC_FUNC_IMPL(__imp__sub_822A2690) {
    PPC_STORE_U32(ctx.r3 + 0x2E08, ctx.r4);  // stw r4,11784(r3)
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2FA4);  // lwz r11,12196(r3)
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r11), 0);  // cmplwi cr6,r11,0
    if (ctx.cr6.eq) return;  // beqlr cr6
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + 0x1C);  // lwz r10,28(r11)
    ctx.r9 = Rlwinm(ctx.r10, 16, 28, 31);  // rlwinm r9,r10,16,28,31: the format code
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r9), 2);  // cmplwi cr6,r9,2
    Cmplw(ctx.cr7, static_cast<uint32_t>(ctx.r9), 3);  // cmplwi cr7,r9,3
    Cmplw(ctx.cr5, static_cast<uint32_t>(ctx.r9), 10);  // cmplwi cr5,r9,10
    Cmplw(ctx.cr1, static_cast<uint32_t>(ctx.r9), 12);  // cmplwi cr1,r9,12
    if (!ctx.cr6.eq && !ctx.cr7.eq && !ctx.cr5.eq && !ctx.cr1.eq) return;
    ctx.r8 = Rlwinm(ctx.r10, 13, 31, 31);  // rlwinm r8,r10,13,31,31: bit 19
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r8), static_cast<uint32_t>(ctx.r4));  // cmplw cr6,r8,r4
    if (ctx.cr6.eq) return;  // beqlr cr6
    ctx.r7 = Rlwinm(ctx.r9, 31, 1, 31);  // srwi r7,r9,1
    ctx.r7 = ctx.r7 + 13;  // addi r7,r7,13
    ctx.r6 = ctx.r4 - 1;  // addi r6,r4,-1
    ctx.r7 = ctx.r7 & ctx.r6;  // and r7,r7,r6
    ctx.r6 = Rlwinm(ctx.r9, 1, 0, 30);  // slwi r6,r9,1
    ctx.r6 = ctx.r6 + 6;  // addi r6,r6,6
    ctx.r5 = 0 - ctx.r4;  // neg r5,r4
    ctx.r6 = ctx.r6 & ctx.r5;  // and r6,r6,r5
    ctx.r7 = ctx.r7 | ctx.r6;  // or r7,r7,r6
    ctx.r10 = Rlwimi(ctx.r10, ctx.r7, 16, 12, 15);  // rlwimi r10,r7,16,12,15
    PPC_STORE_U32(ctx.r11 + 0x1C, ctx.r10);  // stw r10,28(r11)
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + 0x2814);  // lwz r9,10260(r3)
    ctx.r9 = Rlwimi(ctx.r9, ctx.r7, 16, 12, 15);  // rlwimi r9,r7,16,12,15
    PPC_STORE_U32(ctx.r3 + 0x2814, ctx.r9);  // stw r9,10260(r3)
    ctx.r8 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r8,24(r3)
    ctx.r6 = 1;  // li r6,1
    ctx.r6 = Rldicr(ctx.r6, 33, 30);  // sldi r6,r6,33
    ctx.r8 = ctx.r8 | ctx.r6;  // or r8,r8,r6
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r8);  // std r8,24(r3)
}
