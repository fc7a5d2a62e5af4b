// Translated function: AiPath::Extend, which appends up to ten entries a tick
// along the route through the path's normalizer, takes each entry's limits
// from its slice and narrows them towards the entry before, keeps the
// section list and the corners, and marks whether the steering's target
// entry lies in a corner. A host function of the translated AI code
// (ai_path_guest.h); it clears the flush bits on entry, as the native runs.
#include "qel_pch.h"

#include "ai_branch_guest.h"
#include "ai_corners_guest.h"
#include "ai_drivers/path.h"
#include "ai_path_guest.h"
#include "ai_ranges_guest.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

namespace pf = ai_drivers::path_frames;
namespace pr = ai_drivers::path_returns;

constexpr uint64_t kConstantPage = 0xFFFFFFFF82000000ull;
constexpr uint64_t kRoutePage = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRouteWordLow = 0x5B10;
constexpr int32_t kKZero = 0x0A34, kKOne = 0x0A30, kKMargin = 0x222C, kKMarginCap = 0x1FBC, kKLookAhead = 0x27A4;
constexpr int32_t kRouteStep = 8;

constexpr int32_t kOwner = 0, kRing = 16, kEntryCount = 5136, kHeadIndex = 5138, kTargetEntry = 5142,
                  kSectionCount = 5144, kSections = 5146, kCornerCount = 5162, kCorners = 5164, kPlanMode = 5520,
                  kNormalizer = 5532;
constexpr int32_t kRingEntries = 80, kSectionSlots = 8, kCornerSize = 44, kCornerStart = 10;
constexpr int32_t kLane = 8, kTargetInCorner = 496;
constexpr int32_t kSpanStart = 48, kExitPoint = 54;
// The entry's fields.
constexpr int32_t kPoint = 0, kEntryFactor = 12, kSection = 16, kSlice = 18, kEntryLane = 20, kLineOffset = 24,
                  kFrameShift = 28, kLowLimit = 32, kHighLimit = 36, kLowBound = 40, kHighBound = 44,
                  kLaneOffset = 48, kSliceRecord = 52;
// The slice's fields.
constexpr int32_t kCentreX = 0, kCentreY = 4, kCentreZ = 8, kLowest = 24, kHighest = 28, kAcrossX = 36,
                  kAcrossZ = 40;

// r11 = the path (r31) plus the ring offset of entry r11 (in r11 on entry).
void EntrySlot(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r11 = ctx.r11 + SignHalf(PPC_LOAD_U16(ctx.r31 + kHeadIndex));
    ctx.r10 = SignWord(static_cast<uint32_t>(S32(ctx.r11) / kRingEntries));
    ctx.r10 = ctx.r10 * kRingEntries;
    ctx.r11 = ctx.r11 - ctx.r10;
    ctx.r11 = Rlwinm(ctx.r11, 6, 0, 25);
    ctx.r11 = ctx.r11 + ctx.r31;
    ctx.r11 = ctx.r11 + kRing;
}

// The entry at r28 from its slice at r9: limits and bounds.
void LimitsFromSlice(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r8 = PPC_LOAD_U32(ctx.r9 + kLowest);
    ctx.r7 = PPC_LOAD_U32(ctx.r9 + kHighest);
    PPC_STORE_U32(ctx.r28 + kLowLimit, ctx.r8);
    PPC_STORE_U32(ctx.r28 + kHighLimit, ctx.r7);
    PPC_STORE_U32(ctx.r28 + kLowBound, ctx.r8);
    PPC_STORE_U32(ctx.r28 + kHighBound, ctx.r7);
}

// The section of the entry at r28 appended to the path's list, then the
// corners off the route dropped.
void AppendSection(PPCContext& __restrict ctx, uint8_t* base, uint32_t return_address) {
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kSectionCount));
    // qel-fix: the title stored without a bound, so a ninth section went
    // into cornerCount, the word after the eight slots, and the corner loops
    // then ran over thousands of records past the path; once the eight slots
    // are held nothing more is appended (the corners are still dropped).
    if (S32(ctx.r11) < kSectionSlots) {
        ctx.r10 = ctx.r11 + 1;
        ctx.r11 = Rlwinm(ctx.r11, 1, 0, 30);
        ctx.r9 = PPC_LOAD_U16(ctx.r28 + kSection);
        ctx.r11 = ctx.r11 + ctx.r31;
        PPC_STORE_U16(ctx.r11 + kSections, ctx.r9);
        PPC_STORE_U16(ctx.r31 + kSectionCount, ctx.r10);
    }
    ctx.r3 = ctx.r31;
    ctx.lr = return_address;
    ai_guest::AiPath_DropOffRouteCorners(ctx, base);
}

// The current position (r1 + 84) after the entry at r28.
void PositionAfter(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U16(ctx.r28 + kSection);
    ctx.r10 = PPC_LOAD_U16(ctx.r28 + kSlice);
    ctx.r10 = ctx.r10 + 1;
    PPC_STORE_U16(ctx.r1 + pf::kCurrentWord, ctx.r11);
    PPC_STORE_U16(ctx.r1 + pf::kCurrentWord + 2, ctx.r10);
}

}  // namespace

namespace ai_guest {

// AiPath::Extend(r3 path, r4 position): r31 path, r30 position, r29 masks,
// r28 the entry being filled, r27 the entry before it (0 none), r26 the fill
// target. The lane cell at r1 + 80, the current position at + 84, the margin
// and its cap at + 92 and + 96. r3 = the owner word.
void AiPath_Extend(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    constexpr auto kFrame = pf::kExtend;
    guest_frames::Open(ctx, base, kFrame.size, kFrame.saved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r10 = kConstantPage;
    ctx.r9 = kRoutePage;
    ctx.r9 = PPC_LOAD_U32(ctx.r9 + kRouteWordLow);
    ctx.f13 = Lfs(base, ctx.r9 + kRouteStep);
    ctx.f0 = Lfs(base, ctx.r10 + kKMargin);
    ctx.f0 = Fmuls(ctx.f13, ctx.f0);
    Stfs(base, ctx.r1 + pf::kMarginWord, ctx.f0);
    ctx.f0 = Lfs(base, ctx.r10 + kKMarginCap);
    ctx.f0 = Fmuls(ctx.f13, ctx.f0);
    Stfs(base, ctx.r1 + pf::kMarginCapWord, ctx.f0);
    ctx.f0 = Lfs(base, ctx.r10 + kKLookAhead);
    ctx.f0 = Fdivs(ctx.f0, ctx.f13);
    ctx.f0 = Fctiwz(ctx.f0);
    ctx.r26 = SignWord(static_cast<uint32_t>(std::bit_cast<uint64_t>(ctx.f0)));  // stfiwx; lwa
    if (S32(ctx.r26) > kRingEntries) ctx.r26 = kRingEntries;
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kEntryCount));
    ctx.r11 = ctx.r11 + 10;
    if (S32(ctx.r26) > S32(ctx.r11)) ctx.r26 = ctx.r11;
    ctx.r11 = 0;
    PPC_STORE_U16(ctx.r1 + pf::kLaneCellWord, ctx.r11);
    PPC_STORE_U32(ctx.r1 + pf::kCurrentWord, ctx.r11);
    ctx.r3 = ctx.r31;
    ctx.lr = pr::kExtendMasks;
    ai_guest::AiPath_BranchMasks(ctx, base);
    ctx.r29 = ctx.r3;

    ctx.r27 = 0;
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kEntryCount));
    if (S32(ctx.r11) <= 0) {
        ctx.r6 = ctx.r29;
        ctx.r5 = ctx.r30;
        ctx.r4 = ctx.r1 + pf::kCurrentWord;
        ctx.r3 = ctx.r31;
        ctx.lr = pr::kExtendFindSide;
        ai_guest::AiPath_FindSideSection(ctx, base);
        ctx.r11 = ~0ull;
        ctx.r10 = PPC_LOAD_U32(ctx.r31 + kPlanMode);
        if (U32(ctx.r10) == 1) {
            ctx.r10 = PPC_LOAD_U32(ctx.r31 + kOwner);
            ctx.r11 = PPC_LOAD_U16(ctx.r10 + kLane);
        }
        PPC_STORE_U16(ctx.r1 + pf::kLaneCellWord, ctx.r11);
    } else {
        ctx.r11 = ctx.r11 - 1;
        EntrySlot(ctx, base);
        ctx.r27 = ctx.r11;
        ctx.r28 = ctx.r11;
        PositionAfter(ctx, base);
        ctx.r11 = PPC_LOAD_U16(ctx.r27 + kEntryLane + 2);
        PPC_STORE_U16(ctx.r1 + pf::kLaneCellWord, ctx.r11);
    }

    for (;;) {
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kEntryCount));
        if (S32(ctx.r11) >= S32(ctx.r26)) break;
        EntrySlot(ctx, base);
        ctx.r28 = ctx.r11;
        // The entry's initial values; +56 to +63 kept.
        ctx.r10 = kConstantPage;
        ctx.r9 = PPC_LOAD_U32(ctx.r10 + kKZero);
        ctx.r8 = PPC_LOAD_U32(ctx.r10 + kKOne);
        ctx.r7 = ~0ull;
        ctx.r6 = 0;
        PPC_STORE_U32(ctx.r28 + kPoint + 0, ctx.r9);
        PPC_STORE_U32(ctx.r28 + kPoint + 4, ctx.r9);
        PPC_STORE_U32(ctx.r28 + kPoint + 8, ctx.r9);
        PPC_STORE_U32(ctx.r28 + kEntryFactor, ctx.r8);
        PPC_STORE_U32(ctx.r28 + kSection, ctx.r7);
        PPC_STORE_U32(ctx.r28 + kEntryLane, ctx.r7);
        for (int32_t field = kLineOffset; field <= kLaneOffset; field += 4) PPC_STORE_U32(ctx.r28 + field, ctx.r9);
        PPC_STORE_U32(ctx.r28 + kSliceRecord, ctx.r6);
        // r = normalizer(path, e, &current, &lane cell, masks).
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + kNormalizer);
        ctx.r7 = ctx.r29;
        ctx.r6 = ctx.r1 + pf::kLaneCellWord;
        ctx.r5 = ctx.r1 + pf::kCurrentWord;
        ctx.r4 = ctx.r28;
        ctx.r3 = ctx.r31;
        ctx.ctr = ctx.r11;
        ctx.lr = pr::kExtendNormalizer;
        PPC_CALL_INDIRECT_FUNC(ctx.ctr);
        if (S32(ctx.r3) != 1) break;
        PositionAfter(ctx, base);
        ctx.r9 = PPC_LOAD_U32(ctx.r28 + kSliceRecord);
        if (U32(ctx.r27) != 0) {
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r27 + kSection));
            ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r28 + kSection));
            if (S32(ctx.r11) == S32(ctx.r10)) {
                ctx.r10 = kConstantPage;
                ctx.r11 = PPC_LOAD_U32(ctx.r10 + kKZero);
                PPC_STORE_U32(ctx.r28 + kFrameShift, ctx.r11);
            } else {
                // The previous slice's centre across this slice.
                ctx.r11 = PPC_LOAD_U32(ctx.r27 + kSliceRecord);
                ctx.f0 = Lfs(base, ctx.r11 + kCentreX);
                ctx.f13 = Lfs(base, ctx.r9 + kCentreX);
                ctx.f0 = Fsubs(ctx.f0, ctx.f13);
                ctx.f12 = Lfs(base, ctx.r11 + kCentreZ);
                ctx.f11 = Lfs(base, ctx.r9 + kCentreZ);
                ctx.f12 = Fsubs(ctx.f12, ctx.f11);
                ctx.f10 = Lfs(base, ctx.r9 + kAcrossX);
                ctx.f9 = Lfs(base, ctx.r9 + kAcrossZ);
                ctx.f0 = Fmuls(ctx.f10, ctx.f0);
                ctx.f0 = Fmadds(ctx.f12, ctx.f9, ctx.f0);
                Stfs(base, ctx.r28 + kFrameShift, ctx.f0);
                AppendSection(ctx, base, pr::kExtendDropOffNew);
                ctx.r9 = PPC_LOAD_U32(ctx.r28 + kSliceRecord);
            }
            LimitsFromSlice(ctx, base);
            ctx.r6 = ctx.r28 + kFrameShift;
            ctx.r5 = ctx.r1 + pf::kMarginWord;
            ctx.r4 = ctx.r27;
            ctx.r3 = ctx.r28;
            ctx.lr = pr::kExtendNarrowTo;
            ai_guest::AiPathEntry_NarrowToOther(ctx, base);
            ctx.r7 = ctx.r1 + pf::kMarginCapWord;
            ctx.r6 = ctx.r1 + pf::kMarginWord;
            ctx.r5 = ctx.r27;
            ctx.r4 = ctx.r28;
            ctx.r3 = ctx.r31;
            ctx.lr = pr::kExtendNarrowBehind;
            ai_guest::AiPath_NarrowBehind(ctx, base);
        } else {
            LimitsFromSlice(ctx, base);
            // The car across the slice: c, then the point.
            ctx.f0 = Lfs(base, ctx.r30 + 0);
            ctx.f13 = Lfs(base, ctx.r9 + kCentreX);
            ctx.f0 = Fsubs(ctx.f0, ctx.f13);
            ctx.f12 = Lfs(base, ctx.r30 + 8);
            ctx.f11 = Lfs(base, ctx.r9 + kCentreZ);
            ctx.f12 = Fsubs(ctx.f12, ctx.f11);
            ctx.f10 = Lfs(base, ctx.r9 + kAcrossX);
            ctx.f9 = Lfs(base, ctx.r9 + kAcrossZ);
            ctx.f8 = Fmuls(ctx.f10, ctx.f0);
            ctx.f8 = Fmadds(ctx.f12, ctx.f9, ctx.f8);
            Stfs(base, ctx.r28 + kLineOffset, ctx.f8);
            ctx.f7 = Fmadds(ctx.f10, ctx.f8, ctx.f13);
            Stfs(base, ctx.r28 + kPoint + 0, ctx.f7);
            ctx.r8 = PPC_LOAD_U32(ctx.r9 + kCentreY);
            PPC_STORE_U32(ctx.r28 + kPoint + 4, ctx.r8);
            ctx.f7 = Fmadds(ctx.f9, ctx.f8, ctx.f11);
            Stfs(base, ctx.r28 + kPoint + 8, ctx.f7);
            AppendSection(ctx, base, pr::kExtendDropOffFirst);
        }
        ctx.r4 = ctx.r28;
        ctx.r3 = ctx.r31;
        ctx.lr = pr::kExtendAddCorners;
        ai_guest::AiPath_AddCornersAt(ctx, base);
        ctx.r11 = PPC_LOAD_U16(ctx.r31 + kEntryCount);
        ctx.r11 = ctx.r11 + 1;
        PPC_STORE_U16(ctx.r31 + kEntryCount, ctx.r11);
        ctx.r27 = ctx.r28;
    }

    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kPlanMode);
    if (U32(ctx.r11) != 1) {
        ctx.r3 = ctx.r31;
        ctx.lr = pr::kExtendCornerLines;
        ai_guest::AiPath_ApplyCornerLines(ctx, base);
    }
    // targetInCorner: the first corner whose span from its start entry holds
    // the target entry.
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + kOwner);
    if (U32(ctx.r3) != 0) {
        ctx.r7 = 0;
        ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r31 + kCornerCount));
        ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r31 + kTargetEntry));
        ctx.r11 = ctx.r31 + kCorners;
        for (ctx.r10 = 0; S32(ctx.r10) < S32(ctx.r8); ctx.r10 = ctx.r10 + 1, ctx.r11 = ctx.r11 + kCornerSize) {
            ctx.r9 = PPC_LOAD_U32(ctx.r11 + 0);
            if (U32(ctx.r9) == 0) continue;
            ctx.r5 = SignHalf(PPC_LOAD_U16(ctx.r11 + kCornerStart));
            ctx.r4 = SignHalf(PPC_LOAD_U16(ctx.r9 + kSpanStart));
            ctx.r4 = ctx.r4 + ctx.r5;
            if (S32(ctx.r4) > S32(ctx.r6)) continue;
            ctx.r4 = SignHalf(PPC_LOAD_U16(ctx.r9 + kExitPoint));
            ctx.r4 = ctx.r4 + ctx.r5;
            if (S32(ctx.r6) > S32(ctx.r4)) continue;
            ctx.r7 = 1;
            break;
        }
        PPC_STORE_U32(ctx.r3 + kTargetInCorner, ctx.r7);
    }
    guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
}

}  // namespace ai_guest
