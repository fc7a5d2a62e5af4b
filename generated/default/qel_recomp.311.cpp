// Translated functions: the box's placement, translation and accessors
// (sub_820B9C40 to sub_820BAA50): corners, faces and edges by number, the
// shared edge direction, the lower corner of a vertical edge, a face's
// distance and the four cache words.
#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "guest_frames.h"

using namespace ppc_ops;
using guest_frames::CopyWords;
using guest_frames::Open;
using guest_frames::Close;

namespace {

constexpr uint64_t kConstants = 0xFFFFFFFF82000000ull;  // lis r11,-32256
constexpr int32_t kMinusOne = 0x1BE0;
constexpr int32_t kSpan = 0x21E8;

// Row k of the matrix in r30 (x, y, z and the zero word) built at r1 + slot.
inline void MatrixRow(PPCContext& ctx, uint8_t* base, int k, int slot) {
    ctx.r7 = kConstants;
    ctx.r7 = PPC_LOAD_U32(ctx.r7 + kZero);
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + 16 * k + 0);
    ctx.r10 = PPC_LOAD_U32(ctx.r30 + 16 * k + 4);
    ctx.r9 = PPC_LOAD_U32(ctx.r30 + 16 * k + 8);
    PPC_STORE_U32(ctx.r1 + slot + 0, ctx.r11);
    PPC_STORE_U32(ctx.r1 + slot + 4, ctx.r10);
    PPC_STORE_U32(ctx.r1 + slot + 8, ctx.r9);
    PPC_STORE_U32(ctx.r1 + slot + 12, ctx.r7);
}

}  // namespace

// sub_820B9C40 BoxShape::Place(r3 destination, r4 matrix, r5 source), frame
// 288. The source's kind is asked and not used.
PPC_FUNC_IMPL(__imp__sub_820B9C40) {
    Open(ctx, base, 288, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r3 = ctx.r29;
    ctx.r11 = PPC_LOAD_U32(ctx.r29 + 0);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 16);
    ctx.ctr = ctx.r11;
    ctx.lr = 0x820B9C68;
    PPC_CALL_INDIRECT_FUNC(ctx.ctr);
    EnterScalar(ctx);
    CopyWords(ctx, base, ctx.r31 + 128, ctx.r29 + 128);
    CopyWords(ctx, base, ctx.r31 + 144, ctx.r29 + 144);
    ctx.r5 = ctx.r29 + 48;
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r1 + 176;
    ctx.lr = 0x820B9CB0;
    sub_822938F0(ctx, base);
    CopyWords(ctx, base, ctx.r31 + 48, ctx.r1 + 176);
    for (int corner = 0; corner < 8; ++corner) {
        ctx.r5 = ctx.r29 + 176 + 16 * corner;
        ctx.r4 = ctx.r30;
        ctx.r3 = ctx.r1 + 176;
        ctx.lr = 0x820B9CE0;
        sub_822938F0(ctx, base);
        CopyWords(ctx, base, ctx.r31 + 176 + 16 * corner, ctx.r1 + 176);
    }
    // Faces 0 to 2: the matrix rows, through corner 0.
    for (int k = 0; k < 3; ++k) {
        MatrixRow(ctx, base, k, 80 + 16 * k);
        CopyWords(ctx, base, ctx.r31 + 320 + 32 * k, ctx.r1 + 80 + 16 * k);
        ctx.r4 = ctx.r31 + 176;
        ctx.r3 = ctx.r31 + 320 + 32 * k;
        ctx.lr = 0x820B9D40 + 40 * k;
        sub_82294608(ctx, base);
        Stfs(base, ctx.r31 + 304 + 32 * k, ctx.f1);
    }
    // Faces 3 to 5: reversed normals; d = extent * span - d of the face across.
    for (int k = 0; k < 3; ++k) {
        ctx.r11 = kConstants;
        ctx.f1 = Lfs(base, ctx.r11 + kMinusOne);
        ctx.r4 = ctx.r31 + 320 + 32 * k;
        ctx.r3 = ctx.r1 + 176;
        ctx.lr = 0x820B9DC8 + 44 * k;
        sub_82294430(ctx, base);
        CopyWords(ctx, base, ctx.r31 + 320 + 32 * (k + 3), ctx.r1 + 176);
        ctx.r11 = kConstants;
        ctx.f0 = Lfs(base, ctx.r31 + 128 + 4 * k);
        ctx.f13 = Lfs(base, ctx.r11 + kSpan);
        ctx.f12 = Lfs(base, ctx.r31 + 304 + 32 * k);
        ctx.f0 = Fmsubs(ctx.f0, ctx.f13, ctx.f12);
        Stfs(base, ctx.r31 + 304 + 32 * (k + 3), ctx.f0);
    }
    // Axis rows.
    for (int k = 0; k < 3; ++k) MatrixRow(ctx, base, k, 128 + 16 * k);
    CopyWords(ctx, base, ctx.r31 + 64, ctx.r1 + 128);
    CopyWords(ctx, base, ctx.r31 + 80, ctx.r1 + 144);
    ctx.r3 = ctx.r31 + 96;
    CopyWords(ctx, base, ctx.r3, ctx.r1 + 160);
    Close(ctx, base, 288, 3);
}

// sub_820BA2F0 BoxShape::Translate(r3 box, r4 vector), frame 112.
PPC_FUNC_IMPL(__imp__sub_820BA2F0) {
    Open(ctx, base, 112, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    for (int corner = 0; corner < 8; ++corner) {
        ctx.r5 = ctx.r30;
        ctx.r3 = ctx.r31 + 176 + 16 * corner;
        ctx.r4 = ctx.r3;
        ctx.lr = 0x820BA318;
        sub_82294028(ctx, base);
    }
    for (int face = 0; face < 6; ++face) {
        ctx.r4 = ctx.r30;
        ctx.r3 = ctx.r31 + 320 + 32 * face;
        ctx.lr = 0x820BA334;
        sub_82294608(ctx, base);
        ctx.f0 = Lfs(base, ctx.r31 + 304 + 32 * face);
        ctx.f0 = Fadds(ctx.f0, ctx.f1);
        Stfs(base, ctx.r31 + 304 + 32 * face, ctx.f0);
    }
    ctx.r5 = ctx.r30;
    ctx.r3 = ctx.r31 + 48;
    ctx.r4 = ctx.r3;
    ctx.lr = 0x820BA35C;
    sub_82294028(ctx, base);
    Close(ctx, base, 112, 2);
}

// sub_820B9EC8 BoxShape::CornerCount: li r3,8.
PPC_FUNC_IMPL(__imp__sub_820B9EC8) { ctx.r3 = 8; }

// sub_820B9ED0 BoxShape::Corner(r3 box, r4 i): rlwinm r11,r4,4,0,27; add r11,r11,r3; addi r3,r11,176.
PPC_FUNC_IMPL(__imp__sub_820B9ED0) {
    ctx.r11 = (static_cast<uint32_t>(ctx.r4) << 4) & 0xFFFFFFF0u;
    ctx.r11 = ctx.r11 + ctx.r3;
    ctx.r3 = ctx.r11 + 176;
}

// sub_820B9EE0 BoxShape::FaceCount: li r3,6.
PPC_FUNC_IMPL(__imp__sub_820B9EE0) { ctx.r3 = 6; }

// sub_820B9EE8 BoxShape::Face(r3 box, r4 i): rlwinm r11,r4,5,0,26; add r11,r11,r3; addi r3,r11,304.
PPC_FUNC_IMPL(__imp__sub_820B9EE8) {
    ctx.r11 = (static_cast<uint32_t>(ctx.r4) << 5) & 0xFFFFFFE0u;
    ctx.r11 = ctx.r11 + ctx.r3;
    ctx.r3 = ctx.r11 + 304;
}

// sub_820B9EF8 BoxShape::EdgeCount: li r3,12.
PPC_FUNC_IMPL(__imp__sub_820B9EF8) { ctx.r3 = 12; }

// sub_820B9F98 BoxShape::EdgeStart(r3 box, r4 i): word i of the start table.
PPC_FUNC_IMPL(__imp__sub_820B9F98) {
    ctx.r11 = 0x82600D54;
    ctx.r10 = (static_cast<uint32_t>(ctx.r4) << 2) & 0xFFFFFFFCu;
    ctx.r3 = PPC_LOAD_U32(ctx.r10 + ctx.r11);
}

// sub_820B9FB0 BoxShape::EdgeEnd(r3 box, r4 i): word i of the end table.
PPC_FUNC_IMPL(__imp__sub_820B9FB0) {
    ctx.r11 = 0x82600D84;
    ctx.r10 = (static_cast<uint32_t>(ctx.r4) << 2) & 0xFFFFFFFCu;
    ctx.r3 = PPC_LOAD_U32(ctx.r10 + ctx.r11);
}

// sub_820B9FC8 BoxEdges::Start(r3 i).
PPC_FUNC_IMPL(__imp__sub_820B9FC8) {
    ctx.r11 = 0x82600D54;
    ctx.r10 = (static_cast<uint32_t>(ctx.r3) << 2) & 0xFFFFFFFCu;
    ctx.r3 = PPC_LOAD_U32(ctx.r10 + ctx.r11);
}

// sub_820B9FE0 BoxEdges::End(r3 i).
PPC_FUNC_IMPL(__imp__sub_820B9FE0) {
    ctx.r11 = 0x82600D84;
    ctx.r10 = (static_cast<uint32_t>(ctx.r3) << 2) & 0xFFFFFFFCu;
    ctx.r3 = PPC_LOAD_U32(ctx.r10 + ctx.r11);
}

// sub_820B9F00 BoxShape::FaceDirection(r3 box, r4 edge), frame 208: row i of
// the coefficient table times the axis normals, summed into 0x826C2DE0.
PPC_FUNC_IMPL(__imp__sub_820B9F00) {
    Open(ctx, base, 208, 2);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r11 = 0x82600DC0;
    ctx.r10 = (static_cast<uint32_t>(ctx.r4) << 4) & 0xFFFFFFF0u;
    ctx.r30 = ctx.r10 + ctx.r11;
    for (int k = 2; k >= 0; --k) {
        ctx.f1 = Lfs(base, ctx.r30 + 4 * k);
        ctx.r4 = ctx.r31 + 320 + 32 * k;
        ctx.r3 = ctx.r1 + 80 + 16 * (2 - k);
        ctx.lr = 0x820B9F40 + 16 * (2 - k);
        sub_82294430(ctx, base);
    }
    ctx.r5 = ctx.r1 + 96;
    ctx.r4 = ctx.r1 + 112;
    ctx.r3 = ctx.r1 + 128;
    ctx.lr = 0x820B9F74;
    sub_822942A0(ctx, base);
    ctx.r5 = ctx.r1 + 80;
    ctx.r4 = ctx.r1 + 128;
    ctx.r3 = ctx.r1 + 144;
    ctx.lr = 0x820B9F84;
    sub_822942A0(ctx, base);
    ctx.r3 = 0x826C2DE0;
    CopyWords(ctx, base, ctx.r3, ctx.r1 + 144);
    Close(ctx, base, 208, 2);
}

// sub_820BA368 BoxShape::LowerCorner(r3 box, r4 i).
PPC_FUNC_IMPL(__imp__sub_820BA368) {
    EnterScalar(ctx);
    ctx.r11 = 0x82002B0C;
    ctx.r10 = (static_cast<uint32_t>(ctx.r4) << 2) & 0xFFFFFFFCu;
    ctx.r10 = PPC_LOAD_U32(ctx.r10 + ctx.r11);  // c
    ctx.r9 = ctx.r10 ^ 2;                      // its partner
    ctx.r8 = (static_cast<uint32_t>(ctx.r10) << 4) & 0xFFFFFFF0u;
    ctx.r7 = (static_cast<uint32_t>(ctx.r9) << 4) & 0xFFFFFFF0u;
    ctx.r8 = ctx.r8 + ctx.r3;
    ctx.r7 = ctx.r7 + ctx.r3;
    ctx.f0 = Lfs(base, ctx.r8 + 180);
    ctx.f13 = Lfs(base, ctx.r7 + 180);
    Fcmpu(ctx.cr6, ctx.f13, ctx.f0);
    if (!ctx.cr6.gt) ctx.r8 = ctx.r7;
    ctx.r3 = ctx.r8 + 176;
}

// sub_820BA3B0 BoxShape::FaceDistance(r3 box, r4 i, r5 point) -> f1, frame 96.
PPC_FUNC_IMPL(__imp__sub_820BA3B0) {
    Open(ctx, base, 96, 1);
    ctx.r11 = (static_cast<uint32_t>(ctx.r4) << 5) & 0xFFFFFFE0u;
    ctx.r31 = ctx.r11 + ctx.r3;
    ctx.r4 = ctx.r5;
    ctx.r3 = ctx.r31 + 320;
    ctx.lr = 0x820BA3D4;
    sub_82294608(ctx, base);
    ctx.f0 = Lfs(base, ctx.r31 + 304);
    ctx.f1 = Fsubs(ctx.f1, ctx.f0);
    ctx.r3 = ctx.r31 + 320;
    Close(ctx, base, 96, 1);
}

// sub_820BA668 BoxShape::SetCacheWord(r3 box, r4 i, r5 value).
PPC_FUNC_IMPL(__imp__sub_820BA668) {
    ctx.r11 = (static_cast<uint32_t>(ctx.r4) << 2) & 0xFFFFFFFCu;
    ctx.r11 = ctx.r11 + ctx.r3;
    PPC_STORE_U32(ctx.r11 + 160, ctx.r5);
}

// sub_820BA678 BoxShape::CacheWord(r3 box, r4 i).
PPC_FUNC_IMPL(__imp__sub_820BA678) {
    ctx.r11 = (static_cast<uint32_t>(ctx.r4) << 2) & 0xFFFFFFFCu;
    ctx.r11 = ctx.r11 + ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + 160);
}

// sub_820BAA48 BoxShape::CacheWordCount: li r3,4.
PPC_FUNC_IMPL(__imp__sub_820BAA48) { ctx.r3 = 4; }

// sub_820BAA50 BoxShape::CopyCache(r3 destination, r4 source).
PPC_FUNC_IMPL(__imp__sub_820BAA50) {
    for (int word = 0; word < 16; word += 4) {
        ctx.r11 = PPC_LOAD_U32(ctx.r4 + 160 + word);
        PPC_STORE_U32(ctx.r3 + 160 + word, ctx.r11);
    }
}
