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
#include "ppc_double_ops.h"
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

constexpr uint32_t kFullSearchFrame = 192;
constexpr unsigned kFullSearchSaves = 8;  // r31 to r24, and f31 for the best distance
constexpr int32_t kCandidate = 80;        // the position OnSlice tests
constexpr int32_t kBest = 84;             // the best position so far
constexpr int32_t kDistance = 88;         // OnSlice's distance for the candidate
// The title's words below 0x82000000 + 0x8000: the first best distance
// (0x82006824) and the local stages' limit (0x8200681C).
constexpr int32_t kFirstBest = 26660;
constexpr int32_t kLocalLimit = 26652;
constexpr uint64_t kSearchedKinds = 48;  // the whole-route stage's least kind byte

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

namespace {

// FullSearch keeps the route in r31, the position in r30, the point in r29,
// the first and second sections (s16) in r28 and r27, the best distance in
// f31; r26 is the section searched, r25 its slice, r24 the record whose
// links a stage walks.

// Searches section r26: when its box holds the point, each slice is the
// candidate at +80 for OnSlice, and one on which the point lies nearer than
// f31 becomes the best at +84. True when the box held the point.
bool SearchSection(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r29;
    ctx.r5 = ctx.r26;
    ctx.lr = 0x820FB32C;
    sub_820F8EF0(ctx, base);  // TrackRoute::SectionOutcode
    if (static_cast<uint32_t>(ctx.r3) != 0) return false;
    for (ctx.r25 = 0;; ctx.r25 = ctx.r25 + 1) {
        SectionOf(ctx, base, ctx.r26);
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r7 + kSliceCount));
        if (!(S32(ctx.r25) < S32(ctx.r11))) break;
        PPC_STORE_U16(ctx.r1 + kCandidate + 0, static_cast<uint16_t>(ctx.r26));
        PPC_STORE_U16(ctx.r1 + kCandidate + 2, static_cast<uint16_t>(ctx.r25));
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r29;
        ctx.r5 = static_cast<uint32_t>(ctx.r1 + kCandidate);
        ctx.r6 = static_cast<uint32_t>(ctx.r1 + kDistance);
        ctx.lr = 0x820FB370;
        sub_820FB1B8(ctx, base);  // TrackRoute::OnSlice
        if (static_cast<uint32_t>(ctx.r3) != 1) continue;
        ctx.f0 = ppc_ops::Lfs(base, ctx.r1 + kDistance);
        ppc_ops::Fcmpu(ctx.cr6, ctx.f0, ctx.f31);
        if (!ctx.cr6.lt) continue;
        ctx.f31 = ctx.f0;
        PPC_STORE_U16(ctx.r1 + kBest + 0, static_cast<uint16_t>(ctx.r26));
        PPC_STORE_U16(ctx.r1 + kBest + 2, static_cast<uint16_t>(ctx.r25));
    }
    return true;
}

// Links 0 to 11 of the record in r24, each linked section searched; with
// `advance` a section whose box held the point becomes the record whose
// later links are read.
void WalkLinks(PPCContext& ctx, uint8_t* base, bool advance) {
    for (int32_t link = 0; link < 12; ++link) {
        ctx.r26 = SignHalf(PPC_LOAD_U16(ctx.r24 + kLinks + 4 * link));
        if (NoLink(ctx, base, ctx.r26)) continue;
        if (SearchSection(ctx, base) && advance) ctx.r24 = SectionOf(ctx, base, ctx.r26);
    }
}

// The local stages' end: the limit above the best distance, with a best.
bool NearEnough(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = ppc_ops::kConstantsHigh;
    ctx.f0 = ppc_ops::Lfs(base, ctx.r11 + kLocalLimit);
    ppc_ops::Fcmpu(ctx.cr6, ctx.f0, ctx.f31);
    if (!ctx.cr6.gt) return false;
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r1 + kBest + 0));
    return S32(ctx.r11) != -1;
}

}  // namespace

// sub_820FB2B0 TrackRoute::FullSearch(r3 route, r4 position, r5 point, r6
// first section, r7 second section, each s16 or -1): the position receives
// the nearest slice the point lies on, or a fallback.
PPC_FUNC_IMPL(__imp__sub_820FB2B0) {
    ppc_ops::EnterScalar(ctx);
    Open(ctx, base, kFullSearchFrame, kFullSearchSaves, 1);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = SignHalf(ctx.r6);  // extsh
    ctx.r27 = SignHalf(ctx.r7);
    ctx.r11 = ppc_ops::kConstantsHigh;
    ctx.f31 = ppc_ops::Lfs(base, ctx.r11 + kFirstBest);
    ctx.r10 = static_cast<uint64_t>(int64_t{-1});
    PPC_STORE_U16(ctx.r1 + kBest + 0, static_cast<uint16_t>(ctx.r10));
    ctx.r10 = 0;
    PPC_STORE_U16(ctx.r1 + kBest + 2, static_cast<uint16_t>(ctx.r10));
    bool done = false;
    if (S32(ctx.r28) != -1) {  // stage 1: the first section's links
        ctx.r24 = SectionOf(ctx, base, ctx.r28);
        WalkLinks(ctx, base, false);
        done = NearEnough(ctx, base);
    }
    if (!done && S32(ctx.r27) != -1 && S32(ctx.r27) != S32(ctx.r28)) {  // stage 2: the second and on
        ctx.r26 = ctx.r27;
        SearchSection(ctx, base);
        ctx.r24 = SectionOf(ctx, base, ctx.r27);
        WalkLinks(ctx, base, true);
        done = NearEnough(ctx, base);
    }
    if (!done) {  // stage 3: every section of kind byte 48 or more
        for (ctx.r26 = 0;; ctx.r26 = ctx.r26 + 1) {
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + 0);
            ctx.r10 = PPC_LOAD_U32(ctx.r11 + 0);  // section_count
            if (!(S32(ctx.r26) < S32(ctx.r10))) break;
            SectionOf(ctx, base, ctx.r26);
            ctx.r6 = PPC_LOAD_U8(ctx.r7 + kKind);
            if (static_cast<uint32_t>(ctx.r6) < kSearchedKinds) continue;
            SearchSection(ctx, base);
        }
    }
    // Nothing found: the incoming position when neither half is -1; else
    // the second section at the incoming offset; else {0, 0}. The frame's
    // best word keeps {-1, 0}.
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + kBest);
    ctx.r10 = SignHalf(ctx.r11 >> 16);
    if (S32(ctx.r10) == -1) {
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r30 + 0));
        ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r30 + 2));
        if (S32(ctx.r10) != -1 && S32(ctx.r9) != -1) {
            ctx.r11 = PPC_LOAD_U32(ctx.r30 + 0);
        } else if (S32(ctx.r27) != -1 && S32(ctx.r9) != -1) {
            ctx.r11 = ppc_ops::Rlwinm(ctx.r27, 16, 0, 15) | (ctx.r9 & 0xFFFF);  // rlwimi
        } else {
            ctx.r11 = 0;
        }
    }
    PPC_STORE_U32(ctx.r30 + 0, static_cast<uint32_t>(ctx.r11));
    Close(ctx, base, kFullSearchFrame, kFullSearchSaves, 1);
}
