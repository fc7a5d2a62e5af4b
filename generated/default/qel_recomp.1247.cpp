// Translated functions: the movie-5 pause menu's screens 0, 2 and 3 and its
// steps 0 to 5.
//   sub_8220FD48 RaceMenus::MainScreen5     screen 0: moves, back, the selected row's action
//   sub_8220FF30 RaceMenus::DialogScreen5   screen 2: the dialog's answer closes the menu or returns to the list
//   sub_82210910 RaceMenus::CloseScreen5    screen 3: the levels stored, the result code answered
//   sub_8220FF88 RaceMenus::WaitStep5       step 0: ten movie updates
//   sub_82211098 RaceMenus::OpenStep5       step 1: the opening animation, the main list built
//   sub_82210010 RaceMenus::IdleStep5       step 2: the background loop and the row highlight
//   sub_822100D8 RaceMenus::HighlightStep5  step 3: the row highlight started and looped
//   sub_82210228 RaceMenus::MoveStep5       step 4: the highlight moved from the previous row
//   sub_82210170 RaceMenus::CloseStep5      step 5: the closing animation
//
// Screens: r31 the state block, r30 the list, r29 the switch record. Frames:
// 112 bytes with r31 down to r27 saved. Return addresses of the calls lie
// inside each function, increasing.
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

constexpr uint32_t kNone = 0xFFFFFFFFu;

void EnterScreen(PPCContext& ctx, uint8_t* base) { steps::EnterScreen(ctx, base, m5::kState, m5::kList, m5::kSwitch); }
using steps::LeaveScreen;

// +56 = 1 and the closing step 5 with screen 3 after it (the back-out).
void BackOut(PPCContext& ctx, uint8_t* base, uint32_t site) {
    PPC_STORE_U32(U32(ctx.r31) + m5::kResult, 1u);                            // li r11,1; stw r11,56(r31)
    steps::SwitchScreen(ctx, base, ctx.r29, m5::kCloseScreen, m5::kCloseStep, kNone, site);
}

// A row code's question: the result code, the dialog's question kind.
struct Question {
    uint32_t result, kind;
};

}  // namespace

// sub_8220FD48 RaceMenus::MainScreen5 (screen 0).
PPC_FUNC_IMPL(__imp__sub_8220FD48) {
    constexpr uint32_t f = fn::kMainScreen5;
    EnterScreen(ctx, base);
    steps::OnList(ctx, base, cl::kListUpdate, ctx.r30, f + 0x28);
    ctx.r28 = steps::OnList(ctx, base, cl::kGetSelection, ctx.r30, f + 0x30);
    const uint32_t previous = steps::OnList(ctx, base, cl::kGetPrevious, ctx.r30, f + 0x38);
    if (U32(ctx.r28) != previous) {
        steps::SwitchScreen(ctx, base, ctx.r29, m5::kMainScreen, m5::kMoveStep, kNone, f + 0x50);
        steps::PlayUi(ctx, base, sd::kMove, f + 0x58);
    } else if (steps::OnList(ctx, base, cl::kSecondAction, ctx.r30, f + 0x60) != 0 ||
               steps::OnList(ctx, base, cl::kAction152, ctx.r30, f + 0x68) != 0) {
        BackOut(ctx, base, f + 0x80);
        steps::PlayUi(ctx, base, sd::kBack, f + 0x88);
        LeaveScreen(ctx, base);
        return;
    }
    if (steps::OnList(ctx, base, cl::kFirstAction, ctx.r30, f + 0x90) != 0) {
        steps::PlayUi(ctx, base, sd::kSelect, f + 0x98);
        const uint32_t row = steps::OnList(ctx, base, cl::kGetSelection, ctx.r30, f + 0xA0);
        // The row set's code of the row: rlwinm r10,row,2; lwzx r11,r10,r11.
        ctx.r11 = PPC_LOAD_U32(U32(steps::RowSet(ctx, base, U32(ctx.r31)) + 4 * row));
        const uint32_t code = U32(ctx.r11);
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + m5::kPlayer);                   // lwz r10,72(r31)
        Question question{0, 0};
        switch (code) {
            case 0: BackOut(ctx, base, f + 0xC0); break;
            case 2: steps::SwitchScreen(ctx, base, ctx.r29, m5::kAudioScreen, m5::kEnterAudio, m5::kAudioLoop, f + 0xD0); break;
            case 4: question = {U32(ctx.r10) == 0 ? 4u : 5u, 4}; break;
            case 5: question = {2, 1}; break;
            case 6: question = {3, 3}; break;
            case 7: question = {6, 2}; break;
            case 8: question = {7, 2}; break;
            case 10: question = {4, 5}; break;
            case 1: case 3: break;
            default: PPC_STORE_U32(U32(ctx.r31) + m5::kResult, 0u); break;    // 9, 11 and above
        }
        if (question.kind != 0) {
            PPC_STORE_U32(U32(ctx.r31) + m5::kResult, question.result);       // stw r11,56(r31)
            ctx.r3 = question.kind;                                           // li r3,kind
            ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + m5::kPlayer);                // lwz r4,72(r31)
            steps::Call(ctx, base, cl::kOpenQuestion, f + 0xF0);
            steps::SwitchScreen(ctx, base, ctx.r29, m5::kDialogScreen, kNone, kNone, f + 0x100);
        }
    }
    LeaveScreen(ctx, base);
}

// sub_8220FF30 RaceMenus::DialogScreen5 (screen 2): answer 1 closes the menu
// through step 5 and screen 3, answer 2 returns to the list at once.
PPC_FUNC_IMPL(__imp__sub_8220FF30) {
    constexpr uint32_t f = fn::kDialogScreen5;
    EnterScreen(ctx, base);
    steps::Call(ctx, base, cl::kSwitchSubScreen, f + 0x20);
    if (U32(ctx.r3) == 1) {
        steps::SwitchScreen(ctx, base, ctx.r29, m5::kCloseScreen, m5::kCloseStep, kNone, f + 0x40);
    } else if (U32(ctx.r3) == 2) {
        steps::SwitchScreen(ctx, base, ctx.r29, m5::kMainScreen, kNone, kNone, f + 0x50);
    }
    LeaveScreen(ctx, base);
}

// sub_82210910 RaceMenus::CloseScreen5 (screen 3): StoreLevels5; r3 = +56.
PPC_FUNC_IMPL(__imp__sub_82210910) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    Call(ctx, base, sub_82210820, fn::kCloseScreen5 + 0x14);
    ctx.r11 = steps::Static(ctx, base, m5::kState);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + m5::kResult);                        // lwz r3,56(r11)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

namespace {

// The list's selection + 1: the row highlight's animation (lwz; bl
// GetSelection; addi r5,r3,1).
uint32_t HighlightOf(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t site) {
    ctx.r28 = steps::Static(ctx, base, m5::kList);
    return U32(steps::OnList(ctx, base, function, ctx.r28, site) + 1);
}

// Play (movie, 4, row + 1, 1, 0, 0, 0) and Loop (movie, 4, row + 1).
void RowHighlight(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r27 = HighlightOf(ctx, base, cl::kGetSelection, site);
    steps::Play(ctx, base, ctx.r30, m5::kRowsItem, ctx.r27, 1, site + 8);
    steps::Loop(ctx, base, ctx.r30, m5::kRowsItem, ctx.r27, site + 16);
}

}  // namespace

// sub_8220FF88 RaceMenus::WaitStep5 (step 0): done on the tenth call.
PPC_FUNC_IMPL(__imp__sub_8220FF88) {
    constexpr uint32_t f = fn::kWaitStep5;
    const bool first = steps::EnterStep(ctx, base, m5::kCell);
    ctx.r29 = steps::Static(ctx, base, m5::kState);
    if (first) PPC_STORE_U32(U32(ctx.r29) + m5::kFrames, 0u);                 // stw r11,68(r29)
    steps::UpdateMovie(ctx, base, ctx.r30, f + 0x40);
    ctx.r11 = U32(PPC_LOAD_U32(U32(ctx.r29) + m5::kFrames) + 1);              // lwz; addi r11,r11,1
    PPC_STORE_U32(U32(ctx.r29) + m5::kFrames, U32(ctx.r11));                  // stw r11,68(r29)
    ctx.r3 = S32(ctx.r11) >= static_cast<int32_t>(m5::kWaitFrames) ? 1u : 0u;  // cmpwi r11,10; blt
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82211098 RaceMenus::OpenStep5 (step 1): done once the movie is idle.
PPC_FUNC_IMPL(__imp__sub_82211098) {
    constexpr uint32_t f = fn::kOpenStep5;
    if (steps::EnterStep(ctx, base, m5::kCell)) {
        steps::Play(ctx, base, ctx.r30, kNone, 1, 0, f + 0x40);
        ctx.r11 = steps::Static(ctx, base, m5::kState);
        PPC_STORE_U32(U32(ctx.r11) + m5::kSavedRow, 0u);                      // stw r10,64(r11)
        Call(ctx, base, sub_82210C00, f + 0x50);
        Call(ctx, base, sub_82210CD0, f + 0x58);
    }
    steps::LeaveStep(ctx, base, f + 0x70, false);
}

// sub_82210010 RaceMenus::IdleStep5 (step 2): done at once.
PPC_FUNC_IMPL(__imp__sub_82210010) {
    constexpr uint32_t f = fn::kIdleStep5;
    if (steps::EnterStep(ctx, base, m5::kCell)) {
        steps::Play(ctx, base, ctx.r30, kNone, 0, 0, f + 0x40);
        steps::Loop(ctx, base, ctx.r30, kNone, 0, f + 0x48);
        RowHighlight(ctx, base, f + 0x50);
    }
    steps::LeaveStep(ctx, base, f + 0x90);
}

// sub_822100D8 RaceMenus::HighlightStep5 (step 3): done at once.
PPC_FUNC_IMPL(__imp__sub_822100D8) {
    constexpr uint32_t f = fn::kHighlightStep5;
    if (steps::EnterStep(ctx, base, m5::kCell)) RowHighlight(ctx, base, f + 0x40);
    steps::LeaveStep(ctx, base, f + 0x80);
}

// sub_82210228 RaceMenus::MoveStep5 (step 4): the previous row's highlight
// stopped, the new one started; done at once.
PPC_FUNC_IMPL(__imp__sub_82210228) {
    constexpr uint32_t f = fn::kMoveStep5;
    if (steps::EnterStep(ctx, base, m5::kCell)) {
        const uint32_t previous = HighlightOf(ctx, base, cl::kGetPrevious, f + 0x40);
        steps::Stop(ctx, base, ctx.r30, m5::kRowsItem, previous, f + 0x48);
        RowHighlight(ctx, base, f + 0x50);
    }
    steps::LeaveStep(ctx, base, f + 0x90);
}

// sub_82210170 RaceMenus::CloseStep5 (step 5): done once the movie is idle.
PPC_FUNC_IMPL(__imp__sub_82210170) {
    constexpr uint32_t f = fn::kCloseStep5;
    if (steps::EnterStep(ctx, base, m5::kCell)) {
        const uint32_t row = HighlightOf(ctx, base, cl::kGetSelection, f + 0x40);
        steps::Stop(ctx, base, ctx.r30, m5::kRowsItem, row, f + 0x48);
        steps::Stop(ctx, base, ctx.r30, kNone, 0, f + 0x50);
        steps::Play(ctx, base, ctx.r30, kNone, 2, 0, f + 0x58);
    }
    steps::LeaveStep(ctx, base, f + 0x80, false);
}
