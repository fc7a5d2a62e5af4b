// Translated functions: the depth and stencil render-state setters of the
// graphics device (sub_822A18D8 to sub_822A1C78, sub_822A2990 to
// sub_822A2A20). Each inserts the value's low bits into a field of its
// register word and ORs the word's dirty bit (and for some the depth update
// flag, word 0 bit 49) into the device's dirty words.
#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

// sub_822A18D8 Device::SetRenderState_ZEnable(r3 device, r4 value): the value
// kept at +0x2D64; bit 1 of 0x2200 = value bit 0 with a depth-stencil surface
// bound (+0x2FA8 non-zero), else 0; dirty bit 11 and the depth update flag.
PPC_FUNC_IMPL(__imp__sub_822A18D8) {
    PPC_STORE_U32(ctx.r3 + 0x2D64, ctx.r4);  // stw r4,11620(r3)
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2FA8);  // lwz r11,12200(r3)
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 0x28B4);  // lwz r10,10420(r3)
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r11), 0);  // cmplwi cr6,r11,0
    if (ctx.cr6.eq) {
        ctx.r10 = Rlwinm(ctx.r10, 0, 31, 29);  // rlwinm r10,r10,0,31,29
    } else {
        ctx.r10 = Rlwimi(ctx.r10, ctx.r4, 1, 30, 30);  // rlwimi r10,r4,1,30,30
    }
    PPC_STORE_U32(ctx.r3 + 0x28B4, ctx.r10);  // stw r10,10420(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x800;  // ori r10,r10,2048
    ctx.r9 = 1;  // li r9,1
    ctx.r9 = Rldicr(ctx.r9, 49, 14);  // sldi r9,r9,49
    ctx.r10 = ctx.r10 | ctx.r9;  // or r10,r10,r9
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A1990 Device::SetRenderState_StencilEnable(r3 device, r4 value): the
// value kept at +0x2D68; bit 0 of 0x2200 = value bit 0 with a depth-stencil
// surface bound, else 0; dirty bit 11 and the depth update flag.
PPC_FUNC_IMPL(__imp__sub_822A1990) {
    PPC_STORE_U32(ctx.r3 + 0x2D68, ctx.r4);  // stw r4,11624(r3)
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2FA8);  // lwz r11,12200(r3)
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 0x28B4);  // lwz r10,10420(r3)
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r11), 0);  // cmplwi cr6,r11,0
    if (ctx.cr6.eq) {
        ctx.r10 = Rlwinm(ctx.r10, 0, 0, 30);  // rlwinm r10,r10,0,0,30
    } else {
        ctx.r10 = Rlwimi(ctx.r10, ctx.r4, 0, 31, 31);  // rlwimi r10,r4,0,31,31
    }
    PPC_STORE_U32(ctx.r3 + 0x28B4, ctx.r10);  // stw r10,10420(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x800;  // ori r10,r10,2048
    ctx.r9 = 1;  // li r9,1
    ctx.r9 = Rldicr(ctx.r9, 49, 14);  // sldi r9,r9,49
    ctx.r10 = ctx.r10 | ctx.r9;  // or r10,r10,r9
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A1920 Device::SetRenderState_ZWriteEnable(r3 device, r4 value): bit 2
// of 0x2200 = value bit 0.
PPC_FUNC_IMPL(__imp__sub_822A1920) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28B4);  // lwz r11,10420(r3): register 0x2200
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 2, 29, 29);  // rlwimi r11,r4,2,29,29
    PPC_STORE_U32(ctx.r3 + 0x28B4, ctx.r11);  // stw r11,10420(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x800;  // ori r10,r10,2048
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A1950 Device::SetRenderState_ZFunc(r3 device, r4 value): bits 4-6 of
// 0x2200; the depth update flag.
PPC_FUNC_IMPL(__imp__sub_822A1950) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28B4);  // lwz r11,10420(r3): register 0x2200
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 4, 25, 27);  // rlwimi r11,r4,4,25,27
    PPC_STORE_U32(ctx.r3 + 0x28B4, ctx.r11);  // stw r11,10420(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x800;  // ori r10,r10,2048
    ctx.r9 = 1;  // li r9,1
    ctx.r9 = Rldicr(ctx.r9, 49, 14);  // sldi r9,r9,49
    ctx.r10 = ctx.r10 | ctx.r9;  // or r10,r10,r9
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A19D8 Device::SetRenderState_TwoSidedStencilMode(r3 device, r4 value):
// bit 7 of 0x2200; the depth update flag.
PPC_FUNC_IMPL(__imp__sub_822A19D8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28B4);  // lwz r11,10420(r3): register 0x2200
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 7, 24, 24);  // rlwimi r11,r4,7,24,24
    PPC_STORE_U32(ctx.r3 + 0x28B4, ctx.r11);  // stw r11,10420(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x800;  // ori r10,r10,2048
    ctx.r9 = 1;  // li r9,1
    ctx.r9 = Rldicr(ctx.r9, 49, 14);  // sldi r9,r9,49
    ctx.r10 = ctx.r10 | ctx.r9;  // or r10,r10,r9
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A1A18 Device::SetRenderState_StencilFunc(r3 device, r4 value): bits
// 8-10 of 0x2200.
PPC_FUNC_IMPL(__imp__sub_822A1A18) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28B4);  // lwz r11,10420(r3): register 0x2200
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 8, 21, 23);  // rlwimi r11,r4,8,21,23
    PPC_STORE_U32(ctx.r3 + 0x28B4, ctx.r11);  // stw r11,10420(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x800;  // ori r10,r10,2048
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A1A48 Device::SetRenderState_StencilFail(r3 device, r4 value): bits
// 11-13 of 0x2200; the depth update flag.
PPC_FUNC_IMPL(__imp__sub_822A1A48) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28B4);  // lwz r11,10420(r3): register 0x2200
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 11, 18, 20);  // rlwimi r11,r4,11,18,20
    PPC_STORE_U32(ctx.r3 + 0x28B4, ctx.r11);  // stw r11,10420(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x800;  // ori r10,r10,2048
    ctx.r9 = 1;  // li r9,1
    ctx.r9 = Rldicr(ctx.r9, 49, 14);  // sldi r9,r9,49
    ctx.r10 = ctx.r10 | ctx.r9;  // or r10,r10,r9
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A1A88 Device::SetRenderState_StencilZFail(r3 device, r4 value): bits
// 17-19 of 0x2200; the depth update flag.
PPC_FUNC_IMPL(__imp__sub_822A1A88) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28B4);  // lwz r11,10420(r3): register 0x2200
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 17, 12, 14);  // rlwimi r11,r4,17,12,14
    PPC_STORE_U32(ctx.r3 + 0x28B4, ctx.r11);  // stw r11,10420(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x800;  // ori r10,r10,2048
    ctx.r9 = 1;  // li r9,1
    ctx.r9 = Rldicr(ctx.r9, 49, 14);  // sldi r9,r9,49
    ctx.r10 = ctx.r10 | ctx.r9;  // or r10,r10,r9
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A1AC8 Device::SetRenderState_StencilPass(r3 device, r4 value): bits
// 14-16 of 0x2200.
PPC_FUNC_IMPL(__imp__sub_822A1AC8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28B4);  // lwz r11,10420(r3): register 0x2200
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 14, 15, 17);  // rlwimi r11,r4,14,15,17
    PPC_STORE_U32(ctx.r3 + 0x28B4, ctx.r11);  // stw r11,10420(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x800;  // ori r10,r10,2048
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A1AF8 Device::SetRenderState_CcwStencilFunc(r3 device, r4 value): bits
// 20-22 of 0x2200.
PPC_FUNC_IMPL(__imp__sub_822A1AF8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28B4);  // lwz r11,10420(r3): register 0x2200
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 20, 9, 11);  // rlwimi r11,r4,20,9,11
    PPC_STORE_U32(ctx.r3 + 0x28B4, ctx.r11);  // stw r11,10420(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x800;  // ori r10,r10,2048
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A1B28 Device::SetRenderState_CcwStencilFail(r3 device, r4 value): bits
// 23-25 of 0x2200; the depth update flag.
PPC_FUNC_IMPL(__imp__sub_822A1B28) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28B4);  // lwz r11,10420(r3): register 0x2200
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 23, 6, 8);  // rlwimi r11,r4,23,6,8
    PPC_STORE_U32(ctx.r3 + 0x28B4, ctx.r11);  // stw r11,10420(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x800;  // ori r10,r10,2048
    ctx.r9 = 1;  // li r9,1
    ctx.r9 = Rldicr(ctx.r9, 49, 14);  // sldi r9,r9,49
    ctx.r10 = ctx.r10 | ctx.r9;  // or r10,r10,r9
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A1B68 Device::SetRenderState_CcwStencilZFail(r3 device, r4 value):
// bits 29-31 of 0x2200; the depth update flag.
PPC_FUNC_IMPL(__imp__sub_822A1B68) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28B4);  // lwz r11,10420(r3): register 0x2200
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 29, 0, 2);  // rlwimi r11,r4,29,0,2
    PPC_STORE_U32(ctx.r3 + 0x28B4, ctx.r11);  // stw r11,10420(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x800;  // ori r10,r10,2048
    ctx.r9 = 1;  // li r9,1
    ctx.r9 = Rldicr(ctx.r9, 49, 14);  // sldi r9,r9,49
    ctx.r10 = ctx.r10 | ctx.r9;  // or r10,r10,r9
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A1BA8 Device::SetRenderState_CcwStencilPass(r3 device, r4 value): bits
// 26-28 of 0x2200.
PPC_FUNC_IMPL(__imp__sub_822A1BA8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28B4);  // lwz r11,10420(r3): register 0x2200
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 26, 3, 5);  // rlwimi r11,r4,26,3,5
    PPC_STORE_U32(ctx.r3 + 0x28B4, ctx.r11);  // stw r11,10420(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x800;  // ori r10,r10,2048
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A1BD8 Device::SetRenderState_StencilRef(r3 device, r4 value): bits 0-7
// of 0x210D.
PPC_FUNC_IMPL(__imp__sub_822A1BD8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2880);  // lwz r11,10368(r3): register 0x210D
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 0, 24, 31);  // rlwimi r11,r4,0,24,31
    PPC_STORE_U32(ctx.r3 + 0x2880, ctx.r11);  // stw r11,10368(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r10,24(r3)
    ctx.r10 = ctx.r10 | 0x200;  // ori r10,r10,512
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r10);  // std r10,24(r3)
}

// sub_822A1BF8 Device::SetRenderState_StencilMask(r3 device, r4 value): bits
// 8-15 of 0x210D.
PPC_FUNC_IMPL(__imp__sub_822A1BF8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2880);  // lwz r11,10368(r3): register 0x210D
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 8, 16, 23);  // rlwimi r11,r4,8,16,23
    PPC_STORE_U32(ctx.r3 + 0x2880, ctx.r11);  // stw r11,10368(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r10,24(r3)
    ctx.r10 = ctx.r10 | 0x200;  // ori r10,r10,512
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r10);  // std r10,24(r3)
}

// sub_822A1C18 Device::SetRenderState_StencilWriteMask(r3 device, r4 value):
// bits 16-23 of 0x210D.
PPC_FUNC_IMPL(__imp__sub_822A1C18) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2880);  // lwz r11,10368(r3): register 0x210D
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 16, 8, 15);  // rlwimi r11,r4,16,8,15
    PPC_STORE_U32(ctx.r3 + 0x2880, ctx.r11);  // stw r11,10368(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r10,24(r3)
    ctx.r10 = ctx.r10 | 0x200;  // ori r10,r10,512
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r10);  // std r10,24(r3)
}

// sub_822A1C38 Device::SetRenderState_CcwStencilRef(r3 device, r4 value): bits
// 0-7 of 0x210C.
PPC_FUNC_IMPL(__imp__sub_822A1C38) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x287C);  // lwz r11,10364(r3): register 0x210C
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 0, 24, 31);  // rlwimi r11,r4,0,24,31
    PPC_STORE_U32(ctx.r3 + 0x287C, ctx.r11);  // stw r11,10364(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r10,24(r3)
    ctx.r10 = ctx.r10 | 0x400;  // ori r10,r10,1024
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r10);  // std r10,24(r3)
}

// sub_822A1C58 Device::SetRenderState_CcwStencilMask(r3 device, r4 value): bits
// 8-15 of 0x210C.
PPC_FUNC_IMPL(__imp__sub_822A1C58) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x287C);  // lwz r11,10364(r3): register 0x210C
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 8, 16, 23);  // rlwimi r11,r4,8,16,23
    PPC_STORE_U32(ctx.r3 + 0x287C, ctx.r11);  // stw r11,10364(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r10,24(r3)
    ctx.r10 = ctx.r10 | 0x400;  // ori r10,r10,1024
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r10);  // std r10,24(r3)
}

// sub_822A1C78 Device::SetRenderState_CcwStencilWriteMask(r3 device, r4 value):
// bits 16-23 of 0x210C.
PPC_FUNC_IMPL(__imp__sub_822A1C78) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x287C);  // lwz r11,10364(r3): register 0x210C
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 16, 8, 15);  // rlwimi r11,r4,16,8,15
    PPC_STORE_U32(ctx.r3 + 0x287C, ctx.r11);  // stw r11,10364(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r10,24(r3)
    ctx.r10 = ctx.r10 | 0x400;  // ori r10,r10,1024
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r10);  // std r10,24(r3)
}

// sub_822A2990 Device::SetRenderState_HiStencilEnable(r3 device, r4 value): bit
// 3 of 0x2203.
PPC_FUNC_IMPL(__imp__sub_822A2990) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28C0);  // lwz r11,10432(r3): register 0x2203
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 3, 28, 28);  // rlwimi r11,r4,3,28,28
    PPC_STORE_U32(ctx.r3 + 0x28C0, ctx.r11);  // stw r11,10432(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x100;  // ori r10,r10,256
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A29C0 Device::SetRenderState_HiStencilWriteEnable(r3 device, r4
// value): bit 2 of 0x2203.
PPC_FUNC_IMPL(__imp__sub_822A29C0) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28C0);  // lwz r11,10432(r3): register 0x2203
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 2, 29, 29);  // rlwimi r11,r4,2,29,29
    PPC_STORE_U32(ctx.r3 + 0x28C0, ctx.r11);  // stw r11,10432(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x100;  // ori r10,r10,256
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A29F0 Device::SetRenderState_HiStencilFunc(r3 device, r4 value): bit 5
// of 0x2203.
PPC_FUNC_IMPL(__imp__sub_822A29F0) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28C0);  // lwz r11,10432(r3): register 0x2203
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 5, 26, 26);  // rlwimi r11,r4,5,26,26
    PPC_STORE_U32(ctx.r3 + 0x28C0, ctx.r11);  // stw r11,10432(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x100;  // ori r10,r10,256
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A2A20 Device::SetRenderState_HiStencilRef(r3 device, r4 value): bits
// 8-15 of 0x2203.
PPC_FUNC_IMPL(__imp__sub_822A2A20) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28C0);  // lwz r11,10432(r3): register 0x2203
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 8, 16, 23);  // rlwimi r11,r4,8,16,23
    PPC_STORE_U32(ctx.r3 + 0x28C0, ctx.r11);  // stw r11,10432(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x100;  // ori r10,r10,256
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}
