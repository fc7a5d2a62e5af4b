// Translated functions: a screen's page state (the in-race menus' switch
// record): its reset to a starting page, a switch request (at once, or after
// a transition step and the step queued behind it) and the end of a running
// step. All three are leaves that store through r3.
#include <cstdint>

#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/menu_framework.h"

namespace pg = menu_framework::page;

using namespace ppc_ops;

// sub_8220BA98 MenuList::Clear (PageState::Reset)(r3 record, r4 page): the
// page current, targeted and previous, no step, the word -1, the progress
// 0; the queued step keeps its value.
PPC_FUNC_IMPL(__imp__sub_8220BA98) {
    ctx.r11 = ~uint64_t{0};                                // li r11,-1
    ctx.r10 = 0;                                           // li r10,0
    PPC_STORE_U32(U32(ctx.r3) + pg::kPage, U32(ctx.r4));      // stw r4,0(r3)
    PPC_STORE_U32(U32(ctx.r3) + pg::kTarget, U32(ctx.r4));    // stw r4,4(r3)
    PPC_STORE_U32(U32(ctx.r3) + pg::kPrevious, U32(ctx.r4));  // stw r4,8(r3)
    PPC_STORE_U32(U32(ctx.r3) + pg::kStep, U32(ctx.r11));     // stw r11,12(r3)
    PPC_STORE_U32(U32(ctx.r3) + pg::kWord, U32(ctx.r11));     // stw r11,20(r3)
    PPC_STORE_U32(U32(ctx.r3) + pg::kProgress, U32(ctx.r10)); // stw r10,24(r3)
}

// sub_8220BA68 MenuList::SwitchScreen (PageState::SwitchScreen)(r3 record,
// r4 page, r5 step, r6 queued step). A step of -1 makes the page current at
// once and clears both steps; any other step runs first (with the queued
// one behind it) while no page reads input. The previous page is the
// caller's to keep.
PPC_FUNC_IMPL(__imp__sub_8220BA68) {
    if (S32(ctx.r5) == -1) {                                   // cmpwi cr6,r5,-1; bne cr6
        ctx.r11 = ~uint64_t{0};                                // li r11,-1
        PPC_STORE_U32(U32(ctx.r3) + pg::kPage, U32(ctx.r4));   // stw r4,0(r3)
        PPC_STORE_U32(U32(ctx.r3) + pg::kStep, U32(ctx.r11));  // stw r11,12(r3)
        PPC_STORE_U32(U32(ctx.r3) + pg::kQueued, U32(ctx.r11));  // stw r11,16(r3)
        return;                                                // blr
    }
    ctx.r11 = ~uint64_t{0};                                    // li r11,-1
    PPC_STORE_U32(U32(ctx.r3) + pg::kStep, U32(ctx.r5));       // stw r5,12(r3)
    PPC_STORE_U32(U32(ctx.r3) + pg::kQueued, U32(ctx.r6));     // stw r6,16(r3)
    PPC_STORE_U32(U32(ctx.r3) + pg::kTarget, U32(ctx.r4));     // stw r4,4(r3)
    PPC_STORE_U32(U32(ctx.r3) + pg::kPage, U32(ctx.r11));      // stw r11,0(r3)
}

// sub_8220BA28 MenuList::ClearSelection (PageState::EndStep)(r3 record, r4
// finished). Finished 0 changes nothing. Otherwise the queued step starts
// (the word 0) or, with none queued, the transition ends and the target
// page reads input; the progress word is 0 in both cases.
PPC_FUNC_IMPL(__imp__sub_8220BA28) {
    if (U32(ctx.r4) == 0) return;                              // cmpwi cr6,r4,0; beqlr cr6
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + pg::kQueued);         // lwz r11,16(r3)
    if (S32(ctx.r11) == -1) {                                  // cmpwi cr6,r11,-1; bne cr6
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + pg::kTarget);     // lwz r10,4(r3)
        PPC_STORE_U32(U32(ctx.r3) + pg::kStep, U32(ctx.r11));  // stw r11,12(r3)
        PPC_STORE_U32(U32(ctx.r3) + pg::kPage, U32(ctx.r10));  // stw r10,0(r3)
    } else {
        ctx.r10 = 0;                                           // li r10,0
        ctx.r9 = ~uint64_t{0};                                 // li r9,-1
        PPC_STORE_U32(U32(ctx.r3) + pg::kWord, U32(ctx.r10));  // stw r10,20(r3)
        PPC_STORE_U32(U32(ctx.r3) + pg::kStep, U32(ctx.r11));  // stw r11,12(r3)
        PPC_STORE_U32(U32(ctx.r3) + pg::kQueued, U32(ctx.r9)); // stw r9,16(r3)
    }
    ctx.r11 = 0;                                               // li r11,0
    PPC_STORE_U32(U32(ctx.r3) + pg::kProgress, U32(ctx.r11));  // stw r11,24(r3)
}
