// Translated functions: normalising a route position that carries a lane.
// StepForwardLane enters the first usable ahead link (linked, its section of
// kind other than 1, 3 and 4) whose lane share holds the lane, carrying the
// lane across by the entered section's lane map (TrackRoute::LinkLane), else
// the first usable of links 2, 1, 0 on its last lane; StepForwardLaneMasked
// lets the branch masks pick the link first (TrackRoute::BranchesMatching);
// NormalizeLane and NormalizeLaneMasked loop over them and hand what they
// cannot place to Normalize and NormalizeLane. The route in r31, the position
// in r30, the lane's address in r29; the loops keep the step amount in the
// frame word at +80, the steps the link index LinkLane reads in theirs.
//
// Mended alike in the natives: the loops test the states they pass (the
// position and the lane) with track_route::LoopGuard and take a repeat as no
// next section, handing the position on to Normalize (NormalizeLane) or
// NormalizeLane (NormalizeLaneMasked), whose own guards write the one line of
// a loop that never ends; NormalizeLane resets a position
// whose section lies outside the route (r3 0); a link whose section lies
// outside the route is no link (track_route::LinkInRoute); the mask list is
// scanned within the list bound (track_route::ListEntriesAllowed).
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "route_normalise_steps.h"
#include "track_route/list_bound.h"
#include "track_route/route_links.h"

using namespace route_normalise;

namespace {

using guest_frames::Close;
using guest_frames::Open;

constexpr int32_t kLinks = 28;          // link i's section at +28 + 4 i
constexpr int32_t kKind = 2;            // a section's kind byte
constexpr int32_t kSlice0Lanes = 180;   // slice 0's lanes byte: 124 + 56

constexpr uint32_t kLaneStepFrame = 160;
constexpr int32_t kLaneLinkIndex = 80;  // StepForwardLane's s16 link index
constexpr uint32_t kMaskedStepFrame = 176;
constexpr int32_t kMaskedBranches = 80;   // StepForwardLaneMasked's 12-byte branch list
constexpr int32_t kMaskedLinkIndex = 92;  // and its s16 link index
constexpr uint32_t kNormalizeLaneFrame = 128;

// lwz r12,0(r31); lwz r12,12(r12); rlwinm r8,rN,2,14,29; lwzx r8,r12,r8:
// the record of section rN (u16) in r8.
uint64_t RecordOf(PPCContext& ctx, uint8_t* base, uint64_t number) {
    ctx.r12 = PPC_LOAD_U32(ctx.r31 + 0);
    ctx.r12 = PPC_LOAD_U32(ctx.r12 + kFileSections);
    ctx.r8 = ppc_ops::Rlwinm(number, 2, 14, 29);
    ctx.r8 = PPC_LOAD_U32(ctx.r12 + ctx.r8);
    return ctx.r8;
}

// The mended "cmpwi r9,-1; beq": the link's section in r9 names no section of
// the route in r31.
bool NoLink(PPCContext& ctx, uint8_t* base) {
    return !track_route::LinkInRoute(base, static_cast<uint32_t>(ctx.r31), S32(ctx.r9));
}

// lbz r7,180(r8); clrlwi r7,r7,28: the lane count of the section in r8.
uint64_t LanesOf(PPCContext& ctx, uint8_t* base) {
    ctx.r7 = PPC_LOAD_U8(ctx.r8 + kSlice0Lanes);
    ctx.r7 = ppc_ops::Rlwinm(ctx.r7, 0, 28, 31);
    return ctx.r7;
}

// lha r9,28+4k(r11): the lane count of ahead link k's section of the record
// in r11, 0 when it is not linked.
uint64_t LinkedLanes(PPCContext& ctx, uint8_t* base, int32_t link) {
    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r11 + kLinks + 4 * link));
    if (NoLink(ctx, base)) return 0;
    RecordOf(ctx, base, ctx.r9);
    return LanesOf(ctx, base);
}

// The position's section record in r11 and its lane shares: e0 = link 0's
// lanes, e1 = e0 + link 1's, e2 = e1 + link 2's.
void AheadShares(PPCContext& ctx, uint8_t* base, uint64_t& e0, uint64_t& e1, uint64_t& e2) {
    ctx.r10 = PPC_LOAD_U16(ctx.r30 + 0);
    ctx.r11 = RecordOf(ctx, base, ctx.r10);
    e0 = LinkedLanes(ctx, base, 0);
    e1 = e0 + LinkedLanes(ctx, base, 1);
    e2 = e1 + LinkedLanes(ctx, base, 2);
}

// Ahead link k of the record in r11 usable: linked (its section in r9), and
// lbz r7,2(r8); clrlwi r7,r7,28 neither 1, 3 nor 4. r10 is kept.
bool Usable(PPCContext& ctx, uint8_t* base, int32_t link) {
    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r11 + kLinks + 4 * link));
    if (NoLink(ctx, base)) return false;
    RecordOf(ctx, base, ctx.r9);
    ctx.r7 = PPC_LOAD_U8(ctx.r8 + kKind);
    ctx.r7 = ppc_ops::Rlwinm(ctx.r7, 0, 28, 31);
    const int32_t kind = S32(ctx.r7);
    return kind != 1 && kind != 3 && kind != 4;
}

// sth r9,0(r30); lha r8,2(r30); lwz r7,0(r28); subf r8,r7,r8; sth r8,2(r30):
// the position enters the section in r9, its offset less the step amount.
void Enter(PPCContext& ctx, uint8_t* base) {
    PPC_STORE_U16(ctx.r30 + 0, static_cast<uint16_t>(ctx.r9));
    ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r30 + 2));
    ctx.r7 = PPC_LOAD_U32(ctx.r28 + 0);
    ctx.r8 = ctx.r8 - ctx.r7;
    PPC_STORE_U16(ctx.r30 + 2, static_cast<uint16_t>(ctx.r8));
}

// li r11,k; sth r11,slot(r1); LinkLane(r31, r30, r1 + slot, r29); sth
// r3,0(r29); then the entered section's lane count c in r10: a negative
// answer gives c - 1 across link 0 and 0 across links 1 and 2, one at or
// past c gives c - 1.
void CarryLane(PPCContext& ctx, uint8_t* base, int32_t link, int32_t slot, uint32_t return_address) {
    ctx.r11 = static_cast<uint64_t>(int64_t{link});
    PPC_STORE_U16(ctx.r1 + slot, static_cast<uint16_t>(ctx.r11));
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    ctx.r5 = static_cast<uint32_t>(ctx.r1 + slot);
    ctx.r6 = ctx.r29;
    ctx.lr = return_address;
    sub_820F8CE8(ctx, base);  // TrackRoute::LinkLane
    PPC_STORE_U16(ctx.r29 + 0, static_cast<uint16_t>(ctx.r3));
    ctx.r11 = PPC_LOAD_U16(ctx.r30 + 0);
    RecordOf(ctx, base, ctx.r11);
    ctx.r10 = LanesOf(ctx, base);
    if (S32(ctx.r3) < 0) {
        ctx.r9 = link == 0 ? ctx.r10 + static_cast<uint64_t>(int64_t{-1}) : 0;
        PPC_STORE_U16(ctx.r29 + 0, static_cast<uint16_t>(ctx.r9));
    } else if (!(S32(ctx.r3) < S32(ctx.r10))) {
        ctx.r9 = ctx.r10 + static_cast<uint64_t>(int64_t{-1});
        PPC_STORE_U16(ctx.r29 + 0, static_cast<uint16_t>(ctx.r9));
    }
}

// The mended loop: lwz r9,0(r30); lhz r8,0(r29), the state tested against
// the states held before; true on a repeat, which the loop takes as a step
// that found no section.
bool RingRepeats(PPCContext& ctx, uint8_t* base, track_route::LoopGuard& guard) {
    ctx.r9 = PPC_LOAD_U32(ctx.r30 + 0);
    ctx.r8 = PPC_LOAD_U16(ctx.r29 + 0);
    return guard.Repeats((static_cast<uint64_t>(ctx.r8) << 32) | static_cast<uint32_t>(ctx.r9));
}

// NormalizeLane's and NormalizeLaneMasked's negative offset: NormalizeBack;
// r3 1 when it answers non-zero, else 0 and the position reset unless
// normal.
void LaneBack(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    ctx.lr = return_address;
    sub_820F9320(ctx, base);  // TrackRoute::NormalizeBack
    if (static_cast<uint32_t>(ctx.r3) != 0) {
        ctx.r3 = 1;
    } else if (StandingOf(ctx, base) == Standing::kNormal) {
        ctx.r3 = 0;
    } else {
        Reset(ctx, base);
    }
}

}  // namespace

// sub_820F9448 TrackRoute::StepForwardLane(r3 route, r4 position, r5 lane
// address, r6 address of the step amount): r3 1 when a section was entered.
PPC_FUNC_IMPL(__imp__sub_820F9448) {
    Open(ctx, base, kLaneStepFrame, 7);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    AheadShares(ctx, base, ctx.r27, ctx.r26, ctx.r25);
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r29 + 0));  // lha r10,0(r29): the lane
    int32_t taken = -1;
    if (Usable(ctx, base, 0) && S32(ctx.r10) < S32(ctx.r27)) {
        taken = 0;
    } else if (Usable(ctx, base, 1) && S32(ctx.r10) < S32(ctx.r26)) {
        taken = 1;
    } else if (Usable(ctx, base, 2) && S32(ctx.r10) < S32(ctx.r25)) {
        taken = 2;
    }
    if (taken >= 0) {
        Enter(ctx, base);
        CarryLane(ctx, base, taken, kLaneLinkIndex, 0x820F9530);
        ctx.r3 = 1;
    } else if (Usable(ctx, base, 2) || Usable(ctx, base, 1) || Usable(ctx, base, 0)) {
        // No share holds the lane: the section's last lane, 0 without lanes.
        Enter(ctx, base);
        ctx.r11 = PPC_LOAD_U16(ctx.r30 + 0);
        RecordOf(ctx, base, ctx.r11);
        ctx.r10 = LanesOf(ctx, base);
        if (static_cast<uint32_t>(ctx.r10) != 0) ctx.r10 = ctx.r10 + static_cast<uint64_t>(int64_t{-1});
        PPC_STORE_U16(ctx.r29 + 0, static_cast<uint16_t>(ctx.r10));
        ctx.r3 = 1;
    } else {
        ctx.r3 = 0;
    }
    Close(ctx, base, kLaneStepFrame, 7);
}

// sub_820F9600 TrackRoute::StepForwardLaneMasked(r3 route, r4 position, r5
// lane address, r6 address of the step amount, r7 mask list): r3 1 when a
// section was entered.
PPC_FUNC_IMPL(__imp__sub_820F9600) {
    Open(ctx, base, kMaskedStepFrame, 8);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ctx.r27 = ctx.r7;
    AheadShares(ctx, base, ctx.r26, ctx.r25, ctx.r24);
    const uint32_t masks = static_cast<uint32_t>(ctx.r27);
    const uint32_t allowed = track_route::ListEntriesAllowed(masks, 4);
    ctx.r3 = 0;
    for (uint32_t scanned = 0;; ++scanned) {
        if (scanned == allowed) {  // mend: no zero word within the bound
            track_route::ReportUnendedList("a branch mask list", masks, allowed);
            ctx.r3 = 0;
            break;
        }
        ctx.r11 = PPC_LOAD_U32(ctx.r27 + 0);
        if (static_cast<uint32_t>(ctx.r11) == 0) {
            ctx.r3 = 0;
            break;
        }
        ctx.r10 = PPC_LOAD_U16(ctx.r30 + 0);
        ctx.r5 = RecordOf(ctx, base, ctx.r10);
        ctx.r3 = ctx.r31;
        ctx.r4 = static_cast<uint32_t>(ctx.r1 + kMaskedBranches);
        ctx.r6 = ctx.r27;
        ctx.lr = 0x820F9684;
        sub_820F8BD0(ctx, base);  // TrackRoute::BranchesMatching
        if (static_cast<uint32_t>(ctx.r3) != 0) {
            ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r1 + kMaskedBranches + 2));  // k
            ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r29 + 0));                    // the lane
            ctx.r8 = S32(ctx.r10) == 0 ? ctx.r26 : S32(ctx.r10) == 1 ? ctx.r25 : ctx.r24;
            if (S32(ctx.r9) < S32(ctx.r8) || static_cast<uint32_t>(ctx.r3) == 1) {
                ctx.r9 = PPC_LOAD_U16(ctx.r1 + kMaskedBranches + 0);
                Enter(ctx, base);
                CarryLane(ctx, base, S32(ctx.r10), kMaskedLinkIndex, 0x820F9700);
                ctx.r3 = 1;
                break;
            }
        }
        ctx.r27 = static_cast<uint32_t>(ctx.r27 + 4);
    }
    Close(ctx, base, kMaskedStepFrame, 8);
}

// sub_820FA210 TrackRoute::NormalizeLane(r3 route, r4 position, r5 lane
// address): r3 1 when the position is normal on return, else 0.
PPC_FUNC_IMPL(__imp__sub_820FA210) {
    Open(ctx, base, kNormalizeLaneFrame, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    const Standing standing = StandingOf(ctx, base);
    if (standing == Standing::kNormal) {
        ctx.r3 = 1;
    } else if (standing == Standing::kOutsideRoute) {
        Reset(ctx, base);  // mend: the title indexes the section table with it
    } else if (S32(ctx.r10) < 0) {
        LaneBack(ctx, base, 0x820FA26C);
    } else {
        track_route::LoopGuard guard;
        for (;;) {
            CountAndOffset(ctx, base);
            PPC_STORE_U32(ctx.r1 + kStepAmount, static_cast<uint32_t>(ctx.r11));
            if (S32(ctx.r10) < S32(ctx.r11)) {
                ctx.r3 = 1;
                break;
            }
            if (!RingRepeats(ctx, base, guard)) {
                ctx.r3 = ctx.r31;
                ctx.r4 = ctx.r30;
                ctx.r5 = ctx.r29;
                ctx.r6 = static_cast<uint32_t>(ctx.r1 + kStepAmount);
                ctx.lr = 0x820FA2D8;
                sub_820F9448(ctx, base);  // TrackRoute::StepForwardLane
                if (static_cast<uint32_t>(ctx.r3) != 0) continue;
            }
            ctx.r3 = ctx.r31;
            ctx.r4 = ctx.r30;
            ctx.r5 = 0;
            ctx.lr = 0x820FA2F0;
            sub_820F9FE8(ctx, base);  // TrackRoute::Normalize, no mask list
            break;
        }
    }
    Close(ctx, base, kNormalizeLaneFrame, 3);
}

// sub_820FA350 TrackRoute::NormalizeLaneMasked(r3 route, r4 position, r5
// lane address, r6 mask list): r3 1 when the position is normal on return.
PPC_FUNC_IMPL(__imp__sub_820FA350) {
    Open(ctx, base, kNormalizeLaneFrame, 4);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    const Standing standing = StandingOf(ctx, base);
    if (standing == Standing::kNormal) {
        ctx.r3 = 1;
    } else if (standing == Standing::kOutsideRoute) {
        Reset(ctx, base);
    } else if (S32(ctx.r10) < 0) {
        LaneBack(ctx, base, 0x820FA3B4);
    } else {
        track_route::LoopGuard guard;
        for (;;) {
            CountAndOffset(ctx, base);
            PPC_STORE_U32(ctx.r1 + kStepAmount, static_cast<uint32_t>(ctx.r11));
            if (S32(ctx.r10) < S32(ctx.r11)) {
                ctx.r3 = 1;
                break;
            }
            if (!RingRepeats(ctx, base, guard)) {
                ctx.r3 = ctx.r31;
                ctx.r4 = ctx.r30;
                ctx.r5 = ctx.r29;
                ctx.r6 = static_cast<uint32_t>(ctx.r1 + kStepAmount);
                ctx.r7 = ctx.r28;
                ctx.lr = 0x820FA418;
                sub_820F9600(ctx, base);  // TrackRoute::StepForwardLaneMasked
                if (static_cast<uint32_t>(ctx.r3) != 0) continue;
            }
            ctx.r3 = ctx.r31;
            ctx.r4 = ctx.r30;
            ctx.r5 = ctx.r29;
            ctx.lr = 0x820FA430;
            sub_820FA210(ctx, base);  // TrackRoute::NormalizeLane
            break;
        }
    }
    Close(ctx, base, kNormalizeLaneFrame, 4);
}
