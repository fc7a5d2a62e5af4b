// Translated function: UiMovie::ApplyTrack, one track's value at a factor
// between two keys written into (set properties) or added to its node's
// field. Frame pacing's override of sub_825A0548 runs it.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/ui_movies.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "title_word_loads.h"
#include "ui_movie_key_steps.h"

namespace pp = ui_movies::property;
namespace smp = ui_movies::sampling;
namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;
namespace steps = ui_movie_key_steps;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

// The keys and the factor as the helpers take them.
void KeyArguments(PPCContext& ctx) {
    ctx.r3 = U32(ctx.r29);                                                  // mr r3,r29
    ctx.r4 = U32(ctx.r28);                                                  // mr r4,r28
    ctx.f1 = ctx.f31;                                                       // fmr f1,f31
}

// The integer value of the segment into r3 by the end key's type (r11): the
// step's raw word, the linear value, or the helper's (r3, r4 the keys, f1
// t); any other type 0.
void IntegerValue(PPCContext& ctx, uint8_t* base, steps::Kind kind) {
    KeyArguments(ctx);
    switch (U32(ctx.r11)) {
    case smp::kStep:
        steps::StepKey(ctx, base);
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + smp::kValue);                   // lwz r3,8(r3)
        break;
    case smp::kLinear:
        steps::Linear(ctx, base, kind);
        ctx.r3 = steps::FieldWord(ctx.f1, kind);                            // fctiwz|fctidz; stfd; lwz r3
        break;
    case smp::kCubic:
        Call(ctx, base, kind == steps::Kind::kI32 ? &sub_8259FC18 : &sub_8259FD40, sites::kTrackCubic);
        break;
    case smp::kEased:
        Call(ctx, base, kind == steps::Kind::kI32 ? &sub_8259FA20 : &sub_8259FAA8, sites::kTrackEase);
        break;
    default:
        ctx.r3 = 0;                                                         // li r3,0
        break;
    }
    EnterScalar(ctx);
}

// The f32 value of the segment into f1 by the end key's type (r11).
void FloatValue(PPCContext& ctx, uint8_t* base) {
    KeyArguments(ctx);
    switch (U32(ctx.r11)) {
    case smp::kStep:
        steps::StepKey(ctx, base);
        ctx.f1 = Lfs(base, U32(ctx.r3) + smp::kValue);                      // lfs f1,8(r3)
        break;
    case smp::kLinear:
        steps::Linear(ctx, base, steps::Kind::kF32);
        break;
    case smp::kCubic:
        Call(ctx, base, &sub_8259FB30, sites::kTrackCubic);                 // bl CubicFloat
        EnterScalar(ctx);
        break;
    case smp::kEased:
        steps::Eased(ctx, base, steps::Kind::kF32);
        break;
    default:
        ctx.f1 = LoadK(ctx, base, smp::kZero);                              // lfs f1,2612(r11)
        break;
    }
}

}  // namespace

// sub_825A0548 UiMovie::ApplyTrack(r3 node, r4 track reference, r5 start key
// or 0, r6 end key or 0, f1 t). r31 the field, r30 the reference, r29 and
// r28 the keys, r27 the property row, f31 t; the default key at r1 + 80.
PPC_FUNC_IMPL(__imp__sub_825A0548) {
    guest_frames::Open(ctx, base, frames::kApplyTrack, frames::kApplyTrackSaved, frames::kApplyTrackSavedFloats);
    EnterScalar(ctx);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                  // mr r29,r5
    ctx.r28 = U32(ctx.r6);                                                  // mr r28,r6
    ctx.f31 = ctx.f1;                                                       // fmr f31,f1
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r30) + smp::kRefProperty);                // lwz r3,0(r30)
    Call(ctx, base, &sub_8259FE68, sites::kTrackProperty);                  // bl UiMovie::PropertyEntry
    EnterScalar(ctx);
    ctx.r27 = U32(ctx.r3);                                                  // mr r27,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r27) + pp::kOffset);                     // lwz r11,0(r27)
    ctx.r10 = PPC_LOAD_U8(U32(ctx.r27) + pp::kVertex);                      // lbz r10,9(r27)
    if (U32(ctx.r10) == 1) {                                                // cmplwi cr6,r10,1; bne cr6
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + smp::kVertexCountWord);        // lwz r9,112(r31)
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r30) + smp::kRefVertex);              // lwz r8,12(r30)
        ctx.r9 = U32(ctx.r9 << 4);                                          // rlwinm r9,r9,4,0,27
        ctx.r8 = U32(ctx.r8 << 5);                                          // rlwinm r8,r8,5,0,26
        ctx.r11 = U32(ctx.r11 + ctx.r9);                                    // add r11,r11,r9
        ctx.r11 = U32(ctx.r11 + ctx.r8);                                    // add r11,r11,r8
        ctx.r11 = U32(ctx.r11 + smp::kVertexBase);                          // addi r11,r11,128
    }
    ctx.r31 = U32(ctx.r31 + ctx.r11);                                       // add r31,r31,r11
    // The default key: type 0, time ZERO, value 0 or the field's word when
    // the property sets, shape words ZERO.
    if (U32(ctx.r29) == 0) {                                                // cmplwi cr6,r29,0; bne cr6
        ctx.r29 = U32(ctx.r1) + frames::kDefaultKey;                        // addi r29,r1,80
        ctx.f0 = LoadK(ctx, base, smp::kZero);                              // lfs f0,2612(r11)
        ctx.r10 = 0;                                                        // li r10,0
        PPC_STORE_U32(U32(ctx.r29) + smp::kType, U32(ctx.r10));             // stw r10,80(r1)
        Stfs(base, U32(ctx.r29) + smp::kTime, ctx.f0);                      // stfs f0,84(r1)
        PPC_STORE_U32(U32(ctx.r29) + smp::kValue, U32(ctx.r10));            // stw r10,88(r1)
        Stfs(base, U32(ctx.r29) + smp::kShapeQ, ctx.f0);                    // stfs f0,92(r1)
        Stfs(base, U32(ctx.r29) + smp::kShapeP, ctx.f0);                    // stfs f0,96(r1)
        ctx.r10 = PPC_LOAD_U8(U32(ctx.r27) + pp::kSet);                     // lbz r10,8(r27)
        if (U32(ctx.r10) == 1) {                                            // cmplwi cr6,r10,1; bne cr6
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r27) + pp::kKind);               // lwz r11,4(r27)
            if (U32(ctx.r11) == smp::kF32) {                                // cmplwi cr6,r11,0; bne cr6
                ctx.f0 = Lfs(base, U32(ctx.r31));                           // lfs f0,0(r31)
                Stfs(base, U32(ctx.r29) + smp::kValue, ctx.f0);             // stfs f0,88(r1)
            } else {
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r31));                       // lwz r11,0(r31)
                PPC_STORE_U32(U32(ctx.r29) + smp::kValue, U32(ctx.r11));    // stw r11,88(r1)
            }
        }
    }
    if (U32(ctx.r28) == 0) ctx.r28 = U32(ctx.r29);                          // cmplwi; bne; mr r28,r29

    ctx.r10 = PPC_LOAD_U32(U32(ctx.r27) + pp::kKind);                       // lwz r10,4(r27)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + smp::kType);                      // lwz r11,0(r28)
    const uint32_t kind = U32(ctx.r10);
    if (kind == smp::kF32) {
        FloatValue(ctx, base);
        ctx.r10 = PPC_LOAD_U8(U32(ctx.r27) + pp::kSet);                     // lbz r10,8(r27)
        ctx.f0 = U32(ctx.r10) == 1 ? LoadK(ctx, base, smp::kZero)           // lfs f0,2612(r11)
                                   : Lfs(base, U32(ctx.r31));               // lfs f0,0(r31)
        ctx.f0 = Fadds(ctx.f0, ctx.f1);                                     // fadds f0,f0,f1
        Stfs(base, U32(ctx.r31), ctx.f0);                                   // stfs f0,0(r31)
    } else if (kind == smp::kI32 || kind == smp::kU32) {
        IntegerValue(ctx, base, kind == smp::kI32 ? steps::Kind::kI32 : steps::Kind::kU32);
        ctx.r10 = PPC_LOAD_U8(U32(ctx.r27) + pp::kSet);                     // lbz r10,8(r27)
        if (U32(ctx.r10) != 1) ctx.r3 = U32(ctx.r3 + PPC_LOAD_U32(U32(ctx.r31)));  // lwz r11,0(r31); add r3,r3,r11
        PPC_STORE_U32(U32(ctx.r31), U32(ctx.r3));                           // stw r3,0(r31)
    }
    guest_frames::Close(ctx, base, frames::kApplyTrack, frames::kApplyTrackSaved, frames::kApplyTrackSavedFloats);
}
