// Translated functions: the chase view's per-tick update and its speed
// shake. The update follows the car, shakes the aim point above a speed,
// dollies the eye along the view on speed changes (the accumulator and the
// last speed are statics every chase view shares, kept across races) and
// looks back while asked to.
#include "guest_frames.h"
#include "hooks/vehicle_speed.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_cameras.h"
#include "skeleton_steps.h"
#include "title_word_loads.h"

namespace rc = race_cameras;
namespace ch = race_cameras::chase;
namespace cw = race_cameras::chase::words;
namespace calls = race_cameras::chase::calls;

using namespace ppc_ops;

namespace {

using title_word_loads::LoadK;
using title_word_loads::LoadWord;

// ChaseView::Update's frame: r30, r31, f31; the dolly's offsets.
constexpr uint32_t kUpdateFrame = 128;
constexpr uint32_t kDollyOffsets = 80;
// RaceCameras::ShakeBySpeed's frame: r31.
constexpr uint32_t kShakeBySpeedFrame = 96;
// RaceCameras::ShakeTarget's frame: r31, f30, f31; the offsets and the
// conversion doubleword.
constexpr uint32_t kShakeFrame = 128;
constexpr uint32_t kShakeOffsets = 80, kShakeConvert = 96;

// bl Vehicle::GetSpeedKmh(r3 = the vehicle in r31's object) from `site`,
// the state capture told of the vehicle first.
void SpeedOf(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + rc::object::kVehicle);
    debug::StateCapture_OnVehicleSeen(U32(ctx.r3));
    Call(ctx, base, &sub_820C0128, site);  // Vehicle::GetSpeedKmh
    EnterScalar(ctx);
}

// One shake coordinate: scale * (rand() mod 100), through a float.
double ShakeCoordinate(PPCContext& ctx, uint8_t* base, uint32_t site) {
    Call(ctx, base, &sub_82293568, site);  // rand
    ctx.r11 = Divw(ctx.r3, ch::kShakeModulus);           // divw r11,r3,100
    ctx.r11 = Mulli(ctx.r11, ch::kShakeModulus);          // mulli r11,r11,100
    ctx.r11 = SignWord(U32(ctx.r3) - U32(ctx.r11));      // subf r11,r11,r3
    EnterScalar(ctx);
    ctx.f0 = WordToSingleThrough(base, U32(ctx.r1) + kShakeConvert, ctx.r11);  // extsw; std; lfd; fcfid; frsp
    ctx.r10 = Lis(ch::kShakeScale);
    ctx.f13 = Lfs(base, Join(ctx.r10, Low(ch::kShakeScale)));
    return Fmuls(ctx.f13, ctx.f0);
}

}  // namespace

// sub_82154808 ChaseView::Update(r3 object O). Follow at the follow rate and
// limit; the speed shake; the dolly: the speed change Δ against the last
// speed steps the accumulator up (Δ below the slowing threshold) or down
// (above the speeding one), the step factored and clamped is added and the
// sum clamped, and the eye moves along the view by it; the look-back when
// +380 asks for it (then cleared); O+352 := the eye.
PPC_FUNC_IMPL(__imp__sub_82154808) {
    guest_frames::Open(ctx, base, kUpdateFrame, 2, 1);
    ctx.r31 = U32(ctx.r3);
    // qel-fix: without a vehicle the title's speed queries read guest 48; a
    // chase view that follows no car leaves its viewport and itself as they
    // are.
    if (PPC_LOAD_U32(U32(ctx.r31) + rc::object::kVehicle) == 0) {
        guest_frames::Close(ctx, base, kUpdateFrame, 2, 1);
        return;
    }
    EnterScalar(ctx);
    ctx.f2 = LoadK(ctx, base, cw::kFollowLimit);
    ctx.f1 = LoadK(ctx, base, cw::kFollowRate);
    Call(ctx, base, &sub_82153640, calls::kUpdateFollow);  // ChaseView::Follow (r3 = O)
    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_82152CD8, calls::kUpdateShake);  // RaceCameras::ShakeBySpeed

    // The dolly.
    SpeedOf(ctx, base, calls::kUpdateSpeed);
    ctx.r10 = Lis(ch::kLastSpeed);
    ctx.f0 = Lfs(base, Join(ctx.r10, Low(ch::kLastSpeed)));
    ctx.f0 = Fsubs(ctx.f1, ctx.f0);                      // Δ
    Stfs(base, Join(ctx.r10, Low(ch::kLastSpeed)), ctx.f1);
    ctx.r9 = Lis(ch::kDolly);
    ctx.f13 = Lfs(base, Join(ctx.r9, Low(ch::kDolly)));  // acc
    ctx.f12 = LoadK(ctx, base, cw::kDollySlowing);
    if (ctx.f0 < ctx.f12) {
        ctx.f13 = Fadds(ctx.f13, LoadK(ctx, base, cw::kDollyStep));
    } else if (ctx.f0 > LoadK(ctx, base, cw::kFollowLimit)) {
        ctx.f13 = Fsubs(ctx.f13, LoadK(ctx, base, cw::kDollyStep));
    }                                                    // g
    ctx.f11 = Fmuls(ctx.f13, ctx.f12);                   // k
    ctx.f10 = LoadK(ctx, base, cw::kDollyStepLow);
    if (ctx.f11 < ctx.f10) {
        ctx.f11 = ctx.f10;
    } else {
        ctx.f10 = LoadK(ctx, base, cw::kDollyStepHigh);
        if (ctx.f11 > ctx.f10) ctx.f11 = ctx.f10;
    }
    ctx.f31 = Fadds(ctx.f11, ctx.f13);
    ctx.f10 = LoadK(ctx, base, cw::kDollyLow);
    if (ctx.f31 < ctx.f10) {
        ctx.f31 = ctx.f10;
    } else {
        ctx.f10 = LoadK(ctx, base, cw::kDollyHigh);
        if (ctx.f31 > ctx.f10) ctx.f31 = ctx.f10;
    }
    Stfs(base, Join(ctx.r9, Low(ch::kDolly)), ctx.f31);
    const uint32_t offsets = U32(ctx.r1) + kDollyOffsets;
    ctx.r10 = LoadWord(ctx, base, rc::k::kZero);
    ctx.r8 = LoadWord(ctx, base, rc::k::kOne);
    PPC_STORE_U32(offsets + 0, U32(ctx.r10));
    PPC_STORE_U32(offsets + 4, U32(ctx.r10));
    Stfs(base, offsets + 8, ctx.f31);
    PPC_STORE_U32(offsets + 12, U32(ctx.r8));
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + rc::object::kViewport);
    ctx.f1 = LoadK(ctx, base, rc::k::kOne);
    ctx.r5 = offsets;
    ctx.r3 = ctx.r30;
    Call(ctx, base, &sub_82152788, calls::kUpdateOffsetEye);  // RaceCameras::OffsetEye
    EnterScalar(ctx);

    // The look-back: the eye put on the far side of the target.
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + rc::object::kViewport);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ch::kLookBack);
    const uint32_t viewport = U32(ctx.r30);
    if (U32(ctx.r11) != 0) {
        ctx.f13 = Lfs(base, viewport + rc::view::kTarget + 0);
        ctx.f12 = Lfs(base, viewport + rc::view::kTarget + 4);
        ctx.f11 = Lfs(base, viewport + rc::view::kTarget + 8);
        ctx.f10 = Fsubs(Lfs(base, viewport + rc::view::kEye + 0), ctx.f13);
        ctx.f9 = Fsubs(Lfs(base, viewport + rc::view::kEye + 4), ctx.f12);
        ctx.f8 = Fsubs(Lfs(base, viewport + rc::view::kEye + 8), ctx.f11);
        ctx.f7 = Fmuls(ctx.f10, ctx.f10);
        ctx.f7 = Fmadds(ctx.f9, ctx.f9, ctx.f7);
        ctx.f7 = Fmadds(ctx.f8, ctx.f8, ctx.f7);
        skeleton_steps::Normalise(ctx.f7, ctx.f10, ctx.f9, ctx.f8);  // a zero vector stays zero
        ctx.f0 = LoadK(ctx, base, cw::kLookBackReach);
        ctx.f7 = LoadK(ctx, base, cw::kLookBackLift);
        Stfs(base, viewport + rc::view::kEye + 0, Fnmsubs(ctx.f0, ctx.f10, ctx.f13));
        Stfs(base, viewport + rc::view::kEye + 4, Fmadds(ctx.f7, ctx.f9, ctx.f12));
        Stfs(base, viewport + rc::view::kEye + 8, Fnmsubs(ctx.f0, ctx.f8, ctx.f11));
        ctx.r11 = 0;
        PPC_STORE_U32(U32(ctx.r31) + ch::kLookBack, U32(ctx.r11));
    }
    guest_frames::CopyWords(ctx, base, U32(ctx.r31) + ch::kLastEye, viewport + rc::view::kEye);
    guest_frames::Close(ctx, base, kUpdateFrame, 2, 1);
}

// sub_82152CD8 RaceCameras::ShakeBySpeed(r3 object O): ShakeTarget(the
// viewport, (speed - the shake's speed) * its scale).
PPC_FUNC_IMPL(__imp__sub_82152CD8) {
    guest_frames::Open(ctx, base, kShakeBySpeedFrame, 1);
    ctx.r31 = U32(ctx.r3);
    SpeedOf(ctx, base, calls::kShakeSpeedQuery);
    ctx.f0 = LoadK(ctx, base, cw::kShakeSpeed);
    ctx.f13 = LoadK(ctx, base, cw::kShakeSpeedScale);
    ctx.f0 = Fsubs(ctx.f1, ctx.f0);
    ctx.f1 = Fmuls(ctx.f0, ctx.f13);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + rc::object::kViewport);
    Call(ctx, base, &sub_82152BD8, calls::kShakeTargetCall);  // RaceCameras::ShakeTarget
    guest_frames::Close(ctx, base, kShakeBySpeedFrame, 1);
}

// sub_82152BD8 RaceCameras::ShakeTarget(r3 viewport P, f1 amount a): the
// shake scale set once; a clamped to [0, 1]; x = scale (rand() mod 100),
// then y the same; OffsetTarget(P, (x, y, 0, 1), a).
PPC_FUNC_IMPL(__imp__sub_82152BD8) {
    guest_frames::Open(ctx, base, kShakeFrame, 1, 2);
    ctx.r31 = U32(ctx.r3);
    EnterScalar(ctx);
    ctx.f31 = ctx.f1;
    ctx.r10 = Lis(ch::kShakeGuard);
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r10, Low(ch::kShakeGuard)));
    if ((U32(ctx.r11) & ch::kShakeBit) == 0) {
        ctx.r11 = U32(ctx.r11) | ch::kShakeBit;
        PPC_STORE_U32(Join(ctx.r10, Low(ch::kShakeGuard)), U32(ctx.r11));
        ctx.r9 = LoadWord(ctx, base, cw::kShakeScale);
        ctx.r8 = Lis(ch::kShakeScale);
        PPC_STORE_U32(Join(ctx.r8, Low(ch::kShakeScale)), U32(ctx.r9));
    }
    ctx.f0 = LoadK(ctx, base, rc::k::kZero);
    if (ctx.f31 < ctx.f0) {
        ctx.f31 = ctx.f0;
    } else {
        ctx.f0 = LoadK(ctx, base, rc::k::kOne);
        if (ctx.f31 > ctx.f0) ctx.f31 = ctx.f0;
    }
    ctx.f30 = ShakeCoordinate(ctx, base, calls::kShakeFirstRand);   // x
    ctx.f0 = ShakeCoordinate(ctx, base, calls::kShakeSecondRand);   // y
    const uint32_t offsets = U32(ctx.r1) + kShakeOffsets;
    Stfs(base, offsets + 0, ctx.f30);
    Stfs(base, offsets + 4, ctx.f0);
    ctx.r10 = LoadWord(ctx, base, rc::k::kZero);
    ctx.r9 = LoadWord(ctx, base, rc::k::kOne);
    PPC_STORE_U32(offsets + 8, U32(ctx.r10));
    PPC_STORE_U32(offsets + 12, U32(ctx.r9));
    ctx.f1 = ctx.f31;
    ctx.r5 = offsets;
    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_821529B0, calls::kShakeOffsetTarget);  // RaceCameras::OffsetTarget
    guest_frames::Close(ctx, base, kShakeFrame, 1, 2);
}
