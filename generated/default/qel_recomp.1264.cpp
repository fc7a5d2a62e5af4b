// Translated functions: the system prompt's open, its close request (with
// the mode to follow, if any) and its per-tick update, which advances and
// draws the movie of the current mode, makes a requested close once the mode
// has stood 30 updates, and opens a queued mode in the update in which the
// close ends.
//
// Return addresses the title's layout does not fix are chosen in
// records/system_prompt.h.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/system_prompt.h"
#include "system_prompt_steps.h"

PPC_FUNC(sub_8211E1B8);  // UiMovie::Update

namespace sp = system_prompt;
namespace st = system_prompt::statics;
namespace frames = system_prompt::frames;
namespace sites = system_prompt::sites;
namespace steps = system_prompt_steps;

using namespace ppc_ops;

namespace {

static_assert(Built(st::kQueuedMode) == st::kQueuedMode && Built(st::kState) == st::kState);
static_assert(Built(st::kFrameCounter) == st::kFrameCounter && Built(st::kCloseRequest) == st::kCloseRequest);

// r3 movie (r31), r4 0; UiMovie::Update, its answer in r3.
void UpdateMovie(PPCContext& ctx, uint8_t* base, uint32_t site) {
    if (steps::NoMovie(ctx.r31)) {
        ctx.r3 = 0;  // nothing to draw, so nothing still plays
        return;
    }
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8211E1B8, site);                                     // bl UiMovie::Update
}

// r3 := the current mode.
void LoadMode(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(st::kMode);                                                 // lis r11,-32156
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kMode)));                     // lwz r3,-32472(r11)
}

void StoreState(PPCContext& ctx, uint8_t* base, uint32_t state) {
    ctx.r11 = state;                                                          // li r11,state
    ctx.r10 = Lis(st::kState);                                                // lis r10,-32126
    PPC_STORE_U32(Join(ctx.r10, Low(st::kState)), U32(ctx.r11));              // stw r11,26112(r10)
}

}  // namespace

// sub_82291060 SystemPrompt::Open(r3 mode): the state 1 (opening), the mode
// stored, SystemPrompt::ShowMode(mode), then SystemPrompt::SetLayersOnce(
// mode, 673, 675) as a tail call. r31 the mode.
PPC_FUNC_IMPL(__imp__sub_82291060) {
    guest_frames::Open(ctx, base, frames::kOpen, frames::kOpenSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    StoreState(ctx, base, sp::state::kOpening);
    ctx.r9 = Lis(st::kMode);                                                  // lis r9,-32156
    PPC_STORE_U32(Join(ctx.r9, Low(st::kMode)), U32(ctx.r31));                // stw r31,-32472(r9)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_82290D48, sites::kOpenShow);                         // bl SystemPrompt::ShowMode
    ctx.r5 = sp::kTextLayer;                                                  // li r5,675
    ctx.r4 = sp::kPictureLayer;                                               // li r4,673
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kOpen, frames::kOpenSaved);
    sub_82290FE0(ctx, base);                                                  // b SystemPrompt::SetLayersOnce
}

// sub_822910B0 SystemPrompt::Request(r3 next mode, -1 none): the queued
// mode := r3 unless -1; before 30 shown updates only the close request 1;
// else SystemPrompt::Hide(current mode) as a tail call, in any state. A
// leaf otherwise.
PPC_FUNC_IMPL(__imp__sub_822910B0) {
    if (S32(ctx.r3) != sp::kNoMode) {                                         // cmpwi cr6,r3,-1; beq cr6
        ctx.r11 = Lis(st::kQueuedMode);                                       // lis r11,-32156
        PPC_STORE_U32(Join(ctx.r11, Low(st::kQueuedMode)), U32(ctx.r3));      // stw r3,-32468(r11)
    }
    ctx.r11 = Lis(st::kFrameCounter);                                         // lis r11,-32126
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kFrameCounter)));            // lwz r11,26116(r11)
    if (S32(ctx.r11) < sp::kMinimumFrames) {                                  // cmpwi cr6,r11,30; bge cr6
        ctx.r11 = 1;                                                          // li r11,1
        ctx.r10 = Lis(st::kCloseRequest);                                     // lis r10,-32126
        PPC_STORE_U32(Join(ctx.r10, Low(st::kCloseRequest)), U32(ctx.r11));   // stw r11,26120(r10)
        return;                                                               // blr
    }
    LoadMode(ctx, base);
    sub_82290EA0(ctx, base);                                                  // b SystemPrompt::Hide
}

// sub_822910F0 SystemPrompt::Update(): the movie of the current mode (movie
// 1 for mode 2, else movie 0) updated and drawn in states 1 to 3. Opening:
// when the movie's update answers 0, the state 2 and SystemPrompt::OnShown.
// Shown: the frame counter one more, and at 30 or more with a close asked
// for, SystemPrompt::Hide(mode). Closing: when the update answers 0, the
// state 0 with nothing queued, else the queued mode made the current one,
// the queue emptied, the state 1 and SystemPrompt::ShowMode(mode). Nothing
// in state 0 or any other. r31 the movie, r30 the state.
PPC_FUNC_IMPL(__imp__sub_822910F0) {
    guest_frames::Open(ctx, base, frames::kUpdate, frames::kUpdateSaved);
    ctx.r9 = Lis(st::kState);                                                 // lis r9,-32126
    ctx.r30 = PPC_LOAD_U32(Join(ctx.r9, Low(st::kState)));                    // lwz r30,26112(r9)
    steps::CurrentMovie(ctx, base);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (S32(ctx.r30) == static_cast<int32_t>(sp::state::kOpening)) {          // cmpwi cr6,r30,1; bne cr6
        UpdateMovie(ctx, base, sites::kUpdateOpening);
        if (U32(ctx.r3) == 0) {                                               // cmpwi cr6,r3,0; bne cr6
            StoreState(ctx, base, sp::state::kShown);
            Call(ctx, base, &sub_82290F78, sites::kUpdateOnShown);            // bl SystemPrompt::OnShown
        }
    } else if (S32(ctx.r30) == static_cast<int32_t>(sp::state::kShown)) {     // cmpwi cr6,r30,2; bne cr6
        UpdateMovie(ctx, base, sites::kUpdateShownMovie);
        ctx.r11 = Lis(st::kFrameCounter);                                     // lis r11,-32126
        ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kFrameCounter)));        // lwz r10,26116(r11)
        ctx.r10 = U32(ctx.r10 + 1);                                           // addi r10,r10,1
        PPC_STORE_U32(Join(ctx.r11, Low(st::kFrameCounter)), U32(ctx.r10));   // stw r10,26116(r11)
        if (S32(ctx.r10) >= sp::kMinimumFrames) {                             // cmpwi cr6,r10,30; blt cr6
            ctx.r9 = Lis(st::kCloseRequest);                                  // lis r9,-32126
            ctx.r9 = PPC_LOAD_U32(Join(ctx.r9, Low(st::kCloseRequest)));      // lwz r9,26120(r9)
            if (S32(ctx.r9) == 1) {                                           // cmpwi cr6,r9,1; bne cr6
                LoadMode(ctx, base);
                Call(ctx, base, &sub_82290EA0, sites::kUpdateHide);           // bl SystemPrompt::Hide
            }
        }
    } else if (S32(ctx.r30) == static_cast<int32_t>(sp::state::kClosing)) {   // cmpwi cr6,r30,3; bne cr6
        UpdateMovie(ctx, base, sites::kUpdateClosing);
        if (U32(ctx.r3) == 0) {                                               // cmpwi cr6,r3,0; bne cr6
            ctx.r11 = Lis(st::kQueuedMode);                                   // lis r11,-32156
            ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kQueuedMode)));       // lwz r3,-32468(r11)
            if (S32(ctx.r3) == sp::kNoMode) {                                 // cmpwi cr6,r3,-1; bne cr6
                StoreState(ctx, base, sp::state::kHidden);
            } else {
                ctx.r10 = Lis(st::kMode);                                     // lis r10,-32156
                PPC_STORE_U32(Join(ctx.r10, Low(st::kMode)), U32(ctx.r3));    // stw r3,-32472(r10)
                ctx.r9 = SignWord(static_cast<uint32_t>(sp::kNoMode));        // li r9,-1
                PPC_STORE_U32(Join(ctx.r11, Low(st::kQueuedMode)), U32(ctx.r9));  // stw r9,-32468(r11)
                ctx.r31 = U32(ctx.r3);                                        // mr r31,r3
                StoreState(ctx, base, sp::state::kOpening);
                ctx.r3 = U32(ctx.r31);                                        // mr r3,r31
                Call(ctx, base, &sub_82290D48, sites::kUpdateShowQueued);     // bl SystemPrompt::ShowMode
            }
        }
    }
    guest_frames::Close(ctx, base, frames::kUpdate, frames::kUpdateSaved);
}
