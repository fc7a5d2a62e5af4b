// Translated functions: the save and load screen's opening, its per-tick
// step dispatcher and its draw pass. The opening runs the command's flow
// opening (the save buffers first for commands 0, 1 and 6); the tick takes
// an abort outside the exit steps, runs the current step and applies a
// pending module state (freeing the save buffers after commands 0 and 1);
// the draw pass plays the current transition and, when it ends, starts the
// queued one or enters the waiting step.
#include <algorithm>
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_load_dialog.h"
#include "records/saves.h"
#include "save_load_dialog_steps.h"

PPC_FUNC(sub_8228F6B0);  // SaveStatus::AllocBuffers
PPC_FUNC(sub_8228F8F8);  // SaveStatus::FreeBuffers
PPC_FUNC(sub_821A2338);  // SaveLoadScreen::ReturnToIdle
PPC_FUNC(sub_821A6650);  // SaveLoadScreen::OpenCase0
PPC_FUNC(sub_821A5668);  // SaveLoadScreen::OpenStepSave
PPC_FUNC(sub_821A5118);  // SaveLoadScreen::MoveStep
PPC_FUNC(sub_821A5038);  // SaveLoadScreen::CloseStep
PPC_FUNC(sub_821A5980);  // SaveLoadScreen::OpenStepLoad
PPC_FUNC(sub_821A5D00);  // SaveLoadScreen::OpenStepReplay
PPC_FUNC(sub_821A6030);  // SaveLoadScreen::OpenStepPlayers
PPC_FUNC(sub_821A63B0);  // SaveLoadScreen::OpenStepNotice

namespace sl = save_load_screen;
namespace st = save_load_screen::step;
namespace pr = save_load_screen::params;
namespace dl = save_load_dialog;
namespace steps = save_load_dialog_steps;

using namespace ppc_ops;

namespace {

constexpr uint32_t kMinusOne = 0xFFFFFFFFu;

// The opening's frame: r31 the command.
constexpr uint32_t kOpenFrame = 96;
constexpr unsigned kOpenSaved = 1;

// bl SaveStatus::AllocBuffers when the command's opening asks for it, then
// bl the flow's opening (the flows are called by address).
void RunOpening(PPCContext& ctx, uint8_t* base, uint32_t command, uint32_t site) {
    const dl::Opening& opening = dl::kOpenings[command];
    if (opening.buffers) Call(ctx, base, &sub_8228F6B0, site);              // bl SaveStatus::AllocBuffers
    ctx.lr = site + 8;
    PPC_CALL_UNBUILT(site + 4, opening.function);                           // bl the flow's opening
}

// The transition in r11 (0 to 6) called with r3 the phase word; r3 the
// answer, 0 for a value past the table.
void CallTransition(PPCContext& ctx, uint8_t* base, uint32_t which, uint32_t site) {
    static PPCFunc* const kTransitions[] = {&sub_821A5668, &sub_821A5118, &sub_821A5038, &sub_821A5980,
                                            &sub_821A5D00, &sub_821A6030, &sub_821A63B0};
    if (which >= std::size(kTransitions)) {                                 // cmplwi cr6,r11,6; bgt cr6
        ctx.r3 = 0;
        return;
    }
    Call(ctx, base, kTransitions[which], site);                             // bctrl
}

// The step in r11 (0 to 26) called with r3 the queue; a value past the
// table runs nothing.
void CallStep(PPCContext& ctx, uint8_t* base, uint32_t which, uint32_t site) {
    if (which >= dl::kSteps.size()) return;                                 // cmplwi cr6,r11,26; bgt cr6
    if (which == dl::kReturnToIdleStep) {
        Call(ctx, base, &sub_821A2338, site);                               // bl SaveLoadScreen::ReturnToIdle
        return;
    }
    ctx.lr = site;
    PPC_CALL_UNBUILT(site - 4, dl::kSteps[which]);                          // bl the flow's step
}

bool IsExitStep(uint32_t step) {
    return std::find(dl::kExitSteps.begin(), dl::kExitSteps.end(), step) != dl::kExitSteps.end();
}

// The abort's move: the close (transition 2) towards `target`, nothing
// queued, no step current.
void MoveToClose(uint8_t* base, uint32_t step, uint32_t target) {
    PPC_STORE_U32(step + st::kPlaying, dl::transition::kClose);             // li r10,2; stw r10,12(r11)
    PPC_STORE_U32(step + st::kQueued, kMinusOne);                           // li r9,-1; stw r9,16(r11)
    PPC_STORE_U32(step + st::kNext, target);                                // stw r8,4(r11)
    PPC_STORE_U32(step + st::kCurrent, kMinusOne);                          // stw r9,0(r11)
}

}  // namespace

// sub_821A6608 SaveLoadScreen::Open(r3 module, r4 queue): by the command
// (+36) the flow's opening; code 0 is reached through the jump table as a
// function of its own (OpenCase0); a code past 7 opens nothing.
PPC_FUNC_IMPL(__imp__sub_821A6608) {
    const uint32_t params = steps::Params(base);                            // lis; lwz r11,-31660(r11)
    ctx.r11 = PPC_LOAD_U32(params + pr::kCommand);                          // lwz r11,36(r11)
    if (U32(ctx.r11) > 7) return;                                           // cmplwi cr6,r11,7; bgtlr cr6
    if (U32(ctx.r11) == 0) {
        sub_821A6650(ctx, base);                                            // bctr (case 0)
        return;
    }
    guest_frames::Open(ctx, base, kOpenFrame, kOpenSaved);
    ctx.r31 = ctx.r11;                                                      // mr r31,r11
    RunOpening(ctx, base, U32(ctx.r31), sl::fn::kOpen + 0x90 + 0x10 * U32(ctx.r31));
    guest_frames::Close(ctx, base, kOpenFrame, kOpenSaved);
}

// sub_821A6650 SaveLoadScreen::OpenCase0: the save buffers, then the system
// save flow's opening.
PPC_FUNC_IMPL(__imp__sub_821A6650) {
    guest_frames::Open(ctx, base, kOpenFrame, kOpenSaved);
    RunOpening(ctx, base, 0, sl::fn::kOpenCase0 + 0x10);
    guest_frames::Close(ctx, base, kOpenFrame, kOpenSaved);
}

// sub_821A6AF0 SaveLoadScreen::Tick(r3 module, r4 queue): the abort, the
// current step with the queue, then the pending module state.
PPC_FUNC_IMPL(__imp__sub_821A6AF0) {
    guest_frames::Open(ctx, base, dl::frames::kDispatch, dl::frames::kDispatchSaved);
    ctx.r31 = ctx.r3;                                                       // mr r31,r3 (the module)
    ctx.r30 = ctx.r4;                                                       // mr r30,r4 (the queue)
    const uint32_t step = steps::StepRecord(base);
    const uint32_t params = steps::Params(base);
    bool run_step = true;

    // 1. The abort: outside the exit steps, and while a transition plays
    // only when a step is current.
    const uint32_t current = PPC_LOAD_U32(step + st::kCurrent);            // lwz r10,0(r11)
    const uint32_t playing = PPC_LOAD_U32(step + st::kPlaying);            // lwz r9,12(r11)
    if ((current != kMinusOne || playing == kMinusOne) && PPC_LOAD_U32(params + pr::kAbort) != 0 &&
        !IsExitStep(current)) {
        const uint32_t command = PPC_LOAD_U32(params + pr::kCommand);      // lwz r11,36(r11)
        if (command < dl::kAbortTargets.size()) {                           // cmplwi cr6,r11,7; bgt cr6
            const uint32_t target = dl::kAbortTargets[command];
            if (command >= 2 && command <= 5) PPC_STORE_U32(params + pr::kResult, 0);  // stw r0,4(r11)
            if (command == 6 && PPC_LOAD_U32(params + pr::kLayoutShown) == kMinusOne) {
                // Nothing shown: step 21 at once, and it runs in this tick.
                PPC_STORE_U32(step + st::kCurrent, dl::kPlayersExit);      // li r10,21; stw r10,0(r11)
                PPC_STORE_U32(step + st::kPlaying, kMinusOne);             // stw r9,12(r11)
                PPC_STORE_U32(step + st::kQueued, kMinusOne);              // stw r9,16(r11)
            } else {
                MoveToClose(base, step, target);
                run_step = false;
            }
        }
    }

    // 2. The step.
    if (run_step) {
        ctx.r11 = PPC_LOAD_U32(step + st::kCurrent);                        // lwz r11,0(r11)
        if (U32(ctx.r11) != kMinusOne) {                                    // cmpwi cr6,r11,-1; beq cr6
            ctx.r3 = ctx.r30;                                               // mr r3,r30
            CallStep(ctx, base, U32(ctx.r11), sl::fn::kTick + 0x1A0);
        }
    }

    // 3. The pending module state.
    const uint32_t p = steps::Params(base);                                 // lis; lwz r11,-31660(r11)
    ctx.r10 = PPC_LOAD_U32(p + pr::kPendingState);                          // lwz r10,32(r11)
    if (U32(ctx.r10) != pr::kNoPendingState) {                              // cmpwi cr6,r10,21; beq cr6
        PPC_STORE_U32(U32(ctx.r31) + sl::module::kState, U32(ctx.r10));     // stw r10,9604(r31)
        ctx.r9 = pr::kNoPendingState;                                       // li r9,21
        PPC_STORE_U32(p + pr::kPendingState, U32(ctx.r9));                  // stw r9,32(r11)
        ctx.r11 = PPC_LOAD_U32(p + pr::kCommand);                           // lwz r11,36(r11)
        if (U32(ctx.r11) <= 1)                                              // cmplwi cr6,r11,1; bgt cr6
            Call(ctx, base, &sub_8228F8F8, sl::fn::kTick + 0x1F0);          // bl SaveStatus::FreeBuffers
    }
    guest_frames::Close(ctx, base, dl::frames::kDispatch, dl::frames::kDispatchSaved);
}

// sub_821A64A0 SaveLoadScreen::Draw(r3 module, r4 queue): with no transition
// the movie updated when a layout is shown; otherwise the transition with
// the phase word, and when it answers 1 the queued transition started or the
// waiting step entered.
PPC_FUNC_IMPL(__imp__sub_821A64A0) {
    guest_frames::Open(ctx, base, dl::frames::kDispatch, dl::frames::kDispatchSaved);
    steps::FindMovie(ctx, base, sl::fn::kDraw + 0x2C);
    ctx.r31 = ctx.r3;                                                       // mr r31,r3 (the movie)
    const uint32_t step = steps::StepRecord(base);                          // lis; lwz r30,-31668(r11)
    ctx.r30 = step;
    ctx.r11 = PPC_LOAD_U32(step + st::kPlaying);                            // lwz r11,12(r30)
    if (U32(ctx.r11) == kMinusOne) {                                        // cmpwi cr6,r11,-1; bne cr6
        if (PPC_LOAD_U32(steps::Params(base) + pr::kLayoutShown) != kMinusOne)  // lwz r10,16(r10); cmpwi
            steps::UpdateMovie(ctx, base, U32(ctx.r31), sl::fn::kDraw + 0x5C);
    } else {
        ctx.r3 = U32(ctx.r30) + st::kPhase;                                 // addi r3,r30,24
        CallTransition(ctx, base, U32(ctx.r11), sl::fn::kDraw + 0x90);
        if (U32(ctx.r3) == 1) {                                             // cmpwi cr6,r3,1; bne cr6
            const uint32_t s = U32(ctx.r30);
            ctx.r11 = PPC_LOAD_U32(s + st::kQueued);                        // lwz r11,16(r30)
            if (U32(ctx.r11) != kMinusOne) {                                // cmpwi cr6,r11,-1; beq cr6
                PPC_STORE_U32(s + st::kPlaying, U32(ctx.r11));              // stw r11,12(r30)
                PPC_STORE_U32(s + st::kQueued, kMinusOne);                  // stw r9,16(r30)
                PPC_STORE_U32(s + st::kReserved20, 0);                      // stw r10,20(r30)
                PPC_STORE_U32(s + st::kPhase, 0);                           // stw r10,24(r30)
            } else {
                PPC_STORE_U32(s + st::kCurrent, PPC_LOAD_U32(s + st::kNext));  // lwz r11,4(r30); stw r11,0(r30)
                PPC_STORE_U32(s + st::kPlaying, kMinusOne);                 // stw r9,12(r30)
                PPC_STORE_U32(s + st::kPhase, 0);                           // stw r10,24(r30)
            }
        }
    }
    guest_frames::Close(ctx, base, dl::frames::kDispatch, dl::frames::kDispatchSaved);
}
