// Translated functions: AiDriver::ReadVehicle (sub_821467F0), the car's
// position, speed, heading and offsets into the driver record, and
// AiDriver::ReadVehicleOwnSlice (sub_821469D0), the same against the slice the
// car is on; with the two steps without a guest address that ReadVehicle runs,
// AiDriver::UpdateHalfWidth and Angle::Wrap (ai_drivers_guest.h).
#include "qel_pch.h"

#include "ai_drivers/reading.h"
#include "ai_drivers_guest.h"
#include "guest_frames.h"
#include "hooks/vehicle_speed.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

// Vehicle::Identity, Vehicle::GetSpeedKmh, RigidBody::AngularVelocity,
// RigidBody::Orientation, and the runtime's atan2, sin and cos.
PPC_FUNC(sub_820C0168);
PPC_FUNC(sub_820C0128);
PPC_FUNC(sub_820B6948);
PPC_FUNC(sub_820B6928);
PPC_FUNC(sub_825A8770);
PPC_FUNC(sub_825A88A0);
PPC_FUNC(sub_825A8978);

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kSpeedCap = 8128;     // 0x82001FC0
constexpr int32_t kPeriod = 8104;       // 0x82001FA8
constexpr int32_t kUpperBound = 8768;   // 0x82002240
constexpr int32_t kLowerBound = 10692;  // 0x820029C4
// lis r11,-32255; lfs f0,-29088(r11): the yaw scale at 0x82008E60.
constexpr uint64_t kConstantsHigh2 = 0xFFFFFFFF82010000ull;
constexpr int32_t kYawScale = -29088;
// lis r11,-32148; lwz r11,23312(r11): the route record at 0x826C5B10.
constexpr uint64_t kRouteHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRoute = 23312;

// The driver record's fields.
constexpr int32_t kPosition = 80, kHeading = 96, kSpeedKmh = 100, kYawTerm = 104, kCarValue320 = 108;
constexpr int32_t kCarValue316 = 112, kCrossHalfWidth = 116, kHalfWidth = 120, kHalfLength = 124;
constexpr int32_t kLateralOffset = 144, kHeadingError = 148, kAlongOffset = 156, kVehicle = 160;
constexpr int32_t kSpeedCapA = 164, kSpeedCapB = 168, kTargetIndex = 480;
// The vehicle's, the track position's and a route slice's.
constexpr int32_t kSteerRange316 = 316, kSteerRange320 = 320, kBody = 336, kYawFactor = 2356;
constexpr int32_t kPositionSection = 4, kPositionSlice = 6, kPoint = 16;
constexpr int32_t kSectionCount = 0, kSections = 12, kSliceBase = 124, kSliceSize = 84;
constexpr int32_t kCentreX = 0, kCentreZ = 8, kAcrossX = 36, kAcrossZ = 40, kAlongX = 44, kAlongZ = 48;

using ai_drivers::reading_frames::kReadVehicle;
using ai_drivers::reading_frames::kReadVehicleOwnSlice;
using ai_drivers::reading_frames::kUpdateHalfWidth;

}  // namespace

// sub_821467F0 AiDriver::ReadVehicle(r3 driver, r4 reference slice or 0). r3
// is left as UpdateAgainstPlayer's last call leaves it.
PPC_FUNC_IMPL(__imp__sub_821467F0) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kReadVehicle, 5);
    ctx.r31 = ctx.r3;
    ctx.r28 = ctx.r4;
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + kVehicle);
    // The state capture notes every vehicle the translated code reads.
    debug::StateCapture_OnVehicleSeen(static_cast<uint32_t>(ctx.r30));
    ctx.r3 = ctx.r30;
    ctx.lr = 0x82146814;
    sub_820C0168(ctx, base);  // Vehicle::Identity
    ctx.r29 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r30 + kBody);
    ctx.lr = 0x82146820;
    sub_820B6948(ctx, base);  // RigidBody::AngularVelocity
    ctx.r27 = ctx.r3;

    ctx.r11 = PPC_LOAD_U32(ctx.r29 + kPoint + 0);
    ctx.r10 = PPC_LOAD_U32(ctx.r29 + kPoint + 4);
    ctx.r9 = PPC_LOAD_U32(ctx.r29 + kPoint + 8);
    PPC_STORE_U32(ctx.r31 + kPosition + 0, Low(ctx.r11));
    PPC_STORE_U32(ctx.r31 + kPosition + 4, Low(ctx.r10));
    PPC_STORE_U32(ctx.r31 + kPosition + 8, Low(ctx.r9));
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kOne);
    Stfs(base, ctx.r31 + kPosition + 12, ctx.f0);

    ctx.r3 = ctx.r30;
    ctx.lr = 0x8214684C;
    sub_820C0128(ctx, base);  // Vehicle::GetSpeedKmh, which shows the car to the state capture
    Stfs(base, ctx.r31 + kSpeedKmh, ctx.f1);

    ctx.f0 = Lfs(base, ctx.r27 + 4);
    ctx.f13 = Lfs(base, ctx.r30 + kYawFactor);
    ctx.r11 = kConstantsHigh2;
    ctx.f12 = Lfs(base, ctx.r11 + kYawScale);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    ctx.f0 = Fmuls(ctx.f0, ctx.f12);
    Stfs(base, ctx.r31 + kYawTerm, ctx.f0);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kSpeedCap);
    Stfs(base, ctx.r31 + kSpeedCapA, ctx.f0);
    Stfs(base, ctx.r31 + kSpeedCapB, ctx.f0);

    ctx.r3 = PPC_LOAD_U32(ctx.r30 + kBody);
    ctx.lr = 0x82146884;
    sub_820B6928(ctx, base);  // RigidBody::Orientation
    ctx.r11 = kConstantsHigh;
    ctx.f1 = Lfs(base, ctx.r3 + 0);
    ctx.f2 = Lfs(base, ctx.r3 + 8);
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    if (ctx.f1 == ctx.f0 && ctx.f2 == ctx.f0) {
        Stfs(base, ctx.r31 + kHeading, ctx.f0);
    } else {
        ctx.lr = 0x821468A8;
        sub_825A8770(ctx, base);  // atan2(row x, row z)
        ctx.f0 = Frsp(ctx.f1);
        Stfs(base, ctx.r31 + kHeading, ctx.f0);
    }

    ctx.f0 = Lfs(base, ctx.r30 + kSteerRange320);
    Stfs(base, ctx.r31 + kCarValue320, ctx.f0);
    ctx.f0 = Lfs(base, ctx.r30 + kSteerRange316);
    ctx.f0 = Fneg(ctx.f0);
    Stfs(base, ctx.r31 + kCarValue316, ctx.f0);

    if (Low(ctx.r28) == 0) {
        ctx.r11 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r11 + kZero);
        Stfs(base, ctx.r31 + kLateralOffset, ctx.f0);
    } else {
        ctx.f0 = Lfs(base, ctx.r31 + kPosition + 0);
        ctx.f13 = Lfs(base, ctx.r28 + kCentreX);
        ctx.f12 = Lfs(base, ctx.r28 + kAcrossX);
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);
        ctx.f13 = Lfs(base, ctx.r31 + kPosition + 8);
        ctx.f11 = Lfs(base, ctx.r28 + kCentreZ);
        ctx.f0 = Fmuls(ctx.f12, ctx.f0);
        ctx.f13 = Fsubs(ctx.f13, ctx.f11);
        ctx.f12 = Lfs(base, ctx.r28 + kAcrossZ);
        ctx.f0 = Fmadds(ctx.f13, ctx.f12, ctx.f0);
        Stfs(base, ctx.r31 + kLateralOffset, ctx.f0);

        ctx.f0 = Lfs(base, ctx.r28 + kAcrossX);
        ctx.f1 = Lfs(base, ctx.r28 + kAcrossZ);
        ctx.f2 = Fneg(ctx.f0);
        ctx.lr = 0x82146910;
        sub_825A8770(ctx, base);  // atan2(across z, -across x): the road's heading
        ctx.f0 = Frsp(ctx.f1);
        ctx.f13 = Lfs(base, ctx.r31 + kHeading);
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);
        Stfs(base, ctx.r31 + kHeadingError, ctx.f0);
        ctx.r3 = ctx.r31 + kHeadingError;
        ctx.lr = 0x82146928;
        ai_guest::Angle_Wrap(ctx, base);
        ctx.r3 = ctx.r31;
        ctx.lr = 0x82146930;
        ai_guest::AiDriver_UpdateHalfWidth(ctx, base);
    }

    // The car's own slice: section table[u16 section] + 124 + s16 slice x 84.
    ctx.r11 = kRouteHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRoute);
    ctx.r10 = PPC_LOAD_U16(ctx.r29 + kPositionSection);
    // qel-fix: the title indexes the section table with any section number,
    // -1 (65,535) and the route's count included, and reads the car's offset
    // along whatever lies past the table's end; a section at or above the
    // route's count names no slice (0), so the car is along none.
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + kSectionCount);
    if (Signed(ctx.r10) >= Signed(ctx.r8)) {
        ctx.r11 = 0;
    } else {
        ctx.r9 = static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(ctx.r29 + kPositionSlice)));  // lha
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kSections);
        ctx.r10 = Low(ctx.r10) << 2;  // rlwinm r10,r10,2,0,29
        ctx.r9 = Low(ctx.r9 * kSliceSize);  // mulli
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + Low(ctx.r10));  // lwzx
        ctx.r11 = Low(ctx.r11 + ctx.r9);
        ctx.r11 = Low(ctx.r11 + kSliceBase);
    }
    if (Low(ctx.r11) == 0) {
        ctx.r10 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r10 + kZero);
        Stfs(base, ctx.r31 + kAlongOffset, ctx.f0);
    } else {
        ctx.f0 = Lfs(base, ctx.r31 + kPosition + 0);
        ctx.f13 = Lfs(base, ctx.r11 + kCentreX);
        ctx.f12 = Lfs(base, ctx.r11 + kAlongX);
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);
        ctx.f13 = Lfs(base, ctx.r31 + kPosition + 8);
        ctx.f11 = Lfs(base, ctx.r11 + kCentreZ);
        ctx.f0 = Fmuls(ctx.f12, ctx.f0);
        ctx.f13 = Fsubs(ctx.f13, ctx.f11);
        ctx.f12 = Lfs(base, ctx.r11 + kAlongZ);
        ctx.f0 = Fmadds(ctx.f13, ctx.f12, ctx.f0);
        Stfs(base, ctx.r31 + kAlongOffset, ctx.f0);
    }

    ctx.r3 = ctx.r31;
    ctx.lr = 0x821469AC;
    ai_guest::AiDriver_UpdateAgainstPlayer(ctx, base);
    ctx.r11 = static_cast<uint64_t>(-1);
    PPC_STORE_U32(ctx.r31 + kTargetIndex, Low(ctx.r11));
    guest_frames::Close(ctx, base, kReadVehicle, 5);
}

// sub_821469D0 AiDriver::ReadVehicleOwnSlice(r3 driver): ReadVehicle against
// the slice of the car's route position. r3 as ReadVehicle leaves it.
PPC_FUNC_IMPL(__imp__sub_821469D0) {
    guest_frames::Open(ctx, base, kReadVehicleOwnSlice, 1);
    ctx.r31 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + kVehicle);
    ctx.lr = 0x821469E8;
    sub_820C0168(ctx, base);  // Vehicle::Identity
    ctx.r11 = kRouteHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRoute);
    ctx.r10 = PPC_LOAD_U16(ctx.r3 + kPositionSection);
    // qel-fix: the title indexes the section table with any section number,
    // -1 (65,535) included, and reads the car's offsets against whatever
    // lies past the table's end; a section at or above the route's count
    // takes ReadVehicle without a reference slice (which then finds no slice
    // of the car's own either).
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kSectionCount);
    ctx.r4 = 0;
    if (Signed(ctx.r10) < Signed(ctx.r9)) {
        ctx.r9 = static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(ctx.r3 + kPositionSlice)));  // lha
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kSections);
        ctx.r10 = Low(ctx.r10) << 2;
        ctx.r9 = Low(ctx.r9 * kSliceSize);
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + Low(ctx.r10));
        ctx.r11 = Low(ctx.r11 + ctx.r9);
        ctx.r4 = Low(ctx.r11 + kSliceBase);
    }
    ctx.r3 = ctx.r31;
    ctx.lr = 0x82146A0C;
    sub_821467F0(ctx, base);  // AiDriver::ReadVehicle
    guest_frames::Close(ctx, base, kReadVehicleOwnSlice, 1);
}

namespace ai_guest {

// Angle::Wrap(r3 address of the angle): a period off above pi, on below -pi,
// one step; nothing stored otherwise. A leaf.
void Angle_Wrap(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r3 + 0);
    ctx.f13 = Lfs(base, ctx.r11 + kUpperBound);
    if (ctx.f0 > ctx.f13) {
        ctx.f13 = Lfs(base, ctx.r11 + kPeriod);
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);
        Stfs(base, ctx.r3 + 0, ctx.f0);
        return;
    }
    ctx.f13 = Lfs(base, ctx.r11 + kLowerBound);
    if (ctx.f0 < ctx.f13) {
        ctx.f13 = Lfs(base, ctx.r11 + kPeriod);
        ctx.f0 = Fadds(ctx.f0, ctx.f13);
        Stfs(base, ctx.r3 + 0, ctx.f0);
    }
}

// AiDriver::UpdateHalfWidth(r3 driver): the car's half-width across the
// heading error, fma(half-length, |sin|, half-width |cos|).
void AiDriver_UpdateHalfWidth(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kUpdateHalfWidth, 1, 1);
    ctx.r31 = ctx.r3;
    ctx.f1 = Lfs(base, ctx.r31 + kHeadingError);
    ctx.lr = 0x82146A5C;
    sub_825A8978(ctx, base);  // cos
    ctx.f31 = Frsp(ctx.f1);
    ctx.f1 = Lfs(base, ctx.r31 + kHeadingError);
    ctx.lr = 0x82146A68;
    sub_825A88A0(ctx, base);  // sin
    ctx.f0 = Frsp(ctx.f1);
    ctx.f13 = Lfs(base, ctx.r31 + kHalfWidth);
    ctx.f12 = Fabs(ctx.f31);
    ctx.f11 = Lfs(base, ctx.r31 + kHalfLength);
    ctx.f0 = Fabs(ctx.f0);
    ctx.f13 = Fmuls(ctx.f13, ctx.f12);
    ctx.f0 = Fmadds(ctx.f11, ctx.f0, ctx.f13);
    Stfs(base, ctx.r31 + kCrossHalfWidth, ctx.f0);
    guest_frames::Close(ctx, base, kUpdateHalfWidth, 1, 1);
}

}  // namespace ai_guest
