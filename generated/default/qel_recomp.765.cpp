// Translated functions: the vector and quaternion operations of the solver
// nodes. The largest axis of a vector, the parallel test of two directions,
// the quaternion of an axis and an angle (the half angle wrapped into half a
// turn either side of zero, its sine and cosine by the title's series), the
// shortest rotation between two vectors (a half turn about a perpendicular
// axis for opposite ones), the twist about an axis that turns a reference
// onto a goal, and the aim rotations whose x or z axis points along a
// direction. Scalar code, but for the series, which runs in the vector unit.
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/skeleton.h"
#include "skeleton_steps.h"

namespace sk = skeleton;
namespace calls = skeleton::solver_calls;

using namespace ppc_ops;
using game_core::Call;
using skeleton_steps::Dot3;
using skeleton_steps::Normalise;
using skeleton_steps::WrapAngle;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

double K(uint8_t* base, uint32_t address) { return Lfs(base, address); }

void StoreQuaternion(uint8_t* base, uint32_t out, double x, double y, double z, double w) {
    Stfs(base, out + 0, x);
    Stfs(base, out + 4, y);
    Stfs(base, out + 8, z);
    Stfs(base, out + 12, w);
}

void StoreIdentityQuaternion(uint8_t* base, uint32_t out) {
    const uint32_t z = PPC_LOAD_U32(sk::kZeroWord), one = PPC_LOAD_U32(sk::kOneWord);
    PPC_STORE_U32(out + 0, z);
    PPC_STORE_U32(out + 4, z);
    PPC_STORE_U32(out + 8, z);
    PPC_STORE_U32(out + 12, one);
}

// x clamped to [C_lo, c1]: fcmpu x,C_lo; bge; fmr; fcmpu x,c1; ble; fmr.
double ClampCosine(uint8_t* base, double x) {
    if (x < K(base, sk::kCosineLow)) x = K(base, sk::kCosineLow);
    if (x > K(base, sk::kOneWord)) x = K(base, sk::kOneWord);
    return x;
}

// The series of a wrapped x in the vector unit: the powers (1, x, x^2, x^3)
// squared, times x, times x^8 and again, dotted with S0..S2 and C0..C2; then
// in scalar code s = S0. + (S1. + S2.) and c = (C2. + C1.) + C0.
void SineCosine(PPCContext& ctx, uint8_t* base, double x, double& s, double& c) {
    ctx.f11 = x;
    ctx.f10 = Fmuls(ctx.f11, ctx.f11);
    ctx.f9 = Fmuls(ctx.f10, ctx.f11);
    VSetWord(ctx.v[0], 0, PPC_LOAD_U32(sk::kOneWord));
    VSetLane(ctx.v[0], 1, static_cast<float>(ctx.f11));
    VSetLane(ctx.v[0], 2, static_cast<float>(ctx.f10));
    VSetLane(ctx.v[0], 3, static_cast<float>(ctx.f9));
    for (int g = 0; g < 3; ++g) {
        PPC_LOAD_V128(ctx.v[10 + g], sk::kSineSeries + 16 * g);
        PPC_LOAD_V128(ctx.v[13 + g], sk::kCosineSeries + 16 * g);
    }
    const float r = static_cast<float>(ctx.f11), r2 = static_cast<float>(ctx.f10);
    EnterVector(ctx);
    for (int k = 0; k < 4; ++k) {
        VSetLane(ctx.v[1], k, VMul(VLane(ctx.v[0], k), VLane(ctx.v[0], k)));  // 1, x^2, x^4, x^6
        VSetLane(ctx.v[2], k, VMul(r, VLane(ctx.v[1], k)));                   // x, x^3, x^5, x^7
    }
    const float q = VMul(VLane(ctx.v[1], 3), r2);  // x^8
    for (int k = 0; k < 4; ++k) {
        VSetLane(ctx.v[3], k, VMul(VLane(ctx.v[1], k), q));
        VSetLane(ctx.v[4], k, VMul(VLane(ctx.v[2], k), q));
    }
    for (int k = 0; k < 4; ++k) {
        VSetLane(ctx.v[5], k, VMul(VLane(ctx.v[3], k), q));
        VSetLane(ctx.v[6], k, VMul(q, VLane(ctx.v[4], k)));
    }
    Vmsum4fp(ctx.v[20], ctx.v[13], ctx.v[1]);
    Vmsum4fp(ctx.v[21], ctx.v[14], ctx.v[3]);
    Vmsum4fp(ctx.v[22], ctx.v[15], ctx.v[5]);
    Vmsum4fp(ctx.v[23], ctx.v[10], ctx.v[2]);
    Vmsum4fp(ctx.v[24], ctx.v[11], ctx.v[4]);
    Vmsum4fp(ctx.v[25], ctx.v[12], ctx.v[6]);
    QEL_FP_FENCE();
    EnterScalar(ctx);
    s = Fadds(VLane(ctx.v[23], 0), Fadds(VLane(ctx.v[24], 0), VLane(ctx.v[25], 0)));
    c = Fadds(Fadds(VLane(ctx.v[22], 0), VLane(ctx.v[21], 0)), VLane(ctx.v[20], 0));
}

// The 16 words of the identity from the title's c0 and c1.
void StoreIdentity(uint8_t* base, uint32_t out) {
    const uint32_t z = PPC_LOAD_U32(sk::kZeroWord), one = PPC_LOAD_U32(sk::kOneWord);
    for (uint32_t k = 0; k < 16; ++k) PPC_STORE_U32(out + 4 * k, k % 5 == 0 ? one : z);
}

// Row 3 of out = (c0, c0, c0, c1).
void StoreOriginRow(uint8_t* base, uint32_t out) {
    const uint32_t z = PPC_LOAD_U32(sk::kZeroWord), one = PPC_LOAD_U32(sk::kOneWord);
    PPC_STORE_U32(out + 48, z);
    PPC_STORE_U32(out + 52, z);
    PPC_STORE_U32(out + 56, z);
    PPC_STORE_U32(out + 60, one);
}

constexpr uint32_t kAimFrame = 112;
constexpr uint32_t kAimPitchSlot = 80, kAimYawSlot = 84;

// The two aims: pitch = atan2(d[pitch_y], sqrt(d[a]^2 + d[b]^2)) (one fused
// step d[a] d[a] + d[b]^2), yaw = atan2(d[yaw_y], d[yaw_x]), both rounded to
// single; out = identity x first(-pitch) x second(yaw), row 3 the origin.
struct AimShape {
    uint32_t a, b, pitch_y, yaw_y, yaw_x;
    PPCFunc* first;
    PPCFunc* second;
    uint32_t pitch_call, yaw_call, first_call, second_call;
};

void Aim(PPCContext& ctx, uint8_t* base, const AimShape& shape) {
    guest_frames::Open(ctx, base, kAimFrame, 2);
    ctx.r31 = Low(ctx.r4);  // out
    ctx.r30 = Low(ctx.r5);  // d
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, Low(ctx.r30) + shape.b);
    ctx.f0 = Fmuls(ctx.f0, ctx.f0);
    ctx.f13 = Lfs(base, Low(ctx.r30) + shape.a);
    ctx.f0 = Fmadds(ctx.f13, ctx.f13, ctx.f0);
    ctx.f2 = Fsqrts(ctx.f0);
    ctx.f1 = Lfs(base, Low(ctx.r30) + shape.pitch_y);
    Call(ctx, base, &sub_825A8770, shape.pitch_call);  // atan2
    EnterScalar(ctx);
    ctx.f0 = Frsp(ctx.f1);
    Stfs(base, Low(ctx.r1) + kAimPitchSlot, Fneg(ctx.f0));
    ctx.f1 = Lfs(base, Low(ctx.r30) + shape.yaw_y);
    ctx.f2 = Lfs(base, Low(ctx.r30) + shape.yaw_x);
    Call(ctx, base, &sub_825A8770, shape.yaw_call);  // atan2
    EnterScalar(ctx);
    ctx.f0 = Frsp(ctx.f1);
    Stfs(base, Low(ctx.r1) + kAimYawSlot, ctx.f0);
    StoreIdentity(base, Low(ctx.r31));
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r31;
    ctx.r5 = Low(ctx.r1) + kAimPitchSlot;
    Call(ctx, base, shape.first, shape.first_call);
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r31;
    ctx.r5 = Low(ctx.r1) + kAimYawSlot;
    Call(ctx, base, shape.second, shape.second_call);
    StoreOriginRow(base, Low(ctx.r31));
    guest_frames::Close(ctx, base, kAimFrame, 2);
}

}  // namespace

// SkeletonBase::LargestAxis (0x8259A010): r3 = vector. r3 = 0, 1 or 2, the
// lane of largest magnitude; a tie goes to the later lane.
PPC_FUNC_IMPL(__imp__sub_8259A010) {
    EnterScalar(ctx);
    ctx.f0 = Fabs(Lfs(base, Low(ctx.r3) + 0));
    ctx.f13 = Fabs(Lfs(base, Low(ctx.r3) + 4));
    ctx.f12 = Fabs(Lfs(base, Low(ctx.r3) + 8));
    if (ctx.f0 > ctx.f13)
        ctx.r3 = ctx.f0 > ctx.f12 ? 0 : 2;
    else
        ctx.r3 = ctx.f13 > ctx.f12 ? 1 : 2;
}

// SkeletonBase::AreParallel (0x8259A058): r3 = a, r4 = b, f1 = tolerance.
// Both normalised, e their dot; r3 = 1 when | |e| - c1 | <= tolerance (taken
// as c1 - |e| for |e| <= c1, else |e| - c1), else 0 (a NaN gives 0).
PPC_FUNC_IMPL(__imp__sub_8259A058) {
    EnterScalar(ctx);
    double ax = Lfs(base, Low(ctx.r3) + 0), ay = Lfs(base, Low(ctx.r3) + 4), az = Lfs(base, Low(ctx.r3) + 8);
    double bx = Lfs(base, Low(ctx.r4) + 0), by = Lfs(base, Low(ctx.r4) + 4), bz = Lfs(base, Low(ctx.r4) + 8);
    Normalise(Dot3(base, Low(ctx.r3), Low(ctx.r3)), ax, ay, az);
    Normalise(Dot3(base, Low(ctx.r4), Low(ctx.r4)), bx, by, bz);
    ctx.f0 = Fmuls(ax, bx);
    ctx.f0 = Fmadds(ay, by, ctx.f0);
    ctx.f0 = Fmadds(az, bz, ctx.f0);
    ctx.f0 = Fabs(ctx.f0);
    ctx.f13 = K(base, sk::kOneWord);
    if (ctx.f0 <= ctx.f13)
        ctx.f0 = Fsubs(ctx.f13, ctx.f0);
    else
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);
    ctx.r3 = ctx.f0 <= ctx.f1 ? 1 : 0;
}

// SkeletonBase::QuaternionFromAxisAngle (0x8259A5D8): r3 = out, r4 = axis,
// f1 = angle. With L = |axis|^2 at or below epsilon, the identity (c0, c0,
// c0, c1). Else the axis normalised, the half angle wrapped, and out = (n s,
// c) with s and c the series' sine and cosine of it.
PPC_FUNC_IMPL(__imp__sub_8259A5D8) {
    EnterScalar(ctx);
    const uint32_t out = Low(ctx.r3), axis = Low(ctx.r4);
    double x = Lfs(base, axis + 0), y = Lfs(base, axis + 4), z = Lfs(base, axis + 8);
    ctx.f0 = Dot3(base, axis, axis);
    if (ctx.f0 <= K(base, sk::kEpsilon)) {
        StoreIdentityQuaternion(base, out);
        return;
    }
    Normalise(ctx.f0, x, y, z);
    ctx.f13 = Fmuls(ctx.f1, K(base, sk::kHalfAngle));
    ctx.f13 = WrapAngle(base, ctx.f13);
    double s, c;
    SineCosine(ctx, base, ctx.f13, s, c);
    StoreQuaternion(base, out, Fmuls(x, s), Fmuls(y, s), Fmuls(z, s), c);
}

namespace {
constexpr uint32_t kBetweenFrame = 144;
constexpr uint32_t kBetweenAxis = 80, kBetweenAngle = 96;
}  // namespace

// SkeletonBase::QuaternionBetween (0x8259A7F8): r3 = out, r4 = a, r5 = b.
// out = the identity; with m = |a| |b| not above epsilon in magnitude it
// stays. Else the angle is acos of the clamped cosine (the kernel with r4 =
// 1), the axis a x b; opposite vectors (an angle above 0 with |axis| below
// epsilon) turn about the perpendicular that LargestAxis(a) picks; out =
// QuaternionFromAxisAngle(axis, angle).
PPC_FUNC_IMPL(__imp__sub_8259A7F8) {
    guest_frames::Open(ctx, base, kBetweenFrame, 3);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r29 = Low(ctx.r5);
    EnterScalar(ctx);
    StoreIdentityQuaternion(base, Low(ctx.r31));
    ctx.f0 = Fsqrts(Dot3(base, Low(ctx.r30), Low(ctx.r30)));
    ctx.f13 = Fsqrts(Dot3(base, Low(ctx.r29), Low(ctx.r29)));
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    if (Fabs(ctx.f0) <= K(base, sk::kEpsilon)) {
        guest_frames::Close(ctx, base, kBetweenFrame, 3);
        return;
    }
    ctx.f1 = Fdivs(Dot3(base, Low(ctx.r30), Low(ctx.r29)), ctx.f0);
    ctx.f1 = ClampCosine(base, ctx.f1);
    ctx.r4 = 1;  // acos, not asin
    Call(ctx, base, &sub_825A7FB0, calls::kBetweenAcos);
    EnterScalar(ctx);
    ctx.f1 = Frsp(ctx.f1);
    Stfs(base, Low(ctx.r1) + kBetweenAngle, ctx.f1);
    const uint32_t a = Low(ctx.r30), b = Low(ctx.r29), axis = Low(ctx.r1) + kBetweenAxis;
    auto lane = [&](uint32_t v, uint32_t k) { return Lfs(base, v + 4 * k); };
    Stfs(base, axis + 0, Fmsubs(lane(a, 1), lane(b, 2), Fmuls(lane(a, 2), lane(b, 1))));
    Stfs(base, axis + 4, Fmsubs(lane(a, 2), lane(b, 0), Fmuls(lane(a, 0), lane(b, 2))));
    Stfs(base, axis + 8, Fmsubs(lane(a, 0), lane(b, 1), Fmuls(lane(a, 1), lane(b, 0))));
    PPC_STORE_U32(axis + 12, PPC_LOAD_U32(sk::kZeroWord));
    ctx.f0 = Fsqrts(Dot3(base, axis, axis));
    if (ctx.f1 > 0.0 && ctx.f0 < K(base, sk::kEpsilon)) {
        ctx.r3 = ctx.r30;
        Call(ctx, base, &sub_8259A010, calls::kBetweenLargestAxis);
        const uint32_t i = Low(ctx.r3), j = (i + 1) % 3, k = (i + 2) % 3;
        const uint32_t at = Low(ctx.r1) + kBetweenAxis;
        PPC_STORE_U32(at + 4 * i, PPC_LOAD_U32(Low(ctx.r30) + 4 * j) ^ 0x80000000u);  // fneg
        PPC_STORE_U32(at + 4 * j, PPC_LOAD_U32(Low(ctx.r30) + 4 * i));
        PPC_STORE_U32(at + 4 * k, PPC_LOAD_U32(sk::kZeroWord));
    }
    EnterScalar(ctx);
    ctx.f1 = Lfs(base, Low(ctx.r1) + kBetweenAngle);
    ctx.r3 = ctx.r31;
    ctx.r4 = Low(ctx.r1) + kBetweenAxis;
    Call(ctx, base, &sub_8259A5D8, calls::kBetweenAxisAngle);
    guest_frames::Close(ctx, base, kBetweenFrame, 3);
}

// SkeletonBase::AimNodeX (0x8259B088): r3 = skeleton, r4 = out, r5 = d. out
// = identity x Ry(-atan2(d.z, |d.xy|)) x Rz(atan2(d.y, d.x)): its x axis
// along d.
PPC_FUNC_IMPL(__imp__sub_8259B088) {
    Aim(ctx, base, {0, 4, 8, 4, 0, &sub_820A67F8, &sub_820A2D30, calls::kAimXPitch, calls::kAimXYaw,
                    calls::kAimXRotateY, calls::kAimXRotateZ});
}

// SkeletonBase::AimNode (0x8259B188): r3 = skeleton, r4 = out, r5 = d. out =
// identity x Rx(-atan2(d.y, |d.xz|)) x Ry(atan2(d.x, d.z)): its z axis along d.
PPC_FUNC_IMPL(__imp__sub_8259B188) {
    Aim(ctx, base, {0, 8, 4, 0, 8, &sub_820A65F0, &sub_820A67F8, calls::kAimPitch, calls::kAimYaw,
                    calls::kAimRotateX, calls::kAimRotateY});
}

namespace {
constexpr uint32_t kTwistFrame = 192;
constexpr uint32_t kTwistFirst = 80, kTwistSecond = 96, kTwistReference = 112, kTwistGoal = 128;
constexpr uint32_t kTwistAngle = 144;

// v - axis ((v . axis) / |axis|^2), the quotient as the dot times 1 / |axis|^2.
void Perpendicular(uint8_t* base, uint32_t out, uint32_t v, uint32_t axis, double reciprocal) {
    const double t = Fmuls(Dot3(base, v, axis), reciprocal);
    for (uint32_t k = 0; k < 12; k += 4) Stfs(base, out + k, Fnmsubs(Lfs(base, axis + k), t, Lfs(base, v + k)));
    PPC_STORE_U32(out + 12, PPC_LOAD_U32(sk::kZeroWord));
}
}  // namespace

// SkeletonBase::TwistAboutAxis (0x8259B288): r3 = out matrix, r4 = reference
// A, r5 = axis B, r6 = goal E, f1 = extra angle. q1 = the identity; with
// |B|^2 not 0 and E not parallel to B, A' and E' are A and E less their parts
// along B, g = A'.E' / (|E'| |A'|) + c1 (its sign dropped below c0), and q1 =
// QuaternionBetween(A', E') when g is at least the double at 0x8206CE70, else
// the half turn about B. q2 = the extra angle about B; out = the rotation of
// q1 q2, row 3 (c0, c0, c0, c1).
PPC_FUNC_IMPL(__imp__sub_8259B288) {
    guest_frames::Open(ctx, base, kTwistFrame, 4);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r29 = Low(ctx.r5);
    ctx.r28 = Low(ctx.r6);
    EnterScalar(ctx);
    Stfs(base, Low(ctx.r1) + kTwistAngle, ctx.f1);
    StoreIdentityQuaternion(base, Low(ctx.r1) + kTwistFirst);
    ctx.f0 = Dot3(base, Low(ctx.r29), Low(ctx.r29));
    if (ctx.f0 != 0.0) {
        ctx.r3 = ctx.r28;
        ctx.r4 = ctx.r29;
        ctx.f1 = K(base, sk::kEpsilon);
        Call(ctx, base, &sub_8259A058, calls::kTwistParallel);
        if (Low(ctx.r3) == 0) {
            EnterScalar(ctx);
            ctx.f13 = Fdivs(K(base, sk::kOneWord), Dot3(base, Low(ctx.r29), Low(ctx.r29)));
            const uint32_t reference = Low(ctx.r1) + kTwistReference, goal = Low(ctx.r1) + kTwistGoal;
            Perpendicular(base, reference, Low(ctx.r30), Low(ctx.r29), ctx.f13);
            Perpendicular(base, goal, Low(ctx.r28), Low(ctx.r29), ctx.f13);
            ctx.f12 = Fsqrts(Dot3(base, goal, goal));
            ctx.f11 = Fsqrts(Dot3(base, reference, reference));
            ctx.f0 = Fdivs(Dot3(base, reference, goal), Fmuls(ctx.f12, ctx.f11));
            ctx.f0 = Fadds(ctx.f0, K(base, sk::kOneWord));
            if (ctx.f0 < K(base, sk::kZeroWord)) ctx.f0 = Fneg(ctx.f0);
            if (ctx.f0 >= Lfd(base, sk::kTwistSpread)) {
                ctx.r3 = Low(ctx.r1) + kTwistFirst;
                ctx.r4 = reference;
                ctx.r5 = goal;
                Call(ctx, base, &sub_8259A7F8, calls::kTwistBetween);
            } else {
                ctx.r3 = Low(ctx.r1) + kTwistFirst;
                ctx.r4 = ctx.r29;
                ctx.f1 = K(base, sk::kHalfTurn);
                Call(ctx, base, &sub_8259A5D8, calls::kTwistHalfTurn);
            }
        }
    }
    EnterScalar(ctx);
    ctx.r3 = Low(ctx.r1) + kTwistSecond;
    ctx.r4 = ctx.r29;
    ctx.f1 = Lfs(base, Low(ctx.r1) + kTwistAngle);
    Call(ctx, base, &sub_8259A5D8, calls::kTwistAxisAngle);
    EnterScalar(ctx);
    const uint32_t p = Low(ctx.r1) + kTwistFirst, q = Low(ctx.r1) + kTwistSecond;
    const double x1 = Lfs(base, p), y1 = Lfs(base, p + 4), z1 = Lfs(base, p + 8), w1 = Lfs(base, p + 12);
    const double x2 = Lfs(base, q), y2 = Lfs(base, q + 4), z2 = Lfs(base, q + 8), w2 = Lfs(base, q + 12);
    // q1 q2: ((w1 v2 + v1 w2) + ...) - ..., and w1 w2 less the three products.
    const double x = Fsubs(Fadds(Fadds(Fmuls(w1, x2), Fmuls(x1, w2)), Fmuls(y1, z2)), Fmuls(z1, y2));
    const double y = Fsubs(Fadds(Fadds(Fmuls(w1, y2), Fmuls(y1, w2)), Fmuls(z1, x2)), Fmuls(x1, z2));
    const double z = Fsubs(Fadds(Fadds(Fmuls(w1, z2), Fmuls(z1, w2)), Fmuls(x1, y2)), Fmuls(y1, x2));
    const double w = Fsubs(Fsubs(Fsubs(Fmuls(w1, w2), Fmuls(x1, x2)), Fmuls(y1, y2)), Fmuls(z1, z2));
    const double one = K(base, sk::kOneWord);
    auto twice = [](double v) { return Fadds(v, v); };
    const double xx = Fmuls(x, x), yy = Fmuls(y, y), zz = Fmuls(z, z);
    const double xy = Fmuls(x, y), xz = Fmuls(x, z), yz = Fmuls(y, z);
    const double xw = Fmuls(x, w), yw = Fmuls(y, w), zw = Fmuls(z, w);
    const uint32_t out = Low(ctx.r31);
    const uint32_t zero = PPC_LOAD_U32(sk::kZeroWord);
    Stfs(base, out + 0, Fsubs(one, twice(Fadds(yy, zz))));
    Stfs(base, out + 4, twice(Fadds(xy, zw)));
    Stfs(base, out + 8, twice(Fsubs(xz, yw)));
    PPC_STORE_U32(out + 12, zero);
    Stfs(base, out + 16, twice(Fsubs(xy, zw)));
    Stfs(base, out + 20, Fsubs(one, twice(Fadds(xx, zz))));
    Stfs(base, out + 24, twice(Fadds(yz, xw)));
    PPC_STORE_U32(out + 28, zero);
    Stfs(base, out + 32, twice(Fadds(xz, yw)));
    Stfs(base, out + 36, twice(Fsubs(yz, xw)));
    Stfs(base, out + 40, Fsubs(one, twice(Fadds(xx, yy))));
    PPC_STORE_U32(out + 44, zero);
    StoreOriginRow(base, out);
    guest_frames::Close(ctx, base, kTwistFrame, 4);
}
