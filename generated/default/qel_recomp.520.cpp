// Translated functions: the ground polygon search. TriangleInSlice walks a
// mesh slice's polygons for the first whose outline holds the point in the
// x-z plane; FindTriangle tries the point's cell, its neighbours in the
// section and the slices its links lead to.
#include "qel_pch.h"

#include "guest_frames.h"
#include "outline_edge.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;
using guest_frames::Close;
using guest_frames::Open;

namespace {

constexpr int32_t kEdgeTolerance = 0x29D8;  // 0x820029D8
constexpr int32_t kSliceOffsets = 0x680C;   // 0x8200680C: four signed words

inline uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
inline int32_t Signed(uint64_t reg) { return static_cast<int32_t>(reg); }
inline uint64_t Extsh(uint64_t reg) { return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(reg))); }

// mulli r9,r9,12; add r9,r9,r7: vertex r9 of the section's vertex array (r7).
inline uint64_t VertexAt(PPCContext& ctx, uint64_t index) { return Mulli(index, 12) + ctx.r7; }

}  // namespace

// sub_820F72F8 TrackMesh::TriangleInSlice(r3 section, r4 slice, r5 point, r6
// skip): r3 = the index of the slice's first polygon whose outline holds the
// point, -1 when none does; with r6 not 0, kinds 4 and 20 are passed over.
PPC_FUNC_IMPL(__imp__sub_820F72F8) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 72);  // the slices
    ctx.r10 = Mulli(ctx.r4, 28);
    ctx.r11 = ctx.r11 + ctx.r3;
    ctx.r11 = ctx.r11 + ctx.r10;
    ctx.r10 = PPC_LOAD_U16(ctx.r11 + 0);  // polygon_count
    if (Low(ctx.r10) == 0) {
        ctx.r3 = ~0ull;
        return;
    }
    ctx.r4 = PPC_LOAD_U16(ctx.r11 + 2);  // first_polygon: i
    ctx.r10 = ctx.r4 + ctx.r10;          // the end
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 64);
    ctx.r7 = ctx.r11 + ctx.r3;  // the vertices
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 76);
    ctx.r3 = ctx.r11 + ctx.r3;  // the polygons
    ctx.f13 = Lfs(base, ctx.r5 + 0);
    ctx.f12 = Lfs(base, ctx.r5 + 8);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kEdgeTolerance);
    do {
        ctx.r11 = Mulli(ctx.r4, 12);
        ctx.r11 = ctx.r11 + ctx.r3;  // polygon i
        if (Low(ctx.r6) != 0) {
            ctx.r9 = PPC_LOAD_U8(ctx.r11 + 9);  // its kind
            if (Low(ctx.r9) == 4) goto next;
            if (Low(ctx.r9) == 20) goto next;
        }
        ctx.r12 = VertexAt(ctx, PPC_LOAD_U16(ctx.r11 + 0));  // V0
        ctx.r9 = ctx.r12;
        ctx.r8 = VertexAt(ctx, PPC_LOAD_U16(ctx.r11 + 2));
        if (outline_edge::Outside(ctx, base, 8)) goto next;  // V0 to V1
        ctx.r9 = ctx.r8;
        ctx.r8 = VertexAt(ctx, PPC_LOAD_U16(ctx.r11 + 4));
        if (outline_edge::Outside(ctx, base, 8)) goto next;  // V1 to V2
        ctx.r9 = ctx.r8;
        ctx.r8 = PPC_LOAD_U16(ctx.r11 + 6);
        if (Low(ctx.r8) != 0xFFFF) {
            ctx.r8 = VertexAt(ctx, ctx.r8);
            if (outline_edge::Outside(ctx, base, 8)) goto next;  // V2 to V3
            ctx.r9 = ctx.r8;
        }
        ctx.r8 = ctx.r12;
        if (outline_edge::Outside(ctx, base, 8)) goto next;  // back to V0
        ctx.r3 = ctx.r4;
        return;
    next:
        ctx.r4 = ctx.r4 + 1;
    } while (Low(ctx.r4) < Low(ctx.r10));
    ctx.r3 = ~0ull;
}

namespace {

// r31 the section word's address, r30 the polygon word's, r29 the point,
// r28 and r27 the cell's section and slice, r26 the cell's section S, r25
// the mesh file, r24 the link, r23 the link count down, r22 the offsets'
// address, r21 and r20 the section and slice under test, r19 the slice the
// offsets are added to, r18 a link's from_slice.

// The polygon test of slice r20 of section r21: true with r3 the polygon.
inline bool TrySlice(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = ctx.r21;
    ctx.r4 = ctx.r20;
    ctx.r5 = ctx.r29;
    ctx.r6 = 0;
    ctx.lr = return_address;
    sub_820F72F8(ctx, base);
    return Signed(ctx.r3) != -1;
}

// qel-fix: the title follows a cell as it finds it (a link that leaves at
// the cell's slice with no test at all, one that leaves near it with only
// the test that its section is not negative), so a cell beyond the file's
// counts reads the section table and slice array out of bounds. A cell
// counts only when 0 <= section < the file's count and 0 <= slice < that
// section's count: true when it does, with r9 the section. Section in r11,
// slice in r10. A link whose cell does not count (the load logged it as
// taken as no link) is followed by neither pass, its entry slice's
// neighbours included.
inline bool CellCounts(PPCContext& ctx, uint8_t* base) {
    if (Signed(ctx.r11) < 0) return false;
    ctx.r9 = PPC_LOAD_U32(ctx.r25 + 0);  // section_count
    if (Signed(ctx.r11) >= Signed(ctx.r9)) return false;  // the s32 count, signed
    ctx.r9 = PPC_LOAD_U32(ctx.r25 + 4);
    ctx.r8 = Mulli(ctx.r11, 4);
    ctx.r9 = PPC_LOAD_U32(ctx.r9 + ctx.r8);  // the section
    if (Signed(ctx.r10) < 0) return false;
    ctx.r8 = Extsh(PPC_LOAD_U16(ctx.r9 + 0));
    return Signed(ctx.r10) < Signed(ctx.r8);
}

// The four offsets' slices of section r21 around slice r19, each when it
// lies in the section: true when one holds a polygon.
inline bool TryOffsets(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r22 = kConstantsHigh + kSliceOffsets;
    for (int k = 0; k < 4; ++k) {
        ctx.r11 = PPC_LOAD_U32(ctx.r22 + 4 * k);
        ctx.r11 = ctx.r19 + ctx.r11;
        ctx.r20 = Extsh(ctx.r11);  // s as a signed 16-bit value
        if (Signed(ctx.r20) < 0) continue;
        ctx.r10 = Extsh(PPC_LOAD_U16(ctx.r21 + 0));  // slice_count
        if (Signed(ctx.r20) >= Signed(ctx.r10)) continue;
        if (TrySlice(ctx, base, return_address)) return true;
    }
    return false;
}

}  // namespace

// sub_820F7818 TrackMesh::FindTriangle(r3 mesh record, r4 section word, r5
// polygon word, r6 point, r7 cell): r3 = the slice at which a polygon holds
// the point, -1 when none does. The section searched goes to the word at r4
// (the cell's section once the cell counts); the polygon found to r5.
PPC_FUNC_IMPL(__imp__sub_820F7818) {
    EnterScalar(ctx);
    Open(ctx, base, 176, 14);
    ctx.r31 = ctx.r4;
    ctx.r30 = ctx.r5;
    ctx.r29 = ctx.r6;
    ctx.r28 = Extsh(PPC_LOAD_U16(ctx.r7 + 0));
    ctx.r27 = Extsh(PPC_LOAD_U16(ctx.r7 + 2));
    ctx.r25 = PPC_LOAD_U32(ctx.r3 + 4);  // the mesh file
    if (Signed(ctx.r28) == -1 || Signed(ctx.r27) == -1) goto none;
    ctx.r11 = ctx.r28;
    ctx.r10 = ctx.r27;
    if (!CellCounts(ctx, base)) goto none;  // qel-fix: see CellCounts
    ctx.r26 = ctx.r9;
    PPC_STORE_U32(ctx.r31 + 0, ctx.r26);

    // The cell's own slice, then its neighbours in the section.
    ctx.r21 = ctx.r26;
    ctx.r20 = ctx.r27;
    if (TrySlice(ctx, base, 0x820F7880)) goto found;
    ctx.r19 = ctx.r27;
    if (TryOffsets(ctx, base, 0x820F78D0)) goto found;

    // The links that leave at the cell's slice, at the slice they enter.
    ctx.r24 = ctx.r26 + 4;
    for (ctx.r23 = 6; Low(ctx.r23) != 0; ctx.r23 = ctx.r23 - 1, ctx.r24 = ctx.r24 + 6) {
        ctx.r11 = Extsh(PPC_LOAD_U16(ctx.r24 + 0));  // from_slice
        if (Signed(ctx.r11) == -1) continue;
        if (Signed(ctx.r11) != Signed(ctx.r27)) continue;
        ctx.r11 = Extsh(PPC_LOAD_U16(ctx.r24 + 2));
        ctx.r10 = Extsh(PPC_LOAD_U16(ctx.r24 + 4));
        if (!CellCounts(ctx, base)) continue;  // qel-fix: see CellCounts
        ctx.r21 = ctx.r9;
        ctx.r20 = ctx.r10;
        if (TrySlice(ctx, base, 0x820F7950)) goto found;
    }

    // The links that leave within two slices of the cell's: their entry
    // slice (unless tried above) and its neighbours.
    ctx.r24 = ctx.r26 + 4;
    for (ctx.r23 = 6; Low(ctx.r23) != 0; ctx.r23 = ctx.r23 - 1, ctx.r24 = ctx.r24 + 6) {
        ctx.r18 = Extsh(PPC_LOAD_U16(ctx.r24 + 0));  // from_slice
        if (Signed(ctx.r18) == -1) continue;
        ctx.r11 = ctx.r18 - ctx.r27;
        if (Signed(ctx.r11) > 2 || Signed(ctx.r11) < -2) continue;
        ctx.r11 = Extsh(PPC_LOAD_U16(ctx.r24 + 2));
        if (Signed(ctx.r11) < 0) continue;
        ctx.r19 = Extsh(PPC_LOAD_U16(ctx.r24 + 4));
        // qel-fix: a link whose cell lies outside the mesh (a section past
        // the file's count, or a slice outside its section) is no link, as
        // the load reported it: neither its entry slice nor that slice's
        // neighbours are searched.
        ctx.r10 = ctx.r19;
        if (!CellCounts(ctx, base)) continue;
        ctx.r21 = ctx.r9;  // T
        if (Signed(ctx.r18) != Signed(ctx.r27)) {
            ctx.r20 = ctx.r19;
            if (TrySlice(ctx, base, 0x820F7A18)) goto found;
        }
        if (TryOffsets(ctx, base, 0x820F7A70)) goto found;
    }

none:
    ctx.r3 = ~0ull;
    Close(ctx, base, 176, 14);
    return;

found:
    PPC_STORE_U32(ctx.r31 + 0, ctx.r21);
    ctx.r11 = PPC_LOAD_U32(ctx.r21 + 76);
    ctx.r11 = ctx.r11 + ctx.r21;
    ctx.r10 = Mulli(ctx.r3, 12);
    ctx.r11 = ctx.r11 + ctx.r10;
    PPC_STORE_U32(ctx.r30 + 0, ctx.r11);
    ctx.r3 = ctx.r20;
    Close(ctx, base, 176, 14);
}
