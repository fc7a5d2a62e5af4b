// Translated functions: a vehicle's placement on the route (sub_820C3608)
// and the track-position copy it gives the wheel contacts (sub_820C2150).
// Scalar floating-point code: the placement clears the flush bits on entry.
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "qel_pch.h"
#include "records/vehicle.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

namespace rec = vehicles::record;

// Words of the constant page at 0x82000000.
constexpr int32_t kHeadingHalfSpacing = 9844;  // 0x82002674
constexpr int32_t kHeightAboveLane = 10604;    // 0x8200296C
constexpr int32_t kVelocityScaleA = 7132;      // 0x82001BDC
constexpr int32_t kVelocityScaleB = 11512;     // 0x82002CF8
// The placement matrix's fourth row, and the route object.
constexpr uint32_t kFourthRow = 0x826382D0u;
constexpr uint32_t kRoute = 0x826C5B10u;

// The placement's frame (640 bytes, the saved registers at its top): route
// positions one step back, one step ahead and as given; the four route
// points; the along and across vectors; the frame's rows and the two cross
// products; the matrix, quaternion, velocity, lane point, position, the
// track-position buffer and the angular velocity.
constexpr uint32_t kFrame = 640;
constexpr uint32_t kBack = 80, kAhead = 84, kGiven = 88;
constexpr uint32_t kPb = 96, kPa = 112, kE1 = 128, kE2 = 144;
constexpr uint32_t kAlong = 160, kAcross = 176;
constexpr uint32_t kRow0 = 192, kRow1 = 208, kRow2 = 224;
constexpr uint32_t kCrossBA = 240, kCrossAB = 256, kCrossABA = 272;
constexpr uint32_t kMatrix = 288, kQuaternion = 352;
constexpr uint32_t kVelocity = 368, kScaled1 = 384, kScaled2 = 400, kScaled3 = 416;
constexpr uint32_t kLanePoint = 432, kPosition = 448, kBuffer = 464, kSpin = 560;

std::atomic<bool> g_unbuilt_logged{false};

// The three cross-product lanes of the vector library's Vec3::CrossW1
// (a product, then one fused multiply-subtract); w = the one word.
void Cross(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t a, uint32_t b) {
    ctx.f0 = Fmuls(Lfs(base, a + 8), Lfs(base, b + 4));
    ctx.f0 = Fmsubs(Lfs(base, a + 4), Lfs(base, b + 8), ctx.f0);
    ctx.f13 = Fmuls(Lfs(base, a + 0), Lfs(base, b + 8));
    ctx.f13 = Fmsubs(Lfs(base, a + 8), Lfs(base, b + 0), ctx.f13);
    ctx.f12 = Fmuls(Lfs(base, a + 4), Lfs(base, b + 0));
    ctx.f12 = Fmsubs(Lfs(base, a + 0), Lfs(base, b + 4), ctx.f12);
    Stfs(base, out + 0, ctx.f0);
    Stfs(base, out + 4, ctx.f13);
    Stfs(base, out + 8, ctx.f12);
    PPC_STORE_U32(out + 12, PPC_LOAD_U32(kConstantsHigh + kOne));
}

// out = v scaled to unit length: x = v.v; r = 1 / sqrt(x); one refinement
// r' = r - r * ((x * 0.5) * (r * r) - 0.5); the zero vector when x is 0.
void Normalize(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t v) {
    ctx.f11 = Lfs(base, v + 0);
    ctx.f10 = Lfs(base, v + 4);
    ctx.f9 = Lfs(base, v + 8);
    ctx.f0 = Fadds(Fmuls(ctx.f9, ctx.f9), Fadds(Fmuls(ctx.f10, ctx.f10), Fmuls(ctx.f11, ctx.f11)));
    if (ctx.f0 == 0.0) {
        ctx.f13 = 0.0;
    } else {
        ctx.f13 = Fdivs(1.0, Fsqrts(ctx.f0));
        ctx.f12 = Fsubs(Fmuls(Fmuls(ctx.f0, 0.5), Fmuls(ctx.f13, ctx.f13)), 0.5);
        ctx.f13 = Fsubs(ctx.f13, Fmuls(ctx.f13, ctx.f12));
    }
    Stfs(base, out + 0, Fmuls(ctx.f11, ctx.f13));
    Stfs(base, out + 4, Fmuls(ctx.f10, ctx.f13));
    Stfs(base, out + 8, Fmuls(ctx.f9, ctx.f13));
    PPC_STORE_U32(out + 12, PPC_LOAD_U32(kConstantsHigh + kOne));
}

}  // namespace

// sub_820C2150 TrackPosition::Copy(r3 destination, r4 source): the u16 at +0
// to +6, the 64 bytes from +16 as eight doublewords, the u16 at +80 and +82.
PPC_FUNC_IMPL(__imp__sub_820C2150) {
    for (uint32_t at = 0; at < 8; at += 2) {
        ctx.r11 = PPC_LOAD_U16(Low(ctx.r4) + at);
        PPC_STORE_U16(Low(ctx.r3) + at, ctx.r11);
    }
    for (uint32_t at = 16; at < 80; at += 8) {
        ctx.r11 = PPC_LOAD_U64(Low(ctx.r4) + at);
        PPC_STORE_U64(Low(ctx.r3) + at, ctx.r11);
    }
    for (uint32_t at = 80; at < 84; at += 2) {
        ctx.r11 = PPC_LOAD_U16(Low(ctx.r4) + at);
        PPC_STORE_U16(Low(ctx.r3) + at, ctx.r11);
    }
}

// sub_820C3608 Vehicle::PlaceOnRoute(r3 vehicle, r4 route position, f1 speed,
// f2 distance (the zero word: at the route position), r6 lane (negative: the
// slice's centre), r7 facing (0: against the route)).
PPC_FUNC_IMPL(__imp__sub_820C3608) {
    EnterScalar(ctx);
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 40, ctx.r28);
    PPC_STORE_U64(ctx.r1 - 32, ctx.r29);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    PPC_STORE_F64(ctx.r1 - 56, ctx.f30);
    PPC_STORE_F64(ctx.r1 - 48, ctx.f31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - kFrame;
    PPC_STORE_U32(ctx.r1, caller_r1);
    const uint32_t frame = Low(ctx.r1);
    ctx.r31 = ctx.r3;  // the vehicle
    ctx.r30 = ctx.r4;  // the route position
    ctx.r29 = ctx.r6;  // the lane
    ctx.r28 = ctx.r7;  // the facing
    ctx.f31 = ctx.f1;  // the speed
    ctx.f30 = ctx.f2;  // the distance
    const uint32_t vehicle = Low(ctx.r31);
    const uint32_t track_position = vehicle + rec::kTrackPosition;

    // 1: one step back and one step ahead on the route.
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r30));
    PPC_STORE_U32(frame + kBack, ctx.r11);
    PPC_STORE_U32(frame + kAhead, ctx.r11);
    PPC_STORE_U32(frame + kGiven, ctx.r11);
    ctx.r5 = ~0ull;
    ctx.r4 = ~0ull;
    ctx.r3 = frame + kBack;
    ctx.lr = 0x820C3664;
    sub_82170F90(ctx, base);
    ctx.r5 = ~0ull;
    ctx.r4 = 1;
    ctx.r3 = frame + kAhead;
    ctx.lr = 0x820C3674;
    sub_82170F90(ctx, base);

    // 2: the body's track position at the given route position.
    ctx.r11 = PPC_LOAD_U16(Low(ctx.r30) + 0);
    ctx.r10 = PPC_LOAD_U16(Low(ctx.r30) + 2);
    PPC_STORE_U16(track_position + 4, ctx.r11);
    PPC_STORE_U16(track_position + 6, ctx.r10);
    ctx.r3 = track_position;
    ctx.lr = 0x820C368C;
    sub_820F8578(ctx, base);

    // 3: at a distance, the track position's point walks back from the end.
    ctx.f0 = Lfs(base, kConstantsHigh + kZero);
    const bool at_position = ctx.f30 == ctx.f0;  // fcmpu cr6,f30,f0; unordered is different
    if (!at_position) {
        ctx.f1 = ctx.f30;
        ctx.r4 = 3;
        ctx.r3 = track_position + 16;
        ctx.lr = 0x820C36AC;
        sub_820FA8F8(ctx, base);
    }

    // 4: the two heading points and the two lane edges.
    ctx.r11 = PPC_LOAD_U32(kConstantsHigh + kOne);
    for (uint32_t point : {kPb, kPa, kE1, kE2}) PPC_STORE_U32(frame + point + 12, ctx.r11);
    if (at_position) {
        const struct {
            uint32_t out, lane, position;
        } slices[] = {{kPb, 0, kBack}, {kPa, 0, kAhead}, {kE1, 1, kGiven}, {kE2, 2, kGiven}};
        uint32_t site = 0x820C36E0;
        for (const auto& s : slices) {
            ctx.r6 = static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(frame + s.position + 2)));
            ctx.r5 = static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(frame + s.position + 0)));
            ctx.r4 = s.lane;
            ctx.r3 = frame + s.out;
            ctx.lr = site;
            sub_820F9768(ctx, base);
            site += 0x18;
        }
    } else {
        ctx.f13 = Lfs(base, kConstantsHigh + kHeadingHalfSpacing);
        const double behind = Fadds(ctx.f30, ctx.f13);
        const double ahead = Fsubs(ctx.f30, ctx.f13);
        const struct {
            uint32_t out, lane;
            double distance;
        } walks[] = {{kPb, 3, behind}, {kPa, 3, ahead}, {kE1, 1, ctx.f30}, {kE2, 2, ctx.f30}};
        uint32_t site = 0x820C3760;
        for (const auto& w : walks) {
            ctx.f1 = w.distance;
            ctx.r4 = w.lane;
            ctx.r3 = frame + w.out;
            ctx.lr = site;
            sub_820FA8F8(ctx, base);
            site += 0x14;
        }
    }

    // 5: along and across, both reversed when facing against the route.
    const bool along_route = Low(ctx.r28) != 0;
    const uint32_t along_to = along_route ? kPa : kPb, along_from = along_route ? kPb : kPa;
    const uint32_t across_to = along_route ? kE1 : kE2, across_from = along_route ? kE2 : kE1;
    for (uint32_t lane = 0; lane < 12; lane += 4) {
        Stfs(base, frame + kAlong + lane, Fsubs(Lfs(base, frame + along_to + lane), Lfs(base, frame + along_from + lane)));
        Stfs(base, frame + kAcross + lane,
             Fsubs(Lfs(base, frame + across_to + lane), Lfs(base, frame + across_from + lane)));
    }
    PPC_STORE_U32(frame + kAlong + 12, ctx.r11);
    PPC_STORE_U32(frame + kAcross + 12, ctx.r11);

    // 6: the frame: row 0 along, row 1 = B x A, row 2 = (A x B) x A.
    Normalize(ctx, base, frame + kRow0, frame + kAlong);
    Cross(ctx, base, frame + kCrossBA, frame + kAcross, frame + kAlong);
    Normalize(ctx, base, frame + kRow1, frame + kCrossBA);
    Cross(ctx, base, frame + kCrossAB, frame + kAlong, frame + kAcross);
    Cross(ctx, base, frame + kCrossABA, frame + kCrossAB, frame + kAlong);
    Normalize(ctx, base, frame + kRow2, frame + kCrossABA);

    // qel-fix: the title goes on through the body and the collision object
    // of a vehicle that has none (not built, or its collision removed),
    // writing through pointers read from page 0; such a vehicle keeps its
    // track position and is not moved.
    if (PPC_LOAD_U32(vehicle + rec::kBody) == 0 || PPC_LOAD_U32(vehicle + rec::kCollisionObject) == 0) {
        if (!g_unbuilt_logged.exchange(true)) {
            base::Log(base::LogLevel::kWarning,
                      "Vehicle::PlaceOnRoute: vehicle 0x{:08X} has no body (0x{:08X}) or no collision object "
                      "(0x{:08X}); it is not moved",
                      vehicle, PPC_LOAD_U32(vehicle + rec::kBody), PPC_LOAD_U32(vehicle + rec::kCollisionObject));
        }
    } else {
        // 7: the orientation from the rows.
        ctx.r7 = kFourthRow;
        ctx.r6 = frame + kRow2;
        ctx.r5 = frame + kRow1;
        ctx.r4 = frame + kRow0;
        ctx.r3 = frame + kMatrix;
        ctx.lr = 0x820C3880;
        sub_820BFBB8(ctx, base);
        ctx.r4 = frame + kMatrix;
        ctx.r3 = frame + kQuaternion;
        ctx.lr = 0x820C388C;
        sub_82293AD8(ctx, base);
        ctx.r4 = frame + kQuaternion;
        ctx.r3 = PPC_LOAD_U32(vehicle + rec::kBody);
        ctx.lr = 0x820C3898;
        sub_820B71E8(ctx, base);
        // 8
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820C38A0;
        sub_820B13C8(ctx, base);
        ctx.r3 = PPC_LOAD_U32(vehicle + rec::kCollisionObject);
        ctx.lr = 0x820C38A8;
        sub_820B7998(ctx, base);
        // 9: the velocity along row 0: speed, then the two scales.
        for (uint32_t lane = 0; lane < 12; lane += 4) {
            ctx.r11 = PPC_LOAD_U32(frame + kRow0 + lane);
            PPC_STORE_U32(frame + kVelocity + lane, ctx.r11);
        }
        PPC_STORE_U32(frame + kVelocity + 12, PPC_LOAD_U32(kConstantsHigh + kOne));
        ctx.f1 = ctx.f31;
        ctx.r4 = frame + kVelocity;
        ctx.r3 = frame + kScaled1;
        ctx.lr = 0x820C38D0;
        sub_82294430(ctx, base);
        ctx.f1 = Lfs(base, kConstantsHigh + kVelocityScaleA);
        ctx.r4 = frame + kScaled1;
        ctx.r3 = frame + kScaled2;
        ctx.lr = 0x820C38E0;
        sub_82294430(ctx, base);
        ctx.f1 = Lfs(base, kConstantsHigh + kVelocityScaleB);
        ctx.r4 = frame + kScaled2;
        ctx.r3 = frame + kScaled3;
        ctx.lr = 0x820C38F0;
        sub_82294430(ctx, base);
        ctx.r4 = frame + kScaled3;
        ctx.r3 = PPC_LOAD_U32(vehicle + rec::kBody);
        ctx.lr = 0x820C38FC;
        sub_820B7238(ctx, base);
        // 10: the lane point one step back, or the slice's centre point.
        uint32_t point = frame + kLanePoint;
        if (static_cast<int32_t>(Low(ctx.r29)) >= 0) {
            ctx.r6 = ctx.r29;
            ctx.r5 = frame + kBack;
            ctx.r4 = frame + kLanePoint;
            ctx.r3 = kRoute;
            ctx.lr = 0x820C391C;
            sub_820F8668(ctx, base);
        } else {
            ctx.r11 = PPC_LOAD_U32(kRoute);                 // the route data
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r11) + 12);      // its section table
            ctx.r10 = PPC_LOAD_U16(frame + kBack + 0);
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r11) + 4 * Low(ctx.r10));
            ctx.r10 = PPC_LOAD_U16(frame + kBack + 2);
            point = Low(ctx.r11 + 124 + 84 * Low(ctx.r10));
        }
        // 11: raised by the height above the lane; w = the zero word.
        ctx.r11 = PPC_LOAD_U32(point + 0);
        ctx.r10 = PPC_LOAD_U32(point + 8);
        ctx.f0 = Lfs(base, point + 4);
        ctx.f13 = Lfs(base, kConstantsHigh + kHeightAboveLane);
        PPC_STORE_U32(frame + kPosition + 0, ctx.r11);
        Stfs(base, frame + kPosition + 4, Fadds(ctx.f0, ctx.f13));
        PPC_STORE_U32(frame + kPosition + 8, ctx.r10);
        PPC_STORE_U32(frame + kPosition + 12, PPC_LOAD_U32(kConstantsHigh + kZero));
        ctx.r4 = frame + kPosition;
        ctx.r3 = PPC_LOAD_U32(vehicle + rec::kBody);
        ctx.lr = 0x820C3970;
        sub_820B6710(ctx, base);
        // 12
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820C3978;
        sub_820B13C8(ctx, base);
        ctx.r3 = PPC_LOAD_U32(vehicle + rec::kCollisionObject);
        ctx.lr = 0x820C3980;
        sub_820B7998(ctx, base);
        // 13: each wheel contact gets the body's track position.
        for (uint32_t w = 0; w < rec::kContactCount; ++w) {
            ctx.r5 = rec::kContactSize;
            ctx.r4 = track_position;
            ctx.r3 = frame + kBuffer;
            ctx.lr = 0x820C3998;
            sub_825A7410(ctx, base);
            ctx.r4 = frame + kBuffer;
            ctx.r3 = vehicle + rec::kWheelContacts + rec::kContactSize * w;
            ctx.lr = 0x820C39A4;
            sub_820C2150(ctx, base);
        }
        // 14: no spin.
        ctx.r11 = PPC_LOAD_U32(kConstantsHigh + kZero);
        for (uint32_t lane = 0; lane < 16; lane += 4) PPC_STORE_U32(frame + kSpin + lane, ctx.r11);
        ctx.r4 = frame + kSpin;
        ctx.r3 = PPC_LOAD_U32(vehicle + rec::kBody);
        ctx.lr = 0x820C39D0;
        sub_820B7500(ctx, base);
    }
    ctx.r1 = ctx.r1 + kFrame;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.f30 = PPC_LOAD_F64(ctx.r1 - 56);
    ctx.f31 = PPC_LOAD_F64(ctx.r1 - 48);
    ctx.r28 = PPC_LOAD_U64(ctx.r1 - 40);
    ctx.r29 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}
