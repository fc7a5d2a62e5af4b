// Translated functions: the race end information panel of movie 7 (52
// bytes, pointer at 0x82814E18): its opening, its per-frame update and
// screen run, and its loop and close steps. The opening step, the input
// screen and the texts are the results' (qel_recomp.1538.cpp).
#include <cstdint>

#include "guest/indirect_call.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_end_steps.h"
#include "race_results_steps.h"
#include "records/race_end_screen_records.h"
#include "records/race_results.h"

namespace st = race_results::statics;
namespace sm = race_results::summary;
namespace ls = race_results::list;
namespace in = race_end_ui::info;
namespace fn = race_end_ui::fn;
namespace c2 = race_results::callee2;
namespace ui = race_results_steps::ui;

using namespace ppc_ops;
using race_end_steps::FindMovie;
using race_end_steps::StepOrDraw;
using race_results_steps::CallAddress;
using race_results_steps::Done;
using race_results_steps::kDone;
using race_results_steps::LoopLast;
using race_results_steps::Missing;
using race_results_steps::PlayNamed;
using race_results_steps::StopNamed;
using race_results_steps::SwitchScreen;
using race_results_steps::Transition;

namespace {

// r31 saved; the movie id word at 80(r1).
constexpr uint32_t kFrame = 112, kSaved = 1, kIdWord = 80;

}  // namespace

// sub_8221F990 RaceResult::Open (RaceInfoPanel::Open)(r3 panel, r4 source):
// the five words of the source copied, movie 7 found and its pose reset, the
// switch record cleared and switched through steps 0 and 1 to screen 0, the
// texts filled.
PPC_FUNC_IMPL(__imp__sub_8221F990) {
    const uint32_t f = fn::kPanelOpen;
    if (Missing(ctx, U32(ctx.r3), "the information panel's opening")) return;  // qel-fix: no block (1538)
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    for (uint32_t k = 0; k < 4 * in::kSourceWords; k += 4) {                // lwz r11,k(r4); stw r11,k(r31)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r4 + k));
        PPC_STORE_U32(U32(ctx.r31 + k), U32(ctx.r11));
    }
    FindMovie(ctx, base, in::kMovie7, kIdWord, f + 0x40);
    PPC_STORE_U32(U32(ctx.r31) + sm::kMovie, U32(ctx.r3));                  // stw r3,20(r31)
    CallAddress(ctx, base, ui::kResetPose, f + 0x4C);                       // bl UiMovie::ResetPose
    ctx.r4 = 0;                                                             // li r4,0
    ctx.r3 = U32(ctx.r31 + sm::kList);                                      // addi r3,r31,24
    CallAddress(ctx, base, c2::kMenuListClear, f + 0x58);                   // bl MenuList::Clear
    SwitchScreen(ctx, base, U32(ctx.r31 + sm::kList), 0, 0, 1, f + 0x6C);
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    CallAddress(ctx, base, race_results::fn2::kSummaryFillTexts, f + 0x74);  // bl the texts' fill
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221F7D0 RaceResult::Draw (RaceInfoPanel::Update)(r3 panel): with no
// step running movie 7 drawn, otherwise the step run and its answer handed
// to MenuList::ClearSelection.
PPC_FUNC_IMPL(__imp__sub_8221F7D0) {
    if (Missing(ctx, U32(ctx.r3), "the information panel's update")) return;  // qel-fix: no block (1538)
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    StepOrDraw(ctx, base, in::kSteps, 3, sm::kList, sm::kMovie, fn::kPanelUpdate + 0x30);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221F930 RaceResult::Update (RaceInfoPanel::RunScreen)(r3 panel) ->
// r3: 0 while a step runs (no screen), else the screen's answer (screen 0
// waits for a button, screen 1 answers 1).
PPC_FUNC_IMPL(__imp__sub_8221F930) {
    if (Missing(ctx, U32(ctx.r3), "the information panel's screen")) return;  // qel-fix: no block (1538)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + sm::kList + ls::kScreen);          // lwz r11,24(r3)
    if (U32(ctx.r11) == ls::kNone) {                                        // cmpwi r11,-1; bne
        ctx.r3 = 0;                                                         // li r3,0
        return;                                                             // blr
    }
    guest_frames::Open(ctx, base, kFrame, kSaved);
    // slwi; lwzx; mtctr; bctrl. A screen past the table goes to the resolver
    // as the unknown target 0, which fails loudly.
    const uint32_t target = U32(ctx.r11) < 2 ? in::kScreens[U32(ctx.r11)] : 0u;
    ctx.r11 = target;
    ctx.ctr = target;
    ctx.lr = fn::kPanelRunScreen + 0x34;
    guest::CallIndirect(ctx, base, target);                                 // bctrl
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8221F4B0 RaceInfoPanel::LoopStep(r3 start word): on the first call
// animation 4 and the kind's loop (6, or 7 for kind 0) played and looped;
// movie 7 drawn; done at once.
PPC_FUNC_IMPL(__imp__sub_8221F4B0) {
    const uint32_t f = fn::kPanelLoopStep;
    Transition(
        ctx, base, st::kSummary, sm::kMovie, Done::kAtOnce, f, "the information panel's loop step",
        [&] {
            PlayNamed(ctx, base, ctx.r29, in::kLoop, f + 0x44);
            LoopLast(ctx, base, ctx.r29, f + 0x4C);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sm::kFlag);               // lwz r11,0(r31)
            const uint32_t k = U32(ctx.r11) != 0 ? in::kKindLoop : in::kPlainLoop;
            PlayNamed(ctx, base, ctx.r29, k, f + 0x6C);
            LoopLast(ctx, base, ctx.r29, f + 0x74);
        },
        kDone);
}

// sub_8221F580 RaceInfoPanel::CloseStep(r3 start word): on the first call
// the loops 6, 7 and 4 stopped and the closing animation 5 played; done once
// movie 7 is idle.
PPC_FUNC_IMPL(__imp__sub_8221F580) {
    const uint32_t f = fn::kPanelCloseStep;
    Transition(
        ctx, base, st::kSummary, sm::kMovie, Done::kWhenIdle, f, "the information panel's close step",
        [&] {
            StopNamed(ctx, base, ctx.r29, in::kKindLoop, f + 0x3C);
            StopNamed(ctx, base, ctx.r29, in::kPlainLoop, f + 0x48);
            StopNamed(ctx, base, ctx.r29, in::kLoop, f + 0x54);
            PlayNamed(ctx, base, ctx.r29, in::kClose, f + 0x6C);
        },
        kDone);
}
