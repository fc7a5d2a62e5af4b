// Translated functions: the collision shape record that every collision
// object carries (+0 its shape, +4 and +8 the previous and current placed
// copies, +16 and +32 the bounds, +48 the motion matrix, +112 the height
// offset). Shapes are called through their virtual slots.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"

using namespace ppc_ops;
using guest_frames::CallSlot;
using guest_frames::Close;
using guest_frames::Open;

namespace {

constexpr uint32_t kU = 0x82000A30;
constexpr uint32_t kZ = 0x82000A34;
constexpr uint32_t kShapeVtable = 0x82002AA8;

// Previous and Current: slot 4 of the shape at +0 in a 96-byte frame, its
// result dropped, then r3 = the record's word at `word`.
inline void CopyAfterKind(PPCContext& ctx, uint8_t* base, uint32_t word, uint32_t return_address) {
    Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 0);
    CallSlot(ctx, base, 4, return_address);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + word);
    Close(ctx, base, 96, 1);
}

// The motion's row 3 from the placed copies' centres, in the caller's frame
// at r1 (r31 = the record): +144 the centres' difference, +80 and +112 the
// row as stored, +96 the negated current centre, +128 its transform.
inline void MotionRow(PPCContext& ctx, uint8_t* base, uint32_t return_base) {
    // 1. frame +144 = cur's centre - prev's centre.
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 4);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 8);
    ctx.r5 = static_cast<uint32_t>(ctx.r11 + 48);
    ctx.r4 = static_cast<uint32_t>(ctx.r10 + 48);
    ctx.r3 = static_cast<uint32_t>(ctx.r1 + 144);
    ctx.lr = return_base;
    sub_822942E0(ctx, base);  // Vec3::Difference
    // 2. frame +80 = (x, y, z, U), stored x, z, y, w; copied to row 3.
    ctx.r9 = 0x82000000;
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + 144);
    PPC_STORE_U32(ctx.r1 + 80, ctx.r11);
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + 152);
    PPC_STORE_U32(ctx.r1 + 88, ctx.r11);
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + 148);
    PPC_STORE_U32(ctx.r1 + 84, ctx.r11);
    ctx.r11 = PPC_LOAD_U32(ctx.r9 + (kU & 0xFFFF));
    PPC_STORE_U32(ctx.r1 + 92, ctx.r11);
    for (uint32_t k = 0; k < 16; k += 4) {
        ctx.r11 = PPC_LOAD_U32(ctx.r1 + 80 + k);
        PPC_STORE_U32(ctx.r31 + 96 + k, ctx.r11);
    }
    // 3. frame +96 = the current centre with x, y and z negated, w = Z.
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 8);
    for (uint32_t k = 0; k < 12; k += 4) {
        ctx.r11 = PPC_LOAD_U32(ctx.r10 + 48 + k);
        ctx.r11 = static_cast<uint32_t>(ctx.r11) ^ 0x80000000u;
        PPC_STORE_U32(ctx.r1 + 96 + k, ctx.r11);
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r9 + (kZ & 0xFFFF));
    PPC_STORE_U32(ctx.r1 + 108, ctx.r11);
    // 4. frame +128 = that point under the whole motion matrix.
    ctx.r5 = static_cast<uint32_t>(ctx.r1 + 96);
    ctx.r4 = static_cast<uint32_t>(ctx.r31 + 48);
    ctx.r3 = static_cast<uint32_t>(ctx.r1 + 128);
    ctx.lr = return_base + 0x40;
    sub_822938F0(ctx, base);  // Matrix::TransformPoint
    // 5. frame +144 = frame +128 + the current centre.
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 8);
    ctx.r5 = static_cast<uint32_t>(ctx.r10 + 48);
    ctx.r4 = static_cast<uint32_t>(ctx.r1 + 128);
    ctx.r3 = static_cast<uint32_t>(ctx.r1 + 144);
    ctx.lr = return_base + 0x54;
    sub_822942A0(ctx, base);  // Vec3::Sum
    // 6. frame +112 = (x, y, z, U), stored x, w, z, y; copied to row 3.
    ctx.r9 = 0x82000000;
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + 144);
    PPC_STORE_U32(ctx.r1 + 112, ctx.r11);
    ctx.r11 = PPC_LOAD_U32(ctx.r9 + (kU & 0xFFFF));
    PPC_STORE_U32(ctx.r1 + 124, ctx.r11);
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + 152);
    PPC_STORE_U32(ctx.r1 + 120, ctx.r11);
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + 148);
    PPC_STORE_U32(ctx.r1 + 116, ctx.r11);
    for (uint32_t k = 0; k < 16; k += 4) {
        ctx.r11 = PPC_LOAD_U32(ctx.r1 + 112 + k);
        PPC_STORE_U32(ctx.r31 + 96 + k, ctx.r11);
    }
}

}  // namespace

// sub_820BAA78 CollisionShape::Init(r3 record): +28 = Z's word, +4 = 0, +44
// = Z's word, +8 = 0, +0 = 0, in that order.
PPC_FUNC_IMPL(__imp__sub_820BAA78) {
    ctx.r11 = 0x82000000;
    ctx.r10 = 0;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + (kZ & 0xFFFF));
    PPC_STORE_U32(ctx.r3 + 28, ctx.r11);
    PPC_STORE_U32(ctx.r3 + 4, ctx.r10);
    PPC_STORE_U32(ctx.r3 + 44, ctx.r11);
    PPC_STORE_U32(ctx.r3 + 8, ctx.r10);
    PPC_STORE_U32(ctx.r3 + 0, ctx.r10);
}

// sub_820BAAA0 CollisionShape::~CollisionShape(r3 record) -> r3 = the old
// +8: each non-zero copy deleted through its slot 0 with flags 1 and its
// word cleared, +4 first. The shape at +0 is not touched.
PPC_FUNC_IMPL(__imp__sub_820BAAA0) {
    Open(ctx, base, 112, 2);
    ctx.r31 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 4);
    if (static_cast<uint32_t>(ctx.r3) != 0) {
        ctx.r4 = 1;
        CallSlot(ctx, base, 0, 0x820BAAD4);
        ctx.r11 = 0;
        PPC_STORE_U32(ctx.r31 + 4, ctx.r11);
    }
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + 8);
    if (static_cast<uint32_t>(ctx.r30) != 0) {
        ctx.r3 = ctx.r30;
        ctx.r4 = 1;
        CallSlot(ctx, base, 0, 0x820BAB00);
        ctx.r11 = 0;
        PPC_STORE_U32(ctx.r31 + 8, ctx.r11);
    }
    ctx.r3 = ctx.r30;
    Close(ctx, base, 112, 2);
}

// sub_820BAB20 CollisionShape::CurrentCenter(r3 record) -> r3 = +8 plus 48.
PPC_FUNC_IMPL(__imp__sub_820BAB20) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 8);
    ctx.r3 = static_cast<uint32_t>(ctx.r11 + 48);
}

// sub_820BAB30 CollisionShape::PreviousCenter(r3 record) -> r3 = +4 plus 48.
PPC_FUNC_IMPL(__imp__sub_820BAB30) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 4);
    ctx.r3 = static_cast<uint32_t>(ctx.r11 + 48);
}

// sub_820BAC00 CollisionShape::UpdateBounds(r3 record): R = Shape::Radius of
// +0; per axis, low and high of the two centres (b > a keeps a low, equal or
// unordered take b low), +16 + 4i = low - R, then +32 + 4i = high + R.
// Leaves r3 = the shape and f1 = R.
PPC_FUNC_IMPL(__imp__sub_820BAC00) {
    Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 0);
    ctx.lr = 0x820BAC1C;
    sub_820BAB40(ctx, base);  // Shape::Radius
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 4);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 8);
    for (uint32_t i = 0; i < 3; ++i) {
        ctx.f0 = Lfs(base, ctx.r11 + 48 + 4 * i);   // a, previous
        ctx.f13 = Lfs(base, ctx.r10 + 48 + 4 * i);  // b, current
        Fcmpu(ctx.cr6, ctx.f13, ctx.f0);
        if (ctx.cr6.gt) {
            ctx.f12 = ctx.f0;
            ctx.f11 = ctx.f13;
        } else {
            ctx.f12 = ctx.f13;
            ctx.f11 = ctx.f0;
        }
        ctx.f12 = Fsubs(ctx.f12, ctx.f1);
        Stfs(base, ctx.r31 + 16 + 4 * i, ctx.f12);
        ctx.f11 = Fadds(ctx.f11, ctx.f1);
        Stfs(base, ctx.r31 + 32 + 4 * i, ctx.f11);
    }
    Close(ctx, base, 96, 1);
}

// sub_820BACB8 CollisionShape::Kind(r3 record): a tail call of slot 4 of the
// shape at +0.
PPC_FUNC_IMPL(__imp__sub_820BACB8) {
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + 0);
    ctx.r11 = PPC_LOAD_U32(ctx.r3);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 16);
    ctx.ctr = ctx.r11;
    PPC_CALL_INDIRECT_FUNC(ctx.ctr);
}

// sub_820BACD0 CollisionShape::Translate(r3 record, r4 vector) in a 192-byte
// frame: slot 10 of the current copy, the motion's row 3, the bounds.
PPC_FUNC_IMPL(__imp__sub_820BACD0) {
    Open(ctx, base, 192, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 8);
    ctx.r4 = ctx.r30;
    CallSlot(ctx, base, 10, 0x820BAD00);
    MotionRow(ctx, base, 0x820BAD1C);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820BADD8;
    sub_820BAC00(ctx, base);  // CollisionShape::UpdateBounds
    Close(ctx, base, 192, 2);
}

// sub_820BADF8 CollisionShape::Previous(r3 record) -> r3 = +4, after a call
// of slot 4 of the shape at +0 whose result is dropped.
PPC_FUNC_IMPL(__imp__sub_820BADF8) { CopyAfterKind(ctx, base, 4, 0x820BAE1C); }

// sub_820BAE38 CollisionShape::Current(r3 record) -> r3 = +8, the same way.
PPC_FUNC_IMPL(__imp__sub_820BAE38) { CopyAfterKind(ctx, base, 8, 0x820BAE5C); }

// sub_820BAE78 CollisionShape::UpdateMotion(r3 record) in a 240-byte frame:
// the rotation +48 + 16i + 4j = Vec3::Dot(row i of cur, row j of prev), i
// outer, then the motion's row 3.
PPC_FUNC_IMPL(__imp__sub_820BAE78) {
    Open(ctx, base, 240, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + 4);
    ctx.r29 = PPC_LOAD_U32(ctx.r31 + 8);
    for (uint32_t i = 0; i < 3; ++i) {
        for (uint32_t j = 0; j < 3; ++j) {
            ctx.r4 = static_cast<uint32_t>(ctx.r30 + 64 + 16 * j);
            ctx.r3 = static_cast<uint32_t>(ctx.r29 + 64 + 16 * i);
            ctx.lr = 0x820BAEB8 + 0x10 * (3 * i + j);
            sub_82294170(ctx, base);  // Vec3::Dot
            Stfs(base, ctx.r31 + 48 + 16 * i + 4 * j, ctx.f1);
        }
    }
    MotionRow(ctx, base, 0x820BAF50);
    Close(ctx, base, 240, 3);
}

// sub_820BB580 CollisionShape::SetUp(r3 record, r4 shape, r5 matrix, r6
// memory) in a 128-byte frame: the old copies deleted, two clones of the
// shape placed at the matrix, the shape, the identity motion, the height
// offset Z and the bounds.
PPC_FUNC_IMPL(__imp__sub_820BB580) {
    Open(ctx, base, 128, 4);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    // 1. The old copies, +4 then +8.
    for (uint32_t word = 4; word <= 8; word += 4) {
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + word);
        if (static_cast<uint32_t>(ctx.r3) != 0) {
            ctx.r4 = 1;
            CallSlot(ctx, base, 0, 0x820BB5B8 + 8 * word);
            ctx.r11 = 0;
            PPC_STORE_U32(ctx.r31 + word, ctx.r11);
        }
    }
    // 2. Two clones.
    for (uint32_t word = 4; word <= 8; word += 4) {
        ctx.r4 = ctx.r28;
        ctx.r3 = ctx.r30;
        CallSlot(ctx, base, 5, 0x820BB610 + 4 * word);
        PPC_STORE_U32(ctx.r31 + word, ctx.r3);
    }
    // 3. Both placed at the matrix from the shape.
    for (uint32_t word = 4; word <= 8; word += 4) {
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + word);
        ctx.r5 = ctx.r30;
        ctx.r4 = ctx.r29;
        CallSlot(ctx, base, 9, 0x820BB650 + 4 * word);
    }
    // 4. to 7.
    PPC_STORE_U32(ctx.r31 + 0, ctx.r30);
    ctx.r3 = static_cast<uint32_t>(ctx.r31 + 48);
    ctx.lr = 0x820BB6A8;
    sub_822936E0(ctx, base);  // Matrix::SetIdentity
    ctx.r11 = 0x82000000;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + (kZ & 0xFFFF));
    PPC_STORE_U32(ctx.r31 + 112, ctx.r11);
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820BB6BC;
    sub_820BAC00(ctx, base);  // CollisionShape::UpdateBounds
    Close(ctx, base, 128, 4);
}

// sub_820BB758 CollisionShape::Place(r3 record, r4 matrix) in a 608-byte
// frame: the copies swap roles; the new current copy is placed from the
// shape, or, for a box whose height offset is not Z, from a box copy at
// frame +80 whose corner 7's y is lowered by the offset; its cache words
// follow the previous copy's; the motion and the bounds follow.
PPC_FUNC_IMPL(__imp__sub_820BB758) {
    Open(ctx, base, 608, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    // 1. Swap.
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 4);
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + 8);
    PPC_STORE_U32(ctx.r31 + 4, ctx.r10);
    PPC_STORE_U32(ctx.r31 + 8, ctx.r11);
    ctx.r29 = ctx.r11;
    // 2. The new current copy's kind.
    ctx.r3 = ctx.r29;
    CallSlot(ctx, base, 4, 0x820BB79C);
    EnterScalar(ctx);
    bool lowered = false;
    if (static_cast<uint32_t>(ctx.r3) == 2) {
        ctx.f0 = Lfs(base, ctx.r31 + 112);
        ctx.f13 = Lfs(base, kZ);
        Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
        lowered = !ctx.cr6.eq;
    }
    if (lowered) {
        // 3.1 to 3.5: the frame copy, lowered and rebuilt from corners 7 and 0.
        ctx.r4 = PPC_LOAD_U32(ctx.r31 + 0);
        ctx.r3 = static_cast<uint32_t>(ctx.r1 + 80);
        ctx.lr = 0x820BB7D0;
        sub_820BB688(ctx, base);  // BoxShape::BoxShape(const&)
        ctx.f0 = Lfs(base, ctx.r1 + 372);
        ctx.f13 = Lfs(base, ctx.r31 + 112);
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);
        Stfs(base, ctx.r1 + 372, ctx.f0);
        ctx.r5 = static_cast<uint32_t>(ctx.r1 + 256);
        ctx.r4 = static_cast<uint32_t>(ctx.r1 + 368);
        ctx.r3 = static_cast<uint32_t>(ctx.r1 + 80);
        ctx.lr = 0x820BB7F4;
        sub_820B99D0(ctx, base);  // BoxShape::SetCorners
        ctx.r5 = static_cast<uint32_t>(ctx.r1 + 80);
        ctx.r4 = ctx.r30;
        ctx.r3 = ctx.r29;
        CallSlot(ctx, base, 9, 0x820BB80C);
        ctx.r11 = kShapeVtable;
        PPC_STORE_U32(ctx.r1 + 80, ctx.r11);
    } else {
        ctx.r5 = PPC_LOAD_U32(ctx.r31 + 0);
        ctx.r4 = ctx.r30;
        ctx.r3 = ctx.r29;
        CallSlot(ctx, base, 9, 0x820BB830);
    }
    // 4. The cache words follow the shape from the previous placement.
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 8);
    ctx.r4 = PPC_LOAD_U32(ctx.r31 + 4);
    CallSlot(ctx, base, 22, 0x820BB848);
    // 5. and 6.
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820BB854;
    sub_820BAE78(ctx, base);  // CollisionShape::UpdateMotion
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820BB860;
    sub_820BAC00(ctx, base);  // CollisionShape::UpdateBounds
    Close(ctx, base, 608, 3);
}
