// Translated functions: the gearbox. The gear's values (sub_820B3C90, a
// leaf), the gearing set-up (sub_820B4AA8, a 176-byte frame keeping the
// vehicle, the car data, the gear and the gear count in r31 to r28 and the
// scan's values in f31 to f26 across the engine torque's calls), the
// gearbox's step (sub_820B4CF0, a 112-byte frame keeping the vehicle and the
// car data in r31 and r30; manual and the gear count stay in r7 and r6 until
// the step's one call) and the step's entry (sub_820B6430, 96 bytes). The
// integer-to-float conversions go through the frames' words +80 and +84.
// Scalar code: each clears the flush bits on entry.
#include <cstdint>

#include "qel_pch.h"

#include "car_physics/gearbox.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(Low(reg)); }

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kReverseFactor = 0x1BE0;
constexpr int32_t kHalf = 0x1BE4;
constexpr int32_t kDownshiftFraction = 0x1070;
constexpr int32_t kSlipLimit = 0x1FBC;
constexpr int32_t kStallRpm = 0x1FD4;
constexpr int32_t kReleaseIdle = 0x21E8;
constexpr int32_t kClutchStep = 0x2204;
constexpr int32_t kShiftWordSource = 0x2208;
constexpr int32_t kStallIdle = 0x27A8;
constexpr int32_t kQuarter = 0x2968;
constexpr int32_t kLaunchDuration = 0x296C;
constexpr int32_t kScanTop = 0x297C;
constexpr int32_t kEngineScale = 0x29A4;
constexpr int32_t kPeakFactor2292 = 0x2A14;
constexpr int32_t kNextGearFactor = 0x2A2C;
constexpr int32_t kShiftRevs = 0x2A34;
constexpr int32_t kPeakSpeedScale = 0x2A60;
constexpr int32_t kIdleFactor2292 = 0x2A64;
constexpr int32_t kScanStep = 0x2A68;
constexpr int32_t kDownshiftRevs = 0x2A6C;
constexpr int32_t kCvtRiseLimit = 0x2A74;
constexpr int32_t kCvtFallLimit = 0x2A78;
constexpr int32_t kCvtIdleFloor = 0x2A7C;
constexpr int32_t kCvtTopRpm = 0x2A80;
constexpr int32_t kCvtIdleRpm = 0x2A84;

void Call(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t return_address) {
    ctx.lr = return_address;
    function(ctx, base);
    EnterScalar(ctx);
}

// lfd f,80(r1) after the two words were stored.
double ConvertedWord(PPCContext& ctx, uint8_t* base) {
    return Fcfid(Lfd(base, ctx.r1 + 80));
}

}  // namespace

// sub_820B3C90 Vehicle::SetGearValues(r3 vehicle): k = 0 in reverse, 1 in
// neutral, else the gear; +2324 = +2328, +2320 = the zero word, the
// driveline inertia, |ratio[k] x final drive|, the scale x efficiency[k].
PPC_FUNC_IMPL(__imp__sub_820B3C90) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 2252);
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 272);
    if (Signed(ctx.r11) == -1)  // cmpwi cr6,r11,-1; bne cr6
        ctx.r11 = 0;
    else if (Low(ctx.r11) == 0)  // cmpwi cr6,r11,0; bne cr6
        ctx.r11 = 1;
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + 2328);
    PPC_STORE_U32(ctx.r3 + 2324, ctx.r9);
    ctx.r8 = kConstantsHigh;
    ctx.r7 = PPC_LOAD_U32(ctx.r8 + kZero);
    PPC_STORE_U32(ctx.r3 + 2320, ctx.r7);
    ctx.f0 = Lfs(base, ctx.r3 + 2336);
    ctx.f13 = Lfs(base, ctx.r3 + 2328);
    ctx.f0 = Fadds(ctx.f0, ctx.f13);
    Stfs(base, ctx.r3 + 2312, ctx.f0);
    ctx.r11 = Low(ctx.r11 << 2);  // rlwinm r11,r11,2,0,29
    ctx.r11 = Low(ctx.r10 + ctx.r11);
    ctx.f12 = Lfs(base, ctx.r11 + 1564);
    ctx.f11 = Lfs(base, ctx.r10 + 1600);
    ctx.f12 = Fmuls(ctx.f12, ctx.f11);
    ctx.f12 = Fabs(ctx.f12);
    Stfs(base, ctx.r3 + 2304, ctx.f12);
    ctx.f10 = Lfs(base, ctx.r10 + 1544);
    ctx.f9 = Lfs(base, ctx.r11 + 1500);
    ctx.f10 = Fmuls(ctx.f10, ctx.f9);
    Stfs(base, ctx.r3 + 2308, ctx.f10);
}

// sub_820B4AA8 Vehicle::SetUpGearing(r3 vehicle): the driven wheels, the
// shaft inertia, the gear's values, the shift points scanned speed by speed
// against the engine torque of this gear and the next, the rotating inertia
// and the torque curve's peak. f1 keeps the value stored at +2292.
PPC_FUNC_IMPL(__imp__sub_820B4AA8) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, 176, 4, 6);
    ctx.r31 = ctx.r3;
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + 272);

    // The driven wheels' radius and inertia.
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 2376);
    if (Low(ctx.r11) == 0) {  // cmplwi cr6,r11,0; bne cr6
        ctx.r10 = PPC_LOAD_U32(ctx.r30 + 388);
        PPC_STORE_U32(ctx.r31 + 2332, ctx.r10);
        ctx.r9 = PPC_LOAD_U32(ctx.r30 + 536);
        PPC_STORE_U32(ctx.r31 + 2336, ctx.r9);
    } else if (Low(ctx.r11) == 1) {  // cmplwi cr6,r11,1; bne cr6
        ctx.r10 = PPC_LOAD_U32(ctx.r30 + 660);
        PPC_STORE_U32(ctx.r31 + 2332, ctx.r10);
        ctx.r9 = PPC_LOAD_U32(ctx.r30 + 808);
        PPC_STORE_U32(ctx.r31 + 2336, ctx.r9);
    } else {
        ctx.r10 = PPC_LOAD_U32(ctx.r30 + 660);
        PPC_STORE_U32(ctx.r31 + 2332, ctx.r10);
        ctx.r11 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r30 + 808);
        ctx.f13 = Lfs(base, ctx.r30 + 536);
        ctx.f0 = Fadds(ctx.f0, ctx.f13);
        ctx.f12 = Lfs(base, ctx.r11 + kHalf);
        ctx.f0 = Fmuls(ctx.f12, ctx.f0);
        Stfs(base, ctx.r31 + 2336, ctx.f0);
    }

    // The shaft inertia and the gear's values.
    ctx.f0 = Lfs(base, ctx.r30 + 1540);
    ctx.f13 = Lfs(base, ctx.r30 + 1600);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + 2328, ctx.f0);
    ctx.r3 = ctx.r31;
    Call(ctx, base, sub_820B3C90, 0x820B4B3C);

    // The first and the last shift point.
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kOne);
    ctx.f13 = Lfs(base, ctx.r31 + 2332);
    ctx.f31 = Fdivs(ctx.f0, ctx.f13);
    ctx.r28 = PPC_LOAD_U32(ctx.r30 + 1268);
    // qel-fix: a gear count above the tables' eight is logged once and taken
    // as 8 (car_physics/gearbox.h).
    ctx.r28 = car_physics::GearboxGearCount(Low(ctx.r28));
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r31 + 2632, ctx.r10);
    ctx.f12 = Lfs(base, ctx.r11 + kScanTop);
    ctx.f12 = Fmuls(ctx.f12, ctx.f31);
    ctx.r9 = Low(ctx.r28 << 2);
    ctx.r9 = Low(ctx.r9 + ctx.r31);
    Stfs(base, ctx.r9 + 2632, ctx.f12);

    // The scan of each gear below the top: the first speed at which the
    // engine passes the shift revs, or the next gear pulls harder.
    if (Low(ctx.r28) > 1) {  // cmplwi cr6,r28,1; ble cr6
        ctx.r29 = 1;
        do {
            ctx.r11 = kConstantsHigh;
            ctx.f30 = Lfs(base, ctx.r11 + kZero);
            ctx.f0 = Lfs(base, ctx.r11 + kScanTop);
            while (ctx.f30 < ctx.f0) {  // fcmpu cr6,f30,f0; bge cr6
                ctx.f29 = Fmuls(ctx.f30, ctx.f31);
                ctx.r11 = kConstantsHigh;
                ctx.f13 = Lfs(base, ctx.r11 + kOne);
                ctx.f12 = Lfs(base, ctx.r30 + 1272);
                ctx.f13 = Fdivs(ctx.f13, ctx.f12);
                ctx.f13 = Fmuls(ctx.f13, ctx.f29);
                ctx.f11 = Lfs(base, ctx.r11 + kEngineScale);
                ctx.f28 = Fmuls(ctx.f13, ctx.f11);
                ctx.r10 = Low(ctx.r29 << 2);
                ctx.r10 = Low(ctx.r10 + ctx.r30);
                ctx.f10 = Lfs(base, ctx.r10 + 1564);
                ctx.f9 = Lfs(base, ctx.r30 + 1600);
                ctx.f10 = Fmuls(ctx.f10, ctx.f9);
                ctx.f1 = Fmuls(ctx.f28, ctx.f10);
                ctx.f8 = Lfs(base, ctx.r30 + 1284);
                ctx.f7 = Lfs(base, ctx.r11 + kShiftRevs);
                ctx.f8 = Fmuls(ctx.f8, ctx.f7);
                if (ctx.f1 > ctx.f8) goto hit;  // fcmpu cr6,f1,f8; bgt cr6
                ctx.r3 = ctx.r31;
                Call(ctx, base, sub_820B00C8, 0x820B4BF8);
                ctx.f27 = ctx.f1;
                ctx.r10 = Low(ctx.r29 << 2);
                ctx.r10 = Low(ctx.r10 + ctx.r30);
                ctx.f0 = Lfs(base, ctx.r10 + 1568);
                ctx.f13 = Lfs(base, ctx.r30 + 1600);
                ctx.f26 = Fmuls(ctx.f0, ctx.f13);
                ctx.f1 = Fmuls(ctx.f28, ctx.f26);
                ctx.r3 = ctx.r31;
                Call(ctx, base, sub_820B00C8, 0x820B4C1C);
                ctx.r11 = kConstantsHigh;
                ctx.r10 = Low(ctx.r29 << 2);
                ctx.r10 = Low(ctx.r10 + ctx.r30);
                ctx.f0 = Lfs(base, ctx.r30 + 1544);
                ctx.f13 = Lfs(base, ctx.r10 + 1500);
                ctx.f13 = Fmuls(ctx.f13, ctx.f0);
                ctx.f13 = Fmuls(ctx.f27, ctx.f13);
                ctx.f12 = Lfs(base, ctx.r10 + 1564);
                ctx.f11 = Lfs(base, ctx.r30 + 1600);
                ctx.f12 = Fmuls(ctx.f12, ctx.f11);
                ctx.f13 = Fmuls(ctx.f13, ctx.f12);
                ctx.f10 = Lfs(base, ctx.r10 + 1504);
                ctx.f10 = Fmuls(ctx.f10, ctx.f0);
                ctx.f10 = Fmuls(ctx.f1, ctx.f10);
                ctx.f10 = Fmuls(ctx.f10, ctx.f26);
                ctx.f9 = Lfs(base, ctx.r11 + kNextGearFactor);
                ctx.f10 = Fmuls(ctx.f10, ctx.f9);
                if (ctx.f13 < ctx.f10) goto hit;  // fcmpu cr6,f13,f10; blt cr6
                ctx.f0 = Lfs(base, ctx.r11 + kScanStep);
                ctx.f30 = Fadds(ctx.f30, ctx.f0);
                ctx.f0 = Lfs(base, ctx.r11 + kScanTop);
            }
            goto next_gear;
        hit:
            ctx.r10 = Low(ctx.r29 << 2);
            ctx.r10 = Low(ctx.r10 + ctx.r31);
            Stfs(base, ctx.r10 + 2632, ctx.f29);
        next_gear:
            ctx.r29 = Low(ctx.r29 + 1);
        } while (Low(ctx.r29) < Low(ctx.r28));  // cmplw cr6,r29,r28; blt cr6
    }

    // The rotating inertia and the torque curve's peak.
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r30 + 1548);
    ctx.f13 = Lfs(base, ctx.r30 + 1560);
    ctx.f0 = Fadds(ctx.f0, ctx.f13);
    ctx.f12 = Lfs(base, ctx.r30 + 1468);
    ctx.f0 = Fadds(ctx.f12, ctx.f0);
    Stfs(base, ctx.r31 + 2300, ctx.f0);
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    ctx.r10 = 0;
    ctx.r9 = 0;
    ctx.r8 = Low(ctx.r30 + 1292);
    do {
        ctx.f13 = Lfs(base, ctx.r8);
        if (ctx.f13 > ctx.f0) {  // fcmpu cr6,f13,f0; ble cr6
            ctx.f0 = ctx.f13;
            ctx.r10 = ctx.r9;
        }
        ctx.r9 = Low(ctx.r9 + 1);
        ctx.r8 = Low(ctx.r8 + 4);
    } while (Low(ctx.r9) < 32);  // cmplwi cr6,r9,32; blt cr6
    ctx.r7 = 0;
    PPC_STORE_U32(ctx.r1 + 80, ctx.r7);
    PPC_STORE_U32(ctx.r1 + 84, ctx.r10);
    ctx.f12 = ConvertedWord(ctx, base);
    ctx.f11 = Lfs(base, ctx.r11 + kPeakSpeedScale);
    ctx.f11 = Fmuls(ctx.f11, ctx.f12);
    Stfs(base, ctx.r31 + 2296, ctx.f11);
    ctx.f10 = Lfs(base, ctx.r11 + kPeakFactor2292);
    ctx.f10 = Fmuls(ctx.f10, ctx.f11);
    ctx.f9 = Lfs(base, ctx.r30 + 1628);
    ctx.f8 = Lfs(base, ctx.r11 + kIdleFactor2292);
    ctx.f1 = Fmadds(ctx.f9, ctx.f8, ctx.f10);
    Stfs(base, ctx.r31 + 2292, ctx.f1);
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, 176, 4, 6);
}

// sub_820B4CF0 Vehicle::UpdateGearbox(r3 vehicle, r4 manual): the variable
// ratio of a single-gear car, the rest hold, a gear change in progress, the
// automatic and requested shifts, pulling away, reverse, stall protection
// and the clutch. Every path clears the three request bytes.
PPC_FUNC_IMPL(__imp__sub_820B4CF0) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, 112, 2);
    ctx.r31 = ctx.r3;
    ctx.r7 = ctx.r4 & 0xFF;  // clrlwi r7,r4,24
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + 272);
    ctx.r11 = 0;
    PPC_STORE_U8(ctx.r31 + 2281, ctx.r11);
    PPC_STORE_U8(ctx.r31 + 2282, ctx.r11);
    ctx.r6 = PPC_LOAD_U32(ctx.r30 + 1268);
    // qel-fix: a gear count above the tables' eight is logged once and taken
    // as 8 (car_physics/gearbox.h).
    ctx.r6 = car_physics::GearboxGearCount(Low(ctx.r6));
    ctx.r5 = kConstantsHigh;

    // The variable ratio of a single-gear car.
    if (Low(ctx.r6) == 1) {  // cmplwi cr6,r6,1; bne cr6
        ctx.f0 = Lfs(base, ctx.r30 + 1568);
        ctx.f13 = Lfs(base, ctx.r30 + 1596);
        ctx.f12 = Lfs(base, ctx.r30 + 1600);
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 2252);
        if (Signed(ctx.r11) > 0) {  // cmpwi cr6,r11,0; ble cr6
            ctx.f11 = Lfs(base, ctx.r31 + 284);
            ctx.f10 = Lfs(base, ctx.r5 + kZero);
            ctx.f9 = Lfs(base, ctx.r31 + 2220);
            ctx.f8 = Lfs(base, ctx.r5 + kCvtIdleRpm);
            if (ctx.f11 == ctx.f10 && ctx.f9 < ctx.f8) {  // bne cr6; fcmpu cr6,f9,f8; bge cr6
                ctx.f7 = ctx.f0;
            } else {
                ctx.f6 = Fsubs(ctx.f13, ctx.f0);
                ctx.f5 = Lfs(base, ctx.r5 + kOne);
                ctx.f5 = Fsubs(ctx.f5, ctx.f11);
                ctx.f7 = Fmadds(ctx.f6, ctx.f5, ctx.f0);
            }
            if (ctx.f13 > ctx.f7)  // fcmpu cr6,f13,f7; ble cr6
                ctx.f6 = ctx.f13;
            else if (ctx.f0 < ctx.f7)  // fcmpu cr6,f0,f7; bge cr6
                ctx.f6 = ctx.f0;
            else
                ctx.f6 = ctx.f7;
            ctx.f5 = Lfs(base, ctx.r31 + 2192);
            ctx.f4 = Lfs(base, ctx.r5 + kOne);
            if (ctx.f5 > ctx.f4) {  // fcmpu cr6,f5,f4; ble cr6
                ctx.f3 = Lfs(base, ctx.r5 + kCvtTopRpm);
                ctx.f2 = Lfs(base, ctx.r30 + 1280);
                ctx.f3 = Fmuls(ctx.f3, ctx.f2);
                ctx.f2 = Fmuls(ctx.f12, ctx.f5);
                ctx.f3 = Fdivs(ctx.f3, ctx.f2);
                if (ctx.f3 <= ctx.f7 && ctx.f3 >= ctx.f13)  // cror; bne / fcmpu cr6,f3,f13; blt cr6
                    ctx.f6 = ctx.f7 < ctx.f3 ? ctx.f7 : ctx.f3;
            }
            ctx.f4 = Fmuls(ctx.f12, ctx.f5);
            ctx.f4 = Fabs(ctx.f4);
            ctx.f3 = Lfs(base, ctx.r30 + 1628);
            ctx.f4 = Fdivs(ctx.f3, ctx.f4);
            ctx.f3 = Lfs(base, ctx.r30 + 1272);
            ctx.f4 = Fmuls(ctx.f4, ctx.f3);
            ctx.f3 = Lfs(base, ctx.r5 + kCvtIdleFloor);
            ctx.f4 = Fmuls(ctx.f3, ctx.f4);
            ctx.r10 = ctx.f4 > ctx.f6 ? 1 : 0;  // fcmpu cr6,f4,f6; mfcr r10; rlwinm r10,r10,26,31,31
            ctx.r9 = 0;
            PPC_STORE_U32(ctx.r1 + 80, ctx.r9);
            PPC_STORE_U32(ctx.r1 + 84, ctx.r10);
            if (Low(ctx.r10) != 0) ctx.f6 = ConvertedWord(ctx, base);  // the idle floor: 1.0
            ctx.f5 = Lfs(base, ctx.r31 + 2288);
            ctx.f4 = Lfs(base, ctx.r5 + kZero);
            if (ctx.f5 > ctx.f4) {  // fcmpu cr6,f5,f4; ble cr6
                ctx.f3 = Lfs(base, ctx.r5 + kCvtFallLimit);
                ctx.f2 = Lfs(base, ctx.r5 + kCvtRiseLimit);
            } else {
                ctx.f3 = Lfs(base, ctx.r5 + kCvtRiseLimit);
                ctx.f2 = Lfs(base, ctx.r5 + kCvtFallLimit);
            }
            ctx.f3 = Fmuls(ctx.f3, ctx.f5);
            if (ctx.f3 > ctx.f6) {  // fcmpu cr6,f3,f6; ble cr6
                ctx.f0 = ctx.f3;
            } else {
                ctx.f2 = Fmuls(ctx.f2, ctx.f5);
                ctx.f0 = ctx.f2 < ctx.f6 ? ctx.f2 : ctx.f6;
            }
        }
        Stfs(base, ctx.r31 + 2288, ctx.f0);
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 2328);
        PPC_STORE_U32(ctx.r31 + 2324, ctx.r11);
        ctx.f13 = Lfs(base, ctx.r31 + 2328);
        ctx.f11 = Lfs(base, ctx.r31 + 2336);
        ctx.f13 = Fadds(ctx.f13, ctx.f11);
        Stfs(base, ctx.r31 + 2312, ctx.f13);
        ctx.r10 = PPC_LOAD_U32(ctx.r5 + kZero);
        PPC_STORE_U32(ctx.r31 + 2320, ctx.r10);
        ctx.f12 = Fmuls(ctx.f12, ctx.f0);
        ctx.f12 = Fabs(ctx.f12);
        Stfs(base, ctx.r31 + 2304, ctx.f12);
        ctx.f11 = Lfs(base, ctx.r30 + 1504);
        ctx.f10 = Lfs(base, ctx.r30 + 1544);
        ctx.f11 = Fmuls(ctx.f11, ctx.f10);
        Stfs(base, ctx.r31 + 2308, ctx.f11);
    }

    // Held at rest, reversing with the clutch closed, both pedals in neutral.
    ctx.r11 = PPC_LOAD_U8(ctx.r31 + 2384);
    if (Low(ctx.r11) != 0) {  // cmplwi cr6,r11,0; beq cr6
        ctx.r10 = PPC_LOAD_U32(ctx.r5 + kZero);
        PPC_STORE_U32(ctx.r31 + 2264, ctx.r10);
        ctx.r9 = 0;
        PPC_STORE_U32(ctx.r31 + 2252, ctx.r9);
        goto end;
    }
    ctx.f0 = Lfs(base, ctx.r31 + 288);
    ctx.f13 = Lfs(base, ctx.r5 + kZero);
    if (!(ctx.f0 == ctx.f13)) {  // fcmpu cr6,f0,f13; beq cr6
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 2252);
        if (Signed(ctx.r11) == -1) {  // cmpwi cr6,r11,-1; bne cr6
            ctx.f12 = Lfs(base, ctx.r31 + 2264);
            ctx.f11 = Lfs(base, ctx.r5 + kOne);
            if (ctx.f12 == ctx.f11) goto end;  // fcmpu cr6,f12,f11; beq cr6
        }
    }
    ctx.f0 = Lfs(base, ctx.r31 + 292);
    if (!(ctx.f0 == ctx.f13)) {
        ctx.f12 = Lfs(base, ctx.r31 + 284);
        if (!(ctx.f12 == ctx.f13)) {
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + 2252);
            if (Low(ctx.r11) == 0) {  // cmpwi cr6,r11,0; bne cr6
                ctx.r10 = PPC_LOAD_U32(ctx.r5 + kZero);
                PPC_STORE_U32(ctx.r31 + 2264, ctx.r10);
                goto end;
            }
        }
    }

    // A gear change in progress.
    ctx.f0 = Lfs(base, ctx.r31 + 2268);
    if (ctx.f0 > ctx.f13) {  // fcmpu cr6,f0,f13; ble cr6
        ctx.f12 = Lfs(base, ctx.r31 + 2352);
        ctx.f0 = Fsubs(ctx.f0, ctx.f12);
        Stfs(base, ctx.r31 + 2268, ctx.f0);
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 2256);
        ctx.r10 = PPC_LOAD_U32(ctx.r31 + 2252);
        ctx.f12 = Lfs(base, ctx.r31 + 2220);
        ctx.f11 = Lfs(base, ctx.r5 + kStallRpm);
        if (ctx.f12 < ctx.f11) {  // fcmpu cr6,f12,f11; bge cr6
            ctx.f10 = Lfs(base, ctx.r31 + 284);
            ctx.f9 = Lfs(base, ctx.r31 + 288);
            if (ctx.f10 == ctx.f13 && ctx.f9 == ctx.f13 && Low(ctx.r11) == 0) {
                // A stalling start: back to neutral with the clutch closed.
                ctx.r9 = PPC_LOAD_U32(ctx.r5 + kZero);
                PPC_STORE_U32(ctx.r31 + 2268, ctx.r9);
                ctx.r8 = 0;
                PPC_STORE_U8(ctx.r31 + 2276, ctx.r8);
                PPC_STORE_U8(ctx.r31 + 2277, ctx.r8);
                PPC_STORE_U32(ctx.r31 + 2252, ctx.r8);
                ctx.r9 = PPC_LOAD_U32(ctx.r5 + kOne);
                PPC_STORE_U32(ctx.r31 + 2264, ctx.r9);
                goto end;
            }
        }
        if (ctx.f0 <= ctx.f13) {  // fcmpu cr6,f0,f13; bgt cr6
            ctx.r9 = PPC_LOAD_U32(ctx.r5 + kZero);
            PPC_STORE_U32(ctx.r31 + 2268, ctx.r9);
            ctx.r8 = 0;
            PPC_STORE_U8(ctx.r31 + 2276, ctx.r8);
            ctx.r9 = PPC_LOAD_U32(ctx.r5 + kOne);
            PPC_STORE_U32(ctx.r31 + 2264, ctx.r9);
            PPC_STORE_U8(ctx.r31 + 2277, ctx.r8);
            goto decide;
        }
        if (Low(ctx.r11) == 0) {  // pulling away: the clutch closes as one - t/T
            ctx.f12 = Lfs(base, ctx.r30 + 1668);
            ctx.f11 = Lfs(base, ctx.r5 + kOne);
            ctx.f12 = Fnmsubs(ctx.f12, ctx.f0, ctx.f11);
            Stfs(base, ctx.r31 + 2264, ctx.f12);
            goto end;
        }
        if (Signed(ctx.r11) > Signed(ctx.r10)) {  // cmpw cr6,r11,r10; ble cr6: a downshift
            ctx.f12 = Lfs(base, ctx.r31 + 2212);
            ctx.f11 = Lfs(base, ctx.r5 + kDownshiftRevs);
            ctx.f10 = Lfs(base, ctx.r30 + 1280);
            ctx.f11 = Fmuls(ctx.f11, ctx.f10);
            if (ctx.f12 > ctx.f11) goto change_done;
            goto end;
        }
        if (Low(ctx.r11) == Low(ctx.r10)) goto decide;  // cmpw cr6,r11,r10; beq cr6
        ctx.r9 = Low(ctx.r10 << 2);  // an upshift
        ctx.r9 = Low(ctx.r9 + ctx.r30);
        ctx.f12 = Lfs(base, ctx.r9 + 1564);
        ctx.f11 = Lfs(base, ctx.r30 + 1600);
        ctx.f12 = Fmuls(ctx.f12, ctx.f11);
        ctx.f12 = Fabs(ctx.f12);
        ctx.f11 = Lfs(base, ctx.r31 + 2192);
        ctx.f12 = Fmuls(ctx.f12, ctx.f11);
        ctx.f10 = Lfs(base, ctx.r31 + 2212);
        if (ctx.f12 > ctx.f10) goto change_done;
        goto end;
    }

decide:
    // The shift points, the driven wheels' speed and their slip average.
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 2252);
    if (Signed(ctx.r11) >= 1) {  // cmpwi cr6,r11,1; blt cr6
        ctx.r10 = Low(ctx.r11 << 2);
        ctx.r10 = Low(ctx.r10 + ctx.r31);
        ctx.f0 = Lfs(base, ctx.r10 + 2632);
        ctx.f13 = Lfs(base, ctx.r10 + 2628);
        ctx.f12 = Lfs(base, ctx.r5 + kDownshiftFraction);
        ctx.f13 = Fmuls(ctx.f12, ctx.f13);
    }
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 2376);
    if (Low(ctx.r10) == 0) {  // cmplwi cr6,r10,0; bne cr6
        ctx.f12 = Lfs(base, ctx.r31 + 664);
        ctx.f11 = Lfs(base, ctx.r31 + 1032);
        ctx.f12 = Fadds(ctx.f12, ctx.f11);
        ctx.f11 = Lfs(base, ctx.r5 + kHalf);
        ctx.f12 = Fmuls(ctx.f12, ctx.f11);
        ctx.r9 = Low(ctx.r31 + 416);
        ctx.r8 = 2;
    } else if (Low(ctx.r10) == 1) {  // cmplwi cr6,r10,1; bne cr6
        ctx.f12 = Lfs(base, ctx.r31 + 1400);
        ctx.f11 = Lfs(base, ctx.r31 + 1768);
        ctx.f12 = Fadds(ctx.f12, ctx.f11);
        ctx.f11 = Lfs(base, ctx.r5 + kHalf);
        ctx.f12 = Fmuls(ctx.f12, ctx.f11);
        ctx.r9 = Low(ctx.r31 + 1152);
        ctx.r8 = 2;
    } else {
        ctx.f12 = Lfs(base, ctx.r31 + 1768);
        ctx.f11 = Lfs(base, ctx.r31 + 1400);
        ctx.f12 = Fadds(ctx.f12, ctx.f11);
        ctx.f11 = Lfs(base, ctx.r31 + 1032);
        ctx.f12 = Fadds(ctx.f12, ctx.f11);
        ctx.f11 = Lfs(base, ctx.r31 + 664);
        ctx.f12 = Fadds(ctx.f12, ctx.f11);
        ctx.f11 = Lfs(base, ctx.r5 + kQuarter);
        ctx.f12 = Fmuls(ctx.f11, ctx.f12);
        ctx.r9 = Low(ctx.r31 + 416);
        ctx.r8 = 4;
    }
    ctx.f11 = Lfs(base, ctx.r5 + kZero);
    ctx.f10 = Lfs(base, ctx.r5 + kReverseFactor);
    ctx.r4 = 0;
    do {
        ctx.f9 = Lfs(base, ctx.r9 + 268);
        if (!(ctx.f9 == ctx.f10)) {  // fcmpu cr6,f9,f10; beq cr6: a slip at its clamp is left out
            ctx.f11 = Fadds(ctx.f9, ctx.f11);
            ctx.r4 = Low(ctx.r4 + 1);
        }
        ctx.r9 = Low(ctx.r9 + 368);
        ctx.r8 = Low(ctx.r8 - 1);
    } while (Low(ctx.r8) != 0);  // addic. r8,r8,-1; bne
    if (Low(ctx.r4) != 0) {  // cmplwi cr6,r4,0; beq cr6
        ctx.r8 = 0;
        PPC_STORE_U32(ctx.r1 + 80, ctx.r8);
        PPC_STORE_U32(ctx.r1 + 84, ctx.r4);
        ctx.f9 = ConvertedWord(ctx, base);
        ctx.f11 = Fdivs(ctx.f11, ctx.f9);
    } else {
        ctx.f11 = Lfs(base, ctx.r5 + kOne);
    }

    // The automatic shifts, blocked unless the clutch is closed (and, for an
    // upshift, the slip is low).
    ctx.r8 = 1;
    ctx.r9 = 1;
    ctx.r10 = PPC_LOAD_U8(ctx.r31 + 2286);
    if (Signed(ctx.r11) >= 1 && Low(ctx.r7) == 0 && Low(ctx.r10) == 0) {
        ctx.f9 = Lfs(base, ctx.r31 + 2264);
        ctx.f8 = Lfs(base, ctx.r5 + kOne);
        if (ctx.f12 > ctx.f0) {  // fcmpu cr6,f12,f0; ble cr6
            ctx.r8 = ctx.f9 == ctx.f8 ? 0 : 1;
            if (Low(ctx.r8) == 0) {
                ctx.f7 = Lfs(base, ctx.r5 + kSlipLimit);
                ctx.r8 = ctx.f7 <= ctx.f11 ? 1 : 0;
            }
        }
        if (ctx.f13 > ctx.f12) ctx.r9 = ctx.f9 == ctx.f8 ? 0 : 1;  // fcmpu cr6,f13,f12; ble cr6
    }

    // The clutch: released braking at low revs in a higher gear when the
    // driver shifts (or the automatic is held), else engaged by a step.
    ctx.f10 = Lfs(base, ctx.r30 + 1628);
    if (Signed(ctx.r11) >= 2) {  // cmpwi cr6,r11,2; blt cr6
        ctx.f9 = Lfs(base, ctx.r31 + 292);
        ctx.f8 = Lfs(base, ctx.r5 + kZero);
        if (!(ctx.f9 == ctx.f8)) {
            ctx.f7 = Lfs(base, ctx.r31 + 2228);
            ctx.f6 = Lfs(base, ctx.r5 + kReleaseIdle);
            ctx.f6 = Fmuls(ctx.f6, ctx.f10);
            if (ctx.f7 <= ctx.f6 && (Low(ctx.r7) != 0 || Low(ctx.r10) != 0)) {
                ctx.r4 = PPC_LOAD_U32(ctx.r5 + kZero);
                PPC_STORE_U32(ctx.r31 + 2264, ctx.r4);
                goto shifts;
            }
        }
    }
    ctx.f9 = Lfs(base, ctx.r31 + 2264);
    ctx.f8 = Lfs(base, ctx.r5 + kClutchStep);
    ctx.f9 = Fadds(ctx.f9, ctx.f8);
    ctx.f8 = Lfs(base, ctx.r5 + kOne);
    if (!(ctx.f9 < ctx.f8)) ctx.f9 = ctx.f8;  // fcmpu cr6,f9,f8; blt cr6; fmr f9,f8
    Stfs(base, ctx.r31 + 2264, ctx.f9);

shifts:
    if (Low(ctx.r8) == 0 || (Signed(ctx.r11) > 0 && PPC_LOAD_U8(ctx.r31 + 2284) != 0)) {
        if (Signed(ctx.r11) >= Signed(ctx.r6)) goto final_clutch;  // cmpw cr6,r11,r6; bge cr6: the top gear
        ctx.r10 = Low(ctx.r11 + 1);
        goto shift;
    }
    if (Low(ctx.r9) == 0 || (Signed(ctx.r11) >= 2 && PPC_LOAD_U8(ctx.r31 + 2285) != 0)) {
        ctx.r10 = Low(ctx.r11 - 1);
        goto shift;
    }

    // No shift wanted.
    ctx.f9 = Lfs(base, ctx.r31 + 292);
    ctx.f8 = Lfs(base, ctx.r5 + kZero);
    ctx.f7 = Lfs(base, ctx.r31 + 284);
    if (!(ctx.f9 == ctx.f8) && !(ctx.f7 == ctx.f8)) {
        if (Low(ctx.r11) != 0) goto reverse;
        ctx.r4 = PPC_LOAD_U32(ctx.r5 + kZero);
        PPC_STORE_U32(ctx.r31 + 2264, ctx.r4);
        PPC_STORE_U32(ctx.r31 + 2260, ctx.r4);
        goto final_clutch;
    }
    if (Low(ctx.r11) == 0 && !(ctx.f7 == ctx.f8)) {
        // Pulling away into first.
        ctx.r4 = PPC_LOAD_U32(ctx.r5 + kZero);
        PPC_STORE_U32(ctx.r31 + 2260, ctx.r4);
        ctx.r9 = 0;
        PPC_STORE_U32(ctx.r31 + 2256, ctx.r9);
        ctx.r9 = 1;
        PPC_STORE_U32(ctx.r31 + 2252, ctx.r9);
        ctx.f6 = Lfs(base, ctx.r31 + 2228);
        ctx.f5 = Lfs(base, ctx.r30 + 1284);
        ctx.f4 = Lfs(base, ctx.r5 + kHalf);
        ctx.f5 = Fmuls(ctx.f5, ctx.f4);
        if (ctx.f6 <= ctx.f5) {  // fcmpu cr6,f6,f5; bgt cr6
            ctx.r9 = 0;
            ctx.r8 = 1;
        } else {
            ctx.r9 = 1;
            ctx.r8 = 0;
        }
        PPC_STORE_U8(ctx.r31 + 2277, ctx.r9);
        PPC_STORE_U8(ctx.r31 + 2276, ctx.r8);
        goto timer;
    }
reverse:
    ctx.f6 = Lfs(base, ctx.r31 + 384);
    ctx.f5 = Lfs(base, ctx.r5 + kOne);
    ctx.f4 = Lfs(base, ctx.r31 + 288);
    if ((Low(ctx.r11) == 0 || ctx.f5 > ctx.f6) && !(ctx.f4 == ctx.f8)) {
        if (Signed(ctx.r11) == -1) goto final_clutch;
        ctx.r10 = ~0ull;  // li r10,-1
        goto change;
    }
    // Stall protection.
    if (Low(ctx.r11) != 0) {
        ctx.f3 = Lfs(base, ctx.r31 + 2264);
        if (ctx.f3 == ctx.f5) {  // fcmpu cr6,f3,f5; bne cr6
            ctx.f2 = Lfs(base, ctx.r5 + kStallIdle);
            ctx.f2 = Fmuls(ctx.f2, ctx.f10);
            ctx.f0 = Lfs(base, ctx.r31 + 2228);
            if (ctx.f2 > ctx.f0) {  // fcmpu cr6,f2,f0; ble cr6
                ctx.r10 = 0;
                if (ctx.f7 == ctx.f8) goto change;
                if (Signed(ctx.r11) == -1) {
                    if (ctx.f4 == ctx.f8) goto change;
                    goto final_clutch;
                }
            }
        }
    }
    // Rolling back in first.
    if (Low(ctx.r11) == 1) {  // cmpwi cr6,r11,1; bne cr6
        ctx.f3 = Lfs(base, ctx.r5 + kReverseFactor);
        if (ctx.f3 > ctx.f6) {  // fcmpu cr6,f3,f6; ble cr6
            ctx.r10 = 0;
            goto change;
        }
    }

final_clutch:
    // Rear- and four-wheel drive in gear: the handbrake without throttle
    // opens the clutch, else it engages by one step more.
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 2376);
    if (Low(ctx.r10) == 0) goto end;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 2252);
    if (Signed(ctx.r11) < 1) goto end;
    ctx.f0 = Lfs(base, ctx.r31 + 296);
    ctx.f13 = Lfs(base, ctx.r5 + kZero);
    if (ctx.f0 > ctx.f13) {  // fcmpu cr6,f0,f13; ble cr6
        ctx.f12 = Lfs(base, ctx.r31 + 284);
        if (ctx.f12 == ctx.f13) {
            ctx.r9 = PPC_LOAD_U32(ctx.r5 + kZero);
            PPC_STORE_U32(ctx.r31 + 2264, ctx.r9);
            goto end;
        }
    }
    ctx.f0 = Lfs(base, ctx.r31 + 2264);
    ctx.f13 = Lfs(base, ctx.r5 + kClutchStep);
    ctx.f0 = Fadds(ctx.f0, ctx.f13);
    ctx.f13 = Lfs(base, ctx.r5 + kOne);
    if (!(ctx.f0 < ctx.f13)) ctx.f0 = ctx.f13;
    Stfs(base, ctx.r31 + 2264, ctx.f0);
    goto end;

change_done:
    // The change is complete: the timer stops and the clutch closes.
    ctx.r9 = PPC_LOAD_U32(ctx.r5 + kZero);
    PPC_STORE_U32(ctx.r31 + 2268, ctx.r9);
    ctx.r9 = PPC_LOAD_U32(ctx.r5 + kOne);
    PPC_STORE_U32(ctx.r31 + 2264, ctx.r9);
    goto end;

shift:
    // An up- or downshift from r11 to r10.
    PPC_STORE_U32(ctx.r31 + 2252, ctx.r10);
    ctx.r9 = PPC_LOAD_U32(ctx.r5 + kShiftWordSource);
    PPC_STORE_U32(ctx.r31 + 2272, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 2256, ctx.r11);
    ctx.r9 = PPC_LOAD_U32(ctx.r5 + kZero);
    PPC_STORE_U32(ctx.r31 + 2260, ctx.r9);
    goto timer;

change:
    // Into reverse or neutral (r10) from r11.
    PPC_STORE_U32(ctx.r31 + 2252, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 2256, ctx.r11);
    ctx.r9 = PPC_LOAD_U32(ctx.r5 + kZero);
    PPC_STORE_U32(ctx.r31 + 2260, ctx.r9);

timer:
    // The change's duration: a launch's, else the duration of the gear left.
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 2256);
    ctx.r10 = PPC_LOAD_U8(ctx.r31 + 2276);
    if (Low(ctx.r10) != 0) {
        if (Low(ctx.r11) == 0)
            ctx.f0 = Lfs(base, ctx.r5 + kLaunchDuration);
        else
            ctx.f0 = Lfs(base, ctx.r30 + 1632);
        goto launch;
    }
    ctx.r10 = PPC_LOAD_U8(ctx.r31 + 2277);
    if (Low(ctx.r10) != 0) {
        ctx.f0 = Lfs(base, ctx.r30 + 1632);
        goto launch;
    }
    ctx.r9 = PPC_LOAD_U32(ctx.r5 + kZero);
    PPC_STORE_U32(ctx.r31 + 2264, ctx.r9);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 2252);
    if (Low(ctx.r10) == 0) {
        PPC_STORE_U32(ctx.r31 + 2268, ctx.r9);
    } else {
        ctx.r8 = Low(ctx.r11 << 2);
        ctx.r8 = Low(ctx.r8 + ctx.r30);
        ctx.r7 = PPC_LOAD_U32(ctx.r8 + 1632);
        PPC_STORE_U32(ctx.r31 + 2268, ctx.r7);
        ctx.f0 = Lfs(base, ctx.r8 + 1632);
        ctx.f13 = Lfs(base, ctx.r5 + kOne);
        ctx.f0 = Fdivs(ctx.f13, ctx.f0);
        Stfs(base, ctx.r8 + 1668, ctx.f0);
    }
    goto values;
launch:
    Stfs(base, ctx.r31 + 2268, ctx.f0);
    ctx.f13 = Lfs(base, ctx.r5 + kOne);
    ctx.f13 = Fdivs(ctx.f13, ctx.f0);
    Stfs(base, ctx.r30 + 1668, ctx.f13);
values:
    ctx.r3 = ctx.r31;
    Call(ctx, base, sub_820B3C90, 0x820B5300);
    ctx.r11 = 1;
    PPC_STORE_U8(ctx.r31 + 2281, ctx.r11);
    PPC_STORE_U8(ctx.r31 + 2282, ctx.r11);

end:
    ctx.r11 = 0;
    PPC_STORE_U8(ctx.r31 + 2284, ctx.r11);
    PPC_STORE_U8(ctx.r31 + 2285, ctx.r11);
    PPC_STORE_U8(ctx.r31 + 2286, ctx.r11);
    guest_frames::Close(ctx, base, 112, 2);
}

// sub_820B6430 Vehicle::ShiftGears(r3 vehicle): automatic for single-gear
// cars and automatic gearboxes, the gearbox's step, then the drive
// direction (the title's reverse factor in reverse, else the one word).
PPC_FUNC_IMPL(__imp__sub_820B6430) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 272);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + 1268);
    if (Low(ctx.r10) == 1) {  // cmplwi cr6,r10,1; bne cr6
        ctx.r4 = 0;
    } else {
        ctx.r9 = PPC_LOAD_U8(ctx.r31 + 2249);
        ctx.r4 = Low(ctx.r9) == 0 ? 1 : 0;  // cntlzw r4,r9; rlwinm r4,r4,27,31,31
    }
    ctx.r3 = ctx.r31;
    Call(ctx, base, sub_820B4CF0, 0x820B6464);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 2252);
    ctx.r10 = kConstantsHigh;
    if (Signed(ctx.r11) == -1)  // cmpwi cr6,r11,-1; bne cr6
        ctx.f0 = Lfs(base, ctx.r10 + kReverseFactor);
    else
        ctx.f0 = Lfs(base, ctx.r10 + kOne);
    Stfs(base, ctx.r31 + 2348, ctx.f0);
    guest_frames::Close(ctx, base, 96, 1);
}
