// Translated functions: the graphics device's default state, dirty-all, the
// shader GPR split and its flush (sub_8229B7D8, sub_822A3B90 DirtyAllState,
// sub_822A8A60 SetShaderGprAllocation, sub_8229F680, sub_822ACB90
// SetDefaultState). The flush hands the dirty register blocks to the title's
// register writers, which emit the packets.
#include "qel_pch.h"

#include "device_state_code.h"

using namespace ppc_ops;

namespace {

using namespace device_state_code;

constexpr uint32_t kEmptyFunction = 0x82106540u;  // the setter of states that have none

// Return addresses of the calls these bodies make.
constexpr uint32_t kDirtyAllF01Return = 0x822A3BB4u;
constexpr uint32_t kGprFlushReturn = 0x822A8AF4u;
constexpr uint32_t kFlush2203Return = 0x8229F6B8u;
constexpr uint32_t kFlushBlockReturn = 0x8229F6E8u;
constexpr uint32_t kFlushScissorReturn = 0x8229F8A0u;
constexpr uint32_t kDefaultSetterReturn = 0x822ACBF0u;
constexpr uint32_t kDefaultTextureReturn = 0x822ACC8Cu;
constexpr uint32_t kDefaultF01Return = 0x822ACCB0u;
constexpr uint32_t kDefaultPresentReturn = 0x822ACD40u;
constexpr uint32_t kDefaultGprReturn = 0x822ACDA8u;

// r3 = device, r4 = mask, r5 = first register, r6 = its shadow word: the
// register-block writer.
void WriteBlock(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t offset) {
    ctx.r3 = ctx.r31;
    ctx.r5 = first;
    ctx.r6 = Low(ctx.r31 + offset);
    ctx.lr = kFlushBlockReturn;
    sub_822ADE30(ctx, base);
}

}  // namespace

// sub_8229B7D8: r3 = device, r4 = value. Bits 12-13 of the register 0xF01
// image at +0x2A24 = value & 3.
PPC_FUNC_IMPL(__imp__sub_8229B7D8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0x2A24);
    ctx.r11 = Rlwimi(ctx.r11, ctx.r4, 12, 18, 19);
    PPC_STORE_U32(ctx.r3 + 0x2A24, Low(ctx.r11));
}

// Device::DirtyAllState (0x822A3B90): r3 = device, r4 = keep. With keep 0 the
// 0xF01 bits are set again from themselves; then all five dirty words are all
// ones. r3 stays the device.
PPC_FUNC_IMPL(__imp__sub_822A3B90) {
    Enter(ctx, base);
    ctx.r31 = Low(ctx.r3);
    if (Low(ctx.r4) == 0) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 0x2A24);
        ctx.r4 = Rlwinm(ctx.r11, 20, 30, 31);
        ctx.lr = kDirtyAllF01Return;
        sub_8229B7D8(ctx, base);
    }
    ctx.r11 = ~uint64_t{0};
    for (uint32_t word = 0; word < 0x28; word += 8) PPC_STORE_U64(ctx.r31 + word, ctx.r11);
    ctx.r3 = ctx.r31;
    Leave(ctx, base);
}

// sub_8229F680: r3 = device. Each dirty block of 0x2200, 0x2180, 0x2100,
// 0x2000, 0x2280 and 0x2300 goes to the register-block writer with its first
// register in the mask's top bit, and its bits are cleared; register 0x2203
// first through its own writer, whose result joins dirty word 0. Then the
// registers a new split needs are marked, and the screen scissor is set.
PPC_FUNC_IMPL(__imp__sub_8229F680) {
    Enter(ctx, base);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = PPC_LOAD_U64(ctx.r31 + 0x10);
    ctx.r29 = PPC_LOAD_U64(ctx.r31 + 0x18);
    ctx.r28 = PPC_LOAD_U64(ctx.r31 + 0x20);
    if (ctx.r30 != 0) {
        if (Rldicr(ctx.r30, 55, 0) != 0) {               // bit 8: register 0x2203
            ctx.r3 = ctx.r31;
            ctx.r4 = ctx.r30;
            ctx.r5 = PPC_LOAD_U32(ctx.r31 + 0x28C0);
            ctx.r6 = 0;
            ctx.lr = kFlush2203Return;
            sub_822ADC08(ctx, base);
            ctx.r30 = ctx.r30 | ctx.r3;
        }
        ctx.r4 = Rldicr(ctx.r30, 52, 11);                // bits 0-11 to the top
        if (ctx.r4 != 0) {
            WriteBlock(ctx, base, 0x2200, 0x28B4);
            ctx.r30 = Rldicr(ctx.r30, 0, 51);            // clear bits 0-11
        }
        ctx.r4 = Rldicr(ctx.r30, 15, 4);                 // bits 44-48 to the top
        if (ctx.r4 != 0) {
            WriteBlock(ctx, base, 0x2180, 0x28A0);
            ctx.r11 = 0x1F;
            ctx.r11 = Rldicr(ctx.r11, 44, 19);
            ctx.r30 = ctx.r30 & ~ctx.r11;                // andc
        }
    }
    if (ctx.r29 != 0) {
        ctx.r4 = Rldicr(ctx.r29, 41, 20);                // bits 2-22 to the top
        if (ctx.r4 != 0) {
            WriteBlock(ctx, base, 0x2100, 0x284C);
            ctx.r11 = 0x7FFFFC;
            ctx.r29 = ctx.r29 & ~ctx.r11;
        }
        ctx.r4 = Rldicr(ctx.r29, 25, 15);                // bits 23-38 to the top
        if (ctx.r4 != 0) {
            WriteBlock(ctx, base, 0x2000, 0x2800);
            ctx.r11 = 0xFFFF;
            ctx.r11 = Rldicr(ctx.r11, 23, 40);
            ctx.r29 = ctx.r29 & ~ctx.r11;
        }
        ctx.r4 = Rldicr(ctx.r29, 4, 20);                 // bits 39-59 to the top
        if (ctx.r4 != 0) {
            WriteBlock(ctx, base, 0x2280, 0x28E4);
            ctx.r11 = 0x1FFFFF;
            ctx.r11 = Rldicr(ctx.r11, 39, 24);
            ctx.r29 = ctx.r29 & ~ctx.r11;
        }
    }
    ctx.r4 = Rldicr(ctx.r28, 26, 37);                    // bits 0-37 to the top
    if (ctx.r4 != 0) {
        WriteBlock(ctx, base, 0x2300, 0x2938);
        ctx.r28 = Rldicr(ctx.r28, 0, 25);                // clear bits 0-37
    }
    // W0: registers 0x2208, 0x2206, 0x2205, 0x2204, 0x2203, 0x2200, fetch
    // constant 0 and update flags 51 and 52.
    ctx.r11 = 0x18;
    ctx.r11 = Rldicr(ctx.r11, 48, 15);                   // bits 51-52
    ctx.r10 = 1;
    ctx.r10 = Rldicr(ctx.r10, 43, 20);
    ctx.r11 = ctx.r11 | ctx.r10;
    ctx.r11 = ctx.r11 | 0x9E8;                           // bits 3, 5-8, 11
    ctx.r30 = ctx.r30 | ctx.r11;
    PPC_STORE_U64(ctx.r31 + 0x10, ctx.r30);
    // W1: registers 0x2104, 0x2101, 0x2100, 0x200D and 0x2280.
    ctx.r11 = 1;
    ctx.r11 = Rldicr(ctx.r11, 59, 4);
    ctx.r11 = ctx.r11 | 0x2640000;                       // bits 18, 21, 22, 25
    ctx.r29 = ctx.r29 | ctx.r11;
    PPC_STORE_U64(ctx.r31 + 0x18, ctx.r29);
    // W2: registers 0x2312 and 0x2302.
    ctx.r11 = 1;
    ctx.r11 = Rldicr(ctx.r11, 35, 28);
    ctx.r11 = ctx.r11 | 0x80000;                         // bit 19
    ctx.r28 = ctx.r28 | ctx.r11;
    PPC_STORE_U64(ctx.r31 + 0x20, ctx.r28);
    ctx.r3 = ctx.r31;
    ctx.lr = kFlushScissorReturn;
    sub_822A0F80(ctx, base);
    ctx.r3 = ctx.r31;
    Leave(ctx, base);
}

// Device::SetShaderGprAllocation (0x822A8A60): r3 = device, r4 = flags (not
// read), r5 = vertex GPRs, r6 = pixel GPRs. The allocation word is
// (vertex << 12) | (pixel << 4) of their low seven bits, the default when
// both are 0; then the flush.
PPC_FUNC_IMPL(__imp__sub_822A8A60) {
    Enter(ctx, base);
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = Rlwinm(ctx.r5, 8, 17, 23);                 // (vertex & 0x7F) << 8
    ctx.r10 = Rlwinm(ctx.r6, 0, 25, 31);                 // pixel & 0x7F
    ctx.r11 = Low(ctx.r11 | ctx.r10);
    ctx.r10 = Rlwinm(ctx.r11, 4, 0, 27);
    if (Low(ctx.r11) == 0) {
        ctx.r10 = 0x40000;
        ctx.r10 = Low(ctx.r10 | 0x400);
    }
    PPC_STORE_U32(ctx.r31 + 0x2A28, Low(ctx.r10));
    ctx.r3 = ctx.r31;
    ctx.lr = kGprFlushReturn;
    sub_8229F680(ctx, base);
    ctx.r3 = ctx.r31;
    Leave(ctx, base);
}

// Device::SetDefaultState (0x822ACB90): r3 = device. Every render state and,
// for each of the 26 samplers, every sampler state from the title's default
// tables through the setters they name (the empty function skipped), every
// sampler unbound, the register 0xF01 bits, the position-only declaration
// (SetFVF with code 2, carried inline), the present interval again, the
// tiling words, and the default GPR split unless the flags byte keeps it.
PPC_FUNC_IMPL(__imp__sub_822ACB90) {
    Enter(ctx, base, 0x80);
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 0x33B8);
    PPC_STORE_U32(ctx.r1 + 0x50, Low(ctx.r11));         // the present interval, kept
    // The render states.
    ctx.r29 = 0x82630000u;
    ctx.r29 = Low(ctx.r29 + 0x88F8);
    for (ctx.r28 = 0; Low(ctx.r28) < 96; ctx.r28 = Low(ctx.r28 + 1)) {
        ctx.r10 = PPC_LOAD_U32(ctx.r29 + 0);
        ctx.r11 = PPC_LOAD_U32(ctx.r29 + 4);
        ctx.r9 = Rlwinm(ctx.r28, 2, 0, 29);
        ctx.r9 = Low(ctx.r9 + ctx.r31);
        PPC_STORE_U32(ctx.r9 + 0x38, Low(ctx.r11));
        PPC_STORE_U32(ctx.r9 + 0x208, Low(ctx.r10));
        if (Low(ctx.r11) != kEmptyFunction) {
            ctx.ctr = ctx.r11;
            ctx.r3 = ctx.r31;
            ctx.r4 = PPC_LOAD_U32(ctx.r29 + 8);
            ctx.r5 = 0;
            ctx.lr = kDefaultSetterReturn;
            PPC_CALL_INDIRECT_FUNC(Low(ctx.ctr));
        }
        ctx.r29 = Low(ctx.r29 + 12);
    }
    // The sampler states of each sampler, then its texture unbound.
    for (ctx.r30 = 0; Low(ctx.r30) < 26; ctx.r30 = Low(ctx.r30 + 1)) {
        ctx.r29 = 0x82630000u;
        ctx.r29 = Low(ctx.r29 + 0x8D78);
        for (ctx.r28 = 0; Low(ctx.r28) < 20; ctx.r28 = Low(ctx.r28 + 1)) {
            ctx.r10 = PPC_LOAD_U32(ctx.r29 + 0);
            ctx.r11 = PPC_LOAD_U32(ctx.r29 + 4);
            ctx.r9 = Rlwinm(ctx.r28, 2, 0, 29);
            ctx.r9 = Low(ctx.r9 + ctx.r31);
            PPC_STORE_U32(ctx.r9 + 0x1B8, Low(ctx.r11));
            PPC_STORE_U32(ctx.r9 + 0x388, Low(ctx.r10));
            if (Low(ctx.r11) != kEmptyFunction) {
                ctx.ctr = ctx.r11;
                ctx.r3 = ctx.r31;
                ctx.r4 = ctx.r30;
                ctx.r5 = PPC_LOAD_U32(ctx.r29 + 8);
                ctx.lr = kDefaultSetterReturn;
                PPC_CALL_INDIRECT_FUNC(Low(ctx.ctr));
            }
            ctx.r29 = Low(ctx.r29 + 12);
        }
        ctx.r6 = 1;
        ctx.r6 = Rldicr(ctx.r6, 43, 20);                 // fetch constant 0's bit
        ctx.r6 = Srd(ctx.r6, ctx.r30);
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r30;
        ctx.r5 = 0;
        ctx.lr = kDefaultTextureReturn;
        sub_822A6008(ctx, base);
    }
    ctx.r11 = 5;
    PPC_STORE_U32(ctx.r31 + 0x2EA0, Low(ctx.r11));
    ctx.r10 = 1;
    PPC_STORE_U32(ctx.r31 + 0x2EA4, Low(ctx.r10));
    ctx.r3 = ctx.r31;
    ctx.r4 = 2;
    ctx.lr = kDefaultF01Return;
    sub_8229B7D8(ctx, base);
    // SetFVF(2): the built-in declaration, position only.
    ctx.r11 = 2;
    PPC_STORE_U32(ctx.r31 + 0x2F90, Low(ctx.r11));
    ctx.r30 = Low(ctx.r31 + 0x2EA0);
    ctx.r11 = 5;
    ctx.r10 = 1;
    ctx.r9 = 0;
    PPC_STORE_U32(ctx.r30 + 0x00, Low(ctx.r11));
    PPC_STORE_U32(ctx.r30 + 0x04, Low(ctx.r10));
    PPC_STORE_U32(ctx.r30 + 0x18, Low(ctx.r10));
    PPC_STORE_U32(ctx.r30 + 0x1C, Low(ctx.r9));
    PPC_STORE_U32(ctx.r30 + 0x30, Low(ctx.r9));
    PPC_STORE_U16(ctx.r30 + 0x34, Low(ctx.r9));
    PPC_STORE_U16(ctx.r30 + 0x36, Low(ctx.r9));
    ctx.r8 = 0x002A0000u;
    ctx.r8 = Low(ctx.r8 | 0x23B9);
    PPC_STORE_U32(ctx.r30 + 0x38, Low(ctx.r8));
    PPC_STORE_U8(ctx.r30 + 0x3C, Low(ctx.r9));
    PPC_STORE_U8(ctx.r30 + 0x3D, Low(ctx.r9));
    PPC_STORE_U8(ctx.r30 + 0x3E, Low(ctx.r9));
    ctx.r8 = 0x00FF0000u;
    PPC_STORE_U32(ctx.r30 + 0x40, Low(ctx.r8));
    ctx.r8 = 0xFFFFFFFFu;
    PPC_STORE_U32(ctx.r30 + 0x44, Low(ctx.r8));
    PPC_STORE_U32(ctx.r30 + 0x48, Low(ctx.r9));
    PPC_STORE_U32(ctx.r31 + 0x2D20, Low(ctx.r30));
    ctx.r7 = PPC_LOAD_U64(ctx.r31 + 0x10);
    ctx.r6 = 1;
    ctx.r6 = Rldicr(ctx.r6, 51, 12);                     // the vertex-format flag
    ctx.r7 = ctx.r7 | ctx.r6;
    PPC_STORE_U64(ctx.r31 + 0x10, ctx.r7);
    // The present interval again.
    ctx.r3 = ctx.r31;
    ctx.r4 = PPC_LOAD_U32(ctx.r1 + 0x50);
    ctx.lr = kDefaultPresentReturn;
    sub_822A2A40(ctx, base);
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + 0x30A8, Low(ctx.r11));
    UpdateTiling(ctx, base);
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + 0x30A4, Low(ctx.r11));
    PPC_STORE_U32(ctx.r31 + 0x2A30, Low(ctx.r11));
    PPC_STORE_U32(ctx.r31 + 0x2A34, Low(ctx.r11));
    ctx.r10 = 0xFFFFFFFFu;
    PPC_STORE_U32(ctx.r31 + 0x30A0, Low(ctx.r10));
    ctx.r9 = PPC_LOAD_U8(ctx.r31 + 0x2A38);
    if (Rlwinm(ctx.r9, 0, 24, 24) == 0) {                // bit 0x80 clear
        ctx.r3 = ctx.r31;
        ctx.r4 = 0;
        ctx.r5 = 0;
        ctx.r6 = 0;
        ctx.lr = kDefaultGprReturn;
        sub_822A8A60(ctx, base);
    }
    ctx.r3 = ctx.r31;
    Leave(ctx, base, 0x80);
}
