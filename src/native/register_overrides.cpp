// The renderer's overrides of the title's register writers: each marks the
// renderer's copy of the registers it writes dirty, then runs the title's
// writer, which emits the register packets.
#include "native/register_file.h"
#include "qel_pch.h"

// r3 = device, r4 = mask (bit 63 the first register), r5 = the first
// register's number, r6 = the guest address of its shadow word.
extern "C" void sub_822ADE30(PPCContext& ctx, uint8_t* base) {
    native::MarkRegistersDirty(static_cast<uint32_t>(ctx.r5), ctx.r4);
    __imp__sub_822ADE30(ctx, base);
}

// r3 = device, r4 = dirty word 0, r5 = the value of register 0x2203, r6 = 0.
// The writer answers in r3 the further dirty bits its caller ORs into word 0.
extern "C" void sub_822ADC08(PPCContext& ctx, uint8_t* base) {
    native::Registers().MarkDirty(0x2203);
    __imp__sub_822ADC08(ctx, base);
}
