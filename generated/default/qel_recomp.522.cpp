// Translated function: the height of a bent quad (sub_820F7590), the mean of
// the two triangles under the point, one for each of the quad's diagonals.
// Scalar floating-point code: it clears the flush bits on entry; the
// normalisations set them for their vector steps only.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "vector_normalize.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr int32_t kAverage = 7140;  // 0x82001BE4, averages the two triangles

// The frame (208 bytes, r28..r31 saved at its top): the two triangle
// normals, then the four corners' (V.x - p.x, V.z - p.z), 16 bytes apart.
constexpr uint32_t kFrame = 208;
constexpr uint32_t kFirstNormal = 80, kSecondNormal = 96, kCorners = 112;
constexpr int32_t kSectionVertices = 64;
constexpr uint32_t kVertexSize = 12;

// r10 = the vertex that corner `corner` of the polygon (r29) names, in the
// section's (r30) vertex array.
void CornerVertex(PPCContext& ctx, uint8_t* base, uint32_t corner) {
    ctx.r10 = PPC_LOAD_U32(ctx.r30 + kSectionVertices);
    ctx.r10 = Low(ctx.r30 + ctx.r10);
    ctx.r11 = PPC_LOAD_U16(ctx.r29 + 2 * corner);
    ctx.r11 = ctx.r11 * kVertexSize;
    ctx.r10 = Low(ctx.r10 + ctx.r11);
}

// f0 = fused(w[ax] * w[cz] - fl(w[p] * w[q])), w the frame's words at those
// offsets.
void Diagonal(PPCContext& ctx, uint8_t* base, uint32_t ax, uint32_t cz, uint32_t p, uint32_t q) {
    ctx.f13 = Lfs(base, ctx.r1 + p);
    ctx.f12 = Lfs(base, ctx.r1 + q);
    ctx.f0 = Fmuls(ctx.f13, ctx.f12);
    ctx.f13 = Lfs(base, ctx.r1 + ax);
    ctx.f12 = Lfs(base, ctx.r1 + cz);
    ctx.f0 = Fmsubs(ctx.f13, ctx.f12, ctx.f0);
}

// The second diagonal: (V3.x - p.x)*(V1.z - p.z) - ((V3.z - p.z)*(V1.x - p.x)).
void SecondDiagonal(PPCContext& ctx, uint8_t* base) {
    Diagonal(ctx, base, kCorners + 48, kCorners + 16 + 4, kCorners + 48 + 4, kCorners + 16);
}

// f1 = (n.z*(V.z - p.z) + n.x*(V.x - p.x)) / n.y + V.y for the normal at
// frame offset `normal` and corner `corner` (whose vertex is r10).
void PlaneHeight(PPCContext& ctx, uint8_t* base, uint32_t normal, uint32_t corner) {
    const uint32_t d = kCorners + 16 * corner;
    ctx.f13 = Lfs(base, ctx.r1 + normal + 0);
    ctx.f12 = Lfs(base, ctx.r1 + d + 0);
    ctx.f0 = Fmuls(ctx.f13, ctx.f12);
    ctx.f13 = Lfs(base, ctx.r1 + normal + 8);
    ctx.f12 = Lfs(base, ctx.r1 + d + 4);
    ctx.f0 = Fmadds(ctx.f13, ctx.f12, ctx.f0);
    ctx.f13 = Lfs(base, ctx.r1 + normal + 4);
    ctx.f0 = Fdivs(ctx.f0, ctx.f13);
    ctx.f13 = Lfs(base, ctx.r10 + 4);
    ctx.f1 = Fadds(ctx.f0, ctx.f13);
}

}  // namespace

// sub_820F7590 TrackMesh::QuadHeight(r3 normal, r4 section, r5 polygon, r6
// point): f1 the mean height of the quad's triangles (V0, V1, V2) or (V0, V2,
// V3) and (V1, V2, V3) or (V0, V1, V3) by the point's side of each diagonal;
// the normal at r3 their normals' mean, normalised (its w is the caller's).
PPC_FUNC_IMPL(__imp__sub_820F7590) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, 4);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    ctx.r11 = kConstantsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r1 + kFirstNormal + 12, ctx.r11);
    PPC_STORE_U32(ctx.r1 + kSecondNormal + 12, ctx.r11);
    ctx.f11 = Lfs(base, ctx.r28 + 0);  // p.x
    ctx.f10 = Lfs(base, ctx.r28 + 8);  // p.z
    for (uint32_t corner = 0; corner < 4; ++corner) {
        CornerVertex(ctx, base, corner);
        ctx.f0 = Lfs(base, ctx.r10 + 0);
        ctx.f0 = Fsubs(ctx.f0, ctx.f11);
        Stfs(base, ctx.r1 + kCorners + 16 * corner, ctx.f0);
        ctx.f0 = Lfs(base, ctx.r10 + 8);
        ctx.f0 = Fsubs(ctx.f0, ctx.f10);
        Stfs(base, ctx.r1 + kCorners + 16 * corner + 4, ctx.f0);
    }

    // The first diagonal: (V2.x - p.x)*(V0.z - p.z) - ((V0.x - p.x)*(V2.z - p.z)).
    Diagonal(ctx, base, kCorners + 32, kCorners + 4, kCorners, kCorners + 32 + 4);
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kZero);
    ctx.r6 = 0;
    if (ctx.f0 > ctx.f13) {
        ctx.r7 = 1;
        ctx.r8 = 2;
    } else {
        ctx.r7 = 2;
        ctx.r8 = 3;
    }
    ctx.r5 = ctx.r29;
    ctx.r4 = ctx.r30;
    ctx.r3 = Low(ctx.r1 + kFirstNormal);
    ctx.lr = 0x820F7650;
    sub_820F7468(ctx, base);  // TrackMesh::TriangleNormal

    SecondDiagonal(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kZero);
    if (ctx.f0 > ctx.f13) {
        ctx.r6 = 1;
        ctx.r7 = 2;
    } else {
        ctx.r6 = 0;
        ctx.r7 = 1;
    }
    ctx.r8 = 3;
    ctx.r5 = ctx.r29;
    ctx.r4 = ctx.r30;
    ctx.r3 = Low(ctx.r1 + kSecondNormal);
    ctx.lr = 0x820F76A4;
    sub_820F7468(ctx, base);  // TrackMesh::TriangleNormal

    // The heights over the point: y1 from V0, y2 from the second triangle's
    // first corner, the diagonal's side taken again from the frame.
    CornerVertex(ctx, base, 0);
    PlaneHeight(ctx, base, kFirstNormal, 0);
    ctx.f9 = ctx.f1;
    SecondDiagonal(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r11 + kZero);
    const uint32_t corner = ctx.f0 > ctx.f13 ? 1 : 0;
    CornerVertex(ctx, base, corner);
    PlaneHeight(ctx, base, kSecondNormal, corner);
    ctx.f8 = ctx.f1;

    ctx.r11 = kConstantsHigh;
    ctx.f12 = Lfs(base, ctx.r11 + kAverage);
    for (uint32_t lane = 0; lane < 12; lane += 4) {
        ctx.f0 = Lfs(base, ctx.r1 + kFirstNormal + lane);
        ctx.f13 = Lfs(base, ctx.r1 + kSecondNormal + lane);
        ctx.f0 = Fadds(ctx.f0, ctx.f13);
        ctx.f0 = Fmuls(ctx.f0, ctx.f12);
        Stfs(base, ctx.r31 + lane, ctx.f0);
    }
    NormalizeVectorAt(ctx, base, ctx.r31, ctx.r31);
    ctx.r11 = kConstantsHigh;
    ctx.f12 = Lfs(base, ctx.r11 + kAverage);
    ctx.f0 = Fadds(ctx.f8, ctx.f9);
    ctx.f1 = Fmuls(ctx.f0, ctx.f12);
    guest_frames::Close(ctx, base, kFrame, 4);
}
