// Translated functions: where a point lies against a mesh section's box
// (SectionOutcode) and a mesh cell's slice kind (SliceKind).
#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

constexpr int32_t kOutcodeMargin = 0x1FD8;  // 0x82001FD8

inline uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
inline int32_t Signed(uint64_t reg) { return static_cast<int32_t>(reg); }
inline uint64_t Extsh(uint64_t reg) { return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(reg))); }

}  // namespace

// sub_820F7D70 TrackMesh::SectionOutcode(r3 mesh record, r4 point, r5 section
// in its low 16 bits): r3 = 0x01 / 0x02 when the point's x lies below / above
// the section's x range widened by the margin, 0x04 / 0x08 for its y band,
// 0x10 / 0x20 for z.
PPC_FUNC_IMPL(__imp__sub_820F7D70) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 4);   // the file
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 4);  // its section table
    ctx.r10 = Extsh(ctx.r5);
    ctx.r10 = ctx.r10 << 2;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + ctx.r10);  // the section
    ctx.r10 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r10 + kOutcodeMargin);
    ctx.r3 = 0;
    ctx.f13 = Lfs(base, ctx.r4 + 0);
    ctx.f12 = Lfs(base, ctx.r11 + 48);  // min_x
    ctx.f12 = Fsubs(ctx.f12, ctx.f0);
    Fcmpu(ctx.cr6, ctx.f12, ctx.f13);
    if (ctx.cr6.gt) {
        ctx.r3 = ctx.r3 | 0x01;
    } else {
        ctx.f12 = Lfs(base, ctx.r11 + 56);  // max_x
        ctx.f12 = Fadds(ctx.f12, ctx.f0);
        Fcmpu(ctx.cr6, ctx.f13, ctx.f12);
        if (ctx.cr6.gt) ctx.r3 = ctx.r3 | 0x02;
    }
    ctx.f13 = Lfs(base, ctx.r4 + 4);
    ctx.f12 = Lfs(base, ctx.r11 + 44);  // mid_height
    ctx.f11 = Lfs(base, ctx.r11 + 40);  // half_height
    ctx.f10 = Fsubs(ctx.f12, ctx.f11);
    ctx.f10 = Fsubs(ctx.f10, ctx.f0);
    Fcmpu(ctx.cr6, ctx.f10, ctx.f13);
    if (ctx.cr6.gt) {
        ctx.r3 = ctx.r3 | 0x04;
    } else {
        ctx.f10 = Fadds(ctx.f11, ctx.f12);
        ctx.f10 = Fadds(ctx.f10, ctx.f0);
        Fcmpu(ctx.cr6, ctx.f13, ctx.f10);
        if (ctx.cr6.gt) ctx.r3 = ctx.r3 | 0x08;
    }
    ctx.f13 = Lfs(base, ctx.r4 + 8);
    ctx.f12 = Lfs(base, ctx.r11 + 52);  // min_z
    ctx.f12 = Fsubs(ctx.f12, ctx.f0);
    Fcmpu(ctx.cr6, ctx.f12, ctx.f13);
    if (ctx.cr6.gt) {
        ctx.r3 = ctx.r3 | 0x10;
    } else {
        ctx.f12 = Lfs(base, ctx.r11 + 60);  // max_z
        ctx.f12 = Fadds(ctx.f12, ctx.f0);
        Fcmpu(ctx.cr6, ctx.f13, ctx.f12);
        if (ctx.cr6.gt) ctx.r3 = ctx.r3 | 0x20;
    }
}

// sub_820F6A08 TrackMesh::SliceKind(r3 mesh record, r4 cell): r3 = the kind
// of the cell's slice, zero-extended.
PPC_FUNC_IMPL(__imp__sub_820F6A08) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 4);           // the file
    ctx.r10 = Extsh(PPC_LOAD_U16(ctx.r4 + 0));    // the cell's section
    ctx.r9 = Extsh(PPC_LOAD_U16(ctx.r4 + 2));     // and slice
    // qel-fix: the title indexes the section table and the slice array with
    // the cell as it stands, -1 included. A cell outside the file's counts
    // (section not in 0 .. count - 1, slice not in 0 .. the section's count
    // - 1) answers 0.
    ctx.r3 = 0;
    if (Signed(ctx.r10) < 0) return;
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + 0);
    if (Signed(ctx.r10) >= Signed(ctx.r8)) return;  // the s32 count, signed
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + 4);
    ctx.r7 = ctx.r10 << 2;
    ctx.r8 = PPC_LOAD_U32(ctx.r8 + ctx.r7);  // the section
    if (Signed(ctx.r9) < 0) return;
    ctx.r7 = Extsh(PPC_LOAD_U16(ctx.r8 + 0));
    if (Signed(ctx.r9) >= Signed(ctx.r7)) return;
    ctx.r7 = PPC_LOAD_U32(ctx.r8 + 72);
    ctx.r6 = static_cast<uint64_t>(static_cast<int64_t>(ctx.r9) * 28);
    ctx.r7 = ctx.r7 + ctx.r8;
    ctx.r7 = ctx.r7 + ctx.r6;
    ctx.r3 = PPC_LOAD_U16(ctx.r7 + 24);
}
