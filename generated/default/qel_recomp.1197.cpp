// Translated functions: the in-race dialog's two runners. The screen runner
// turns a close request into the closing step and the finished screen,
// unless a step sequence is under way, and then runs the current screen
// (0 while a step runs before one); the step runner runs the current
// transition step with its own word and hands its answer to the switch
// record, or with no step keeps movie 14 updated. Return addresses the
// title's layout does not fix are chosen inside each function.
#include <cstdint>

#include "guest/indirect_call.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_end_steps.h"
#include "race_results_steps.h"
#include "records/menu_framework.h"
#include "records/race_dialog.h"
#include "records/race_dialog_box.h"

namespace dl = race_dialog::dialog;
namespace bx = race_dialog::box;
namespace pg = menu_framework::page;
namespace frames = race_dialog::box::frames;

using namespace ppc_ops;

namespace {

namespace sites {
inline constexpr uint32_t kCloseSwitch = 0x5C, kScreen = 0x8C;  // in SwitchSubScreen
inline constexpr uint32_t kFind = 0x24, kDraw = 0x48, kFinish = 0x70, kStep = 0x90;  // in Update
}  // namespace sites

// lis r11,hi; lwz rN,lo(r11): one of the dialog's record pointers.
uint32_t Record(PPCContext& ctx, uint8_t* base, uint32_t pointer) {
    ctx.r11 = Lis(pointer);                                                   // lis r11,-32147
    return PPC_LOAD_U32(U32(ctx.r11 + Low(pointer)));                         // lwz rN,lo(r11)
}

}  // namespace

// sub_822185B0 RaceMenus::SwitchSubScreen() -> r3: 0 while a step runs
// before a screen, else the current screen's answer (0 while the dialog
// runs, 1 or 2 from the finished screen). A close request (status +36 = 1)
// met outside a step sequence and away from screen 5 starts the closing
// step towards screen 5 and clears the result; the request stays set. r31
// the switch record, r30 the status.
PPC_FUNC_IMPL(__imp__sub_822185B0) {
    guest_frames::Open(ctx, base, frames::kRunner, frames::kRunnerSaved);
    ctx.r31 = Record(ctx, base, dl::kSwitch);                                 // lwz r31,-31496(r11)
    ctx.r30 = Record(ctx, base, dl::kStatus);                                 // lwz r30,-31492(r11)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + pg::kPage);                         // lwz r10,0(r31)
    bool stepping = false;
    if (S32(ctx.r10) == -1) {                                                 // cmpwi cr6,r10,-1; bne cr6
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + pg::kStep);                      // lwz r9,12(r31)
        stepping = S32(ctx.r9) != -1;                                         // cmpwi cr6,r9,-1; bne cr6,screen
    }
    if (!stepping) {
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r30) + dl::kCloseRequest);              // lwz r9,36(r30)
        if (S32(ctx.r9) == 1 && S32(ctx.r10) != static_cast<int32_t>(bx::kFinishedScreen)) {  // cmpwi; bne / cmpwi r10,5; beq
            race_results_steps::SwitchScreen(ctx, base, U32(ctx.r31), bx::kFinishedScreen, bx::kClose, pg::kNone,
                                             bx::fn::kSwitchSubScreen + sites::kCloseSwitch);
            ctx.r11 = 0;                                                      // li r11,0
            PPC_STORE_U32(U32(ctx.r30) + dl::kResult, U32(ctx.r11));          // stw r11,0(r30)
        }
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + pg::kPage);                         // lwz r11,0(r31)
    if (S32(ctx.r11) == -1) {                                                 // cmpwi cr6,r11,-1; bne cr6
        ctx.r3 = 0;                                                           // li r3,0
    } else {
        // lis r10; addi r10,table; slwi r11,r11,2; lwzx r11,r11,r10; mtctr
        // r11; bctrl. The screen is not range-checked: one past the table
        // reaches the resolver as target 0 and fails loudly.
        const uint32_t screen = U32(ctx.r11);
        const uint32_t target = screen < bx::kScreenCount ? bx::kScreens[screen] : 0u;
        ctx.r11 = target;
        ctx.ctr = target;
        ctx.lr = bx::fn::kSwitchSubScreen + sites::kScreen;
        guest::CallIndirect(ctx, base, target);                               // bctrl
    }
    guest_frames::Close(ctx, base, frames::kRunner, frames::kRunnerSaved);
}

// sub_82218F30 RaceDialog::Update(): movie 14 found first; with no step
// running (+12 = -1) the movie is updated (hold 0); a step number below -1
// is finished at once (MenuList::ClearSelection(record, 1)); otherwise the
// step runs with the address of the record's +24 and its answer goes to
// MenuList::ClearSelection. r31 the switch record, r30 the movie.
PPC_FUNC_IMPL(__imp__sub_82218F30) {
    guest_frames::Open(ctx, base, frames::kRunner, frames::kRunnerSaved);
    ctx.r31 = Record(ctx, base, dl::kSwitch);                                 // lwz r31,-31496(r11)
    ctx.r30 = race_end_steps::FindMovie(ctx, base, bx::kMovie, frames::kMovieWord, bx::fn::kUpdate + sites::kFind);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + pg::kStep);                         // lwz r11,12(r31)
    if (S32(ctx.r11) == -1) {                                                 // cmpwi cr6,r11,-1; bne cr6
        race_results_steps::UpdateMovie(ctx, base, ctx.r30, bx::fn::kUpdate + sites::kDraw);
    } else if (S32(ctx.r11) < -1) {                                           // bge cr6
        ctx.r4 = 1;                                                           // li r4,1
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        race_results_steps::CallAddress(ctx, base, menu_framework::fn::kClearSelection,
                                        bx::fn::kUpdate + sites::kFinish);    // bl MenuList::ClearSelection
    } else {
        race_end_steps::RunStep(ctx, base, bx::kSteps, bx::kStepCount, U32(ctx.r11), 0,
                                bx::fn::kUpdate + sites::kStep);
    }
    guest_frames::Close(ctx, base, frames::kRunner, frames::kRunnerSaved);
}
