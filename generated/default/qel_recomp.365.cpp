// Translated function: the placement of a collision object's shape at its
// rigid body's current world matrix (sub_820B7998). A 112-byte frame keeps
// nothing but r31 (the object) below the LR word; the body address and its
// matrix are read anew for each of the two placements.
#include <cstdint>

#include "qel_pch.h"

// sub_820B7998 CollisionObject::PlaceAtBody(r3 object): placed flag = 1, then
// CollisionShape::Place(object + 32, RigidBody::Matrix(object +16)) twice, so
// the shape's current and previous placements both sit at the body's matrix.
PPC_FUNC_IMPL(__imp__sub_820B7998) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 112;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    ctx.r11 = 1;
    PPC_STORE_U32(ctx.r31 + 288, static_cast<uint32_t>(ctx.r11));
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 16);
    ctx.lr = 0x820B79BC;
    sub_820B6930(ctx, base);  // RigidBody::Matrix
    ctx.r4 = ctx.r3;
    ctx.r3 = ctx.r31 + 32;
    ctx.lr = 0x820B79C8;
    sub_820BB758(ctx, base);  // CollisionShape::Place
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 16);
    ctx.lr = 0x820B79D0;
    sub_820B6930(ctx, base);
    ctx.r4 = ctx.r3;
    ctx.r3 = ctx.r31 + 32;
    ctx.lr = 0x820B79DC;
    sub_820BB758(ctx, base);
    ctx.r1 = ctx.r1 + 112;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// sub_820B7A00 CollisionObject::Attach(r3 object, r4 body, r5 shape
// description, r6 word kept at +244, r7 word for CollisionShape::SetUp): the
// object takes the body and the description, its shape is set up at the
// body's world matrix, every group bit is set, and it starts with no
// contacts, the one size (w kept) and the placed flag clear. A 112-byte frame
// keeps r29 to r31 below the LR word.
PPC_FUNC_IMPL(__imp__sub_820B7A00) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 32, ctx.r29);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 112;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r5;
    ctx.r29 = ctx.r7;
    PPC_STORE_U32(ctx.r31 + 16, static_cast<uint32_t>(ctx.r4));
    PPC_STORE_U32(ctx.r31 + 20, static_cast<uint32_t>(ctx.r30));
    PPC_STORE_U32(ctx.r31 + 244, static_cast<uint32_t>(ctx.r6));
    ctx.r3 = ctx.r4;
    ctx.lr = 0x820B7A3C;
    sub_820B6930(ctx, base);  // RigidBody::Matrix
    ctx.r5 = ctx.r3;
    ctx.r6 = ctx.r29;
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r31 + 32;
    ctx.lr = 0x820B7A50;
    sub_820BB580(ctx, base);  // CollisionShape::SetUp
    ctx.r11 = 0xFFFFFFFFu;  // li r11,-1
    PPC_STORE_U32(ctx.r31 + 248, static_cast<uint32_t>(ctx.r11));
    PPC_STORE_U32(ctx.r31 + 252, static_cast<uint32_t>(ctx.r11));
    PPC_STORE_U32(ctx.r31 + 256, static_cast<uint32_t>(ctx.r11));
    PPC_STORE_U32(ctx.r31 + 260, static_cast<uint32_t>(ctx.r11));
    // lis r30,-32107 / addi r30,r30,14224: the title's zero vector 0x82953790.
    ctx.r30 = 0xFFFFFFFF82950000ull + 14224;
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r31 + 160;
    ctx.lr = 0x820B7A7C;
    sub_822940E0(ctx, base);  // Vec4::Copy
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r31 + 176;
    ctx.lr = 0x820B7A88;
    sub_822940E0(ctx, base);
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r31 + 192, static_cast<uint32_t>(ctx.r10));
    PPC_STORE_U32(ctx.r31 + 240, static_cast<uint32_t>(ctx.r10));
    PPC_STORE_U32(ctx.r31 + 236, static_cast<uint32_t>(ctx.r10));
    // lis r9,-32256: the one at 0x82000A30, moved as a word.
    ctx.r9 = 0xFFFFFFFF82000000ull;
    ctx.r8 = PPC_LOAD_U32(ctx.r9 + 2608);
    PPC_STORE_U32(ctx.r31 + 208, static_cast<uint32_t>(ctx.r8));
    PPC_STORE_U32(ctx.r31 + 212, static_cast<uint32_t>(ctx.r8));
    PPC_STORE_U32(ctx.r31 + 216, static_cast<uint32_t>(ctx.r8));
    PPC_STORE_U32(ctx.r31 + 268, static_cast<uint32_t>(ctx.r10));
    PPC_STORE_U32(ctx.r31 + 224, static_cast<uint32_t>(ctx.r8));
    PPC_STORE_U32(ctx.r31 + 272, static_cast<uint32_t>(ctx.r10));
    PPC_STORE_U32(ctx.r31 + 276, static_cast<uint32_t>(ctx.r10));
    PPC_STORE_U32(ctx.r31 + 280, static_cast<uint32_t>(ctx.r10));
    PPC_STORE_U32(ctx.r31 + 284, static_cast<uint32_t>(ctx.r10));
    PPC_STORE_U32(ctx.r31 + 288, static_cast<uint32_t>(ctx.r10));
    PPC_STORE_U32(ctx.r31 + 264, static_cast<uint32_t>(ctx.r10));
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r31 + 304;
    ctx.lr = 0x820B7AD8;
    sub_822940E0(ctx, base);
    ctx.r1 = ctx.r1 + 112;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r29 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}
