// Translated functions: a trackside shot's curves and parameters, and the
// shot's evaluation into the view's eye, target, roll and zoom. A curve is a
// run of 24-byte keys ended by a key of interpolation 3; it is read at
// end time x t, in the segment whose far key is the first at or past that
// time, stepped, linear or through the 2-D cubic interpolation. A parameter
// is a constant or a curve; the scaled ones (points and offsets) are
// multiplied by the shots' unit. A shot's eye and target start at their base
// points and are drawn toward a point in the car's frame and a point in the
// route's frame by their weights; a point drawn toward neither has its z
// flipped.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <bit>
#include <cstdint>

#include "fixed_view_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_camera_steps.h"
#include "records/race_cameras.h"
#include "records/trackside_cameras.h"

namespace tc = trackside_cameras;
namespace fn = trackside_cameras::fn;
namespace param = trackside_cameras::param;
namespace key = trackside_cameras::key;
namespace half = trackside_cameras::half;
namespace shot = trackside_cameras::shot;
namespace view = trackside_cameras::view;
namespace k = race_cameras::k;

using namespace ppc_ops;
using fixed_view_steps::LoadK;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The shots' title words besides the one and the zero.
constexpr uint32_t kUnit = 0x82002834u;      // a scaled parameter's factor
constexpr uint32_t kZoomOver = 0x82002838u;  // zoom = K / the zoom parameter
constexpr uint32_t kRollBy = 0x8200283Cu;    // roll = K x the roll parameter
constexpr uint32_t kFlip = 0x82001BE0u;      // an unplaced point's z factor

// Evaluate's frame: the cubic segment's two keys {x, y, tangent x, tangent
// y} at +80 and +96, the interpolated point at +112.
constexpr uint32_t kEvaluateFrame = 128;
constexpr uint32_t kCubicFrom = 80;
constexpr uint32_t kCubicTo = 96;
constexpr uint32_t kCubicOut = 112;
// EvaluateScaled's (no saved registers) and EvaluateVec3's (r31 the three
// parameters, r30 the out vector, f31 t).
constexpr uint32_t kScaledFrame = 96;
constexpr uint32_t kVec3Frame = 128;
// Update's: r31 the shot, r30 the view, r29 the range, r28 the car frame,
// r27 eye placed, r26 target placed; f31 t, f30 the weight, f29 the route
// index. The offset vector at +96 (aligned for the transform), the route
// point at +112, the route position at +128, the conversion doubleword at
// +136.
constexpr uint32_t kUpdateFrame = 224;
constexpr unsigned kUpdateSaved = 6;
constexpr unsigned kUpdateSavedFloats = 3;
constexpr uint32_t kOffset = 96;
constexpr uint32_t kRoutePointAt = 112;
constexpr uint32_t kRoutePosition = 128;
constexpr uint32_t kConversion = 136;
static_assert(kOffset % 16 == 0 && kRoutePointAt % 16 == 0 && kUpdateFrame % 16 == 0);
static_assert(kConversion + 8 <= kUpdateFrame - 8 - 8 * (kUpdateSaved + kUpdateSavedFloats));

// Return addresses.
constexpr uint32_t kEvaluateAfterCubic = fn::kCurveEvaluate + 0xF4;
constexpr uint32_t kScaledAfterCurve = fn::kEvaluateScaled + 0x34;
constexpr uint32_t kVec3AfterX = fn::kEvaluateVec3 + 0x24;
constexpr uint32_t kVec3AfterY = fn::kEvaluateVec3 + 0x38;
constexpr uint32_t kVec3AfterZ = fn::kEvaluateVec3 + 0x4C;
static_assert(kEvaluateAfterCubic < fn::kEvaluateScaled && kScaledAfterCurve < fn::kEvaluateVec3);
static_assert(kVec3AfterZ < fn::kShotUpdate);
// Update's calls, in the order they come.
namespace update_calls {
inline constexpr uint32_t kRoll = fn::kShotUpdate + 0x60;
inline constexpr uint32_t kZoom = fn::kShotUpdate + 0x9C;
inline constexpr uint32_t kEyeBase = fn::kShotUpdate + 0xCC;
inline constexpr uint32_t kTargetBase = fn::kShotUpdate + 0xDC;
// Each placement's calls from its first: the weight's curve, the offset, the
// transform (car) or the index's curve, PositionOf and RoutePoint (route).
inline constexpr uint32_t kEyeCar = fn::kShotUpdate + 0x110;
inline constexpr uint32_t kTargetCar = fn::kShotUpdate + 0x1F0;
inline constexpr uint32_t kEyeRoute = fn::kShotUpdate + 0x2D0;
inline constexpr uint32_t kTargetRoute = fn::kShotUpdate + 0x400;
inline constexpr uint32_t kStep = 0x14;
static_assert(kTargetRoute + 4 * kStep < fn::kShotUpdate + 0x600);
}  // namespace update_calls

// A parameter's value at t (f31), the parameter at r31 + at: lwz r11,at(r31);
// kind 0 the stored float, kind 1 CameraCurve::Evaluate(r4 the curve, f1 t),
// any other kind the zero word. In f1.
void Scalar(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t return_address) {
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + at + param::kKind);  // lwz r11,at(r31)
    if (Low32(ctx.r11) == param::kind::kConstant) {              // cmpwi r11,0; bne
        ctx.f1 = Lfs(base, Low32(ctx.r31) + at + param::kValue);  // lfs f1,at+4(r31)
    } else if (Low32(ctx.r11) == param::kind::kCurve) {          // cmpwi r11,1; bne
        ctx.r4 = PPC_LOAD_U32(Low32(ctx.r31) + at + param::kValue);  // lwz r4,at+4(r31)
        ctx.f1 = ctx.f31;                                        // fmr f1,f31
        Call(ctx, base, &sub_820AC060, return_address);          // CameraCurve::Evaluate
    } else {
        ctx.f1 = LoadK(ctx, base, k::kZero);  // lfs f1,K34(r11)
    }
}

// eye.xyz (or target.xyz) at r30 + point := (K30 - w) x point + w x p, the
// weight in f30, p's three floats at `p`: each product rounded, then the sum.
void Blend(PPCContext& ctx, uint8_t* base, uint32_t point, uint32_t p) {
    ctx.f13 = Fsubs(LoadK(ctx, base, k::kOne), ctx.f30);  // fsubs f13,f0,f30
    for (uint32_t c = 0; c < 12; c += 4) {
        ctx.f12 = Lfs(base, Low32(ctx.r30) + point + c);  // lfs f12,c(r10)
        ctx.f12 = Fmuls(ctx.f13, ctx.f12);                // fmuls f12,f13,f12
        ctx.f11 = Fmuls(ctx.f30, Lfs(base, p + c));       // fmuls f11,f30,f11
        ctx.f12 = Fadds(ctx.f12, ctx.f11);                // fadds f12,f12,f11
        Stfs(base, Low32(ctx.r30) + point + c, ctx.f12);  // stfs f12,c(r10)
    }
}

// o := EvaluateVec3(r31 + at) into the frame's offset vector, then its x and
// z exchanged (lwz; lwz; stw; stw).
void Offset(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t return_address) {
    ctx.r3 = Low32(ctx.r31) + at;     // addi r3,r31,at
    ctx.r4 = Low32(ctx.r1) + kOffset;  // addi r4,r1,96
    ctx.f1 = ctx.f31;
    Call(ctx, base, &sub_820AC1D0, return_address);  // CameraParam::EvaluateVec3
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r1) + kOffset + 0);
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r1) + kOffset + 8);
    PPC_STORE_U32(Low32(ctx.r1) + kOffset + 0, Low32(ctx.r10));
    PPC_STORE_U32(Low32(ctx.r1) + kOffset + 8, Low32(ctx.r11));
}

// The half at r31 + at drawn toward the car: the car weight; when it is not
// the zero word (fcmpu; beq: a NaN weight is not equal) the car offset turned
// by the car frame's matrix and added to its position, and the point at
// r30 + point blended toward it. True when placed.
bool OnCar(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t point, uint32_t first_return) {
    using update_calls::kStep;
    Scalar(ctx, base, at + half::kCarWeight, first_return);
    ctx.f30 = ctx.f1;                                           // fmr f30,f1
    ctx.f0 = LoadK(ctx, base, k::kZero);                        // lfs f0,K34(r11)
    Fcmpu(ctx.cr6, ctx.f30, ctx.f0);                            // fcmpu cr6,f30,f0
    if (ctx.cr6.eq) return false;                               // beq cr6
    Offset(ctx, base, at + half::kCarOffset, first_return + kStep);
    race_camera_steps::TransformStep(ctx, base, Low32(ctx.r1) + kOffset, Low32(ctx.r28) + tc::car_frame::kMatrix,
                                     Low32(ctx.r1) + kOffset, first_return + 2 * kStep);
    EnterScalar(ctx);
    for (uint32_t c = 0; c < 12; c += 4) {  // the car point, over the offset
        ctx.f0 = Lfs(base, Low32(ctx.r28) + tc::car_frame::kPosition + c);
        ctx.f13 = Lfs(base, Low32(ctx.r1) + kOffset + c);
        Stfs(base, Low32(ctx.r1) + kOffset + c, Fadds(ctx.f0, ctx.f13));  // fadds; stfs
    }
    Blend(ctx, base, point, Low32(ctx.r1) + kOffset);
    return true;
}

// The half at r31 + at drawn toward the route: the route weight; when it is
// not the zero word the route offset, the route index n, its integer part i
// (fctiwz: toward zero, a NaN 0x80000000, 2^31 - 1 and above 0x7FFFFFFF),
// RouteRange::PositionOf(range, i), and TracksideCamera::RoutePoint of that
// position, the offset and the fraction n - float(i); the point at
// r30 + point blended toward it. True when placed.
bool OnRoute(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t point, uint32_t first_return) {
    using update_calls::kStep;
    Scalar(ctx, base, at + half::kRouteWeight, first_return);
    ctx.f30 = ctx.f1;
    ctx.f0 = LoadK(ctx, base, k::kZero);
    Fcmpu(ctx.cr6, ctx.f30, ctx.f0);
    if (ctx.cr6.eq) return false;
    Offset(ctx, base, at + half::kRouteOffset, first_return + kStep);
    Scalar(ctx, base, at + half::kRouteIndex, first_return + 2 * kStep);
    ctx.f29 = ctx.f1;                                           // fmr f29,f1: n
    ctx.f0 = Fctiwz(ctx.f29);                                   // fctiwz f0,f29
    PPC_STORE_U64(Low32(ctx.r1) + kConversion, std::bit_cast<uint64_t>(ctx.f0));  // stfd f0,136(r1)
    ctx.r5 = PPC_LOAD_U32(Low32(ctx.r1) + kConversion + 4);    // lwz r5,140(r1): i
    ctx.r4 = ctx.r29;                                           // mr r4,r29
    ctx.r3 = Low32(ctx.r1) + kRoutePosition;                    // addi r3,r1,128
    Call(ctx, base, &sub_820FE598, first_return + 3 * kStep);   // RouteRange::PositionOf
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r1) + kConversion + 4);    // lwz r11,140(r1)
    ctx.f0 = WordToSingleThrough(base, Low32(ctx.r1) + kConversion, ctx.r11);  // extsw; std; lfd; fcfid; frsp
    ctx.f1 = Fsubs(ctx.f29, ctx.f0);                            // fsubs f1,f29,f0: the fraction
    ctx.r6 = Low32(ctx.r1) + kOffset;                           // addi r6,r1,96
    ctx.r5 = ctx.r29;
    ctx.r4 = PPC_LOAD_U32(Low32(ctx.r1) + kRoutePosition);      // lwz r4,128(r1)
    ctx.r3 = Low32(ctx.r1) + kRoutePointAt;                     // addi r3,r1,112
    Call(ctx, base, &sub_820ABDA8, first_return + 4 * kStep);   // TracksideCamera::RoutePoint
    EnterScalar(ctx);
    Blend(ctx, base, point, Low32(ctx.r1) + kRoutePointAt);
    return true;
}

}  // namespace

// sub_820AC060 CameraCurve::Evaluate(r4 first key, f1 t) -> f1.
// The end key: key 1 when its interpolation is 3, else the first from key 2
// on whose interpolation is 3. v = end time x t. The segment a, b from keys
// 0 and 1, both one key on while v is past b's time. By a's interpolation:
// step a's leaving value; linear (K30 - u) a.leaving + u b.arriving with
// u = (v - a.time) / (b.time - a.time), the second product fused; cubic the
// y of Vec2::Hermite of (a.time, a.leaving) with tangent (d, a.tangent out
// x d) and (b.time, b.arriving) with tangent (d, b.tangent in x d) at
// (v - a.time) / d, d = b.time - a.time.
// qel-fix: the title advances the segment without a limit and so runs past
// the end key when the times are out of order, the end time is negative, or
// a time is NaN; the segment stops at the end key (the zone file slot checks
// that every curve of a file has one inside the file).
// qel-fix: a segment starting at a key of interpolation 3 or more (reached
// only with times out of order) gives its start key's leaving value, where
// the title returns an unset register.
PPC_FUNC_IMPL(__imp__sub_820AC060) {
    guest_frames::Open(ctx, base, kEvaluateFrame, 0);
    EnterScalar(ctx);
    ctx.r11 = Low32(ctx.r4) + key::kSize;                        // addi r11,r4,24: key 1
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + key::kInterpolation);  // lwz r10,20(r11)
    if (Low32(ctx.r10) != key::interpolation::kLast) {           // cmpwi r10,3; beq
        ctx.r11 = Low32(ctx.r4) + 2 * key::kSize;                // addi r11,r4,48: key 2
        for (;;) {
            ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + key::kInterpolation);
            if (Low32(ctx.r10) == key::interpolation::kLast) break;  // cmpwi r10,3; beq
            ctx.r11 = Low32(ctx.r11) + key::kSize;                    // addi r11,r11,24
        }
    }
    ctx.f0 = Lfs(base, Low32(ctx.r11) + key::kTime);  // lfs f0,0(r11)
    ctx.f13 = Fmuls(ctx.f0, ctx.f1);                  // fmuls f13,f0,f1: v
    ctx.r10 = ctx.r4;                                 // mr r10,r4: a
    ctx.r9 = Low32(ctx.r4) + key::kSize;              // addi r9,r4,24: b
    for (;;) {
        ctx.f12 = Lfs(base, Low32(ctx.r9) + key::kTime);  // lfs f12,0(r9)
        Fcmpu(ctx.cr6, ctx.f13, ctx.f12);                 // fcmpu cr6,f13,f12
        if (!ctx.cr6.gt) break;                           // ble cr6 (unordered too)
        if (Low32(ctx.r9) == Low32(ctx.r11)) break;       // cmplw r9,r11; beq: the end key
        ctx.r10 = ctx.r9;                                 // mr r10,r9
        ctx.r9 = Low32(ctx.r9) + key::kSize;              // addi r9,r9,24
    }
    ctx.r8 = PPC_LOAD_U32(Low32(ctx.r10) + key::kInterpolation);  // lwz r8,20(r10)
    ctx.f11 = Lfs(base, Low32(ctx.r10) + key::kTime);              // lfs f11,0(r10): a.time
    if (Low32(ctx.r8) == key::interpolation::kStep) {
        ctx.f1 = Lfs(base, Low32(ctx.r10) + key::kLeaving);  // lfs f1,8(r10)
    } else if (Low32(ctx.r8) == key::interpolation::kLinear) {
        ctx.f0 = Fsubs(ctx.f13, ctx.f11);                                // fsubs f0,f13,f11
        ctx.f10 = Fsubs(Lfs(base, Low32(ctx.r9) + key::kTime), ctx.f11);  // fsubs f10,f12,f11
        ctx.f0 = Fdivs(ctx.f0, ctx.f10);                                 // fdivs f0,f0,f10: u
        ctx.f10 = Fsubs(LoadK(ctx, base, k::kOne), ctx.f0);              // fsubs f10,f9,f0
        ctx.f10 = Fmuls(ctx.f10, Lfs(base, Low32(ctx.r10) + key::kLeaving));  // fmuls f10,f10,f8
        ctx.f1 = Fmadds(ctx.f0, Lfs(base, Low32(ctx.r9) + key::kArriving), ctx.f10);  // fmadds f1,f0,f7,f10
    } else if (Low32(ctx.r8) == key::interpolation::kCubic) {
        ctx.f10 = Fsubs(Lfs(base, Low32(ctx.r9) + key::kTime), ctx.f11);  // fsubs f10,f12,f11: d
        const uint32_t from = Low32(ctx.r1) + kCubicFrom, to = Low32(ctx.r1) + kCubicTo;
        Stfs(base, from + 0, ctx.f11);                                            // a.time
        ctx.f9 = Lfs(base, Low32(ctx.r10) + key::kLeaving);
        Stfs(base, from + 4, ctx.f9);
        Stfs(base, from + 8, ctx.f10);
        ctx.f9 = Fmuls(Lfs(base, Low32(ctx.r10) + key::kTangentOut), ctx.f10);  // fmuls f9,f9,f10
        Stfs(base, from + 12, ctx.f9);
        ctx.f9 = Lfs(base, Low32(ctx.r9) + key::kTime);
        Stfs(base, to + 0, ctx.f9);
        ctx.f9 = Lfs(base, Low32(ctx.r9) + key::kArriving);
        Stfs(base, to + 4, ctx.f9);
        Stfs(base, to + 8, ctx.f10);
        ctx.f9 = Fmuls(Lfs(base, Low32(ctx.r9) + key::kTangentIn), ctx.f10);  // fmuls f9,f9,f10
        Stfs(base, to + 12, ctx.f9);
        ctx.f1 = Fdivs(Fsubs(ctx.f13, ctx.f11), ctx.f10);  // fsubs f0,f13,f11; fdivs f1,f0,f10: s
        ctx.r3 = Low32(ctx.r1) + kCubicOut;                // addi r3,r1,112
        ctx.r4 = from;                                     // addi r4,r1,80
        ctx.r5 = to;                                       // addi r5,r1,96
        Call(ctx, base, &sub_82293A48, kEvaluateAfterCubic);  // Vec2::Hermite
        ctx.f1 = Lfs(base, Low32(ctx.r1) + kCubicOut + 4);  // lfs f1,116(r1): the point's y
    } else {
        ctx.f1 = Lfs(base, Low32(ctx.r10) + key::kLeaving);  // the start key's leaving value
    }
    guest_frames::Close(ctx, base, kEvaluateFrame, 0);
}

// sub_820AC178 CameraParam::EvaluateScaled(r3 parameter, f1 t) -> f1: the
// parameter's value (a constant, a curve at t, the zero word for any other
// kind) times the shots' unit K(2834).
PPC_FUNC_IMPL(__imp__sub_820AC178) {
    guest_frames::Open(ctx, base, kScaledFrame, 0);
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r3) + param::kKind);  // lwz r11,0(r3)
    if (Low32(ctx.r11) == param::kind::kConstant) {
        ctx.f1 = Lfs(base, Low32(ctx.r3) + param::kValue);  // lfs f1,4(r3)
    } else if (Low32(ctx.r11) == param::kind::kCurve) {
        ctx.r4 = PPC_LOAD_U32(Low32(ctx.r3) + param::kValue);  // lwz r4,4(r3)
        Call(ctx, base, &sub_820AC060, kScaledAfterCurve);     // CameraCurve::Evaluate
    } else {
        ctx.f1 = LoadK(ctx, base, k::kZero);
    }
    ctx.f0 = LoadK(ctx, base, kUnit);  // lfs f0,K(2834)(r11)
    ctx.f1 = Fmuls(ctx.f0, ctx.f1);    // fmuls f1,f0,f1
    guest_frames::Close(ctx, base, kScaledFrame, 0);
}

// sub_820AC1D0 CameraParam::EvaluateVec3(r3 three parameters, r4 out vec4,
// f1 t): x, y and z through EvaluateScaled in that order, w the one word.
PPC_FUNC_IMPL(__imp__sub_820AC1D0) {
    guest_frames::Open(ctx, base, kVec3Frame, 2, 1);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    ctx.f31 = ctx.f1;         // fmr f31,f1
    const uint32_t after[3] = {kVec3AfterX, kVec3AfterY, kVec3AfterZ};
    for (uint32_t c = 0; c < 3; ++c) {
        ctx.r3 = Low32(ctx.r31) + c * param::kSize;  // addi r3,r31,8c
        ctx.f1 = ctx.f31;
        Call(ctx, base, &sub_820AC178, after[c]);    // CameraParam::EvaluateScaled
        Stfs(base, Low32(ctx.r30) + 4 * c, ctx.f1);  // stfs f1,4c(r30)
    }
    ctx.f0 = LoadK(ctx, base, k::kOne);
    Stfs(base, Low32(ctx.r30) + 12, ctx.f0);  // stfs f0,12(r30)
    guest_frames::Close(ctx, base, kVec3Frame, 2, 1);
}

// sub_820AC248 TracksideCamera::Update(r3 shot, r4 view, r5 the zone's
// route range, r6 the car frame {position, matrix}, f1 t): t clamped to
// [K34, K30]; the view's roll K(283C) x roll and zoom K(2838) / zoom; its eye
// and target the halves' base points; the eye, then the target, drawn toward
// the car; the eye, then the target, drawn toward the route; the z of a point
// drawn toward neither times K(1BE0).
PPC_FUNC_IMPL(__imp__sub_820AC248) {
    using namespace update_calls;
    guest_frames::Open(ctx, base, kUpdateFrame, kUpdateSaved, kUpdateSavedFloats);
    EnterScalar(ctx);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    ctx.r29 = Low32(ctx.r5);  // mr r29,r5
    ctx.r28 = Low32(ctx.r6);  // mr r28,r6
    ctx.f31 = ctx.f1;
    ctx.f0 = LoadK(ctx, base, k::kZero);
    Fcmpu(ctx.cr6, ctx.f31, ctx.f0);
    if (ctx.cr6.lt) ctx.f31 = ctx.f0;  // fcmpu; bge; fmr f31,f0
    ctx.f0 = LoadK(ctx, base, k::kOne);
    Fcmpu(ctx.cr6, ctx.f31, ctx.f0);
    if (ctx.cr6.gt) ctx.f31 = ctx.f0;  // fcmpu; ble; fmr f31,f0

    Scalar(ctx, base, shot::kRoll, kRoll);
    ctx.f0 = LoadK(ctx, base, kRollBy);
    Stfs(base, Low32(ctx.r30) + view::kRoll, Fmuls(ctx.f0, ctx.f1));  // fmuls f0,f0,f1; stfs f0,64(r30)
    Scalar(ctx, base, shot::kZoom, kZoom);
    ctx.f0 = LoadK(ctx, base, kZoomOver);
    Stfs(base, Low32(ctx.r30) + view::kZoom, Fdivs(ctx.f0, ctx.f1));  // fdivs f0,f0,f1; stfs f0,68(r30)

    ctx.r3 = Low32(ctx.r31) + shot::kEye + half::kBase;  // addi r3,r31,24
    ctx.r4 = Low32(ctx.r30) + view::kEye;                // addi r4,r30,16
    ctx.f1 = ctx.f31;
    Call(ctx, base, &sub_820AC1D0, kEyeBase);
    ctx.r3 = Low32(ctx.r31) + shot::kTarget + half::kBase;  // addi r3,r31,120
    ctx.r4 = Low32(ctx.r30) + view::kTarget;                // addi r4,r30,32
    ctx.f1 = ctx.f31;
    Call(ctx, base, &sub_820AC1D0, kTargetBase);
    ctx.r27 = 0;  // li r27,0
    ctx.r26 = 0;  // li r26,0

    if (OnCar(ctx, base, shot::kEye, view::kEye, kEyeCar)) ctx.r27 = 1;
    if (OnCar(ctx, base, shot::kTarget, view::kTarget, kTargetCar)) ctx.r26 = 1;
    if (OnRoute(ctx, base, shot::kEye, view::kEye, kEyeRoute)) ctx.r27 = 1;
    if (OnRoute(ctx, base, shot::kTarget, view::kTarget, kTargetRoute)) ctx.r26 = 1;

    if (Low32(ctx.r27) == 0) {  // cmpwi r27,0; bne
        ctx.f0 = Lfs(base, Low32(ctx.r30) + view::kEye + 8);
        Stfs(base, Low32(ctx.r30) + view::kEye + 8, Fmuls(ctx.f0, LoadK(ctx, base, kFlip)));
    }
    if (Low32(ctx.r26) == 0) {
        ctx.f0 = Lfs(base, Low32(ctx.r30) + view::kTarget + 8);
        Stfs(base, Low32(ctx.r30) + view::kTarget + 8, Fmuls(ctx.f0, LoadK(ctx, base, kFlip)));
    }
    guest_frames::Close(ctx, base, kUpdateFrame, kUpdateSaved, kUpdateSavedFloats);
}
