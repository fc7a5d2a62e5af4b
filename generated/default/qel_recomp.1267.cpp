// Translated functions: the race end menu's item list screens (the entry,
// the list, the question and the result) and its five item list steps (the
// opening, the idle loops, the highlight, the move and the closing).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_end_menu_steps.h"
#include "race_results_steps.h"
#include "records/menu_framework.h"
#include "records/race_end_menu.h"

namespace st = race_end_menu::statics;
namespace sw = race_end_menu::state;
namespace rc = race_end_menu::record;
namespace it = race_end_menu::items;
namespace mv = race_end_menu::movie;
namespace fn = race_end_menu::fn;
namespace ce = race_end_menu::callee;
namespace sd = race_end_menu::sound;
namespace mf = menu_framework::fn;
namespace rm = race_end_menu;

using namespace ppc_ops;
using race_end_menu_steps::Code;
using race_end_menu_steps::ItemStep;
using race_end_menu_steps::OnList;
using race_end_menu_steps::Play;
using race_end_menu_steps::PlayLooped;
using race_end_menu_steps::Selection;
using race_end_menu_steps::Static;
using race_end_menu_steps::Step;
using race_end_menu_steps::Switch;
using race_end_menu_steps::LoopNamed;
using race_results_steps::CallAddress;
using race_results_steps::Done;
using race_results_steps::PlayNamed;
using race_results_steps::PlayUi;
using race_results_steps::StopNamed;

namespace {

// r29 to r31 saved.
constexpr uint32_t kFrame = 112, kSaved = 3;

}  // namespace

// sub_8221B860 PostRaceMenu::EnterScreen() -> 0: the rows coloured, then
// step 1 and screen 1.
PPC_FUNC_IMPL(__imp__sub_8221B860) {
    const uint32_t f = fn::kEnterScreen;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    CallAddress(ctx, base, fn::kColorRows, f + 0x10);                       // bl PostRaceMenu::ColorRows
    Switch(ctx, base, rm::kMenu, rm::kIdle, rc::kNone, f + 0x2C);
    ctx.r3 = 0;                                                             // li r3,0
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221A56C PostRaceMenu::FinishFirstItem() -> 0: code 0's result 1,
// then the close step and screen 7.
PPC_FUNC_IMPL(__imp__sub_8221A56C) {
    const uint32_t f = fn::kFinishFirstItem;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Static(ctx, base, st::kState);                                // lis r11; lwz r31,lo(r11)
    ctx.r11 = it::kResults[it::kFinishFirst];                               // li r11,1
    PPC_STORE_U32(U32(ctx.r31) + sw::kResult, U32(ctx.r11));                // stw r11,12(r31)
    Switch(ctx, base, rm::kResult, rm::kCloseStepNo, rc::kNone, f + 0x30);
    ctx.r3 = 0;                                                             // li r3,0
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221A4A8 PostRaceMenu::MenuScreen() -> 0: the list updated; a move
// runs step 3 back to screen 1 with sound 4; a confirm plays sound 0 and
// acts on the selected row's code (compared unsigned; above 8 nothing
// more): 0, 1 and 7 finish (results 1, 2, 8) through the close step to
// screen 7; 2 opens the replay save (screen 2, the save buffers, the
// dialog's device check); 3, 4, 5, 6 and 8 write results 4, 5, 6, 7 and 9
// and ask the dialog's question of kind 0, 1, 3, 2 and 2 (screen 6). The
// back action is not read.
PPC_FUNC_IMPL(__imp__sub_8221A4A8) {
    const uint32_t f = fn::kMenuScreen;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r30 = Static(ctx, base, st::kList);                                 // lis r11; lwz r30,lo(r11)
    OnList(ctx, base, mf::kUpdate, U32(ctx.r30), f + 0x1C);                 // bl MenuList::Update
    if (PPC_LOAD_U32(U32(ctx.r30) + race_end_menu::list::kRowStep) != 0) {  // lwz r11,24(r30); cmpwi; beq
        Switch(ctx, base, rm::kMenu, rm::kMove, rc::kNone, f + 0x3C);
        PlayUi(ctx, base, sd::kMove, f + 0x44);
    }
    if (OnList(ctx, base, mf::kFirstActionFired, U32(ctx.r30), f + 0x50) == 0) {  // bl; cmpwi r3,0; beq
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    PlayUi(ctx, base, sd::kConfirm, f + 0x5C);
    ctx.r29 = Selection(ctx, base, f + 0x68);                               // bl MenuList::GetSelection
    ctx.r31 = Static(ctx, base, st::kState);                                // lis r11; lwz r31,lo(r11)
    const uint32_t code = Code(ctx, base, U32(ctx.r31), U32(ctx.r29));
    if (code > it::kLastCode) {                                             // cmplwi r11,8; bgt
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    if (code == it::kFinishFirst) {
        CallAddress(ctx, base, fn::kFinishFirstItem, f + 0x98);             // bl PostRaceMenu::FinishFirstItem
    } else if (code == it::kReplays) {
        Switch(ctx, base, rm::kDeviceCheck, rc::kNone, rc::kNone, f + 0xB8);
        CallAddress(ctx, base, ce::kAllocBuffers, f + 0xBC);                // bl SaveStatus::AllocBuffers
        CallAddress(ctx, base, ce::kOpenDeviceCheck, f + 0xC0);             // bl RaceDialog::OpenDeviceCheck
    } else {
        ctx.r11 = it::kResults[code];                                       // li r11,result
        PPC_STORE_U32(U32(ctx.r31) + sw::kResult, U32(ctx.r11));            // stw r11,12(r31)
        if (it::kQuestionKinds[code] < 0) {                                 // codes 1 and 7
            Switch(ctx, base, rm::kResult, rm::kCloseStepNo, rc::kNone, f + 0xE0);
        } else {
            ctx.r4 = 0;                                                     // li r4,0 (player slot)
            ctx.r3 = U32(it::kQuestionKinds[code]);                         // li r3,kind
            CallAddress(ctx, base, ce::kOpenQuestion, f + 0x100);           // bl RaceDialog::OpenQuestion
            Switch(ctx, base, rm::kQuestion, rc::kNone, rc::kNone, f + 0x118);
        }
    }
    ctx.r3 = 0;                                                             // li r3,0
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221A6C8 PostRaceMenu::QuestionScreen() -> 0: the dialog's answer (
// RaceMenus::SwitchSubScreen): 1 through the close step to screen 7, 2 back
// to screen 1 at once, 0 (still open) nothing.
PPC_FUNC_IMPL(__imp__sub_8221A6C8) {
    const uint32_t f = fn::kQuestionScreen;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    CallAddress(ctx, base, ce::kSwitchSubScreen, f + 0x10);                 // bl RaceMenus::SwitchSubScreen
    if (U32(ctx.r3) == 1) {                                                 // cmpwi r3,1; bne
        Switch(ctx, base, rm::kResult, rm::kCloseStepNo, rc::kNone, f + 0x30);
    } else if (U32(ctx.r3) == 2) {                                          // cmpwi r3,2; bne
        Switch(ctx, base, rm::kMenu, rc::kNone, rc::kNone, f + 0x4C);
    }
    ctx.r3 = 0;                                                             // li r3,0
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221A720 PostRaceMenu::ResultScreen() -> the state's result code.
PPC_FUNC_IMPL(__imp__sub_8221A720) {
    ctx.r11 = Static(ctx, base, st::kState);                                // lis r11; lwz r11,lo(r11)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + sw::kResult);                      // lwz r3,12(r11)
}

// sub_8221A730 PostRaceMenu::OpenStep(r3 start word): item -1's animation 0
// played; done when the movie is idle.
PPC_FUNC_IMPL(__imp__sub_8221A730) {
    const uint32_t f = fn::kOpenStep;
    Step(ctx, base, f, Done::kWhenIdle, "the race end menu's opening step",
         [&] { Play(ctx, base, U32(ctx.r29), mv::kTop, mv::kOpen, 0, f + 0x3C); });
}

// sub_8221A7A8 PostRaceMenu::IdleStep(r3 start word): item -1's background
// loop, the selected row's highlight (item 4, animation sel + 1, with c 1)
// and the named loop 40, each played and looped; done at once.
PPC_FUNC_IMPL(__imp__sub_8221A7A8) {
    const uint32_t f = fn::kIdleStep;
    Step(ctx, base, f, Done::kAtOnce, "the race end menu's idle step", [&] {
        PlayLooped(ctx, base, U32(ctx.r29), mv::kTop, mv::kBackground, 0, f + 0x3C);
        ctx.r28 = Selection(ctx, base, f + 0x60);                           // bl MenuList::GetSelection
        PlayLooped(ctx, base, U32(ctx.r29), mv::kRowsItem, U32(ctx.r28 + 1), 1, f + 0x7C);
        PlayNamed(ctx, base, ctx.r29, mv::kListLoop, f + 0xB0);
        LoopNamed(ctx, base, ctx.r29, mv::kListLoop, f + 0xC0);
    });
}

// sub_8221A8A8 PostRaceMenu::HighlightStep(r3 start word): the selected
// row's highlight played and looped; done at once.
PPC_FUNC_IMPL(__imp__sub_8221A8A8) {
    const uint32_t f = fn::kHighlightStep;
    Step(ctx, base, f, Done::kAtOnce, "the race end menu's highlight step", [&] {
        ctx.r28 = Selection(ctx, base, f + 0x3C);                           // bl MenuList::GetSelection
        PlayLooped(ctx, base, U32(ctx.r29), mv::kRowsItem, U32(ctx.r28 + 1), 1, f + 0x58);
    });
}

// sub_8221AA20 PostRaceMenu::MoveStep(r3 start word): the previous row's
// highlight stopped, the selected row's played and looped; done at once.
PPC_FUNC_IMPL(__imp__sub_8221AA20) {
    const uint32_t f = fn::kMoveStep;
    Step(ctx, base, f, Done::kAtOnce, "the race end menu's move step", [&] {
        ctx.r28 = Selection(ctx, base, f + 0x3C, true);                     // bl MenuList::GetPreviousSelection
        ItemStep(ctx, base, ce::kStop, U32(ctx.r29), mv::kRowsItem, U32(ctx.r28 + 1), f + 0x50);
        ctx.r28 = Selection(ctx, base, f + 0x60);                           // bl MenuList::GetSelection
        PlayLooped(ctx, base, U32(ctx.r29), mv::kRowsItem, U32(ctx.r28 + 1), 1, f + 0x7C);
    });
}

// sub_8221A950 PostRaceMenu::CloseStep(r3 start word): the selected row's
// highlight, item -1's background and the named loop 40 stopped, item -1's
// closing animation 1 played; done when the movie is idle.
PPC_FUNC_IMPL(__imp__sub_8221A950) {
    const uint32_t f = fn::kCloseStep;
    Step(ctx, base, f, Done::kWhenIdle, "the race end menu's closing step", [&] {
        ctx.r28 = Selection(ctx, base, f + 0x3C);                           // bl MenuList::GetSelection
        ItemStep(ctx, base, ce::kStop, U32(ctx.r29), mv::kRowsItem, U32(ctx.r28 + 1), f + 0x50);
        ItemStep(ctx, base, ce::kStop, U32(ctx.r29), mv::kTop, mv::kBackground, f + 0x64);
        StopNamed(ctx, base, ctx.r29, mv::kListLoop, f + 0x74);
        Play(ctx, base, U32(ctx.r29), mv::kTop, mv::kClose, 0, f + 0x94);
    });
}
