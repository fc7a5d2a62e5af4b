// Translated functions: the model sprite's two trail steps, run once per
// logic tick for kinds 7 and 8: the point circling its anchor (the counter
// advancing 8 degrees a tick, the phase set by the sub-mode) and the puffs
// rising from it, each dragging a trail of ten points.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/overlay_sprites.h).
#include <bit>
#include <cstdint>

#include "guest_frames.h"
#include "overlay_sprite_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "title_word_loads.h"

namespace os = overlay_sprites;
namespace ms = overlay_sprites::model_sprite;
namespace words = overlay_sprites::model_sprite::words;

using namespace ppc_ops;
using overlay_sprite_steps::Cross;
using overlay_sprite_steps::Lanes;
using overlay_sprite_steps::LengthOf;
using overlay_sprite_steps::SquaredLength;
using title_word_loads::LoadK;

namespace {

static_assert(ms::fn::kCos == 0x825A8978u && ms::fn::kSin == 0x825A88A0u);

// The position's words lane by lane: the copies of the trail.
void CopyVector(uint8_t* base, uint32_t to, uint32_t from) {
    for (uint32_t k = 0; k < os::kVecSize; k += 4) {
        const uint32_t word = PPC_LOAD_U32(from + k);                         // lwz r10,k(rF)
        PPC_STORE_U32(to + k, word);                                          // stw r10,k(rT)
    }
}

// The alpha word from the alpha float: lfs f0,328(r3); fctiwz f0,f0;
// addi r11,r3,316; stfiwx f0,0,r11.
void StoreAlphaWord(PPCContext& ctx, uint8_t* base, uint32_t sprite) {
    ctx.f0 = Lfs(base, sprite + ms::kAlphaFloat);                             // lfs f0,328(rS)
    ctx.f0 = Fctiwz(ctx.f0);                                                  // fctiwz f0,f0
    ctx.r11 = U32(sprite + ms::kAlpha);                                       // addi r11,rS,316
    Stfiwx(base, U32(ctx.r11), ctx.f0);                                       // stfiwx f0,0,r11
}

// lwz r11,332(r3); addi r11,r11,k; cmpwi r11,0; bge; li r11,0; stw r11,332(r3).
void AdvanceCounter(PPCContext& ctx, uint8_t* base, int32_t k) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + ms::kCounter);                       // lwz r11,332(r3)
    ctx.r11 = SignWord(U32(ctx.r11 + static_cast<uint32_t>(k)));              // addi r11,r11,k
    if (S32(ctx.r11) < 0) ctx.r11 = 0;                                        // cmpwi r11,0; bge; li r11,0
    PPC_STORE_U32(U32(ctx.r3) + ms::kCounter, U32(ctx.r11));                  // stw r11,332(r3)
}

// Points 9 down to 1 take the point before them; point 0 the position.
void DragTrail(uint8_t* base, uint32_t sprite) {
    for (uint32_t i = ms::kPointCount - 1; i >= 1; --i) {
        CopyVector(base, sprite + ms::Point(i), sprite + ms::Point(i - 1));
    }
    CopyVector(base, sprite + ms::Point(0), sprite + ms::kPosition);
}

}  // namespace

// sub_8211F8C0 ModelSprite::StepRotate(r3 this): the counter advances 8
// degrees; the angle (counter + the sub-mode's phase) modulo 360 turns the
// position about the axis: sideways along cross(axis, up) for sub-modes 0,
// 2, 6 and 8, along the axis for sub-mode 4, and up by the sine; then the
// trail follows.
PPC_FUNC_IMPL(__imp__sub_8211F8C0) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + ms::kShown);                         // lwz r11,320(r3)
    if (U32(ctx.r11) == 0) return;                                            // cmpwi r11,0; beqlr
    guest_frames::Open(ctx, base, ms::frames::kRotate, ms::frames::kRotateSaved, ms::frames::kRotateSavedFloats);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    AdvanceCounter(ctx, base, ms::kRotateStep);
    StoreAlphaWord(ctx, base, U32(ctx.r31));
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ms::kCounter);                      // lwz r11,332(r31)
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + ms::kSubMode);                      // lwz r30,344(r31)
    ctx.r10 = SignWord(static_cast<uint32_t>(ms::PhaseOf(U32(ctx.r30))));     // the switch: li r10,phase
    ctx.r11 = SignWord(U32(ctx.r11 + ctx.r10));                               // add r11,r11,r10
    ctx.r10 = SignWord(static_cast<uint32_t>(ms::kDegreesPerTurn));           // li r10,360
    ctx.r9 = Divw(ctx.r11, ctx.r10);                                          // divw r9,r11,r10
    ctx.r9 = Mullw(ctx.r9, ctx.r10);                                          // mullw r9,r9,r10
    ctx.r11 = SignWord(U32(ctx.r11 - ctx.r9));                                // subf r11,r9,r11
    ctx.f0 = WordToSingleThrough(base, U32(ctx.r1 + ms::frames::kRotateSlot), ctx.r11);  // extsw; std r11,80(r1); lfd; fcfid; frsp
    ctx.f13 = LoadK(ctx, base, words::kDegrees);                              // lis r11,-32256; lfs f13,10568(r11)
    ctx.f30 = Fmuls(ctx.f0, ctx.f13);                                         // fmuls f30,f0,f13
    ctx.f1 = ctx.f30;                                                         // fmr f1,f30
    Call(ctx, base, &sub_825A8978, ms::sites::kRotateCos);                    // bl cos
    ctx.f31 = Frsp(ctx.f1);                                                   // frsp f31,f1 (c)
    ctx.f1 = ctx.f30;                                                         // fmr f1,f30
    Call(ctx, base, &sub_825A88A0, ms::sites::kRotateSin);                    // bl sin
    ctx.f30 = Frsp(ctx.f1);                                                   // frsp f30,f1 (s)

    const uint32_t sprite = U32(ctx.r31);
    const uint32_t sub_mode = U32(ctx.r30);
    const uint32_t p = sprite + ms::kPosition;
    const uint32_t a = sprite + ms::kAxis;
    ctx.f12 = Lfs(base, sprite + ms::kRadius);                                // lfs f12,324(r31)
    ctx.f11 = LoadK(ctx, base, words::kBurst20High);                          // lis r11,-32256; lfs f11,8680(r11) (k)
    ctx.f10 = Lfs(base, a + 0);                                               // lfs f10,384(r31)
    ctx.f9 = Lfs(base, a + 4);                                                // lfs f9,388(r31)
    ctx.f8 = Lfs(base, a + 8);                                                // lfs f8,392(r31)
    if (sub_mode == 0 || sub_mode == 2 || sub_mode == 6 || sub_mode == 8) {
        // X = cross(A, up), up = (ZERO, ONE, ZERO).
        ctx.f7 = LoadK(ctx, base, os::kZeroWord);                             // lis r11,-32256; lfs f7,2612(r11)
        ctx.f6 = LoadK(ctx, base, os::kOneWord);                              // lfs f6,2608(r11)
        const Lanes x = Cross(ctx.f10, ctx.f9, ctx.f8, ctx.f7, ctx.f6, ctx.f7);
        ctx.f5 = x.x;                                                         // fmuls; fmuls; fsubs f5 (x)
        ctx.f4 = x.y;                                                         // fmuls; fmuls; fsubs f4 (y)
        ctx.f3 = x.z;                                                         // fmuls; fmuls; fsubs f3 (z)
        ctx.f2 = LengthOf(SquaredLength(ctx.f5, ctx.f4, ctx.f3));               // |X|
        ctx.f0 = Fmuls(ctx.f31, ctx.f12);                                     // fmuls f0,f31,f12 (c R)
        ctx.f0 = Fmuls(ctx.f0, ctx.f11);                                      // fmuls f0,f0,f11 (c R k)
        ctx.f0 = Fdivs(ctx.f0, ctx.f2);                                       // fdivs f0,f0,f2
        if (sub_mode == 0 || sub_mode == 6) ctx.f0 = Fneg(ctx.f0);            // fneg f0,f0
        ctx.f5 = Fmuls(ctx.f5, ctx.f0);                                       // fmuls f5,f5,f0 (H.x)
        ctx.f3 = Fmuls(ctx.f3, ctx.f0);                                       // fmuls f3,f3,f0 (H.z)
        ctx.f4 = Fmuls(ctx.f30, ctx.f12);                                     // fmuls f4,f30,f12 (v = s R)
    } else if (sub_mode == 4) {
        ctx.f2 = LengthOf(SquaredLength(ctx.f10, ctx.f9, ctx.f8));              // |A|
        ctx.f0 = Fmuls(ctx.f31, ctx.f12);                                     // fmuls f0,f31,f12 (c R)
        ctx.f0 = Fdivs(ctx.f0, ctx.f2);                                       // fdivs f0,f0,f2
        ctx.f13 = LoadK(ctx, base, words::kAxisScale);                        // lis r11,-32256; lfs f13,3124(r11)
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                      // fmuls f0,f0,f13
        ctx.f5 = Fmuls(ctx.f10, ctx.f0);                                      // fmuls f5,f10,f0 (H.x)
        ctx.f3 = Fmuls(ctx.f8, ctx.f0);                                       // fmuls f3,f8,f0 (H.z)
        ctx.f4 = Fmuls(Fmuls(ctx.f30, ctx.f12), ctx.f11);                     // fmuls; fmuls f4 (v = s R k)
    } else {
        // qel-fix: the title adds three frame words that nothing in the step
        // writes for these sub-modes (1, 3, 5 and 7 from the placement, 9
        // after a reset); the position stays where it is.
    }
    if (ms::HasPhase(sub_mode)) {
        Stfs(base, p + 0, Fadds(Lfs(base, p + 0), ctx.f5));                   // lfs; fadds; stfs 272(r31)
        Stfs(base, p + 4, Fadds(Lfs(base, p + 4), ctx.f4));                   // lfs; fadds; stfs 276(r31)
        Stfs(base, p + 8, Fadds(Lfs(base, p + 8), ctx.f3));                   // lfs; fadds; stfs 280(r31)
    }
    DragTrail(base, sprite);
    guest_frames::Close(ctx, base, ms::frames::kRotate, ms::frames::kRotateSaved, ms::frames::kRotateSavedFloats);
}

// sub_8211FF20 ModelSprite::StepRise(r3 this): the alpha word; over a
// 150-tick cycle the trail point whose number is the cycle's tick drops back
// to the anchor while the others rise by F(0x82002FB0) (a four-lane vector
// add); point 0 is the anchor. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211FF20) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + ms::kShown);                         // lwz r11,320(r3)
    if (U32(ctx.r11) == 0) return;                                            // cmpwi r11,0; beqlr
    AdvanceCounter(ctx, base, 1);
    const uint32_t sprite = U32(ctx.r3);
    StoreAlphaWord(ctx, base, sprite);
    ctx.r11 = PPC_LOAD_U32(sprite + ms::kCounter);                            // lwz r11,332(r3)
    ctx.r10 = SignWord(static_cast<uint32_t>(ms::kRisePeriod));               // li r10,150
    ctx.r9 = Divw(ctx.r11, ctx.r10);                                          // divw r9,r11,r10
    ctx.r9 = Mullw(ctx.r9, ctx.r10);                                          // mullw r9,r9,r10
    ctx.r8 = SignWord(U32(ctx.r11 - ctx.r9));                                 // subf r8,r9,r11 (c)
    // v0 := (ZERO, F(0x82002FB0), ZERO, ZERO)
    const float zero = std::bit_cast<float>(title_word_loads::LoadWord(ctx, base, os::kZeroWord));
    const float lift = std::bit_cast<float>(title_word_loads::LoadWord(ctx, base, words::kRise));
    const float add[4] = {zero, lift, zero, zero};
    for (uint32_t i = ms::kPointCount - 1; i >= 1; --i) {
        const uint32_t point = sprite + ms::Point(i);
        if (S32(ctx.r8) == static_cast<int32_t>(i)) {                         // cmpwi cr6,r8,i; bne cr6
            CopyVector(base, point, sprite + ms::kPosition);
            continue;
        }
        for (int k = 0; k < 4; ++k) {                                         // lvx v13,0,rP; vaddfp v13,v13,v0; stvx
            const float lane = std::bit_cast<float>(PPC_LOAD_U32(point + 4 * k));
            PPC_STORE_U32(point + 4 * k, std::bit_cast<uint32_t>(VAdd(lane, add[k])));
        }
    }
    CopyVector(base, sprite + ms::Point(0), sprite + ms::kPosition);
}
