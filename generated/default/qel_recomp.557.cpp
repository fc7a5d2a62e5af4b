// Translated functions: a driver record's full reset, AiDriver::Reset
// (sub_8213AAA8), with its steps AiDriver::ResetFollow, ClearFollow,
// ClearCarState, ClearOthers and ResetOthers (host functions of the
// translated AI code, ai_drivers_guest.h). The float fields take the title's
// K words by lwz/stw: they are only copied, so a signalling NaN survives.
// Each function clears the flush bits on entry, as the natives run.
#include "qel_pch.h"

#include "ai_drivers/resets.h"
#include "ai_drivers_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

// Words of the constant page at 0x82000000 (lis r11,-32256).
constexpr int32_t kKZero = 0x0A34;
constexpr int32_t kKOne = 0x0A30;
constexpr int32_t kKFarSpeed = 0x1FC0;
constexpr int32_t kKNoContact = 0x1BE0;
constexpr int32_t kKFarGap = 0x27A4;
// lis r11,-32236; addi r11,r11,-24136: AiDriver::ObserveFirst, 0x8213A1B8.
constexpr uint64_t kCodeHigh = 0xFFFFFFFF82140000ull;
constexpr int32_t kObserveFirstLow = -24136;

// The driver record's offsets.
constexpr int32_t kFixedTargetSpeed = 12, kFlags = 16, kRoutePosition = 4, kLane = 8, kState = 32,
                  kPreviousState = 36, kTargetMask = 40, kPlanPair = 42, kPlanVectorA = 48, kPlanVectorB = 64,
                  kPosition = 80, kHeading = 96, kSpeedCapA = 164, kSpeedCapB = 168, kOthers = 172,
                  kReactionList = 452, kTargetIndex = 480, kPassedByPlayer = 484, kPassedPlayer = 486,
                  kGapToPlayer = 488, kStuckCount = 492, kTargetInCorner = 496, kPath = 512, kTargetSpeed = 6088,
                  kTargetPoint = 6096, kCourseError = 6112, kTargetAngle = 6116, kHandbrake = 6132,
                  kSteerAccumulator = 6136, kUpdateEntry = 6148;
constexpr int32_t kOtherSize = 40, kRecordSize = 6160;
// lis r11,-32660: the driver table word 0x826C6074.
constexpr uint64_t kTableHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kTableLow = 24692;

// lis r11,-32256; lwz r10,k(r11); stw r10,0(to).
void StoreK(PPCContext& ctx, uint8_t* base, uint64_t to, int32_t k) {
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + k);
    PPC_STORE_U32(to, ctx.r10);
}

// A cleared AiOther record at `record`, through r10 and r11.
void ClearOtherAt(PPCContext& ctx, uint8_t* base, uint64_t record) {
    StoreK(ctx, base, record + 0, kKFarGap);
    StoreK(ctx, base, record + 4, kKZero);
    PPC_STORE_U32(record + 8, ctx.r10);
    StoreK(ctx, base, record + 12, kKOne);
    StoreK(ctx, base, record + 16, kKZero);
    StoreK(ctx, base, record + 20, kKNoContact);
    ctx.r10 = 0;
    PPC_STORE_U16(record + 24, ctx.r10);
    PPC_STORE_U16(record + 28, ctx.r10);
    PPC_STORE_U16(record + 30, ctx.r10);
    PPC_STORE_U8(record + 32, ctx.r10);
    PPC_STORE_U8(record + 33, ctx.r10);
    PPC_STORE_U16(record + 34, ctx.r10);
    PPC_STORE_U16(record + 36, ctx.r10);
    ctx.r10 = ~0ull;  // li r10,-1
    PPC_STORE_U16(record + 26, ctx.r10);
}

}  // namespace

namespace ai_guest {

// AiDriver::ClearFollow(r3 driver): leaf; r3 kept.
void AiDriver_ClearFollow(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    StoreK(ctx, base, ctx.r3 + kFixedTargetSpeed, kKFarSpeed);
    ctx.r10 = ~0ull;  // li r10,-1
    PPC_STORE_U16(ctx.r3 + kLane, ctx.r10);
    ctx.r9 = 0;
    PPC_STORE_U32(ctx.r3 + kFlags, ctx.r9);
    PPC_STORE_U32(ctx.r3 + kRoutePosition, ctx.r10);
    PPC_STORE_U32(ctx.r3 + kState, ctx.r9);
    PPC_STORE_U32(ctx.r3 + kPreviousState, ctx.r9);
    PPC_STORE_U16(ctx.r3 + kTargetMask, ctx.r9);
    PPC_STORE_U32(ctx.r3 + kPlanPair, ctx.r10);  // two s16 -1 at an address 2 mod 4
    ctx.r11 = kConstantsHigh;
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + kKZero);
    ctx.r7 = PPC_LOAD_U32(ctx.r11 + kKOne);
    for (const int32_t vector : {kPlanVectorA, kPlanVectorB}) {
        PPC_STORE_U32(ctx.r3 + vector + 0, ctx.r8);
        PPC_STORE_U32(ctx.r3 + vector + 4, ctx.r8);
        PPC_STORE_U32(ctx.r3 + vector + 8, ctx.r8);
        PPC_STORE_U32(ctx.r3 + vector + 12, ctx.r7);
    }
}

// AiDriver::ClearOthers(r3 driver): leaf; r3 kept.
void AiDriver_ClearOthers(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    StoreK(ctx, base, ctx.r3 + kGapToPlayer, kKZero);
    ctx.r10 = 0;
    PPC_STORE_U16(ctx.r3 + kPassedByPlayer, ctx.r10);
    PPC_STORE_U16(ctx.r3 + kPassedPlayer, ctx.r10);
    PPC_STORE_U16(ctx.r3 + kStuckCount, ctx.r10);
    PPC_STORE_U32(ctx.r3 + kTargetInCorner, ctx.r10);
    ctx.r9 = ctx.r3 + kOthers;
    ctx.r8 = ctx.r3 + kReactionList;
    ctx.ctr = 7;
    do {
        ClearOtherAt(ctx, base, ctx.r9);
        PPC_STORE_U32(ctx.r8, ctx.r10);  // r10 = -1 from the record's meet entry
        ctx.r9 = ctx.r9 + kOtherSize;
        ctx.r8 = ctx.r8 + 4;
        ctx.ctr = ctx.ctr - 1;
    } while (ctx.ctr != 0);
}

// AiDriver::ClearCarState(r3 driver): the car's fields, then b ClearOthers.
// The vehicle word (+160) is not written.
void AiDriver_ClearCarState(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kKZero);
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + kKOne);
    PPC_STORE_U32(ctx.r3 + kPosition + 0, ctx.r9);
    PPC_STORE_U32(ctx.r3 + kPosition + 4, ctx.r9);
    PPC_STORE_U32(ctx.r3 + kPosition + 8, ctx.r9);
    PPC_STORE_U32(ctx.r3 + kPosition + 12, ctx.r8);
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r3 + kTargetIndex, ctx.r10);
    // heading, speed, the yaw term and the thirteen floats +108 to +156
    ctx.r10 = ctx.r3 + kHeading;
    ctx.ctr = 16;
    do {
        PPC_STORE_U32(ctx.r10, ctx.r9);
        ctx.r10 = ctx.r10 + 4;
        ctx.ctr = ctx.ctr - 1;
    } while (ctx.ctr != 0);
    ctx.r7 = PPC_LOAD_U32(ctx.r11 + kKFarSpeed);
    PPC_STORE_U32(ctx.r3 + kSpeedCapA, ctx.r7);
    PPC_STORE_U32(ctx.r3 + kSpeedCapB, ctx.r7);
    AiDriver_ClearOthers(ctx, base);  // b
}

// AiDriver::ResetFollow(r3 driver): ClearFollow, then b ClearCarState.
void AiDriver_ResetFollow(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    constexpr auto kFrame = ai_drivers::reset_frames::kResetFollow;
    guest_frames::Open(ctx, base, kFrame.size, kFrame.saved);
    ctx.r31 = ctx.r3;
    AiDriver_ClearFollow(ctx, base);
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
    AiDriver_ClearCarState(ctx, base);  // b
}

// AiDriver::ResetOthers(r3 driver): ClearOthers, then the AiOther record
// about this driver in each other record. r3 = the last one cleared.
void AiDriver_ResetOthers(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    constexpr auto kFrame = ai_drivers::reset_frames::kResetOthers;
    guest_frames::Open(ctx, base, kFrame.size, kFrame.saved);
    ctx.r31 = ctx.r3;
    AiDriver_ClearOthers(ctx, base);
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + 0);  // the slot
    ctx.r7 = ctx.r9 * kOtherSize;      // mulli r7,r9,40
    ctx.r7 = ctx.r7 + kOthers;
    ctx.r8 = 0;                        // b
    do {
        if (U32(ctx.r8) != U32(ctx.r9)) {
            ctx.r11 = kTableHigh;
            ctx.r11 = PPC_LOAD_U32(ctx.r11 + kTableLow);
            ctx.r10 = ctx.r8 * kRecordSize;  // mulli r10,r8,6160
            ctx.r11 = ctx.r11 + ctx.r10;
            ctx.r3 = ctx.r11 + ctx.r7;
            ClearOtherAt(ctx, base, ctx.r3);
        }
        ctx.r8 = ctx.r8 + 1;
    } while (S32(ctx.r8) < 7);
    guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
}

}  // namespace ai_guest

// sub_8213AAA8 AiDriver::Reset(r3 driver): the record's following, car and
// path state, its outputs and update step, and what every driver knows of
// it. r3 = what AiDriver::ResetOthers leaves; 0 for a null driver.
PPC_FUNC_IMPL(__imp__sub_8213AAA8) {
    EnterScalar(ctx);
    // qel-fix: the racers' reset hands over AiDriver::Of(v), which is 0 while
    // no driver table exists; the title then wrote a record's worth of page 0
    // and ResetOthers wrote at 6,160 x b. A null driver returns at once with
    // r3 = 0.
    if (U32(ctx.r3) == 0) {
        ctx.r3 = 0;
        return;
    }
    constexpr auto kFrame = ai_drivers::reset_frames::kReset;
    guest_frames::Open(ctx, base, kFrame.size, kFrame.saved);
    ctx.r31 = ctx.r3;
    ctx.lr = 0x8213AAC8;
    ai_guest::AiDriver_ResetFollow(ctx, base);
    ctx.r4 = ctx.r31;
    ctx.r3 = ctx.r31 + kPath;
    ctx.lr = 0x8213AAD4;
    ai_guest::AiPath_ResetFor(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kKZero);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kKOne);
    PPC_STORE_U32(ctx.r31 + kTargetSpeed, ctx.r10);
    PPC_STORE_U32(ctx.r31 + kTargetPoint + 0, ctx.r10);
    PPC_STORE_U32(ctx.r31 + kTargetPoint + 4, ctx.r10);
    PPC_STORE_U32(ctx.r31 + kTargetPoint + 8, ctx.r10);
    PPC_STORE_U32(ctx.r31 + kTargetPoint + 12, ctx.r9);
    ctx.r8 = 0;
    PPC_STORE_U8(ctx.r31 + kHandbrake, ctx.r8);
    PPC_STORE_U32(ctx.r31 + kCourseError, ctx.r10);
    ctx.r8 = kCodeHigh;
    ctx.r8 = ctx.r8 + kObserveFirstLow;
    PPC_STORE_U32(ctx.r31 + kUpdateEntry, ctx.r8);
    PPC_STORE_U32(ctx.r31 + kTargetAngle + 0, ctx.r10);
    PPC_STORE_U32(ctx.r31 + kTargetAngle + 4, ctx.r10);
    PPC_STORE_U32(ctx.r31 + kTargetAngle + 8, ctx.r10);
    PPC_STORE_U32(ctx.r31 + kTargetAngle + 12, ctx.r10);
    PPC_STORE_U32(ctx.r31 + kSteerAccumulator + 0, ctx.r10);
    PPC_STORE_U32(ctx.r31 + kSteerAccumulator + 4, ctx.r10);
    PPC_STORE_U32(ctx.r31 + kSteerAccumulator + 8, ctx.r10);
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
    ai_guest::AiDriver_ResetOthers(ctx, base);  // b
}
