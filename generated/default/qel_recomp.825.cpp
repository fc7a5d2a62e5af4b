// Translated functions: one step of a camera shot and of its screen fades.
// A shot samples its camera animation at its frame, places the pose
// relative to its car (the car's world matrix applied to the eye and the
// target, the z axis scaled and exchanged with x as the animations are
// authored), steps its fade events, advances its frame and finishes when the
// frame reaches the animation's length. A fade event starts its overlay fade
// on the frame it was scripted for and counts its own frames up to its end.
#include "fixed_view_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_camera_steps.h"
#include "records/race_cameras.h"

namespace rc = race_cameras;
namespace shot = race_cameras::shot;
namespace flag = race_cameras::shot::flag;
namespace fade = race_cameras::fade;
namespace sv = race_cameras::shot_view;

using namespace ppc_ops;
using fixed_view_steps::LoadK;
using fixed_view_steps::LoadWord;
using fixed_view_steps::Low32;

namespace {

// ScreenFadeEvent::Step's frame: r31 (the event) saved at its top.
constexpr uint32_t kStepFrame = 96;
constexpr uint32_t kStepCallSet = 0x821522E4u;      // OverlayQuads::Set
constexpr uint32_t kStepCallColour = 0x82152304u;   // OverlayQuads::SetToColor

// CameraShot::Play's frame: r28 to r31 saved at its top (r31 the shot, r30
// the view, r29 the fade node, r28 the fades left); the pose at +80, the
// frame's conversion doubleword at +120, the car's matrix at +128.
constexpr uint32_t kPlayFrame = 240;
constexpr uint32_t kPose = 80;
constexpr uint32_t kConversion = 120;
constexpr uint32_t kCarMatrix = 128;
static_assert(kPose + 40 <= kConversion && kConversion + 8 <= kCarMatrix && kCarMatrix + 64 <= kPlayFrame - 16 - 8 * 4);

// CameraPose: target vec4, eye vec4, roll, zoom.
constexpr uint32_t kPoseTarget = 0, kPoseEye = 16, kPoseRoll = 32, kPoseZoom = 36;

// The return addresses of Play's calls.
namespace play_calls {
inline constexpr uint32_t kSample = 0x82155848u;       // CameraAnims::Sample
inline constexpr uint32_t kBodyMatrix = 0x82155884u;   // RigidBody::Matrix
inline constexpr uint32_t kMatrixCopy = 0x82155894u;   // Matrix::Copy
inline constexpr uint32_t kEye = 0x82155910u;          // Vec4::Transform
inline constexpr uint32_t kTarget = 0x82155924u;       // Vec4::Transform
inline constexpr uint32_t kFadeStep = 0x82155978u;     // ScreenFadeEvent::Step
inline constexpr uint32_t kLength = 0x821559CCu;       // CameraAnims::Length
}  // namespace play_calls

// The z of the vector at `v` scaled by f13, then its x and z exchanged
// (lfs/fmuls/stfs, then the two words swapped through r11 and r10).
void ScaleAndTurn(PPCContext& ctx, uint8_t* base, uint32_t v) {
    ctx.f0 = Lfs(base, v + 8u);           // lfs f0,8(rV)
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);      // fmuls f0,f0,f13
    Stfs(base, v + 8u, ctx.f0);           // stfs f0,8(rV)
    ctx.r11 = PPC_LOAD_U32(v + 0u);       // lwz r11,0(rV)
    ctx.r10 = PPC_LOAD_U32(v + 8u);       // lwz r10,8(rV)
    PPC_STORE_U32(v + 0u, ctx.r10);       // stw r10,0(rV)
    PPC_STORE_U32(v + 8u, ctx.r11);       // stw r11,8(rV)
}

}  // namespace

// sub_82152290 ScreenFadeEvent::Step(r3 event): on the frame the event
// starts, kind 0 runs OverlayQuads::Set and kind 1 OverlayQuads::SetToColor
// with (end - start, +12, +16, +20, 0); then, unless +28 is set, the current
// frame counts up while it is below the end (signed). No result.
PPC_FUNC_IMPL(__imp__sub_82152290) {
    guest_frames::Open(ctx, base, kStepFrame, 1);
    ctx.r31 = Low32(ctx.r3);                                   // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + fade::kCurrent);   // lwz r11,24(r31)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + fade::kStart);     // lwz r10,0(r31)
    if (U32(ctx.r11) == U32(ctx.r10)) {                        // cmplw cr6,r11,r10; bne cr6
        ctx.r9 = PPC_LOAD_U32(Low32(ctx.r31) + fade::kKind);   // lwz r9,8(r31)
        PPCFunc* overlay = nullptr;
        uint32_t return_address = 0;
        if (U32(ctx.r9) == fade::kSet) {                       // cmplwi cr6,r9,0; beq cr6
            overlay = &sub_8209D038;                           // OverlayQuads::Set
            return_address = kStepCallSet;
        } else if (U32(ctx.r9) == fade::kToColour) {           // cmplwi cr6,r9,1; beq cr6
            overlay = &sub_8209D0C8;                           // OverlayQuads::SetToColor
            return_address = kStepCallColour;
        }
        if (overlay != nullptr) {
            ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + fade::kEnd);           // lwz r11,4(r31)
            ctx.r3 = U32(ctx.r11 - ctx.r10);                               // subf r3,r10,r11
            ctx.r4 = PPC_LOAD_U32(Low32(ctx.r31) + fade::kArguments + 0);  // lwz r4,12(r31)
            ctx.r5 = PPC_LOAD_U32(Low32(ctx.r31) + fade::kArguments + 4);  // lwz r5,16(r31)
            ctx.r6 = PPC_LOAD_U32(Low32(ctx.r31) + fade::kArguments + 8);  // lwz r6,20(r31)
            ctx.r7 = 0;                                                    // li r7,0
            Call(ctx, base, overlay, return_address);
        }
    }
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + fade::kStill);     // lwz r11,28(r31)
    if (U32(ctx.r11) == 0) {                                   // cmplwi cr6,r11,0; bne cr6
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + fade::kEnd);   // lwz r10,4(r31)
        ctx.r9 = PPC_LOAD_U32(Low32(ctx.r31) + fade::kCurrent);  // lwz r9,24(r31)
        if (S32(ctx.r10) > S32(ctx.r9)) {                      // cmpw cr6,r10,r9; ble cr6
            ctx.r9 = U32(ctx.r9 + 1);                          // addi r9,r9,1
            PPC_STORE_U32(Low32(ctx.r31) + fade::kCurrent, ctx.r9);  // stw r9,24(r31)
        }
    }
    guest_frames::Close(ctx, base, kStepFrame, 1);
}

// sub_82155800 CameraShot::Play(r3 shot, r4 CameraShotView) -> r3 the shot's
// flags after the step. The pose sampled at the shot's frame (its w words
// preset to K30); flags := (flags less 0x20, 0x04, 0x01) | 0x08; the pose's
// target.z and eye.z scaled by K(0x82001BE0), x and z exchanged in both;
// view eye and target = each x the car's world matrix (the rigid body at the
// vehicle's +336), as draw steps; view roll = K(0x82002948) x roll, view
// zoom = zoom; each fade event stepped in list order; the frame advanced
// unless 0x10; flags := 0x20 once float(frame) >= the animation's length.
PPC_FUNC_IMPL(__imp__sub_82155800) {
    guest_frames::Open(ctx, base, kPlayFrame, 4);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3: the shot
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4: the view
    const uint32_t pose = Low32(ctx.r1) + kPose;
    ctx.r11 = LoadWord(ctx, base, rc::k::kOne);           // lwz r11,K30(r11)
    PPC_STORE_U32(pose + kPoseTarget + 12u, ctx.r11);     // stw r11,92(r1)
    PPC_STORE_U32(pose + kPoseEye + 12u, ctx.r11);        // stw r11,108(r1)

    // Step 1: the pose at the shot's frame.
    ctx.r5 = PPC_LOAD_U32(Low32(ctx.r31) + shot::kFrame);      // lwz r5,600(r31)
    ctx.r4 = PPC_LOAD_U32(Low32(ctx.r31) + shot::kAnimation);  // lwz r4,4(r31)
    ctx.r3 = pose;                                             // addi r3,r1,80
    Call(ctx, base, &sub_82150960, play_calls::kSample);       // CameraAnims::Sample
    if (U32(ctx.r3) == 0) {                                    // cmpwi cr6,r3,0; bne cr6
        // qel-fix: the title returns the flags unchanged and the sequence
        // then writes the view, which nothing filled, into the viewport: the
        // stack's old words as eye, target, roll and zoom for every tick an
        // animation is still loading. The stored flags stay as they were (the
        // shot does not advance); the answer adds 0x04, so the sequence leaves
        // the viewport as it does for a shot without a viewport update.
        ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + shot::kFlags);  // lwz r3,604(r31)
        ctx.r3 = U32(ctx.r3) | flag::kNoViewport;              // ori r3,r3,4
        guest_frames::Close(ctx, base, kPlayFrame, 4);
        return;
    }

    // Step 2: sampled.
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + shot::kFlags);  // lwz r11,604(r31)
    ctx.r11 = U32(ctx.r11) & ~(flag::kFinished | flag::kNoViewport | flag::kNew);  // rlwinm r11,r11,0,27,25 ...
    ctx.r11 = U32(ctx.r11) | flag::kSampled;                // ori r11,r11,8
    PPC_STORE_U32(Low32(ctx.r31) + shot::kFlags, ctx.r11);  // stw r11,604(r31)

    // qel-fix: a shot built for a participant that was not there has vehicle
    // 0 ("0 when there are fewer participants"), and the title read the car's
    // matrix through guest 336. Such a shot writes no view; it steps its
    // fades and frames as any other, and its answer adds 0x04 so that the
    // sequence leaves the viewport as it is.
    ctx.r29 = PPC_LOAD_U32(Low32(ctx.r31) + shot::kVehicle);  // lwz r29,8(r31)
    const bool placed = U32(ctx.r29) != 0;                    // cmplwi cr6,r29,0; beq cr6
    if (placed) {
        // Step 3: the car's world matrix, copied into the frame.
        ctx.r3 = PPC_LOAD_U32(Low32(ctx.r29) + rc::vehicle::kBody);  // lwz r3,336(r29)
        Call(ctx, base, &sub_820B6930, play_calls::kBodyMatrix);     // RigidBody::Matrix
        ctx.r4 = Low32(ctx.r3);                                      // mr r4,r3
        ctx.r3 = Low32(ctx.r1) + kCarMatrix;                         // addi r3,r1,128
        Call(ctx, base, &sub_820A0AC0, play_calls::kMatrixCopy);     // Matrix::Copy

        // Step 4: z scaled, x and z exchanged, target first.
        EnterScalar(ctx);
        ctx.f13 = LoadK(ctx, base, rc::sequence_words::kAxisScale);  // lfs f13,K(1BE0)
        ScaleAndTurn(ctx, base, pose + kPoseTarget);
        ScaleAndTurn(ctx, base, pose + kPoseEye);

        // Step 5: both placed by the car's matrix.
        const uint32_t m = Low32(ctx.r1) + kCarMatrix;
        race_camera_steps::TransformStep(ctx, base, Low32(ctx.r30) + sv::kEye, m, pose + kPoseEye, play_calls::kEye);
        race_camera_steps::TransformStep(ctx, base, Low32(ctx.r30) + sv::kTarget, m, pose + kPoseTarget,
                                         play_calls::kTarget);

        // Step 6: the roll in the viewport's unit, the zoom as sampled.
        EnterScalar(ctx);
        ctx.f0 = LoadK(ctx, base, rc::sequence_words::kRollScale);   // lfs f0,K(2948)
        ctx.f13 = Lfs(base, pose + kPoseRoll);                       // lfs f13,112(r1)
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);                             // fmuls f0,f0,f13
        Stfs(base, Low32(ctx.r30) + sv::kRoll, ctx.f0);              // stfs f0,64(r30)
        ctx.r11 = PPC_LOAD_U32(pose + kPoseZoom);                    // lwz r11,116(r1)
        PPC_STORE_U32(Low32(ctx.r30) + sv::kZoom, ctx.r11);          // stw r11,68(r30)
    }

    // Step 7: the fade events, in list order.
    ctx.r28 = SignHalf(PPC_LOAD_U16(Low32(ctx.r31) + shot::kFadeCount));     // lha r28,84(r31)
    ctx.r29 = SignHalf(PPC_LOAD_U16(Low32(ctx.r31) + shot::kFadeUsedHead));  // lha r29,80(r31)
    while (S32(ctx.r28) > 0) {                                               // cmpwi cr6,r28,0; ble cr6
        ctx.r11 = Rlwinm(ctx.r29, 2, 0, 29) + Low32(ctx.r31);                // rlwinm r11,r29,2,0,29; add
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r11 + shot::kFades + 2u));       // lha r10,14(r11): the node's slot
        ctx.r29 = SignHalf(PPC_LOAD_U16(ctx.r11 + shot::kFades + 0u));       // lha r29,12(r11): the next node
        ctx.r10 = Rlwinm(ctx.r10, 5, 0, 26) + Low32(ctx.r31);                // rlwinm r10,r10,5,0,26; add
        ctx.r3 = U32(ctx.r10 + shot::kFadePayloads);                         // addi r3,r10,88
        Call(ctx, base, &sub_82152290, play_calls::kFadeStep);               // ScreenFadeEvent::Step
        ctx.r28 = U32(ctx.r28 - 1);                                          // addi r28,r28,-1
    }

    // Step 8: the next frame, unless frozen.
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + shot::kFlags);  // lwz r11,604(r31)
    if ((U32(ctx.r11) & flag::kFrozen) == 0) {              // rlwinm. r10,r11,0,27,27; bne
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + shot::kFrame);  // lwz r10,600(r31)
        ctx.r10 = U32(ctx.r10 + 1);                             // addi r10,r10,1
        PPC_STORE_U32(Low32(ctx.r31) + shot::kFrame, ctx.r10);  // stw r10,600(r31)
    }

    // Step 9: finished once the frame reaches the length.
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + shot::kAnimation);  // lwz r3,4(r31)
    Call(ctx, base, &sub_82150A98, play_calls::kLength);       // CameraAnims::Length
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + shot::kFrame);     // lwz r11,600(r31)
    ctx.f0 = WordToSingleThrough(base, Low32(ctx.r1) + kConversion, ctx.r11);  // extsw; std; lfd; fcfid; frsp
    if (ctx.f0 >= ctx.f1) {                                    // fcmpu cr6,f0,f1; a NaN length never finishes
        ctx.r11 = flag::kFinished;                             // li r11,32
        PPC_STORE_U32(Low32(ctx.r31) + shot::kFlags, ctx.r11);  // stw r11,604(r31)
    }
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + shot::kFlags);     // lwz r3,604(r31)
    if (!placed) ctx.r3 = U32(ctx.r3) | flag::kNoViewport;    // (the mend above) ori r3,r3,4
    guest_frames::Close(ctx, base, kPlayFrame, 4);
}
