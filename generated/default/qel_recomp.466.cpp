// Translated function: the steering step of the vehicle step (sub_820B18B8
// Vehicle::UpdateSteering). Scalar code that clears the flush bits on entry;
// the body's axes through the accessor routines, the yaw rate through
// Vec3::Dot, the Ackermann angle through the title's tan and atan.
#include <cstdint>

#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr int32_t kHalf = 0x1BE4;
constexpr int32_t kRightAngle = 0x1FB4;
constexpr int32_t kLockSpeed = 0x29F0;
// lis r10,-32160: the page of the counter-steer weights at 0x82600D34 and
// 0x82600D38.
constexpr uint64_t kWeightsHigh = 0xFFFFFFFF82600000ull;
constexpr int32_t kYawWeight = 0x0D34;
constexpr int32_t kDriftWeight = 0x0D38;

}  // namespace

// sub_820B18B8 Vehicle::UpdateSteering(r3 vehicle): r31 = vehicle, r30 = car
// data; f31 = the full lock, f30 = the speed lock and then the upper end,
// f29 = the lower end, f28 = the angle, f27 = the input. The body's y axis
// is kept at r1 + 80.
PPC_FUNC_IMPL(__imp__sub_820B18B8) {
    guest_frames::Open(ctx, base, 160, 2, 5);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r30 = PPC_LOAD_U32(Low(ctx.r31) + 272);
    ctx.r11 = kConstantsHigh;
    ctx.f31 = Lfs(base, Low(ctx.r30) + 324);
    ctx.f0 = Lfs(base, Low(ctx.r31) + 48);
    ctx.f0 = Fabs(ctx.f0);
    ctx.f13 = Lfs(base, ctx.r11 + kLockSpeed);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    ctx.f13 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f13, ctx.f0);
    if (ctx.cr6.gt) ctx.f0 = ctx.f13;
    ctx.f12 = ctx.f31;
    ctx.r10 = PPC_LOAD_U8(Low(ctx.r31) + 276);
    if (Low(ctx.r10) == 1) {
        ctx.f11 = Lfs(base, Low(ctx.r30) + 328);
        ctx.f0 = Fadds(ctx.f0, ctx.f11);
        ctx.f0 = Fdivs(ctx.f11, ctx.f0);
        ctx.f12 = Fmuls(ctx.f0, ctx.f31);
    }
    Fcmpu(ctx.cr6, ctx.f13, ctx.f12);
    if (ctx.cr6.gt) {
        ctx.f30 = ctx.f13;
    } else {
        Fcmpu(ctx.cr6, ctx.f31, ctx.f12);
        ctx.f30 = ctx.cr6.lt ? ctx.f31 : ctx.f12;
    }

    // The yaw rate: the body's y axis with K34's word as w, dotted with
    // the angular velocity.
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + 336);
    ctx.lr = 0x820B1950;
    sub_820B6930(ctx, base);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + 16);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + 20);
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r3) + 24);
    PPC_STORE_U32(Low(ctx.r1) + 80, ctx.r11);
    PPC_STORE_U32(Low(ctx.r1) + 84, ctx.r10);
    PPC_STORE_U32(Low(ctx.r1) + 88, ctx.r9);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(Low(ctx.r1) + 92, ctx.r10);
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + 336);
    ctx.lr = 0x820B1984;
    sub_820B6948(ctx, base);
    ctx.r4 = ctx.r3;
    ctx.r3 = Low(ctx.r1) + 80u;
    ctx.lr = 0x820B1990;
    sub_82294170(ctx, base);
    ctx.r10 = kWeightsHigh;
    ctx.f0 = Lfs(base, ctx.r10 + kYawWeight);
    ctx.f0 = Fmuls(ctx.f0, ctx.f1);
    ctx.f13 = Lfs(base, Low(ctx.r31) + 92);
    ctx.f12 = Lfs(base, ctx.r10 + kDriftWeight);
    ctx.f0 = Fmsubs(ctx.f13, ctx.f12, ctx.f0);  // the counter-steer

    // The range: the counter-steer may widen one side up to the full lock.
    ctx.f13 = Fneg(ctx.f30);
    Fcmpu(ctx.cr6, ctx.f13, ctx.f0);
    if (ctx.cr6.gt) {
        ctx.f12 = Fneg(ctx.f31);
        Fcmpu(ctx.cr7, ctx.f12, ctx.f0);
        ctx.f29 = ctx.cr7.gt ? ctx.f12 : ctx.f0;
    } else {
        ctx.f29 = ctx.f13;
        Fcmpu(ctx.cr7, ctx.f0, ctx.f30);
        if (ctx.cr7.gt) {
            Fcmpu(ctx.cr7, ctx.f31, ctx.f0);
            ctx.f30 = ctx.cr7.lt ? ctx.f31 : ctx.f0;
        }
    }

    // The angle and its Ackermann twin.
    ctx.f27 = Lfs(base, Low(ctx.r31) + 280);
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f13, ctx.f27);
    if (ctx.cr6.gt) {
        ctx.f0 = Fmuls(ctx.f27, ctx.f30);
        ctx.f28 = Fneg(ctx.f0);
    } else {
        ctx.f28 = Fmuls(ctx.f27, ctx.f29);
    }
    Fcmpu(ctx.cr6, ctx.f28, ctx.f13);
    if (ctx.cr6.eq) {
        ctx.f0 = ctx.f28;
    } else {
        ctx.f1 = ctx.f28;
        ctx.lr = 0x820B1A34;
        sub_825A8A50(ctx, base);
        ctx.f0 = Frsp(ctx.f1);
        ctx.f0 = Fabs(ctx.f0);
        ctx.f13 = Lfs(base, Low(ctx.r30) + 4);
        ctx.f0 = Fdivs(ctx.f13, ctx.f0);
        ctx.f12 = Lfs(base, Low(ctx.r30) + 8);
        ctx.f0 = Fsubs(ctx.f0, ctx.f12);
        ctx.r11 = kConstantsHigh;
        ctx.f12 = Lfs(base, ctx.r11 + kZero);
        Fcmpu(ctx.cr6, ctx.f0, ctx.f12);
        if (ctx.cr6.gt) {
            ctx.f1 = Fdivs(ctx.f13, ctx.f0);
            ctx.lr = 0x820B1A6C;
            sub_825A8688(ctx, base);
            ctx.f0 = Frsp(ctx.f1);
        } else {
            ctx.f0 = Lfs(base, ctx.r11 + kRightAngle);
        }
    }
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f13, ctx.f28);
    if (ctx.cr6.gt) ctx.f0 = Fneg(ctx.f0);

    // The stores: the previous angle, the angle, the wheels (the twin on the
    // inner side), the range.
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + 304);
    PPC_STORE_U32(Low(ctx.r31) + 328, ctx.r10);
    Stfs(base, Low(ctx.r31) + 304, ctx.f28);
    Fcmpu(ctx.cr6, ctx.f13, ctx.f27);
    if (ctx.cr6.gt) {
        Stfs(base, Low(ctx.r31) + 312, ctx.f0);
        Stfs(base, Low(ctx.r31) + 308, ctx.f28);
    } else {
        Stfs(base, Low(ctx.r31) + 312, ctx.f28);
        Stfs(base, Low(ctx.r31) + 308, ctx.f0);
    }
    Stfs(base, Low(ctx.r31) + 316, ctx.f29);
    Stfs(base, Low(ctx.r31) + 320, ctx.f30);

    // The smoothed angle and the turn rate.
    ctx.f0 = Lfs(base, Low(ctx.r31) + 304);
    ctx.f12 = Fneg(ctx.f31);
    Fcmpu(ctx.cr6, ctx.f12, ctx.f0);
    if (ctx.cr6.gt) {
        ctx.f11 = ctx.f12;
    } else {
        Fcmpu(ctx.cr6, ctx.f31, ctx.f0);
        ctx.f11 = ctx.cr6.lt ? ctx.f31 : ctx.f0;
    }
    ctx.f10 = Lfs(base, Low(ctx.r31) + 324);
    ctx.f10 = Fadds(ctx.f10, ctx.f11);
    ctx.f9 = Lfs(base, ctx.r11 + kHalf);
    ctx.f10 = Fmuls(ctx.f9, ctx.f10);
    Stfs(base, Low(ctx.r31) + 324, ctx.f10);
    ctx.f10 = Lfs(base, Low(ctx.r31) + 384);
    ctx.f9 = Lfs(base, Low(ctx.r30) + 4);
    ctx.f10 = Fdivs(ctx.f10, ctx.f9);
    ctx.f10 = Fmuls(ctx.f10, ctx.f0);
    Stfs(base, Low(ctx.r31) + 3116, ctx.f10);
    guest_frames::Close(ctx, base, 160, 2, 5);
}
