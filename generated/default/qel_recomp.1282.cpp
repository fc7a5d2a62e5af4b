// Translated functions: the sparks' tick (every live spark aged, faded over
// its last ticks, its band offset taken and moved; a spark whose life runs
// out dropped from the front of the ring, still faded and moved once more)
// and the streak's update (the spread from the speed, the streak's points,
// its 50 ray offsets drawn while it is active, loose streaks' origins
// moved, tethered ones cut loose past their tether or by a 1-in-10 draw).
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/sparks.h).
#include <cstdint>

#include "guest_frames.h"
#include "particle_list_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/sparks.h"
#include "title_word_loads.h"

namespace sp = sparks;
namespace se = sparks::entry;
namespace spp = sparks::params;
namespace frames = sparks::frames;
namespace sites = sparks::sites;

using namespace ppc_ops;
using particle_list_steps::SignedRemainder;
using particle_list_steps::StoreResetVector;
using title_word_loads::LoadK;

namespace {

static_assert(sp::fn::kRandomRange == 0x8211F118u && sp::fn::kRand == 0x82293568u);

// The entry of index `index` of the sparks at r31 (mulli; add; addi).
uint32_t EntryAt(PPCContext& ctx, uint64_t index) {
    ctx.r11 = Mulli(index, se::kSizeOf);                                      // mulli r11,rI,144
    return U32(ctx.r11 + ctx.r31 + sp::kEntries);                             // add r11,r11,r31; addi r11,r11,128
}

// to := to + by in all four lanes, in the vector unit.
void AddLanes(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t by) {
    QEL_FP_FENCE();
    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[0], to);                                              // lvx v0,0,rT
    PPC_LOAD_V128(ctx.v[13], by);                                             // lvx v13,0,rB
    Vaddfp(ctx.v[0], ctx.v[0], ctx.v[13]);                                    // vaddfp v0,v0,v13
    PPC_STORE_V128(to, ctx.v[0]);                                             // stvx v0,0,rT
    QEL_FP_FENCE();
    EnterScalar(ctx);
}

// out := a - b in x, y and z, scalar.
void StoreDifference(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    for (uint32_t k = 0; k < 12; k += 4) {
        ctx.f0 = Fsubs(Lfs(base, a + k), Lfs(base, b + k));                   // lfs f0; lfs f13; fsubs f0,f0,f13
        Stfs(base, out + k, ctx.f0);                                          // stfs f0,k(rO)
    }
}

// A tethered spark of the entry at r27 under an active streak: cut loose
// when its band is longer than its tether, else its origin the anchor;
// then the 1-in-10 draw, and the offset origin - position.
void Tether(PPCContext& ctx, uint8_t* base) {
    const uint32_t e = U32(ctx.r27), band = U32(ctx.r1) + frames::kStreakBand;
    QEL_FP_FENCE();
    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[0], e + se::kPosition);                               // lvx v0,0,rP
    PPC_LOAD_V128(ctx.v[13], e + se::kOrigin);                                // lvx v13,0,rO
    Vsubfp(ctx.v[0], ctx.v[0], ctx.v[13]);                                    // vsubfp v0,v0,v13
    PPC_STORE_V128(band, ctx.v[0]);                                           // stvx v0,0,rB
    QEL_FP_FENCE();
    EnterScalar(ctx);
    ctx.f13 = particle_list_steps::Length(ctx, base, band);                   // the band's length
    ctx.f12 = Lfs(base, e + se::kTether);                                     // lfs f12,136(r27)
    if (ctx.f13 > ctx.f12) {                                                  // fcmpu cr6,f13,f12; ble
        ctx.r11 = 2;                                                          // li r11,2
        PPC_STORE_U32(e + se::kKind, U32(ctx.r11));                           // stw r11,128(r27)
    } else {
        guest_frames::CopyWords(ctx, base, e + se::kOrigin, U32(ctx.r1) + frames::kStreakAnchor);  // 80(r1) to 64(r27)
    }
    Call(ctx, base, &sub_82293568, sites::kStreakCut);                        // bl rand
    ctx.r11 = Divw(ctx.r3, 10);                                               // li r10,10; divw r11,r3,r10
    ctx.r11 = U32(ctx.r3 - Mullw(ctx.r11, 10));                               // mulli; subf r11,r11,r3
    if (U32(ctx.r11) == 0) {                                                  // cmpwi r11,0; bne
        ctx.r11 = 2;                                                          // li r11,2
        PPC_STORE_U32(e + se::kKind, U32(ctx.r11));                           // stw r11,128(r27)
    }
    StoreDifference(ctx, base, e + se::kOffset, e + se::kOrigin, e + se::kPosition);
}

}  // namespace

// sub_8212DDC8 Sparks::Update(r3 sparks): nothing while live <= 0. Else n =
// live entries from first (the index advancing by the guest's remainder by
// the capacity): life - 1 (not below 0); at life <= 0 the live flag 0, first
// advanced, live - 1; the fade (the settings' fade x (life x ONE / fade
// ticks) while the fade ticks exceed the life, unsigned) clamped to ZERO and
// the settings' fade, with its word; the offset position - origin; the
// position + the velocity. r31 the sparks, r30 the index, r29 the entries
// left, r28 the settings, r27 the entry; the conversions through r1+80.
PPC_FUNC_IMPL(__imp__sub_8212DDC8) {
    guest_frames::Open(ctx, base, frames::kUpdate, frames::kUpdateSaved);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    const uint32_t s = U32(ctx.r31);
    ctx.r29 = PPC_LOAD_U32(s + sp::kLive);                                    // lwz r29,28940(r31)
    if (S32(ctx.r29) <= 0) {                                                  // cmpwi r29,0; ble
        guest_frames::Close(ctx, base, frames::kUpdate, frames::kUpdateSaved);
        return;
    }
    ctx.r30 = PPC_LOAD_U32(s + sp::kFirst);                                   // lwz r30,28932(r31)
    ctx.r28 = PPC_LOAD_U32(s + sp::kParams);                                  // lwz r28,112(r31)
    const uint32_t slot = U32(ctx.r1 + frames::kUpdateSlot);
    do {
        ctx.r27 = EntryAt(ctx, ctx.r30);                                      // mulli; add; addi r27
        const uint32_t e = U32(ctx.r27), prm = U32(ctx.r28);
        ctx.r11 = PPC_LOAD_U32(e + se::kLife);                                // lwz r11,108(r27)
        ctx.r11 = U32(ctx.r11 - 1);                                           // addi r11,r11,-1
        if (S32(ctx.r11) < 0) ctx.r11 = 0;                                    // cmpwi r11,0; bge; li r11,0
        PPC_STORE_U32(e + se::kLife, U32(ctx.r11));                           // stw r11,108(r27)
        if (S32(ctx.r11) <= 0) {                                              // cmpwi r11,0; bgt
            ctx.r10 = 0;                                                      // li r10,0
            PPC_STORE_U32(e + se::kLiveFlag, U32(ctx.r10));                   // stw r10,96(r27)
            ctx.r10 = PPC_LOAD_U32(s + sp::kFirst);                           // lwz r10,28932(r31)
            ctx.r9 = PPC_LOAD_U32(s + sp::kCapacity);                         // lwz r9,104(r31)
            ctx.r10 = SignedRemainder(U32(ctx.r10 + 1), ctx.r9);              // addi; divw; mullw; subf
            PPC_STORE_U32(s + sp::kFirst, U32(ctx.r10));                      // stw r10,28932(r31)
            ctx.r10 = PPC_LOAD_U32(s + sp::kLive);                            // lwz r10,28940(r31)
            PPC_STORE_U32(s + sp::kLive, U32(ctx.r10 - 1));                   // addi r10,r10,-1; stw
            ctx.r11 = PPC_LOAD_U32(e + se::kLife);                            // lwz r11,108(r27)
        }
        ctx.r7 = PPC_LOAD_U32(prm + spp::kFadeTicks);                         // lwz r7,12(r28)
        ctx.f10 = Lfs(base, prm + spp::kFade);                                // lfs f10,8(r28)
        if (U32(ctx.r7) > U32(ctx.r11)) {                                     // cmplw r7,r11; ble
            ctx.f13 = WordToSingleThrough(base, slot, ctx.r11);               // extsw; std; lfd; fcfid; frsp f13
            ctx.f12 = UnsignedWordToSingleThrough(base, slot, ctx.r7);        // clrldi; std; lfd; fcfid; frsp f12
            ctx.f9 = LoadK(ctx, base, sp::kOneWord);                          // lis r11,-32256; lfs f9,2608(r11)
            ctx.f0 = Fmuls(ctx.f10, Fmuls(ctx.f13, Fdivs(ctx.f9, ctx.f12)));  // fdivs; fmuls; fmuls f0
        } else {
            ctx.f0 = ctx.f10;                                                 // fmr f0,f10
        }
        ctx.f9 = LoadK(ctx, base, sp::kZeroWord);                             // lis r11,-32256; lfs f9,2612(r11)
        if (ctx.f0 < ctx.f9) ctx.f0 = ctx.f9;                                 // fcmpu cr6,f0,f9; bge; fmr f0,f9
        if (ctx.f0 > ctx.f10) ctx.f0 = ctx.f10;                               // fcmpu cr6,f0,f10; ble; fmr f0,f10
        Stfs(base, e + se::kFade, ctx.f0);                                    // stfs f0,104(r27)
        ctx.f0 = Fctiwz(ctx.f0);                                              // fctiwz f0,f0
        Stfiwx(base, e + se::kAlphaWord, ctx.f0);                             // addi r11,r27,92; stfiwx f0,0,r11
        StoreDifference(ctx, base, e + se::kOffset, e + se::kPosition, e + se::kOrigin);
        for (uint32_t k = 0; k < 12; k += 4) {
            ctx.f0 = Fadds(Lfs(base, e + se::kPosition + k), Lfs(base, e + se::kVelocity + k));  // lfs; lfs; fadds
            Stfs(base, e + se::kPosition + k, ctx.f0);                        // stfs f0,48+k(r27)
        }
        ctx.r9 = PPC_LOAD_U32(s + sp::kCapacity);                             // lwz r9,104(r31)
        ctx.r30 = SignedRemainder(U32(ctx.r30 + 1), ctx.r9);                  // addi; divw; mullw; subf r30
        ctx.r29 = U32(ctx.r29 - 1);                                           // addi r29,r29,-1
    } while (S32(ctx.r29) > 0);                                               // cmpwi r29,0; bgt
    guest_frames::Close(ctx, base, frames::kUpdate, frames::kUpdateSaved);
}

// sub_8212E660 Sparks::UpdateStreak(r3 sparks, f1 speed, r4 r5 the anchor by
// value, r6 active, r8 mode): the spread (speed x [0x820029E4] in double,
// rounded, raised to the low bound, else capped at the high one); the last
// position the anchor, the active word, the idle count + 1; while active the
// previous point the current one, the current the anchor; from the third
// idle call on the previous point the current one; the 50 offsets (ZERO,
// ZERO, ZERO, ONE) while inactive, else the idle count 0 and 150 draws in
// [-spread, spread] x the scale ([0x820035B0] in mode 1, else ONE); then
// the live sparks from first (live read at each step; after capacity - 1
// comes 0): loose streaks' origins and, inactive, tethered ones' moved by
// their velocity; active, tethered ones through the tether test. r31 the
// sparks, r30 the index, r29 the sparks visited, r28 the offset's word, r27
// active and then the entry, r26 the mode; f31 the spread, f30 the scale.
// The anchor at r1+80, the band at r1+96.
PPC_FUNC_IMPL(__imp__sub_8212E660) {
    guest_frames::Open(ctx, base, frames::kStreak, frames::kStreakSaved, frames::kStreakSavedFloats);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r27 = ctx.r6;                                                         // mr r27,r6
    ctx.r26 = ctx.r8;                                                         // mr r26,r8
    const uint32_t s = U32(ctx.r31), anchor = U32(ctx.r1) + frames::kStreakAnchor;
    PPC_STORE_U64(anchor + 0, ctx.r4);                                        // std r4,80(r1)
    PPC_STORE_U64(anchor + 8, ctx.r5);                                        // std r5,88(r1)
    ctx.f0 = LoadK(ctx, base, sp::kSpreadPerSpeed);                           // lis r11,-32254; lfs f0,10724(r11)
    ctx.f31 = Frsp(Fmul(ctx.f1, ctx.f0));                                     // fmul f0,f1,f0; frsp f31,f0
    ctx.f13 = LoadK(ctx, base, sp::kSpreadLow);                               // lis r11,-32254; lfs f13,8124(r11)
    if (ctx.f31 < ctx.f13) {                                                  // fcmpu cr6,f31,f13; bge
        ctx.f31 = ctx.f13;                                                    // fmr f31,f13
    } else {
        ctx.f13 = LoadK(ctx, base, sp::kSpreadHigh);                          // lis r11,-32254; lfs f13,11344(r11)
        if (ctx.f31 > ctx.f13) ctx.f31 = ctx.f13;                             // fcmpu cr6,f31,f13; ble; fmr f31,f13
    }
    Stfs(base, s + sp::kSpread, ctx.f31);                                     // stfs f31,28944(r31)
    guest_frames::CopyWords(ctx, base, s + sp::kLast, anchor);                // 80(r1) to 28960(r31)
    PPC_STORE_U32(s + sp::kActive, U32(ctx.r27));                             // stw r27,28976(r31)
    ctx.r11 = PPC_LOAD_U32(s + sp::kIdle);                                    // lwz r11,28928(r31)
    ctx.r11 = U32(ctx.r11 + 1);                                               // addi r11,r11,1
    PPC_STORE_U32(s + sp::kIdle, U32(ctx.r11));                               // stw r11,28928(r31)
    if (U32(ctx.r27) != 0) {                                                  // cmplwi r27,0; beq
        guest_frames::CopyWords(ctx, base, s + sp::kPrevious, s + sp::kCurrent);  // 29008 to 28992
        guest_frames::CopyWords(ctx, base, s + sp::kCurrent, anchor);         // 80(r1) to 29008(r31)
    }
    ctx.r11 = PPC_LOAD_U32(s + sp::kIdle);                                    // lwz r11,28928(r31)
    if (S32(ctx.r11) >= 3) {                                                  // cmpwi r11,3; blt
        guest_frames::CopyWords(ctx, base, s + sp::kPrevious, s + sp::kCurrent);  // 29008 to 28992
    }
    if (U32(ctx.r26) == 1) {                                                  // cmpwi r26,1; bne
        ctx.f30 = LoadK(ctx, base, sp::kModeOneScale);                        // lis r11,-32253; lfs f30,13744(r11)
    } else {
        ctx.f30 = LoadK(ctx, base, sp::kOneWord);                             // lis r11,-32256; lfs f30,2608(r11)
    }
    if (PPC_LOAD_U32(s + sp::kActive) == 0) {                                 // lwz r11,28976(r31); cmplwi; bne
        ctx.f0 = LoadK(ctx, base, sp::kZeroWord);                             // lis r11,-32256; lfs f0,2612(r11)
        ctx.f13 = LoadK(ctx, base, sp::kOneWord);                             // lfs f13,2608(r11)
        for (uint32_t k = 0; k < sp::kRayCount; ++k) StoreResetVector(ctx, base, s + sp::Ray(k));  // stfs at 29024+16k
    } else {
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(s + sp::kIdle, U32(ctx.r11));                           // stw r11,28928(r31)
        ctx.r28 = U32(ctx.r31 + sp::kRays);                                   // addi r28,r31,29024
        for (uint32_t k = 0; k < sp::kRayCount * 3; ++k) {
            ctx.f1 = Fneg(ctx.f31);                                           // fneg f1,f31
            ctx.f2 = ctx.f31;                                                 // fmr f2,f31
            Call(ctx, base, &sub_8211F118, sites::kStreakRay);                // bl RandomRange
            ctx.f0 = Fmuls(ctx.f1, ctx.f30);                                  // fmuls f0,f1,f30
            Stfs(base, U32(ctx.r28), ctx.f0);                                 // stfs f0,0(r28)
            ctx.r28 = U32(ctx.r28 + (k % 3 == 2 ? 8 : 4));                    // addi r28,r28,4 (8 past z)
        }
    }
    ctx.r30 = PPC_LOAD_U32(s + sp::kFirst);                                   // lwz r30,28932(r31)
    ctx.r29 = 0;                                                              // li r29,0
    while (S32(ctx.r29) < S32(PPC_LOAD_U32(s + sp::kLive))) {                 // lwz r11,28940(r31); cmpw r29,r11; bge
        ctx.r27 = EntryAt(ctx, ctx.r30);                                      // mulli; add; addi r27
        const uint32_t e = U32(ctx.r27);
        if (PPC_LOAD_U32(e + se::kKind) == 2) AddLanes(ctx, base, e + se::kOrigin, e + se::kVelocity);
        if (PPC_LOAD_U32(e + se::kKind) == 1) {                               // lwz r11,128(r27); cmpwi r11,1; bne
            if (PPC_LOAD_U32(s + sp::kActive) == 0) {                         // lwz r10,28976(r31); cmplwi; bne
                AddLanes(ctx, base, e + se::kOrigin, e + se::kVelocity);
            } else {
                Tether(ctx, base);
            }
        }
        ctx.r30 = U32(ctx.r30 + 1);                                           // addi r30,r30,1
        ctx.r11 = PPC_LOAD_U32(s + sp::kCapacity);                            // lwz r11,104(r31)
        if (S32(ctx.r30) >= S32(ctx.r11)) ctx.r30 = 0;                        // cmpw r30,r11; blt; li r30,0
        ctx.r29 = U32(ctx.r29 + 1);                                           // addi r29,r29,1
    }
    guest_frames::Close(ctx, base, frames::kStreak, frames::kStreakSaved, frames::kStreakSavedFloats);
}
