// Translated functions: the model sprite's five sprite builders, run by its
// record for the camera pass it stored at +400: the bursts of 20 and 30
// ticks (one quad, or five and three along the axis), the sparkle (one quad
// while it is visible), the pulse (one quad or five) and the trail (its own
// quad and nine fading ones at its points). Each resets the four-corner list
// in its frame, fills it quad by quad and hands it to
// WorldSprites::RecordIfShown with the pass record and the pass's layer.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/overlay_sprites.h).
#include <bit>
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "sprite_list_steps.h"
#include "title_word_loads.h"

namespace os = overlay_sprites;
namespace ms = overlay_sprites::model_sprite;
namespace sl = overlay_sprites::sprite_list;
namespace cam = overlay_sprites::camera;
namespace bd = overlay_sprites::model_sprite::builders;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

static_assert(os::fn::kSpriteListReset == 0x8211EB60u && os::fn::kCameraPassLayer == 0x82126630u);
static_assert(os::fn::kRecordIfShown == 0x82129298u);
static_assert(Built(cam::kPasses) == cam::kPasses && Built(bd::kSparkleColour) == bd::kSparkleColour &&
              Built(bd::kSparkleColourKind4) == bd::kSparkleColourKind4);

struct Frame {
    uint32_t size;
    unsigned saved;
};
constexpr Frame kSparkleFrame{bd::kSparkleFrame, bd::kSparkleSaved};
constexpr Frame kBurstFrame{bd::kBurstFrame, bd::kBurstSaved};
constexpr Frame kPulseFrame{bd::kPulseFrame, bd::kPulseSaved};
constexpr Frame kTrailFrame{bd::kTrailFrame, bd::kTrailSaved};

// The list in the frame (addi r3,r1,80).
uint32_t List(const PPCContext& ctx) { return U32(ctx.r1 + bd::kList); }

void Close(PPCContext& ctx, uint8_t* base, const Frame& f) { guest_frames::Close(ctx, base, f.size, f.saved); }

// The prologue, and the sprite into r31.
void Open(PPCContext& ctx, uint8_t* base, const Frame& f) {
    guest_frames::Open(ctx, base, f.size, f.saved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
}

// Whether the sprite's word at `word` (shown, the sparkle's visible) is set;
// when it is 0 the frame is closed again for the return.
bool Set(PPCContext& ctx, uint8_t* base, const Frame& f, uint32_t word) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + word);                              // lwz r11,word(r31)
    if (U32(ctx.r11) != 0) return true;                                       // cmpwi cr6,r11,0; beq cr6
    Close(ctx, base, f);
    return false;
}

// The start every builder shares: the pass's layer into r29 and its record
// (0x826BAC00 + 592 x the pass index at +400) into r30, the list reset, the
// texture of the slot that the word at `index_word` names, blend selector 2.
void StartList(PPCContext& ctx, uint8_t* base, const bd::Sites& sites, uint32_t index_word) {
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + ms::kPassIndex);                     // lwz r4,400(r31)
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    Call(ctx, base, &sub_82126630, sites.layer);                              // bl CameraPassLayer
    ctx.r29 = ctx.r3;                                                         // mr r29,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ms::kPassIndex);                    // lwz r11,400(r31)
    ctx.r11 = Mulli(ctx.r11, cam::kPassSize);                                 // mulli r11,r11,592
    ctx.r10 = Lis(cam::kPasses);                                              // lis r10,-32149
    ctx.r10 = Join(ctx.r10, Low(cam::kPasses));                               // addi r10,r10,-21504
    ctx.r30 = U32(ctx.r11 + ctx.r10);                                         // add r30,r11,r10
    ctx.r3 = List(ctx);                                                       // addi r3,r1,80
    Call(ctx, base, &sub_8211EB60, sites.reset);                              // bl SpriteList::Reset
    sprite_list_steps::StoreTexture(ctx, base, List(ctx), U32(ctx.r31), index_word, ms::kTextures);
}

// The list handed on: WorldSprites::RecordIfShown(list, pass record, layer).
void RecordQuad(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r5 = ctx.r29;                                                         // mr r5,r29
    ctx.r4 = ctx.r30;                                                         // mr r4,r30
    ctx.r3 = List(ctx);                                                       // addi r3,r1,80
    Call(ctx, base, &sub_82129298, site);                                     // bl WorldSprites::RecordIfShown
}

// The whole texture: (ZERO, ZERO, ONE, ONE). Leaves ZERO in f13, ONE in f0.
void StoreWholeRect(PPCContext& ctx, uint8_t* base, uint32_t list) {
    ctx.f13 = LoadK(ctx, base, os::kZeroWord);                                // lis r11,-32256; lfs f13,2612(r11)
    ctx.f0 = LoadK(ctx, base, os::kOneWord);                                  // lfs f0,2608(r11)
    Stfs(base, list + sl::kRect + 0, ctx.f13);                                // stfs f13,288(r1)
    Stfs(base, list + sl::kRect + 4, ctx.f13);                                // stfs f13,292(r1)
    Stfs(base, list + sl::kRect + 8, ctx.f0);                                 // stfs f0,296(r1)
    Stfs(base, list + sl::kRect + 12, ctx.f0);                                // stfs f0,300(r1)
}

// ONE in the w word of the four corners.
void StoreCornerW(PPCContext& ctx, uint8_t* base, uint32_t list) {
    ctx.f0 = LoadK(ctx, base, os::kOneWord);                                  // lis r11,-32256; lfs f0,2608(r11)
    for (uint32_t c = 0; c < sl::kCornerCount; ++c) Stfs(base, list + sl::Corner(c) + os::kW, ctx.f0);  // stfs f0,92+16c(r1)
}

// The quad of the pulse and the bursts, centred at M (x, y, z): corner 0 =
// M - (s r0) k - s r1, corner 1 = M + (s r0) k - s r1, corners 2 and 3 those
// plus r1, with k the word at `width_word`; w ONE.
void BoxQuad(PPCContext& ctx, uint8_t* base, const double (&m)[3], uint32_t width_word) {
    const uint32_t list = List(ctx);
    ctx.f12 = LoadK(ctx, base, os::kCornerFactor);                            // lis r11,-32255; lfs f12,7140(r11)
    ctx.f13 = LoadK(ctx, base, width_word);                                   // lis r11,k@ha; lfs f13,k@l(r11)
    for (uint32_t k = 0; k < 12; k += 4) {
        ctx.f11 = m[k / 4];                                                   // fmr f11,fM
        ctx.f10 = Lfs(base, U32(ctx.r31) + ms::kRow0 + k);                    // lfs f10,224+k(r31)
        ctx.f9 = Lfs(base, U32(ctx.r31) + ms::kRow1 + k);                     // lfs f9,240+k(r31)
        ctx.f8 = Fmuls(ctx.f12, ctx.f10);                                     // fmuls f8,f12,f10
        ctx.f8 = Fmuls(ctx.f8, ctx.f13);                                      // fmuls f8,f8,f13
        ctx.f7 = Fmuls(ctx.f12, ctx.f9);                                      // fmuls f7,f12,f9
        sprite_list_steps::StoreBoxLane(ctx, base, list, k, ctx.f9);
    }
    StoreCornerW(ctx, base, list);
}

// The bursts' tops: corners 2 and 3 plus the burst points at `pa` and `pb`,
// four lanes each in the vector unit (its flush mode on for the adds).
void AddTops(PPCContext& ctx, uint8_t* base, uint32_t pa, uint32_t pb) {
    const uint32_t list = List(ctx);
    QEL_FP_FENCE();
    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[0], list + sl::Corner(2));                            // addi r11,r1,192; lvx v0,0,r11
    PPC_LOAD_V128(ctx.v[13], pa);                                             // lvx v13,0,rA
    Vaddfp(ctx.v[0], ctx.v[0], ctx.v[13]);                                    // vaddfp v0,v0,v13
    PPC_STORE_V128(list + sl::Corner(2), ctx.v[0]);                           // stvx v0,0,r11
    PPC_LOAD_V128(ctx.v[12], list + sl::Corner(3));                           // addi r10,r1,208; lvx v12,0,r10
    PPC_LOAD_V128(ctx.v[11], pb);                                             // lvx v11,0,rB
    Vaddfp(ctx.v[12], ctx.v[12], ctx.v[11]);                                  // vaddfp v12,v12,v11
    PPC_STORE_V128(list + sl::Corner(3), ctx.v[12]);                          // stvx v12,0,r10
    QEL_FP_FENCE();
    EnterScalar(ctx);
}

// The position's x, y and z.
void LoadPosition(uint8_t* base, uint32_t sprite, double (&p)[3]) {
    for (uint32_t k = 0; k < 3; ++k) p[k] = Lfs(base, sprite + ms::kPosition + 4 * k);  // lfs fP,272+4k(r31)
}

// The centres of round r28 along the axis: P - i (g A) and P + i (g A), g
// the word at `spacing_word`, g A rounded first, i converted through the
// frame's doubleword.
void RoundCentres(PPCContext& ctx, uint8_t* base, uint32_t spacing_word, double (&minus)[3], double (&plus)[3]) {
    ctx.f0 = WordToSingleThrough(base, U32(ctx.r1 + bd::kRoundSlot), ctx.r28);  // extsw; std r28,312(r1); lfd; fcfid; frsp
    ctx.f13 = LoadK(ctx, base, spacing_word);                                 // lis r11,g@ha; lfs f13,g@l(r11)
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.f12 = Lfs(base, U32(ctx.r31) + ms::kAxis + 4 * k);                // lfs f12,384+4k(r31)
        ctx.f11 = Lfs(base, U32(ctx.r31) + ms::kPosition + 4 * k);            // lfs f11,272+4k(r31)
        ctx.f12 = Fmuls(ctx.f13, ctx.f12);                                    // fmuls f12,f13,f12
        ctx.f12 = Fmuls(ctx.f0, ctx.f12);                                     // fmuls f12,f0,f12
        minus[k] = Fsubs(ctx.f11, ctx.f12);                                   // fsubs fM,f11,f12
        plus[k] = Fadds(ctx.f11, ctx.f12);                                    // fadds fN,f11,f12
    }
}

// The bursts and the pulse: what they draw along the axis.
struct Spread {
    Frame frame;
    bd::Sites sites;
    uint32_t rounds;      // of sub-modes 3 and 5
    uint32_t width;       // the word of k
    uint32_t spacing;     // the word of g
    bool tops;            // the bursts: their mirroring and their top points
};

// The burst's tops for round r28: points 0 and 1 on even rounds, 2 and 3 on
// odd ones.
void AddRoundTops(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = U32(ctx.r28) & 1u;                                              // clrlwi r10,r28,31
    ctx.r10 = Rlwinm(ctx.r10, 5, 0, 26);                                      // slwi r10,r10,5: 32 bytes on odd rounds
    ctx.r10 = U32(ctx.r10 + ctx.r31);                                         // add r10,r10,r31
    AddTops(ctx, base, U32(ctx.r10) + ms::Point(0), U32(ctx.r10) + ms::Point(1));  // addi r10,r10,416; addi r9,r10,432
}

// One quad at P (the bursts with points 2 and 3 as their tops) or, for
// sub-modes 3 and 5, `rounds` rounds along the axis: round i a quad at
// P - i (g A) and, past round 0, one at P + i (g A).
void RecordSpread(PPCContext& ctx, uint8_t* base, const Spread& s) {
    Open(ctx, base, s.frame);
    if (!Set(ctx, base, s.frame, ms::kShown)) return;
    StartList(ctx, base, s.sites, ms::kTextureIndex);
    if (s.tops) {
        sprite_list_steps::StoreRect(ctx, base, List(ctx), U32(ctx.r31) + ms::kUvVariant);
    } else {
        StoreWholeRect(ctx, base, List(ctx));
    }
    sprite_list_steps::StoreColours(ctx, base, List(ctx), U32(ctx.r31) + ms::kRed);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ms::kSubMode);                      // lwz r11,344(r31)
    if (!bd::Spreads(U32(ctx.r11))) {                                         // cmplwi cr6,r11,3; beq; cmplwi cr6,r11,5; bne
        double p[3];
        LoadPosition(base, U32(ctx.r31), p);
        BoxQuad(ctx, base, p, s.width);
        if (s.tops) AddTops(ctx, base, U32(ctx.r31) + ms::Point(2), U32(ctx.r31) + ms::Point(3));
        RecordQuad(ctx, base, s.sites.single);
        Close(ctx, base, s.frame);
        return;
    }
    for (ctx.r28 = 0; U32(ctx.r28) < s.rounds; ctx.r28 = U32(ctx.r28 + 1)) {  // li r28,0 ... addi r28,r28,1; cmplwi cr6,r28,rounds; blt
        double minus[3], plus[3];
        RoundCentres(ctx, base, s.spacing, minus, plus);
        BoxQuad(ctx, base, minus, s.width);
        if (s.tops) AddRoundTops(ctx, base);
        RecordQuad(ctx, base, s.sites.minus);
        if (U32(ctx.r28) == 0) continue;                                      // cmpwi cr6,r28,0; beq cr6
        RoundCentres(ctx, base, s.spacing, minus, plus);
        BoxQuad(ctx, base, plus, s.width);
        if (s.tops) AddRoundTops(ctx, base);
        RecordQuad(ctx, base, s.sites.plus);
    }
    Close(ctx, base, s.frame);
}

constexpr Spread kBurst20{kBurstFrame, bd::kBurst20Sites, bd::kBurst20Rounds, bd::words::kBurstWidth,
                          bd::words::kBurstSpacing, true};
constexpr Spread kBurst30{kBurstFrame, bd::kBurst30Sites, bd::kBurst30Rounds, bd::words::kBurstWidth,
                          bd::words::kBurstSpacing, true};
constexpr Spread kPulse{kPulseFrame, bd::kPulseSites, bd::kPulseRounds, bd::words::kPulseWidth,
                        bd::words::kPulseSpacing, false};

}  // namespace

// sub_82120008 ModelSprite::RecordBurst20(r3 this): the burst of kind 2; one
// quad, or five along the axis for sub-modes 3 and 5.
PPC_FUNC_IMPL(__imp__sub_82120008) { RecordSpread(ctx, base, kBurst20); }

// sub_82121D78 ModelSprite::RecordBurst30(r3 this): the burst of kinds 1 and
// 4; one quad, or three along the axis for sub-modes 3 and 5.
PPC_FUNC_IMPL(__imp__sub_82121D78) { RecordSpread(ctx, base, kBurst30); }

// sub_82120868 ModelSprite::RecordSparkle(r3 this): nothing unless the
// sparkle is visible and the sprite shown; one quad of the sparkle's
// texture, mirroring and colour record (0x82616E40 for kind 4, 0x82616E30
// otherwise).
PPC_FUNC_IMPL(__imp__sub_82120868) {
    Open(ctx, base, kSparkleFrame);
    if (!Set(ctx, base, kSparkleFrame, ms::kSparkleShown) || !Set(ctx, base, kSparkleFrame, ms::kShown)) return;
    StartList(ctx, base, bd::kSparkleSites, ms::kSparkleTexture);
    const uint32_t list = List(ctx);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ms::kKind);                         // lwz r11,336(r31)
    const uint32_t record = U32(ctx.r11) == bd::kSparkleKind4 ? bd::kSparkleColourKind4 : bd::kSparkleColour;
    ctx.r10 = Lis(record);                                                    // cmpwi cr6,r11,4; lis r10,record@ha
    ctx.r10 = Join(ctx.r10, Low(record));                                     // addi r10,r10,record@l
    sprite_list_steps::StoreColours(ctx, base, list, U32(ctx.r10));
    sprite_list_steps::StoreRect(ctx, base, list, U32(ctx.r31) + ms::kSparkleUv);

    // P - (s r0) k1 - (s r1) k2, P + (s r0) k1 - (s r1) k2, and each of
    // those plus k3 r1.
    ctx.f12 = LoadK(ctx, base, os::kCornerFactor);                            // lis r11,-32255; lfs f12,7140(r11)
    ctx.f4 = LoadK(ctx, base, bd::words::kSparkleWidth);                      // lis r11,k1@ha; lfs f4,k1@l(r11)
    ctx.f3 = LoadK(ctx, base, bd::words::kSparkleDrop);                       // lis r11,k2@ha; lfs f3,k2@l(r11)
    ctx.f2 = LoadK(ctx, base, bd::words::kSparkleHeight);                     // lis r11,k3@ha; lfs f2,k3@l(r11)
    for (uint32_t k = 0; k < 12; k += 4) {
        ctx.f11 = Lfs(base, U32(ctx.r31) + ms::kPosition + k);                // lfs f11,272+k(r31)
        ctx.f10 = Lfs(base, U32(ctx.r31) + ms::kRow0 + k);                    // lfs f10,224+k(r31)
        ctx.f9 = Lfs(base, U32(ctx.r31) + ms::kRow1 + k);                     // lfs f9,240+k(r31)
        ctx.f8 = Fmuls(Fmuls(ctx.f12, ctx.f10), ctx.f4);                      // fmuls f8,f12,f10; fmuls f8,f8,f4
        ctx.f7 = Fmuls(Fmuls(ctx.f12, ctx.f9), ctx.f3);                       // fmuls f7,f12,f9; fmuls f7,f7,f3
        ctx.f1 = Fmuls(ctx.f2, ctx.f9);                                       // fmuls f1,f2,f9
        sprite_list_steps::StoreBoxLane(ctx, base, list, k, ctx.f1);
    }
    StoreCornerW(ctx, base, list);
    RecordQuad(ctx, base, bd::kSparkleSites.single);
    Close(ctx, base, kSparkleFrame);
}

// sub_82120BB8 ModelSprite::RecordPulse(r3 this): the pulse of kinds 5 and
// 6; one quad at P, or five along the axis for sub-modes 3 and 5. The whole
// texture, the sprite's colour.
PPC_FUNC_IMPL(__imp__sub_82120BB8) { RecordSpread(ctx, base, kPulse); }

namespace {

// The trail's hanging quad at T (the vector at `at`): corners 0 and 1 at
// T.x -/+ s r0.x, T.y, T.z -/+ s r0.z; corners 2 and 3 the same the size
// (+324) lower; w ONE.
void TrailQuad(PPCContext& ctx, uint8_t* base, uint32_t at) {
    const uint32_t list = List(ctx);
    ctx.f12 = LoadK(ctx, base, os::kCornerFactor);                            // lis r11,-32255; lfs f12,7140(r11)
    ctx.f13 = Lfs(base, at + 0);                                              // lfs f13,0(rT)
    ctx.f11 = Lfs(base, at + 4);                                              // lfs f11,4(rT)
    ctx.f10 = Lfs(base, at + 8);                                              // lfs f10,8(rT)
    ctx.f9 = Lfs(base, U32(ctx.r31) + ms::kRow0 + 0);                         // lfs f9,224(r31)
    ctx.f8 = Lfs(base, U32(ctx.r31) + ms::kRow0 + 8);                         // lfs f8,232(r31)
    ctx.f7 = Lfs(base, U32(ctx.r31) + ms::kRadius);                           // lfs f7,324(r31)
    ctx.f9 = Fmuls(ctx.f12, ctx.f9);                                          // fmuls f9,f12,f9
    ctx.f8 = Fmuls(ctx.f12, ctx.f8);                                          // fmuls f8,f12,f8
    ctx.f6 = Fsubs(ctx.f13, ctx.f9);                                          // fsubs f6,f13,f9
    ctx.f5 = Fsubs(ctx.f10, ctx.f8);                                          // fsubs f5,f10,f8
    ctx.f4 = Fadds(ctx.f13, ctx.f9);                                          // fadds f4,f13,f9
    ctx.f3 = Fadds(ctx.f10, ctx.f8);                                          // fadds f3,f10,f8
    ctx.f2 = Fsubs(ctx.f11, ctx.f7);                                          // fsubs f2,f11,f7
    const double corners[4][3] = {{ctx.f6, ctx.f11, ctx.f5}, {ctx.f4, ctx.f11, ctx.f3},
                                  {ctx.f6, ctx.f2, ctx.f5}, {ctx.f4, ctx.f2, ctx.f3}};
    for (uint32_t c = 0; c < sl::kCornerCount; ++c)
        for (uint32_t k = 0; k < 3; ++k) Stfs(base, list + sl::Corner(c) + 4 * k, corners[c][k]);  // stfs,160+16c+4k(r1)
    StoreCornerW(ctx, base, list);
}

}  // namespace

// sub_82121280 ModelSprite::RecordTrail(r3 this): the trail of kinds 7 and
// 8: the quad at P in the sprite's colour, then one at each of points 0 to
// 8, white with alpha 255 - 30 j. The whole texture.
PPC_FUNC_IMPL(__imp__sub_82121280) {
    Open(ctx, base, kTrailFrame);
    if (!Set(ctx, base, kTrailFrame, ms::kShown)) return;
    StartList(ctx, base, bd::kTrailSites, ms::kTextureIndex);
    StoreWholeRect(ctx, base, List(ctx));
    sprite_list_steps::StoreColours(ctx, base, List(ctx), U32(ctx.r31) + ms::kRed);
    TrailQuad(ctx, base, U32(ctx.r31) + ms::kPosition);
    RecordQuad(ctx, base, bd::kTrailSites.single);
    for (ctx.r28 = 0; U32(ctx.r28) < bd::kTrailPoints; ctx.r28 = U32(ctx.r28 + 1)) {  // li r28,0 ... cmplwi cr6,r28,9; blt
        const uint32_t list = List(ctx);
        ctx.r11 = bd::kTrailWhite;                                            // li r11,255
        ctx.r10 = Mulli(ctx.r28, -static_cast<int64_t>(bd::kTrailAlphaStep)); // mulli r10,r28,-30
        ctx.r10 = U32(ctx.r10 + bd::kTrailWhite);                             // addi r10,r10,255
        for (uint32_t c = 0; c < sl::kCornerCount; ++c) {
            PPC_STORE_U32(list + sl::Colour(c) + 0, ctx.r11);                 // stw r11,224+16c(r1)
            PPC_STORE_U32(list + sl::Colour(c) + 4, ctx.r11);                 // stw r11,228+16c(r1)
            PPC_STORE_U32(list + sl::Colour(c) + 8, ctx.r11);                 // stw r11,232+16c(r1)
            PPC_STORE_U32(list + sl::Colour(c) + 12, ctx.r10);                // stw r10,236+16c(r1)
        }
        ctx.r9 = Rlwinm(ctx.r28, 4, 0, 27);                                   // slwi r9,r28,4
        ctx.r9 = U32(ctx.r9 + ctx.r31);                                       // add r9,r9,r31
        TrailQuad(ctx, base, U32(ctx.r9) + ms::kPoints);                      // addi r9,r9,416
        RecordQuad(ctx, base, bd::kTrailSites.minus);
    }
    Close(ctx, base, kTrailFrame);
}
