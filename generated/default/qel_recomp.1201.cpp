// Translated functions: the screen object's UvColumn, the title's ordered
// tree from a double to 8 bytes (u, v) with 40-byte nodes: its allocation,
// head, constructor, element node, subtree copy and copy, rotations, lookups,
// unique insert with the iterator decrement, and its release.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/screen_objects.h"
#include "uv_tree_steps.h"

namespace so = screen_objects;
namespace sites = screen_objects::sites;
namespace cn = screen_objects::column_node;

using namespace ppc_ops;

namespace {

constexpr uv_tree_steps::Shape kColumn{
    cn::kSize, cn::kColour, cn::kMarker, cn::kLimit,
    &sub_8212FBD8, &sub_8212FF08, &sub_8212FDB0, &sub_8212F920, &sub_8212F988, &sub_8212F8C8, &sub_8212FFC8,
    &sub_8212EEF8, &sub_82131680, &sub_8212FD50, &sub_8212FE28, &sub_82131DD8,
    sites::kColumnAllocateNew, sites::kColumnNewHeadAllocate, sites::kColumnConstructHead,
    sites::kColumnLowerBoundNodeCall, sites::kColumnFindLowerBound,
    sites::kColumnInsertNew, sites::kColumnInsertRotateLeft, sites::kColumnInsertRotateRight,
    sites::kColumnInsertMirrorRight, sites::kColumnInsertMirrorLeft,
    sites::kColumnInsertUniqueDecrement, sites::kColumnInsertUniqueInsertLeft, sites::kColumnInsertUniqueInsert,
    sites::kColumnEraseRight, sites::kColumnEraseFree, sites::kColumnClearErase, sites::kColumnEraseClear,
    sites::kColumnDestroyErase, sites::kColumnDestroyFree};

}  // namespace

// sub_8212EEF8 UvColumn iterator decrement (r3 iterator).
PPC_FUNC_IMPL(__imp__sub_8212EEF8) { uv_tree_steps::Decrement(ctx, base); }

// sub_8212F8C8 UvColumn::LowerBoundNode(r3 column, f1 key) -> r3.
PPC_FUNC_IMPL(__imp__sub_8212F8C8) { uv_tree_steps::LowerBoundNode(ctx, base); }

// sub_8212F920 UvColumn::RotateLeft(r3 column, r4 node).
PPC_FUNC_IMPL(__imp__sub_8212F920) { uv_tree_steps::RotateLeft(ctx, base); }

// sub_8212F988 UvColumn::RotateRight(r3 column, r4 node).
PPC_FUNC_IMPL(__imp__sub_8212F988) { uv_tree_steps::RotateRight(ctx, base); }

// sub_8212FBD8 UvColumn::AllocateNodes(r3 count) -> r3: one 40-byte block.
PPC_FUNC_IMPL(__imp__sub_8212FBD8) { uv_tree_steps::AllocateNodes(ctx, base, kColumn); }

// sub_8212FD50 UvColumn::EraseSubtree(r3 column, r4 node).
PPC_FUNC_IMPL(__imp__sub_8212FD50) {
    uv_tree_steps::EraseSubtree<false>(ctx, base, kColumn, &sub_8212FD50, 0);
}

// sub_8212FDB0 UvColumn::NewNode(r3 column, r4 left, r5 parent, r6 right, r7
// element, r8 colour) -> r3: the links, the element's 16 bytes at +16, the
// colour, marker 0.
PPC_FUNC_IMPL(__imp__sub_8212FDB0) {
    guest_frames::Open(ctx, base, 128, 5);
    ctx.r31 = ctx.r4;                                                         // mr r31,r4
    ctx.r30 = ctx.r5;                                                         // mr r30,r5
    ctx.r29 = ctx.r6;                                                         // mr r29,r6
    ctx.r28 = ctx.r7;                                                         // mr r28,r7
    ctx.r27 = ctx.r8;                                                         // mr r27,r8
    ctx.r3 = 1;                                                               // li r3,1
    Call(ctx, base, &sub_8212FBD8, sites::kColumnNewNodeAllocate);            // bl UvColumn::AllocateNodes
    PPC_STORE_U32(U32(ctx.r3) + so::node::kLeft, U32(ctx.r31));               // stw r31,0(r3)
    PPC_STORE_U32(U32(ctx.r3) + so::node::kParent, U32(ctx.r30));             // stw r30,4(r3)
    PPC_STORE_U32(U32(ctx.r3) + so::node::kRight, U32(ctx.r29));              // stw r29,8(r3)
    guest_frames::CopyWords(ctx, base, U32(ctx.r3 + so::node::kKey), U32(ctx.r28));  // lwz/stw x4
    PPC_STORE_U8(U32(ctx.r3) + cn::kColour, ctx.r27);                         // stb r27,32(r3)
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U8(U32(ctx.r3) + cn::kMarker, ctx.r11);                         // stb r11,33(r3)
    guest_frames::Close(ctx, base, 128, 5);
}

// sub_8212FE28 UvColumn::Clear(r3 column).
PPC_FUNC_IMPL(__imp__sub_8212FE28) { uv_tree_steps::Clear(ctx, base, kColumn); }

// sub_8212FE80 UvColumn::CopySubtree(r3 column, r4 source node, r5 parent)
// -> r3: the copy's root, the column's head for an empty source. The source
// subtree ends where its nodes reach their own tree's head, the node whose
// marker is set.
PPC_FUNC_IMPL(__imp__sub_8212FE80) {
    guest_frames::Open(ctx, base, 128, 5);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + so::container::kHead);              // lwz r29,4(r31)
    ctx.r28 = ctx.r29;                                                        // mr r28,r29
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r30) + cn::kMarker);                        // lbz r11,33(r30)
    if (U32(ctx.r11) == 0) {                                                  // cmplwi r11,0; bne
        ctx.r4 = ctx.r29;                                                     // mr r4,r29
        ctx.r6 = ctx.r29;                                                     // mr r6,r29 (r5 the parent)
        ctx.r7 = U32(ctx.r30 + so::node::kKey);                               // addi r7,r30,16
        ctx.r8 = PPC_LOAD_U8(U32(ctx.r30) + cn::kColour);                     // lbz r8,32(r30)
        Call(ctx, base, &sub_8212FDB0, sites::kColumnCopySubtreeNew);         // bl UvColumn::NewNode
        ctx.r27 = ctx.r3;                                                     // mr r27,r3
        ctx.r11 = PPC_LOAD_U8(U32(ctx.r29) + cn::kMarker);                    // lbz r11,33(r29)
        if (U32(ctx.r11) != 0) ctx.r28 = ctx.r27;                             // cmplwi; beq; mr r28,r27
        ctx.r3 = ctx.r31;                                                     // mr r3,r31
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r30) + so::node::kLeft);                // lwz r4,0(r30)
        ctx.r5 = ctx.r27;                                                     // mr r5,r27
        Call(ctx, base, &sub_8212FE80, sites::kColumnCopySubtreeLeft);        // bl UvColumn::CopySubtree
        PPC_STORE_U32(U32(ctx.r27) + so::node::kLeft, U32(ctx.r3));           // stw r3,0(r27)
        ctx.r3 = ctx.r31;                                                     // mr r3,r31
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r30) + so::node::kRight);               // lwz r4,8(r30)
        ctx.r5 = ctx.r27;                                                     // mr r5,r27
        Call(ctx, base, &sub_8212FE80, sites::kColumnCopySubtreeRight);       // bl UvColumn::CopySubtree
        PPC_STORE_U32(U32(ctx.r27) + so::node::kRight, U32(ctx.r3));          // stw r3,8(r27)
    }
    ctx.r3 = ctx.r28;                                                         // mr r3,r28
    guest_frames::Close(ctx, base, 128, 5);
}

// sub_8212FF08 UvColumn::NewHead(r3 column) -> r3.
PPC_FUNC_IMPL(__imp__sub_8212FF08) { uv_tree_steps::NewHead(ctx, base, kColumn); }

// sub_8212FFC8 UvColumn::LowerBound(r3 out, r4 column, f1 key) -> r3 out.
PPC_FUNC_IMPL(__imp__sub_8212FFC8) { uv_tree_steps::LowerBound(ctx, base, kColumn); }

// sub_82130088 UvColumn::Copy(r3 destination, r4 source): the source's
// elements copied under the destination's head, its count, and the head's
// leftmost and rightmost links.
PPC_FUNC_IMPL(__imp__sub_82130088) {
    guest_frames::Open(ctx, base, 112, 2);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + so::container::kHead);              // lwz r11,4(r30)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r11) + so::node::kParent);                  // lwz r4,4(r11)
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + so::container::kHead);               // lwz r5,4(r31)
    Call(ctx, base, &sub_8212FE80, sites::kColumnCopyRoot);                   // bl UvColumn::CopySubtree
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + so::container::kHead);              // lwz r11,4(r31)
    PPC_STORE_U32(U32(ctx.r11) + so::node::kParent, U32(ctx.r3));             // stw r3,4(r11)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + so::container::kCount);             // lwz r10,8(r30)
    PPC_STORE_U32(U32(ctx.r31) + so::container::kCount, U32(ctx.r10));        // stw r10,8(r31)
    if (U32(ctx.r3) == U32(ctx.r11)) {                                        // cmplw r3,r11; bne
        PPC_STORE_U32(U32(ctx.r11) + so::node::kLeft, U32(ctx.r11));          // stw r11,0(r11)
        PPC_STORE_U32(U32(ctx.r11) + so::node::kRight, U32(ctx.r11));         // stw r11,8(r11)
    } else {
        ctx.r10 = ctx.r3;                                                     // mr r10,r3
        for (;;) {
            ctx.r9 = PPC_LOAD_U32(U32(ctx.r10) + so::node::kLeft);            // lwz r9,0(r10)
            if (U32(ctx.r9) == U32(ctx.r11)) break;                           // cmplw r9,r11; beq
            ctx.r10 = ctx.r9;                                                 // mr r10,r9
        }
        PPC_STORE_U32(U32(ctx.r11) + so::node::kLeft, U32(ctx.r10));          // stw r10,0(r11)
        ctx.r10 = ctx.r3;                                                     // mr r10,r3
        for (;;) {
            ctx.r9 = PPC_LOAD_U32(U32(ctx.r10) + so::node::kRight);           // lwz r9,8(r10)
            if (U32(ctx.r9) == U32(ctx.r11)) break;                           // cmplw r9,r11; beq
            ctx.r10 = ctx.r9;                                                 // mr r10,r9
        }
        PPC_STORE_U32(U32(ctx.r11) + so::node::kRight, U32(ctx.r10));         // stw r10,8(r11)
    }
    guest_frames::Close(ctx, base, 112, 2);
}

// sub_82130140 UvColumn::UvColumn(r3 column) -> r3 the head.
PPC_FUNC_IMPL(__imp__sub_82130140) { uv_tree_steps::Construct(ctx, base, kColumn); }

// sub_821301F0 UvColumn::Find(r3 out, r4 column, f1 key) -> r3 out.
PPC_FUNC_IMPL(__imp__sub_821301F0) { uv_tree_steps::Find(ctx, base, kColumn); }

// sub_82131680 UvColumn::Insert(r3 out, r4 column, r5 to the left, r6
// parent, r7 element) -> r3 out, or 0 at the limit.
PPC_FUNC_IMPL(__imp__sub_82131680) { uv_tree_steps::Insert(ctx, base, kColumn); }

// sub_82131CB8 UvColumn::InsertUnique(r3 out, r4 column, r5 element) -> r3
// out, or 0 when refused.
PPC_FUNC_IMPL(__imp__sub_82131CB8) { uv_tree_steps::InsertUnique(ctx, base, kColumn); }

// sub_82131DD8 UvColumn::Erase(r3 out, r4 column): the whole range.
PPC_FUNC_IMPL(__imp__sub_82131DD8) { uv_tree_steps::EraseAll(ctx, base, kColumn); }

// sub_82131EE0 UvColumn::~UvColumn(r3 column) -> r3 the head, r4 destroyed.
PPC_FUNC_IMPL(__imp__sub_82131EE0) { uv_tree_steps::Destroy(ctx, base, kColumn); }
