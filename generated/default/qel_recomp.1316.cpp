// Translated functions: UiMovie::ApplyTransform, a node's clip, colour and
// transform composed into a draw context, and the clip merge it calls. The
// matrix is composed as v x P x S x R x T x parent: about the pivot, scaled,
// rotated, then moved to pivot + offset; each product through
// Matrix::Multiply, whose return address keys the interpolation's note.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/ui_movie_walk.h).
#include <bit>
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_walk.h"
#include "records/ui_movies.h"
#include "title_word_loads.h"
#include "ui_movie_walk_steps.h"

namespace wk = ui_movies::walk;
namespace nd = ui_movies::walk::node;
namespace el = ui_movies::walk::element;
namespace dc = ui_movies::draw_context;
namespace frames = ui_movies::walk::frames;
namespace sites = ui_movies::walk::sites;

using namespace ppc_ops;
using title_word_loads::LoadK;
using ui_movie_walk_steps::AboveEps;
using ui_movie_walk_steps::StoreIdentity;

namespace {

// The context's matrix := the matrix at r1 + at x the context's matrix.
void ComposeFrom(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t site) {
    ctx.r5 = U32(ctx.r31);                                                  // mr r5,r31
    ctx.r4 = U32(ctx.r1 + at);                                              // addi r4,r1,at
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_8209BD50, site);                                   // bl Matrix::Multiply
    EnterScalar(ctx);
}

// The float at r30 + at compared with the title's word: true when it
// differs (a NaN differs).
bool Differs(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t word) {
    ctx.f0 = Lfs(base, U32(ctx.r30) + at);                                  // lfs f0,at(r30)
    ctx.f13 = LoadK(ctx, base, word);                                       // lfs f13,word@l(r11)
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);                                        // fcmpu cr6,f0,f13
    return !ctx.cr6.eq;                                                     // bne cr6
}

// fctiwz of the context's float at `at`, through the conversion doubleword.
uint32_t TruncatedThrough(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.f0 = Lfs(base, U32(ctx.r31) + at);                                  // lfs f0,at(r31)
    ctx.f0 = Fctiwz(ctx.f0);                                                // fctiwz f0,f0
    PPC_STORE_U64(U32(ctx.r1) + frames::kConversion, std::bit_cast<uint64_t>(ctx.f0));  // stfd f0,88(r1)
    return PPC_LOAD_U32(U32(ctx.r1) + frames::kConversion + 4);             // lwz rN,92(r1)
}

// The clip: the node's rectangle moved by the context's third row, taken
// as the context's clip when it has none, else merged into it.
void Clip(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + nd::kClip + 0);                   // lwz r11,40(r30)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + nd::kClip + 4);                   // lwz r10,44(r30)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r30) + nd::kClip + 8);                    // lwz r9,48(r30)
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r30) + nd::kClip + 12);                   // lwz r8,52(r30)
    if ((U32(ctx.r11) | U32(ctx.r10) | U32(ctx.r9) | U32(ctx.r8)) == 0) return;  // or; or; or.; beq
    ctx.r7 = TruncatedThrough(ctx, base, el::kThirdRowX);
    ctx.r6 = TruncatedThrough(ctx, base, el::kThirdRowY);
    ctx.r11 = U32(ctx.r11 + ctx.r7);                                        // add r11,r11,r7
    ctx.r10 = U32(ctx.r10 + ctx.r6);                                        // add r10,r10,r6
    ctx.r9 = U32(ctx.r9 + ctx.r7);                                          // add r9,r9,r7
    ctx.r8 = U32(ctx.r8 + ctx.r6);                                          // add r8,r8,r6
    const uint32_t moved = U32(ctx.r1 + frames::kMovedClip);
    PPC_STORE_U32(moved + 0, U32(ctx.r11));                                 // stw r11,96(r1)
    PPC_STORE_U32(moved + 4, U32(ctx.r10));                                 // stw r10,100(r1)
    PPC_STORE_U32(moved + 8, U32(ctx.r9));                                  // stw r9,104(r1)
    PPC_STORE_U32(moved + 12, U32(ctx.r8));                                 // stw r8,108(r1)
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r31) + dc::kClip + 0);                    // lwz r7,64(r31)
    ctx.r6 = PPC_LOAD_U32(U32(ctx.r31) + dc::kClip + 4);                    // lwz r6,68(r31)
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + dc::kClip + 8);                    // lwz r5,72(r31)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + dc::kClip + 12);                   // lwz r4,76(r31)
    if ((U32(ctx.r7) | U32(ctx.r6) | U32(ctx.r5) | U32(ctx.r4)) == 0) {     // or; or; or.; bne
        PPC_STORE_U32(U32(ctx.r31) + dc::kClip + 0, U32(ctx.r11));          // stw r11,64(r31)
        PPC_STORE_U32(U32(ctx.r31) + dc::kClip + 4, U32(ctx.r10));          // stw r10,68(r31)
        PPC_STORE_U32(U32(ctx.r31) + dc::kClip + 8, U32(ctx.r9));           // stw r9,72(r31)
        PPC_STORE_U32(U32(ctx.r31) + dc::kClip + 12, U32(ctx.r8));          // stw r8,76(r31)
        return;
    }
    ctx.r4 = moved;                                                         // addi r4,r1,96
    ctx.r3 = U32(ctx.r31 + dc::kClip);                                      // addi r3,r31,64
    Call(ctx, base, &sub_8259D730, sites::kTransformMergeClip);             // bl DrawContext::MergeClip
    EnterScalar(ctx);
}

// context.c := (float(node.c) x context.c) x the colour factor for red,
// green and blue; alpha := node alpha x context alpha.
void Colour(PPCContext& ctx, uint8_t* base) {
    const uint32_t slot = U32(ctx.r1 + frames::kConversion);
    for (uint32_t c = 0; c < 3; ++c) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + nd::kColour + 4 * c);         // lwz r11,56+4c(r30)
        ctx.f0 = WordToSingleThrough(base, slot, ctx.r11);                  // extsw; std; lfd; fcfid; frsp
        ctx.f13 = Lfs(base, U32(ctx.r31) + dc::kColour + 4 * c);            // lfs f13,80+4c(r31)
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                    // fmuls f0,f0,f13
        ctx.f13 = LoadK(ctx, base, wk::words::kColourFactor);               // lfs f13,8704(r11)
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                    // fmuls f0,f0,f13
        Stfs(base, U32(ctx.r31) + dc::kColour + 4 * c, ctx.f0);             // stfs f0,80+4c(r31)
    }
    ctx.f0 = Lfs(base, U32(ctx.r30) + nd::kAlpha);                          // lfs f0,68(r30)
    ctx.f13 = Lfs(base, U32(ctx.r31) + dc::kColour + 12);                   // lfs f13,92(r31)
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                        // fmuls f0,f0,f13
    Stfs(base, U32(ctx.r31) + dc::kColour + 12, ctx.f0);                    // stfs f0,92(r31)
}

// The translation row of the identity at r1 + at: x and y as given, z ZERO.
void Translation(PPCContext& ctx, uint8_t* base, uint32_t at, double x, double y) {
    const uint32_t m = U32(ctx.r1 + at);
    Stfs(base, m + el::kTranslateX, x);                                     // stfs f0,at+48(r1)
    Stfs(base, m + el::kTranslateY, y);                                     // stfs f13,at+52(r1)
    ctx.f12 = LoadK(ctx, base, wk::words::kZero);                           // lfs f12,2612(r11)
    Stfs(base, m + el::kTranslateZ, ctx.f12);                               // stfs f12,at+56(r1)
}

}  // namespace

// sub_8259E6C8 UiMovie::ApplyTransform(r3 context, r4 node): the clip, the
// colour, then the offset, rotation, scale and pivot-back products, each
// only when the node has one. r31 the context, r30 the node.
PPC_FUNC_IMPL(__imp__sub_8259E6C8) {
    guest_frames::Open(ctx, base, frames::kApplyTransform, frames::kApplyTransformSaved);
    EnterScalar(ctx);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    Clip(ctx, base);
    Colour(ctx, base);
    const uint32_t slot = U32(ctx.r1 + frames::kConversion);

    // Offset: T[12] = float(pivot x) + offset x, T[13] likewise for y.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + nd::kPivotX);                     // lwz r11,20(r30)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + nd::kPivotY);                     // lwz r10,24(r30)
    if (U32(ctx.r11) != 0 || Differs(ctx, base, nd::kOffsetX, wk::words::kZero) || U32(ctx.r10) != 0 ||
        Differs(ctx, base, nd::kOffsetY, wk::words::kZero)) {
        StoreIdentity(ctx, base, U32(ctx.r1 + frames::kFirstMatrix));
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + nd::kPivotX);                 // lwz r11,20(r30)
        ctx.f0 = WordToSingleThrough(base, slot, ctx.r11);                  // extsw; std; lfd; fcfid; frsp
        ctx.f13 = Lfs(base, U32(ctx.r30) + nd::kOffsetX);                   // lfs f13,12(r30)
        ctx.f0 = Fadds(ctx.f0, ctx.f13);                                    // fadds f0,f0,f13
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + nd::kPivotY);                 // lwz r10,24(r30)
        ctx.f13 = WordToSingleThrough(base, slot, ctx.r10);                 // extsw; std; lfd; fcfid; frsp
        ctx.f12 = Lfs(base, U32(ctx.r30) + nd::kOffsetY);                   // lfs f12,16(r30)
        ctx.f13 = Fadds(ctx.f13, ctx.f12);                                  // fadds f13,f13,f12
        Translation(ctx, base, frames::kFirstMatrix, ctx.f0, ctx.f13);
        ComposeFrom(ctx, base, frames::kFirstMatrix, sites::kTransformOffset);
    }

    // Rotation: the identity turned by rotation x the rotation factor.
    if (AboveEps(ctx, base, U32(ctx.r30) + nd::kRotation)) {
        ctx.f0 = Lfs(base, U32(ctx.r30) + nd::kRotation);                   // lfs f0,36(r30)
        ctx.f13 = LoadK(ctx, base, wk::words::kRotationFactor);             // lfs f13,10568(r11)
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                    // fmuls f0,f0,f13
        Stfs(base, U32(ctx.r1) + frames::kAngle, ctx.f0);                   // stfs f0,80(r1)
        StoreIdentity(ctx, base, U32(ctx.r1 + frames::kSecondMatrix));
        ctx.r5 = U32(ctx.r1 + frames::kAngle);                              // addi r5,r1,80
        ctx.r4 = U32(ctx.r1 + frames::kSecondMatrix);                       // addi r4,r1,240
        ctx.r3 = U32(ctx.r1 + frames::kSecondMatrix);                       // addi r3,r1,240
        Call(ctx, base, &sub_820A2D30, sites::kTransformRotateZ);           // bl Matrix::RotateZ
        EnterScalar(ctx);
        ComposeFrom(ctx, base, frames::kSecondMatrix, sites::kTransformRotation);
    }

    // Scale: the words copied unchanged onto the diagonal; the scaled flag
    // when either is not ONE.
    if (AboveEps(ctx, base, U32(ctx.r30) + nd::kScaleX) || AboveEps(ctx, base, U32(ctx.r30) + nd::kScaleY)) {
        const uint32_t m = U32(ctx.r1 + frames::kFirstMatrix);
        StoreIdentity(ctx, base, m);
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r30) + nd::kScaleX);                  // lwz r9,28(r30)
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r30) + nd::kScaleY);                  // lwz r8,32(r30)
        PPC_STORE_U32(m + el::kScaleX, U32(ctx.r9));                        // stw r9,176(r1)
        PPC_STORE_U32(m + el::kScaleY, U32(ctx.r8));                        // stw r8,196(r1)
        ComposeFrom(ctx, base, frames::kFirstMatrix, sites::kTransformScale);
        if (Differs(ctx, base, nd::kScaleX, wk::words::kOne) || Differs(ctx, base, nd::kScaleY, wk::words::kOne)) {
            ctx.r11 = 1;                                                    // li r11,1
            PPC_STORE_U32(U32(ctx.r31) + dc::kScaled, U32(ctx.r11));        // stw r11,108(r31)
        }
    }

    // Pivot back: P[12] = float(-pivot x), P[13] = float(-pivot y).
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + nd::kPivotX);                     // lwz r11,20(r30)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + nd::kPivotY);                     // lwz r10,24(r30)
    if (U32(ctx.r11) != 0 || U32(ctx.r10) != 0) {
        StoreIdentity(ctx, base, U32(ctx.r1 + frames::kSecondMatrix));
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + nd::kPivotX);                 // lwz r11,20(r30)
        ctx.r11 = 0 - ctx.r11;                                              // neg r11,r11
        ctx.f0 = WordToSingleThrough(base, slot, ctx.r11);                  // extsw; std; lfd; fcfid; frsp
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + nd::kPivotY);                 // lwz r10,24(r30)
        ctx.r10 = 0 - ctx.r10;                                              // neg r10,r10
        ctx.f13 = WordToSingleThrough(base, slot, ctx.r10);                 // extsw; std; lfd; fcfid; frsp
        Translation(ctx, base, frames::kSecondMatrix, ctx.f0, ctx.f13);
        ComposeFrom(ctx, base, frames::kSecondMatrix, sites::kTransformPivot);
    }
    guest_frames::Close(ctx, base, frames::kApplyTransform, frames::kApplyTransformSaved);
}

// sub_8259D730 DrawContext::MergeClip(r3 context clip, r4 rectangle): left
// the greater, top the smaller, right the smaller, bottom the greater of the
// two (signed). A leaf.
PPC_FUNC_IMPL(__imp__sub_8259D730) {
    for (uint32_t k = 0; k < wk::kClipWords; ++k) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + 4 * k);                        // lwz r11,4k(r3)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r4) + 4 * k);                        // lwz r10,4k(r4)
        Cmpw(ctx.cr6, static_cast<int32_t>(U32(ctx.r11)), static_cast<int32_t>(U32(ctx.r10)));  // cmpw cr6,r11,r10
        const bool greater = k == 0 || k == 3;
        if (greater ? ctx.cr6.lt : ctx.cr6.gt) ctx.r11 = U32(ctx.r10);      // bge|ble cr6; mr r11,r10
        PPC_STORE_U32(U32(ctx.r3) + 4 * k, U32(ctx.r11));                   // stw r11,4k(r3)
    }
}
