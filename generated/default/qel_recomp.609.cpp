// Translated functions without a guest address (ai_speed_guest.h): the
// target speed's entry AiDriver::UpdateSpeed (the skill factor in its frame),
// AiDriver::UpdateTargetSpeed (base speed, pace state, the corner loop) and
// AiDriver::LimitForCorner (the corner's room, the off-line fraction and the
// three speed records, the fraction and the record index in its frame). Each
// clears the flush bits on entry, as the natives run.
#include "qel_pch.h"

#include "ai_corners_guest.h"
#include "ai_drivers/speed.h"
#include "ai_pace_guest.h"
#include "ai_speed_guest.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

namespace sf = ai_drivers::speed_frames;

// The driver record's fields (the path's from the record start).
constexpr int32_t kFixedTargetSpeed = 12, kFlags = 16, kState = 32, kLateralOffset = 144, kVehicle = 160;
constexpr int32_t kRing = 528, kEntryCount = 5648, kHeadIndex = 5650, kTargetEntry = 5654;
constexpr int32_t kCornerCount = 5674, kCorners = 5676, kSpeedSkill = 6058, kTargetSpeed = 6088;
constexpr int32_t kEntryShift = 6;  // 64-byte path entries
constexpr int32_t kRingEntries = 80, kCornerSize = 44;
constexpr int32_t kLowBound = 40, kHighBound = 44;  // AiPathEntry
constexpr int32_t kVehicleFlags = 6148;
// AiCorner and CornerProfile.
constexpr int32_t kProfile = 0, kStartIndex = 10, kTurnSign = 16, kCornerRoom = 20;
constexpr int32_t kOffLine = 8, kStartRecord = 12, kEntryRecord = 20, kApexRecord = 28;
constexpr int32_t kEntryPoint = 50, kApexPoint = 52, kExitPoint = 54;

// The constants: 0x82000000 + the offset (lis r11,-32256), or, for the page
// from 0x82008000, 0x82010000 less it (lis r11,-32255).
constexpr uint64_t kConstantsHigh2 = 0xFFFFFFFF82010000ull;
constexpr int32_t Low(uint32_t address) { return static_cast<int32_t>(address - 0x82000000u); }
constexpr int32_t Low2(uint32_t address) { return static_cast<int32_t>(address - 0x82010000u); }
constexpr int32_t kSkillStep = Low(0x82002CE8u);  // kOne and kZero: ppc_float_ops.h
constexpr int32_t kOpenBase = Low2(0x82008948u), kFastBase = Low2(0x82008930u);

// r7 = the entry of path index r11 of driver r31: lha r10,5650(r31); add;
// li r9,80; divw r9,r10,r9; mulli r9,r9,80; subf (the signed remainder);
// slwi 6; add; addi 528.
void EntryOfR11ToR7(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r31 + kHeadIndex));
    ctx.r10 = U32(ctx.r10 + ctx.r11);
    ctx.r9 = SignWord(static_cast<uint64_t>(static_cast<int64_t>(S32(ctx.r10) / kRingEntries)));
    ctx.r9 = U32(Mulli(ctx.r9, kRingEntries));
    ctx.r10 = U32(ctx.r10 - ctx.r9);
    ctx.r10 = Rlwinm(ctx.r10, kEntryShift, 0, 31 - kEntryShift);
    ctx.r10 = U32(ctx.r10 + ctx.r31);
    ctx.r7 = U32(ctx.r10 + kRing);
}

// LimitForCorner's call of LimitSpeedBlend for the record at r28 + record,
// with the index r11 stored at r1 + 84.
void BlendRecord(PPCContext& __restrict ctx, uint8_t* base, int32_t record, uint32_t return_address) {
    PPC_STORE_U32(ctx.r1 + sf::kIndexWord, ctx.r11);
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    ctx.r5 = U32(ctx.r28 + record);
    ctx.r6 = U32(ctx.r28 + kOffLine);
    ctx.r7 = U32(ctx.r1 + sf::kFractionWord);
    ctx.r8 = U32(ctx.r1 + sf::kIndexWord);
    ctx.lr = return_address;
    ai_guest::AiDriver_LimitSpeedBlend(ctx, base);
}

}  // namespace

namespace ai_guest {

// AiDriver::UpdateSpeed(r3 driver): the skill factor fused from the speed
// skill clamped to -100..100, stored at r1 + 80 and passed by address.
void AiDriver_UpdateSpeed(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, sf::kUpdateSpeed, 0);
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r3 + kSpeedSkill));
    if (S32(ctx.r11) < -100) ctx.r11 = SignWord(static_cast<uint64_t>(-100));  // cmpwi; bge; li r11,-100
    if (S32(ctx.r11) > 100) ctx.r11 = 100;                                      // cmpwi; ble; li r11,100
    ctx.f0 = WordToSingle(ctx.r11);
    ctx.r10 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r10 + kSkillStep);
    ctx.f12 = Lfs(base, ctx.r10 + kOne);
    ctx.f0 = Fmadds(ctx.f0, ctx.f13, ctx.f12);
    Stfs(base, ctx.r1 + sf::kFactorWord, ctx.f0);
    ctx.r4 = U32(ctx.r1 + sf::kFactorWord);
    ctx.lr = 0x8215D0A4;
    AiDriver_UpdateTargetSpeed(ctx, base);
    guest_frames::Close(ctx, base, sf::kUpdateSpeed, 0);
}

// AiDriver::UpdateTargetSpeed(r3 driver, r4 &factor): r31 the driver, r30
// the factor's address, r29 the corner number.
void AiDriver_UpdateTargetSpeed(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, sf::kUpdateTargetSpeed, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kFlags);
    if (ctx.r11 & 0x4) {
        ctx.f0 = Lfs(base, ctx.r31 + kFixedTargetSpeed);
    } else {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + kVehicle);
        // qel-fix: the title loads the flag word through the vehicle without
        // testing it, so a driver without a car read guest word 6148; without
        // a vehicle the word is taken as 0, what a clean page 0 gives.
        ctx.r10 = 0;
        if (U32(ctx.r11) != 0) ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + kVehicleFlags));
        ctx.r9 = Rlwinm(ctx.r10, 0, 1, 2);  // rlwinm. r9,r10,0,1,2: bits 29 and 30
        if (ctx.r9 != 0) {
            ctx.r11 = kConstantsHigh2;
            ctx.f0 = Lfs(base, ctx.r11 + kFastBase);
        } else {
            ctx.r9 = Rlwinm(ctx.r10, 0, 3, 5);  // bits 26 to 28
            if (ctx.r9 != 0) {
                ctx.r11 = kConstantsHigh;
                ctx.f0 = Lfs(base, ctx.r11 + kZero);
            } else {
                ctx.r11 = kConstantsHigh2;
                ctx.f0 = Lfs(base, ctx.r11 + kOpenBase);
            }
        }
    }
    Stfs(base, ctx.r31 + kTargetSpeed, ctx.f0);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kState);
    if (U32(ctx.r11) != 0) {
        ctx.r3 = ctx.r31;
        ctx.r4 = U32(ctx.r31 + kTargetSpeed);
        ctx.lr = 0x8215D120;
        AiDriver_UpdateState(ctx, base);
    }
    ctx.r29 = 0;
    for (;;) {
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kCornerCount));
        if (S32(ctx.r29) >= S32(ctx.r11)) break;
        ctx.r11 = U32(Mulli(ctx.r29, kCornerSize));
        ctx.r11 = U32(ctx.r11 + ctx.r31);
        ctx.r5 = U32(ctx.r11 + kCorners);
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r30;
        ctx.lr = 0x8215D150;
        AiDriver_LimitForCorner(ctx, base);
        ctx.r29 = U32(ctx.r29 + 1);
    }
    guest_frames::Close(ctx, base, sf::kUpdateTargetSpeed, 3);
}

// AiDriver::LimitForCorner(r3 driver, r4 &factor, r5 corner): r31 the
// driver, r30 the factor's address, r29 the corner, r28 its profile, r27 its
// start index v, r26 the target entry e; the fraction at r1 + 80, the index
// at r1 + 84.
void AiDriver_LimitForCorner(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, sf::kLimitForCorner, 6);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = PPC_LOAD_U32(ctx.r29 + kProfile);
    ctx.r27 = SignHalf(PPC_LOAD_U16(ctx.r29 + kStartIndex));
    ctx.r26 = SignHalf(PPC_LOAD_U16(ctx.r31 + kTargetEntry));
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kZero);
    Stfs(base, ctx.r1 + sf::kFractionWord, ctx.f13);
    Stfs(base, ctx.r29 + kCornerRoom, ctx.f13);

    // The room at the entry point m = v + the profile's entry point.
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r28 + kEntryPoint));
    ctx.r11 = U32(ctx.r11 + ctx.r27);
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r31 + kEntryCount));
    if (S32(ctx.r11) >= 0 && S32(ctx.r11) < S32(ctx.r10)) {
        EntryOfR11ToR7(ctx, base);
        ctx.f12 = Lfs(base, ctx.r29 + kTurnSign);
        ctx.f0 = Lfs(base, ctx.r31 + kLateralOffset);
        if (ctx.f12 < ctx.f13) {
            ctx.f11 = Lfs(base, ctx.r7 + kLowBound);
            ctx.f0 = Fsubs(ctx.f0, ctx.f11);
        } else {
            ctx.f11 = Lfs(base, ctx.r7 + kHighBound);
            ctx.f0 = Fsubs(ctx.f11, ctx.f0);
        }
        Stfs(base, ctx.r29 + kCornerRoom, ctx.f0);
    }
    ctx.r3 = ctx.r29;
    ctx.lr = 0x8215D1F8;
    AiPath_ClearCornerKind(ctx, base);

    // The off-line fraction from path index 1 and from the one after the target entry.
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r31 + kEntryCount));
    if (S32(ctx.r10) >= 2) {
        ctx.r11 = U32(1 - ctx.r27);  // subfic r11,r27,1
        PPC_STORE_U32(ctx.r1 + sf::kIndexWord, ctx.r11);
        ctx.r11 = 1;
        EntryOfR11ToR7(ctx, base);
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r29;
        ctx.r5 = U32(ctx.r1 + sf::kFractionWord);
        ctx.r6 = U32(ctx.r1 + sf::kIndexWord);
        ctx.lr = 0x8215D23C;
        AiDriver_LimitByCurve(ctx, base);
        ctx.r11 = U32(ctx.r26 + 1);
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r31 + kEntryCount));
        // qel-fix: the title took the entry of path index e + 1 also when
        // e + 1 was negative, a negative signed remainder and so a ring slot
        // before the ring; an entry of negative path index is skipped here
        // (cmpwi r11,0; blt).
        if (S32(ctx.r11) >= 0 && S32(ctx.r11) < S32(ctx.r10)) {
            ctx.r9 = U32(ctx.r11 - ctx.r27);
            PPC_STORE_U32(ctx.r1 + sf::kIndexWord, ctx.r9);
            EntryOfR11ToR7(ctx, base);
            ctx.r3 = ctx.r31;
            ctx.r4 = ctx.r29;
            ctx.r5 = U32(ctx.r1 + sf::kFractionWord);
            ctx.r6 = U32(ctx.r1 + sf::kIndexWord);
            ctx.lr = 0x8215D288;
            AiDriver_LimitByCurve(ctx, base);
        }
    }

    // The speed records: z = v + the apex point.
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r28 + kApexPoint));
    ctx.r10 = U32(ctx.r10 + ctx.r27);
    if (S32(ctx.r10) < 0) {
        ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r28 + kExitPoint));
        ctx.r9 = U32(ctx.r9 + ctx.r27);
        if (S32(ctx.r9) >= 0) {
            ctx.r11 = U32(0 - ctx.r10);  // neg r11,r10
            BlendRecord(ctx, base, kApexRecord, 0x8215D2D4);
        }
    } else {
        ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r28 + kEntryPoint));
        ctx.r9 = U32(ctx.r9 + ctx.r27);
        if (S32(ctx.r9) >= 1) {
            ctx.r11 = U32(ctx.r27 - ctx.r26);
            BlendRecord(ctx, base, kStartRecord, 0x8215D314);
        }
        ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r28 + kEntryPoint));
        ctx.r9 = U32(ctx.r9 + ctx.r27);
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r28 + kApexPoint));
        ctx.r10 = U32(ctx.r10 + ctx.r27);
        if (S32(ctx.r9) < S32(ctx.r10)) {
            ctx.r11 = U32(ctx.r9 - ctx.r26);
            BlendRecord(ctx, base, kEntryRecord, 0x8215D354);
        }
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r28 + kApexPoint));
        ctx.r10 = U32(ctx.r10 + ctx.r27);
        ctx.r11 = U32(ctx.r10 - ctx.r26);
        BlendRecord(ctx, base, kApexRecord, 0x8215D37C);
    }
    guest_frames::Close(ctx, base, sf::kLimitForCorner, 6);
}

}  // namespace ai_guest
