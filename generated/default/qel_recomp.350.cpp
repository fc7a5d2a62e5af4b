// Translated functions: a vehicle's per-tick update (sub_820C3020), the move
// of its body's and wheels' track positions to their current points
// (sub_820C1D78) and its relation to the route (sub_820C23E8): the heading
// and the wrong-way flag with its hysteresis, the distance counters, the
// lagged values, the output value and the two floored values.
// Scalar floating-point code: the update and the route heading clear the
// flush bits on entry.
#include <cstdint>

#include "qel_pch.h"
#include "records/vehicle.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

namespace rec = vehicles::record;
namespace rs = vehicles::route_state;

// Words of the constant page at 0x82000000 (f32 unless said otherwise).
constexpr int32_t kSpeedToKmh = 10720;       // 0x820029E0
constexpr int32_t kDistancePerTick = 10732;  // 0x820029EC
constexpr int32_t kDistanceScale = 10712;    // 0x820029D8
constexpr int32_t kSideFactor = 7136;        // 0x82001BE0
constexpr int32_t kWrongWayOff = 11488;      // 0x82002CE0, f64
constexpr int32_t kWrongWayOn = 11480;       // 0x82002CD8, f64
constexpr int32_t kScale = 8748;             // 0x8200222C
constexpr int32_t kInputOffset = 11436;      // 0x82002CAC
constexpr int32_t kRatioScale = 10764;       // 0x82002A0C
constexpr int32_t kRate1 = 11472;            // 0x82002CD0
constexpr int32_t kRate2 = 11468;            // 0x82002CCC
constexpr int32_t kRate0 = 9592;             // 0x82002578
constexpr int32_t kTarget1 = 9596;           // 0x8200257C
constexpr int32_t kTarget2 = 7820;           // 0x82001E8C
constexpr int32_t kTarget0 = 10784;          // 0x82002A20
constexpr int32_t kRootScale = 10260;        // 0x82002814
constexpr int32_t kOutputScale = 11172;      // 0x82002BA4
constexpr int32_t kOutputOffset = 10148;     // 0x820027A4
constexpr int32_t kRateOf2432 = 10820;         // 0x82002A44
constexpr int32_t kFloorOf2432 = 11200;        // 0x82002BC0
constexpr int32_t kRateOf2428 = 11464;         // 0x82002CC8
constexpr int32_t kFloorOf2428 = 10812;        // 0x82002A3C
// lis r11,-32160 / lfs f1,6200(r11): the step length at 0x82601838.
constexpr uint64_t kStepLengthHigh = 0xFFFFFFFF82600000ull;
constexpr int32_t kStepLength = 6200;
// lis r11,-32148 / addi r11,r11,23344: the car input records at 0x826C5B30.
constexpr uint64_t kInputTableHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kInputTable = 23344;
// The input flags cleared before each physics step: 0x1, 0x2 and 0x10000.
constexpr uint32_t kStepInputMask = 0xFFFEFFFCu;

// Vehicle fields of the update beyond those of the record header.
constexpr uint32_t kSpeed = 48;
constexpr uint32_t kBrake = 292;
constexpr uint32_t kValue2224 = 2224;
constexpr uint32_t kEngineValue = 2228;
constexpr uint32_t kValue2428 = 2428;
constexpr uint32_t kValue2432 = 2432;
constexpr uint32_t kCarData164 = 3540;
constexpr uint32_t kCarData168 = 3544;
constexpr uint32_t kCarData1272 = 4648;
// Car entry fields: the two engine inputs.
constexpr uint32_t kCarInputA = 1656;
constexpr uint32_t kCarInputB = 1664;

// The route heading's frame (352 bytes, the saved registers at its top): the
// track-position copy, the route position one step ahead, the body's
// position, the two lane-0 points, their difference, the body from the first
// point, the unit direction to the body and the cross product.
constexpr uint32_t kFrame = 352;
constexpr uint32_t kBuffer = 80, kAhead = 176, kBodyPoint = 192, kP0 = 208, kP1 = 224;
constexpr uint32_t kAlong = 240, kToBody = 256, kUnit = 272, kCross = 288;

// fadds of three products, x first: a . b over x, y and z.
double Dot3(uint8_t* base, uint32_t a, uint32_t b) {
    double sum = Fmuls(Lfs(base, a + 0), Lfs(base, b + 0));
    sum = Fadds(sum, Fmuls(Lfs(base, a + 4), Lfs(base, b + 4)));
    return Fadds(sum, Fmuls(Lfs(base, a + 8), Lfs(base, b + 8)));
}

// fcfid + frsp: a signed word converted exactly, then rounded to single.
double WordToSingle(uint32_t word) { return Frsp(static_cast<double>(static_cast<int32_t>(word))); }

// value - decrease, raised to the floor when below it (fcmpu; blt): an
// unordered difference is stored as it is.
void LowerToFloor(uint8_t* base, uint32_t at, double decrease, double floor) {
    const double lowered = Fsubs(Lfs(base, at), decrease);
    Stfs(base, at, lowered < floor ? floor : lowered);
}

}  // namespace

// sub_820C1D78 Vehicle::UpdateTrackPosition(r3 vehicle): the body's position
// becomes its track position's point, each wheel block's contact point its
// wheel contact's point, and each is updated in turn.
PPC_FUNC_IMPL(__imp__sub_820C1D78) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 32, ctx.r29);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - 112;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + rec::kBody);
    ctx.lr = 0x820C1D98;
    sub_820B67D8(ctx, base);  // RigidBody::Position
    for (uint32_t lane = 0; lane < 12; lane += 4) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + lane);
        PPC_STORE_U32(Low(ctx.r31) + rec::kTrackPosition + 16 + lane, ctx.r11);
    }
    ctx.r3 = Low(ctx.r31) + rec::kTrackPosition;
    ctx.lr = 0x820C1DC0;
    sub_820F8470(ctx, base);
    ctx.r30 = Low(ctx.r31) + rec::kWheels + vehicles::wheel::kContactPoint;
    ctx.r29 = Low(ctx.r31) + rec::kWheelContacts;
    for (uint32_t w = 0; w < rec::kContactCount; ++w) {
        for (uint32_t lane = 0; lane < 12; lane += 4) {
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + lane);
            PPC_STORE_U32(Low(ctx.r29) + 16 + lane, ctx.r11);
        }
        ctx.r3 = ctx.r29;
        ctx.lr = 0x820C1DF0;
        sub_820F8470(ctx, base);
        ctx.r30 = Low(ctx.r30) + rec::kWheelStride;
        ctx.r29 = Low(ctx.r29) + rec::kContactSize;
    }
    ctx.r1 = ctx.r1 + 112;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r29 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// sub_820C23E8 Vehicle::UpdateRouteHeading(r3 route state, r4 vehicle,
// r5 car entry or 0, r6 count flag).
PPC_FUNC_IMPL(__imp__sub_820C23E8) {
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
    ctx.r31 = ctx.r3;  // the route state
    ctx.r30 = ctx.r4;  // the vehicle
    ctx.r29 = ctx.r5;  // the car entry
    ctx.r28 = ctx.r6;  // the count flag
    const uint32_t state = Low(ctx.r31);
    const uint32_t vehicle = Low(ctx.r30);

    // 1: the track position on the stack, its route position one step
    // ahead, and the body's position.
    ctx.r5 = rec::kContactSize;
    ctx.r4 = vehicle + rec::kTrackPosition;
    ctx.r3 = frame + kBuffer;
    ctx.lr = 0x820C2424;
    sub_825A7410(ctx, base);
    ctx.r11 = PPC_LOAD_U32(frame + kBuffer + 4);
    PPC_STORE_U32(frame + kAhead, ctx.r11);
    ctx.r3 = PPC_LOAD_U32(vehicle + rec::kBody);
    ctx.lr = 0x820C2434;
    sub_820B67D8(ctx, base);  // RigidBody::Position
    for (uint32_t lane = 0; lane < 16; lane += 4) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + lane);
        PPC_STORE_U32(frame + kBodyPoint + lane, ctx.r11);
    }
    // 2
    ctx.r5 = ~0ull;
    ctx.r4 = 1;
    ctx.r3 = frame + kAhead;
    ctx.lr = 0x820C2450;
    sub_82170F90(ctx, base);
    // 3: the lane-0 points at the position and one step ahead.
    ctx.r6 = static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(frame + kBuffer + 6)));
    ctx.r5 = static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(frame + kBuffer + 4)));
    ctx.r4 = 0;
    ctx.r3 = frame + kP0;
    ctx.lr = 0x820C2468;
    sub_820F9768(ctx, base);
    ctx.r6 = static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(frame + kAhead + 2)));
    ctx.r5 = static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(frame + kAhead + 0)));
    ctx.r4 = 0;
    ctx.r3 = frame + kP1;
    ctx.lr = 0x820C2480;
    sub_820F9768(ctx, base);
    ctx.r11 = PPC_LOAD_U32(kConstantsHigh + kZero);
    PPC_STORE_U32(frame + kBodyPoint + 12, ctx.r11);
    PPC_STORE_U32(frame + kP0 + 12, ctx.r11);
    PPC_STORE_U32(frame + kP1 + 12, ctx.r11);
    // 4: the route's direction and its length.
    ctx.r5 = frame + kP0;
    ctx.r4 = frame + kP1;
    ctx.r3 = frame + kAlong;
    ctx.lr = 0x820C24A0;
    sub_82294068(ctx, base);
    ctx.r4 = frame + kAlong;
    ctx.r3 = state + rs::kRouteDirection;
    ctx.lr = 0x820C24AC;
    sub_822941B0(ctx, base);
    ctx.f31 = ctx.f1;  // L
    // 5
    ctx.r5 = frame + kP0;
    ctx.r4 = frame + kBodyPoint;
    ctx.r3 = frame + kToBody;
    ctx.lr = 0x820C24BC;
    sub_82294068(ctx, base);
    // 6: the along distance (fcmpu; bne: a NaN length is different).
    ctx.f0 = Lfs(base, kConstantsHigh + kZero);
    if (ctx.f31 == ctx.f0) {
        ctx.f1 = ctx.f0;
    } else {
        ctx.f13 = Dot3(base, frame + kAlong, frame + kToBody);
        ctx.f1 = Fdivs(ctx.f13, ctx.f31);
    }
    Stfs(base, state + rs::kAlongDistance, ctx.f1);
    // 7: the lane-0 point beside the body.
    ctx.f1 = Lfs(base, state + rs::kAlongDistance);
    ctx.r4 = state + rs::kRouteDirection;
    ctx.r3 = state + rs::kLinePoint;
    ctx.lr = 0x820C2500;
    sub_822940A8(ctx, base);
    ctx.r5 = frame + kP0;
    ctx.r4 = state + rs::kLinePoint;
    ctx.r3 = state + rs::kLinePoint;
    ctx.lr = 0x820C2510;
    sub_82294028(ctx, base);
    // 8
    ctx.r5 = state + rs::kLinePoint;
    ctx.r4 = frame + kBodyPoint;
    ctx.r3 = frame + kUnit;
    ctx.lr = 0x820C2520;
    sub_82294200(ctx, base);
    Stfs(base, state + rs::kLateralDistance, ctx.f1);
    // 9: the side of the line the body is on.
    ctx.r5 = frame + kToBody;
    ctx.r4 = frame + kAlong;
    ctx.r3 = frame + kCross;
    ctx.lr = 0x820C2534;
    sub_82294108(ctx, base);
    ctx.f0 = Lfs(base, frame + kCross + 4);
    ctx.f13 = Lfs(base, kConstantsHigh + kZero);
    if (ctx.f0 < ctx.f13) {
        ctx.f12 = Lfs(base, state + rs::kLateralDistance);
        ctx.f11 = Lfs(base, kConstantsHigh + kSideFactor);
        Stfs(base, state + rs::kLateralDistance, Fmuls(ctx.f12, ctx.f11));
    }

    // 10: the heading, flattened, against the route's direction.
    ctx.r3 = PPC_LOAD_U32(vehicle + rec::kBody);
    ctx.lr = 0x820C2560;
    sub_820B6880(ctx, base);  // RigidBody::Field80
    ctx.r4 = ctx.r3;
    ctx.r3 = state + rs::kHeading;
    ctx.lr = 0x820C256C;
    sub_82293DF0(ctx, base);
    ctx.r11 = PPC_LOAD_U32(kConstantsHigh + kZero);
    PPC_STORE_U32(state + rs::kHeading + 4, ctx.r11);
    ctx.r4 = state + rs::kHeading;
    ctx.r3 = state + rs::kHeading;
    ctx.lr = 0x820C2580;
    sub_822941B0(ctx, base);
    // 11
    ctx.f31 = Dot3(base, state + rs::kHeading, state + rs::kRouteDirection);
    // 12: the wrong-way flag turns off above -cos(off), on below -cos(on).
    ctx.r11 = PPC_LOAD_U32(state + rs::kWrongWay);
    if (Low(ctx.r11) != 0) {
        ctx.f1 = PPC_LOAD_F64(kConstantsHigh + kWrongWayOff);
        ctx.lr = 0x820C25C0;
        sub_825A8978(ctx, base);
        ctx.f0 = Fneg(Frsp(ctx.f1));
        if (ctx.f31 > ctx.f0) PPC_STORE_U32(state + rs::kWrongWay, 0);
    } else {
        ctx.f1 = PPC_LOAD_F64(kConstantsHigh + kWrongWayOn);
        ctx.lr = 0x820C25E4;
        sub_825A8978(ctx, base);
        ctx.f0 = Fneg(Frsp(ctx.f1));
        if (ctx.f31 < ctx.f0) PPC_STORE_U32(state + rs::kWrongWay, 1);
    }

    // 13: the distance counters.
    if (Low(ctx.r28) != 0) {
        ctx.f0 = Fmuls(Lfs(base, kConstantsHigh + kDistancePerTick), Lfs(base, vehicle + kSpeed));
        ctx.f0 = Fmuls(Lfs(base, kConstantsHigh + kDistanceScale), ctx.f0);
        Stfs(base, state + rs::kCounter88, Fadds(Lfs(base, state + rs::kCounter88), ctx.f0));
        Stfs(base, state + rs::kCounter84, Fadds(Lfs(base, state + rs::kCounter84), ctx.f0));
    }

    // 14-21: the lagged values and the output, from the car entry's inputs.
    if (Low(ctx.r29) != 0) {
        const uint32_t car = Low(ctx.r29);
        ctx.f13 = WordToSingle(PPC_LOAD_U32(car + kCarInputA));
        ctx.f12 = WordToSingle(PPC_LOAD_U32(car + kCarInputB));
        ctx.f13 = Fadds(Fsubs(ctx.f13, ctx.f12), Lfs(base, kConstantsHigh + kInputOffset));  // e
        ctx.f12 = Fdivs(Lfs(base, vehicle + kValue2224), Lfs(base, vehicle + kCarData1272));
        ctx.f12 = Fmuls(ctx.f12, Lfs(base, kConstantsHigh + kRatioScale));  // b1
        ctx.f11 = Lfs(base, kConstantsHigh + kScale);
        ctx.f12 = Fmuls(Fmuls(Fmuls(ctx.f12, ctx.f12), ctx.f11), ctx.f11);  // b5
        ctx.f0 = Lfs(base, kConstantsHigh + kRate0);
        ctx.f10 = Fmadds(ctx.f13, Lfs(base, kConstantsHigh + kRate1), ctx.f0);  // g1
        ctx.f9 = Fmadds(ctx.f13, Lfs(base, kConstantsHigh + kRate2), ctx.f0);   // g2
        ctx.f0 = Lfs(base, kConstantsHigh + kTarget0);
        ctx.f8 = Fmadds(ctx.f12, Lfs(base, kConstantsHigh + kTarget1), ctx.f0);  // g3
        ctx.f7 = Fmadds(ctx.f12, Lfs(base, kConstantsHigh + kTarget2), ctx.f0);  // g4
        ctx.f6 = Lfs(base, kConstantsHigh + kDistancePerTick);
        ctx.f5 = Lfs(base, state + rs::kLagged92);
        ctx.f5 = Fmadds(Fmuls(Fsubs(ctx.f8, ctx.f5), ctx.f10), ctx.f6, ctx.f5);
        Stfs(base, state + rs::kLagged92, ctx.f5);
        ctx.f4 = Lfs(base, state + rs::kLagged96);
        ctx.f4 = Fmadds(Fmuls(Fsubs(ctx.f7, ctx.f4), ctx.f9), ctx.f6, ctx.f4);
        Stfs(base, state + rs::kLagged96, ctx.f4);
        // 18
        ctx.f1 = Lfs(base, vehicle + kEngineValue);  // x
        ctx.f0 = Fsubs(ctx.f1, Fmsubs(ctx.f1, ctx.f1, ctx.f1));
        ctx.f0 = Fmuls(ctx.f0, Lfs(base, kConstantsHigh + kRootScale));
        ctx.f30 = Fsqrts(ctx.f0);  // sq
        // 19
        ctx.r3 = ctx.r30;
        ctx.lr = 0x820C26E0;
        sub_820B00C8(ctx, base);
        // 20, 21
        ctx.f0 = Fsqrts(Fdivs(ctx.f1, Lfs(base, state + rs::kOutputDivisor)));
        ctx.f0 = Fmuls(ctx.f0, ctx.f30);  // v
        ctx.f0 = Fmuls(Lfs(base, kConstantsHigh + kOutputScale), ctx.f0);
        ctx.f13 = Fsubs(Lfs(base, kConstantsHigh + kOutputOffset), Lfs(base, state + rs::kLagged96));
        ctx.f0 = Fmuls(Fmuls(ctx.f0, ctx.f13), Lfs(base, kConstantsHigh + kScale));
        Stfs(base, state + rs::kOutput, ctx.f0);
    }

    // 22, 23: the two floored values.
    ctx.f11 = Lfs(base, kConstantsHigh + kScale);
    ctx.f0 = Fmuls(Lfs(base, vehicle + kSpeed), Lfs(base, kConstantsHigh + kDistancePerTick));  // d
    ctx.f13 = Fmuls(Fsubs(Lfs(base, vehicle + kCarData164), Lfs(base, vehicle + kCarData168)), ctx.f11);  // g
    ctx.f13 = Fmuls(Fmuls(Lfs(base, kConstantsHigh + kRateOf2432), ctx.f13), ctx.f0);
    ctx.f13 = Fmuls(Fmuls(ctx.f13, Lfs(base, vehicle + kBrake)), ctx.f11);  // k
    LowerToFloor(base, vehicle + kValue2432, ctx.f13, Lfs(base, kConstantsHigh + kFloorOf2432));
    ctx.f12 = Fmuls(Fmuls(Lfs(base, kConstantsHigh + kRateOf2428), Lfs(base, state + rs::kLagged96)), ctx.f11);  // m
    LowerToFloor(base, vehicle + kValue2428, ctx.f12, Lfs(base, kConstantsHigh + kFloorOf2428));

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

// sub_820C3020 Vehicle::Update(r3 vehicle, r4 index (its low byte), r5 car
// entry or 0, r6 count flag): the speed and route position recorded, two
// physics sub-steps, then the route heading.
PPC_FUNC_IMPL(__imp__sub_820C3020) {
    EnterScalar(ctx);
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 48, ctx.r27);
    PPC_STORE_U64(ctx.r1 - 40, ctx.r28);
    PPC_STORE_U64(ctx.r1 - 32, ctx.r29);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - 144;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;  // the vehicle
    ctx.r29 = ctx.r5;  // the car entry
    ctx.r28 = ctx.r6;  // the count flag
    ctx.r30 = Low(ctx.r31) + rec::kRouteState;
    const uint32_t vehicle = Low(ctx.r31);
    // 1: the speed in km/h and the body's route position.
    ctx.f0 = Fmuls(Lfs(base, kConstantsHigh + kSpeedToKmh), Lfs(base, vehicle + kSpeed));
    Stfs(base, Low(ctx.r30) + rs::kSpeedKmh, ctx.f0);
    ctx.r11 = PPC_LOAD_U16(vehicle + rec::kTrackPosition + 4);
    PPC_STORE_U16(Low(ctx.r30) + 4, ctx.r11);
    ctx.r11 = PPC_LOAD_U16(vehicle + rec::kTrackPosition + 6);
    PPC_STORE_U16(Low(ctx.r30) + 6, ctx.r11);
    // 2: the racer's car input record.
    ctx.r11 = ctx.r4 & 0xFF;
    ctx.r10 = kInputTableHigh + kInputTable;
    ctx.r27 = PPC_LOAD_U32(Low(ctx.r10) + 4 * Low(ctx.r11));
    // 3: two sub-steps.
    for (int step = 0; step < 2; ++step) {
        ctx.r4 = ctx.r27;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820C3080;
        sub_820BFD30(ctx, base);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r27));
        ctx.r11 = Low(ctx.r11) & kStepInputMask;
        PPC_STORE_U32(Low(ctx.r27), ctx.r11);
        ctx.f1 = Lfs(base, kStepLengthHigh + kStepLength);
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820C309C;
        sub_820B6498(ctx, base);
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820C30A4;
        sub_820C1D78(ctx, base);
    }
    // 4
    ctx.r6 = ctx.r28;
    ctx.r5 = ctx.r29;
    ctx.r4 = ctx.r31;
    ctx.r3 = ctx.r30;
    ctx.lr = 0x820C30BC;
    sub_820C23E8(ctx, base);
    ctx.r1 = ctx.r1 + 144;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r27 = PPC_LOAD_U64(ctx.r1 - 48);
    ctx.r28 = PPC_LOAD_U64(ctx.r1 - 40);
    ctx.r29 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}
