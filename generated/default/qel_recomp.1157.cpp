// Translated function: the car overlays' model-sprite step. Nine points on
// a three-by-three grid spanned by points 2, 3, 6 and 7 of the car model and
// half its edges, carried into the world by the body matrix and lifted by
// model-space amounts along the model's edge from point 2 to point 0; the
// axis from the grid's edge midpoints; each sprite hidden or placed with the
// kind the racer shows.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/car_overlays_marker_steps.h).
#include <array>
#include <cstdint>

#include "debug/draw_steps.h"
#include "guest_frames.h"
#include "overlay_view_calls.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_overlays/car_overlays_lines.h"
#include "records/car_overlays.h"
#include "records/car_overlays_marker_steps.h"
#include "title_word_loads.h"
#include "vector_normalize.h"

namespace co = car_overlays;
namespace ms = car_overlays::marker_steps;
namespace frames = car_overlays::marker_steps::frames;
namespace sites = car_overlays::marker_steps::sites;
namespace flags = car_overlays::marker_steps::racer_flags;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

static_assert(ms::fn::kUpdateModelSprites == 0x82123E48u && ms::fn::kModelSpritePlace == 0x82121760u);

// The model points the grid is spanned by, in the order they are asked for.
constexpr std::array<uint32_t, 5> kPoints = {0, 2, 3, 6, 7};
constexpr std::array<uint32_t, 5> kPointSlots = {frames::kSpritesPoint0, frames::kSpritesPoint2,
                                                  frames::kSpritesPoint3, frames::kSpritesPoint6,
                                                  frames::kSpritesPoint7};

// A grid slot's local point: a model point, plus or minus c on x and z (0:
// the component copied), then half of edge D1 and of edge D3 where taken.
struct GridRule {
    uint32_t point;  // its frame slot
    int sx, sz;
    bool d1, d3;
};
constexpr std::array<GridRule, 9> kGrid = {{
    {frames::kSpritesPoint6, +1, +1, false, false},  // 0
    {frames::kSpritesPoint2, +1, 0, true, false},    // 1
    {frames::kSpritesPoint2, +1, -1, false, false},  // 2
    {frames::kSpritesPoint6, 0, +1, false, true},    // 3
    {frames::kSpritesPoint2, 0, 0, true, true},      // 4
    {frames::kSpritesPoint2, 0, -1, false, true},    // 5
    {frames::kSpritesPoint7, -1, +1, false, false},  // 6
    {frames::kSpritesPoint3, -1, 0, true, false},    // 7
    {frames::kSpritesPoint3, -1, -1, false, false},  // 8
}};
// The slots in the order they are made and carried into the world.
constexpr std::array<uint32_t, 9> kGridOrder = {0, 1, 2, 6, 7, 8, 3, 4, 5};
// The lift word of each slot: the corners, the edge midpoints, the centre.
constexpr std::array<uint32_t, 9> kLifts = {
    ms::words::kMarkerLift, ms::words::kEdgeLift, ms::words::kMarkerLift, ms::words::kEdgeLift,
    ms::words::kCentreLift, ms::words::kEdgeLift, ms::words::kMarkerLift, ms::words::kEdgeLift,
    ms::words::kMarkerLift};

// One lane of a local point: the point's, c added or taken (fadds / fsubs
// with f31), then hD1's lane, then hD3's.
double GridLane(uint8_t* base, PPCContext& ctx, const GridRule& rule, uint32_t lane, int sign) {
    double v = Lfs(base, U32(ctx.r1) + rule.point + 4 * lane);               // lfs f0,point+4k(r1)
    if (sign > 0) v = Fadds(v, ctx.f31);                                      // fadds f0,f0,f31
    if (sign < 0) v = Fsubs(v, ctx.f31);                                      // fsubs f0,f0,f31
    if (rule.d1) v = Fadds(v, ctx.fpr(30 - lane));                            // fadds f0,f0,f30-lane
    if (rule.d3) v = Fadds(v, ctx.fpr(27 - lane));                            // fadds f0,f0,f27-lane
    return v;
}

}  // namespace

// sub_82123E48 CarOverlays::UpdateModelSprites(r3 this). r31 this, r30 the
// view, r29 i, r28 the sprite, r27 the kind, r26 the entry; f31 c, f30 to
// f28 hD1, f27 to f25 hD3.
PPC_FUNC_IMPL(__imp__sub_82123E48) {
    guest_frames::Open(ctx, base, frames::kSprites, frames::kSpritesSaved, frames::kSpritesSavedFloats);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + co::kOwnView);                       // lwz r4,128(r31)
    Call(ctx, base, &sub_82126550, sites::kSpritesView);                      // bl CarOverlays::View
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    Call(ctx, base, &sub_825C8388, sites::kSpritesSwitch);                    // bl DebugSwitchOff
    if (U32(ctx.r3) != 0) {                                                   // cmplwi r3,0; bne
        guest_frames::Close(ctx, base, frames::kSprites, frames::kSpritesSaved, frames::kSpritesSavedFloats);
        return;
    }

    for (uint32_t n = 0; n < kPoints.size(); ++n) {
        overlay_view_calls::ModelPoint(ctx, base, kPointSlots[n], kPoints[n], sites::kSpritesPoints[n]);
    }
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r3 = U32(ctx.r1 + frames::kSpritesMatrix);                            // addi r3,r1,80
    Call(ctx, base, &sub_82126FF0, sites::kSpritesMatrix);                    // bl OverlayView::BodyMatrixCopy

    // c, and half of the edges D1 = P6 - P2 and D3 = P3 - P2.
    EnterScalar(ctx);
    ctx.f31 = LoadK(ctx, base, ms::words::kGridOffset);                       // lis r11; lfs f31,c(r11)
    ctx.f0 = LoadK(ctx, base, ms::words::kHalf);                              // lis r11; lfs f0,h(r11)
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t r1 = U32(ctx.r1);
        const double p2 = Lfs(base, r1 + frames::kSpritesPoint2 + 4 * k);
        ctx.fpr(30 - k) = Fmuls(ctx.f0, Fsubs(Lfs(base, r1 + frames::kSpritesPoint6 + 4 * k), p2));  // fsubs; fmuls
        ctx.fpr(27 - k) = Fmuls(ctx.f0, Fsubs(Lfs(base, r1 + frames::kSpritesPoint3 + 4 * k), p2));  // fsubs; fmuls
    }

    // The local points, each carried into the world as a draw step.
    for (const uint32_t slot : kGridOrder) {
        const GridRule& rule = kGrid[slot];
        const uint32_t local = U32(ctx.r1 + frames::kSpritesLocal);
        Stfs(base, local + 0, GridLane(base, ctx, rule, 0, rule.sx));         // stfs f0,224(r1)
        Stfs(base, local + 4, GridLane(base, ctx, rule, 1, 0));               // stfs f0,228(r1)
        Stfs(base, local + 8, GridLane(base, ctx, rule, 2, rule.sz));         // stfs f0,232(r1)
        ctx.r10 = LoadWord(ctx, base, ms::words::kOne);                       // lis r11; lwz r10,2608(r11)
        PPC_STORE_U32(local + 12, U32(ctx.r10));                              // stw r10,236(r1)
        debug::RunDrawStep(base, ms::fn::kTransform, [&] {
            ctx.r5 = local;                                                   // addi r5,r1,224
            ctx.r4 = U32(ctx.r1 + frames::kSpritesMatrix);                    // addi r4,r1,80
            ctx.r3 = U32(ctx.r1 + frames::Grid(slot));                        // addi r3,r1,grid
            Call(ctx, base, &sub_820AB560, sites::SpritesTransform(slot));    // bl Vec4::Transform
        });
        EnterScalar(ctx);
    }

    // The lifts, in model space along D2 = P0 - P2: four-lane single adds.
    for (uint32_t slot = 0; slot < kGrid.size(); ++slot) {
        const uint32_t r1 = U32(ctx.r1), g = r1 + frames::Grid(slot);
        ctx.f13 = LoadK(ctx, base, kLifts[slot]);                             // lis r11; lfs f13,lift(r11)
        for (uint32_t k = 0; k < 3; ++k) {
            const double d2 = Fsubs(Lfs(base, r1 + frames::kSpritesPoint0 + 4 * k),
                                    Lfs(base, r1 + frames::kSpritesPoint2 + 4 * k));  // lfs; lfs; fsubs
            Stfs(base, g + 4 * k, Fadds(Lfs(base, g + 4 * k), Fmuls(ctx.f13, d2)));   // fmuls; lfs; fadds; stfs
        }
        Stfs(base, g + 12, Fadds(Lfs(base, g + 12), LoadK(ctx, base, ms::words::kOne)));  // lfs; lfs; fadds; stfs
    }

    // The axis G(1) - G(7), w ONE; (ONE, ONE, ONE, ZERO) when its
    // normalised x is ZERO, else unnormalised.
    {
        const uint32_t r1 = U32(ctx.r1), axis = r1 + frames::kSpritesAxis;
        for (uint32_t k = 0; k < 12; k += 4) {
            Stfs(base, axis + k, Fsubs(Lfs(base, r1 + frames::Grid(1) + k), Lfs(base, r1 + frames::Grid(7) + k)));
        }                                                                     // lfs; lfs; fsubs; stfs
        ctx.r10 = LoadWord(ctx, base, ms::words::kOne);                       // lis r11; lwz r10,2608(r11)
        PPC_STORE_U32(axis + 12, U32(ctx.r10));                               // stw r10,396(r1)
        NormalizeVectorAt(ctx, base, axis, r1 + frames::kSpritesUnit);        // lvx; vmsum3fp; ... stvx
        ctx.f0 = Lfs(base, r1 + frames::kSpritesUnit);                        // lfs f0,400(r1)
        ctx.f13 = LoadK(ctx, base, ms::words::kZero);                         // lis r11; lfs f13,2612(r11)
        if (ctx.f0 == ctx.f13) {                                              // fcmpu cr6,f0,f13; bne
            ctx.r9 = LoadWord(ctx, base, ms::words::kZero);                   // lwz r9,2612(r11)
            for (uint32_t k = 0; k < 12; k += 4) PPC_STORE_U32(axis + k, U32(ctx.r10));  // stw r10
            PPC_STORE_U32(axis + 12, U32(ctx.r9));                            // stw r9,396(r1)
        }
    }

    // The sprites.
    for (ctx.r29 = 0; U32(ctx.r29) < ms::kModelSpriteCount; ctx.r29 = U32(ctx.r29 + 1)) {
        const uint32_t i = U32(ctx.r29);
        ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + ms::kModelSprites + 4 * i);     // lwzx r28
        if (U32(ctx.r28) == 0) {                                              // cmplwi r28,0; beq
            race_overlays::ReportMissingStepChild(U32(ctx.r31), ms::kModelSprites + 4 * i, ms::fn::kUpdateModelSprites);
            continue;
        }
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + co::kBoundRacer);                // lwz r4,836(r31)
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_82123188, sites::kSpritesKind);                  // bl CarOverlays::ModelSpriteKind
        ctx.r27 = U32(ctx.r3);                                                // mr r27,r3
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
        Call(ctx, base, &sub_82127178, sites::kSpritesFlags);                 // bl OverlayView::RacerFlags
        const bool idle = PPC_LOAD_U32(U32(ctx.r31) + co::kTaskWord820) == 0 &&
                          PPC_LOAD_U32(U32(ctx.r31) + co::kResetMark) == 0;   // lwz; cmplwi; lwz; cmplwi
        if ((U32(ctx.r3) & flags::kBit1) != 0) {                              // rlwinm. r11,r3,0,30,30; beq
            if (idle) {
                ctx.r27 = 0;                                                  // li r27,0
            } else {
                ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + co::kBoundRacer);        // lwz r4,836(r31)
                Call(ctx, base, &sub_82126B50, sites::kSpritesStage);         // bl RacerInCurrentStage
                if (U32(ctx.r3) == 0) ctx.r27 = 0;                            // cmplwi r3,0; bne; li r27,0
            }
        } else if (idle) {
            ctx.r27 = 0;                                                      // li r27,0
        }
        if (static_cast<int32_t>(PPC_LOAD_U32(U32(ctx.r31) + co::kOwnView)) > 0) {  // lwz; cmpwi; ble
            ctx.r3 = U32(ctx.r30);                                            // mr r3,r30
            Call(ctx, base, &sub_82127178, sites::kSpritesOwnFlags);          // bl OverlayView::RacerFlags
            if ((U32(ctx.r3) & flags::kBit0) != 0) ctx.r27 = 0;               // clrlwi. r11,r3,31; beq; li r27,0
        }
        ctx.r5 = i;                                                           // mr r5,r29
        ctx.r4 = U32(ctx.r27);                                                // mr r4,r27
        ctx.r3 = U32(ctx.r28);                                                // mr r3,r28
        Call(ctx, base, &sub_8211F300, sites::kSpritesEntry);                 // bl ModelSprite::Entry
        ctx.r26 = U32(ctx.r3);                                                // mr r26,r3
        if (U32(ctx.r26) == 0) {                                              // cmplwi r26,0; bne
            ctx.r4 = U32(ctx.r1 + frames::Grid(i));                           // addi r4,r1,grid
            ctx.r3 = U32(ctx.r28);                                            // mr r3,r28
            Call(ctx, base, &sub_82121560, sites::kSpritesHidden);            // bl ModelSprite::PlaceHidden
            continue;
        }
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
        Call(ctx, base, &sub_82127188, sites::kSpritesCarKind);               // bl OverlayView::CarKind
        ctx.r10 = U32(ctx.r3);                                                // mr r10,r3
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + co::kBoundRacer);                // lwz r9,836(r31)
        ctx.r8 = i;                                                           // mr r8,r29
        ctx.r7 = U32(ctx.r27);                                                // mr r7,r27
        ctx.r6 = PPC_LOAD_U64(U32(ctx.r1) + frames::kSpritesAxis + 8);        // ld r6,392(r1)
        ctx.r5 = PPC_LOAD_U64(U32(ctx.r1) + frames::kSpritesAxis);            // ld r5,384(r1)
        ctx.r4 = U32(ctx.r1 + frames::Grid(i));                               // addi r4,r1,grid
        ctx.r3 = U32(ctx.r28);                                                // mr r3,r28
        Call(ctx, base, &sub_82121760, sites::kSpritesPlace);                 // bl ModelSprite::Place
    }
    guest_frames::Close(ctx, base, frames::kSprites, frames::kSpritesSaved, frames::kSpritesSavedFloats);
}
