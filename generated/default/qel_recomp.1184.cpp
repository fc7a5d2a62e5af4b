// Translated functions: the layers of a loaded movie: a node's children
// sorted from the last to the first into 64 buckets by their layer words (63
// at most) in a 16,800-byte stack frame, then visited bucket by bucket: a
// picture, primitive or text node gets the draw priority of its top-level
// node's bucket, groups and sub-scenes pass it down. The priority of a layer:
// 124 + 2L below 12, 582 + 2L below 43, 667 from there.
//
// The walk has no checks of its own: the loader refuses a file whose tree it
// could not walk inside its frame (ui_movie_file_checks.h). Return addresses
// the title's layout does not fix are chosen inside each function
// (records/ui_movies.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movie_scene_entries.h"

namespace um = ui_movies;
namespace ly = ui_movies::layers;
namespace sc = ui_movies::scene;
namespace gp = ui_movies::group;
namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;

using namespace ppc_ops;

namespace {

static_assert(frames::kLayerBuckets + ly::kBuckets * ly::kBucketBytes + 8 * frames::kAssignLayersSaved + 8 <=
              frames::kAssignLayers);
static_assert(ly::kBucketCount == 4 * ly::kBucketNodes && ly::kBucketBytes == ly::kBucketCount + 4);

// The assignment of the child in r5 with the layer r28, not top level, its
// children taken from `scene`'s list: li r7,0; mr r6,r28; mr r4,rS; mr
// r3,r31; bl UiMovie::AssignLayers.
void PassDown(PPCContext& ctx, uint8_t* base, uint32_t scene, uint32_t site) {
    ctx.r7 = 0;
    ctx.r6 = U32(ctx.r28);
    ctx.r4 = scene;
    ctx.r3 = U32(ctx.r31);
    Call(ctx, base, &sub_8211BD10, site);
}

}  // namespace

// sub_8211BD10 UiMovie::AssignLayers(r3 movie, r4 scene, r5 node, r6 layer,
// r7 top level). r31 the movie, r30 the scene, r29 the node, r28 the layer,
// r27 the top-level flag, r26 the bucket number, r25 the place in the bucket,
// r24 the bucket or the child.
PPC_FUNC_IMPL(__imp__sub_8211BD10) {
    guest_frames::Open(ctx, base, frames::kAssignLayers, frames::kAssignLayersSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r28 = U32(ctx.r6);                                                    // mr r28,r6
    ctx.r27 = ctx.r7 & 0xFF;                                                  // clrlwi r27,r7,24
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = U32(ctx.r1 + frames::kLayerBuckets + ly::kBucketCount);         // addi r10,r1,336
    for (ctx.r9 = ly::kBuckets; U32(ctx.r9) != 0; ctx.r9 = U32(ctx.r9 - 1)) {  // li r9,64; mtctr r9 ... bdnz
        PPC_STORE_U32(U32(ctx.r10), U32(ctx.r11));                            // stw r11,0(r10)
        ctx.r10 = U32(ctx.r10 + ly::kBucketBytes);                            // addi r10,r10,260
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + gp::kFirstChild);                   // lwz r11,100(r29)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r29) + gp::kChildCount);                   // lwz r10,104(r29)
    ctx.r25 = U32(ctx.r11 + ctx.r10 - 1);                                     // add r25,r11,r10; addi r25,r25,-1
    while (static_cast<int32_t>(U32(ctx.r25)) >= static_cast<int32_t>(U32(ctx.r11))) {  // cmpw cr6,r25,r11; blt cr6
        ctx.r24 = ui_movie_scene_entries::Entry(base, ctx.r10, U32(ctx.r30), sc::kFirstNode, U32(ctx.r25));  // child
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r24) + um::node::kLayer);               // lwz r9,72(r24)
        if (static_cast<int32_t>(U32(ctx.r9)) >= ly::kTopBucket) {            // cmpwi cr6,r9,63; blt cr6
            ctx.r9 = ly::kTopBucket;                                          // li r9,63
        }
        ctx.r8 = U32(ctx.r9 * ly::kBucketBytes);                              // mulli r8,r9,260
        ctx.r8 = U32(ctx.r8 + ctx.r1 + frames::kLayerBuckets);                // add r8,r8,r1; addi r8,r8,80
        ctx.r7 = PPC_LOAD_U32(U32(ctx.r8) + ly::kBucketCount);                // lwz r7,256(r8)
        ctx.r6 = Rlwinm(ctx.r7, 2, 0, 29);                                    // rlwinm r6,r7,2,0,29
        PPC_STORE_U32(U32(ctx.r8 + ctx.r6), U32(ctx.r24));                    // stwx r24,r8,r6
        ctx.r7 = U32(ctx.r7 + 1);                                             // addi r7,r7,1
        PPC_STORE_U32(U32(ctx.r8) + ly::kBucketCount, U32(ctx.r7));           // stw r7,256(r8)
        ctx.r25 = U32(ctx.r25 - 1);                                           // addi r25,r25,-1
    }
    for (ctx.r26 = 0; U32(ctx.r26) < ly::kBuckets; ctx.r26 = U32(ctx.r26 + 1)) {  // li r26,0 ... cmplwi cr6,r26,64
        for (ctx.r25 = 0;; ctx.r25 = U32(ctx.r25 + 1)) {                      // li r25,0 ... addi r25,r25,1
            ctx.r24 = U32(ctx.r26 * ly::kBucketBytes);                        // mulli r24,r26,260
            ctx.r24 = U32(ctx.r24 + ctx.r1 + frames::kLayerBuckets);          // add r24,r24,r1; addi r24,r24,80
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r24) + ly::kBucketCount);          // lwz r11,256(r24)
            if (U32(ctx.r25) >= U32(ctx.r11)) break;                          // cmplw cr6,r25,r11; bge cr6
            ctx.r10 = Rlwinm(ctx.r25, 2, 0, 29);                              // rlwinm r10,r25,2,0,29
            ctx.r5 = PPC_LOAD_U32(U32(ctx.r24 + ctx.r10));                    // lwzx r5,r24,r10
            if (U32(ctx.r27) != 0) ctx.r28 = U32(ctx.r26);                    // cmplwi cr6,r27,0; beq; mr r28,r26
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r5) + um::chunk::kTag);            // lwz r11,0(r5)
            if (U32(ctx.r11) == um::tag::kPicture || U32(ctx.r11) == um::tag::kPrimitive ||
                U32(ctx.r11) == um::tag::kText) {                             // cmplw cr6,r11,(PIC, PRM, TXT); beq
                ctx.r4 = U32(ctx.r5);                                         // mr r4,r5
                ctx.r5 = U32(ctx.r28);                                        // mr r5,r28
                ctx.r3 = U32(ctx.r31);                                        // mr r3,r31
                Call(ctx, base, &sub_8211A660, sites::kLayersSetLayer);       // bl SetLayer
            } else if (U32(ctx.r11) == um::tag::kScene) {                     // cmplw cr6,r11,(SCE); bne
                PassDown(ctx, base, U32(ctx.r5), sites::kLayersScene);        // the sub-scene's own list
            } else if (U32(ctx.r11) == um::tag::kGroup) {                     // cmplw cr6,r11,(GRP); bne
                PassDown(ctx, base, U32(ctx.r30), sites::kLayersGroup);       // the group's scene's list
            }
        }
    }
    guest_frames::Close(ctx, base, frames::kAssignLayers, frames::kAssignLayersSaved);
}

// sub_8211A660 SetLayer(r3 movie, not read, r4 node, r5 layer): the node's
// layer word := 124 + 2L (147 at most) for L below 12, 582 + 2L for L below
// 43, else 667; L unsigned. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211A660) {
    if (U32(ctx.r5) < ly::kLowLayers) {                                       // cmplwi cr6,r5,12; bge cr6
        ctx.r11 = Rlwinm(ctx.r5, 1, 0, 30);                                   // rlwinm r11,r5,1,0,30
        ctx.r11 = U32(ctx.r11 + ly::kLowBase);                                // addi r11,r11,124
        if (U32(ctx.r11) > ly::kLowLimit) ctx.r11 = ly::kLowLimit;            // cmplwi cr6,r11,147; ble; li r11,147
    } else if (U32(ctx.r5) < ly::kHighLayers) {                               // cmplwi cr6,r5,43; bge cr6
        ctx.r11 = Rlwinm(ctx.r5, 1, 0, 30);                                   // rlwinm r11,r5,1,0,30
        ctx.r11 = U32(ctx.r11 + ly::kHighBase);                               // addi r11,r11,582
    } else {
        ctx.r11 = ly::kHighLimit;                                             // li r11,667
    }
    PPC_STORE_U32(U32(ctx.r4) + um::node::kLayer, U32(ctx.r11));              // stw r11,72(r4)
}
