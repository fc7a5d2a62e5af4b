// Translated functions: the drivers' tick (sub_82139628 AiDrivers::UpdateAll:
// every record's update step in race order, then every pair of racers
// compared, the lower slot first) and the two update steps a record names
// (sub_8213A1B8 AiDriver::ObserveFirst until the car can be read, then
// sub_821398C0 AiDriver::Observe).
#include "ai_others_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

// Race::RacerCount; AiDriver::UpdateLane, ReadVehicle, ReadVehicleOwnSlice,
// ReadCar; AiSkill::Update; AiPath::UpdateProgressFlags.
PPC_FUNC(sub_821705F8);
PPC_FUNC(sub_82144EF8);
PPC_FUNC(sub_821467F0);
PPC_FUNC(sub_821469D0);
PPC_FUNC(sub_82144F50);
PPC_FUNC(sub_8213FCF8);
PPC_FUNC(sub_8213C248);
PPC_FUNC(sub_821398C0);

namespace {

uint32_t U32(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t S32(uint64_t reg) { return static_cast<int32_t>(reg); }

// lis r11,-32148: the driver table word 0x826C6074.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kDriverTableLow = 24692;
// lis r11,-32146: the race object word 0x826D82F4.
constexpr uint64_t kRaceHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceLow = -32012;
constexpr int32_t kEntries = 2308, kEntrySlot = 20;
// lis r11,-32236; addi r11,r11,-26432: AiDriver::Observe, 0x821398C0.
constexpr uint64_t kCodeHigh = 0xFFFFFFFF82140000ull;
constexpr int32_t kObserveLow = -26432;
// lis r11,-32256: the constant page; K(0x8200222C) scales the skill bonus.
constexpr uint64_t kConstantPageHigh = 0xFFFFFFFF82000000ull;
constexpr int32_t kBonusScale = 0x222C;

// The driver record's fields.
constexpr int32_t kVehicle = 160, kPath = 512, kRing = 528, kEntryCount = 5648, kHeadIndex = 5650, kSkill = 6048,
                  kBonus = 6068, kUpdateEntry = 6148;
constexpr int32_t kEntryShift = 6, kSliceRecord = 52;  // slwi 6: 64-byte ring entries
constexpr int32_t kRingEntries = 80;
constexpr int32_t kDriverSize = 6160;
// The vehicle's flag word and its local players' bits; its skill output.
constexpr int32_t kFlagWord = 6148, kBonusOut = 2432;
constexpr uint64_t kLocalPlayerBits = 0x81;
constexpr int32_t kActiveSlots = 7;

// The frames: UpdateAll keeps r29 to r31 and f31; the steps r31.
constexpr uint32_t kUpdateAllFrame = 176, kUpdateAllGprs = 3, kUpdateAllFprs = 1;
constexpr int32_t kOtherSlotWord = 80;
constexpr uint32_t kStepFrame = 96, kStepGprs = 1;

// Return addresses inside each function.
constexpr uint32_t kReturnRacerCount = 0x82139644u;
constexpr uint32_t kReturnStep = 0x82139684u;
constexpr uint32_t kReturnCompare = 0x821396F4u;
constexpr uint32_t kReturnReadCar = 0x8213A1CCu;
constexpr uint32_t kReturnObserve = 0x8213A1D8u;
constexpr uint32_t kReturnLane = 0x821398D8u;
constexpr uint32_t kReturnReadVehicle = 0x82139918u;
constexpr uint32_t kReturnOwnSlice = 0x82139924u;
constexpr uint32_t kReturnSkill = 0x82139934u;
constexpr uint32_t kReturnProgress = 0x82139990u;

// The slot of racer `racer` (race order): the race object word, its entry
// word at +2308 + racer x 4, and the entry's +20.
uint64_t RacerSlot(PPCContext& __restrict ctx, uint8_t* base, uint64_t racer) {
    ctx.r11 = kRaceHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceLow);
    ctx.r10 = racer << 2;  // slwi r10,racer,2
    ctx.r11 = ctx.r11 + ctx.r10;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kEntries);
    return PPC_LOAD_U32(ctx.r11 + kEntrySlot);
}

// r3 = the table word + slot x 6160.
void RecordOfSlot(PPCContext& __restrict ctx, uint8_t* base, uint64_t slot) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kDriverTableLow);
    ctx.r10 = static_cast<uint64_t>(static_cast<int64_t>(S32(slot)) * kDriverSize);  // mulli
    ctx.r3 = ctx.r11 + ctx.r10;
}

}  // namespace

// sub_82139628 AiDrivers::UpdateAll(). r3 = the racer count when there is
// nothing to do, else what the last step or comparison left. f1 is given back
// as the caller passed it: this project's rule for the tick (tick.h), kept in
// f31 across the steps and comparisons.
PPC_FUNC_IMPL(__imp__sub_82139628) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kUpdateAllFrame, kUpdateAllGprs, kUpdateAllFprs);
    ctx.f31 = ctx.f1;  // the caller's f1, kept for the return (this project's rule, tick.h)
    ctx.lr = kReturnRacerCount;
    sub_821705F8(ctx, base);  // Race::RacerCount
    ctx.r30 = ctx.r3;
    if (S32(ctx.r30) < 1) {
        guest_frames::Close(ctx, base, kUpdateAllFrame, kUpdateAllGprs, kUpdateAllFprs);
        return;
    }
    // qel-fix: the race keeps seven active slots; the title ran over the whole
    // racer count. cmpwi r30,7; ble; li r30,7.
    if (S32(ctx.r30) > kActiveSlots) ctx.r30 = kActiveSlots;
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kDriverTableLow);
    if (U32(ctx.r11) == 0) {
        guest_frames::Close(ctx, base, kUpdateAllFrame, kUpdateAllGprs, kUpdateAllFprs);
        return;
    }

    // Every record's update step, in race order.
    ctx.r31 = 0;
    do {
        ctx.r9 = RacerSlot(ctx, base, ctx.r31);
        // qel-fix: a racer without a car has slot -1, and the title called the
        // step named 12 bytes before the table. cmplwi r9,6; bgt skips it.
        if (U32(ctx.r9) <= 6) {
            RecordOfSlot(ctx, base, ctx.r9);
            ctx.r11 = PPC_LOAD_U32(ctx.r3 + kUpdateEntry);
            ctx.ctr = ctx.r11;
            ctx.lr = kReturnStep;
            PPC_CALL_INDIRECT_FUNC(ctx.ctr);
        }
        ctx.r31 = ctx.r31 + 1;
    } while (S32(ctx.r31) < S32(ctx.r30));

    // Every pair once, in race order; the lower slot's record compares with
    // the other slot, whose word goes in the frame's +80.
    ctx.r31 = 0;
    do {
        ctx.r29 = ctx.r31 + 1;
        while (S32(ctx.r29) < S32(ctx.r30)) {
            ctx.r8 = RacerSlot(ctx, base, ctx.r31);
            ctx.r9 = RacerSlot(ctx, base, ctx.r29);
            // qel-fix: the title compared a "record" before the table for a
            // racer without a car, writing there. cmplwi r8,6 / r9,6; bgt.
            if (U32(ctx.r8) <= 6 && U32(ctx.r9) <= 6) {
                if (S32(ctx.r8) < S32(ctx.r9)) {
                    PPC_STORE_U32(ctx.r1 + kOtherSlotWord, U32(ctx.r9));
                    RecordOfSlot(ctx, base, ctx.r8);
                } else {
                    PPC_STORE_U32(ctx.r1 + kOtherSlotWord, U32(ctx.r8));
                    RecordOfSlot(ctx, base, ctx.r9);
                }
                ctx.r4 = ctx.r1 + kOtherSlotWord;
                ctx.lr = kReturnCompare;
                ai_guest::AiDriver_CompareWith(ctx, base);
            }
            ctx.r29 = ctx.r29 + 1;
        }
        ctx.r31 = ctx.r31 + 1;
    } while (S32(ctx.r31) < S32(ctx.r30));

    ctx.f1 = ctx.f31;  // the caller's f1 back (this project's rule, tick.h)
    guest_frames::Close(ctx, base, kUpdateAllFrame, kUpdateAllGprs, kUpdateAllFprs);
}

// sub_8213A1B8 AiDriver::ObserveFirst(r3 record): once ReadCar reads the car,
// Observe runs and the record's update step becomes Observe. r3 = ReadCar's
// 0, or what Observe left.
PPC_FUNC_IMPL(__imp__sub_8213A1B8) {
    guest_frames::Open(ctx, base, kStepFrame, kStepGprs);
    ctx.r31 = ctx.r3;
    ctx.lr = kReturnReadCar;
    sub_82144F50(ctx, base);  // AiDriver::ReadCar
    if (U32(ctx.r3) != 0) {
        ctx.r3 = ctx.r31;
        ctx.lr = kReturnObserve;
        sub_821398C0(ctx, base);
        ctx.r11 = kCodeHigh + kObserveLow;
        PPC_STORE_U32(ctx.r31 + kUpdateEntry, U32(ctx.r11));
    }
    guest_frames::Close(ctx, base, kStepFrame, kStepGprs);
}

// sub_821398C0 AiDriver::Observe(r3 record): the lane, the car against the
// path's second entry's slice (its own slice for a path of fewer than two
// entries), the skill block and its bonus on the car, and the progress flags
// for a local player's car. r3 = what the last call left.
PPC_FUNC_IMPL(__imp__sub_821398C0) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kStepFrame, kStepGprs);
    ctx.r31 = ctx.r3;
    ctx.lr = kReturnLane;
    sub_82144EF8(ctx, base);  // AiDriver::UpdateLane
    ctx.r11 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(ctx.r31 + kEntryCount))));
    if (S32(ctx.r11) >= 2) {
        // (headIndex + 1) mod 80: lha, addi, divw, mulli, subf.
        ctx.r11 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(ctx.r31 + kHeadIndex))));
        ctx.r11 = ctx.r11 + 1;
        ctx.r10 = static_cast<uint64_t>(static_cast<int64_t>(S32(ctx.r11) / kRingEntries));
        ctx.r10 = static_cast<uint64_t>(static_cast<int64_t>(S32(ctx.r10) * kRingEntries));
        ctx.r11 = ctx.r11 - ctx.r10;
        ctx.r11 = static_cast<uint64_t>(U32(ctx.r11) << kEntryShift);
        ctx.r11 = ctx.r11 + ctx.r31;
        ctx.r4 = PPC_LOAD_U32(ctx.r11 + kRing + kSliceRecord);
        ctx.r3 = ctx.r31;
        ctx.lr = kReturnReadVehicle;
        sub_821467F0(ctx, base);  // AiDriver::ReadVehicle
    } else {
        ctx.r3 = ctx.r31;
        ctx.lr = kReturnOwnSlice;
        sub_821469D0(ctx, base);  // AiDriver::ReadVehicleOwnSlice
    }
    ctx.r4 = ctx.r31;
    ctx.r3 = ctx.r31 + kSkill;
    ctx.lr = kReturnSkill;
    sub_8213FCF8(ctx, base);  // AiSkill::Update
    if (U32(ctx.r3) != 0) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + kVehicle);
        if (U32(ctx.r11) != 0) {
            ctx.f0 = Lfs(base, ctx.r31 + kBonus);
            ctx.r10 = kConstantPageHigh;
            ctx.f13 = Lfs(base, ctx.r10 + kBonusScale);
            ctx.f0 = Fmuls(ctx.f0, ctx.f13);
            Stfs(base, ctx.r11 + kBonusOut, ctx.f0);
        }
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kVehicle);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFlagWord);
    ctx.r11 = ctx.r11 & kLocalPlayerBits;  // andi. r11,r11,129
    if (U32(ctx.r11) != 0) {
        ctx.r3 = ctx.r31 + kPath;
        ctx.lr = kReturnProgress;
        sub_8213C248(ctx, base);  // AiPath::UpdateProgressFlags
    }
    guest_frames::Close(ctx, base, kStepFrame, kStepGprs);
}
