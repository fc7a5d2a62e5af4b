// Translated functions: the display settings sub-screen's steps 7 to 9: the
// row highlight started, moved between rows (the confirmation row's choice
// reset to accept when it is left, the group's offset set on a move to the
// first or fourth row, the grow or shrink animation between switch rows),
// and the confirmation row's highlighted choice changed. Each updates the
// pause movie on every call and is done at once.
#include <cstdint>

#include "pause_menu_steps.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/menu_framework.h"
#include "records/pause_menu.h"

namespace ps = pause_menu::settings;
namespace fn = pause_menu::fn;
namespace mv = pause_menu::movie;
namespace dp = pause_menu::display;

using namespace pause_menu_steps;

namespace {

// The highlight animation of a row: r + 4 for a switch row; on the
// confirmation row 1 while accept is chosen, else 2.
uint32_t Highlight(PPCContext& ctx, uint8_t* base, uint32_t row) {
    if (S32(row) < static_cast<int32_t>(dp::kChoiceRow)) return row + 4;    // cmpwi cr6,r3,4; bge cr6
    ctx.r11 = Settings(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + ps::kChoice);                       // lwz r11,144(r11)
    return U32(ctx.r11) == dp::kAccept ? 1 : 2;
}

// Play (8, animation, 0, 0, 0, 0) and loop it.
void Start(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t k, uint32_t animation) {
    Play(ctx, base, function, k, mv::kDisplayItem, animation, 0);
    ItemCall(ctx, base, function, k + 1, fn::kLoop, mv::kDisplayItem, animation);
}

// r3 = the movie; r4 = the named animation; bl UiMovie::StopNamed or, with
// zeros in r5 to r8, UiMovie::PlayNamed.
void Named(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t k, uint32_t target, uint32_t animation) {
    ctx.r8 = 0;                                                               // li r8,0
    ctx.r7 = 0;                                                               // li r7,0
    ctx.r6 = 0;                                                               // li r6,0
    ctx.r5 = 0;                                                               // li r5,0
    ctx.r4 = animation;                                                       // li r4,animation
    ctx.r3 = Movie(ctx, base);
    CallAt(ctx, base, function, k, target);
}

}  // namespace

// sub_8220C868 PauseMenu::DisplayHighlightStep(r3 state word): the cursor
// row's highlight played and looped on the first call.
PPC_FUNC_IMPL(__imp__sub_8220C868) {
    Open(ctx, base);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (FirstCall(ctx, base)) {
        ListCall(ctx, base, fn::kDisplayHighlightStep, 0, fn::kGetSelection);
        Start(ctx, base, fn::kDisplayHighlightStep, 1, U32(ctx.r3 + 4));
    }
    UpdateAndDone(ctx, base, fn::kDisplayHighlightStep, 3);
}

// sub_8220DD98 PauseMenu::DisplayMoveStep(r3 state word).
PPC_FUNC_IMPL(__imp__sub_8220DD98) {
    Open(ctx, base);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (FirstCall(ctx, base)) {
        const uint32_t at = fn::kDisplayMoveStep;
        ListCall(ctx, base, at, 0, fn::kGetPreviousSelection);
        ctx.r30 = U32(ctx.r3);                                                // mr r30,r3: p
        ListCall(ctx, base, at, 1, fn::kGetSelection);
        ctx.r29 = U32(ctx.r3);                                                // mr r29,r3: r
        ItemCall(ctx, base, at, 2, fn::kStop, mv::kDisplayItem, Highlight(ctx, base, U32(ctx.r30)));
        if (U32(ctx.r30) == dp::kChoiceRow) {                                 // cmpwi cr6,r30,4; bne cr6
            if (U32(ctx.r29) == 0) {
                ctx.r3 = Li(dp::kTopOffset);                                  // li r3,0
                CallAt(ctx, base, at, 3, fn::kSetDisplayOffset);              // bl PauseMenu::SetDisplayOffset
            } else if (U32(ctx.r29) == 3) {
                ctx.r3 = Li(dp::kBottomOffset);                               // li r3,120
                CallAt(ctx, base, at, 4, fn::kSetDisplayOffset);              // bl PauseMenu::SetDisplayOffset
            }
            ctx.r11 = Settings(ctx, base);
            ctx.r10 = dp::kAccept;                                            // li r10,1
            PPC_STORE_U32(U32(ctx.r11) + ps::kChoice, U32(ctx.r10));          // stw r10,144(r11)
        }
        Start(ctx, base, at, 5, Highlight(ctx, base, U32(ctx.r29)));
        Named(ctx, base, at, 7, fn::kStopNamed, mv::kGrow);
        Named(ctx, base, at, 8, fn::kStopNamed, mv::kShrink);
        if (U32(ctx.r30) != dp::kChoiceRow && U32(ctx.r29) != dp::kChoiceRow) {
            ctx.r11 = List(ctx, base);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + menu_framework::list::kRowStep);  // lwz r11,24(r11)
            if (S32(ctx.r11) == 1) {
                Named(ctx, base, at, 9, fn::kPlayNamed, mv::kGrow);
            } else if (S32(ctx.r11) == -1) {
                Named(ctx, base, at, 10, fn::kPlayNamed, mv::kShrink);
            }
        }
    }
    UpdateAndDone(ctx, base, fn::kDisplayMoveStep, 11);
}

// sub_8220C930 PauseMenu::DisplayChoiceStep(r3 state word): on the
// confirmation row, the other choice's highlight stopped and the chosen
// one's played and looped on the first call.
PPC_FUNC_IMPL(__imp__sub_8220C930) {
    Open(ctx, base);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (FirstCall(ctx, base)) {
        ListCall(ctx, base, fn::kDisplayChoiceStep, 0, fn::kGetSelection);
        if (U32(ctx.r3) == dp::kChoiceRow) {                                  // cmpwi cr6,r3,4; bne cr6
            ctx.r30 = Highlight(ctx, base, dp::kChoiceRow);                   // a
            ItemCall(ctx, base, fn::kDisplayChoiceStep, 1, fn::kStop, mv::kDisplayItem, U32(3 - ctx.r30));
            Start(ctx, base, fn::kDisplayChoiceStep, 2, U32(ctx.r30));
        }
    }
    UpdateAndDone(ctx, base, fn::kDisplayChoiceStep, 4);
}
