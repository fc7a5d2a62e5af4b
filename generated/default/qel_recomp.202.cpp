// Translated functions: the graphics device's shader constants
// (sub_822A81F8, sub_822A8308, sub_822A8470). The float constants move as
// the processor's vector loads and stores move them: each source constant
// through lvlx/lvrx (any alignment), each store through stvx (the address
// rounded down to 16), four at a time and then one at a time.
#include "qel_pch.h"

#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// lvlx: the bytes from ea to the end of its 16-byte block, left-justified.
void Lvlx(PPCVRegister& v, uint8_t* base, uint32_t ea) {
    const uint32_t n = 16 - (ea & 15);
    for (uint32_t i = 0; i < 16; ++i) v.u8[15 - i] = i < n ? PPC_LOAD_U8(ea + i) : 0;
}
// lvrx: the bytes of ea's block before ea, right-justified.
void Lvrx(PPCVRegister& v, uint8_t* base, uint32_t ea) {
    const uint32_t n = ea & 15;
    const uint32_t block = ea & ~15u;
    for (uint32_t i = 0; i < 16; ++i) v.u8[15 - i] = i >= 16 - n ? PPC_LOAD_U8(block + i - (16 - n)) : 0;
}
void Vor(PPCVRegister& d, const PPCVRegister& a, const PPCVRegister& b) {
    for (int i = 0; i < 16; ++i) d.u8[i] = a.u8[i] | b.u8[i];
}

// One constant: lvlx v, 0, r4; lvrx v', r4 + 16; vor.
void LoadConstant(PPCContext& ctx, uint8_t* base, int reg, uint32_t ea) {
    Lvlx(ctx.v[reg], base, ea);
    Lvrx(ctx.v[reg + 8], base, ea + 16);
    Vor(ctx.v[reg], ctx.v[reg], ctx.v[reg + 8]);
}

// The copy: r3 = destination, r4 = source, r5 = count.
void CopyConstants(PPCContext& ctx, uint8_t* base) {
    while (Low(ctx.r5) >= 4) {  // cmplwi cr6,r5,4; blt
        for (int i = 0; i < 4; ++i) LoadConstant(ctx, base, i, Low(ctx.r4 + 16 * i));
        for (int i = 0; i < 4; ++i) PPC_STORE_V128(Low(ctx.r3 + 16 * i), ctx.v[i]);
        ctx.r4 = Low(ctx.r4 + 64);
        ctx.r3 = Low(ctx.r3 + 64);
        ctx.r5 = Low(ctx.r5 - 4);
    }
    while (Low(ctx.r5) != 0) {
        LoadConstant(ctx, base, 0, Low(ctx.r4));
        PPC_STORE_V128(Low(ctx.r3), ctx.v[0]);
        ctx.r4 = Low(ctx.r4 + 16);
        ctx.r3 = Low(ctx.r3 + 16);
        ctx.r5 = Low(ctx.r5 - 1);
    }
}

// r3 = device, r4 = start, r5 = source, r6 = count, r7 = mask: the copy to
// `constants` + 16 x start, the mask ORed into the dirty word at `dirty`.
void SetFloatConstants(PPCContext& ctx, uint8_t* base, uint32_t constants, uint32_t dirty) {
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = Rlwinm(ctx.r4, 4, 0, 27);
    ctx.r11 = Low(ctx.r11 + ctx.r3);
    ctx.r3 = Low(ctx.r11 + constants);
    ctx.r4 = Low(ctx.r5);
    ctx.r5 = Low(ctx.r6);
    CopyConstants(ctx, base);
    ctx.r10 = PPC_LOAD_U64(Low(ctx.r31 + dirty));
    ctx.r10 = ctx.r10 | ctx.r7;
    PPC_STORE_U64(Low(ctx.r31 + dirty), ctx.r10);
    ctx.r3 = Low(ctx.r31);
}

}  // namespace

// Device::SetVertexShaderConstantF (0x822A81F8): to +0x700, VertexConstantsDirty.
PPC_FUNC_IMPL(__imp__sub_822A81F8) {
    const uint64_t saved = ctx.r31;
    SetFloatConstants(ctx, base, 0x700, 0x00);
    ctx.r31 = saved;
}

// Device::SetPixelShaderConstantF (0x822A8308): to +0x1700, PixelConstantsDirty.
PPC_FUNC_IMPL(__imp__sub_822A8308) {
    const uint64_t saved = ctx.r31;
    SetFloatConstants(ctx, base, 0x1700, 0x08);
    ctx.r31 = saved;
}

// Device::SetPixelShaderConstantB (0x822A8470): r4 = start, r5 = source, r6 =
// count. Pixel boolean i is bit i mod 32 of the word at +0x2710 + 4 (i / 32),
// taken from bit 0 of the source word; then the constants' dirty bit, word 1
// bit 1.
PPC_FUNC_IMPL(__imp__sub_822A8470) {
    ctx.r11 = Low(ctx.r4);
    ctx.r10 = Low(ctx.r5);
    while (Low(ctx.r6) != 0) {
        ctx.r9 = Rlwinm(ctx.r11, 29, 3, 29);      // (i >> 5) x 4
        ctx.r9 = Low(ctx.r9 + ctx.r3);
        ctx.r8 = PPC_LOAD_U32(Low(ctx.r9 + 0x2710));
        ctx.r7 = PPC_LOAD_U32(Low(ctx.r10));
        ctx.r7 = Rlwinm(ctx.r7, 0, 31, 31);       // clrlwi 31
        ctx.r5 = Rlwinm(ctx.r11, 0, 27, 31);      // i mod 32
        ctx.r4 = Low(1u << Low(ctx.r5));          // slw r4,1,r5
        ctx.r8 = Low(ctx.r8) & ~Low(ctx.r4);      // andc
        ctx.r7 = Low(ctx.r7 << Low(ctx.r5));      // slw
        ctx.r8 = ctx.r8 | ctx.r7;
        PPC_STORE_U32(Low(ctx.r9 + 0x2710), Low(ctx.r8));
        ctx.r10 = Low(ctx.r10 + 4);
        ctx.r11 = Low(ctx.r11 + 1);
        ctx.r6 = Low(ctx.r6 - 1);
    }
    ctx.r9 = PPC_LOAD_U64(Low(ctx.r3 + 0x18));
    ctx.r9 = ctx.r9 | 2;                          // ori
    PPC_STORE_U64(Low(ctx.r3 + 0x18), ctx.r9);
}
