// Translated functions: UiMovie::Draw and the node walk under it. Each
// visible child of a node, from the last to the first, starts from a copy of
// the node's context and is drawn by its tag: groups and sub-scenes walked,
// pictures and primitives handed to the quad builders, texts queued.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/ui_movie_walk.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_walk.h"
#include "records/ui_movies.h"
#include "ui_movie_walk_steps.h"

namespace wk = ui_movies::walk;
namespace nd = ui_movies::walk::node;
namespace dc = ui_movies::draw_context;
namespace tag = ui_movies::tag;
namespace frames = ui_movies::walk::frames;
namespace sites = ui_movies::walk::sites;

using namespace ppc_ops;
using ui_movie_walk_steps::AboveEps;

namespace {

// r3 := the child's copy of the context, r4 := the container (or the child
// for a sub-scene), r5 := the child, r6 := the sum with the child's layer.
void ChildArguments(PPCContext& ctx, uint8_t* base, uint64_t container) {
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r26) + nd::kLayer);                      // lwz r10,72(r26)
    ctx.r6 = ctx.r29 + ctx.r10;                                             // add r6,r29,r10
    ctx.r5 = U32(ctx.r26);                                                  // mr r5,r26
    ctx.r4 = U32(container);                                                // mr r4,r30 | r26
    ctx.r3 = U32(ctx.r1 + frames::kChildContext);                           // addi r3,r1,80
}

}  // namespace

// sub_8259FA00 UiMovie::Draw(r3 context, r4 scene, r5 picture-slot record,
// r6 text list, r7 word): the three words into the context, then the walk of
// the scene as its own container with the sum 0. A leaf that branches on.
PPC_FUNC_IMPL(__imp__sub_8259FA00) {
    PPC_STORE_U32(U32(ctx.r3) + dc::kWord, U32(ctx.r7));                    // stw r7,104(r3)
    PPC_STORE_U32(U32(ctx.r3) + dc::kSlots, U32(ctx.r5));                   // stw r5,96(r3)
    PPC_STORE_U32(U32(ctx.r3) + dc::kTextList, U32(ctx.r6));                // stw r6,100(r3)
    ctx.r5 = U32(ctx.r4);                                                   // mr r5,r4
    ctx.r6 = 0;                                                             // li r6,0
    sub_8259F848(ctx, base);                                                // b UiMovie::DrawNode
}

// sub_8259F848 UiMovie::DrawNode(r3 context, r4 container, r5 node, r6 sum,
// 64 bits): the node composed into the context, then its children
// node +100 + node +104 - 1 down to node +100 of the container. r31 the
// context, r30 the container, r29 the sum, r28 the node and then the first
// index, r27 the index, r26 the child.
PPC_FUNC_IMPL(__imp__sub_8259F848) {
    guest_frames::Open(ctx, base, frames::kDrawNode, frames::kDrawNodeSaved);
    EnterScalar(ctx);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.r29 = ctx.r6;                                                       // mr r29,r6
    ctx.r28 = U32(ctx.r5);                                                  // mr r28,r5
    ctx.r4 = U32(ctx.r28);                                                  // mr r4,r28
    Call(ctx, base, &sub_8259E6C8, sites::kDrawNodeTransform);              // bl UiMovie::ApplyTransform
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + nd::kChildCount);                 // lwz r11,104(r28)
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r28) + nd::kFirstChild);                 // lwz r28,100(r28)
    Cmpw(ctx.cr6, static_cast<int32_t>(U32(ctx.r11)), 0);                   // cmpwi cr6,r11,0
    if (!ctx.cr6.gt) {                                                      // ble cr6
        guest_frames::Close(ctx, base, frames::kDrawNode, frames::kDrawNodeSaved);
        return;
    }
    ctx.r11 = U32(ctx.r11 + ctx.r28);                                       // add r11,r11,r28
    ctx.r27 = U32(ctx.r11 - 1);                                             // addi r27,r11,-1
    do {
        ctx.r4 = U32(ctx.r27);                                              // mr r4,r27
        ctx.r3 = U32(ctx.r30);                                              // mr r3,r30
        Call(ctx, base, &sub_8259D658, sites::kDrawNodeChild);              // bl UiMovie::Child
        EnterScalar(ctx);
        ctx.r26 = U32(ctx.r3);                                              // mr r26,r3
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r26) + nd::kVisible);                // lwz r11,80(r26)
        if (U32(ctx.r11) == 0) continue;                                    // cmplwi cr6,r11,0; beq cr6
        if (!AboveEps(ctx, base, U32(ctx.r26) + nd::kScaleX)) continue;
        if (!AboveEps(ctx, base, U32(ctx.r26) + nd::kScaleY)) continue;
        ctx.r4 = U32(ctx.r31);                                              // mr r4,r31
        ctx.r3 = U32(ctx.r1 + frames::kChildContext);                       // addi r3,r1,80
        Call(ctx, base, &sub_8259D9F8, sites::kDrawNodeCopy);               // bl DrawContext::Copy
        EnterScalar(ctx);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r26) + nd::kTag);                    // lwz r11,0(r26)
        const uint32_t kind = U32(ctx.r11);
        if (kind == tag::kGroup) {                                          // lis; ori; cmplw; beq
            ChildArguments(ctx, base, ctx.r30);
            Call(ctx, base, &sub_8259F848, sites::kDrawNodeGroup);          // bl UiMovie::DrawNode
        } else if (kind == tag::kPicture) {
            ChildArguments(ctx, base, ctx.r30);
            Call(ctx, base, &sub_8259ED40, sites::kDrawNodePicture);        // bl UiMovie::DrawPicture
        } else if (kind == tag::kPrimitive) {
            ChildArguments(ctx, base, ctx.r30);
            Call(ctx, base, &sub_8259F348, sites::kDrawNodePrimitive);      // bl UiMovie::DrawPrimitive
        } else if (kind == tag::kScene) {
            ChildArguments(ctx, base, ctx.r26);
            Call(ctx, base, &sub_8259F848, sites::kDrawNodeScene);          // bl UiMovie::DrawNode
        } else if (kind == tag::kText) {
            ChildArguments(ctx, base, ctx.r30);
            Call(ctx, base, &sub_8259F770, sites::kDrawNodeText);           // bl UiMovie::QueueText
        }
        EnterScalar(ctx);
    } while (ctx.r27 = U32(ctx.r27 - 1),                                    // addi r27,r27,-1
             Cmpw(ctx.cr6, static_cast<int32_t>(U32(ctx.r27)), static_cast<int32_t>(U32(ctx.r28))),  // cmpw cr6,r27,r28
             !ctx.cr6.lt);                                                  // bge cr6
    guest_frames::Close(ctx, base, frames::kDrawNode, frames::kDrawNodeSaved);
}
