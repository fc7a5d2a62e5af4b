// Translated functions: the turbo (sub_820B24A8) and the backfire
// (sub_820B3788), two leaves on the vehicle record and its car data. Scalar
// code: each clears the flush bits on entry. The backfire converts its
// integers through the two doublewords below r1.
#include <bit>
#include <cstdint>

#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(Low(reg)); }
uint64_t Extsw(uint64_t reg) { return static_cast<uint64_t>(static_cast<int64_t>(Signed(reg))); }

constexpr int32_t kSurgeCeiling = 4208;   // 0x82001070
constexpr int32_t kHalf = 7140;           // 0x82001BE4
constexpr int32_t kBoostLag = 8124;       // 0x82001FBC
constexpr int32_t kChargeDrain = 8676;    // 0x820021E4
constexpr int32_t kHeatThreshold = 8692;  // 0x820021F4
constexpr int32_t kHeatCapRate = 8696;    // 0x820021F8
constexpr int32_t kLiftOff = 8712;        // 0x82002208
constexpr int32_t kBlowOffMargin = 10756; // 0x82002A04
constexpr int32_t kChargeGain = 10760;    // 0x82002A08
constexpr int32_t kChargeMax = 10764;     // 0x82002A0C
constexpr int32_t kLimitRate = 10768;     // 0x82002A10
constexpr int32_t kBaseBoost = 10772;     // 0x82002A14
constexpr int32_t kHeatRate = 10808;      // 0x82002A38
constexpr int32_t kBackfireSpeed = 10812; // 0x82002A3C

}  // namespace

// sub_820B24A8 Vehicle::UpdateTurbo(r3 vehicle): the boost lagged toward its
// target and pulled back to the gear's limit; with a turbo, the anti-lag
// surge or the blow-off valve, then the torque factor.
PPC_FUNC_IMPL(__imp__sub_820B24A8) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 272);
    ctx.f0 = Lfs(base, ctx.r11 + kOne);
    ctx.f13 = Lfs(base, ctx.r11 + kZero);
    ctx.f12 = Lfs(base, ctx.r3 + 2944);  // b0
    ctx.f11 = Lfs(base, ctx.r3 + 2228);  // engine speed
    ctx.r9 = PPC_LOAD_U8(ctx.r10 + 1604);
    ctx.f10 = ctx.f0;                                    // fmr f10,f0
    if (Low(ctx.r9) != 0) ctx.f10 = Lfs(base, ctx.r10 + 1620);  // M
    ctx.r8 = PPC_LOAD_U32(ctx.r3 + 2252);
    if (Signed(ctx.r8) == -1) {  // cmpwi cr6,r8,-1; bne cr6
        ctx.f9 = Lfs(base, ctx.r3 + 288);
        ctx.f8 = ctx.f0;
    } else if (Signed(ctx.r8) == 0) {  // cmpwi cr6,r8,0; bne cr6
        ctx.f9 = Lfs(base, ctx.r3 + 284);
        ctx.f8 = ctx.f0;
    } else if (Signed(ctx.r8) == 1) {  // cmpwi cr6,r8,1; bne cr6
        ctx.f9 = Lfs(base, ctx.r3 + 284);
        ctx.f8 = ctx.f10;
    } else {
        ctx.f7 = Lfs(base, ctx.r3 + 2268);
        ctx.f9 = ctx.f13;
        if (ctx.f7 == ctx.f13) ctx.f9 = Lfs(base, ctx.r3 + 284);  // fcmpu cr6,f7,f13; bne cr6
        ctx.f8 = ctx.f10;
    }
    // f9 throttle, f8 limit.
    ctx.f7 = Lfs(base, ctx.r10 + 1616);
    if (ctx.f12 > ctx.f0) {  // fcmpu cr6,f12,f0; ble cr6
        ctx.f7 = Fmuls(ctx.f7, ctx.f11);
        ctx.f7 = Fmuls(ctx.f7, ctx.f11);
    } else {
        ctx.f7 = Fmuls(ctx.f11, ctx.f7);
    }
    ctx.f7 = Fmuls(ctx.f7, ctx.f9);
    if (ctx.f9 == ctx.f13) {  // fcmpu cr6,f9,f13; bne cr6
        ctx.f6 = Lfs(base, ctx.r11 + kBaseBoost);
    } else {
        ctx.f6 = Fadds(ctx.f7, ctx.f12);
    }
    // f6 target.
    ctx.f5 = Lfs(base, ctx.r11 + kBoostLag);
    ctx.f4 = Fsubs(ctx.f6, ctx.f12);
    ctx.f4 = Fmadds(ctx.f4, ctx.f5, ctx.f12);
    Stfs(base, ctx.r3 + 2944, ctx.f4);
    ctx.f3 = Lfs(base, ctx.r11 + kLimitRate);
    if (ctx.f4 > ctx.f8) {  // fcmpu cr6,f4,f8; ble cr6
        ctx.f5 = Fsubs(ctx.f8, ctx.f4);
        ctx.f4 = Fmadds(ctx.f5, ctx.f3, ctx.f4);
        Stfs(base, ctx.r3 + 2944, ctx.f4);
    }
    if (Low(ctx.r9) == 0) return;  // cmplwi cr6,r9,0; beqlr cr6
    ctx.r7 = 0;
    PPC_STORE_U8(ctx.r3 + 2960, ctx.r7);
    ctx.f2 = Lfs(base, ctx.r11 + kHalf);
    ctx.f5 = Fsubs(ctx.f10, ctx.f0);  // M - one
    ctx.r9 = PPC_LOAD_U8(ctx.r10 + 1605);
    if (Low(ctx.r9) != 0) {  // cmplwi cr6,r9,0; beq cr6
        ctx.f7 = Lfs(base, ctx.r3 + 2964);
        if (ctx.f9 == ctx.f13) {  // fcmpu cr6,f9,f13; bne cr6
            ctx.f11 = Lfs(base, ctx.r11 + kChargeDrain);
            ctx.f7 = Fsubs(ctx.f7, ctx.f11);
        } else {
            ctx.f7 = Fadds(ctx.f7, ctx.f9);
        }
        Stfs(base, ctx.r3 + 2964, ctx.f7);
        ctx.f11 = Lfs(base, ctx.r11 + kChargeMax);
        if (ctx.f13 > ctx.f7) {  // fcmpu cr6,f13,f7; ble cr6
            ctx.f7 = ctx.f13;
            Stfs(base, ctx.r3 + 2964, ctx.f7);
        } else if (ctx.f11 < ctx.f7) {  // fcmpu cr6,f11,f7; bge cr6
            ctx.f7 = ctx.f11;
            Stfs(base, ctx.r3 + 2964, ctx.f7);
        }
        ctx.f11 = Lfs(base, ctx.r11 + kSurgeCeiling);
        ctx.f11 = Fmuls(ctx.f11, ctx.f10);
        if (!(ctx.f4 < ctx.f11)) goto torque;  // fcmpu cr6,f4,f11; bge cr6
        ctx.f11 = Fmuls(ctx.f5, ctx.f2);
        if (!(ctx.f4 > ctx.f11)) goto torque;  // fcmpu cr6,f4,f11; ble cr6
        if (!(ctx.f9 == ctx.f13)) goto torque;  // fcmpu cr6,f9,f13; bne cr6
        if (!(ctx.f12 > ctx.f4)) goto torque;  // fcmpu cr6,f12,f4; ble cr6
        ctx.f11 = Lfs(base, ctx.r10 + 1280);
        ctx.f11 = Fmuls(ctx.f11, ctx.f2);
        ctx.f6 = Lfs(base, ctx.r3 + 2220);
        if (ctx.f6 < ctx.f11) goto torque;  // fcmpu cr6,f6,f11; blt cr6
        ctx.f11 = Fmuls(ctx.f2, ctx.f10);  // m
        ctx.f6 = Lfs(base, ctx.r11 + kChargeGain);
        ctx.f6 = Fmadds(ctx.f7, ctx.f6, ctx.f0);  // q
        ctx.f5 = Fmuls(ctx.f6, ctx.f4);
        if (ctx.f5 > ctx.f11) {  // fcmpu cr6,f5,f11; ble cr6
            ctx.r7 = 1;
            PPC_STORE_U8(ctx.r3 + 2960, ctx.r7);
        } else {
            ctx.f5 = Fmuls(ctx.f5, ctx.f6);
            if (ctx.f5 > ctx.f11) {  // fcmpu cr6,f5,f11; ble cr6
                ctx.r7 = 1;
                PPC_STORE_U8(ctx.r3 + 2960, ctx.r7);
            }
        }
        ctx.r7 = PPC_LOAD_U8(ctx.r3 + 2960);
        if (Low(ctx.r7) == 0) goto torque;  // cmplwi cr6,r7,0; beq cr6
        ctx.f5 = Fmsubs(ctx.f6, ctx.f4, ctx.f4);
        ctx.f4 = Fmadds(ctx.f5, ctx.f3, ctx.f4);
        Stfs(base, ctx.r3 + 2944, ctx.f4);
        if (ctx.f4 > ctx.f8) {  // fcmpu cr6,f4,f8; ble cr6
            ctx.f5 = Fsubs(ctx.f8, ctx.f4);
            ctx.f5 = Fmadds(ctx.f5, ctx.f3, ctx.f4);
            Stfs(base, ctx.r3 + 2944, ctx.f5);
        }
    } else {
        ctx.f7 = Fsubs(ctx.f12, ctx.f0);
        ctx.f11 = Lfs(base, ctx.r11 + kBlowOffMargin);
        ctx.f11 = Fmuls(ctx.f11, ctx.f5);
        if (ctx.f6 < ctx.f0 && ctx.f7 > ctx.f11) {  // fcmpu cr6,f6,f0; bge cr6 / fcmpu cr6,f7,f11; ble cr6
            ctx.f7 = Fmuls(ctx.f7, ctx.f2);
            if (ctx.f13 > ctx.f7) {  // fcmpu cr6,f13,f7; ble cr6
                ctx.f7 = ctx.f13;
            } else if (ctx.f0 < ctx.f7) {  // fcmpu cr6,f0,f7; bge cr6
                ctx.f7 = ctx.f0;
            }
            Stfs(base, ctx.r3 + 2952, ctx.f7);
            ctx.r7 = 1;
            PPC_STORE_U8(ctx.r3 + 2948, ctx.r7);
        } else {
            Stfs(base, ctx.r3 + 2952, ctx.f13);
            ctx.r7 = 0;
            PPC_STORE_U8(ctx.r3 + 2948, ctx.r7);
        }
    }
torque:
    ctx.f4 = Lfs(base, ctx.r3 + 2944);
    ctx.f11 = Lfs(base, ctx.r11 + kBaseBoost);
    ctx.f5 = Fsubs(ctx.f10, ctx.f4);
    ctx.f11 = Fsubs(ctx.f10, ctx.f11);
    ctx.f5 = Fdivs(ctx.f5, ctx.f11);
    ctx.f11 = Lfs(base, ctx.r10 + 1612);
    ctx.f5 = Fnmsubs(ctx.f5, ctx.f11, ctx.f0);  // fnmsubs f5,f5,f11,f0
    if (ctx.f5 > ctx.f0) ctx.f5 = ctx.f0;  // fcmpu cr6,f5,f0; ble cr6
    Stfs(base, ctx.r3 + 2956, ctx.f5);
}

// sub_820B3788 Vehicle::UpdateBackfire(r3 vehicle): the heat built while
// pulling, capped, and a backfire fired by a lift-off, a gear change or a
// request at high engine speed in a forward gear.
PPC_FUNC_IMPL(__imp__sub_820B3788) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    ctx.r10 = PPC_LOAD_U8(ctx.r3 + 2512);
    if (Low(ctx.r10) == 0) {  // cmplwi cr6,r10,0; bne cr6
        Stfs(base, ctx.r3 + 2508, ctx.f0);
        PPC_STORE_U8(ctx.r3 + 2504, ctx.r10);
        Stfs(base, ctx.r3 + 2500, ctx.f0);
        return;
    }
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 272);
    ctx.f13 = Lfs(base, ctx.r10 + 1284);  // top
    ctx.f12 = Lfs(base, ctx.r11 + kBackfireSpeed);
    ctx.f12 = Fmuls(ctx.f12, ctx.f13);  // hi
    ctx.f11 = Lfs(base, ctx.r11 + kHalf);
    ctx.f11 = Fmuls(ctx.f11, ctx.f13);  // lo
    ctx.f10 = Lfs(base, ctx.r3 + 2516);  // effective throttle
    ctx.f9 = Lfs(base, ctx.r3 + 2228);   // engine speed
    ctx.f8 = Lfs(base, ctx.r3 + 2352);   // dt
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + 2252);  // gear
    ctx.r8 = PPC_LOAD_U32(ctx.r3 + 2524);  // n
    ctx.r7 = PPC_LOAD_U8(ctx.r3 + 3240);   // request
    ctx.f7 = Lfs(base, ctx.r3 + 2500);
    ctx.f6 = Lfs(base, ctx.r11 + kSurgeCeiling);
    if (ctx.f10 > ctx.f6 && ctx.f9 > ctx.f11 && Signed(ctx.r9) > 0 && Low(ctx.r7) == 0) {
        ctx.r6 = PPC_LOAD_U8(ctx.r10 + 1604);
        ctx.r5 = Extsw(ctx.r9);
        ctx.r4 = Extsw(ctx.r8);
        ctx.f5 = Lfs(base, ctx.r11 + kHeatRate);
        if (Low(ctx.r6) != 0) {  // cmplwi cr6,r6,0; beq cr6
            PPC_STORE_U64(ctx.r1 - 16, ctx.r5);  // std r5,-16(r1)
            PPC_STORE_U64(ctx.r1 - 8, ctx.r4);   // std r4,-8(r1)
            ctx.f4 = std::bit_cast<double>(PPC_LOAD_U64(ctx.r1 - 16));
            ctx.f3 = std::bit_cast<double>(PPC_LOAD_U64(ctx.r1 - 8));
            ctx.f2 = Lfs(base, ctx.r10 + 1620);
            ctx.f5 = Fmuls(ctx.f2, ctx.f5);
        } else {
            PPC_STORE_U64(ctx.r1 - 8, ctx.r5);   // std r5,-8(r1)
            PPC_STORE_U64(ctx.r1 - 16, ctx.r4);  // std r4,-16(r1)
            ctx.f4 = std::bit_cast<double>(PPC_LOAD_U64(ctx.r1 - 8));
            ctx.f3 = std::bit_cast<double>(PPC_LOAD_U64(ctx.r1 - 16));
        }
        ctx.f4 = Frsp(Fcfid(ctx.f4));  // gear
        ctx.f3 = Frsp(Fcfid(ctx.f3));  // n
        ctx.f3 = Fmuls(ctx.f3, ctx.f8);
        ctx.f3 = Fdivs(ctx.f3, ctx.f4);
        ctx.f7 = Fmadds(ctx.f3, ctx.f5, ctx.f7);
    } else {
        ctx.f7 = Fsubs(ctx.f7, ctx.f8);
    }
    Stfs(base, ctx.r3 + 2500, ctx.f7);
    ctx.r4 = Extsw(ctx.r8);
    PPC_STORE_U64(ctx.r1 - 8, ctx.r4);
    ctx.f3 = std::bit_cast<double>(PPC_LOAD_U64(ctx.r1 - 8));
    ctx.f3 = Frsp(Fcfid(ctx.f3));  // n
    ctx.f5 = Lfs(base, ctx.r11 + kHeatThreshold);
    ctx.f4 = Lfs(base, ctx.r11 + kHeatCapRate);
    ctx.f2 = Fmuls(ctx.f8, ctx.f3);
    ctx.f2 = Fmadds(ctx.f2, ctx.f4, ctx.f5);  // cap
    if (ctx.f0 > ctx.f7) {  // fcmpu cr6,f0,f7; ble cr6
        ctx.f7 = ctx.f0;
    } else if (ctx.f2 < ctx.f7) {  // fcmpu cr6,f2,f7; bge cr6
        ctx.f7 = ctx.f2;
    }
    Stfs(base, ctx.r3 + 2500, ctx.f7);
    ctx.r6 = 0;
    if (ctx.f5 > ctx.f7) {  // fcmpu cr6,f5,f7; ble cr6
        Stfs(base, ctx.r3 + 2508, ctx.f0);
        PPC_STORE_U8(ctx.r3 + 2504, ctx.r6);
        if (Low(ctx.r7) != 0) Stfs(base, ctx.r3 + 2500, ctx.f0);  // cmplwi cr6,r7,0; beq cr6
        PPC_STORE_U8(ctx.r3 + 3240, ctx.r6);
        return;
    }
    ctx.f4 = Lfs(base, ctx.r3 + 2520);
    ctx.f4 = Fsubs(ctx.f4, ctx.f10);
    ctx.f2 = Lfs(base, ctx.r11 + kLiftOff);
    if (!(ctx.f4 > ctx.f2)) {  // fcmpu cr6,f4,f2; bgt cr6 (triggered)
        ctx.r5 = PPC_LOAD_U8(ctx.r3 + 2281);
        ctx.r4 = PPC_LOAD_U32(ctx.r3 + 2256);
        if ((Low(ctx.r5) == 0 || Low(ctx.r4) == 0) && Low(ctx.r7) == 0) {
            PPC_STORE_U8(ctx.r3 + 3240, ctx.r6);
            Stfs(base, ctx.r3 + 2508, ctx.f0);
            PPC_STORE_U8(ctx.r3 + 2504, ctx.r6);
            return;
        }
    }
    if (ctx.f9 > ctx.f12 && Signed(ctx.r9) > 0) {  // fcmpu cr6,f9,f12; ble / cmpwi cr6,r9,0; ble
        ctx.r5 = 1;
        PPC_STORE_U8(ctx.r3 + 2504, ctx.r5);
        Stfs(base, ctx.r3 + 2500, ctx.f0);
        PPC_STORE_U8(ctx.r3 + 3240, ctx.r6);
        PPC_STORE_U32(ctx.r1 - 8, ctx.r6);
        PPC_STORE_U32(ctx.r1 - 4, ctx.r9);
        ctx.f4 = std::bit_cast<double>(PPC_LOAD_U64(ctx.r1 - 8));
        ctx.f4 = Frsp(Fcfid(ctx.f4));  // gear, unsigned
        ctx.f2 = Fsubs(ctx.f9, ctx.f12);
        ctx.f2 = Fdivs(ctx.f2, ctx.f13);
        ctx.f2 = Fmuls(ctx.f2, ctx.f3);
        ctx.f2 = Fdivs(ctx.f2, ctx.f4);
        Stfs(base, ctx.r3 + 2508, ctx.f2);
        return;
    }
    Stfs(base, ctx.r3 + 2500, ctx.f0);
    Stfs(base, ctx.r3 + 2508, ctx.f0);
    PPC_STORE_U8(ctx.r3 + 2504, ctx.r6);
}
