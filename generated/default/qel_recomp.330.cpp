// Translated function: the chassis set-up from the car data (sub_820AF1C0).
// Scalar code calling the vector library, the title's sine and cosine, the
// quaternion routine and the rigid body; the flush bits are cleared again
// after every call. A 1,008-byte frame keeps the roll-geometry vectors at
// r1 + 80 to r1 + 143, the effective-mass point at r1 + 144, its result at
// r1 + 160 and the temporary rigid body at r1 + 352; LR sits at the caller's
// r1 - 8, r31 and r30 below it, then f31 down to f24.
#include <cstdint>

#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

constexpr uint32_t kFrameSize = 1008;
constexpr int32_t kRollA = 80;
constexpr int32_t kRollB = 96;
constexpr int32_t kRollP = 112;
constexpr int32_t kRollD = 128;
constexpr int32_t kPoint = 144;
constexpr int32_t kMasses = 160;
constexpr int32_t kBody = 352;

// Words of the constant page at 0x82000000.
constexpr int32_t kInertiaScale = 0x1070;     // 0x82001070
constexpr int32_t kMirror = 0x1BE0;           // 0x82001BE0
constexpr int32_t kHalf = 0x1BE4;             // 0x82001BE4
constexpr int32_t kOtherHalf = 0x1BE8;        // 0x82001BE8
constexpr int32_t kForceScale = 0x21E8;       // 0x820021E8
constexpr int32_t kDampingScale = 0x21F8;     // 0x820021F8
constexpr int32_t kLeverGuard = 0x222C;       // 0x8200222C
constexpr int32_t kSpringScale = 0x2960;      // 0x82002960
constexpr int32_t kStaticLoadScale = 0x2964;  // 0x82002964
constexpr int32_t kQuarter = 0x2968;          // 0x82002968
constexpr int32_t kRadiusDefault = 0x296C;    // 0x8200296C
// lis r11,-32156 / addi r11,r11,-32144: the title's axis vector at 0x82638270.
constexpr uint64_t kAxisHigh = 0xFFFFFFFF82640000ull;
constexpr int32_t kAxisLow = -32144;

// The car data's blocks: F the front axle, R the rear, W(w) the wheels.
constexpr int32_t kFront = 336;
constexpr int32_t kRear = 608;
constexpr int32_t Wheel(int32_t w) { return 880 + 96 * w; }

void Call(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t return_address) {
    ctx.lr = return_address;
    function(ctx, base);
    EnterScalar(ctx);
}

// The contact point of one axle (r11 = axle block): a copy of the wheel
// centre, lowered by the cambered radius and moved in z by the radius along
// the camber; between its two stores both reciprocal radii when `rear`.
void ContactPoint(PPCContext& ctx, uint8_t* base, int32_t axle, bool rear, uint32_t return_base) {
    ctx.r4 = ctx.r31 + axle + 0;
    ctx.r3 = ctx.r31 + axle + 80;
    Call(ctx, base, sub_822940E0, return_base);
    ctx.f1 = Lfs(base, ctx.r31 + axle + 204);
    Call(ctx, base, sub_825A8978, return_base + 12);
    ctx.f31 = Frsp(ctx.f1);
    ctx.f1 = Lfs(base, ctx.r31 + axle + 204);
    Call(ctx, base, sub_825A88A0, return_base + 24);
    ctx.f30 = Frsp(ctx.f1);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r31 + axle + 60);
    ctx.f13 = Lfs(base, ctx.r11 + kHalf);
    ctx.f0 = Fmuls(ctx.f0, ctx.f30);
    if (rear)
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    else
        ctx.f0 = Fmuls(ctx.f13, ctx.f0);
    ctx.f0 = Fabs(ctx.f0);
    ctx.f12 = Lfs(base, ctx.r31 + axle + 52);
    ctx.f0 = Fmadds(ctx.f31, ctx.f12, ctx.f0);
    ctx.f11 = Lfs(base, ctx.r31 + axle + 84);
    ctx.f0 = Fsubs(ctx.f11, ctx.f0);
    Stfs(base, ctx.r31 + axle + 84, ctx.f0);
    if (rear) {
        ctx.f0 = Lfs(base, ctx.r11 + kOne);
        ctx.f13 = Lfs(base, ctx.r31 + kFront + 52);
        ctx.f13 = Fdivs(ctx.f0, ctx.f13);
        Stfs(base, ctx.r31 + kFront + 56, ctx.f13);
        ctx.f13 = Lfs(base, ctx.r31 + kRear + 52);
        ctx.f13 = Fdivs(ctx.f0, ctx.f13);
        Stfs(base, ctx.r31 + kRear + 56, ctx.f13);
    }
    ctx.f1 = Lfs(base, ctx.r31 + axle + 204);
    Call(ctx, base, sub_825A88A0, return_base + 88);
    ctx.f1 = Frsp(ctx.f1);
    ctx.f13 = Lfs(base, ctx.r31 + axle + 52);
    ctx.f12 = Lfs(base, ctx.r31 + axle + 88);
    ctx.f0 = Fnmsubs(ctx.f1, ctx.f13, ctx.f12);  // fnmsubs f0,f1,f13,f12
    Stfs(base, ctx.r31 + axle + 88, ctx.f0);
}

// sin, cos and the camber rotation of the angle in f29 for the wheel block at
// r31 + wheel; then, for the left wheel, its position and contact z mirrored.
void WheelCamber(PPCContext& ctx, uint8_t* base, int32_t wheel, bool mirror, uint32_t return_base) {
    ctx.f1 = ctx.f29;
    Call(ctx, base, sub_825A88A0, return_base);
    ctx.f0 = Frsp(ctx.f1);
    Stfs(base, ctx.r31 + wheel + 36, ctx.f0);
    ctx.f1 = ctx.f29;
    Call(ctx, base, sub_825A8978, return_base + 12);
    ctx.f0 = Frsp(ctx.f1);
    Stfs(base, ctx.r31 + wheel + 40, ctx.f0);
    ctx.f1 = ctx.f29;
    ctx.r11 = kAxisHigh;
    ctx.r4 = ctx.r11 + kAxisLow;
    ctx.r3 = ctx.r31 + wheel + 48;
    Call(ctx, base, sub_82293E68, return_base + 32);
    if (!mirror) return;
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kMirror);
    ctx.f13 = Lfs(base, ctx.r31 + wheel + 8);
    ctx.f13 = Fmuls(ctx.f13, ctx.f0);
    Stfs(base, ctx.r31 + wheel + 8, ctx.f13);
    ctx.f13 = Lfs(base, ctx.r31 + wheel + 24);
    ctx.f13 = Fmuls(ctx.f13, ctx.f0);
    Stfs(base, ctx.r31 + wheel + 24, ctx.f13);
}

// The two wheels of an axle: right (r31 + right) copies the axle's centre
// and contact point, left (r31 + left) copies the right's, then both get
// their camber values, the left one of the angle and the right of its negation.
void AxleWheels(PPCContext& ctx, uint8_t* base, int32_t axle, int32_t left, int32_t right, uint32_t return_base) {
    ctx.r4 = ctx.r31 + axle + 0;
    ctx.r3 = ctx.r31 + right + 0;
    Call(ctx, base, sub_822940E0, return_base);
    ctx.r4 = ctx.r31 + right + 0;
    ctx.r3 = ctx.r31 + left + 0;
    Call(ctx, base, sub_822940E0, return_base + 12);
    ctx.r4 = ctx.r31 + axle + 80;
    ctx.r3 = ctx.r31 + right + 16;
    Call(ctx, base, sub_822940E0, return_base + 24);
    ctx.r4 = ctx.r31 + right + 16;
    ctx.r3 = ctx.r31 + left + 16;
    Call(ctx, base, sub_822940E0, return_base + 36);
    ctx.f29 = Lfs(base, ctx.r31 + axle + 204);
    WheelCamber(ctx, base, left, true, return_base + 48);
    ctx.f29 = Fneg(Lfs(base, ctx.r31 + axle + 204));
    WheelCamber(ctx, base, right, false, return_base + 140);
}

// The droop limit at r31 + axle + 124 held in [-(static load / spring rate), K34].
void ClampDroop(PPCContext& ctx, uint8_t* base, int32_t axle) {
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r31 + axle + 128);
    ctx.f13 = Lfs(base, ctx.r31 + axle + 104);
    ctx.f0 = Fdivs(ctx.f0, ctx.f13);
    ctx.f0 = Fneg(ctx.f0);
    ctx.f13 = Lfs(base, ctx.r31 + axle + 124);
    ctx.f12 = Lfs(base, ctx.r11 + kZero);
    if (ctx.f13 < ctx.f0) {  // fcmpu cr6,f13,f0; bge
        Stfs(base, ctx.r31 + axle + 124, ctx.f0);
    } else if (ctx.f13 > ctx.f12) {  // fcmpu cr6,f13,f12; ble: a NaN is stored again
        Stfs(base, ctx.r31 + axle + 124, ctx.f12);
    } else {
        Stfs(base, ctx.r31 + axle + 124, ctx.f13);
    }
}

}  // namespace

// sub_820AF1C0 CarData::SetUpChassis(r3 car data): the wheels' contact points
// and geometry, centre of mass, mass and inertia, axle distances and load
// shares, roll geometry, effective masses measured on a temporary body,
// suspension constants, drag areas and the shift reciprocals.
PPC_FUNC_IMPL(__imp__sub_820AF1C0) {
    EnterScalar(ctx);
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_F64(ctx.r1 - 32, ctx.f31);
    PPC_STORE_F64(ctx.r1 - 40, ctx.f30);
    PPC_STORE_F64(ctx.r1 - 48, ctx.f29);
    PPC_STORE_F64(ctx.r1 - 56, ctx.f28);
    PPC_STORE_F64(ctx.r1 - 64, ctx.f27);
    PPC_STORE_F64(ctx.r1 - 72, ctx.f26);
    PPC_STORE_F64(ctx.r1 - 80, ctx.f25);
    PPC_STORE_F64(ctx.r1 - 88, ctx.f24);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - kFrameSize;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;

    // Wheel radii left at the zero word take the default.
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    ctx.f13 = Lfs(base, ctx.r31 + kFront + 52);
    if (ctx.f13 == ctx.f0) {  // fcmpu cr6,f13,f0; bne
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kRadiusDefault);
        PPC_STORE_U32(ctx.r31 + kFront + 52, ctx.r10);
    }
    ctx.f13 = Lfs(base, ctx.r31 + kRear + 52);
    if (ctx.f13 == ctx.f0) {
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kRadiusDefault);
        PPC_STORE_U32(ctx.r31 + kRear + 52, ctx.r10);
    }

    ContactPoint(ctx, base, kFront, false, 0x820AF208);
    ContactPoint(ctx, base, kRear, true, 0x820AF2A0);
    AxleWheels(ctx, base, kFront, Wheel(0), Wheel(1), 0x820AF360);
    AxleWheels(ctx, base, kRear, Wheel(2), Wheel(3), 0x820AF4C0);

    // Centre of mass: the four contact points' mean, offset.
    ctx.r4 = ctx.r31 + Wheel(0) + 16;
    ctx.r3 = ctx.r31 + 112;
    Call(ctx, base, sub_822940E0, 0x820AF620);
    for (int32_t w = 1; w < 4; ++w) {
        ctx.r4 = ctx.r31 + Wheel(w) + 16;
        ctx.r3 = ctx.r31 + 112;
        Call(ctx, base, sub_82294320, 0x820AF620 + 12 * w);
    }
    ctx.r11 = kConstantsHigh;
    ctx.f1 = Lfs(base, ctx.r11 + kQuarter);
    ctx.r3 = ctx.r31 + 112;
    Call(ctx, base, sub_82294340, 0x820AF660);
    ctx.r4 = ctx.r31 + 80;
    ctx.r3 = ctx.r31 + 112;
    Call(ctx, base, sub_82294320, 0x820AF66C);

    // Mass, lever arms, tracks and inertia (f31 M, f30 a, f29 b, f28 L).
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r31 + kFront + 64);
    ctx.f13 = Lfs(base, ctx.r31 + kRear + 64);
    ctx.f0 = Fadds(ctx.f0, ctx.f13);
    ctx.f13 = Lfs(base, ctx.r11 + kForceScale);
    ctx.f12 = Lfs(base, ctx.r31 + 0);
    ctx.f31 = Fmadds(ctx.f0, ctx.f13, ctx.f12);
    ctx.f0 = Lfs(base, ctx.r31 + 112);
    ctx.f13 = Lfs(base, ctx.r31 + kFront + 0);
    ctx.f12 = Lfs(base, ctx.r31 + kRear + 0);
    ctx.f30 = Fsubs(ctx.f13, ctx.f0);
    ctx.f29 = Fsubs(ctx.f12, ctx.f0);
    ctx.f28 = Fsubs(ctx.f13, ctx.f12);
    ctx.f0 = Lfs(base, ctx.r31 + Wheel(0) + 24);
    ctx.f13 = Lfs(base, ctx.r31 + Wheel(1) + 24);
    ctx.f0 = Fabs(Fsubs(ctx.f0, ctx.f13));
    ctx.f13 = Lfs(base, ctx.r31 + Wheel(2) + 24);
    ctx.f12 = Lfs(base, ctx.r31 + Wheel(3) + 24);
    ctx.f13 = Fabs(Fsubs(ctx.f13, ctx.f12));
    ctx.f12 = Lfs(base, ctx.r11 + kHalf);
    ctx.f11 = Lfs(base, ctx.r11 + kOtherHalf);
    Stfs(base, ctx.r31 + Wheel(0) + 32, Fmuls(ctx.f0, ctx.f12));
    Stfs(base, ctx.r31 + Wheel(1) + 32, Fmuls(ctx.f0, ctx.f11));
    Stfs(base, ctx.r31 + Wheel(3) + 32, Fmuls(ctx.f13, ctx.f11));
    Stfs(base, ctx.r31 + Wheel(2) + 32, Fmuls(ctx.f13, ctx.f12));
    ctx.f0 = Lfs(base, ctx.r11 + kInertiaScale);
    ctx.f13 = Lfs(base, ctx.r31 + 32);
    ctx.f13 = Fmuls(ctx.f31, ctx.f13);
    Stfs(base, ctx.r31 + 64, Fmuls(ctx.f13, ctx.f0));
    ctx.f13 = Lfs(base, ctx.r31 + 36);
    ctx.f13 = Fmuls(ctx.f13, ctx.f31);
    Stfs(base, ctx.r31 + 68, Fmuls(ctx.f0, ctx.f13));
    ctx.f13 = Lfs(base, ctx.r31 + 40);
    ctx.f13 = Fmuls(ctx.f13, ctx.f31);
    Stfs(base, ctx.r31 + 72, Fmuls(ctx.f0, ctx.f13));
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    ctx.f13 = Lfs(base, ctx.r11 + kLeverGuard);
    if (ctx.f29 == ctx.f0) ctx.f29 = ctx.f13;  // fcmpu cr6,f29,f0; bne; fmr f29,f13
    if (ctx.f30 == ctx.f0) ctx.f30 = ctx.f13;
    if (ctx.f28 == ctx.f0) ctx.f28 = ctx.f13;

    // Distances, load shares, brake factors (f27 q, f26 |b q|, f25 |q a|).
    ctx.f0 = Lfs(base, ctx.r11 + kOne);
    ctx.f27 = Fdivs(ctx.f0, ctx.f28);
    Stfs(base, ctx.r31 + kRear + 216, ctx.f29);
    Stfs(base, ctx.r31 + kFront + 216, ctx.f30);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 148);
    PPC_STORE_U32(ctx.r31 + 272, ctx.r10);
    ctx.f13 = Fmuls(ctx.f29, ctx.f27);
    Stfs(base, ctx.r31 + kFront + 232, ctx.f13);
    ctx.f12 = Fmuls(ctx.f27, ctx.f30);
    Stfs(base, ctx.r31 + kRear + 232, ctx.f12);
    ctx.f26 = Fabs(ctx.f13);
    ctx.f25 = Fabs(ctx.f12);
    ctx.f11 = Lfs(base, ctx.r11 + kForceScale);
    ctx.f10 = Lfs(base, ctx.r31 + 312);
    ctx.f9 = Lfs(base, ctx.r31 + 132);
    ctx.f8 = Fmuls(ctx.f10, ctx.f11);
    Stfs(base, ctx.r31 + 264, Fmuls(ctx.f9, ctx.f8));
    ctx.f10 = Fsubs(ctx.f0, ctx.f10);
    ctx.f10 = Fmuls(ctx.f10, ctx.f11);
    ctx.f9 = Lfs(base, ctx.r31 + 136);
    Stfs(base, ctx.r31 + 268, Fmuls(ctx.f9, ctx.f10));
    ctx.f10 = Lfs(base, ctx.r11 + kStaticLoadScale);
    ctx.f9 = Fmuls(ctx.f26, ctx.f31);
    Stfs(base, ctx.r31 + kFront + 220, Fmuls(ctx.f10, ctx.f9));
    ctx.f9 = Fmuls(ctx.f25, ctx.f31);
    Stfs(base, ctx.r31 + kRear + 220, Fmuls(ctx.f10, ctx.f9));

    // Roll geometry: A and B, B normalised, D = (A . B) B - A.
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.f13 = Lfs(base, ctx.r11 + kHalf);
    ctx.f12 = Lfs(base, ctx.r31 + 80);
    ctx.f13 = Fmsubs(ctx.f28, ctx.f13, ctx.f12);
    Stfs(base, ctx.r1 + kRollA + 0, ctx.f13);
    ctx.f12 = Lfs(base, ctx.r31 + 84);
    ctx.f11 = Lfs(base, ctx.r31 + kFront + 256);
    Stfs(base, ctx.r1 + kRollA + 4, Fsubs(ctx.f12, ctx.f11));
    PPC_STORE_U32(ctx.r1 + kRollA + 8, ctx.r10);
    PPC_STORE_U32(ctx.r1 + kRollA + 12, ctx.r10);
    Stfs(base, ctx.r1 + kRollB + 0, ctx.f28);
    ctx.f10 = Lfs(base, ctx.r31 + kRear + 256);
    Stfs(base, ctx.r1 + kRollB + 4, Fsubs(ctx.f10, ctx.f11));
    PPC_STORE_U32(ctx.r1 + kRollB + 8, ctx.r10);
    PPC_STORE_U32(ctx.r1 + kRollB + 12, ctx.r10);
    ctx.r3 = ctx.r1 + kRollB;
    Call(ctx, base, sub_82294298, 0x820AF7E4);
    ctx.r4 = ctx.r1 + kRollB;
    ctx.r3 = ctx.r1 + kRollA;
    Call(ctx, base, sub_82294608, 0x820AF7F0);
    ctx.r5 = ctx.r1 + kRollB;
    ctx.r3 = ctx.r1 + kRollP;
    Call(ctx, base, sub_82294470, 0x820AF7FC);
    ctx.r5 = ctx.r1 + kRollA;
    ctx.r4 = ctx.r1 + kRollP;
    ctx.r3 = ctx.r1 + kRollD;
    Call(ctx, base, sub_822942E0, 0x820AF80C);
    ctx.r10 = PPC_LOAD_U32(ctx.r1 + kRollD + 0);
    PPC_STORE_U32(ctx.r31 + 16, ctx.r10);
    ctx.f0 = Lfs(base, ctx.r1 + kRollD + 4);
    Stfs(base, ctx.r31 + 20, Fneg(ctx.f0));
    ctx.r4 = ctx.r31 + 112;
    ctx.r3 = ctx.r31 + 96;
    Call(ctx, base, sub_822940E0, 0x820AF828);
    ctx.f0 = Lfs(base, ctx.r31 + kFront + 256);
    ctx.f13 = Lfs(base, ctx.r31 + kRear + 256);
    ctx.f12 = Lfs(base, ctx.r31 + 84);
    ctx.f0 = Fmuls(ctx.f0, ctx.f26);
    ctx.f0 = Fmadds(ctx.f25, ctx.f13, ctx.f0);
    Stfs(base, ctx.r31 + 24, Fsubs(ctx.f12, ctx.f0));

    // The temporary body with the car's mass, inertia and centre of mass.
    ctx.r30 = ctx.r1 + kBody;
    ctx.r3 = ctx.r30;
    Call(ctx, base, sub_820B7928, 0x820AF850);
    ctx.r3 = ctx.r30;
    Call(ctx, base, sub_820B77D0, 0x820AF858);
    ctx.f1 = Lfs(base, ctx.r31 + 0);
    ctx.r3 = ctx.r30;
    Call(ctx, base, sub_820B6698, 0x820AF864);
    ctx.r4 = ctx.r31 + 64;
    ctx.r3 = ctx.r30;
    Call(ctx, base, sub_820B7280, 0x820AF870);
    ctx.r4 = ctx.r31 + 96;
    ctx.r3 = ctx.r30;
    Call(ctx, base, sub_820B67E0, 0x820AF87C);

    // Effective masses below each axle, and the vertical ones (f24 mF, f1 mR).
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + kFront + 0);
    PPC_STORE_U32(ctx.r1 + kPoint + 0, ctx.r9);
    PPC_STORE_U32(ctx.r1 + kPoint + 4, ctx.r10);
    PPC_STORE_U32(ctx.r1 + kPoint + 8, ctx.r10);
    ctx.r5 = ctx.r1 + kPoint;
    ctx.r4 = ctx.r31 + kFront + 240;
    ctx.r3 = ctx.r30;
    Call(ctx, base, sub_820B6A38, 0x820AF8A4);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + kRear + 0);
    PPC_STORE_U32(ctx.r1 + kPoint + 0, ctx.r9);
    PPC_STORE_U32(ctx.r1 + kPoint + 4, ctx.r10);
    PPC_STORE_U32(ctx.r1 + kPoint + 8, ctx.r10);
    ctx.r5 = ctx.r1 + kPoint;
    ctx.r4 = ctx.r31 + kRear + 240;
    ctx.r3 = ctx.r30;
    Call(ctx, base, sub_820B6A38, 0x820AF8CC);
    ctx.r5 = ctx.r31 + kFront + 0;
    ctx.r4 = ctx.r1 + kMasses;
    ctx.r3 = ctx.r30;
    Call(ctx, base, sub_820B6A38, 0x820AF8DC);
    ctx.f24 = Lfs(base, ctx.r1 + kMasses + 4);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + kRear + 0);
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + kFront + 4);
    ctx.r8 = PPC_LOAD_U32(ctx.r31 + kRear + 8);
    PPC_STORE_U32(ctx.r1 + kPoint + 0, ctx.r10);
    PPC_STORE_U32(ctx.r1 + kPoint + 4, ctx.r9);
    PPC_STORE_U32(ctx.r1 + kPoint + 8, ctx.r8);
    ctx.r5 = ctx.r1 + kPoint;
    ctx.r4 = ctx.r1 + kMasses;
    ctx.r3 = ctx.r30;
    Call(ctx, base, sub_820B6A38, 0x820AF904);
    ctx.f25 = Lfs(base, ctx.r1 + kMasses + 4);

    // Suspension masses, loads, springs, dampers and anti-roll stiffness.
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kOne);
    Stfs(base, ctx.r31 + kFront + 96, ctx.f24);
    Stfs(base, ctx.r31 + kFront + 100, Fdivs(ctx.f0, ctx.f24));
    Stfs(base, ctx.r31 + kRear + 96, ctx.f25);
    Stfs(base, ctx.r31 + kRear + 100, Fdivs(ctx.f0, ctx.f25));
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + kFront + 220);
    PPC_STORE_U32(ctx.r31 + kFront + 128, ctx.r10);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + kRear + 220);
    PPC_STORE_U32(ctx.r31 + kRear + 128, ctx.r10);
    ctx.f31 = Lfs(base, ctx.r11 + kSpringScale);
    ctx.f30 = Lfs(base, ctx.r11 + kDampingScale);
    ctx.f13 = Lfs(base, ctx.r31 + 1720);
    ctx.f13 = Fmuls(ctx.f13, ctx.f31);
    Stfs(base, ctx.r31 + kFront + 104, ctx.f13);
    ctx.f13 = Fmuls(ctx.f24, ctx.f13);
    ctx.f1 = Fmuls(ctx.f13, ctx.f30);
    Call(ctx, base, sub_82293590, 0x820AF96C);
    ctx.f29 = Frsp(ctx.f1);
    ctx.f28 = Lfs(base, ctx.r31 + 1740);
    ctx.f28 = Fmuls(ctx.f28, ctx.f31);
    Stfs(base, ctx.r31 + kRear + 104, ctx.f28);
    ctx.f0 = Lfs(base, ctx.r31 + 1724);
    Stfs(base, ctx.r31 + kFront + 112, Fmuls(ctx.f29, ctx.f0));
    ctx.f0 = Lfs(base, ctx.r31 + 1728);
    Stfs(base, ctx.r31 + kFront + 116, Fmuls(ctx.f29, ctx.f0));
    ctx.f0 = Lfs(base, ctx.r31 + 1732);
    Stfs(base, ctx.r31 + kFront + 132, Fmuls(ctx.f31, ctx.f0));
    ctx.f13 = Fmuls(ctx.f28, ctx.f25);
    ctx.f1 = Fmuls(ctx.f13, ctx.f30);
    Call(ctx, base, sub_82293590, 0x820AF9B0);
    ctx.f29 = Frsp(ctx.f1);
    ctx.f0 = Lfs(base, ctx.r31 + 1752);
    Stfs(base, ctx.r31 + kRear + 132, Fmuls(ctx.f0, ctx.f31));
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + kFront + 104);
    PPC_STORE_U32(ctx.r31 + kFront + 108, ctx.r10);
    ctx.f0 = Lfs(base, ctx.r31 + 1744);
    Stfs(base, ctx.r31 + kRear + 112, Fmuls(ctx.f29, ctx.f0));
    ctx.f0 = Lfs(base, ctx.r31 + 1748);
    Stfs(base, ctx.r31 + kRear + 116, Fmuls(ctx.f29, ctx.f0));
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + kRear + 104);
    PPC_STORE_U32(ctx.r31 + kRear + 108, ctx.r10);
    ClampDroop(ctx, base, kFront);
    ClampDroop(ctx, base, kRear);
    ctx.f0 = Lfs(base, ctx.r31 + 84);
    ctx.f13 = Lfs(base, ctx.r31 + kFront + 256);
    Stfs(base, ctx.r31 + kFront + 136, Fsubs(ctx.f13, ctx.f0));
    ctx.f13 = Lfs(base, ctx.r31 + kRear + 256);
    Stfs(base, ctx.r31 + kRear + 136, Fsubs(ctx.f13, ctx.f0));
    ctx.f0 = Lfs(base, ctx.r31 + 132);
    ctx.f13 = Lfs(base, ctx.r31 + 136);
    ctx.f0 = Fadds(ctx.f0, ctx.f13);
    ctx.f13 = Lfs(base, ctx.r31 + 0);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    ctx.f13 = Lfs(base, ctx.r11 + kQuarter);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    ctx.f13 = Lfs(base, ctx.r31 + kFront + 128);
    ctx.f12 = Lfs(base, ctx.r11 + kForceScale);
    ctx.f13 = Fmuls(ctx.f13, ctx.f12);
    Stfs(base, ctx.r31 + 152, Fdivs(ctx.f13, ctx.f0));

    // Drag areas: a stored factor scales the dimensions' area.
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    ctx.f13 = Lfs(base, ctx.r31 + 52);  // dimensions.y
    ctx.f12 = Lfs(base, ctx.r31 + 1800);
    ctx.f11 = Lfs(base, ctx.r31 + 56);  // dimensions.z
    if (ctx.f12 != ctx.f0) {  // fcmpu cr6,f12,f0; beq: a NaN takes this side
        ctx.f12 = Fmuls(ctx.f12, ctx.f11);
        ctx.f12 = Fmuls(ctx.f12, ctx.f13);
    } else {
        ctx.f12 = Fmuls(ctx.f11, ctx.f13);
    }
    Stfs(base, ctx.r31 + 1800, ctx.f12);
    ctx.f12 = Lfs(base, ctx.r31 + 1804);
    ctx.f11 = Lfs(base, ctx.r31 + 48);  // dimensions.x
    if (ctx.f12 != ctx.f0) {
        ctx.f12 = Fmuls(ctx.f11, ctx.f12);
        ctx.f12 = Fmuls(ctx.f12, ctx.f13);
    } else {
        ctx.f12 = Fmuls(ctx.f11, ctx.f13);
    }
    Stfs(base, ctx.r31 + 1804, ctx.f12);

    // The shift durations' reciprocals.
    ctx.f0 = Lfs(base, ctx.r11 + kOne);
    ctx.r10 = ctx.r31 + 1632;
    ctx.ctr = 9;
    do {
        ctx.f13 = Lfs(base, ctx.r10);
        Stfs(base, ctx.r10 + 36, Fdivs(ctx.f0, ctx.f13));
        ctx.r10 = ctx.r10 + 4;
    } while (--ctx.ctr != 0);

    ctx.r3 = ctx.r30;
    Call(ctx, base, sub_82106540, 0x820AFA68);
    ctx.r1 = caller_r1;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.f31 = PPC_LOAD_F64(ctx.r1 - 32);
    ctx.f30 = PPC_LOAD_F64(ctx.r1 - 40);
    ctx.f29 = PPC_LOAD_F64(ctx.r1 - 48);
    ctx.f28 = PPC_LOAD_F64(ctx.r1 - 56);
    ctx.f27 = PPC_LOAD_F64(ctx.r1 - 64);
    ctx.f26 = PPC_LOAD_F64(ctx.r1 - 72);
    ctx.f25 = PPC_LOAD_F64(ctx.r1 - 80);
    ctx.f24 = PPC_LOAD_F64(ctx.r1 - 88);
}
