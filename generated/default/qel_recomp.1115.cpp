// Translated functions: the angle between two vectors (the marker's), in
// single precision, and the car kind of a model number with the one case of
// its jump table that the function table holds on its own (kind 1).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_views.h"
#include "refined_rsqrt.h"
#include "title_word_loads.h"

namespace ov = overlay_views;
namespace kind = overlay_views::car_kind;
namespace frames = overlay_views::frames;
namespace sites = overlay_views::sites;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {
static_assert(ov::fn::kArcKernel == 0x825A7FB0u && kind::kKindOnePiece == 0x82126D64u);

// The length of a vector from its squared length d: d times the refined
// reciprocal square root, d itself when d is 0.
double Length(double d) {
    if (d == 0.0) return d;                                                   // fcmpu cr6,f0,f(0); beq
    return Fmuls(d, RefinedRsqrt(d));                                         // fsqrts; fdivs; ...; fmuls
}

// ((x x' + y y') + z z') of the two vectors homed at r1 + `a` and r1 + `b`,
// each product and sum rounded to single.
double Dot(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t b) {
    const uint32_t sp = U32(ctx.r1);
    ctx.f13 = Lfs(base, sp + a + 0);                                          // lfs f13,a+0(r1)
    ctx.f12 = Lfs(base, sp + b + 0);                                          // lfs f12,b+0(r1)
    ctx.f11 = Lfs(base, sp + a + 4);                                          // lfs f11,a+4(r1)
    ctx.f10 = Lfs(base, sp + b + 4);                                          // lfs f10,b+4(r1)
    ctx.f9 = Lfs(base, sp + a + 8);                                           // lfs f9,a+8(r1)
    ctx.f8 = Lfs(base, sp + b + 8);                                           // lfs f8,b+8(r1)
    ctx.f0 = Fmuls(ctx.f13, ctx.f12);                                         // fmuls f0,f13,f12
    ctx.f7 = Fmuls(ctx.f11, ctx.f10);                                         // fmuls f7,f11,f10
    ctx.f0 = Fadds(ctx.f0, ctx.f7);                                           // fadds f0,f0,f7
    ctx.f7 = Fmuls(ctx.f9, ctx.f8);                                           // fmuls f7,f9,f8
    return Fadds(ctx.f0, ctx.f7);                                             // fadds f0,f0,f7
}

// The lengths of both vectors multiplied: f4 := |a| |b| (f6 and f5 the
// lengths; the dot products work in f0 and f7 to f13).
double LengthProduct(PPCContext& ctx, uint8_t* base) {
    ctx.f6 = Length(Dot(ctx, base, frames::kAngleA, frames::kAngleA));        // the squared length of a, its length
    ctx.f5 = Length(Dot(ctx, base, frames::kAngleB, frames::kAngleB));        // and b's
    return Fmuls(ctx.f6, ctx.f5);                                             // fmuls f4,f6,f5
}
}  // namespace

// sub_821266C8 AngleBetween(r3 ignored, r4:r5 a, r6:r7 b, each vector by
// value, x in the high word of the first register): 0 when |a| |b| equals
// ZERO, without a cosine; else acos(a.b / (|a| |b|)) rounded to single,
// times the float at 0x82002BDC. The w components are not used.
PPC_FUNC_IMPL(__imp__sub_821266C8) {
    guest_frames::Open(ctx, base, frames::kAngleBetween, frames::kAngleBetweenSaved);
    EnterScalar(ctx);
    PPC_STORE_U64(U32(ctx.r1) + frames::kAngleA, ctx.r4);                     // std r4,80(r1)
    PPC_STORE_U64(U32(ctx.r1) + frames::kAngleA + 8, ctx.r5);                 // std r5,88(r1)
    PPC_STORE_U64(U32(ctx.r1) + frames::kAngleB, ctx.r6);                     // std r6,96(r1)
    PPC_STORE_U64(U32(ctx.r1) + frames::kAngleB + 8, ctx.r7);                 // std r7,104(r1)
    ctx.f4 = LengthProduct(ctx, base);
    ctx.f13 = LoadK(ctx, base, ov::kZeroWord);                                // lis r11,-32256; lfs f13,2612(r11)
    Fcmpu(ctx.cr6, ctx.f4, ctx.f13);                                          // fcmpu cr6,f4,f13
    if (ctx.cr6.eq) {                                                         // bne
        ctx.f1 = ctx.f13;                                                     // fmr f1,f13
    } else {
        ctx.f4 = LengthProduct(ctx, base);                                    // the lengths again
        ctx.f0 = Dot(ctx, base, frames::kAngleA, frames::kAngleB);
        ctx.f1 = Fdivs(ctx.f0, ctx.f4);                                       // fdivs f1,f0,f4
        ctx.r4 = 1;                                                           // li r4,1
        Call(ctx, base, &sub_825A7FB0, sites::kAngleArcCosine);               // bl the arc sine/cosine kernel
        EnterScalar(ctx);
        ctx.f0 = Frsp(ctx.f1);                                                // frsp f0,f1
        ctx.f13 = LoadK(ctx, base, ov::kAngleScale);                          // lis r11,-32256; lfs f13,11228(r11)
        ctx.f1 = Fmuls(ctx.f0, ctx.f13);                                      // fmuls f1,f0,f13
    }
    guest_frames::Close(ctx, base, frames::kAngleBetween, frames::kAngleBetweenSaved);
}

// sub_82126D30 CarKindOfModel(r3 model): models 1 to 71 through the jump
// table (m - 1 above 70 gives 0); the kind-1 case is the piece 0x82126D64.
PPC_FUNC_IMPL(__imp__sub_82126D30) {
    ctx.r11 = U32(ctx.r3 - kind::kFirstModel);                                // addi r11,r3,-1
    if (U32(ctx.r11) > kind::kLastModel - kind::kFirstModel) {                // cmplwi r11,70; bgt
        ctx.r3 = 0;                                                           // li r3,0
        return;                                                               // blr
    }
    const uint32_t k = kind::kKinds[U32(ctx.r11) + kind::kFirstModel];        // lwzx r0,r12,r0 (the case)
    AnswerCase(ctx, base, k, 1, &sub_82126D64);                               // mtctr r0; bctr; li r3,k; blr
}

// sub_82126D64, CarKindOfModel's case of kind 1 (models 1 and 64).
PPC_FUNC_IMPL(__imp__sub_82126D64) {
    ctx.r3 = 1;                                                               // li r3,1
}
