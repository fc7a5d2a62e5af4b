// Translated functions: the pause menu's audio and adjustment sub-screens
// (screens 2 and 3), their list set-ups and their entry, value and exit
// steps.
//   sub_8220E988 PauseMenu::AudioScreen      screen 2: moves, level steps (applied and stored at once), accept, defaults, back
//   sub_8220F6D0 PauseMenu::EnterAudioStep   step 11: from the main list into the audio sub-screen
//   sub_8220F0A0 PauseMenu::LeaveAudioStep   step 15: back to the main list, then step 3 and screen 0
//   sub_8220F3C0 PauseMenu::SetUpAudioList   the three rows, the edit copies, captions, marks and bars
//   sub_8220EBD8 PauseMenu::AdjustScreen     screen 3: moves, value steps (edit copies only), accept, defaults, back
//   sub_8220F788 PauseMenu::EnterAdjustStep  step 16: from the main list into the adjustment sub-screen
//   sub_8220F1B8 PauseMenu::AdjustValueStep  step 19: the choice's highlight or the values redrawn
//   sub_8220F2A8 PauseMenu::LeaveAdjustStep  step 20: back to the main list, then step 3 and screen 0
//   sub_8220F500 PauseMenu::SetUpAdjustList  the four rows, the edit copies, captions, values and marks
//
// Screens: r31 the settings block, r30 the list, r29 the switch record, r28
// the movie. Frames: 160 bytes with r31 down to r27 saved. Return addresses
// of the calls lie inside each function, increasing.
#include <cstdint>

#include "guest_frames.h"
#include "pause_menu_two_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/pause_menu_two.h"

using namespace ppc_ops;
using namespace pause_menu_two_names;

namespace {

constexpr uint32_t kAdjustCount = 3;

// r31 the settings block, r30 the list, r29 the switch record, r28 the movie.
void EnterScreen(PPCContext& ctx, uint8_t* base) {
    steps::EnterScreen(ctx, base, ps::kSettings, ps::kList, ps::kSwitch);
    ctx.r28 = steps::MovieOf(ctx, base, ps::kCell);
}
using steps::LeaveScreen;

// MenuList::Update on the list; then the list's move word (+24).
bool UpdateListMoved(PPCContext& ctx, uint8_t* base, uint32_t site) {
    steps::OnList(ctx, base, cl::kListUpdate, ctx.r30, site);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + wd::kListMoved);                    // lwz r11,24(r30)
    return U32(ctx.r11) != 0;
}

using steps::CopyWords;
using steps::Captions;

}  // namespace

// sub_8220E988 PauseMenu::AudioScreen (screen 2).
PPC_FUNC_IMPL(__imp__sub_8220E988) { steps::AudioScreen(ctx, base, steps::kPauseAudio, fn::kAudioScreen); }

// sub_8220F6D0 PauseMenu::EnterAudioStep (step 11).
PPC_FUNC_IMPL(__imp__sub_8220F6D0) {
    steps::EnterSubScreen(ctx, base, ps::kCell, ps::kSettings, ps::kList, ps::kMainItem, ps::kSavedRow, sub_8220F3C0,
                          ps::kAudioOpen, fn::kEnterAudioStep);
}

// sub_8220F0A0 PauseMenu::LeaveAudioStep (step 15): row 0 stops (9, 1), row 1
// (9, 2), row 2 (9, 4) with the second choice set, else (9, 3).
PPC_FUNC_IMPL(__imp__sub_8220F0A0) {
    steps::LeaveSubScreen(ctx, base, ps::kCell, ps::kSettings, ps::kList, ps::kSwitch, ps::kAudioClose,
                          cl::kSetUpMainList, fn::kLeaveAudioStep, [&](uint32_t row, uint32_t site) {
                              steps::StopAudioRow(ctx, base, steps::kPauseAudio, row, site);
                          });
}

// sub_8220F3C0 PauseMenu::SetUpAudioList.
PPC_FUNC_IMPL(__imp__sub_8220F3C0) {
    steps::SetUpAudio(ctx, base, steps::kPauseAudio, ps::kAudioItem, cl::kRestoreItemPose, fn::kSetUpAudioList);
}

// sub_8220EBD8 PauseMenu::AdjustScreen (screen 3).
PPC_FUNC_IMPL(__imp__sub_8220EBD8) {
    constexpr uint32_t f = fn::kAdjustScreen;
    EnterScreen(ctx, base);
    if (UpdateListMoved(ctx, base, f + 0x30)) {
        steps::SwitchScreen(ctx, base, ctx.r29, ps::kAdjustScreen, ps::kAdjustMove, static_cast<uint32_t>(-1), f + 0x40);
        steps::PlayUi(ctx, base, sd::kMove, f + 0x48);
    } else if ((Call(ctx, base, sub_8220D248, f + 0x50), U32(ctx.r3) == 1)) {
        steps::SwitchScreen(ctx, base, ctx.r29, ps::kAdjustScreen, ps::kAdjustValue, static_cast<uint32_t>(-1),
                            f + 0x60);
        steps::PlayUi(ctx, base, sd::kMove, f + 0x68);
    } else if (steps::OnList(ctx, base, cl::kFirstAction, ctx.r30, f + 0x70) != 0) {
        steps::PlayUi(ctx, base, sd::kSelect, f + 0x78);
        const uint32_t row = steps::OnList(ctx, base, cl::kGetSelection, ctx.r30, f + 0x80);
        if (row == 3) {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ps::kChoice);               // lwz r11,144(r31)
            if (U32(ctx.r11) == 0) {
                CopyWords(ctx, base, ps::kAdjustments, ps::kEditAdjustments, kAdjustCount);
                Call(ctx, base, sub_8220E908, f + 0xA0);
                steps::SwitchScreen(ctx, base, ctx.r29, static_cast<uint32_t>(-1), ps::kWaitStep, ps::kLeaveAdjust,
                                    f + 0xB0);
            } else {
                CopyWords(ctx, base, ps::kEditAdjustments, ps::kDefaultAdjustments, kAdjustCount);
                Call(ctx, base, sub_8220E888, f + 0xC8);
            }
        } else if (row < 3) {
            steps::SetSelection(ctx, base, ctx.r30, 3, f + 0xD0);
            PPC_STORE_U32(U32(ctx.r31) + ps::kChoice, 0u);                    // stw r11,144(r31)
            steps::SwitchScreen(ctx, base, ctx.r29, ps::kAdjustScreen, ps::kAdjustMove, static_cast<uint32_t>(-1),
                                f + 0xE0);
        }
    } else if (steps::OnList(ctx, base, cl::kSecondAction, ctx.r30, f + 0xE8) != 0) {
        steps::PlayUi(ctx, base, sd::kBack, f + 0xF0);
        CopyWords(ctx, base, ps::kEditAdjustments, ps::kAdjustments, kAdjustCount);
        Call(ctx, base, sub_8220E888, f + 0x108);
        steps::SwitchScreen(ctx, base, ctx.r29, static_cast<uint32_t>(-1), ps::kWaitStep, ps::kLeaveAdjust, f + 0x118);
    }
    LeaveScreen(ctx, base);
}

// sub_8220F788 PauseMenu::EnterAdjustStep (step 16).
PPC_FUNC_IMPL(__imp__sub_8220F788) {
    steps::EnterSubScreen(ctx, base, ps::kCell, ps::kSettings, ps::kList, ps::kMainItem, ps::kSavedRow, sub_8220F500,
                          ps::kAdjustOpen, fn::kEnterAdjustStep);
}

// sub_8220F1B8 PauseMenu::AdjustValueStep (step 19): on row 3 the choice's
// named highlights exchanged, on rows 0 to 2 the values redrawn.
PPC_FUNC_IMPL(__imp__sub_8220F1B8) {
    constexpr uint32_t f = fn::kAdjustValueStep;
    if (steps::EnterStep(ctx, base, ps::kCell)) {
        ctx.r28 = steps::Static(ctx, base, ps::kList);
        const uint32_t row = steps::OnList(ctx, base, cl::kGetSelection, ctx.r28, f + 0x40);
        if (row == 3) {
            ctx.r29 = steps::Static(ctx, base, ps::kSettings);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + ps::kChoice);               // lwz r11,144(r29)
            const bool first = U32(ctx.r11) == 0;
            const uint32_t off = first ? ps::kSecondChoice : ps::kFirstChoice;
            const uint32_t on = first ? ps::kFirstChoice : ps::kSecondChoice;
            steps::StopNamed(ctx, base, ctx.r30, off, f + 0x60);
            steps::PlayNamed(ctx, base, ctx.r30, on, f + 0x68);
            steps::LoopNamed(ctx, base, ctx.r30, on, f + 0x70);
        } else if (row < 3) {
            Call(ctx, base, sub_8220E888, f + 0x80);
        }
    }
    steps::LeaveStep(ctx, base, f + 0x90);
}

// sub_8220F2A8 PauseMenu::LeaveAdjustStep (step 20): the row's named
// highlight stopped (192 + row; on row 3 196 with the second choice set,
// else 195).
PPC_FUNC_IMPL(__imp__sub_8220F2A8) {
    steps::LeaveSubScreen(ctx, base, ps::kCell, ps::kSettings, ps::kList, ps::kSwitch, ps::kAdjustClose,
                          cl::kSetUpMainList, fn::kLeaveAdjustStep, [&](uint32_t row, uint32_t site) {
        if (row < 3) {
            steps::StopNamed(ctx, base, ctx.r30, ps::kAdjustHighlight + row, site);
        } else if (row == 3) {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + ps::kChoice);               // lwz r11,144(r29)
            steps::StopNamed(ctx, base, ctx.r30, U32(ctx.r11) != 0 ? ps::kSecondChoice : ps::kFirstChoice, site + 8);
        }
    });
}

// sub_8220F500 PauseMenu::SetUpAdjustList.
PPC_FUNC_IMPL(__imp__sub_8220F500) {
    constexpr uint32_t f = fn::kSetUpAdjustList;
    EnterScreen(ctx, base);
    steps::InitList(ctx, base, ctx.r30, 4, f + 0x40);
    CopyWords(ctx, base, ps::kEditAdjustments, ps::kAdjustments, kAdjustCount);
    PPC_STORE_U32(U32(ctx.r31) + ps::kChoice, 0u);                            // stw r11,144(r31)
    ctx.r3 = SignWord(static_cast<uint32_t>(-1));                             // li r3,-1
    ctx.r4 = ps::kAdjustItem;                                                 // li r4,10
    steps::Call(ctx, base, cl::kRestoreItemPose, f + 0x60);
    const uint32_t rows = steps::FindNode(ctx, base, ctx.r28, ps::kAdjustItem, 0, f + 0x70);
    const uint32_t captions = steps::Child(ctx, base, rows, 0, f + 0x78);
    Captions(ctx, base, captions,
             {{5, ps::kAdjustCaption}, {6, ps::kAdjustCaption + 1}, {7, ps::kAdjustCaption + 2}}, f + 0x80);
    const uint32_t labels = steps::FindNode(ctx, base, ctx.r28, ps::kAdjustItem, 1, f + 0xB8);
    Captions(ctx, base, labels, {{3, ps::kFirstLabel}, {4, ps::kSecondLabel}}, f + 0xC8);
    Call(ctx, base, sub_8220E888, f + 0xF0);
    Call(ctx, base, sub_8220E908, f + 0xF8);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
