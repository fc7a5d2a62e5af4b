// Translated functions: the brakes and driving aids. The traction control's
// level (sub_820B3C20), the traction control (sub_820B1790, a leaf that
// converts its count through the doubleword at r1 - 16), the anti-lock
// (sub_820B0718, a 128-byte frame: the vehicle in r31, the wheel in r30, the
// brake, zero, one and the axle's allowance in f31 to f28 across the square
// root), the brake forces (sub_820B0838) and the brake heat (sub_820B35C8).
// Scalar code: each clears the flush bits on entry.
#include <cstdint>

#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(Low(reg)); }
uint64_t Extsw(uint64_t reg) { return static_cast<uint64_t>(static_cast<int64_t>(Signed(reg))); }

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kLeastWheelSpeed = 3396;  // 0x82000D44
constexpr int32_t kHalf = 7140;             // 0x82001BE4
constexpr int32_t kAntiLockSpeed = 8152;    // 0x82001FD8
constexpr int32_t kFadeGrowth = 8712;       // 0x82002208
constexpr int32_t kAmbient = 9576;          // 0x82002568
constexpr int32_t kAntiLockScale = 10720;   // 0x820029E0
constexpr int32_t kThrottleCut = 10732;     // 0x820029EC
constexpr int32_t kFadeMax = 10764;         // 0x82002A0C
constexpr int32_t kThresholdCut = 10796;    // 0x82002A2C
// The globals' pages: lis r9,-32148 (0x826C0000) and lis r8,-32160 (0x82600000).
constexpr uint64_t kGlobalsHigh6C = 0xFFFFFFFF826C0000ull;
constexpr uint64_t kGlobalsHigh60 = 0xFFFFFFFF82600000ull;
constexpr int32_t kCoolingSquare = 11636;  // 0x826C2D74
constexpr int32_t kCoolingBase = 3288;     // 0x82600CD8
constexpr int32_t kHeating = 3284;         // 0x82600CD4

constexpr int32_t Wheel(int32_t w) { return 416 + 368 * w; }
constexpr int32_t kWheelStride = 368;

constexpr uint32_t kAntiLockFrame = 128;

}  // namespace

// sub_820B3C20 Vehicle::SetValue2388(r3 vehicle, r4 on, f1 level): the
// clamped level, the on byte, and the threshold one - level x K(0x82002A2C)
// from the unclamped level, clamped.
PPC_FUNC_IMPL(__imp__sub_820B3C20) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kOne);
    ctx.f13 = Lfs(base, ctx.r11 + kZero);
    if (ctx.f13 > ctx.f1) {  // fcmpu cr6,f13,f1; ble cr6
        ctx.f12 = ctx.f13;
    } else if (ctx.f0 < ctx.f1) {  // fcmpu cr6,f0,f1; bge cr6
        ctx.f12 = ctx.f0;
    } else {
        ctx.f12 = ctx.f1;
    }
    Stfs(base, ctx.r3 + 2388, ctx.f12);
    PPC_STORE_U8(ctx.r3 + 2385, static_cast<uint8_t>(ctx.r4));
    ctx.f12 = Lfs(base, ctx.r11 + kThresholdCut);
    ctx.f12 = Fnmsubs(ctx.f1, ctx.f12, ctx.f0);
    if (ctx.f13 > ctx.f12) {  // fcmpu cr6,f13,f12; ble cr6
        ctx.f12 = ctx.f13;
    } else if (ctx.f0 < ctx.f12) {  // fcmpu cr6,f0,f12; bge cr6
        ctx.f12 = ctx.f0;
    }
    Stfs(base, ctx.r3 + 2396, ctx.f12);
}

// sub_820B1790 Vehicle::TractionControl(r3 vehicle): the watched pair's mean
// slip ratio against the threshold moves the count up or down by one; the
// throttle is scaled by one - count x K(0x820029EC), clamped.
PPC_FUNC_IMPL(__imp__sub_820B1790) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 272);
    ctx.f0 = Lfs(base, ctx.r3 + 284);  // throttle
    ctx.r9 = 0;
    PPC_STORE_U8(ctx.r3 + 2400, ctx.r9);
    ctx.f13 = Lfs(base, ctx.r11 + kHalf);
    ctx.f12 = Lfs(base, ctx.r10 + 180);
    ctx.r8 = ctx.r3 + Wheel(0);
    if (ctx.f13 > ctx.f12) ctx.r8 = ctx.r3 + Wheel(2);  // fcmpu cr6,f13,f12; ble cr6
    ctx.f12 = Lfs(base, ctx.r8 + 268);
    ctx.f11 = Lfs(base, ctx.r8 + kWheelStride + 268);
    ctx.f12 = Fadds(ctx.f12, ctx.f11);
    ctx.f12 = Fmuls(ctx.f12, ctx.f13);  // slip
    ctx.f11 = Lfs(base, ctx.r8 + 248);
    ctx.f10 = Lfs(base, ctx.r8 + kWheelStride + 248);
    ctx.f11 = Fadds(ctx.f11, ctx.f10);
    ctx.f11 = Fabs(ctx.f11);
    ctx.f11 = Fmuls(ctx.f11, ctx.f13);  // wheel speed
    ctx.f10 = Lfs(base, ctx.r11 + kLeastWheelSpeed);
    ctx.f9 = Lfs(base, ctx.r3 + 2396);
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + 2392);
    if (ctx.f12 > ctx.f9 && ctx.f11 > ctx.f10) {  // fcmpu cr6,f12,f9; ble cr6 / fcmpu cr6,f11,f10; ble cr6
        ctx.r9 = Low(ctx.r9 + 1);
        PPC_STORE_U32(ctx.r3 + 2392, ctx.r9);
        ctx.r8 = Extsw(ctx.r9);
        PPC_STORE_U64(ctx.r1 - 16, ctx.r8);  // std r8,-16(r1)
        ctx.f8 = Lfd(base, ctx.r1 - 16);
        ctx.f8 = Frsp(Fcfid(ctx.f8));
        if (ctx.f8 > ctx.f10) {  // fcmpu cr6,f8,f10; ble cr6
            ctx.r9 = 30;
            PPC_STORE_U32(ctx.r3 + 2392, ctx.r9);
        }
    } else {
        ctx.r9 = Low(ctx.r9 - 1);
        if (Signed(ctx.r9) < 0) ctx.r9 = 0;  // cmpwi cr6,r9,0; bge cr6
        PPC_STORE_U32(ctx.r3 + 2392, ctx.r9);
    }
    ctx.r8 = Extsw(ctx.r9);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r8);  // std r8,-16(r1)
    ctx.f8 = Lfd(base, ctx.r1 - 16);
    ctx.f8 = Frsp(Fcfid(ctx.f8));
    ctx.f7 = Lfs(base, ctx.r11 + kThrottleCut);
    ctx.f6 = Lfs(base, ctx.r11 + kOne);
    ctx.f8 = Fnmsubs(ctx.f8, ctx.f7, ctx.f6);
    ctx.f5 = Lfs(base, ctx.r11 + kZero);
    if (ctx.f5 > ctx.f8) {  // fcmpu cr6,f5,f8; ble cr6
        ctx.f8 = ctx.f5;
    } else if (ctx.f6 < ctx.f8) {  // fcmpu cr6,f6,f8; bge cr6
        ctx.f8 = ctx.f6;
    }
    ctx.f8 = Fmuls(ctx.f8, ctx.f0);
    Stfs(base, ctx.r3 + 284, ctx.f8);
    if (!(ctx.f8 == ctx.f0)) {  // fcmpu cr6,f8,f0; beq cr6
        ctx.r9 = 1;
        PPC_STORE_U8(ctx.r3 + 2400, ctx.r9);
    }
}

// sub_820B0718 Vehicle::AntiLock(r3 vehicle): every wheel takes the brake;
// with the anti-lock on, fast enough and braking, a grounded wheel slowed
// past its axle's allowance is released and counted.
PPC_FUNC_IMPL(__imp__sub_820B0718) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kAntiLockFrame, 2, 4);  // r31, r30; f31 to f28
    ctx.r31 = ctx.r3;
    ctx.r11 = 0;
    PPC_STORE_U8(ctx.r31 + 2401, ctx.r11);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 292);
    for (int32_t w = 0; w < 4; ++w) PPC_STORE_U32(ctx.r31 + Wheel(w) + 200, ctx.r10);
    ctx.r9 = PPC_LOAD_U8(ctx.r31 + 2386);
    if (Low(ctx.r9) == 0) goto done;  // cmplwi cr6,r9,0; beq cr6
    ctx.r11 = kConstantsHigh;
    ctx.f31 = Lfs(base, ctx.r31 + 292);  // brake
    ctx.f30 = Lfs(base, ctx.r11 + kZero);
    ctx.f0 = Lfs(base, ctx.r11 + kAntiLockScale);
    ctx.f13 = Lfs(base, ctx.r31 + 48);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    ctx.f13 = Lfs(base, ctx.r11 + kAntiLockSpeed);
    if (ctx.f13 > ctx.f0) goto done;    // fcmpu cr6,f13,f0; bgt cr6
    if (!(ctx.f31 > ctx.f30)) goto done;  // fcmpu cr6,f31,f30; ble cr6
    ctx.f29 = Lfs(base, ctx.r11 + kOne);
    for (int32_t w = 0; w < 4; ++w) {
        ctx.r30 = ctx.r31 + Wheel(w);
        ctx.r11 = PPC_LOAD_U8(ctx.r30 + 17);
        if (Low(ctx.r11) == 0) continue;  // cmplwi cr6,r11,0; beq cr6
        ctx.f28 = Lfs(base, ctx.r31 + (w < 2 ? 2000 : 2128));
        ctx.f28 = Fsubs(ctx.f29, ctx.f28);  // one - allowance
        ctx.f0 = Lfs(base, ctx.r30 + 268);
        if (ctx.f30 > ctx.f0) {  // fcmpu cr6,f30,f0; ble cr6
            ctx.f13 = Lfs(base, ctx.r30 + 264);
            ctx.f12 = Fmuls(ctx.f0, ctx.f0);
            ctx.f1 = Fmadds(ctx.f13, ctx.f13, ctx.f12);
            ctx.lr = 0x820B07D0;
            sub_82293590(ctx, base);  // sqrtf
            if (ctx.f1 > ctx.f28) {  // fcmpu cr6,f1,f28; ble cr6
                Stfs(base, ctx.r30 + 200, ctx.f30);
                ctx.r11 = PPC_LOAD_U32(ctx.r30 + 204);
                ctx.r11 = Low(ctx.r11 + 1);
                PPC_STORE_U32(ctx.r30 + 204, ctx.r11);
                continue;
            }
        }
        Stfs(base, ctx.r30 + 200, ctx.f31);
    }
done:
    guest_frames::Close(ctx, base, kAntiLockFrame, 2, 4);
}

// sub_820B0838 Vehicle::BrakeTorques(r3 vehicle): the twelve brake words
// cleared; with a brake or the handbrake on, the foot brake's force on every
// wheel and the handbrake's on the rear two, with the foot brake's share.
PPC_FUNC_IMPL(__imp__sub_820B0838) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    for (int32_t w = 0; w < 4; ++w) {
        PPC_STORE_U32(ctx.r3 + Wheel(w) + 212, ctx.r10);
        PPC_STORE_U32(ctx.r3 + Wheel(w) + 216, ctx.r10);
        PPC_STORE_U32(ctx.r3 + Wheel(w) + 300, ctx.r10);
    }
    ctx.f0 = Lfs(base, ctx.r3 + 292);
    ctx.f13 = Lfs(base, ctx.r3 + 296);  // handbrake
    ctx.f0 = Fadds(ctx.f0, ctx.f13);
    ctx.f12 = Lfs(base, ctx.r11 + kZero);
    if (ctx.f0 == ctx.f12) return;  // fcmpu cr6,f0,f12; beqlr cr6
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 272);
    ctx.f12 = Lfs(base, ctx.r3 + 2432);  // brake factor
    ctx.f11 = Lfs(base, ctx.r10 + 264);
    ctx.f10 = Lfs(base, ctx.r10 + 464);
    ctx.f11 = Fmuls(ctx.f11, ctx.f10);  // front per load
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kOne);
    for (int32_t w = 0; w < 2; ++w) {
        PPC_STORE_U32(ctx.r3 + Wheel(w) + 216, ctx.r9);
        ctx.f10 = Lfs(base, ctx.r3 + Wheel(w) + 200);
        ctx.f10 = Fmuls(ctx.f10, ctx.f12);
        ctx.f10 = Fmuls(ctx.f10, ctx.f11);
        Stfs(base, ctx.r3 + Wheel(w) + 300, ctx.f10);
    }
    ctx.f11 = Lfs(base, ctx.r10 + 268);
    ctx.f10 = Lfs(base, ctx.r10 + 736);
    ctx.f11 = Fmuls(ctx.f11, ctx.f10);  // rear per load
    ctx.f9 = Lfs(base, ctx.r10 + 272);
    ctx.f9 = Fmuls(ctx.f9, ctx.f10);
    ctx.f9 = Fmuls(ctx.f9, ctx.f13);  // handbrake force
    ctx.f8 = Lfs(base, ctx.r3 + Wheel(2) + 200);
    ctx.f8 = Fmuls(ctx.f8, ctx.f12);
    ctx.f8 = Fmuls(ctx.f8, ctx.f11);
    ctx.f7 = Fadds(ctx.f8, ctx.f9);
    ctx.f6 = Fdivs(ctx.f8, ctx.f7);
    Stfs(base, ctx.r3 + Wheel(2) + 216, ctx.f6);
    Stfs(base, ctx.r3 + Wheel(2) + 300, ctx.f7);
    ctx.f8 = Lfs(base, ctx.r3 + Wheel(3) + 200);
    ctx.f8 = Fmuls(ctx.f8, ctx.f12);
    ctx.f8 = Fmuls(ctx.f8, ctx.f11);
    ctx.f7 = Fadds(ctx.f9, ctx.f8);
    ctx.f6 = Fdivs(ctx.f8, ctx.f7);
    Stfs(base, ctx.r3 + Wheel(3) + 216, ctx.f6);
    Stfs(base, ctx.r3 + Wheel(3) + 300, ctx.f7);
}

// sub_820B35C8 Vehicle::UpdateBrakeHeat(r3 vehicle): each brake heated by
// its braking power, cooled toward the ambient temperature and held between
// it and the hottest; the fade grows while hot and bleeds off with time.
PPC_FUNC_IMPL(__imp__sub_820B35C8) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 272);
    ctx.f0 = Lfs(base, ctx.r3 + 48);
    ctx.f0 = Fmuls(ctx.f0, ctx.f0);
    ctx.r9 = kGlobalsHigh6C;
    ctx.f13 = Lfs(base, ctx.r9 + kCoolingSquare);
    ctx.r8 = kGlobalsHigh60;
    ctx.f12 = Lfs(base, ctx.r8 + kCoolingBase);
    ctx.f0 = Fmadds(ctx.f0, ctx.f13, ctx.f12);
    ctx.f13 = Lfs(base, ctx.r3 + 2352);  // dt
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);     // cooling
    ctx.f12 = Lfs(base, ctx.r11 + kAmbient);
    ctx.f11 = Lfs(base, ctx.r11 + kZero);
    ctx.f10 = ctx.f11;                   // fmr f10,f11: the heat input
    ctx.f9 = Lfs(base, ctx.r3 + 292);    // brake
    ctx.f8 = Lfs(base, ctx.r10 + 164);   // hottest
    ctx.f7 = Lfs(base, ctx.r10 + 168);   // fade from
    ctx.f6 = Lfs(base, ctx.r10 + 388);   // wheel radius
    ctx.f2 = Fsubs(ctx.f8, ctx.f12);
    for (int32_t w = 0; w < 4; ++w) {
        ctx.r7 = ctx.r3 + Wheel(w);
        ctx.f5 = Lfs(base, ctx.r10 + (w < 2 ? 264 : 268));
        if (ctx.f9 > ctx.f11 && ctx.f5 > ctx.f11) {  // fcmpu cr6,f9,f11; ble cr6 / fcmpu cr6,f5,f11; ble cr6
            ctx.f5 = Lfs(base, ctx.r7 + 248);
            ctx.f5 = Fmuls(ctx.f6, ctx.f5);
            ctx.f4 = Lfs(base, ctx.r7 + 212);
            ctx.f5 = Fmuls(ctx.f4, ctx.f5);
            ctx.f5 = Fmuls(ctx.f13, ctx.f5);
            ctx.f4 = Lfs(base, ctx.r8 + kHeating);
            ctx.f10 = Fmuls(ctx.f4, ctx.f5);
        }
        ctx.f5 = Lfs(base, ctx.r7 + 220);
        ctx.f5 = Fadds(ctx.f5, ctx.f10);
        Stfs(base, ctx.r7 + 220, ctx.f5);
        ctx.f4 = Fsubs(ctx.f5, ctx.f12);
        ctx.f4 = Fmuls(ctx.f4, ctx.f0);
        ctx.f4 = Fdivs(ctx.f4, ctx.f2);
        ctx.f5 = Fsubs(ctx.f5, ctx.f4);
        Stfs(base, ctx.r7 + 220, ctx.f5);
        if (ctx.f12 > ctx.f5) {  // fcmpu cr6,f12,f5; ble cr6
            ctx.f5 = ctx.f12;
        } else if (ctx.f8 < ctx.f5) {  // fcmpu cr6,f8,f5; bge cr6
            ctx.f5 = ctx.f8;
        }
        Stfs(base, ctx.r7 + 220, ctx.f5);
        if (!(ctx.f9 > ctx.f11)) continue;   // fcmpu cr6,f9,f11; ble cr6
        if (!(ctx.f10 > ctx.f0)) continue;   // fcmpu cr6,f10,f0; ble cr6
        if (!(ctx.f5 > ctx.f7)) continue;    // fcmpu cr6,f5,f7; ble cr6
        ctx.f4 = Fsubs(ctx.f5, ctx.f7);
        ctx.f4 = Fdivs(ctx.f4, ctx.f8);
        ctx.f5 = Lfs(base, ctx.r11 + kFadeGrowth);
        ctx.f3 = Lfs(base, ctx.r3 + 3232);
        ctx.f4 = Fmadds(ctx.f4, ctx.f5, ctx.f3);
        Stfs(base, ctx.r3 + 3232, ctx.f4);
        ctx.f3 = Lfs(base, ctx.r11 + kFadeMax);
        if (ctx.f11 > ctx.f4) {  // fcmpu cr6,f11,f4; ble cr6
            Stfs(base, ctx.r3 + 3232, ctx.f11);
        } else if (ctx.f3 < ctx.f4) {  // fcmpu cr6,f3,f4; bge cr6
            Stfs(base, ctx.r3 + 3232, ctx.f3);
        }
    }
    ctx.f4 = Lfs(base, ctx.r3 + 3232);
    ctx.f5 = Lfs(base, ctx.r11 + kHalf);
    ctx.f4 = Fnmsubs(ctx.f13, ctx.f5, ctx.f4);
    Stfs(base, ctx.r3 + 3232, ctx.f4);
    ctx.f3 = Lfs(base, ctx.r11 + kFadeMax);
    if (ctx.f11 > ctx.f4) {  // fcmpu cr6,f11,f4; ble cr6
        ctx.f4 = ctx.f11;
    } else if (ctx.f3 < ctx.f4) {  // fcmpu cr6,f3,f4; bge cr6
        ctx.f4 = ctx.f3;
    }
    Stfs(base, ctx.r3 + 3232, ctx.f4);
    Stfs(base, ctx.r3 + 3236, ctx.f4);
}
