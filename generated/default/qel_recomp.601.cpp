// Translated functions: AiPath::FindSideSection, where an empty path starts
// (the car's clamped route position, moved onto a linked section that the
// branch choice prefers and on whose slice the car stands), and
// AiPath::RefreshPoints, the world points of the planned line. Host
// functions of the translated AI code (ai_path_guest.h). Each clears the
// flush bits on entry, as the natives run.
#include "qel_pch.h"

#include "ai_branch_guest.h"
#include "ai_drivers/path.h"
#include "ai_path_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

PPC_FUNC(sub_820C0168);  // Vehicle::Identity
PPC_FUNC(sub_820F8420);  // TrackRoute::ClampPosition
PPC_FUNC(sub_820F9FE8);  // TrackRoute::Normalize
PPC_FUNC(sub_820FB1B8);  // TrackRoute::OnSlice

namespace {

namespace pf = ai_drivers::path_frames;
namespace pr = ai_drivers::path_returns;

constexpr uint64_t kRoutePage = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRouteWordLow = 0x5B10;
constexpr int32_t kRouteSectionTable = 12;
constexpr int32_t kOwner = 0, kRing = 16, kHeadIndex = 5138, kLineCount = 5140, kRingEntries = 80;
constexpr int32_t kVehicle = 160;
constexpr int32_t kLinks = 52, kLinkSlots = 4;
constexpr int32_t kPoint = 0, kLineOffset = 24, kSliceRecord = 52;
constexpr int32_t kCentreX = 0, kCentreY = 4, kCentreZ = 8, kAcrossX = 36, kAcrossZ = 40;

// r11 = the RouteSection of the section number in r11.
void SectionRecord(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r10 = kRoutePage;
    ctx.r10 = PPC_LOAD_U32(ctx.r10 + kRouteWordLow);
    ctx.r10 = PPC_LOAD_U32(ctx.r10 + kRouteSectionTable);
    ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
}

}  // namespace

namespace ai_guest {

// AiPath::FindSideSection(r3 path, r4 start, r5 point, r6 masks): r31 path,
// r30 start, r29 point, r28 masks, r27 the link slot's address, r26 the
// car's section record, r25 the current one, r24 the car's slice, r23 the
// slots left. The candidate at r1 + 80, the current position at + 84, the
// clamped copy at + 88.
void AiPath_FindSideSection(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    constexpr auto kFrame = pf::kFindSideSection;
    guest_frames::Open(ctx, base, kFrame.size, kFrame.saved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kOwner);
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + kVehicle);
    ctx.lr = pr::kFindIdentity;
    sub_820C0168(ctx, base);
    ctx.r4 = PPC_LOAD_U32(ctx.r3 + 4);
    ctx.r3 = ctx.r1 + pf::kCandidateWord;
    ctx.lr = pr::kFindClamp;
    sub_820F8420(ctx, base);
    ctx.r3 = SignHalf(PPC_LOAD_U16(ctx.r1 + pf::kCandidateWord));
    if (S32(ctx.r3) < 0) {
        guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
        return;
    }
    ctx.r24 = SignHalf(PPC_LOAD_U16(ctx.r1 + pf::kCandidateWord + 2));
    if (S32(ctx.r24) < 0) {
        guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + pf::kCandidateWord);
    PPC_STORE_U32(ctx.r1 + pf::kCurrentWord, ctx.r11);
    ctx.r11 = ctx.r3;
    SectionRecord(ctx, base);
    ctx.r26 = ctx.r11;
    ctx.r25 = ctx.r11;
    ctx.r27 = ctx.r26 + kLinks;
    for (ctx.r23 = kLinkSlots; U32(ctx.r23) != 0; ctx.r23 = ctx.r23 - 1, ctx.r27 = ctx.r27 + 4) {
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r27));
        if (S32(ctx.r11) < 0) continue;
        SectionRecord(ctx, base);
        ctx.r5 = ctx.r11;
        ctx.r8 = ctx.r28;
        ctx.r7 = ctx.r27;
        ctx.r6 = ctx.r1 + pf::kCurrentWord;
        ctx.r4 = ctx.r25;
        ctx.r3 = ctx.r31;
        ctx.lr = pr::kFindCompare;
        AiPath_CompareBranches(ctx, base);
        if (S32(ctx.r3) < 1) continue;
        // The candidate on the linked section at the car's slice.
        ctx.r11 = PPC_LOAD_U16(ctx.r27);
        PPC_STORE_U16(ctx.r1 + pf::kCandidateWord, ctx.r11);
        PPC_STORE_U16(ctx.r1 + pf::kCandidateWord + 2, ctx.r24);
        ctx.r5 = ctx.r28;
        ctx.r4 = ctx.r1 + pf::kCandidateWord;
        ctx.r3 = kRoutePage + kRouteWordLow;
        ctx.lr = pr::kFindNormalize;
        sub_820F9FE8(ctx, base);
        ctx.r6 = 0;
        ctx.r5 = ctx.r1 + pf::kCandidateWord;
        ctx.r4 = ctx.r29;
        ctx.r3 = kRoutePage + kRouteWordLow;
        ctx.lr = pr::kFindOnSlice;
        sub_820FB1B8(ctx, base);
        if (U32(ctx.r3) == 0) continue;
        ctx.r4 = PPC_LOAD_U32(ctx.r1 + pf::kCandidateWord);
        ctx.r3 = ctx.r1 + pf::kClampedWord;
        ctx.lr = pr::kFindClampCandidate;
        sub_820F8420(ctx, base);
        ctx.r11 = PPC_LOAD_U32(ctx.r1 + pf::kClampedWord);
        PPC_STORE_U32(ctx.r1 + pf::kCurrentWord, ctx.r11);
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r27));
        SectionRecord(ctx, base);
        ctx.r25 = ctx.r11;
    }
    ctx.r3 = PPC_LOAD_U32(ctx.r1 + pf::kCurrentWord);
    PPC_STORE_U32(ctx.r30, ctx.r3);
    guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
}

// AiPath::RefreshPoints(r3 path): a leaf; r3 kept. r9 the index, r8 the line
// count, r11 the entry, r10 its slice.
void AiPath_RefreshPoints(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r3 + kLineCount));
    for (ctx.r9 = 1; S32(ctx.r9) < S32(ctx.r8); ctx.r9 = ctx.r9 + 1) {
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r3 + kHeadIndex));
        ctx.r11 = ctx.r11 + ctx.r9;
        ctx.r10 = SignWord(static_cast<uint32_t>(S32(ctx.r11) / kRingEntries));
        ctx.r10 = ctx.r10 * kRingEntries;
        ctx.r11 = ctx.r11 - ctx.r10;
        ctx.r11 = Rlwinm(ctx.r11, 6, 0, 25);
        ctx.r11 = ctx.r11 + ctx.r3;
        ctx.r11 = ctx.r11 + kRing;
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kSliceRecord);
        ctx.f0 = Lfs(base, ctx.r11 + kLineOffset);
        ctx.f13 = Lfs(base, ctx.r10 + kAcrossX);
        ctx.f12 = Lfs(base, ctx.r10 + kCentreX);
        ctx.f13 = Fmadds(ctx.f13, ctx.f0, ctx.f12);
        Stfs(base, ctx.r11 + kPoint + 0, ctx.f13);
        ctx.r7 = PPC_LOAD_U32(ctx.r10 + kCentreY);
        PPC_STORE_U32(ctx.r11 + kPoint + 4, ctx.r7);
        ctx.f13 = Lfs(base, ctx.r10 + kAcrossZ);
        ctx.f12 = Lfs(base, ctx.r10 + kCentreZ);
        ctx.f13 = Fmadds(ctx.f13, ctx.f0, ctx.f12);
        Stfs(base, ctx.r11 + kPoint + 8, ctx.f13);
    }
}

}  // namespace ai_guest
