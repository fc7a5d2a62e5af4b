// Translated functions: the activations of view modes 1 and 2, the fixed and
// the car-sized views. Both reset the camera object and give it its class
// table, build the mode's four vectors on first use, set the viewport's lens,
// near plane and roll and its four mode vectors, then refresh the camera
// target and load the object's curve row (the fixed view the target first,
// the car-sized view the curve row first) and keep the target's quaternion
// at +1088. The car-sized view sizes its eye and target offsets from the
// car's record.
#include "fixed_view_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/race_cameras.h"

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

// r31 the object, r30 the viewport, r29 the vehicle; f31 the zoom.
constexpr uint32_t kActivateFrame = 128;

// The return addresses of the calls, by function.
namespace fixed_calls {
inline constexpr uint32_t kAtexit[4] = {0x82154B00u, 0x82154B40u, 0x82154B80u, 0x82154BC0u};
inline constexpr uint32_t kLens = 0x82154C04u;
inline constexpr uint32_t kNear = 0x82154C40u;
inline constexpr uint32_t kTarget = 0x82154CC8u;
inline constexpr uint32_t kCurveRow = 0x82154CDCu;
}  // namespace fixed_calls
namespace sized_calls {
inline constexpr uint32_t kAtexit[4] = {0x82154DF0u, 0x82154E30u, 0x82154E70u, 0x82154EB0u};
inline constexpr uint32_t kLens = 0x82154EF4u;
inline constexpr uint32_t kNear = 0x82154F40u;
inline constexpr uint32_t kRecord = 0x82154FC4u;
inline constexpr uint32_t kCurveRow = 0x82155070u;
inline constexpr uint32_t kTarget = 0x82155080u;
}  // namespace sized_calls

// Steps 1 and 2 of both activations: +16 and +20 zeroed, every w word of the
// object's vectors and +1100 set to the one word, the class table, the
// mode's vectors built where their guard bits are clear; then the vehicle and
// the viewport stored.
void Reset(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t guard, const fv::ModeVector (&vectors)[4],
           const uint32_t (&atexit_calls)[4]) {
    ctx.r11 = 0;                                                                           // li r11,0
    PPC_STORE_U32(Low32(ctx.r31) + rc::object::kVehicle, Low32(ctx.r11));                  // stw r11,16(r31)
    PPC_STORE_U32(Low32(ctx.r31) + rc::object::kViewport, Low32(ctx.r11));                 // stw r11,20(r31)
    ctx.r10 = LoadWord(ctx, base, rc::k::kOne);                                            // lwz r10,K30(r11)
    for (const uint32_t at : fc::kWs) PPC_STORE_U32(Low32(ctx.r31) + at, Low32(ctx.r10));  // stw r10,w(r31)
    PPC_STORE_U32(Low32(ctx.r31) + fc::kFloat1100, Low32(ctx.r10));                        // stw r10,1100(r31)
    ctx.r9 = Lis(table);                                                                   // lis r9,-32256
    ctx.r9 = Join(ctx.r9, Low(table));                                                     // addi r9,r9,table
    PPC_STORE_U32(Low32(ctx.r31) + 0u, Low32(ctx.r9));                                     // stw r9,0(r31)
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t bit = 1u << k;
        ctx.r11 = Lis(guard);                                      // lis r11,-32147
        ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(guard)));         // lwz r10,guard(r11)
        if ((Low32(ctx.r10) & bit) != 0) continue;                 // rlwinm. r9,r10,0,bit; bne
        ctx.r10 = Low32(ctx.r10) | bit;                            // ori r10,r10,bit
        PPC_STORE_U32(Join(ctx.r11, Low(guard)), Low32(ctx.r10));  // stw r10,guard(r11)
        const fv::ModeVector& v = vectors[k];
        for (uint32_t w = 0; w < 4; ++w) {
            ctx.r9 = LoadWord(ctx, base, v.words[w]);  // lwz r9,K(r11)
            ctx.r8 = Lis(v.address);
            PPC_STORE_U32(Join(ctx.r8, Low(v.address)) + 4 * w, Low32(ctx.r9));  // stw r9,static+4w(r8)
        }
        ctx.r3 = Lis(v.teardown);                         // lis r3,-32163
        ctx.r3 = Join(ctx.r3, Low(v.teardown));           // addi r3,r3,exit
        Call(ctx, base, &sub_825A7068, atexit_calls[k]);  // atexit
    }
    PPC_STORE_U32(Low32(ctx.r31) + rc::object::kVehicle, Low32(ctx.r29));   // stw r29,16(r31)
    PPC_STORE_U32(Low32(ctx.r31) + rc::object::kViewport, Low32(ctx.r30));  // stw r30,20(r31)
}

// Step 5: the viewport's four mode vectors from the statics.
void CopyModeVectors(PPCContext& ctx, uint8_t* base, const fv::ModeVector (&vectors)[4]) {
    for (const fv::ModeVector& v : vectors) {
        ctx.r7 = Lis(v.address);
        guest_frames::CopyWords(ctx, base, Low32(ctx.r30) + v.field, Join(ctx.r7, Low(v.address)));
    }
}

void RefreshTarget(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r4 = PPC_LOAD_U32(Low32(ctx.r31) + rc::object::kVehicle);  // lwz r4,16(r31)
    ctx.r3 = Low32(ctx.r31) + rc::object::kTarget;                 // addi r3,r31,32
    Call(ctx, base, &sub_82153290, return_address);                // CameraTarget::Update
}

void LoadCurveRow(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r5 = fc::kCurveRowWord;                      // li r5,30
    ctx.r4 = fc::kCurveRowIndex;                     // li r4,0
    ctx.r3 = Low32(ctx.r31) + fc::kCurveRow;         // addi r3,r31,352
    Call(ctx, base, &sub_820BFCE8, return_address);  // CurveTable::LoadRow
}

void Enter(PPCContext& ctx, uint8_t* base) {
    guest_frames::Open(ctx, base, kActivateFrame, 3, 1);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    ctx.r29 = Low32(ctx.r5);  // mr r29,r5
}

void Leave(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = ctx.r31;  // mr r3,r31
    guest_frames::Close(ctx, base, kActivateFrame, 3, 1);
}

}  // namespace

// sub_82154A48 FixedView::Activate(r3 object, r4 viewport, r5 vehicle) -> r3
// object: the reset, the lens (zoom from K(0x82009300)), near plane and roll
// both K34, the four fixed vectors at +1680, +1696, +1712, +1744, the target
// refreshed before the curve row (row 0, word 30), +1088 := +224, then the
// turn angle +1104 := K34.
PPC_FUNC_IMPL(__imp__sub_82154A48) {
    Enter(ctx, base);
    Reset(ctx, base, rc::class_table::kFixed, fc::kFixedGuard, fv::kFixedVectors, fixed_calls::kAtexit);
    fixed_view_steps::LensZoom(ctx, base, fixed_calls::kLens);
    fixed_view_steps::NearAndRoll(ctx, base, LoadK(ctx, base, rc::k::kZero), fixed_calls::kNear);
    CopyModeVectors(ctx, base, fv::kFixedVectors);
    RefreshTarget(ctx, base, fixed_calls::kTarget);
    LoadCurveRow(ctx, base, fixed_calls::kCurveRow);
    guest_frames::CopyWords(ctx, base, Low32(ctx.r31) + fc::kTargetCopy, Low32(ctx.r31) + fv::kCopiedVector);
    ctx.r11 = LoadWord(ctx, base, rc::k::kZero);                     // lwz r11,K34(r11)
    PPC_STORE_U32(Low32(ctx.r31) + fc::kTurnAngle, Low32(ctx.r11));  // stw r11,1104(r31)
    Leave(ctx, base);
}

// sub_82154D38 CarSizedView::Activate(r3 object, r4 viewport, r5 vehicle) ->
// r3 object: the reset, the lens (zoom from K(0x82009300)), near plane
// (+1868 / +1864) x zoom and roll K34, the four car-sized vectors; with a
// vehicle, from its record R (Object::Record1888) with W = R+76 and H =
// R+80: +1680.x = float(W / 10) x K(0x82001BE0) x K(0x820029D8), +1684 =
// K(0x820029D8) x float(H >> 1), +1696.x = K(0x820029D8) x float(W >> 1),
// +1700 the same as +1684 (unsigned division, arithmetic shifts); then the
// curve row before the target, and +1088 := +224.
PPC_FUNC_IMPL(__imp__sub_82154D38) {
    Enter(ctx, base);
    Reset(ctx, base, rc::class_table::kCarSized, fc::kCarSizedGuard, fv::kCarSizedVectors, sized_calls::kAtexit);
    fixed_view_steps::LensZoom(ctx, base, sized_calls::kLens);
    fixed_view_steps::NearAndRoll(ctx, base, fixed_view_steps::ScaledNear(ctx, base), sized_calls::kNear);
    CopyModeVectors(ctx, base, fv::kCarSizedVectors);
    if (Low32(ctx.r29) != 0) {                                 // cmplwi cr6,r29,0; beq
        ctx.r3 = ctx.r29;                                      // mr r3,r29
        Call(ctx, base, &sub_820C4550, sized_calls::kRecord);  // Object::Record1888
        EnterScalar(ctx);
        ctx.r9 = PPC_LOAD_U32(Low32(ctx.r3) + rc::vehicle::kCarWidth);    // lwz r9,76(r3): W
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r3) + rc::vehicle::kCarHeight);  // lwz r10,80(r3): H
        ctx.r8 = fv::kWidthDivisor;                                       // li r8,10
        ctx.r8 = Low32(ctx.r9) / Low32(ctx.r8);                           // divwu r8,r9,r8
        const uint32_t slot = Low32(ctx.r1) + fixed_view_steps::kConversionSlot;
        ctx.f0 = UnsignedWordToSingleThrough(base, slot, ctx.r8);                   // clrldi; std; lfd; fcfid; frsp
        ctx.f13 = LoadK(ctx, base, fw::kWidthScale);                                // lis r11; lfs f13,K(r11)
        ctx.f12 = LoadK(ctx, base, fw::kSizeScale);                                 // lis r11; lfs f12,K(r11)
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                            // fmuls f0,f0,f13
        ctx.f0 = Fmuls(ctx.f0, ctx.f12);                                            // fmuls f0,f0,f12
        Stfs(base, Low32(ctx.r30) + view::kVector1680 + 0u, ctx.f0);                // stfs f0,1680(r30)
        ctx.r7 = static_cast<uint32_t>(static_cast<int32_t>(Low32(ctx.r10)) >> 1);  // srawi r7,r10,1
        ctx.f11 = WordToSingleThrough(base, slot, ctx.r7);                          // extsw; std; lfd; fcfid; frsp
        ctx.f11 = Fmuls(ctx.f12, ctx.f11);                                          // fmuls f11,f12,f11
        Stfs(base, Low32(ctx.r30) + view::kVector1680 + 4u, ctx.f11);               // stfs f11,1684(r30)
        ctx.r6 = static_cast<uint32_t>(static_cast<int32_t>(Low32(ctx.r9)) >> 1);   // srawi r6,r9,1
        ctx.f10 = WordToSingleThrough(base, slot, ctx.r6);                          // extsw; std; lfd; fcfid; frsp
        ctx.f10 = Fmuls(ctx.f12, ctx.f10);                                          // fmuls f10,f12,f10
        Stfs(base, Low32(ctx.r30) + view::kVector1696 + 0u, ctx.f10);               // stfs f10,1696(r30)
        Stfs(base, Low32(ctx.r30) + view::kVector1696 + 4u, ctx.f11);               // stfs f11,1700(r30)
    }
    LoadCurveRow(ctx, base, sized_calls::kCurveRow);
    RefreshTarget(ctx, base, sized_calls::kTarget);
    guest_frames::CopyWords(ctx, base, Low32(ctx.r31) + fc::kTargetCopy, Low32(ctx.r31) + fv::kCopiedVector);
    Leave(ctx, base);
}
