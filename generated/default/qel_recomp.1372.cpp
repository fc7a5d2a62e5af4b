// Translated functions: the guest string compared with a text (the bank
// pairs' names), and the construction of the audio manager's bank-slot
// vector with a count of words that all hold one value.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/bank_pairs.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/bank_pairs.h"

namespace bp = bank_pairs;
namespace str = bank_pairs::string;
namespace vec = bank_pairs::vector;
namespace frames = bank_pairs::frames;
namespace sites = bank_pairs::sites;

using namespace ppc_ops;

static_assert(call_sites::Inside(sites::kVectorConstructNew, bank_pairs::spans::kVectorConstruct));

// sub_820A6E00 string == text (r3 string, r4 text): 1 when the text's
// length equals the string's (+20) and every byte matches the string's
// characters (in place at +4 while the capacity +24 is below 16, else at
// the address there); else 0. A leaf.
PPC_FUNC_IMPL(__imp__sub_820A6E00) {
    ctx.r11 = U32(ctx.r4);                                                    // mr r11,r4
    do {
        ctx.r10 = PPC_LOAD_U8(U32(ctx.r11));                                  // lbz r10,0(r11)
        ctx.r11 = U32(ctx.r11 + 1);                                           // addi r11,r11,1
    } while (U32(ctx.r10) != 0);                                              // cmplwi cr6,r10,0; bne cr6
    ctx.r11 = U32(ctx.r11 - ctx.r4 - 1);                                      // subf r11,r4,r11; addi r11,r11,-1
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + str::kLength);                       // lwz r10,20(r3)
    if (U32(ctx.r10) != U32(ctx.r11)) {                                       // cmplw cr6,r10,r11; bne cr6
        ctx.r3 = 0;                                                           // li r3,0
        return;
    }
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r3) + str::kCapacity);                      // lwz r9,24(r3)
    ctx.r8 = U32(ctx.r3 + str::kText);                                        // addi r8,r3,4
    if (U32(ctx.r9) >= str::kInPlaceBelow) ctx.r8 = PPC_LOAD_U32(U32(ctx.r8));  // cmplwi cr6,r9,16; blt; lwz r8,0(r8)
    for (ctx.ctr = U32(ctx.r10); U32(ctx.ctr) != 0; --ctx.ctr) {              // mtctr r10
        ctx.r7 = PPC_LOAD_U8(U32(ctx.r8));                                    // lbz r7,0(r8)
        ctx.r6 = PPC_LOAD_U8(U32(ctx.r4));                                    // lbz r6,0(r4)
        if (U32(ctx.r7) != U32(ctx.r6)) {                                     // cmplw cr6,r7,r6; bne cr6
            ctx.r3 = 0;                                                       // li r3,0
            return;
        }
        ctx.r8 = U32(ctx.r8 + 1);                                             // addi r8,r8,1
        ctx.r4 = U32(ctx.r4 + 1);                                             // addi r4,r4,1; bdnz
    }
    ctx.r3 = 1;                                                               // li r3,1
}

// sub_821194A0 BankSlotVector::Construct(r3 vector, r4 count, r5 pointer to
// the value): the first, end and storage-end words 0; for a count above 0
// an operator-new block of count words, its address first, the end and
// storage end after the last word, every word the value. No slots when the
// block could not be allocated. r3 the vector. r31 vector, r30 count, r29
// value pointer.
PPC_FUNC_IMPL(__imp__sub_821194A0) {
    guest_frames::Open(ctx, base, frames::kVectorConstruct, frames::kVectorConstructSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + vec::kFirst, U32(ctx.r11));                  // stw r11,4(r31)
    PPC_STORE_U32(U32(ctx.r31) + vec::kLast, U32(ctx.r11));                   // stw r11,8(r31)
    PPC_STORE_U32(U32(ctx.r31) + vec::kEnd, U32(ctx.r11));                    // stw r11,12(r31)
    if (U32(ctx.r30) != 0) {                                                  // cmplwi cr6,r30,0; beq cr6
        ctx.r3 = U32(ctx.r30 << 2);                                           // rlwinm r3,r30,2,0,29
        Call(ctx, base, &sub_825A6880, sites::kVectorConstructNew);           // bl operator new
        PPC_STORE_U32(U32(ctx.r31) + vec::kFirst, U32(ctx.r3));               // stw r3,4(r31)
        if (U32(ctx.r3) != 0) {                                               // cmplwi cr6,r3,0; beq cr6
            ctx.r11 = U32(ctx.r3 + (ctx.r30 << 2));                           // add r11,r3,r10
            PPC_STORE_U32(U32(ctx.r31) + vec::kLast, U32(ctx.r11));           // stw r11,8(r31)
            PPC_STORE_U32(U32(ctx.r31) + vec::kEnd, U32(ctx.r11));            // stw r11,12(r31)
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r29));                             // lwz r10,0(r29)
            for (ctx.r9 = U32(ctx.r3); U32(ctx.r9) != U32(ctx.r11); ctx.r9 = U32(ctx.r9 + 4)) {
                PPC_STORE_U32(U32(ctx.r9), U32(ctx.r10));                     // stw r10,0(r9); addi r9,r9,4
            }
        }
    }
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kVectorConstruct, frames::kVectorConstructSaved);
}
