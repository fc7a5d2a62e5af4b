// Translated functions without a guest address (ai_avoid_guest.h):
// AiPath::AvoidOthers, which the path update runs when the reaction list's
// first car meets the path, and AiPath::MeasureOthers, which fills its seven
// measure records (frame +80, 20 bytes apart): where each listed car stands
// across the path, the path's shift up to the meeting entry and the room the
// two cars need side by side.
#include <bit>

#include "ai_avoid_guest.h"
#include "ai_drivers/avoid.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

// Race::RacerCount, AiDriver::Of.
PPC_FUNC(sub_821705F8);
PPC_FUNC(sub_82139728);

namespace {

using namespace ai_drivers::avoid_frames;

constexpr int32_t kOwner = 0, kRing = 16, kEntryCount = 5136, kHeadIndex = 5138, kLineCount = 5140;
constexpr int32_t kFrameShift = 28, kSliceRecord = 52;
constexpr int32_t kPositionX = 80, kPositionZ = 88, kCrossHalfWidth = 116, kLateralOffset = 144, kOthers = 172,
                  kReactionList = 452;
constexpr int32_t kOtherSize = 40, kGap = 0, kMeetEntry = 26, kReactionFlags = 28;
constexpr int32_t kSliceX = 0, kSliceZ = 8, kAcrossX = 36, kAcrossZ = 40;
constexpr int32_t kRouteStep = 8, kRingEntries = 80, kActiveSlots = 7;
constexpr int32_t kKZero = 0x0A34;
// lis r11,-32660; lwz r11,23312(r11): the route at 0x826C5B10.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRouteLow = 23312;

// The ring entry `index` of the path at `path`: (headIndex + index) mod 80
// through divw, mullw, subf; its 64 bytes from ring + 64 x slot. r0 and r12
// are scratch.
uint64_t EntryAt(PPCContext& __restrict ctx, uint8_t* base, uint64_t path, uint64_t index) {
    ctx.r0 = SignHalf(PPC_LOAD_U16(path + kHeadIndex));
    ctx.r0 = ctx.r0 + index;
    ctx.r12 = SignWord(static_cast<uint32_t>(S32(ctx.r0) / kRingEntries));  // divw
    ctx.r12 = ctx.r12 * kRingEntries;
    ctx.r12 = ctx.r0 - ctx.r12;
    ctx.r12 = Rlwinm(ctx.r12, 6, 0, 25);
    ctx.r12 = ctx.r12 + path;
    return ctx.r12 + kRing;
}

}  // namespace

namespace ai_guest {

// AiPath::MeasureOthers(r3 path, r4 the first measure record). r31 path, r30
// the records, r29 the driver, r28 the positions to walk, r27 the position,
// r26 the running entry, r25 the car's AiOther record, r24 its driver record,
// f31 the running sum.
void AiPath_MeasureOthers(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kMeasureOthers, kMeasureOthersGprs, kMeasureOthersFprs);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = PPC_LOAD_U32(ctx.r31 + kOwner);
    ctx.lr = ai_drivers::avoid_returns::kMeasureRacerCount;
    sub_821705F8(ctx, base);  // Race::RacerCount
    ctx.r28 = ctx.r3;
    // qel-fix: the title walked as many list positions as the race has
    // racers; a count above seven wrote measure records past AvoidOthers'
    // seven, over its saved registers and into its caller's frame. cmpwi
    // r28,7; ble; li r28,7 stops the walk at the seventh.
    if (S32(ctx.r28) > kActiveSlots) ctx.r28 = kActiveSlots;
    ctx.r26 = 2;
    ctx.r11 = kConstantsHigh;
    ctx.f31 = Lfs(base, ctx.r11 + kKZero);
    for (ctx.r27 = 0; S32(ctx.r27) < S32(ctx.r28); ctx.r27 = ctx.r27 + 1) {
        ctx.r11 = U32(ctx.r27) << 2;
        ctx.r11 = ctx.r11 + ctx.r29;
        ctx.r11 = ctx.r11 + kReactionList;
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + 0);
        if (S32(ctx.r10) < 0) continue;  // a negative position is passed over
        ctx.r3 = ctx.r11;
        ctx.lr = ai_drivers::avoid_returns::kMeasureOf;
        sub_82139728(ctx, base);  // AiDriver::Of
        ctx.r24 = ctx.r3;
        ctx.r11 = U32(ctx.r27) << 2;
        ctx.r11 = ctx.r11 + ctx.r29;
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kReactionList);
        ctx.r11 = ctx.r11 * kOtherSize;
        ctx.r25 = ctx.r11 + ctx.r29;
        ctx.r25 = ctx.r25 + kOthers;
        // r9 = the record: cleared first.
        ctx.r9 = ctx.r27 * 20;
        ctx.r9 = ctx.r9 + ctx.r30;
        ctx.r0 = 0;
        PPC_STORE_U16(ctx.r9 + 0, static_cast<uint16_t>(ctx.r0));
        PPC_STORE_U16(ctx.r9 + 2, static_cast<uint16_t>(ctx.r0));
        ctx.r11 = kConstantsHigh;
        ctx.r8 = PPC_LOAD_U32(ctx.r11 + kKZero);
        PPC_STORE_U32(ctx.r9 + 4, ctx.r8);
        PPC_STORE_U32(ctx.r9 + 8, ctx.r8);
        PPC_STORE_U32(ctx.r9 + 12, ctx.r8);
        PPC_STORE_U32(ctx.r9 + 16, ctx.r8);
        // The path's shift summed up to the meeting entry.
        ctx.r7 = SignHalf(PPC_LOAD_U16(ctx.r25 + kMeetEntry));
        if (S32(ctx.r7) >= S32(ctx.r26)) {
            ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r31 + kEntryCount));
            while (S32(ctx.r26) < S32(ctx.r6)) {
                ctx.r5 = EntryAt(ctx, base, ctx.r31, ctx.r26);
                ctx.f0 = Lfs(base, ctx.r5 + kFrameShift);
                ctx.f31 = Fadds(ctx.f31, ctx.f0);
                ctx.r26 = ctx.r26 + 1;
                if (S32(ctx.r26) > S32(ctx.r7)) break;
            }
        }
        ctx.r8 = PPC_LOAD_U16(ctx.r25 + kReactionFlags);
        PPC_STORE_U16(ctx.r9 + 0, static_cast<uint16_t>(ctx.r7));
        ctx.r6 = ctx.r7 + 1;
        if ((ctx.r8 & 0x4) == 0) {
            ctx.r5 = SignHalf(PPC_LOAD_U16(ctx.r31 + kLineCount));
            if (S32(ctx.r5) > S32(ctx.r6)) ctx.r6 = ctx.r5;
        }
        PPC_STORE_U16(ctx.r9 + 2, static_cast<uint16_t>(ctx.r6));
        Stfs(base, ctx.r9 + 8, ctx.f31);
        ctx.f0 = Lfs(base, ctx.r29 + kCrossHalfWidth);
        ctx.f13 = Lfs(base, ctx.r24 + kCrossHalfWidth);
        ctx.f0 = Fadds(ctx.f0, ctx.f13);
        Stfs(base, ctx.r9 + 12, ctx.f0);
        ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r31 + kEntryCount));
        if (S32(ctx.r7) >= S32(ctx.r6)) {
            // The car meets the path beyond its end: the list ends here.
            ctx.r11 = U32(ctx.r27) << 2;
            ctx.r11 = ctx.r11 + ctx.r29;
            ctx.r10 = ~0ull;  // li r10,-1
            PPC_STORE_U32(ctx.r11 + kReactionList, U32(ctx.r10));
            break;
        }
        ctx.f0 = Lfs(base, ctx.r25 + kGap);
        ctx.r11 = kGlobalsHigh;
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRouteLow);
        ctx.f13 = Lfs(base, ctx.r11 + kRouteStep);
        if (ctx.f0 > ctx.f13) {
            // Behind by more than a step: its own offset, measured at entry 0
            // only for a lane step.
            ctx.r10 = PPC_LOAD_U32(ctx.r24 + kLateralOffset);
            PPC_STORE_U32(ctx.r9 + 4, U32(ctx.r10));
            if (S32(ctx.r6) <= 0 || (ctx.r8 & 0x10) == 0) continue;
            ctx.r10 = 0;
        } else {
            ctx.f0 = Fneg(ctx.f0);
            ctx.f0 = Fdivs(ctx.f0, ctx.f13);
            ctx.f0 = Fctiwz(ctx.f0);
            ctx.r10 = static_cast<uint32_t>(std::bit_cast<uint64_t>(ctx.f0));
            ctx.r10 = U32(ctx.r10 + 1);
            if (S32(ctx.r10) < 0) ctx.r10 = 0;
            if (S32(ctx.r10) >= S32(ctx.r6)) {
                ctx.r10 = PPC_LOAD_U32(ctx.r24 + kLateralOffset);
                PPC_STORE_U32(ctx.r9 + 4, U32(ctx.r10));
                continue;
            }
        }
        // The car's position projected on the lateral axis of entry r10's slice.
        ctx.r5 = EntryAt(ctx, base, ctx.r31, ctx.r10);
        ctx.r5 = PPC_LOAD_U32(ctx.r5 + kSliceRecord);
        ctx.f0 = Lfs(base, ctx.r24 + kPositionX);
        ctx.f13 = Lfs(base, ctx.r5 + kSliceX);
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);
        ctx.f12 = Lfs(base, ctx.r24 + kPositionZ);
        ctx.f11 = Lfs(base, ctx.r5 + kSliceZ);
        ctx.f12 = Fsubs(ctx.f12, ctx.f11);
        ctx.f13 = Lfs(base, ctx.r5 + kAcrossX);
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);
        ctx.f11 = Lfs(base, ctx.r5 + kAcrossZ);
        ctx.f0 = Fmadds(ctx.f12, ctx.f11, ctx.f0);
        Stfs(base, ctx.r9 + 4, ctx.f0);
    }
    guest_frames::Close(ctx, base, kMeasureOthers, kMeasureOthersGprs, kMeasureOthersFprs);
}

// AiPath::AvoidOthers(r3 path). r31 path, r30 the driver, r29 the positions
// to walk, r28 the position, r27 the reaction list; the records at r1 + 80.
void AiPath_AvoidOthers(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kAvoidOthers, kAvoidOthersGprs);
    ctx.r31 = ctx.r3;
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + kOwner);
    ctx.lr = ai_drivers::avoid_returns::kAvoidRacerCount;
    sub_821705F8(ctx, base);  // Race::RacerCount
    ctx.r29 = ctx.r3;
    // qel-fix: the title walked as many list positions as the race has
    // racers; past seven it took records beyond its frame (its saved
    // registers, its caller's words) and handed them on to be written.
    // cmpwi r29,7; ble; li r29,7.
    if (S32(ctx.r29) > kActiveSlots) ctx.r29 = kActiveSlots;
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kKZero);
    ctx.r9 = ctx.r1 + kRecords;
    ctx.r0 = 0;
    for (ctx.r8 = kRecordSlots; U32(ctx.r8) != 0; ctx.r8 = ctx.r8 - 1) {
        PPC_STORE_U16(ctx.r9 + 0, static_cast<uint16_t>(ctx.r0));
        PPC_STORE_U16(ctx.r9 + 2, static_cast<uint16_t>(ctx.r0));
        PPC_STORE_U32(ctx.r9 + 4, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 8, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 12, ctx.r10);
        PPC_STORE_U32(ctx.r9 + 16, ctx.r10);
        ctx.r9 = ctx.r9 + kRecordSize;
    }
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r1 + kRecords;
    ctx.lr = ai_drivers::avoid_returns::kAvoidMeasure;
    AiPath_MeasureOthers(ctx, base);
    ctx.r27 = ctx.r30 + kReactionList;
    for (ctx.r28 = 0; S32(ctx.r28) < S32(ctx.r29); ctx.r28 = ctx.r28 + 1) {
        ctx.r11 = U32(ctx.r28) << 2;
        ctx.r11 = PPC_LOAD_U32(ctx.r27 + ctx.r11);
        if (S32(ctx.r11) < 0) break;
        ctx.r11 = ctx.r11 * kOtherSize;
        ctx.r5 = ctx.r11 + ctx.r30;
        ctx.r5 = ctx.r5 + kOthers;
        ctx.r4 = ctx.r28 * kRecordSize;
        ctx.r4 = ctx.r4 + ctx.r1;
        ctx.r4 = ctx.r4 + kRecords;
        ctx.r10 = PPC_LOAD_U16(ctx.r5 + kReactionFlags);
        if ((ctx.r10 & 0x1) != 0) {
            ctx.r3 = ctx.r31;
            ctx.lr = ai_drivers::avoid_returns::kAvoidChooseSide;
            AiPath_ChooseSideForOther(ctx, base);
            continue;
        }
        if (U32(ctx.r28) != 0) continue;  // later cars only pass
        if ((ctx.r10 & 0x6) != 0) {
            // Narrowed on both sides around the car's own offset.
            ctx.r11 = PPC_LOAD_U32(ctx.r4 + 4);
            PPC_STORE_U32(ctx.r4 + 16, U32(ctx.r11));
            ctx.r3 = ctx.r31;
            ctx.lr = ai_drivers::avoid_returns::kAvoidBothLeft;
            AiPath_AvoidOnLeft(ctx, base);
            ctx.r11 = PPC_LOAD_U32(ctx.r27 + 0);
            ctx.r11 = ctx.r11 * kOtherSize;
            ctx.r5 = ctx.r11 + ctx.r30;
            ctx.r5 = ctx.r5 + kOthers;
            ctx.r4 = ctx.r1 + kRecords;
            ctx.r3 = ctx.r31;
            ctx.lr = ai_drivers::avoid_returns::kAvoidBothRight;
            AiPath_AvoidOnRight(ctx, base);
        } else if ((ctx.r10 & 0x10) != 0) {
            ctx.r3 = ctx.r31;
            ctx.lr = ai_drivers::avoid_returns::kAvoidByLane;
            AiPath_AvoidByLane(ctx, base);
        }
    }
    guest_frames::Close(ctx, base, kAvoidOthers, kAvoidOthersGprs);
}

}  // namespace ai_guest
