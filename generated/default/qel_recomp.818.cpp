// Translated functions: the per-tick updates of view modes 1 and 2, the
// fixed and the car-sized views. Each tick recomputes the whole view from the
// car: the camera target refreshed, the lens, near plane and roll, the car's
// matrix (orientation, then the move to its position), the eye and the target
// placed by it, the up vector turned with the car, and the point one unit
// from the eye towards the target. The fixed view places eye and target at
// the mount points of the car's model and turns the target about the
// vertical by the look input; the car-sized view places them at the offsets
// its activation left in the viewport.
#include "fixed_view_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "race_camera_steps.h"
#include "records/race_cameras.h"
#include "skeleton_steps.h"

namespace rc = race_cameras;
namespace fc = race_cameras::fixed_car_sized;
namespace fv = race_cameras::fixed_views;
namespace fw = race_cameras::fixed_views::words;
namespace view = race_cameras::view;

using namespace ppc_ops;
using fixed_view_steps::LoadK;
using fixed_view_steps::LoadWord;
using fixed_view_steps::Low32;

namespace {

// r31 the object, r30 the viewport, r29 the mount row; f31 the zoom. The
// frame holds the car's matrix M, the turn W, and the eye-to-target vector d
// with its turned form.
constexpr uint32_t kUpdateFrame = 304;
constexpr uint32_t kCarMatrix = 96;
constexpr uint32_t kTurnMatrix = 160;
constexpr uint32_t kDirection = 224;
constexpr uint32_t kTurned = 240;
static_assert(kTurned + 16 + 8 * 4 <= kUpdateFrame);

constexpr uint32_t kOneBits = 0x3F800000u;  // lis r7,16256: the identity's ones

// The return addresses of the calls, by function.
namespace fixed_calls {
inline constexpr uint32_t kTarget = 0x82153A7Cu;
inline constexpr uint32_t kLens = 0x82153AA8u;
inline constexpr uint32_t kNear = 0x82153AF0u;
inline constexpr uint32_t kMatrix = 0x82153B1Cu;
inline constexpr uint32_t kFindModel = 0x82153B90u;
inline constexpr uint32_t kEye = 0x82153BC0u;
inline constexpr uint32_t kLookAt = 0x82153BD4u;
inline constexpr uint32_t kUp = 0x82153C10u;
inline constexpr uint32_t kRotate = 0x82153C7Cu;
inline constexpr uint32_t kTurn = 0x82153CD8u;
}  // namespace fixed_calls
namespace sized_calls {
inline constexpr uint32_t kTarget = 0x82153E84u;
inline constexpr uint32_t kLens = 0x82153EB0u;
inline constexpr uint32_t kNear = 0x82153F08u;
inline constexpr uint32_t kMatrix = 0x82153F34u;
inline constexpr uint32_t kEye = 0x82153F48u;
inline constexpr uint32_t kLookAt = 0x82153F5Cu;
inline constexpr uint32_t kThird = 0x82153F70u;
inline constexpr uint32_t kUp = 0x82153F84u;
}  // namespace sized_calls

void Enter(PPCContext& ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kUpdateFrame, 3, 1);
    ctx.r31 = Low32(ctx.r3);                                         // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(Low32(ctx.r31) + rc::object::kViewport);  // lwz r30,20(r31)
}

// Step 1: CameraTarget::Update(object + 32, vehicle).
void RefreshTarget(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r4 = PPC_LOAD_U32(Low32(ctx.r31) + rc::object::kVehicle);  // lwz r4,16(r31)
    ctx.r3 = Low32(ctx.r31) + rc::object::kTarget;                 // addi r3,r31,32
    Call(ctx, base, &sub_82153290, return_address);                // CameraTarget::Update
}

// Step 3: M = the car's orientation followed by the move to its position.
void CarMatrix(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r5 = Low32(ctx.r31) + fv::kTargetPosition;   // addi r5,r31,32
    ctx.r4 = Low32(ctx.r31) + fv::kTargetMatrix;     // addi r4,r31,96
    ctx.r3 = Low32(ctx.r1) + kCarMatrix;             // addi r3,r1,96
    Call(ctx, base, &sub_820B0D68, return_address);  // Matrix::MultiplyTranslation
}

// Vec4::Transform(out, m, v) as a draw step of the debugging aids.
void Transform(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t m, uint32_t v, uint32_t return_address) {
    ctx.r3 = out;
    ctx.r4 = m;
    ctx.r5 = v;
    race_camera_steps::TransformStep(ctx, base, return_address);
}

// Step 5: the up vector, the viewport's up offset turned with the car.
void Up(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    Transform(ctx, base, Low32(ctx.r30) + view::kUp, Low32(ctx.r31) + fv::kTargetMatrix,
              Low32(ctx.r30) + view::kVector1712, return_address);
}

// Step 6: +1648 := eye + the unit vector from the eye towards the target
// (x, y, z; a zero vector stays zero), its w the one word.
void Ahead(PPCContext& ctx, uint8_t* base) {
    const uint32_t viewport = Low32(ctx.r30);
    EnterScalar(ctx);
    ctx.f13 = Lfs(base, viewport + view::kEye + 0u);                     // lfs f13,1600(r30)
    ctx.f12 = Lfs(base, viewport + view::kEye + 4u);                     // lfs f12,1604(r30)
    ctx.f11 = Lfs(base, viewport + view::kEye + 8u);                     // lfs f11,1608(r30)
    ctx.f10 = Fsubs(Lfs(base, viewport + view::kTarget + 0u), ctx.f13);  // fsubs f10: d.x
    ctx.f9 = Fsubs(Lfs(base, viewport + view::kTarget + 4u), ctx.f12);   // d.y
    ctx.f8 = Fsubs(Lfs(base, viewport + view::kTarget + 8u), ctx.f11);   // d.z
    ctx.f7 = Fmuls(ctx.f10, ctx.f10);                                    // fmuls f7,f10,f10
    ctx.f7 = Fmadds(ctx.f9, ctx.f9, ctx.f7);                             // fmadds f7,f9,f9,f7
    ctx.f7 = Fmadds(ctx.f8, ctx.f8, ctx.f7);                             // fmadds f7,f8,f8,f7
    skeleton_steps::Normalise(ctx.f7, ctx.f10, ctx.f9, ctx.f8);
    Stfs(base, viewport + view::kFourth + 0u, Fadds(ctx.f13, ctx.f10));  // fadds; stfs f0,1648(r30)
    Stfs(base, viewport + view::kFourth + 4u, Fadds(ctx.f12, ctx.f9));
    Stfs(base, viewport + view::kFourth + 8u, Fadds(ctx.f11, ctx.f8));
    ctx.r11 = LoadWord(ctx, base, rc::k::kOne);                     // lwz r11,K30(r11)
    PPC_STORE_U32(viewport + view::kFourth + 12u, Low32(ctx.r11));  // stw r11,1660(r30)
}

// The fixed view's model index: 1 in a race whose word +670448 is 6 with
// two local players on the console whose peer switch word is 0; 0 otherwise.
uint32_t ModelIndex(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(rc::global::kRaceData);                                // lis r11,-32148
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(rc::global::kRaceData)));   // lwz r10,23340(r11)
    ctx.r9 = PPC_LOAD_U32(Low32(ctx.r10) + rc::race::kWord670448);       // addis r9,r10,10; lwz r9,15088(r9)
    if (Low32(ctx.r9) != rc::race::kTwoConsoleMode) return 0;            // cmpwi cr6,r9,6; bne
    ctx.r9 = PPC_LOAD_U32(Low32(ctx.r10) + rc::race::kLocalPlayers);     // addis r9,r10,6; lwz r9,-27116(r9)
    if (Low32(ctx.r9) != fv::kTwoLocalPlayers) return 0;                 // cmpwi cr6,r9,2; bne
    ctx.r11 = Lis(rc::global::kPeerSwitch);                              // lis r11,-32148
    ctx.r8 = PPC_LOAD_U32(Join(ctx.r11, Low(rc::global::kPeerSwitch)));  // lwz r8,30756(r11)
    return Low32(ctx.r8) == 0 ? 1u : 0u;                                 // cntlzw r8,r8; rlwinm r5,r8,27,31,31
}

}  // namespace

// sub_82153A50 FixedView::Update(r3 object): the target refreshed; zoom from
// K(0x82009300), near K(0x82001FBC), roll K34; M = the car's matrix; the
// mount row k = the u32 +48 of the car's model (ScenePools::FindModel(scene,
// 2, index)); eye = row k's eye offset x M, target = its target offset x M,
// +1664 := that target; up = +1712 x the orientation; then the target turned
// about the vertical: W = identity turned by the angle at +1104, d = (target
// - eye, w K30) x W, target := eye + d (x, y, z); last +1648.
PPC_FUNC_IMPL(__imp__sub_82153A50) {
    Enter(ctx, base);
    RefreshTarget(ctx, base, fixed_calls::kTarget);
    fixed_view_steps::LensZoom(ctx, base, fixed_calls::kLens);
    fixed_view_steps::NearAndRoll(ctx, base, LoadK(ctx, base, fw::kFixedNear), fixed_calls::kNear);
    CarMatrix(ctx, base, fixed_calls::kMatrix);

    ctx.r5 = ModelIndex(ctx, base);
    ctx.r4 = fc::kModelKind;                                        // li r4,2
    ctx.r11 = Lis(rc::global::kScene);                              // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(rc::global::kScene)));  // lwz r3,11844(r11)
    Call(ctx, base, &sub_820C5D70, fixed_calls::kFindModel);        // ScenePools::FindModel
    // qel-fix: the title reads the row number through the model without a
    // test, so with no model (FindModel answering 0) it read guest 48. A car
    // without a model takes row 0. A row past the end of the mount table
    // cannot be caught here: the table is title data of no stated length.
    ctx.r11 = Low32(ctx.r3) == 0 ? 0u : PPC_LOAD_U32(Low32(ctx.r3) + fc::kModelRow);  // lwz r11,48(r3)
    ctx.r11 = Low32(ctx.r11) << fv::kMountRowShift;                                   // rlwinm r11,r11,5,0,26
    ctx.r10 = Lis(fc::kMountTable);                                                   // lis r10,-32160
    ctx.r10 = Join(ctx.r10, Low(fc::kMountTable));                                    // addi r10,r10,-29248
    ctx.r29 = Low32(ctx.r10) + Low32(ctx.r11);                                        // add r29,r10,r11

    const uint32_t m = Low32(ctx.r1) + kCarMatrix;
    Transform(ctx, base, Low32(ctx.r30) + view::kEye, m, Low32(ctx.r29) + fv::kMountEye, fixed_calls::kEye);
    Transform(ctx, base, Low32(ctx.r30) + view::kTarget, m, Low32(ctx.r29) + fc::kMountTarget, fixed_calls::kLookAt);
    guest_frames::CopyWords(ctx, base, Low32(ctx.r30) + view::kVector1664, Low32(ctx.r30) + view::kTarget);
    Up(ctx, base, fixed_calls::kUp);

    // The look-around turn.
    const uint32_t w = Low32(ctx.r1) + kTurnMatrix;
    ctx.r7 = kOneBits;  // lis r7,16256
    ctx.r6 = 0;         // li r6,0
    for (uint32_t row = 0; row < 4; ++row)
        for (uint32_t column = 0; column < 4; ++column)
            PPC_STORE_U32(w + 16 * row + 4 * column, Low32(row == column ? ctx.r7 : ctx.r6));
    ctx.r5 = Low32(ctx.r31) + fc::kTurnAngle;              // addi r5,r31,1104
    ctx.r4 = w;                                            // addi r4,r1,160
    ctx.r3 = w;                                            // addi r3,r1,160
    Call(ctx, base, &sub_820A67F8, fixed_calls::kRotate);  // Matrix::RotateY
    const uint32_t viewport = Low32(ctx.r30), d = Low32(ctx.r1) + kDirection, turned = Low32(ctx.r1) + kTurned;
    EnterScalar(ctx);
    for (uint32_t k = 0; k < 12; k += 4) {
        ctx.f0 = Fsubs(Lfs(base, viewport + view::kTarget + k), Lfs(base, viewport + view::kEye + k));  // fsubs
        Stfs(base, d + k, ctx.f0);  // stfs f0,224+k(r1)
    }
    ctx.r11 = LoadWord(ctx, base, rc::k::kOne);  // lwz r11,K30(r11)
    PPC_STORE_U32(d + 12u, Low32(ctx.r11));      // stw r11,236(r1)
    Transform(ctx, base, turned, w, d, fixed_calls::kTurn);
    EnterScalar(ctx);
    for (uint32_t k = 0; k < 12; k += 4) {
        ctx.f0 = Fadds(Lfs(base, viewport + view::kEye + k), Lfs(base, turned + k));  // fadds
        Stfs(base, viewport + view::kTarget + k, ctx.f0);                             // stfs f0,1616+k(r30)
    }

    Ahead(ctx, base);
    guest_frames::Close(ctx, base, kUpdateFrame, 3, 1);
}

// sub_82153E58 CarSizedView::Update(r3 object): the target refreshed; zoom
// from K(0x82009300), near (+1868 / +1864) x zoom, roll K34; M = the car's
// matrix; eye = +1680 x M, target = +1696 x M, +1664 = +1744 x M; up =
// +1712 x the orientation; last +1648.
PPC_FUNC_IMPL(__imp__sub_82153E58) {
    Enter(ctx, base);
    RefreshTarget(ctx, base, sized_calls::kTarget);
    fixed_view_steps::LensZoom(ctx, base, sized_calls::kLens);
    fixed_view_steps::NearAndRoll(ctx, base, fixed_view_steps::ScaledNear(ctx, base), sized_calls::kNear);
    CarMatrix(ctx, base, sized_calls::kMatrix);
    const uint32_t m = Low32(ctx.r1) + kCarMatrix;
    Transform(ctx, base, Low32(ctx.r30) + view::kEye, m, Low32(ctx.r30) + view::kVector1680, sized_calls::kEye);
    Transform(ctx, base, Low32(ctx.r30) + view::kTarget, m, Low32(ctx.r30) + view::kVector1696, sized_calls::kLookAt);
    Transform(ctx, base, Low32(ctx.r30) + view::kVector1664, m, Low32(ctx.r30) + view::kVector1744,
              sized_calls::kThird);
    Up(ctx, base, sized_calls::kUp);
    Ahead(ctx, base);
    guest_frames::Close(ctx, base, kUpdateFrame, 3, 1);
}
