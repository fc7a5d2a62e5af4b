// Translated functions: the smoke's emission (one puff of 2 to 10 particles
// leaving the wheel with one velocity: six random steps for the puff, four
// per particle written), its region test and its tick (the oldest puff
// retired when its life is out, then every live puff aged: its size grown,
// its alpha faded, its particles moved and, in mode 1, hidden inside the
// region).
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/smoke.h).
#include <cstdint>

#include "guest_frames.h"
#include "particle_list_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/particle_lists.h"
#include "records/smoke.h"
#include "smoke_steps.h"
#include "title_word_loads.h"

namespace sm = smoke;
namespace em = smoke::emitter;
namespace pt = smoke::particle;
namespace sp = smoke::params;
namespace sw = smoke::words;
namespace frames = smoke::frames;
namespace sites = smoke::sites;
namespace pl = particle_lists;

using namespace ppc_ops;
using particle_list_steps::SignedRemainder;
using smoke_steps::PuffAt;
using title_word_loads::LoadK;

namespace {

static_assert(pl::fn::kRandomRange == 0x8211F118u && pl::fn::kRand == 0x82293568u);
static_assert(sm::fn::kEmitterReset == 0x8212A218u && sm::fn::kInRegion == 0x8212A868u);

// f1 := RandomRange(lo, hi) from `site`.
void Draw(PPCContext& ctx, uint8_t* base, double lo, double hi, uint32_t site) {
    ctx.f1 = lo;                                                              // lfs/fmr f1
    ctx.f2 = hi;                                                              // lfs/fmr f2
    Call(ctx, base, &sub_8211F118, site);                                     // bl RandomRange
}

// The particle at r27 of the puff at r30: the velocity from the frame's
// slot, its frame and turn words, visible; placed back along the wheel's
// path while the emission is continuous (the previous puff at r26 younger
// than 3 ticks), else at the emission position, the loop ending after the
// sixth particle. Returns false when the loop ends.
bool PlaceParticle(PPCContext& ctx, uint8_t* base) {
    const uint32_t p = U32(ctx.r27), e = U32(ctx.r30);
    guest_frames::CopyWords(ctx, base, p + pt::kVelocity, U32(ctx.r1 + frames::kEmitVelocity));  // lvx; stvx
    Call(ctx, base, &sub_82293568, sites::kEmitFrame);                        // bl rand
    ctx.r11 = Divw(ctx.r3, 3);                                                // li r10,3; divw r11,r3,r10
    ctx.r11 = U32(ctx.r3 - Mullw(ctx.r11, 3));                                // mulli; subf r11,r11,r3
    PPC_STORE_U32(p + pt::kFrame, U32(ctx.r11));                              // stw r11,32(r27)
    Call(ctx, base, &sub_82293568, sites::kEmitTurn);                         // bl rand
    ctx.r11 = Rlwinm(ctx.r3, 0, 30, 31);                                      // clrlwi r11,r3,30
    PPC_STORE_U32(p + pt::kTurn, U32(ctx.r11));                               // stw r11,36(r27)
    ctx.r11 = 1;                                                              // li r11,1
    PPC_STORE_U32(p + pt::kVisible, U32(ctx.r11));                            // stw r11,40(r27)
    ctx.r10 = PPC_LOAD_U32(e + em::kLife);                                    // lwz r10,108(r30)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r26) + em::kLife);                          // lwz r9,108(r26)
    ctx.r10 = U32(ctx.r10 - ctx.r9);                                          // subf r10,r9,r10
    if (S32(ctx.r10) < em::kContinuousGap) {                                  // cmpwi r10,3; bge
        const uint32_t slot = U32(ctx.r1 + frames::kEmitSlot);
        ctx.f0 = LoadK(ctx, base, sm::kOneWord);                              // lis r11,-32256; lfs f0,2608(r11)
        ctx.f13 = WordToSingleThrough(base, slot, PPC_LOAD_U32(e + em::kParticles));  // lwz; extsw; std; lfd; fcfid; frsp
        ctx.f13 = Fdivs(ctx.f0, ctx.f13);                                     // fdivs f13,f0,f13
        ctx.f12 = WordToSingleThrough(base, slot, ctx.r28);                   // extsw; std; lfd; fcfid; frsp f12
        for (uint32_t k = 0; k < 12; k += 4) {
            ctx.f0 = Lfs(base, e + em::kEmitted + k);                         // lfs f0,48+k(r30)
            ctx.f11 = Lfs(base, e + em::kPrevious + k);                       // lfs f11,64+k(r30)
            ctx.f11 = Fmuls(Fmuls(Fsubs(ctx.f11, ctx.f0), ctx.f13), ctx.f12); // fsubs; fmuls; fmuls f11
            Stfs(base, p + pt::kPosition + k, Fadds(ctx.f0, ctx.f11));        // fadds f0,f0,f11; stfs f0,k(r27)
        }
        return true;
    }
    guest_frames::CopyWords(ctx, base, p + pt::kPosition, e + em::kEmitted);  // lwz x4 at 48(r30); stw at 0(r27)
    if (S32(ctx.r28) > 4) {                                                   // cmpwi r28,4; ble
        ctx.r11 = em::kDetachedParticles;                                     // li r11,5
        PPC_STORE_U32(e + em::kParticles, U32(ctx.r11));                      // stw r11,128(r30)
        return false;
    }
    return true;
}

}  // namespace

// sub_8212A350 Smoke::Emit(r3 smoke, r4 frame, r5 wheel, r6 reference flag,
// r7 shown, f1 count, f2 speed): nothing for an N of 0 or -1 or a full ring
// (live >= N, signed). Otherwise puff next is filled from the parameters,
// the frame and six draws (base size, growth, spread range, fraction, two
// side offsets), its particles from the speed (2 to 10) with four draws
// each; next advances (signed remainder), live + 1. r31 the smoke, r30 the
// puff, r29 the frame, r28 the particle index, r27 the particle, r26 the
// previous puff, r25 the flag; f31 the speed, f30 the spread range, f29 the
// fraction, f28 the first side draw, f27 the radius bound.
PPC_FUNC_IMPL(__imp__sub_8212A350) {
    guest_frames::Open(ctx, base, frames::kEmit, frames::kEmitSaved, frames::kEmitSavedFloats);
    auto close = [&] { guest_frames::Close(ctx, base, frames::kEmit, frames::kEmitSaved, frames::kEmitSavedFloats); };
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r29 = ctx.r4;                                                         // mr r29,r4
    ctx.r25 = ctx.r6;                                                         // mr r25,r6
    ctx.f31 = ctx.f2;                                                         // fmr f31,f2
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + sm::kCount);                         // lwz r9,104(r31)
    if (U32(ctx.r9) == 0 || U32(ctx.r9) == 0xFFFFFFFFu) return close();       // cmpwi; beq; cmpwi -1; beq
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sm::kLive);                         // lwz r11,32536(r31)
    if (S32(ctx.r11) >= S32(ctx.r9)) return close();                          // cmpw r11,r9; bge
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sm::kNext);                         // lwz r11,32532(r31)
    ctx.r10 = U32(ctx.r11 - 1);                                               // addi r10,r11,-1
    if (U32(ctx.r11) == 0) ctx.r10 = U32(ctx.r9 - 1);                         // cmpwi r11,0; bne; addi r10,r9,-1
    ctx.r30 = PuffAt(ctx, ctx.r11);                                           // mulli; add; addi r30
    ctx.r26 = PuffAt(ctx, ctx.r10);                                           // mulli; add; addi r26
    const uint32_t e = U32(ctx.r30), f = U32(ctx.r29);
    Stfs(base, e + em::kAmount, Frsp(ctx.f1));                                // frsp f0,f1; stfs f0,112(r30)
    PPC_STORE_U32(e + em::kShown, U32(ctx.r7));                               // stw r7,96(r30)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sm::kParams);                       // lwz r11,112(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + sp::kAlpha);                        // lwz r10,8(r11)
    PPC_STORE_U32(e + em::kAlpha, U32(ctx.r10));                              // stw r10,104(r30)
    PPC_STORE_U32(e + em::kStartAlpha, U32(ctx.r10));                         // stw r10,120(r30)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + sp::kLife);                         // lwz r10,0(r11)
    PPC_STORE_U32(e + em::kLife, U32(ctx.r10));                               // stw r10,108(r30)
    Draw(ctx, base, LoadK(ctx, base, sm::kZeroWord), LoadK(ctx, base, sw::kBaseRandom), sites::kEmitBase);
    ctx.f0 = Lfs(base, f + sm::frame::kAxle);                                 // lfs f0,84(r29)
    ctx.f13 = LoadK(ctx, base, sw::kBaseFactor);                              // lis r11,-32254; lfs f13,8680(r11)
    ctx.f0 = Fmadds(ctx.f0, ctx.f13, ctx.f1);                                 // fmadds f0,f0,f13,f1
    Stfs(base, e + em::kSize, ctx.f0);                                        // stfs f0,100(r30)
    Stfs(base, e + em::kBaseSize, ctx.f0);                                    // stfs f0,124(r30)
    Draw(ctx, base, LoadK(ctx, base, sm::kOneWord), LoadK(ctx, base, sw::kGrowthRandom), sites::kEmitGrowth);
    ctx.f13 = LoadK(ctx, base, sw::kGrowthFactor);                            // lis r11,-32254; lfs f13,10724(r11)
    Stfs(base, e + em::kGrowth, Fmadds(ctx.f31, ctx.f13, ctx.f1));            // fmadds f0,f31,f13,f1; stfs f0,116(r30)
    guest_frames::CopyWords(ctx, base, e + em::kEmitted, f + sm::frame::kPosition);  // 64(r29) to 48(r30)
    guest_frames::CopyWords(ctx, base, e + em::kPrevious, U32(ctx.r31) + sm::kLast);  // 32544(r31) to 64(r30)
    ctx.r11 = em::kColour;                                                    // li r11,255
    PPC_STORE_U32(e + em::kRed, U32(ctx.r11));                                // stw r11,80(r30)
    PPC_STORE_U32(e + em::kGreen, U32(ctx.r11));                              // stw r11,84(r30)
    PPC_STORE_U32(e + em::kBlue, U32(ctx.r11));                               // stw r11,88(r30)
    ctx.f0 = Fctiwz(Lfs(base, e + em::kAlpha));                               // lfs f0,104(r30); fctiwz f0,f0
    Stfiwx(base, e + em::kAlphaWord, ctx.f0);                                 // addi r11,r30,92; stfiwx f0,0,r11
    // The displacement D into the velocity's slot: between the reference
    // points for the flag, else from the previous position to the emission.
    const uint32_t velocity = U32(ctx.r1 + frames::kEmitVelocity);
    const bool references = U32(ctx.r25) != 0;                                // cmpwi r25,0; beq
    const uint32_t to = references ? U32(ctx.r31) + sm::kReference2 : e + em::kEmitted;
    const uint32_t from = references ? U32(ctx.r31) + sm::kReference1 : e + em::kPrevious;
    for (uint32_t k = 0; k < 12; k += 4)
        Stfs(base, velocity + k, Fsubs(Lfs(base, to + k), Lfs(base, from + k)));  // lfs; lfs; fsubs; stfs
    ctx.f0 = LoadK(ctx, base, sw::kSpreadFactor);                             // lis r11,-32256; lfs f0,-30992(r11)
    Draw(ctx, base, LoadK(ctx, base, sm::kZeroWord), Frsp(Fmul(ctx.f31, ctx.f0)), sites::kEmitSpread);  // fmul; frsp f2
    ctx.f0 = LoadK(ctx, base, sw::kSpreadBase);                               // lis r11,-32254; lfs f0,8748(r11)
    ctx.f30 = Fadds(ctx.f0, ctx.f1);                                          // fadds f30,f0,f1
    Draw(ctx, base, LoadK(ctx, base, sm::kZeroWord), LoadK(ctx, base, sw::kFraction), sites::kEmitFraction);
    ctx.f29 = ctx.f1;                                                         // fmr f29,f1
    Draw(ctx, base, Fneg(ctx.f30), ctx.f30, sites::kEmitSide1);               // fneg f1,f30; fmr f2,f30
    ctx.f28 = ctx.f1;                                                         // fmr f28,f1
    Draw(ctx, base, Fneg(ctx.f30), ctx.f30, sites::kEmitSide2);               // fneg f1,f30; fmr f2,f30
    // V = (f D.x, f D.y, f D.z, ONE) + (second side, ZERO, first side, ONE).
    for (uint32_t k = 0; k < 12; k += 4) Stfs(base, velocity + k, Fmuls(ctx.f29, Lfs(base, velocity + k)));
    const uint32_t one = PPC_LOAD_U32(sm::kOneWord), zero = PPC_LOAD_U32(sm::kZeroWord);
    PPC_STORE_U32(velocity + sm::kW, one);                                    // stw r11,92(r1)
    QEL_FP_FENCE();
    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[0], velocity);                                        // lvx v0,0,r10
    VSetLane(ctx.v[13], 0, static_cast<float>(ctx.f1));                       // the side draws, ZERO and ONE
    VSetWord(ctx.v[13], 1, zero);
    VSetLane(ctx.v[13], 2, static_cast<float>(ctx.f28));
    VSetWord(ctx.v[13], 3, one);
    Vaddfp(ctx.v[0], ctx.v[0], ctx.v[13]);                                    // vaddfp v0,v0,v13
    PPC_STORE_V128(velocity, ctx.v[0]);                                       // stvx v0,0,r10
    QEL_FP_FENCE();
    EnterScalar(ctx);
    ctx.f0 = LoadK(ctx, base, sw::kCountFactor);                              // lis r11,-32254; lfs f0,10732(r11)
    ctx.f0 = Fctiwz(Frsp(Fmul(ctx.f31, ctx.f0)));                             // fmul; frsp; fctiwz f0
    Stfiwx(base, e + em::kParticles, ctx.f0);                                 // addi r11,r30,128; stfiwx f0,0,r11
    ctx.r11 = PPC_LOAD_U32(e + em::kParticles);                               // lwz r11,128(r30)
    if (S32(ctx.r11) < static_cast<int32_t>(em::kFewestParticles)) ctx.r11 = em::kFewestParticles;  // cmpwi 2; li
    else if (S32(ctx.r11) > static_cast<int32_t>(em::kMostParticles)) ctx.r11 = em::kMostParticles;  // cmpwi 10; li
    PPC_STORE_U32(e + em::kParticles, U32(ctx.r11));                          // stw r11,128(r30)
    ctx.f0 = LoadK(ctx, base, sw::kRadiusFactor);                             // lis r11,-32256; lfs f0,-30996(r11)
    ctx.f27 = Frsp(Fmul(ctx.f31, ctx.f0));                                    // fmul; frsp f27
    ctx.f0 = LoadK(ctx, base, sm::kOneWord);                                  // lis r11,-32256; lfs f0,2608(r11)
    if (ctx.f27 > ctx.f0) ctx.f27 = ctx.f0;                                   // fcmpu cr6,f27,f0; ble; fmr f27,f0
    ctx.r28 = 0;                                                              // li r28,0
    ctx.r27 = U32(ctx.r30 + em::kParticle);                                   // addi r27,r30,240
    while (S32(ctx.r28) < S32(PPC_LOAD_U32(e + em::kParticles))) {            // lwz r11,128(r30); cmpw r28,r11; bge
        Draw(ctx, base, LoadK(ctx, base, sw::kAngleLow), LoadK(ctx, base, sw::kAngleHigh), sites::kEmitAngle);
        Draw(ctx, base, Fneg(ctx.f27), ctx.f27, sites::kEmitRadius);          // fneg f1,f27; fmr f2,f27
        if (!PlaceParticle(ctx, base)) break;
        ctx.r28 = U32(ctx.r28 + 1);                                           // addi r28,r28,1
        ctx.r27 = U32(ctx.r27 + pt::kSize);                                   // addi r27,r27,48
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sm::kNext);                         // lwz r11,32532(r31)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + sm::kCount);                         // lwz r9,104(r31)
    ctx.r11 = SignedRemainder(U32(ctx.r11 + 1), ctx.r9);                      // addi; divw; mullw; subf
    PPC_STORE_U32(U32(ctx.r31) + sm::kNext, U32(ctx.r11));                    // stw r11,32532(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + sm::kLive);                         // lwz r10,32536(r31)
    PPC_STORE_U32(U32(ctx.r31) + sm::kLive, U32(ctx.r10 + 1));                // addi r10,r10,1; stw r10,32536(r31)
    close();
}

// sub_8212A868 Smoke::InRegion(r3 smoke, r4 position): r3 1 when the
// position's projection on the line from end A to end B falls strictly
// between them (both dot products below ZERO), else 0. The differences in
// scalar, the dot products in the flushing mode. A leaf.
PPC_FUNC_IMPL(__imp__sub_8212A868) {
    const uint32_t a = U32(ctx.r3) + sm::kRegionA, b = U32(ctx.r3) + sm::kRegionB, p = U32(ctx.r4);
    EnterScalar(ctx);
    double ba[3], pb[3], ab[3], pa[3];
    for (int k = 0; k < 3; ++k) {
        const double ak = Lfs(base, a + 4 * k), bk = Lfs(base, b + 4 * k), pk = Lfs(base, p + 4 * k);
        ba[k] = Fsubs(bk, ak);                                                // fsubs f13,fB,fA
        pb[k] = Fsubs(pk, bk);                                                // fsubs f12,fP,fB
        ab[k] = Fsubs(ak, bk);                                                // fsubs f11,fA,fB
        pa[k] = Fsubs(pk, ak);                                                // fsubs f10,fP,fA
    }
    ctx.f13 = smoke_steps::Dot3(ctx, ba, pb);                                 // vmsum3fp128 v0,v13,v12; stvx; lfs f13
    ctx.f12 = smoke_steps::Dot3(ctx, ab, pa);                                 // vmsum3fp128 v1,v11,v10; stvx; lfs f12
    ctx.f0 = LoadK(ctx, base, sm::kZeroWord);                                 // lis r11,-32256; lfs f0,2612(r11)
    ctx.r3 = (ctx.f13 < ctx.f0 && ctx.f12 < ctx.f0) ? 1u : 0u;                // fcmpu; bge; fcmpu; bge; li r3
}

// sub_8212AA78 Smoke::Update(r3 smoke): nothing with no live puff. The
// oldest puff is reset when its life is out (live - 1, first advances by the
// signed remainder); then each live puff from first: life - 1 (not below
// 0), shown once two ticks old, the size grown linearly from the base size
// (unsigned conversions), the alpha faded over the last F ticks (life < F
// unsigned) and clamped to ZERO and the start alpha, with its word, and each
// particle moved by its velocity, visible, and in mode 1 hidden inside the
// region. r3 is left as it came, or the last region test's result. r31 the
// smoke, r30 the index, r29 the puffs left, r28 the parameters, r27 the
// puff, r26 the particle; the conversions through r1+80.
PPC_FUNC_IMPL(__imp__sub_8212AA78) {
    guest_frames::Open(ctx, base, frames::kUpdate, frames::kUpdateSaved);
    auto close = [&] { guest_frames::Close(ctx, base, frames::kUpdate, frames::kUpdateSaved); };
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    if (PPC_LOAD_U32(U32(ctx.r31) + sm::kLive) == 0) return close();          // lwz r11,32536(r31); cmpwi; beq
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sm::kFirst);                        // lwz r11,32528(r31)
    ctx.r10 = PuffAt(ctx, ctx.r11);                                           // mulli; add; addi r10
    if (S32(PPC_LOAD_U32(U32(ctx.r10) + em::kLife)) <= 0) {                   // lwz r9,108(r10); cmpwi; bgt
        ctx.r3 = ctx.r10;                                                     // mr r3,r10
        Call(ctx, base, &sub_8212A218, sites::kUpdateRetire);                 // bl SmokeEmitter::Reset
        ctx.r3 = ctx.r31;                                                     // mr r3,r31
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sm::kLive);                     // lwz r11,32536(r31)
        ctx.r11 = U32(ctx.r11 - 1);                                           // addi r11,r11,-1
        PPC_STORE_U32(U32(ctx.r31) + sm::kLive, U32(ctx.r11));                // stw r11,32536(r31)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + sm::kFirst);                    // lwz r10,32528(r31)
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + sm::kCount);                     // lwz r9,104(r31)
        // qel-fix: a count of 0 takes the guest's quotient 0, where a host remainder is undefined.
        ctx.r10 = SignedRemainder(U32(ctx.r10 + 1), ctx.r9);                  // addi; divw; mullw; subf
        PPC_STORE_U32(U32(ctx.r31) + sm::kFirst, U32(ctx.r10));               // stw r10,32528(r31)
        if (U32(ctx.r11) == 0) return close();                                // cmpwi r11,0; beq
    }
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + sm::kParams);                       // lwz r28,112(r31)
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + sm::kFirst);                        // lwz r30,32528(r31)
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + sm::kLive);                         // lwz r29,32536(r31)
    const uint32_t slot = U32(ctx.r1 + frames::kUpdateSlot);
    while (S32(ctx.r29) > 0) {                                                // cmpwi r29,0; ble
        ctx.r27 = PuffAt(ctx, ctx.r30);                                       // mulli; add; addi r27
        const uint32_t e = U32(ctx.r27), prm = U32(ctx.r28);
        ctx.r11 = PPC_LOAD_U32(e + em::kLife);                                // lwz r11,108(r27)
        ctx.r11 = U32(ctx.r11 - 1);                                           // addi r11,r11,-1
        if (S32(ctx.r11) < 0) ctx.r11 = 0;                                    // cmpwi r11,0; bge; li r11,0
        PPC_STORE_U32(e + em::kLife, U32(ctx.r11));                           // stw r11,108(r27)
        ctx.r10 = PPC_LOAD_U32(prm + sp::kLife);                              // lwz r10,0(r28)
        ctx.r9 = U32(ctx.r10 - ctx.r11);                                      // subf r9,r11,r10
        if (U32(ctx.r9) >= 2) {                                               // cmplwi r9,2; blt
            ctx.r8 = 1;                                                       // li r8,1
            PPC_STORE_U32(e + em::kShown, U32(ctx.r8));                       // stw r8,96(r27)
        }
        ctx.f13 = UnsignedWordToSingleThrough(base, slot, ctx.r9);            // clrldi; std; lfd; fcfid; frsp f13
        ctx.f12 = Lfs(base, e + em::kGrowth);                                 // lfs f12,116(r27)
        ctx.f11 = Lfs(base, e + em::kBaseSize);                               // lfs f11,124(r27)
        ctx.f0 = Fmuls(ctx.f13, Fmuls(ctx.f12, ctx.f11));                     // fmuls f0,f12,f11; fmuls f0,f13,f0
        ctx.f13 = UnsignedWordToSingleThrough(base, slot, ctx.r10);           // clrldi; std; lfd; fcfid; frsp f13
        ctx.f0 = Fadds(Fdivs(ctx.f0, ctx.f13), ctx.f11);                      // fdivs f0,f0,f13; fadds f0,f0,f11
        Stfs(base, e + em::kSize, ctx.f0);                                    // stfs f0,100(r27)
        ctx.r7 = PPC_LOAD_U32(prm + sp::kFade);                               // lwz r7,12(r28)
        ctx.f10 = Lfs(base, e + em::kStartAlpha);                             // lfs f10,120(r27)
        if (U32(ctx.r7) > U32(ctx.r11)) {                                     // cmplw r7,r11; ble
            ctx.f12 = UnsignedWordToSingleThrough(base, slot, ctx.r7);        // clrldi; std; lfd; fcfid; frsp f12
            ctx.f13 = WordToSingleThrough(base, slot, ctx.r11);               // extsw; std; lfd; fcfid; frsp f13
            ctx.f9 = LoadK(ctx, base, sm::kOneWord);                          // lis r11,-32256; lfs f9,2608(r11)
            ctx.f0 = Fmuls(Fmuls(ctx.f13, Fdivs(ctx.f9, ctx.f12)), ctx.f10);  // fdivs; fmuls; fmuls f0
        } else {
            ctx.f0 = ctx.f10;                                                 // fmr f0,f10
        }
        ctx.f9 = LoadK(ctx, base, sm::kZeroWord);                             // lis r11,-32256; lfs f9,2612(r11)
        if (ctx.f9 > ctx.f0) ctx.f0 = ctx.f9;                                 // fcmpu cr6,f9,f0; ble; fmr f0,f9
        if (ctx.f0 > ctx.f10) ctx.f0 = ctx.f10;                               // fcmpu cr6,f0,f10; ble; fmr f0,f10
        Stfs(base, e + em::kAlpha, ctx.f0);                                   // stfs f0,104(r27)
        ctx.f0 = Fctiwz(ctx.f0);                                              // fctiwz f0,f0
        Stfiwx(base, e + em::kAlphaWord, ctx.f0);                             // addi r11,r27,92; stfiwx f0,0,r11
        for (uint32_t k = 0; S32(k) < S32(PPC_LOAD_U32(e + em::kParticles)); ++k) {  // lwz r11,128(r27); cmpw
            ctx.r26 = U32(e + em::Particle(k));                               // addi r26,r26,48
            const uint32_t p = U32(ctx.r26);
            for (uint32_t c = 0; c < 12; c += 4)
                Stfs(base, p + c, Fadds(Lfs(base, p + c), Lfs(base, p + pt::kVelocity + c)));  // lfs; lfs; fadds; stfs
            ctx.r11 = 1;                                                      // li r11,1
            PPC_STORE_U32(p + pt::kVisible, U32(ctx.r11));                    // stw r11,40(r26)
            if (PPC_LOAD_U32(U32(ctx.r31) + sm::kMode) == sm::kHidingMode) {  // lwz r11,32624(r31); cmpwi 1; bne
                ctx.r4 = ctx.r26;                                             // mr r4,r26
                ctx.r3 = ctx.r31;                                             // mr r3,r31
                Call(ctx, base, &sub_8212A868, sites::kUpdateInRegion);       // bl Smoke::InRegion
                if (U32(ctx.r3) != 0) {                                       // cmpwi r3,0; beq
                    ctx.r11 = 0;                                              // li r11,0
                    PPC_STORE_U32(p + pt::kVisible, U32(ctx.r11));            // stw r11,40(r26)
                }
            }
        }
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + sm::kCount);                     // lwz r9,104(r31)
        ctx.r30 = SignedRemainder(U32(ctx.r30 + 1), ctx.r9);                  // addi; divw; mullw; subf r30
        ctx.r29 = U32(ctx.r29 - 1);                                           // addi r29,r29,-1
    }
    close();
}
