// Translated functions: the pause menu's main-list steps. Each receives the
// address of the switch record's state word (0 on its first call, when it
// does its set-up and sets the word to 1), updates the pause movie on every
// call and answers 1 when it is done: the ten-frame wait (0), the opening
// (1), the idle loop with the row highlight (2), the highlight (3), its move
// (4), the closing (5), and the moves into (6) and out of (10) the display
// settings sub-screen.
#include <cstdint>

#include "pause_menu_steps.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/pause_menu.h"

namespace ps = pause_menu::settings;
namespace fn = pause_menu::fn;
namespace mv = pause_menu::movie;
namespace ix = pause_menu::index;

using namespace pause_menu_steps;

namespace {

constexpr uint32_t kWaitFrames = 10;

// r30 = MenuList::GetSelection(list) + 1: the row's highlight animation.
void RowAnimation(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t k) {
    ListCall(ctx, base, function, k, fn::kGetSelection);
    ctx.r30 = U32(ctx.r3 + 1);                                                // addi r30,r3,1
}

// Play (7, r30, 1, 0, 0, 0) and loop it: the main row highlight.
void StartRowHighlight(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t k) {
    Play(ctx, base, function, k, mv::kMainItem, ctx.r30, 1);
    ItemCall(ctx, base, function, k + 1, fn::kLoop, mv::kMainItem, ctx.r30);
}

}  // namespace

// sub_8220C5E0 PauseMenu::WaitStep(r3 state word): +152 = 0 on the first
// call; every call updates the movie and counts; done on the tenth.
PPC_FUNC_IMPL(__imp__sub_8220C5E0) {
    Open(ctx, base);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (FirstCall(ctx, base)) {
        ctx.r30 = Settings(ctx, base);
        ctx.r10 = 0;                                                          // li r10,0
        PPC_STORE_U32(U32(ctx.r30) + ps::kFrames, U32(ctx.r10));              // stw r10,152(r30)
    }
    Update(ctx, base, fn::kWaitStep, 0);
    ctx.r30 = Settings(ctx, base);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + ps::kFrames);                       // lwz r10,152(r30)
    ctx.r10 = U32(ctx.r10 + 1);                                               // addi r10,r10,1
    PPC_STORE_U32(U32(ctx.r30) + ps::kFrames, U32(ctx.r10));                  // stw r10,152(r30)
    ctx.r3 = S32(ctx.r10) >= static_cast<int32_t>(kWaitFrames) ? 1 : 0;       // cmpwi cr6,r10,10; blt cr6
    Close(ctx, base);
}

// sub_8220C668 PauseMenu::HighlightStep(r3 state word): the cursor row's
// highlight played and looped on the first call; done at once.
PPC_FUNC_IMPL(__imp__sub_8220C668) {
    Open(ctx, base);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (FirstCall(ctx, base)) {
        RowAnimation(ctx, base, fn::kHighlightStep, 0);
        StartRowHighlight(ctx, base, fn::kHighlightStep, 1);
    }
    UpdateAndDone(ctx, base, fn::kHighlightStep, 3);
}

// sub_8220C7B8 PauseMenu::MoveStep(r3 state word): the previous row's
// highlight stopped and the cursor row's started on the first call; done at
// once.
PPC_FUNC_IMPL(__imp__sub_8220C7B8) {
    Open(ctx, base);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (FirstCall(ctx, base)) {
        ListCall(ctx, base, fn::kMoveStep, 0, fn::kGetPreviousSelection);
        ItemCall(ctx, base, fn::kMoveStep, 1, fn::kStop, mv::kMainItem, U32(ctx.r3 + 1));
        RowAnimation(ctx, base, fn::kMoveStep, 2);
        StartRowHighlight(ctx, base, fn::kMoveStep, 3);
    }
    UpdateAndDone(ctx, base, fn::kMoveStep, 5);
}

// sub_8220C700 PauseMenu::CloseStep(r3 state word): the row highlight and
// the idle loop stopped and the closing played on the first call; done once
// no animation plays.
PPC_FUNC_IMPL(__imp__sub_8220C700) {
    Open(ctx, base);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (FirstCall(ctx, base)) {
        RowAnimation(ctx, base, fn::kCloseStep, 0);
        ItemCall(ctx, base, fn::kCloseStep, 1, fn::kStop, mv::kMainItem, ctx.r30);
        ItemCall(ctx, base, fn::kCloseStep, 2, fn::kStop, mv::kScene, mv::kIdle);
        Play(ctx, base, fn::kCloseStep, 3, mv::kScene, mv::kClosing, 0);
    }
    Update(ctx, base, fn::kCloseStep, 4);
    DoneWhenIdle(ctx);
    Close(ctx, base);
}

// sub_8220ED90 PauseMenu::OpenStep(r3 state word): the opening played, the
// saved selection reset to 0 and the main list set up on the first call;
// done when the opening has ended.
PPC_FUNC_IMPL(__imp__sub_8220ED90) {
    Open(ctx, base);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (FirstCall(ctx, base)) {
        Play(ctx, base, fn::kOpenStep, 0, mv::kScene, mv::kOpening, 0);
        ctx.r30 = Settings(ctx, base);
        ctx.r10 = 0;                                                          // li r10,0
        PPC_STORE_U32(U32(ctx.r30) + ps::kSelection, U32(ctx.r10));           // stw r10,148(r30)
        CallAt(ctx, base, fn::kOpenStep, 1, fn::kSetUpMainList);              // bl PauseMenu::SetUpMainList
    }
    Update(ctx, base, fn::kOpenStep, 2);
    DoneWhenIdle(ctx);
    Close(ctx, base);
}

// sub_8220EE28 PauseMenu::IdleStep(r3 state word): the idle loop and the
// cursor row's highlight started and the rows coloured on the first call;
// done at once.
PPC_FUNC_IMPL(__imp__sub_8220EE28) {
    Open(ctx, base);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (FirstCall(ctx, base)) {
        Play(ctx, base, fn::kIdleStep, 0, mv::kScene, mv::kIdle, 0);
        ItemCall(ctx, base, fn::kIdleStep, 1, fn::kLoop, mv::kScene, mv::kIdle);
        RowAnimation(ctx, base, fn::kIdleStep, 2);
        StartRowHighlight(ctx, base, fn::kIdleStep, 3);
        CallAt(ctx, base, fn::kIdleStep, 5, fn::kColourMainRows);             // bl PauseMenu::ColourMainRows
    }
    UpdateAndDone(ctx, base, fn::kIdleStep, 6);
}

// sub_8220EEF0 PauseMenu::EnterDisplayStep(r3 state word): the main row
// saved into +148, its highlight stopped, the move into the sub-screen
// played and its list set up on the first call; done when the move has
// ended.
PPC_FUNC_IMPL(__imp__sub_8220EEF0) {
    Open(ctx, base);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (FirstCall(ctx, base)) {
        ListCall(ctx, base, fn::kEnterDisplayStep, 0, fn::kGetSelection);
        ctx.r30 = U32(ctx.r3);                                                // mr r30,r3
        ctx.r29 = Settings(ctx, base);
        PPC_STORE_U32(U32(ctx.r29) + ps::kSelection, U32(ctx.r30));           // stw r30,148(r29)
        ItemCall(ctx, base, fn::kEnterDisplayStep, 1, fn::kStop, mv::kMainItem, U32(ctx.r30 + 1));
        Play(ctx, base, fn::kEnterDisplayStep, 2, mv::kScene, mv::kIntoDisplay, 0);
        CallAt(ctx, base, fn::kEnterDisplayStep, 3, fn::kSetUpDisplayList);  // bl PauseMenu::SetUpDisplayList
    }
    Update(ctx, base, fn::kEnterDisplayStep, 4);
    DoneWhenIdle(ctx);
    Close(ctx, base);
}

// sub_8220EFA8 PauseMenu::LeaveDisplayStep(r3 state word): the sub-screen's
// highlight stopped, the move out played and the main list set up again on
// the first call; when the move has ended it replaces itself by step 3 with
// screen 0 after it. It never answers done.
PPC_FUNC_IMPL(__imp__sub_8220EFA8) {
    Open(ctx, base);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (FirstCall(ctx, base)) {
        ListCall(ctx, base, fn::kLeaveDisplayStep, 0, fn::kGetSelection);
        if (S32(ctx.r3) < static_cast<int32_t>(pause_menu::display::kChoiceRow)) {  // cmpwi cr6,r3,4; bge cr6
            ctx.r30 = U32(ctx.r3 + 4);                                        // addi r30,r3,4
        } else {
            ctx.r29 = Settings(ctx, base);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + ps::kChoice);               // lwz r11,144(r29)
            ctx.r30 = U32(ctx.r11) != 0 ? 1 : 2;                              // cntlzw; ... : 1 or 2
        }
        ItemCall(ctx, base, fn::kLeaveDisplayStep, 1, fn::kStop, mv::kDisplayItem, ctx.r30);
        Play(ctx, base, fn::kLeaveDisplayStep, 2, mv::kScene, mv::kOutOfDisplay, 0);
        CallAt(ctx, base, fn::kLeaveDisplayStep, 3, fn::kSetUpMainList);     // bl PauseMenu::SetUpMainList
    }
    Update(ctx, base, fn::kLeaveDisplayStep, 4);
    if (U32(ctx.r3) == 0) {                                                   // cmpwi cr6,r3,0; bne cr6
        SwitchScreen(ctx, base, fn::kLeaveDisplayStep, 5, ix::kMain, ix::kHighlight, ix::kNone);
        ctx.r11 = Switch(ctx, base);
        ctx.r10 = 0;                                                          // li r10,0
        PPC_STORE_U32(U32(ctx.r11) + pause_menu::machine::kProgress, U32(ctx.r10));  // stw r10,24(r11)
    }
    ctx.r3 = 0;                                                               // li r3,0
    Close(ctx, base);
}
