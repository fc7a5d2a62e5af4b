// Translated functions: the results page's screens that take the player's
// input or wait for an answer from outside (the four-choice menu, the
// replay slot list, the device check and save question waits on the in-race
// dialog, the leaderboard read), the panel choice and the panel's two
// closing steps. The screens answer 0 (stay) and move through
// MenuList::SwitchScreen; the steps answer 1 when done.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_results_steps.h"
#include "records/race_end_screen_records.h"
#include "records/race_results.h"

namespace in = race_end_ui::input;
namespace fl = race_results::flow;
namespace ce = race_results::callee2;

using namespace ppc_ops;
using race_results_steps::CallAddress;
using race_results_steps::Done;
using race_results_steps::PlayNamed;
using race_results_steps::PlayUi;
using race_results_steps::StopNamed;

namespace {

constexpr uint32_t kStay = 0xFFFFFFFFu;  // a step or next step of -1

bool Enter(PPCContext& ctx, uint8_t* base, const char* step, bool request) {
    return race_results_steps::EnterScreen(ctx, base, step, request);
}
void Leave(PPCContext& ctx, uint8_t* base) { race_results_steps::LeaveScreen(ctx, base); }

// addi r3,r31,40 (the page) or 208 (the panel); li r4..r6; bl
// MenuList::SwitchScreen.
void Page(PPCContext& ctx, uint8_t* base, uint32_t screen, uint32_t step, uint32_t next, uint32_t site) {
    race_results_steps::SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListA), screen, step, next, site);
}
void Panel(PPCContext& ctx, uint8_t* base, uint32_t screen, uint32_t step, uint32_t next, uint32_t site) {
    race_results_steps::SwitchScreen(ctx, base, U32(ctx.r31 + fl::kListB), screen, step, next, site);
}

// lwz r11,offset(r31).
uint32_t Word(PPCContext& ctx, uint8_t* base, uint32_t offset) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + offset);
    return U32(ctx.r11);
}
// li r11,value; stw r11,offset(r31).
void Store(PPCContext& ctx, uint8_t* base, uint32_t offset, uint32_t value) {
    ctx.r11 = value;
    PPC_STORE_U32(U32(ctx.r31) + offset, U32(ctx.r11));
}

// addi r3,r31,offset; bl target: r3 its answer.
uint32_t OnRecord(PPCContext& ctx, uint8_t* base, uint32_t offset, uint32_t target, uint32_t site) {
    ctx.r3 = U32(ctx.r31 + offset);
    CallAddress(ctx, base, target, site);
    return U32(ctx.r3);
}

// addi r3,r31,68; li r4,action; bl MenuInput::State.
bool Pressed(PPCContext& ctx, uint8_t* base, uint32_t action, uint32_t site) {
    ctx.r3 = U32(ctx.r31 + in::kChoice);
    ctx.r4 = action;
    CallAddress(ctx, base, ce::kInputState, site);
    return U32(ctx.r3) != 0;                                                // cmpwi r3,0; beq
}

// li r3,message; bl Leaderboards::OnOnlineMessage.
void Message(PPCContext& ctx, uint8_t* base, uint32_t message, uint32_t site) {
    ctx.r3 = message;
    CallAddress(ctx, base, ce::kOnOnlineMessage, site);
}

// bl RaceMenus::SwitchSubScreen: 0 while the dialog is open, else its answer.
uint32_t DialogAnswer(PPCContext& ctx, uint8_t* base, uint32_t site) {
    CallAddress(ctx, base, ce::kSwitchSubScreen, site);
    return U32(ctx.r3);
}

// A panel closing step of the results record: its movie at +`movie`.
template <typename First, typename Idle>
void Closing(PPCContext& ctx, uint8_t* base, uint32_t movie, uint32_t function, const char* step, First first,
             Idle idle) {
    race_results_steps::Transition(ctx, base, race_results::statics::kFlow, movie, Done::kWhenIdle, function, step,
                                   first, idle);
}

}  // namespace

// sub_8221E788 RaceResultsScreen::MenuScreen(): with the input on (+340)
// the four-choice menu at +68 is read; confirm goes by the choice (0 and 1
// end the screen, 2 opens the device check for a replay save, 3 the
// question), back runs the back step, a move the move step with its sound.
// Confirm beats back, back beats a move. Returns 0.
PPC_FUNC_IMPL(__imp__sub_8221E788) {
    const uint32_t f = in::kMenuScreen;
    if (!Enter(ctx, base, "the menu screen", false)) return;
    if (Word(ctx, base, in::kInputOn) == 0) {                               // lwz r11,340(r31); cmpwi; beq
        Leave(ctx, base);
        return;
    }
    OnRecord(ctx, base, in::kChoice, ce::kInputRead, f + 0x28);             // bl MenuInput::Read
    if (Pressed(ctx, base, in::kConfirm, f + 0x38)) {
        Message(ctx, base, in::kConfirmMessage, f + 0x48);
        PlayUi(ctx, base, race_results::kSoundConfirm, f + 0x50);
        const uint32_t choice = Word(ctx, base, in::kChoice);               // lwz r11,68(r31)
        if (choice <= 1) {                                                  // cmplwi r11,1; ble
            Panel(ctx, base, in::kPanelIdle, kStay, kStay, f + 0x74);
            Page(ctx, base, in::kEndPage, kStay, kStay, f + 0x88);
        } else if (choice == 2) {                                           // cmplwi r11,2; beq
            Page(ctx, base, in::kDeviceCheckPage, kStay, kStay, f + 0xA0);
            Panel(ctx, base, in::kPanelIdle, kStay, kStay, f + 0xB4);
            CallAddress(ctx, base, in::kAllocBuffers, f + 0xB8);            // bl SaveStatus::AllocBuffers
            CallAddress(ctx, base, in::kOpenDeviceCheck, f + 0xBC);         // bl RaceDialog::OpenDeviceCheck
        } else if (choice == 3) {                                           // cmplwi r11,3; bne
            ctx.r4 = 0;                                                     // li r4,0 (player slot)
            ctx.r3 = in::kQuestionKind;                                     // li r3,2
            CallAddress(ctx, base, in::kOpenQuestion, f + 0xCC);            // bl RaceDialog::OpenQuestion
            Page(ctx, base, in::kQuestionPage, kStay, kStay, f + 0xE0);
            Panel(ctx, base, in::kPanelIdle, kStay, kStay, f + 0xF4);
        }
    } else if (Pressed(ctx, base, in::kBack, f + 0x104)) {
        Page(ctx, base, in::kMenuPage, in::kBackStep, kStay, f + 0x118);
    } else if (Word(ctx, base, in::kMoved) != 0) {                          // lwz r11,76(r31); cmpwi; beq
        Page(ctx, base, in::kMenuPage, in::kMoveStep, kStay, f + 0x134);
        PlayUi(ctx, base, in::kSoundMove, f + 0x13C);
    }
    Leave(ctx, base);
}

// sub_8221DA60 RaceResultsScreen::ListScreen(): the replay slot list. A
// storage device in state 1 brings up the notice (page 5) and the list
// still runs this frame; the list at +136 is updated, its first action
// opens the save question for the chosen slot, its second goes back to the
// menu, a row move or a scroll runs the list's move step. Returns 0.
PPC_FUNC_IMPL(__imp__sub_8221DA60) {
    const uint32_t f = in::kListScreen;
    if (!Enter(ctx, base, "the replay list screen", false)) return;
    CallAddress(ctx, base, in::kDeviceState, f + 0x1C);                     // bl SaveStatus::DeviceState
    if (U32(ctx.r3) == 1) {                                                 // cmpwi r3,1; bne
        CallAddress(ctx, base, in::kOpenNotice, f + 0x28);                  // bl RaceDialog::OpenNotice
        Page(ctx, base, in::kNoticePage, kStay, kStay, f + 0x3C);
    }
    OnRecord(ctx, base, in::kSlotList, in::kListUpdate, f + 0x48);          // bl MenuList::Update
    if (OnRecord(ctx, base, in::kSlotList, in::kFirstAction, f + 0x54) != 0) {
        Page(ctx, base, in::kSaveAnswerPage, kStay, kStay, f + 0x6C);
        CallAddress(ctx, base, in::kReplaySave, f + 0x70);                  // bl (the replay save)
    } else if (OnRecord(ctx, base, in::kSlotList, in::kSecondAction, f + 0x80) != 0) {
        Page(ctx, base, in::kMenuPage, in::kLeaveListStep, kStay, f + 0x98);
    } else {
        const bool moved = Word(ctx, base, in::kRowMove) != 0;              // lwz r11,160(r31); cmpwi; bne
        const uint32_t first = Word(ctx, base, in::kFirstRow);              // lwz r11,140(r31)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + in::kFirstRowBefore);         // lwz r10,144(r31)
        if (moved || first != U32(ctx.r10))                                // cmpw r11,r10; beq
            Page(ctx, base, in::kListPage, in::kListMoveStep, kStay, f + 0xC8);
    }
    Leave(ctx, base);
}

// sub_8221C238 RaceResultsScreen::DeviceCheckScreen(): the device check's
// answer: 1 opens the replay list (step 4, then page 2), 2 turns the input
// back on, returns to the menu and gives the save buffers back. Returns 0.
PPC_FUNC_IMPL(__imp__sub_8221C238) {
    const uint32_t f = in::kDeviceCheckScreen;
    if (!Enter(ctx, base, "the device check screen", false)) return;
    const uint32_t answer = DialogAnswer(ctx, base, f + 0x1C);
    if (answer == 1) {                                                      // cmpwi r3,1; beq
        Page(ctx, base, in::kListPage, in::kOpenListStep, kStay, f + 0x3C);
    } else if (answer == 2) {                                               // cmpwi r3,2; bne
        Store(ctx, base, in::kInputOn, 1);
        Page(ctx, base, in::kMenuPage, kStay, kStay, f + 0x60);
        CallAddress(ctx, base, ce::kFreeBuffers, f + 0x64);                 // bl SaveStatus::FreeBuffers
    }
    Leave(ctx, base);
}

// sub_8221E908 RaceResultsScreen::SaveAnswerScreen(): the save question's
// answer: 1 goes back to the list and rebuilds it, 2 gives the save buffers
// back and returns to the menu through the list's leaving step. Returns 0.
PPC_FUNC_IMPL(__imp__sub_8221E908) {
    const uint32_t f = in::kSaveAnswerScreen;
    if (!Enter(ctx, base, "the save answer screen", false)) return;
    const uint32_t answer = DialogAnswer(ctx, base, f + 0x1C);
    if (answer == 1) {                                                      // cmpwi r3,1; beq
        Page(ctx, base, in::kListPage, kStay, kStay, f + 0x3C);
        CallAddress(ctx, base, in::kSetUpSlotList, f + 0x40);               // bl (the replay list set-up)
    } else if (answer == 2) {                                               // cmpwi r3,2; bne
        CallAddress(ctx, base, ce::kFreeBuffers, f + 0x50);                 // bl SaveStatus::FreeBuffers
        Page(ctx, base, in::kMenuPage, in::kLeaveListStep, kStay, f + 0x64);
    }
    Leave(ctx, base);
}

// sub_8221C008 RaceResultsScreen::BoardReadScreen(): unless held (+356),
// starts the leaderboard read once (+320), parking the panel when the input
// is on; then follows the request's status: 2 shows the board (page 9),
// 3 and above (unsigned) the failure (page 11, +324 = 57, +328 = 1); with
// the input off the panel closes first. Returns 0.
PPC_FUNC_IMPL(__imp__sub_8221C008) {
    const uint32_t f = in::kBoardReadScreen;
    if (!Enter(ctx, base, "the leaderboard read screen", true)) return;     // r30 the request
    if (Word(ctx, base, in::kReadHold) != 0) {                              // lwz r11,356(r31); cmpwi; bne
        Leave(ctx, base);
        return;
    }
    if (Word(ctx, base, in::kReading) == 0) {                               // lwz r11,320(r31); cmpwi; bne
        Message(ctx, base, in::kReadMessage, f + 0x4C);
        ctx.r5 = PPC_LOAD_U64(U32(ctx.r30) + in::kPlayerId);                // ld r5,168(r30)
        ctx.r4 = 0;                                                         // li r4,0
        ctx.r3 = U32(ctx.r30);                                              // mr r3,r30
        CallAddress(ctx, base, ce::kBeginEnumerate, f + 0x5C);              // bl Leaderboards::BeginEnumerate
        if (Word(ctx, base, in::kInputOn) != 0) {                           // lwz r11,340(r31); cmpwi; beq
            Store(ctx, base, in::kPanelWord, in::kPanelOpening);
            Panel(ctx, base, in::kPanelParked, in::kPanelStep5, kStay, f + 0x84);
        }
        Store(ctx, base, in::kReading, 1);
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + in::kStatus);                     // lwz r11,180(r30)
    const uint32_t status = U32(ctx.r11);
    if (status > in::kStatusRunning) {                                      // cmplwi r11,1; ble
        const bool done = status == in::kStatusDone;                        // cmplwi r11,2; bne
        if (Word(ctx, base, in::kInputOn) == 0) {                           // lwz r11,340(r31); cmpwi; bne
            if (done)
                Panel(ctx, base, in::kPanelIdle, in::kPanelStepClose, kStay, f + 0xCC);
            else
                Panel(ctx, base, in::kPanelFailedScreen, in::kPanelStepClose, in::kPanelStep2, f + 0x104);
        }
        if (done) {
            Page(ctx, base, in::kBoardPage, kStay, kStay, f + 0xE0);
            Store(ctx, base, in::kReading, 0);
        } else {
            Page(ctx, base, in::kFailedPage, kStay, kStay, f + 0x118);
            Store(ctx, base, in::kReading, 0);
            Store(ctx, base, in::kPanelWord, in::kPanelFailed);
            Store(ctx, base, in::kReadFailed, 1);
        }
    }
    Leave(ctx, base);
}

// sub_8221C360 RaceResultsScreen::PanelChoiceScreen(): the panel choice
// (+332): 1 runs panel step 0 to panel screen 1; 2 asks the request for the
// upload (+236 = 2), shows page 10 and parks the panel on step 5. Returns 0.
PPC_FUNC_IMPL(__imp__sub_8221C360) {
    const uint32_t f = in::kPanelChoiceScreen;
    if (!Enter(ctx, base, "the panel choice screen", true)) return;         // r30 the request
    const uint32_t choice = Word(ctx, base, in::kPanelChoice);              // lwz r11,332(r31)
    if (choice == 1) {                                                      // cmpwi r11,1; beq
        Panel(ctx, base, in::kPanelFirst, in::kPanelStep0, kStay, f + 0x3C);
    } else if (choice == 2) {                                               // cmpwi r11,2; bne
        ctx.r11 = 2;                                                        // li r11,2
        PPC_STORE_U32(U32(ctx.r30) + in::kPanelRequest, U32(ctx.r11));      // stw r11,236(r30)
        Page(ctx, base, in::kUploadPage, kStay, kStay, f + 0x64);
        Panel(ctx, base, in::kPanelParked, in::kPanelStep5, kStay, f + 0x78);
    }
    Leave(ctx, base);
}

// sub_8221C7D8 RaceResultsScreen::PanelStep1(r3 start word): closes the
// panel of movie 20: 1 and 2 stopped, 6 played, sound 5; when the movie is
// idle the panel is gone (+348 = 3), the input on (+340 = 1) and the hold
// off (+356 = 0): 1.
PPC_FUNC_IMPL(__imp__sub_8221C7D8) {
    const uint32_t f = in::kPanelStep1;
    Closing(
        ctx, base, fl::kMovie20, f, "panel step 1",
        [&] {
            StopNamed(ctx, base, ctx.r29, in::kStop20A, f + 0x40);
            StopNamed(ctx, base, ctx.r29, in::kStop20B, f + 0x50);
            PlayNamed(ctx, base, ctx.r29, in::kClose20, f + 0x70);
            PlayUi(ctx, base, race_results::kSoundPanel, f + 0x78);
        },
        [&] {
            Store(ctx, base, in::kPanelShown, in::kNoPanel);
            Store(ctx, base, in::kInputOn, 1);
            Store(ctx, base, in::kReadHold, 0);
            return true;
        });
}

// sub_8221CA20 RaceResultsScreen::PanelStep6(r3 start word): closes the
// panel of movie 14: 15 played, sound 5; when the movie is idle the panel
// is gone (+348 = 3), the input on (+340 = 1) and 0 stopped: 1.
PPC_FUNC_IMPL(__imp__sub_8221CA20) {
    const uint32_t f = in::kPanelStep6;
    Closing(
        ctx, base, fl::kMovie14, f, "panel step 6",
        [&] {
            PlayNamed(ctx, base, ctx.r29, in::kClose14, f + 0x50);
            PlayUi(ctx, base, race_results::kSoundPanel, f + 0x58);
        },
        [&] {
            Store(ctx, base, in::kPanelShown, in::kNoPanel);
            Store(ctx, base, in::kInputOn, 1);
            StopNamed(ctx, base, ctx.r29, in::kStop14, f + 0x9C);
            return true;
        });
}
