// Translated function: the tire inch-up (sub_820C46B8 Tire::InchUp), one
// 92-byte tire record adapted to a rim n inches larger or smaller. A scalar
// leaf without a frame: it clears the flush bits on entry, keeps the record
// in r3 and the constant page in r11, and leaves f1 and r3 as they came. Its
// integer conversions go through the red zone below r1, as the title's do:
//   r1 - 16: the double word of an integer converted to a float (extsw, std,
//            lfd, fcfid, frsp): n, the width's multiple of five steps and the
//            size step's code;
//   r1 - 8:  the word through which a float truncated by fctiwz reaches a
//            general register (stfiwx, lwz): the grown width's steps and the
//            scaled size step.
#include <cstdint>

#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kRimStepGain = 8708;     // 0x82002204: per inch, the width's growth
constexpr int32_t kProfileFactor = 8148;   // 0x82001FD4: weighs width x profile against the rim
constexpr int32_t kRootScale = 11536;      // 0x82002D10: the root's factor
constexpr int32_t kRadiusScale = 8680;     // 0x820021E8: the radius to the outer size; the size step's scale
constexpr int32_t kRimScale = 11532;       // 0x82002D0C: the rim's inches to the tire's unit
constexpr int32_t kCircleScale = 11468;    // 0x82002CCC: the circle factor under the root
constexpr int32_t kWidthScale = 7132;      // 0x82001BDC: the width to its whole steps
constexpr int32_t kDiameterScale = 11560;  // 0x82002D28: the new rim's inches to the tire's unit
constexpr int32_t kWidthUnit = 10712;      // 0x820029D8: one whole width step
constexpr int32_t kHalf = 7140;            // 0x82001BE4
constexpr int32_t kRootFactor = 10716;     // 0x820029DC
constexpr int32_t kWidthLimit = 11556;     // 0x82002D24: below it the step keeps its extra half
constexpr int32_t kWidthBase = 11552;      // 0x82002D20: taken off the scaled width
constexpr int32_t kStepScale = 8124;       // 0x82001FBC: the scaled width's share of the step
constexpr int32_t kStepDouble = 8888;      // 0x820022B8: double, the step's factor, and taken off
constexpr int32_t kBaseDouble = 11544;     // 0x82002D18: double, the step's base

// The tire record's floats.
constexpr int32_t kRadius = 44, kWidth = 48, kRootScaled = 64, kRootScaledCopy = 68;
constexpr int32_t kRimInches = 80, kProfile = 84, kSizeStep = 88;

// The red-zone temporaries below r1.
constexpr int32_t kToFloat = -16;  // std / lfd
constexpr int32_t kToWord = -8;    // stfiwx / lwz

}  // namespace

// sub_820C46B8 Tire::InchUp(r3 tire, r4 n): nothing for n = 0; else the rim
// moved by n inches, the width rounded toward zero to a multiple of five
// steps, the profile and size step recomputed, and the root-scaled pair
// scaled by the ratio of the new root expression to the old.
PPC_FUNC_IMPL(__imp__sub_820C46B8) {
    EnterScalar(ctx);
    if (S32(ctx.r4) == 0) return;  // cmpwi cr6,r4,0; beqlr cr6
    ctx.r11 = kConstantsHigh;      // lis r11,-32256

    // The old root expression's parts: (profile x width) x K + rim x K, by the circle factor.
    ctx.f0 = Lfs(base, ctx.r3 + kWidth);
    ctx.f13 = Lfs(base, ctx.r3 + kProfile);
    ctx.f12 = Lfs(base, ctx.r3 + kRimInches);
    ctx.f11 = Lfs(base, ctx.r11 + kRimScale);
    ctx.f10 = Lfs(base, ctx.r11 + kProfileFactor);
    ctx.f9 = Lfs(base, ctx.r11 + kCircleScale);
    ctx.f13 = Fmuls(ctx.f13, ctx.f0);
    ctx.f11 = Fmuls(ctx.f12, ctx.f11);
    ctx.f13 = Fmadds(ctx.f13, ctx.f10, ctx.f11);
    ctx.f13 = Fmuls(ctx.f13, ctx.f9);

    // n as a float; the new rim stored.
    ctx.r10 = SignWord(ctx.r4);              // extsw r10,r4
    PPC_STORE_U64(ctx.r1 + kToFloat, ctx.r10);  // std r10,-16(r1)
    ctx.f11 = Lfd(base, ctx.r1 + kToFloat);  // lfd f11,-16(r1)
    ctx.f11 = Fcfid(ctx.f11);
    ctx.f11 = Frsp(ctx.f11);
    ctx.f12 = Fadds(ctx.f12, ctx.f11);
    Stfs(base, ctx.r3 + kRimInches, ctx.f12);

    // The grown width factor, the root's argument and the grown width.
    ctx.f10 = Lfs(base, ctx.r11 + kRimStepGain);
    ctx.f9 = Lfs(base, ctx.r11 + kOne);
    ctx.f11 = Fmadds(ctx.f11, ctx.f10, ctx.f9);
    ctx.f13 = Fmuls(ctx.f13, ctx.f0);
    ctx.f11 = Fmuls(ctx.f11, ctx.f0);

    // The old root term: sqrt x K + 1.
    ctx.f13 = Fsqrts(ctx.f13);
    ctx.f10 = Lfs(base, ctx.r11 + kRootScale);
    ctx.f13 = Fmadds(ctx.f13, ctx.f10, ctx.f9);

    // The grown width in whole steps, toward zero.
    ctx.f10 = Lfs(base, ctx.r11 + kWidthScale);
    ctx.f11 = Fmuls(ctx.f11, ctx.f10);
    ctx.f11 = Fctiwz(ctx.f11);
    Stfiwx(base, ctx.r1 + kToWord, ctx.f11);   // stfiwx f11,r1,-8
    ctx.r10 = PPC_LOAD_U32(ctx.r1 + kToWord);  // lwz r10,-8(r1)

    // The new sidewall: (radius x K - new rim x K) x 1/2.
    ctx.f8 = Lfs(base, ctx.r11 + kDiameterScale);
    ctx.f8 = Fmuls(ctx.f8, ctx.f12);
    ctx.f7 = Lfs(base, ctx.r3 + kRadius);
    ctx.f6 = Lfs(base, ctx.r11 + kRadiusScale);
    ctx.f8 = Fmsubs(ctx.f7, ctx.f6, ctx.f8);
    ctx.f5 = Lfs(base, ctx.r11 + kHalf);
    ctx.f8 = Fmuls(ctx.f8, ctx.f5);

    // The pair's old value over the old root term.
    ctx.f4 = Lfs(base, ctx.r11 + kRootFactor);
    ctx.f13 = Fmuls(ctx.f13, ctx.f5);
    ctx.f13 = Fmuls(ctx.f13, ctx.f4);
    ctx.f3 = Lfs(base, ctx.r3 + kRootScaled);
    ctx.f13 = Fdivs(ctx.f3, ctx.f13);

    // Five steps at a time, toward zero; the new width stored.
    ctx.r9 = 5;                          // li r9,5
    ctx.r10 = Divw(ctx.r10, ctx.r9);     // divw r10,r10,r9
    ctx.r10 = Mulli(ctx.r10, 5);         // mulli r10,r10,5
    ctx.r10 = SignWord(ctx.r10);         // extsw r10,r10
    PPC_STORE_U64(ctx.r1 + kToFloat, ctx.r10);  // std r10,-16(r1)
    ctx.f11 = Lfd(base, ctx.r1 + kToFloat);  // lfd f11,-16(r1)
    ctx.f11 = Fcfid(ctx.f11);
    ctx.f11 = Frsp(ctx.f11);
    ctx.f2 = Lfs(base, ctx.r11 + kWidthUnit);
    ctx.f11 = Fmuls(ctx.f2, ctx.f11);
    Stfs(base, ctx.r3 + kWidth, ctx.f11);

    // The new profile.
    ctx.f8 = Fdivs(ctx.f8, ctx.f11);
    Stfs(base, ctx.r3 + kProfile, ctx.f8);

    // The size step in double precision: (K x (width x K - K)) x D + D, less
    // D unless the width lies below its limit.
    ctx.f10 = Lfs(base, ctx.r11 + kWidthScale);
    ctx.f7 = Lfs(base, ctx.r11 + kWidthBase);
    ctx.f10 = Fmsubs(ctx.f11, ctx.f10, ctx.f7);
    ctx.f7 = Lfs(base, ctx.r11 + kStepScale);
    ctx.f10 = Fmuls(ctx.f7, ctx.f10);
    ctx.f7 = Lfd(base, ctx.r11 + kStepDouble);
    ctx.f6 = Lfd(base, ctx.r11 + kBaseDouble);
    ctx.f10 = Fmadd(ctx.f10, ctx.f7, ctx.f6);
    ctx.f6 = Lfs(base, ctx.r11 + kWidthLimit);
    if (!(ctx.f6 > ctx.f11))  // fcmpu cr6,f6,f11; bgt cr6 (unordered falls through)
        ctx.f10 = Fsub(ctx.f10, ctx.f7);
    ctx.f10 = Frsp(ctx.f10);
    Stfs(base, ctx.r3 + kSizeStep, ctx.f10);

    // The size step's code: (trunc(step x K) x 5) / 10, the product wrapping.
    ctx.f7 = Lfs(base, ctx.r11 + kRadiusScale);
    ctx.f10 = Fmuls(ctx.f7, ctx.f10);
    ctx.f10 = Fctiwz(ctx.f10);
    Stfiwx(base, ctx.r1 + kToWord, ctx.f10);  // stfiwx f10,r1,-8
    ctx.r9 = PPC_LOAD_U32(ctx.r1 + kToWord);  // lwz r9,-8(r1)
    ctx.r9 = Mulli(ctx.r9, 5);                // mulli r9,r9,5
    ctx.r8 = 10;                              // li r8,10
    ctx.r9 = Divw(ctx.r9, ctx.r8);            // divw r9,r9,r8

    // The new root term, the new profile read back from the record.
    ctx.f10 = Lfs(base, ctx.r3 + kProfile);
    ctx.f10 = Fmuls(ctx.f10, ctx.f11);
    ctx.f7 = Lfs(base, ctx.r11 + kRimScale);
    ctx.f7 = Fmuls(ctx.f12, ctx.f7);
    ctx.f6 = Lfs(base, ctx.r11 + kProfileFactor);
    ctx.f10 = Fmadds(ctx.f10, ctx.f6, ctx.f7);
    ctx.f7 = Lfs(base, ctx.r11 + kCircleScale);
    ctx.f10 = Fmuls(ctx.f10, ctx.f7);
    ctx.f10 = Fmuls(ctx.f10, ctx.f11);
    ctx.f10 = Fsqrts(ctx.f10);
    ctx.f7 = Lfs(base, ctx.r11 + kRootScale);
    ctx.f6 = Lfs(base, ctx.r11 + kOne);
    ctx.f10 = Fmadds(ctx.f10, ctx.f7, ctx.f6);
    ctx.f7 = Lfs(base, ctx.r11 + kHalf);
    ctx.f10 = Fmuls(ctx.f10, ctx.f7);

    // The code replaces the size step.
    ctx.r9 = SignWord(ctx.r9);               // extsw r9,r9
    PPC_STORE_U64(ctx.r1 + kToFloat, ctx.r9);  // std r9,-16(r1)
    ctx.f7 = Lfd(base, ctx.r1 + kToFloat);   // lfd f7,-16(r1)
    ctx.f7 = Fcfid(ctx.f7);
    ctx.f7 = Frsp(ctx.f7);
    Stfs(base, ctx.r3 + kSizeStep, ctx.f7);

    // The pair scaled: new root term x (old value / old root term) x K.
    ctx.f13 = Fmuls(ctx.f10, ctx.f13);
    ctx.f7 = Lfs(base, ctx.r11 + kRootFactor);
    ctx.f13 = Fmuls(ctx.f13, ctx.f7);
    Stfs(base, ctx.r3 + kRootScaled, ctx.f13);
    Stfs(base, ctx.r3 + kRootScaledCopy, ctx.f13);
}
