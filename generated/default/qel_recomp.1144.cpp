// Translated functions: the race overlays task's slot table helpers (the 25
// slot words cleared; slot 0's texture table handed to the objects of
// slots 1 to 24 through Overlay::SetTextures104) and the view number kept
// inside the table, with the piece of its jump table that answers 1.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/car_overlays.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_overlays/slot_table.h"
#include "records/car_overlays.h"

namespace co = car_overlays;
namespace task = car_overlays::task;
namespace slots = car_overlays::task::slots;

using namespace ppc_ops;

namespace {
static_assert(task::fn::kClear == 0x8215DE80u && task::fn::kShareTextures == 0x8215E000u);
static_assert(task::fn::kSlotOf == 0x8215E048u && task::fn::kSlotOfOne == 0x8215E078u);
static_assert(co::fn::kSetTextures104 == 0x8212C0E0u && co::kTextureTable == 104);
}  // namespace

// sub_8215DE80 RaceOverlays::Clear(r3 record): the 25 slot words 0 through a
// pointer of its own, so r3 stays the record. A leaf.
PPC_FUNC_IMPL(__imp__sub_8215DE80) {
    ctx.r11 = U32(ctx.r3 - 4);                                                // addi r11,r3,-4
    ctx.r10 = 0;                                                              // li r10,0
    ctx.r9 = task::kSlots;                                                    // li r9,25
    ctx.ctr = ctx.r9;                                                         // mtctr r9
    do {
        ctx.r11 = U32(ctx.r11 + 4);                                           // stwu r10,4(r11)
        PPC_STORE_U32(U32(ctx.r11), U32(ctx.r10));
        ctx.ctr = ctx.ctr - 1;                                                // bdnz
    } while (U32(ctx.ctr) != 0);
}

// sub_8215E000 RaceOverlays::ShareTextures(r3 record): for slots 1 to 24, a
// filled slot's object gets word +104 of slot 0's object, read again for
// every slot, through Overlay::SetTextures104. r31 the record, r30 the slot
// word's address; r3 is left holding slot 24's word.
PPC_FUNC_IMPL(__imp__sub_8215E000) {
    guest_frames::Open(ctx, base, slots::kShareFrame, slots::kShareFrameSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r3 + task::Slot(1));                                    // addi r30,r3,4
    bool reported = false;
    do {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r30));                                  // lwz r3,0(r30)
        if (U32(ctx.r3) != 0) {                                               // cmplwi r3,0; beq
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31));                             // lwz r11,0(r31)
            // qel-fix: with no object in slot 0 the title reads the texture
            // word from guest page 0 and hands it on; nothing is shared instead.
            if (U32(ctx.r11) == 0) {
                if (!reported) race_overlays::ReportShareWithoutSlotZero(U32(ctx.r31));
                reported = true;
            } else {
                ctx.r4 = PPC_LOAD_U32(U32(ctx.r11) + co::kTextureTable);      // lwz r4,104(r11)
                Call(ctx, base, &sub_8212C0E0, slots::kShareSetTextures);     // bl Overlay::SetTextures104
            }
        }
        ctx.r30 = U32(ctx.r30 + 4);                                           // addi r30,r30,4
        ctx.r11 = U32(ctx.r31 + task::kSlotTableBytes);                       // addi r11,r31,100
    } while (U32(ctx.r30) != U32(ctx.r11));                                   // cmplw cr6,r30,r11; bne cr6
    guest_frames::Close(ctx, base, slots::kShareFrame, slots::kShareFrameSaved);
}

// sub_8215E048 RaceOverlays::SlotOf(r3 n): n through the jump table for 0 to
// 24, 0 above; the case of 1 is the piece 0x8215E078. A leaf.
PPC_FUNC_IMPL(__imp__sub_8215E048) {
    if (U32(ctx.r3) > slots::kLastSlot) {                                     // cmplwi r3,24; bgt
        ctx.r3 = 0;                                                           // li r3,0
        return;                                                               // blr
    }
    const uint32_t n = U32(ctx.r3);                                           // lwzx r0,r12,r0 (the case)
    AnswerCase(ctx, base, n, 1, &sub_8215E078);                               // mtctr r0; bctr; li r3,n; blr
}

// sub_8215E078, SlotOf's case of 1.
PPC_FUNC_IMPL(__imp__sub_8215E078) {
    ctx.r3 = 1;                                                               // li r3,1
}
