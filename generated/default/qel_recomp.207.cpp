// Translated functions: the point, tessellation, texture-wrap and
// presentation render-state setters of the graphics device. The point sizes
// are scaled floats converted toward zero to 16-bit sizes; the wrap modes are
// 4-bit fields of 0x2183 (textures 0-7) and 0x2184 (8-15), every one of them
// marking word 0 bit 45; the presentation states keep their values only.
#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

// lis r11,-32256: the title's constants page.
constexpr uint64_t kConstants = 0xFFFFFFFF82000000ull;

}  // namespace

// sub_822A1F90 Device::SetRenderState_PointSpriteEnable(r3 device, r4 value):
// the value kept at +0x2D6C; no register.
PPC_FUNC_IMPL(__imp__sub_822A1F90) {
    PPC_STORE_U32(ctx.r3 + 0x2D6C, ctx.r4);  // stw r4,11628(r3)
}

// sub_822A1FA0 Device::SetRenderState_PointSize(r3 device, r4 value): the value kept at
// +0x2D74; the float at 0x82000C34 times the value, as a 16-bit size, into
// both halves of 0x2280.
PPC_FUNC_IMPL(__imp__sub_822A1FA0) {
    EnterScalar(ctx);
    PPC_STORE_U32(ctx.r3 + 0x2D74, ctx.r4);  // stw r4,11636(r3)
    PPC_STORE_U32(ctx.r1 - 16, ctx.r4);  // stw r4,-16(r1)
    ctx.f0 = Lfs(base, ctx.r1 - 16);  // lfs f0,-16(r1)
    ctx.r11 = kConstants;  // lis r11,-32256
    ctx.f13 = Lfs(base, ctx.r11 + 0x0C34);  // lfs f13,3124(r11)
    ctx.f0 = Fmuls(ctx.f13, ctx.f0);  // fmuls f0,f13,f0
    ctx.f0 = Fctiwz(ctx.f0);  // fctiwz f0,f0
    PPC_STORE_F64(ctx.r1 - 8, ctx.f0);  // stfd f0,-8(r1)
    ctx.r10 = PPC_LOAD_U32(ctx.r1 - 4);  // lwz r10,-4(r1): the word's low half
    ctx.r10 = Rlwinm(ctx.r10, 0, 16, 31);  // clrlwi r10,r10,16
    ctx.r10 = Rlwimi(ctx.r10, ctx.r10, 16, 0, 15);  // rlwimi r10,r10,16,0,15
    PPC_STORE_U32(ctx.r3 + 0x28E4, ctx.r10);  // stw r10,10468(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r9,24(r3)
    ctx.r8 = 1;  // li r8,1
    ctx.r8 = Rldicr(ctx.r8, 59, 4);  // sldi r8,r8,59
    ctx.r9 = ctx.r9 | ctx.r8;  // or r9,r9,r8
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r9);  // std r9,24(r3)
}

// sub_822A2000 Device::SetRenderState_PointSizeMin(r3 device, r4 value): the value kept at
// +0x2D78; the float at 0x820021EC times the value, as a 16-bit size, into
// bits 0-15 of 0x2281.
PPC_FUNC_IMPL(__imp__sub_822A2000) {
    EnterScalar(ctx);
    PPC_STORE_U32(ctx.r3 + 0x2D78, ctx.r4);  // stw r4,11640(r3)
    PPC_STORE_U32(ctx.r1 - 16, ctx.r4);  // stw r4,-16(r1)
    ctx.f0 = Lfs(base, ctx.r1 - 16);  // lfs f0,-16(r1)
    ctx.r11 = kConstants;  // lis r11,-32256
    ctx.f13 = Lfs(base, ctx.r11 + 0x21EC);  // lfs f13,8684(r11)
    ctx.f0 = Fmuls(ctx.f13, ctx.f0);  // fmuls f0,f13,f0
    ctx.f0 = Fctiwz(ctx.f0);  // fctiwz f0,f0
    PPC_STORE_F64(ctx.r1 - 8, ctx.f0);  // stfd f0,-8(r1)
    ctx.r10 = PPC_LOAD_U32(ctx.r1 - 4);  // lwz r10,-4(r1): the word's low half
    ctx.r10 = Rlwinm(ctx.r10, 0, 16, 31);  // clrlwi r10,r10,16
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + 0x28E8);  // lwz r9,10472(r3)
    ctx.r9 = Rlwimi(ctx.r9, ctx.r10, 0, 16, 31);  // rlwimi r9,r10,0,16,31
    PPC_STORE_U32(ctx.r3 + 0x28E8, ctx.r9);  // stw r9,10472(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r9,24(r3)
    ctx.r8 = 1;  // li r8,1
    ctx.r8 = Rldicr(ctx.r8, 58, 5);  // sldi r8,r8,58
    ctx.r9 = ctx.r9 | ctx.r8;  // or r9,r9,r8
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r9);  // std r9,24(r3)
}

// sub_822A2058 Device::SetRenderState_PointSizeMax(r3 device, r4 value): the value kept at
// +0x2D7C; the float at 0x820021EC times the value, as a 16-bit size, into
// bits 16-31 of 0x2281.
PPC_FUNC_IMPL(__imp__sub_822A2058) {
    EnterScalar(ctx);
    PPC_STORE_U32(ctx.r3 + 0x2D7C, ctx.r4);  // stw r4,11644(r3)
    PPC_STORE_U32(ctx.r1 - 16, ctx.r4);  // stw r4,-16(r1)
    ctx.f0 = Lfs(base, ctx.r1 - 16);  // lfs f0,-16(r1)
    ctx.r11 = kConstants;  // lis r11,-32256
    ctx.f13 = Lfs(base, ctx.r11 + 0x21EC);  // lfs f13,8684(r11)
    ctx.f0 = Fmuls(ctx.f13, ctx.f0);  // fmuls f0,f13,f0
    ctx.f0 = Fctiwz(ctx.f0);  // fctiwz f0,f0
    PPC_STORE_F64(ctx.r1 - 8, ctx.f0);  // stfd f0,-8(r1)
    ctx.r10 = PPC_LOAD_U32(ctx.r1 - 4);  // lwz r10,-4(r1): the word's low half
    ctx.r10 = Rlwinm(ctx.r10, 0, 16, 31);  // clrlwi r10,r10,16
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + 0x28E8);  // lwz r9,10472(r3)
    ctx.r9 = Rlwimi(ctx.r9, ctx.r10, 16, 0, 15);  // rlwimi r9,r10,16,0,15
    PPC_STORE_U32(ctx.r3 + 0x28E8, ctx.r9);  // stw r9,10472(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r9,24(r3)
    ctx.r8 = 1;  // li r8,1
    ctx.r8 = Rldicr(ctx.r8, 58, 5);  // sldi r8,r8,58
    ctx.r9 = ctx.r9 | ctx.r8;  // or r9,r9,r8
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r9);  // std r9,24(r3)
}

// sub_822A27B0 Device::SetRenderState_TessellationMode(r3 device, r4 value):
// bits 0-1 of 0x2285.
PPC_FUNC_IMPL(__imp__sub_822A27B0) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28F8);  // lwz r11,10488(r3): register 0x2285
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 0, 30, 31);  // rlwimi r11,r4,0,30,31
    PPC_STORE_U32(ctx.r3 + 0x28F8, ctx.r11);  // stw r11,10488(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r10,24(r3)
    ctx.r9 = 1;  // li r9,1
    ctx.r9 = Rldicr(ctx.r9, 54, 9);  // sldi r9,r9,54
    ctx.r10 = ctx.r10 | ctx.r9;  // or r10,r10,r9
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r10);  // std r10,24(r3)
}

// sub_822A2740 Device::SetRenderState_MinTessellationLevel(r3 device, r4 value): 0x2287 = the value's float bits.
PPC_FUNC_IMPL(__imp__sub_822A2740) {
    EnterScalar(ctx);
    PPC_STORE_U32(ctx.r3 + 0x2900, ctx.r4);  // stw r4,10496(r3): register 0x2287
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r10,24(r3)
    ctx.r9 = 1;  // li r9,1
    ctx.r9 = Rldicr(ctx.r9, 52, 11);  // sldi r9,r9,52
    ctx.r10 = ctx.r10 | ctx.r9;  // or r10,r10,r9
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r10);  // std r10,24(r3)
}

// sub_822A2778 Device::SetRenderState_MaxTessellationLevel(r3 device, r4 value): 0x2286 = the value's float bits.
PPC_FUNC_IMPL(__imp__sub_822A2778) {
    EnterScalar(ctx);
    PPC_STORE_U32(ctx.r3 + 0x28FC, ctx.r4);  // stw r4,10492(r3): register 0x2286
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r10,24(r3)
    ctx.r9 = 1;  // li r9,1
    ctx.r9 = Rldicr(ctx.r9, 53, 10);  // sldi r9,r9,53
    ctx.r10 = ctx.r10 | ctx.r9;  // or r10,r10,r9
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r10);  // std r10,24(r3)
}

// sub_822A20B0 Device::SetRenderState_Wrap0(r3 device, r4 value): bits 0-3 of
// 0x2183 cleared, the value shifted left by 0 OR-ed in.
PPC_FUNC_IMPL(__imp__sub_822A20B0) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28AC);  // lwz r11,10412(r3)
    ctx.r11 = Rlwinm(ctx.r11, 0, 0, 27);  // rlwinm r11,r11,0,0,27
    ctx.r10 = ctx.r4;  // mr r10,r4
    ctx.r11 = ctx.r11 | ctx.r10;  // or r11,r11,r10
    PPC_STORE_U32(ctx.r3 + 0x28AC, ctx.r11);  // stw r11,10412(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r9,16(r3)
    ctx.r8 = 1;  // li r8,1
    ctx.r8 = Rldicr(ctx.r8, 45, 18);  // sldi r8,r8,45
    ctx.r9 = ctx.r9 | ctx.r8;  // or r9,r9,r8
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r9);  // std r9,16(r3)
}

// sub_822A20D8 Device::SetRenderState_Wrap1(r3 device, r4 value): bits 4-7 of
// 0x2183 cleared, the value shifted left by 4 OR-ed in.
PPC_FUNC_IMPL(__imp__sub_822A20D8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28AC);  // lwz r11,10412(r3)
    ctx.r11 = Rlwinm(ctx.r11, 0, 28, 23);  // rlwinm r11,r11,0,28,23
    ctx.r10 = Rlwinm(ctx.r4, 4, 0, 27);  // slwi r10,r4,4
    ctx.r11 = ctx.r11 | ctx.r10;  // or r11,r11,r10
    PPC_STORE_U32(ctx.r3 + 0x28AC, ctx.r11);  // stw r11,10412(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r9,16(r3)
    ctx.r8 = 1;  // li r8,1
    ctx.r8 = Rldicr(ctx.r8, 45, 18);  // sldi r8,r8,45
    ctx.r9 = ctx.r9 | ctx.r8;  // or r9,r9,r8
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r9);  // std r9,16(r3)
}

// sub_822A2108 Device::SetRenderState_Wrap2(r3 device, r4 value): bits 8-11 of
// 0x2183 cleared, the value shifted left by 8 OR-ed in.
PPC_FUNC_IMPL(__imp__sub_822A2108) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28AC);  // lwz r11,10412(r3)
    ctx.r11 = Rlwinm(ctx.r11, 0, 24, 19);  // rlwinm r11,r11,0,24,19
    ctx.r10 = Rlwinm(ctx.r4, 8, 0, 23);  // slwi r10,r4,8
    ctx.r11 = ctx.r11 | ctx.r10;  // or r11,r11,r10
    PPC_STORE_U32(ctx.r3 + 0x28AC, ctx.r11);  // stw r11,10412(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r9,16(r3)
    ctx.r8 = 1;  // li r8,1
    ctx.r8 = Rldicr(ctx.r8, 45, 18);  // sldi r8,r8,45
    ctx.r9 = ctx.r9 | ctx.r8;  // or r9,r9,r8
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r9);  // std r9,16(r3)
}

// sub_822A2138 Device::SetRenderState_Wrap3(r3 device, r4 value): bits 12-15 of
// 0x2183 cleared, the value shifted left by 12 OR-ed in.
PPC_FUNC_IMPL(__imp__sub_822A2138) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28AC);  // lwz r11,10412(r3)
    ctx.r11 = Rlwinm(ctx.r11, 0, 20, 15);  // rlwinm r11,r11,0,20,15
    ctx.r10 = Rlwinm(ctx.r4, 12, 0, 19);  // slwi r10,r4,12
    ctx.r11 = ctx.r11 | ctx.r10;  // or r11,r11,r10
    PPC_STORE_U32(ctx.r3 + 0x28AC, ctx.r11);  // stw r11,10412(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r9,16(r3)
    ctx.r8 = 1;  // li r8,1
    ctx.r8 = Rldicr(ctx.r8, 45, 18);  // sldi r8,r8,45
    ctx.r9 = ctx.r9 | ctx.r8;  // or r9,r9,r8
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r9);  // std r9,16(r3)
}

// sub_822A2168 Device::SetRenderState_Wrap4(r3 device, r4 value): bits 16-19 of
// 0x2183 cleared, the value shifted left by 16 OR-ed in.
PPC_FUNC_IMPL(__imp__sub_822A2168) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28AC);  // lwz r11,10412(r3)
    ctx.r11 = Rlwinm(ctx.r11, 0, 16, 11);  // rlwinm r11,r11,0,16,11
    ctx.r10 = Rlwinm(ctx.r4, 16, 0, 15);  // slwi r10,r4,16
    ctx.r11 = ctx.r11 | ctx.r10;  // or r11,r11,r10
    PPC_STORE_U32(ctx.r3 + 0x28AC, ctx.r11);  // stw r11,10412(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r9,16(r3)
    ctx.r8 = 1;  // li r8,1
    ctx.r8 = Rldicr(ctx.r8, 45, 18);  // sldi r8,r8,45
    ctx.r9 = ctx.r9 | ctx.r8;  // or r9,r9,r8
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r9);  // std r9,16(r3)
}

// sub_822A2198 Device::SetRenderState_Wrap5(r3 device, r4 value): bits 20-23 of
// 0x2183 cleared, the value shifted left by 20 OR-ed in.
PPC_FUNC_IMPL(__imp__sub_822A2198) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28AC);  // lwz r11,10412(r3)
    ctx.r11 = Rlwinm(ctx.r11, 0, 12, 7);  // rlwinm r11,r11,0,12,7
    ctx.r10 = Rlwinm(ctx.r4, 20, 0, 11);  // slwi r10,r4,20
    ctx.r11 = ctx.r11 | ctx.r10;  // or r11,r11,r10
    PPC_STORE_U32(ctx.r3 + 0x28AC, ctx.r11);  // stw r11,10412(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r9,16(r3)
    ctx.r8 = 1;  // li r8,1
    ctx.r8 = Rldicr(ctx.r8, 45, 18);  // sldi r8,r8,45
    ctx.r9 = ctx.r9 | ctx.r8;  // or r9,r9,r8
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r9);  // std r9,16(r3)
}

// sub_822A21C8 Device::SetRenderState_Wrap6(r3 device, r4 value): bits 24-27 of
// 0x2183 cleared, the value shifted left by 24 OR-ed in.
PPC_FUNC_IMPL(__imp__sub_822A21C8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28AC);  // lwz r11,10412(r3)
    ctx.r11 = Rlwinm(ctx.r11, 0, 8, 3);  // rlwinm r11,r11,0,8,3
    ctx.r10 = Rlwinm(ctx.r4, 24, 0, 7);  // slwi r10,r4,24
    ctx.r11 = ctx.r11 | ctx.r10;  // or r11,r11,r10
    PPC_STORE_U32(ctx.r3 + 0x28AC, ctx.r11);  // stw r11,10412(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r9,16(r3)
    ctx.r8 = 1;  // li r8,1
    ctx.r8 = Rldicr(ctx.r8, 45, 18);  // sldi r8,r8,45
    ctx.r9 = ctx.r9 | ctx.r8;  // or r9,r9,r8
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r9);  // std r9,16(r3)
}

// sub_822A21F8 Device::SetRenderState_Wrap7(r3 device, r4 value): bits 28-31 of
// 0x2183 cleared, the value shifted left by 28 OR-ed in.
PPC_FUNC_IMPL(__imp__sub_822A21F8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28AC);  // lwz r11,10412(r3)
    ctx.r11 = Rlwinm(ctx.r11, 0, 4, 31);  // rlwinm r11,r11,0,4,31
    ctx.r10 = Rlwinm(ctx.r4, 28, 0, 3);  // slwi r10,r4,28
    ctx.r11 = ctx.r11 | ctx.r10;  // or r11,r11,r10
    PPC_STORE_U32(ctx.r3 + 0x28AC, ctx.r11);  // stw r11,10412(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r9,16(r3)
    ctx.r8 = 1;  // li r8,1
    ctx.r8 = Rldicr(ctx.r8, 45, 18);  // sldi r8,r8,45
    ctx.r9 = ctx.r9 | ctx.r8;  // or r9,r9,r8
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r9);  // std r9,16(r3)
}

// sub_822A2220 Device::SetRenderState_Wrap8(r3 device, r4 value): bits 0-3 of
// 0x2184 cleared, the value shifted left by 0 OR-ed in.
PPC_FUNC_IMPL(__imp__sub_822A2220) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28B0);  // lwz r11,10416(r3)
    ctx.r11 = Rlwinm(ctx.r11, 0, 0, 27);  // rlwinm r11,r11,0,0,27
    ctx.r10 = ctx.r4;  // mr r10,r4
    ctx.r11 = ctx.r11 | ctx.r10;  // or r11,r11,r10
    PPC_STORE_U32(ctx.r3 + 0x28B0, ctx.r11);  // stw r11,10416(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r9,16(r3)
    ctx.r8 = 1;  // li r8,1
    ctx.r8 = Rldicr(ctx.r8, 45, 18);  // sldi r8,r8,45
    ctx.r9 = ctx.r9 | ctx.r8;  // or r9,r9,r8
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r9);  // std r9,16(r3)
}

// sub_822A2248 Device::SetRenderState_Wrap9(r3 device, r4 value): bits 4-7 of
// 0x2184 cleared, the value shifted left by 4 OR-ed in.
PPC_FUNC_IMPL(__imp__sub_822A2248) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28B0);  // lwz r11,10416(r3)
    ctx.r11 = Rlwinm(ctx.r11, 0, 28, 23);  // rlwinm r11,r11,0,28,23
    ctx.r10 = Rlwinm(ctx.r4, 4, 0, 27);  // slwi r10,r4,4
    ctx.r11 = ctx.r11 | ctx.r10;  // or r11,r11,r10
    PPC_STORE_U32(ctx.r3 + 0x28B0, ctx.r11);  // stw r11,10416(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r9,16(r3)
    ctx.r8 = 1;  // li r8,1
    ctx.r8 = Rldicr(ctx.r8, 45, 18);  // sldi r8,r8,45
    ctx.r9 = ctx.r9 | ctx.r8;  // or r9,r9,r8
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r9);  // std r9,16(r3)
}

// sub_822A2278 Device::SetRenderState_Wrap10(r3 device, r4 value): bits 8-11 of
// 0x2184 cleared, the value shifted left by 8 OR-ed in.
PPC_FUNC_IMPL(__imp__sub_822A2278) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28B0);  // lwz r11,10416(r3)
    ctx.r11 = Rlwinm(ctx.r11, 0, 24, 19);  // rlwinm r11,r11,0,24,19
    ctx.r10 = Rlwinm(ctx.r4, 8, 0, 23);  // slwi r10,r4,8
    ctx.r11 = ctx.r11 | ctx.r10;  // or r11,r11,r10
    PPC_STORE_U32(ctx.r3 + 0x28B0, ctx.r11);  // stw r11,10416(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r9,16(r3)
    ctx.r8 = 1;  // li r8,1
    ctx.r8 = Rldicr(ctx.r8, 45, 18);  // sldi r8,r8,45
    ctx.r9 = ctx.r9 | ctx.r8;  // or r9,r9,r8
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r9);  // std r9,16(r3)
}

// sub_822A22A8 Device::SetRenderState_Wrap11(r3 device, r4 value): bits 12-15
// of 0x2184 cleared, the value shifted left by 12 OR-ed in.
PPC_FUNC_IMPL(__imp__sub_822A22A8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28B0);  // lwz r11,10416(r3)
    ctx.r11 = Rlwinm(ctx.r11, 0, 20, 15);  // rlwinm r11,r11,0,20,15
    ctx.r10 = Rlwinm(ctx.r4, 12, 0, 19);  // slwi r10,r4,12
    ctx.r11 = ctx.r11 | ctx.r10;  // or r11,r11,r10
    PPC_STORE_U32(ctx.r3 + 0x28B0, ctx.r11);  // stw r11,10416(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r9,16(r3)
    ctx.r8 = 1;  // li r8,1
    ctx.r8 = Rldicr(ctx.r8, 45, 18);  // sldi r8,r8,45
    ctx.r9 = ctx.r9 | ctx.r8;  // or r9,r9,r8
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r9);  // std r9,16(r3)
}

// sub_822A22D8 Device::SetRenderState_Wrap12(r3 device, r4 value): bits 16-19
// of 0x2184 cleared, the value shifted left by 16 OR-ed in.
PPC_FUNC_IMPL(__imp__sub_822A22D8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28B0);  // lwz r11,10416(r3)
    ctx.r11 = Rlwinm(ctx.r11, 0, 16, 11);  // rlwinm r11,r11,0,16,11
    ctx.r10 = Rlwinm(ctx.r4, 16, 0, 15);  // slwi r10,r4,16
    ctx.r11 = ctx.r11 | ctx.r10;  // or r11,r11,r10
    PPC_STORE_U32(ctx.r3 + 0x28B0, ctx.r11);  // stw r11,10416(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r9,16(r3)
    ctx.r8 = 1;  // li r8,1
    ctx.r8 = Rldicr(ctx.r8, 45, 18);  // sldi r8,r8,45
    ctx.r9 = ctx.r9 | ctx.r8;  // or r9,r9,r8
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r9);  // std r9,16(r3)
}

// sub_822A2308 Device::SetRenderState_Wrap13(r3 device, r4 value): bits 20-23
// of 0x2184 cleared, the value shifted left by 20 OR-ed in.
PPC_FUNC_IMPL(__imp__sub_822A2308) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28B0);  // lwz r11,10416(r3)
    ctx.r11 = Rlwinm(ctx.r11, 0, 12, 7);  // rlwinm r11,r11,0,12,7
    ctx.r10 = Rlwinm(ctx.r4, 20, 0, 11);  // slwi r10,r4,20
    ctx.r11 = ctx.r11 | ctx.r10;  // or r11,r11,r10
    PPC_STORE_U32(ctx.r3 + 0x28B0, ctx.r11);  // stw r11,10416(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r9,16(r3)
    ctx.r8 = 1;  // li r8,1
    ctx.r8 = Rldicr(ctx.r8, 45, 18);  // sldi r8,r8,45
    ctx.r9 = ctx.r9 | ctx.r8;  // or r9,r9,r8
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r9);  // std r9,16(r3)
}

// sub_822A2338 Device::SetRenderState_Wrap14(r3 device, r4 value): bits 24-27
// of 0x2184 cleared, the value shifted left by 24 OR-ed in.
PPC_FUNC_IMPL(__imp__sub_822A2338) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28B0);  // lwz r11,10416(r3)
    ctx.r11 = Rlwinm(ctx.r11, 0, 8, 3);  // rlwinm r11,r11,0,8,3
    ctx.r10 = Rlwinm(ctx.r4, 24, 0, 7);  // slwi r10,r4,24
    ctx.r11 = ctx.r11 | ctx.r10;  // or r11,r11,r10
    PPC_STORE_U32(ctx.r3 + 0x28B0, ctx.r11);  // stw r11,10416(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r9,16(r3)
    ctx.r8 = 1;  // li r8,1
    ctx.r8 = Rldicr(ctx.r8, 45, 18);  // sldi r8,r8,45
    ctx.r9 = ctx.r9 | ctx.r8;  // or r9,r9,r8
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r9);  // std r9,16(r3)
}

// sub_822A2368 Device::SetRenderState_Wrap15(r3 device, r4 value): bits 28-31
// of 0x2184 cleared, the value shifted left by 28 OR-ed in.
PPC_FUNC_IMPL(__imp__sub_822A2368) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28B0);  // lwz r11,10416(r3)
    ctx.r11 = Rlwinm(ctx.r11, 0, 4, 31);  // rlwinm r11,r11,0,4,31
    ctx.r10 = Rlwinm(ctx.r4, 28, 0, 3);  // slwi r10,r4,28
    ctx.r11 = ctx.r11 | ctx.r10;  // or r11,r11,r10
    PPC_STORE_U32(ctx.r3 + 0x28B0, ctx.r11);  // stw r11,10416(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r9,16(r3)
    ctx.r8 = 1;  // li r8,1
    ctx.r8 = Rldicr(ctx.r8, 45, 18);  // sldi r8,r8,45
    ctx.r9 = ctx.r9 | ctx.r8;  // or r9,r9,r8
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r9);  // std r9,16(r3)
}

// sub_822A2A40 Device::SetRenderState_PresentInterval(r3 device, r4 value):
// the value kept at +0x33B8; no register.
PPC_FUNC_IMPL(__imp__sub_822A2A40) {
    PPC_STORE_U32(ctx.r3 + 0x33B8, ctx.r4);  // stw r4,13240(r3)
}

// sub_822A2A50 Device::SetRenderState_PresentImmediateThreshold(r3 device, r4
// value): bits 23-29 of +0x2D4C = value bits 0-6; no register.
PPC_FUNC_IMPL(__imp__sub_822A2A50) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2D4C);  // lwz r11,11596(r3)
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 23, 2, 8);  // rlwimi r11,r4,23,2,8
    PPC_STORE_U32(ctx.r3 + 0x2D4C, ctx.r11);  // stw r11,11596(r3)
}
