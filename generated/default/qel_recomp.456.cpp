// Translated functions: the drivetrain (sub_820B4778, a 176-byte frame
// keeping the vehicle in r31, the layout in r30 and the clutch, ratio and
// engine terms in f24 to f31 across its calls) and the three axle leaves it
// calls on its r1: the road's reaction torque (sub_820B3130), the free axle
// (sub_820B3010) and the driven axle with its differential (sub_820B31D0,
// whose wheel addresses, lock flags and accelerations live in the words
// r1 - 64 to r1 - 44). Scalar code: each clears the flush bits on entry.
#include <cstdint>

#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(Low(reg)); }

constexpr int32_t kReverseDirection = 7136;  // 0x82001BE0
constexpr int32_t kHalf = 7140;              // 0x82001BE4
constexpr int32_t kSubstepScale = 8680;      // 0x820021E8
constexpr int32_t kEngineScale = 8696;       // 0x820021F8
constexpr int32_t kNoDrive = 8748;           // 0x8200222C
constexpr int32_t kBrakeDecay = 10600;       // 0x82002968
constexpr int32_t kSpeedFraction = 10660;    // 0x820029A4
constexpr int32_t kRpmToAngular = 10664;     // 0x820029A8
constexpr int32_t kRpmSmoothing = 10840;     // 0x82002A58, a double

constexpr uint32_t kFrame = 176;

}  // namespace

// sub_820B3130 Vehicle::AxleReactionTorque(r3 vehicle, r4 axle) -> f1: per
// wheel radius x (direction x |brake request| - longitudinal force), stored
// in the wheel and summed.
PPC_FUNC_IMPL(__imp__sub_820B3130) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f1 = Lfs(base, ctx.r11 + kZero);
    if (Low(ctx.r4) > 0xFFFFFFFDu) return;  // cmplwi cr6,r4,-3; bgtlr cr6
    ctx.r10 = Low(ctx.r4 << 2);
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + ctx.r10 + 2160);
    ctx.f0 = Lfs(base, ctx.r10 + 52);  // radius
    ctx.f13 = ctx.f1;
    ctx.f12 = Lfs(base, ctx.r11 + kReverseDirection);
    ctx.f11 = Lfs(base, ctx.r11 + kOne);
    ctx.r9 = Low(ctx.r4 * 368);
    ctx.r9 = Low(ctx.r3 + ctx.r9 + 416);
    for (ctx.ctr = 2; ctx.ctr != 0; --ctx.ctr) {
        ctx.f10 = Lfs(base, ctx.r9 + 248);
        if (ctx.f10 == ctx.f13) {  // fcmpu cr6,f10,f13; bne cr6
            ctx.f9 = ctx.f13;
        } else if (ctx.f10 > ctx.f13) {  // ble cr6
            ctx.f9 = ctx.f12;
        } else {
            ctx.f9 = ctx.f11;
        }
        ctx.f8 = Lfs(base, ctx.r9 + 300);
        ctx.f8 = Fabs(ctx.f8);
        ctx.f7 = Lfs(base, ctx.r9 + 308);
        ctx.f8 = Fmsubs(ctx.f9, ctx.f8, ctx.f7);
        ctx.f8 = Fmuls(ctx.f0, ctx.f8);
        Stfs(base, ctx.r9 + 352, ctx.f8);
        ctx.f1 = Fadds(ctx.f8, ctx.f1);
        ctx.r9 = Low(ctx.r9 + 368);
    }
}

// sub_820B3010 Vehicle::UpdateFreeAxle(r3 vehicle, r4 axle): each wheel
// turned by its tyre's force and slowed by its brake, never past rest.
PPC_FUNC_IMPL(__imp__sub_820B3010) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = Low(ctx.r4 << 2);
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + ctx.r10 + 2144);
    ctx.f0 = Lfs(base, ctx.r9 + 108);
    ctx.f13 = Lfs(base, ctx.r11 + kHalf);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);  // Iw
    ctx.f12 = Lfs(base, ctx.r11 + kOne);
    ctx.f12 = Fdivs(ctx.f12, ctx.f0);  // 1 / Iw
    ctx.r8 = PPC_LOAD_U32(ctx.r3 + ctx.r10 + 2160);
    ctx.f11 = Lfs(base, ctx.r8 + 52);     // radius
    ctx.f10 = Lfs(base, ctx.r3 + 2364);   // DT
    if (Low(ctx.r4) > 0xFFFFFFFDu) return;  // cmplwi cr6,r4,-3; bgtlr cr6
    ctx.f9 = Lfs(base, ctx.r11 + kZero);
    ctx.r7 = Low(ctx.r4 * 368);
    ctx.r7 = Low(ctx.r3 + ctx.r7 + 416);
    for (ctx.ctr = 2; ctx.ctr != 0; --ctx.ctr) {
        ctx.f8 = Lfs(base, ctx.r7 + 308);
        ctx.f8 = Fmuls(ctx.f8, ctx.f11);
        ctx.f8 = Fneg(ctx.f8);
        ctx.f8 = Fmuls(ctx.f8, ctx.f12);
        ctx.f7 = Lfs(base, ctx.r7 + 248);
        ctx.f7 = Fmadds(ctx.f8, ctx.f10, ctx.f7);  // w1
        Stfs(base, ctx.r7 + 248, ctx.f7);
        ctx.f6 = Lfs(base, ctx.r7 + 300);
        ctx.f6 = Fabs(ctx.f6);
        ctx.f5 = Fmuls(ctx.f6, ctx.f11);
        ctx.f5 = Fmuls(ctx.f10, ctx.f5);
        ctx.f5 = Fmuls(ctx.f5, ctx.f12);  // the brake's stop
        ctx.f4 = ctx.f9;
        if (ctx.f7 > ctx.f9) {  // fcmpu cr6,f7,f9; ble cr6
            if (ctx.f7 > ctx.f5) ctx.f4 = Fsubs(ctx.f7, ctx.f5);  // fcmpu cr6,f7,f5; ble cr6
        } else if (ctx.f7 < ctx.f9) {  // bge cr6
            ctx.f3 = Fneg(ctx.f5);
            if (ctx.f3 > ctx.f7) ctx.f4 = Fadds(ctx.f5, ctx.f7);  // fcmpu cr6,f3,f7; ble cr6
        }
        Stfs(base, ctx.r7 + 248, ctx.f4);
        ctx.f3 = Fmuls(ctx.f4, ctx.f0);
        Stfs(base, ctx.r7 + 252, ctx.f3);
        if (ctx.f6 > ctx.f9) {  // fcmpu cr6,f6,f9; ble cr6
            ctx.f3 = Fsubs(ctx.f4, ctx.f7);
            ctx.f3 = Fdivs(ctx.f3, ctx.f10);
            ctx.f3 = Fmuls(ctx.f3, ctx.f0);
            ctx.f3 = Fdivs(ctx.f3, ctx.f11);
            ctx.f2 = Lfs(base, ctx.r7 + 216);
            ctx.f3 = Fmuls(ctx.f3, ctx.f2);
            ctx.f3 = Fabs(ctx.f3);
            Stfs(base, ctx.r7 + 212, ctx.f3);
        }
        ctx.r7 = Low(ctx.r7 + 368);
    }
}

// sub_820B31D0 Vehicle::UpdateDrivenAxle(r3 vehicle, r4 axle, f1 a): the
// demand split between the two wheels (open by the tyres' weights, then
// locked or slipping against the locking torque), the brake hold twice, the
// wheels integrated and the mean driven speed rebuilt.
PPC_FUNC_IMPL(__imp__sub_820B31D0) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = Low(ctx.r4 << 2);
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + ctx.r10 + 2144);  // the axle record
    ctx.r8 = PPC_LOAD_U32(ctx.r3 + ctx.r10 + 2160);  // its parameters
    ctx.f0 = Lfs(base, ctx.r9 + 108);
    ctx.f13 = Lfs(base, ctx.r11 + kHalf);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);  // Iw
    ctx.r7 = 0;
    PPC_STORE_U32(ctx.r1 - 48, ctx.r7);
    PPC_STORE_U32(ctx.r1 - 44, ctx.r7);
    ctx.r6 = Low(ctx.r4 * 368);
    ctx.r6 = Low(ctx.r3 + ctx.r6 + 416);
    PPC_STORE_U32(ctx.r1 - 56, ctx.r6);
    ctx.r5 = Low(ctx.r6 + 368);
    PPC_STORE_U32(ctx.r1 - 52, ctx.r5);
    ctx.f12 = Lfs(base, ctx.r8 + 52);  // radius
    ctx.f11 = Lfs(base, ctx.r11 + kZero);
    ctx.f10 = Fabs(ctx.f1);
    ctx.f9 = Lfs(base, ctx.r11 + kNoDrive);
    if (!(ctx.f10 > ctx.f9)) {  // fcmpu cr6,f10,f9; bgt cr6
        for (int32_t k = 0; k < 2; ++k) {
            ctx.r6 = PPC_LOAD_U32(ctx.r1 - 56 + 4 * k);
            ctx.f8 = Lfs(base, ctx.r6 + 300);
            if (ctx.f8 == ctx.f11) continue;  // fcmpu cr6,f8,f11; beq cr6
            Stfs(base, ctx.r6 + 248, ctx.f11);
            Stfs(base, ctx.r6 + 252, ctx.f11);
            ctx.f7 = Lfs(base, ctx.r3 + 2192);
            if (ctx.f7 == ctx.f11) {  // fcmpu cr6,f7,f11; bne cr6
                Stfs(base, ctx.r3 + 2192, ctx.f11);
            } else {
                ctx.f6 = Lfs(base, ctx.r11 + kBrakeDecay);
                ctx.f7 = Fmuls(ctx.f7, ctx.f6);
                Stfs(base, ctx.r3 + 2192, ctx.f7);
            }
        }
        return;
    }

    // The locking torque.
    ctx.f9 = Lfs(base, ctx.r3 + 284);
    if (ctx.f9 > ctx.f11)  // fcmpu cr6,f9,f11; ble cr6
        ctx.f9 = Lfs(base, ctx.r8 + 260);
    else
        ctx.f9 = Lfs(base, ctx.r8 + 264);
    ctx.f10 = Fmuls(ctx.f0, ctx.f1);
    ctx.f10 = Fabs(ctx.f10);
    ctx.f8 = Lfs(base, ctx.r8 + 268);
    ctx.f10 = Fmadds(ctx.f10, ctx.f9, ctx.f8);  // L

    // The open split.
    ctx.r6 = PPC_LOAD_U32(ctx.r1 - 56);
    ctx.r5 = PPC_LOAD_U32(ctx.r1 - 52);
    ctx.f9 = Lfs(base, ctx.r6 + 332);
    ctx.f9 = Fabs(ctx.f9);  // kl
    ctx.f8 = Lfs(base, ctx.r5 + 332);
    ctx.f8 = Fabs(ctx.f8);  // kr
    ctx.f7 = Lfs(base, ctx.r6 + 352);
    ctx.f6 = Lfs(base, ctx.r5 + 352);
    if (ctx.f9 == ctx.f11 && ctx.f8 == ctx.f11) {  // two fcmpu, bne cr6
        ctx.f5 = Fmuls(ctx.f1, ctx.f13);
        ctx.f4 = ctx.f5;
    } else {
        ctx.f5 = Fmuls(ctx.f8, ctx.f0);
        ctx.f5 = Fmuls(ctx.f5, ctx.f1);
        ctx.f5 = Fmadds(ctx.f7, ctx.f9, ctx.f5);
        ctx.f5 = Fnmsubs(ctx.f6, ctx.f8, ctx.f5);
        ctx.f5 = Fdivs(ctx.f5, ctx.f0);
        ctx.f3 = Fadds(ctx.f8, ctx.f9);
        ctx.f5 = Fdivs(ctx.f5, ctx.f3);  // al
        ctx.f4 = Fsubs(ctx.f1, ctx.f5);  // ar
    }

    // The net torques and their gap.
    ctx.f9 = Fmsubs(ctx.f5, ctx.f0, ctx.f7);  // dl
    ctx.f8 = Fmsubs(ctx.f4, ctx.f0, ctx.f6);  // dr
    ctx.f5 = Fabs(ctx.f9);
    ctx.f4 = Fabs(ctx.f8);
    ctx.f3 = ctx.f4;
    if (ctx.f5 > ctx.f4) ctx.f3 = ctx.f5;  // fcmpu cr6,f5,f4; ble cr6
    ctx.f2 = ctx.f5;
    if (ctx.f4 < ctx.f5) ctx.f2 = ctx.f4;  // fcmpu cr6,f4,f5; bge cr6
    ctx.f3 = Fsubs(ctx.f3, ctx.f2);
    ctx.f2 = Lfs(base, ctx.r3 + 2364);  // DT
    if (ctx.f10 > ctx.f3) {             // fcmpu cr6,f10,f3; ble cr6
        ctx.r7 = 1;
        PPC_STORE_U32(ctx.r9 + 116, ctx.r7);
        ctx.f3 = Lfs(base, ctx.r6 + 248);
        ctx.f3 = Fmadds(ctx.f2, ctx.f1, ctx.f3);
        ctx.f8 = Lfs(base, ctx.r5 + 248);
        ctx.f3 = Fsubs(ctx.f3, ctx.f8);
        ctx.f8 = Lfs(base, ctx.r11 + kSubstepScale);
        ctx.f8 = Fmuls(ctx.f8, ctx.f2);
        ctx.f3 = Fdivs(ctx.f3, ctx.f8);
        Stfs(base, ctx.r1 - 60, ctx.f3);
        ctx.f3 = Fsubs(ctx.f1, ctx.f3);
        Stfs(base, ctx.r1 - 64, ctx.f3);
    } else {
        ctx.f10 = Fmuls(ctx.f10, ctx.f13);  // h
        const bool larger = ctx.f5 > ctx.f4;   // fcmpu cr6,f5,f4; mfcr
        const bool positive = ctx.f9 > ctx.f11;  // fcmpu cr7,f9,f11; mfcr
        if (larger == positive) {
            ctx.f9 = Fsubs(ctx.f9, ctx.f10);
            ctx.f8 = Fadds(ctx.f8, ctx.f10);
        } else {
            ctx.f9 = Fadds(ctx.f9, ctx.f10);
            ctx.f8 = Fsubs(ctx.f8, ctx.f10);
        }
        ctx.f3 = Lfs(base, ctx.r11 + kOne);
        ctx.f3 = Fdivs(ctx.f3, ctx.f0);
        ctx.f9 = Fadds(ctx.f7, ctx.f9);
        ctx.f9 = Fmuls(ctx.f9, ctx.f3);
        Stfs(base, ctx.r1 - 64, ctx.f9);
        ctx.f8 = Fadds(ctx.f6, ctx.f8);
        ctx.f8 = Fmuls(ctx.f8, ctx.f3);
        Stfs(base, ctx.r1 - 60, ctx.f8);
    }

    // The brake hold, two passes over the left wheel, then the right.
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t i = 0; i < 2; ++i) {
            ctx.r7 = PPC_LOAD_U32(ctx.r1 - 48 + 4 * i);
            if (Low(ctx.r7) == 1) continue;  // cmplwi cr6,r7,1; beq cr6
            ctx.r6 = PPC_LOAD_U32(ctx.r1 - 56 + 4 * i);
            ctx.f9 = Lfs(base, ctx.r6 + 248);
            ctx.f8 = Lfs(base, ctx.r1 - 64 + 4 * i);
            ctx.f7 = Fmadds(ctx.f2, ctx.f8, ctx.f9);
            ctx.f6 = Fmuls(ctx.f7, ctx.f9);
            if (!(ctx.f11 > ctx.f6)) {  // fcmpu cr6,f11,f6; bgt cr6 (locks)
                if (!(ctx.f9 == ctx.f11)) continue;  // fcmpu cr6,f9,f11; bne cr6
                ctx.f5 = Lfs(base, ctx.r6 + 300);
                ctx.f5 = Fabs(ctx.f5);
                ctx.f5 = Fmuls(ctx.f5, ctx.f12);
                ctx.f5 = Fdivs(ctx.f5, ctx.f0);
                ctx.f4 = Fabs(ctx.f8);
                if (!(ctx.f5 > ctx.f4)) continue;  // fcmpu cr6,f5,f4; ble cr6
            }
            ctx.r7 = 1;
            PPC_STORE_U32(ctx.r1 - 48 + 4 * i, ctx.r7);
            ctx.f7 = ctx.f11;
            ctx.f6 = Fsubs(ctx.f7, ctx.f9);
            ctx.f6 = Fdivs(ctx.f6, ctx.f2);
            ctx.f6 = Fsubs(ctx.f8, ctx.f6);  // the excess
            ctx.f5 = Lfs(base, ctx.r1 - 64 + 4 * (1 - i));
            ctx.f4 = Fmuls(ctx.f5, ctx.f6);
            if (ctx.f4 > ctx.f11)  // fcmpu cr6,f4,f11; ble cr6
                ctx.f4 = Fsubs(ctx.f5, ctx.f6);
            else
                ctx.f4 = Fadds(ctx.f6, ctx.f5);
            ctx.f3 = Fmuls(ctx.f5, ctx.f4);
            if (ctx.f3 <= ctx.f11) ctx.f4 = ctx.f11;  // fcmpu cr6,f3,f11; cror eq,lt,eq; bne cr6
            Stfs(base, ctx.r1 - 64 + 4 * (1 - i), ctx.f4);
        }
    }

    // The wheels integrated, left then right.
    for (int32_t i = 0; i < 2; ++i) {
        ctx.r6 = PPC_LOAD_U32(ctx.r1 - 56 + 4 * i);
        ctx.f9 = Lfs(base, ctx.r6 + 300);
        ctx.f9 = Fabs(ctx.f9);
        ctx.f9 = Fmuls(ctx.f9, ctx.f12);  // b
        ctx.f8 = Lfs(base, ctx.r6 + 248);
        ctx.f7 = Lfs(base, ctx.r1 - 64 + 4 * i);
        ctx.r7 = PPC_LOAD_U32(ctx.r1 - 48 + 4 * i);
        if (Low(ctx.r7) != 0)  // cmplwi cr6,r7,0; beq cr6
            ctx.f6 = ctx.f11;
        else
            ctx.f6 = Fmadds(ctx.f7, ctx.f2, ctx.f8);
        Stfs(base, ctx.r6 + 248, ctx.f6);
        ctx.f5 = Fmuls(ctx.f6, ctx.f0);
        Stfs(base, ctx.r6 + 252, ctx.f5);
        if (!(ctx.f9 > ctx.f11)) continue;  // fcmpu cr6,f9,f11; ble cr6
        if (ctx.f8 == ctx.f11) continue;     // fcmpu cr6,f8,f11; beq cr6
        ctx.f5 = Fsubs(ctx.f6, ctx.f8);
        ctx.f5 = Fdivs(ctx.f5, ctx.f2);
        ctx.f4 = Fmuls(ctx.f7, ctx.f0);
        ctx.f4 = Fabs(ctx.f4);
        ctx.f4 = Fsubs(ctx.f4, ctx.f9);
        ctx.f5 = Fmsubs(ctx.f5, ctx.f0, ctx.f4);
        ctx.f5 = Fdivs(ctx.f5, ctx.f12);
        ctx.f4 = Lfs(base, ctx.r6 + 216);
        ctx.f5 = Fmuls(ctx.f5, ctx.f4);
        ctx.f5 = Fabs(ctx.f5);
        Stfs(base, ctx.r6 + 212, ctx.f5);
    }

    // The mean driven speed; the second driven axle averages into the first.
    ctx.r6 = PPC_LOAD_U32(ctx.r1 - 56);
    ctx.r5 = PPC_LOAD_U32(ctx.r1 - 52);
    ctx.f9 = Lfs(base, ctx.r6 + 248);
    ctx.f8 = Lfs(base, ctx.r5 + 248);
    ctx.f9 = Fadds(ctx.f9, ctx.f8);
    ctx.f8 = Lfs(base, ctx.r3 + 2192);
    if (ctx.f8 == ctx.f11) {  // fcmpu cr6,f8,f11; bne cr6
        ctx.f9 = Fmuls(ctx.f9, ctx.f13);
    } else {
        ctx.f9 = Fmadds(ctx.f9, ctx.f13, ctx.f8);
        ctx.f9 = Fmuls(ctx.f9, ctx.f13);
    }
    Stfs(base, ctx.r3 + 2192, ctx.f9);
}

// sub_820B4778 Vehicle::UpdateDrivetrain(r3 vehicle): the clutch's closed
// part e and the signed ratio G, the reaction torques (and the free axle of
// a two-wheel-drive car), the coupled engine and wheel accelerations handed
// to the driven axles, then the engine speed within idle and top and the
// smoothed rpm.
PPC_FUNC_IMPL(__imp__sub_820B4778) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, 2, 8);
    ctx.r31 = ctx.r3;
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 2196);
    PPC_STORE_U32(ctx.r31 + 2200, ctx.r10);
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + 2252);  // gear
    ctx.f29 = Lfs(base, ctx.r31 + 2304);    // G
    ctx.f0 = Lfs(base, ctx.r31 + 2264);     // clutch
    ctx.f13 = Lfs(base, ctx.r11 + kZero);
    ctx.f31 = ctx.f13;  // e
    if (Low(ctx.r9) != 0 && !(ctx.f0 == ctx.f13)) {  // cmpwi cr6,r9,0; beq; fcmpu cr6,f0,f13; beq
        ctx.f31 = Fmuls(ctx.f0, ctx.f0);
        if (Signed(ctx.r9) == -1) ctx.f29 = Fneg(ctx.f29);  // cmpwi cr6,r9,-1; bne cr6
    }
    ctx.f12 = Lfs(base, ctx.r11 + kOne);
    ctx.f30 = Fsubs(ctx.f12, ctx.f31);  // o
    ctx.f28 = Lfs(base, ctx.r11 + kHalf);
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + 2376);
    if (Low(ctx.r30) >= 2) {  // cmplwi cr6,r30,2; blt cr6
        ctx.r4 = 0;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820B47E8;
        sub_820B3130(ctx, base);
        ctx.f27 = ctx.f1;  // R0
        ctx.r4 = 2;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820B47F8;
        sub_820B3130(ctx, base);
        ctx.f26 = ctx.f1;  // R2
        ctx.f0 = Lfs(base, ctx.r31 + 1996);
        ctx.f0 = Fmuls(ctx.f0, ctx.f28);
        Stfs(base, ctx.r1 + 80, ctx.f0);
        ctx.f0 = Lfs(base, ctx.r31 + 2124);
        ctx.f0 = Fmuls(ctx.f0, ctx.f28);
        Stfs(base, ctx.r1 + 84, ctx.f0);
    } else if (Low(ctx.r30) == 1) {  // cmplwi cr6,r30,1; bne cr6
        ctx.r4 = 0;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820B4830;
        sub_820B3010(ctx, base);
        ctx.r4 = 2;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820B4840;
        sub_820B3130(ctx, base);
        ctx.f27 = ctx.f1;  // R
        ctx.f0 = Lfs(base, ctx.r31 + 2124);
        ctx.f26 = Fmuls(ctx.f0, ctx.f28);  // Iw
    } else {
        ctx.r4 = 0;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820B4860;
        sub_820B3130(ctx, base);
        ctx.f27 = ctx.f1;
        ctx.r4 = 2;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820B4870;
        sub_820B3010(ctx, base);
        ctx.f0 = Lfs(base, ctx.r31 + 1996);
        ctx.f26 = Fmuls(ctx.f0, ctx.f28);
    }

    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 272);
    ctx.f0 = Lfs(base, ctx.r10 + 1548);
    ctx.f13 = Lfs(base, ctx.r10 + 1560);
    ctx.f0 = Fadds(ctx.f0, ctx.f13);  // Ie
    ctx.f13 = Lfs(base, ctx.r31 + 2192);
    ctx.f12 = Lfs(base, ctx.r11 + kSubstepScale);
    ctx.f13 = Fmuls(ctx.f13, ctx.f12);  // m
    ctx.f11 = Lfs(base, ctx.r11 + kZero);
    Stfs(base, ctx.r31 + 2192, ctx.f11);
    ctx.f10 = Lfs(base, ctx.r31 + 2240);  // Te
    ctx.f9 = Lfs(base, ctx.r31 + 2212);   // engine angular speed
    ctx.f8 = Lfs(base, ctx.r31 + 2364);   // DT
    if (Low(ctx.r30) < 2) {               // cmplwi cr6,r30,2; bge cr6
        ctx.f7 = Fmuls(ctx.f13, ctx.f29);
        ctx.f7 = Fmsubs(ctx.f7, ctx.f28, ctx.f9);
        ctx.f7 = Fdivs(ctx.f7, ctx.f8);  // slip
        ctx.f6 = Fmuls(ctx.f26, ctx.f12);
        ctx.f5 = Fdivs(ctx.f27, ctx.f6);  // free acceleration
        ctx.f4 = Fmuls(ctx.f0, ctx.f29);
        ctx.f4 = Fmadds(ctx.f4, ctx.f29, ctx.f6);  // J
        ctx.f3 = Fnmsubs(ctx.f7, ctx.f0, ctx.f10);
        ctx.f3 = Fmadds(ctx.f3, ctx.f29, ctx.f27);
        ctx.f3 = Fdivs(ctx.f3, ctx.f4);  // coupled acceleration
        ctx.f25 = Fmadds(ctx.f3, ctx.f29, ctx.f7);  // X
        ctx.f3 = Fmuls(ctx.f3, ctx.f31);
        ctx.f1 = Fmadds(ctx.f5, ctx.f30, ctx.f3);
        ctx.r4 = Low(ctx.r30) == 1 ? 2 : 0;  // rlwinm r4,r30,1,29,30 of a layout below 2
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820B48F0;
        sub_820B31D0(ctx, base);
    } else {
        ctx.f7 = Lfs(base, ctx.r31 + 1988);  // sf
        ctx.f6 = Lfs(base, ctx.r31 + 2116);  // sr
        ctx.f5 = Lfs(base, ctx.r11 + kOne);
        ctx.f4 = Lfs(base, ctx.r1 + 80);
        ctx.f4 = Fdivs(ctx.f5, ctx.f4);  // iF
        ctx.f3 = Lfs(base, ctx.r1 + 84);
        ctx.f3 = Fdivs(ctx.f5, ctx.f3);  // iR
        ctx.f5 = Fmuls(ctx.f6, ctx.f10);
        ctx.f5 = Fmadds(ctx.f5, ctx.f29, ctx.f26);
        ctx.f5 = Fmuls(ctx.f5, ctx.f3);
        ctx.f2 = Fmuls(ctx.f7, ctx.f10);
        ctx.f2 = Fmadds(ctx.f2, ctx.f29, ctx.f27);
        ctx.f5 = Fmadds(ctx.f2, ctx.f4, ctx.f5);  // p
        ctx.f12 = Fmuls(ctx.f13, ctx.f12);
        ctx.f5 = Fmadds(ctx.f5, ctx.f8, ctx.f12);  // q
        ctx.f2 = Lfs(base, ctx.r11 + kEngineScale);
        ctx.f12 = Fmuls(ctx.f9, ctx.f2);
        ctx.f5 = Fmsubs(ctx.f5, ctx.f29, ctx.f12);  // num
        ctx.f12 = Fmuls(ctx.f3, ctx.f6);
        ctx.f12 = Fmadds(ctx.f4, ctx.f7, ctx.f12);
        ctx.f12 = Fmuls(ctx.f12, ctx.f0);  // k
        ctx.f12 = Fmuls(ctx.f12, ctx.f29);
        ctx.f12 = Fmadds(ctx.f12, ctx.f29, ctx.f2);
        ctx.f12 = Fmuls(ctx.f12, ctx.f8);  // den
        ctx.f25 = Fdivs(ctx.f5, ctx.f12);  // X
        ctx.f5 = Fnmsubs(ctx.f25, ctx.f0, ctx.f10);
        ctx.f5 = Fmuls(ctx.f5, ctx.f29);  // Gt
        // The rear axle's demand, kept in f24 across the front axle's call.
        ctx.f12 = Fmadds(ctx.f5, ctx.f6, ctx.f26);
        ctx.f12 = Fmuls(ctx.f12, ctx.f3);
        ctx.f2 = Fmuls(ctx.f3, ctx.f26);
        ctx.f2 = Fmuls(ctx.f2, ctx.f30);
        ctx.f24 = Fmadds(ctx.f12, ctx.f31, ctx.f2);
        ctx.f12 = Fmadds(ctx.f5, ctx.f7, ctx.f27);
        ctx.f12 = Fmuls(ctx.f12, ctx.f4);
        ctx.f2 = Fmuls(ctx.f4, ctx.f27);
        ctx.f2 = Fmuls(ctx.f2, ctx.f30);
        ctx.f1 = Fmadds(ctx.f12, ctx.f31, ctx.f2);
        ctx.r4 = 0;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820B49B4;
        sub_820B31D0(ctx, base);
        ctx.f1 = ctx.f24;
        ctx.r4 = 2;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820B49C4;
        sub_820B31D0(ctx, base);
    }

    // The engine speed.
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 272);
    ctx.f0 = Lfs(base, ctx.r10 + 1548);
    ctx.f13 = Lfs(base, ctx.r10 + 1560);
    ctx.f0 = Fadds(ctx.f0, ctx.f13);
    ctx.f13 = Lfs(base, ctx.r31 + 2240);
    ctx.f13 = Fdivs(ctx.f13, ctx.f0);
    ctx.f12 = Fmuls(ctx.f25, ctx.f31);
    ctx.f13 = Fmadds(ctx.f13, ctx.f30, ctx.f12);
    ctx.f12 = Lfs(base, ctx.r31 + 2364);
    ctx.f11 = Lfs(base, ctx.r31 + 2212);
    ctx.f13 = Fmadds(ctx.f13, ctx.f12, ctx.f11);
    ctx.f12 = Fmuls(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 2208, ctx.f12);

    // Within idle and top.
    ctx.f12 = Lfs(base, ctx.r10 + 1272);
    ctx.f11 = Lfs(base, ctx.r10 + 1628);
    ctx.f10 = Lfs(base, ctx.r11 + kRpmToAngular);
    ctx.f9 = Fmuls(ctx.f11, ctx.f12);
    ctx.f9 = Fmuls(ctx.f9, ctx.f10);  // lo
    ctx.f8 = Fmuls(ctx.f12, ctx.f10);  // hi
    if (ctx.f9 > ctx.f13) {  // fcmpu cr6,f9,f13; ble cr6
        ctx.f7 = ctx.f9;
    } else if (ctx.f8 < ctx.f13) {  // fcmpu cr6,f8,f13; bge cr6
        ctx.f7 = ctx.f8;
    } else {
        ctx.f7 = ctx.f13;
    }
    ctx.f7 = Fdivs(ctx.f7, ctx.f12);
    ctx.f6 = Lfs(base, ctx.r11 + kSpeedFraction);
    ctx.f7 = Fmuls(ctx.f6, ctx.f7);
    Stfs(base, ctx.r31 + 2228, ctx.f7);
    ctx.f6 = Lfs(base, ctx.r10 + 1284);
    if (ctx.f11 > ctx.f7) {  // fcmpu cr6,f11,f7; ble cr6
        ctx.f7 = ctx.f11;
    } else if (ctx.f6 < ctx.f7) {  // fcmpu cr6,f6,f7; bge cr6
        ctx.f7 = ctx.f6;
    }
    Stfs(base, ctx.r31 + 2228, ctx.f7);
    ctx.f7 = Fmuls(ctx.f12, ctx.f7);
    Stfs(base, ctx.r31 + 2220, ctx.f7);
    ctx.f6 = Fmuls(ctx.f10, ctx.f7);
    Stfs(base, ctx.r31 + 2212, ctx.f6);
    ctx.f6 = Lfs(base, ctx.r11 + kEngineScale);
    ctx.f5 = Lfs(base, ctx.r31 + 2224);
    ctx.f6 = Fmadds(ctx.f7, ctx.f6, ctx.f5);
    ctx.f5 = Lfd(base, ctx.r11 + kRpmSmoothing);
    ctx.f6 = Fmul(ctx.f5, ctx.f6);
    ctx.f6 = Frsp(ctx.f6);
    Stfs(base, ctx.r31 + 2224, ctx.f6);

    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kFrame, 2, 8);
}
