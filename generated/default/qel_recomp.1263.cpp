// Translated functions: the system prompt's state query, the reset of its
// movies' animations, the show of a mode (text, opening animation and, for
// mode 2, the hidden node; the case of mode 0 is a function of its own), the
// hide of a mode, the step once a mode stands, and the layer step made once
// per mode.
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

PPC_FUNC(sub_8211C1F8);  // UiMovie::SetText
PPC_FUNC(sub_8211AC48);  // UiMovie::HideNode
PPC_FUNC(sub_8211DCE8);  // UiMovie::MoveNamedAnimation
PPC_FUNC(sub_82290B30);  // UiMovie::SetChunkLayers

namespace sp = system_prompt;
namespace st = system_prompt::statics;
namespace md = system_prompt::modes;
namespace an = system_prompt::animations;
namespace frames = system_prompt::frames;
namespace sites = system_prompt::sites;
namespace steps = system_prompt_steps;

using namespace ppc_ops;

namespace {

static_assert(Built(st::kState) == st::kState && Built(st::kMode) == st::kMode);
static_assert(Built(st::kFrameCounter) == st::kFrameCounter && Built(st::kCloseRequest) == st::kCloseRequest);
static_assert(Built(st::kPlayCounters) == st::kPlayCounters && Built(st::kLayersSet) == st::kLayersSet);

// One movie's part of the reset: r31 := the movie of `slot` (r29 the table),
// r30 := its counter; its stops, then while the counter is not 0 one
// closing (counter above 0, one less) or one opening (below 0, one more)
// played and stopped at once.
void ResetMovie(PPCContext& ctx, uint8_t* base, uint32_t slot, const uint32_t* stops, uint32_t stop_count,
                uint32_t open, uint32_t close, const sites::ResetSites& at) {
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r29 + 4 * slot));                          // lwz r31,4*slot(r29)
    ctx.r11 = Lis(st::kPlayCounters);                                         // lis r11,-32126
    ctx.r30 = Join(ctx.r11, Low(st::kPlayCounters) + 4 * slot);               // addi r30,r11,counter
    if (steps::NoMovie(ctx.r31)) {
        // qel-fix: a slot without a movie (its allocation refused, or a prompt
        // before the set-up) has no pose to rebuild; its counter is 0 again.
        PPC_STORE_U32(U32(ctx.r30), 0);
        return;
    }
    for (uint32_t k = 0; k < stop_count; ++k) steps::Stop(ctx, base, stops[k], at.stops[k]);
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30));                                 // lwz r11,0(r30)
        if (S32(ctx.r11) == 0) break;                                         // cmpwi cr6,r11,0; beq cr6
        if (S32(ctx.r11) > 0) {                                               // ble cr6
            ctx.r11 = U32(ctx.r11 - 1);                                       // addi r11,r11,-1
            PPC_STORE_U32(U32(ctx.r30), U32(ctx.r11));                        // stw r11,0(r30)
            steps::Play(ctx, base, close, at.undo_open_play);
            steps::Stop(ctx, base, close, at.undo_open_stop);
        } else {
            ctx.r11 = U32(ctx.r11 + 1);                                       // addi r11,r11,1
            PPC_STORE_U32(U32(ctx.r30), U32(ctx.r11));                        // stw r11,0(r30)
            steps::Play(ctx, base, open, at.undo_close_play);
            steps::Stop(ctx, base, open, at.undo_close_stop);
        }
    }
}

// r11 := the counter of movie `slot`, plus `delta`, stored.
void MoveCounter(PPCContext& ctx, uint8_t* base, uint32_t slot, int32_t delta) {
    ctx.r10 = Lis(st::kPlayCounters);                                         // lis r10,-32126
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r10, Low(st::kPlayCounters) + 4 * slot)); // lwz r11,counter(r10)
    ctx.r11 = U32(ctx.r11 + static_cast<uint32_t>(delta));                    // addi r11,r11,delta
    PPC_STORE_U32(Join(ctx.r10, Low(st::kPlayCounters) + 4 * slot), U32(ctx.r11));  // stw r11,counter(r10)
}

// r3 movie (r30), r4 item -1, r5 field, r6 the string id set by the case; SetText.
void SetModeText(PPCContext& ctx, uint8_t* base, uint32_t field, uint32_t site) {
    ctx.r5 = field;                                                           // li r5,field
    ctx.r4 = SignWord(static_cast<uint32_t>(md::kTextItem));                  // li r4,-1
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_8211C1F8, site);                                     // bl UiMovie::SetText
}

// The show's end: the frame counter and the close request 0, the frame closed.
void FinishShow(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = Lis(st::kFrameCounter);                                         // lis r10,-32126
    PPC_STORE_U32(Join(ctx.r10, Low(st::kFrameCounter)), U32(ctx.r11));       // stw r11,26116(r10)
    ctx.r9 = Lis(st::kCloseRequest);                                          // lis r9,-32126
    PPC_STORE_U32(Join(ctx.r9, Low(st::kCloseRequest)), U32(ctx.r11));        // stw r11,26120(r9)
    guest_frames::Close(ctx, base, frames::kShowMode, frames::kShowModeSaved);
}

// The cases of the modes on movie 0 (r6 their string id): the text into
// field 1, the movie's counter one more, its opening animation played.
void ShowShared(PPCContext& ctx, uint8_t* base) {
    steps::LoadMovie(ctx, base, 0);                                           // lwz r30,table+0
    if (!steps::NoMovie(ctx.r30)) {
        SetModeText(ctx, base, md::kSharedTextField, sites::kShowSharedText);
        MoveCounter(ctx, base, 0, 1);
        ctx.r31 = U32(ctx.r30);                                               // mr r31,r30
        steps::Play(ctx, base, an::kSharedOpen, sites::kShowSharedPlay);
    }
    FinishShow(ctx, base);
}

}  // namespace

// sub_82290AB8 SystemPrompt::State(): r3 0 when hidden; for mode 2, 1 once
// it has stood 30 updates with no close asked for; for the other modes 1
// while it stands; 2 otherwise (opening, closing, or mode 2 not yet idle).
// A leaf.
PPC_FUNC_IMPL(__imp__sub_82290AB8) {
    ctx.r11 = Lis(st::kState);                                                // lis r11,-32126
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kState)));                   // lwz r11,26112(r11)
    if (S32(ctx.r11) == static_cast<int32_t>(sp::state::kHidden)) {           // cmpwi cr6,r11,0; bne cr6
        ctx.r3 = sp::answer::kHidden;                                         // li r3,0
        return;                                                               // blr
    }
    ctx.r10 = Lis(st::kMode);                                                 // lis r10,-32156
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r10, Low(st::kMode)));                    // lwz r10,-32472(r10)
    ctx.r3 = sp::answer::kBusy;                                               // li r3,2
    if (S32(ctx.r11) != static_cast<int32_t>(sp::state::kShown)) return;      // cmpwi cr6,r11,2; bnelr cr6
    if (S32(ctx.r10) == static_cast<int32_t>(sp::kOwnMovieMode)) {            // cmpwi cr6,r10,2; bne cr6
        ctx.r9 = Lis(st::kFrameCounter);                                      // lis r9,-32126
        ctx.r9 = PPC_LOAD_U32(Join(ctx.r9, Low(st::kFrameCounter)));          // lwz r9,26116(r9)
        if (S32(ctx.r9) < sp::kMinimumFrames) return;                         // cmpwi cr6,r9,30; bltlr cr6
        ctx.r8 = Lis(st::kCloseRequest);                                      // lis r8,-32126
        ctx.r8 = PPC_LOAD_U32(Join(ctx.r8, Low(st::kCloseRequest)));          // lwz r8,26120(r8)
        if (S32(ctx.r8) != 0) return;                                         // cmpwi cr6,r8,0; bnelr cr6
    }
    ctx.r3 = sp::answer::kIdle;                                               // li r3,1
}

// sub_82290B98 SystemPrompt::ResetAnimations(): movie 0 stops 2 and 3,
// movie 1 stops 5, 6 and 0, movie 2 stops 5, 6, 1 and 2; then each movie's
// counter is brought to 0, each step playing and stopping its closing
// (counter above 0) or opening (below 0) animation, so the pose of every
// opening not closed yet is undone. r29 the table, r30 the counter, r31
// the movie.
PPC_FUNC_IMPL(__imp__sub_82290B98) {
    guest_frames::Open(ctx, base, frames::kResetAnimations, frames::kResetAnimationsSaved);
    ctx.r11 = Lis(st::kTable);                                                // lis r11,-32126
    ctx.r29 = Join(ctx.r11, Low(st::kTable));                                 // addi r29,r11,26128
    static constexpr uint32_t kSharedStops[] = {an::kSharedOpen, an::kSharedClose};
    static constexpr uint32_t kOwnStops[] = {an::kOwnOpen, an::kOwnClose, an::kOwnLoop};
    static constexpr uint32_t kSpareStops[] = {an::kOwnOpen, an::kOwnClose, an::kSpareFirst, an::kSpareSecond};
    ResetMovie(ctx, base, 0, kSharedStops, 2, an::kSharedOpen, an::kSharedClose, sites::kReset[0]);
    ResetMovie(ctx, base, 1, kOwnStops, 3, an::kOwnOpen, an::kOwnClose, sites::kReset[1]);
    ResetMovie(ctx, base, 2, kSpareStops, 4, an::kOwnOpen, an::kOwnClose, sites::kReset[2]);
    guest_frames::Close(ctx, base, frames::kResetAnimations, frames::kResetAnimationsSaved);
}

// sub_82290D48 SystemPrompt::ShowMode(r3 mode): the animations reset; for
// modes 0, 1 and 3 to 8 the mode's text into field 1 of movie 0, its
// counter one more and animation 2 played (mode 0 through its own case,
// sub_82290D90); for mode 2 string 37 into field 0 of movie 1, its counter
// one more, animation 5 played and node (2, 0) hidden; no movie for any
// other mode; then the frame counter and the close request 0. r31 the mode,
// r30 the movie.
PPC_FUNC_IMPL(__imp__sub_82290D48) {
    guest_frames::Open(ctx, base, frames::kShowMode, frames::kShowModeSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    Call(ctx, base, &sub_82290B98, sites::kShowReset);                        // bl SystemPrompt::ResetAnimations
    if (U32(ctx.r31) >= sp::kModes) {                                         // cmplwi cr6,r31,8; bgt cr6
        FinishShow(ctx, base);
        return;
    }
    if (U32(ctx.r31) == 0) {                                                  // the table's case 0: mtctr r0; bctr
        sub_82290D90(ctx, base);
        return;
    }
    if (U32(ctx.r31) != sp::kOwnMovieMode) {
        ctx.r6 = md::kStringIds[U32(ctx.r31)];                                // li r6,the mode's string
        ShowShared(ctx, base);
        return;
    }
    steps::LoadMovie(ctx, base, 1);                                           // lwz r30,table+4
    if (!steps::NoMovie(ctx.r30)) {
        ctx.r6 = md::kStringIds[sp::kOwnMovieMode];                           // li r6,37
        SetModeText(ctx, base, md::kOwnTextField, sites::kShowOwnText);
        MoveCounter(ctx, base, 1, 1);
        ctx.r31 = U32(ctx.r30);                                               // mr r31,r30
        steps::Play(ctx, base, an::kOwnOpen, sites::kShowOwnPlay);
        ctx.r5 = md::kHiddenField;                                            // li r5,0
        ctx.r4 = md::kHiddenItem;                                             // li r4,2
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
        Call(ctx, base, &sub_8211AC48, sites::kShowOwnHide);                  // bl UiMovie::HideNode
    }
    FinishShow(ctx, base);
}

// sub_82290D90 SystemPrompt::ShowMode's case of mode 0, reached through its
// jump table inside ShowMode's frame: string 7522 into field 1 of movie 0,
// its counter one more, animation 2 played; the frame counter and the close
// request 0; ShowMode's frame closed.
PPC_FUNC_IMPL(__imp__sub_82290D90) {
    ctx.r6 = md::kStringIds[0];                                               // li r6,7522
    ShowShared(ctx, base);
}

// sub_82290EA0 SystemPrompt::Hide(r3 mode): the state 3 (closing); the
// animations reset; for modes 0, 1 and 3 to 8 animation 3 of movie 0
// played and its counter one less; for mode 2 animation 6 of movie 1
// played, animation 0 stopped and its counter one less; no movie for any
// other mode; the close request 0. r31 the mode, then the movie.
PPC_FUNC_IMPL(__imp__sub_82290EA0) {
    guest_frames::Open(ctx, base, frames::kHide, frames::kHideSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = sp::state::kClosing;                                            // li r11,3
    ctx.r10 = Lis(st::kState);                                                // lis r10,-32126
    PPC_STORE_U32(Join(ctx.r10, Low(st::kState)), U32(ctx.r11));              // stw r11,26112(r10)
    Call(ctx, base, &sub_82290B98, sites::kHideReset);                        // bl SystemPrompt::ResetAnimations
    if (U32(ctx.r31) < sp::kModes) {                                          // cmplwi cr6,r31,8; bgt cr6
        if (U32(ctx.r31) != sp::kOwnMovieMode) {                              // cmplwi cr6,r31,2; beq cr6
            steps::LoadMovie(ctx, base, 0);                                   // lwz r30,table+0
            if (!steps::NoMovie(ctx.r30)) {
                ctx.r31 = U32(ctx.r30);                                       // mr r31,r30
                steps::Play(ctx, base, an::kSharedClose, sites::kHideSharedPlay);
                MoveCounter(ctx, base, 0, -1);
            }
        } else {
            steps::LoadMovie(ctx, base, 1);                                   // lwz r30,table+4
            if (!steps::NoMovie(ctx.r30)) {
                ctx.r31 = U32(ctx.r30);                                       // mr r31,r30
                steps::Play(ctx, base, an::kOwnClose, sites::kHideOwnPlay);
                steps::Stop(ctx, base, an::kOwnLoop, sites::kHideOwnStop);
                MoveCounter(ctx, base, 1, -1);
            }
        }
    }
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = Lis(st::kCloseRequest);                                         // lis r10,-32126
    PPC_STORE_U32(Join(ctx.r10, Low(st::kCloseRequest)), U32(ctx.r11));       // stw r11,26120(r10)
    guest_frames::Close(ctx, base, frames::kHide, frames::kHideSaved);
}

// sub_82290F78 SystemPrompt::OnShown(): for mode 2, animation 0 of movie 1
// played and moved to the loop list; nothing for the other modes. r30 and
// r31 the movie.
PPC_FUNC_IMPL(__imp__sub_82290F78) {
    ctx.r11 = Lis(st::kMode);                                                 // lis r11,-32156
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kMode)));                    // lwz r11,-32472(r11)
    if (S32(ctx.r11) != static_cast<int32_t>(sp::kOwnMovieMode)) return;      // cmpwi cr6,r11,2; bnelr cr6
    guest_frames::Open(ctx, base, frames::kOnShown, frames::kOnShownSaved);
    steps::LoadMovie(ctx, base, 1);                                           // lwz r30,table+4
    ctx.r31 = U32(ctx.r30);                                                   // mr r31,r30
    if (!steps::NoMovie(ctx.r31)) {
        steps::Play(ctx, base, an::kOwnLoop, sites::kOnShownPlay);
        ctx.r5 = 1;                                                           // li r5,1
        ctx.r4 = an::kOwnLoop;                                                // li r4,0
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_8211DCE8, sites::kOnShownMove);                  // bl UiMovie::MoveNamedAnimation
    }
    guest_frames::Close(ctx, base, frames::kOnShown, frames::kOnShownSaved);
}

// sub_82290FE0 SystemPrompt::SetLayersOnce(r3 mode, r4 picture and
// primitive layer, r5 text layer): when the mode's flag is 0 it is set to 1
// and UiMovie::SetChunkLayers(movie 1 for a current mode of 2, else movie
// 0, r4, r5) runs as a tail call. A leaf otherwise.
PPC_FUNC_IMPL(__imp__sub_82290FE0) {
    // qel-fix: the flags have one word per mode; a mode outside 0 to 8 would
    // set a word of the play counters or the state behind them. No caller
    // passes one; it sets nothing.
    if (U32(ctx.r3) >= sp::kModes) return;
    ctx.r11 = Lis(st::kLayersSet);                                            // lis r11,-32126
    ctx.r10 = Rlwinm(ctx.r3, 2, 0, 29);                                       // rlwinm r10,r3,2,0,29
    ctx.r11 = Join(ctx.r11, Low(st::kLayersSet));                             // addi r11,r11,26064
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));                            // lwzx r9,r10,r11
    if (S32(ctx.r9) != 0) return;                                             // cmpwi cr6,r9,0; bnelr cr6
    ctx.r9 = 1;                                                               // li r9,1
    PPC_STORE_U32(U32(ctx.r10 + ctx.r11), U32(ctx.r9));                       // stwx r9,r10,r11
    steps::CurrentMovie(ctx, base);                                           // r3 := the mode's movie
    // qel-fix: a slot without a movie has no scene to walk.
    if (steps::NoMovie(ctx.r3)) return;
    sub_82290B30(ctx, base);                                                  // b UiMovie::SetChunkLayers
}
