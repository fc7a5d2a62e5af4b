// Translated function without a guest address (ai_others_guest.h):
// AiDriver::ReactToOthers, which the path update runs after the path entry
// ranges: for every racer of the race whether to react to its car and at
// which path entry, and the reaction list in order of that entry, ended by
// -1. The speed step is passed on by address in the frame's word +80, the
// other car's slot in +84.
#include <bit>

#include "ai_drivers/others.h"
#include "ai_others_guest.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

// Race::RacerCount.
PPC_FUNC(sub_821705F8);

namespace {

using namespace ai_drivers::others_frames;

constexpr int32_t kSlot = 0, kFlags = 16, kState = 32, kTargetMask = 40, kSpeedKmh = 100, kVehicle = 160, kOthers = 172,
                  kReactionList = 452, kSkill = 6048;
constexpr int32_t kOtherSize = 40, kGap = 0, kReactionScale = 12, kMeetEntry = 26, kReactionFlags = 28;
constexpr int32_t kVehicleFlagWord = 6148, kRouteStep = 8;
constexpr int32_t kRaceEntries = 2308, kEntrySlot = 20;
constexpr int32_t kActiveSlots = 7;

// Words of the constant page (lis r11,-32256) and the tick time 0x82617730
// (lis r11,-32159; lfs f0,30512(r11)).
constexpr int32_t kKZero = 0x0A34, kKOne = 0x0A30, kKNearBehind = 0x1FD8, kKMeetWindow = 0x277C, kKKmhToMetres = 0x2BD8;
constexpr uint64_t kDataHigh = 0xFFFFFFFF82610000ull;
constexpr int32_t kKTickTime = 30512;
// lis r11,-32660; lwz r11,23312(r11): the route at 0x826C5B10.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRouteLow = 23312;
// lis r11,-32146; lwz r11,-32012(r11): the race object at 0x826D82F4.
constexpr uint64_t kRaceHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceLow = -32012;

constexpr uint32_t kFrameGprs = kReactToOthersSaved / 8;

// f13 = the route step, through r10.
void LoadRouteStep(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r10 = kGlobalsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r10 + kRouteLow);
    ctx.f13 = Lfs(base, ctx.r10 + kRouteStep);
}

// fctiwz f0,f0, the word moved to r10 through the register file, its low
// half stored as the meeting entry of the record at r24.
void StoreMeetFromF0(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.f0 = Fctiwz(ctx.f0);
    ctx.r10 = static_cast<uint32_t>(std::bit_cast<uint64_t>(ctx.f0));
    PPC_STORE_U16(ctx.r24 + kMeetEntry, static_cast<uint16_t>(ctx.r10));
}

// r(dest) = the record of the slot in `slot_reg`: mulli, add.
uint64_t RecordOf(uint64_t driver, uint64_t slot_reg) { return driver + kOthers + slot_reg * kOtherSize; }

}  // namespace

namespace ai_guest {

// AiDriver::ReactToOthers(r3 driver, r4 address of the entry limit). r3 is
// left as the last call left it (the racer count when it called nothing
// else): r31 driver, r30 the limit's address, r29 the racers, r28 the racer,
// r27 the list's length, r26 the list, r25 the other car's slot, r24 its
// record.
void AiDriver_ReactToOthers(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kReactToOthers, kFrameGprs);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    // The speed step: the driver's speed in route steps per tick.
    ctx.r11 = kDataHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kKTickTime);
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kKKmhToMetres);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    LoadRouteStep(ctx, base);
    ctx.f0 = Fdivs(ctx.f0, ctx.f13);
    ctx.f13 = Lfs(base, ctx.r31 + kSpeedKmh);
    ctx.f0 = Fmuls(ctx.f13, ctx.f0);
    Stfs(base, ctx.r1 + kSpeedStepWord, ctx.f0);
    ctx.lr = ai_drivers::others_returns::kReactRacerCount;
    sub_821705F8(ctx, base);  // Race::RacerCount
    ctx.r29 = ctx.r3;
    // qel-fix: with a count above seven the title walked racer entries past
    // the race's seven slots and wrote the list's -1 at 452 + 4 x count, over
    // targetIndex, the pass counters, targetInCorner and params; cmpwi
    // r29,7; ble; li r29,7 stops the walk at the seventh.
    if (S32(ctx.r29) > kActiveSlots) ctx.r29 = kActiveSlots;
    ctx.r26 = ctx.r31 + kReactionList;
    ctx.r27 = 0;
    ctx.r28 = 0;
    while (S32(ctx.r28) < S32(ctx.r29)) {
        ctx.r11 = kRaceHigh;
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceLow);
        ctx.r10 = U32(ctx.r28) << 2;
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + ctx.r10 + kRaceEntries);
        ctx.r25 = PPC_LOAD_U32(ctx.r11 + kEntrySlot);
        ctx.r10 = PPC_LOAD_U32(ctx.r31 + kSlot);
        // qel-fix: the title skipped only the driver's own slot; a racer
        // without a car (-1) made its record A + 132 and the stores below
        // hit the vehicle word, lateralOffset and alongOffset. cmplwi
        // r25,6; bgt skips every slot outside 0..6.
        if (U32(ctx.r25) == U32(ctx.r10) || U32(ctx.r25) > 6) {
            ctx.r28 = ctx.r28 + 1;
            continue;
        }
        ctx.r24 = RecordOf(ctx.r31, ctx.r25);
        ctx.r11 = 0;
        PPC_STORE_U16(ctx.r24 + kReactionFlags, static_cast<uint16_t>(ctx.r11));
        PPC_STORE_U32(ctx.r1 + kSlotWord, U32(ctx.r25));
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r1 + kSlotWord;
        ctx.lr = ai_drivers::others_returns::kReactKeepsGap;
        AiDriver_KeepsGapFrom(ctx, base);
        bool plan = U32(ctx.r3) == 1;
        if (!plan) {
            ctx.r11 = PPC_LOAD_U16(ctx.r31 + kTargetMask);
            ctx.r11 = Srw(ctx.r11, ctx.r25);
            if ((ctx.r11 & 1) != 0) {
                ctx.r11 = kConstantsHigh;
                ctx.r10 = PPC_LOAD_U32(ctx.r11 + kKOne);
                PPC_STORE_U32(ctx.r24 + kReactionScale, ctx.r10);
                ctx.r10 = PPC_LOAD_U32(ctx.r31 + kState);
                if (S32(ctx.r10) == 3) {
                    ctx.r10 = 1;
                    PPC_STORE_U16(ctx.r24 + kReactionFlags, static_cast<uint16_t>(ctx.r10));
                    ctx.f0 = Lfs(base, ctx.r24 + kGap);
                    ctx.f13 = Lfs(base, ctx.r11 + kKNearBehind);
                    ctx.f12 = Lfs(base, ctx.r11 + kKMeetWindow);
                    if (ctx.f13 < ctx.f0 && ctx.f0 < ctx.f12) {
                        ctx.f0 = Fabs(ctx.f0);
                        LoadRouteStep(ctx, base);
                        ctx.f0 = Fdivs(ctx.f0, ctx.f13);
                        StoreMeetFromF0(ctx, base);
                    } else {
                        ctx.r10 = 1;
                        PPC_STORE_U16(ctx.r24 + kMeetEntry, static_cast<uint16_t>(ctx.r10));
                    }
                } else if (S32(ctx.r10) == 2) {
                    ctx.f0 = Lfs(base, ctx.r24 + kGap);
                    ctx.f13 = Lfs(base, ctx.r11 + kKZero);
                    if (ctx.f0 < ctx.f13) {
                        ctx.r10 = 4;
                        PPC_STORE_U16(ctx.r24 + kReactionFlags, static_cast<uint16_t>(ctx.r10));
                        LoadRouteStep(ctx, base);
                        ctx.f0 = Fdivs(ctx.f0, ctx.f13);
                        ctx.f0 = Fneg(ctx.f0);
                        StoreMeetFromF0(ctx, base);
                    }
                } else {
                    plan = true;
                }
            }
        }
        if (plan) {
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + kFlags);
            ctx.r6 = Rlwinm(ctx.r11, 30, 31, 31);  // own mark: driving (0x4)
            ctx.r7 = 0;
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + kVehicle);
            if (U32(ctx.r11) != 0) {
                ctx.r11 = PPC_LOAD_U32(ctx.r11 + kVehicleFlagWord);
                ctx.r7 = Rlwinm(ctx.r11, 30, 31, 31);  // vehicle mark: its 0x4
            }
            ctx.r3 = ctx.r24;
            ctx.r4 = ctx.r31 + kSkill;
            ctx.r5 = ctx.r1 + kSpeedStepWord;
            ctx.lr = ai_drivers::others_returns::kReactPlanReaction;
            AiOther_PlanReaction(ctx, base);
        }
        // Listed when it reacts at an entry short of the limit.
        ctx.r11 = PPC_LOAD_U16(ctx.r24 + kReactionFlags);
        if (U32(ctx.r11) != 0) {
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r24 + kMeetEntry));  // lha
            ctx.r10 = PPC_LOAD_U32(ctx.r30 + 0);
            if (S32(ctx.r11) >= 0 && S32(ctx.r11) < S32(ctx.r10)) {
                ctx.r9 = U32(ctx.r27) << 2;
                PPC_STORE_U32(ctx.r26 + ctx.r9, U32(ctx.r25));
                ctx.r27 = ctx.r27 + 1;
            }
        }
        ctx.r28 = ctx.r28 + 1;
    }
    ctx.r9 = U32(ctx.r27) << 2;
    ctx.r10 = ~0ull;  // li r10,-1
    PPC_STORE_U32(ctx.r26 + ctx.r9, U32(ctx.r10));

    // The exchange sort by meeting entry: r8 and r9 the two positions' words,
    // r12 and r0 their records.
    if (S32(ctx.r27) >= 2) {
        ctx.r11 = kConstantsHigh;
        ctx.f12 = Lfs(base, ctx.r11 + kKZero);
        for (ctx.r10 = 0; S32(ctx.r10) < S32(ctx.r27) - 1; ctx.r10 = ctx.r10 + 1) {
            for (ctx.r11 = ctx.r10 + 1; S32(ctx.r11) < S32(ctx.r27); ctx.r11 = ctx.r11 + 1) {
                ctx.r8 = PPC_LOAD_U32(ctx.r26 + (U32(ctx.r10) << 2));
                ctx.r9 = PPC_LOAD_U32(ctx.r26 + (U32(ctx.r11) << 2));
                ctx.r12 = RecordOf(ctx.r31, ctx.r8);
                ctx.r0 = RecordOf(ctx.r31, ctx.r9);
                ctx.r7 = SignHalf(PPC_LOAD_U16(ctx.r12 + kMeetEntry));
                ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r0 + kMeetEntry));
                bool exchange = S32(ctx.r6) < S32(ctx.r7);
                if (!exchange && S32(ctx.r6) == S32(ctx.r7)) {
                    ctx.f0 = Lfs(base, ctx.r0 + kGap);
                    if (!(ctx.f0 > ctx.f12)) {
                        ctx.f13 = Lfs(base, ctx.r12 + kGap);
                        exchange = ctx.f0 > ctx.f13;
                    }
                }
                if (exchange) {
                    PPC_STORE_U32(ctx.r26 + (U32(ctx.r10) << 2), U32(ctx.r9));
                    PPC_STORE_U32(ctx.r26 + (U32(ctx.r11) << 2), U32(ctx.r8));
                }
            }
        }
    }
    guest_frames::Close(ctx, base, kReactToOthers, kFrameGprs);
}

}  // namespace ai_guest
