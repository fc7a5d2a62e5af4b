// Translated function: the ground under a point (sub_820F7AA0). The polygon
// search from the point's cell, the height of the polygon's plane or of a
// bent quad, the window test, then the colour and the normal. Scalar
// floating-point code: it clears the flush bits on entry; the normalisations
// set them for their vector steps only.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "vector_normalize.h"

using namespace ppc_ops;

// The polygon search and the one-slice polygon test.
PPC_FUNC(sub_820F7818);
PPC_FUNC(sub_820F72F8);

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }

// Words of the constant page at 0x82000000.
constexpr int32_t kLift = 10760;         // 0x82002A08, added to every height
constexpr int32_t kWindow = 10764;       // 0x82002A0C, the vertical window
constexpr int32_t kLowering = 12208;     // 0x82002FB0, a lone kind-4 polygon's lowering
constexpr int32_t kSliceOffsets = 26636; // 0x8200680C, four signed words

// The frame (240 bytes, r22..r31 saved at its top): the section and the
// polygon the search found, the polygon's normal.
constexpr uint32_t kFrame = 240;
constexpr uint32_t kSection = 80, kPolygon = 84, kNormal = 96;

// A section's header and a polygon's fields.
constexpr int32_t kSectionVertices = 64, kSectionColours = 68, kSectionPolygons = 76;
constexpr uint32_t kPolygonSize = 12, kVertexSize = 12;

// r3 = the one-slice test of slice r4 of the section (frame +80) with the
// skip flag set.
void SkippingTest(PPCContext& ctx, uint8_t* base, uint64_t slice, uint32_t return_address) {
    ctx.r6 = 1;
    ctx.r5 = ctx.r30;
    ctx.r4 = slice;
    ctx.r3 = PPC_LOAD_U32(ctx.r1 + kSection);
    ctx.lr = return_address;
    sub_820F72F8(ctx, base);  // TrackMesh::TriangleInSlice
}

}  // namespace

// sub_820F7AA0 TrackMesh::GroundHeight(r3 mesh, r4 point, r5 cell, r6 colour
// or 0, r7 normal or 0): r3 -1 without a polygon under the point, -2 outside
// the vertical window, else the polygon's kind class (the kind below 9, 4 for
// 20, 0 for the others); the point's y moved onto the surface.
PPC_FUNC_IMPL(__imp__sub_820F7AA0) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, 10);
    ctx.r31 = ctx.r3;  // the mesh record
    ctx.r30 = ctx.r4;  // the point
    ctx.r29 = ctx.r5;  // the cell
    ctx.r28 = ctx.r6;  // the colour
    ctx.r27 = ctx.r7;  // the normal
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 + kNormal + 12, ctx.r10);
    ctx.r8 = 0;
    PPC_STORE_U32(ctx.r1 + kSection, ctx.r8);
    PPC_STORE_U32(ctx.r1 + kPolygon, ctx.r8);
    if (Low(ctx.r28) != 0) {
        PPC_STORE_U32(ctx.r28 + 0, ctx.r9);
        PPC_STORE_U32(ctx.r28 + 4, ctx.r9);
        PPC_STORE_U32(ctx.r28 + 8, ctx.r9);
        PPC_STORE_U32(ctx.r28 + 12, ctx.r10);
    }
    if (Low(ctx.r27) != 0) {
        PPC_STORE_U32(ctx.r27 + 0, ctx.r9);
        PPC_STORE_U32(ctx.r27 + 4, ctx.r10);
        PPC_STORE_U32(ctx.r27 + 8, ctx.r9);
        PPC_STORE_U32(ctx.r27 + 12, ctx.r10);
    }

    ctx.r7 = ctx.r29;
    ctx.r6 = ctx.r30;
    ctx.r5 = Low(ctx.r1 + kPolygon);
    ctx.r4 = Low(ctx.r1 + kSection);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820F7B38;
    sub_820F7818(ctx, base);  // TrackMesh::FindTriangle
    if (Signed(ctx.r3) == -1) {
        ctx.r3 = ~0ull;
        guest_frames::Close(ctx, base, kFrame, 10);
        return;
    }
    ctx.r25 = ctx.r3;  // the slice
    ctx.r24 = PPC_LOAD_U32(ctx.r1 + kPolygon);
    ctx.r11 = PPC_LOAD_U8(ctx.r24 + 9);
    if (Low(ctx.r11) < 9)
        ctx.r26 = ctx.r11;
    else
        ctx.r26 = Low(ctx.r11) == 20 ? 4 : 0;

    // Kinds 4 and 20: another polygon under the point, in the slice or at the
    // slice offsets, that is neither.
    ctx.r22 = 0;
    if (Low(ctx.r26) == 4) {
        SkippingTest(ctx, base, ctx.r25, 0x820F7BA0);
        for (ctx.r23 = 0; Signed(ctx.r3) == -1 && Low(ctx.r23) < 4; ctx.r23 = ctx.r23 + 1) {
            ctx.r11 = kConstantsHigh;
            ctx.r11 = PPC_LOAD_U32(ctx.r11 + kSliceOffsets + 4 * Low(ctx.r23));
            ctx.r4 = static_cast<int64_t>(static_cast<int32_t>(Low(ctx.r25) + Low(ctx.r11)));  // add, in 32 bits
            ctx.r10 = PPC_LOAD_U32(ctx.r1 + kSection);
            ctx.r10 = static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(ctx.r10 + 0)));
            if (Signed(ctx.r4) < 0 || Signed(ctx.r4) >= Signed(ctx.r10)) {
                ctx.r3 = ~0ull;
                continue;
            }
            SkippingTest(ctx, base, ctx.r4, 0x820F7BE8);
        }
        if (Signed(ctx.r3) != -1) {
            ctx.r11 = PPC_LOAD_U32(ctx.r1 + kSection);
            ctx.r10 = PPC_LOAD_U32(ctx.r11 + kSectionPolygons);
            ctx.r9 = Low(ctx.r3) * kPolygonSize;
            ctx.r24 = Low(ctx.r11 + ctx.r10 + ctx.r9);
            ctx.r22 = 1;
        }
    }

    ctx.r11 = PPC_LOAD_U16(ctx.r24 + 6);
    ctx.r10 = PPC_LOAD_U16(ctx.r24 + 10);
    if (Low(ctx.r11) == 0xFFFFu || (ctx.r10 & 1) == 0) {
        ctx.r8 = 2;
        ctx.r7 = 1;
        ctx.r6 = 0;
        ctx.r5 = ctx.r24;
        ctx.r4 = PPC_LOAD_U32(ctx.r1 + kSection);
        ctx.r3 = Low(ctx.r1 + kNormal);
        ctx.lr = 0x820F7C4C;
        sub_820F7468(ctx, base);  // TrackMesh::TriangleNormal
        ctx.r11 = PPC_LOAD_U32(ctx.r1 + kSection);
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kSectionVertices);
        ctx.r9 = PPC_LOAD_U16(ctx.r24 + 0);
        ctx.r9 = ctx.r9 * kVertexSize;
        ctx.r10 = Low(ctx.r11 + ctx.r10 + ctx.r9);  // V0
        ctx.r11 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r11 + kOne);
        ctx.f13 = Lfs(base, ctx.r1 + kNormal + 4);
        ctx.f0 = Fdivs(ctx.f0, ctx.f13);            // inv = one / n.y
        ctx.f13 = Lfs(base, ctx.r10 + 8);
        ctx.f12 = Lfs(base, ctx.r30 + 8);
        ctx.f13 = Fsubs(ctx.f13, ctx.f12);          // V0.z - p.z
        ctx.f12 = Lfs(base, ctx.r10 + 0);
        ctx.f11 = Lfs(base, ctx.r30 + 0);
        ctx.f12 = Fsubs(ctx.f12, ctx.f11);          // V0.x - p.x
        ctx.f11 = Lfs(base, ctx.r1 + kNormal + 8);
        ctx.f11 = Fmuls(ctx.f11, ctx.f0);           // n.z * inv
        ctx.f10 = Lfs(base, ctx.r1 + kNormal + 0);
        ctx.f10 = Fmuls(ctx.f10, ctx.f0);           // n.x * inv
        ctx.f10 = Fmuls(ctx.f10, ctx.f12);
        ctx.f0 = Fmadds(ctx.f13, ctx.f11, ctx.f10);
        ctx.f13 = Lfs(base, ctx.r10 + 4);
        ctx.f1 = Fadds(ctx.f0, ctx.f13);
    } else {
        ctx.r6 = ctx.r30;
        ctx.r5 = ctx.r24;
        ctx.r4 = PPC_LOAD_U32(ctx.r1 + kSection);
        ctx.r3 = Low(ctx.r1 + kNormal);
        ctx.lr = 0x820F7CA8;
        sub_820F7590(ctx, base);  // TrackMesh::QuadHeight
    }
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kLift);
    ctx.f1 = Fadds(ctx.f0, ctx.f1);
    if (Low(ctx.r26) == 4 && Low(ctx.r22) == 0) {
        ctx.f0 = Lfs(base, ctx.r11 + kLowering);
        ctx.f1 = Fsubs(ctx.f1, ctx.f0);
    }
    ctx.f0 = Lfs(base, ctx.r30 + 4);
    ctx.f0 = Fsubs(ctx.f0, ctx.f1);
    ctx.f0 = Fabs(ctx.f0);
    ctx.f13 = Lfs(base, ctx.r11 + kWindow);
    if (!(ctx.f13 > ctx.f0)) {
        ctx.r3 = static_cast<uint64_t>(-2ll);
        guest_frames::Close(ctx, base, kFrame, 10);
        return;
    }
    Stfs(base, ctx.r30 + 4, ctx.f1);

    if (Low(ctx.r28) != 0) {
        ctx.r11 = PPC_LOAD_U32(ctx.r1 + kSection);
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kSectionColours);
        ctx.r7 = Low(ctx.r11 + ctx.r10);
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kSectionVertices);
        ctx.r6 = Low(ctx.r11 + ctx.r10);
        ctx.r5 = ctx.r24;
        ctx.r4 = ctx.r30;
        ctx.r3 = ctx.r28;
        ctx.lr = 0x820F7D1C;
        sub_820F6E18(ctx, base);  // TrackMesh::ColorAt
    }
    if (Low(ctx.r27) != 0) {
        ctx.r11 = kConstantsHigh;
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kOne);
        PPC_STORE_U32(ctx.r1 + kNormal + 12, ctx.r11);
        NormalizeVectorAt(ctx, base, ctx.r1 + kNormal, ctx.r27);
    }
    ctx.r3 = ctx.r26;
    guest_frames::Close(ctx, base, kFrame, 10);
}
