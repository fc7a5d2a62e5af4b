// Translated function: the car overlays' tyre-mark step. For each wheel a
// point of its trail while the wheel slips on a marking surface, during the
// window of ticks the parameters give of each slip episode, continuing the
// mark the wheel laid last tick or starting one; the wheel's position the
// trail's last position in every case.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/car_overlays_effect_steps.h).
#include <cstdint>

#include "car_overlays_effect_ops.h"
#include "car_overlays_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_overlays.h"
#include "records/car_overlays_effect_steps.h"
#include "title_word_loads.h"

namespace co = car_overlays;
namespace es = car_overlays::effect_steps;
namespace frames = es::frames;
namespace sites = es::sites;

using namespace ppc_ops;
using car_overlays_effect_ops::AddLanes;
using title_word_loads::LoadK;

namespace {

static_assert(es::fn::kUpdateTrails == co::tick::kUpdateSteps[0]);
static_assert(es::fn::kTrailAddPoint == 0x82129598u && es::fn::kTrailSetLastPosition == 0x821299D8u);

constexpr uint32_t kFrontWheels = 2;

// r3 := accessor(view, wheel r29) from `site`.
void AskWheel(PPCContext& ctx, uint8_t* base, PPCFunc* accessor, uint32_t site) {
    ctx.r4 = U32(ctx.r29);                                                    // mr r4,r29
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, accessor, site);
}

// Whether wheel r29 marks: on the ground, on a marking surface, and its slip
// for the parameters' threshold not C0 (a NaN is not equal).
bool Marks(PPCContext& ctx, uint8_t* base, uint32_t wheel) {
    AskWheel(ctx, base, &sub_82126998, sites::Trail(wheel, sites::kTrailGround));  // bl OverlayView::WheelOnGround
    if (U32(ctx.r3) == 0) return false;                                       // cmplwi cr6,r3,0; beq cr6
    AskWheel(ctx, base, &sub_821269B0, sites::Trail(wheel, sites::kTrailMarks));   // bl OverlayView::WheelSurfaceMarks
    if (U32(ctx.r3) == 0) return false;                                       // cmplwi cr6,r3,0; beq cr6
    ctx.f1 = Lfs(base, U32(ctx.r28) + es::params::kTrailSlip);                // lfs f1,152(r28)
    AskWheel(ctx, base, &sub_82126A70, sites::Trail(wheel, sites::kTrailSlip));    // bl OverlayView::WheelSlip
    ctx.f0 = LoadK(ctx, base, es::words::kZero);                              // lis r11; lfs f0,2612(r11)
    Fcmpu(ctx.cr6, ctx.f1, ctx.f0);                                           // fcmpu cr6,f1,f0
    return !ctx.cr6.eq;                                                       // beq cr6
}

// The slip counter at r11: whether this tick lays a point (first <= n <=
// last, unsigned), and n + 1 stored, at most 2 x last.
bool CountSlip(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11));                                     // lwz r10,0(r11)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r28) + es::params::kFirstMarkTick);         // lwz r9,156(r28)
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r28) + es::params::kLastMarkTick);          // lwz r8,160(r28)
    const bool add = U32(ctx.r10) >= U32(ctx.r9) && U32(ctx.r10) <= U32(ctx.r8);  // cmplw; blt; cmplw; bgt
    ctx.r10 = U32(ctx.r10 + 1);                                               // addi r10,r10,1
    ctx.r8 = Rlwinm(ctx.r8, 1, 0, 30);                                        // rlwinm r8,r8,1,0,30
    if (U32(ctx.r10) >= U32(ctx.r8)) ctx.r10 = U32(ctx.r8);                   // cmplw; blt; mr r10,r8
    PPC_STORE_U32(U32(ctx.r11), U32(ctx.r10));                                // stw r10,0(r11)
    return add;
}

// The point in the frame: contact + the world offset in single precision
// (flush off), w C1; then + the trail offset as four lanes (flushing).
void TrailPoint(PPCContext& ctx, uint8_t* base, uint32_t wheel) {
    AskWheel(ctx, base, &sub_821268C8, sites::Trail(wheel, sites::kTrailContact));  // bl OverlayView::WheelContact
    const uint32_t point = U32(ctx.r1 + frames::kTrailPoint);
    car_overlays_effect_ops::OffsetContact(ctx, base, point, U32(ctx.r3));    // lfs; lfs; fadds; stfs x3
    ctx.f0 = LoadK(ctx, base, es::words::kOne);                               // lis r11; lfs f0,2608(r11)
    Stfs(base, point + 12, ctx.f0);                                           // stfs f0,92(r1)
    ctx.r11 = Lis(es::words::kTrailOffset);                                   // lis r11,-32159
    ctx.r10 = U32(Join(ctx.r11, Low(es::words::kTrailOffset)));               // addi r10,r11,28480
    AddLanes(ctx, base, point, point, U32(ctx.r10));                          // lvx; lvx; vaddfp; stvx
}

// Trail::AddPoint(r3 trail, r4 the point, r5:r6 the up vector by value, r7
// the segment mode, r8 the camera flag, f1 the speed, f2 the width).
void AddPoint(PPCContext& ctx, uint8_t* base, uint32_t trail, uint32_t wheel, uint32_t added_word) {
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_821268C0, sites::Trail(wheel, sites::kTrailSpeed));  // bl OverlayView::SpeedKmh
    ctx.f0 = LoadK(ctx, base, es::words::kWidthFactor);                       // lis r11; lfs f0,8680(r11)
    ctx.f2 = Fmuls(ctx.f31, ctx.f0);                                          // fmuls f2,f31,f0
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r31) + added_word) != 0 ? es::kContinuesMark : es::kStartsMark;  // lwz; cntlzw ...
    ctx.r8 = wheel >= kFrontWheels ? 1u : U32(ctx.r27);                       // cmplwi r29,2; li r8,1 / mr r8,r27
    const uint32_t up = U32(ctx.r1 + frames::kTrailUp);
    PPC_STORE_U32(up + 0, es::kLiteralZero);                                  // li r11,0; stw r11,96(r1)
    PPC_STORE_U32(up + 4, es::kLiteralOne);                                   // lis r10,16256; stw r10,100(r1)
    PPC_STORE_U32(up + 8, es::kLiteralZero);                                  // stw r11,104(r1)
    PPC_STORE_U32(up + 12, es::kLiteralZero);                                 // stw r11,108(r1)
    ctx.r5 = PPC_LOAD_U64(up + 0);                                            // ld r5,96(r1)
    ctx.r6 = PPC_LOAD_U64(up + 8);                                            // ld r6,104(r1)
    ctx.r4 = U32(ctx.r1 + frames::kTrailPoint);                               // addi r4,r1,80
    ctx.r3 = trail;                                                           // mr r3,rT
    Call(ctx, base, &sub_82129598, sites::Trail(wheel, sites::kTrailAdd));    // bl Trail::AddPoint
    ctx.r11 = U32(ctx.r3) != 0 ? 1u : 0u;                                     // cntlzw; rlwinm; xori
    PPC_STORE_U32(U32(ctx.r31) + added_word, U32(ctx.r11));                   // stw r11,440+12i(r31)
}

}  // namespace

// sub_82124EE0 CarOverlays::UpdateTrails(r3 this): the trail of each wheel.
// r31 this, r30 the own view, r29 the wheel, r28 the parameters, r27 the
// camera flag (0 in camera modes 1 and 2); f31 the wheel's width base.
PPC_FUNC_IMPL(__imp__sub_82124EE0) {
    guest_frames::Open(ctx, base, frames::kTrails, frames::kTrailsSaved, frames::kTrailsSavedFloats);
    car_overlays_effect_ops::OpenOnView(ctx, base, sites::kTrailsView);
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + co::kParameters);                   // lwz r28,144(r31)
    ctx.r27 = es::ShownAtOnce(PPC_LOAD_U32(U32(ctx.r31) + co::kCameraMode)) ? 1u : 0u;  // lwz r11,784(r31); ...

    for (ctx.r29 = 0; U32(ctx.r29) < es::kWheels; ctx.r29 = U32(ctx.r29 + 1)) {
        const uint32_t wheel = U32(ctx.r29);
        const uint32_t trail =
            car_overlays_steps::StepChild(ctx, base, U32(ctx.r31), es::Trail(wheel), es::fn::kUpdateTrails);
        if (trail == 0) continue;
        AskWheel(ctx, base, &sub_82126958, sites::Trail(wheel, sites::kTrailAxle));  // bl OverlayView::AxleValue3384
        ctx.f31 = ctx.f1;                                                     // fmr f31,f1
        bool add = false;
        const bool marks = Marks(ctx, base, wheel);
        ctx.r11 = U32(ctx.r31 + es::WheelWord(wheel, es::kSlipTicks));        // addi r11,r31,432+12i
        if (marks) {
            add = CountSlip(ctx, base);
        } else {
            ctx.r10 = 0;                                                      // li r10,0
            PPC_STORE_U32(U32(ctx.r11), U32(ctx.r10));                        // stw r10,0(r11)
        }
        TrailPoint(ctx, base, wheel);
        if (add) {
            AddPoint(ctx, base, trail, wheel, es::WheelWord(wheel, es::kAddedLast));
        } else {
            ctx.r11 = 0;                                                      // li r11,0
            PPC_STORE_U32(U32(ctx.r31) + es::WheelWord(wheel, es::kAddedLast), U32(ctx.r11));  // stw r11,440+12i(r31)
        }
        ctx.r4 = U32(ctx.r1 + frames::kTrailPoint);                           // addi r4,r1,80
        ctx.r3 = trail;                                                       // lwz r3,148+4i(r31)
        Call(ctx, base, &sub_821299D8, sites::Trail(wheel, sites::kTrailLast));  // bl Trail::SetLastPosition
    }
    guest_frames::Close(ctx, base, frames::kTrails, frames::kTrailsSaved, frames::kTrailsSavedFloats);
}
