// The translated steps of the screen object's two ordered maps, which the
// title builds from one standard-library tree for two node sizes: the column
// (40-byte nodes, colour at +32) and the map (48-byte nodes, colour at +40).
// Each step is one guest function's body over the tree's shape; the
// functions of qel_recomp.1201 to 1203 hand it their own shape.
#pragma once

#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/screen_objects.h"

namespace uv_tree_steps {

// One tree's node shape, its own functions and the return addresses of
// their calls.
struct Shape {
    uint32_t node_size, colour, marker, limit;
    PPCFunc* allocate;      // AllocateNodes
    PPCFunc* new_head;      // NewHead
    PPCFunc* new_node;      // NewNode / ConstructNode
    PPCFunc* rotate_left;
    PPCFunc* rotate_right;
    PPCFunc* lower_bound_node;
    PPCFunc* lower_bound;
    PPCFunc* decrement;
    PPCFunc* insert;
    PPCFunc* erase_subtree;
    PPCFunc* clear;
    PPCFunc* erase;
    uint32_t allocate_new, new_head_allocate, construct_head, lower_bound_node_call, find_lower_bound;
    uint32_t insert_new, insert_rotate_left, insert_rotate_right, insert_mirror_right, insert_mirror_left;
    uint32_t unique_decrement, unique_insert_left, unique_insert;
    uint32_t erase_right, erase_free, clear_erase, erase_clear, destroy_erase, destroy_free;
};

namespace so = screen_objects;
using namespace ppc_ops;

inline constexpr uint32_t kFrame = 128;
inline constexpr uint32_t kIterator = 80;  // an iterator {container, node} in the frame
inline constexpr uint32_t kUniqueFrame = 176;  // InsertUnique's: its iterator below its six saved registers

// AllocateNodes(r3 count): operator new of one node; the count is not used.
inline void AllocateNodes(PPCContext& ctx, uint8_t* base, const Shape& s) {
    guest_frames::Open(ctx, base, 96, 0);
    ctx.r3 = s.node_size;                                                     // li r3,size
    Call(ctx, base, &sub_825A6880, s.allocate_new);                           // bl operator new
    guest_frames::Close(ctx, base, 96, 0);
}

// NewHead(r3 container) -> r3 head: left, parent and right 0 (each only
// where its address is not 0), colour black, marker 0.
inline void NewHead(PPCContext& ctx, uint8_t* base, const Shape& s) {
    guest_frames::Open(ctx, base, 96, 1);
    ctx.r3 = 1;                                                               // li r3,1
    Call(ctx, base, s.allocate, s.new_head_allocate);                         // bl AllocateNodes
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r10 = 0;                                                              // li r10,0
    if (U32(ctx.r31) != 0) PPC_STORE_U32(U32(ctx.r31) + so::node::kLeft, U32(ctx.r10));  // cmplwi; beq; stw r10,0(r31)
    ctx.r11 = U32(ctx.r31 + so::node::kParent);                               // addi r11,r31,4
    if (U32(ctx.r11) != 0) PPC_STORE_U32(U32(ctx.r11), U32(ctx.r10));         // cmplwi; beq; stw r10,0(r11)
    ctx.r11 = U32(ctx.r31 + so::node::kRight);                                // addi r11,r31,8
    if (U32(ctx.r11) != 0) PPC_STORE_U32(U32(ctx.r11), U32(ctx.r10));         // cmplwi; beq; stw r10,0(r11)
    ctx.r9 = so::node::kBlack;                                                // li r9,1
    PPC_STORE_U8(U32(ctx.r31) + s.colour, ctx.r9);                            // stb r9,colour(r31)
    PPC_STORE_U8(U32(ctx.r31) + s.marker, ctx.r10);                           // stb r10,marker(r31)
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, 96, 1);
}

// Construct(r3 container) -> r3 head: the empty tree.
inline void Construct(PPCContext& ctx, uint8_t* base, const Shape& s) {
    guest_frames::Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    Call(ctx, base, s.new_head, s.construct_head);                            // bl NewHead
    PPC_STORE_U32(U32(ctx.r31) + so::container::kHead, U32(ctx.r3));          // stw r3,4(r31)
    ctx.r11 = 1;                                                              // li r11,1
    PPC_STORE_U8(U32(ctx.r3) + s.marker, ctx.r11);                            // stb r11,marker(r3)
    PPC_STORE_U32(U32(ctx.r3) + so::node::kParent, U32(ctx.r3));              // stw r3,4(r3)
    PPC_STORE_U32(U32(ctx.r3) + so::node::kLeft, U32(ctx.r3));                // stw r3,0(r3)
    PPC_STORE_U32(U32(ctx.r3) + so::node::kRight, U32(ctx.r3));               // stw r3,8(r3)
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(U32(ctx.r31) + so::container::kCount, U32(ctx.r10));        // stw r10,8(r31)
    guest_frames::Close(ctx, base, 96, 1);
}

// A rotation at x (r4) in the container r3: x's child on the `far` side
// comes up, and x goes down on its `near` side (near left, far right for a
// left rotation; the mirror for a right one). A leaf.
inline void Rotate(PPCContext& ctx, uint8_t* base, uint32_t near, uint32_t far) {
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + so::container::kHead);              // lwz r10,4(r3)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4) + far);                                // lwz r11,far(r4): y
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) + near);                               // lwz r9,near(r11)
    PPC_STORE_U32(U32(ctx.r4) + far, U32(ctx.r9));                            // stw r9,far(r4)
    if (U32(ctx.r9) != U32(ctx.r10)) PPC_STORE_U32(U32(ctx.r9) + so::node::kParent, U32(ctx.r4));  // cmplw; beq; stw r4,4(r9)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r4) + so::node::kParent);                   // lwz r9,4(r4)
    PPC_STORE_U32(U32(ctx.r11) + so::node::kParent, U32(ctx.r9));             // stw r9,4(r11)
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r10) + so::node::kParent);                  // lwz r8,4(r10)
    if (U32(ctx.r4) == U32(ctx.r8)) {                                         // cmplw r4,r8; bne
        PPC_STORE_U32(U32(ctx.r10) + so::node::kParent, U32(ctx.r11));        // stw r11,4(r10)
    } else {
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r9) + near);                            // lwz r8,near(r9)
        PPC_STORE_U32(U32(ctx.r9) + (U32(ctx.r4) == U32(ctx.r8) ? near : far), U32(ctx.r11));  // cmplw; bne; stw r11
    }
    PPC_STORE_U32(U32(ctx.r11) + near, U32(ctx.r4));                          // stw r4,near(r11)
    PPC_STORE_U32(U32(ctx.r4) + so::node::kParent, U32(ctx.r11));             // stw r11,4(r4)
}

// RotateLeft(r3 container, r4 x) and RotateRight, its mirror image.
inline void RotateLeft(PPCContext& ctx, uint8_t* base) { Rotate(ctx, base, so::node::kLeft, so::node::kRight); }
inline void RotateRight(PPCContext& ctx, uint8_t* base) { Rotate(ctx, base, so::node::kRight, so::node::kLeft); }

// LowerBoundNode(r3 container, f1 key) -> r3: the first node whose key is
// not below the key (a NaN goes left), the head when none. A leaf.
inline void LowerBoundNode(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + so::container::kHead);              // lwz r11,4(r3)
    ctx.r3 = ctx.r11;                                                         // mr r3,r11
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + so::node::kParent);                 // lwz r10,4(r11)
    while (U32(ctx.r10) != U32(ctx.r11)) {                                    // cmplw r10,r11; beq
        ctx.f0 = Lfd(base, U32(ctx.r10) + so::node::kKey);                    // lfd f0,16(r10)
        Fcmpu(ctx.cr6, ctx.f1, ctx.f0);                                       // fcmpu cr6,f1,f0
        if (ctx.cr6.gt) {                                                     // bgt cr6
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r10) + so::node::kRight);          // lwz r10,8(r10)
        } else {
            ctx.r3 = ctx.r10;                                                 // mr r3,r10
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r10) + so::node::kLeft);           // lwz r10,0(r10)
        }
    }
}

// LowerBound(r3 out, r4 container, f1 key) -> r3 out = {container, node}.
inline void LowerBound(PPCContext& ctx, uint8_t* base, const Shape& s) {
    guest_frames::Open(ctx, base, 112, 2);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    ctx.r3 = ctx.r4;                                                          // mr r3,r4
    Call(ctx, base, s.lower_bound_node, s.lower_bound_node_call);            // bl LowerBoundNode
    PPC_STORE_U32(U32(ctx.r31) + so::iterator::kContainer, U32(ctx.r30));     // stw r30,0(r31)
    PPC_STORE_U32(U32(ctx.r31) + so::iterator::kNode, U32(ctx.r3));           // stw r3,4(r31)
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, 112, 2);
}

// Find(r3 out, r4 container, f1 key) -> r3 out: the node holding the key,
// else the head.
inline void Find(PPCContext& ctx, uint8_t* base, const Shape& s) {
    guest_frames::Open(ctx, base, kFrame, 2, 1);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    ctx.f31 = ctx.f1;                                                         // fmr f31,f1
    ctx.r3 = U32(ctx.r1 + kIterator);                                         // addi r3,r1,80
    Call(ctx, base, s.lower_bound, s.find_lower_bound);                       // bl LowerBound
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kIterator + so::iterator::kNode);    // lwz r11,84(r1)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + so::container::kHead);              // lwz r10,4(r30)
    bool absent = U32(ctx.r11) == U32(ctx.r10);                               // cmplw r11,r10; beq
    if (!absent) {
        ctx.f0 = Lfd(base, U32(ctx.r11) + so::node::kKey);                    // lfd f0,16(r11)
        Fcmpu(ctx.cr6, ctx.f31, ctx.f0);                                      // fcmpu cr6,f31,f0
        absent = ctx.cr6.lt;                                                  // blt cr6
    }
    if (absent) ctx.r11 = ctx.r10;                                            // mr r11,r10
    PPC_STORE_U32(U32(ctx.r31) + so::iterator::kContainer, U32(ctx.r30));     // stw r30,0(r31)
    PPC_STORE_U32(U32(ctx.r31) + so::iterator::kNode, U32(ctx.r11));          // stw r11,4(r31)
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, 2, 1);
}

// Decrement(r3 iterator): the iterator's node becomes its predecessor. The
// iterator checks trap (a container of 0; the head of an empty tree) and
// go on. A leaf.
inline void Decrement(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + so::iterator::kContainer);           // lwz r11,0(r3)
    if (U32(ctx.r11) == 0) ppc_trap(ctx, base, 22);                           // twllei r11,0
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + so::iterator::kNode);                // lwz r10,4(r3)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) + so::container::kHead);               // lwz r9,4(r11)
    if (U32(ctx.r10) == U32(ctx.r9)) {                                        // cmplw r10,r9; bne
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r9) + so::node::kRight);                // lwz r8,8(r9)
        if (U32(ctx.r8) == U32(ctx.r9)) ppc_trap(ctx, base, 22);              // tweq r8,r9
        PPC_STORE_U32(U32(ctx.r3) + so::iterator::kNode, U32(ctx.r8));        // stw r8,4(r3)
        return;
    }
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r10) + so::node::kLeft);                    // lwz r8,0(r10)
    if (U32(ctx.r8) != U32(ctx.r9)) {                                         // cmplw r8,r9; beq
        for (;;) {
            ctx.r7 = PPC_LOAD_U32(U32(ctx.r8) + so::node::kRight);            // lwz r7,8(r8)
            if (U32(ctx.r7) == U32(ctx.r9)) break;                            // cmplw r7,r9; beq
            ctx.r8 = ctx.r7;                                                  // mr r8,r7
        }
        PPC_STORE_U32(U32(ctx.r3) + so::iterator::kNode, U32(ctx.r8));        // stw r8,4(r3)
        return;
    }
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r10) + so::node::kParent);                  // lwz r8,4(r10)
    while (U32(ctx.r8) != U32(ctx.r9)) {                                      // cmplw r8,r9; beq
        ctx.r7 = PPC_LOAD_U32(U32(ctx.r8) + so::node::kLeft);                 // lwz r7,0(r8)
        if (U32(ctx.r10) != U32(ctx.r7)) break;                               // cmplw r10,r7; bne
        ctx.r10 = ctx.r8;                                                     // mr r10,r8
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r8) + so::node::kParent);               // lwz r8,4(r8)
    }
    if (U32(ctx.r10) != U32(ctx.r9)) PPC_STORE_U32(U32(ctx.r3) + so::iterator::kNode, U32(ctx.r8));  // cmplw; beq; stw r8,4(r3)
}

// Insert(r3 out, r4 container, r5 to the left, r6 parent y, r7 value) -> r3
// out = {container, new node, 1}, or r3 = 0 when the count has reached the
// limit. The new node is linked under y and the tree rebalanced.
inline void Insert(PPCContext& ctx, uint8_t* base, const Shape& s) {
    namespace n = so::node;
    guest_frames::Open(ctx, base, kFrame, 7);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    ctx.r29 = ctx.r5;                                                         // mr r29,r5
    ctx.r28 = ctx.r6;                                                         // mr r28,r6
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + so::container::kCount);             // lwz r11,8(r30)
    if (U32(ctx.r11) >= s.limit) {                                            // cmplw r11,limit; blt
        ctx.r3 = 0;                                                           // li r3,0
        guest_frames::Close(ctx, base, kFrame, 7);
        return;
    }
    ctx.r27 = PPC_LOAD_U32(U32(ctx.r30) + so::container::kHead);              // lwz r27,4(r30)
    ctx.r3 = ctx.r30;                                                         // mr r3,r30
    ctx.r4 = ctx.r27;                                                         // mr r4,r27
    ctx.r5 = ctx.r28;                                                         // mr r5,r28
    ctx.r6 = ctx.r27;                                                         // mr r6,r27
    ctx.r8 = n::kRed;                                                         // li r8,0
    Call(ctx, base, s.new_node, s.insert_new);                                // bl NewNode (r7 the value)
    ctx.r26 = ctx.r3;                                                         // mr r26,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + so::container::kCount);             // lwz r11,8(r30)
    ctx.r11 = U32(ctx.r11 + 1);                                               // addi r11,r11,1
    PPC_STORE_U32(U32(ctx.r30) + so::container::kCount, U32(ctx.r11));        // stw r11,8(r30)
    if (U32(ctx.r28) == U32(ctx.r27)) {                                       // cmplw r28,r27; bne
        PPC_STORE_U32(U32(ctx.r27) + n::kParent, U32(ctx.r26));               // stw r26,4(r27)
        PPC_STORE_U32(U32(ctx.r27) + n::kLeft, U32(ctx.r26));                 // stw r26,0(r27)
        PPC_STORE_U32(U32(ctx.r27) + n::kRight, U32(ctx.r26));                // stw r26,8(r27)
    } else if ((ctx.r29 & 0xFF) != 0) {                                       // clrlwi. r11,r29,24; beq
        PPC_STORE_U32(U32(ctx.r28) + n::kLeft, U32(ctx.r26));                 // stw r26,0(r28)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r27) + n::kLeft);                      // lwz r11,0(r27)
        if (U32(ctx.r28) == U32(ctx.r11)) PPC_STORE_U32(U32(ctx.r27) + n::kLeft, U32(ctx.r26));  // cmplw; bne; stw
    } else {
        PPC_STORE_U32(U32(ctx.r28) + n::kRight, U32(ctx.r26));                // stw r26,8(r28)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r27) + n::kRight);                     // lwz r11,8(r27)
        if (U32(ctx.r28) == U32(ctx.r11)) PPC_STORE_U32(U32(ctx.r27) + n::kRight, U32(ctx.r26));  // cmplw; bne; stw
    }

    // The rebalance, r29 the node p, r28 its parent, r25 the grandparent.
    ctx.r29 = ctx.r26;                                                        // mr r29,r26
    ctx.r10 = n::kBlack;                                                      // li r10,1
    ctx.r9 = n::kRed;                                                         // li r9,0
    for (;;) {
        ctx.r28 = PPC_LOAD_U32(U32(ctx.r29) + n::kParent);                    // lwz r28,4(r29)
        ctx.r11 = PPC_LOAD_U8(U32(ctx.r28) + s.colour);                       // lbz r11,colour(r28)
        if (U32(ctx.r11) != n::kRed) break;                                   // cmplwi r11,0; bne
        ctx.r25 = PPC_LOAD_U32(U32(ctx.r28) + n::kParent);                    // lwz r25,4(r28)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r25) + n::kLeft);                      // lwz r11,0(r25)
        if (U32(ctx.r28) == U32(ctx.r11)) {                                   // cmplw r28,r11; bne mirror
            ctx.r8 = PPC_LOAD_U32(U32(ctx.r25) + n::kRight);                  // lwz r8,8(r25): the uncle
            ctx.r11 = PPC_LOAD_U8(U32(ctx.r8) + s.colour);                    // lbz r11,colour(r8)
            if (U32(ctx.r11) == n::kRed) {                                    // cmplwi r11,0; bne
                PPC_STORE_U8(U32(ctx.r28) + s.colour, ctx.r10);               // stb r10,colour(r28)
                PPC_STORE_U8(U32(ctx.r8) + s.colour, ctx.r10);                // stb r10,colour(r8)
                PPC_STORE_U8(U32(ctx.r25) + s.colour, ctx.r9);                // stb r9,colour(r25)
                ctx.r29 = ctx.r25;                                            // mr r29,r25
                continue;
            }
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + n::kRight);                 // lwz r11,8(r28)
            if (U32(ctx.r29) == U32(ctx.r11)) {                               // cmplw r29,r11; bne
                ctx.r29 = ctx.r28;                                            // mr r29,r28
                ctx.r3 = ctx.r30;                                             // mr r3,r30
                ctx.r4 = ctx.r29;                                             // mr r4,r29
                Call(ctx, base, s.rotate_left, s.insert_rotate_left);         // bl RotateLeft
            }
            ctx.r28 = PPC_LOAD_U32(U32(ctx.r29) + n::kParent);                // lwz r28,4(r29)
            ctx.r10 = n::kBlack;                                              // li r10,1
            ctx.r9 = n::kRed;                                                 // li r9,0
            PPC_STORE_U8(U32(ctx.r28) + s.colour, ctx.r10);                   // stb r10,colour(r28)
            ctx.r25 = PPC_LOAD_U32(U32(ctx.r28) + n::kParent);                // lwz r25,4(r28)
            PPC_STORE_U8(U32(ctx.r25) + s.colour, ctx.r9);                    // stb r9,colour(r25)
            ctx.r3 = ctx.r30;                                                 // mr r3,r30
            ctx.r4 = ctx.r25;                                                 // mr r4,r25
            Call(ctx, base, s.rotate_right, s.insert_rotate_right);           // bl RotateRight
        } else {
            ctx.r8 = PPC_LOAD_U32(U32(ctx.r25) + n::kLeft);                   // lwz r8,0(r25): the uncle
            ctx.r11 = PPC_LOAD_U8(U32(ctx.r8) + s.colour);                    // lbz r11,colour(r8)
            if (U32(ctx.r11) == n::kRed) {                                    // cmplwi r11,0; bne
                PPC_STORE_U8(U32(ctx.r28) + s.colour, ctx.r10);               // stb r10,colour(r28)
                PPC_STORE_U8(U32(ctx.r8) + s.colour, ctx.r10);                // stb r10,colour(r8)
                PPC_STORE_U8(U32(ctx.r25) + s.colour, ctx.r9);                // stb r9,colour(r25)
                ctx.r29 = ctx.r25;                                            // mr r29,r25
                continue;
            }
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + n::kLeft);                  // lwz r11,0(r28)
            if (U32(ctx.r29) == U32(ctx.r11)) {                               // cmplw r29,r11; bne
                ctx.r29 = ctx.r28;                                            // mr r29,r28
                ctx.r3 = ctx.r30;                                             // mr r3,r30
                ctx.r4 = ctx.r29;                                             // mr r4,r29
                Call(ctx, base, s.rotate_right, s.insert_mirror_right);       // bl RotateRight
            }
            ctx.r28 = PPC_LOAD_U32(U32(ctx.r29) + n::kParent);                // lwz r28,4(r29)
            ctx.r10 = n::kBlack;                                              // li r10,1
            ctx.r9 = n::kRed;                                                 // li r9,0
            PPC_STORE_U8(U32(ctx.r28) + s.colour, ctx.r10);                   // stb r10,colour(r28)
            ctx.r25 = PPC_LOAD_U32(U32(ctx.r28) + n::kParent);                // lwz r25,4(r28)
            PPC_STORE_U8(U32(ctx.r25) + s.colour, ctx.r9);                    // stb r9,colour(r25)
            ctx.r3 = ctx.r30;                                                 // mr r3,r30
            ctx.r4 = ctx.r25;                                                 // mr r4,r25
            Call(ctx, base, s.rotate_left, s.insert_mirror_left);             // bl RotateLeft
        }
        ctx.r10 = n::kBlack;                                                  // li r10,1
        ctx.r9 = n::kRed;                                                     // li r9,0
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + so::container::kHead);              // lwz r11,4(r30)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + n::kParent);                        // lwz r11,4(r11)
    ctx.r10 = n::kBlack;                                                      // li r10,1
    PPC_STORE_U8(U32(ctx.r11) + s.colour, ctx.r10);                           // stb r10,colour(r11)
    PPC_STORE_U32(U32(ctx.r31) + so::iterator::kContainer, U32(ctx.r30));     // stw r30,0(r31)
    PPC_STORE_U32(U32(ctx.r31) + so::iterator::kNode, U32(ctx.r26));          // stw r26,4(r31)
    PPC_STORE_U8(U32(ctx.r31) + so::iterator::kInserted, ctx.r10);            // stb r10,8(r31)
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, 7);
}

// InsertUnique(r3 out, r4 container, r5 value) -> r3 out = {container, node,
// inserted}, or r3 = 0 when the insert refused. The value's first 8 bytes are
// its key.
inline void InsertUnique(PPCContext& ctx, uint8_t* base, const Shape& s) {
    namespace n = so::node;
    guest_frames::Open(ctx, base, kUniqueFrame, 6, 1);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    ctx.r29 = ctx.r5;                                                         // mr r29,r5
    ctx.f31 = Lfd(base, U32(ctx.r29));                                        // lfd f31,0(r29)
    ctx.r27 = PPC_LOAD_U32(U32(ctx.r30) + so::container::kHead);              // lwz r27,4(r30)
    ctx.r28 = ctx.r27;                                                        // mr r28,r27: y
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r27) + n::kParent);                        // lwz r11,4(r27): x
    ctx.r26 = 1;                                                              // li r26,1
    while (U32(ctx.r11) != U32(ctx.r27)) {                                    // cmplw r11,r27; beq
        ctx.r28 = ctx.r11;                                                    // mr r28,r11
        ctx.f0 = Lfd(base, U32(ctx.r11) + n::kKey);                           // lfd f0,16(r11)
        Fcmpu(ctx.cr6, ctx.f31, ctx.f0);                                      // fcmpu cr6,f31,f0
        ctx.r26 = ctx.cr6.lt ? 1 : 0;                                         // mfcr; rlwinm r26,...
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + (U32(ctx.r26) != 0 ? n::kLeft : n::kRight));  // lwz r11,0 / 8(r11)
    }
    PPC_STORE_U32(U32(ctx.r1) + kIterator + so::iterator::kContainer, U32(ctx.r30));  // stw r30,80(r1)
    PPC_STORE_U32(U32(ctx.r1) + kIterator + so::iterator::kNode, U32(ctx.r28));       // stw r28,84(r1)
    if (U32(ctx.r26) != 0) {                                                  // cmplwi r26,0; beq
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r27) + n::kLeft);                      // lwz r11,0(r27)
        if (U32(ctx.r28) == U32(ctx.r11)) {                                   // cmplw r28,r11; bne
            ctx.r3 = ctx.r31;                                                 // mr r3,r31
            ctx.r4 = ctx.r30;                                                 // mr r4,r30
            ctx.r5 = ctx.r26;                                                 // mr r5,r26
            ctx.r6 = ctx.r28;                                                 // mr r6,r28
            ctx.r7 = ctx.r29;                                                 // mr r7,r29
            Call(ctx, base, s.insert, s.unique_insert_left);                  // bl Insert
            guest_frames::Close(ctx, base, kUniqueFrame, 6, 1);
            return;
        }
        ctx.r3 = U32(ctx.r1 + kIterator);                                     // addi r3,r1,80
        Call(ctx, base, s.decrement, s.unique_decrement);                     // bl Decrement
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kIterator + so::iterator::kNode);    // lwz r11,84(r1)
    ctx.f0 = Lfd(base, U32(ctx.r11) + n::kKey);                               // lfd f0,16(r11)
    Fcmpu(ctx.cr6, ctx.f0, ctx.f31);                                          // fcmpu cr6,f0,f31
    if (!ctx.cr6.lt) {                                                        // blt cr6
        PPC_STORE_U32(U32(ctx.r31) + so::iterator::kContainer, U32(ctx.r30)); // stw r30,0(r31)
        PPC_STORE_U32(U32(ctx.r31) + so::iterator::kNode, U32(ctx.r11));      // stw r11,4(r31)
        ctx.r10 = 0;                                                          // li r10,0
        PPC_STORE_U8(U32(ctx.r31) + so::iterator::kInserted, ctx.r10);        // stb r10,8(r31)
        ctx.r3 = ctx.r31;                                                     // mr r3,r31
        guest_frames::Close(ctx, base, kUniqueFrame, 6, 1);
        return;
    }
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    ctx.r4 = ctx.r30;                                                         // mr r4,r30
    ctx.r5 = ctx.r26;                                                         // mr r5,r26
    ctx.r6 = ctx.r28;                                                         // mr r6,r28
    ctx.r7 = ctx.r29;                                                         // mr r7,r29
    Call(ctx, base, s.insert, s.unique_insert);                               // bl Insert
    guest_frames::Close(ctx, base, kUniqueFrame, 6, 1);
}

// EraseSubtree(r3 container, r4 x): frees x's subtree, right sides first;
// a map node's column is destroyed before its node is freed.
template <bool kMap>
inline void EraseSubtree(PPCContext& ctx, uint8_t* base, const Shape& s, PPCFunc* self, uint32_t column_site) {
    guest_frames::Open(ctx, base, 112, 4);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + so::container::kHead);              // lwz r29,4(r31)
    while (U32(ctx.r30) != U32(ctx.r29)) {                                    // cmplw r30,r29; beq
        ctx.r3 = ctx.r31;                                                     // mr r3,r31
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r30) + so::node::kRight);               // lwz r4,8(r30)
        Call(ctx, base, self, s.erase_right);                                 // bl EraseSubtree
        ctx.r28 = PPC_LOAD_U32(U32(ctx.r30) + so::node::kLeft);               // lwz r28,0(r30)
        if constexpr (kMap) {
            ctx.r3 = U32(ctx.r30 + so::map_node::kColumn);                    // addi r3,r30,24
            Call(ctx, base, &sub_82131EE0, column_site);                      // bl UvColumn::~UvColumn
        }
        ctx.r3 = ctx.r30;                                                     // mr r3,r30
        Call(ctx, base, &sub_825A70E8, s.erase_free);                         // bl operator delete
        ctx.r30 = ctx.r28;                                                    // mr r30,r28
    }
    guest_frames::Close(ctx, base, 112, 4);
}

// Clear(r3 container): every element freed; the head points at itself.
inline void Clear(PPCContext& ctx, uint8_t* base, const Shape& s) {
    guest_frames::Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + so::container::kHead);              // lwz r11,4(r31)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r11) + so::node::kParent);                  // lwz r4,4(r11)
    Call(ctx, base, s.erase_subtree, s.clear_erase);                          // bl EraseSubtree
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + so::container::kHead);              // lwz r11,4(r31)
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(U32(ctx.r11) + so::node::kParent, U32(ctx.r11));            // stw r11,4(r11)
    PPC_STORE_U32(U32(ctx.r31) + so::container::kCount, U32(ctx.r10));        // stw r10,8(r31)
    PPC_STORE_U32(U32(ctx.r11) + so::node::kLeft, U32(ctx.r11));              // stw r11,0(r11)
    PPC_STORE_U32(U32(ctx.r11) + so::node::kRight, U32(ctx.r11));             // stw r11,8(r11)
    guest_frames::Close(ctx, base, 96, 1);
}

// Erase(r3 out, r4 container): the erase of the whole range [first, head)
// that the destructor makes: Clear, and out = {container, head}.
inline void EraseAll(PPCContext& ctx, uint8_t* base, const Shape& s) {
    guest_frames::Open(ctx, base, 96, 2);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    ctx.r3 = ctx.r4;                                                          // mr r3,r4
    Call(ctx, base, s.clear, s.erase_clear);                                  // bl Clear
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + so::container::kHead);              // lwz r11,4(r30)
    PPC_STORE_U32(U32(ctx.r31) + so::iterator::kContainer, U32(ctx.r30));     // stw r30,0(r31)
    PPC_STORE_U32(U32(ctx.r31) + so::iterator::kNode, U32(ctx.r11));          // stw r11,4(r31)
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, 96, 2);
}

// Destroy(r3 container) -> r3 the head, r4 1; a container of 0 gives r3 0,
// r4 0 and touches nothing.
inline void Destroy(PPCContext& ctx, uint8_t* base, const Shape& s) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    if (U32(ctx.r31) == 0) {                                                  // cmplwi r31,0; bne
        ctx.r3 = 0;                                                           // li r3,0
        ctx.r4 = 0;                                                           // li r4,0
        guest_frames::Close(ctx, base, kFrame, 2);
        return;
    }
    ctx.r3 = U32(ctx.r1 + kIterator);                                         // addi r3,r1,80
    ctx.r4 = ctx.r31;                                                         // mr r4,r31
    Call(ctx, base, s.erase, s.destroy_erase);                                // bl Erase
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + so::container::kHead);              // lwz r30,4(r31)
    ctx.r3 = ctx.r30;                                                         // mr r3,r30
    Call(ctx, base, &sub_825A70E8, s.destroy_free);                           // bl operator delete
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(U32(ctx.r31) + so::container::kHead, U32(ctx.r10));         // stw r10,4(r31)
    PPC_STORE_U32(U32(ctx.r31) + so::container::kCount, U32(ctx.r10));        // stw r10,8(r31)
    ctx.r3 = ctx.r30;                                                         // mr r3,r30
    ctx.r4 = 1;                                                               // li r4,1
    guest_frames::Close(ctx, base, kFrame, 2);
}

}  // namespace uv_tree_steps
