// Translated functions: the course's texture animations. The course area
// model's animation set (+1060) holds n animations, each stepping through
// its frames by a tick counter; the scenery draw advances every animation by
// one tick, and the light lists look an animation up by its first frame's
// texture key.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/course_scenery.h"

namespace set = course_scenery::animation_set;
namespace anim = course_scenery::animation;
namespace cam = course_scenery::course_area_model;
namespace frames = course_scenery::load_frames;
namespace sites = course_scenery::load_sites;

using namespace ppc_ops;

// sub_82146AC0 Animation::Advance(r3 animation): one tick; a leaf. A counter
// past the last tick starts the animation again; then at most one frame on.
PPC_FUNC_IMPL(__imp__sub_82146AC0) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + anim::kLastTick);          // lwz r11,12(r3)
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + anim::kCounter);           // lwz r10,8(r3)
    if (S32(ctx.r11) < S32(ctx.r10)) {                         // cmpw r11,r10; bge the frame
        ctx.r10 = 0;                                           // li r10,0
        PPC_STORE_U32(ctx.r3 + anim::kCounter, U32(ctx.r10));  // stw r10,8(r3)
        PPC_STORE_U32(ctx.r3 + anim::kCurrent, U32(ctx.r10));  // stw r10,4(r3)
    }
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + anim::kCurrent);            // lwz r9,4(r3)
    ctx.r8 = PPC_LOAD_U32(ctx.r3 + anim::kFrames);             // lwz r8,0(r3)
    ctx.r7 = U32(ctx.r9 + 1);                                  // addi r7,r9,1
    if (S32(ctx.r7) < S32(ctx.r8)) {                           // cmpw r7,r8; bge the count
        ctx.r6 = Rlwinm(ctx.r9, 2, 0, 29);                     // rlwinm r6,r9,2,0,29
        ctx.r6 = U32(ctx.r6 + ctx.r3);                         // add r6,r6,r3
        ctx.r6 = PPC_LOAD_U32(ctx.r6 + anim::kNextStart);      // lwz r6,20(r6)
        if (S32(ctx.r10) >= S32(ctx.r6)) {                     // cmpw r10,r6; blt the count
            PPC_STORE_U32(ctx.r3 + anim::kCurrent, U32(ctx.r7));  // stw r7,4(r3)
        }
    }
    ctx.r10 = U32(ctx.r10 + 1);                                // addi r10,r10,1
    PPC_STORE_U32(ctx.r3 + anim::kCounter, U32(ctx.r10));      // stw r10,8(r3)
}

// sub_82146B20 AnimationSet::Advance(r3 set): Animation::Advance on every
// animation in index order, the count read again every round.
PPC_FUNC_IMPL(__imp__sub_82146B20) {
    guest_frames::Open(ctx, base, frames::kAnimationSetAdvance, 3);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r30 = 0;                                                // li r30,0
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + set::kCount);              // lwz r11,0(r31)
    if (S32(ctx.r11) > 0) {                                     // cmpwi r11,0; ble the end
        do {
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + set::kCount);      // lwz r11,0(r31)
            ctx.r10 = Rlwinm(ctx.r30, 2, 0, 29);                // rlwinm r10,r30,2,0,29
            ctx.r10 = U32(ctx.r10 + ctx.r31);                   // add r10,r10,r31
            ctx.r10 = PPC_LOAD_U32(ctx.r10 + set::kOffsets);    // lwz r10,4(r10)
            ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);                // rlwinm r11,r11,2,0,29
            ctx.r11 = U32(ctx.r11 + ctx.r31);                   // add r11,r11,r31
            ctx.r11 = U32(ctx.r11 + ctx.r10);                   // add r11,r11,r10
            ctx.r3 = U32(ctx.r11 + set::kOffsets);              // addi r3,r11,4
            Call(ctx, base, &sub_82146AC0, sites::kSetAdvanceAnimation);  // bl Animation::Advance
            ctx.r30 = U32(ctx.r30 + 1);                         // addi r30,r30,1
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + set::kCount);      // lwz r11,0(r31)
        } while (S32(ctx.r30) < S32(ctx.r11));                  // cmpw r30,r11; blt the loop
    }
    guest_frames::Close(ctx, base, frames::kAnimationSetAdvance, 3);
}

// sub_820F11A8 TextureAnimations::Advance(r3 course area model): its set
// advanced by one tick when it has one; a branch to AnimationSet::Advance.
PPC_FUNC_IMPL(__imp__sub_820F11A8) {
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + cam::kAnimationSet);         // lwz r3,1060(r3)
    if (U32(ctx.r3) == 0) return;                               // cmplwi r3,0; beqlr
    sub_82146B20(ctx, base);                                    // b AnimationSet::Advance
}

// sub_82146A38 AnimationSet::Find(r3 set, r4 key) -> r3 the index of the first
// animation whose first frame's texture key is key, else -1; a leaf.
PPC_FUNC_IMPL(__imp__sub_82146A38) {
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + set::kCount);                // lwz r9,0(r3)
    ctx.r11 = 0;                                                // li r11,0
    if (S32(ctx.r9) > 0) {                                      // cmpwi r9,0; ble none
        ctx.r8 = Rlwinm(ctx.r9, 2, 0, 29);                      // rlwinm r8,r9,2,0,29
        ctx.r8 = U32(ctx.r8 + ctx.r3);                          // add r8,r8,r3
        ctx.r8 = U32(ctx.r8 + set::kOffsets);                   // addi r8,r8,4: the animations
        ctx.r10 = U32(ctx.r3 + set::kOffsets);                  // addi r10,r3,4: the offsets
        do {
            ctx.r7 = PPC_LOAD_U32(ctx.r10);                     // lwz r7,0(r10)
            ctx.r7 = U32(ctx.r7 + ctx.r8);                      // add r7,r7,r8: animation k
            ctx.r6 = PPC_LOAD_U32(ctx.r7 + anim::kFrames);      // lwz r6,0(r7)
            // qel-fix: the key is read from the first frame record, which an
            // animation with no frames does not have: the title compared
            // whatever word followed its start ticks. Such an animation never
            // matches.
            if (S32(ctx.r6) > 0) {
                ctx.r6 = Rlwinm(ctx.r6, 2, 0, 29);              // rlwinm r6,r6,2,0,29
                ctx.r6 = U32(ctx.r6 + ctx.r7);                  // add r6,r6,r7
                ctx.r6 = PPC_LOAD_U32(ctx.r6 + anim::kStarts + anim::kFrameKey);  // lwz r6,20(r6)
                if (U32(ctx.r6) == U32(ctx.r4)) {               // cmplw r6,r4; beq found
                    ctx.r3 = ctx.r11;                           // mr r3,r11
                    return;
                }
            }
            ctx.r11 = U32(ctx.r11 + 1);                         // addi r11,r11,1
            ctx.r10 = U32(ctx.r10 + set::kOffsetSize);          // addi r10,r10,4
        } while (S32(ctx.r11) < S32(ctx.r9));                   // cmpw r11,r9; blt the loop
    }
    ctx.r3 = 0xFFFFFFFFFFFFFFFFull;                             // li r3,-1
}
