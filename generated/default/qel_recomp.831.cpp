// Translated functions: the stage view's per-tick update (view mode 3) and
// its showing of one car. The update refreshes the camera target, shows the
// listed cars one after another (each for 30 ticks, its eye and target the
// view block's offsets placed by that car's own matrix), then swings the eye
// along a curve round the followed car over a fixed number of ticks and sets
// the race's finished signal; an empty list sets the signal at once. While a
// full-screen fade is on screen (the first overlay fade slot's alpha not 0)
// the car's ticks and the tick counter hold, but the camera keeps following.
#include "fixed_view_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_camera_steps.h"
#include "records/camera_animations.h"
#include "records/race_cameras.h"

PPC_FUNC(sub_82153290);  // CameraTarget::Update
PPC_FUNC(sub_820B6930);  // RigidBody::Matrix
PPC_FUNC(sub_820C4550);  // Object::Record1888
PPC_FUNC(sub_825A88A0);  // sin
PPC_FUNC(sub_825A8978);  // cos
PPC_FUNC(sub_82152E78);  // StageView::ShowCar

namespace rc = race_cameras;
namespace sv = race_cameras::stage_view;
namespace sl = small_lists;
namespace sw = race_cameras::stage_view::words;
namespace view = race_cameras::view;

using namespace ppc_ops;
using fixed_view_steps::LoadK;
using fixed_view_steps::LoadWord;
using fixed_view_steps::Low32;
using race_camera_steps::TransformStep;

namespace {

// Update: r31 the object, r30 the vehicle, r29 the car record; the swing's
// t in f31, x f30, z f29, h f28, Y f27. The conversions pass through r1 + 80;
// the eye offset v at r1 + 96, the target offset at r1 + 112, the car's
// matrix at r1 + 128.
constexpr uint32_t kUpdateFrame = 288;
constexpr unsigned kUpdateSaved = 3;
constexpr unsigned kUpdateSavedFloats = 5;
constexpr uint32_t kConvert = 80;
constexpr uint32_t kEyeOffset = 96;
constexpr uint32_t kTargetOffset = 112;
constexpr uint32_t kMatrix = 128;
static_assert(kMatrix + 64 <= kUpdateFrame - 8 - 8 * (kUpdateSaved + kUpdateSavedFloats));

// ShowCar: r31 the entry, r30 its viewport; the car's matrix at r1 + 80.
constexpr uint32_t kShowFrame = 176;
constexpr unsigned kShowSaved = 2;
constexpr uint32_t kShowMatrix = 80;
static_assert(kShowMatrix + 64 <= kShowFrame - 8 - 8 * kShowSaved);

// The return addresses of the calls.
namespace update_calls {
inline constexpr uint32_t kTarget = 0x82155E7Cu;
inline constexpr uint32_t kShowCar = 0x82155F00u;
inline constexpr uint32_t kRecord = 0x82155FA0u;
inline constexpr uint32_t kSin = 0x82156010u;
inline constexpr uint32_t kCos = 0x8215601Cu;
inline constexpr uint32_t kMatrix = 0x821560F0u;
inline constexpr uint32_t kEye = 0x82156140u;
inline constexpr uint32_t kLookAt = 0x82156154u;
static_assert(rc::stage_view_fn::kUpdate < kTarget && kLookAt < rc::fn::kSequenceTick);
}  // namespace update_calls
namespace show_calls {
inline constexpr uint32_t kMatrix = 0x82152EA0u;
inline constexpr uint32_t kEye = 0x82152F1Cu;
inline constexpr uint32_t kLookAt = 0x82152F30u;
static_assert(rc::stage_view_fn::kShowCar < kMatrix && kLookAt < rc::fn::kOnRaceEnd);
}  // namespace show_calls

// The vehicle's world matrix (r3 the vehicle) copied to `to`: the body at
// +336, RigidBody::Matrix, its 64 bytes.
void CopyCarMatrix(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r3) + rc::vehicle::kBody);  // lwz r3,336(r3)
    Call(ctx, base, &sub_820B6930, return_address);             // RigidBody::Matrix
    for (uint32_t row = 0; row < 64; row += 16) guest_frames::CopyWords(ctx, base, to + row, Low32(ctx.r3) + row);
}

// Bit 0 of the stage list's word +1220: the cameras have finished.
void SetFinished(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(rc::global::kRaceData);
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(rc::global::kRaceData)));  // lwz r11,23340(r11)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + rc::race::kStageFlags);     // addis; lwz r10,-32700(r11)
    ctx.r10 = Low32(ctx.r10) | rc::race::kCamerasFinished;              // ori r10,r10,1
    PPC_STORE_U32(Low32(ctx.r11) + rc::race::kStageFlags, Low32(ctx.r10));
}

// The first overlay fade slot's alpha word.
uint32_t FadeAlpha(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(sv::kOverlayAlpha);
    return PPC_LOAD_U32(Join(ctx.r11, Low(sv::kOverlayAlpha)));  // lwz r11,20692(r11)
}

// The swing (states 1 and 2): t from the ticks since the swing began; the
// eye on the curve through (X, Y, -z), (-X, Y, -z) and (-X, Y, 0) weighted
// by (1 - t)^2, 2 (1 - t) t and t^2, and the target at (0, h, 0), both in
// the followed car's frame. Returns with t in f31.
void Swing(PPCContext& ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sv::kTicks);  // lwz r11,752(r31)
    ctx.r10 = Lis(sv::kSwingStart);
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r10, Low(sv::kSwingStart)));            // lwz r10,-32060(r10)
    ctx.r11 = Low32(ctx.r11) - Low32(ctx.r10);                              // subf r11,r10,r11: n
    ctx.f0 = WordToSingleThrough(base, Low32(ctx.r1) + kConvert, ctx.r11);  // extsw; std; lfd; fcfid; frsp
    ctx.f13 = LoadK(ctx, base, sw::kSwingRate);
    ctx.f31 = Fmuls(ctx.f13, ctx.f0);  // fmuls f31,f13,f0: t
    ctx.f12 = LoadK(ctx, base, rc::k::kZero);
    ctx.f11 = LoadK(ctx, base, rc::k::kOne);
    if (ctx.f31 < ctx.f12) ctx.f31 = ctx.f12;  // fcmpu cr6,f31,f12; bge; fmr f31,f12
    if (ctx.f31 > ctx.f11) ctx.f31 = ctx.f11;  // fcmpu cr6,f31,f11; ble; fmr f31,f11

    // qel-fix: without a followed vehicle the title read the car's sizes and
    // its matrix through guest 5712, 76 and 336. The swing now writes no eye
    // or target then; t and the states advance as with a car.
    if (Low32(ctx.r30) == 0) return;
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r30) + rc::vehicle::kCarEntry);  // lwz r3,5712(r30)
    Call(ctx, base, &sub_820C4550, update_calls::kRecord);           // Object::Record1888
    ctx.r29 = Low32(ctx.r3);
    // qel-fix: a car entry without its record (0) takes the sizes as 0; the
    // title read them from guest 76, 80 and 84.
    ctx.r8 = Low32(ctx.r29) == 0 ? 0 : PPC_LOAD_U32(Low32(ctx.r29) + rc::vehicle::kCarWidth);   // lwz r8,76(r29)
    ctx.r7 = Low32(ctx.r29) == 0 ? 0 : PPC_LOAD_U32(Low32(ctx.r29) + rc::vehicle::kCarHeight);  // lwz r7,80(r29)
    ctx.r6 = Low32(ctx.r29) == 0 ? 0 : PPC_LOAD_U32(Low32(ctx.r29) + rc::vehicle::kCarLength);  // lwz r6,84(r29)
    EnterScalar(ctx);
    const uint32_t slot = Low32(ctx.r1) + kConvert;
    ctx.f0 = UnsignedWordToSingleThrough(base, slot, ctx.r8);   // width
    ctx.f13 = UnsignedWordToSingleThrough(base, slot, ctx.r7);  // height
    ctx.f12 = UnsignedWordToSingleThrough(base, slot, ctx.r6);  // length
    ctx.f11 = LoadK(ctx, base, sw::kCarScale);                  // s
    ctx.f10 = LoadK(ctx, base, sw::kEyeBase);
    ctx.f9 = LoadK(ctx, base, sw::kSwingBack);
    ctx.f30 = Fmadds(ctx.f0, ctx.f11, ctx.f10);  // fmadds f30,f0,f11,f10: x
    ctx.f29 = Fmadds(ctx.f12, ctx.f11, ctx.f9);  // fmadds f29,f12,f11,f9: z
    ctx.f28 = Fmuls(ctx.f11, ctx.f13);           // fmuls f28,f11,f13: h
    ctx.r11 = Lis(sw::kAngle);
    ctx.f1 = Lfd(base, Join(ctx.r11, Low(sw::kAngle)));  // lfd f1,-27736(r11)
    Call(ctx, base, &sub_825A88A0, update_calls::kSin);  // sin
    EnterScalar(ctx);
    ctx.f0 = Frsp(ctx.f1);                       // frsp f0,f1
    ctx.f27 = Fmadds(ctx.f0, ctx.f30, ctx.f28);  // fmadds f27,f0,f30,f28: Y
    ctx.r11 = Lis(sw::kAngle);
    ctx.f1 = Lfd(base, Join(ctx.r11, Low(sw::kAngle)));  // lfd f1,-27736(r11)
    Call(ctx, base, &sub_825A8978, update_calls::kCos);  // cos
    EnterScalar(ctx);
    ctx.f0 = Frsp(ctx.f1);             // frsp f0,f1
    ctx.f13 = Fmuls(ctx.f0, ctx.f30);  // fmuls f13,f0,f30: X

    // The weights.
    ctx.f12 = LoadK(ctx, base, rc::k::kOne);
    ctx.f11 = LoadK(ctx, base, sw::kTwo);
    ctx.f12 = Fsubs(ctx.f12, ctx.f31);  // fsubs f12,f12,f31: u
    ctx.f10 = Fmuls(ctx.f12, ctx.f12);  // fmuls f10,f12,f12: w0
    ctx.f9 = Fmuls(ctx.f12, ctx.f31);   // fmuls f9,f12,f31: u t
    ctx.f9 = Fmuls(ctx.f11, ctx.f9);    // fmuls f9,f11,f9: w1
    ctx.f8 = Fmuls(ctx.f31, ctx.f31);   // fmuls f8,f31,f31: w2

    // v = w0 (X, Y, -z) + w1 (-X, Y, -z) + w2 (-X, Y, 0).
    const uint32_t v = Low32(ctx.r1) + kEyeOffset;
    ctx.f7 = Fneg(ctx.f13);                     // fneg f7,f13: -X
    ctx.f6 = Fmuls(ctx.f7, ctx.f9);             // fmuls f6,f7,f9
    ctx.f6 = Fmadds(ctx.f7, ctx.f8, ctx.f6);    // fmadds f6,f7,f8,f6
    ctx.f6 = Fmadds(ctx.f10, ctx.f13, ctx.f6);  // fmadds f6,f10,f13,f6: v.x
    Stfs(base, v + 0u, ctx.f6);
    ctx.f5 = Fadds(ctx.f9, ctx.f8);   // fadds f5,f9,f8
    ctx.f5 = Fadds(ctx.f5, ctx.f10);  // fadds f5,f5,f10
    ctx.f5 = Fmuls(ctx.f5, ctx.f27);  // fmuls f5,f5,f27: v.y
    Stfs(base, v + 4u, ctx.f5);
    ctx.f4 = Fneg(ctx.f29);  // fneg f4,f29: -z
    ctx.f3 = LoadK(ctx, base, rc::k::kZero);
    ctx.f2 = Fmuls(ctx.f10, ctx.f4);          // fmuls f2,f10,f4
    ctx.f2 = Fmadds(ctx.f4, ctx.f9, ctx.f2);  // fmadds f2,f4,f9,f2
    ctx.f2 = Fmadds(ctx.f8, ctx.f3, ctx.f2);  // fmadds f2,f8,f3,f2: v.z
    Stfs(base, v + 8u, ctx.f2);
    ctx.r10 = LoadWord(ctx, base, rc::k::kOne);
    PPC_STORE_U32(v + 12u, Low32(ctx.r10));  // stw r10,108(r1)
    const uint32_t aim = Low32(ctx.r1) + kTargetOffset;
    ctx.r9 = LoadWord(ctx, base, rc::k::kZero);
    PPC_STORE_U32(aim + 0u, Low32(ctx.r9));
    Stfs(base, aim + 4u, ctx.f28);
    PPC_STORE_U32(aim + 8u, Low32(ctx.r9));
    PPC_STORE_U32(aim + 12u, Low32(ctx.r10));

    // Placed by the car's matrix.
    ctx.r3 = ctx.r30;
    CopyCarMatrix(ctx, base, Low32(ctx.r1) + kMatrix, update_calls::kMatrix);
    const uint32_t viewport = PPC_LOAD_U32(Low32(ctx.r31) + rc::object::kViewport);  // lwz r11,20(r31)
    TransformStep(ctx, base, viewport + view::kEye, Low32(ctx.r1) + kMatrix, v, update_calls::kEye);
    TransformStep(ctx, base, viewport + view::kTarget, Low32(ctx.r1) + kMatrix, aim, update_calls::kLookAt);
    EnterScalar(ctx);
}

}  // namespace

// sub_82155E58 StageView::Update(r3 object), slot 0 of 0x820093C4: the
// target refreshed; an empty car list sets the finished bit and state 2 and
// returns; state 0 shows the car at position +748 (the next one after its
// last tick; after the last car state 1, the swing's start word = +752);
// states 1 and 2 swing (state 1 becoming 2, finished bit set, once t reaches
// K30); then +752 advances while the fade slot's alpha is 0.
PPC_FUNC_IMPL(__imp__sub_82155E58) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kUpdateFrame, kUpdateSaved, kUpdateSavedFloats);
    ctx.r31 = Low32(ctx.r3);                                        // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(Low32(ctx.r31) + rc::object::kVehicle);  // lwz r30,16(r31)
    ctx.r4 = ctx.r30;                                               // mr r4,r30
    ctx.r3 = Low32(ctx.r31) + rc::object::kTarget;                  // addi r3,r31,32
    Call(ctx, base, &sub_82153290, update_calls::kTarget);          // CameraTarget::Update

    ctx.r11 = PPC_LOAD_U16(Low32(ctx.r31) + sv::kCarCount);  // lhz r11,424(r31)
    if (Low32(ctx.r11) == 0) {                               // cmplwi r11,0; bne
        SetFinished(ctx, base);
        ctx.r10 = sv::kDone;                                         // li r10,2
        PPC_STORE_U32(Low32(ctx.r31) + sv::kState, Low32(ctx.r10));  // stw r10,756(r31)
        guest_frames::Close(ctx, base, kUpdateFrame, kUpdateSaved, kUpdateSavedFloats);
        return;
    }

    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + sv::kState);  // lwz r10,756(r31)
    if (Low32(ctx.r10) == sv::kShowing) {
        // The node +748 steps along the used list.
        ctx.r9 = SignHalf(PPC_LOAD_U16(Low32(ctx.r31) + sv::kCarUsedHead));  // lha r9,420(r31)
        ctx.r8 = PPC_LOAD_U32(Low32(ctx.r31) + sv::kShown);                  // lwz r8,748(r31)
        for (; Low32(ctx.r8) != 0; ctx.r8 = Low32(ctx.r8) - 1) {
            ctx.r7 = Rlwinm(ctx.r9, 2, 0, 29);                                            // rlwinm r7,r9,2,0,29
            ctx.r9 = SignHalf(PPC_LOAD_U16(Low32(ctx.r31) + sv::kCars + Low32(ctx.r7)));  // lhax r9: next
        }
        ctx.r7 = Rlwinm(ctx.r9, 2, 0, 29);
        ctx.r9 = PPC_LOAD_U16(Low32(ctx.r31) + sv::kCars + Low32(ctx.r7) + 2);  // lhz r9,354(r7): the slot
        ctx.r9 = ctx.r9 * rc::stage_car::kSize;                                 // mulli r9,r9,20
        ctx.r3 = Low32(ctx.r31) + sv::kCarPayloads + Low32(ctx.r9);             // addi r3,r9,428; add
        Call(ctx, base, &sub_82152E78, update_calls::kShowCar);                 // StageView::ShowCar
        if (Low32(ctx.r3) == 0) {                                               // cmpwi r3,0; bne
            ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sv::kShown);
            ctx.r11 = Low32(ctx.r11) + 1;  // addi r11,r11,1
            PPC_STORE_U32(Low32(ctx.r31) + sv::kShown, Low32(ctx.r11));
        }
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sv::kShown);     // lwz r11,748(r31)
        ctx.r10 = PPC_LOAD_U16(Low32(ctx.r31) + sv::kCarCount);  // lhz r10,424(r31)
        if (Low32(ctx.r11) >= Low32(ctx.r10)) {                  // cmplw cr6,r11,r10; blt
            ctx.r9 = sv::kSwinging;
            PPC_STORE_U32(Low32(ctx.r31) + sv::kState, Low32(ctx.r9));  // stw r9,756(r31)
            ctx.r8 = PPC_LOAD_U32(Low32(ctx.r31) + sv::kTicks);         // lwz r8,752(r31)
            ctx.r7 = Lis(sv::kSwingStart);
            PPC_STORE_U32(Join(ctx.r7, Low(sv::kSwingStart)), Low32(ctx.r8));  // stw r8,-32060(r7)
        }
    } else if (Low32(ctx.r10) == sv::kSwinging || Low32(ctx.r10) == sv::kDone) {
        Swing(ctx, base);
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + sv::kState);  // lwz r10,756(r31)
        ctx.f0 = LoadK(ctx, base, rc::k::kOne);
        if (Low32(ctx.r10) == sv::kSwinging && !(ctx.f31 < ctx.f0)) {  // cmplwi r10,1; fcmpu f31,f0; blt
            ctx.r9 = sv::kDone;
            PPC_STORE_U32(Low32(ctx.r31) + sv::kState, Low32(ctx.r9));  // stw r9,756(r31)
            SetFinished(ctx, base);
        }
    }

    if (FadeAlpha(ctx, base) == 0) {                          // cmpwi r11,0; bne
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sv::kTicks);  // lwz r11,752(r31)
        ctx.r11 = Low32(ctx.r11) + 1;                         // addi r11,r11,1
        PPC_STORE_U32(Low32(ctx.r31) + sv::kTicks, Low32(ctx.r11));
    }
    guest_frames::Close(ctx, base, kUpdateFrame, kUpdateSaved, kUpdateSavedFloats);
}

// sub_82152E78 StageView::ShowCar(r3 entry) -> r3: 1 while the car is still
// shown, 0 on its last tick. The entry's state becomes 3 once it has been
// shown 29 ticks; the viewport's eye and target are the view block's offsets
// (+1680, +1696) placed by the car's matrix, up and +1664 copied from +1712
// and +1744; the ticks shown advance while the fade slot's alpha is 0.
PPC_FUNC_IMPL(__imp__sub_82152E78) {
    guest_frames::Open(ctx, base, kShowFrame, kShowSaved);
    ctx.r31 = Low32(ctx.r3);                                          // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + rc::stage_car::kVehicle);  // lwz r3,4(r31)
    CopyCarMatrix(ctx, base, Low32(ctx.r1) + kShowMatrix, show_calls::kMatrix);
    ctx.r30 = PPC_LOAD_U32(Low32(ctx.r31) + rc::stage_car::kViewport);   // lwz r30,0(r31)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + rc::stage_car::kState);      // lwz r11,16(r31)
    if (Low32(ctx.r11) == 0) {                                           // cmplwi r11,0; bne
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + rc::stage_car::kTicks);  // lwz r10,8(r31)
        if (Low32(ctx.r10) >= sv::kShowTicks) {                          // cmplwi r10,29; blt
            ctx.r9 = rc::stage_car::kShownState;                         // li r9,3
            PPC_STORE_U32(Low32(ctx.r31) + rc::stage_car::kState, Low32(ctx.r9));
        }
    }
    const uint32_t viewport = Low32(ctx.r30), m = Low32(ctx.r1) + kShowMatrix;
    TransformStep(ctx, base, viewport + view::kEye, m, viewport + view::kVector1680, show_calls::kEye);
    TransformStep(ctx, base, viewport + view::kTarget, m, viewport + view::kVector1696, show_calls::kLookAt);
    guest_frames::CopyWords(ctx, base, viewport + view::kUp, viewport + view::kVector1712);
    guest_frames::CopyWords(ctx, base, viewport + view::kVector1664, viewport + view::kVector1744);

    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + rc::stage_car::kState);  // lwz r11,16(r31)
    if (Low32(ctx.r11) == rc::stage_car::kShownState) {              // cmplwi r11,3; bne
        ctx.r3 = 0;                                                  // li r3,0
    } else {
        if (FadeAlpha(ctx, base) == 0) {
            ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + rc::stage_car::kTicks);  // lwz r10,8(r31)
            ctx.r10 = Low32(ctx.r10) + 1;                                    // addi r10,r10,1
            PPC_STORE_U32(Low32(ctx.r31) + rc::stage_car::kTicks, Low32(ctx.r10));
        }
        ctx.r3 = 1;  // li r3,1
    }
    guest_frames::Close(ctx, base, kShowFrame, kShowSaved);
}
