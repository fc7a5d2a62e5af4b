// Translated function: UiMovie::ApplyAnimation, an animation's tracks at a
// time applied to a scene: every binding's tracks on each node of the scene
// that carries its id (through UiMovie::ApplyTrack, frame pacing's override
// in front), then the animations it plays inside itself, each at its own
// time, on the scene or on the sub-scenes with the reference's id.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/ui_movies.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "title_word_loads.h"

namespace smp = ui_movies::sampling;
namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

// r3 := the record of entry (word at r30 + first) + index of the animation
// r30's table (8-byte entries from +64).
uint32_t AnimationEntry(PPCContext& ctx, uint8_t* base, uint32_t first, uint64_t index) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + first);                           // lwz r11,first(r30)
    ctx.r11 = U32(ctx.r11 + index);                                         // add r11,r11,rI
    ctx.r11 = Rlwinm(ctx.r11, 3, 0, 28);                                    // rlwinm r11,r11,3,0,28
    ctx.r11 = U32(ctx.r11 + ctx.r30);                                       // add r11,r11,r30
    return PPC_LOAD_U32(U32(ctx.r11) + smp::kEntries);                      // lwz r?,64(r11)
}

// r3 := UiMovie::Child(r31 scene, r26 k).
void Child(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r4 = U32(ctx.r26);                                                  // mr r4,r26
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_8259D658, site);                                   // bl UiMovie::Child
}

// The track reference r23 on node r25 at the time f31: the key pair around
// the track's local time and the factor between them, then ApplyTrack.
void ApplyOne(PPCContext& ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r22 = AnimationEntry(ctx, base, smp::kFirstKeyList,
                             PPC_LOAD_U32(U32(ctx.r23) + smp::kRefKeyList));  // lwz r10,4(r23); the key list
    ctx.r21 = PPC_LOAD_U32(U32(ctx.r22) + smp::kKeyCount);                  // lwz r21,12(r22)
    ctx.f0 = Lfs(base, U32(ctx.r23) + smp::kRefStart);                      // lfs f0,8(r23)
    ctx.f30 = Fsubs(ctx.f31, ctx.f0);                                       // fsubs f30,f31,f0 (local)
    ctx.f0 = LoadK(ctx, base, smp::kZero);                                  // lfs f0,2612(r11)
    Fcmpu(ctx.cr6, ctx.f0, ctx.f30);                                        // fcmpu cr6,f0,f30
    if (ctx.cr6.gt) return;                                                 // bgt cr6: not started
    // qel-fix: an empty key list has no key to sample; the title would read
    // the keys before and after the list. Nothing is written for it.
    if (U32(ctx.r21) == 0) return;
    const uint32_t keys = U32(ctx.r22) + smp::kKeys;
    auto key = [&](uint32_t v) { return keys + smp::kKeyBytes * v; };
    auto time = [&](uint32_t v) { return Lfs(base, key(v) + smp::kTime); };
    // The segment search: key v at or before local, key v + 1 after it.
    ctx.r5 = 0;
    ctx.r6 = 0;
    bool found = false;
    for (ctx.r20 = 0; static_cast<int32_t>(U32(ctx.r20)) < static_cast<int32_t>(U32(ctx.r21 - 1));
         ctx.r20 = U32(ctx.r20 + 1)) {                                      // addi r20,r20,1; cmpw r20,r10
        ctx.f13 = time(U32(ctx.r20));                                       // lfs f13,4(r9)
        Fcmpu(ctx.cr6, ctx.f13, ctx.f30);                                   // fcmpu cr6,f13,f30
        if (ctx.cr6.gt) continue;                                           // bgt cr6
        ctx.f12 = time(U32(ctx.r20) + 1);                                   // lfs f12,36(r9)
        Fcmpu(ctx.cr6, ctx.f12, ctx.f30);                                   // fcmpu cr6,f12,f30
        if (!ctx.cr6.gt) continue;                                          // ble cr6
        ctx.r5 = key(U32(ctx.r20));                                         // addi r5,r9,0
        ctx.r6 = key(U32(ctx.r20) + 1);                                     // addi r6,r9,32
        ctx.f29 = ctx.f13;                                                  // fmr f29,f13 (s)
        ctx.f0 = ctx.f12;                                                   // fmr f0,f12 (e)
        found = true;
        break;
    }
    if (U32(ctx.r21) == 1 || !found) {                                      // cmplwi cr6,r21,1; beq cr6
        const uint32_t last = U32(ctx.r21 - 1);
        ctx.f13 = time(0);                                                  // lfs f13,20(r22)
        Fcmpu(ctx.cr6, ctx.f13, ctx.f30);                                   // fcmpu cr6,f13,f30
        if (ctx.cr6.gt) {                                                   // ble cr6
            ctx.r5 = 0;                                                     // li r5,0
            ctx.r6 = key(0);                                                // addi r6,r22,16
            ctx.f29 = LoadK(ctx, base, smp::kZero);                         // lfs f29,2612(r11)
            ctx.f0 = ctx.f13;                                               // fmr f0,f13
        } else {
            ctx.f13 = time(last);                                           // lfs f13,4(r9)
            Fcmpu(ctx.cr6, ctx.f13, ctx.f30);                               // fcmpu cr6,f13,f30
            if (ctx.cr6.gt) {                                               // ble cr6
                ctx.r5 = 0;                                                 // li r5,0
                ctx.r6 = 0;                                                 // li r6,0
                ctx.f29 = LoadK(ctx, base, smp::kZero);                     // lfs f29,2612(r11)
            } else {
                ctx.r5 = key(last);                                         // mr r5,r9
                ctx.r6 = 0;                                                 // li r6,0
                ctx.f29 = ctx.f13;                                          // fmr f29,f13
            }
            ctx.f0 = Lfs(base, U32(ctx.r30) + smp::kLength);                // lfs f0,12(r30)
        }
    }
    // The factor: ZERO for an empty segment, else (local - s) / (e - s)
    // clamped to [ZERO, ONE].
    ctx.f0 = Fsubs(ctx.f0, ctx.f29);                                        // fsubs f0,f0,f29 (d)
    ctx.f13 = LoadK(ctx, base, smp::kZero);                                 // lfs f13,2612(r11)
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);                                        // fcmpu cr6,f0,f13
    if (ctx.cr6.eq) {                                                       // bne cr6
        ctx.f1 = ctx.f13;                                                   // fmr f1,f13
    } else {
        ctx.f12 = Fsubs(ctx.f30, ctx.f29);                                  // fsubs f12,f30,f29
        ctx.f1 = Fdivs(ctx.f12, ctx.f0);                                    // fdivs f1,f12,f0
        Fcmpu(ctx.cr6, ctx.f13, ctx.f1);                                    // fcmpu cr6,f13,f1
        if (ctx.cr6.gt) {                                                   // ble cr6
            ctx.f1 = ctx.f13;                                               // fmr f1,f13
        } else {
            ctx.f0 = LoadK(ctx, base, smp::kOne);                           // lfs f0,2608(r11)
            Fcmpu(ctx.cr6, ctx.f1, ctx.f0);                                 // fcmpu cr6,f1,f0
            if (ctx.cr6.gt) ctx.f1 = ctx.f0;                                // ble cr6; fmr f1,f0
        }
    }
    ctx.r4 = U32(ctx.r23);                                                  // mr r4,r23
    ctx.r3 = U32(ctx.r25);                                                  // mr r3,r25
    Call(ctx, base, &sub_825A0548, sites::kAnimationTrack);                 // bl UiMovie::ApplyTrack
}

}  // namespace

// sub_825A08E0 UiMovie::ApplyAnimation(r3 scene, r4 animation, r5 not read,
// r6 backwards, f1 T): 1 while the animation runs, 0 once T has reached its
// end (ZERO played backwards). r31 the scene, r30 the animation, r29 the
// backwards flag, r28 the binding or reference index, r27 the binding or
// reference, r26 k, r25 the node, r24 m, r23 the track reference; f31 T.
PPC_FUNC_IMPL(__imp__sub_825A08E0) {
    guest_frames::Open(ctx, base, frames::kApplyAnimation, frames::kApplyAnimationSaved,
                       frames::kApplyAnimationSavedFloats);
    EnterScalar(ctx);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.r29 = U32(ctx.r6);                                                  // mr r29,r6
    ctx.f31 = ctx.f1;                                                       // fmr f31,f1

    // The bindings: each one's tracks on every node carrying its id.
    for (ctx.r28 = 0; U32(ctx.r28) < PPC_LOAD_U32(U32(ctx.r30) + smp::kBindings);
         ctx.r28 = U32(ctx.r28 + 1)) {                                      // lwz r11,36(r30); cmplw r28,r11
        ctx.r27 = AnimationEntry(ctx, base, smp::kFirstBinding, ctx.r28);   // the binding
        for (ctx.r26 = 0; U32(ctx.r26) < PPC_LOAD_U32(U32(ctx.r31) + smp::kSceneNodes);
             ctx.r26 = U32(ctx.r26 + 1)) {                                  // lwz r11,112(r31); cmplw r26,r11
            Child(ctx, base, sites::kAnimationChild);
            ctx.r25 = U32(ctx.r3);                                          // mr r25,r3
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r25) + ui_movies::node::kId);    // lwz r11,8(r25)
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r27) + smp::kBindingId);         // lwz r10,8(r27)
            if (U32(ctx.r11) != U32(ctx.r10)) continue;                     // cmplw cr6,r11,r10; bne cr6
            for (ctx.r24 = 0; U32(ctx.r24) < PPC_LOAD_U32(U32(ctx.r27) + smp::kRefCount);
                 ctx.r24 = U32(ctx.r24 + 1)) {                              // lwz r11,12(r27); cmplw r24,r11
                ctx.r23 = U32(ctx.r27 + smp::kRefs + smp::kRefBytes * U32(ctx.r24));  // rlwinm; add; addi r23
                ApplyOne(ctx, base);
            }
        }
    }

    // The animations played inside this one, each at its own time.
    for (ctx.r28 = 0; U32(ctx.r28) < PPC_LOAD_U32(U32(ctx.r30) + smp::kSubs);
         ctx.r28 = U32(ctx.r28 + 1)) {                                      // lwz r11,52(r30); cmplw r28,r11
        EnterScalar(ctx);
        ctx.r27 = AnimationEntry(ctx, base, smp::kFirstSub, ctx.r28);       // the reference
        ctx.f13 = Lfs(base, U32(ctx.r27) + smp::kSubStart);                 // lfs f13,24(r27)
        Fcmpu(ctx.cr6, ctx.f13, ctx.f31);                                   // fcmpu cr6,f13,f31
        if (ctx.cr6.gt) continue;                                           // bgt cr6: not started
        ctx.f0 = Lfs(base, U32(ctx.r27) + smp::kSubEnd);                    // lfs f0,28(r27)
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);                                    // fsubs f0,f0,f13
        ctx.f12 = LoadK(ctx, base, smp::kZero);                             // lfs f12,2612(r11)
        Fcmpu(ctx.cr6, ctx.f0, ctx.f12);                                    // fcmpu cr6,f0,f12
        if (ctx.cr6.eq) {                                                   // bne cr6
            ctx.f30 = ctx.f12;                                              // fmr f30,f12
        } else {
            ctx.f11 = Fsubs(ctx.f31, ctx.f13);                              // fsubs f11,f31,f13
            ctx.f30 = Fdivs(ctx.f11, ctx.f0);                               // fdivs f30,f11,f0
            ctx.f0 = LoadK(ctx, base, smp::kOne);                           // lfs f0,2608(r11)
            Fcmpu(ctx.cr6, ctx.f30, ctx.f0);                                // fcmpu cr6,f30,f0
            if (ctx.cr6.gt) ctx.f30 = ctx.f0;                               // ble cr6; fmr f30,f0
        }
        ctx.f13 = Lfs(base, U32(ctx.r27) + smp::kSubFrom);                  // lfs f13,32(r27)
        ctx.f0 = Lfs(base, U32(ctx.r27) + smp::kSubTo);                     // lfs f0,36(r27)
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);                                    // fsubs f0,f0,f13
        ctx.f29 = Fmadds(ctx.f0, ctx.f30, ctx.f13);                         // fmadds f29,f0,f30,f13 (T2)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r27) + smp::kSubTarget);             // lwz r11,8(r27)
        if (U32(ctx.r11) == 0) {                                            // cmplwi cr6,r11,0; bne cr6
            ctx.f1 = ctx.f29;                                               // fmr f1,f29
            ctx.r6 = U32(ctx.r29);                                          // mr r6,r29
            ctx.r4 = PPC_LOAD_U32(U32(ctx.r27) + smp::kSubAnimation);       // lwz r4,16(r27)
            ctx.r3 = U32(ctx.r31);                                          // mr r3,r31
            Call(ctx, base, &sub_825A08E0, sites::kAnimationSubScene);      // bl UiMovie::ApplyAnimation
            continue;
        }
        for (ctx.r26 = 0; U32(ctx.r26) < PPC_LOAD_U32(U32(ctx.r31) + smp::kSceneNodes);
             ctx.r26 = U32(ctx.r26 + 1)) {                                  // lwz r11,112(r31); cmplw r26,r11
            Child(ctx, base, sites::kAnimationSubChild);
            ctx.r25 = U32(ctx.r3);                                          // mr r25,r3
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r25) + ui_movies::node::kId);    // lwz r11,8(r25)
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r27) + smp::kSubTarget);         // lwz r10,8(r27)
            if (U32(ctx.r11) != U32(ctx.r10)) continue;                     // cmplw cr6,r11,r10; bne cr6
            ctx.f1 = ctx.f29;                                               // fmr f1,f29
            ctx.r6 = U32(ctx.r29);                                          // mr r6,r29
            ctx.r4 = PPC_LOAD_U32(U32(ctx.r27) + smp::kSubAnimation);       // lwz r4,16(r27)
            ctx.r3 = U32(ctx.r25);                                          // mr r3,r25
            Call(ctx, base, &sub_825A08E0, sites::kAnimationSub);           // bl UiMovie::ApplyAnimation
        }
    }

    // The result: still running at T.
    EnterScalar(ctx);
    if (U32(ctx.r29) != 0) {                                                // cmplwi cr6,r29,0; beq cr6
        ctx.f0 = LoadK(ctx, base, smp::kZero);                              // lfs f0,2612(r11)
        Fcmpu(ctx.cr6, ctx.f31, ctx.f0);                                    // fcmpu cr6,f31,f0
    } else {
        ctx.f0 = Lfs(base, U32(ctx.r30) + smp::kLength);                    // lfs f0,12(r30)
        Fcmpu(ctx.cr6, ctx.f0, ctx.f31);                                    // fcmpu cr6,f0,f31
    }
    ctx.r3 = ctx.cr6.gt ? 1 : 0;                                            // mfcr; rlwinm r3 (gt)
    guest_frames::Close(ctx, base, frames::kApplyAnimation, frames::kApplyAnimationSaved,
                        frames::kApplyAnimationSavedFloats);
}
