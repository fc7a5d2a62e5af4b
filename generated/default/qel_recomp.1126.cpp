// Translated functions: the emitter's plane shapes, in the x-z plane of the
// emitter: the sides or the area of a square, a circle and a disc. Each fills
// x and z of an offset (ZERO, ZERO, ZERO, ONE), takes it through the
// emitter's matrix unless local (its w of ONE brings the translation in),
// adds it to the position (w not written) and hands on to the cone's
// velocity.
#include <cstdint>

#include "emitter_shape_steps.h"
#include "guest/truncate_to_integer.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/emitter_shapes.h"
#include "title_word_loads.h"

namespace es = emitter_shapes;
namespace fr = emitter_shapes::frames;
namespace sites = emitter_shapes::sites;
namespace steps = emitter_shape_steps;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

constexpr uint32_t kX = 0, kZ = 8;

uint32_t Offset(PPCContext& ctx, uint32_t lane) { return U32(ctx.r1) + fr::kPlaneOffset + lane; }

// r3 matrix, r4 params, r5 position, r6 velocity, r7 local kept in r31 to
// r27; the size in f31; the offset (ZERO, ZERO, ZERO, ONE).
void Open(PPCContext& ctx, uint8_t* base) {
    guest_frames::Open(ctx, base, fr::kPlane, fr::kPlaneSaved, fr::kPlaneSavedFloats);
    ctx.r31 = U32(ctx.r3);                                                      // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                      // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                      // mr r29,r5
    ctx.r28 = U32(ctx.r6);                                                      // mr r28,r6
    ctx.r27 = U32(ctx.r7);                                                      // mr r27,r7
    ctx.f31 = Lfs(base, U32(ctx.r30) + es::params::kSize);                      // lfs f31,36(r30)
    ctx.r10 = LoadWord(ctx, base, es::words::kZero);                            // lis r11; lwz r10,2612(r11)
    ctx.r9 = LoadWord(ctx, base, es::words::kOne);                              // lis r11; lwz r9,2608(r11)
    for (uint32_t k = 0; k < es::kAxes; ++k) PPC_STORE_U32(Offset(ctx, 4 * k), U32(ctx.r10));  // stw r10,80+4k(r1)
    PPC_STORE_U32(Offset(ctx, 12), U32(ctx.r9));                                // stw r9,92(r1)
}

// The offset through the matrix unless local, added to the position's x, y
// and z; ConeVelocity(matrix, params, position, velocity, local).
void Close(PPCContext& ctx, uint8_t* base, const sites::Plane& at) {
    const uint32_t o = Offset(ctx, 0);
    if (U32(ctx.r27) == 0)                                                      // cmplwi r27,0; bne
        steps::Transform(ctx, base, o, U32(ctx.r31), o, at.transform);
    for (uint32_t k = 0; k < es::kAxes; ++k) {
        ctx.f0 = Lfs(base, U32(ctx.r29 + 4 * k));                               // lfs f0,4k(r29)
        ctx.f13 = Lfs(base, o + 4 * k);                                         // lfs f13,80+4k(r1)
        ctx.f0 = Fadds(ctx.f0, ctx.f13);                                        // fadds f0,f0,f13
        Stfs(base, U32(ctx.r29 + 4 * k), ctx.f0);                               // stfs f0,4k(r29)
    }
    ctx.r7 = U32(ctx.r27);                                                      // mr r7,r27
    ctx.r6 = U32(ctx.r28);                                                      // mr r6,r28
    ctx.r5 = U32(ctx.r29);                                                      // mr r5,r29
    ctx.r4 = U32(ctx.r30);                                                      // mr r4,r30
    ctx.r3 = U32(ctx.r31);                                                      // mr r3,r31
    Call(ctx, base, &sub_82127480, at.cone);                                    // bl EmitterShape::ConeVelocity
    guest_frames::Close(ctx, base, fr::kPlane, fr::kPlaneSaved, fr::kPlaneSavedFloats);
}

// f1 := RandomRange(single(s x NegHalf), single(s x Half)).
void DrawSide(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.f0 = LoadK(ctx, base, es::words::kHalf);                                // lis r11; lfs f0,7140(r11)
    ctx.f2 = Fmuls(ctx.f31, ctx.f0);                                            // fmuls f2,f31,f0
    ctx.f0 = LoadK(ctx, base, es::words::kNegHalf);                             // lis r11; lfs f0,7144(r11)
    ctx.f1 = Fmuls(ctx.f31, ctx.f0);                                            // fmuls f1,f31,f0
    steps::Draw(ctx, base, site);
}

// f29 := single(cos t), f1 := single(sin t) for the angle t in f30, through
// the title's runtime functions, cosine first.
void CosSin(PPCContext& ctx, uint8_t* base, const sites::Plane& at) {
    ctx.f1 = ctx.f30;                                                           // fmr f1,f30
    Call(ctx, base, &sub_825A8978, at.cos);                                     // bl cos
    ctx.f29 = Frsp(ctx.f1);                                                     // frsp f29,f1
    ctx.f1 = ctx.f30;                                                           // fmr f1,f30
    Call(ctx, base, &sub_825A88A0, at.sin);                                     // bl sin
    ctx.f1 = Frsp(ctx.f1);                                                      // frsp f1,f1
}

// o.x := single(Half x f0), o.z := single(f13 x Half).
void StoreRound(PPCContext& ctx, uint8_t* base) {
    ctx.f12 = LoadK(ctx, base, es::words::kHalf);                               // lis r11; lfs f12,7140(r11)
    ctx.f0 = Fmuls(ctx.f12, ctx.f0);                                            // fmuls f0,f12,f0
    Stfs(base, Offset(ctx, kX), ctx.f0);                                        // stfs f0,80(r1)
    ctx.f13 = Fmuls(ctx.f13, ctx.f12);                                          // fmuls f13,f13,f12
    Stfs(base, Offset(ctx, kZ), ctx.f13);                                       // stfs f13,88(r1)
}

}  // namespace

// sub_82127D50 EmitterShape::SquareEdges(r3 matrix, r4 params, r5
// position, r6 velocity, r7 local): side k = the drawn number's low word;
// bit 1 the sign (Minus or ONE), bit 0 the fixed axis (x or z) at half the
// size on that side; the other of x and z drawn.
PPC_FUNC_IMPL(__imp__sub_82127D50) {
    Open(ctx, base);
    steps::DrawBetween(ctx, base, es::words::kZero, es::words::kSideTop, sites::kSquareEdges.first);
    ctx.r10 = guest::TruncateToLowWord(ctx.f1);                                 // fctidz f0,f1; stfd; lwz r10
    const uint32_t sign = (U32(ctx.r10) & 2) != 0 ? es::words::kOne : es::words::kMinus;  // rlwinm.; bne
    ctx.f13 = LoadK(ctx, base, sign);                                           // lis r11; lfs f13,sign(r11)
    ctx.f13 = Fmuls(ctx.f31, ctx.f13);                                          // fmuls f13,f31,f13
    ctx.f0 = LoadK(ctx, base, es::words::kHalf);                                // lis r11; lfs f0,7140(r11)
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                            // fmuls f0,f0,f13
    const bool z_fixed = (U32(ctx.r10) & 1) != 0;                               // clrlwi.; bne
    Stfs(base, Offset(ctx, z_fixed ? kZ : kX), ctx.f0);                         // stfs f0,88 or 80(r1)
    DrawSide(ctx, base, sites::kSquareEdges.second);
    Stfs(base, Offset(ctx, z_fixed ? kX : kZ), ctx.f1);                         // stfs f1,80 or 88(r1)
    Close(ctx, base, sites::kSquareEdges);
}

// sub_82127E78 EmitterShape::SquareArea: x, then z, drawn between the half
// sizes.
PPC_FUNC_IMPL(__imp__sub_82127E78) {
    Open(ctx, base);
    DrawSide(ctx, base, sites::kSquareArea.first);
    Stfs(base, Offset(ctx, kX), ctx.f1);                                        // stfs f1,80(r1)
    DrawSide(ctx, base, sites::kSquareArea.second);
    Stfs(base, Offset(ctx, kZ), ctx.f1);                                        // stfs f1,88(r1)
    Close(ctx, base, sites::kSquareArea);
}

// sub_82127F68 EmitterShape::Circle: an angle t drawn between AngleMin and
// AngleMax; x = Half x (s x cos t), z = ((sin t) x s) x Half.
PPC_FUNC_IMPL(__imp__sub_82127F68) {
    Open(ctx, base);
    steps::DrawBetween(ctx, base, es::words::kAngleMin, es::words::kAngleMax, sites::kCircle.first);
    ctx.f30 = ctx.f1;                                                           // fmr f30,f1
    CosSin(ctx, base, sites::kCircle);
    ctx.f0 = Fmuls(ctx.f31, ctx.f29);                                           // fmuls f0,f31,f29
    ctx.f13 = Fmuls(ctx.f1, ctx.f31);                                           // fmuls f13,f1,f31
    StoreRound(ctx, base);
    Close(ctx, base, sites::kCircle);
}

// sub_82128070 EmitterShape::Disc: an angle t drawn between AngleMin and
// AngleMax, then a signed radius r between -s and s; x = Half x ((cos t) x
// r), z = ((sin t) x r) x Half.
PPC_FUNC_IMPL(__imp__sub_82128070) {
    Open(ctx, base);
    steps::DrawBetween(ctx, base, es::words::kAngleMin, es::words::kAngleMax, sites::kDisc.first);
    ctx.f30 = ctx.f1;                                                           // fmr f30,f1
    ctx.f2 = ctx.f31;                                                           // fmr f2,f31
    ctx.f1 = Fneg(ctx.f31);                                                     // fneg f1,f31
    steps::Draw(ctx, base, sites::kDisc.second);
    ctx.f28 = ctx.f1;                                                           // fmr f28,f1
    CosSin(ctx, base, sites::kDisc);
    ctx.f0 = Fmuls(ctx.f29, ctx.f28);                                           // fmuls f0,f29,f28
    ctx.f13 = Fmuls(ctx.f1, ctx.f28);                                           // fmuls f13,f1,f28
    StoreRound(ctx, base);
    Close(ctx, base, sites::kDisc);
}
