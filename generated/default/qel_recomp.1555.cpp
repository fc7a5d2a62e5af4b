// Translated functions: the transition overlay's show, update and move to
// its closing animation, and the movie scene walk that sets the layers of
// its text, primitive and picture nodes. The show resets the chosen movie,
// sets its layers when asked, writes its caption and (movie 0) a text pair
// chosen by the clock, and starts its animation looping; the update and the
// move reach the movie of an index, or of the current one for -1.
//
// Return addresses the title's layout does not fix are chosen in
// records/transition_overlay.h.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/transition_overlay.h"
#include "records/ui_movies.h"

PPC_FUNC(sub_8211ABA8);  // UiMovie::ResetPose
PPC_FUNC(sub_82290B30);  // UiMovie::SetChunkLayers
PPC_FUNC(sub_8211C1F8);  // UiMovie::SetText
PPC_FUNC(sub_822968B8);  // the platform's local time
PPC_FUNC(sub_8211AC00);  // UiMovie::ShowNode
PPC_FUNC(sub_8211AC48);  // UiMovie::HideNode
PPC_FUNC(sub_8211DF20);  // UiMovie::StopNamed
PPC_FUNC(sub_8211DAC8);  // UiMovie::PlayNamed
PPC_FUNC(sub_8211DDE8);  // UiMovie::LoopLast
PPC_FUNC(sub_8211E1B8);  // UiMovie::Update

namespace to = transition_overlay;
namespace st = transition_overlay::statics;
namespace tx = transition_overlay::text;
namespace frames = transition_overlay::frames;
namespace sites = transition_overlay::sites;
namespace um = ui_movies;

using namespace ppc_ops;

namespace {

static_assert(Built(st::kMovies) == st::kMovies && Built(st::kCurrent) == st::kCurrent);
static_assert(Built(st::kShown) == st::kShown && Built(st::kAnimationIds) == st::kAnimationIds);

// r3 movie (r31), r4 item -1, r5 field, r6 string id; SetText.
void SetTextAt(PPCContext& ctx, uint8_t* base, uint32_t field, uint64_t string_id, uint32_t site) {
    ctx.r6 = string_id;
    ctx.r5 = field;                                                           // li r5,field
    ctx.r4 = SignWord(tx::kNoItem);                                           // li r4,-1
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8211C1F8, site);                                     // bl UiMovie::SetText
}

// r3 movie (r31), r4 item -1, r5 field; ShowNode or HideNode.
void NodeVisible(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t field, uint32_t site) {
    ctx.r5 = field;                                                           // li r5,field
    ctx.r4 = SignWord(tx::kNoItem);                                           // li r4,-1
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, function, site);
}

// r11 := the movie of the index in r3, the current index for -1; false (the
// caller returns) for an index of 3 or more, compared signed.
bool MovieOfIndex(PPCContext& ctx, uint8_t* base) {
    if (S32(ctx.r3) >= static_cast<int32_t>(to::kTransitions)) return false;  // cmpwi cr6,r3,3; bgelr cr6
    if (S32(ctx.r3) == -1) {                                                  // cmpwi cr6,r3,-1; bne cr6
        ctx.r11 = Lis(st::kCurrent);                                          // lis r11,-32126
        ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(st::kCurrent)));              // lwz r3,24164(r11)
    }
    ctx.r10 = Rlwinm(ctx.r3, 2, 0, 29);                                       // rlwinm r10,r3,2,0,29
    ctx.r11 = Lis(st::kMovies);                                               // lis r11,-32126
    ctx.r11 = Join(ctx.r11, Low(st::kMovies));                                // addi r11,r11,24168
    ctx.r9 = ctx.r3;                                                          // mr r9,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));                            // lwzx r3,r10,r11
    return true;
}

// qel-fix: a slot the set-up could not fill (its allocation refused) holds
// 0, and the title would work on a movie at guest 0; such a transition is
// not there to show, advance or stop.
bool NoMovie(uint64_t movie) { return U32(movie) == 0; }

}  // namespace

// sub_82247898 Transition::Update(r3 index, -1 the current one): UiMovie::
// Update(movie, 0) as a tail call, its r3 left; nothing for an index of 3
// or more.
PPC_FUNC_IMPL(__imp__sub_82247898) {
    if (!MovieOfIndex(ctx, base)) return;
    if (NoMovie(ctx.r3)) {
        ctx.r3 = 1;  // nothing ended
        return;
    }
    ctx.r4 = 0;                                                               // li r4,0
    sub_8211E1B8(ctx, base);                                                  // b UiMovie::Update
}

// sub_822478D0 Transition::Show(r3 text-pair flag, r4 index, r5 layer or
// -1): nothing for an index of 3 or more (unsigned); the index made the
// current one; the movie's pose reset; its node layers set unless -1; the
// caption into field 3 (movie 0) or 2 (movie 2); for movie 0 a text pair by
// the clock's milliseconds mod 14 into fields 9 and 10 (both shown) when
// the flag is set, else both hidden; its animation stopped, started and
// moved to the loop list; the shown word 1. r31 the movie, r30 the index,
// r29 the flag and then k, r28 the layer.
PPC_FUNC_IMPL(__imp__sub_822478D0) {
    if (U32(ctx.r4) >= to::kTransitions) return;                              // cmplwi cr6,r4,3; bgelr cr6
    guest_frames::Open(ctx, base, frames::kShow, frames::kShowSaved);
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3
    ctx.r28 = U32(ctx.r5);                                                    // mr r28,r5
    ctx.r11 = Lis(st::kMovies);                                               // lis r11,-32126
    ctx.r10 = Rlwinm(ctx.r30, 2, 0, 29);                                      // rlwinm r10,r30,2,0,29
    ctx.r11 = Join(ctx.r11, Low(st::kMovies));                                // addi r11,r11,24168
    ctx.r9 = Lis(st::kCurrent);                                               // lis r9,-32126
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));                           // lwzx r31,r10,r11
    if (NoMovie(ctx.r31)) {
        guest_frames::Close(ctx, base, frames::kShow, frames::kShowSaved);
        return;
    }
    PPC_STORE_U32(Join(ctx.r9, Low(st::kCurrent)), U32(ctx.r30));             // stw r30,24164(r9)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8211ABA8, sites::kResetPose);                        // bl UiMovie::ResetPose
    if (S32(ctx.r28) != -1) {                                                 // cmpwi cr6,r28,-1; beq cr6
        ctx.r5 = U32(ctx.r28);                                                // mr r5,r28
        ctx.r4 = U32(ctx.r28);                                                // mr r4,r28
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_82290B30, sites::kSetLayers);                    // bl UiMovie::SetChunkLayers
    }
    if (U32(ctx.r30) == to::kFrontEnd) {                                      // cmplwi cr6,r30,0; bne cr6
        SetTextAt(ctx, base, tx::kFrontEndCaptionField, tx::kCaption, sites::kCaption0);  // li r6,1200
    } else if (U32(ctx.r30) == to::kRace) {                                   // cmplwi cr6,r30,2; bne cr6
        SetTextAt(ctx, base, tx::kRaceCaptionField, tx::kCaption, sites::kCaption2);      // li r6,1200
    }
    if (U32(ctx.r30) == to::kFrontEnd) {                                      // cmplwi cr6,r30,0; bne cr6
        if (U32(ctx.r29) != 0) {                                              // cmpwi cr6,r29,0; beq cr6
            ctx.r3 = U32(ctx.r1 + frames::kShowTime);                         // addi r3,r1,80
            Call(ctx, base, &sub_822968B8, sites::kLocalTime);                // bl the local time
            ctx.r11 = PPC_LOAD_U16(U32(ctx.r1 + frames::kShowTime + to::local_time::kMilliseconds));  // lhz r11,94(r1)
            ctx.r10 = tx::kPairs;                                             // li r10,14
            ctx.r9 = Divw(ctx.r11, ctx.r10);                                  // divw r9,r11,r10
            ctx.r9 = Mullw(ctx.r9, ctx.r10);                                  // mullw r9,r9,r10
            ctx.r29 = U32(ctx.r11 - ctx.r9);                                  // subf r29,r9,r11
            NodeVisible(ctx, base, &sub_8211AC00, tx::kPairFields[0], sites::kShowFirst);   // bl UiMovie::ShowNode
            NodeVisible(ctx, base, &sub_8211AC00, tx::kPairFields[1], sites::kShowSecond);  // bl UiMovie::ShowNode
            ctx.r11 = Rlwinm(ctx.r29, 1, 0, 30);                              // rlwinm r11,r29,1,0,30
            SetTextAt(ctx, base, tx::kPairFields[0], U32(ctx.r11 + tx::kPairFirst), sites::kTextFirst);  // addi r6,r11,1201
            ctx.r11 = Rlwinm(ctx.r29, 1, 0, 30);                              // rlwinm r11,r29,1,0,30
            SetTextAt(ctx, base, tx::kPairFields[1], U32(ctx.r11 + tx::kPairFirst + 1), sites::kTextSecond);  // addi r6,r11,1202
        } else {
            NodeVisible(ctx, base, &sub_8211AC48, tx::kPairFields[0], sites::kHideFirst);   // bl UiMovie::HideNode
            NodeVisible(ctx, base, &sub_8211AC48, tx::kPairFields[1], sites::kHideSecond);  // bl UiMovie::HideNode
        }
    }
    ctx.r11 = Lis(st::kAnimationIds);                                         // lis r11,-32156
    ctx.r10 = Rlwinm(ctx.r30, 2, 0, 29);                                      // rlwinm r10,r30,2,0,29
    ctx.r11 = Join(ctx.r11, Low(st::kAnimationIds));                          // addi r11,r11,31132
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));                           // lwzx r29,r10,r11
    ctx.r4 = U32(ctx.r29);                                                    // mr r4,r29
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8211DF20, sites::kStopNamed);                        // bl UiMovie::StopNamed
    ctx.r8 = 0;                                                               // li r8,0
    ctx.r7 = 0;                                                               // li r7,0
    ctx.r6 = 0;                                                               // li r6,0
    ctx.r5 = 0;                                                               // li r5,0
    ctx.r4 = U32(ctx.r29);                                                    // mr r4,r29
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8211DAC8, sites::kPlayNamed);                        // bl UiMovie::PlayNamed
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8211DDE8, sites::kLoopLast);                         // bl UiMovie::LoopLast
    ctx.r11 = 1;                                                              // li r11,1
    ctx.r10 = Lis(st::kShown);                                                // lis r10,-32126
    PPC_STORE_U32(Join(ctx.r10, Low(st::kShown)), U32(ctx.r11));              // stw r11,24160(r10)
    guest_frames::Close(ctx, base, frames::kShow, frames::kShowSaved);
}

// sub_82247A60 Transition::MoveToAnimation(r3 index, -1 the current one):
// UiMovie::StopNamed(movie, the index's animation) as a tail call, so the
// movie rests in its end pose; nothing for an index of 3 or more.
PPC_FUNC_IMPL(__imp__sub_82247A60) {
    if (!MovieOfIndex(ctx, base) || NoMovie(ctx.r3)) return;
    ctx.r10 = Rlwinm(ctx.r9, 2, 0, 29);                                       // rlwinm r10,r9,2,0,29
    ctx.r11 = Lis(st::kAnimationIds);                                         // lis r11,-32156
    ctx.r11 = Join(ctx.r11, Low(st::kAnimationIds));                          // addi r11,r11,31132
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));                            // lwzx r4,r10,r11
    sub_8211DF20(ctx, base);                                                  // b UiMovie::StopNamed
}

// sub_82290B30 UiMovie::SetChunkLayers(r3 movie, r4 layer of primitive and
// picture nodes, r5 layer of text nodes): from the working scene's chunk,
// chunk by chunk (each plus its size) up to the "TRM" chunk, the layer word
// +72 of each "TXT" chunk := r5, of each "PRM" and "PIC" chunk := r4; other
// chunks left; a scene that starts with "TRM" is left alone. A leaf.
PPC_FUNC_IMPL(__imp__sub_82290B30) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + um::movie::kScenes);                 // lwz r11,16(r3)
    ctx.r8 = Join(Lis(um::tag::kEnd), Low(um::tag::kEnd));                    // lis r8,21586; ori r8,r8,19712
    ctx.r7 = Join(Lis(um::tag::kText), Low(um::tag::kText));                  // lis r7,21592; ori r7,r7,21504
    ctx.r6 = Join(Lis(um::tag::kPrimitive), Low(um::tag::kPrimitive));        // lis r6,20562; ori r6,r6,19712
    ctx.r9 = Join(Lis(um::tag::kPicture), Low(um::tag::kPicture));            // lis r9,20553; ori r9,r9,17152
    for (;;) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + um::chunk::kTag);               // lwz r10,0(r11)
        if (U32(ctx.r10) == U32(ctx.r8)) return;                              // cmplw cr6,r10,r8; beqlr cr6
        if (U32(ctx.r10) == U32(ctx.r7)) {                                    // cmplw cr6,r10,r7; bne cr6
            PPC_STORE_U32(U32(ctx.r11) + um::node::kLayer, U32(ctx.r5));      // stw r5,72(r11)
        } else if (U32(ctx.r10) == U32(ctx.r6) || U32(ctx.r10) == U32(ctx.r9)) {  // cmplw r6; beq; cmplw r9; bne
            PPC_STORE_U32(U32(ctx.r11) + um::node::kLayer, U32(ctx.r4));      // stw r4,72(r11)
        }
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + um::chunk::kSize);              // lwz r10,4(r11)
        // qel-fix: a size word of 0 would hold the walk on one chunk for ever
        // (the loader refuses such files; the walk stops all the same).
        if (U32(ctx.r10) == 0) return;
        ctx.r11 = U32(ctx.r11 + ctx.r10);                                     // add r11,r11,r10
    }
}
