// Translated functions: the mesh slice tests. SliceContains asks whether a
// point lies within a slice's height band, near its corners' centroid and
// inside its outline; FindSlice walks a window of a section's slices (or all
// of them) for the first that holds the point; NearestSlice looks for the
// slice whose centroid lies nearest, ending at one that holds the point.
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

constexpr int32_t kHeightTolerance = 0x1BDC;    // 0x82001BDC
constexpr int32_t kEdgeTolerance = 0x29D8;      // 0x820029D8
constexpr int32_t kCentroidAxisLimit = 0x2A28;  // 0x82002A28
constexpr int32_t kCentroidLimit = 0x681C;      // 0x8200681C

inline uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
inline int32_t Signed(uint64_t reg) { return static_cast<int32_t>(reg); }
inline uint64_t Extsh(uint64_t reg) { return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(reg))); }
inline uint64_t Extsw(uint64_t reg) { return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(reg))); }

// The height band of slice r3 for the point's y in f12 (r11 the constants'
// page): true when f12 > height + tolerance or height - tolerance > f12.
inline bool OutsideBand(PPCContext& ctx, uint8_t* base) {
    ctx.f0 = Lfs(base, ctx.r3 + 20);  // height
    ctx.f13 = Lfs(base, ctx.r11 + kHeightTolerance);
    ctx.f11 = Fadds(ctx.f0, ctx.f13);
    Fcmpu(ctx.cr6, ctx.f12, ctx.f11);
    if (ctx.cr6.gt) return true;
    ctx.f11 = Fsubs(ctx.f0, ctx.f13);
    Fcmpu(ctx.cr6, ctx.f11, ctx.f12);
    return ctx.cr6.gt;
}

// Slice r3's corner count into r7 and the sums of its corners (points r4)
// into f11 (x) and f10 (z), from the title's zero; then the weight 1/n into
// f9, the count converted through the stack word at `word`.
inline void SumCorners(PPCContext& ctx, uint8_t* base, uint64_t word) {
    ctx.r10 = PPC_LOAD_U16(ctx.r3 + 18);  // corners[3]
    ctx.r7 = Low(ctx.r10) == 0xFFFF ? 3 : 4;
    ctx.f11 = Lfs(base, ctx.r11 + kZero);
    ctx.f10 = ctx.f11;
    ctx.r10 = ctx.r3 + 12;
    for (ctx.r9 = ctx.r7; Low(ctx.r9) != 0; ctx.r9 = ctx.r9 - 1, ctx.r10 = ctx.r10 + 2) {
        ctx.r8 = PPC_LOAD_U16(ctx.r10 + 0);
        ctx.r8 = (ctx.r8 << 3) + ctx.r4;
        ctx.f9 = Lfs(base, ctx.r8 + 0);
        ctx.f8 = Lfs(base, ctx.r8 + 4);
        ctx.f11 = Fadds(ctx.f11, ctx.f9);
        ctx.f10 = Fadds(ctx.f10, ctx.f8);
    }
    PPC_STORE_U64(word, ctx.r7);  // std r7; lfd f9; fcfid f9,f9; frsp f9,f9
    ctx.f9 = Lfd(base, word);
    ctx.f9 = Fcfid(ctx.f9);
    ctx.f9 = Frsp(ctx.f9);
    ctx.f8 = Lfs(base, ctx.r11 + kOne);
    ctx.f9 = Fdivs(ctx.f8, ctx.f9);
}

}  // namespace

// sub_820F6A38 TrackMesh::SliceContains(r3 slice, r4 the section's points,
// r5 point): r3 = 1 when the point lies inside the slice, else 0. A leaf: the
// corner count's conversion goes through the word below r1.
PPC_FUNC_IMPL(__imp__sub_820F6A38) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f12 = Lfs(base, ctx.r5 + 4);
    if (OutsideBand(ctx, base)) goto outside;
    SumCorners(ctx, base, ctx.r1 - 16);
    // The centroid's offset from the point, the product fused.
    ctx.f8 = Lfs(base, ctx.r5 + 0);
    ctx.f7 = Lfs(base, ctx.r5 + 8);
    ctx.f6 = Fmsubs(ctx.f9, ctx.f11, ctx.f8);
    ctx.f5 = Fmsubs(ctx.f9, ctx.f10, ctx.f7);
    ctx.f4 = Lfs(base, ctx.r11 + kCentroidAxisLimit);
    ctx.f3 = Fabs(ctx.f6);
    Fcmpu(ctx.cr6, ctx.f3, ctx.f4);
    if (ctx.cr6.gt) goto outside;
    ctx.f3 = Fabs(ctx.f5);
    Fcmpu(ctx.cr6, ctx.f3, ctx.f4);
    if (ctx.cr6.gt) goto outside;
    ctx.f3 = Fmuls(ctx.f6, ctx.f6);
    ctx.f3 = Fmadds(ctx.f5, ctx.f5, ctx.f3);
    ctx.f4 = Lfs(base, ctx.r11 + kCentroidLimit);
    Fcmpu(ctx.cr6, ctx.f3, ctx.f4);
    if (ctx.cr6.gt) goto outside;
    // The outline's edges, corner 0 to 1 first, the last back to corner 0.
    ctx.f13 = ctx.f8;
    ctx.f12 = ctx.f7;
    ctx.f0 = Lfs(base, ctx.r11 + kEdgeTolerance);
    ctx.r10 = ctx.r3 + 12;
    ctx.r9 = PPC_LOAD_U16(ctx.r10 + 0);
    ctx.r6 = (ctx.r9 << 3) + ctx.r4;  // corner 0
    ctx.r9 = ctx.r6;
    for (ctx.r7 = ctx.r7 - 1; Low(ctx.r7) != 0; ctx.r7 = ctx.r7 - 1) {
        ctx.r10 = ctx.r10 + 2;
        ctx.r8 = PPC_LOAD_U16(ctx.r10 + 0);
        ctx.r8 = (ctx.r8 << 3) + ctx.r4;
        if (outline_edge::Outside(ctx, base, 4)) goto outside;
        ctx.r9 = ctx.r8;
    }
    ctx.r8 = ctx.r6;
    if (outline_edge::Outside(ctx, base, 4)) goto outside;
    ctx.r3 = 1;
    return;
outside:
    ctx.r3 = 0;
}

// sub_820F6BE8 TrackMesh::FindSlice(r3 section, r4 hint or -1, r5 point):
// r3 = the first slice of the window that holds the point, -1 when none.
PPC_FUNC_IMPL(__imp__sub_820F6BE8) {
    EnterScalar(ctx);
    Open(ctx, base, 128, 6);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r5;
    ctx.r29 = Extsh(PPC_LOAD_U16(ctx.r31 + 0));  // slice_count
    ctx.r28 = 0;
    ctx.r27 = ctx.r29;
    ctx.r4 = Extsw(ctx.r4);
    if (Signed(ctx.r4) != -1) {
        // Four slices below the hint and three above it, within the section.
        ctx.r11 = ctx.r4 - 4;
        if (static_cast<int64_t>(ctx.r11) > 0) ctx.r28 = ctx.r11;
        ctx.r11 = ctx.r4 + 4;
        if (static_cast<int64_t>(ctx.r11) < static_cast<int64_t>(ctx.r29)) ctx.r27 = ctx.r11;
    }
    ctx.r11 = PPC_LOAD_U16(ctx.r31 + 2);
    ctx.r26 = ctx.r11 + ctx.r31;  // the points
    for (; static_cast<int64_t>(ctx.r28) < static_cast<int64_t>(ctx.r27); ctx.r28 = ctx.r28 + 1) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 72);
        ctx.r10 = Mulli(ctx.r28, 28);
        ctx.r11 = ctx.r11 + ctx.r31;
        ctx.r3 = ctx.r11 + ctx.r10;
        ctx.r4 = ctx.r26;
        ctx.r5 = ctx.r30;
        ctx.lr = 0x820F6C60;
        sub_820F6A38(ctx, base);
        if (Low(ctx.r3) != 0) {
            ctx.r3 = ctx.r28;
            Close(ctx, base, 128, 6);
            return;
        }
    }
    ctx.r3 = ~0ull;
    Close(ctx, base, 128, 6);
}

// sub_820F6C88 TrackMesh::NearestSlice(r3 section, r4 point, r5 best): r3 =
// the slice whose centroid lies nearest the point, nearer than the f32 at r5,
// which follows each nearer slice; a slice that holds the point ends the
// walk with the title's zero at r5. -1 when none was nearer.
PPC_FUNC_IMPL(__imp__sub_820F6C88) {
    EnterScalar(ctx);
    Open(ctx, base, 160, 7, 1);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ~0ull;
    ctx.f31 = Lfs(base, ctx.r29 + 0);  // best
    ctx.r11 = Extsh(PPC_LOAD_U16(ctx.r31 + 0));
    if (Signed(ctx.r11) <= 0) {
        ctx.r3 = ~0ull;
        Close(ctx, base, 160, 7, 1);
        return;
    }
    ctx.r11 = PPC_LOAD_U16(ctx.r31 + 2);
    ctx.r26 = ctx.r11 + ctx.r31;  // the points
    for (ctx.r27 = 0;; ctx.r27 = ctx.r27 + 1) {
        ctx.r11 = Extsh(PPC_LOAD_U16(ctx.r31 + 0));  // read again before each slice
        if (Signed(ctx.r27) >= Signed(ctx.r11)) break;
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 72);
        ctx.r10 = Mulli(ctx.r27, 28);
        ctx.r11 = ctx.r11 + ctx.r31;
        ctx.r25 = ctx.r11 + ctx.r10;  // slice i
        ctx.r3 = ctx.r25;
        ctx.r4 = ctx.r26;
        ctx.r11 = kConstantsHigh;
        ctx.f12 = Lfs(base, ctx.r30 + 4);
        if (OutsideBand(ctx, base)) continue;
        SumCorners(ctx, base, ctx.r1 + 80);
        // The centroid rounded before the subtraction.
        ctx.f0 = Fmuls(ctx.f9, ctx.f11);
        ctx.f8 = Lfs(base, ctx.r30 + 0);
        ctx.f0 = Fsubs(ctx.f0, ctx.f8);
        ctx.f13 = Fmuls(ctx.f9, ctx.f10);
        ctx.f7 = Lfs(base, ctx.r30 + 8);
        ctx.f13 = Fsubs(ctx.f13, ctx.f7);
        ctx.f12 = Fmuls(ctx.f0, ctx.f0);
        ctx.f12 = Fmadds(ctx.f13, ctx.f13, ctx.f12);
        ctx.f11 = Lfs(base, ctx.r11 + kCentroidLimit);
        Fcmpu(ctx.cr6, ctx.f12, ctx.f11);
        if (ctx.cr6.gt) continue;
        Fcmpu(ctx.cr6, ctx.f31, ctx.f12);
        if (ctx.cr6.gt) {
            Stfs(base, ctx.r29 + 0, ctx.f12);
            ctx.f31 = ctx.f12;
            ctx.r28 = ctx.r27;
        }
        ctx.r3 = ctx.r25;
        ctx.r4 = ctx.r26;
        ctx.r5 = ctx.r30;
        ctx.lr = 0x820F6DCC;
        sub_820F6A38(ctx, base);
        if (Low(ctx.r3) == 1) {
            ctx.r11 = kConstantsHigh;
            ctx.f0 = Lfs(base, ctx.r11 + kZero);
            Stfs(base, ctx.r29 + 0, ctx.f0);
            ctx.r3 = ctx.r27;
            Close(ctx, base, 160, 7, 1);
            return;
        }
    }
    ctx.r3 = ctx.r28;
    Close(ctx, base, 160, 7, 1);
}
