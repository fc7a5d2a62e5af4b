// Translated functions: the head entry's tests. AiPath::LeftEntry (the car's
// lateral offset in its frame), AiPath::KeepBranch and AiPath::WithinRoadAt.
// Host functions of the translated AI code (ai_drop_guest.h). Each clears the
// flush bits on entry, as the natives run.
#include <bit>

#include "qel_pch.h"

#include "ai_branch_guest.h"
#include "ai_drivers/drop.h"
#include "ai_drop_guest.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

// TrackRoute::LaneAt and TrackRoute::LocateAt.
PPC_FUNC(sub_820F8920);
PPC_FUNC(sub_820FB888);

namespace {

namespace df = ai_drivers::drop_frames;
namespace dr = ai_drivers::drop_returns;

// lis r10,-32256: the constant page at 0x82000000.
constexpr uint64_t kConstantPage = 0xFFFFFFFF82000000ull;
constexpr int32_t kKHalf = 0x1BE4;
// lis r11,-32148; lwz r11,23312(r11): the route at 0x826C5B10.
constexpr uint64_t kRouteHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRoute = 23312;
constexpr int32_t kRouteStep = 8, kSectionTable = 12;

constexpr int32_t kOwner = 0, kRing = 16, kEntryCount = 5136, kHeadIndex = 5138, kRingEntries = 80;
constexpr int32_t kRouteSection = 4, kRouteSlice = 6, kLane = 8, kReach = 128;
constexpr int32_t kSection = 16, kSlice = 18, kEntryLane = 20, kSliceRecord = 52;
constexpr int32_t kCentreX = 0, kCentreZ = 8, kWidth = 12, kLowVerge = 16, kHighVerge = 20, kAcrossX = 36,
                  kAcrossZ = 40, kAlongX = 44, kAlongZ = 48;

}  // namespace

namespace ai_guest {

// AiPath::WithinRoadAt(r3 path, r4 offset address): a leaf. r11 the owner,
// r10 the route, r9 the entry number t, r6 its ring slot, r5 its slice; f0
// the half-width, f11 the offset.
void AiPath_WithinRoadAt(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + kOwner);
    ctx.r10 = kRouteHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r10 + kRoute);
    ctx.f0 = Lfs(base, ctx.r11 + kReach);
    ctx.f13 = Lfs(base, ctx.r10 + kRouteStep);
    ctx.f0 = Fdivs(ctx.f0, ctx.f13);
    ctx.f0 = Fctiwz(ctx.f0);
    ctx.r9 = static_cast<uint32_t>(std::bit_cast<uint64_t>(ctx.f0));  // stfiwx; lwz
    ctx.r9 = ctx.r9 + 1;
    ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r3 + kEntryCount));
    if (S32(ctx.r9) >= S32(ctx.r8)) {
        ctx.r3 = 0;
        return;
    }
    // qel-fix: the title took the ring slot of a negative t (a route step of
    // 0 gives an infinite quotient, converted and plus one 0x80000000), -79
    // to 0, and read an entry before the ring; a negative t answers 0 here.
    if (S32(ctx.r9) < 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r7 = SignHalf(PPC_LOAD_U16(ctx.r3 + kHeadIndex));
    ctx.r7 = ctx.r7 + ctx.r9;
    ctx.r6 = SignWord(static_cast<uint32_t>(S32(ctx.r7) / kRingEntries));  // divw
    ctx.r6 = ctx.r6 * kRingEntries;
    ctx.r6 = ctx.r7 - ctx.r6;
    ctx.r6 = Rlwinm(ctx.r6, 6, 0, 25);
    ctx.r6 = ctx.r6 + ctx.r3;
    ctx.r5 = PPC_LOAD_U32(ctx.r6 + kRing + kSliceRecord);
    ctx.r10 = kConstantPage;
    ctx.f0 = Lfs(base, ctx.r10 + kKHalf);
    ctx.f13 = Lfs(base, ctx.r5 + kWidth);
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);
    ctx.f13 = Lfs(base, ctx.r5 + kHighVerge);
    ctx.f12 = Fadds(ctx.f0, ctx.f13);
    ctx.f11 = Lfs(base, ctx.r4 + 0);
    if (ctx.f11 > ctx.f12) {
        ctx.r3 = 0;
        return;
    }
    ctx.f13 = Lfs(base, ctx.r5 + kLowVerge);
    ctx.f13 = Fneg(ctx.f13);
    ctx.f13 = Fsubs(ctx.f13, ctx.f0);
    ctx.r3 = ctx.f11 < ctx.f13 ? 0 : 1;
}

// AiPath::KeepBranch(r3 path, r4 entry position, r5 car position, r6 point):
// r31 path, r30 and r29 the positions, r28 the point; the masks in r8 for
// CompareBranches. r3 = 1, 0, or TrackRoute::LocateAt's r3.
void AiPath_KeepBranch(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    constexpr auto kFrame = df::kKeepBranch;
    guest_frames::Open(ctx, base, kFrame.size, kFrame.saved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ctx.lr = dr::kKeepMasks;
    AiPath_BranchMasks(ctx, base);
    ctx.r8 = ctx.r3;
    ctx.r11 = kRouteHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRoute);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kSectionTable);
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r30 + 0));
    ctx.r10 = Rlwinm(ctx.r10, 2, 0, 29);
    ctx.r4 = PPC_LOAD_U32(ctx.r11 + ctx.r10);  // lwzx
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r29 + 0));
    ctx.r10 = Rlwinm(ctx.r10, 2, 0, 29);
    ctx.r5 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
    ctx.r7 = ctx.r29;
    ctx.r6 = ctx.r30;
    ctx.r3 = ctx.r31;
    ctx.lr = dr::kKeepCompare;
    AiPath_CompareBranches(ctx, base);
    if (S32(ctx.r3) < 0) {
        ctx.r3 = 1;
    } else if (S32(ctx.r3) > 0) {
        ctx.r3 = 0;
    } else {
        ctx.r5 = ctx.r29;
        ctx.r4 = ctx.r28;
        ctx.r3 = kRouteHigh;
        ctx.r3 = ctx.r3 + kRoute;
        ctx.lr = dr::kKeepLocate;
        sub_820FB888(ctx, base);  // TrackRoute::LocateAt
    }
    guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
}

// AiPath::LeftEntry(r3 path, r4 point, r5 entry): r31 path, r30 point, r29
// entry, r28 driver, r27 the entry's lane; r11 the slice; f0 dx, f13 dz, f11
// the distance ahead and then the lateral offset (stored at r1 + 80), f10
// the half-width. r3 = 1 when the car has left the entry, else 0.
void AiPath_LeftEntry(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    constexpr auto kFrame = df::kLeftEntry;
    guest_frames::Open(ctx, base, kFrame.size, kFrame.saved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = PPC_LOAD_U32(ctx.r31 + kOwner);
    ctx.r11 = PPC_LOAD_U32(ctx.r29 + kSection);  // section and slice as one word
    ctx.r10 = PPC_LOAD_U32(ctx.r28 + kRouteSection);
    ctx.r27 = SignWord(PPC_LOAD_U32(ctx.r29 + kEntryLane));
    [&] {
        if (U32(ctx.r11) == U32(ctx.r10)) {
            if (S32(ctx.r27) < 0) {
                ctx.r3 = 0;
                return;
            }
            ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r28 + kLane));
            if (S32(ctx.r27) == S32(ctx.r9)) {
                ctx.r3 = 0;
                return;
            }
        }
        ctx.r11 = PPC_LOAD_U32(ctx.r29 + kSliceRecord);
        ctx.f0 = Lfs(base, ctx.r30 + 0);
        ctx.f13 = Lfs(base, ctx.r11 + kCentreX);
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);
        ctx.f13 = Lfs(base, ctx.r30 + 8);
        ctx.f12 = Lfs(base, ctx.r11 + kCentreZ);
        ctx.f13 = Fsubs(ctx.f13, ctx.f12);
        ctx.r10 = kRouteHigh;
        ctx.r10 = PPC_LOAD_U32(ctx.r10 + kRoute);
        ctx.f12 = Lfs(base, ctx.r10 + kRouteStep);
        ctx.f11 = Lfs(base, ctx.r11 + kAlongZ);
        ctx.f11 = Fmuls(ctx.f11, ctx.f13);
        ctx.f10 = Lfs(base, ctx.r11 + kAlongX);
        ctx.f11 = Fmadds(ctx.f10, ctx.f0, ctx.f11);
        if (ctx.f11 > ctx.f12) {
            ctx.r3 = 1;
            return;
        }
        ctx.f12 = Fneg(ctx.f12);
        if (ctx.f11 < ctx.f12) {
            ctx.r10 = 0;
            PPC_STORE_U16(ctx.r31 + kEntryCount, ctx.r10);
            ctx.r3 = 1;
            return;
        }
        ctx.f11 = Lfs(base, ctx.r11 + kAcrossZ);
        ctx.f11 = Fmuls(ctx.f11, ctx.f13);
        ctx.f10 = Lfs(base, ctx.r11 + kAcrossX);
        ctx.f11 = Fmadds(ctx.f10, ctx.f0, ctx.f11);
        Stfs(base, ctx.r1 + df::kOffsetWord, ctx.f11);
        ctx.r10 = kConstantPage;
        ctx.f10 = Lfs(base, ctx.r10 + kKHalf);
        ctx.f9 = Lfs(base, ctx.r11 + kWidth);
        ctx.f10 = Fmuls(ctx.f9, ctx.f10);
        ctx.f9 = Fneg(ctx.f10);
        if (ctx.f11 > ctx.f10 || ctx.f11 < ctx.f9) {
            ctx.f8 = Lfs(base, ctx.r11 + kHighVerge);
            ctx.f8 = Fadds(ctx.f8, ctx.f10);
            if (ctx.f11 > ctx.f8) {
                ctx.r3 = 1;
                return;
            }
            ctx.f8 = Lfs(base, ctx.r11 + kLowVerge);
            ctx.f9 = Fsubs(ctx.f9, ctx.f8);
            if (ctx.f11 < ctx.f9) {
                ctx.r3 = 1;
                return;
            }
            ctx.r6 = ctx.r30;
            ctx.r5 = ctx.r28 + kRouteSection;
            ctx.r4 = ctx.r29 + kSection;
            ctx.r3 = ctx.r31;
            ctx.lr = dr::kLeftKeepBranch;
            AiPath_KeepBranch(ctx, base);
            if (U32(ctx.r3) == 0) {
                ctx.r3 = 1;
                return;
            }
            ctx.r4 = ctx.r1 + df::kOffsetWord;
            ctx.r3 = ctx.r31;
            ctx.lr = dr::kLeftWithinRoad;
            AiPath_WithinRoadAt(ctx, base);
            if (U32(ctx.r3) == 0) {
                ctx.r3 = 1;
                return;
            }
        }
        ctx.r3 = 0;
        if (S32(ctx.r27) >= 0) {
            ctx.r5 = ctx.r29 + kSection;
            ctx.r4 = ctx.r30;
            ctx.r3 = kRouteHigh;
            ctx.r3 = ctx.r3 + kRoute;
            ctx.lr = dr::kLeftLaneAt;
            sub_820F8920(ctx, base);  // TrackRoute::LaneAt
            ctx.r3 = SignHalf(ctx.r3);  // extsh
            if (S32(ctx.r3) != S32(ctx.r27)) {
                ctx.r3 = 1;
                return;
            }
        }
        // Still on the entry: the driver follows it.
        ctx.r11 = PPC_LOAD_U16(ctx.r29 + kSection);
        PPC_STORE_U16(ctx.r28 + kRouteSection, ctx.r11);
        ctx.r11 = PPC_LOAD_U16(ctx.r29 + kSlice);
        PPC_STORE_U16(ctx.r28 + kRouteSlice, ctx.r11);
        PPC_STORE_U16(ctx.r28 + kLane, ctx.r3);
        ctx.r3 = 0;
    }();
    guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
}

}  // namespace ai_guest
