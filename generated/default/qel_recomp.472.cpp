// Translated function: the tyre forces of one sub-step (sub_820B3F80
// Vehicle::UpdateTireForces), a 272-byte frame with its vectors at +80 to
// +159: the vehicle in r31, the wheel block in r30, the vehicle plus four
// times the wheel index in r29 (the wheel's links), the index in r28; the
// four title words in f28 to f31, and across the calls the rolling length
// (then the rolling angle) in f27, the reference length (then the
// longitudinal force) in f26, the share denominator in f25 and the two slip
// ratios in f24 and f23 (then the lateral force in f23). Scalar code: it
// clears the flush bits on entry.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kFrame = 272;
// Words of the constant page at 0x82000000.
constexpr int32_t kEngineInertiaFactor = 0x1BE4;
constexpr int32_t kSlipFloor = 0x1BE0;
constexpr int32_t kMinimumSpeedFactor = 0x2A54;
// lis r11,-32160 / addi r3,r11,3328 (3344): the longitudinal (lateral) curve.
constexpr uint64_t kCurvesHigh = 0xFFFFFFFF82600000ull;
constexpr int32_t kLongitudinalCurveLow = 3328;
constexpr int32_t kLateralCurveLow = 3344;

// r3 = r1 + offset; bl Vec3::Length (f1).
void LengthAt(PPCContext& ctx, uint8_t* base, uint32_t offset, uint32_t return_address) {
    ctx.r3 = Low(ctx.r1) + offset;
    ctx.lr = return_address;
    sub_82294270(ctx, base);
}

// f1 held in [f31, f29]: the floor when below it, the one above it.
void ClampF1(PPCContext& ctx) {
    if (ctx.f31 > ctx.f1) {  // fcmpu cr6,f31,f1; ble cr6
        ctx.f1 = ctx.f31;
    } else if (ctx.f29 < ctx.f1) {  // fcmpu cr6,f29,f1; bge cr6
        ctx.f1 = ctx.f29;
    }
}

// mr r4,r28 / mr r3,r31 / bl Vehicle::SurfaceValue20, then the force less
// grip_force x drag x d x d, d the ground speed at r1 + offset: one fnmsubs.
double LessDrag(PPCContext& ctx, uint8_t* base, uint32_t offset, double force, uint32_t return_address) {
    ctx.r4 = ctx.r28;
    ctx.r3 = ctx.r31;
    ctx.lr = return_address;
    sub_820B0560(ctx, base);
    ctx.f0 = Lfs(base, Low(ctx.r30) + 316);
    ctx.f0 = Fmuls(ctx.f0, ctx.f1);
    ctx.f13 = Lfs(base, Low(ctx.r1) + offset);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    return Fnmsubs(ctx.f0, ctx.f13, force);
}

}  // namespace

// sub_820B3F80 Vehicle::UpdateTireForces(r3 vehicle): the axles' effective
// inertias (+1996, +2124) by the drive layout; then for each wheel its slip
// velocity, slip speed (+356), slip angle (+260), slip ratios (+264, +268)
// and the longitudinal and lateral tyre forces (+308 with its copy at +332,
// +304). r3 is left at the vehicle, or at r1 + 112 when the last wheel has
// no slip velocity.
PPC_FUNC_IMPL(__imp__sub_820B3F80) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, 4, 9);  // r28 to r31, f23 to f31 saved
    ctx.r31 = ctx.r3;
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kOne);
    ctx.f13 = Lfs(base, Low(ctx.r31) + 2264);
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    ctx.f13 = Lfs(base, Low(ctx.r31) + 2320);
    ctx.f0 = Fmuls(ctx.f13, ctx.f0);
    ctx.f13 = Lfs(base, ctx.r11 + kEngineInertiaFactor);
    ctx.f0 = Fmuls(ctx.f13, ctx.f0);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + 272);
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r31) + 2376);
    if (Low(ctx.r9) == 1) {  // cmplwi cr6,r9,1; bne cr6
        ctx.r8 = PPC_LOAD_U32(Low(ctx.r10) + 536);
        PPC_STORE_U32(Low(ctx.r31) + 1996, ctx.r8);
        ctx.f13 = Lfs(base, Low(ctx.r31) + 2116);
        ctx.f12 = Lfs(base, Low(ctx.r10) + 808);
        ctx.f13 = Fmadds(ctx.f13, ctx.f0, ctx.f12);
        Stfs(base, Low(ctx.r31) + 2124, ctx.f13);
    } else if (Low(ctx.r9) == 0) {  // cmplwi cr6,r9,0; bne cr6
        ctx.f13 = Lfs(base, Low(ctx.r31) + 1988);
        ctx.f12 = Lfs(base, Low(ctx.r10) + 536);
        ctx.f13 = Fmadds(ctx.f13, ctx.f0, ctx.f12);
        Stfs(base, Low(ctx.r31) + 1996, ctx.f13);
        ctx.r8 = PPC_LOAD_U32(Low(ctx.r10) + 808);
        PPC_STORE_U32(Low(ctx.r31) + 2124, ctx.r8);
    } else {
        ctx.f13 = Lfs(base, Low(ctx.r31) + 1988);
        ctx.f12 = Lfs(base, Low(ctx.r10) + 536);
        ctx.f13 = Fmadds(ctx.f13, ctx.f0, ctx.f12);
        Stfs(base, Low(ctx.r31) + 1996, ctx.f13);
        ctx.f13 = Lfs(base, Low(ctx.r31) + 2116);
        ctx.f12 = Lfs(base, Low(ctx.r10) + 808);
        ctx.f13 = Fmadds(ctx.f13, ctx.f0, ctx.f12);
        Stfs(base, Low(ctx.r31) + 2124, ctx.f13);
    }

    ctx.f31 = Lfs(base, ctx.r11 + kSlipFloor);
    ctx.f30 = Lfs(base, ctx.r11 + kMinimumSpeedFactor);
    ctx.f29 = Lfs(base, ctx.r11 + kOne);
    ctx.f28 = Lfs(base, ctx.r11 + kZero);
    ctx.r30 = Low(ctx.r31) + 416u;
    ctx.r29 = ctx.r31;
    ctx.r28 = 0;
    do {
        const uint32_t step = 0x1A0u * Low(ctx.r28);  // the return addresses of this wheel's calls
        // 1: W = (f, 0, 0, 0) with f the rolling speed.
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r29) + 2160);
        ctx.f0 = Lfs(base, Low(ctx.r10) + 52);
        ctx.f13 = Lfs(base, Low(ctx.r30) + 248);
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);
        Stfs(base, Low(ctx.r1) + 96, ctx.f0);
        Stfs(base, Low(ctx.r1) + 100, ctx.f28);
        Stfs(base, Low(ctx.r1) + 104, ctx.f28);
        Stfs(base, Low(ctx.r1) + 108, ctx.f28);
        Stfs(base, Low(ctx.r1) + 92, ctx.f28);
        Stfs(base, Low(ctx.r1) + 140, ctx.f28);
        // 2: the hub's velocity, and its copy.
        ctx.r5 = Low(ctx.r30) + 80u;
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + 336);
        ctx.r3 = Low(ctx.r1) + 144u;
        ctx.lr = 0x820B4034 + step;
        sub_820B68C0(ctx, base);  // RigidBody::PointVelocity
        ctx.r4 = Low(ctx.r1) + 144u;
        ctx.r3 = Low(ctx.r1) + 128u;
        ctx.lr = 0x820B4040 + step;
        sub_822940E0(ctx, base);  // Vec4::Copy
        // 3: G = (d1, 0, d2, 0) along the wheel's axes.
        ctx.r4 = Low(ctx.r30) + 144u;
        ctx.r3 = Low(ctx.r1) + 128u;
        ctx.lr = 0x820B404C + step;
        sub_82294608(ctx, base);  // Vec3::DotOf
        Stfs(base, Low(ctx.r1) + 80, ctx.f1);
        Stfs(base, Low(ctx.r1) + 84, ctx.f28);
        ctx.r4 = Low(ctx.r30) + 128u;
        ctx.r3 = Low(ctx.r1) + 128u;
        ctx.lr = 0x820B4060 + step;
        sub_82294608(ctx, base);  // Vec3::DotOf
        Stfs(base, Low(ctx.r1) + 88, ctx.f1);
        // 4: the longer of |W| and |G|, measured again; the slip velocity.
        LengthAt(ctx, base, 96, 0x820B406C + step);
        ctx.f27 = ctx.f1;
        LengthAt(ctx, base, 80, 0x820B4078 + step);
        if (ctx.f1 > ctx.f27) {  // fcmpu cr6,f1,f27; ble cr6
            LengthAt(ctx, base, 80, 0x820B4088 + step);
        } else {
            LengthAt(ctx, base, 96, 0x820B4094 + step);
        }
        ctx.f26 = ctx.f1;
        ctx.r5 = Low(ctx.r1) + 80u;
        ctx.r4 = Low(ctx.r1) + 96u;
        ctx.r3 = Low(ctx.r1) + 112u;
        ctx.lr = 0x820B40A8 + step;
        sub_822942E0(ctx, base);  // Vec3::Difference
        LengthAt(ctx, base, 112, 0x820B40B4 + step);
        Stfs(base, Low(ctx.r30) + 356, ctx.f1);
        // 5: no slip velocity, no force.
        if (ctx.f1 == ctx.f28) {  // fcmpu cr6,f1,f28; bne cr6
            Stfs(base, Low(ctx.r30) + 304, ctx.f28);
            Stfs(base, Low(ctx.r30) + 268, ctx.f28);
            Stfs(base, Low(ctx.r30) + 264, ctx.f28);
            Stfs(base, Low(ctx.r30) + 332, ctx.f28);
            Stfs(base, Low(ctx.r30) + 308, ctx.f28);
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + 308);
            PPC_STORE_U32(Low(ctx.r30) + 332, ctx.r11);
        } else {
            // 6: the denominators never below vmin / substep_time.
            ctx.f0 = Lfs(base, Low(ctx.r31) + 2364);
            ctx.f0 = Fdivs(ctx.f30, ctx.f0);
            ctx.f25 = ctx.f1;
            if (ctx.f0 > ctx.f1) ctx.f25 = ctx.f0;  // fcmpu cr6,f0,f1; ble cr6; fmr f25,f0
            ctx.f13 = ctx.f26;
            if (ctx.f0 > ctx.f26) ctx.f13 = ctx.f0;  // fcmpu cr6,f0,f26; ble cr6; fmr f13,f0
            // 7: the slip ratios, clamped.
            ctx.f13 = Fdivs(ctx.f29, ctx.f13);
            ctx.f0 = Lfs(base, Low(ctx.r1) + 112);
            ctx.f1 = Fmuls(ctx.f0, ctx.f13);
            ClampF1(ctx);
            ctx.f24 = ctx.f1;
            ctx.f0 = Lfs(base, Low(ctx.r1) + 120);
            ctx.f1 = Fmuls(ctx.f13, ctx.f0);
            ClampF1(ctx);
            ctx.f23 = ctx.f1;
            // 8: the slip angle.
            ctx.f2 = Lfs(base, Low(ctx.r1) + 96);
            ctx.f1 = Lfs(base, Low(ctx.r1) + 104);
            ctx.lr = 0x820B4124 + step;
            sub_825A8770(ctx, base);  // atan2
            ctx.f27 = Frsp(ctx.f1);
            ctx.f2 = Lfs(base, Low(ctx.r1) + 80);
            ctx.f1 = Lfs(base, Low(ctx.r1) + 88);
            ctx.lr = 0x820B4138 + step;
            sub_825A8770(ctx, base);  // atan2
            ctx.f0 = Frsp(ctx.f1);
            ctx.f0 = Fsubs(ctx.f27, ctx.f0);
            Stfs(base, Low(ctx.r30) + 260, ctx.f0);
            // 9: the reported slip ratios.
            Stfs(base, Low(ctx.r30) + 268, ctx.f24);
            ctx.f0 = Lfs(base, Low(ctx.r1) + 80);
            if (ctx.f0 < ctx.f28) {  // fcmpu cr6,f0,f28; bge cr6
                ctx.f0 = Fmuls(ctx.f24, ctx.f31);
                Stfs(base, Low(ctx.r30) + 268, ctx.f0);
            }
            Stfs(base, Low(ctx.r30) + 264, ctx.f23);
            // 10: the pure-slip forces.
            ctx.f1 = ctx.f24;
            ctx.r11 = kCurvesHigh;
            ctx.r3 = ctx.r11 + kLongitudinalCurveLow;
            ctx.lr = 0x820B4170 + step;
            sub_820B09C8(ctx, base);  // Tire::MagicFormula
            ctx.f13 = Fdivs(ctx.f29, ctx.f25);
            ctx.f0 = Lfs(base, Low(ctx.r1) + 112);
            ctx.f0 = Fabs(ctx.f0);
            ctx.f0 = Fmuls(ctx.f0, ctx.f13);
            ctx.f26 = Fmuls(ctx.f0, ctx.f1);
            ctx.f1 = ctx.f23;
            ctx.r11 = kCurvesHigh;
            ctx.r3 = ctx.r11 + kLateralCurveLow;
            ctx.lr = 0x820B4194 + step;
            sub_820B09C8(ctx, base);  // Tire::MagicFormula
            ctx.f13 = Fdivs(ctx.f29, ctx.f25);
            ctx.f0 = Lfs(base, Low(ctx.r1) + 120);
            ctx.f0 = Fabs(ctx.f0);
            ctx.f0 = Fmuls(ctx.f0, ctx.f13);
            ctx.f23 = Fmuls(ctx.f0, ctx.f1);
            // 11: back onto the unit circle when longer than one.
            ctx.f0 = Fmuls(ctx.f26, ctx.f26);
            ctx.f1 = Fmadds(ctx.f23, ctx.f23, ctx.f0);
            ctx.lr = 0x820B41BC + step;
            sub_82293590(ctx, base);  // sqrtf
            ctx.f0 = Fdivs(ctx.f29, ctx.f1);
            if (!(ctx.f0 > ctx.f29)) {  // fcmpu cr6,f0,f29; bgt cr6
                ctx.f26 = Fmuls(ctx.f26, ctx.f0);
                ctx.f23 = Fmuls(ctx.f23, ctx.f0);
            }
            // 12: scaled to the friction force.
            ctx.f0 = Lfs(base, Low(ctx.r30) + 280);
            ctx.f0 = Fnmsubs(ctx.f0, ctx.f28, ctx.f29);
            ctx.f13 = Lfs(base, Low(ctx.r30) + 316);
            ctx.f13 = Fmuls(ctx.f13, ctx.f0);
            ctx.f26 = Fmuls(ctx.f26, ctx.f13);
            ctx.f23 = Fmuls(ctx.f23, ctx.f13);
            // 13: less the surface drag on the squared ground speed.
            ctx.f0 = LessDrag(ctx, base, 80, ctx.f26, 0x820B4200 + step);
            Stfs(base, Low(ctx.r30) + 308, ctx.f0);
            ctx.f0 = LessDrag(ctx, base, 88, ctx.f23, 0x820B4228 + step);
            Stfs(base, Low(ctx.r30) + 304, ctx.f0);
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + 308);
            PPC_STORE_U32(Low(ctx.r30) + 332, ctx.r11);
        }
        ctx.r28 = Low(ctx.r28) + 1u;
        ctx.r30 = Low(ctx.r30) + 368u;
        ctx.r29 = Low(ctx.r29) + 4u;
    } while (static_cast<int32_t>(Low(ctx.r28)) < 4);  // cmpwi cr6,r28,4; blt cr6
    guest_frames::Close(ctx, base, kFrame, 4, 9);
}
