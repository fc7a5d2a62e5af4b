// Translated functions: a car's track position. Update (sub_820F8470) finds
// the cell under the point (FindCell, sub_820F8090: the same slice, its six
// nearest neighbours, the section's links, CrossSection sub_820F71B0 at a
// section's end, then the searches of the linked sections (SearchLinked,
// sub_820F7EE8) and of the whole mesh (SearchAll, sub_820F7E30)), asks the
// ground height there, sets the surface flags and follows the route; Init
// (sub_820F8578) places a position from its route position.
//
// Frames: Update 144 bytes (the route copy at +80, r31 and f31 saved),
// FindCell 240 (its status at +80, r24..r31), SearchAll 160 (its best
// squared distance at +80, r26..r31), CrossSection and SearchLinked 128
// (r23..r31 and r24..r31, nothing kept), Init 128 (r31).
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "track_collision/course_files_ready.h"

using namespace ppc_ops;
using guest_frames::Close;
using guest_frames::Open;

// The mesh lookups, the ground height, the route's Point and Follow.
PPC_FUNC(sub_820F6A38);
PPC_FUNC(sub_820F6BE8);
PPC_FUNC(sub_820F6C88);
PPC_FUNC(sub_820F7D70);
PPC_FUNC(sub_820F6A08);
PPC_FUNC(sub_820F7AA0);
PPC_FUNC(sub_820FA860);
PPC_FUNC(sub_820FB680);

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// lis r11,-32660 (0x826C0000) and the offsets of the course's records.
constexpr uint64_t kCourseHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kTried = 23300;        // 0x826C5B04, six s16 slots
constexpr int32_t kRouteRecord = 23312;  // 0x826C5B10
constexpr int32_t kMeshRecord = 23324;   // 0x826C5B1C

// Words of the constant page at 0x82000000.
constexpr int32_t kPointLift = 7140;     // 0x82001BE4
constexpr int32_t kGlobalBest = 26660;   // 0x82006824

// A track position's fields.
constexpr int32_t kSection = 0, kSlice = 2, kRoute = 4, kPoint = 16, kColour = 32, kNormal = 48;
constexpr int32_t kGroundKind = 80, kSurfaceFlags = 82;

// A mesh section's header and slices; a link's fields.
constexpr int32_t kPoints = 2, kLinks = 4, kLinkSize = 6, kSlices = 72, kSliceSize = 28;
constexpr int32_t kLinkFrom = 0, kLinkSection = 2, kLinkSlice = 4;

// A route file's section table, a route section's slices and a slice's cell.
constexpr int32_t kRouteSections = 12, kRouteSlices = 124, kRouteSliceSize = 84;
constexpr int32_t kMeshSection = 32, kMeshSlice = 34;

constexpr uint32_t kUpdateFrame = 144, kRouteCopy = 80;
constexpr uint32_t kFindCellFrame = 240, kStatus = 80;
constexpr uint32_t kSearchAllFrame = 160, kBest = 80;
constexpr uint32_t kCrossSectionFrame = 128;
constexpr uint32_t kSearchLinkedFrame = 128;
constexpr uint32_t kInitFrame = 128;

// lwz r11,4(mesh); lwz r11,4(r11); slwi r10,index,2; lwzx r11,r11,r10: the
// section at `index` of the mesh record `mesh`, in r11.
void SectionAt(PPCContext& ctx, uint8_t* base, uint64_t mesh, uint64_t index) {
    ctx.r11 = PPC_LOAD_U32(mesh + 4);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 4);
    ctx.r10 = Rlwinm(index, 2, 0, 29);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
}

// lwz r11,4(mesh); lwz r11,0(r11): the mesh's section count, in r11.
void SectionCount(PPCContext& ctx, uint8_t* base, uint64_t mesh) {
    ctx.r11 = PPC_LOAD_U32(mesh + 4);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 0);
}

// qel-fix: the title indexes the section table and the slice array with a
// link's cell as the file gives it. A cell counts only when 0 <= section <
// the file's count and 0 <= slice < that section's count (the link the load
// logs as taken as no link). Uses r8 to r11.
bool CellInMesh(PPCContext& ctx, uint8_t* base, uint64_t mesh, uint64_t section, uint64_t slice) {
    if (S32(section) < 0) return false;
    SectionCount(ctx, base, mesh);
    if (S32(section) >= S32(ctx.r11)) return false;
    SectionAt(ctx, base, mesh, section);
    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r11 + 0));
    return S32(slice) >= 0 && S32(slice) < S32(ctx.r9);
}

// r3 = slice `slice` of section `section`, r4 = the section's points: the
// first two arguments of SliceContains.
void SliceArguments(PPCContext& ctx, uint8_t* base, uint64_t section, uint64_t slice) {
    ctx.r11 = PPC_LOAD_U32(section + kSlices);
    ctx.r10 = static_cast<uint64_t>(static_cast<int64_t>(S32(slice)) * kSliceSize);  // mulli
    ctx.r11 = ctx.r11 + section;
    ctx.r3 = ctx.r11 + ctx.r10;
    ctx.r11 = PPC_LOAD_U16(section + kPoints);
    ctx.r4 = ctx.r11 + section;
}

}  // namespace

// sub_820F71B0 TrackPosition::CrossSection(r3 position, r4 mesh record, r5
// point): r3 = 1 when a search found a slice for the candidate the
// position's slice holds, else 0; the cell written.
PPC_FUNC_IMPL(__imp__sub_820F71B0) {
    Open(ctx, base, kCrossSectionFrame, 9);
    ctx.r31 = ctx.r3;  // the position
    ctx.r30 = ctx.r4;  // the mesh record
    ctx.r29 = ctx.r5;  // the point
    ctx.r28 = SignHalf(PPC_LOAD_U16(ctx.r31 + kSection));  // s
    ctx.r27 = 0;                                            // found
    ctx.r26 = SignHalf(PPC_LOAD_U16(ctx.r31 + kSlice));    // c
    SectionAt(ctx, base, ctx.r30, ctx.r28);
    ctx.r25 = ctx.r11;  // S(s)
    ctx.r4 = S32(ctx.r26) > 0 ? ctx.r26 : 0;
    ctx.r3 = ctx.r25;
    ctx.r5 = ctx.r29;
    ctx.lr = 0x820F71F4;
    sub_820F6BE8(ctx, base);  // TrackMesh::FindSlice
    if (S32(ctx.r3) != -1) {
        ctx.r27 = 1;
        ctx.r26 = ctx.r3;
    }
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r25 + 0));
    if (S32(ctx.r26) < 0 || S32(ctx.r26) >= S32(ctx.r11)) {
        bool linked = false;
        for (ctx.r24 = 0; Low(ctx.r24) < 6; ctx.r24 = ctx.r24 + 1) {
            ctx.r23 = ctx.r25 + kLinks + Low(ctx.r24) * kLinkSize;
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r23 + kLinkFrom));
            if (S32(ctx.r11) == -1) continue;
            ctx.r7 = SignHalf(PPC_LOAD_U16(ctx.r23 + kLinkSection));
            ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r23 + kLinkSlice));
            if (!CellInMesh(ctx, base, ctx.r30, ctx.r7, ctx.r6)) continue;
            SectionAt(ctx, base, ctx.r30, ctx.r7);
            ctx.r3 = ctx.r11;
            ctx.r4 = ctx.r6;
            ctx.r5 = ctx.r29;
            ctx.lr = 0x820F7250;
            sub_820F6BE8(ctx, base);  // TrackMesh::FindSlice
            if (S32(ctx.r3) != -1) {
                ctx.r27 = 1;
                ctx.r28 = SignHalf(PPC_LOAD_U16(ctx.r23 + kLinkSection));
                ctx.r26 = ctx.r3;
                linked = true;
                break;
            }
        }
        if (!linked) {
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r25 + 0));
            ctx.r4 = S32(ctx.r26) < 0 ? ctx.r11 - 1 : 0;
            ctx.r3 = ctx.r25;
            ctx.r5 = ctx.r29;
            ctx.lr = 0x820F72A0;
            sub_820F6BE8(ctx, base);  // TrackMesh::FindSlice
            if (S32(ctx.r3) != -1) {
                ctx.r27 = 1;
                ctx.r26 = ctx.r3;
            }
        }
    }
    PPC_STORE_U16(ctx.r31 + kSection, ctx.r28);
    SectionAt(ctx, base, ctx.r30, ctx.r28);
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r11 + 0));
    ctx.r10 = S32(ctx.r26) >= 0 && S32(ctx.r26) < S32(ctx.r11) ? ctx.r26 : 0;
    PPC_STORE_U16(ctx.r31 + kSlice, ctx.r10);
    ctx.r3 = ctx.r27;
    Close(ctx, base, kCrossSectionFrame, 9);
}

// sub_820F7EE8 TrackPosition::SearchLinked(r3 position, r4 point, r5 mesh
// record): r3 = 1 when a linked section whose box holds the point, or any
// other section after them, has a slice that holds it (the cell written);
// else 0. The linked sections that failed are listed at 0x826C5B04.
PPC_FUNC_IMPL(__imp__sub_820F7EE8) {
    Open(ctx, base, kSearchLinkedFrame, 8);
    ctx.r31 = ctx.r3;  // the position
    ctx.r30 = ctx.r4;  // the point
    ctx.r29 = ctx.r5;  // the mesh record
    ctx.r11 = kCourseHigh + kTried;
    ctx.r10 = ~0ull;
    for (int32_t slot = 0; slot < 12; slot += 2) PPC_STORE_U16(ctx.r11 + slot, ctx.r10);
    ctx.r28 = 0;  // m
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kSection));
    if (S32(ctx.r11) != -1) {
        SectionAt(ctx, base, ctx.r29, ctx.r11);
        ctx.r27 = ctx.r11;
        for (ctx.r26 = 0; Low(ctx.r26) < 6; ctx.r26 = ctx.r26 + 1) {
            ctx.r25 = ctx.r27 + kLinks + Low(ctx.r26) * kLinkSize;
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r25 + kLinkFrom));
            if (S32(ctx.r11) == -1) continue;
            ctx.r24 = SignHalf(PPC_LOAD_U16(ctx.r25 + kLinkSection));
            ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r25 + kLinkSlice));
            if (!CellInMesh(ctx, base, ctx.r29, ctx.r24, ctx.r6)) continue;
            ctx.r5 = ctx.r24;
            ctx.r4 = ctx.r30;
            ctx.r3 = ctx.r29;
            ctx.lr = 0x820F7F64;
            sub_820F7D70(ctx, base);  // TrackMesh::SectionOutcode
            if (Low(ctx.r3) != 0) continue;
            SectionAt(ctx, base, ctx.r29, ctx.r24);
            ctx.r3 = ctx.r11;
            ctx.r4 = ~0ull;
            ctx.r5 = ctx.r30;
            ctx.lr = 0x820F7F88;
            sub_820F6BE8(ctx, base);  // TrackMesh::FindSlice
            if (S32(ctx.r3) != -1) {
                PPC_STORE_U16(ctx.r31 + kSlice, ctx.r3);
                PPC_STORE_U16(ctx.r31 + kSection, ctx.r24);
                ctx.r3 = 1;
                Close(ctx, base, kSearchLinkedFrame, 8);
                return;
            }
            ctx.r11 = kCourseHigh + kTried;
            ctx.r10 = Rlwinm(ctx.r28, 1, 0, 30);
            PPC_STORE_U16(ctx.r11 + ctx.r10, ctx.r24);
            ctx.r28 = ctx.r28 + 1;
        }
    }
    for (ctx.r27 = 0;; ctx.r27 = ctx.r27 + 1) {
        SectionCount(ctx, base, ctx.r29);
        if (S32(ctx.r27) >= S32(ctx.r11)) break;
        bool listed = false;
        ctx.r11 = kCourseHigh + kTried;
        for (ctx.r10 = 0; Low(ctx.r10) < Low(ctx.r28); ctx.r10 = ctx.r10 + 1) {
            ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r11 + Rlwinm(ctx.r10, 1, 0, 30)));
            if (S32(ctx.r9) == S32(ctx.r27)) {
                listed = true;
                break;
            }
        }
        if (listed) continue;
        ctx.r5 = ctx.r27;
        ctx.r4 = ctx.r30;
        ctx.r3 = ctx.r29;
        ctx.lr = 0x820F8030;
        sub_820F7D70(ctx, base);  // TrackMesh::SectionOutcode
        if (Low(ctx.r3) != 0) continue;
        SectionAt(ctx, base, ctx.r29, ctx.r27);
        ctx.r3 = ctx.r11;
        ctx.r4 = ~0ull;
        ctx.r5 = ctx.r30;
        ctx.lr = 0x820F8054;
        sub_820F6BE8(ctx, base);  // TrackMesh::FindSlice
        if (S32(ctx.r3) != -1) {
            PPC_STORE_U16(ctx.r31 + kSlice, ctx.r3);
            PPC_STORE_U16(ctx.r31 + kSection, ctx.r27);
            ctx.r3 = 1;
            Close(ctx, base, kSearchLinkedFrame, 8);
            return;
        }
    }
    ctx.r3 = 0;
    Close(ctx, base, kSearchLinkedFrame, 8);
}

// sub_820F7E30 TrackPosition::SearchAll(r3 position, r4 point, r5 mesh
// record): r3 = 1 when the nearest slice of a section whose box holds the
// point was taken, else 0; a slice that holds the point ends the search.
PPC_FUNC_IMPL(__imp__sub_820F7E30) {
    EnterScalar(ctx);
    Open(ctx, base, kSearchAllFrame, 6);
    ctx.r31 = ctx.r3;  // the position
    ctx.r30 = ctx.r4;  // the point
    ctx.r29 = ctx.r5;  // the mesh record
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kGlobalBest);
    Stfs(base, ctx.r1 + kBest, ctx.f0);
    ctx.r28 = 0;  // the result
    for (ctx.r27 = 0;; ctx.r27 = ctx.r27 + 1) {
        SectionCount(ctx, base, ctx.r29);
        if (S32(ctx.r27) >= S32(ctx.r11)) break;
        ctx.r5 = ctx.r27;
        ctx.r4 = ctx.r30;
        ctx.r3 = ctx.r29;
        ctx.lr = 0x820F7E80;
        sub_820F7D70(ctx, base);  // TrackMesh::SectionOutcode
        if (Low(ctx.r3) != 0) continue;
        SectionAt(ctx, base, ctx.r29, ctx.r27);
        ctx.r3 = ctx.r11;
        ctx.r4 = ctx.r30;
        ctx.r5 = Low(ctx.r1 + kBest);
        ctx.lr = 0x820F7EA4;
        sub_820F6C88(ctx, base);  // TrackMesh::NearestSlice
        if (S32(ctx.r3) == -1) continue;
        PPC_STORE_U16(ctx.r31 + kSlice, ctx.r3);
        PPC_STORE_U16(ctx.r31 + kSection, ctx.r27);
        ctx.r28 = 1;
        ctx.r11 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r1 + kBest);
        ctx.f13 = Lfs(base, ctx.r11 + kZero);
        Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
        if (ctx.cr6.eq) {
            ctx.r3 = 1;
            Close(ctx, base, kSearchAllFrame, 6);
            return;
        }
    }
    ctx.r3 = ctx.r28;
    Close(ctx, base, kSearchAllFrame, 6);
}

// sub_820F8090 TrackPosition::FindCell(r3 mesh record, r4 position, r5
// point): the cell that holds the point; r3 = the status (0, or -1, -2, -3
// after the searches the lost slice calls for), kept at +80 too.
PPC_FUNC_IMPL(__imp__sub_820F8090) {
    Open(ctx, base, kFindCellFrame, 8);
    ctx.r31 = ctx.r3;  // the mesh record
    ctx.r30 = ctx.r4;  // the position
    ctx.r29 = ctx.r5;  // the point
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r1 + kStatus, ctx.r11);
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + kSection));
    // qel-fix: the title takes any section but -1 as the table's index; one
    // outside the mesh is no cell, written as -1 and searched from scratch.
    if (S32(ctx.r11) != -1) {
        ctx.r10 = PPC_LOAD_U32(ctx.r31 + 4);
        ctx.r10 = PPC_LOAD_U32(ctx.r10 + 0);
        if (S32(ctx.r11) < 0 || S32(ctx.r11) >= S32(ctx.r10)) {
            ctx.r11 = ~0ull;
            PPC_STORE_U16(ctx.r30 + kSection, ctx.r11);
        }
    }
    if (S32(ctx.r11) == -1) {
        ctx.r5 = ctx.r31;
        ctx.r4 = ctx.r29;
        ctx.r3 = ctx.r30;
        ctx.lr = 0x820F80D4;
        sub_820F7EE8(ctx, base);  // TrackPosition::SearchLinked
        ctx.r3 = 0;
        Close(ctx, base, kFindCellFrame, 8);
        return;
    }
    SectionAt(ctx, base, ctx.r31, ctx.r11);
    ctx.r28 = ctx.r11;                                      // S(s)
    ctx.r27 = SignHalf(PPC_LOAD_U16(ctx.r30 + kSlice));    // j, the entry slice
    ctx.r26 = SignHalf(PPC_LOAD_U16(ctx.r28 + 0));         // n
    // qel-fix: a slice outside its section holds nothing; the title tests
    // whatever record the index reaches.
    if (S32(ctx.r27) >= 0 && S32(ctx.r27) < S32(ctx.r26)) {
        SliceArguments(ctx, base, ctx.r28, ctx.r27);
        ctx.r5 = ctx.r29;
        ctx.lr = 0x820F8110;
        sub_820F6A38(ctx, base);  // TrackMesh::SliceContains
        if (Low(ctx.r3) != 0) goto found;
    }
    // The neighbours: +1, -1, +2, -2, +3, -3.
    for (ctx.r25 = 1;;) {
        ctx.r24 = SignWord(ctx.r27 + ctx.r25);  // i
        if (S32(ctx.r24) >= 0 && S32(ctx.r24) < S32(ctx.r26)) {
            SliceArguments(ctx, base, ctx.r28, ctx.r24);
            ctx.r5 = ctx.r29;
            ctx.lr = 0x820F8158;
            sub_820F6A38(ctx, base);  // TrackMesh::SliceContains
            if (Low(ctx.r3) != 0) {
                PPC_STORE_U16(ctx.r30 + kSlice, ctx.r24);
                goto found;
            }
        }
        ctx.r25 = SignWord(0 - ctx.r25);  // neg
        if (S32(ctx.r25) > 0) ctx.r25 = ctx.r25 + 1;
        if (S32(ctx.r25) > 3) break;
    }
    if (S32(ctx.r27) - 1 > 0 && S32(ctx.r27) + 1 < S32(ctx.r26)) {
        // Inside the section: the links' entry slices.
        for (ctx.r25 = 0; Low(ctx.r25) < 6; ctx.r25 = ctx.r25 + 1) {
            ctx.r24 = ctx.r28 + kLinks + Low(ctx.r25) * kLinkSize;
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r24 + kLinkFrom));
            if (S32(ctx.r11) == -1) continue;
            ctx.r7 = SignHalf(PPC_LOAD_U16(ctx.r24 + kLinkSection));
            ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r24 + kLinkSlice));
            if (!CellInMesh(ctx, base, ctx.r31, ctx.r7, ctx.r6)) continue;
            SectionAt(ctx, base, ctx.r31, ctx.r7);
            SliceArguments(ctx, base, ctx.r11, ctx.r6);
            ctx.r5 = ctx.r29;
            ctx.lr = 0x820F81D0;
            sub_820F6A38(ctx, base);  // TrackMesh::SliceContains
            if (Low(ctx.r3) != 0) {
                ctx.r11 = PPC_LOAD_U16(ctx.r24 + kLinkSection);
                ctx.r10 = PPC_LOAD_U16(ctx.r24 + kLinkSlice);
                PPC_STORE_U16(ctx.r30 + kSection, ctx.r11);
                PPC_STORE_U16(ctx.r30 + kSlice, ctx.r10);
                goto found;
            }
        }
    } else {
        // At an end: the slice past it, carried across the section.
        ctx.r11 = ctx.r27 + 1;
        if (S32(ctx.r11) < S32(ctx.r26)) ctx.r11 = ctx.r27 - 1;
        PPC_STORE_U16(ctx.r30 + kSlice, ctx.r11);
        ctx.r5 = ctx.r29;
        ctx.r4 = ctx.r31;
        ctx.r3 = ctx.r30;
        ctx.lr = 0x820F8228;
        sub_820F71B0(ctx, base);  // TrackPosition::CrossSection
        if (Low(ctx.r3) == 1) goto found;
    }
    // Around each link's entry slice, then over the whole linked section.
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + kSection));
    SectionAt(ctx, base, ctx.r31, ctx.r11);
    ctx.r28 = ctx.r11;
    for (ctx.r25 = 0; Low(ctx.r25) < 6; ctx.r25 = ctx.r25 + 1) {
        ctx.r24 = ctx.r28 + kLinks + Low(ctx.r25) * kLinkSize;
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r24 + kLinkFrom));
        if (S32(ctx.r11) == -1) continue;
        ctx.r7 = SignHalf(PPC_LOAD_U16(ctx.r24 + kLinkSection));
        ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r24 + kLinkSlice));
        if (!CellInMesh(ctx, base, ctx.r31, ctx.r7, ctx.r6)) continue;
        SectionAt(ctx, base, ctx.r31, ctx.r7);
        ctx.r3 = ctx.r11;
        ctx.r4 = ctx.r6;
        ctx.r5 = ctx.r29;
        ctx.lr = 0x820F8290;
        sub_820F6BE8(ctx, base);  // TrackMesh::FindSlice
        if (S32(ctx.r3) == -1) {
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r24 + kLinkSection));
            SectionAt(ctx, base, ctx.r31, ctx.r11);
            ctx.r3 = ctx.r11;
            ctx.r4 = ~0ull;
            ctx.r5 = ctx.r29;
            ctx.lr = 0x820F82B4;
            sub_820F6BE8(ctx, base);  // TrackMesh::FindSlice
        }
        if (S32(ctx.r3) != -1) {
            ctx.r11 = PPC_LOAD_U16(ctx.r24 + kLinkSection);
            PPC_STORE_U16(ctx.r30 + kSection, ctx.r11);
            PPC_STORE_U16(ctx.r30 + kSlice, ctx.r3);
            break;
        }
    }
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + kSlice));
    if (S32(ctx.r11) == -1) {
        ctx.r11 = ~0ull;
        PPC_STORE_U32(ctx.r1 + kStatus, ctx.r11);
        ctx.r5 = ctx.r31;
        ctx.r4 = ctx.r29;
        ctx.r3 = ctx.r30;
        ctx.lr = 0x820F82F8;
        sub_820F7EE8(ctx, base);  // TrackPosition::SearchLinked
        if (Low(ctx.r3) == 1) {
            ctx.r3 = ~0ull;
            Close(ctx, base, kFindCellFrame, 8);
            return;
        }
        ctx.r11 = ~1ull;
        PPC_STORE_U32(ctx.r1 + kStatus, ctx.r11);
        ctx.r5 = ctx.r31;
        ctx.r4 = ctx.r29;
        ctx.r3 = ctx.r30;
        ctx.lr = 0x820F8320;
        sub_820F7E30(ctx, base);  // TrackPosition::SearchAll
        if (Low(ctx.r3) == 1) {
            ctx.r3 = ~1ull;
            Close(ctx, base, kFindCellFrame, 8);
            return;
        }
        PPC_STORE_U16(ctx.r30 + kSlice, ctx.r27);
        ctx.r11 = ~2ull;
        PPC_STORE_U32(ctx.r1 + kStatus, ctx.r11);
        ctx.r3 = ~2ull;
        Close(ctx, base, kFindCellFrame, 8);
        return;
    }
found:
    ctx.r3 = 0;
    Close(ctx, base, kFindCellFrame, 8);
}

// sub_820F8470 TrackPosition::Update(r3 position): the cell, the ground
// under the lifted point (the lift undone without ground), the surface
// flags from the ground's kind and the slice's kind, then the route
// position followed from its copy at +80.
PPC_FUNC_IMPL(__imp__sub_820F8470) {
    EnterScalar(ctx);
    Open(ctx, base, kUpdateFrame, 1, 1);
    ctx.r31 = ctx.r3;
    // qel-fix: the title reads the mesh and the route whatever their states;
    // unless both files are relocated the update does nothing.
    if (!track_collision::CourseFilesReady(base)) {
        track_collision::WarnCourseFilesNotReady(base, "TrackPosition::Update");
        Close(ctx, base, kUpdateFrame, 1, 1);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kRoute);
    PPC_STORE_U32(ctx.r1 + kRouteCopy, ctx.r11);
    ctx.r5 = ctx.r31 + kPoint;
    ctx.r4 = ctx.r31;
    ctx.r3 = kCourseHigh + kMeshRecord;
    ctx.lr = 0x820F84A4;
    sub_820F8090(ctx, base);  // TrackPosition::FindCell
    ctx.r11 = kConstantsHigh;
    ctx.f31 = Lfs(base, ctx.r31 + kPoint + 4);
    ctx.f0 = Lfs(base, ctx.r11 + kPointLift);
    ctx.f0 = Fadds(ctx.f31, ctx.f0);
    Stfs(base, ctx.r31 + kPoint + 4, ctx.f0);
    ctx.r7 = ctx.r31 + kNormal;
    ctx.r6 = ctx.r31 + kColour;
    ctx.r5 = ctx.r31;
    ctx.r4 = ctx.r31 + kPoint;
    ctx.r3 = kCourseHigh + kMeshRecord;
    ctx.lr = 0x820F84D8;
    sub_820F7AA0(ctx, base);  // TrackMesh::GroundHeight
    if (S32(ctx.r3) < 0) Stfs(base, ctx.r31 + kPoint + 4, ctx.f31);
    ctx.r11 = Rlwinm(ctx.r3, 0, 28, 26);  // rlwinm r11,r3,0,28,26: the kind, bit 4 cleared
    ctx.r10 = Low(ctx.r11) == 4 ? 1 : 0;
    PPC_STORE_U16(ctx.r31 + kSurfaceFlags, ctx.r10);
    ctx.r4 = ctx.r31;
    ctx.r3 = kCourseHigh + kMeshRecord;
    ctx.lr = 0x820F8500;
    sub_820F6A08(ctx, base);  // TrackMesh::SliceKind
    ctx.r11 = Low(ctx.r3);
    ctx.r9 = 0;
    if (Low(ctx.r11) == 30) ctx.r9 = 2;
    if (Low(ctx.r11) == 31) ctx.r9 = 4;
    if (Low(ctx.r11) == 32) ctx.r9 = 8;
    if (Low(ctx.r9) != 0) {
        ctx.r10 = PPC_LOAD_U16(ctx.r31 + kSurfaceFlags);
        ctx.r10 = ctx.r10 | ctx.r9;
        PPC_STORE_U16(ctx.r31 + kSurfaceFlags, ctx.r10);
    }
    ctx.r6 = ctx.r1 + kRouteCopy;
    ctx.r5 = ctx.r31 + kPoint;
    ctx.r4 = ctx.r31 + kRoute;
    ctx.r3 = kCourseHigh + kRouteRecord;
    ctx.lr = 0x820F8568;
    sub_820FB680(ctx, base);  // TrackRoute::Follow
    Close(ctx, base, kUpdateFrame, 1, 1);
}

// sub_820F8578 TrackPosition::Init(r3 position, its route set): the point
// from the route position, the cell from its route slice, the ground kind
// and the flags cleared, then Update.
PPC_FUNC_IMPL(__imp__sub_820F8578) {
    EnterScalar(ctx);
    Open(ctx, base, kInitFrame, 1);
    ctx.r31 = ctx.r3;
    // qel-fix: as in Update, nothing unless both files are relocated.
    if (!track_collision::CourseFilesReady(base)) {
        track_collision::WarnCourseFilesNotReady(base, "TrackPosition::Init");
        Close(ctx, base, kInitFrame, 1);
        return;
    }
    ctx.r5 = ctx.r31 + kRoute;
    ctx.r4 = ctx.r31 + kPoint;
    ctx.r3 = kCourseHigh + kRouteRecord;
    ctx.lr = 0x820F85A0;
    sub_820FA860(ctx, base);  // TrackRoute::Point
    ctx.r11 = kCourseHigh + kRouteRecord;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 0);                    // the route file
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r31 + kRoute + 0));  // its section
    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r31 + kRoute + 2));   // and offset
    // qel-fix: the title copies the cell from the route slice of a route
    // position nobody normalised (any section and offset index the tables);
    // a position outside the route gives the cell -1, searched from scratch.
    bool normal = false;
    if (S32(ctx.r10) >= 0) {
        ctx.r8 = PPC_LOAD_U32(ctx.r11 + 0);  // section_count
        if (S32(ctx.r10) < S32(ctx.r8)) {
            ctx.r8 = PPC_LOAD_U32(ctx.r11 + kRouteSections);
            ctx.r7 = Rlwinm(ctx.r10, 2, 0, 29);
            ctx.r8 = PPC_LOAD_U32(ctx.r8 + ctx.r7);  // the route section
            ctx.r7 = SignHalf(PPC_LOAD_U16(ctx.r8 + 0));
            normal = S32(ctx.r9) >= 0 && S32(ctx.r9) < S32(ctx.r7);
        }
    }
    if (normal) {
        ctx.r9 = static_cast<uint64_t>(static_cast<int64_t>(S32(ctx.r9)) * kRouteSliceSize);  // mulli
        ctx.r8 = ctx.r8 + ctx.r9;
        ctx.r7 = PPC_LOAD_U16(ctx.r8 + kRouteSlices + kMeshSection);
        ctx.r6 = PPC_LOAD_U16(ctx.r8 + kRouteSlices + kMeshSlice);
        PPC_STORE_U16(ctx.r31 + kSection, ctx.r7);
        PPC_STORE_U16(ctx.r31 + kSlice, ctx.r6);
    } else {
        ctx.r7 = ~0ull;
        PPC_STORE_U16(ctx.r31 + kSection, ctx.r7);
        PPC_STORE_U16(ctx.r31 + kSlice, ctx.r7);
    }
    ctx.r11 = 0;
    PPC_STORE_U16(ctx.r31 + kGroundKind, ctx.r11);
    PPC_STORE_U16(ctx.r31 + kSurfaceFlags, ctx.r11);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820F8600;
    sub_820F8470(ctx, base);  // TrackPosition::Update
    Close(ctx, base, kInitFrame, 1);
}
