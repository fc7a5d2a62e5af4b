// Translated functions: the race cameras' target and lens helpers. The roll
// reset of both viewports, the zoom from a view angle, the quaternion's
// rotation of a vector and its matrix, the camera target's refresh from the
// followed car, the view reset that loads a view's mode vectors, and the two
// shifts of the eye or the target along the view's own axes.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "race_camera_steps.h"
#include "records/race_cameras.h"
#include "skeleton_steps.h"

namespace rc = race_cameras;
namespace k = race_cameras::k;
namespace fn = race_cameras::fn;
namespace tg = race_cameras::target;
namespace view = race_cameras::view;

using namespace ppc_ops;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }
constexpr int32_t L(uint32_t word) { return Low(word); }
static_assert(High(k::kOne) == 0x8200 && High(k::kZero) == 0x8200 && High(k::kHalf) == 0x8200 &&
              High(k::kTwo) == 0x8200 && High(k::kToRadians) == 0x8200 && High(k::kTargetLift) == 0x8200);
static_assert(High(rc::global::kViewportTable) == 0x826C);

// lfs of a title word through r11 (the constants' page).
double K(PPCContext& ctx, uint8_t* base, uint32_t word) { return Lfs(base, Low32(ctx.r11) + L(word)); }

// Frames.
constexpr uint32_t kClearRollsFrame = 96;
constexpr uint32_t kZoomFrame = 112;
constexpr uint32_t kTargetFrame = 160;
constexpr uint32_t kTargetCopy = 80;  // the wheel point's copy
constexpr uint32_t kResetFrame = 128;

// Return addresses.
constexpr uint32_t kAfterFirstRoll = fn::kClearRolls + 0x28;
constexpr uint32_t kAfterSecondRoll = fn::kClearRolls + 0x44;
constexpr uint32_t kAfterTan = fn::kZoomFromAngle + 0x8C;
constexpr uint32_t kAfterMatrixCopy = fn::kTargetUpdate + 0x68;
constexpr uint32_t kAfterBodyMatrix = fn::kTargetUpdate + 0x90;
constexpr uint32_t kAfterFirstWheel = fn::kTargetUpdate + 0xD8;
constexpr uint32_t kAfterSecondWheel = fn::kTargetUpdate + 0x104;
constexpr uint32_t kAfterQuatToMatrix = fn::kTargetUpdate + 0x1A0;
constexpr uint32_t kAfterIdentity = fn::kTargetUpdate + 0x1B0;
constexpr uint32_t kAfterTrackCopy = fn::kTargetUpdate + 0x1C0;
constexpr uint32_t kAfterTargetUpdate = fn::kResetView + 0x94;

// stw of a title word's bits at ea through r10.
void StoreK(PPCContext& ctx, uint8_t* base, uint64_t ea, uint32_t word) {
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + L(word));  // lwz r10,K(r11)
    PPC_STORE_U32(ea, Low32(ctx.r10));                 // stw r10,0(ea)
}

// The identity rows of a 4x4 matrix at m from K30 and K34.
void StoreIdentity(PPCContext& ctx, uint8_t* base, uint32_t m) {
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) StoreK(ctx, base, m + 16 * r + 4 * c, r == c ? k::kOne : k::kZero);
}

// The unit vector of (x, y, z) as the three-lane dot and the refined
// reciprocal square root make it; a zero vector stays zero.
void Unit(double& x, double& y, double& z) {
    double d = Fmuls(x, x);
    d = Fmadds(y, y, d);
    d = Fmadds(z, z, d);
    skeleton_steps::Normalise(d, x, y, z);
}

// a x b, each lane one product rounded and one fused multiply-subtract.
void Cross(double ax, double ay, double az, double bx, double by, double bz, double& cx, double& cy, double& cz) {
    cx = Fmsubs(ay, bz, Fmuls(az, by));
    cy = Fmsubs(az, bx, Fmuls(ax, bz));
    cz = Fmsubs(ax, by, Fmuls(ay, bx));
}

// The twins' body: the point at P + point (the eye or the target) moved
// along the view's right, up and forward axes by the offsets at r5 times
// the amount in f1, clamped to [K34, K30]. A leaf.
void OffsetPoint(PPCContext& ctx, uint8_t* base, uint32_t point) {
    EnterScalar(ctx);
    const uint32_t p = Low32(ctx.r3), o = Low32(ctx.r5);
    ctx.r11 = kConstantsHigh;                                   // lis r11,-32256
    ctx.f13 = K(ctx, base, k::kZero);                           // lfs f13,K34(r11)
    ctx.f12 = K(ctx, base, k::kOne);                            // lfs f12,K30(r11)
    if (ctx.f1 < ctx.f13) ctx.f1 = ctx.f13;                     // fcmpu f1,f13; bge; fmr f1,f13
    else if (ctx.f1 > ctx.f12) ctx.f1 = ctx.f12;                // fcmpu f1,f12; ble; fmr f1,f12
    // D = target - eye; F = unit(D).
    double fx = Fsubs(Lfs(base, p + view::kTarget + 0), Lfs(base, p + view::kEye + 0));
    double fy = Fsubs(Lfs(base, p + view::kTarget + 4), Lfs(base, p + view::kEye + 4));
    double fz = Fsubs(Lfs(base, p + view::kTarget + 8), Lfs(base, p + view::kEye + 8));
    // R = unit(D x W), W the world up (K34, K30, K34).
    double rx, ry, rz;
    Cross(fx, fy, fz, ctx.f13, ctx.f12, ctx.f13, rx, ry, rz);
    Unit(rx, ry, rz);
    // U = unit(R x D).
    double ux, uy, uz;
    Cross(rx, ry, rz, fx, fy, fz, ux, uy, uz);
    Unit(ux, uy, uz);
    Unit(fx, fy, fz);
    // point += R (o.x a), += U (o.y a), += F (o.z a).
    const double axes[3][3] = {{rx, ry, rz}, {ux, uy, uz}, {fx, fy, fz}};
    for (uint32_t a = 0; a < 3; ++a) {
        ctx.f0 = Fmuls(Lfs(base, o + 4 * a), ctx.f1);          // lfs; fmuls f0,f0,f1: o a
        for (uint32_t c = 0; c < 3; ++c) {
            const uint32_t ea = p + point + 4 * c;
            Stfs(base, ea, Fadds(Lfs(base, ea), Fmuls(axes[a][c], ctx.f0)));
        }
    }
}

}  // namespace

// sub_821524F0 RaceCameras::ClearRolls(): Viewport::SetRoll(viewport 0, K34),
// then Viewport::SetRoll(viewport 1, K34), the viewports read from the table
// whose pointer is at 0x826C2CE8 before each call.
PPC_FUNC_IMPL(__imp__sub_821524F0) {
    guest_frames::Open(ctx, base, kClearRollsFrame, 1);
    ctx.r31 = Lis(rc::global::kViewportTable);                           // lis r31,-32148
    ctx.r11 = kConstantsHigh;                                            // lis r11,-32256
    ctx.f1 = K(ctx, base, k::kZero);                                     // lfs f1,K34(r11)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + L(rc::global::kViewportTable));  // lwz r10,table(r31)
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r10) + rc::viewport_table::kViewport0);  // lwz r3,0(r10)
    Call(ctx, base, &sub_820AA2D0, kAfterFirstRoll);                     // Viewport::SetRoll
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f1 = K(ctx, base, k::kZero);
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + L(rc::global::kViewportTable));
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r10) + rc::viewport_table::kViewport1);  // lwz r3,4(r10)
    Call(ctx, base, &sub_820AA2D0, kAfterSecondRoll);
    guest_frames::Close(ctx, base, kClearRollsFrame, 1);
}

// sub_82152548 RaceCameras::ZoomFromAngle(f1 angle, f2 size) -> f1: u =
// (K(1BE4) a) K(2948); u wrapped by whole turns (skeleton_steps::WrapAngle:
// pi with u's sign added, times K(1FA4), truncated, u less that many K(1FA8)
// in one fused step); f1 = (frsp(tan(u')) n) K(1BE4).
PPC_FUNC_IMPL(__imp__sub_82152548) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kZoomFrame, 0, 1);
    ctx.f31 = ctx.f2;                                                    // fmr f31,f2: n
    ctx.r11 = kConstantsHigh;                                            // lis r11,-32256
    ctx.f0 = K(ctx, base, k::kHalf);                                     // lfs f0,K(1BE4)(r11)
    ctx.f13 = K(ctx, base, k::kToRadians);                               // lfs f13,K(2948)(r11)
    ctx.f0 = Fmuls(ctx.f0, ctx.f1);                                      // fmuls f0,f0,f1
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                     // fmuls f0,f0,f13: u
    ctx.f1 = skeleton_steps::WrapAngle(base, ctx.f0);                    // u'
    static_assert(skeleton::kTurnsPerRadian == k::kWrapScale && skeleton::kFullTurn == k::kWrapPeriod &&
                  skeleton::kPiBits == k::kPi);
    Call(ctx, base, &sub_825A8A50, kAfterTan);                           // tan
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Frsp(ctx.f1);                                               // frsp f0,f1
    ctx.f13 = K(ctx, base, k::kHalf);
    ctx.f0 = Fmuls(ctx.f0, ctx.f31);                                     // fmuls f0,f0,f31
    ctx.f1 = Fmuls(ctx.f0, ctx.f13);                                     // fmuls f1,f0,f13
    guest_frames::Close(ctx, base, kZoomFrame, 0, 1);
}

// sub_821525F8 RaceCameras::QuatRotate(r3 out, r4 q, r5 v): with q = (u, w),
// a = w w - u.u, b = K(21E8) (u.v), c = K(21E8) w: out = a v + b u + c (u x
// v) lane by lane, out.w := K30. A leaf; out may be v.
PPC_FUNC_IMPL(__imp__sub_821525F8) {
    EnterScalar(ctx);
    const uint32_t out = Low32(ctx.r3), q = Low32(ctx.r4), v = Low32(ctx.r5);
    ctx.r11 = kConstantsHigh;                                   // lis r11,-32256
    const double x = Lfs(base, q + 0), y = Lfs(base, q + 4), z = Lfs(base, q + 8), w = Lfs(base, q + 12);
    const double vx = Lfs(base, v + 0), vy = Lfs(base, v + 4), vz = Lfs(base, v + 8);
    ctx.f0 = Fmuls(x, x);                                       // fmuls f0,f13,f13
    ctx.f0 = Fmadds(y, y, ctx.f0);                              // fmadds f0,f12,f12,f0
    ctx.f0 = Fmadds(z, z, ctx.f0);                              // fmadds f0,f11,f11,f0: u.u
    ctx.f0 = Fmsubs(w, w, ctx.f0);                              // fmsubs f0,f10,f10,f0: a
    ctx.f9 = Fmuls(x, vx);                                      // u.v, x first
    ctx.f9 = Fmadds(y, vy, ctx.f9);
    ctx.f9 = Fmadds(z, vz, ctx.f9);
    ctx.f8 = K(ctx, base, k::kTwo);                             // lfs f8,K(21E8)(r11)
    ctx.f9 = Fmuls(ctx.f8, ctx.f9);                             // b
    ctx.f8 = Fmuls(ctx.f8, w);                                  // c
    double cx, cy, cz;
    Cross(x, y, z, vx, vy, vz, cx, cy, cz);
    Stfs(base, out + 0, Fmadds(ctx.f8, cx, Fmadds(ctx.f9, x, Fmuls(ctx.f0, vx))));
    Stfs(base, out + 4, Fmadds(ctx.f8, cy, Fmadds(ctx.f9, y, Fmuls(ctx.f0, vy))));
    Stfs(base, out + 8, Fmadds(ctx.f8, cz, Fmadds(ctx.f9, z, Fmuls(ctx.f0, vz))));
    StoreK(ctx, base, out + 12, k::kOne);
}

// sub_82152698 RaceCameras::QuatToMatrix(r3 out, q by value: r4 = (x, y), r5
// = (z, w)): the doublewords go to the argument area (r1 + 24, r1 + 32) and
// the lanes are loaded from there; s = K(21E8) / (x x + y y + z z + w w), xs
// = x s, ys = y s, zs = z s; rows 0 to 2 the images of the axes, row 3
// (K34, K34, K34, K30). A leaf.
PPC_FUNC_IMPL(__imp__sub_82152698) {
    EnterScalar(ctx);
    const uint32_t out = Low32(ctx.r3);
    PPC_STORE_U64(Low32(ctx.r1) + 24, ctx.r4);                  // std r4,24(r1)
    PPC_STORE_U64(Low32(ctx.r1) + 32, ctx.r5);                  // std r5,32(r1)
    const double x = Lfs(base, Low32(ctx.r1) + 24), y = Lfs(base, Low32(ctx.r1) + 28);
    const double z = Lfs(base, Low32(ctx.r1) + 32), w = Lfs(base, Low32(ctx.r1) + 36);
    ctx.r11 = kConstantsHigh;                                   // lis r11,-32256
    ctx.f0 = Fmuls(x, x);                                       // the four-lane dot, x first
    ctx.f0 = Fmadds(y, y, ctx.f0);
    ctx.f0 = Fmadds(z, z, ctx.f0);
    ctx.f0 = Fmadds(w, w, ctx.f0);
    // qel-fix: the title divides by the dot whatever it is, so a zero
    // quaternion gives an infinite scale and a NaN matrix, and every eye and
    // target placed by it after. A zero dot (either sign) gives the identity
    // rows.
    if (ctx.f0 == 0.0) {
        StoreIdentity(ctx, base, out);
        return;
    }
    ctx.f13 = Fdivs(K(ctx, base, k::kTwo), ctx.f0);             // s
    const double one = K(ctx, base, k::kOne);
    const double xs = Fmuls(x, ctx.f13), ys = Fmuls(y, ctx.f13), zs = Fmuls(z, ctx.f13);
    const double wxs = Fmuls(w, xs), wys = Fmuls(w, ys), wzs = Fmuls(w, zs);
    Stfs(base, out + 0, Fsubs(one, Fmadds(y, ys, Fmuls(z, zs))));   // 1 - (y ys + z zs)
    Stfs(base, out + 4, Fmadds(x, ys, wzs));                         // x ys + w zs
    Stfs(base, out + 8, Fmsubs(x, zs, wys));                         // x zs - w ys
    StoreK(ctx, base, out + 12, k::kZero);
    Stfs(base, out + 16, Fmsubs(x, ys, wzs));                        // x ys - w zs
    Stfs(base, out + 20, Fsubs(one, Fmadds(z, zs, Fmuls(x, xs))));  // 1 - (z zs + x xs)
    Stfs(base, out + 24, Fmadds(y, zs, wxs));                        // y zs + w xs
    StoreK(ctx, base, out + 28, k::kZero);
    Stfs(base, out + 32, Fmadds(x, zs, wys));                        // x zs + w ys
    Stfs(base, out + 36, Fmsubs(y, zs, wxs));                        // y zs - w xs
    Stfs(base, out + 40, Fsubs(one, Fmadds(x, xs, Fmuls(y, ys))));  // 1 - (x xs + y ys)
    StoreK(ctx, base, out + 44, k::kZero);
    StoreK(ctx, base, out + 48, k::kZero);
    StoreK(ctx, base, out + 52, k::kZero);
    StoreK(ctx, base, out + 56, k::kZero);
    StoreK(ctx, base, out + 60, k::kOne);
}

// sub_82153290 CameraTarget::Update(r3 target T, r4 vehicle V): nothing for
// V 0. The previous position, mid-point, matrix (Matrix::Copy) and
// quaternion take the current ones; the position is row 3 of the rigid
// body's matrix (RigidBody::Matrix), the mid-point K(1BE4) times the sum of
// the wheel points at V+1216 and V+1584 (each copied with Vec4::Copy), the
// quaternion the body's +80, the matrix the quaternion's (QuatToMatrix over
// the identity), the track position the vehicle's own (TrackPosition::Copy
// of Vehicle::Identity).
PPC_FUNC_IMPL(__imp__sub_82153290) {
    if (Low32(ctx.r4) == 0) return;                             // cmplwi r4,0; beqlr
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kTargetFrame, 3, 3);
    ctx.r31 = Low32(ctx.r3);                                    // mr r31,r3: T
    ctx.r30 = Low32(ctx.r4);                                    // mr r30,r4: V
    const uint32_t t = Low32(ctx.r31);
    guest_frames::CopyWords(ctx, base, t + tg::kPreviousPosition, t + tg::kPosition);
    guest_frames::CopyWords(ctx, base, t + tg::kPreviousMidPoint, t + tg::kMidPoint);
    ctx.r4 = t + tg::kMatrix;                                   // addi r4,r31,64
    ctx.r3 = t + tg::kPreviousMatrix;                           // addi r3,r31,128
    Call(ctx, base, &sub_820A0AC0, kAfterMatrixCopy);           // Matrix::Copy
    guest_frames::CopyWords(ctx, base, t + tg::kPreviousQuaternion, t + tg::kQuaternion);

    ctx.r29 = PPC_LOAD_U32(Low32(ctx.r30) + rc::vehicle::kBody);  // lwz r29,336(r30): B
    ctx.r3 = ctx.r29;
    Call(ctx, base, &sub_820B6930, kAfterBodyMatrix);           // RigidBody::Matrix
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r3) + 48);                 // row 3
    ctx.r9 = PPC_LOAD_U32(Low32(ctx.r3) + 52);
    ctx.r8 = PPC_LOAD_U32(Low32(ctx.r3) + 56);
    PPC_STORE_U32(t + tg::kPosition + 0, Low32(ctx.r10));
    PPC_STORE_U32(t + tg::kPosition + 4, Low32(ctx.r9));
    PPC_STORE_U32(t + tg::kPosition + 8, Low32(ctx.r8));
    StoreK(ctx, base, t + tg::kPosition + 12, k::kOne);

    EnterScalar(ctx);
    ctx.f31 = K(ctx, base, k::kZero);                           // the sum, x
    ctx.f30 = ctx.f31;                                          // y
    ctx.f29 = ctx.f31;                                          // z
    const uint32_t wheels[2][2] = {{rc::vehicle::kWheelPointA, kAfterFirstWheel},
                                   {rc::vehicle::kWheelPointB, kAfterSecondWheel}};
    for (const auto& wheel : wheels) {
        ctx.r4 = Low32(ctx.r30) + wheel[0];                     // addi r4,r30,1216 / 1584
        ctx.r3 = Low32(ctx.r1) + kTargetCopy;                   // addi r3,r1,80
        Call(ctx, base, &sub_822940E0, wheel[1]);               // Vec4::Copy
        EnterScalar(ctx);
        ctx.f31 = Fadds(ctx.f31, Lfs(base, Low32(ctx.r1) + kTargetCopy + 0));
        ctx.f30 = Fadds(ctx.f30, Lfs(base, Low32(ctx.r1) + kTargetCopy + 4));
        ctx.f29 = Fadds(ctx.f29, Lfs(base, Low32(ctx.r1) + kTargetCopy + 8));
    }
    ctx.r11 = kConstantsHigh;
    ctx.f0 = K(ctx, base, k::kHalf);
    Stfs(base, t + tg::kMidPoint + 0, Fmuls(ctx.f31, ctx.f0));
    Stfs(base, t + tg::kMidPoint + 4, Fmuls(ctx.f30, ctx.f0));
    Stfs(base, t + tg::kMidPoint + 8, Fmuls(ctx.f29, ctx.f0));
    StoreK(ctx, base, t + tg::kMidPoint + 12, k::kOne);

    guest_frames::CopyWords(ctx, base, t + tg::kQuaternion, Low32(ctx.r29) + rc::vehicle::kBodyQuaternion);
    StoreIdentity(ctx, base, t + tg::kMatrix);
    ctx.r5 = PPC_LOAD_U64(t + tg::kQuaternion + 8);             // ld r5,200(r31): (z, w)
    ctx.r4 = PPC_LOAD_U64(t + tg::kQuaternion + 0);             // ld r4,192(r31): (x, y)
    ctx.r3 = t + tg::kMatrix;                                   // addi r3,r31,64
    Call(ctx, base, &sub_82152698, kAfterQuatToMatrix);         // RaceCameras::QuatToMatrix

    ctx.r3 = ctx.r30;
    Call(ctx, base, &sub_820C0168, kAfterIdentity);             // Vehicle::Identity
    ctx.r4 = ctx.r3;
    ctx.r3 = t + tg::kTrackPosition;                            // addi r3,r31,224
    Call(ctx, base, &sub_820C2150, kAfterTrackCopy);            // TrackPosition::Copy
    guest_frames::Close(ctx, base, kTargetFrame, 3, 3);
}

// sub_82153478 RaceCameras::ResetView(r3 object O, r4..r7 vec4 V1..V4), P =
// O's viewport: P+1680, +1696, +1712, +1744 := V1..V4, P+1664 := P+1744;
// O+368 := K34. With a vehicle at O+16: CameraTarget::Update(O+32), the
// target's quaternion (O+224) normalised as four lanes (a zero one stays
// zero) and copied to its previous one (O+240), P+1696 := (K34, K34 +
// K(29F0), K34, K30), O+376 and O+378 := the route position's u16s at O+260
// and O+262.
PPC_FUNC_IMPL(__imp__sub_82153478) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kResetFrame, 2);
    ctx.r31 = Low32(ctx.r3);                                    // mr r31,r3: O
    const uint32_t o = Low32(ctx.r31);
    ctx.r30 = PPC_LOAD_U32(o + rc::object::kViewport);          // lwz r30,20(r31): P
    const uint32_t p = Low32(ctx.r30);
    const uint32_t vectors[4] = {Low32(ctx.r4), Low32(ctx.r5), Low32(ctx.r6), Low32(ctx.r7)};
    guest_frames::CopyWords(ctx, base, p + view::kVector1680, vectors[0]);
    guest_frames::CopyWords(ctx, base, p + view::kVector1696, vectors[1]);
    guest_frames::CopyWords(ctx, base, p + view::kVector1712, vectors[2]);
    guest_frames::CopyWords(ctx, base, p + view::kVector1744, vectors[3]);
    guest_frames::CopyWords(ctx, base, p + view::kVector1664, p + view::kVector1744);
    ctx.r11 = kConstantsHigh;
    StoreK(ctx, base, o + rc::object::kFloat368, k::kZero);

    ctx.r4 = PPC_LOAD_U32(o + rc::object::kVehicle);            // lwz r4,16(r31)
    if (Low32(ctx.r4) != 0) {                                   // cmplwi r4,0; beq
        ctx.r3 = o + rc::object::kTarget;                       // addi r3,r31,32
        Call(ctx, base, &sub_82153290, kAfterTargetUpdate);     // CameraTarget::Update
        EnterScalar(ctx);
        const uint32_t q = o + rc::object::kTarget + tg::kQuaternion;
        race_camera_steps::Normalise4(base, q);
        guest_frames::CopyWords(ctx, base, o + rc::object::kTarget + tg::kPreviousQuaternion, q);
        ctx.r11 = kConstantsHigh;
        StoreK(ctx, base, p + view::kVector1696 + 0, k::kZero);
        Stfs(base, p + view::kVector1696 + 4, Fadds(K(ctx, base, k::kZero), K(ctx, base, k::kTargetLift)));
        StoreK(ctx, base, p + view::kVector1696 + 8, k::kZero);
        StoreK(ctx, base, p + view::kVector1696 + 12, k::kOne);
        ctx.r10 = PPC_LOAD_U16(o + rc::object::kTarget + tg::kRouteSection);  // lhz r10,260(r31)
        ctx.r9 = PPC_LOAD_U16(o + rc::object::kTarget + tg::kRouteOffset);    // lhz r9,262(r31)
        PPC_STORE_U16(o + rc::object::kRouteSection, static_cast<uint16_t>(ctx.r10));
        PPC_STORE_U16(o + rc::object::kRouteOffset, static_cast<uint16_t>(ctx.r9));
    }
    guest_frames::Close(ctx, base, kResetFrame, 2);
}

// sub_82152788 RaceCameras::OffsetEye(r3 viewport P, r5 offsets o, f1 amount
// a): a clamped to [K34, K30]; with D = P+1616 - P+1600, R = unit(D x up),
// U = unit(R x D), F = unit(D): the eye += R (o.x a), += U (o.y a), += F (o.z
// a), x, y, z.
PPC_FUNC_IMPL(__imp__sub_82152788) { OffsetPoint(ctx, base, view::kEye); }

// sub_821529B0 RaceCameras::OffsetTarget(r3 viewport, r5 offsets, f1 amount):
// OffsetEye's twin, moving the target (P+1616).
PPC_FUNC_IMPL(__imp__sub_821529B0) { OffsetPoint(ctx, base, view::kTarget); }
