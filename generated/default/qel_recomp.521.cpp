// Translated functions: a polygon's triangle normal (sub_820F7468) and the
// colour between a polygon's vertices (sub_820F6E18). Scalar floating-point
// code: both clear the flush bits on entry; the normal's normalisation sets
// them for its vector steps only.

#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "vector_normalize.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Words of the constant page at 0x82000000.
constexpr int32_t kColourWeight = 7136;   // 0x82001BE0
constexpr int32_t kColourScale = 26656;   // 0x82006820

// A section's vertex and colour arrays (offsets from its start), a polygon's
// vertex numbers, a vertex's size.
constexpr int32_t kSectionVertices = 64;
constexpr uint32_t kVertexSize = 12;

// r10 = the address of the vertex that corner `corner` of the polygon at r5
// names, with r9 the section's vertex array: lhz, mulli, add.
void CornerVertex(PPCContext& ctx, uint8_t* base, uint64_t vertices, uint64_t corner) {
    ctx.r11 = static_cast<uint32_t>(corner) << 1;
    ctx.r11 = PPC_LOAD_U16(ctx.r5 + ctx.r11);
    ctx.r11 = ctx.r11 * kVertexSize;
    ctx.r10 = Low(vertices + ctx.r11);
}

}  // namespace

// sub_820F7468 TrackMesh::TriangleNormal(r3 out, r4 section, r5 polygon, r6
// i, r7 j, r8 k): a = Vj - Vi, b = Vk - Vj; out = (b.y*a.z - a.y*b.z, b.z*a.x
// - a.z*b.x, b.x*a.y - a.x*b.y, the one word), each subtracted product
// rounded and the rest fused; then out normalised in place.
PPC_FUNC_IMPL(__imp__sub_820F7468) {
    EnterScalar(ctx);
    ctx.r9 = PPC_LOAD_U32(ctx.r4 + kSectionVertices);
    ctx.r9 = Low(ctx.r4 + ctx.r9);
    CornerVertex(ctx, base, ctx.r9, ctx.r6);
    ctx.f13 = Lfs(base, ctx.r10 + 0);  // Vi
    ctx.f12 = Lfs(base, ctx.r10 + 4);
    ctx.f11 = Lfs(base, ctx.r10 + 8);
    CornerVertex(ctx, base, ctx.r9, ctx.r7);
    ctx.f10 = Lfs(base, ctx.r10 + 0);  // Vj
    ctx.f9 = Lfs(base, ctx.r10 + 4);
    ctx.f8 = Lfs(base, ctx.r10 + 8);
    CornerVertex(ctx, base, ctx.r9, ctx.r8);
    ctx.f7 = Lfs(base, ctx.r10 + 0);  // Vk
    ctx.f6 = Lfs(base, ctx.r10 + 4);
    ctx.f5 = Lfs(base, ctx.r10 + 8);
    ctx.f13 = Fsubs(ctx.f10, ctx.f13);  // a
    ctx.f12 = Fsubs(ctx.f9, ctx.f12);
    ctx.f11 = Fsubs(ctx.f8, ctx.f11);
    ctx.f10 = Fsubs(ctx.f7, ctx.f10);  // b
    ctx.f9 = Fsubs(ctx.f6, ctx.f9);
    ctx.f8 = Fsubs(ctx.f5, ctx.f8);
    ctx.f0 = Fmuls(ctx.f12, ctx.f8);
    ctx.f0 = Fmsubs(ctx.f9, ctx.f11, ctx.f0);
    Stfs(base, ctx.r3 + 0, ctx.f0);
    ctx.f0 = Fmuls(ctx.f11, ctx.f10);
    ctx.f0 = Fmsubs(ctx.f8, ctx.f13, ctx.f0);
    Stfs(base, ctx.r3 + 4, ctx.f0);
    ctx.f0 = Fmuls(ctx.f13, ctx.f9);
    ctx.f0 = Fmsubs(ctx.f10, ctx.f12, ctx.f0);
    Stfs(base, ctx.r3 + 8, ctx.f0);
    ctx.r11 = kConstantsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r11);
    NormalizeVectorAt(ctx, base, ctx.r3, ctx.r3);
}

// sub_820F6E18 TrackMesh::ColorAt(r3 colour, r4 point, r5 polygon, r6
// vertices, r7 colours): the triangle (V0, V1, V2), or of a quad (V0, V3, V2)
// when the point lies on V3's side of the diagonal V0-V2; the channels of
// its vertex colours (red (c >> 7) & 0xF8, green (c >> 2) & 0xF8, blue
// (c << 3) & 0xF8) weighted at the point, times the colour scale; w is kept.
PPC_FUNC_IMPL(__imp__sub_820F6E18) {
    EnterScalar(ctx);
    ctx.f13 = Lfs(base, ctx.r4 + 0);  // p.x
    ctx.f12 = Lfs(base, ctx.r4 + 8);  // p.z
    ctx.r8 = 1;                       // the middle corner
    ctx.r11 = PPC_LOAD_U16(ctx.r5 + 6);
    if (Low(ctx.r11) != 0xFFFFu) {
        CornerVertex(ctx, base, ctx.r6, 0);
        ctx.r9 = ctx.r10;
        CornerVertex(ctx, base, ctx.r6, 2);
        ctx.f0 = Lfs(base, ctx.r9 + 0);
        ctx.f11 = Lfs(base, ctx.r10 + 0);
        ctx.f0 = Fsubs(ctx.f0, ctx.f11);    // V0.x - V2.x
        ctx.f10 = Lfs(base, ctx.r10 + 8);
        ctx.f9 = Fsubs(ctx.f12, ctx.f10);   // p.z - V2.z
        ctx.f8 = Lfs(base, ctx.r9 + 8);
        ctx.f8 = Fsubs(ctx.f8, ctx.f10);    // V0.z - V2.z
        ctx.f7 = Fsubs(ctx.f13, ctx.f11);   // p.x - V2.x
        ctx.f8 = Fmuls(ctx.f8, ctx.f7);
        ctx.f0 = Fmsubs(ctx.f0, ctx.f9, ctx.f8);
        ctx.r11 = kConstantsHigh;
        ctx.f11 = Lfs(base, ctx.r11 + kZero);
        if (ctx.f11 > ctx.f0) ctx.r8 = 3;
    }
    // T0 = corner 0, T1 = corner r8, T2 = corner 2.
    CornerVertex(ctx, base, ctx.r6, 0);
    ctx.f11 = Lfs(base, ctx.r10 + 0);  // T0.x
    ctx.f10 = Lfs(base, ctx.r10 + 8);  // T0.z
    CornerVertex(ctx, base, ctx.r6, ctx.r8);
    ctx.f9 = Lfs(base, ctx.r10 + 0);   // T1.x
    ctx.f8 = Lfs(base, ctx.r10 + 8);   // T1.z
    CornerVertex(ctx, base, ctx.r6, 2);
    ctx.f7 = Lfs(base, ctx.r10 + 0);   // T2.x
    ctx.f6 = Lfs(base, ctx.r10 + 8);   // T2.z
    ctx.f5 = Fsubs(ctx.f10, ctx.f8);   // e1 = T0.z - T1.z
    ctx.f4 = Fsubs(ctx.f11, ctx.f7);   // e2 = T0.x - T2.x
    ctx.f3 = Fsubs(ctx.f10, ctx.f6);   // e3 = T0.z - T2.z
    ctx.f2 = Fsubs(ctx.f11, ctx.f9);   // e4 = T0.x - T1.x
    ctx.f1 = Fsubs(ctx.f13, ctx.f7);   // u = p.x - T2.x
    ctx.f0 = Fsubs(ctx.f12, ctx.f6);   // v = p.z - T2.z
    ctx.f13 = Fmuls(ctx.f3, ctx.f2);
    ctx.f13 = Fmsubs(ctx.f5, ctx.f4, ctx.f13);  // det
    ctx.r11 = kConstantsHigh;
    ctx.f12 = Lfs(base, ctx.r11 + kColourWeight);
    ctx.f13 = Fdivs(ctx.f12, ctx.f13);          // inv
    ctx.f12 = Fmuls(ctx.f4, ctx.f0);
    ctx.f12 = Fmsubs(ctx.f3, ctx.f1, ctx.f12);
    ctx.f12 = Fmuls(ctx.f12, ctx.f13);          // s
    ctx.f11 = Fmuls(ctx.f2, ctx.f0);
    ctx.f11 = Fmsubs(ctx.f5, ctx.f1, ctx.f11);
    ctx.f11 = Fmuls(ctx.f11, ctx.f13);          // t
    ctx.f10 = Lfs(base, ctx.r11 + kColourScale);
    // The colours of T0, T1, T2 in r9, r10, r11's places.
    ctx.r11 = PPC_LOAD_U16(ctx.r5 + 0);
    ctx.r9 = PPC_LOAD_U16(ctx.r7 + (ctx.r11 << 1));
    ctx.r11 = static_cast<uint32_t>(ctx.r8) << 1;
    ctx.r11 = PPC_LOAD_U16(ctx.r5 + ctx.r11);
    ctx.r10 = PPC_LOAD_U16(ctx.r7 + (ctx.r11 << 1));
    ctx.r11 = PPC_LOAD_U16(ctx.r5 + 4);
    ctx.r11 = PPC_LOAD_U16(ctx.r7 + (ctx.r11 << 1));
    // Channel `shift`: (c >> 7), (c >> 2) or (c << 3), masked to 0xF8, as a
    // float, converted through the doubleword below r1 (a leaf: no frame).
    auto channel = [&](uint64_t c, int shift) {
        const uint32_t bits = shift >= 0 ? Low(c) >> shift : Low(c) << -shift;
        PPC_STORE_U64(ctx.r1 - 16, bits & 0xF8u);  // std; lfd; fcfid; frsp
        return Frsp(Fcfid(Lfd(base, ctx.r1 - 16)));
    };
    const int shifts[3] = {7, 2, -3};
    for (int lane = 0; lane < 3; ++lane) {
        ctx.f9 = channel(ctx.r9, shifts[lane]);   // q0
        ctx.f8 = channel(ctx.r10, shifts[lane]);  // q1
        ctx.f7 = channel(ctx.r11, shifts[lane]);  // q2
        ctx.f6 = Fsubs(ctx.f9, ctx.f8);
        ctx.f6 = Fmuls(ctx.f6, ctx.f12);
        ctx.f5 = Fsubs(ctx.f9, ctx.f7);
        ctx.f5 = Fmuls(ctx.f5, ctx.f11);
        ctx.f6 = Fsubs(ctx.f6, ctx.f5);
        ctx.f6 = Fsubs(ctx.f6, ctx.f7);
        ctx.f6 = Fmuls(ctx.f6, ctx.f10);
        Stfs(base, ctx.r3 + 4 * lane, ctx.f6);
    }
}
