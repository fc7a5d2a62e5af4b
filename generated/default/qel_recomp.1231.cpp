// Translated functions: list B's emission (an entry at the emitter's
// position a tick ago, offset sideways by a random angle and radius, with
// the alpha scaled by the rate and the particle's frame and turn words
// drawn: four random steps) and its tick (the oldest entry retired when its
// life is out, then every live entry aged: the size grown, the alpha faded,
// every particle moved by the emitter's latest motion, scaled and capped).
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/particle_lists.h).
#include <cstdint>

#include "guest_frames.h"
#include "particle_list_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/particle_lists.h"
#include "title_word_loads.h"

namespace pl = particle_lists;
namespace lb = particle_lists::b;
namespace be = particle_lists::b::entry;
namespace pp = particle_lists::params;
namespace pt = particle_lists::particle;
namespace frames = particle_lists::frames;
namespace sites = particle_lists::sites;

using namespace ppc_ops;
using particle_list_steps::SignedRemainder;
using title_word_loads::LoadK;

namespace {

static_assert(pl::fn::kRandomRange == 0x8211F118u && pl::fn::kRand == 0x82293568u);
static_assert(pl::fn::kCos == 0x825A8978u && pl::fn::kSin == 0x825A88A0u && pl::fn::kBResetEntry == 0x8212B3E8u);

// The entry of index `index` of the list at r31 (mulli; add; addi).
uint32_t EntryAt(PPCContext& ctx, uint64_t index) {
    ctx.r11 = Mulli(index, lb::kEntrySize);                                   // mulli r11,rI,176
    return U32(ctx.r11 + ctx.r31 + lb::kEntries);                             // add r11,r11,r31; addi r11,r11,128
}

// The particle at r27 of the entry at r30, emitted: the offset from the
// angle (f30) and the radius (f31), the start a tick back along the motion,
// the motion as its velocity, and its frame and turn words.
void EmitParticle(PPCContext& ctx, uint8_t* base) {
    const uint32_t p = U32(ctx.r27), e = U32(ctx.r30), motion = U32(ctx.r31) + lb::kMotion;
    ctx.f1 = ctx.f30;                                                         // fmr f1,f30
    Call(ctx, base, &sub_825A8978, sites::kBEmitCos);                         // bl cos
    ctx.f28 = Frsp(ctx.f1);                                                   // frsp f28,f1
    ctx.f1 = ctx.f30;                                                         // fmr f1,f30
    Call(ctx, base, &sub_825A88A0, sites::kBEmitSin);                         // bl sin
    ctx.f1 = Frsp(ctx.f1);                                                    // frsp f1,f1
    ctx.f29 = LoadK(ctx, base, pl::kOffsetFactor);                            // lis r11,-32254; lfs f29,7140(r11)
    ctx.f0 = Fmuls(Fmuls(ctx.f28, ctx.f31), ctx.f29);                         // fmuls f0,f28,f31; fmuls f0,f0,f29
    ctx.f13 = Fmuls(Fmuls(ctx.f1, ctx.f31), ctx.f29);                         // fmuls f13,f1,f31; fmuls f13,f13,f29
    ctx.f12 = Lfs(base, e + be::kEmitted + 0);                                // lfs f12,48(r30)
    Stfs(base, p + pt::kPosition + 0, Fadds(ctx.f12, ctx.f0));                // fadds f12,f12,f0; stfs f12,0(r27)
    ctx.f11 = Lfs(base, e + be::kEmitted + 4);                                // lfs f11,52(r30)
    Stfs(base, p + pt::kPosition + 4, ctx.f11);                               // stfs f11,4(r27)
    ctx.f10 = Lfs(base, e + be::kEmitted + 8);                                // lfs f10,56(r30)
    Stfs(base, p + pt::kPosition + 8, Fadds(ctx.f13, ctx.f10));               // fadds f10,f13,f10; stfs f10,8(r27)
    QEL_FP_FENCE();
    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[0], p + pt::kPosition);                               // lvx v0,0,r27
    PPC_LOAD_V128(ctx.v[13], motion);                                         // addi r11,r31,2800; lvx v13,0,r11
    Vsubfp(ctx.v[0], ctx.v[0], ctx.v[13]);                                    // vsubfp v0,v0,v13
    PPC_STORE_V128(p + pt::kPosition, ctx.v[0]);                              // stvx v0,0,r27
    QEL_FP_FENCE();
    EnterScalar(ctx);
    guest_frames::CopyWords(ctx, base, p + pt::kVelocity, motion);            // lwz x4 at 2800(r31); stw x4 at 16(r27)
    Call(ctx, base, &sub_82293568, sites::kBEmitFrame);                       // bl rand
    ctx.r11 = Divw(ctx.r3, 3);                                                // li r10,3; divw r11,r3,r10
    ctx.r11 = U32(ctx.r3 - Mullw(ctx.r11, 3));                                // mulli; subf r11,r11,r3
    PPC_STORE_U32(p + pt::kFrame, U32(ctx.r11));                              // stw r11,32(r27)
    Call(ctx, base, &sub_82293568, sites::kBEmitTurn);                        // bl rand
    ctx.r11 = Rlwinm(ctx.r3, 0, 30, 31);                                      // clrlwi r11,r3,30
    PPC_STORE_U32(p + pt::kTurn, U32(ctx.r11));                               // stw r11,36(r27)
}

}  // namespace

// sub_8212B4A8 ParticlesB::Emit(r3 list, r4 position, f1 rate): r3 0 when
// live >= count (signed; a count of 0 or -1 finds the list full) and nothing
// changes. Otherwise entry next is filled: live, life L, size S, the
// position and the last position, the alpha A x (rate x the title's scale),
// colour 200 200 200, the motion (position - last position, w ONE), one
// particle with its four random steps (angle, radius, frame, turn); next
// advances (signed remainder), live + 1; r3 1. r31 the list, r30 the entry,
// r29 the parameters, r28 the particle index, r27 the particle; f31 the
// radius, f30 the angle, f29 the offset factor, f28 the cosine.
PPC_FUNC_IMPL(__imp__sub_8212B4A8) {
    guest_frames::Open(ctx, base, frames::kBEmit, frames::kBEmitSaved, frames::kBEmitSavedFloats);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + lb::kLive);                         // lwz r11,2776(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + lb::kCount);                        // lwz r10,104(r31)
    if (S32(ctx.r11) >= S32(ctx.r10)) {                                       // cmpw r11,r10; blt
        ctx.r3 = 0;                                                           // li r3,0
        guest_frames::Close(ctx, base, frames::kBEmit, frames::kBEmitSaved, frames::kBEmitSavedFloats);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + lb::kNext);                         // lwz r11,2772(r31)
    ctx.r30 = EntryAt(ctx, ctx.r11);                                          // mulli; add; addi r30
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + lb::kParams);                       // lwz r29,112(r31)
    ctx.f0 = LoadK(ctx, base, lb::kRateScale);                                // lis r11,-32256; lfs f0,-31424(r11)
    ctx.f13 = Frsp(Fmul(ctx.f1, ctx.f0));                                     // fmul f13,f1,f0; frsp f13,f13
    const uint32_t e = U32(ctx.r30);
    ctx.r10 = 1;                                                              // li r10,1
    PPC_STORE_U32(e + be::kLiveFlag, U32(ctx.r10));                           // stw r10,96(r30)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r29) + pp::kLife);                          // lwz r9,0(r29)
    PPC_STORE_U32(e + be::kLife, U32(ctx.r9));                                // stw r9,108(r30)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r29) + pp::kSize);                          // lwz r9,4(r29)
    PPC_STORE_U32(e + be::kSize, U32(ctx.r9));                                // stw r9,100(r30)
    guest_frames::CopyWords(ctx, base, e + be::kEmitted, U32(ctx.r4));        // lwz x4 at 0(r4); stw x4 at 48(r30)
    guest_frames::CopyWords(ctx, base, e + be::kLastAt, U32(ctx.r31) + lb::kLast);  // at 2784(r31) to 64(r30)
    ctx.f12 = Lfs(base, U32(ctx.r29) + pp::kAlpha);                           // lfs f12,8(r29)
    ctx.f0 = Fmuls(ctx.f12, ctx.f13);                                         // fmuls f0,f12,f13
    Stfs(base, e + be::kStartAlpha, ctx.f0);                                  // stfs f0,112(r30)
    Stfs(base, e + be::kAlpha, ctx.f0);                                       // stfs f0,104(r30)
    ctx.r11 = lb::kColour;                                                    // li r11,200
    PPC_STORE_U32(e + be::kRed, U32(ctx.r11));                                // stw r11,80(r30)
    PPC_STORE_U32(e + be::kGreen, U32(ctx.r11));                              // stw r11,84(r30)
    PPC_STORE_U32(e + be::kBlue, U32(ctx.r11));                               // stw r11,88(r30)
    ctx.f0 = Fctiwz(ctx.f0);                                                  // fctiwz f0,f0
    Stfiwx(base, e + be::kAlphaWord, ctx.f0);                                 // addi r11,r30,92; stfiwx f0,0,r11
    const uint32_t motion = U32(ctx.r31) + lb::kMotion;
    for (uint32_t k = 0; k < 12; k += 4) {
        ctx.f0 = Lfs(base, e + be::kEmitted + k);                             // lfs f0,48+k(r30)
        ctx.f13 = Lfs(base, e + be::kLastAt + k);                             // lfs f13,64+k(r30)
        Stfs(base, motion + k, Fsubs(ctx.f0, ctx.f13));                       // fsubs f0,f0,f13; stfs f0,2800+k(r31)
    }
    ctx.f0 = LoadK(ctx, base, pl::kOneWord);                                  // lis r11,-32256; lfs f0,2608(r11)
    Stfs(base, motion + pl::kW, ctx.f0);                                      // stfs f0,2812(r31)
    ctx.r11 = 1;                                                              // li r11,1
    PPC_STORE_U32(e + be::kParticles, U32(ctx.r11));                          // stw r11,116(r30)
    ctx.r28 = 0;                                                              // li r28,0
    ctx.r27 = U32(ctx.r30 + be::kParticle);                                   // addi r27,r30,128
    while (S32(ctx.r28) < S32(PPC_LOAD_U32(e + be::kParticles))) {            // lwz r11,116(r30); cmpw r28,r11; bge
        ctx.f1 = LoadK(ctx, base, lb::kAngleLow);                             // lis r11,-32254; lfs f1,10692(r11)
        ctx.f2 = LoadK(ctx, base, lb::kAngleHigh);                            // lis r11,-32254; lfs f2,8768(r11)
        Call(ctx, base, &sub_8211F118, sites::kBEmitAngle);                   // bl RandomRange
        ctx.f30 = ctx.f1;                                                     // fmr f30,f1
        ctx.f1 = LoadK(ctx, base, lb::kRadiusLow);                            // lis r11,-32250; lfs f1,26888(r11)
        ctx.f2 = LoadK(ctx, base, lb::kRadiusHigh);                           // lis r11,-32254; lfs f2,8712(r11)
        Call(ctx, base, &sub_8211F118, sites::kBEmitRadius);                  // bl RandomRange
        ctx.f31 = ctx.f1;                                                     // fmr f31,f1
        EmitParticle(ctx, base);
        ctx.r28 = U32(ctx.r28 + 1);                                           // addi r28,r28,1
        ctx.r27 = U32(ctx.r27 + pt::kSize);                                   // addi r27,r27,48
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + lb::kNext);                         // lwz r11,2772(r31)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + lb::kCount);                         // lwz r9,104(r31)
    ctx.r11 = SignedRemainder(U32(ctx.r11 + 1), ctx.r9);                      // addi; divw; mullw; subf
    PPC_STORE_U32(U32(ctx.r31) + lb::kNext, U32(ctx.r11));                    // stw r11,2772(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + lb::kLive);                         // lwz r10,2776(r31)
    PPC_STORE_U32(U32(ctx.r31) + lb::kLive, U32(ctx.r10 + 1));                // addi r10,r10,1; stw r10,2776(r31)
    ctx.r3 = 1;                                                               // li r3,1
    guest_frames::Close(ctx, base, frames::kBEmit, frames::kBEmitSaved, frames::kBEmitSavedFloats);
}

// sub_8212B748 ParticlesB::Update(r3 list): nothing with no live entry. The
// oldest entry is reset when its life is out (live - 1, first advances by the
// signed remainder); then each live entry from first: life - 1 (not below
// 0), the size (L - life) / 2L + S (unsigned conversions), the alpha faded
// over the last F ticks (life < F unsigned) and clamped to ZERO and the
// emission alpha, with its word, and each particle moved by the motion x
// min(cap, S |motion| + term). r31 the list, r30 the index, r29 the entries
// left, r28 the parameters, r27 the entry; the conversions through r1+80.
PPC_FUNC_IMPL(__imp__sub_8212B748) {
    guest_frames::Open(ctx, base, frames::kBUpdate, frames::kBUpdateSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    auto close = [&] { guest_frames::Close(ctx, base, frames::kBUpdate, frames::kBUpdateSaved); };
    if (PPC_LOAD_U32(U32(ctx.r31) + lb::kLive) == 0) return close();          // lwz r11,2776(r31); cmpwi; beq
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + lb::kFirst);                        // lwz r11,2768(r31)
    ctx.r3 = EntryAt(ctx, ctx.r11);                                           // mulli; add; addi r3
    if (S32(PPC_LOAD_U32(U32(ctx.r3) + be::kLife)) <= 0) {                    // lwz r10,108(r3); cmpwi; bgt
        Call(ctx, base, &sub_8212B3E8, sites::kBUpdateRetire);                // bl ParticlesB::ResetEntry
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + lb::kLive);                     // lwz r11,2776(r31)
        ctx.r11 = U32(ctx.r11 - 1);                                           // addi r11,r11,-1
        PPC_STORE_U32(U32(ctx.r31) + lb::kLive, U32(ctx.r11));                // stw r11,2776(r31)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + lb::kFirst);                    // lwz r10,2768(r31)
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + lb::kCount);                     // lwz r9,104(r31)
        ctx.r10 = SignedRemainder(U32(ctx.r10 + 1), ctx.r9);                  // addi; divw; mullw; subf
        PPC_STORE_U32(U32(ctx.r31) + lb::kFirst, U32(ctx.r10));               // stw r10,2768(r31)
        if (U32(ctx.r11) == 0) return close();                                // cmpwi r11,0; beq
    }
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + lb::kParams);                       // lwz r28,112(r31)
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + lb::kFirst);                        // lwz r30,2768(r31)
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + lb::kLive);                         // lwz r29,2776(r31)
    const uint32_t slot = U32(ctx.r1 + frames::kBUpdateSlot);
    const uint32_t motion = U32(ctx.r31) + lb::kMotion;
    while (S32(ctx.r29) > 0) {                                                // cmpwi r29,0; ble
        ctx.r27 = EntryAt(ctx, ctx.r30);                                      // mulli; add; addi r27
        const uint32_t e = U32(ctx.r27), prm = U32(ctx.r28);
        ctx.r11 = PPC_LOAD_U32(e + be::kLife);                                // lwz r11,108(r27)
        ctx.r11 = U32(ctx.r11 - 1);                                           // addi r11,r11,-1
        if (S32(ctx.r11) < 0) ctx.r11 = 0;                                    // cmpwi r11,0; bge; li r11,0
        PPC_STORE_U32(e + be::kLife, U32(ctx.r11));                           // stw r11,108(r27)
        ctx.r10 = PPC_LOAD_U32(prm + pp::kLife);                              // lwz r10,0(r28)
        ctx.r9 = U32(ctx.r10 - ctx.r11);                                      // subf r9,r11,r10
        ctx.r8 = U32(ctx.r10 + ctx.r10);                                      // add r8,r10,r10
        ctx.f13 = UnsignedWordToSingleThrough(base, slot, ctx.r9);            // clrldi; std; lfd; fcfid; frsp f13
        ctx.f12 = UnsignedWordToSingleThrough(base, slot, ctx.r8);            // clrldi; std; lfd; fcfid; frsp f12
        ctx.f11 = Lfs(base, prm + pp::kSize);                                 // lfs f11,4(r28)
        ctx.f0 = Fadds(Fdivs(ctx.f13, ctx.f12), ctx.f11);                     // fdivs f0,f13,f12; fadds f0,f0,f11
        Stfs(base, e + be::kSize, ctx.f0);                                    // stfs f0,100(r27)
        ctx.r7 = PPC_LOAD_U32(prm + pp::kFade);                               // lwz r7,12(r28)
        ctx.f10 = Lfs(base, e + be::kStartAlpha);                             // lfs f10,112(r27)
        if (U32(ctx.r11) < U32(ctx.r7)) {                                     // cmplw r11,r7; bge
            ctx.f12 = UnsignedWordToSingleThrough(base, slot, ctx.r7);        // clrldi; std; lfd; fcfid; frsp f12
            ctx.f13 = WordToSingleThrough(base, slot, ctx.r11);               // extsw; std; lfd; fcfid; frsp f13
            ctx.f9 = LoadK(ctx, base, pl::kOneWord);                          // lis r11,-32256; lfs f9,2608(r11)
            ctx.f0 = Fmuls(Fmuls(ctx.f13, Fdivs(ctx.f9, ctx.f12)), ctx.f10);  // fdivs; fmuls; fmuls f0
        } else {
            ctx.f0 = ctx.f10;                                                 // fmr f0,f10
        }
        ctx.f9 = LoadK(ctx, base, pl::kZeroWord);                             // lis r11,-32256; lfs f9,2612(r11)
        if (ctx.f0 < ctx.f9) ctx.f0 = ctx.f9;                                 // fcmpu cr6,f0,f9; bge; fmr f0,f9
        if (ctx.f0 > ctx.f10) ctx.f0 = ctx.f10;                               // fcmpu cr6,f0,f10; ble; fmr f0,f10
        Stfs(base, e + be::kAlpha, ctx.f0);                                   // stfs f0,104(r27)
        ctx.f0 = Fctiwz(ctx.f0);                                              // fctiwz f0,f0
        Stfiwx(base, e + be::kAlphaWord, ctx.f0);                             // addi r11,r27,92; stfiwx f0,0,r11
        for (uint32_t j = 0; S32(j) < S32(PPC_LOAD_U32(e + be::kParticles)); ++j) {  // lwz r11,116(r27); cmpw
            const uint32_t p = e + be::kParticle + pt::kSize * j;
            ctx.f1 = particle_list_steps::Length(ctx, base, motion);         // the length of the motion
            ctx.f13 = Lfs(base, prm + pp::kSize);                             // lfs f13,4(r28)
            ctx.f12 = LoadK(ctx, base, lb::kDriftTerm);                       // lis r11,-32254; lfs f12,10812(r11)
            ctx.f0 = Fmadds(ctx.f13, ctx.f1, ctx.f12);                        // fmadds f0,f13,f1,f12
            ctx.f12 = LoadK(ctx, base, lb::kDriftCap);                        // lis r11,-32254; lfs f12,10804(r11)
            if (ctx.f12 < ctx.f0) ctx.f0 = ctx.f12;                           // fcmpu cr6,f12,f0; bge; fmr f0,f12
            for (uint32_t k = 0; k < 12; k += 4) {
                ctx.f13 = Fmuls(Lfs(base, motion + k), ctx.f0);               // lfs f13,2800+k(r31); fmuls f13,f13,f0
                Stfs(base, p + pt::kVelocity + k, ctx.f13);                   // stfs f13,16+k(rP)
            }
            ctx.r11 = PPC_LOAD_U32(pl::kOneWord);                             // lis r11,-32256; lwz r11,2608(r11)
            PPC_STORE_U32(p + pt::kVelocity + pl::kW, U32(ctx.r11));          // stw r11,28(rP)
            for (uint32_t k = 0; k < 12; k += 4) {
                ctx.f13 = Lfs(base, p + pt::kVelocity + k);                   // lfs f13,16+k(rP)
                ctx.f12 = Lfs(base, p + pt::kPosition + k);                   // lfs f12,k(rP)
                Stfs(base, p + pt::kPosition + k, Fadds(ctx.f13, ctx.f12));   // fadds f12,f13,f12; stfs f12,k(rP)
            }
        }
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + lb::kCount);                     // lwz r9,104(r31)
        ctx.r30 = SignedRemainder(U32(ctx.r30 + 1), ctx.r9);                  // addi; divw; mullw; subf r30
        ctx.r29 = U32(ctx.r29 - 1);                                           // addi r29,r29,-1
    }
    close();
}
