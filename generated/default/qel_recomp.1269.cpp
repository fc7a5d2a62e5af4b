// Translated functions: the race end menu's replay save flow: its screens
// (the device check, the save answer, the notice and the replay list) and
// its steps (into the list, the highlight loop, the move or scroll, out of
// the list and the highlight's stop).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_end_menu_steps.h"
#include "race_results_steps.h"
#include "records/menu_framework.h"
#include "records/race_end_menu.h"

namespace st = race_end_menu::statics;
namespace sw = race_end_menu::state;
namespace rc = race_end_menu::record;
namespace rp = race_end_menu::replays;
namespace ls = race_end_menu::list;
namespace mv = race_end_menu::movie;
namespace fn = race_end_menu::fn;
namespace ce = race_end_menu::callee;
namespace sd = race_end_menu::sound;
namespace mf = menu_framework::fn;
namespace ui = race_results_steps::ui;
namespace rm = race_end_menu;

using namespace ppc_ops;
using race_end_menu_steps::Child;
using race_end_menu_steps::ItemStep;
using race_end_menu_steps::LoopNamed;
using race_end_menu_steps::OnList;
using race_end_menu_steps::Selection;
using race_end_menu_steps::SetNodeText;
using race_end_menu_steps::Static;
using race_end_menu_steps::Step;
using race_end_menu_steps::Switch;
using race_results_steps::CallAddress;
using race_results_steps::Done;
using race_results_steps::NodeStep;
using race_results_steps::PlayNamed;
using race_results_steps::PlayUi;
using race_results_steps::StopNamed;

namespace {

// r28 to r31 saved; the conversion word at 80(r1).
constexpr uint32_t kFrame = 128, kSaved = 4, kConversion = 80;

// bl RaceMenus::SwitchSubScreen: 0 while the dialog is open, else its answer.
uint32_t DialogAnswer(PPCContext& ctx, uint8_t* base, uint32_t site) {
    CallAddress(ctx, base, ce::kSwitchSubScreen, site);
    return U32(ctx.r3);
}

// bl SaveStatus::FreeBuffers; then steps 8 and 2 back to the item list.
void LeaveList(PPCContext& ctx, uint8_t* base, uint32_t site) {
    CallAddress(ctx, base, ce::kFreeBuffers, site);                         // bl SaveStatus::FreeBuffers
    Switch(ctx, base, rm::kMenu, rm::kLeaveReplays, rm::kHighlight, site + 0x18);
}

// The entries' block and the entry at index `k` (lwz r11,12(buffers);
// mulli; add).
uint32_t Entry(PPCContext& ctx, uint8_t* base, uint32_t k) {
    ctx.r11 = PPC_LOAD_U32(Static(ctx, base, rp::kBuffers) + rp::kEntries);
    return U32(ctx.r11 + Mulli(k, rp::kEntryBytes));
}

}  // namespace

// sub_8221A610 PostRaceMenu::DeviceCheckScreen() -> 0: the storage check's
// answer: 1 runs steps 5 and 6 to the replay list (screen 5); 2 back to the
// item list at once and the save buffers freed.
PPC_FUNC_IMPL(__imp__sub_8221A610) {
    const uint32_t f = fn::kDeviceCheckScreen;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    const uint32_t answer = DialogAnswer(ctx, base, f + 0x10);
    if (answer == 1) {                                                      // cmpwi r3,1; bne
        Switch(ctx, base, rm::kReplayList, rm::kEnterReplays, rm::kReplaysIdle, f + 0x30);
    } else if (answer == 2) {                                               // cmpwi r3,2; bne
        Switch(ctx, base, rm::kMenu, rc::kNone, rc::kNone, f + 0x4C);
        CallAddress(ctx, base, ce::kFreeBuffers, f + 0x50);                 // bl SaveStatus::FreeBuffers
    }
    ctx.r3 = 0;                                                             // li r3,0
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221B8A8 PostRaceMenu::SaveAnswerScreen() -> 0: the save question's
// answer: 1 runs step 6 back to the list, which is built again; 2 frees the
// buffers and leaves through steps 8 and 2.
PPC_FUNC_IMPL(__imp__sub_8221B8A8) {
    const uint32_t f = fn::kSaveAnswerScreen;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    const uint32_t answer = DialogAnswer(ctx, base, f + 0x10);
    if (answer == 1) {                                                      // cmpwi r3,1; bne
        Switch(ctx, base, rm::kReplayList, rm::kReplaysIdle, rc::kNone, f + 0x30);
        CallAddress(ctx, base, fn::kOpenReplayList, f + 0x34);              // bl PostRaceMenu::OpenReplayList
    } else if (answer == 2) {                                               // cmpwi r3,2; bne
        LeaveList(ctx, base, f + 0x48);
    }
    ctx.r3 = 0;                                                             // li r3,0
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221A680 PostRaceMenu::NoticeScreen() -> 0: any answer frees the
// buffers and leaves through steps 8 and 2.
PPC_FUNC_IMPL(__imp__sub_8221A680) {
    const uint32_t f = fn::kNoticeScreen;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    if (DialogAnswer(ctx, base, f + 0x10) != 0) LeaveList(ctx, base, f + 0x20);  // cmpwi r3,0; beq
    ctx.r3 = 0;                                                             // li r3,0
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221B298 PostRaceMenu::ReplayListScreen() -> 0: a leave request (+20
// of 1) frees the buffers and leaves, nothing more this frame; a device
// gone (state 1) opens the notice (screen 4); the list updated; a row move
// or a scroll runs step 7 with sound 4; otherwise confirm plays 0, runs step
// 9 to the save answer (screen 3) and opens the save question, and back
// frees the buffers, leaves and plays 2.
PPC_FUNC_IMPL(__imp__sub_8221B298) {
    const uint32_t f = fn::kReplayListScreen;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Static(ctx, base, st::kState);                                // lis r11; lwz r31,lo(r11)
    if (PPC_LOAD_U32(U32(ctx.r31) + sw::kLeave) == 1) {                     // lwz r11,20(r31); cmpwi 1; bne
        LeaveList(ctx, base, f + 0x2C);
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    CallAddress(ctx, base, ce::kDeviceState, f + 0x54);                     // bl SaveStatus::DeviceState
    if (U32(ctx.r3) == ce::kDeviceGone) {                                   // cmpwi r3,1; bne
        CallAddress(ctx, base, ce::kOpenNotice, f + 0x60);                  // bl RaceDialog::OpenNotice
        Switch(ctx, base, rm::kNotice, rc::kNone, rc::kNone, f + 0x7C);
    }
    ctx.r30 = Static(ctx, base, st::kList);                                 // lis r11; lwz r30,lo(r11)
    OnList(ctx, base, mf::kUpdate, U32(ctx.r30), f + 0x8C);                 // bl MenuList::Update
    if (PPC_LOAD_U32(U32(ctx.r30) + ls::kRowStep) != 0 ||                   // lwz r11,24(r30); cmpwi; bne
        PPC_LOAD_U32(U32(ctx.r30) + ls::kFirst) != PPC_LOAD_U32(U32(ctx.r30) + ls::kFirstBefore)) {  // cmpw
        Switch(ctx, base, rm::kReplayList, rm::kReplaysMove, rc::kNone, f + 0xC0);
        PlayUi(ctx, base, sd::kMove, f + 0xC8);
    } else if (OnList(ctx, base, mf::kFirstActionFired, U32(ctx.r30), f + 0xD4) != 0) {
        PlayUi(ctx, base, sd::kConfirm, f + 0xE0);
        Switch(ctx, base, rm::kSaveAnswer, rm::kReplaysStop, rc::kNone, f + 0xF8);
        CallAddress(ctx, base, fn::kSaveReplay, f + 0xFC);                  // bl PostRaceMenu::SaveReplay
    } else if (OnList(ctx, base, mf::kSecondActionFired, U32(ctx.r30), f + 0x108) != 0) {
        LeaveList(ctx, base, f + 0x110);
        PlayUi(ctx, base, sd::kBack, f + 0x130);
    }
    ctx.r3 = 0;                                                             // li r3,0
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221B918 PostRaceMenu::EnterReplaysStep(r3 start word): the item row
// to come back to kept (state +16), its highlight stopped, named animation
// 51 played and the replay list opened; done when the movie is idle.
PPC_FUNC_IMPL(__imp__sub_8221B918) {
    const uint32_t f = fn::kEnterReplaysStep;
    Step(ctx, base, f, Done::kWhenIdle, "the race end menu's step into the replays", [&] {
        ctx.r28 = Selection(ctx, base, f + 0x3C);                           // bl MenuList::GetSelection
        ctx.r11 = Static(ctx, base, st::kState);                            // lis r11; lwz r11,lo(r11)
        PPC_STORE_U32(U32(ctx.r11) + sw::kSaved, U32(ctx.r28));             // stw r28,16(r11)
        ItemStep(ctx, base, ce::kStop, U32(ctx.r29), mv::kRowsItem, U32(ctx.r28 + 1), f + 0x58);
        PlayNamed(ctx, base, ctx.r29, mv::kIntoReplays, f + 0x78);
        CallAddress(ctx, base, fn::kOpenReplayList, f + 0x7C);              // bl PostRaceMenu::OpenReplayList
    });
}

// sub_8221AAD8 PostRaceMenu::ReplaysIdleStep(r3 start word): the selected
// row's highlight (named sel + 2) played and looped; done at once.
PPC_FUNC_IMPL(__imp__sub_8221AAD8) {
    const uint32_t f = fn::kReplaysIdleStep;
    Step(ctx, base, f, Done::kAtOnce, "the race end menu's replay highlight step", [&] {
        ctx.r28 = Selection(ctx, base, f + 0x3C);                           // bl MenuList::GetSelection
        PlayNamed(ctx, base, ctx.r29, U32(ctx.r28 + rp::kRowHighlight), f + 0x5C);
        LoopNamed(ctx, base, ctx.r29, U32(ctx.r28 + rp::kRowHighlight), f + 0x70);
    });
}

// sub_8221B3C8 PostRaceMenu::ReplaysMoveStep(r3 start word): the previous
// row's highlight stopped and the selected one's played and looped; the
// chosen entry shown; 12 and 13 stopped; a wrap sets the highlight bar,
// otherwise a row move up writes the row above (child 15) and plays 12, down
// the row below (child 11) and plays 13; a scroll (the first visible row
// changed) stops 25 and 24, redraws the rows and plays 25 (down) or 24 (up).
// Done at once.
PPC_FUNC_IMPL(__imp__sub_8221B3C8) {
    const uint32_t f = fn::kReplaysMoveStep;
    Step(ctx, base, f, Done::kAtOnce, "the race end menu's replay move step", [&] {
        ctx.r31 = Static(ctx, base, st::kList);                             // lis r11; lwz r31,lo(r11)
        const uint32_t previous = Selection(ctx, base, f + 0x3C, true);     // bl GetPreviousSelection
        StopNamed(ctx, base, ctx.r29, U32(previous + rp::kRowHighlight), f + 0x4C);
        ctx.r28 = Selection(ctx, base, f + 0x58);                           // bl MenuList::GetSelection
        PlayNamed(ctx, base, ctx.r29, U32(ctx.r28 + rp::kRowHighlight), f + 0x78);
        LoopNamed(ctx, base, ctx.r29, U32(ctx.r28 + rp::kRowHighlight), f + 0x8C);
        const uint32_t first = PPC_LOAD_U32(U32(ctx.r31) + ls::kFirst);     // lwz r27,4(r31)
        ctx.r3 = Entry(ctx, base, U32(first + ctx.r28));
        CallAddress(ctx, base, fn::kShowReplay, f + 0x9C);                  // bl PostRaceMenu::ShowReplay
        StopNamed(ctx, base, ctx.r29, rp::kUpMove, f + 0xAC);
        StopNamed(ctx, base, ctx.r29, rp::kDownMove, f + 0xBC);
        const uint32_t group = NodeStep(ctx, base, ui::kFindNode, ctx.r29, rp::kItem, rp::kGroup, f + 0xD4);
        if (PPC_LOAD_U32(U32(ctx.r31) + ls::kWrapped) != 0) {               // lwz r11,32(r31); cmpwi; beq
            const uint32_t bar = Child(ctx, base, group, 0, f + 0xE4);
            ctx.r10 = Mulli(ctx.r28, 40);                                   // mulli r10,r28,40
            ctx.f0 = WordToSingleThrough(base, U32(ctx.r1) + kConversion, ctx.r10);
            Stfs(base, bar + race_results::kNodeFloat16, ctx.f0);           // stfs f0,16(r3)
        } else {
            const int32_t move = S32(PPC_LOAD_U32(U32(ctx.r31) + ls::kRowStep));  // lwz r11,24(r31)
            if (move == -1) {
                const uint32_t row = Child(ctx, base, group, rp::kAboveChild, f + 0x120);
                SetNodeText(ctx, base, ctx.r29, row, rp::kIdText, {PPC_LOAD_U32(Entry(ctx, base, first) + rp::kId)},
                            f + 0x140);
                PlayNamed(ctx, base, ctx.r29, rp::kUpMove, f + 0x158);
            } else if (move == 1) {
                const uint32_t row = Child(ctx, base, group, rp::kBelowChild, f + 0x168);
                const uint32_t below = first + rp::kMostRows;
                // qel-fix: the row below the window came from entry first + 6
                // even when the list has no such entry (a read past the
                // entries); with none, the row is shown empty.
                if (below < PPC_LOAD_U32(Static(ctx, base, rp::kBuffers) + rp::kCount)) {
                    SetNodeText(ctx, base, ctx.r29, row, rp::kIdText,
                                {PPC_LOAD_U32(Entry(ctx, base, below) + rp::kId)}, f + 0x188);
                } else {
                    ctx.r4 = row;
                    ctx.r3 = U32(ctx.r29);
                    CallAddress(ctx, base, ce::kClearNodeText, f + 0x188);  // bl UiMovie::ClearNodeText
                }
                PlayNamed(ctx, base, ctx.r29, rp::kDownMove, f + 0x1A0);
            }
        }
        const int32_t delta = S32(first) - S32(PPC_LOAD_U32(U32(ctx.r31) + ls::kFirstBefore));  // lwz; subf
        if (delta != 0) {
            StopNamed(ctx, base, ctx.r29, rp::kScrollDown, f + 0x1C0);
            StopNamed(ctx, base, ctx.r29, rp::kScrollUp, f + 0x1D0);
            CallAddress(ctx, base, fn::kDrawReplayRows, f + 0x1D4);         // bl PostRaceMenu::DrawReplayRows
            PlayNamed(ctx, base, ctx.r29, delta > 0 ? rp::kScrollDown : rp::kScrollUp, f + 0x1F0);
        }
    });
}

// sub_8221B9C8 PostRaceMenu::LeaveReplaysStep(r3 start word): the selected
// row's highlight stopped, named animation 52 played and the item rows built
// again (with the saved selection); done when the movie is idle.
PPC_FUNC_IMPL(__imp__sub_8221B9C8) {
    const uint32_t f = fn::kLeaveReplaysStep;
    Step(ctx, base, f, Done::kWhenIdle, "the race end menu's step out of the replays", [&] {
        ctx.r28 = Selection(ctx, base, f + 0x3C);                           // bl MenuList::GetSelection
        StopNamed(ctx, base, ctx.r29, U32(ctx.r28 + rp::kRowHighlight), f + 0x4C);
        PlayNamed(ctx, base, ctx.r29, mv::kOutOfReplays, f + 0x6C);
        CallAddress(ctx, base, fn::kSetUpList, f + 0x70);                   // bl PostRaceMenu::SetUpList
    });
}

// sub_8221AB60 PostRaceMenu::ReplaysStopStep(r3 start word): the selected
// row's highlight stopped; done at once.
PPC_FUNC_IMPL(__imp__sub_8221AB60) {
    const uint32_t f = fn::kReplaysStopStep;
    Step(ctx, base, f, Done::kAtOnce, "the race end menu's replay stop step", [&] {
        ctx.r28 = Selection(ctx, base, f + 0x3C);                           // bl MenuList::GetSelection
        StopNamed(ctx, base, ctx.r29, U32(ctx.r28 + rp::kRowHighlight), f + 0x4C);
    });
}
