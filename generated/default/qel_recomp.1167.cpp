// Translated function: the car overlays' light-sprite step. For the model
// points 4 to 7 that the car's model has, the point in the body's frame
// (its x less the title's offset) places the point's light sprite, shown
// anew while the vehicle's byte +2504 is set; the vehicle's word +2252 is
// kept at +720 last.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/car_overlays_light_step.h).
#include <cstdint>

#include "car_overlays_steps.h"
#include "debug/draw_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_overlays.h"
#include "records/car_overlays_light_step.h"
#include "records/overlay_sprites.h"
#include "title_word_loads.h"

namespace ls = car_overlays::light_step;
namespace os = overlay_sprites;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

static_assert(ls::kKept == car_overlays::kWord720);
static_assert(ls::fn::kShow == 0x8211EAA0u && ls::fn::kSetPosition == 0x8211EBE0u);

}  // namespace

// sub_821251C0 CarOverlays::UpdateLightSprites(r3 this).
PPC_FUNC_IMPL(__imp__sub_821251C0) {
    guest_frames::Open(ctx, base, ls::kFrame, ls::kFrameSaved);
    EnterScalar(ctx);
    ctx.r31 = U32(ctx.r3);                                                     // mr r31,r3
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + car_overlays::kOwnView);              // lwz r4,128(r31)
    Call(ctx, base, &sub_82126550, ls::sites::kView);                          // bl CarOverlays::View
    ctx.r30 = U32(ctx.r3);                                                     // mr r30,r3
    Call(ctx, base, &sub_82126AA0, ls::sites::kWord2252);                      // bl OverlayView::VehicleWord2252
    ctx.r29 = U32(ctx.r3);                                                     // mr r29,r3
    ctx.f0 = LoadK(ctx, base, os::kOneWord);                                   // lis r11,-32256; lfs f0,2608(r11)
    Stfs(base, U32(ctx.r1 + ls::kWorldW), ctx.f0);                             // stfs f0,92(r1)
    for (ctx.r28 = ls::kFirstPoint; U32(ctx.r28) < ls::kFirstPoint + ls::kPoints; ctx.r28 = U32(ctx.r28 + 1)) {
        ctx.r4 = U32(ctx.r28);                                                 // mr r4,r28
        ctx.r3 = U32(ctx.r30);                                                 // mr r3,r30
        Call(ctx, base, &sub_82126A78, ls::sites::kHasPoint);                  // bl OverlayView::HasPoint
        if ((U32(ctx.r3) & 0xFFu) == 0) continue;                              // clrlwi r11,r3,24; cmplwi; beq
        ctx.r4 = U32(ctx.r30);                                                 // mr r4,r30
        ctx.r3 = U32(ctx.r1 + ls::kBodyMatrix);                                // addi r3,r1,112
        Call(ctx, base, &sub_82126FF0, ls::sites::kBodyMatrixCopy);            // bl OverlayView::BodyMatrixCopy
        ctx.r5 = U32(ctx.r28);                                                 // mr r5,r28
        ctx.r4 = U32(ctx.r30);                                                 // mr r4,r30
        ctx.r3 = U32(ctx.r1 + ls::kModelPoint);                                // addi r3,r1,96
        Call(ctx, base, &sub_82127140, ls::sites::kPointPosition);             // bl OverlayView::PointPosition
        guest_frames::CopyWords(ctx, base, U32(ctx.r1 + ls::kWorldPoint), U32(ctx.r1 + ls::kModelPoint));
        EnterScalar(ctx);
        ctx.f0 = Lfs(base, U32(ctx.r1 + ls::kWorldPoint));                     // lfs f0,80(r1)
        ctx.f13 = LoadK(ctx, base, ls::kPointOffset);                          // lis r11,-32256; lfs f13,8124(r11)
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);                                       // fsubs f0,f0,f13
        Stfs(base, U32(ctx.r1 + ls::kWorldPoint), ctx.f0);                     // stfs f0,80(r1)
        // The transform inside the draw-step aid: left out, the point stays
        // in the model's space.
        debug::RunDrawStep(base, ls::fn::kTransform, [&ctx, base] {
            ctx.r5 = U32(ctx.r1 + ls::kWorldPoint);                            // addi r5,r1,80
            ctx.r4 = U32(ctx.r1 + ls::kBodyMatrix);                            // addi r4,r1,112
            ctx.r3 = U32(ctx.r1 + ls::kWorldPoint);                            // addi r3,r1,80
            Call(ctx, base, &sub_820AB560, ls::sites::kTransform);             // bl Vec4::Transform
        });
        ctx.r3 = U32(ctx.r30);                                                 // mr r3,r30
        Call(ctx, base, &sub_82126A80, ls::sites::kByte2504);                  // bl OverlayView::VehicleByte2504
        ctx.r11 = Rlwinm(ctx.r28, 2, 0, 29);                                   // rlwinm r11,r28,2,0,29
        ctx.r11 = U32(ctx.r11 + ctx.r31);                                      // add r11,r11,r31
        // qel-fix: the title shows and moves a light whose word is 0 (guest
        // address 0), which only a failed allocation leaves; the step leaves
        // that light out with one error line.
        if (car_overlays_steps::StepChild(ctx, base, U32(ctx.r31), ls::LightWord(U32(ctx.r28)), ls::fn::kStep) == 0)
            continue;
        if ((U32(ctx.r3) & 0xFFu) != 0) {                                      // clrlwi r10,r3,24; cmplwi; beq
            ctx.r4 = U32(ctx.r1 + ls::kWorldPoint);                            // addi r4,r1,80
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + ls::kLights - 4 * ls::kFirstPoint);  // lwz r3,184(r11)
            Call(ctx, base, &sub_8211EAA0, ls::sites::kShow);                  // bl LightSprite::Show
            ctx.r11 = Rlwinm(ctx.r28, 2, 0, 29);                               // rlwinm r11,r28,2,0,29
            ctx.r11 = U32(ctx.r11 + ctx.r31);                                  // add r11,r11,r31
        }
        ctx.r4 = U32(ctx.r1 + ls::kWorldPoint);                                // addi r4,r1,80
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + ls::kLights - 4 * ls::kFirstPoint);  // lwz r3,184(r11)
        Call(ctx, base, &sub_8211EBE0, ls::sites::kSetPosition);               // bl LightSprite::SetPosition
    }
    PPC_STORE_U32(U32(ctx.r31) + ls::kKept, U32(ctx.r29));                     // stw r29,720(r31)
    guest_frames::Close(ctx, base, ls::kFrame, ls::kFrameSaved);
}
