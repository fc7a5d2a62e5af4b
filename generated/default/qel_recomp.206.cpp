// Translated functions: the alpha-test, rasterisation and clipping
// render-state setters of the graphics device: fields of 0x2202 and 0x2205,
// the alpha reference, the depth bias, clip planes, the viewport enable and
// the guard and discard bands. The float states run as scalar code: the flush
// bits are cleared on entry.
#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

// lis r11,-32256: the title's constants page.
constexpr uint64_t kConstants = 0xFFFFFFFF82000000ull;

}  // namespace

// sub_822A1728 Device::SetRenderState_AlphaRef(r3 device, r4 value): the value
// as an unsigned integer converted to float, times the float at 0x82002200,
// is register 0x210E.
PPC_FUNC_IMPL(__imp__sub_822A1728) {
    EnterScalar(ctx);
    ctx.r11 = ctx.r4 & 0xFFFFFFFFull;  // clrldi r11,r4,32
    PPC_STORE_U64(ctx.r1 - 16, ctx.r11);  // std r11,-16(r1)
    ctx.f0 = PPC_LOAD_F64(ctx.r1 - 16);  // lfd f0,-16(r1)
    ctx.f0 = Fcfid(ctx.f0);  // fcfid f0,f0
    ctx.f0 = Frsp(ctx.f0);  // frsp f0,f0
    ctx.r10 = kConstants;  // lis r10,-32256
    ctx.f13 = Lfs(base, ctx.r10 + 0x2200);  // lfs f13,8704(r10)
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);  // fmuls f0,f0,f13
    Stfs(base, ctx.r3 + 0x2884, ctx.f0);  // stfs f0,10372(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r10,24(r3)
    ctx.r10 = ctx.r10 | 0x100;  // ori r10,r10,256
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r10);  // std r10,24(r3)
}

// sub_822A1C98 Device::SetRenderState_ClipPlaneEnable(r3 device, r4 value):
// 0x200D = 0x1000 for a non-zero value, else 0; 0x2204 bits 0-5 cleared and
// the whole value OR-ed in.
PPC_FUNC_IMPL(__imp__sub_822A1C98) {
    ctx.r11 = Cntlzw(ctx.r4);  // cntlzw r11,r4
    ctx.r11 = Rlwinm(ctx.r11, 27, 31, 31);  // rlwinm r11,r11,27,31,31: 1 for a zero value
    ctx.r11 = ctx.r11 ^ 1;  // xori r11,r11,1
    ctx.r11 = Rlwinm(ctx.r11, 12, 0, 19);  // slwi r11,r11,12
    PPC_STORE_U32(ctx.r3 + 0x2834, ctx.r11);  // stw r11,10292(r3)
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 0x28C4);  // lwz r10,10436(r3)
    ctx.r10 = Rlwinm(ctx.r10, 0, 0, 25);  // rlwinm r10,r10,0,0,25
    ctx.r10 = ctx.r10 | ctx.r4;  // or r10,r10,r4
    PPC_STORE_U32(ctx.r3 + 0x28C4, ctx.r10);  // stw r10,10436(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r9,16(r3)
    ctx.r9 = ctx.r9 | 0x80;  // ori r9,r9,128
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r9);  // std r9,16(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r9,24(r3)
    ctx.r9 = ctx.r9 | 0x2000000;  // oris r9,r9,512
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r9);  // std r9,24(r3)
}

// sub_822A2430 Device::SetRenderState_ViewportEnable(r3 device, r4 value):
// 0x2206 = 0x43F for a non-zero value, else 0x400; 0x2204 bit 16 = 1 for a
// zero value, else 0.
PPC_FUNC_IMPL(__imp__sub_822A2430) {
    Cmplw(ctx.cr6, static_cast<uint32_t>(ctx.r4), 0);  // cmplwi cr6,r4,0
    ctx.r11 = 1087;  // li r11,1087
    if (ctx.cr6.eq) ctx.r11 = 1024;  // li r11,1024
    PPC_STORE_U32(ctx.r3 + 0x28CC, ctx.r11);  // stw r11,10444(r3)
    ctx.r10 = Cntlzw(ctx.r4);  // cntlzw r10,r4
    ctx.r10 = Rlwinm(ctx.r10, 27, 31, 31);  // rlwinm r10,r10,27,31,31
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + 0x28C4);  // lwz r9,10436(r3)
    ctx.r9 = Rlwimi(ctx.r9, ctx.r10, 16, 15, 15);  // rlwimi r9,r10,16,15,15
    PPC_STORE_U32(ctx.r3 + 0x28C4, ctx.r9);  // stw r9,10436(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0xA0;  // ori r10,r10,160
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A1CF0 Device::SetRenderState_SlopeScaleDepthBias(r3 device, r4
// value): s = the float at 0x820021EC times the value as a float, stored as
// 0x2380 and 0x2382; 0x2205 bit 11 = s or 0x2381 differs from the float at
// 0x82000A34, bit 12 = s or 0x2383 differs from it (a NaN differs).
PPC_FUNC_IMPL(__imp__sub_822A1CF0) {
    EnterScalar(ctx);
    PPC_STORE_U32(ctx.r1 - 16, ctx.r4);  // stw r4,-16(r1)
    ctx.f0 = Lfs(base, ctx.r1 - 16);  // lfs f0,-16(r1)
    ctx.r11 = kConstants;  // lis r11,-32256
    ctx.f13 = Lfs(base, ctx.r11 + 0x21EC);  // lfs f13,8684(r11)
    ctx.f0 = Fmuls(ctx.f13, ctx.f0);  // fmuls f0,f13,f0
    Stfs(base, ctx.r3 + 0x29D0, ctx.f0);  // stfs f0,10704(r3)
    Stfs(base, ctx.r3 + 0x29D8, ctx.f0);  // stfs f0,10712(r3)
    ctx.f12 = Lfs(base, ctx.r11 + 0x0A34);  // lfs f12,2612(r11)
    ctx.f11 = Lfs(base, ctx.r3 + 0x29D4);  // lfs f11,10708(r3)
    ctx.f10 = Lfs(base, ctx.r3 + 0x29DC);  // lfs f10,10716(r3)
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 0x28C8);  // lwz r10,10440(r3)
    ctx.r10 = Rlwinm(ctx.r10, 0, 21, 18);  // rlwinm r10,r10,0,21,18: bits 11 and 12 cleared
    Fcmpu(ctx.cr6, ctx.f0, ctx.f12);  // fcmpu cr6,f0,f12
    if (!ctx.cr6.eq) {
        ctx.r10 = ctx.r10 | 0x1800;  // ori r10,r10,6144
    } else {
        Fcmpu(ctx.cr7, ctx.f11, ctx.f12);  // fcmpu cr7,f11,f12
        if (!ctx.cr7.eq) ctx.r10 = ctx.r10 | 0x800;  // ori r10,r10,2048
        Fcmpu(ctx.cr7, ctx.f10, ctx.f12);  // fcmpu cr7,f10,f12
        if (!ctx.cr7.eq) ctx.r10 = ctx.r10 | 0x1000;  // ori r10,r10,4096
    }
    PPC_STORE_U32(ctx.r3 + 0x28C8, ctx.r10);  // stw r10,10440(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r9,16(r3)
    ctx.r9 = ctx.r9 | 0x40;  // ori r9,r9,64
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r9);  // std r9,16(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x20);  // ld r9,32(r3)
    ctx.r8 = 5;  // li r8,5
    ctx.r8 = Rldicr(ctx.r8, 43, 20);  // sldi r8,r8,43
    ctx.r9 = ctx.r9 | ctx.r8;  // or r9,r9,r8
    PPC_STORE_U64(ctx.r3 + 0x20, ctx.r9);  // std r9,32(r3)
}

// sub_822A1DB8 Device::SetRenderState_DepthBias(r3 device, r4 value): the
// value unscaled as 0x2381 and 0x2383; 0x2205 bit 11 = 0x2380 or the value
// differs from the float at 0x82000A34, bit 12 = 0x2382 or the value differs
// from it (a NaN differs).
PPC_FUNC_IMPL(__imp__sub_822A1DB8) {
    EnterScalar(ctx);
    PPC_STORE_U32(ctx.r3 + 0x29D4, ctx.r4);  // stw r4,10708(r3)
    PPC_STORE_U32(ctx.r3 + 0x29DC, ctx.r4);  // stw r4,10716(r3)
    PPC_STORE_U32(ctx.r1 - 16, ctx.r4);  // stw r4,-16(r1)
    ctx.f0 = Lfs(base, ctx.r1 - 16);  // lfs f0,-16(r1)
    ctx.r11 = kConstants;  // lis r11,-32256
    ctx.f12 = Lfs(base, ctx.r11 + 0x0A34);  // lfs f12,2612(r11)
    ctx.f11 = Lfs(base, ctx.r3 + 0x29D0);  // lfs f11,10704(r3)
    ctx.f10 = Lfs(base, ctx.r3 + 0x29D8);  // lfs f10,10712(r3)
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 0x28C8);  // lwz r10,10440(r3)
    ctx.r10 = Rlwinm(ctx.r10, 0, 21, 18);  // rlwinm r10,r10,0,21,18
    Fcmpu(ctx.cr6, ctx.f0, ctx.f12);  // fcmpu cr6,f0,f12
    if (!ctx.cr6.eq) {
        ctx.r10 = ctx.r10 | 0x1800;  // ori r10,r10,6144
    } else {
        Fcmpu(ctx.cr7, ctx.f11, ctx.f12);  // fcmpu cr7,f11,f12
        if (!ctx.cr7.eq) ctx.r10 = ctx.r10 | 0x800;  // ori r10,r10,2048
        Fcmpu(ctx.cr7, ctx.f10, ctx.f12);  // fcmpu cr7,f10,f12
        if (!ctx.cr7.eq) ctx.r10 = ctx.r10 | 0x1000;  // ori r10,r10,4096
    }
    PPC_STORE_U32(ctx.r3 + 0x28C8, ctx.r10);  // stw r10,10440(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r9,16(r3)
    ctx.r9 = ctx.r9 | 0x40;  // ori r9,r9,64
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r9);  // std r9,16(r3)
    ctx.r9 = PPC_LOAD_U64(ctx.r3 + 0x20);  // ld r9,32(r3)
    ctx.r8 = 5;  // li r8,5
    ctx.r8 = Rldicr(ctx.r8, 42, 21);  // sldi r8,r8,42
    ctx.r9 = ctx.r9 | ctx.r8;  // or r9,r9,r8
    PPC_STORE_U64(ctx.r3 + 0x20, ctx.r9);  // std r9,32(r3)
}

// sub_822A1260 Device::SetRenderState_CullMode(r3 device, r4 value): bits 0-2
// of 0x2205.
PPC_FUNC_IMPL(__imp__sub_822A1260) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28C8);  // lwz r11,10440(r3): register 0x2205
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 0, 29, 31);  // rlwimi r11,r4,0,29,31
    PPC_STORE_U32(ctx.r3 + 0x28C8, ctx.r11);  // stw r11,10440(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x40;  // ori r10,r10,64
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A1290 Device::SetRenderState_FillMode(r3 device, r4 value): bits 3-10
// of 0x2205.
PPC_FUNC_IMPL(__imp__sub_822A1290) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28C8);  // lwz r11,10440(r3): register 0x2205
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 3, 21, 28);  // rlwimi r11,r4,3,21,28
    PPC_STORE_U32(ctx.r3 + 0x28C8, ctx.r11);  // stw r11,10440(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x40;  // ori r10,r10,64
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A12C0 Device::SetRenderState_AlphaTestEnable(r3 device, r4 value): bit
// 3 of 0x2202; the alpha-test update flag.
PPC_FUNC_IMPL(__imp__sub_822A12C0) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28BC);  // lwz r11,10428(r3): register 0x2202
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 3, 28, 28);  // rlwimi r11,r4,3,28,28
    PPC_STORE_U32(ctx.r3 + 0x28BC, ctx.r11);  // stw r11,10428(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x200;  // ori r10,r10,512
    ctx.r9 = 1;  // li r9,1
    ctx.r9 = Rldicr(ctx.r9, 50, 13);  // sldi r9,r9,50
    ctx.r10 = ctx.r10 | ctx.r9;  // or r10,r10,r9
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A1790 Device::SetRenderState_AlphaFunc(r3 device, r4 value): bits 0-2
// of 0x2202.
PPC_FUNC_IMPL(__imp__sub_822A1790) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28BC);  // lwz r11,10428(r3): register 0x2202
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 0, 29, 31);  // rlwimi r11,r4,0,29,31
    PPC_STORE_U32(ctx.r3 + 0x28BC, ctx.r11);  // stw r11,10428(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x200;  // ori r10,r10,512
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A1E60 Device::SetRenderState_MultiSampleAntiAlias(r3 device, r4
// value): bit 15 of 0x2205.
PPC_FUNC_IMPL(__imp__sub_822A1E60) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28C8);  // lwz r11,10440(r3): register 0x2205
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 15, 16, 16);  // rlwimi r11,r4,15,16,16
    PPC_STORE_U32(ctx.r3 + 0x28C8, ctx.r11);  // stw r11,10440(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x40;  // ori r10,r10,64
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A27E8 Device::SetRenderState_HalfPixelOffset(r3 device, r4 value): bit
// 0 of 0x2302.
PPC_FUNC_IMPL(__imp__sub_822A27E8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2940);  // lwz r11,10560(r3): register 0x2302
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 0, 31, 31);  // rlwimi r11,r4,0,31,31
    PPC_STORE_U32(ctx.r3 + 0x2940, ctx.r11);  // stw r11,10560(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x20);  // ld r10,32(r3)
    ctx.r9 = 1;  // li r9,1
    ctx.r9 = Rldicr(ctx.r9, 35, 28);  // sldi r9,r9,35
    ctx.r10 = ctx.r10 | ctx.r9;  // or r10,r10,r9
    PPC_STORE_U64(ctx.r3 + 0x20, ctx.r10);  // std r10,32(r3)
}

// sub_822A2820 Device::SetRenderState_PrimitiveResetEnable(r3 device, r4
// value): bit 21 of 0x2205.
PPC_FUNC_IMPL(__imp__sub_822A2820) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28C8);  // lwz r11,10440(r3): register 0x2205
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 21, 10, 10);  // rlwimi r11,r4,21,10,10
    PPC_STORE_U32(ctx.r3 + 0x28C8, ctx.r11);  // stw r11,10440(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x40;  // ori r10,r10,64
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A2870 Device::SetRenderState_AlphaToMaskEnable(r3 device, r4 value):
// bit 4 of 0x2202.
PPC_FUNC_IMPL(__imp__sub_822A2870) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28BC);  // lwz r11,10428(r3): register 0x2202
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 4, 27, 27);  // rlwimi r11,r4,4,27,27
    PPC_STORE_U32(ctx.r3 + 0x28BC, ctx.r11);  // stw r11,10428(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x200;  // ori r10,r10,512
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A28A0 Device::SetRenderState_AlphaToMaskOffsets(r3 device, r4 value):
// bits 24-31 of 0x2202.
PPC_FUNC_IMPL(__imp__sub_822A28A0) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x28BC);  // lwz r11,10428(r3): register 0x2202
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 24, 0, 7);  // rlwimi r11,r4,24,0,7
    PPC_STORE_U32(ctx.r3 + 0x28BC, ctx.r11);  // stw r11,10428(r3)
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x10);  // ld r10,16(r3)
    ctx.r10 = ctx.r10 | 0x200;  // ori r10,r10,512
    PPC_STORE_U64(ctx.r3 + 0x10, ctx.r10);  // std r10,16(r3)
}

// sub_822A2850 Device::SetRenderState_PrimitiveResetIndex(r3 device, r4 value): 0x2103 = value.
PPC_FUNC_IMPL(__imp__sub_822A2850) {
    PPC_STORE_U32(ctx.r3 + 0x2858, ctx.r4);  // stw r4,10328(r3): register 0x2103
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x18);  // ld r10,24(r3)
    ctx.r10 = ctx.r10 | 0x80000;  // oris r10,r10,8
    PPC_STORE_U64(ctx.r3 + 0x18, ctx.r10);  // std r10,24(r3)
}

// sub_822A1E90 Device::SetRenderState_MultiSampleMask(r3 device, r4 value): 0x2312 = the value's low half.
PPC_FUNC_IMPL(__imp__sub_822A1E90) {
    ctx.r11 = Rlwinm(ctx.r4, 0, 16, 31);  // clrlwi r11,r4,16
    PPC_STORE_U32(ctx.r3 + 0x2980, ctx.r11);  // stw r11,10624(r3): register 0x2312
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x20);  // ld r10,32(r3)
    ctx.r10 = ctx.r10 | 0x80000;  // oris r10,r10,8
    PPC_STORE_U64(ctx.r3 + 0x20, ctx.r10);  // std r10,32(r3)
}

// sub_822A28D8 Device::SetRenderState_GuardBandX(r3 device, r4 value): 0x2305 = the value's float bits.
PPC_FUNC_IMPL(__imp__sub_822A28D8) {
    EnterScalar(ctx);
    PPC_STORE_U32(ctx.r3 + 0x294C, ctx.r4);  // stw r4,10572(r3): register 0x2305
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x20);  // ld r10,32(r3)
    ctx.r9 = 1;  // li r9,1
    ctx.r9 = Rldicr(ctx.r9, 32, 31);  // sldi r9,r9,32
    ctx.r10 = ctx.r10 | ctx.r9;  // or r10,r10,r9
    PPC_STORE_U64(ctx.r3 + 0x20, ctx.r10);  // std r10,32(r3)
}

// sub_822A2908 Device::SetRenderState_GuardBandY(r3 device, r4 value): 0x2303 = the value's float bits.
PPC_FUNC_IMPL(__imp__sub_822A2908) {
    EnterScalar(ctx);
    PPC_STORE_U32(ctx.r3 + 0x2944, ctx.r4);  // stw r4,10564(r3): register 0x2303
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x20);  // ld r10,32(r3)
    ctx.r9 = 1;  // li r9,1
    ctx.r9 = Rldicr(ctx.r9, 34, 29);  // sldi r9,r9,34
    ctx.r10 = ctx.r10 | ctx.r9;  // or r10,r10,r9
    PPC_STORE_U64(ctx.r3 + 0x20, ctx.r10);  // std r10,32(r3)
}

// sub_822A2938 Device::SetRenderState_DiscardBandX(r3 device, r4 value): 0x2306 = the value's float bits.
PPC_FUNC_IMPL(__imp__sub_822A2938) {
    EnterScalar(ctx);
    PPC_STORE_U32(ctx.r3 + 0x2950, ctx.r4);  // stw r4,10576(r3): register 0x2306
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x20);  // ld r10,32(r3)
    ctx.r10 = ctx.r10 | 0x80000000;  // oris r10,r10,32768
    PPC_STORE_U64(ctx.r3 + 0x20, ctx.r10);  // std r10,32(r3)
}

// sub_822A2960 Device::SetRenderState_DiscardBandY(r3 device, r4 value): 0x2304 = the value's float bits.
PPC_FUNC_IMPL(__imp__sub_822A2960) {
    EnterScalar(ctx);
    PPC_STORE_U32(ctx.r3 + 0x2948, ctx.r4);  // stw r4,10568(r3): register 0x2304
    ctx.r10 = PPC_LOAD_U64(ctx.r3 + 0x20);  // ld r10,32(r3)
    ctx.r9 = 1;  // li r9,1
    ctx.r9 = Rldicr(ctx.r9, 33, 30);  // sldi r9,r9,33
    ctx.r10 = ctx.r10 | ctx.r9;  // or r10,r10,r9
    PPC_STORE_U64(ctx.r3 + 0x20, ctx.r10);  // std r10,32(r3)
}
