// Translated functions: the route range's walk along its path
// (sub_820FE398 OnPath), its test and update with the excluded sections and
// the side links (sub_820FE6F8 Test, sub_820FE878 Update), the distance
// along the range of a position (sub_820FE830 DistanceOf) and the position
// a distance along the range (sub_820FE598 PositionOf). Integer code only.
//
// Mended alike in the natives: sections, slice counts and links are read
// through track_zones' range accessors (range_route.h), so a section number
// outside the route names no record (no slices, no links) and a link whose
// section lies outside the route is no link.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "track_zones/range_route.h"
#include "track_zones/range_walk_guard.h"

using namespace ppc_ops;

namespace {

uint64_t Lha(uint8_t* base, uint64_t address) { return SignHalf(PPC_LOAD_U16(address)); }

// lis r11,-32148: the route record at 0x826C5B10.
constexpr uint64_t kRouteHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRoute = 23312;
// lis r11,-32160: RangeDistance at 0x82603274.
constexpr uint64_t kDistanceHigh = 0xFFFFFFFF82600000ull;
constexpr int32_t kDistance = 12916;

// The range's words.
constexpr int32_t kState = 0, kStartSection = 4, kEndSection = 8, kBranches = 12, kExcluded = 536;
constexpr int32_t kNeighbours = 1060;
// A List64's words.
constexpr int32_t kUsedHead = 260, kCount = 264, kItems = 268;
// A RouteSection's links (4 bytes each, section first) from +28.
constexpr int32_t kLinks = 28;

// Frames: OnPath 144 bytes with r24..r31 saved; Test 144 with r27..r31 and
// the carried position at +80, below the saves; Update 112 with r30, r31;
// DistanceOf 112 with r29..r31; PositionOf 128 with r25..r31.
constexpr uint32_t kOnPathFrame = 144;
constexpr uint32_t kTestFrame = 144;
constexpr int32_t kCarried = 80;
constexpr uint32_t kUpdateFrame = 112;
constexpr uint32_t kDistanceFrame = 112;
constexpr uint32_t kPositionFrame = 128;

// lis r11,-32148; lwz r11,23312(r11); lwz r11,12(r11); rlwinm r10,rS,2,14,29;
// lwzx rD,r10,r11: the RouteSection of section rS; mended: 0
// (track_zones::kNoRecord) for a section outside the route, whose table
// entry is not read.
uint64_t SectionRecord(PPCContext& ctx, uint8_t* base, uint64_t section) {
    ctx.r11 = kRouteHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRoute);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 12);
    ctx.r10 = Rlwinm(section, 2, 14, 29);
    return track_zones::RouteSection(base, static_cast<int16_t>(section));
}

// The mended lha rD,28+4k(rS): link k's section of a section record, -1
// without a record or for a link outside the route.
uint64_t LinkOf(uint8_t* base, uint64_t record, int32_t link) {
    return SignHalf(static_cast<uint16_t>(track_zones::SectionLink(base, U32(record), static_cast<uint32_t>(link))));
}

// The mended lha rD,0(rS): a section record's slice count, 0 without one.
uint64_t SlicesOf(uint8_t* base, uint64_t record) {
    return SignHalf(static_cast<uint16_t>(track_zones::SectionSlices(base, U32(record))));
}

// r0 := 1 when the word r11 is an item of the List64 at r12, searched in list
// order over its count (each entry found again from the used head), else 0.
// Uses r5 to r10 and ctr.
void ListHolds(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = PPC_LOAD_U16(ctx.r12 + kCount);
    ctx.r9 = 0;
    ctx.r0 = 0;
    while (U32(ctx.r9) < U32(ctx.r10)) {
        ctx.r8 = Lha(base, ctx.r12 + kUsedHead);
        ctx.ctr = ctx.r9;
        while (U32(ctx.ctr) != 0) {
            ctx.r7 = Rlwinm(ctx.r8, 2, 0, 29);
            ctx.r8 = Lha(base, ctx.r7 + ctx.r12);
            ctx.ctr = ctx.ctr - 1;
        }
        ctx.r7 = Rlwinm(ctx.r8, 2, 0, 29);
        ctx.r6 = Lha(base, ctx.r7 + ctx.r12 + 2);
        ctx.r6 = Rlwinm(ctx.r6, 2, 0, 29);
        ctx.r7 = ctx.r12 + kItems;
        ctx.r5 = PPC_LOAD_U32(ctx.r6 + ctx.r7);
        if (U32(ctx.r5) == U32(ctx.r11)) {
            ctx.r0 = 1;
            return;
        }
        ctx.r9 = ctx.r9 + 1;
    }
}

// bl WithinEnds(r3 = r31, r4 = r30).
void CallWithinEnds(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r31;
    ctx.lr = return_address;
    sub_820FE120(ctx, base);  // RouteRange::WithinEnds
}

}  // namespace

// sub_820FE398 RouteRange::OnPath(r3 range, r4 position): r3 0 (off), 1 (not
// on the path) or 2 (on it); RangeDistance the distance walked.
// r31 range, r30 position, r29 its section, r28 the end section, r27 the
// current section, r26 the answer so far, r25 the links in use, r24 the
// current section's record.
PPC_FUNC_IMPL(__imp__sub_820FE398) {
    guest_frames::Open(ctx, base, kOnPathFrame, 8);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kState);
    if (U32(ctx.r11) == 0) {
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kOnPathFrame, 8);
        return;
    }
    ctx.r10 = Lha(base, ctx.r30 + 2);
    ctx.r9 = kDistanceHigh;
    PPC_STORE_U32(ctx.r9 + kDistance, ctx.r10);
    ctx.r29 = Lha(base, ctx.r30 + 0);
    ctx.r11 = Lha(base, ctx.r31 + kStartSection);
    if (S32(ctx.r29) == S32(ctx.r11)) {
        CallWithinEnds(ctx, base, 0x820FE3E8);
        ctx.r3 = U32(ctx.r3) == 0 ? 1 : 2;
        guest_frames::Close(ctx, base, kOnPathFrame, 8);
        return;
    }
    ctx.r28 = Lha(base, ctx.r31 + kEndSection);
    if (S32(ctx.r28) == S32(ctx.r11)) {
        ctx.r3 = 1;
        guest_frames::Close(ctx, base, kOnPathFrame, 8);
        return;
    }
    ctx.r27 = ctx.r11;
    ctx.r26 = 1;
    // qel-fix: the title walks until it meets the end section or a section
    // with no way on; a route whose walk from the start goes round a ring
    // that misses the end section never returns. The next section depends on
    // the current one alone, so a walk that ends visits each section once at
    // most: after as many steps as the route has sections the walk stops
    // with 1 and an error line (at most one a second, as a bad route is
    // walked on every tick). The count of steps is host state beside the
    // guest registers.
    const uint32_t bound = track_zones::OnPathStepBound(base);
    uint32_t steps = 0;
    for (;;) {
        if (U32(ctx.r26) == 2) {
            ctx.r3 = 2;
            break;
        }
        ctx.r24 = SectionRecord(ctx, base, ctx.r27);
        ctx.r26 = 1;
        if (S32(ctx.r29) == S32(ctx.r27)) {
            CallWithinEnds(ctx, base, 0x820FE444);
            ctx.r26 = U32(ctx.r3) == 0 ? 1 : 2;
        }
        ctx.r11 = kDistanceHigh;
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kDistance);
        ctx.r9 = SlicesOf(base, ctx.r24);
        ctx.r10 = ctx.r10 + ctx.r9;
        PPC_STORE_U32(ctx.r11 + kDistance, ctx.r10);

        // The ahead links: the first that leads to the position's section,
        // counting the links in use before it.
        ctx.r25 = 0;
        bool matched = false;
        for (int32_t link = 0; link < 3; ++link) {
            ctx.r11 = LinkOf(base, ctx.r24, link);
            if (S32(ctx.r29) == S32(ctx.r11)) {
                matched = true;
                break;
            }
            if (S32(ctx.r11) != -1) ctx.r25 = ctx.r25 + 1;
        }
        if (matched) {
            if (U32(ctx.r26) == 2) {
                ctx.r3 = 2;
                break;
            }
            CallWithinEnds(ctx, base, 0x820FE4B0);
            if (U32(ctx.r3) != 0) {
                ctx.r3 = 2;
                break;
            }
        } else if (U32(ctx.r26) == 2) {
            ctx.r3 = 2;
            break;
        }

        // The next section: none, the one link in use, or at a fork the
        // first following section in the branches.
        if (U32(ctx.r25) == 0) {
            ctx.r3 = 1;
            break;
        }
        if (U32(ctx.r25) == 1) {
            ctx.r11 = LinkOf(base, ctx.r24, 0);
            if (S32(ctx.r11) == -1) {
                ctx.r11 = LinkOf(base, ctx.r24, 1);
                if (S32(ctx.r11) == -1) ctx.r11 = LinkOf(base, ctx.r24, 2);
            }
        } else {
            bool found = false;
            bool back_to_itself = false;
            for (int32_t link = 0; link < 3; ++link) {
                ctx.r11 = LinkOf(base, ctx.r24, link);
                ctx.r12 = ctx.r31 + kBranches;
                ListHolds(ctx, base);
                if (U32(ctx.r0) != 0) {
                    found = true;
                    break;
                }
                if (link < 2 && S32(ctx.r11) == S32(ctx.r27)) {
                    back_to_itself = true;
                    break;
                }
            }
            if (!found || back_to_itself) {
                ctx.r3 = 1;
                break;
            }
        }
        if (S32(ctx.r11) == S32(ctx.r27)) {
            ctx.r3 = 1;
            break;
        }
        ctx.r27 = ctx.r11;
        if (S32(ctx.r27) == S32(ctx.r28)) {
            ctx.r3 = 1;
            break;
        }
        if (++steps >= bound) {
            track_zones::ReportOnPathBound(U32(ctx.r31), static_cast<int16_t>(PPC_LOAD_U16(ctx.r31 + kStartSection)),
                                           static_cast<int16_t>(ctx.r28), steps);
            ctx.r3 = 1;
            break;
        }
    }
    guest_frames::Close(ctx, base, kOnPathFrame, 8);
}

// sub_820FE6F8 RouteRange::Test(r3 range, r4 position): r3 0 (off), 1 or 2.
// r31 range, r30 position, r29 OnPath's answer, r28 the position's section
// record, r27 the side link's offset in it.
PPC_FUNC_IMPL(__imp__sub_820FE6F8) {
    guest_frames::Open(ctx, base, kTestFrame, 5);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kState);
    if (U32(ctx.r11) == 0) {
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kTestFrame, 5);
        return;
    }
    ctx.r11 = Lha(base, ctx.r30 + 0);
    ctx.r12 = ctx.r31 + kExcluded;
    ListHolds(ctx, base);
    if (U32(ctx.r0) != 0) {
        ctx.r3 = 1;
        guest_frames::Close(ctx, base, kTestFrame, 5);
        return;
    }
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820FE750;
    sub_820FE398(ctx, base);  // RouteRange::OnPath
    ctx.r29 = ctx.r3;
    if (U32(ctx.r29) == 2) {
        guest_frames::Close(ctx, base, kTestFrame, 5);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kNeighbours);
    if (U32(ctx.r11) == 0) {
        ctx.r3 = ctx.r29;
        guest_frames::Close(ctx, base, kTestFrame, 5);
        return;
    }
    ctx.r9 = Lha(base, ctx.r30 + 0);
    ctx.r28 = SectionRecord(ctx, base, ctx.r9);
    for (ctx.r27 = kLinks + 4 * 6; U32(ctx.r27) <= kLinks + 4 * 9; ctx.r27 = ctx.r27 + 4) {
        ctx.r4 = LinkOf(base, ctx.r28, (S32(ctx.r27) - kLinks) / 4);  // lha r4,r28 + r27
        if (S32(ctx.r4) == -1) continue;
        ctx.r5 = ctx.r30;
        ctx.r3 = ctx.r1 + kCarried;
        ctx.lr = 0x820FE7C4;
        sub_820FDF98(ctx, base);  // RouteRange::ToNeighbor
        if (U32(ctx.r3) == 0) continue;
        ctx.r4 = ctx.r1 + kCarried;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820FE7D8;
        sub_820FE398(ctx, base);  // RouteRange::OnPath
        if (U32(ctx.r3) == 2) {
            guest_frames::Close(ctx, base, kTestFrame, 5);
            return;
        }
    }
    ctx.r3 = ctx.r29;
    guest_frames::Close(ctx, base, kTestFrame, 5);
}

// sub_820FE878 RouteRange::Update(r3 range, r4 position): the state := Test
// when the position's section is not negative; r3 1 when the state is 2.
PPC_FUNC_IMPL(__imp__sub_820FE878) {
    guest_frames::Open(ctx, base, kUpdateFrame, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = Lha(base, ctx.r30 + 0);
    if (S32(ctx.r11) >= 0) {
        ctx.lr = 0x820FE8A0;
        sub_820FE6F8(ctx, base);  // RouteRange::Test
        PPC_STORE_U32(ctx.r31 + kState, ctx.r3);
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kState);
    ctx.r11 = U32(ctx.r11) ^ 2u;  // xori r11,r11,2
    ctx.r11 = Cntlzw(ctx.r11);
    ctx.r3 = Rlwinm(ctx.r11, 27, 31, 31);
    guest_frames::Close(ctx, base, kUpdateFrame, 2);
}

// sub_820FE830 RouteRange::DistanceOf(r3 range, r4 position): the range
// tested as if on (its state put back after); r3 RangeDistance when the
// position is inside it, else -1.
PPC_FUNC_IMPL(__imp__sub_820FE830) {
    guest_frames::Open(ctx, base, kDistanceFrame, 3);
    ctx.r31 = ctx.r3;
    ctx.r29 = PPC_LOAD_U32(ctx.r31 + kState);
    ctx.r11 = 1;
    PPC_STORE_U32(ctx.r31 + kState, ctx.r11);
    ctx.lr = 0x820FE854;
    sub_820FE6F8(ctx, base);  // RouteRange::Test
    if (U32(ctx.r3) == 2) {
        ctx.r11 = kDistanceHigh;
        ctx.r3 = PPC_LOAD_U32(ctx.r11 + kDistance);
    } else {
        ctx.r3 = ~0ull;  // li r3,-1
    }
    PPC_STORE_U32(ctx.r31 + kState, ctx.r29);
    guest_frames::Close(ctx, base, kDistanceFrame, 3);
}

// sub_820FE598 RouteRange::PositionOf(r3 result position, r4 range, r5
// distance): the position `distance` slices along the range from the
// beginning of its start section; no result.
// r31 result, r30 range, r29 the rest of the distance, r28 the current
// section, r27 the end section, r26 the current section's record, r25 the
// next section.
PPC_FUNC_IMPL(__imp__sub_820FE598) {
    guest_frames::Open(ctx, base, kPositionFrame, 7);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r11 = 0;
    PPC_STORE_U16(ctx.r31 + 0, ctx.r11);
    PPC_STORE_U16(ctx.r31 + 2, ctx.r11);
    ctx.r28 = Lha(base, ctx.r30 + kStartSection);
    ctx.r27 = Lha(base, ctx.r30 + kEndSection);
    if (S32(ctx.r28) == S32(ctx.r27)) {
        PPC_STORE_U16(ctx.r31 + 0, ctx.r28);
        PPC_STORE_U16(ctx.r31 + 2, ctx.r29);
        guest_frames::Close(ctx, base, kPositionFrame, 7);
        return;
    }
    ctx.r26 = SectionRecord(ctx, base, ctx.r28);
    ctx.r11 = SlicesOf(base, ctx.r26);
    if (S32(ctx.r29) < S32(ctx.r11)) {
        PPC_STORE_U16(ctx.r31 + 0, ctx.r28);
        PPC_STORE_U16(ctx.r31 + 2, ctx.r29);
        guest_frames::Close(ctx, base, kPositionFrame, 7);
        return;
    }
    // qel-fix: the title walks until the rest falls below a section's slice
    // count or it reaches the end section; a ring that misses the end
    // section with no slices to subtract, or a dead end of 0 or fewer slices,
    // never returns. The walk's next section depends on the current one
    // alone, so coming back to a section with a rest not lower than at the
    // last visit means going round for ever: the walk stops there (the
    // result names that section and the rest) with an error line, at most
    // one a second. The
    // visits are kept in a host-side array over the section numbers
    // (track_zones::PositionOfVisits), beside the guest registers.
    track_zones::PositionOfVisits visits;
    for (;;) {
        if (visits.Revisits(static_cast<int16_t>(ctx.r28), S32(ctx.r29))) {
            track_zones::ReportPositionOfCycle(U32(ctx.r30), static_cast<int16_t>(ctx.r28), S32(ctx.r29),
                                               visits.before());
            ctx.r25 = ctx.r28;
            break;
        }
        // The links in use, and the next section from them.
        ctx.r10 = 0;
        for (int32_t link = 0; link < 3; ++link) {
            ctx.r11 = LinkOf(base, ctx.r26, link);
            if (S32(ctx.r11) != -1) ctx.r10 = ctx.r10 + 1;
        }
        ctx.r25 = ctx.r28;
        if (U32(ctx.r10) == 1) {
            ctx.r25 = LinkOf(base, ctx.r26, 0);
            if (S32(ctx.r25) == -1) {
                ctx.r25 = LinkOf(base, ctx.r26, 1);
                if (S32(ctx.r25) == -1) ctx.r25 = LinkOf(base, ctx.r26, 2);
            }
        } else if (U32(ctx.r10) >= 2) {
            for (int32_t link = 0; link < 3; ++link) {
                ctx.r11 = LinkOf(base, ctx.r26, link);
                ctx.r12 = ctx.r30 + kBranches;
                ListHolds(ctx, base);
                if (U32(ctx.r0) != 0) {
                    ctx.r25 = ctx.r11;
                    break;
                }
                if (S32(ctx.r11) == S32(ctx.r28)) break;
            }
        }
        ctx.r11 = SlicesOf(base, ctx.r26);
        ctx.r29 = ctx.r29 - ctx.r11;
        if (S32(ctx.r25) == S32(ctx.r27)) break;
        ctx.r28 = ctx.r25;
        ctx.r26 = SectionRecord(ctx, base, ctx.r28);
        ctx.r11 = SlicesOf(base, ctx.r26);
        if (S32(ctx.r29) < S32(ctx.r11)) break;
    }
    PPC_STORE_U16(ctx.r31 + 0, ctx.r25);
    PPC_STORE_U16(ctx.r31 + 2, ctx.r29);
    guest_frames::Close(ctx, base, kPositionFrame, 7);
}
