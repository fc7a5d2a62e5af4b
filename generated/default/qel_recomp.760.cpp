// Translated functions: node poses from Euler angles. Each posed node's
// matrix is the identity turned about x, y and z by its pose record's three
// angles (through the rotation overrides, which read the angles from the
// record), times its base matrix, with the record's translation put into row
// 3. The ordinary pass first wraps each angle into about half a turn either
// side of zero and stores it back; the second-pass Euler nodes are posed from
// their angles as they stand. Scalar code: the flush bits are cleared before
// the first floating-point operation.
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/skeleton.h"
#include "skeleton_steps.h"

namespace sk = skeleton;

using namespace ppc_ops;
using game_core::Call;
using skeleton_steps::SecondPass;
using skeleton_steps::SecondPassNode;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }

constexpr uint32_t kFrame = 224;  // the saved registers at its top
constexpr uint32_t kLocal = 96;   // the matrix being built, 16-byte aligned
constexpr uint32_t kOneBits = 0x3F800000u;

// The angle at r5 wrapped (skeleton_steps::WrapAngle) and stored back.
void WrapAngleAt(PPCContext& ctx, uint8_t* base) {
    ctx.f0 = Lfs(base, Low(ctx.r5));
    ctx.f0 = skeleton_steps::WrapAngle(base, ctx.f0);
    Stfs(base, Low(ctx.r5), ctx.f0);
}

// The three angles of the pose record at r29 wrapped and stored back.
void WrapAngles(PPCContext& ctx, uint8_t* base) {
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.r5 = Low(ctx.r29) + sk::kPoseAngles + 4 * k;
        WrapAngleAt(ctx, base);
    }
}

// Node r30's matrix from the pose record at r29: the identity in the frame,
// turned about x, y and z by the record's angles, times the node's base
// matrix into the node's matrix, row 3's x, y and z the record's
// translation. r31 = the skeleton.
void PoseNode(PPCContext& ctx, uint8_t* base, const sk::PoseCallSites& sites) {
    ctx.r11 = Low(ctx.r1) + kLocal;
    ctx.r10 = kOneBits;
    ctx.r9 = 0;
    for (uint32_t k = 0; k < 16; ++k) PPC_STORE_U32(Low(ctx.r11) + 4 * k, k % 5 == 0 ? Low(ctx.r10) : Low(ctx.r9));
    ctx.r5 = Low(ctx.r29) + sk::kPoseAngles + 0;
    ctx.r4 = Low(ctx.r1) + kLocal;
    ctx.r3 = ctx.r4;
    Call(ctx, base, &sub_820A65F0, sites.rotate_x);  // Matrix::RotateX
    ctx.r5 = Low(ctx.r29) + sk::kPoseAngles + 4;
    ctx.r4 = Low(ctx.r1) + kLocal;
    ctx.r3 = ctx.r4;
    Call(ctx, base, &sub_820A67F8, sites.rotate_y);  // Matrix::RotateY
    ctx.r5 = Low(ctx.r29) + sk::kPoseAngles + 8;
    ctx.r4 = Low(ctx.r1) + kLocal;
    ctx.r3 = ctx.r4;
    Call(ctx, base, &sub_820A2D30, sites.rotate_z);  // Matrix::RotateZ
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kBaseMatrices);
    ctx.r10 = Low(ctx.r30) << 6;
    ctx.r5 = Low(ctx.r11) + Low(ctx.r10);
    ctx.r4 = Low(ctx.r1) + kLocal;
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kMatrices);
    ctx.r28 = Low(ctx.r11) + Low(ctx.r10);
    ctx.r3 = ctx.r28;
    Call(ctx, base, &sub_8209BD50, sites.multiply);  // Matrix::Multiply
    for (uint32_t k = 0; k < 12; k += 4) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + sk::kPoseTranslation + k);
        PPC_STORE_U32(Low(ctx.r28) + sk::kRow3 + k, Low(ctx.r11));
    }
}

// r11 = node r30's kind word (r31 = the skeleton).
void KindOfR30(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kNodes);
    ctx.r10 = Low(ctx.r30) * sk::kNodeSize;
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r11) + Low(ctx.r10) + sk::kNodeKind);
}

// An ordinary node r30 (kind below 5): its angles wrapped, then its matrix.
void PoseOrdinary(PPCContext& ctx, uint8_t* base, const sk::PoseCallSites& sites) {
    KindOfR30(ctx, base);
    if (Signed(ctx.r11) >= sk::kKindPlainBelow) return;
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kPoses);
    ctx.r10 = Low(ctx.r30) * sk::kPoseSize;
    ctx.r29 = Low(ctx.r11) + Low(ctx.r10);
    EnterScalar(ctx);
    WrapAngles(ctx, base);
    PoseNode(ctx, base, sites);
}

}  // namespace

// SkeletonBase::SetNodeEulerTransform (0x8259ACE0): r3 = skeleton. Every
// node n below the header's N (read again each round) whose kind word is
// below 5 has its three angles wrapped and stored back and its matrix posed.
// r31 = skeleton, r30 = n, r29 = its pose record, r28 = its matrix.
PPC_FUNC_IMPL(__imp__sub_8259ACE0) {
    guest_frames::Open(ctx, base, kFrame, 4);
    ctx.r31 = Low(ctx.r3);
    for (ctx.r30 = 0;; ctx.r30 = Low(ctx.r30) + 1) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kHeader);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r11) + sk::kDataNodeCount);
        if (Signed(ctx.r30) >= Signed(ctx.r11)) break;
        PoseOrdinary(ctx, base, sk::kEulerTransformSites);
    }
    guest_frames::Close(ctx, base, kFrame, 4);
}

// SkeletonBase::RotateNodeEuler (0x8259AF20): r3 = skeleton. Every
// second-pass node S + j (j below M, read again each round) whose kind word
// has 0x80 is posed from the pose record at +140 + 144 j, its angles used as
// they stand. r31 = skeleton, r30 = the node, r29 = its pose record, r28 =
// its matrix, r27 = j.
PPC_FUNC_IMPL(__imp__sub_8259AF20) {
    guest_frames::Open(ctx, base, kFrame, 5);
    ctx.r31 = Low(ctx.r3);
    for (ctx.r27 = 0;; ctx.r27 = Low(ctx.r27) + 1) {
        const SecondPass pass = SecondPassNode(ctx, base, ctx.r27, ctx.r30);
        if (pass == SecondPass::kEnd) break;
        if (pass == SecondPass::kSkip) continue;
        KindOfR30(ctx, base);
        if ((Low(ctx.r11) & sk::kKindSecondPass) == 0) continue;
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kSecondPoses);
        ctx.r10 = Low(ctx.r27) * sk::kPoseSize;
        ctx.r29 = Low(ctx.r11) + Low(ctx.r10);
        PoseNode(ctx, base, sk::kRotateEulerSites);
    }
    guest_frames::Close(ctx, base, kFrame, 5);
}

// Skeleton::PoseBones (0x82599C58): r3 = skeleton. Nothing without node
// times. Otherwise the ordinary pass over the nodes below
// Skeleton::NodeCount (asked again after every node), then b
// SkeletonBase::RotateNodeEuler.
PPC_FUNC_IMPL(__imp__sub_82599C58) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + sk::kNodeTimes);
    if (Low(ctx.r11) == 0) return;
    guest_frames::Open(ctx, base, kFrame, 4);
    ctx.r31 = Low(ctx.r3);
    for (ctx.r30 = 0;; ctx.r30 = Low(ctx.r30) + 1) {
        ctx.r3 = ctx.r31;
        Call(ctx, base, &sub_82599880, sk::kPoseBonesNodeCountReturn);  // Skeleton::NodeCount
        if (Signed(ctx.r30) >= Signed(ctx.r3)) break;
        PoseOrdinary(ctx, base, sk::kPoseBonesSites);
    }
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kFrame, 4);
    sub_8259AF20(ctx, base);  // b SkeletonBase::RotateNodeEuler
}
