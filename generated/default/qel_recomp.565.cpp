// Translated functions: AiDriver::ReadCar (sub_82144F50), the car's extents
// and car factors into the driver record, and AiDriver::UpdateLane
// (sub_82144EF8), the lane and the clamped route position of the car.
#include "qel_pch.h"

#include "ai_drivers/frames.h"
#include "ai_drivers/reading.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

// Vehicle::Identity, TrackRoute::LaneAt and TrackRoute::ClampPosition.
PPC_FUNC(sub_820C0168);
PPC_FUNC(sub_820F8920);
PPC_FUNC(sub_820F8420);

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kHalf = 7140;              // 0x82001BE4
constexpr int32_t kFactor140Numerator = 8148; // 0x82001FD4
constexpr int32_t kFactor136Scale = 8708;    // 0x82002204
constexpr int32_t kFactor132Base = 10768;    // 0x82002A10
constexpr int32_t kFactor132Scale = 10772;   // 0x82002A14
constexpr int32_t kFactor140Base = 10796;    // 0x82002A2C
constexpr int32_t kFactor136Base = 11448;    // 0x82002CB8
// lis r3,-32148; addi r3,r3,23312: the route record at 0x826C5B10.
constexpr uint64_t kRouteHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRoute = 23312;

// The driver record's fields and the vehicle's.
constexpr int32_t kRoutePosition = 4, kLane = 8, kCrossHalfWidth = 116, kHalfWidth = 120, kHalfLength = 124;
constexpr int32_t kReach = 128, kFactor132 = 132, kFactor136 = 136, kFactor140 = 140, kVehicle = 160;
constexpr int32_t kCarData3444 = 3444, kCarData3508 = 3508, kCarData3512 = 3512, kCarData3900 = 3900;
constexpr int32_t kBoxLowA = 5136, kBoxLowB = 5144, kBoxHighA = 5152, kBoxHighB = 5160;
// The track position record: the route position word, the point.
constexpr int32_t kPositionWord = 4, kPoint = 16;

}  // namespace

// sub_82144F50 AiDriver::ReadCar(r3 driver): r3 = 0 without a vehicle (nothing
// written), else the extents, reach and car factors and r3 = 1. A leaf.
PPC_FUNC_IMPL(__imp__sub_82144F50) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + kVehicle);
    if (Low(ctx.r11) == 0) {
        ctx.r3 = 0;
        return;
    }
    // The half-width: fneg the low bound; fcmpu; bgt keeps the high one.
    ctx.f0 = Lfs(base, ctx.r11 + kBoxLowB);
    ctx.f13 = Lfs(base, ctx.r11 + kBoxHighB);
    ctx.f0 = Fneg(ctx.f0);
    if (ctx.f13 > ctx.f0) ctx.f0 = ctx.f13;
    Stfs(base, ctx.r3 + kHalfWidth, ctx.f0);
    Stfs(base, ctx.r3 + kCrossHalfWidth, ctx.f0);
    ctx.f12 = Lfs(base, ctx.r11 + kBoxLowA);
    ctx.f13 = Lfs(base, ctx.r11 + kBoxHighA);
    ctx.f12 = Fneg(ctx.f12);
    if (ctx.f13 > ctx.f12) ctx.f12 = ctx.f13;
    Stfs(base, ctx.r3 + kHalfLength, ctx.f12);
    ctx.f0 = Fmuls(ctx.f0, ctx.f0);
    ctx.f0 = Fmadds(ctx.f12, ctx.f12, ctx.f0);
    ctx.f0 = Fsqrts(ctx.f0);
    Stfs(base, ctx.r3 + kReach, ctx.f0);

    ctx.r10 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r10 + kHalf);
    ctx.f0 = Lfs(base, ctx.r11 + kCarData3900);
    ctx.f12 = Lfs(base, ctx.r10 + kFactor132Scale);
    ctx.f11 = Lfs(base, ctx.r10 + kFactor132Base);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    ctx.f0 = Fmadds(ctx.f0, ctx.f12, ctx.f11);
    Stfs(base, ctx.r3 + kFactor132, ctx.f0);

    ctx.f0 = Lfs(base, ctx.r10 + kFactor140Numerator);
    ctx.f12 = Lfs(base, ctx.r11 + kCarData3444);
    ctx.f11 = Lfs(base, ctx.r10 + kFactor140Base);
    ctx.f0 = Fdivs(ctx.f0, ctx.f12);
    ctx.f0 = Fmadds(ctx.f0, ctx.f13, ctx.f11);
    ctx.f12 = Lfs(base, ctx.r10 + kOne);
    if (ctx.f0 > ctx.f12) ctx.f0 = ctx.f12;  // fcmpu; ble over the fmr
    Stfs(base, ctx.r3 + kFactor140, ctx.f0);

    ctx.f0 = Lfs(base, ctx.r11 + kCarData3508);
    ctx.f13 = Lfs(base, ctx.r11 + kCarData3512);
    ctx.f12 = Lfs(base, ctx.r10 + kFactor136Scale);
    ctx.f11 = Lfs(base, ctx.r10 + kFactor136Base);
    ctx.f0 = Fadds(ctx.f0, ctx.f13);
    ctx.f0 = Fmadds(ctx.f0, ctx.f12, ctx.f11);
    Stfs(base, ctx.r3 + kFactor136, ctx.f0);
    ctx.r3 = 1;
}

// sub_82144EF8 AiDriver::UpdateLane(r3 driver): the lane of the car's point,
// then its route position clamped into the frame's word +80 and copied to the
// record. r3 is left as ClampPosition leaves it: the word's address, r1 - 48.
PPC_FUNC_IMPL(__imp__sub_82144EF8) {
    guest_frames::Open(ctx, base, ai_drivers::frames::kUpdateLane, 3);
    ctx.r31 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + kVehicle);
    ctx.lr = 0x82144F14;
    sub_820C0168(ctx, base);  // Vehicle::Identity
    ctx.r30 = ctx.r3;
    ctx.r5 = ctx.r30 + kPositionWord;
    ctx.r4 = ctx.r30 + kPoint;
    ctx.r3 = kRouteHigh;
    ctx.r3 = ctx.r3 + kRoute;
    ctx.lr = 0x82144F2C;
    sub_820F8920(ctx, base);  // TrackRoute::LaneAt
    ctx.r29 = ctx.r3;
    ctx.r4 = PPC_LOAD_U32(ctx.r30 + kPositionWord);
    ctx.r3 = Low(ctx.r1) + ai_drivers::frames::kWord80;
    ctx.lr = 0x82144F3C;
    sub_820F8420(ctx, base);  // TrackRoute::ClampPosition
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + ai_drivers::frames::kWord80);
    PPC_STORE_U16(ctx.r31 + kLane, static_cast<uint16_t>(ctx.r29));
    PPC_STORE_U32(ctx.r31 + kRoutePosition, Low(ctx.r11));
    guest_frames::Close(ctx, base, ai_drivers::frames::kUpdateLane, 3);
}
