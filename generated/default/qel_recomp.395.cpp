// Translated functions: the vehicle step (sub_820B6498), its opening
// (sub_820AFAE8) and the re-read of the body after the collision world's
// step (sub_820B62E8). Scalar code: each clears the flush bits on entry. The step
// keeps a 112-byte frame (r29 to r31 and LR saved) and calls its sub-steps
// with r3 = the vehicle; it reaches each through the sub-step's guest entry
// (a test's bound function, else the function table), so a sub-step's
// override, where one is built, reads native_car_physics right at its call.
#include <cstdint>

#include "qel_pch.h"

#include "car_physics/vehicle_step.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// lis r11,-32107 / addi r4,r11,14224: V0 at 0x82953790.
constexpr uint64_t kVectorPageHigh = 0xFFFFFFFF82950000ull;
constexpr int32_t kZeroVectorLow = 14224;
// Words of the constant page at 0x82000000.
// kOne (0x82000A30) and kZero (0x82000A34) come with ppc_float_ops.h.
constexpr int32_t kTravelStart = 0x1BDC;  // 0x82001BDC

// The vehicle's fields (vehicle_record.h names them).
constexpr int32_t kCarData = 272;
constexpr int32_t kCollisionObject = 340;
constexpr int32_t kWheelAxle = 2144;
constexpr int32_t kDt = 2352;
constexpr int32_t kInvDt = 2356;
constexpr int32_t kSubstepCount = 2368;
constexpr int32_t kStepEvent2444 = 2444;
constexpr int32_t kStepEvent2445 = 2445;
constexpr int32_t kStep2448 = 2448;
constexpr int32_t kStep2452 = 2452;
constexpr int32_t kStepped = 2456;
constexpr int32_t kEffectiveThrottle = 2516;
constexpr int32_t kPreviousThrottle = 2520;
constexpr int32_t kWheelForce = 2544;
constexpr int32_t kStepCount = 3156;
constexpr int32_t Wheel(int32_t w) { return 416 + 368 * w; }
constexpr int32_t kLongitudinalForceSum = 284;
constexpr int32_t kLateralForceSum = 288;
constexpr int32_t kAntilockReleases = 204;
constexpr int32_t kFrontAxleValue = 2000;
constexpr int32_t kRearAxleValue = 2128;

// The sub-steps, by guest address.
constexpr uint32_t kBeginStep = 0x820AFAE8;
constexpr uint32_t kSyncFromBody = 0x820B13C8;
constexpr uint32_t kUpdateWheelContacts = 0x820B4420;
constexpr uint32_t kUpdateSuspension = 0x820B6328;
constexpr uint32_t kTractionControl = 0x820B1790;
constexpr uint32_t kShiftGears = 0x820B6430;
constexpr uint32_t kUpdateSteering = 0x820B18B8;
constexpr uint32_t kUpdateWheelAxes = 0x820B1B00;
constexpr uint32_t kSuspensionTorques = 0x820AFBD8;
constexpr uint32_t kWheelLoads = 0x820AFD30;
constexpr uint32_t kUpdateTireGrip = 0x820B1FB8;
constexpr uint32_t kUpdateTorqueSplit = 0x820B2100;
constexpr uint32_t kUpdateEngineTorque = 0x820B22D8;
constexpr uint32_t kUpdateTurbo = 0x820B24A8;
constexpr uint32_t kUpdateAtRest = 0x820B2808;
constexpr uint32_t kAntiLock = 0x820B0718;
constexpr uint32_t kBrakeTorques = 0x820B0838;
constexpr uint32_t kUpdateTireForces = 0x820B3F80;
constexpr uint32_t kAccumulateTireForces = 0x820B0908;
constexpr uint32_t kRollingResistance = 0x820B2748;
constexpr uint32_t kUpdateDrivetrain = 0x820B4778;
constexpr uint32_t kUpdateAero = 0x820B2A48;
constexpr uint32_t kApplyForces = 0x820B2CC0;
constexpr uint32_t kUpdateBrakeHeat = 0x820B35C8;
constexpr uint32_t kUpdateBackfire = 0x820B3788;
constexpr uint32_t kUpdateTireWear = 0x820B39C8;
constexpr uint32_t kTurnWheels = 0x820AFDA8;
constexpr uint32_t kUprightIfOverturned = 0x820AFE90;

constexpr uint32_t kRefreshFrame = 96;

// mr r3,r31 / bl target, the bl at `site`.
void SubStep(PPCContext& ctx, uint8_t* base, uint32_t site, uint32_t target) {
    ctx.r3 = ctx.r31;
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, target);
}

}  // namespace

// sub_820AFAE8 Vehicle::BeginStep(r3 vehicle, f1 dt): dt and the rate
// stored, the five force accumulators copied from V0, the two step words set
// from K34, each wheel's axle record +116 cleared, the step counter advanced.
// r3 is left at the last copy's destination, f1 at dt.
PPC_FUNC_IMPL(__imp__sub_820AFAE8) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, car_physics::vehicle_step::kBeginStepFrame, 1);
    ctx.r31 = ctx.r3;
    Stfs(base, ctx.r31 + kDt, ctx.f1);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kOne);
    ctx.f0 = Frsp(Fdiv(ctx.f0, ctx.f1));  // fdiv f0,f0,f1 / frsp f0,f0
    Stfs(base, ctx.r31 + kInvDt, ctx.f0);
    for (int32_t i = 0; i < 5; ++i) {
        ctx.r11 = kVectorPageHigh;
        ctx.r4 = ctx.r11 + kZeroVectorLow;
        ctx.r3 = ctx.r31 + kWheelForce + 16 * i;
        ctx.lr = 0x820AFB18 + 16 * i;
        sub_822940E0(ctx, base);
    }
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r31 + kStep2448, ctx.r10);
    PPC_STORE_U32(ctx.r31 + kStep2452, ctx.r10);
    ctx.r9 = 0;
    for (int32_t w = 0; w < 4; ++w) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + kWheelAxle + 4 * w);
        // qel-fix: the reset zeroes the axle links and the title stores
        // through them all the same (into guest page 0); an unlinked wheel's
        // store is skipped.
        if (Low(ctx.r11) == 0) continue;
        PPC_STORE_U32(ctx.r11 + car_physics::vehicle_step::kAxleStepWord, ctx.r9);
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kStepCount);
    ctx.r11 = Low(ctx.r11 + 1);
    PPC_STORE_U32(ctx.r31 + kStepCount, ctx.r11);
    guest_frames::Close(ctx, base, car_physics::vehicle_step::kBeginStepFrame, 1);
}

// sub_820B6498 Vehicle::Step(r3 vehicle, f1 dt): the 31 steps in their fixed
// order; dt reaches only the opening.
PPC_FUNC_IMPL(__imp__sub_820B6498) {
    // qel-fix: a vehicle without car data or rigid body is not stepped (the
    // title reads and writes through the zero pointers); reported once.
    if (!car_physics::VehicleStepReady(base, Low(ctx.r3))) return;
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, car_physics::vehicle_step::kStepFrame, 3);  // bl __savegprlr_29
    ctx.r31 = ctx.r3;
    // 1, 2
    ctx.lr = 0x820B64B0;
    sub_820AFAE8(ctx, base);
    ctx.r11 = 1;
    PPC_STORE_U8(ctx.r31 + kStepped, ctx.r11);
    // 3 to 5
    SubStep(ctx, base, 0x820B64BC, kSyncFromBody);
    SubStep(ctx, base, 0x820B64C4, kUpdateWheelContacts);
    SubStep(ctx, base, 0x820B64CC, kUpdateSuspension);
    // 6: the smallest suspension travel; an unordered comparison keeps m.
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kTravelStart);
    for (int32_t w = 0; w < 4; ++w) {
        ctx.f13 = Lfs(base, ctx.r31 + Wheel(w));
        if (ctx.f0 > ctx.f13) ctx.f0 = ctx.f13;  // fcmpu cr6,f0,f13 / ble cr6 / fmr f0,f13
    }
    ctx.f0 = Fneg(ctx.f0);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kCollisionObject);
    // qel-fix: a vehicle without a collision object keeps its clearance to
    // itself (the title stores it at guest 144).
    if (Low(ctx.r11) != 0) Stfs(base, ctx.r11 + car_physics::vehicle_step::kObjectClearance, ctx.f0);
    // 7 to 17
    SubStep(ctx, base, 0x820B6518, kTractionControl);
    SubStep(ctx, base, 0x820B6520, kShiftGears);
    SubStep(ctx, base, 0x820B6528, kUpdateSteering);
    SubStep(ctx, base, 0x820B6530, kUpdateWheelAxes);
    SubStep(ctx, base, 0x820B6538, kSuspensionTorques);
    SubStep(ctx, base, 0x820B6540, kWheelLoads);
    SubStep(ctx, base, 0x820B6548, kUpdateTireGrip);
    SubStep(ctx, base, 0x820B6550, kUpdateTorqueSplit);
    SubStep(ctx, base, 0x820B6558, kUpdateEngineTorque);
    SubStep(ctx, base, 0x820B6560, kUpdateTurbo);
    SubStep(ctx, base, 0x820B6568, kUpdateAtRest);
    // 18: the tyre force sums and the anti-lock counts.
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    ctx.r10 = 0;
    for (int32_t w = 0; w < 4; ++w) {
        Stfs(base, ctx.r31 + Wheel(w) + kLongitudinalForceSum, ctx.f0);
        Stfs(base, ctx.r31 + Wheel(w) + kLateralForceSum, ctx.f0);
        PPC_STORE_U32(ctx.r31 + Wheel(w) + kAntilockReleases, ctx.r10);
    }
    // 19: the two axle values from the car data.
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kCarData);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + car_physics::vehicle_step::kCarDataFrontValue);
    PPC_STORE_U32(ctx.r31 + kFrontAxleValue, ctx.r10);
    ctx.f0 = Lfs(base, ctx.r11 + car_physics::vehicle_step::kCarDataRearValue);
    Stfs(base, ctx.r31 + kRearAxleValue, ctx.f0);
    // 20: the sub-step group, its count read again after every pass.
    ctx.r30 = 0;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kSubstepCount);
    if (Low(ctx.r11) != 0) {
        do {
            SubStep(ctx, base, 0x820B65A8, kAntiLock);
            SubStep(ctx, base, 0x820B65B0, kBrakeTorques);
            SubStep(ctx, base, 0x820B65B8, kUpdateTireForces);
            SubStep(ctx, base, 0x820B65C0, kAccumulateTireForces);
            SubStep(ctx, base, 0x820B65C8, kRollingResistance);
            SubStep(ctx, base, 0x820B65D0, kUpdateDrivetrain);
            ctx.r30 = Low(ctx.r30 + 1);
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + kSubstepCount);
        } while (Low(ctx.r11) > Low(ctx.r30));  // cmplw cr6,r11,r30 / bgt cr6
    }
    // 21 to 30
    SubStep(ctx, base, 0x820B65E0, kUpdateAero);
    SubStep(ctx, base, 0x820B65E8, kApplyForces);
    SubStep(ctx, base, 0x820B65F0, kSyncFromBody);
    SubStep(ctx, base, 0x820B65F8, kUpdateWheelContacts);
    SubStep(ctx, base, 0x820B6600, kUpdateWheelAxes);
    SubStep(ctx, base, 0x820B6608, kUpdateBrakeHeat);
    SubStep(ctx, base, 0x820B6610, kUpdateBackfire);
    SubStep(ctx, base, 0x820B6618, kUpdateTireWear);
    SubStep(ctx, base, 0x820B6620, kTurnWheels);
    SubStep(ctx, base, 0x820B6628, kUprightIfOverturned);
    // 31
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kEffectiveThrottle);
    PPC_STORE_U32(ctx.r31 + kPreviousThrottle, ctx.r11);
    ctx.r10 = 0;
    PPC_STORE_U8(ctx.r31 + kStepEvent2444, ctx.r10);
    PPC_STORE_U8(ctx.r31 + kStepEvent2445, ctx.r10);
    guest_frames::Close(ctx, base, car_physics::vehicle_step::kStepFrame, 3);  // b __restgprlr_29
}

// sub_820B62E8 Vehicle::RefreshFromBody(r3 vehicle): the vehicle's state
// from its body, its ground contacts and its wheel axes, without a step.
PPC_FUNC_IMPL(__imp__sub_820B62E8) {
    guest_frames::Open(ctx, base, kRefreshFrame, 1);
    ctx.r31 = ctx.r3;
    SubStep(ctx, base, 0x820B6300, kSyncFromBody);
    SubStep(ctx, base, 0x820B6308, kUpdateWheelContacts);
    SubStep(ctx, base, 0x820B6310, kUpdateWheelAxes);
    guest_frames::Close(ctx, base, kRefreshFrame, 1);
}
