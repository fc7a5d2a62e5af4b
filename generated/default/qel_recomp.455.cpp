// Translated functions: the torque split (sub_820B2100, a 112-byte frame
// keeping the vehicle in r31 and the spin difference in f31 across the
// transfer factor's call) and the transfer factor (sub_820B0340, a leaf whose
// curve index goes through the word at r1 - 16). Scalar code: each clears
// the flush bits on entry.
#include <bit>
#include <cstdint>

#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(Low(reg)); }

constexpr int32_t kHalf = 7140;         // 0x82001BE4
constexpr int32_t kCurvePoints = 10704;  // 0x820029D0

constexpr uint32_t kSplitFrame = 112;

}  // namespace

// sub_820B0340 Vehicle::TransferFactor(r3 vehicle, f1 v) -> f1: the transfer
// curve at x = min(r(scale / mass) x v, one) x K(0x820029D0), between points
// i and i + 1, the last point itself at i = 15; times the gain.
PPC_FUNC_IMPL(__imp__sub_820B0340) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 272);
    ctx.f0 = Lfs(base, ctx.r10 + 184);
    ctx.f13 = Lfs(base, ctx.r3 + 52);
    ctx.f0 = Fdivs(ctx.f0, ctx.f13);
    ctx.f0 = Fmuls(ctx.f0, ctx.f1);
    ctx.f12 = Lfs(base, ctx.r11 + kOne);
    if (ctx.f0 > ctx.f12) ctx.f0 = ctx.f12;  // fcmpu cr6,f0,f12; ble cr6; fmr f0,f12
    ctx.f11 = Lfs(base, ctx.r11 + kCurvePoints);
    ctx.f11 = Fmuls(ctx.f0, ctx.f11);
    ctx.f10 = Fctidz(ctx.f11);
    Stfiwx(base, ctx.r1 - 16, ctx.f10);
    ctx.r9 = PPC_LOAD_U32(ctx.r1 - 16);
    if (Low(ctx.r9) == 15) {  // cmplwi cr6,r9,15; bne cr6
        ctx.f9 = Lfs(base, ctx.r10 + 252);
    } else {
        ctx.f8 = Fcfid(ctx.f10);
        ctx.f8 = Frsp(ctx.f8);
        ctx.f8 = Fsubs(ctx.f11, ctx.f8);  // the fraction
        ctx.r8 = Low(ctx.r9 << 2);        // rlwinm r8,r9,2,0,29
        ctx.r8 = Low(ctx.r10 + ctx.r8);
        ctx.f7 = Lfs(base, ctx.r8 + 192);
        ctx.f6 = Lfs(base, ctx.r8 + 196);
        ctx.f5 = Fsubs(ctx.f12, ctx.f8);
        ctx.f6 = Fmuls(ctx.f6, ctx.f8);
        ctx.f9 = Fmadds(ctx.f7, ctx.f5, ctx.f6);
    }
    ctx.f4 = Lfs(base, ctx.r10 + 188);
    ctx.f1 = Fmuls(ctx.f9, ctx.f4);
}

// sub_820B2100 Vehicle::UpdateTorqueSplit(r3 vehicle): the front share from
// the car data and the rest for the rear; then by the drive layout the
// speed-sensitive transfer (2, forward gears), the load-sensitive floor (3)
// or the load-proportional split (4 and 5, forward gears).
PPC_FUNC_IMPL(__imp__sub_820B2100) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kSplitFrame, 1, 1);
    ctx.r31 = ctx.r3;
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 272);
    ctx.r9 = PPC_LOAD_U32(ctx.r10 + 180);
    ctx.f0 = Lfs(base, ctx.r10 + 180);  // s
    PPC_STORE_U32(ctx.r31 + 1988, ctx.r9);
    ctx.f13 = Lfs(base, ctx.r11 + kOne);
    ctx.f12 = Fsubs(ctx.f13, ctx.f0);
    Stfs(base, ctx.r31 + 2116, ctx.f12);
    ctx.f11 = Lfs(base, ctx.r11 + kZero);
    if (ctx.f0 == ctx.f11) goto done;   // fcmpu cr6,f0,f11; beq cr6
    if (ctx.f12 == ctx.f11) goto done;  // fcmpu cr6,f12,f11; beq cr6
    ctx.f10 = Lfs(base, ctx.r11 + kHalf);  // H
    ctx.r8 = PPC_LOAD_U32(ctx.r31 + 2376);
    ctx.r7 = PPC_LOAD_U32(ctx.r31 + 2252);
    if (Low(ctx.r8) == 2) {            // cmplwi cr6,r8,2; bne cr6
        if (!(Signed(ctx.r7) > 0)) {   // cmpwi cr6,r7,0; ble cr6
            ctx.f9 = ctx.f0;
            goto shares;
        }
        ctx.f9 = Lfs(base, ctx.r31 + 664);
        ctx.f8 = Lfs(base, ctx.r31 + 1032);
        ctx.f9 = Fadds(ctx.f9, ctx.f8);  // front spin
        ctx.f8 = Lfs(base, ctx.r31 + 1400);
        ctx.f7 = Lfs(base, ctx.r31 + 1768);
        ctx.f8 = Fadds(ctx.f8, ctx.f7);
        ctx.f31 = Fsubs(ctx.f8, ctx.f9);  // the spin difference
        ctx.f1 = Lfs(base, ctx.r31 + 80);
        ctx.f1 = Fabs(ctx.f1);
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820B2190;
        sub_820B0340(ctx, base);
        ctx.r11 = kConstantsHigh;
        ctx.f10 = Lfs(base, ctx.r11 + kHalf);
        ctx.f0 = Fabs(ctx.f31);
        ctx.f0 = Fmuls(ctx.f0, ctx.f10);
        ctx.f0 = Fmuls(ctx.f0, ctx.f1);  // j
        ctx.r10 = PPC_LOAD_U32(ctx.r31 + 272);
        ctx.f13 = Lfs(base, ctx.r10 + 180);
        ctx.f12 = Fadds(ctx.f13, ctx.f0);
        if (ctx.f12 > ctx.f10) ctx.f12 = ctx.f10;  // fcmpu cr6,f12,f10; ble cr6; fmr f12,f10
        ctx.f11 = Lfs(base, ctx.r11 + kOne);
        ctx.f11 = Fsubs(ctx.f11, ctx.f13);
        ctx.f11 = Fsubs(ctx.f11, ctx.f0);
        if (ctx.f10 > ctx.f11) ctx.f11 = ctx.f10;  // fcmpu cr6,f10,f11; ble cr6; fmr f11,f10
        Stfs(base, ctx.r31 + 1988, ctx.f12);
        Stfs(base, ctx.r31 + 2116, ctx.f11);
        goto done;
    }
    if (Low(ctx.r8) == 3) {  // cmplwi cr6,r8,3; bne cr6
        ctx.f9 = Lfs(base, ctx.r31 + 696);
        ctx.f8 = Lfs(base, ctx.r31 + 1064);
        ctx.f9 = Fadds(ctx.f9, ctx.f8);  // Lf
        ctx.f8 = Lfs(base, ctx.r31 + 1432);
        ctx.f7 = Lfs(base, ctx.r31 + 1800);
        ctx.f8 = Fadds(ctx.f8, ctx.f7);  // Lr
        ctx.f7 = Fadds(ctx.f8, ctx.f9);
        if ((ctx.f9 == ctx.f11 && ctx.f8 == ctx.f11) || ctx.f7 == ctx.f11) {
            ctx.f9 = ctx.f13;
            ctx.f8 = ctx.f13;
            ctx.f7 = Fadds(ctx.f8, ctx.f9);
        }
        ctx.f7 = Fdivs(ctx.f9, ctx.f7);
        ctx.f7 = Fsubs(ctx.f13, ctx.f7);  // E
        ctx.f9 = ctx.f0;
        if (ctx.f0 > ctx.f7) goto shares;  // fcmpu cr6,f0,f7; bgt cr6
        ctx.f9 = ctx.f7;
        if (ctx.f10 < ctx.f7) ctx.f9 = ctx.f10;  // fcmpu cr6,f10,f7; bge cr6
        goto shares;
    }
    if (Low(ctx.r8) == 4 || Low(ctx.r8) == 5) {  // addi r6,r8,-4; cmplwi cr6,r6,1; bgt cr6
        ctx.f9 = ctx.f0;
        if (!(Signed(ctx.r7) > 0)) goto shares;  // cmpwi cr6,r7,0; ble cr6
        ctx.f9 = Lfs(base, ctx.r31 + 696);
        ctx.f8 = Lfs(base, ctx.r31 + 1064);
        ctx.f9 = Fadds(ctx.f9, ctx.f8);
        ctx.f8 = Lfs(base, ctx.r31 + 1432);
        ctx.f7 = Lfs(base, ctx.r31 + 1800);
        ctx.f8 = Fadds(ctx.f8, ctx.f7);
        ctx.f7 = Fadds(ctx.f8, ctx.f9);
        if ((ctx.f9 == ctx.f11 && ctx.f8 == ctx.f11) || ctx.f7 == ctx.f11) {
            ctx.f9 = ctx.f13;
            ctx.f8 = ctx.f13;
        }
        ctx.f9 = Fabs(ctx.f9);
        ctx.f9 = Fmuls(ctx.f9, ctx.f10);  // lf
        ctx.f8 = Fabs(ctx.f8);
        ctx.f8 = Fmuls(ctx.f8, ctx.f10);  // lr
        ctx.f7 = Fadds(ctx.f9, ctx.f8);   // n
        if (ctx.f7 > ctx.f11) {           // fcmpu cr6,f7,f11; ble cr6
            ctx.f9 = Fdivs(ctx.f8, ctx.f7);
            if (ctx.f10 < ctx.f9) ctx.f9 = ctx.f10;  // fcmpu cr6,f10,f9; bge cr6
        } else {
            ctx.f9 = ctx.f10;
        }
        goto shares;
    }
    goto done;
shares:
    Stfs(base, ctx.r31 + 1988, ctx.f9);
    ctx.f9 = Fsubs(ctx.f13, ctx.f9);
    Stfs(base, ctx.r31 + 2116, ctx.f9);
done:
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kSplitFrame, 1, 1);
}
