// Translated functions: the screen object's UvMap, the title's ordered tree
// from a double to a whole UvColumn with 48-byte nodes: its allocation, head,
// constructor, node construction (the column copied in), rotations, lookups,
// unique insert with the iterator decrement, and its release (each node's
// column destroyed first).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/screen_objects.h"
#include "uv_tree_steps.h"

namespace so = screen_objects;
namespace sites = screen_objects::sites;
namespace mn = screen_objects::map_node;

using namespace ppc_ops;

namespace {

constexpr uv_tree_steps::Shape kMap{
    mn::kSize, mn::kColour, mn::kMarker, mn::kLimit,
    &sub_8212FC50, &sub_8212FF68, &sub_82131F50, &sub_8212FA50, &sub_8212FAB8, &sub_8212F9F8, &sub_82130028,
    &sub_8212FB28, &sub_82131FB0, &sub_82132720, &sub_82132960, &sub_82132BD8,
    sites::kMapAllocateNew, sites::kMapNewHeadAllocate, sites::kMapConstructHead,
    sites::kMapLowerBoundNodeCall, sites::kMapFindLowerBound,
    sites::kMapInsertNew, sites::kMapInsertRotateLeft, sites::kMapInsertRotateRight,
    sites::kMapInsertMirrorRight, sites::kMapInsertMirrorLeft,
    sites::kMapInsertUniqueDecrement, sites::kMapInsertUniqueInsertLeft, sites::kMapInsertUniqueInsert,
    sites::kMapEraseRight, sites::kMapEraseFree, sites::kMapClearErase, sites::kMapEraseClear,
    sites::kMapDestroyErase, sites::kMapDestroyFree};

}  // namespace

// sub_8212F9F8 UvMap::LowerBoundNode(r3 map, f1 key) -> r3.
PPC_FUNC_IMPL(__imp__sub_8212F9F8) { uv_tree_steps::LowerBoundNode(ctx, base); }

// sub_8212FA50 UvMap::RotateLeft(r3 map, r4 node).
PPC_FUNC_IMPL(__imp__sub_8212FA50) { uv_tree_steps::RotateLeft(ctx, base); }

// sub_8212FAB8 UvMap::RotateRight(r3 map, r4 node).
PPC_FUNC_IMPL(__imp__sub_8212FAB8) { uv_tree_steps::RotateRight(ctx, base); }

// sub_8212FB28 UvMap iterator decrement (r3 iterator).
PPC_FUNC_IMPL(__imp__sub_8212FB28) { uv_tree_steps::Decrement(ctx, base); }

// sub_8212FC50 UvMap::AllocateNodes(r3 count) -> r3: one 48-byte block.
PPC_FUNC_IMPL(__imp__sub_8212FC50) { uv_tree_steps::AllocateNodes(ctx, base, kMap); }

// sub_8212FF68 UvMap::NewHead(r3 map) -> r3.
PPC_FUNC_IMPL(__imp__sub_8212FF68) { uv_tree_steps::NewHead(ctx, base, kMap); }

// sub_82130028 UvMap::LowerBound(r3 out, r4 map, f1 key) -> r3 out.
PPC_FUNC_IMPL(__imp__sub_82130028) { uv_tree_steps::LowerBound(ctx, base, kMap); }

// sub_82130198 UvMap::UvMap(r3 map) -> r3 the head.
PPC_FUNC_IMPL(__imp__sub_82130198) { uv_tree_steps::Construct(ctx, base, kMap); }

// sub_82130290 UvMap::Find(r3 out, r4 map, f1 key) -> r3 out.
PPC_FUNC_IMPL(__imp__sub_82130290) { uv_tree_steps::Find(ctx, base, kMap); }

// sub_82131F50 UvMap::ConstructNode(r3 map, r4 left, r5 parent, r6 right, r7
// element) -> r3: the links, the key, an empty column at +24 that the
// element's column is copied into, colour red, marker 0.
PPC_FUNC_IMPL(__imp__sub_82131F50) {
    guest_frames::Open(ctx, base, 128, 5);
    ctx.r31 = ctx.r4;                                                         // mr r31,r4
    ctx.r30 = ctx.r5;                                                         // mr r30,r5
    ctx.r29 = ctx.r6;                                                         // mr r29,r6
    ctx.r28 = ctx.r7;                                                         // mr r28,r7
    ctx.r3 = 1;                                                               // li r3,1
    Call(ctx, base, &sub_8212FC50, sites::kMapConstructNodeAllocate);         // bl UvMap::AllocateNodes
    ctx.r27 = ctx.r3;                                                         // mr r27,r3
    PPC_STORE_U32(U32(ctx.r27) + so::node::kLeft, U32(ctx.r31));              // stw r31,0(r27)
    PPC_STORE_U32(U32(ctx.r27) + so::node::kParent, U32(ctx.r30));            // stw r30,4(r27)
    PPC_STORE_U32(U32(ctx.r27) + so::node::kRight, U32(ctx.r29));             // stw r29,8(r27)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + 0);                                 // lwz r11,0(r28)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r28) + 4);                                 // lwz r10,4(r28)
    PPC_STORE_U32(U32(ctx.r27) + so::node::kKey, U32(ctx.r11));               // stw r11,16(r27)
    PPC_STORE_U32(U32(ctx.r27) + so::node::kKey + 4, U32(ctx.r10));           // stw r10,20(r27)
    ctx.r3 = U32(ctx.r27 + mn::kColumn);                                      // addi r3,r27,24
    Call(ctx, base, &sub_82130140, sites::kMapConstructNodeColumn);           // bl UvColumn::UvColumn
    ctx.r3 = U32(ctx.r27 + mn::kColumn);                                      // addi r3,r27,24
    ctx.r4 = U32(ctx.r28 + mn::kElementColumn);                               // addi r4,r28,8
    Call(ctx, base, &sub_82130088, sites::kMapConstructNodeCopy);             // bl UvColumn::Copy
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U8(U32(ctx.r27) + mn::kColour, ctx.r11);                        // stb r11,40(r27)
    PPC_STORE_U8(U32(ctx.r27) + mn::kMarker, ctx.r11);                        // stb r11,41(r27)
    ctx.r3 = ctx.r27;                                                         // mr r3,r27
    guest_frames::Close(ctx, base, 128, 5);
}

// sub_82131FB0 UvMap::Insert(r3 out, r4 map, r5 to the left, r6 parent, r7
// element) -> r3 out, or 0 at the limit.
PPC_FUNC_IMPL(__imp__sub_82131FB0) { uv_tree_steps::Insert(ctx, base, kMap); }

// sub_821321F8 UvMap::InsertUnique(r3 out, r4 map, r5 element) -> r3 out, or
// 0 when refused.
PPC_FUNC_IMPL(__imp__sub_821321F8) { uv_tree_steps::InsertUnique(ctx, base, kMap); }

// sub_82132720 UvMap::EraseSubtree(r3 map, r4 node).
PPC_FUNC_IMPL(__imp__sub_82132720) {
    uv_tree_steps::EraseSubtree<true>(ctx, base, kMap, &sub_82132720, sites::kMapEraseColumn);
}

// sub_82132960 UvMap::Clear(r3 map).
PPC_FUNC_IMPL(__imp__sub_82132960) { uv_tree_steps::Clear(ctx, base, kMap); }

// sub_82132BD8 UvMap::Erase(r3 out, r4 map): the whole range.
PPC_FUNC_IMPL(__imp__sub_82132BD8) { uv_tree_steps::EraseAll(ctx, base, kMap); }

// sub_82132F58 UvMap::~UvMap(r3 map) -> r3 the head, r4 destroyed.
PPC_FUNC_IMPL(__imp__sub_82132F58) { uv_tree_steps::Destroy(ctx, base, kMap); }
