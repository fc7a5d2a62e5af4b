// Translated functions: the movie's pose restores. The range restore that
// copies the pose words of a scene's drawn range (or a group's children)
// from one copy of the file into another, last node first, a group's
// children and a sub-scene's range at their place in the order; the reset
// of the working and backup scenes from the pose scene; the one-node copy
// by kind; and the restores of one node (item or -1, field): its own words
// in both scenes, and for the reset a group's children as well.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/ui_movies.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movie_node_checks.h"
#include "ui_movie_node_steps.h"

namespace um = ui_movies;
namespace mv = ui_movies::movie;
namespace sc = ui_movies::scene;
namespace ps = ui_movies::pose;
namespace pr = ui_movies::primitive;
namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;
namespace checks = ui_movie_node_checks;

using namespace ppc_ops;
using ui_movie_node_steps::CheckedChild;
using ui_movie_node_steps::CheckedItem;
using ui_movie_node_steps::ChildOf;

namespace {

// `words` words from r10 + at to r11 + at through r8.
void CopyRun(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t words) {
    for (uint32_t k = 0; k < words; ++k) {
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r10) + at + 4 * k);                     // lwz r8,at+4k(r10)
        PPC_STORE_U32(U32(ctx.r11) + at + 4 * k, U32(ctx.r8));                // stw r8,at+4k(r11)
    }
}

// Whether a target of this tag takes a pose.
bool IsPoseKind(uint32_t tag) {
    return tag == um::tag::kGroup || tag == um::tag::kPicture || tag == um::tag::kPrimitive ||
           tag == um::tag::kScene || tag == um::tag::kTransform || tag == um::tag::kText;
}

// The pose words of the source node at r10 into the target node at r11 by
// the target's tag (r9): the 18 common words for the six kinds, then a
// picture's ten words from +100, a text's +100, +104 and +116 to +139, a
// primitive's +100, +104, +108 and the source's vertex count of 32-byte
// vertices, each side's behind its own texture records. r7, r6, r5 scratch.
void CopyPose(PPCContext& ctx, uint8_t* base) {
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) + um::chunk::kTag);                    // lwz r9,0(r11)
    if (!IsPoseKind(U32(ctx.r9))) return;
    CopyRun(ctx, base, ps::kFirst, ps::kWords);
    if (U32(ctx.r9) == um::tag::kPicture) {
        CopyRun(ctx, base, ps::kPictureFirst, ps::kPictureWords);
    } else if (U32(ctx.r9) == um::tag::kText) {
        CopyRun(ctx, base, ps::kPictureFirst, 2);
        CopyRun(ctx, base, ps::kTextFirst, ps::kTextWords);
    } else if (U32(ctx.r9) == um::tag::kPrimitive) {
        CopyRun(ctx, base, pr::kMode, 3);
        ctx.r7 = 0;                                                           // li r7,0
        for (;;) {
            ctx.r6 = PPC_LOAD_U32(U32(ctx.r10) + pr::kVertexCount);           // lwz r6,116(r10)
            if (U32(ctx.r7) >= U32(ctx.r6)) break;                            // cmplw cr6,r7,r6; bge cr6
            ctx.r6 = PPC_LOAD_U32(U32(ctx.r10) + pr::kTextureCount);          // lwz r6,112(r10)
            ctx.r6 = Rlwinm(ctx.r6, 4, 0, 27);                                // rlwinm r6,r6,4,0,27
            ctx.r5 = Rlwinm(ctx.r7, 5, 0, 26);                                // rlwinm r5,r7,5,0,26
            ctx.r6 = U32(ctx.r6 + ctx.r5);                                    // add r6,r6,r5
            ctx.r6 = U32(ctx.r6 + ctx.r10 + pr::kTextures);                   // add; addi r6,r6,128
            ctx.r5 = PPC_LOAD_U32(U32(ctx.r11) + pr::kTextureCount);          // lwz r5,112(r11)
            ctx.r5 = Rlwinm(ctx.r5, 4, 0, 27);                                // rlwinm r5,r5,4,0,27
            ctx.r4 = Rlwinm(ctx.r7, 5, 0, 26);                                // rlwinm r4,r7,5,0,26
            ctx.r5 = U32(ctx.r5 + ctx.r4);                                    // add r5,r5,r4
            ctx.r5 = U32(ctx.r5 + ctx.r11 + pr::kTextures);                   // add; addi r5,r5,128
            for (uint32_t k = 0; k < ps::kVertexWords; ++k) {
                ctx.r8 = PPC_LOAD_U32(U32(ctx.r6) + 4 * k);                   // lwz r8,4k(r6)
                PPC_STORE_U32(U32(ctx.r5) + 4 * k, U32(ctx.r8));              // stw r8,4k(r5)
            }
            ctx.r7 = U32(ctx.r7 + 1);                                         // addi r7,r7,1
        }
    }
}

// r11 := the node (r4 item or -1, r5 field) of the scene at r11, as
// FindNode finds it in the working scene. qel-fix: false (with the line for
// the movie at r3) for a pair outside the scene's lists or an item that is
// not a sub-scene.
bool NodeOfScene(PPCContext& ctx, uint8_t* base) {
    if (CheckedItem(ctx, base, U32(ctx.r4)) && CheckedChild(ctx, base, U32(ctx.r5))) return true;
    checks::ReportMissingNode(base, U32(ctx.r3), S32(ctx.r4), S32(ctx.r5));
    return false;
}

// r11 := the scene of item r4 (or the scene itself for -1) of the scene at r11.
void ItemScene(PPCContext& ctx, uint8_t* base) {
    if (S32(ctx.r4) == -1) return;
    ctx.r10 = U32(ctx.r4);
    ChildOf(ctx, base);
}

}  // namespace

// sub_82119B80 UiMovie::RestorePose(r3 movie, not read; r4 target scene, r5
// pose scene, r6 target group or 0, r7 pose group or 0): for the range of
// the group (both groups given) or of the target scene, from the last node
// to the first: the pose of node i of the pose scene into node i of the
// target by the target's kind, then a group's children (same scenes) or a
// sub-scene's range (the two sub-scenes). r31 the target scene, r30 the pose
// scene, r29 i, r28 the first, r27 and r26 the two nodes, r25 the movie.
PPC_FUNC_IMPL(__imp__sub_82119B80) {
    guest_frames::Open(ctx, base, frames::kRestorePose, frames::kRestorePoseSaved);
    ctx.r25 = U32(ctx.r3);                                                    // mr r25,r3
    ctx.r31 = U32(ctx.r4);                                                    // mr r31,r4
    ctx.r30 = U32(ctx.r5);                                                    // mr r30,r5
    ctx.r11 = U32(ctx.r4);                                                    // mr r11,r4
    if (U32(ctx.r6) != 0 && U32(ctx.r7) != 0) ctx.r11 = U32(ctx.r6);          // cmplwi; beq; cmplwi; beq; mr r11,r6
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r11) + sc::kFirstDrawn);                   // lwz r28,100(r11)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + sc::kDrawnCount);                   // lwz r10,104(r11)
    ctx.r29 = U32(ctx.r28 + ctx.r10 - 1);                                     // add r10,r28,r10; addi r29,r10,-1
    while (S32(ctx.r29) >= S32(ctx.r28)) {                                    // cmpw cr6,r29,r28; blt cr6
        ctx.r11 = U32(ctx.r31);                                               // mr r11,r31
        ctx.r10 = U32(ctx.r29);                                               // mr r10,r29
        ChildOf(ctx, base);
        ctx.r27 = U32(ctx.r11);                                               // mr r27,r11
        ctx.r11 = U32(ctx.r30);                                               // mr r11,r30
        ctx.r10 = U32(ctx.r29);                                               // mr r10,r29
        ChildOf(ctx, base);
        ctx.r26 = U32(ctx.r11);                                               // mr r26,r11
        ctx.r11 = U32(ctx.r27);                                               // mr r11,r27
        ctx.r10 = U32(ctx.r26);                                               // mr r10,r26
        CopyPose(ctx, base);
        if (U32(ctx.r9) == um::tag::kGroup) {
            ctx.r7 = U32(ctx.r26);                                            // mr r7,r26
            ctx.r6 = U32(ctx.r27);                                            // mr r6,r27
            ctx.r5 = U32(ctx.r30);                                            // mr r5,r30
            ctx.r4 = U32(ctx.r31);                                            // mr r4,r31
            ctx.r3 = U32(ctx.r25);                                            // mr r3,r25
            Call(ctx, base, &sub_82119B80, sites::kRestorePoseGroup);         // bl UiMovie::RestorePose
        } else if (U32(ctx.r9) == um::tag::kScene) {
            ctx.r7 = 0;                                                       // li r7,0
            ctx.r6 = 0;                                                       // li r6,0
            ctx.r5 = U32(ctx.r26);                                            // mr r5,r26
            ctx.r4 = U32(ctx.r27);                                            // mr r4,r27
            ctx.r3 = U32(ctx.r25);                                            // mr r3,r25
            Call(ctx, base, &sub_82119B80, sites::kRestorePoseScene);         // bl UiMovie::RestorePose
        }
        ctx.r29 = U32(ctx.r29 - 1);                                           // addi r29,r29,-1
    }
    guest_frames::Close(ctx, base, frames::kRestorePose, frames::kRestorePoseSaved);
}

// sub_8211ABA8 UiMovie::ResetPose(r3 movie): the working scene, then the
// backup scene, restored whole from the pose scene. r31 the movie.
PPC_FUNC_IMPL(__imp__sub_8211ABA8) {
    guest_frames::Open(ctx, base, frames::kFindNodeCaller, frames::kFindNodeCallerSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r7 = 0;                                                               // li r7,0
    ctx.r6 = 0;                                                               // li r6,0
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + mv::kScenes + 8);                    // lwz r5,24(r31)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + mv::kScenes);                        // lwz r4,16(r31)
    Call(ctx, base, &sub_82119B80, sites::kResetPoseWorking);                 // bl UiMovie::RestorePose
    ctx.r7 = 0;                                                               // li r7,0
    ctx.r6 = 0;                                                               // li r6,0
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + mv::kScenes + 8);                    // lwz r5,24(r31)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + mv::kScenes + 4);                    // lwz r4,20(r31)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_82119B80, sites::kResetPoseBackup);                  // bl UiMovie::RestorePose
    guest_frames::Close(ctx, base, frames::kFindNodeCaller, frames::kFindNodeCallerSaved);
}

// sub_82119EA8 UiMovie::RestoreOneNode(r3 movie, not read; r4 target node,
// r5 source node): the source's pose words into the target by the target's
// kind; no group's children, no sub-scene's nodes. A leaf.
PPC_FUNC_IMPL(__imp__sub_82119EA8) {
    ctx.r11 = U32(ctx.r4);                                                    // mr r11,r4
    ctx.r10 = U32(ctx.r5);                                                    // mr r10,r5
    CopyPose(ctx, base);
}

// sub_8211A130 UiMovie::RestoreNode(r3 movie, r4 item or -1, r5 field): the
// node of the pose scene restored, one node, into the working and then the
// backup scene's node. r31 the movie, r30 item, r29 field, r28 the pose node.
PPC_FUNC_IMPL(__imp__sub_8211A130) {
    guest_frames::Open(ctx, base, frames::kRestoreNode, frames::kRestoreNodeSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + mv::kScenes + 8);                   // lwz r11,24(r31)
    if (NodeOfScene(ctx, base)) {
        ctx.r28 = U32(ctx.r11);                                               // mr r28,r11
        for (uint32_t k = 0; k < 2; ++k) {
            ctx.r3 = U32(ctx.r31);
            ctx.r4 = U32(ctx.r30);
            ctx.r5 = U32(ctx.r29);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + mv::kScenes + 4 * k);       // lwz r11,16(r31) / 20(r31)
            if (!NodeOfScene(ctx, base)) break;
            ctx.r4 = U32(ctx.r11);                                            // mr r4,r11
            ctx.r5 = U32(ctx.r28);                                            // mr r5,r28
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            Call(ctx, base, &sub_82119EA8, k == 0 ? sites::kRestoreNodeWorking : sites::kRestoreNodeBackup);
        }
    }
    guest_frames::Close(ctx, base, frames::kRestoreNode, frames::kRestoreNodeSaved);
}

// sub_8211A1E0 UiMovie::ResetNode(r3 movie, r4 item or -1, r5 field): the
// pose node P, the working node W and the backup node B found each in its
// scene; the 18 common words from P into W and into B; then the range
// restore of the working and the backup side with (W, P) and (B, P) as the
// group pair, each in its item's scenes. r31 the movie, r30 item, r29 field,
// r28 P, r27 W, r26 B.
PPC_FUNC_IMPL(__imp__sub_8211A1E0) {
    guest_frames::Open(ctx, base, frames::kResetNode, frames::kResetNodeSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + mv::kScenes + 8);                   // lwz r11,24(r31)
    if (!NodeOfScene(ctx, base)) {
        guest_frames::Close(ctx, base, frames::kResetNode, frames::kResetNodeSaved);
        return;
    }
    ctx.r28 = U32(ctx.r11);                                                   // mr r28,r11
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + mv::kScenes);                       // lwz r11,16(r31)
    ctx.r4 = U32(ctx.r30);
    ctx.r5 = U32(ctx.r29);
    const bool working = NodeOfScene(ctx, base);
    ctx.r27 = U32(ctx.r11);                                                   // mr r27,r11
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + mv::kScenes + 4);                   // lwz r11,20(r31)
    ctx.r4 = U32(ctx.r30);
    ctx.r5 = U32(ctx.r29);
    const bool backup = NodeOfScene(ctx, base);
    ctx.r26 = U32(ctx.r11);                                                   // mr r26,r11
    if (!working || !backup) {
        guest_frames::Close(ctx, base, frames::kResetNode, frames::kResetNodeSaved);
        return;
    }
    ctx.r10 = U32(ctx.r28);                                                   // mr r10,r28
    ctx.r11 = U32(ctx.r27);                                                   // mr r11,r27
    CopyRun(ctx, base, ps::kFirst, ps::kWords);
    ctx.r11 = U32(ctx.r26);                                                   // mr r11,r26
    CopyRun(ctx, base, ps::kFirst, ps::kWords);
    // qel-fix: the range restore reads the node's +100 and +104 as a range
    // of its scene's nodes, which they are for a group only; any other
    // kind's words (a picture's size, a primitive's mode) would restore
    // unrelated nodes or read past the scene's table.
    if (PPC_LOAD_U32(U32(ctx.r27) + um::chunk::kTag) == um::tag::kGroup) {
        for (uint32_t k = 0; k < 2; ++k) {
            ctx.r4 = U32(ctx.r30);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + mv::kScenes + 8);           // lwz r11,24(r31)
            ItemScene(ctx, base);
            ctx.r5 = U32(ctx.r11);                                            // the pose side's scene
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + mv::kScenes + 4 * k);       // lwz r11,16(r31) / 20(r31)
            ItemScene(ctx, base);
            ctx.r4 = U32(ctx.r11);                                            // the target side's scene
            ctx.r6 = k == 0 ? U32(ctx.r27) : U32(ctx.r26);                    // mr r6,r27 / r26
            ctx.r7 = U32(ctx.r28);                                            // mr r7,r28
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            Call(ctx, base, &sub_82119B80, k == 0 ? sites::kResetNodeWorking : sites::kResetNodeBackup);
        }
    }
    guest_frames::Close(ctx, base, frames::kResetNode, frames::kResetNodeSaved);
}
