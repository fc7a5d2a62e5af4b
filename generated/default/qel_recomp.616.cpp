// Translated functions: AiDriver::DriveCar (sub_8215F678), AiDriver::Update
// (sub_8213B310), AiDriver::Drive (sub_8213B058) and AiDriver::UpdateIdle
// (sub_821399A8). The slot and the start mode that DriveCar passes by address
// are words of its frame (+80, +84). Each function clears the flush bits on
// entry, as the natives run.
#include "qel_pch.h"

#include <bit>

#include "ai_corner_steer_guest.h"
#include "ai_drivers/drive.h"
#include "ai_drivers/frames.h"
#include "ai_drivers_guest.h"
#include "ai_pedals_guest.h"
#include "ai_speed_guest.h"
#include "ai_steer_guest.h"
#include "guest_frames.h"
#include "hooks/vehicle_speed.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

// Vehicle::Get, CarInput::Clear, AiDriver::Of, AiDriver::ResetControl,
// AiDriver::StartRace and AiPath::Update.
PPC_FUNC(sub_820C0468);
PPC_FUNC(sub_820C96E8);
PPC_FUNC(sub_82139728);
PPC_FUNC(sub_82139580);
PPC_FUNC(sub_82139DA0);
PPC_FUNC(sub_8213F530);
PPC_FUNC(sub_8213B310);
PPC_FUNC(sub_8213B058);

namespace {

namespace df = ai_drivers::drive_frames;
namespace fr = ai_drivers::frames;

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kKThrottleStart = 0x27A8;  // 0x820027A8
constexpr int32_t kKSpeedFloor = 0x2568;     // 0x82002568
constexpr int32_t kKStuckSteer = 0x1BE8;     // 0x82001BE8
// lis r11,-32255; lfs f13,-32936(r11): the input scale at 0x82007F58.
constexpr uint64_t kConstantsHigh2 = 0xFFFFFFFF82010000ull;
constexpr int32_t kKInputScale = -32936;

// The driver record's fields.
constexpr int32_t kFlags = 16, kVehicle = 160, kSpeedCapA = 164, kPath = 512, kSkillValue4 = 6060,
                  kTargetSpeed = 6088, kSteeringOutput = 6120, kThrottleOutput = 6124, kBrakeOutput = 6128,
                  kHandbrakeRequest = 6132, kSteerAccumulator = 6136, kThrottleDemand = 6140, kBrakeDemand = 6144;
constexpr uint64_t kLatched = 0x2, kStuck = 0x20;
// The vehicle's and the input's.
constexpr int32_t kStarted = 2249, kPlayerByte = 2424, kVehicleFlagWord = 6148;
constexpr uint64_t kLocalPlayerBits = 0x81, kBrakeWithHandbrake = 0x04000000;
constexpr int32_t kInputFlagWord = 0, kInputThrottle = 4, kInputBrake = 6, kInputSteering = 8, kInputHandbrake = 10,
                  kInputControlByte = 17;

constexpr int32_t kSlotWord = df::kSlotWord, kStartModeWord = df::kStartModeWord;

// lfs f0,<output>(r31); lfs f13 (the scale); fmuls f0,f0,f13; fctiwz f0,f0;
// the integer word from f0 into r11; sth r11,<field>(r30). The word moves
// between the registers directly (no stfiwx and lwz through a stack word), so
// the conversion writes no stack word.
void ConvertOutput(PPCContext& ctx, uint8_t* base, int32_t output, int32_t field) {
    ctx.f0 = Lfs(base, ctx.r31 + output);
    ctx.r11 = kConstantsHigh2;
    ctx.f13 = Lfs(base, ctx.r11 + kKInputScale);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    ai_drivers::NoteInputConversion(ctx.f0);
    ctx.f0 = Fctiwz(ctx.f0);
    ctx.r11 = static_cast<uint32_t>(std::bit_cast<uint64_t>(ctx.f0));
    PPC_STORE_U16(ctx.r30 + field, ctx.r11);
}

// lwz r10,<K>(r11); stw r10,<field>(r31) for each field: a K word copied.
void CopyZero(PPCContext& ctx, uint8_t* base, std::initializer_list<int32_t> fields) {
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    for (const int32_t field : fields) PPC_STORE_U32(ctx.r31 + field, ctx.r10);
}

}  // namespace

// AiDriver::Drive(r3 driver, r4 input), frame 160: r31 driver, r30 input,
// r29 vehicle. f1 = the throttle output as LimitThrottle leaves it; r3 = the
// input.
PPC_FUNC_IMPL(__imp__sub_8213B058) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, df::kDrive, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = PPC_LOAD_U32(ctx.r31 + kVehicle);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kKThrottleStart);
    PPC_STORE_U32(ctx.r31 + kThrottleDemand, ctx.r10);
    ctx.r9 = 0;
    PPC_STORE_U8(ctx.r31 + kHandbrakeRequest, ctx.r9);
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r31 + kBrakeDemand, ctx.r10);
    PPC_STORE_U32(ctx.r31 + kSteerAccumulator, ctx.r10);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x8213B094;
    ai_guest::AiDriver_SteerToTarget(ctx, base);
    if (U32(ctx.r3) == 0) {
        CopyZero(ctx, base, {kSteeringOutput});
        ctx.r9 = 0;
        PPC_STORE_U8(ctx.r31 + kHandbrakeRequest, ctx.r9);
        CopyZero(ctx, base, {kBrakeOutput, kThrottleOutput});
    } else {
        // qel-fix: the title reads the vehicle's flag word without testing
        // the vehicle, so a driver without a car read page 0; without a
        // vehicle the word is taken as 0, what a clean page 0 gives.
        ctx.r11 = 0;
        if (U32(ctx.r29) != 0) ctx.r11 = PPC_LOAD_U32(ctx.r29 + kVehicleFlagWord);
        if ((ctx.r11 & kBrakeWithHandbrake) != 0) {
            CopyZero(ctx, base, {kSteeringOutput, kThrottleOutput});
            ctx.r11 = kConstantsHigh;
            ctx.r9 = PPC_LOAD_U32(ctx.r11 + kOne);
            PPC_STORE_U32(ctx.r31 + kBrakeOutput, ctx.r9);
            ctx.r10 = 0x7FFF;
            PPC_STORE_U16(ctx.r30 + kInputHandbrake, ctx.r10);
        } else {
            ctx.r3 = ctx.r31;
            ctx.lr = 0x8213B124;
            ai_guest::AiDriver_UpdateSpeed(ctx, base);
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kSkillValue4));
            if (S32(ctx.r11) <= 0) {
                ctx.f0 = Lfs(base, ctx.r31 + kSpeedCapA);
                ctx.f13 = Lfs(base, ctx.r31 + kTargetSpeed);
                Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
                if (ctx.cr6.lt) Stfs(base, ctx.r31 + kTargetSpeed, ctx.f0);
            }
            ctx.r11 = kConstantsHigh;
            ctx.f0 = Lfs(base, ctx.r31 + kTargetSpeed);
            ctx.f13 = Lfs(base, ctx.r11 + kKSpeedFloor);
            Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
            if (ctx.cr6.lt) Stfs(base, ctx.r31 + kTargetSpeed, ctx.f13);
            ctx.r3 = ctx.r31;
            ctx.lr = 0x8213B174;
            ai_guest::AiDriver_UpdateSteering(ctx, base);
            ctx.r3 = ctx.r31;
            ctx.lr = 0x8213B17C;
            ai_guest::AiDriver_UpdatePedals(ctx, base);
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + kFlags);
            if ((ctx.r11 & kStuck) != 0) {
                ctx.r10 = PPC_LOAD_U32(ctx.r30 + kInputFlagWord);
                ctx.r10 = ctx.r10 | 0x200;
                PPC_STORE_U32(ctx.r30 + kInputFlagWord, ctx.r10);
                ctx.r11 = kConstantsHigh;
                ctx.f0 = Lfs(base, ctx.r31 + kSteeringOutput);
                ctx.f13 = Lfs(base, ctx.r11 + kKStuckSteer);
                ctx.f0 = Fmuls(ctx.f0, ctx.f13);
                Stfs(base, ctx.r31 + kSteeringOutput, ctx.f0);
                CopyZero(ctx, base, {kThrottleOutput});
            }
        }
    }
    ctx.r3 = ctx.r31;
    ctx.lr = 0x8213B1C0;
    ai_guest::AiDriver_LimitThrottle(ctx, base);
    // The steps after the limit keep f1: they use f0, f13 and the integers.
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r31 + kBrakeOutput);
    ctx.f13 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
    if (ctx.cr6.gt) CopyZero(ctx, base, {kThrottleOutput});
    ConvertOutput(ctx, base, kThrottleOutput, kInputThrottle);
    ConvertOutput(ctx, base, kSteeringOutput, kInputSteering);
    ConvertOutput(ctx, base, kBrakeOutput, kInputBrake);
    ctx.r3 = ctx.r30;
    guest_frames::Close(ctx, base, df::kDrive, 3);
}

// AiDriver::Update(r3 driver, r4 input, r5 start mode word), frame 112: r31
// driver, r30 input, r29 the mode word. The hand-over: with the latch clear,
// or the mode equal to the driving bit, ResetControl (mode not 0) or
// StartRace (mode 0); then the path and the drive.
PPC_FUNC_IMPL(__imp__sub_8213B310) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, df::kDriverUpdate, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kFlags);
    ctx.r10 = PPC_LOAD_U32(ctx.r29 + 0);
    ctx.r9 = (ctx.r11 >> 2) & 1;  // rlwinm r9,r11,30,31,31
    if ((ctx.r11 & kLatched) == 0 || U32(ctx.r10) == U32(ctx.r9)) {
        ctx.r3 = ctx.r31;
        if (U32(ctx.r10) != 0) {
            ctx.lr = 0x8213B350;
            sub_82139580(ctx, base);  // AiDriver::ResetControl
        } else {
            ctx.lr = 0x8213B35C;
            sub_82139DA0(ctx, base);  // AiDriver::StartRace
        }
    }
    ctx.r3 = ctx.r31 + kPath;
    ctx.lr = 0x8213B368;
    sub_8213F530(ctx, base);  // AiPath::Update
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x8213B374;
    sub_8213B058(ctx, base);  // AiDriver::Drive
    guest_frames::Close(ctx, base, df::kDriverUpdate, 3);
}

// AiDriver::DriveCar(r3 input, r4 slot, r5 start mode), frame 144: r31
// input, r30 slot, r29 start mode, r28 vehicle; the slot at +80 and the start
// mode at +84. r3 = the input.
PPC_FUNC_IMPL(__imp__sub_8215F678) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, fr::kDriveCar, 4);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r3 = ctx.r30;
    ctx.lr = 0x8215F6A8;
    sub_820C0468(ctx, base);  // Vehicle::Get
    ctx.r28 = ctx.r3;
    // The state capture notes every vehicle the translated code reads.
    debug::StateCapture_OnVehicleSeen(static_cast<uint32_t>(ctx.r28));
    // qel-fix: the title sets and clears the two bytes without testing the
    // vehicle, so without a vehicle table it wrote guest 2249; without a
    // vehicle both are skipped.
    if (U32(ctx.r28) != 0) {
        ctx.r11 = PPC_LOAD_U8(ctx.r28 + kStarted);
        if (U32(ctx.r11) == 0) {
            ctx.r11 = 1;
            PPC_STORE_U8(ctx.r28 + kStarted, ctx.r11);
        }
        ctx.r11 = PPC_LOAD_U32(ctx.r28 + kVehicleFlagWord);
        if ((ctx.r11 & kLocalPlayerBits) != 0) {
            ctx.r10 = PPC_LOAD_U8(ctx.r28 + kPlayerByte);
            if (U32(ctx.r10) != 0) {
                ctx.r10 = 0;
                PPC_STORE_U8(ctx.r28 + kPlayerByte, ctx.r10);
            }
        }
    }
    ctx.r3 = ctx.r31;
    ctx.lr = 0x8215F6F8;
    sub_820C96E8(ctx, base);  // CarInput::Clear
    ctx.r11 = 2;
    PPC_STORE_U8(ctx.r31 + kInputControlByte, ctx.r11);
    PPC_STORE_U32(ctx.r1 + kStartModeWord, ctx.r29);
    PPC_STORE_U32(ctx.r1 + kSlotWord, ctx.r30);
    ctx.r3 = ctx.r1 + kSlotWord;
    ctx.lr = 0x8215F710;
    sub_82139728(ctx, base);  // AiDriver::Of
    // qel-fix: without a driver table the title went on with the record at
    // guest 0; the input stays cleared and the call ends here.
    if (U32(ctx.r3) != 0) {
        ctx.r5 = ctx.r1 + kStartModeWord;
        ctx.r4 = ctx.r31;
        ctx.lr = 0x8215F720;
        sub_8213B310(ctx, base);  // AiDriver::Update
    }
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, fr::kDriveCar, 4);
}

// AiDriver::UpdateIdle(r3 driver), frame 96: r31 driver. ResetToMode0 while
// latched, the path, then neutral outputs. r3 = what AiPath::Update leaves.
PPC_FUNC_IMPL(__imp__sub_821399A8) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, fr::kUpdateIdle, 1);
    ctx.r31 = U32(ctx.r3);  // clrldi r31,r3,32: the record's address, so r3 leaves clean
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kFlags);
    if ((ctx.r11 & kLatched) != 0) {
        ctx.r3 = ctx.r31;
        ctx.lr = 0x821399C8;
        ai_guest::AiDriver_ResetToMode0(ctx, base);
    }
    ctx.r3 = ctx.r31 + kPath;
    ctx.lr = 0x821399D4;
    sub_8213F530(ctx, base);  // AiPath::Update
    CopyZero(ctx, base, {kSteeringOutput, kThrottleOutput, kBrakeOutput});
    ctx.r9 = 0;
    PPC_STORE_U8(ctx.r31 + kHandbrakeRequest, ctx.r9);
    guest_frames::Close(ctx, base, fr::kUpdateIdle, 1);
}
