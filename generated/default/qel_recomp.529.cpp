// Translated functions: the route's single steps and its branch masks. Each
// is a leaf without a frame. StepBack carries a position into the section
// behind its section (links 5, 4, then 3), StepForward and StepAlongPath
// into the section ahead (links 2, 1, then 0; or the first link a path
// names), and BranchesMatching lists the ahead links whose sections a branch
// mask selects. A step that finds no link returns 0 and leaves the position.
//
// Two mends, made alike in the natives: a link whose section lies outside
// the route is no link (track_route::LinkInRoute), and a path is scanned at
// most 65,536 entries and never past the top of guest memory
// (track_route::ListEntriesAllowed). The mask test is track_route's one
// rule, the guest's slw of 1 by (group mod 64).
#include "qel_pch.h"

#include "ppc_int_ops.h"
#include "track_route/branch_mask.h"
#include "track_route/list_bound.h"
#include "track_route/route_links.h"

using namespace ppc_ops;

namespace {

constexpr int32_t kFileSections = 12;  // the file's section table
constexpr int32_t kKind = 2;
constexpr int32_t kGroup = 3;
constexpr int32_t kLinks = 28;  // link i's section at +28 + 4 i


// The mended "cmpwi rX,-1; beq": true when the link's section in `linked`
// names no section of the route whose record r3 holds.
bool NoLink(PPCContext& ctx, uint8_t* base, uint64_t linked) {
    return !track_route::LinkInRoute(base, static_cast<uint32_t>(ctx.r3), static_cast<int32_t>(linked));
}

// rlwinm r7,rS,2,14,29; lwzx r7,r11,r7: the record of section rS (u16) from
// the section table in r11.
uint64_t SectionRecord(PPCContext& ctx, uint8_t* base, uint64_t number) {
    ctx.r7 = Rlwinm(number, 2, 14, 29);
    ctx.r7 = PPC_LOAD_U32(ctx.r11 + ctx.r7);
    return ctx.r7;
}

// lbz r6,2(r7); clrlwi r6,r6,28: the kind of the section in r7.
uint64_t KindOf(PPCContext& ctx, uint8_t* base) {
    ctx.r6 = PPC_LOAD_U8(ctx.r7 + kKind);
    ctx.r6 = Rlwinm(ctx.r6, 0, 28, 31);
    return ctx.r6;
}

// StepBack's test of back link `link` of the section in r9, the linked
// section in r8 on return: its kind not 1 or 3, its group not 7, 13 or 29,
// and one of its links 3 to 5 present.
bool BackLinkAcceptable(PPCContext& ctx, uint8_t* base, int32_t link) {
    ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r9 + kLinks + 4 * link));  // lha r8
    if (NoLink(ctx, base, ctx.r8)) return false;
    SectionRecord(ctx, base, ctx.r8);
    KindOf(ctx, base);
    if (static_cast<int32_t>(ctx.r6) == 1 || static_cast<int32_t>(ctx.r6) == 3) return false;
    ctx.r6 = PPC_LOAD_U8(ctx.r7 + kGroup);
    if (static_cast<int32_t>(ctx.r6) == 7 || static_cast<int32_t>(ctx.r6) == 13 || static_cast<int32_t>(ctx.r6) == 29)
        return false;
    for (int32_t back = 3; back <= 5; ++back) {
        ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r7 + kLinks + 4 * back));
        if (!NoLink(ctx, base, ctx.r6)) return true;
    }
    return false;
}

// StepForward's and BranchesMatching's test of ahead link `link` of the
// section in r9, the linked section in r8 on return: present, and its
// section's kind not 2 or 4.
bool AheadLinkOpen(PPCContext& ctx, uint8_t* base, int32_t link) {
    ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r9 + kLinks + 4 * link));
    if (NoLink(ctx, base, ctx.r8)) return false;
    SectionRecord(ctx, base, ctx.r8);
    KindOf(ctx, base);
    return static_cast<int32_t>(ctx.r6) != 2 && static_cast<int32_t>(ctx.r6) != 4;
}

// lwz r11,0(r3); lhz r10,0(r4); lwz r11,12(r11); rlwinm; lwzx r9: the
// position's section in r9, the section table in r11.
void PositionSection(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0);
    ctx.r10 = PPC_LOAD_U16(ctx.r4 + 0);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFileSections);
    ctx.r10 = Rlwinm(ctx.r10, 2, 14, 29);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
}

// sth r8,0(r4); lha r10,2(r4); subf r10,r5,r10; sth r10,2(r4); li r3,1: the
// section r8 entered with the offset less the count in r5.
void EnterAhead(PPCContext& ctx, uint8_t* base) {
    PPC_STORE_U16(ctx.r4 + 0, static_cast<uint16_t>(ctx.r8));
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r4 + 2));
    ctx.r10 = ctx.r10 - ctx.r5;
    PPC_STORE_U16(ctx.r4 + 2, static_cast<uint16_t>(ctx.r10));
    ctx.r3 = 1;
}

}  // namespace

// sub_820F8A58 TrackRoute::StepBack(r3 route, r4 position): r3 1 stepped, 0 not.
PPC_FUNC_IMPL(__imp__sub_820F8A58) {
    PositionSection(ctx, base);
    bool taken = BackLinkAcceptable(ctx, base, 5) || BackLinkAcceptable(ctx, base, 4);
    if (!taken) {
        ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r9 + kLinks + 4 * 3));  // link 3: no further test
        if (NoLink(ctx, base, ctx.r8)) {
            ctx.r3 = 0;
            return;
        }
        SectionRecord(ctx, base, ctx.r8);
    }
    // The section in r7 entered: the offset plus its slice count.
    PPC_STORE_U16(ctx.r4 + 0, static_cast<uint16_t>(ctx.r8));
    ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r7 + 0));
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r4 + 2));
    ctx.r10 = ctx.r10 + ctx.r6;
    PPC_STORE_U16(ctx.r4 + 2, static_cast<uint16_t>(ctx.r10));
    ctx.r3 = 1;
}

// sub_820F8B48 TrackRoute::StepForward(r3 route, r4 position, r5 pointer to
// the s32 slice count of the position's section): r3 1 or 0.
PPC_FUNC_IMPL(__imp__sub_820F8B48) {
    PositionSection(ctx, base);
    if (!AheadLinkOpen(ctx, base, 2) && !AheadLinkOpen(ctx, base, 1)) {
        ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r9 + kLinks + 0));  // link 0: no further test
        if (NoLink(ctx, base, ctx.r8)) {
            ctx.r3 = 0;
            return;
        }
    }
    ctx.r5 = PPC_LOAD_U32(ctx.r5 + 0);  // lwz r5,0(r5)
    EnterAhead(ctx, base);
}

// sub_820F8BD0 TrackRoute::BranchesMatching(r3 route, r4 output, r5 section
// record, r6 pointer to the mask): r3 the entries written, 0 to 3; r4 left
// past the last entry, r5 at the record + 40.
PPC_FUNC_IMPL(__imp__sub_820F8BD0) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFileSections);
    ctx.r12 = PPC_LOAD_U32(ctx.r6 + 0);  // the mask
    ctx.r9 = ctx.r5;
    ctx.r10 = 0;                         // count
    for (int32_t link = 0; link < 3; ++link) {
        ctx.r5 = ctx.r9 + kLinks + 4 * link;
        if (!AheadLinkOpen(ctx, base, link)) continue;
        ctx.r6 = PPC_LOAD_U8(ctx.r7 + kGroup);
        if (!track_route::MaskSelectsGroup(static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r12))) continue;
        PPC_STORE_U16(ctx.r4 + 0, static_cast<uint16_t>(ctx.r8));
        PPC_STORE_U16(ctx.r4 + 2, static_cast<uint16_t>(link));
        ctx.r4 = ctx.r4 + 4;
        ctx.r10 = ctx.r10 + 1;
    }
    ctx.r5 = ctx.r9 + kLinks + 4 * 3;  // past link 2
    ctx.r3 = ctx.r10;
}

// sub_820F8C58 TrackRoute::StepAlongPath(r3 route, r4 position, r5 pointer to
// the s32 slice count, r6 path of s16 sections ended by a negative one): r3 1
// or 0; r6 left at the entry that matched, or at the terminator.
PPC_FUNC_IMPL(__imp__sub_820F8C58) {
    const uint32_t path = static_cast<uint32_t>(ctx.r6);
    const uint32_t allowed = track_route::ListEntriesAllowed(path, 2);
    if (allowed == 0) {  // mend: not one entry below the top of guest memory
        track_route::ReportUnendedList("a route path", path, allowed);
        ctx.r3 = 0;
        return;
    }
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r6 + 0));
    if (static_cast<int32_t>(ctx.r10) < 0) {
        ctx.r3 = 0;
        return;
    }
    PositionSection(ctx, base);
    for (uint32_t scanned = 0;; ++scanned) {
        if (scanned == allowed) {  // mend: no terminator within the bound
            track_route::ReportUnendedList("a route path", path, allowed);
            ctx.r3 = 0;
            return;
        }
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r6 + 0));  // lha r10,0(r6)
        if (static_cast<int32_t>(ctx.r10) < 0) {
            ctx.r3 = 0;
            return;
        }
        for (int32_t link = 0; link < 3; ++link) {
            ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r9 + kLinks + 4 * link));
            if (NoLink(ctx, base, ctx.r8)) continue;
            if (static_cast<uint16_t>(ctx.r8) != static_cast<uint16_t>(ctx.r10)) continue;
            ctx.r8 = ctx.r10;
            ctx.r5 = PPC_LOAD_U32(ctx.r5 + 0);
            EnterAhead(ctx, base);
            return;
        }
        ctx.r6 = static_cast<uint32_t>(ctx.r6 + 2);
    }
}
