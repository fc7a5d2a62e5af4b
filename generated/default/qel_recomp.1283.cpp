// Translated function: the sparks' draw for one camera pass: one quad per
// live spark into a sprite list in the draw's own frame (a camera-facing
// square for a square spark, a band from the spark back to its origin for
// a streak), recorded for the pass's layer even with no quad; and, while
// the streak is active, a second list of its 50 rays around the current
// streak point.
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
#include "records/overlay_sprites.h"
#include "records/particle_lists.h"
#include "records/sparks.h"
#include "title_word_loads.h"

namespace sp = sparks;
namespace se = sparks::entry;
namespace wl = overlay_sprites::world_sprites::list;
namespace frames = sparks::frames;
namespace sites = sparks::sites;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

static_assert(sp::fn::kLayerForPass == 0x82126630u && sp::fn::kRecordListIfShown == 0x821292B0u &&
              sp::fn::kSpriteListReset == 0x821298C0u);
// The sparks' list sits where the particle lists' draws keep theirs, so
// their opening and recording steps serve it.
static_assert(frames::kDrawList == particle_lists::frames::kDrawList);
static_assert(sp::kCameraPasses == particle_lists::kCameraPasses &&
              sp::kCameraPassSize == particle_lists::kCameraPassSize);
static_assert(frames::kDrawScratch + 16 <= frames::kDrawList &&
              frames::kDrawList + wl::kFullSize <= frames::kStreakList);

// d := a.yzx b.zxy - a.zxy b.yzx lane by lane (the cross product; w a.w b.w
// - a.w b.w), in the vector unit (v3, v4 and v6 scratch).
void Cross(PPCContext& ctx, PPCVRegister& d, const PPCVRegister& a, const PPCVRegister& b) {
    constexpr uint32_t kZxy = 0x87, kYzx = 0x63;                              // (2, 0, 1, 3), (1, 2, 0, 3)
    Vpermwi(ctx.v[3], a, kYzx);                                               // vpermwi128 v3,vA,0x63
    Vpermwi(ctx.v[4], b, kZxy);                                               // vpermwi128 v4,vB,0x87
    Vmulfp(d, ctx.v[3], ctx.v[4]);                                            // vmulfp vD,v3,v4
    Vpermwi(ctx.v[3], a, kZxy);                                               // vpermwi128 v3,vA,0x87
    Vpermwi(ctx.v[4], b, kYzx);                                               // vpermwi128 v4,vB,0x63
    Vmulfp(ctx.v[6], ctx.v[3], ctx.v[4]);                                     // vmulfp v6,v3,v4
    Vsubfp(d, d, ctx.v[6]);                                                   // vsubfp vD,vD,v6
}

// The axes of the entry at `e` from the pass's direction D: kept when |D|
// is ZERO; else R = D x (ZERO, ONE, ZERO, ZERO), +0 = R (s, s, s, ZERO) with
// s = size / |R|, T = +0 x D, +16 = T (t, t, t, ZERO) with t = size / |T|.
void StoreAxes(PPCContext& ctx, uint8_t* base, uint32_t pass, uint32_t e, uint32_t scratch) {
    if (particle_list_steps::Length(ctx, base, pass + sp::kCameraVector) == Lfs(base, sp::kZeroWord)) return;
    const uint32_t zero = PPC_LOAD_U32(sp::kZeroWord), one = PPC_LOAD_U32(sp::kOneWord);
    QEL_FP_FENCE();
    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[1], pass + sp::kCameraVector);                        // lvx v1,0,rD
    for (int k = 0; k < 4; ++k) VSetWord(ctx.v[2], k, k == 1 ? one : zero);   // Y: lvx v2 of the constants
    Cross(ctx, ctx.v[5], ctx.v[1], ctx.v[2]);                                 // R
    particle_list_steps::StoreScaledAxis(ctx, base, ctx.v[5], e + se::kSize, scratch, e + se::kRight);
    Cross(ctx, ctx.v[8], ctx.v[5], ctx.v[1]);                                 // T
    particle_list_steps::StoreScaledAxis(ctx, base, ctx.v[8], e + se::kSize, scratch, e + se::kUp);
    QEL_FP_FENCE();
    EnterScalar(ctx);
}

// k a: the float times k in double, rounded (fmul; frsp).
double TimesK(uint8_t* base, uint32_t at) { return Frsp(Fmul(Lfs(base, at), Lfs(base, sp::kSizeRatio))); }

// The four words at `from` into corner c of quad n.
void CopyCorner(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t n, uint32_t c, uint32_t from) {
    guest_frames::CopyWords(ctx, base, list + wl::Corner(n, c), from);        // lwz x4; stw x4
}

// Quad n of the sparks' list for the entry at `e` (f12 ONE): a square
// around the position, P0.w and P2.w the words in r6 and r5; or a band
// from the position (P0, P1 = P0 + T) to the origin (P2, P3 = P2 + R),
// whose P0.w and P2.w go to r6 and r5. The entry's colour on each corner,
// word A 4, word B 0.
void StoreSparkQuad(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t n, uint32_t e) {
    ctx.f12 = LoadK(ctx, base, sp::kOneWord);                                 // lis r11,-32256; lfs f12,2608(r11)
    if (PPC_LOAD_U32(e + se::kKind) == 0) {                                   // lwz r11,128(rE); cmpwi; bne
        for (uint32_t k = 0; k < 12; k += 4) {
            const double p = Lfs(base, e + se::kPosition + k);                // lfs f0,48+k(rE)
            const double rk = TimesK(base, e + se::kRight + k);               // lfs; fmul; frsp f11
            const double tk = TimesK(base, e + se::kUp + k);                  // lfs; fmul; frsp f10
            const double t = Lfs(base, e + se::kUp + k);                      // lfs f9,16+k(rE)
            const double c0 = Fsubs(Fsubs(p, rk), tk);                        // fsubs f8,f0,f11; fsubs f8,f8,f10
            const double c1 = Fsubs(Fadds(p, rk), tk);                        // fadds f7,f0,f11; fsubs f7,f7,f10
            Stfs(base, list + wl::Corner(n, 0) + k, c0);                      // stfs f8
            Stfs(base, list + wl::Corner(n, 1) + k, c1);                      // stfs f7
            Stfs(base, list + wl::Corner(n, 2) + k, Fadds(c0, t));            // fadds f8,f8,f9; stfs
            Stfs(base, list + wl::Corner(n, 3) + k, Fadds(c1, t));            // fadds f7,f7,f9; stfs
        }
        PPC_STORE_U32(list + wl::Corner(n, 0) + sp::kW, U32(ctx.r6));         // stw r6
        Stfs(base, list + wl::Corner(n, 1) + sp::kW, ctx.f12);                // stfs f12
        PPC_STORE_U32(list + wl::Corner(n, 2) + sp::kW, U32(ctx.r5));         // stw r5
        Stfs(base, list + wl::Corner(n, 3) + sp::kW, ctx.f12);                // stfs f12
    } else {
        CopyCorner(ctx, base, list, n, 0, e + se::kPosition);
        CopyCorner(ctx, base, list, n, 2, e + se::kOrigin);
        for (uint32_t k = 0; k < 12; k += 4) {
            ctx.f0 = Fadds(Lfs(base, e + se::kPosition + k), Lfs(base, e + se::kUp + k));  // lfs; lfs; fadds
            Stfs(base, list + wl::Corner(n, 1) + k, ctx.f0);                  // stfs f0
            ctx.f0 = Fadds(Lfs(base, e + se::kOrigin + k), Lfs(base, e + se::kRight + k));  // lfs; lfs; fadds
            Stfs(base, list + wl::Corner(n, 3) + k, ctx.f0);                  // stfs f0
        }
        Stfs(base, list + wl::Corner(n, 1) + sp::kW, ctx.f12);                // stfs f12
        Stfs(base, list + wl::Corner(n, 3) + sp::kW, ctx.f12);                // stfs f12
        ctx.r6 = PPC_LOAD_U32(list + wl::Corner(n, 0) + sp::kW);              // the w words the next square takes
        ctx.r5 = PPC_LOAD_U32(list + wl::Corner(n, 2) + sp::kW);
    }
    for (uint32_t c = 0; c < wl::kCornersPerQuad; ++c) {
        for (uint32_t k = 0; k < 16; k += 4) {
            PPC_STORE_U32(list + wl::Colour(n, c) + k, PPC_LOAD_U32(e + se::kRed + k));  // lwz; stw
        }
    }
    PPC_STORE_U32(list + wl::Mirror(n), sp::kQuadWordA);                      // li r11,4; stw
    PPC_STORE_U32(list + wl::Cell(n), 0u);                                    // li r11,0; stw
}

// The streak's list at r1+68272: reset, mode 4, no quads, the texture; the
// 50 rays from the current point c (P0 c, P1 c + k R0, P2 c + J_j, P3 P1 +
// k R0, w ONE but P0's), R0 the right axis of entry first, white opaque at
// the point and reddish translucent at the tip, word B entry first's +132.
uint32_t StoreStreakList(PPCContext& ctx, uint8_t* base) {
    const uint32_t s = U32(ctx.r31), list = U32(ctx.r1 + frames::kStreakList);
    ctx.r3 = list;                                                            // addi r3,r1,68272
    Call(ctx, base, &sub_821298C0, sites::kDrawStreakReset);                  // bl SpriteList::Reset2000
    PPC_STORE_U32(list + wl::kBlend, sp::kStreakMode);                        // li r11,4; stw
    ctx.r27 = 0;                                                              // li r27,0
    PPC_STORE_U32(list + wl::kCount, U32(ctx.r27));                           // stw r27
    ctx.r11 = PPC_LOAD_U32(s + sp::kTexture);                                 // lwz r11,108(r31)
    PPC_STORE_U32(list + wl::kTexture, PPC_LOAD_U32(U32(ctx.r11)));           // lwz r11,0(r11); stw
    const uint32_t c = s + sp::kCurrent;
    ctx.r28 = PPC_LOAD_U32(s + sp::kFirst);                                   // lwz r28,28932(r31)
    const uint32_t first = U32(Mulli(ctx.r28, se::kSizeOf) + ctx.r31 + sp::kEntries);  // mulli; add; addi
    ctx.r7 = PPC_LOAD_U32(first + se::kWord132);                              // lwz r7,132(rF)
    ctx.f12 = LoadK(ctx, base, sp::kOneWord);                                 // lis r11,-32256; lfs f12,2608(r11)
    for (uint32_t j = 0; j < sp::kRayCount; ++j) {
        CopyCorner(ctx, base, list, j, 0, c);
        for (uint32_t k = 0; k < 12; k += 4) {
            const double rk = TimesK(base, first + se::kRight + k);           // lfs; fmul; frsp f11
            const double cc = Lfs(base, c + k);                               // lfs f0,29008+k(r31)
            const double p1 = Fadds(cc, rk);                                  // fadds f10,f0,f11
            Stfs(base, list + wl::Corner(j, 1) + k, p1);                      // stfs f10
            Stfs(base, list + wl::Corner(j, 2) + k, Fadds(cc, Lfs(base, s + sp::Ray(j) + k)));  // lfs; fadds; stfs
            Stfs(base, list + wl::Corner(j, 3) + k, Fadds(p1, rk));           // fadds f10,f10,f11; stfs
        }
        for (uint32_t corner = 1; corner < wl::kCornersPerQuad; ++corner) {
            Stfs(base, list + wl::Corner(j, corner) + sp::kW, ctx.f12);       // stfs f12
        }
        for (uint32_t corner = 0; corner < wl::kCornersPerQuad; ++corner) {
            const uint32_t* colour = corner < 2 ? sp::kRayNear : sp::kRayFar;
            for (uint32_t k = 0; k < 4; ++k) PPC_STORE_U32(list + wl::Colour(j, corner) + 4 * k, colour[k]);  // li; stw
        }
        PPC_STORE_U32(list + wl::Mirror(j), sp::kQuadWordA);                  // li r11,4; stw
        PPC_STORE_U32(list + wl::Cell(j), U32(ctx.r7));                       // stw r7
    }
    ctx.r27 = sp::kRayCount;                                                  // li r27,50
    return list;
}

}  // namespace

// sub_8212DFB8 Sparks::Draw(r3 sparks, r4 pass index): the pass record and
// its direction; the sparks' list opened (SpriteList::Reset2000, mode 2, no
// quads, the texture word); the ring visited from first while the entries
// visited are below live (read each time; after capacity - 1 comes 0):
// each entry with its live flag set gets its axes and one quad, at most 500;
// the list recorded with the pass's layer even with no quad; then, while
// the streak is active, the streak's list of 50 rays recorded the same way.
// r31 the sparks, r30 the pass record, r29 the pass index, r28 the index,
// r27 the quads, r26 the entries visited; r6 and r5 the w words a square
// takes from the last band.
PPC_FUNC_IMPL(__imp__sub_8212DFB8) {
    guest_frames::Open(ctx, base, frames::kDraw, frames::kDrawSaved);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r29 = ctx.r4;                                                         // mr r29,r4
    ctx.r30 = particle_list_steps::CameraPass(ctx, ctx.r29);                  // mulli; lis; addi; add r30
    const uint32_t s = U32(ctx.r31);
    const uint32_t list = particle_list_steps::OpenDrawList(ctx, base, sp::kTexture, sp::kSparksMode, sites::kDrawReset);
    ctx.r6 = PPC_LOAD_U32(sp::kOneWord);                                      // lis r11,-32256; lwz r6,2608(r11)
    ctx.r5 = ctx.r6;                                                          // mr r5,r6
    ctx.r28 = PPC_LOAD_U32(s + sp::kFirst);                                   // lwz r28,28932(r31)
    ctx.r26 = 0;                                                              // li r26,0
    const uint32_t scratch = U32(ctx.r1 + frames::kDrawScratch);
    while (S32(ctx.r26) < S32(PPC_LOAD_U32(s + sp::kLive))) {                 // lwz r11,28940(r31); cmpw r26,r11; bge
        const uint32_t e = U32(Mulli(ctx.r28, se::kSizeOf) + ctx.r31 + sp::kEntries);  // mulli; add; addi
        if (PPC_LOAD_U32(e + se::kLiveFlag) != 0) {                           // lwz r11,96(rE); cmpwi; beq
            StoreAxes(ctx, base, U32(ctx.r30), e, scratch);
            StoreSparkQuad(ctx, base, list, U32(ctx.r27), e);
            ctx.r27 = U32(ctx.r27 + 1);                                       // addi r27,r27,1
            if (S32(ctx.r27) >= static_cast<int32_t>(wl::kMostQuads)) break;  // cmpwi r27,500; bge
        }
        ctx.r28 = U32(ctx.r28 + 1);                                           // addi r28,r28,1
        ctx.r11 = PPC_LOAD_U32(s + sp::kCapacity);                            // lwz r11,104(r31)
        if (S32(ctx.r28) >= S32(ctx.r11)) ctx.r28 = 0;                        // cmpw r28,r11; blt; li r28,0
        ctx.r26 = U32(ctx.r26 + 1);                                           // addi r26,r26,1
    }
    particle_list_steps::RecordDrawList(ctx, base, list, sites::kDrawLayer, sites::kDrawRecord);
    if (PPC_LOAD_U32(s + sp::kActive) != 0) {                                 // lwz r11,28976(r31); cmplwi; beq
        const uint32_t streak = StoreStreakList(ctx, base);
        particle_list_steps::RecordDrawList(ctx, base, streak, sites::kDrawStreakLayer, sites::kDrawStreakRecord);
    }
    guest_frames::Close(ctx, base, frames::kDraw, frames::kDrawSaved);
}
