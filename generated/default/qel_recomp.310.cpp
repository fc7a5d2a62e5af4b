// Translated functions: the collision layer's shape base class and the box's
// construction, corners and faces, cloning and copying (sub_820B99D0,
// sub_820BAB40 to sub_820BB688). Scalar floating-point code; the vector
// routines are called through their overrides.
#include "qel_pch.h"

#include "collision/shapes.h"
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
constexpr int32_t kHalf = 0x1BE4;
constexpr int32_t kParameter24 = 0x2968;
constexpr int32_t kFriction = 0x2204;

// The unit rows built at r1 + 80, +96, +112 from the one and zero words and
// copied to r31 + 64, +80, +96.
inline void UnitRows(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kConstants;
    ctx.r7 = PPC_LOAD_U32(ctx.r11 + kOne);   // lwz r7,2608(r11)
    ctx.r6 = PPC_LOAD_U32(ctx.r11 + kZero);  // lwz r6,2612(r11)
    for (int row = 0; row < 3; ++row) {
        for (int lane = 0; lane < 4; ++lane)
            PPC_STORE_U32(ctx.r1 + 80 + 16 * row + 4 * lane, lane == row ? ctx.r7 : ctx.r6);
        CopyWords(ctx, base, ctx.r31 + 64 + 16 * row, ctx.r1 + 80 + 16 * row);
    }
}

}  // namespace

// sub_820BB020 Shape::Shape(r3 shape), frame 176.
PPC_FUNC_IMPL(__imp__sub_820BB020) {
    Open(ctx, base, 176, 1);
    ctx.r31 = ctx.r3;
    ctx.r11 = kConstants;
    ctx.r10 = 0x82002AA8;  // lis r10,-32256; addi r10,r10,10920
    PPC_STORE_U32(ctx.r31 + 0, ctx.r10);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r31 + 60, ctx.r9);
    ctx.r10 = ctx.r31 + 76;
    ctx.ctr = 3;
    do {  // stw r9,0(r10); addi r10,r10,16; bdnz
        PPC_STORE_U32(ctx.r10, ctx.r9);
        ctx.r10 = ctx.r10 + 16;
    } while (--ctx.ctr != 0);
    CopyWords(ctx, base, ctx.r31 + 48, 0x82953790);  // lis r4,-32107; addi r4,r4,14224
    ctx.r11 = kConstants;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r31 + 32, ctx.r10);
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kHalf);
    PPC_STORE_U32(ctx.r31 + 16, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 20, ctx.r9);
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + kParameter24);
    PPC_STORE_U32(ctx.r31 + 24, ctx.r8);
    ctx.r7 = PPC_LOAD_U32(ctx.r11 + kFriction);
    PPC_STORE_U32(ctx.r31 + 28, ctx.r7);
    UnitRows(ctx, base);
    ctx.r11 = 0;
    PPC_STORE_U16(ctx.r31 + 112, ctx.r11);
    PPC_STORE_U16(ctx.r31 + 114, ctx.r11);
    ctx.r3 = ctx.r31;
    Close(ctx, base, 176, 1);
}

// sub_820BAB40 Shape::Radius(r3 shape) -> f1: lfs f1,32(r3).
PPC_FUNC_IMPL(__imp__sub_820BAB40) {
    EnterScalar(ctx);
    ctx.f1 = Lfs(base, ctx.r3 + 32);
}

// sub_820BAB48 Shape::Shape(const&)(r3 destination, r4 source), frame 112:
// the five words +16 to +32, the centre's four, the 48 bytes of rows by the
// title's memcpy and the two halves.
PPC_FUNC_IMPL(__imp__sub_820BAB48) {
    Open(ctx, base, 112, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = 0x82002AA8;
    PPC_STORE_U32(ctx.r31 + 0, ctx.r11);
    for (int offset = 16; offset <= 32; offset += 4) {
        ctx.r10 = PPC_LOAD_U32(ctx.r30 + offset);
        PPC_STORE_U32(ctx.r31 + offset, ctx.r10);
    }
    for (int offset = 48; offset < 64; offset += 4) {
        ctx.r10 = PPC_LOAD_U32(ctx.r30 + offset);
        PPC_STORE_U32(ctx.r31 + offset, ctx.r10);
    }
    ctx.r5 = 48;
    ctx.r4 = ctx.r30 + 64;
    ctx.r3 = ctx.r31 + 64;
    ctx.lr = 0x820BAB98;
    sub_825A7410(ctx, base);
    ctx.r11 = PPC_LOAD_U16(ctx.r30 + 112);
    PPC_STORE_U16(ctx.r31 + 112, ctx.r11);
    ctx.r10 = PPC_LOAD_U16(ctx.r30 + 114);
    PPC_STORE_U16(ctx.r31 + 114, ctx.r10);
    ctx.r3 = ctx.r31;
    Close(ctx, base, 112, 2);
}

// sub_820BB140 Shape::DeletingDestructor(r3 shape, r4 flags), frame 96:
// Shape's vtable word, then free when bit 0 of the flags is set.
PPC_FUNC_IMPL(__imp__sub_820BB140) {
    Open(ctx, base, 96, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = 0x82002AA8;
    PPC_STORE_U32(ctx.r31 + 0, ctx.r11);
    ctx.r10 = ctx.r30 & 1;  // clrlwi. r10,r30,31
    if (static_cast<uint32_t>(ctx.r10) != 0) {
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820BB170;
        sub_825A9B58(ctx, base);
    }
    ctx.r3 = ctx.r31;
    Close(ctx, base, 96, 2);
}

// sub_820B9C30 Shape::~Shape(r3 shape): Shape's vtable word only.
PPC_FUNC_IMPL(__imp__sub_820B9C30) {
    ctx.r11 = 0x82002AA8;
    PPC_STORE_U32(ctx.r3 + 0, ctx.r11);
}

// sub_820B99D0 BoxShape::SetCorners(r3 box, r4 a, r5 b), frame 224.
PPC_FUNC_IMPL(__imp__sub_820B99D0) {
    Open(ctx, base, 224, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    // Centre: half the sum.
    ctx.r3 = ctx.r1 + 128;
    ctx.lr = 0x820B99F4;
    sub_822942A0(ctx, base);
    ctx.r11 = kConstants;
    ctx.f1 = Lfs(base, ctx.r11 + kHalf);
    ctx.r4 = ctx.r1 + 128;
    ctx.r3 = ctx.r1 + 144;
    ctx.lr = 0x820B9A08;
    sub_82294430(ctx, base);
    CopyWords(ctx, base, ctx.r31 + 48, ctx.r1 + 144);
    // Radius: half the diagonal's length.
    ctx.r5 = ctx.r30;
    ctx.r4 = ctx.r29;
    ctx.r3 = ctx.r1 + 144;
    ctx.lr = 0x820B9A34;
    sub_822942E0(ctx, base);
    ctx.r3 = ctx.r1 + 144;
    ctx.lr = 0x820B9A3C;
    sub_82294270(ctx, base);
    ctx.r11 = kConstants;
    ctx.f0 = Lfs(base, ctx.r11 + kHalf);
    ctx.f0 = Fmuls(ctx.f1, ctx.f0);
    Stfs(base, ctx.r31 + 32, ctx.f0);
    // Half extents.
    ctx.r5 = ctx.r30;
    ctx.r4 = ctx.r29;
    ctx.r3 = ctx.r1 + 144;
    ctx.lr = 0x820B9A5C;
    sub_822942E0(ctx, base);
    ctx.r11 = kConstants;
    ctx.f1 = Lfs(base, ctx.r11 + kHalf);
    ctx.r4 = ctx.r1 + 144;
    ctx.r3 = ctx.r1 + 128;
    ctx.lr = 0x820B9A70;
    sub_82294430(ctx, base);
    CopyWords(ctx, base, ctx.r31 + 128, ctx.r1 + 128);
    // Their inverses.
    ctx.r11 = kConstants;
    ctx.f13 = Lfs(base, ctx.r11 + kOne);
    for (int lane = 0; lane < 12; lane += 4) {
        ctx.f0 = Lfs(base, ctx.r31 + 128 + lane);
        ctx.f0 = Fdivs(ctx.f13, ctx.f0);
        Stfs(base, ctx.r31 + 144 + lane, ctx.f0);
    }
    // Corners: x from a for bit 0 of the number, y for bit 1, z for bit 2.
    for (int corner = 0; corner < 8; ++corner) {
        for (int lane = 0; lane < 3; ++lane) {
            const uint64_t from = (corner >> lane) & 1 ? ctx.r30 : ctx.r29;
            ctx.r10 = PPC_LOAD_U32(from + 4 * lane);
            PPC_STORE_U32(ctx.r31 + 176 + 16 * corner + 4 * lane, ctx.r10);
        }
    }
    // Faces: the axis normals through b, the reversed ones through a.
    for (int face = 0; face < 6; ++face) {
        ctx.r11 = kConstants;
        ctx.r9 = PPC_LOAD_U32(ctx.r11 + (face < 3 ? kOne : kMinusOne));
        ctx.r8 = PPC_LOAD_U32(ctx.r11 + kZero);
        ctx.r3 = ctx.r31 + 304 + 32 * face + 16;
        for (int lane = 0; lane < 3; ++lane) PPC_STORE_U32(ctx.r3 + 4 * lane, lane == face % 3 ? ctx.r9 : ctx.r8);
        ctx.r4 = face < 3 ? ctx.r29 : ctx.r30;
        ctx.lr = 0x820B9B40 + 24 * face;
        sub_82294608(ctx, base);
        Stfs(base, ctx.r31 + 304 + 32 * face, ctx.f1);
    }
    ctx.r11 = 0;
    for (int word = 0; word < 4; ++word) PPC_STORE_U32(ctx.r31 + 160 + 4 * word, ctx.r11);
    UnitRows(ctx, base);
    ctx.r3 = ctx.r31 + 96;
    Close(ctx, base, 224, 3);
}

// sub_820BB188 BoxShape::BoxShape(r3 box, r4 a, r5 b), frame 112.
PPC_FUNC_IMPL(__imp__sub_820BB188) {
    Open(ctx, base, 112, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.lr = 0x820BB1A8;
    sub_820BB020(ctx, base);
    ctx.r11 = 0x82002B30;  // lis r11,-32256; addi r11,r11,11056
    PPC_STORE_U32(ctx.r31 + 0, ctx.r11);
    ctx.r10 = kConstants;
    ctx.r9 = PPC_LOAD_U32(ctx.r10 + kZero);
    PPC_STORE_U32(ctx.r31 + 140, ctx.r9);
    PPC_STORE_U32(ctx.r31 + 156, ctx.r9);
    ctx.r8 = ctx.r31 + 188;
    ctx.ctr = 8;
    do {
        PPC_STORE_U32(ctx.r8, ctx.r9);
        ctx.r8 = ctx.r8 + 16;
    } while (--ctx.ctr != 0);
    ctx.r8 = ctx.r31 + 332;
    ctx.ctr = 6;
    do {
        PPC_STORE_U32(ctx.r8, ctx.r9);
        ctx.r8 = ctx.r8 + 32;
    } while (--ctx.ctr != 0);
    ctx.r5 = ctx.r29;
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820BB1F8;
    sub_820B99D0(ctx, base);
    ctx.r3 = ctx.r31;
    Close(ctx, base, 112, 3);
}

// sub_820BB218 BoxShape::Clone(r3 source, r4 memory or 0), frame 96: a box
// spanning the source's corners 7 and 0.
PPC_FUNC_IMPL(__imp__sub_820BB218) {
    Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    ctx.r3 = ctx.r4;
    if (static_cast<uint32_t>(ctx.r4) == 0) {
        ctx.r3 = 496;
        ctx.lr = 0x820BB238;
        sub_825A6880(ctx, base);
        // qel-fix: the title returns 0 here, which its caller stores and
        // whose vtable word it reads at guest 0; the title ends instead.
        if (static_cast<uint32_t>(ctx.r3) == 0) collision::FailCloneAllocation(static_cast<uint32_t>(ctx.r31));
    }
    ctx.r5 = ctx.r31 + 176;
    ctx.r4 = ctx.r31 + 288;
    ctx.lr = 0x820BB254;
    sub_820BB188(ctx, base);
    Close(ctx, base, 96, 1);
}

// sub_820BB688 BoxShape::BoxShape(const&)(r3 destination, r4 source), frame
// 112: the base part, the box's vtable word, the words +128 to +175 one by
// one, the corners and the faces as blocks by the title's memcpy.
PPC_FUNC_IMPL(__imp__sub_820BB688) {
    Open(ctx, base, 112, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.lr = 0x820BB6A4;
    sub_820BAB48(ctx, base);
    ctx.r11 = 0x82002B30;
    PPC_STORE_U32(ctx.r31 + 0, ctx.r11);
    for (int offset = 128; offset < 176; offset += 4) {
        ctx.r10 = PPC_LOAD_U32(ctx.r30 + offset);
        PPC_STORE_U32(ctx.r31 + offset, ctx.r10);
    }
    ctx.r5 = 128;
    ctx.r4 = ctx.r30 + 176;
    ctx.r3 = ctx.r31 + 176;
    ctx.lr = 0x820BB73C;
    sub_825A7410(ctx, base);
    ctx.r5 = 192;
    ctx.r4 = ctx.r30 + 304;
    ctx.r3 = ctx.r31 + 304;
    ctx.lr = 0x820BB74C;
    sub_825A7410(ctx, base);
    ctx.r3 = ctx.r31;
    Close(ctx, base, 112, 2);
}
