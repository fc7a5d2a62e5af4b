// Translated functions: the shared model's placement and the scheduling of
// its pose update. A car model places the model with a matrix (the skeleton
// object keeps it as the current placement, and as the previous one too while
// it has no pose yet) and asks for an update; the update fills the skeleton
// object's deferred record and either hands the record to a job queue or
// poses at once. The pose applies the engine's node transforms, turns the
// heading nodes to the placement's heading, builds the node matrices and runs
// the follow simulation (qel_recomp.914.cpp).
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/shared_model.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/shared_model.h"
#include "skeleton_steps.h"
#include "title_word_loads.h"

namespace sm = shared_model;
namespace ss = shared_model_skeleton;
namespace sd = shared_model_deferred;
namespace sn = shared_model_node;
namespace sk = shared_model_k;
namespace sites = shared_model_pose_sites;

using namespace ppc_ops;
using skeleton_steps::SecondPass;
using skeleton_steps::SecondPassNode;
using title_word_loads::LoadK;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kPlaceFrame = 112;
constexpr unsigned kPlaceSaved = 2;
constexpr uint32_t kScheduleFrame = 96;
constexpr unsigned kScheduleSaved = 1;
constexpr uint32_t kPoseFrame = 128;
constexpr unsigned kPoseSaved = 4;

// The current placement's row 2, elements 0 and 2, are the heading's y and x.
constexpr uint32_t kHeadingY = ss::kPlacementRow2X;
constexpr uint32_t kHeadingX = ss::kPlacementRow2Z;

// r10 := the skeleton definition's word at `field` (node count or special
// count) of the skeleton object in r31, through r11.
void DefinitionWord(PPCContext& ctx, uint8_t* base, uint32_t field) {
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + ss::kDefinition);  // lwz r11,80(r31)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + field);        // lwz r10,field(r11)
}

}  // namespace

// sub_820EF418 SharedModel::SetPlacement(r3 model, r4 placement matrix): the
// skeleton object's placement, then the matrix's translation row as the
// model's position.
PPC_FUNC_IMPL(__imp__sub_820EF418) {
    guest_frames::Open(ctx, base, kPlaceFrame, kPlaceSaved);
    ctx.r31 = Low32(ctx.r3);                                 // mr r31,r3
    ctx.r30 = Low32(ctx.r4);                                 // mr r30,r4
    ctx.r3 = Low32(Low32(ctx.r31) + sm::kSkeleton);          // addi r3,r31,544
    Call(ctx, base, &sub_820EFCF8, sites::kPlaceSkeleton);  // SharedModelSkeleton::SetPlacement
    // lwz r11..r8,48..60(r30); stw r11..r8,992..1004(r31)
    guest_frames::CopyWords(ctx, base, Low32(Low32(ctx.r31) + sm::kPosition), Low32(Low32(ctx.r30) + shared_model_matrix::kTranslation));
    guest_frames::Close(ctx, base, kPlaceFrame, kPlaceSaved);
}

// sub_820EFCF8 SharedModelSkeleton::SetPlacement(r3 S, r4 placement matrix):
// the current placement; while S has no pose, the previous one too and the
// movement of the last update (z, z, z, 1f).
PPC_FUNC_IMPL(__imp__sub_820EFCF8) {
    guest_frames::Open(ctx, base, kPlaceFrame, kPlaceSaved);
    ctx.r31 = Low32(ctx.r3);                               // mr r31,r3
    ctx.r30 = Low32(ctx.r4);                               // mr r30,r4
    ctx.r3 = Low32(Low32(ctx.r31) + ss::kPlacement);         // addi r3,r31,288
    ctx.r4 = Low32(ctx.r30);                               // mr r4,r30
    Call(ctx, base, &sub_820A0AC0, sites::kPlaceCurrent);  // Matrix::Copy
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + ss::kPoseValid);   // lwz r11,152(r31)
    if (Low32(ctx.r11) == 0) {                             // cmpwi r11,0; bne
        ctx.r3 = Low32(Low32(ctx.r31) + ss::kPreviousPlacement);    // addi r3,r31,352
        ctx.r4 = Low32(ctx.r30);                           // mr r4,r30
        Call(ctx, base, &sub_820A0AC0, sites::kPlacePrevious);  // Matrix::Copy
        EnterScalar(ctx);
        title_word_loads::StoreOriginPoint(ctx, base, Low32(ctx.r31) + ss::kMovement, sk::kZero,
                                           sk::kOne);  // lfs f0; stfs x3 416(r31); lfs f13; stfs 428(r31)
    }
    guest_frames::Close(ctx, base, kPlaceFrame, kPlaceSaved);
}

// sub_820EF250 SharedModel::Update(r3 model, r4 job queue or 0): the
// skeleton object's update, as a tail branch (the link register stays the
// caller's).
PPC_FUNC_IMPL(__imp__sub_820EF250) {
    ctx.r3 = Low32(Low32(ctx.r3) + sm::kSkeleton);  // addi r3,r3,544
    sub_820F0718(ctx, base);                        // b SharedModelSkeleton::ScheduleUpdate
}

// sub_820F0718 SharedModelSkeleton::ScheduleUpdate(r3 S, r4 job queue or 0):
// the deferred record names UpdatePose on S and is not pending; a queue gets
// the record through its slot 1 (r5 = 1), otherwise the pose runs at once.
// Word +236 is left as it was.
PPC_FUNC_IMPL(__imp__sub_820F0718) {
    guest_frames::Open(ctx, base, kScheduleFrame, kScheduleSaved);
    ctx.r31 = Low32(ctx.r3);                                                   // mr r31,r3
    ctx.r11 = 0;                                                               // li r11,0
    ctx.r10 = 1;                                                               // li r10,1
    PPC_STORE_U32(Low32(ctx.r31) + ss::kDeferred + sd::kWord8, Low32(ctx.r11));       // stw r11,224(r31)
    PPC_STORE_U32(Low32(ctx.r31) + ss::kDeferred + sd::kWord12, Low32(ctx.r11));       // stw r11,228(r31)
    PPC_STORE_U8(Low32(ctx.r31) + ss::kDeferred + sd::kByte16, Low32(ctx.r11));        // stb r11,232(r31)
    PPC_STORE_U8(Low32(ctx.r31) + ss::kDeferred + sd::kByte17, Low32(ctx.r10));        // stb r10,233(r31)
    PPC_STORE_U8(Low32(ctx.r31) + ss::kDeferred + sd::kPending, Low32(ctx.r11));        // stb r11,234(r31)
    PPC_STORE_U32(Low32(ctx.r31) + ss::kDeferred + sd::kTarget, Low32(ctx.r31));        // stw r31,244(r31)
    ctx.r10 = Lis(shared_model_fn::kUpdatePose);                                      // lis r10,-32241
    ctx.r10 = Join(ctx.r10, Low(shared_model_fn::kUpdatePose));                       // addi r10,r10,1576
    PPC_STORE_U32(Low32(ctx.r31) + ss::kDeferred + sd::kMethod, Low32(ctx.r10));        // stw r10,248(r31)
    PPC_STORE_U32(Low32(ctx.r31) + ss::kDeferred + sd::kAdjustment, Low32(ctx.r11));        // stw r11,252(r31)
    if (Low32(ctx.r4) != 0) {                                                  // cmplwi r4,0; beq
        ctx.r3 = Low32(ctx.r4);                                                // mr r3,r4
        ctx.r4 = Low32(Low32(ctx.r31) + ss::kDeferred);                          // addi r4,r31,216
        ctx.r5 = 1;                                                            // li r5,1
        guest_frames::CallSlot(ctx, base, sd::kQueueSlot, sites::kScheduleQueue);  // bctrl
    } else {
        ctx.r3 = Low32(ctx.r31);                                               // mr r3,r31
        ctx.r4 = Low32(Low32(ctx.r31) + ss::kDeferred + sd::kData);                      // addi r4,r31,220
        Call(ctx, base, &sub_820F0628, sites::kScheduleRun);               // SharedModelSkeleton::UpdatePose
    }
    guest_frames::Close(ctx, base, kScheduleFrame, kScheduleSaved);
}

// sub_820F0628 SharedModelSkeleton::UpdatePose(r3 S, r4 S + 220, not read):
// the engine's node transforms; with special nodes, each heading node's angle
// about y = the heading base + float(atan2(row 2 x, row 2 z)) of the current
// placement, then the engine's rotations; the node matrices; with special
// nodes, the follow simulation. r31 = S, r30 = i, r29 = node n, r28 = n's
// node state.
PPC_FUNC_IMPL(__imp__sub_820F0628) {
    guest_frames::Open(ctx, base, kPoseFrame, kPoseSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    DefinitionWord(ctx, base, shared_model_definition::kNodeCount);
    if (S32(ctx.r10) > 0) {                                    // cmpwi r10,0; ble
        ctx.r3 = Low32(ctx.r31);                                  // mr r3,r31
        Call(ctx, base, &sub_8259ACE0, sites::kPoseEuler);    // SkeletonBase::SetNodeEulerTransform
    }
    DefinitionWord(ctx, base, shared_model_definition::kSpecialCount);
    if (S32(ctx.r10) > 0) {  // cmpwi r10,0; ble
        // qel-fix: the title takes node first + i for every i below the
        // special count, reading node definitions and writing node states
        // past their arrays when first + count exceeds the node count. The
        // loop ends at min(count, node count - first), and a node below 0 is
        // skipped (skeleton_steps::SecondPassNode, the skeleton's own rule).
        for (ctx.r30 = 0;; ctx.r30 = Low32(ctx.r30) + 1) {  // li r30,0 ... addi r30,r30,1
            const SecondPass pass = SecondPassNode(ctx, base, ctx.r30, ctx.r29);
            if (pass == SecondPass::kEnd) break;
            if (pass == SecondPass::kSkip) continue;
            ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + ss::kNodes);          // lwz r11,84(r31)
            ctx.r10 = Low32(Low32(ctx.r29) * sn::kSize);              // mulli r10,r29,160
            ctx.r11 = Low32(Low32(ctx.r11) + Low32(ctx.r10));             // add r11,r11,r10
            ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + sn::kFlags);       // lwz r10,132(r11)
            if ((Low32(ctx.r10) & sn::kHeading) == 0) continue;       // rlwinm. r10,r10,0,24,24; beq
            ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + ss::kStates);          // lwz r11,136(r31)
            ctx.r10 = Low32(Low32(ctx.r29) * shared_model_state::kSize);              // mulli r10,r29,144
            ctx.r28 = Low32(Low32(ctx.r11) + Low32(ctx.r10));             // add r28,r11,r10
            EnterScalar(ctx);
            ctx.f0 = LoadK(ctx, base, sk::kHeadingBase);                  // lis r11,-32256; lfs f0,8116(r11)
            Stfs(base, Low32(ctx.r28) + shared_model_state::kHeading, ctx.f0);           // stfs f0,20(r28)
            ctx.f1 = Lfs(base, Low32(ctx.r31) + kHeadingY);               // lfs f1,320(r31)
            ctx.f2 = Lfs(base, Low32(ctx.r31) + kHeadingX);               // lfs f2,328(r31)
            Call(ctx, base, &sub_825A8770, sites::kPoseAtan2);        // atan2
            EnterScalar(ctx);
            ctx.f0 = Frsp(ctx.f1);                                        // frsp f0,f1
            ctx.f13 = Lfs(base, Low32(ctx.r28) + shared_model_state::kHeading);          // lfs f13,20(r28)
            ctx.f13 = Fadds(ctx.f13, ctx.f0);                             // fadds f13,f13,f0
            Stfs(base, Low32(ctx.r28) + shared_model_state::kHeading, ctx.f13);          // stfs f13,20(r28)
        }
        ctx.r3 = Low32(ctx.r31);                                  // mr r3,r31
        Call(ctx, base, &sub_8259AF20, sites::kPoseRotate);   // SkeletonBase::RotateNodeEuler
    }
    DefinitionWord(ctx, base, shared_model_definition::kNodeCount);
    if (S32(ctx.r10) > 0) {                                    // cmpwi r10,0; ble
        ctx.r3 = Low32(ctx.r31);                                  // mr r3,r31
        Call(ctx, base, &sub_8259C3A8, sites::kPoseMatrices); // Skeleton::UpdateNodeMatrices
    }
    DefinitionWord(ctx, base, shared_model_definition::kSpecialCount);
    if (S32(ctx.r10) > 0) {                                    // cmpwi r10,0; ble
        ctx.r3 = Low32(ctx.r31);                                  // mr r3,r31
        Call(ctx, base, &sub_820F0120, sites::kPoseFollow);   // SharedModelSkeleton::UpdateFollow
    }
    guest_frames::Close(ctx, base, kPoseFrame, kPoseSaved);
}
