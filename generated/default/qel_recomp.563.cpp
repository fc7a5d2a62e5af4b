// Translated functions: the skill triggers. AiSkill::EntryWord and
// EntryValue (the driver's numbers in the race rules' racer entries),
// AiSkill::TriggerStarts and TriggerEnds (the start and end tests by kind,
// kinds 1 to 14 through the jump table and kind 0 in its own block after
// each function), none with a guest address, and AiSkill::Update
// (sub_8213FCF8), which runs them over the three trigger slots. Integers
// reach the float unit and come back in registers: the conversions keep no
// stack word.
#include "qel_pch.h"

#include <bit>

#include "ai_drivers/skill.h"
#include "ai_drivers_guest.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

// RaceTime::FromTicks.
PPC_FUNC(sub_82101760);

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// stfd; lwz: the low word of a register's bits (a converted integer), in
// registers.
uint64_t LowWordOf(double f) { return static_cast<uint32_t>(std::bit_cast<uint64_t>(f)); }

// The driver record's fields the conditions read.
constexpr int32_t kVehicle = 160, kPassedByPlayer = 484, kPassedPlayer = 486, kGapToPlayer = 488;
constexpr int32_t kTargetInCorner = 496, kParams = 500;
constexpr int32_t kVehicleFlags6152 = 6152;
// A trigger record: kind, value.
constexpr int32_t kKind = 0, kValue = 4;
// A trigger state: countdown, running.
constexpr int32_t kCountdown = 0, kRunning = 2;
// The skill block.
constexpr int32_t kSource = 0, kBonus = 20, kStates = 24, kEnabled = 36, kTableTriggers = 16;

// lis r11,-32146; lwz r11,-32024(r11): the race rules record at 0x826D82E8.
constexpr uint64_t kRaceRulesHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceRules = -32024;
constexpr int32_t kEntryCount = 2184, kEntries = 2188, kEntrySize = 972;
constexpr int32_t kEntryDriver = 4, kEntryValue = 784, kEntryWord = 824, kClock = 6116;
constexpr int32_t kEntryCapacity = 4;
// lis r11,-32148; lwz r11,23344(r11): the car inputs at 0x826C5B30.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kCarInputs = 23344;
// lis r11,-32255; lfs f13,-32676(r11): the entry value's scale at 0x8200805C.
constexpr uint64_t kScaleHigh = 0xFFFFFFFF82010000ull;
constexpr int32_t kEntryScale = -32676;

constexpr uint32_t kTriggerFrame = ai_drivers::skill_frames::kTrigger;  // r30, r31 saved
constexpr uint32_t kUpdateFrame = ai_drivers::skill_frames::kUpdate;    // r26 to r31 saved

// r11 := the race rules record; with none, r11 = 0 and the caller answers
// as for a record of no entries.
void RaceRules(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kRaceRulesHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceRules);
}

// r11 := the driver's (r3) entry in the race rules, 0 when there is none;
// the entry's search as both lookups inline it.
void FindEntry(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + kParams);  // lwz r10,500(r3)
    if (Low(ctx.r10) == 0) {
        ctx.r11 = 0;
        return;
    }
    RaceRules(ctx, base);
    // qel-fix: the title reads the entry count through the race rules pointer
    // without a test and walks as many 972-byte entries as the count says
    // (up to 2^31). Without a record the count is taken as 0, a clean page
    // 0's word, and the count is clamped to the record's four entries.
    if (Low(ctx.r11) == 0) return;
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kEntryCount);  // lwz r9,2184(r11)
    if (S32(ctx.r9) <= 0) {
        ctx.r11 = 0;
        return;
    }
    if (S32(ctx.r9) > kEntryCapacity) ctx.r9 = kEntryCapacity;
    ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r10 + 0));  // lha r8,0(r10)
    ctx.r11 = ctx.r11 + kEntries;                  // addi r11,r11,2188
    ctx.ctr = ctx.r9;                              // mtctr r9
    do {
        ctx.r7 = PPC_LOAD_U32(ctx.r11 + kEntryDriver);  // lwz r7,4(r11)
        if (S32(ctx.r7) == S32(ctx.r8)) return;         // cmpw r7,r8; beq
        ctx.r11 = ctx.r11 + kEntrySize;                 // addi r11,r11,972
        ctx.ctr = ctx.ctr - 1;
    } while (Low(ctx.ctr) != 0);  // bdnz
    ctx.r11 = 0;
}

// r3 := the race clock's whole minutes and seconds in seconds, through
// RaceTime::FromTicks.
void RaceSeconds(PPCContext& ctx, uint8_t* base) {
    RaceRules(ctx, base);
    // qel-fix: the title reads the race clock through the race rules pointer
    // without a test; without a record the clock is 0, a clean page 0's word.
    if (Low(ctx.r11) == 0)
        ctx.r3 = 0;
    else
        ctx.r3 = PPC_LOAD_U32(ctx.r11 + kClock);  // lwz r3,6116(r11)
    sub_82101760(ctx, base);                      // RaceTime::FromTicks
    ctx.r11 = Rlwinm(ctx.r3, 16, 17, 31);         // the minutes
    ctx.r10 = Rlwinm(ctx.r3, 22, 26, 31);         // the seconds
    ctx.r11 = static_cast<uint64_t>(static_cast<int64_t>(ctx.r11) * 60);  // mulli r11,r11,60
    ctx.r3 = ctx.r11 + ctx.r10;                   // add r3,r11,r10
}

// r3 := the first car input record's flag word.
void FirstInputWord(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kCarInputs);  // lwz r11,23344(r11)
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + 0);
}

// r3 := a condition bit of cr6 (mfcr; rlwinm), or its complement (crnot first).
uint64_t Bit(bool bit) { return bit ? 1 : 0; }

}  // namespace

namespace ai_guest {

// AiSkill::EntryWord(r3 driver) -> r3: the f32 at +824 of the driver's race
// rules entry converted toward zero (saturating; NaN 0x80000000), else 0.
void AiSkill_EntryWord(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    FindEntry(ctx, base);
    if (Low(ctx.r11) == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.f0 = Lfs(base, ctx.r11 + kEntryWord);  // lfs f0,824(r11)
    ctx.f0 = Fctiwz(ctx.f0);                   // fctiwz f0,f0
    ctx.r3 = LowWordOf(ctx.f0);
}

// AiSkill::EntryValue(r3 driver) -> f1: K(0x8200805C) times the s32 at +784
// of the driver's race rules entry, else K(0x82000A34). r3 kept.
void AiSkill_EntryValue(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    FindEntry(ctx, base);
    if (Low(ctx.r11) == 0) {
        ctx.r11 = kConstantsHigh;
        ctx.f1 = Lfs(base, ctx.r11 + kZero);  // lfs f1,2612(r11)
        return;
    }
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kEntryValue);  // lwz r10,784(r11)
    ctx.f0 = WordToSingle(ctx.r10);
    ctx.r9 = kScaleHigh;
    ctx.f13 = Lfs(base, ctx.r9 + kEntryScale);  // lfs f13,-32676(r9)
    ctx.f1 = Fmuls(ctx.f13, ctx.f0);            // fmuls f1,f13,f0
}

// AiSkill::TriggerStarts(r3 trigger state, not read; r4 driver, r5
// trigger) -> r3: 1 when the start test of the trigger's kind holds. Kinds
// 6 and 7 leave the entry value in f1. These functions have no guest
// address: their callees get no return address of theirs in LR.
void AiSkill_TriggerStarts(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kTriggerFrame, 2);
    ctx.r31 = ctx.r4;                         // the driver
    ctx.r30 = ctx.r5;                         // the trigger
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + kKind);  // lwz r11,0(r30)
    if (Low(ctx.r11) == 0) goto kind_zero;
    if (Low(ctx.r11) > 14) {                  // cmplwi r11,14; bgt
        ctx.r3 = 0;
        goto done;
    }
    switch (Low(ctx.r11)) {  // the jump table over kinds 1 to 14
        case 1:
            ctx.f0 = Lfs(base, ctx.r31 + kGapToPlayer);
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + kValue));
            ctx.r11 = static_cast<uint64_t>(-static_cast<int64_t>(ctx.r11));  // neg r11,r11
            ctx.f13 = WordToSingle(ctx.r11);
            Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
            ctx.r3 = Bit(!ctx.cr6.gt);
            break;
        case 2:  // S >= v
            RaceSeconds(ctx, base);
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + kValue));
            Cmpw(ctx.cr6, S32(ctx.r3), S32(ctx.r11));
            ctx.r3 = Bit(!ctx.cr6.lt);
            break;
        case 3:  // S <= v
            RaceSeconds(ctx, base);
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + kValue));
            Cmpw(ctx.cr6, S32(ctx.r3), S32(ctx.r11));
            ctx.r3 = Bit(!ctx.cr6.gt);
            break;
        case 4:  // W >= v
            ctx.r3 = ctx.r31;
            AiSkill_EntryWord(ctx, base);
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + kValue));
            Cmpw(ctx.cr6, S32(ctx.r3), S32(ctx.r11));
            ctx.r3 = Bit(!ctx.cr6.lt);
            break;
        case 5:  // W <= v
            ctx.r3 = ctx.r31;
            AiSkill_EntryWord(ctx, base);
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + kValue));
            Cmpw(ctx.cr6, S32(ctx.r3), S32(ctx.r11));
            ctx.r3 = Bit(!ctx.cr6.gt);
            break;
        case 6:
            ctx.r3 = ctx.r31;
            AiSkill_EntryValue(ctx, base);
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + kValue));
            ctx.f0 = WordToSingle(ctx.r11);
            Fcmpu(ctx.cr6, ctx.f0, ctx.f1);  // fcmpu cr6,f0,f1: not (v > X)
            ctx.r3 = Bit(!ctx.cr6.gt);
            break;
        case 7:
            ctx.r3 = ctx.r31;
            AiSkill_EntryValue(ctx, base);
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + kValue));
            ctx.f0 = WordToSingle(ctx.r11);
            Fcmpu(ctx.cr6, ctx.f1, ctx.f0);  // fcmpu cr6,f1,f0: not (X > v)
            ctx.r3 = Bit(!ctx.cr6.gt);
            break;
        case 8:
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + kTargetInCorner);
            ctx.r3 = Cntlzw(ctx.r11) >> 5;  // cntlzw; srwi r3,r3,5
            break;
        case 9:
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + kTargetInCorner);
            ctx.r3 = Bit(Low(ctx.r11) != 0);
            break;
        case 10:
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + kVehicle);
            if (Low(ctx.r11) == 0) {
                ctx.r3 = 0;
                break;
            }
            ctx.r11 = PPC_LOAD_U32(ctx.r11 + kVehicleFlags6152);
            ctx.r3 = Rlwinm(ctx.r11, 0, 31, 31);  // clrlwi r3,r11,31
            break;
        case 11:
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kPassedByPlayer));
            ctx.r3 = Bit(S32(ctx.r11) > 0);
            break;
        case 12:
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kPassedPlayer));
            ctx.r3 = Bit(S32(ctx.r11) > 0);
            break;
        case 13:
            FirstInputWord(ctx, base);
            ctx.r3 = Rlwinm(ctx.r3, 24, 31, 31);  // bit 0x100
            break;
        case 14:
            FirstInputWord(ctx, base);
            ctx.r3 = Rlwinm(ctx.r3, 15, 31, 31);  // bit 0x20000
            break;
    }
done:
    guest_frames::Close(ctx, base, kTriggerFrame, 2);
    return;

kind_zero:  // not (g < v)
    ctx.f0 = Lfs(base, ctx.r31 + kGapToPlayer);
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + kValue));
    ctx.f13 = WordToSingle(ctx.r11);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
    ctx.r3 = Bit(!ctx.cr6.lt);
    goto done;
}

// AiSkill::TriggerEnds(r3 trigger state, r4 driver, r5 trigger) -> r3: 1
// when the end test of the trigger's kind holds. Kinds 10 to 14 count the
// state's countdown down and end at 0; kinds 15 and above end at once.
void AiSkill_TriggerEnds(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kTriggerFrame, 2);
    ctx.r31 = ctx.r4;
    ctx.r30 = ctx.r5;
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + kKind);
    if (Low(ctx.r11) == 0) goto kind_zero;
    if (Low(ctx.r11) > 14) {
        ctx.r3 = 1;
        goto done;
    }
    switch (Low(ctx.r11)) {
        case 1:
            ctx.f0 = Lfs(base, ctx.r31 + kGapToPlayer);
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + kValue));
            ctx.r11 = static_cast<uint64_t>(-static_cast<int64_t>(ctx.r11));
            ctx.f13 = WordToSingle(ctx.r11);
            Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
            ctx.r3 = Bit(ctx.cr6.gt);
            break;
        case 2:  // S < v
            RaceSeconds(ctx, base);
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + kValue));
            Cmpw(ctx.cr6, S32(ctx.r3), S32(ctx.r11));
            ctx.r3 = Bit(ctx.cr6.lt);
            break;
        case 3:  // S > v
            RaceSeconds(ctx, base);
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + kValue));
            Cmpw(ctx.cr6, S32(ctx.r3), S32(ctx.r11));
            ctx.r3 = Bit(ctx.cr6.gt);
            break;
        case 4:  // W < v
            ctx.r3 = ctx.r31;
            AiSkill_EntryWord(ctx, base);
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + kValue));
            Cmpw(ctx.cr6, S32(ctx.r3), S32(ctx.r11));
            ctx.r3 = Bit(ctx.cr6.lt);
            break;
        case 5:  // W > v
            ctx.r3 = ctx.r31;
            AiSkill_EntryWord(ctx, base);
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + kValue));
            Cmpw(ctx.cr6, S32(ctx.r3), S32(ctx.r11));
            ctx.r3 = Bit(ctx.cr6.gt);
            break;
        case 6:  // X < v
            ctx.r3 = ctx.r31;
            AiSkill_EntryValue(ctx, base);
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + kValue));
            ctx.f0 = WordToSingle(ctx.r11);
            Fcmpu(ctx.cr6, ctx.f1, ctx.f0);  // fcmpu cr6,f1,f0
            ctx.r3 = Bit(ctx.cr6.lt);
            break;
        case 7:  // X > v
            ctx.r3 = ctx.r31;
            AiSkill_EntryValue(ctx, base);
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + kValue));
            ctx.f0 = WordToSingle(ctx.r11);
            Fcmpu(ctx.cr6, ctx.f1, ctx.f0);
            ctx.r3 = Bit(ctx.cr6.gt);
            break;
        case 8:
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + kTargetInCorner);
            ctx.r3 = Bit(Low(ctx.r11) != 0);
            break;
        case 9:
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + kTargetInCorner);
            ctx.r3 = Cntlzw(ctx.r11) >> 5;
            break;
        default:  // 10 to 14: the countdown
            ctx.r11 = PPC_LOAD_U16(ctx.r3 + kCountdown);  // lhz r11,0(r3)
            ctx.r11 = ctx.r11 - 1;                        // addi r11,r11,-1
            PPC_STORE_U16(ctx.r3 + kCountdown, ctx.r11);  // sth r11,0(r3)
            ctx.r11 = Rlwinm(ctx.r11, 0, 16, 31);         // clrlwi r11,r11,16
            ctx.r3 = Cntlzw(ctx.r11) >> 5;
            break;
    }
done:
    guest_frames::Close(ctx, base, kTriggerFrame, 2);
    return;

kind_zero:  // g < v
    ctx.f0 = Lfs(base, ctx.r31 + kGapToPlayer);
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + kValue));
    ctx.f13 = WordToSingle(ctx.r11);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
    ctx.r3 = Bit(ctx.cr6.lt);
    goto done;
}

}  // namespace ai_guest

// sub_8213FCF8 AiSkill::Update(r3 skill, r4 driver) -> r3: with a source and
// the enabled word 1, each of the three trigger slots that holds a trigger
// either starts (countdown 150, running, its value added to the bonus) or
// ends (idle, its value taken off the bonus); 1 when one did. f1 changes only
// where a trigger of kind 6 or 7 looked up its entry value.
PPC_FUNC_IMPL(__imp__sub_8213FCF8) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kUpdateFrame, 6);
    ctx.r31 = ctx.r3;                             // the skill block
    ctx.r30 = ctx.r4;                             // the driver
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kSource);    // lwz r11,0(r31)
    if (Low(ctx.r11) == 0) {
        ctx.r3 = 0;
        goto done;
    }
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + kEnabled);   // lwz r10,36(r31)
    if (Low(ctx.r10) != 1) {                      // cmplwi r10,1; bne
        ctx.r3 = 0;
        goto done;
    }
    ctx.r29 = 0;                                  // the result
    ctx.r28 = ctx.r31 + kStates;                  // the state
    ctx.r27 = ctx.r11 + kTableTriggers;           // the trigger record
    ctx.r26 = 3;
    do {
        ctx.r11 = PPC_LOAD_U32(ctx.r27 + kKind);
        if (S32(ctx.r11) != -1) {
            ctx.r10 = PPC_LOAD_U8(ctx.r28 + kRunning);  // lbz r10,2(r28)
            ctx.r5 = ctx.r27;
            ctx.r4 = ctx.r30;
            ctx.r3 = ctx.r28;
            if (Low(ctx.r10) == 0) {
                ctx.lr = 0x8213FD6Cu;
                ai_guest::AiSkill_TriggerStarts(ctx, base);
                if (Low(ctx.r3) != 0) {
                    ctx.r11 = 150;
                    PPC_STORE_U16(ctx.r28 + kCountdown, ctx.r11);  // sth r11,0(r28)
                    ctx.r10 = 1;
                    PPC_STORE_U8(ctx.r28 + kRunning, ctx.r10);     // stb r10,2(r28)
                    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r27 + kValue));
                    ctx.f0 = WordToSingle(ctx.r9);
                    ctx.f13 = Lfs(base, ctx.r31 + kBonus);          // lfs f13,20(r31)
                    ctx.f0 = Fadds(ctx.f0, ctx.f13);                // fadds f0,f0,f13
                    Stfs(base, ctx.r31 + kBonus, ctx.f0);
                    ctx.r29 = 1;
                }
            } else {
                ctx.lr = 0x8213FDB4u;
                ai_guest::AiSkill_TriggerEnds(ctx, base);
                if (Low(ctx.r3) != 0) {
                    ctx.r11 = 0;
                    PPC_STORE_U8(ctx.r28 + kRunning, ctx.r11);
                    ctx.f0 = Lfs(base, ctx.r31 + kBonus);           // lfs f0,20(r31)
                    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r27 + kValue));
                    ctx.f13 = WordToSingle(ctx.r9);
                    ctx.f0 = Fsubs(ctx.f0, ctx.f13);                // fsubs f0,f0,f13
                    Stfs(base, ctx.r31 + kBonus, ctx.f0);
                    ctx.r29 = 1;
                }
            }
        }
        ctx.r28 = ctx.r28 + 4;
        ctx.r27 = ctx.r27 + 8;
        ctx.r26 = ctx.r26 - 1;
    } while (Low(ctx.r26) != 0);
    ctx.r3 = ctx.r29;
done:
    guest_frames::Close(ctx, base, kUpdateFrame, 6);
}
