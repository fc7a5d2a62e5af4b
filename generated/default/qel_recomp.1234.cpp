// Translated function: list C's tick: the age pass over the live entries
// (a life's end clears the entry's flag and advances first; every entry
// visited takes its faded, speed-scaled alpha plus a random 0 to 2), the
// newest point held on the list's position, and the chain pass pulling each
// older point to the speed's link length from the next newer one.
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
namespace lc = particle_lists::c;
namespace ce = particle_lists::c::entry;
namespace pp = particle_lists::params;
namespace frames = particle_lists::frames;
namespace sites = particle_lists::sites;

using namespace ppc_ops;
using particle_list_steps::UnsignedRemainder;
using title_word_loads::LoadK;

namespace {

static_assert(pl::fn::kRand == 0x82293568u);
// The link's difference vector in the frame.
constexpr uint32_t kLinkScratch = 96;
static_assert(frames::kCUpdateSlot + 8 <= kLinkScratch && kLinkScratch + 16 + 16 + 8 * frames::kCUpdateSaved <=
                                                               frames::kCUpdate);

uint32_t EntryAt(PPCContext& ctx, uint64_t index) {
    ctx.r11 = Mulli(index, lc::kEntrySize);                                   // mulli r11,rI,128
    return U32(ctx.r11 + ctx.r31 + lc::kEntries);                             // add r11,r11,r31; addi r11,r11,112
}

// The entry at r27 aged once, r28 the parameters: life down (not below 0),
// the end of its life (flag 0, first and live), the alpha and the draw.
void AgeEntry(PPCContext& ctx, uint8_t* base) {
    const uint32_t e = U32(ctx.r27), prm = U32(ctx.r28), list = U32(ctx.r31);
    ctx.r11 = PPC_LOAD_U32(e + ce::kLife);                                    // lwz r11,108(r27)
    ctx.r11 = U32(ctx.r11 - 1);                                               // addi r11,r11,-1
    if (S32(ctx.r11) < 0) ctx.r11 = 0;                                        // cmpwi r11,0; bge; li r11,0
    PPC_STORE_U32(e + ce::kLife, U32(ctx.r11));                               // stw r11,108(r27)
    if (S32(ctx.r11) <= 0) {                                                  // cmpwi r11,0; bgt
        ctx.r10 = 0;                                                          // li r10,0
        PPC_STORE_U32(e + ce::kLiveFlag, U32(ctx.r10));                       // stw r10,96(r27)
        ctx.r10 = PPC_LOAD_U32(list + lc::kFirst);                            // lwz r10,2688(r31)
        ctx.r9 = PPC_LOAD_U32(list + lc::kCount);                             // lwz r9,2700(r31)
        ctx.r10 = UnsignedRemainder(U32(ctx.r10 + 1), ctx.r9);                // addi; divwu; mullw; subf
        PPC_STORE_U32(list + lc::kFirst, U32(ctx.r10));                       // stw r10,2688(r31)
        ctx.r10 = PPC_LOAD_U32(list + lc::kLive);                             // lwz r10,2696(r31)
        PPC_STORE_U32(list + lc::kLive, U32(ctx.r10 - 1));                    // addi r10,r10,-1; stw r10,2696(r31)
    }
    const uint32_t slot = U32(ctx.r1 + frames::kCUpdateSlot);
    ctx.r7 = PPC_LOAD_U32(prm + pp::kFade);                                   // lwz r7,12(r28)
    ctx.f10 = Lfs(base, prm + pp::kAlpha);                                    // lfs f10,8(r28)
    if (U32(ctx.r11) < U32(ctx.r7)) {                                         // cmplw r11,r7; bge
        ctx.f12 = UnsignedWordToSingleThrough(base, slot, ctx.r7);            // clrldi; std; lfd; fcfid; frsp f12
        ctx.f13 = WordToSingleThrough(base, slot, ctx.r11);                   // extsw; std; lfd; fcfid; frsp f13
        ctx.f9 = LoadK(ctx, base, pl::kOneWord);                              // lis r11,-32256; lfs f9,2608(r11)
        ctx.f0 = Fmuls(ctx.f10, Fmuls(ctx.f13, Fdivs(ctx.f9, ctx.f12)));      // fdivs; fmuls; fmuls f0,f10,f0
    } else {
        ctx.f0 = ctx.f10;                                                     // fmr f0,f10
    }
    Stfs(base, e + ce::kAlpha, ctx.f0);                                       // stfs f0,104(r27)
    ctx.f9 = LoadK(ctx, base, pl::kZeroWord);                                 // lis r11,-32256; lfs f9,2612(r11)
    ctx.f0 = Lfs(base, e + ce::kAlpha);                                       // lfs f0,104(r27)
    if (ctx.f0 < ctx.f9) Stfs(base, e + ce::kAlpha, ctx.f9);                  // fcmpu; bge; stfs f9,104(r27)
    ctx.f0 = Lfs(base, e + ce::kAlpha);                                       // lfs f0,104(r27)
    if (ctx.f0 > ctx.f10) Stfs(base, e + ce::kAlpha, ctx.f10);                // fcmpu; ble; stfs f10,104(r27)
    ctx.f13 = Lfs(base, list + lc::kSpeed);                                   // lfs f13,2704(r31)
    ctx.f12 = LoadK(ctx, base, lc::kAlphaSpeedFactor);                        // lis r11,-32254; lfs f12,11248(r11)
    ctx.f13 = Fmuls(ctx.f13, ctx.f12);                                        // fmuls f13,f13,f12
    ctx.f12 = LoadK(ctx, base, pl::kOneWord);                                 // lis r11,-32256; lfs f12,2608(r11)
    if (ctx.f12 < ctx.f13) ctx.f13 = ctx.f12;                                 // fcmpu cr6,f12,f13; bge; fmr f13,f12
    ctx.f0 = Fmuls(Lfs(base, e + ce::kAlpha), ctx.f13);                       // lfs f0,104(r27); fmuls f0,f0,f13
    Stfs(base, e + ce::kAlpha, ctx.f0);                                       // stfs f0,104(r27)
    Call(ctx, base, &sub_82293568, sites::kCUpdateRand);                      // bl rand
    ctx.r11 = Divw(ctx.r3, 3);                                                // li r10,3; divw r11,r3,r10
    ctx.r11 = U32(ctx.r3 - Mullw(ctx.r11, 3));                                // mulli; subf r11,r11,r3
    ctx.f13 = WordToSingleThrough(base, slot, ctx.r11);                       // extsw; std; lfd; fcfid; frsp f13
    ctx.f0 = Fadds(Lfs(base, e + ce::kAlpha), ctx.f13);                       // lfs f0,104(r27); fadds f0,f0,f13
    Stfs(base, e + ce::kAlpha, ctx.f0);                                       // stfs f0,104(r27)
    ctx.f0 = Fctiwz(ctx.f0);                                                  // fctiwz f0,f0
    Stfiwx(base, e + ce::kAlphaWord, ctx.f0);                                 // addi r11,r27,92; stfiwx f0,0,r11
}

// One link: B (entry r26's point) pulled towards A (entry r27's) to the
// link length, unless the two coincide.
void PullLink(PPCContext& ctx, uint8_t* base) {
    const uint32_t a = U32(ctx.r27) + ce::kPoint, b = U32(ctx.r26) + ce::kPoint, list = U32(ctx.r31);
    const uint32_t d = U32(ctx.r1 + kLinkScratch);
    for (uint32_t k = 0; k < 12; k += 4) {
        ctx.f0 = Fsubs(Lfs(base, a + k), Lfs(base, b + k));                   // lfs; lfs; fsubs f0
        Stfs(base, d + k, ctx.f0);                                            // stfs f0,96+k(r1)
    }
    ctx.r11 = PPC_LOAD_U32(pl::kOneWord);                                     // lis r11,-32256; lwz r11,2608(r11)
    PPC_STORE_U32(d + pl::kW, U32(ctx.r11));                                  // stw r11,108(r1)
    ctx.f1 = particle_list_steps::Length(ctx, base, d);                       // the link's length
    if (ctx.f1 == 0.0) return;                                                // fcmpu cr6,f1,f0 (0.0); beq
    ctx.f13 = Lfs(base, list + lc::kSpeed);                                   // lfs f13,2704(r31)
    ctx.f12 = LoadK(ctx, base, lc::kLinkSpeedFactor);                         // lis r11,-32256; lfs f12,-30900(r11)
    ctx.f13 = Fmuls(ctx.f13, ctx.f12);                                        // fmuls f13,f13,f12
    ctx.f12 = Lfs(base, U32(ctx.r28) + pp::kSize);                            // lfs f12,4(r28)
    ctx.f0 = Fdivs(Fmuls(ctx.f12, ctx.f13), ctx.f1);                          // fmuls f0,f12,f13; fdivs f0,f0,f1
    Stfs(base, d + pl::kW, ctx.f0);                                           // stfs f0,108(r1)
    QEL_FP_FENCE();
    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[0], d);                                               // lvx v0,0,rD
    Vspltw(ctx.v[13], ctx.v[0], 3);                                           // vspltw v13,v0,3
    Vmulfp(ctx.v[0], ctx.v[13], ctx.v[0]);                                    // vmulfp v0,v13,v0
    PPC_STORE_V128(d, ctx.v[0]);                                              // stvx v0,0,rD
    QEL_FP_FENCE();
    EnterScalar(ctx);
    for (uint32_t k = 0; k < 12; k += 4) {
        ctx.f0 = Fsubs(Lfs(base, a + k), Lfs(base, d + k));                   // lfs; lfs; fsubs f0
        Stfs(base, b + k, ctx.f0);                                            // stfs f0,48+k(r26)
    }
    ctx.r11 = PPC_LOAD_U32(pl::kOneWord);                                     // lis r11,-32256; lwz r11,2608(r11)
    PPC_STORE_U32(b + pl::kW, U32(ctx.r11));                                  // stw r11,60(r26)
}

}  // namespace

// sub_8212C2F0 ParticlesC::Update(r3 list): nothing with no live entry.
// The age pass visits as many entries from first as were live at its start
// (one rand each, dying ones included); the newest point (next + count - 1)
// takes the list's position; then for live - 1 links from the newest
// towards the oldest each older point is pulled to S x speed x factor from
// the newer one. Indices unsigned. r31 the list, r30 the index, r29 the
// entries left, r28 the parameters, r27 the entry (a), r26 the older (b).
PPC_FUNC_IMPL(__imp__sub_8212C2F0) {
    guest_frames::Open(ctx, base, frames::kCUpdate, frames::kCUpdateSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    const uint32_t list = U32(ctx.r31);
    if (PPC_LOAD_U32(list + lc::kLive) != 0) {                                // lwz r11,2696(r31); cmpwi; beq
        ctx.r28 = PPC_LOAD_U32(list + lc::kParams);                           // lwz r28,108(r31)
        ctx.r29 = PPC_LOAD_U32(list + lc::kLive);                             // lwz r29,2696(r31)
        ctx.r30 = PPC_LOAD_U32(list + lc::kFirst);                            // lwz r30,2688(r31)
        while (S32(ctx.r29) > 0) {                                            // cmpwi r29,0; ble
            ctx.r27 = EntryAt(ctx, ctx.r30);                                  // mulli; add; addi r27
            AgeEntry(ctx, base);
            ctx.r9 = PPC_LOAD_U32(list + lc::kCount);                         // lwz r9,2700(r31)
            ctx.r30 = UnsignedRemainder(U32(ctx.r30 + 1), ctx.r9);            // addi; divwu; mullw; subf r30
            ctx.r29 = U32(ctx.r29 - 1);                                       // addi r29,r29,-1
        }
        ctx.r9 = PPC_LOAD_U32(list + lc::kCount);                             // lwz r9,2700(r31)
        ctx.r11 = PPC_LOAD_U32(list + lc::kNext);                             // lwz r11,2692(r31)
        ctx.r30 = UnsignedRemainder(U32(ctx.r11 + ctx.r9 - 1), ctx.r9);       // add; addi; divwu; mullw; subf
        ctx.r27 = EntryAt(ctx, ctx.r30);                                      // mulli; add; addi r27
        guest_frames::CopyWords(ctx, base, U32(ctx.r27) + ce::kPoint, list + lc::kPosition);  // 2672(r31) to 48(r27)
        ctx.r29 = U32(PPC_LOAD_U32(list + lc::kLive) - 1);                    // lwz r29,2696(r31); addi r29,r29,-1
        while (S32(ctx.r29) > 0) {                                            // cmpwi r29,0; ble
            ctx.r9 = PPC_LOAD_U32(list + lc::kCount);                         // lwz r9,2700(r31)
            ctx.r10 = UnsignedRemainder(U32(ctx.r30 + ctx.r9 - 1), ctx.r9);   // add; addi; divwu; mullw; subf
            ctx.r26 = EntryAt(ctx, ctx.r10);                                  // mulli; add; addi r26
            PullLink(ctx, base);
            ctx.r30 = ctx.r10;                                                // mr r30,r10
            ctx.r27 = ctx.r26;                                                // mr r27,r26
            ctx.r29 = U32(ctx.r29 - 1);                                       // addi r29,r29,-1
        }
    }
    guest_frames::Close(ctx, base, frames::kCUpdate, frames::kCUpdateSaved);
}
