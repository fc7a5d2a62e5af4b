// Translated function: the car overlays' marker step. The marker is placed
// over the car (the body position plus model point 0 minus model point 2,
// lifted), its kind chosen from the racer's flags and save records and
// forced to 3 by the current stage, the split screen and race mode 8, its
// shown word decided, and the distance to camera pass 0's eye handed on
// while the car is in front of it.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/car_overlays_marker_steps.h).
#include <cstdint>

#include "guest_frames.h"
#include "overlay_sprite_steps.h"
#include "overlay_view_calls.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_overlays/car_overlays_lines.h"
#include "records/car_overlays.h"
#include "records/car_overlays_marker_steps.h"
#include "title_word_loads.h"

namespace co = car_overlays;
namespace ms = car_overlays::marker_steps;
namespace frames = car_overlays::marker_steps::frames;
namespace sites = car_overlays::marker_steps::sites;
namespace flags = car_overlays::marker_steps::racer_flags;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

static_assert(ms::fn::kUpdateMarkers == 0x82123A80u && ms::fn::kMarkerSet == 0x8212CCE0u);
static_assert(ms::fn::kMarkerSetCameraPosition == 0x8212CE18u);

using overlay_view_calls::BodyPosition;
using overlay_view_calls::ModelPoint;

// The shown word.
void SetShown(PPCContext& ctx, uint8_t* base, uint32_t shown) {
    ctx.r11 = shown;                                                          // li r11,shown
    PPC_STORE_U32(U32(ctx.r31) + co::kMarkerShown, U32(ctx.r11));             // stw r11,816(r31)
}

}  // namespace

// sub_82123A80 CarOverlays::UpdateMarkers(r3 this). r31 this, r30 the own
// view, r29 view 0, r28 the kind, r27 the racer flags, r26 the racer id
// (+836); f31 the distance.
PPC_FUNC_IMPL(__imp__sub_82123A80) {
    guest_frames::Open(ctx, base, frames::kMarkers, frames::kMarkersSaved, frames::kMarkersSavedFloats);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + co::kOwnView);                       // lwz r4,128(r31)
    Call(ctx, base, &sub_82126550, sites::kMarkersView);                      // bl CarOverlays::View
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_82126550, sites::kMarkersView0);                     // bl CarOverlays::View
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3
    SetShown(ctx, base, 0);                                                   // li r11,0; stw r11,816(r31)
    Call(ctx, base, &sub_825C8388, sites::kMarkersSwitch);                    // bl DebugSwitchOff
    if (U32(ctx.r3) != 0) {                                                   // cmplwi r3,0; bne
        guest_frames::Close(ctx, base, frames::kMarkers, frames::kMarkersSaved, frames::kMarkersSavedFloats);
        return;
    }

    // The distance: 0.0 unless camera mode 0 and the car in front of pass 0.
    EnterScalar(ctx);
    ctx.f31 = 0.0;                                                            // lfs f31,(0.0)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + co::kCameraMode);                   // lwz r11,784(r31)
    if (U32(ctx.r11) == 0) {                                                  // cmplwi r11,0; bne
        BodyPosition(ctx, base, frames::kMarkersBody, ctx.r30, sites::kMarkersDistanceBody);
        EnterScalar(ctx);
        ctx.r11 = Lis(ms::kCameraPass0);                                      // lis r11,-32149
        ctx.r11 = Join(ctx.r11, Low(ms::kCameraPass0));                       // addi r11,r11,-21504
        const uint32_t pass = U32(ctx.r11), b = U32(ctx.r1 + frames::kMarkersBody);
        ctx.f0 = Fsubs(Lfs(base, b + 0), Lfs(base, pass + ms::kEye + 0));     // lfs; lfs; fsubs f0
        ctx.f13 = Fsubs(Lfs(base, b + 4), Lfs(base, pass + ms::kEye + 4));    // lfs; lfs; fsubs f13
        ctx.f12 = Fsubs(Lfs(base, b + 8), Lfs(base, pass + ms::kEye + 8));    // lfs; lfs; fsubs f12
        ctx.f11 = overlay_sprite_steps::Dot3(ctx.f0, ctx.f13, ctx.f12, Lfs(base, pass + ms::kDirection + 0),
                                             Lfs(base, pass + ms::kDirection + 4),
                                             Lfs(base, pass + ms::kDirection + 8));  // lfs x3; fmuls; fmuls; fadds; ...
        if (ctx.f11 < 0.0) {                                                  // fcmpu cr6,f11,(0.0); bge
            const double q = overlay_sprite_steps::SquaredLength(ctx.f0, ctx.f13, ctx.f12);
            ctx.f31 = overlay_sprite_steps::LengthOf(q);                      // fmuls ...; the refined root
        }
    }

    // P = B + (point 0 - point 2), y lifted, w ONE.
    BodyPosition(ctx, base, frames::kMarkersBody, ctx.r30, sites::kMarkersBody);
    ModelPoint(ctx, base, frames::kMarkersPoint0, 0, sites::kMarkersPoint0);
    ModelPoint(ctx, base, frames::kMarkersPoint2, 2, sites::kMarkersPoint2);
    EnterScalar(ctx);
    {
        const uint32_t b = U32(ctx.r1 + frames::kMarkersBody), p = U32(ctx.r1 + frames::kMarkersPosition);
        const uint32_t m0 = U32(ctx.r1 + frames::kMarkersPoint0), m2 = U32(ctx.r1 + frames::kMarkersPoint2);
        for (uint32_t k = 0; k < 12; k += 4) {
            ctx.f0 = Fsubs(Lfs(base, m0 + k), Lfs(base, m2 + k));             // lfs; lfs; fsubs f0
            ctx.f0 = Fadds(Lfs(base, b + k), ctx.f0);                         // lfs f13; fadds f0,f13,f0
            if (k == 4) ctx.f0 = Fadds(ctx.f0, LoadK(ctx, base, ms::words::kMarkerLift));  // lfs f12; fadds f0,f0,f12
            Stfs(base, p + k, ctx.f0);                                        // stfs f0,96+k(r1)
        }
        ctx.r10 = LoadWord(ctx, base, ms::words::kOne);                       // lis r11; lwz r10,2608(r11)
        PPC_STORE_U32(p + 12, U32(ctx.r10));                                  // stw r10,108(r1)
    }

    // The kind: the default from flag bit 1 and the save flags, then the
    // marker groups' kind.
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_82127178, sites::kMarkersFlags);                     // bl OverlayView::RacerFlags
    ctx.r27 = U32(ctx.r3);                                                    // mr r27,r3
    ctx.r26 = PPC_LOAD_U32(U32(ctx.r31) + co::kBoundRacer);                   // lwz r26,836(r31)
    ctx.r28 = 0;                                                              // li r28,0
    if ((U32(ctx.r27) & flags::kBit1) != 0) {                                 // rlwinm. r11,r27,0,30,30; beq
        ctx.r4 = U32(ctx.r26);                                                // mr r4,r26
        Call(ctx, base, &sub_82126BB0, sites::kMarkersFlag199FA);             // bl SaveFlag199FA
        if (U32(ctx.r3) != 0) {                                               // cmplwi r3,0; beq
            ctx.r28 = 2;                                                      // li r28,2
        } else {
            ctx.r4 = U32(ctx.r26);                                            // mr r4,r26
            Call(ctx, base, &sub_82126CB0, sites::kMarkersFlagEither);        // bl SaveFlag199F8Or199FC
            if (U32(ctx.r3) != 0) ctx.r28 = 1;                                // cmplwi r3,0; beq; li r28,1
        }
    }
    ctx.r5 = U32(ctx.r28);                                                    // mr r5,r28
    ctx.r4 = U32(ctx.r26);                                                    // mr r4,r26
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_82122EA8, sites::kMarkersKind);                      // bl CarOverlays::MarkerKind
    ctx.r28 = U32(ctx.r3);                                                    // mr r28,r3

    // Kind 3: the current stage while the task word is set.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + co::kTaskWord820);                  // lwz r11,820(r31)
    if (U32(ctx.r11) != 0) {                                                  // cmplwi r11,0; beq
        ctx.r4 = U32(ctx.r26);                                                // mr r4,r26
        Call(ctx, base, &sub_82126B50, sites::kMarkersStage);                 // bl RacerInCurrentStage
        if (U32(ctx.r3) != 0) {                                               // cmplwi r3,0; beq
            ctx.r28 = ms::kForcedKind;                                        // li r28,3
        } else if ((U32(ctx.r27) & flags::kBit1) != 0 &&
                   static_cast<int32_t>(ctx.r26) == co::kNoRacer) {           // rlwinm.; beq; cmpwi r26,-1; bne
            ctx.r28 = ms::kForcedKind;                                        // li r28,3
        }
    }
    if ((U32(ctx.r27) & flags::kBit1) != 0) SetShown(ctx, base, 1);           // rlwinm.; beq; li; stw

    // The split screen: bits 0 and 7 show it as kind 3, else it is hidden.
    ctx.r11 = LoadWord(ctx, base, ms::kViewportsWord);                        // lis r11,-32148; lwz r11,11496(r11)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + ms::kSplitWord);                    // lwz r11,8(r11)
    if (U32(ctx.r11) != 0) {                                                  // cmplwi r11,0; beq
        if ((U32(ctx.r27) & (flags::kBit0 | flags::kBit7)) != 0) {            // rlwinm. x2; bne
            ctx.r28 = ms::kForcedKind;                                        // li r28,3
            SetShown(ctx, base, 1);
        } else {
            SetShown(ctx, base, 0);
        }
    }

    // Race mode 8: bit 10 shows it as kind 3, else it is hidden.
    Call(ctx, base, &sub_82126D18, sites::kMarkersRaceMode);                  // bl RaceOverlays::RaceMode
    if (U32(ctx.r3) == ms::kMarkerRaceMode) {                                 // cmplwi r3,8; bne
        if ((U32(ctx.r27) & flags::kBit10) != 0) {                            // rlwinm. r11,r27,0,21,21; beq
            ctx.r28 = ms::kForcedKind;                                        // li r28,3
            SetShown(ctx, base, 1);
        } else {
            SetShown(ctx, base, 0);
        }
    }

    // Hidden after a reset, while the task word +824 is set, and for
    // coinciding model points 6 and 2.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + co::kResetMark);                    // lwz r11,828(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + co::kTaskWord824);                  // lwz r10,824(r31)
    if (U32(ctx.r11) != 0 || U32(ctx.r10) != 0) SetShown(ctx, base, 0);       // cmplwi; bne; cmplwi; beq
    ModelPoint(ctx, base, frames::kMarkersPoint6, 6, sites::kMarkersPoint6);
    ModelPoint(ctx, base, frames::kMarkersPoint2b, 2, sites::kMarkersPoint2b);
    ctx.r4 = U32(ctx.r1 + frames::kMarkersPoint2b);                           // addi r4,r1,160
    ctx.r3 = U32(ctx.r1 + frames::kMarkersPoint6);                            // addi r3,r1,144
    Call(ctx, base, &sub_82123300, sites::kMarkersEqual);                     // bl Vec4::Equal
    if (U32(ctx.r3) != 0) SetShown(ctx, base, 0);                             // cmplwi r3,0; beq

    // The marker told view 0's body position, its place, mode, kind and
    // distance.
    BodyPosition(ctx, base, frames::kMarkersViewBody, ctx.r29, sites::kMarkersViewBody);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + ms::kMarker);                        // lwz r3,376(r31)
    if (U32(ctx.r3) == 0) {
        // qel-fix: a marker whose block was never had is left out: the title
        // would hand guest address 0 to both operations.
        race_overlays::ReportMissingStepChild(U32(ctx.r31), ms::kMarker, ms::fn::kUpdateMarkers);
    } else {
        ctx.r4 = U32(ctx.r1 + frames::kMarkersViewBody);                      // addi r4,r1,176
        Call(ctx, base, &sub_8212CE18, sites::kMarkersCameraPosition);        // bl Marker::SetCameraPosition
        ctx.f1 = ctx.f31;                                                     // fmr f1,f31
        ctx.r7 = U32(ctx.r28);                                                // mr r7,r28
        ctx.r6 = PPC_LOAD_U32(U32(ctx.r31) + co::kCameraMode);                // lwz r6,784(r31)
        ctx.r4 = U32(ctx.r1 + frames::kMarkersPosition);                      // addi r4,r1,96
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + ms::kMarker);                    // lwz r3,376(r31)
        Call(ctx, base, &sub_8212CCE0, sites::kMarkersSet);                   // bl Marker::Set
    }
    guest_frames::Close(ctx, base, frames::kMarkers, frames::kMarkersSaved, frames::kMarkersSavedFloats);
}
