// Translated functions: the save and load screen's close, move and notice
// transitions. Each takes the address of the step record's phase word (0 on
// its first call, when it does its set-up and sets the word to 1) and
// answers 1 when its animations have ended. The close stops the shown
// layout's loop, plays its closing animation and, when the movie is idle,
// makes the next layout the shown one; the move stops the old item's
// highlight and loops the new one, ending after one call; the notice sets
// text 107 for code 0, opens the question layout without its list and loops
// the single item's highlight.
#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_load_dialog.h"
#include "records/saves.h"
#include "save_load_dialog_steps.h"

PPC_FUNC(sub_8220BC28);  // MenuList::GetPreviousSelection
PPC_FUNC(sub_821A5360);  // SaveLoadScreen::SetNoticeText

namespace sl = save_load_screen;
namespace pr = save_load_screen::params;
namespace dl = save_load_dialog;
namespace fr = save_load_dialog::frames;
namespace steps = save_load_dialog_steps;

using namespace ppc_ops;

namespace {

using steps::EnterTransition;
using steps::FirstCall;
using steps::LeaveTransition;

}  // namespace

// sub_821A5038 SaveLoadScreen::CloseStep(r3 phase word) -> 1 once the movie
// is idle: on the first call, by the shown layout, the question's highlight
// stopped and 14 played, 15 for the message, the wait loop stopped and 15
// for the wait; sound 5. Every call updates the movie; when it is idle the
// next layout becomes the shown one.
PPC_FUNC_IMPL(__imp__sub_821A5038) {
    constexpr uint32_t fn = dl::fn::kCloseStep;
    EnterTransition(ctx, base, fn);
    if (FirstCall(ctx, base)) {
        ctx.r11 = PPC_LOAD_U32(steps::Params(base) + pr::kLayoutShown);     // lwz r11,16(r11)
        switch (U32(ctx.r11)) {
        case dl::layout::kQuestion:
            steps::Selection(ctx, base, fn + 0x60);
            ctx.r29 = ctx.r3;                                               // mr r29,r3
            steps::StopNamed(ctx, base, U32(ctx.r30), dl::anim::kFirstItem + U32(ctx.r29), fn + 0x70);
            steps::PlayNamed(ctx, base, U32(ctx.r30), dl::anim::kCloseQuestion, fn + 0x90);
            break;
        case dl::layout::kMessage:
            steps::PlayNamed(ctx, base, U32(ctx.r30), dl::anim::kCloseMessage, fn + 0xB0);
            break;
        case dl::layout::kWait:
            steps::StopNamed(ctx, base, U32(ctx.r30), dl::anim::kWaitLoop, fn + 0xC0);
            steps::PlayNamed(ctx, base, U32(ctx.r30), dl::anim::kCloseMessage, fn + 0xE0);
            break;
        default:
            break;
        }
        steps::PlayUi(ctx, base, dl::sound::kOpenClose, fn + 0xEC);
    }
    steps::UpdateMovie(ctx, base, U32(ctx.r30), fn + 0xF8);
    if (U32(ctx.r3) != 0) {                                                 // cmpwi cr6,r3,0; beq cr6
        ctx.r3 = 0;                                                         // li r3,0
    } else {
        const uint32_t params = steps::Params(base);
        ctx.r10 = PPC_LOAD_U32(params + pr::kLayoutNext);                   // lwz r10,20(r11)
        PPC_STORE_U32(params + pr::kLayoutShown, U32(ctx.r10));             // stw r10,16(r11)
        ctx.r3 = 1;                                                         // li r3,1
    }
    LeaveTransition(ctx, base);
}

// sub_821A5118 SaveLoadScreen::MoveStep(r3 phase word) -> 1: on the first
// call the old item's highlight stopped, the new one played and looped; the
// movie updated; it ends after one call.
PPC_FUNC_IMPL(__imp__sub_821A5118) {
    constexpr uint32_t fn = dl::fn::kMoveStep;
    EnterTransition(ctx, base, fn);
    if (FirstCall(ctx, base)) {
        steps::Selection(ctx, base, fn + 0x48);
        ctx.r29 = ctx.r3;                                                   // mr r29,r3 (the item)
        ctx.r3 = PPC_LOAD_U32(sl::statics::kList);                          // lwz r3,-31664(r11)
        Call(ctx, base, &sub_8220BC28, fn + 0x58);                          // bl MenuList::GetPreviousSelection
        steps::StopNamed(ctx, base, U32(ctx.r30), dl::anim::kFirstItem + U32(ctx.r3), fn + 0x68);
        steps::PlayNamed(ctx, base, U32(ctx.r30), dl::anim::kFirstItem + U32(ctx.r29), fn + 0x88);
        steps::LoopNamed(ctx, base, U32(ctx.r30), dl::anim::kFirstItem + U32(ctx.r29), fn + 0x98);
    }
    steps::UpdateMovie(ctx, base, U32(ctx.r30), fn + 0xA4);
    ctx.r3 = 1;                                                             // li r3,1
    LeaveTransition(ctx, base);
}

// sub_821A63B0 SaveLoadScreen::OpenStepNotice(r3 phase word) -> 1 once the
// movie is idle: on the first call text 107 for code 0 (no text for other
// codes), the question layout opened with 12 (no list set up) and the
// confirm prompt allowed, nothing played for the other layouts; sound 5.
// When idle, the question layout loops the single item's highlight.
PPC_FUNC_IMPL(__imp__sub_821A63B0) {
    constexpr uint32_t fn = dl::fn::kOpenStepNotice;
    EnterTransition(ctx, base, fn);
    if (FirstCall(ctx, base)) {
        if (PPC_LOAD_U32(steps::Params(base) + pr::kMessageCode) == 0) {    // lwz r11,12(r11); cmpwi; bne
            ctx.r3 = dl::strings::kNotice;                                  // li r3,107
            Call(ctx, base, &sub_821A5360, fn + 0x50);                      // bl SaveLoadScreen::SetNoticeText
        }
        const uint32_t params = steps::Params(base);
        if (PPC_LOAD_U32(params + pr::kLayoutShown) == dl::layout::kQuestion) {
            steps::PlayNamed(ctx, base, U32(ctx.r30), dl::anim::kOpenQuestion, fn + 0x78);
            ctx.r11 = 1;                                                    // li r11,1
            PPC_STORE_U32(params + pr::kConfirmShown, U32(ctx.r11));        // stw r11,56(r10)
        }
        steps::PlayUi(ctx, base, dl::sound::kOpenClose, fn + 0x8C);
    }
    steps::UpdateMovie(ctx, base, U32(ctx.r30), fn + 0x98);
    if (U32(ctx.r3) != 0) {                                                 // cmpwi cr6,r3,0; beq cr6
        ctx.r3 = 0;
    } else {
        if (PPC_LOAD_U32(steps::Params(base) + pr::kLayoutShown) == dl::layout::kQuestion) {
            steps::PlayNamed(ctx, base, U32(ctx.r30), dl::anim::kFirstItem, fn + 0xC8);
            steps::LoopNamed(ctx, base, U32(ctx.r30), dl::anim::kFirstItem, fn + 0xD4);
        }
        ctx.r3 = 1;                                                         // li r3,1
    }
    LeaveTransition(ctx, base);
}
