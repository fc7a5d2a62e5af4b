// Translated functions: the accessors a view reads its car's vehicle record
// through (r3 the view; V its vehicle, the word at +4): the body's matrix,
// the speed, a wheel's contact point, spin, value +512, ground byte and
// surface kind tests, the axle values, the slip, the model's point test and
// the single vehicle words. The wheel number is not checked, except by the
// two axle values, which give ZERO above 3.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_views.h"
#include "title_word_loads.h"

namespace ov = overlay_views;
namespace veh = overlay_views::vehicle;
namespace frames = overlay_views::frames;
namespace sites = overlay_views::sites;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {
static_assert(ov::fn::kWheelContact == 0x820C0170u && ov::fn::kWheelSlip == 0x820C0180u);
static_assert(ov::fn::kRigidBodyMatrix == 0x820B6930u && ov::fn::kVehicleSpeed == 0x820C0128u);
static_assert(ov::fn::kHasPoint == 0x820D9DB0u);

// r11 := V + 368 w (mulli r11,r4,368; lwz r10,4(r3); add r11,r11,r10).
void WheelBlock(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Mulli(ctx.r4, veh::kWheelStride);                              // mulli r11,r4,368
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + ov::view::kVehicle);                 // lwz r10,4(r3)
    ctx.r11 = U32(ctx.r11 + ctx.r10);                                         // add r11,r11,r10
}

// r11 := V (lwz r11,4(r3)).
void Vehicle(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + ov::view::kVehicle);                 // lwz r11,4(r3)
}

// In a frame of its own: r3 := Vehicle::WheelContact(V, r4) from `site`;
// r11 := the contact's surface kind (lhz r11,80(r3), or lha when `signed_kind`).
void SurfaceKind(PPCContext& ctx, uint8_t* base, uint32_t site, bool signed_kind) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + ov::view::kVehicle);                  // lwz r3,4(r3)
    Call(ctx, base, &sub_820C0170, site);                                     // bl Vehicle::WheelContact
    const uint16_t kind = PPC_LOAD_U16(U32(ctx.r3) + veh::kSurfaceKind);
    ctx.r11 = signed_kind ? SignHalf(kind) : kind;                            // lhz (lha) r11,80(r3)
}

// The axle word of wheel r4 (front below 2, rear below 4) into f0, or ZERO.
double AxleWord(PPCContext& ctx, uint8_t* base, uint32_t front, uint32_t rear) {
    Vehicle(ctx, base);                                                       // lwz r11,4(r3)
    if (U32(ctx.r4) < veh::kFrontWheels) return Lfs(base, U32(ctx.r11) + front);  // cmplwi r4,1; bgt; lfs f0,front(r11)
    if (U32(ctx.r4) < veh::kWheels) return Lfs(base, U32(ctx.r11) + rear);    // cmplwi r4,3; bgt; lfs f0,rear(r11)
    return LoadK(ctx, base, ov::kZeroWord);                                   // lis r11,-32256; lfs f0,2612(r11)
}

}  // namespace

// sub_821268B0 OverlayView::BodyMatrix(r3 view): RigidBody::Matrix of V's
// body, a tail branch.
PPC_FUNC_IMPL(__imp__sub_821268B0) {
    Vehicle(ctx, base);                                                       // lwz r11,4(r3)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + veh::kBody);                         // lwz r3,336(r11)
    sub_820B6930(ctx, base);                                                  // b RigidBody::Matrix
}

// sub_821268C0 OverlayView::SpeedKmh(r3 view): Vehicle::GetSpeedKmh(V), a
// tail branch; the getter notes V for the state capture before it reads
// the speed, and r3 keeps V.
PPC_FUNC_IMPL(__imp__sub_821268C0) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + ov::view::kVehicle);                  // lwz r3,4(r3)
    sub_820C0128(ctx, base);                                                  // b Vehicle::GetSpeedKmh
}

// sub_821268C8 OverlayView::WheelContact(r3 view, r4 wheel): the wheel's
// contact record plus 16, its contact point.
PPC_FUNC_IMPL(__imp__sub_821268C8) {
    guest_frames::Open(ctx, base, frames::kCallPlain, 0);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + ov::view::kVehicle);                  // lwz r3,4(r3)
    Call(ctx, base, &sub_820C0170, sites::kWheelContact);                        // bl Vehicle::WheelContact
    ctx.r3 = U32(ctx.r3 + veh::kContactPoint);                                // addi r3,r3,16
    guest_frames::Close(ctx, base, frames::kCallPlain, 0);
}

// sub_821268F0 OverlayView::WheelSpin(r3 view, r4 wheel): f32 at V+664+368w.
PPC_FUNC_IMPL(__imp__sub_821268F0) {
    EnterScalar(ctx);
    WheelBlock(ctx, base);                                                    // mulli; lwz; add
    ctx.f1 = Lfs(base, U32(ctx.r11) + veh::kSpin);                            // lfs f1,664(r11)
}

// sub_82126908 OverlayView::WheelValue512(r3 view, r4 wheel): f32 at V+512+368w.
PPC_FUNC_IMPL(__imp__sub_82126908) {
    EnterScalar(ctx);
    WheelBlock(ctx, base);                                                    // mulli; lwz; add
    ctx.f1 = Lfs(base, U32(ctx.r11) + veh::kValue512);                        // lfs f1,512(r11)
}

// sub_82126920 OverlayView::AxleValue3764(r3 view, r4 wheel): V+3764 for
// wheels 0 and 1, V+4036 for 2 and 3, ZERO for any other (unsigned).
PPC_FUNC_IMPL(__imp__sub_82126920) {
    EnterScalar(ctx);
    ctx.f1 = AxleWord(ctx, base, veh::kAxle3764Front, veh::kAxle3764Rear);    // lfs f1,...
}

// sub_82126958 OverlayView::AxleValue3384(r3 view, r4 wheel): x times the
// float at 0x82001FBC, rounded to single, x V+3384 for wheels 0 and 1,
// V+3388 for 2 and 3, ZERO for any other.
PPC_FUNC_IMPL(__imp__sub_82126958) {
    EnterScalar(ctx);
    ctx.f0 = AxleWord(ctx, base, veh::kAxle3384Front, veh::kAxle3384Rear);    // lfs f0,...
    ctx.f13 = LoadK(ctx, base, ov::kAxle3384Scale);                           // lis r11,-32256; lfs f13,8124(r11)
    ctx.f1 = Fmuls(ctx.f0, ctx.f13);                                          // fmuls f1,f0,f13
}

// sub_82126998 OverlayView::WheelOnGround(r3 view, r4 wheel): the byte at
// V+433+368w.
PPC_FUNC_IMPL(__imp__sub_82126998) {
    WheelBlock(ctx, base);                                                    // mulli; lwz; add
    ctx.r3 = PPC_LOAD_U8(U32(ctx.r11) + veh::kOnGround);                      // lbz r3,433(r11)
}

// sub_821269B0 OverlayView::WheelSurfaceMarks(r3 view, r4 wheel): 1 when
// the contact's surface kind is 0, or above 2 and not 8.
PPC_FUNC_IMPL(__imp__sub_821269B0) {
    guest_frames::Open(ctx, base, frames::kCallPlain, 0);
    SurfaceKind(ctx, base, sites::kSurfaceMarks, false);                         // lwz; bl; lhz r11,80(r3)
    ctx.r3 = 1;                                                               // li r3,1
    if (U32(ctx.r11) != ov::surface::kMarks) {                                // cmplwi r11,0; beq
        if (U32(ctx.r11) <= ov::surface::kKind2 || U32(ctx.r11) == ov::surface::kKind8)  // cmplwi 2; ble; cmplwi 8; beq
            ctx.r3 = 0;                                                       // li r3,0
    }
    guest_frames::Close(ctx, base, frames::kCallPlain, 0);
}

// sub_82126A00 OverlayView::WheelOnSurface8(r3 view, r4 wheel): 1 when the
// surface kind is 8.
PPC_FUNC_IMPL(__imp__sub_82126A00) {
    guest_frames::Open(ctx, base, frames::kCallPlain, 0);
    SurfaceKind(ctx, base, sites::kSurface8, false);                             // lwz; bl; lhz r11,80(r3)
    ctx.r11 = U32(ctx.r11 - ov::surface::kKind8);                             // addi r11,r11,-8
    ctx.r11 = Cntlzw(ctx.r11);                                                // cntlzw r11,r11
    ctx.r3 = Rlwinm(ctx.r11, 27, 31, 31);                                     // rlwinm r3,r11,27,31,31
    guest_frames::Close(ctx, base, frames::kCallPlain, 0);
}

// sub_82126A38 OverlayView::WheelOnSurface1Or2(r3 view, r4 wheel): 1 when
// the surface kind, a signed half, is 1 or 2.
PPC_FUNC_IMPL(__imp__sub_82126A38) {
    guest_frames::Open(ctx, base, frames::kCallPlain, 0);
    SurfaceKind(ctx, base, sites::kSurface1Or2, true);                           // lwz; bl; lha r11,80(r3)
    ctx.r11 = U32(ctx.r11 - ov::surface::kKind1);                             // addi r11,r11,-1
    ctx.r3 = 0;                                                               // li r3,0
    if (U32(ctx.r11) <= 1) ctx.r3 = 1;                                        // cmplwi r11,1; bgt; li r3,1
    guest_frames::Close(ctx, base, frames::kCallPlain, 0);
}

// sub_82126A70 OverlayView::WheelSlip(r3 view, r4 wheel, f1 x):
// Vehicle::WheelSlip(V, w, x), a tail branch.
PPC_FUNC_IMPL(__imp__sub_82126A70) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + ov::view::kVehicle);                  // lwz r3,4(r3)
    sub_820C0180(ctx, base);                                                  // b Vehicle::WheelSlip
}

// sub_82126A78 OverlayView::HasPoint(r3 view, r4 point): Model::HasPoint of
// the view's model, a tail branch.
PPC_FUNC_IMPL(__imp__sub_82126A78) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + ov::view::kModel);                    // lwz r3,8(r3)
    sub_820D9DB0(ctx, base);                                                  // b Model::HasPoint
}

// sub_82126A80 OverlayView::VehicleByte2504(r3 view): the byte at V+2504.
PPC_FUNC_IMPL(__imp__sub_82126A80) {
    Vehicle(ctx, base);                                                       // lwz r11,4(r3)
    ctx.r3 = PPC_LOAD_U8(U32(ctx.r11) + veh::kByte2504);                      // lbz r3,2504(r11)
}

// sub_82126A90 OverlayView::VehicleFloat2508(r3 view): f32 at V+2508.
PPC_FUNC_IMPL(__imp__sub_82126A90) {
    EnterScalar(ctx);
    Vehicle(ctx, base);                                                       // lwz r11,4(r3)
    ctx.f1 = Lfs(base, U32(ctx.r11) + veh::kFloat2508);                       // lfs f1,2508(r11)
}

// sub_82126AA0 OverlayView::VehicleWord2252(r3 view): u32 at V+2252.
PPC_FUNC_IMPL(__imp__sub_82126AA0) {
    Vehicle(ctx, base);                                                       // lwz r11,4(r3)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + veh::kWord2252);                     // lwz r3,2252(r11)
}

// sub_82126AB0 OverlayView::VehicleWord340(r3 view): u32 at V+340.
PPC_FUNC_IMPL(__imp__sub_82126AB0) {
    Vehicle(ctx, base);                                                       // lwz r11,4(r3)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + veh::kWord340);                      // lwz r3,340(r11)
}

// sub_82126AC0 OverlayView::VehicleFloat6256(r3 view): f32 at V+6256.
PPC_FUNC_IMPL(__imp__sub_82126AC0) {
    EnterScalar(ctx);
    Vehicle(ctx, base);                                                       // lwz r11,4(r3)
    ctx.f1 = Lfs(base, U32(ctx.r11) + veh::kFloat6256);                       // lfs f1,6256(r11)
}

// sub_82126AD0 OverlayView::VehicleFloat6252(r3 view): f32 at V+6252.
PPC_FUNC_IMPL(__imp__sub_82126AD0) {
    EnterScalar(ctx);
    Vehicle(ctx, base);                                                       // lwz r11,4(r3)
    ctx.f1 = Lfs(base, U32(ctx.r11) + veh::kFloat6252);                       // lfs f1,6252(r11)
}
