// Translated functions: which way a route position goes where plain
// normalising is not what the caller wants. TakeBranch carries a position
// that ran off its section through the n-th admissible link and normalises
// it; ToMainRoad walks a copy of a position ahead, then back, until it stands
// on the main road, keeping the copy in its frame word at +80; FullSearch
// tests the slices of the sections round two given sections, then of every
// section the whole-route search takes, and keeps the nearest slice that a
// point lies on, with the candidate, the best position and OnSlice's
// distance in its frame words at +80, +84 and +88.
//
// Mended alike in the natives: a link whose section lies outside the route
// is no link (track_route::LinkInRoute).
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "route_normalise_steps.h"
#include "track_route/route_links.h"

using namespace route_normalise;

namespace {

using guest_frames::Close;
using guest_frames::Open;

constexpr int32_t kSliceCount = 0;
constexpr int32_t kKind = 2;
constexpr int32_t kLinks = 28;  // link i's section at +28 + 4 i

constexpr uint32_t kTakeBranchFrame = 112;
constexpr uint32_t kToMainRoadFrame = 144;
constexpr int32_t kWorking = 80;  // ToMainRoad's working position
constexpr uint32_t kMainRoadMasks = 0x82008A00u;
constexpr int kWalkSteps = 10;

// The mended "cmpwi rX,-1; beq": true when the link's section in `linked`
// names no section of the route in r31.
bool NoLink(PPCContext& ctx, uint8_t* base, uint64_t linked) {
    return !track_route::LinkInRoute(base, static_cast<uint32_t>(ctx.r31), static_cast<int32_t>(linked));
}

// lwz r11,0(r31); lwz r11,12(r11); rlwinm r10,rN,2,14,29; lwzx r7,r11,r10:
// the record of section `number` (u16) in r7.
uint64_t SectionOf(PPCContext& ctx, uint8_t* base, uint64_t number) {
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 0);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFileSections);
    ctx.r10 = ppc_ops::Rlwinm(number, 2, 14, 29);
    ctx.r7 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
    return ctx.r7;
}

// lbz r6,2(r7); clrlwi r6,r6,28.
uint64_t KindOf(PPCContext& ctx, uint8_t* base) {
    ctx.r6 = PPC_LOAD_U8(ctx.r7 + kKind);
    ctx.r6 = ppc_ops::Rlwinm(ctx.r6, 0, 28, 31);
    return ctx.r6;
}

// One of TakeBranch's candidate tests on the linked section's kind.
enum class KindRule {
    kAny,
    kBackOpen,   // kind neither 1 nor 3, and one of its links 3 to 5 present
    kBackSide,   // kind 1 or 3
    kAheadOpen,  // kind neither 2 nor 4
    kAheadSide,  // kind 2 or 4
};

// TakeBranch's test of link `link` of the section in r9: the linked section
// in r8 (and its record in r7) on return.
bool Admissible(PPCContext& ctx, uint8_t* base, int32_t link, KindRule rule) {
    ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r9 + kLinks + 4 * link));
    if (NoLink(ctx, base, ctx.r8)) return false;
    SectionOf(ctx, base, ctx.r8);
    if (rule == KindRule::kAny) return true;
    const auto kind = static_cast<int32_t>(KindOf(ctx, base));
    switch (rule) {
        case KindRule::kBackOpen:
            if (kind == 1 || kind == 3) return false;
            for (int32_t back = 3; back <= 5; ++back) {
                ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r7 + kLinks + 4 * back));
                if (!NoLink(ctx, base, ctx.r6)) return true;
            }
            return false;
        case KindRule::kBackSide:
            return kind == 1 || kind == 3;
        case KindRule::kAheadOpen:
            return kind != 2 && kind != 4;
        default:  // kAheadSide
            return kind == 2 || kind == 4;
    }
}

struct Candidate {
    int32_t link;
    KindRule rule;
};
constexpr Candidate kBackCandidates[] = {{5, KindRule::kBackOpen}, {4, KindRule::kBackOpen}, {3, KindRule::kAny},
                                         {5, KindRule::kBackSide}, {4, KindRule::kBackSide}};
constexpr Candidate kAheadCandidates[] = {{2, KindRule::kAheadOpen}, {1, KindRule::kAheadOpen}, {0, KindRule::kAny},
                                          {2, KindRule::kAheadSide}, {1, KindRule::kAheadSide}};

// The walks' IsMainRoad of the working position: r3 non-zero on the main road.
void MainRoadTest(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = ctx.r31;
    ctx.r4 = static_cast<uint32_t>(ctx.r1 + kWorking);
    ctx.lr = return_address;
    sub_820F8E98(ctx, base);  // TrackRoute::IsMainRoad
}

// Normalize (route, working position, main-road masks): r3 its result.
void NormalizeWorking(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = ctx.r31;
    ctx.r4 = static_cast<uint32_t>(ctx.r1 + kWorking);
    ctx.r5 = kMainRoadMasks;
    ctx.lr = return_address;
    sub_820F9FE8(ctx, base);  // TrackRoute::Normalize
}

// lwz r11,0(r30); stw r11,80(r1); li r28,0: the working copy of the
// position, the walked total 0.
void CopyPosition(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + 0);
    PPC_STORE_U32(ctx.r1 + kWorking, static_cast<uint32_t>(ctx.r11));
    ctx.r28 = 0;
}

}  // namespace

// sub_820FA4A8 TrackRoute::TakeBranch(r3 route, r4 position, r5 address of
// the s32 branch index n): r3 1 for a normal position; else Normalize's
// result after leaving through the n-th admissible link, 0 without one.
PPC_FUNC_IMPL(__imp__sub_820FA4A8) {
    Open(ctx, base, kTakeBranchFrame, 4);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    if (StandingOf(ctx, base) == Standing::kNormal) {
        ctx.r3 = 1;
        Close(ctx, base, kTakeBranchFrame, 4);
        return;
    }
    ctx.r9 = SectionOf(ctx, base, PPC_LOAD_U16(ctx.r30 + 0));  // the position's section
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r30 + 2));
    const bool back = S32(ctx.r10) < 0;
    ctx.r5 = PPC_LOAD_U32(ctx.r29 + 0);  // n
    ctx.r28 = 0;                         // admissible candidates passed over
    bool taken = false;
    for (const Candidate& candidate : back ? kBackCandidates : kAheadCandidates) {
        if (!Admissible(ctx, base, candidate.link, candidate.rule)) continue;
        if (S32(ctx.r28) >= S32(ctx.r5)) {
            taken = true;
            break;
        }
        ctx.r28 = ctx.r28 + 1;
    }
    if (!taken) {
        ctx.r3 = 0;
        Close(ctx, base, kTakeBranchFrame, 4);
        return;
    }
    // Back: the entered section's (r7) count is added; ahead: the left
    // section's (r9) count is subtracted.
    PPC_STORE_U16(ctx.r30 + 0, static_cast<uint16_t>(ctx.r8));
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r30 + 2));
    if (back) {
        ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r7 + kSliceCount));
        ctx.r10 = ctx.r10 + ctx.r6;
    } else {
        ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r9 + kSliceCount));
        ctx.r10 = ctx.r10 - ctx.r6;
    }
    PPC_STORE_U16(ctx.r30 + 2, static_cast<uint16_t>(ctx.r10));
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    ctx.r5 = 0;
    ctx.lr = 0x820FA6F0;
    sub_820F9FE8(ctx, base);  // TrackRoute::Normalize
    Close(ctx, base, kTakeBranchFrame, 4);
}
PPC_FORWARD(sub_820FA4A8)

// sub_820FA728 TrackRoute::ToMainRoad(r3 route, r4 position, r5 keep): r3
// Normalize's result at the main-road position, or 0 when none lies within
// ten sections either way (the position then untouched).
PPC_FUNC_IMPL(__imp__sub_820FA728) {
    Open(ctx, base, kToMainRoadFrame, 5);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    bool found = false;
    // Ahead: each step moves the copy to its section's end and normalises
    // it along the main-road masks; a failed Normalize ends this walk.
    CopyPosition(ctx, base);
    for (ctx.r27 = 0;; ctx.r27 = ctx.r27 + 1) {
        MainRoadTest(ctx, base, 0x820FA760);
        if (static_cast<uint32_t>(ctx.r3) != 0) {
            found = true;
            break;
        }
        if (S32(ctx.r27) >= kWalkSteps) break;
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 0);
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFileSections);
        ctx.r10 = PPC_LOAD_U16(ctx.r1 + kWorking + 0);
        ctx.r10 = ppc_ops::Rlwinm(ctx.r10, 2, 14, 29);
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r11 + kSliceCount));  // the section's count
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r1 + kWorking + 2));
        ctx.r10 = ctx.r11 - ctx.r10;
        ctx.r28 = ctx.r28 + ctx.r10;
        PPC_STORE_U16(ctx.r1 + kWorking + 2, static_cast<uint16_t>(ctx.r11));
        NormalizeWorking(ctx, base, 0x820FA7A4);
        if (static_cast<uint32_t>(ctx.r3) == 0) break;
    }
    // Back: the copy taken again, each step to slice -1 of its section.
    if (!found) {
        CopyPosition(ctx, base);
        for (ctx.r27 = 0;; ctx.r27 = ctx.r27 + 1) {
            MainRoadTest(ctx, base, 0x820FA7CC);
            if (static_cast<uint32_t>(ctx.r3) != 0) {
                found = true;
                break;
            }
            if (S32(ctx.r27) >= kWalkSteps) break;
            ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r1 + kWorking + 2));
            ctx.r11 = static_cast<uint64_t>(int64_t{-1});
            ctx.r10 = ctx.r11 - ctx.r10;
            ctx.r28 = ctx.r28 + ctx.r10;
            PPC_STORE_U16(ctx.r1 + kWorking + 2, static_cast<uint16_t>(ctx.r11));
            NormalizeWorking(ctx, base, 0x820FA7F8);
            if (static_cast<uint32_t>(ctx.r3) == 0) break;
        }
    }
    if (!found) {
        ctx.r3 = 0;
        Close(ctx, base, kToMainRoadFrame, 5);
        return;
    }
    if (static_cast<uint32_t>(ctx.r29) != 0) {  // keep: the walked slices put back
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r1 + kWorking + 2));
        ctx.r10 = ctx.r10 - ctx.r28;
        PPC_STORE_U16(ctx.r1 + kWorking + 2, static_cast<uint16_t>(ctx.r10));
    }
    NormalizeWorking(ctx, base, 0x820FA830);
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + kWorking);
    PPC_STORE_U32(ctx.r30 + 0, static_cast<uint32_t>(ctx.r11));
    Close(ctx, base, kToMainRoadFrame, 5);
}
PPC_FORWARD(sub_820FA728)
