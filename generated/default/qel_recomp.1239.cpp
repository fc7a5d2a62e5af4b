// Translated functions: the pause menu's main list (screen 0) with its
// resume branch, the question wait (screen 4) and the closed screen (5). The
// main list moves its highlight, closes on back, and acts on the chosen
// row's code: resume, one of the three sub-screens, or a yes/no question of
// the in-race dialog whose yes closes the menu with the code's result.
#include <cstdint>

#include "pause_menu_steps.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/pause_menu.h"
#include "records/race_data.h"

namespace ps = pause_menu::settings;
namespace fn = pause_menu::fn;
namespace cd = pause_menu::code;
namespace ix = pause_menu::index;
namespace sd = pause_menu::sound;

using namespace pause_menu_steps;

namespace {

// r3 = the list; bl an action test: r3 non-zero when it fired.
bool Fired(PPCContext& ctx, uint8_t* base, uint32_t k, uint32_t test) {
    ListCall(ctx, base, fn::kMainScreen, k, test);
    return (U32(ctx.r3) & 0xFF) != 0;                                         // clrlwi. r3,r3,24
}

// +140 = 1; closing step 5, then screen 5.
void Resume(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t k) {
    ctx.r29 = Settings(ctx, base);
    ctx.r10 = 1;                                                              // li r10,1
    PPC_STORE_U32(U32(ctx.r29) + ps::kResult, U32(ctx.r10));                  // stw r10,140(r29)
    SwitchScreen(ctx, base, function, k, ix::kClosed, ix::kClose, ix::kNone);
}

// Code 4's result: 5 in the finish stage of an online duel (the race data's
// +670448 is 6, the current stage's first word 1, the peer switch 0), else 4.
uint32_t FirstQuestionResult(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(race_data::kPointer);                                       // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(race_data::kPointer)));          // lwz r11,23340(r11)
    ctx.r10 = ppc_ops::Addis(ctx.r11, race_data::kSetupOrigin);              // addis r10,r11,10
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10 + Low(race_data::kSetupOrigin)));      // lwz r10,15344(r10)
    if (U32(ctx.r10) != cd::kOnlineMode) return cd::kQuestionResult[0];       // cmpwi cr6,r10,6; bne cr6
    ctx.r4 = ppc_ops::Addis(ctx.r11, race_data::kStages);                    // addis r4,r11,6
    ctx.r4 = U32(ctx.r4 + Low(race_data::kStages));                           // addi r4,r4,-27872
    ctx.r3 = U32(ctx.r1) + kLocal;                                            // addi r3,r1,96
    ctx.r5 = static_cast<uint64_t>(-1);                                       // li r5,-1
    CallAt(ctx, base, fn::kMainScreen, 12, fn::kStagesCopy);                  // bl Stages::Copy
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kLocal);                             // lwz r11,96(r1)
    if (U32(ctx.r11) != 1) return cd::kQuestionResult[0];                     // cmpwi cr6,r11,1; bne cr6
    ctx.r11 = Lis(cd::kPeerSwitch);                                           // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(cd::kPeerSwitch)));              // lwz r11,30756(r11)
    return U32(ctx.r11) == 0 ? cd::kOnlineResult : cd::kQuestionResult[0];
}

constexpr uint32_t kMainFrame = 208;  // Stages::Copy's 80-byte record at 96(r1)
static_assert(kLocal + cd::kStageRecordBytes <= kMainFrame - 8 * kSaved - 8);

}  // namespace

// sub_8220DA38 PauseMenu::MainScreenResume: code 0's branch of the main list,
// +140 = 1 and the closing step with screen 5 after it; answers 0.
PPC_FUNC_IMPL(__imp__sub_8220DA38) {
    Open(ctx, base);
    Resume(ctx, base, fn::kMainScreenResume, 0);
    ctx.r3 = 0;                                                               // li r3,0
    Close(ctx, base);
}

// sub_8220D898 PauseMenu::MainScreen: screen 0, once a tick; answers 0.
PPC_FUNC_IMPL(__imp__sub_8220D898) {
    guest_frames::Open(ctx, base, kMainFrame, kSaved);
    ListCall(ctx, base, fn::kMainScreen, 0, fn::kGetSelection);
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3: the row before
    ListCall(ctx, base, fn::kMainScreen, 1, fn::kListUpdate);                 // bl MenuList::Update
    ListCall(ctx, base, fn::kMainScreen, 2, fn::kGetSelection);
    if (U32(ctx.r3) != U32(ctx.r30)) {                                        // cmpw cr6,r3,r30; beq cr6
        SwitchScreen(ctx, base, fn::kMainScreen, 3, ix::kMain, ix::kMove, ix::kNone);
        Sound(ctx, base, fn::kMainScreen, 4, sd::kMove);
    } else if (Fired(ctx, base, 5, fn::kAction152Fired) || Fired(ctx, base, 6, fn::kSecondFired)) {
        Resume(ctx, base, fn::kMainScreen, 7);
        Sound(ctx, base, fn::kMainScreen, 8, sd::kBack);
        ctx.r3 = 0;                                                           // li r3,0
        guest_frames::Close(ctx, base, kMainFrame, kSaved);
        return;
    }
    if (Fired(ctx, base, 9, fn::kFirstFired)) {
        Sound(ctx, base, fn::kMainScreen, 10, sd::kSelect);
        ctx.r31 = Settings(ctx, base);
        ListCall(ctx, base, fn::kMainScreen, 11, fn::kGetSelection);
        const uint32_t kind = U32(PPC_LOAD_U32(U32(ctx.r31) + ps::kKind));    // lwz r9,132(r31)
        ctx.r30 = RowCode(ctx, base, kind, U32(ctx.r3));                      // the row's code
        const uint32_t code = U32(ctx.r30);
        if (code > cd::kLastQuestion) {                                       // cmplwi cr6,r30,10; bgt cr6
            ctx.r10 = 0;                                                      // li r10,0
            PPC_STORE_U32(U32(ctx.r31) + ps::kResult, U32(ctx.r10));          // stw r10,140(r31)
        } else if (code == cd::kResume) {
            CallAt(ctx, base, fn::kMainScreen, 16, fn::kMainScreenResume);    // bl PauseMenu::MainScreenResume
            guest_frames::Close(ctx, base, kMainFrame, kSaved);
            return;
        } else if (code <= cd::kAdjust) {
            // Into sub-screen n: its opening step, then its highlight step.
            constexpr uint32_t kEnter[4] = {0, ix::kEnterDisplay, ix::kEnterAudio, ix::kEnterAdjust};
            constexpr uint32_t kHighlight[4] = {0, ix::kDisplayHighlight, ix::kAudioHighlight, ix::kAdjustHighlight};
            SwitchScreen(ctx, base, fn::kMainScreen, 13, code, kEnter[code], kHighlight[code]);
        } else {
            const uint32_t q = code - cd::kFirstQuestion;
            ctx.r10 = q == 0 ? FirstQuestionResult(ctx, base) : cd::kQuestionResult[q];
            ctx.r31 = Settings(ctx, base);
            PPC_STORE_U32(U32(ctx.r31) + ps::kResult, U32(ctx.r10));          // stw r10,140(r31)
            ctx.r3 = cd::kQuestionKind[q];                                    // li r3,kind
            ctx.r4 = 0;                                                       // li r4,0
            CallAt(ctx, base, fn::kMainScreen, 14, fn::kOpenQuestion);        // bl RaceDialog::OpenQuestion
            SwitchScreen(ctx, base, fn::kMainScreen, 15, ix::kQuestion, ix::kNone, ix::kNone);
        }
    }
    ctx.r3 = 0;                                                               // li r3,0
    guest_frames::Close(ctx, base, kMainFrame, kSaved);
}

// sub_8220C578 PauseMenu::QuestionScreen: screen 4, once a tick: the
// dialog's answer 1 (yes) closes the menu with the result set before, 2 (no)
// returns to the main list at once; answers 0.
PPC_FUNC_IMPL(__imp__sub_8220C578) {
    Open(ctx, base);
    CallAt(ctx, base, fn::kQuestionScreen, 0, fn::kDialogScreen);             // bl RaceMenus::SwitchSubScreen
    if (U32(ctx.r3) == 1) {                                                   // cmpwi cr6,r3,1; bne cr6
        SwitchScreen(ctx, base, fn::kQuestionScreen, 1, ix::kClosed, ix::kClose, ix::kNone);
    } else if (U32(ctx.r3) == 2) {                                            // cmpwi cr6,r3,2; bne cr6
        SwitchScreen(ctx, base, fn::kQuestionScreen, 2, ix::kMain, ix::kNone, ix::kNone);
    }
    ctx.r3 = 0;                                                               // li r3,0
    Close(ctx, base);
}

// sub_8220C5D0 PauseMenu::ClosedScreen: screen 5: the result code +140.
PPC_FUNC_IMPL(__imp__sub_8220C5D0) {
    ctx.r11 = Settings(ctx, base);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + ps::kResult);                        // lwz r3,140(r11)
}
