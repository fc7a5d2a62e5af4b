// Translated functions: the standard library's start-up steps that set up the
// float-conversion hooks and the single-byte multibyte tables. __initmbctable
// runs its steps once (the done mark at 0x82978338) and calls setSBCS on the
// multibyte-info record whose address the word at 0x8266C450 holds. The
// record's words are stored across the top of the window byte by byte, as
// the guest's addresses wrap at 2^32.
#include <cstdint>

#include "guest/window_access.h"
#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

// li r8,count; mtctr r8; loop: lbz r7,0(r9); stb r7,0(r10); addi r9,r9,1;
// addi r10,r10,1; bdnz loop: the bytes from r9 to r10, ascending.
void CopyTableBytes(PPCContext& __restrict ctx, uint8_t* base, uint32_t count) {
    ctx.r8 = count;                                                           // li r8,count
    ctx.ctr = ctx.r8;                                                         // mtctr r8
    do {
        ctx.r7 = PPC_LOAD_U8(U32(ctx.r9));                                    // lbz r7,0(r9)
        PPC_STORE_U8(U32(ctx.r10), ctx.r7);                                   // stb r7,0(r10)
        ctx.r9 = U32(ctx.r9) + 1;                                             // addi r9,r9,1
        ctx.r10 = U32(ctx.r10) + 1;                                           // addi r10,r10,1
        ctx.ctr = ctx.ctr - 1;
    } while (ctx.ctr != 0);                                                   // bdnz loop
}

}  // namespace

// sub_825A6DB0 _cfltcvt_init(): the ten float-conversion hooks into the table
// from 0x8266BA5C, in address order; the seventh is the %f dispatcher.
PPC_FUNC_IMPL(__imp__sub_825A6DB0) {
    ctx.r11 = 0xFFFFFFFF82670000ull;                                          // lis r11,-32153
    ctx.r11 = ctx.r11 - 0x45A4;                                               // addi r11,r11,-17828 (0x8266BA5C)
    ctx.r10 = 0xFFFFFFFF825B0000ull;                                          // lis r10,-32165
    ctx.r9 = ctx.r10 - 0x1490;                                                // addi r9,r10,-5264 (0x825AEB70)
    PPC_STORE_U32(U32(ctx.r11) + 0x00, ctx.r9);                               // stw r9,0(r11)
    ctx.r8 = ctx.r10 - 0x20E0;                                                // addi r8,r10,-8416 (0x825ADF20)
    PPC_STORE_U32(U32(ctx.r11) + 0x04, ctx.r8);                               // stw r8,4(r11)
    ctx.r8 = ctx.r10 - 0x20F0;                                                // addi r8,r10,-8432 (0x825ADF10)
    PPC_STORE_U32(U32(ctx.r11) + 0x08, ctx.r8);                               // stw r8,8(r11)
    ctx.r8 = ctx.r10 - 0x20E8;                                                // addi r8,r10,-8424 (0x825ADF18)
    PPC_STORE_U32(U32(ctx.r11) + 0x0C, ctx.r8);                               // stw r8,12(r11)
    ctx.r8 = ctx.r10 - 0x2170;                                                // addi r8,r10,-8560 (0x825ADE90)
    PPC_STORE_U32(U32(ctx.r11) + 0x10, ctx.r8);                               // stw r8,16(r11)
    PPC_STORE_U32(U32(ctx.r11) + 0x14, ctx.r9);                               // stw r9,20(r11)
    ctx.r8 = ctx.r10 - 0x14E0;                                                // addi r8,r10,-5344 (0x825AEB20)
    PPC_STORE_U32(U32(ctx.r11) + 0x18, ctx.r8);                               // stw r8,24(r11)
    ctx.r8 = ctx.r10 - 0x2150;                                                // addi r8,r10,-8528 (0x825ADEB0)
    PPC_STORE_U32(U32(ctx.r11) + 0x1C, ctx.r8);                               // stw r8,28(r11)
    ctx.r8 = ctx.r10 - 0x2228;                                                // addi r8,r10,-8744 (0x825ADDD8)
    PPC_STORE_U32(U32(ctx.r11) + 0x20, ctx.r8);                               // stw r8,32(r11)
    ctx.r8 = ctx.r10 - 0x22C8;                                                // addi r8,r10,-8904 (0x825ADD38)
    PPC_STORE_U32(U32(ctx.r11) + 0x24, ctx.r8);                               // stw r8,36(r11)
}

// sub_825B68C8 setSBCS(r3 record): the character-type table at +0x1C
// cleared, the three words at +4 and the six half-words at +0x10 cleared,
// then the title's default character types (257 bytes at 0x8266C044) and case
// map (256 bytes at 0x8266C145) copied to +0x1C and +0x11D.
PPC_FUNC_IMPL(__imp__sub_825B68C8) {
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = U32(ctx.r3 + 0x1C);                                             // addi r10,r3,28
    ctx.r9 = 257;                                                             // li r9,257
    ctx.ctr = ctx.r9;                                                         // mtctr r9
    do {
        PPC_STORE_U8(U32(ctx.r10), ctx.r11);                                  // stb r11,0(r10)
        ctx.r10 = U32(ctx.r10) + 1;                                           // addi r10,r10,1
        ctx.ctr = ctx.ctr - 1;
    } while (ctx.ctr != 0);                                                   // bdnz
    for (uint32_t offset = 0x4; offset <= 0xC; offset += 4)                   // stw r11,4(r3) .. stw r11,12(r3)
        guest::StoreWrapped<uint32_t>(base, U32(ctx.r3) + offset, U32(ctx.r11));
    for (uint32_t offset = 0x10; offset <= 0x1A; offset += 2)                 // sth r11,16(r3) .. sth r11,26(r3)
        guest::StoreWrapped<uint16_t>(base, U32(ctx.r3) + offset, static_cast<uint16_t>(ctx.r11));
    ctx.r6 = 0xFFFFFFFF82670000ull;                                           // lis r6,-32153
    ctx.r9 = ctx.r6 - 0x3FBC;                                                 // addi r9,r6,-16316 (0x8266C044)
    ctx.r10 = U32(ctx.r3 + 0x1C);                                             // addi r10,r3,28
    CopyTableBytes(ctx, base, 257);
    ctx.r9 = ctx.r6 - 0x3EBB;                                                 // addi r9,r6,-16059 (0x8266C145)
    ctx.r10 = U32(ctx.r3 + 0x11D);                                            // addi r10,r3,285
    CopyTableBytes(ctx, base, 256);
}

// sub_825B6958 __initmbctable(): when the done mark is clear, the code page
// -3 and the locale id 0 are stored, setSBCS resets the record, and the mark
// is set. r3 = 0 either way.
PPC_FUNC_IMPL(__imp__sub_825B6958) {
    guest_frames::Open(ctx, base, 96, 0);                                     // mflr r12; stw r12,-8(r1); stwu r1,-96(r1)
    ctx.r11 = 0xFFFFFFFF82980000ull;                                          // lis r11,-32104
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) - 0x7CC8);                            // lwz r10,-31944(r11) (0x82978338)
    if (U32(ctx.r10) == 0) {                                                  // cmpwi cr6,r10,0; bne cr6,done
        ctx.r11 = 0xFFFFFFFF82670000ull;                                      // lis r11,-32153
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) - 0x3BB0);                         // lwz r3,-15280(r11) (0x8266C450)
        ctx.r9 = 0xFFFFFFFF82970000ull;                                       // lis r9,-32105
        ctx.r10 = ~uint64_t{2};                                               // li r10,-3
        PPC_STORE_U32(U32(ctx.r9) + 0x136C, ctx.r10);                         // stw r10,4972(r9) (0x8297136C)
        ctx.r8 = 0;                                                           // li r8,0
        PPC_STORE_U32(U32(ctx.r9) + 0x135C, ctx.r8);                          // stw r8,4956(r9) (0x8297135C)
        ctx.lr = 0x825B69A0;                                                  // bl setSBCS
        sub_825B68C8(ctx, base);
        ctx.r11 = 0xFFFFFFFF82980000ull;                                      // lis r11,-32104
        ctx.r10 = 1;                                                          // li r10,1
        PPC_STORE_U32(U32(ctx.r11) - 0x7CC8, ctx.r10);                        // stw r10,-31944(r11)
    }
    ctx.r3 = 0;                                                               // li r3,0
    guest_frames::Close(ctx, base, 96, 0);                                    // addi r1,r1,96; lwz r12,-8(r1); mtlr r12; blr
}
