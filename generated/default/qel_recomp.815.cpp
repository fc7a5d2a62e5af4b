// Translated functions: the chase view's activation and its follow step.
// Activation sizes the eye's offsets from the car, builds the view's two
// constant vectors once, sets the lens and loads the mode vectors; the follow
// step smooths the car's orientation over ticks and places the eye, the
// target and the up vector from it. Every Vec4::Transform runs as a draw
// step of the debugging aids.
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_camera_steps.h"
#include "records/race_cameras.h"
#include "title_word_loads.h"

namespace rc = race_cameras;
namespace ch = race_cameras::chase;
namespace cw = race_cameras::chase::words;
namespace calls = race_cameras::chase::calls;

using namespace ppc_ops;

namespace {

using title_word_loads::LoadK;
using title_word_loads::LoadWord;

// bl Vec4::Transform(r3 out, r4 matrix, r5 in) from `site`, as a draw step:
// hidden, nothing runs and out keeps what it held.
void Transform(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t matrix, uint32_t in, uint32_t site) {
    ctx.r5 = in;
    ctx.r4 = matrix;
    ctx.r3 = out;
    race_camera_steps::TransformStep(ctx, base, site);
}

// ChaseView::Activate's frame: r29..r31, f29..f31; the eye and target
// offsets, and the conversion doubleword.
constexpr uint32_t kActivateFrame = 176;
constexpr uint32_t kEyeOffsetTemp = 80, kTargetOffsetTemp = 96, kActivateConvert = 112;

// ChaseView::Follow's frame: r28..r31, f31; the x axis, its two images, the
// offset difference, the rotated offset, the frame matrix, the pivot's image
// and the conversion doubleword.
constexpr uint32_t kFollowFrame = 320;
constexpr uint32_t kAxis = 80, kAxisBefore = 96, kAxisNow = 112, kOffsetDifference = 128, kRotated = 144;
constexpr uint32_t kFrameMatrix = 160, kPivotImage = 224, kFollowConvert = 240;

struct LensSites {
    uint32_t display, device, zoom, set_zoom, set_near, set_roll;
};

// The lens step of the view whose viewport is in r30: n = the display
// object's device record +296 (s32) as a float; zoom = ZoomFromAngle(angle
// word, n); SetZoom(P, zoom); SetNear((P+1868 / P+1864) * zoom); SetRoll(P,
// 0). The zoom is kept in f31.
void LensStep(PPCContext& ctx, uint8_t* base, uint32_t angle_word, uint32_t convert, const LensSites& at) {
    ctx.r11 = Lis(rc::global::kDisplayObject);
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(rc::global::kDisplayObject)));  // lwz r3,display
    guest_frames::CallSlot(ctx, base, rc::display::kObjectSlot, at.display);
    guest_frames::CallSlot(ctx, base, rc::display::kRecordSlot, at.device);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + rc::display::kSize);  // lwz r11,296(r3)
    EnterScalar(ctx);
    ctx.f2 = WordToSingleThrough(base, U32(ctx.r1) + convert, ctx.r11);  // extsw; std; lfd; fcfid; frsp
    ctx.f1 = LoadK(ctx, base, angle_word);
    Call(ctx, base, &sub_82152548, at.zoom);  // RaceCameras::ZoomFromAngle
    EnterScalar(ctx);
    ctx.f31 = ctx.f1;
    ctx.r3 = ctx.r30;
    Call(ctx, base, &sub_820AAE90, at.set_zoom);  // Viewport::SetZoom
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, U32(ctx.r30) + rc::view::kNearNumerator);
    ctx.f13 = Lfs(base, U32(ctx.r30) + rc::view::kNearDenominator);
    ctx.f0 = Fdivs(ctx.f0, ctx.f13);
    ctx.f1 = Fmuls(ctx.f0, ctx.f31);
    Call(ctx, base, &sub_820AA368, at.set_near);  // CameraPasses::SetNear
    EnterScalar(ctx);
    ctx.f1 = LoadK(ctx, base, rc::k::kZero);
    ctx.r3 = ctx.r30;
    Call(ctx, base, &sub_820AA2D0, at.set_roll);  // Viewport::SetRoll
}

// One static vector under its bit of the guard word, its set-up registering
// its teardown with atexit.
void BuildStatic(PPCContext& ctx, uint8_t* base, uint32_t bit, uint32_t vector, const uint32_t (&words)[4],
                 uint32_t exit_routine, uint32_t site) {
    ctx.r10 = Lis(ch::kGuard);
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r10, Low(ch::kGuard)));  // lwz r11,guard
    if ((U32(ctx.r11) & bit) != 0) return;                           // rlwinm.; bne
    ctx.r11 = U32(ctx.r11) | bit;                                    // ori r11,r11,bit
    PPC_STORE_U32(Join(ctx.r10, Low(ch::kGuard)), U32(ctx.r11));
    for (uint32_t lane = 0; lane < 4; ++lane) {
        ctx.r9 = LoadWord(ctx, base, words[lane]);
        PPC_STORE_U32(vector + 4 * lane, U32(ctx.r9));
    }
    ctx.r3 = exit_routine;
    Call(ctx, base, &sub_825A7068, site);  // atexit
}

}  // namespace

// sub_82154548 ChaseView::Activate(r3 object O, r4 viewport P, r5 vehicle
// V) -> r3 O. The w of the target record's vectors and of O+352 := one; the
// class table, V and P stored; the car's sizes A, B (the car entry's record
// +76, +80, unsigned); the pitch a from the table; L = s (A/2) + d and
// H = s (B/2); eye offset (-L cos a, L sin a + H, 0, 1), target offset
// (0, H, 0, 1); the statics; the lens at the activation angle; ResetView;
// the target refreshed, one follow step, O+352 := the eye.
PPC_FUNC_IMPL(__imp__sub_82154548) {
    guest_frames::Open(ctx, base, kActivateFrame, 3, 3);
    ctx.r31 = U32(ctx.r3);
    ctx.r30 = U32(ctx.r4);
    ctx.r29 = U32(ctx.r5);
    ctx.r10 = LoadWord(ctx, base, rc::k::kOne);  // lwz r10,one(r11)
    for (uint32_t at : ch::kTargetWs) PPC_STORE_U32(U32(ctx.r31) + at, U32(ctx.r10));
    PPC_STORE_U32(U32(ctx.r31) + ch::kLastEyeW, U32(ctx.r10));
    ctx.r11 = Lis(rc::class_table::kChase);
    ctx.r11 = Join(ctx.r11, Low(rc::class_table::kChase));  // addi r11,r11,table
    PPC_STORE_U32(U32(ctx.r31) + 0, U32(ctx.r11));
    PPC_STORE_U32(U32(ctx.r31) + rc::object::kVehicle, U32(ctx.r29));
    PPC_STORE_U32(U32(ctx.r31) + rc::object::kViewport, U32(ctx.r30));

    // The car's sizes.
    ctx.r4 = 0;
    ctx.r5 = 0;
    // qel-fix: the title reads the car entry through the vehicle unchecked,
    // and the sizes through the entry's record: guest 5712, 76 and 80 for a
    // missing vehicle or car entry. Either takes the sizes as 0.
    if (U32(ctx.r29) != 0) {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r29) + rc::vehicle::kCarEntry);  // lwz r3,5712(r29)
        Call(ctx, base, &sub_820C4550, calls::kActivateCarRecord);     // Object::Record1888
        if (U32(ctx.r3) != 0) {
            ctx.r4 = PPC_LOAD_U32(U32(ctx.r3) + rc::vehicle::kCarWidth);
            ctx.r5 = PPC_LOAD_U32(U32(ctx.r3) + rc::vehicle::kCarHeight);
        }
    }
    EnterScalar(ctx);
    ctx.f13 = UnsignedWordToSingleThrough(base, U32(ctx.r1) + kActivateConvert, ctx.r4);  // A
    ctx.f12 = UnsignedWordToSingleThrough(base, U32(ctx.r1) + kActivateConvert, ctx.r5);  // B

    // The pitch and the two distances.
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + ch::kPitchPreset);  // lwz r10,372(r31)
    ctx.r10 = Rlwinm(ctx.r10, 2, 0, 29);                     // slwi r10,r10,2
    ctx.r9 = Lis(ch::kPitchTable);
    ctx.r9 = Join(ctx.r9, Low(ch::kPitchTable));             // addi r9,r9,table
    ctx.f0 = Lfs(base, U32(ctx.r9) + U32(ctx.r10));          // lfsx f0,r9,r10
    ctx.f11 = LoadK(ctx, base, rc::k::kToRadians);
    ctx.f29 = Fmuls(ctx.f11, ctx.f0);                        // a
    ctx.f10 = LoadK(ctx, base, rc::k::kHalf);
    ctx.f9 = LoadK(ctx, base, cw::kSizeScale);
    ctx.f8 = LoadK(ctx, base, cw::kDistanceBase);
    ctx.f13 = Fmuls(ctx.f13, ctx.f10);                       // A/2
    ctx.f12 = Fmuls(ctx.f12, ctx.f10);                       // B/2
    ctx.f31 = Fmadds(ctx.f9, ctx.f13, ctx.f8);               // L
    ctx.f30 = Fmuls(ctx.f9, ctx.f12);                        // H
    ctx.f1 = ctx.f29;
    Call(ctx, base, &sub_825A88A0, calls::kActivateSin);     // sin
    EnterScalar(ctx);
    ctx.f0 = Frsp(ctx.f1);
    Stfs(base, U32(ctx.r1) + kEyeOffsetTemp + 4, ctx.f0);   // s parked in the eye's y
    ctx.f1 = ctx.f29;
    Call(ctx, base, &sub_825A8978, calls::kActivateCos);     // cos
    EnterScalar(ctx);
    ctx.f0 = Frsp(ctx.f1);                                   // c
    ctx.f13 = Lfs(base, U32(ctx.r1) + kEyeOffsetTemp + 4);   // s
    ctx.f0 = Fmuls(ctx.f31, ctx.f0);
    ctx.f0 = Fneg(ctx.f0);                                   // -L c
    ctx.f13 = Fmadds(ctx.f31, ctx.f13, ctx.f30);             // L s + H
    const uint32_t eye = U32(ctx.r1) + kEyeOffsetTemp, target = U32(ctx.r1) + kTargetOffsetTemp;
    ctx.r10 = LoadWord(ctx, base, rc::k::kZero);
    ctx.r9 = LoadWord(ctx, base, rc::k::kOne);
    Stfs(base, eye + 0, ctx.f0);
    Stfs(base, eye + 4, ctx.f13);
    PPC_STORE_U32(eye + 8, U32(ctx.r10));
    PPC_STORE_U32(eye + 12, U32(ctx.r9));
    PPC_STORE_U32(target + 0, U32(ctx.r10));
    Stfs(base, target + 4, ctx.f30);
    PPC_STORE_U32(target + 8, U32(ctx.r10));
    PPC_STORE_U32(target + 12, U32(ctx.r9));

    // The statics.
    BuildStatic(ctx, base, ch::kWorldUpBit, ch::kWorldUp, {rc::k::kZero, rc::k::kOne, rc::k::kZero, rc::k::kOne},
                ch::kWorldUpExit, calls::kActivateUpExit);
    BuildStatic(ctx, base, ch::kPivotBit, ch::kPivot, {cw::kPivotX, cw::kPivotY, rc::k::kZero, rc::k::kOne},
                ch::kPivotExit, calls::kActivatePivotExit);

    LensStep(ctx, base, rc::k::kViewAngle, kActivateConvert,
             {calls::kActivateDisplay, calls::kActivateRecord, calls::kActivateZoom, calls::kActivateSetZoom,
              calls::kActivateSetNear, calls::kActivateSetRoll});

    ctx.r3 = ctx.r31;
    ctx.r4 = U32(ctx.r1) + kEyeOffsetTemp;
    ctx.r5 = U32(ctx.r1) + kTargetOffsetTemp;
    ctx.r6 = ch::kWorldUp;
    ctx.r7 = ch::kPivot;
    Call(ctx, base, &sub_82153478, calls::kActivateResetView);  // RaceCameras::ResetView
    ctx.r4 = ctx.r29;
    ctx.r3 = U32(ctx.r31) + rc::object::kTarget;
    Call(ctx, base, &sub_82153290, calls::kActivateTargetUpdate);  // CameraTarget::Update
    EnterScalar(ctx);
    ctx.f2 = LoadK(ctx, base, cw::kFollowLimit);
    ctx.f1 = LoadK(ctx, base, cw::kFollowRate);
    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_82153640, calls::kActivateFollow);  // ChaseView::Follow
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + rc::object::kViewport);
    guest_frames::CopyWords(ctx, base, U32(ctx.r31) + ch::kLastEye, U32(ctx.r30) + rc::view::kEye);
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kActivateFrame, 3, 3);
}

// sub_82153640 ChaseView::Follow(r3 object O, f1 rate r, f2 limit m). None
// without a vehicle. The target refreshed; the lens at the follow angle; the
// car's x axis before and now, d their dot; the weight t = f r capped at m
// (f the turned factor when d < 0 leaves d^4 non-zero, else one); the
// quaternion q = (1 - t) previous + t current, normalised, into T+192; the
// eye = pivot x M + q rotating (eye offset - pivot offset), the target =
// target offset x M, M the car's orientation moved to its mid-point; the up
// vector and the car's position copied.
PPC_FUNC_IMPL(__imp__sub_82153640) {
    guest_frames::Open(ctx, base, kFollowFrame, 4, 3);
    ctx.r31 = U32(ctx.r3);
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + rc::object::kVehicle);
    if (U32(ctx.r29) == 0) {  // cmplwi r29,0; beq
        guest_frames::Close(ctx, base, kFollowFrame, 4, 3);
        return;
    }
    EnterScalar(ctx);
    ctx.f30 = ctx.f1;  // r
    ctx.f29 = ctx.f2;  // m
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + rc::object::kViewport);
    ctx.r28 = U32(ctx.r31) + rc::object::kTarget;
    ctx.r4 = ctx.r29;
    ctx.r3 = ctx.r28;
    Call(ctx, base, &sub_82153290, calls::kFollowTargetUpdate);  // CameraTarget::Update

    LensStep(ctx, base, cw::kFollowAngle, kFollowConvert,
             {calls::kFollowDisplay, calls::kFollowRecord, calls::kFollowZoom, calls::kFollowSetZoom,
              calls::kFollowSetNear, calls::kFollowSetRoll});

    // The car's x axis before and now.
    const uint32_t frame = U32(ctx.r1);
    ctx.r10 = LoadWord(ctx, base, rc::k::kOne);
    ctx.r9 = LoadWord(ctx, base, rc::k::kZero);
    PPC_STORE_U32(frame + kAxis + 0, U32(ctx.r10));
    PPC_STORE_U32(frame + kAxis + 4, U32(ctx.r9));
    PPC_STORE_U32(frame + kAxis + 8, U32(ctx.r9));
    PPC_STORE_U32(frame + kAxis + 12, U32(ctx.r10));
    Transform(ctx, base, frame + kAxisBefore, U32(ctx.r28) + rc::target::kPreviousMatrix, frame + kAxis,
              calls::kFollowAxisBefore);
    Transform(ctx, base, frame + kAxisNow, U32(ctx.r28) + rc::target::kMatrix, frame + kAxis, calls::kFollowAxisNow);
    EnterScalar(ctx);
    ctx.f0 = Fmuls(Lfs(base, frame + kAxisBefore + 0), Lfs(base, frame + kAxisNow + 0));
    ctx.f0 = Fmadds(Lfs(base, frame + kAxisBefore + 4), Lfs(base, frame + kAxisNow + 4), ctx.f0);
    ctx.f0 = Fmadds(Lfs(base, frame + kAxisBefore + 8), Lfs(base, frame + kAxisNow + 8), ctx.f0);  // d

    // The weight: s = (d < 0) as an integer, converted; e = s d d d d.
    ctx.f13 = LoadK(ctx, base, rc::k::kZero);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
    ctx.r11 = ctx.cr6.lt ? 1 : 0;  // mfcr r11; rlwinm r11,r11,25,31,31
    PPC_STORE_U64(frame + kFollowConvert, static_cast<uint64_t>(static_cast<int64_t>(S32(ctx.r11))));
    ctx.f12 = Fcfid(Lfd(base, frame + kFollowConvert));  // std; lfd; fcfid: s
    ctx.f12 = Frsp(Fmul(ctx.f12, ctx.f0));
    ctx.f12 = Frsp(Fmul(ctx.f12, ctx.f0));
    ctx.f12 = Frsp(Fmul(ctx.f12, ctx.f0));
    ctx.f12 = Frsp(Fmul(ctx.f12, ctx.f0));  // e
    Fcmpu(ctx.cr6, ctx.f12, ctx.f13);
    ctx.f11 = ctx.cr6.eq ? LoadK(ctx, base, rc::k::kOne) : LoadK(ctx, base, cw::kTurnedWeight);  // f
    ctx.f31 = Fmuls(ctx.f11, ctx.f30);  // t
    if (ctx.f31 > ctx.f29) ctx.f31 = ctx.f29;  // fcmpu cr6,f31,f29; ble; fmr f31,f29

    // q = (1 - t) previous + t current, normalised as four lanes, into T+192.
    const uint32_t previous = U32(ctx.r28) + rc::target::kPreviousQuaternion;
    const uint32_t current = U32(ctx.r28) + rc::target::kQuaternion;
    ctx.f10 = Fsubs(LoadK(ctx, base, rc::k::kOne), ctx.f31);  // 1 - t
    ctx.f9 = Fadds(Fmuls(ctx.f10, Lfs(base, previous + 0)), Fmuls(ctx.f31, Lfs(base, current + 0)));
    ctx.f8 = Fadds(Fmuls(ctx.f10, Lfs(base, previous + 4)), Fmuls(ctx.f31, Lfs(base, current + 4)));
    ctx.f7 = Fadds(Fmuls(ctx.f10, Lfs(base, previous + 8)), Fmuls(ctx.f31, Lfs(base, current + 8)));
    ctx.f6 = Fadds(Fmuls(ctx.f10, Lfs(base, previous + 12)), Fmuls(ctx.f31, Lfs(base, current + 12)));
    Stfs(base, current + 0, ctx.f9);
    Stfs(base, current + 4, ctx.f8);
    Stfs(base, current + 8, ctx.f7);
    Stfs(base, current + 12, ctx.f6);
    race_camera_steps::Normalise4(base, current);  // as four lanes, in place

    // o = q rotating (eye offset - pivot offset).
    const uint32_t viewport = U32(ctx.r30);
    for (uint32_t lane = 0; lane < 12; lane += 4)
        Stfs(base, frame + kOffsetDifference + lane,
             Fsubs(Lfs(base, viewport + rc::view::kVector1680 + lane), Lfs(base, viewport + rc::view::kVector1664 + lane)));
    ctx.r5 = frame + kOffsetDifference;
    ctx.r4 = current;
    ctx.r3 = frame + kRotated;
    Call(ctx, base, &sub_821525F8, calls::kFollowRotate);  // RaceCameras::QuatRotate

    // The eye: the pivot offset through the car's frame, plus o.
    ctx.r5 = U32(ctx.r28) + rc::target::kMidPoint;
    ctx.r4 = U32(ctx.r28) + rc::target::kMatrix;
    ctx.r3 = frame + kFrameMatrix;
    Call(ctx, base, &sub_820B0D68, calls::kFollowFrame);  // Matrix::MultiplyTranslation
    Transform(ctx, base, frame + kPivotImage, frame + kFrameMatrix, viewport + rc::view::kVector1664, calls::kFollowPivot);
    EnterScalar(ctx);
    for (uint32_t lane = 0; lane < 12; lane += 4)
        Stfs(base, viewport + rc::view::kEye + lane,
             Fadds(Lfs(base, frame + kPivotImage + lane), Lfs(base, frame + kRotated + lane)));
    ctx.r10 = LoadWord(ctx, base, rc::k::kOne);
    PPC_STORE_U32(viewport + rc::view::kEye + 12, U32(ctx.r10));

    // The target: the target offset through the frame built again.
    ctx.r5 = U32(ctx.r28) + rc::target::kMidPoint;
    ctx.r4 = U32(ctx.r28) + rc::target::kMatrix;
    ctx.r3 = frame + kFrameMatrix;
    Call(ctx, base, &sub_820B0D68, calls::kFollowFrameAgain);  // Matrix::MultiplyTranslation
    Transform(ctx, base, viewport + rc::view::kTarget, frame + kFrameMatrix, viewport + rc::view::kVector1696,
              calls::kFollowTarget);

    guest_frames::CopyWords(ctx, base, viewport + rc::view::kUp, viewport + rc::view::kVector1712);
    guest_frames::CopyWords(ctx, base, viewport + rc::view::kFourth, U32(ctx.r28) + rc::target::kPosition);
    guest_frames::Close(ctx, base, kFollowFrame, 4, 3);
}
