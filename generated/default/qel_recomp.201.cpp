// Translated functions: the graphics device's twenty sampler-state setters
// (sub_822A2A70 to sub_822A33F0). Each takes r3 = device, r4 = sampler, r5 =
// value, edits fetch constant r4 at r3 + 0x400 + 24 r4 and ORs its dirty bit,
// 0x8000000000000000 >> (r4 + 20), into dirty word 0 at +0x10. The two bias
// setters are scalar floating-point code and clear the flush bits on entry.
#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

uint64_t Srd(uint64_t rs, uint64_t rb) {
    const uint32_t n = static_cast<uint32_t>(rb) & 0x7F;
    return n >= 64 ? 0 : rs >> n;
}

// mulli r11,r4,24; add r11,r11,r3: the fetch constant (its words at +0x400).
void FetchConstant(PPCContext& ctx) {
    ctx.r11 = Low(ctx.r4 * 24);
    ctx.r11 = Low(ctx.r11 + ctx.r3);
}

// li r8,1; rldicr r8,r8,63,0; addi r7,r4,20; srd r8,r8,r7; ld r9,16(r3);
// or r9,r9,r8; std r9,16(r3).
void MarkFetchConstant(PPCContext& ctx, uint8_t* base) {
    ctx.r8 = 1;
    ctx.r8 = Rldicr(ctx.r8, 63, 0);
    ctx.r7 = Low(ctx.r4 + 20);
    ctx.r8 = Srd(ctx.r8, ctx.r7);
    ctx.r9 = PPC_LOAD_U64(Low(ctx.r3 + 0x10));
    ctx.r9 = ctx.r9 | ctx.r8;
    PPC_STORE_U64(Low(ctx.r3 + 0x10), ctx.r9);
}

// lwz r10,d(r11); rlwimi r10,r5,sh,mb,me; stw r10,d(r11); then the dirty bit.
void InsertField(PPCContext& ctx, uint8_t* base, uint32_t d, uint32_t sh, uint32_t mb, uint32_t me) {
    FetchConstant(ctx);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11 + d));
    ctx.r10 = Rlwimi(ctx.r10, ctx.r5, sh, mb, me);
    PPC_STORE_U32(Low(ctx.r11 + d), Low(ctx.r10));
    MarkFetchConstant(ctx, base);
}

// The volume filter bits, F4 bits 0-1, from the Z byte (r4 + 0x2DE2) and bit
// 0 of both 2D filters in F3; r11 = the fetch constant.
void VolumeFilters(PPCContext& ctx, uint8_t* base) {
    ctx.r6 = Low(ctx.r4 + ctx.r3);
    ctx.r6 = PPC_LOAD_U8(Low(ctx.r6 + 0x2DE2));        // z
    ctx.r7 = Rlwinm(ctx.r6, 30, 2, 31);                // s = z >> 2
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r11 + 0x40C));       // F3
    ctx.r8 = Rlwinm(ctx.r9, 12, 30, 30);               // F3 bit 21 into bit 1
    ctx.r9 = Rlwinm(ctx.r9, 13, 31, 31);               // F3 bit 19 into bit 0
    ctx.r8 = ctx.r8 | ctx.r9;                          // d
    ctx.r9 = Low(ctx.r7 - 1);                          // addi r9,r7,-1
    ctx.r9 = ctx.r9 & ctx.r8;
    ctx.r7 = Low(0u - Low(ctx.r7));                    // neg
    ctx.r7 = ctx.r7 & ctx.r6;
    ctx.r9 = Low(ctx.r9 + ctx.r7);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11 + 0x410));
    ctx.r10 = Rlwimi(ctx.r10, ctx.r9, 0, 30, 31);
    PPC_STORE_U32(Low(ctx.r11 + 0x410), Low(ctx.r10));
}

// The Z byte ANDed with `keep` and ORed with the value shifted by `sh`.
void ZFilter(PPCContext& ctx, uint8_t* base, uint32_t keep, uint32_t sh) {
    ctx.r10 = Low(ctx.r4 + ctx.r3);
    ctx.r9 = PPC_LOAD_U8(Low(ctx.r10 + 0x2DE2));
    ctx.r9 = ctx.r9 & keep;                            // andi.
    ctx.r8 = Rlwinm(ctx.r5, sh, 0, 31 - sh);           // slwi
    ctx.r9 = ctx.r9 | ctx.r8;
    PPC_STORE_U8(Low(ctx.r10 + 0x2DE2), static_cast<uint8_t>(ctx.r9));
    FetchConstant(ctx);
    VolumeFilters(ctx, base);
    MarkFetchConstant(ctx, base);
}

// A bias: the value's bits as a float times the title's scale, truncated to
// a 64-bit integer through the stack, inserted under the mask.
void Bias(PPCContext& ctx, uint8_t* base, uint32_t scale, uint32_t d, uint32_t sh, uint32_t mb, uint32_t me) {
    EnterScalar(ctx);
    PPC_STORE_U32(Low(ctx.r1) - 16, Low(ctx.r5));      // stw r5,-16(r1)
    ctx.f0 = Lfs(base, Low(ctx.r1) - 16);
    ctx.f13 = Lfs(base, scale);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    ctx.f0 = Fctidz(ctx.f0);
    PPC_STORE_F64(Low(ctx.r1) - 8, ctx.f0);            // stfd f0,-8(r1)
    ctx.r5 = PPC_LOAD_U64(Low(ctx.r1) - 8);            // ld r5,-8(r1)
    InsertField(ctx, base, d, sh, mb, me);
}

// A 2D filter: r5 = value, `other` the other direction's anisotropy bit in
// F4 (PowerPC bit number), `own` this direction's, `field` the 2-bit field's
// first PowerPC bit, `a_shift` where the anisotropy enters m.
void Filter(PPCContext& ctx, uint8_t* base, uint32_t other, uint32_t own, uint32_t field, uint32_t a_shift) {
    FetchConstant(ctx);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11 + 0x410));      // F4
    ctx.r9 = Rlwinm(ctx.r10, other + 1, 31, 31);       // X
    ctx.r8 = Rlwinm(ctx.r5, 30, 2, 31);                // value >> 2
    ctx.r9 = ctx.r9 | ctx.r8;
    ctx.r9 = Low(0u - Low(ctx.r9));                    // neg
    ctx.r7 = Low(ctx.r4 + ctx.r3);
    ctx.r7 = PPC_LOAD_U8(Low(ctx.r7 + 0x2D94));        // MaxAnisotropy byte
    ctx.r7 = Rlwinm(ctx.r7, 2, 0, 29);
    ctx.r6 = 0x82010000u;                              // lis r6,-32255
    ctx.r6 = Low(ctx.r6 + ctx.r7);
    ctx.r7 = PPC_LOAD_U8(Low(ctx.r6 + 0x362B));        // the table word's low byte
    ctx.r7 = ctx.r7 & ctx.r9;                          // A
    ctx.r10 = Rlwimi(ctx.r10, ctx.r5, (61 - own) & 31, own, own);  // bit 2 of the value
    PPC_STORE_U32(Low(ctx.r11 + 0x410), Low(ctx.r10));
    ctx.r9 = ctx.r5 | ctx.r8;
    ctx.r7 = Rlwinm(ctx.r7, a_shift, 0, 31 - a_shift);
    ctx.r9 = ctx.r9 | ctx.r7;                          // m
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11 + 0x40C));      // F3
    ctx.r10 = Rlwimi(ctx.r10, ctx.r9, 31 - (field + 1), field, field + 1);
    ctx.r10 = Rlwimi(ctx.r10, ctx.r9, (25 - a_shift) & 31, 4, 6);  // m bits a..a+2 into bits 25-27
    PPC_STORE_U32(Low(ctx.r11 + 0x40C), Low(ctx.r10));
    VolumeFilters(ctx, base);
    MarkFetchConstant(ctx, base);
}

}  // namespace

// Device::SetSamplerState_MinFilter (0x822A2A70): F4 bit 11, F3 bits 21-22
// and the anisotropy.
PPC_FUNC_IMPL(__imp__sub_822A2A70) { Filter(ctx, base, 21, 20, 9, 4); }

// Device::SetSamplerState_MinFilterZ (0x822A2B60): Z byte bit 1.
PPC_FUNC_IMPL(__imp__sub_822A2B60) { ZFilter(ctx, base, 0xFD, 1); }

// Device::SetSamplerState_MagFilter (0x822A2BF8): F4 bit 10, F3 bits 19-20
// and the anisotropy.
PPC_FUNC_IMPL(__imp__sub_822A2BF8) { Filter(ctx, base, 20, 21, 11, 6); }

// Device::SetSamplerState_MagFilterZ (0x822A2CE8): Z byte bit 0.
PPC_FUNC_IMPL(__imp__sub_822A2CE8) { ZFilter(ctx, base, 0xFE, 0); }

// Device::SetSamplerState_MipFilter (0x822A2D80): F3 bits 23-24.
PPC_FUNC_IMPL(__imp__sub_822A2D80) { InsertField(ctx, base, 0x40C, 23, 7, 8); }

// Device::SetSamplerState_SeparateZFilterEnable (0x822A2DD8): Z byte bit 2.
PPC_FUNC_IMPL(__imp__sub_822A2DD8) { ZFilter(ctx, base, 0xFB, 2); }

// Device::SetSamplerState_MaxAnisotropy (0x822A2E70): the byte; with either
// 2D filter anisotropic, F3 bits 25-27 from the title's table.
PPC_FUNC_IMPL(__imp__sub_822A2E70) {
    ctx.r10 = Low(ctx.r4 + ctx.r3);
    PPC_STORE_U8(Low(ctx.r10 + 0x2D94), static_cast<uint8_t>(ctx.r5));
    FetchConstant(ctx);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11 + 0x410));
    ctx.r10 = Rlwinm(ctx.r10, 0, 20, 21);              // andi. 0xC00
    if (Low(ctx.r10) == 0) return;
    ctx.r9 = Rlwinm(ctx.r5, 2, 0, 29);
    ctx.r8 = 0x82010000u;
    ctx.r8 = Low(ctx.r8 + ctx.r9);
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r8 + 0x3628));
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11 + 0x40C));
    ctx.r10 = Rlwimi(ctx.r10, ctx.r9, 25, 4, 6);
    PPC_STORE_U32(Low(ctx.r11 + 0x40C), Low(ctx.r10));
    MarkFetchConstant(ctx, base);
}

// Device::SetSamplerState_AnisotropyBias (0x822A2EE8): F5 bits 5-8, the
// value times the scale at 0x82000F18.
PPC_FUNC_IMPL(__imp__sub_822A2EE8) { Bias(ctx, base, 0x82000F18u, 0x414, 5, 23, 26); }

// Device::SetSamplerState_MipMapLodBias (0x822A2F90): F4 bits 12-21, the
// value times the scale at 0x820029CC.
PPC_FUNC_IMPL(__imp__sub_822A2F90) { Bias(ctx, base, 0x820029CCu, 0x410, 12, 10, 19); }

// Device::SetSamplerState_MaxMipLevel (0x822A3030): the byte; with a texture
// bound, F4 bits 2-5 = the larger of the value and the texture's level.
PPC_FUNC_IMPL(__imp__sub_822A3030) {
    ctx.r10 = Rlwinm(ctx.r4, 2, 0, 29);
    ctx.r10 = Low(ctx.r10 + ctx.r3);
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r10 + 0x3000));
    ctx.r10 = Low(ctx.r4 + ctx.r3);
    PPC_STORE_U8(Low(ctx.r10 + 0x2DAE), static_cast<uint8_t>(ctx.r5));
    if (Low(ctx.r9) == 0) return;
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r9 + 44));
    ctx.r9 = Rlwinm(ctx.r9, 30, 28, 31);
    if (Low(ctx.r5) < Low(ctx.r9)) ctx.r5 = ctx.r9;    // cmplw; bge; mr
    InsertField(ctx, base, 0x410, 2, 26, 29);
}

// Device::SetSamplerState_MinMipLevel (0x822A30B0): the byte; with a texture
// bound, F4 bits 6-9 = the smaller of the value and the texture's level.
PPC_FUNC_IMPL(__imp__sub_822A30B0) {
    ctx.r10 = Rlwinm(ctx.r4, 2, 0, 29);
    ctx.r10 = Low(ctx.r10 + ctx.r3);
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r10 + 0x3000));
    ctx.r10 = Low(ctx.r4 + ctx.r3);
    PPC_STORE_U8(Low(ctx.r10 + 0x2DC8), static_cast<uint8_t>(ctx.r5));
    if (Low(ctx.r9) == 0) return;
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r9 + 44));
    ctx.r9 = Rlwinm(ctx.r9, 26, 28, 31);
    if (Low(ctx.r9) < Low(ctx.r5)) ctx.r5 = ctx.r9;
    InsertField(ctx, base, 0x410, 6, 22, 25);
}

// Device::SetSamplerState_BorderColor (0x822A3130): F5 bits 0-1 = 1 for a
// non-zero value.
PPC_FUNC_IMPL(__imp__sub_822A3130) {
    ctx.r5 = Cntlzw(ctx.r5);                           // 32 only for zero
    ctx.r5 = Rlwinm(ctx.r5, 27, 31, 31);               // 1 for zero
    ctx.r5 = ctx.r5 ^ 1;                               // xori
    InsertField(ctx, base, 0x414, 0, 30, 31);
}

// Device::SetSamplerState_AddressU/V/W (0x822A31A0, 0x822A31F0, 0x822A3240):
// F0 bits 10-12, 13-15, 16-18.
PPC_FUNC_IMPL(__imp__sub_822A31A0) { InsertField(ctx, base, 0x400, 10, 19, 21); }
PPC_FUNC_IMPL(__imp__sub_822A31F0) { InsertField(ctx, base, 0x400, 13, 16, 18); }
PPC_FUNC_IMPL(__imp__sub_822A3240) { InsertField(ctx, base, 0x400, 16, 13, 15); }

// Device::SetSamplerState_TrilinearThreshold (0x822A3290): F5 bits 3-4.
PPC_FUNC_IMPL(__imp__sub_822A3290) { InsertField(ctx, base, 0x414, 3, 27, 28); }

// Device::SetSamplerState_HGradientExpBias (0x822A32E8): F4 bits 22-26.
PPC_FUNC_IMPL(__imp__sub_822A32E8) { InsertField(ctx, base, 0x410, 22, 5, 9); }

// Device::SetSamplerState_VGradientExpBias (0x822A3340): F4 bits 27-31.
PPC_FUNC_IMPL(__imp__sub_822A3340) { InsertField(ctx, base, 0x410, 27, 0, 4); }

// Device::SetSamplerState_WhiteBorderColorW (0x822A3398): F5 bit 2.
PPC_FUNC_IMPL(__imp__sub_822A3398) { InsertField(ctx, base, 0x414, 2, 29, 29); }

// Device::SetSamplerState_PointBorderEnable (0x822A33F0): F1 bit 11 = 1 for
// a zero value.
PPC_FUNC_IMPL(__imp__sub_822A33F0) {
    ctx.r5 = Cntlzw(ctx.r5);
    ctx.r5 = Rlwinm(ctx.r5, 27, 31, 31);
    InsertField(ctx, base, 0x404, 11, 20, 20);
}
