// Translated function: a menu list's per-tick update. The scroll is first
// clamped to the list (and kept as the scroll before the update); then the
// first of the list's four actions that fires decides: a side step (-1 wins
// over +1) leaves the selection, previous and next move it to the nearest
// selectable item (non-zero item word) that way, wrapping to the other end
// when the list allows it, and then scroll it into view. The row, the
// previous row and the row step are written in every case.
//
// Registers: r31 the list, r30 the selected item, r29 the item on entry,
// r28 the row on entry, r27 the scroll, r26 the count; r11 to r9 are
// scratch.
#include <cstdint>

#include "guest_frames.h"
#include "menu_framework_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/menu_framework.h"

PPC_FUNC(sub_8220C020);  // MenuList::ActionFired

namespace mf = menu_framework;
namespace ls = menu_framework::list;

using namespace ppc_ops;

namespace {

constexpr unsigned kSaved = 6;  // r31 to r26

namespace sites {
inline constexpr uint32_t kSideMinus = mf::fn::kUpdate + 0x6C, kSidePlus = mf::fn::kUpdate + 0x88;
inline constexpr uint32_t kPrevious = mf::fn::kUpdate + 0xA4, kNext = mf::fn::kUpdate + 0xC0;
}  // namespace sites

// mr r3,r31; lwz r4,offset(r31); bl MenuList::ActionFired; cmplwi r3,0.
bool Fired(PPCContext& ctx, uint8_t* base, uint32_t offset, uint32_t site) {
    ctx.r3 = U32(ctx.r31);
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + offset);
    Call(ctx, base, &sub_8220C020, site);
    return U32(ctx.r3) != 0;
}

// slwi r10,r11,2; lwzx r10,r10,r9 (r9 the item words): the item word of the
// item in r11 is non-zero.
bool Selectable(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r9));
    return U32(ctx.r10) != 0;
}

// The searches: r11 runs from `from` towards `to` (both included) by
// `step`; the first selectable item becomes the selection (r30).
bool Search(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t to, int32_t step) {
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + ls::kItems);                       // lwz r9,68(r31)
    for (ctx.r11 = SignWord(from);
         step < 0 ? S32(ctx.r11) >= S32(to) : S32(ctx.r11) <= S32(to);       // cmpw cr6,r11,to; blt/bgt cr6
         ctx.r11 = SignWord(U32(ctx.r11) + static_cast<uint32_t>(step))) {   // addi r11,r11,step
        if (Selectable(ctx, base)) {                                        // cmplwi cr6,r10,0; bne cr6
            ctx.r30 = ctx.r11;                                              // mr r30,r11
            return true;
        }
    }
    return false;
}

}  // namespace

// sub_8220C1E0 MenuList::Update(r3 list).
PPC_FUNC_IMPL(__imp__sub_8220C1E0) {
    guest_frames::Open(ctx, base, mf::frame::kUpdate, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r26 = PPC_LOAD_U32(U32(ctx.r31) + ls::kCount);                      // lwz r26,0(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + ls::kRows);                       // lwz r10,12(r31)
    ctx.r9 = SignWord(U32(ctx.r26 - ctx.r10));                              // subf r9,r10,r26
    if (S32(ctx.r9) < 0) ctx.r9 = 0;                                        // cmpwi cr6,r9,0; bge cr6; li r9,0
    ctx.r27 = PPC_LOAD_U32(U32(ctx.r31) + ls::kScroll);                     // lwz r27,4(r31)
    if (S32(ctx.r27) > S32(ctx.r9)) ctx.r27 = ctx.r9;                       // cmpw cr6,r27,r9; ble cr6; mr r27,r9
    PPC_STORE_U32(U32(ctx.r31) + ls::kScroll, U32(ctx.r27));                // stw r27,4(r31)
    PPC_STORE_U32(U32(ctx.r31) + ls::kScrollBefore, U32(ctx.r27));          // stw r27,8(r31)
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + ls::kRow);                        // lwz r28,16(r31)
    ctx.r30 = SignWord(U32(ctx.r27 + ctx.r28));                             // add r30,r27,r28
    ctx.r29 = ctx.r30;                                                      // mr r29,r30
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + ls::kSideStep, U32(ctx.r11));              // stw r11,28(r31)
    PPC_STORE_U32(U32(ctx.r31) + ls::kWrapped, U32(ctx.r11));               // stw r11,32(r31)

    bool previous = false;
    if (Fired(ctx, base, ls::kSideMinusAction, sites::kSideMinus)) {
        ctx.r11 = ~uint64_t{0};                                             // li r11,-1
        PPC_STORE_U32(U32(ctx.r31) + ls::kSideStep, U32(ctx.r11));          // stw r11,28(r31)
        goto finish;
    }
    if (Fired(ctx, base, ls::kSidePlusAction, sites::kSidePlus)) {
        ctx.r11 = 1;                                                        // li r11,1
        PPC_STORE_U32(U32(ctx.r31) + ls::kSideStep, U32(ctx.r11));          // stw r11,28(r31)
        goto finish;
    }
    if (Fired(ctx, base, ls::kPreviousAction, sites::kPrevious)) {
        previous = true;
        if (!Search(ctx, base, U32(ctx.r30 - 1), 0, -1)) {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ls::kWrap);               // lwz r11,64(r31)
            if (U32(ctx.r11) != 0)                                          // cmplwi cr6,r11,0; beq cr6
                Search(ctx, base, U32(ctx.r26 - 1), U32(ctx.r30 + 1), -1);
        }
        goto visible;
    }
    if (Fired(ctx, base, ls::kNextAction, sites::kNext)) {
        previous = false;
        if (!Search(ctx, base, U32(ctx.r30 + 1), U32(ctx.r26 - 1), 1)) {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ls::kWrap);               // lwz r11,64(r31)
            if (U32(ctx.r11) != 0 && S32(ctx.r30) > 0)                      // cmplwi cr6,r11,0; cmpwi cr6,r30,0
                Search(ctx, base, 0, U32(ctx.r30 - 1), 1);
        }
        goto visible;
    }
    goto finish;

visible:
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + ls::kRows);                       // lwz r10,12(r31)
    ctx.r11 = SignWord(U32(ctx.r27 + ctx.r10));                             // add r11,r27,r10
    if (S32(ctx.r30) >= S32(ctx.r11))                                       // cmpw cr6,r30,r11; blt cr6
        ctx.r27 = SignWord(U32(ctx.r30 - ctx.r10 + 1));                     // subf r11,r10,r30; addi r27,r11,1
    else if (S32(ctx.r30) < S32(ctx.r27))                                   // cmpw cr6,r30,r27; bge cr6
        ctx.r27 = ctx.r30;                                                  // mr r27,r30
    ctx.r11 = SignWord(U32(ctx.r26 - ctx.r10));                             // subf r11,r10,r26
    if (S32(ctx.r27) > S32(ctx.r11))                                        // cmpw cr6,r27,r11; ble cr6
        ctx.r27 = ctx.r11;                                                  // mr r27,r11
    else if (S32(ctx.r27) < 0)                                              // cmpwi cr6,r27,0; bge cr6
        ctx.r27 = 0;                                                        // li r27,0
    PPC_STORE_U32(U32(ctx.r31) + ls::kScroll, U32(ctx.r27));                // stw r27,4(r31)
    if (previous)
        ctx.r11 = S32(ctx.r30) > S32(ctx.r29) ? 1 : 0;                      // cmpw cr6,r30,r29; mfcr; rlwinm
    else
        ctx.r11 = S32(ctx.r30) < S32(ctx.r29) ? 1 : 0;                      // cmpw cr6,r30,r29; mfcr; rlwinm
    PPC_STORE_U32(U32(ctx.r31) + ls::kWrapped, U32(ctx.r11));               // stw r11,32(r31)

finish:
    PPC_STORE_U32(U32(ctx.r31) + ls::kRowBefore, U32(ctx.r28));             // stw r28,20(r31)
    ctx.r11 = SignWord(U32(ctx.r30 - ctx.r27));                             // subf r11,r27,r30
    PPC_STORE_U32(U32(ctx.r31) + ls::kRow, U32(ctx.r11));                   // stw r11,16(r31)
    ctx.r10 = menu_framework_steps::CompareSign(ctx.r11, ctx.r28);          // cmpw cr6,r11,r28; li r10,1/-1/0
    PPC_STORE_U32(U32(ctx.r31) + ls::kRowStep, U32(ctx.r10));               // stw r10,24(r31)
    guest_frames::Close(ctx, base, mf::frame::kUpdate, kSaved);
}
