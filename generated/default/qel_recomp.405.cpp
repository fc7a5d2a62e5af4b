// Translated functions: the suspension of the vehicle step (sub_820B6328
// Vehicle::UpdateSuspension, sub_820B5588 Vehicle::UpdateWheelSuspension,
// sub_820B0198 Vehicle::SuspensionSpring). Scalar code: the update and the
// wheel clear the flush bits on entry; the spring is a leaf on volatile
// registers only. Moved words (the travel, droop_limit, the zero word) go
// through integer registers.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Further words of the constant page at 0x82000000.
constexpr int32_t kAntiRollScale = 0x1BE4;
constexpr int32_t kWeightFactor = 0x2980;
constexpr int32_t kBumpStopScale = 0x1070;
constexpr int32_t kBumpStopStiffness = 0x2568;
constexpr int32_t kRateNumerator = 0x1BE0;

// mulli/add/addi: the wheel block of the wheel in `index` into `wheel`;
// slwi/add/lwz: its axle parameters (wheel_axle_data) into `axle`.
void WheelAndAxle(uint8_t* base, uint64_t& wheel, uint64_t& axle, uint64_t index, uint64_t vehicle) {
    wheel = Low(index) * 368u;
    wheel = Low(wheel) + Low(vehicle);
    wheel = Low(wheel) + 416u;
    axle = Low(index) << 2;
    axle = Low(axle) + Low(vehicle);
    axle = PPC_LOAD_U32(Low(axle) + 2160);
}

}  // namespace

// sub_820B0198 Vehicle::SuspensionSpring(r3 vehicle, r4 wheel, r6 speed, f1
// e): r9 = the wheel block, r10 = its axle parameters; the airborne test on
// the tick's rebound extension (f8), then the sub-steps with x in f6, the
// momentum in f13 and h in f10; f1 = the dynamic force.
PPC_FUNC_IMPL(__imp__sub_820B0198) {
    EnterScalar(ctx);
    WheelAndAxle(base, ctx.r9, ctx.r10, ctx.r4, ctx.r3);
    ctx.f2 = Lfs(base, Low(ctx.r9) + 0);     // x0
    ctx.f3 = Lfs(base, Low(ctx.r6) + 0);     // u
    ctx.f4 = Lfs(base, Low(ctx.r10) + 96);   // m
    ctx.f5 = Lfs(base, Low(ctx.r10) + 108);  // k
    ctx.f6 = Fadds(ctx.f2, ctx.f1);          // L0
    ctx.r8 = Low(ctx.r4) ^ 1u;
    ctx.r8 = Low(ctx.r8) * 368u;
    ctx.r8 = Low(ctx.r8) + Low(ctx.r3);
    ctx.f7 = Lfs(base, Low(ctx.r8) + 428);
    ctx.f8 = Lfs(base, Low(ctx.r9) + 12);
    ctx.f7 = Fsubs(ctx.f7, ctx.f8);
    ctx.r7 = kConstantsHigh;
    ctx.f8 = Lfs(base, Low(ctx.r7) + kAntiRollScale);
    ctx.f7 = Fmuls(ctx.f7, ctx.f8);
    ctx.f8 = Lfs(base, Low(ctx.r10) + 132);
    ctx.f7 = Fmuls(ctx.f7, ctx.f8);  // R
    ctx.f8 = Fdivs(ctx.f4, ctx.f5);
    ctx.f9 = Lfs(base, Low(ctx.r7) + kWeightFactor);
    ctx.f8 = Fmadds(ctx.f8, ctx.f9, ctx.f2);
    ctx.f8 = Fmsubs(ctx.f8, ctx.f5, ctx.f7);
    ctx.f9 = Lfs(base, Low(ctx.r10) + 116);  // rebound damping
    ctx.f8 = Fdivs(ctx.f8, ctx.f9);
    ctx.f10 = Lfs(base, Low(ctx.r3) + 2352);
    ctx.f8 = Fmuls(ctx.f8, ctx.f10);  // D
    ctx.f11 = Lfs(base, Low(ctx.r7) + kZero);
    Fcmpu(ctx.cr6, ctx.f1, ctx.f11);
    if (ctx.cr6.gt) {
        ctx.f12 = Lfs(base, Low(ctx.r10) + 112);
    } else {
        Fcmpu(ctx.cr6, ctx.f8, ctx.f11);
        bool airborne = false;
        if (ctx.cr6.gt) {
            ctx.f0 = Fneg(ctx.f8);
            Fcmpu(ctx.cr6, ctx.f0, ctx.f1);
            airborne = ctx.cr6.gt;
        }
        if (airborne) {
            ctx.f0 = Fsubs(ctx.f2, ctx.f8);
            Stfs(base, Low(ctx.r9) + 0, ctx.f0);
            ctx.f0 = Lfs(base, Low(ctx.r10) + 128);
            ctx.f1 = Fneg(ctx.f0);
            return;
        }
        ctx.f12 = ctx.f9;
    }
    ctx.f0 = Fmuls(ctx.f12, ctx.f1);
    ctx.f13 = Fmsubs(ctx.f3, ctx.f4, ctx.f0);  // p
    ctx.f10 = Lfs(base, Low(ctx.r3) + 2364);   // h
    ctx.r5 = 0;
    for (;;) {
        ctx.r8 = PPC_LOAD_U32(Low(ctx.r3) + 2368);
        Cmplw(ctx.cr6, Low(ctx.r5), Low(ctx.r8));
        if (!ctx.cr6.lt) break;
        ctx.f7 = Lfs(base, Low(ctx.r10) + 120);
        ctx.f8 = Lfs(base, Low(ctx.r7) + kBumpStopScale);
        ctx.f7 = Fmuls(ctx.f7, ctx.f8);  // t
        Fcmpu(ctx.cr6, ctx.f7, ctx.f6);
        if (ctx.cr6.gt) {
            ctx.f9 = Fmuls(ctx.f5, ctx.f6);
        } else {
            ctx.f8 = Fsubs(ctx.f6, ctx.f7);
            ctx.f8 = Fmuls(ctx.f8, ctx.f5);
            ctx.f9 = Fmuls(ctx.f5, ctx.f6);
            ctx.f12 = Lfs(base, Low(ctx.r7) + kBumpStopStiffness);
            ctx.f9 = Fmadds(ctx.f8, ctx.f12, ctx.f9);
        }
        ctx.f8 = Lfs(base, Low(ctx.r6) + 0);  // r
        Fcmpu(ctx.cr6, ctx.f8, ctx.f11);
        if (ctx.cr6.gt)
            ctx.f12 = Lfs(base, Low(ctx.r10) + 112);
        else
            ctx.f12 = Lfs(base, Low(ctx.r10) + 116);
        ctx.f9 = Fnmadds(ctx.f8, ctx.f12, ctx.f9);
        ctx.f13 = Fmadds(ctx.f9, ctx.f10, ctx.f13);
        ctx.f8 = Lfs(base, Low(ctx.r10) + 100);
        ctx.f8 = Fmuls(ctx.f8, ctx.f13);
        Stfs(base, Low(ctx.r6) + 0, ctx.f8);
        ctx.f6 = Fmadds(ctx.f8, ctx.f10, ctx.f6);
        ctx.r5 = Low(ctx.r5) + 1u;
    }
    Stfs(base, Low(ctx.r9) + 0, ctx.f6);
    ctx.f0 = Lfs(base, Low(ctx.r7) + kRateNumerator);
    ctx.f7 = Lfs(base, Low(ctx.r3) + 2352);
    ctx.f0 = Fdivs(ctx.f0, ctx.f7);
    ctx.f8 = Lfs(base, Low(ctx.r6) + 0);
    ctx.f8 = Fsubs(ctx.f8, ctx.f3);
    ctx.f0 = Fmuls(ctx.f0, ctx.f8);
    ctx.f1 = Fmuls(ctx.f4, ctx.f0);
}

// sub_820B5588 Vehicle::UpdateWheelSuspension(r3 vehicle, r4 wheel): r31 =
// vehicle, r30 = wheel, r29 = the wheel block, r28 = its axle parameters;
// the mount point's velocity at r1 + 96, the compression speed at r1 + 80.
PPC_FUNC_IMPL(__imp__sub_820B5588) {
    guest_frames::Open(ctx, base, 176, 4);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    WheelAndAxle(base, ctx.r29, ctx.r28, ctx.r30, ctx.r31);
    ctx.r10 = 0;
    PPC_STORE_U8(Low(ctx.r29) + 16, ctx.r10);
    ctx.r5 = Low(ctx.r29) + 64u;
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + 336);
    ctx.r3 = Low(ctx.r1) + 96u;
    ctx.lr = 0x820B55D8;
    sub_820B68C0(ctx, base);
    ctx.r4 = Low(ctx.r31) + 160u;
    ctx.r3 = Low(ctx.r1) + 96u;
    ctx.lr = 0x820B55E4;
    sub_82294608(ctx, base);
    ctx.f0 = Fneg(ctx.f1);
    Stfs(base, Low(ctx.r1) + 80, ctx.f0);
    ctx.f0 = Lfs(base, Low(ctx.r29) + 96);
    ctx.f1 = Fneg(ctx.f0);
    ctx.r6 = Low(ctx.r1) + 80u;
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B5600;
    sub_820B0198(ctx, base);
    ctx.f0 = Lfs(base, Low(ctx.r1) + 80);
    ctx.f0 = Fneg(ctx.f0);
    Stfs(base, Low(ctx.r29) + 4, ctx.f0);
    ctx.f13 = Lfs(base, Low(ctx.r28) + 128);
    ctx.f13 = Fadds(ctx.f13, ctx.f1);  // L
    ctx.f0 = Lfs(base, Low(ctx.r29) + 0);
    ctx.f12 = Lfs(base, Low(ctx.r28) + 124);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f12);
    bool on_ground = false;
    if (ctx.cr6.gt) {
        ctx.r11 = kConstantsHigh;
        ctx.f0 = Lfs(base, Low(ctx.r11) + kZero);
        Fcmpu(ctx.cr6, ctx.f13, ctx.f0);
        on_ground = ctx.cr6.gt;
    } else {
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r28) + 124);
        PPC_STORE_U32(Low(ctx.r29) + 0, ctx.r10);
    }
    if (on_ground) {
        ctx.r10 = 1;
        PPC_STORE_U8(Low(ctx.r29) + 17, ctx.r10);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 348);
        ctx.r11 = Low(ctx.r11) + 1u;
        PPC_STORE_U32(Low(ctx.r31) + 348, ctx.r11);
        Stfs(base, Low(ctx.r29) + 8, ctx.f13);
    } else {
        ctx.r10 = 0;
        PPC_STORE_U8(Low(ctx.r29) + 17, ctx.r10);
        ctx.r11 = kConstantsHigh;
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + kZero);
        PPC_STORE_U32(Low(ctx.r29) + 8, ctx.r10);
    }
    guest_frames::Close(ctx, base, 176, 4);
}

// sub_820B6328 Vehicle::UpdateSuspension(r3 vehicle): r31 = vehicle, r30 =
// the position in wheel_order; the six compare-exchanges on the loads at
// wheel +280; the scaled normal at r1 + 80. r3 ends at wheel_force[3], f1
// at wheel 3's force.
PPC_FUNC_IMPL(__imp__sub_820B6328) {
    guest_frames::Open(ctx, base, 144, 3);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r31) + 348, ctx.r11);
    for (uint32_t w = 0; w < 4; ++w) {
        ctx.r10 = w;
        PPC_STORE_U32(Low(ctx.r31) + 2176 + 4 * w, ctx.r10);
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r31) + 416 + 368 * w);
        PPC_STORE_U32(Low(ctx.r31) + 428 + 368 * w, ctx.r9);
    }
    static constexpr uint32_t kSteps[6][2] = {{2, 3}, {1, 2}, {0, 1}, {2, 3}, {1, 2}, {2, 3}};
    for (const auto& step : kSteps) {
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + 2176 + 4 * step[0]);
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r31) + 2176 + 4 * step[1]);
        ctx.r8 = Low(ctx.r10) * 368u;
        ctx.r8 = Low(ctx.r8) + Low(ctx.r31);
        ctx.f0 = Lfs(base, Low(ctx.r8) + 696);
        ctx.r7 = Low(ctx.r9) * 368u;
        ctx.r7 = Low(ctx.r7) + Low(ctx.r31);
        ctx.f13 = Lfs(base, Low(ctx.r7) + 696);
        Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
        if (!ctx.cr6.gt) continue;
        PPC_STORE_U32(Low(ctx.r31) + 2176 + 4 * step[0], ctx.r9);
        PPC_STORE_U32(Low(ctx.r31) + 2176 + 4 * step[1], ctx.r10);
    }
    for (ctx.r30 = 0; Low(ctx.r30) < 4; ctx.r30 = Low(ctx.r30) + 1u) {
        ctx.r11 = Low(ctx.r30) << 2;
        ctx.r11 = Low(ctx.r11) + Low(ctx.r31);
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r11) + 2176);
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820B6420;
        sub_820B5588(ctx, base);
    }
    for (uint32_t w = 0; w < 4; ++w) {
        EnterScalar(ctx);
        ctx.f1 = Lfs(base, Low(ctx.r31) + 424 + 368 * w);
        ctx.r4 = Low(ctx.r31) + 96u;
        ctx.r3 = Low(ctx.r1) + 80u;
        ctx.lr = 0x820B6440 + 24 * w;
        sub_82294430(ctx, base);
        ctx.r4 = Low(ctx.r1) + 80u;
        ctx.r3 = Low(ctx.r31) + 2544 + 16 * w;
        ctx.lr = 0x820B644C + 24 * w;
        sub_82294320(ctx, base);
    }
    guest_frames::Close(ctx, base, 144, 3);
}
