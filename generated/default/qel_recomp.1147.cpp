// Translated functions: the car overlays' two particle steps. Each takes
// four of the car model's points (4 to 7 for the B sets, shifted along the
// model's x by the light points' offset; 14 to 17 for the C sets) into the
// world through the body matrix, emits there and moves its set to the
// point; a point the model lacks leaves its set alone, and a C point behind
// the camera moves its set without an emission.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/car_overlays_effect_steps.h).
#include <cstdint>

#include "car_overlays_effect_ops.h"
#include "car_overlays_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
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
using title_word_loads::LoadK;

namespace {

static_assert(es::fn::kUpdateParticlesB == co::tick::kUpdateSteps[3]);
static_assert(es::fn::kUpdateParticlesC == co::tick::kUpdateSteps[7]);
static_assert(es::fn::kParticlesBEmit == 0x8212B4A8u && es::fn::kParticlesBSetPosition == 0x8212BA70u);
static_assert(es::fn::kParticlesCEmit == 0x8212C1C0u && es::fn::kParticlesCSetPosition == 0x8212C6A8u);

uint32_t Frame(PPCContext& ctx, uint32_t offset) { return U32(ctx.r1 + offset); }

// The own view into r30, C1 into the frame's +92.
void OpenStep(PPCContext& ctx, uint8_t* base, uint32_t view_site) {
    car_overlays_effect_ops::OpenOnView(ctx, base, view_site);
    ctx.f0 = LoadK(ctx, base, es::words::kOne);                               // lis r11; lfs f0,2608(r11)
    Stfs(base, Frame(ctx, frames::kPointW), ctx.f0);                          // stfs f0,92(r1)
}

// Point r29 of the model into the frame's world point, in model space: false
// when the model lacks it. `shift` takes K(0x82001FBC) off its x.
bool TakePoint(PPCContext& ctx, uint8_t* base, uint32_t first_site, uint32_t j, bool shift) {
    ctx.r4 = U32(ctx.r29);                                                    // mr r4,r29
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, &sub_82126A78, sites::Point(first_site, j, sites::kHas)); // bl OverlayView::HasPoint
    if (U32(ctx.r3) == 0) return false;                                       // cmplwi cr6,r3,0; beq cr6
    car_overlays_effect_ops::ModelPointAndMatrix(ctx, base, U32(ctx.r30), U32(ctx.r29), Frame(ctx, frames::kBodyMatrix),
                                                 Frame(ctx, frames::kModelPoint),
                                                 sites::Point(first_site, j, sites::kMatrix),
                                                 sites::Point(first_site, j, sites::kPosition));
    guest_frames::CopyWords(ctx, base, Frame(ctx, frames::kWorldPoint), Frame(ctx, frames::kModelPoint));
    if (shift) {
        ctx.f0 = Lfs(base, Frame(ctx, frames::kWorldPoint));                  // lfs f0,80(r1)
        ctx.f13 = LoadK(ctx, base, es::words::kPointOffset);                  // lis r11; lfs f13,8124(r11)
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);                                      // fsubs f0,f0,f13
        Stfs(base, Frame(ctx, frames::kWorldPoint), ctx.f0);                  // stfs f0,80(r1)
    }
    car_overlays_effect_ops::TransformInPlace(ctx, base, Frame(ctx, frames::kWorldPoint), Frame(ctx, frames::kBodyMatrix),
                                              sites::Point(first_site, j, sites::kTransform));
    return true;
}

// f1 := accessor(view) from `site`.
void AskView(PPCContext& ctx, uint8_t* base, PPCFunc* accessor, uint32_t site) {
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, accessor, site);
}

}  // namespace

// sub_821252D0 CarOverlays::UpdateParticlesB(r3 this): sets B 0 to 3 at
// model points 4 to 7, unless DebugSwitchOff answers non-zero. Emit(r3 set,
// r4 the point, f1 +6256, f2 +6252, f3 the speed), then SetPosition(r3 set,
// r4 the point). r31 this, r30 the own view, r29 the point, r28 the set;
// f31 the speed, f30 +6252.
PPC_FUNC_IMPL(__imp__sub_821252D0) {
    guest_frames::Open(ctx, base, frames::kParticlesB, frames::kParticlesBSaved, frames::kParticlesBSavedFloats);
    OpenStep(ctx, base, sites::kBView);
    Call(ctx, base, &sub_825C8388, sites::kBSwitch);                          // bl DebugSwitchOff
    if (U32(ctx.r3) == 0) {                                                   // cmplwi cr6,r3,0; bne cr6
        for (uint32_t j = 0; j < es::kPoints; ++j) {
            ctx.r29 = es::kFirstPointB + j;                                   // li r29,4 ... addi r29,r29,1
            ctx.r28 = car_overlays_steps::StepChild(ctx, base, U32(ctx.r31), es::SetB(j), es::fn::kUpdateParticlesB);
            if (U32(ctx.r28) == 0) continue;
            if (!TakePoint(ctx, base, sites::kBPoint, j, true)) continue;
            AskView(ctx, base, &sub_821268C0, sites::Point(sites::kBPoint, j, sites::kBSpeed));  // bl OverlayView::SpeedKmh
            ctx.f31 = ctx.f1;                                                 // fmr f31,f1
            AskView(ctx, base, &sub_82126AD0, sites::Point(sites::kBPoint, j, sites::kBFloat6252));  // bl OverlayView::VehicleFloat6252
            ctx.f30 = ctx.f1;                                                 // fmr f30,f1
            AskView(ctx, base, &sub_82126AC0, sites::Point(sites::kBPoint, j, sites::kBFloat6256));  // bl OverlayView::VehicleFloat6256
            ctx.f3 = ctx.f31;                                                 // fmr f3,f31
            ctx.f2 = ctx.f30;                                                 // fmr f2,f30
            ctx.r4 = Frame(ctx, frames::kWorldPoint);                         // addi r4,r1,80
            ctx.r3 = U32(ctx.r28);                                            // mr r3,r28
            Call(ctx, base, &sub_8212B4A8, sites::Point(sites::kBPoint, j, sites::kBEmit));  // bl ParticlesB::Emit
            ctx.r4 = Frame(ctx, frames::kWorldPoint);                         // addi r4,r1,80
            ctx.r3 = U32(ctx.r28);                                            // mr r3,r28
            Call(ctx, base, &sub_8212BA70, sites::Point(sites::kBPoint, j, sites::kBSetPosition));  // bl ParticlesB::SetPosition
        }
    }
    guest_frames::Close(ctx, base, frames::kParticlesB, frames::kParticlesBSaved, frames::kParticlesBSavedFloats);
}

// sub_82125798 CarOverlays::UpdateParticlesC(r3 this): sets C 0 to 3 at
// model points 14 to 17. Unless IsBehindCamera(this, the point),
// Emit(r3 set, r4 the point, f1 C0); then SetPosition(r3 set, r4 the point,
// f1 the speed). r31 this, r30 the own view, r29 the point, r28 the set.
PPC_FUNC_IMPL(__imp__sub_82125798) {
    guest_frames::Open(ctx, base, frames::kParticlesC, frames::kParticlesCSaved, frames::kParticlesCSavedFloats);
    OpenStep(ctx, base, sites::kCView);
    for (uint32_t j = 0; j < es::kPoints; ++j) {
        ctx.r29 = es::kFirstPointC + j;                                       // li r29,14 ... addi r29,r29,1
        ctx.r28 = car_overlays_steps::StepChild(ctx, base, U32(ctx.r31), es::SetC(j), es::fn::kUpdateParticlesC);
        if (U32(ctx.r28) == 0) continue;
        if (!TakePoint(ctx, base, sites::kCPoint, j, false)) continue;
        ctx.r4 = Frame(ctx, frames::kWorldPoint);                             // addi r4,r1,80
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_82124630, sites::Point(sites::kCPoint, j, sites::kCBehind));  // bl CarOverlays::IsBehindCamera
        if (U32(ctx.r3) == 0) {                                               // cmplwi cr6,r3,0; bne cr6
            ctx.f1 = LoadK(ctx, base, es::words::kZero);                      // lis r11; lfs f1,2612(r11)
            ctx.r4 = Frame(ctx, frames::kWorldPoint);                         // addi r4,r1,80
            ctx.r3 = U32(ctx.r28);                                            // mr r3,r28
            Call(ctx, base, &sub_8212C1C0, sites::Point(sites::kCPoint, j, sites::kCEmit));  // bl ParticlesC::Emit
        }
        AskView(ctx, base, &sub_821268C0, sites::Point(sites::kCPoint, j, sites::kCSpeed));  // bl OverlayView::SpeedKmh
        ctx.r4 = Frame(ctx, frames::kWorldPoint);                             // addi r4,r1,80
        ctx.r3 = U32(ctx.r28);                                                // mr r3,r28
        Call(ctx, base, &sub_8212C6A8, sites::Point(sites::kCPoint, j, sites::kCSetPosition));  // bl ParticlesC::SetPosition
    }
    guest_frames::Close(ctx, base, frames::kParticlesC, frames::kParticlesCSaved, frames::kParticlesCSavedFloats);
}
