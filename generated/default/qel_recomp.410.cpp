// Translated functions: the engine's torque curve (sub_820B00C8, a leaf whose
// integer conversions go through the two words below its r1) and the
// per-tick engine step (sub_820B22D8, a 96-byte frame keeping the vehicle in
// r31 and the throttle in f31 across the curve's call). Scalar code: each
// clears the flush bits on entry.
#include <bit>
#include <cstdint>

#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kCurvePositionScale = 10700;  // 0x820029CC
constexpr int32_t kLimiterCutTime = 8708;       // 0x82002204
constexpr int32_t kBoostIdleRatio = 10708;      // 0x820029D4
constexpr int32_t kBoostThrottleFloor = 7140;   // 0x82001BE4
constexpr int32_t kReverseDriveFactor = 7136;   // 0x82001BE0

}  // namespace

// sub_820B00C8 Vehicle::EngineTorque(r3 vehicle, f1 speed) -> f1: the curve
// at p = K(0x820029CC) x max(speed, idle), between T[i - 1] and T[i] for
// i = trunc(p), T[32] flat at i = 33; zero at one or above.
PPC_FUNC_IMPL(__imp__sub_820B00C8) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kOne);
    if (!(ctx.f0 > ctx.f1)) {  // fcmpu cr6,f0,f1; ble cr6
        ctx.f1 = Lfs(base, ctx.r11 + kZero);
        return;
    }
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 272);
    ctx.f13 = Lfs(base, ctx.r10 + 1628);
    if (!(ctx.f1 > ctx.f13)) ctx.f1 = ctx.f13;  // fcmpu cr6,f1,f13; bgt cr6; fmr f1,f13
    ctx.f12 = Lfs(base, ctx.r11 + kCurvePositionScale);
    ctx.f12 = Fmuls(ctx.f12, ctx.f1);
    ctx.f11 = Fctidz(ctx.f12);
    Stfiwx(base, ctx.r1 - 16, ctx.f11);
    ctx.r9 = PPC_LOAD_U32(ctx.r1 - 16);
    ctx.r8 = Low(ctx.r9 - 1);
    if (Low(ctx.r8) == 32) {  // cmplwi cr6,r8,32; bne cr6
        ctx.f9 = Lfs(base, ctx.r10 + 1420);
    } else {
        ctx.f10 = Fsubs(ctx.f12, ctx.f0);
        ctx.f9 = Lfs(base, ctx.r11 + kZero);
        if (ctx.f9 > ctx.f10) ctx.f10 = ctx.f9;  // fcmpu cr6,f9,f10; ble cr6; fmr f10,f9
        ctx.r7 = 0;
        PPC_STORE_U32(ctx.r1 - 16, ctx.r7);
        PPC_STORE_U32(ctx.r1 - 12, ctx.r8);
        ctx.f8 = std::bit_cast<double>(PPC_LOAD_U64(ctx.r1 - 16));  // lfd f8,-16(r1)
        ctx.f8 = Fcfid(ctx.f8);
        ctx.f8 = Frsp(ctx.f8);
        ctx.f10 = Fsubs(ctx.f10, ctx.f8);
        ctx.r6 = Low(ctx.r9 << 2);  // rlwinm r6,r9,2,0,29
        ctx.r6 = Low(ctx.r10 + ctx.r6);
        ctx.f7 = Lfs(base, ctx.r6 + 1288);
        ctx.f6 = Lfs(base, ctx.r6 + 1292);
        ctx.f5 = Fsubs(ctx.f0, ctx.f10);
        ctx.f6 = Fmuls(ctx.f6, ctx.f10);
        ctx.f9 = Fmadds(ctx.f7, ctx.f5, ctx.f6);
    }
    ctx.f4 = Lfs(base, ctx.r10 + 1424);
    ctx.f3 = Lfs(base, ctx.r3 + 2956);
    ctx.f4 = Fmuls(ctx.f4, ctx.f3);
    ctx.f1 = Fmuls(ctx.f4, ctx.f9);
}

// sub_820B22D8 Vehicle::UpdateEngineTorque(r3 vehicle): the limiter and the
// upshift cut into effective_throttle, the curve's torque at the engine
// speed, the power boost and the engine braking into engine_torque and
// drive_torque. f1 keeps the curve's torque.
PPC_FUNC_IMPL(__imp__sub_820B22D8) {
    EnterScalar(ctx);
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 16, std::bit_cast<uint64_t>(ctx.f31));  // stfd f31,-16(r1)
    PPC_STORE_U64(ctx.r1 - 24, ctx.r31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - 96;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;

    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 272);
    ctx.f13 = Lfs(base, ctx.r10 + 1284);
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + 2252);
    if (static_cast<int32_t>(Low(ctx.r9)) == -1)  // cmpwi cr6,r9,-1; bne cr6
        ctx.f31 = Lfs(base, ctx.r31 + 288);
    else
        ctx.f31 = Lfs(base, ctx.r31 + 284);

    // The rev limiter.
    ctx.f0 = Lfs(base, ctx.r31 + 2244);
    ctx.f12 = Lfs(base, ctx.r11 + kZero);
    if (ctx.f0 > ctx.f12) {  // fcmpu cr6,f0,f12; ble cr6
        ctx.f11 = Lfs(base, ctx.r31 + 2352);
        ctx.f0 = Fsubs(ctx.f0, ctx.f11);
        Stfs(base, ctx.r31 + 2244, ctx.f0);
        ctx.f31 = ctx.f12;
        if (ctx.f12 > ctx.f0) {  // fcmpu cr6,f12,f0; ble cr6
            ctx.r8 = 0;
            PPC_STORE_U8(ctx.r31 + 2248, ctx.r8);
        }
    } else {
        ctx.f11 = Lfs(base, ctx.r31 + 2228);
        if (ctx.f13 > ctx.f11) {  // fcmpu cr6,f13,f11; ble cr6
            ctx.r8 = PPC_LOAD_U32(ctx.r11 + kZero);
            ctx.r7 = 0;
        } else {
            ctx.r8 = PPC_LOAD_U32(ctx.r11 + kLimiterCutTime);
            ctx.r7 = 1;
        }
        PPC_STORE_U32(ctx.r31 + 2244, ctx.r8);
        PPC_STORE_U8(ctx.r31 + 2248, ctx.r7);
    }

    // The upshift cut.
    ctx.f0 = Lfs(base, ctx.r31 + 2264);
    ctx.f11 = Lfs(base, ctx.r11 + kOne);
    if (!(ctx.f0 == ctx.f11)) {  // fcmpu cr6,f0,f11; beq cr6
        ctx.f10 = Lfs(base, ctx.r31 + 296);
        if (ctx.f10 == ctx.f12) {  // fcmpu cr6,f10,f12; bne cr6
            ctx.r8 = PPC_LOAD_U32(ctx.r31 + 2256);
            if (Low(ctx.r8) != 0 &&                                               // cmpwi cr6,r8,0; beq
                static_cast<int32_t>(Low(ctx.r8)) < static_cast<int32_t>(Low(ctx.r9)) &&  // cmpw cr6,r8,r9; bge
                Low(ctx.r9) != 0)                                                 // cmpwi cr6,r9,0; beq
                ctx.f31 = ctx.f12;
        }
    }
    Stfs(base, ctx.r31 + 2516, ctx.f31);

    ctx.f1 = Lfs(base, ctx.r31 + 2228);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820B23A4;
    sub_820B00C8(ctx, base);

    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 272);
    ctx.f0 = Lfs(base, ctx.r10 + 1552);
    ctx.f0 = Fmuls(ctx.f0, ctx.f1);
    ctx.f13 = Lfs(base, ctx.r31 + 2412);
    ctx.f13 = Fmuls(ctx.f13, ctx.f0);
    ctx.f13 = Fmuls(ctx.f13, ctx.f31);

    // The power boost.
    ctx.r9 = PPC_LOAD_U8(ctx.r31 + 2424);
    ctx.f12 = Lfs(base, ctx.r10 + 1628);
    ctx.f11 = Lfs(base, ctx.r31 + 2228);
    if (Low(ctx.r9) != 0) {  // cmplwi cr6,r9,0; beq cr6
        ctx.f10 = Lfs(base, ctx.r11 + kBoostIdleRatio);
        ctx.f10 = Fmuls(ctx.f10, ctx.f12);
        if (ctx.f11 > ctx.f10) {  // fcmpu cr6,f11,f10; ble cr6
            ctx.f9 = Lfs(base, ctx.r31 + 2420);
            ctx.f8 = Lfs(base, ctx.r11 + kZero);
            ctx.f7 = Lfs(base, ctx.r11 + kBoostThrottleFloor);
            if (!(ctx.f9 == ctx.f8) && ctx.f31 > ctx.f7) {  // beq cr6; fcmpu cr6,f31,f7; ble cr6
                ctx.f9 = Fsubs(ctx.f9, ctx.f31);
                Stfs(base, ctx.r31 + 2420, ctx.f9);
                ctx.f6 = Lfs(base, ctx.r31 + 2416);
                ctx.f6 = Fmuls(ctx.f6, ctx.f31);
                ctx.f13 = Fmuls(ctx.f6, ctx.f13);
                if (!(ctx.f9 > ctx.f8)) {  // fcmpu cr6,f9,f8; bgt cr6
                    ctx.r8 = PPC_LOAD_U32(ctx.r11 + kZero);
                    PPC_STORE_U32(ctx.r31 + 2420, ctx.r8);
                    ctx.r7 = 0;
                    PPC_STORE_U8(ctx.r31 + 2424, ctx.r7);
                }
            }
        } else {
            ctx.r8 = 0;
            PPC_STORE_U8(ctx.r31 + 2424, ctx.r8);
        }
    }

    // Engine braking and the output.
    ctx.f10 = Fsubs(ctx.f11, ctx.f12);
    ctx.f9 = Lfs(base, ctx.r11 + kOne);
    ctx.f9 = Fsubs(ctx.f9, ctx.f31);
    ctx.f10 = Fmuls(ctx.f10, ctx.f9);
    ctx.f8 = Lfs(base, ctx.r10 + 1556);
    ctx.f10 = Fmuls(ctx.f10, ctx.f8);
    ctx.f10 = Fmuls(ctx.f10, ctx.f0);
    ctx.f7 = Lfs(base, ctx.r10 + 1284);
    ctx.f7 = Fsubs(ctx.f7, ctx.f12);
    ctx.f10 = Fdivs(ctx.f10, ctx.f7);
    ctx.f6 = Lfs(base, ctx.r31 + 2428);
    ctx.f6 = Fmuls(ctx.f6, ctx.f13);
    ctx.f6 = Fsubs(ctx.f6, ctx.f10);
    Stfs(base, ctx.r31 + 2240, ctx.f6);
    Stfs(base, ctx.r31 + 2236, ctx.f6);
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + 2252);
    if (static_cast<int32_t>(Low(ctx.r9)) == -1) {  // cmpwi cr6,r9,-1; bne cr6
        ctx.f5 = Lfs(base, ctx.r31 + 2264);
        ctx.f4 = Lfs(base, ctx.r11 + kZero);
        if (!(ctx.f5 == ctx.f4)) {  // fcmpu cr6,f5,f4; beq cr6
            ctx.f3 = Lfs(base, ctx.r11 + kReverseDriveFactor);
            ctx.f3 = Fmuls(ctx.f6, ctx.f3);
            Stfs(base, ctx.r31 + 2236, ctx.f3);
        }
    }

    ctx.r1 = caller_r1;
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.f31 = std::bit_cast<double>(PPC_LOAD_U64(ctx.r1 - 16));
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
}
