// Translated function: the tyre grip (sub_820B1FB8 Vehicle::UpdateTireGrip),
// a 160-byte frame holding no temporaries: the vehicle in r31, the wheel
// index in r30, the wheel block in r29, the vehicle plus four times the index
// in r28 (the wheel's links), the five title words in f27 to f31 and the
// surface grip and the camber factor in f26 and f25 across the load curve.
// Scalar code: it clears the flush bits on entry.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kFrame = 160;
// Words of the constant page at 0x82000000.
constexpr int32_t kLoadRatioFloor = 0x2A00;
constexpr int32_t kLoadRatioScale = 0x296C;
constexpr int32_t kCamberFactor = 0x2808;
// lis r11,-32160 / addi r3,r11,3360: the load curve at 0x82600D20.
constexpr uint64_t kCurvesHigh = 0xFFFFFFFF82600000ull;
constexpr int32_t kLoadCurveLow = 3360;

}  // namespace

// sub_820B1FB8 Vehicle::UpdateTireGrip(r3 vehicle): for each wheel on the
// ground the friction coefficient (+236) from the tyre's peak friction, the
// load curve at the wheel's load ratio, the camber loss, the surface grip and
// the axle's wear grip, and the largest friction force (+316); zero for a
// wheel in the air.
PPC_FUNC_IMPL(__imp__sub_820B1FB8) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, 4, 7);  // r28 to r31, f25 to f31 saved
    ctx.r31 = ctx.r3;
    ctx.r11 = kConstantsHigh;
    ctx.f31 = Lfs(base, ctx.r11 + kLoadRatioFloor);
    ctx.f30 = Lfs(base, ctx.r11 + kLoadRatioScale);
    ctx.f29 = Lfs(base, ctx.r11 + kOne);
    ctx.f28 = Lfs(base, ctx.r11 + kCamberFactor);
    ctx.f27 = Lfs(base, ctx.r11 + kZero);
    ctx.r30 = 0;
    ctx.r29 = Low(ctx.r31) + 416u;
    ctx.r28 = ctx.r31;
    do {
        ctx.r11 = PPC_LOAD_U8(Low(ctx.r29) + 17);
        if (Low(ctx.r11) == 0) {  // cmplwi cr6,r11,0; bne cr6
            Stfs(base, Low(ctx.r29) + 236, ctx.f27);
            Stfs(base, Low(ctx.r29) + 316, ctx.f27);
        } else {
            ctx.r4 = ctx.r30;
            ctx.r3 = ctx.r31;
            ctx.lr = 0x820B2020;
            sub_820B05B8(ctx, base);  // Vehicle::SurfaceValue12
            ctx.f26 = ctx.f1;
            ctx.f0 = Lfs(base, Low(ctx.r29) + 32);
            ctx.f13 = Lfs(base, Low(ctx.r31) + 88);
            ctx.f0 = Fadds(ctx.f0, ctx.f13);
            ctx.f0 = Fmuls(ctx.f0, ctx.f28);
            ctx.f0 = Fabs(ctx.f0);
            ctx.f25 = Fsubs(ctx.f29, ctx.f0);
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r28) + 2160);
            ctx.f13 = Lfs(base, Low(ctx.r10) + 144);
            ctx.f12 = Lfs(base, Low(ctx.r10) + 140);
            ctx.f13 = Fmuls(ctx.f13, ctx.f12);
            ctx.f0 = Lfs(base, Low(ctx.r29) + 280);
            ctx.f0 = Fdivs(ctx.f0, ctx.f13);
            ctx.f1 = Fmuls(ctx.f0, ctx.f30);
            if (ctx.f1 > ctx.f30) {  // fcmpu cr6,f1,f30; ble cr6
                ctx.f1 = ctx.f30;
            } else if (ctx.f31 > ctx.f1) {  // fcmpu cr6,f31,f1; ble cr6
                ctx.f1 = ctx.f31;
            }
            ctx.r11 = kCurvesHigh;
            ctx.r3 = ctx.r11 + kLoadCurveLow;
            ctx.lr = 0x820B2088;
            sub_820B09C8(ctx, base);  // Tire::MagicFormula
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r28) + 2160);
            ctx.f0 = Lfs(base, Low(ctx.r10) + 148);
            ctx.f0 = Fmuls(ctx.f0, ctx.f1);
            ctx.f0 = Fmuls(ctx.f0, ctx.f25);
            ctx.f0 = Fmuls(ctx.f0, ctx.f26);
            if (ctx.f27 > ctx.f0) ctx.f0 = ctx.f27;  // fcmpu cr6,f27,f0; ble cr6; fmr f0,f27
            ctx.r9 = PPC_LOAD_U32(Low(ctx.r28) + 2144);
            ctx.f13 = Lfs(base, Low(ctx.r9) + 96);
            ctx.f0 = Fmuls(ctx.f13, ctx.f0);
            Stfs(base, Low(ctx.r29) + 236, ctx.f0);
            ctx.f13 = Lfs(base, Low(ctx.r10) + 144);
            ctx.f12 = Lfs(base, Low(ctx.r10) + 140);
            ctx.f13 = Fmuls(ctx.f13, ctx.f12);
            ctx.f12 = Lfs(base, Low(ctx.r31) + 2408);
            ctx.f13 = Fmuls(ctx.f12, ctx.f13);
            ctx.f13 = Fmuls(ctx.f13, ctx.f0);
            Stfs(base, Low(ctx.r29) + 316, ctx.f13);
        }
        ctx.r30 = Low(ctx.r30) + 1u;
        ctx.r29 = Low(ctx.r29) + 368u;
        ctx.r28 = Low(ctx.r28) + 4u;
    } while (static_cast<int32_t>(Low(ctx.r30)) < 4);  // cmpwi cr6,r30,4; blt cr6
    guest_frames::Close(ctx, base, kFrame, 4, 7);
}
