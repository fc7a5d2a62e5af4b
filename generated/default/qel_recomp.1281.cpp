// Translated function: the sparks' emission. One entry of the ring filled at
// a contact point: size and tether drawn, the kind from a draw and the
// strength (a square, a tethered or a loose streak), the colour from a
// draw, a square offset at random, a loose streak pushed back along the
// car's motion and scattered, and a velocity drawn by kind: eight random
// steps for a tethered streak, ten for the others, none for a full ring.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/sparks.h).
#include <cstdint>

#include "guest_frames.h"
#include "particle_list_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_overlays/car_overlays_lines.h"
#include "records/sparks.h"
#include "title_word_loads.h"

namespace sp = sparks;
namespace se = sparks::entry;
namespace spp = sparks::params;
namespace frames = sparks::frames;
namespace sites = sparks::sites;

using namespace ppc_ops;
using particle_list_steps::SignedRemainder;
using title_word_loads::LoadK;

namespace {

static_assert(sp::fn::kRandomRange == 0x8211F118u && sp::fn::kRand == 0x82293568u);
static_assert(sp::fn::kCos == 0x825A8978u && sp::fn::kSin == 0x825A88A0u);

// RandomRange(f1 lo, f2 hi) -> f1.
void Draw(PPCContext& ctx, uint8_t* base, double lo, double hi, uint32_t site) {
    ctx.f1 = lo;
    ctx.f2 = hi;
    Call(ctx, base, &sub_8211F118, site);                                     // bl RandomRange
}

// The bound of an axis: [0x820087B8] when the position lies below the
// origin on it, [0x82002204] otherwise (a NaN difference too).
double AxisBound(PPCContext& ctx, uint8_t* base, uint32_t k) {
    const uint32_t position = U32(ctx.r1) + frames::kEmitPosition, origin = U32(ctx.r28);
    ctx.f0 = Fsubs(Lfs(base, position + k), Lfs(base, origin + k));           // lfs; lfs; fsubs f0
    ctx.f13 = LoadK(ctx, base, sp::kZeroWord);                                // lis r11,-32256; lfs f13,2612(r11)
    if (ctx.f0 < ctx.f13) return LoadK(ctx, base, sp::kBoundBelow);           // fcmpu; bge; lfs fB,-30792(r11)
    return LoadK(ctx, base, sp::kBoundAbove);                                 // lfs fB,8708(r11)
}

// The loose streak's push and scatter of the entry at r30: s drawn (f28),
// the motion (last - position, w ONE) at r1+96 and, when its length is not
// ZERO, the position moved along it by [0x82002674] / length in the vector
// unit; then the angle (f31) and the radius m (f28) drawn and the position
// scattered by cos, cos and sin of the angle, each rounded, x m x k.
void PushAndScatter(PPCContext& ctx, uint8_t* base) {
    const uint32_t e = U32(ctx.r30), s = U32(ctx.r31);
    const uint32_t position = U32(ctx.r1) + frames::kEmitPosition, motion = U32(ctx.r1) + frames::kEmitMotion;
    Draw(ctx, base, LoadK(ctx, base, sp::kOneWord), LoadK(ctx, base, sp::kTetherLow), sites::kEmitRadius);
    ctx.f28 = ctx.f1;                                                         // fmr f28,f1
    for (uint32_t k = 0; k < 12; k += 4) {
        ctx.f0 = Fsubs(Lfs(base, s + sp::kLast + k), Lfs(base, position + k));  // lfs; lfs; fsubs f0
        Stfs(base, motion + k, ctx.f0);                                       // stfs f0,96+k(r1)
    }
    ctx.f0 = LoadK(ctx, base, sp::kOneWord);                                  // lis r11,-32256; lfs f0,2608(r11)
    Stfs(base, motion + sp::kW, ctx.f0);                                      // stfs f0,108(r1)
    ctx.f13 = particle_list_steps::Length(ctx, base, motion);                 // the length of the motion
    ctx.f12 = LoadK(ctx, base, sp::kZeroWord);                                // lis r11,-32256; lfs f12,2612(r11)
    if (!(ctx.f13 == ctx.f12)) {                                              // fcmpu cr6,f13,f12; beq
        ctx.f0 = Fdivs(LoadK(ctx, base, sp::kPush), ctx.f13);                 // lfs f0,9844(r11); fdivs f0,f0,f13
        Stfs(base, U32(ctx.r1) + frames::kEmitFactor, ctx.f0);                // stfs f0,112(r1)
        const uint32_t factor = PPC_LOAD_U32(U32(ctx.r1) + frames::kEmitFactor);  // lvx of the splatted word
        const uint32_t zero = PPC_LOAD_U32(sp::kZeroWord);
        QEL_FP_FENCE();
        EnterVector(ctx);
        PPC_LOAD_V128(ctx.v[13], motion);                                     // lvx v13,0,rM
        for (int k = 0; k < 4; ++k) VSetWord(ctx.v[12], k, k == 3 ? zero : factor);  // (f, f, f, ZERO)
        Vmulfp(ctx.v[13], ctx.v[13], ctx.v[12]);                              // vmulfp v13,v13,v12
        PPC_LOAD_V128(ctx.v[0], e + se::kPosition);                           // lvx v0,0,rP
        Vaddfp(ctx.v[0], ctx.v[0], ctx.v[13]);                                // vaddfp v0,v0,v13
        PPC_STORE_V128(e + se::kPosition, ctx.v[0]);                          // stvx v0,0,rP
        QEL_FP_FENCE();
        EnterScalar(ctx);
    }
    Draw(ctx, base, LoadK(ctx, base, sp::kAngleLow), LoadK(ctx, base, sp::kAngleHigh), sites::kEmitAngle);
    ctx.f31 = ctx.f1;                                                         // fmr f31,f1
    Draw(ctx, base, Fneg(ctx.f28), ctx.f28, sites::kEmitScatter);             // fneg f1,f28; fmr f2,f28
    ctx.f28 = ctx.f1;                                                         // fmr f28,f1
    constexpr struct {
        uint32_t lane, site;
        bool sine;
    } kScatter[] = {{0, sites::kEmitCosX, false}, {4, sites::kEmitCosY, false}, {8, sites::kEmitSin, true}};
    for (const auto& step : kScatter) {
        ctx.f1 = ctx.f31;                                                     // fmr f1,f31
        if (step.sine) {
            Call(ctx, base, &sub_825A88A0, step.site);                        // bl sin
        } else {
            Call(ctx, base, &sub_825A8978, step.site);                        // bl cos
        }
        ctx.f0 = Frsp(ctx.f1);                                                // frsp f0,f1
        ctx.f0 = Fmuls(ctx.f0, ctx.f28);                                      // fmuls f0,f0,f28
        ctx.f0 = Fmuls(ctx.f0, LoadK(ctx, base, sp::kSizeRatio));             // lfs f13,7140(r11); fmuls f0,f0,f13
        ctx.f12 = Lfs(base, e + se::kPosition + step.lane);                   // lfs f12,48+k(r30)
        Stfs(base, e + se::kPosition + step.lane, Fadds(ctx.f12, ctx.f0));    // fadds f12,f12,f0; stfs
    }
}

// The velocity of the entry at r30 by kind (r11 after the kind's load): a
// tethered streak's z, y and x drawn, then the 1-in-20 boost; the others'
// z, y and x with the vertical bound by kind and side. f1 keeps x as drawn.
void DrawVelocity(PPCContext& ctx, uint8_t* base, uint32_t kind) {
    const uint32_t e = U32(ctx.r30);
    ctx.f30 = AxisBound(ctx, base, 0);                                        // the x bound
    ctx.f29 = AxisBound(ctx, base, 8);                                        // the z bound
    const double zero = LoadK(ctx, base, sp::kZeroWord);
    if (kind == 1) {
        Draw(ctx, base, zero, ctx.f29, sites::kEmitVz);
        ctx.f31 = ctx.f1;                                                     // fmr f31,f1
        Draw(ctx, base, LoadK(ctx, base, sp::kBoundBelow), LoadK(ctx, base, sp::kBoundAbove), sites::kEmitVy);
        ctx.f28 = ctx.f1;                                                     // fmr f28,f1
        Draw(ctx, base, LoadK(ctx, base, sp::kZeroWord), ctx.f30, sites::kEmitVx);
        Call(ctx, base, &sub_82293568, sites::kEmitBoost);                    // bl rand (f1 kept)
        ctx.r11 = Divw(ctx.r3, 20);                                           // li r10,20; divw r11,r3,r10
        ctx.r11 = U32(ctx.r3 - Mullw(ctx.r11, 20));                           // mulli; subf r11,r11,r3
        ctx.f0 = ctx.f1;                                                      // fmr f0,f1
        if (U32(ctx.r11) == 0) {                                              // cmpwi r11,0; bne
            ctx.f0 = Fadds(ctx.f0, ctx.f30);                                  // fadds f0,f0,f30
            ctx.f28 = Fadds(ctx.f28, LoadK(ctx, base, sp::kBoundAbove));      // lfs f13,8708(r11); fadds f28
            ctx.f31 = Fadds(ctx.f31, ctx.f29);                                // fadds f31,f31,f29
        }
        Stfs(base, e + se::kVelocity + 0, ctx.f0);                            // stfs f0,32(r30)
    } else {
        const uint32_t origin = U32(ctx.r28);
        ctx.f28 = LoadK(ctx, base, sp::kBoundAbove);                          // lfs f28,8708(r11)
        ctx.f0 = Lfs(base, e + se::kPosition + 4);                            // lfs f0,52(r30)
        ctx.f13 = Lfs(base, origin + 4);                                      // lfs f13,4(r28)
        if (ctx.f0 < ctx.f13) {                                               // fcmpu cr6,f0,f13; bge
            ctx.f28 = LoadK(ctx, base, kind == 0 ? sp::kSquareFall : sp::kLooseFall);  // lfs f28,-30800 or -30796
        }
        Draw(ctx, base, zero, ctx.f29, sites::kEmitFallVz);
        ctx.f31 = ctx.f1;                                                     // fmr f31,f1
        Draw(ctx, base, LoadK(ctx, base, sp::kZeroWord), ctx.f28, sites::kEmitFallVy);
        ctx.f28 = ctx.f1;                                                     // fmr f28,f1
        Draw(ctx, base, LoadK(ctx, base, sp::kZeroWord), ctx.f30, sites::kEmitFallVx);
        Stfs(base, e + se::kVelocity + 0, ctx.f1);                            // stfs f1,32(r30)
    }
    Stfs(base, e + se::kVelocity + 4, ctx.f28);                               // stfs f28,36(r30)
    Stfs(base, e + se::kVelocity + 8, ctx.f31);                               // stfs f31,40(r30)
    Stfs(base, e + se::kVelocity + sp::kW, LoadK(ctx, base, sp::kZeroWord));  // lfs f0,2612(r11); stfs f0,44(r30)
}

}  // namespace

// sub_8212D818 Sparks::Emit(r3 sparks, r4 origin, f2 strength, r6 r7 the
// position by value): r3 0 and nothing written for a capacity of 0 or -1 or
// a full ring (live >= capacity, signed). Otherwise entry next is filled
// (records/sparks.h) and next advances by the guest's remainder, live + 1;
// r3 1, f1 the x velocity as drawn. r31 the sparks, r30 the entry, r29 the
// settings, r28 the origin; f31 the strength, then the angle and z; f30 and
// f29 the x and z bounds; f28 the radius, then y. The position at r1+80.
PPC_FUNC_IMPL(__imp__sub_8212D818) {
    guest_frames::Open(ctx, base, frames::kEmit, frames::kEmitSaved, frames::kEmitSavedFloats);
    EnterScalar(ctx);
    auto close = [&](uint64_t result) {
        ctx.r3 = result;                                                      // li r3,result
        guest_frames::Close(ctx, base, frames::kEmit, frames::kEmitSaved, frames::kEmitSavedFloats);
    };
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r28 = ctx.r4;                                                         // mr r28,r4
    ctx.f31 = ctx.f2;                                                         // fmr f31,f2
    const uint32_t s = U32(ctx.r31), position = U32(ctx.r1) + frames::kEmitPosition;
    PPC_STORE_U64(position + 0, ctx.r6);                                      // std r6,80(r1)
    PPC_STORE_U64(position + 8, ctx.r7);                                      // std r7,88(r1)
    ctx.r11 = PPC_LOAD_U32(s + sp::kCapacity);                                // lwz r11,104(r31)
    if (U32(ctx.r11) == 0 || U32(ctx.r11) == 0xFFFFFFFFu) return close(0);    // cmpwi r11,0; beq; cmpwi r11,-1; beq
    ctx.r10 = PPC_LOAD_U32(s + sp::kLive);                                    // lwz r10,28940(r31)
    if (S32(ctx.r10) >= S32(ctx.r11)) return close(0);                        // cmpw r10,r11; bge
    ctx.r9 = PPC_LOAD_U32(s + sp::kNext);                                     // lwz r9,28936(r31)
    // qel-fix: a capacity above the record's 200 entries had entry 200 and
    // above written over the ring words and the streak; such an entry is not
    // filled, with one error line.
    if (U32(ctx.r9) >= sp::kEntryCount) {
        race_overlays::ReportSparksPastRing(s, U32(ctx.r9), U32(ctx.r11));
        return close(0);
    }
    ctx.r30 = U32(Mulli(ctx.r9, se::kSizeOf) + ctx.r31 + sp::kEntries);       // mulli; add; addi r30,r30,128
    ctx.r29 = PPC_LOAD_U32(s + sp::kParams);                                  // lwz r29,112(r31)
    const uint32_t e = U32(ctx.r30), prm = U32(ctx.r29), origin = U32(ctx.r28);
    ctx.f0 = Lfs(base, prm + spp::kSize);                                     // lfs f0,4(r29)
    Draw(ctx, base, Fmuls(ctx.f0, LoadK(ctx, base, sp::kSizeRatio)), ctx.f0, sites::kEmitSize);  // fmuls f1; fmr f2
    Stfs(base, e + se::kSize, ctx.f1);                                        // stfs f1,100(r30)
    ctx.r11 = PPC_LOAD_U32(prm + spp::kFade);                                 // lwz r11,8(r29)
    PPC_STORE_U32(e + se::kFade, U32(ctx.r11));                               // stw r11,104(r30)
    ctx.r10 = 1;                                                              // li r10,1
    PPC_STORE_U32(e + se::kLiveFlag, U32(ctx.r10));                           // stw r10,96(r30)
    ctx.r9 = 0;                                                               // li r9,0
    PPC_STORE_U32(e + se::kWord132, U32(ctx.r9));                             // stw r9,132(r30)
    ctx.r11 = PPC_LOAD_U32(prm + spp::kLife);                                 // lwz r11,0(r29)
    PPC_STORE_U32(e + se::kLife, U32(ctx.r11));                               // stw r11,108(r30)
    Draw(ctx, base, LoadK(ctx, base, sp::kTetherLow), LoadK(ctx, base, sp::kTetherHigh), sites::kEmitTether);
    Stfs(base, e + se::kTether, ctx.f1);                                      // stfs f1,136(r30)
    Call(ctx, base, &sub_82293568, sites::kEmitKind);                         // bl rand
    ctx.r11 = Divw(ctx.r3, 5);                                                // li r10,5; divw r11,r3,r10
    ctx.r11 = U32(ctx.r3 - Mullw(ctx.r11, 5));                                // mulli; subf r11,r11,r3
    ctx.r10 = U32(ctx.r11) == 0 ? 0 : 1;                                      // cntlzw; rlwinm; xori r10
    ctx.f0 = LoadK(ctx, base, sp::kZeroWord);                                 // lis r11,-32256; lfs f0,2612(r11)
    if (ctx.f31 > ctx.f0) ctx.r10 = 2;                                        // fcmpu cr6,f31,f0; ble; li r10,2
    PPC_STORE_U32(e + se::kKind, U32(ctx.r10));                               // stw r10,128(r30)
    Call(ctx, base, &sub_82293568, sites::kEmitColour);                       // bl rand
    ctx.r11 = Divw(ctx.r3, 5);                                                // li r10,5; divw r11,r3,r10
    ctx.r11 = U32(ctx.r3 - Mullw(ctx.r11, 5));                                // mulli; subf r11,r11,r3
    const uint32_t t = U32(ctx.r11);                                          // 0 to 4: rand is below 2^15
    const sp::Colour colour = t == 0 ? sp::kColours[0] : (t == 1 || t == 3) ? sp::kColours[1] : sp::kColours[2];
    PPC_STORE_U32(e + se::kRed, colour.red);                                  // li; stw r10,80(r30)
    PPC_STORE_U32(e + se::kGreen, colour.green);                              // li; stw r9,84(r30)
    PPC_STORE_U32(e + se::kBlue, colour.blue);                                // li; stw r8,88(r30)
    ctx.f0 = Fctiwz(Lfs(base, e + se::kFade));                                // lfs f0,104(r30); fctiwz f0,f0
    Stfiwx(base, e + se::kAlphaWord, ctx.f0);                                 // addi r11,r30,92; stfiwx f0,0,r11
    const uint32_t kind = PPC_LOAD_U32(e + se::kKind);                        // lwz r11,128(r30)
    if (kind == 0) {
        ctx.f0 = Fsubs(Lfs(base, s + sp::kLast + 0), Lfs(base, position + 0));  // lfs; lfs; fsubs f2
        Draw(ctx, base, LoadK(ctx, base, sp::kZeroWord), ctx.f0, sites::kEmitSquareX);
        ctx.f30 = ctx.f1;                                                     // fmr f30,f1
        Draw(ctx, base, LoadK(ctx, base, sp::kSquareLow), LoadK(ctx, base, sp::kSquareHigh), sites::kEmitSquareY);
        ctx.f29 = ctx.f1;                                                     // fmr f29,f1
        ctx.f0 = Fsubs(Lfs(base, s + sp::kLast + 8), Lfs(base, position + 8));  // lfs; lfs; fsubs f2
        Draw(ctx, base, LoadK(ctx, base, sp::kZeroWord), ctx.f0, sites::kEmitSquareZ);
        guest_frames::CopyWords(ctx, base, e + se::kOrigin, origin);          // lwz x4 at 0(r28); stw at 64(r30)
        Stfs(base, e + se::kPosition + 0, Fadds(Lfs(base, origin + 0), ctx.f30));  // lfs; fadds; stfs 48(r30)
        Stfs(base, e + se::kPosition + 4, Fadds(Lfs(base, origin + 4), ctx.f29));  // lfs; fadds; stfs 52(r30)
        Stfs(base, e + se::kPosition + 8, Fadds(Lfs(base, origin + 8), ctx.f1));   // lfs; fadds; stfs 56(r30)
    } else {
        guest_frames::CopyWords(ctx, base, e + se::kOrigin, origin);          // lwz x4 at 0(r28); stw at 64(r30)
        guest_frames::CopyWords(ctx, base, e + se::kPosition, origin);        // stw at 48(r30)
        if (kind == 2) PushAndScatter(ctx, base);
    }
    for (uint32_t k = 0; k < 12; k += 4) {
        ctx.f0 = Fsubs(Lfs(base, e + se::kPosition + k), Lfs(base, e + se::kOrigin + k));  // lfs; lfs; fsubs f0
        Stfs(base, e + se::kOffset + k, ctx.f0);                              // stfs f0,112+k(r30)
    }
    DrawVelocity(ctx, base, PPC_LOAD_U32(e + se::kKind));
    ctx.r11 = PPC_LOAD_U32(s + sp::kNext);                                    // lwz r11,28936(r31)
    ctx.r9 = PPC_LOAD_U32(s + sp::kCapacity);                                 // lwz r9,104(r31)
    ctx.r11 = SignedRemainder(U32(ctx.r11 + 1), ctx.r9);                      // addi; divw; mullw; subf
    PPC_STORE_U32(s + sp::kNext, U32(ctx.r11));                               // stw r11,28936(r31)
    ctx.r10 = PPC_LOAD_U32(s + sp::kLive);                                    // lwz r10,28940(r31)
    PPC_STORE_U32(s + sp::kLive, U32(ctx.r10 + 1));                           // addi r10,r10,1; stw r10,28940(r31)
    close(1);
}
