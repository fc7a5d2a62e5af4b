// Translated functions: the skeleton's animation and node matrices. The
// cursor's animation block is sampled into the pose records, each channel
// through a curve that remembers its last segment in the pose record; the
// pose reset copies the rest vectors first; the node matrices are composed
// down the hierarchy, each with its parent's matrix as that stands at the
// moment, and the look-at and two-bone nodes are handed to their solvers.
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/skeleton.h"
#include "skeleton_steps.h"

namespace sk = skeleton;

using namespace ppc_ops;
using game_core::Call;
using skeleton_steps::InNodes;
using skeleton_steps::SecondPass;
using skeleton_steps::SecondPassNode;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }

constexpr uint32_t kFrame = 112;
constexpr uint32_t kKeySize = 20;
constexpr uint32_t kKeyTime = 0;
constexpr uint32_t kKeyValue = 8;
constexpr uint32_t kChannelKeyCount = 0;
constexpr uint32_t kChannelTarget = 4;
constexpr uint32_t kChannelKeys = 8;

// The header's node count of the skeleton at r31, in r8.
void NodeCountInR8(PPCContext& ctx, uint8_t* base) {
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r31) + sk::kHeader);
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r8) + sk::kDataNodeCount);
}

}  // namespace

// CursorCurve::Sample (0x825A20E8): r3 = first key, r4 = address of the
// remembered segment index, r5 = key count K, f1 = t. f1 = key 0's value for
// K below 2; the last key's value at or after the last key's time (or for a
// t that is not a number); key 0's value at or before key 0's time. Else the
// search starts at the remembered segment (an index of 0 or less, or of K or
// more, becomes 1), moves on one segment at a time, wrapping from K back to 1,
// until key c - 1's time <= t < key c's time, storing each index it moves to;
// that segment is interpolated.
PPC_FUNC_IMPL(__imp__sub_825A20E8) {
    EnterScalar(ctx);
    if (Low(ctx.r5) < 2) {
        ctx.f1 = Lfs(base, Low(ctx.r3) + kKeyValue);
        return;
    }
    ctx.r11 = Low(ctx.r5) - 1;
    ctx.r11 = Low(ctx.r11) * kKeySize;
    ctx.r11 = Low(ctx.r11) + Low(ctx.r3);  // the last key
    ctx.f0 = Lfs(base, Low(ctx.r11) + kKeyTime);
    if (ctx.f1 >= ctx.f0 || ctx.f1 != ctx.f1) {  // fcmpu; bge / fcmpu f1,f1; bun
        ctx.f1 = Lfs(base, Low(ctx.r11) + kKeyValue);
        return;
    }
    ctx.f0 = Lfs(base, Low(ctx.r3) + kKeyTime);
    if (!(ctx.f1 > ctx.f0)) {  // fcmpu f1,f0; ble
        ctx.f1 = Lfs(base, Low(ctx.r3) + kKeyValue);
        return;
    }
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r4));
    if (Signed(ctx.r10) <= 0 || Low(ctx.r10) >= Low(ctx.r5)) {
        ctx.r10 = 1;
        PPC_STORE_U32(Low(ctx.r4), Low(ctx.r10));
    }
    // qel-fix: the title searches without end. With a key time that is not a
    // number between key 0 and the last key (keys [0, NaN, 10] at t = 5) no
    // segment passes the test and the search wraps round for ever. It is
    // bounded to K tests here; when none passes, the last key's value.
    for (ctx.r9 = Low(ctx.r5); Low(ctx.r9) != 0; ctx.r9 = Low(ctx.r9) - 1) {
        ctx.r8 = Low(ctx.r10) * kKeySize;
        ctx.r8 = Low(ctx.r8) + Low(ctx.r3);  // key c
        ctx.f0 = Lfs(base, Low(ctx.r8) - kKeySize + kKeyTime);
        ctx.f13 = Lfs(base, Low(ctx.r8) + kKeyTime);
        if (ctx.f0 <= ctx.f1 && ctx.f1 < ctx.f13) {
            ctx.r3 = Low(ctx.r8) - kKeySize;
            ctx.r4 = ctx.r8;
            sub_825A66F8(ctx, base);  // b Key::Interpolate
            return;
        }
        ctx.r10 = Low(ctx.r10) + 1;
        if (Low(ctx.r10) == Low(ctx.r5)) ctx.r10 = 1;
        PPC_STORE_U32(Low(ctx.r4), Low(ctx.r10));
    }
    ctx.f1 = Lfs(base, Low(ctx.r11) + kKeyValue);
}

// Skeleton::ApplyAnimation (0x825998B8): r3 = skeleton. Nothing while the
// first cursor views no block or its entry count is 0 or below. For each
// entry (the count read again each round): its node's current time t, its
// node's pose record, its first channel; each channel (the entry's count read
// again each round) is sampled at t through CursorCurve::Sample with the
// pose record's remembered index of the channel's component and stored at
// that component. r31 = skeleton, r30 = cursor, r29 = entry index, r28 =
// channel index, r27 = the entry, r26 = the pose record, r25 = the channel,
// f31 = t.
PPC_FUNC_IMPL(__imp__sub_825998B8) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + sk::kCursors);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + sk::kCursorBlock);
    if (Low(ctx.r10) == 0) return;
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + sk::kCursorCountWord);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r10));
    if (Signed(ctx.r10) <= 0) return;
    guest_frames::Open(ctx, base, kFrame + 16, 7, 1);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r11);
    for (ctx.r29 = 0;; ctx.r29 = Low(ctx.r29) + 1) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + sk::kCursorCountWord);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r11));
        if (Signed(ctx.r29) >= Signed(ctx.r11)) break;
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + sk::kCursorFirstEntry);
        ctx.r10 = Low(ctx.r29) * sk::kEntrySize;
        ctx.r27 = Low(ctx.r11) + Low(ctx.r10);
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r27) + sk::kEntryNode);
        // qel-fix: the title reads the node's time and writes its pose record
        // wherever the entry's node index points. An entry whose node lies
        // outside [0, N) is skipped.
        NodeCountInR8(ctx, base);
        if (!InNodes(ctx.r9, ctx.r8)) continue;
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kNodeTimes);
        ctx.r10 = Low(ctx.r9) << 4;
        ctx.f31 = Lfs(base, Low(ctx.r11) + Low(ctx.r10) + sk::kTimeCurrent);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kPoses);
        ctx.r10 = Low(ctx.r9) * sk::kPoseSize;
        ctx.r26 = Low(ctx.r11) + Low(ctx.r10);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + sk::kCursorBlock);
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r27) + sk::kEntryChannels);
        ctx.r25 = Low(ctx.r11) + Low(ctx.r10);
        for (ctx.r28 = 0;; ctx.r28 = Low(ctx.r28) + 1) {
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r27) + sk::kEntryChannelCount);
            if (Signed(ctx.r28) >= Signed(ctx.r11)) break;
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r25) + kChannelTarget);
            // qel-fix: a pose record holds sixteen values and sixteen
            // remembered indices; the title samples a channel aimed at 16 or
            // more with an index word past the indices and stores its value
            // past the values. Such a channel is neither sampled nor stored.
            if (Low(ctx.r11) < sk::kPoseComponents) {
                ctx.r10 = Low(ctx.r11) << 2;
                ctx.r3 = Low(ctx.r25) + kChannelKeys;
                ctx.r4 = Low(ctx.r26) + sk::kPoseKeyIndices + Low(ctx.r10);
                ctx.r5 = PPC_LOAD_U32(Low(ctx.r25) + kChannelKeyCount);
                ctx.f1 = ctx.f31;
                Call(ctx, base, &sub_825A20E8, 0x82599978);  // CursorCurve::Sample
                ctx.r11 = PPC_LOAD_U32(Low(ctx.r25) + kChannelTarget);
                ctx.r10 = Low(ctx.r11) << 2;
                Stfs(base, Low(ctx.r26) + sk::kPoseValues + Low(ctx.r10), ctx.f1);
            }
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r25) + kChannelKeyCount);
            ctx.r11 = Low(ctx.r11) * kKeySize;
            ctx.r25 = Low(ctx.r25) + Low(ctx.r11) + kChannelKeys;
        }
    }
    guest_frames::Close(ctx, base, kFrame + 16, 7, 1);
}

// Skeleton::BuildNodeMatrices (0x82599AF0): r3 = skeleton. Nothing without
// node times. Each node's pose record (the count read again each round): +0,
// +16 and +32 from its three rest vectors, +48 from the node record's +64
// when its kind has 0x40; the remembered indices stay. Then b
// Skeleton::ApplyAnimation.
PPC_FUNC_IMPL(__imp__sub_82599AF0) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + sk::kNodeTimes);
    if (Low(ctx.r11) == 0) return;
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = Low(ctx.r3);
    for (ctx.r30 = 0;; ctx.r30 = Low(ctx.r30) + 1) {
        ctx.r3 = ctx.r31;
        Call(ctx, base, &sub_82599880, 0x82599B18);  // Skeleton::NodeCount
        if (Signed(ctx.r30) >= Signed(ctx.r3)) break;
        ctx.r7 = PPC_LOAD_U32(Low(ctx.r31) + sk::kPoses);
        ctx.r6 = Low(ctx.r30) * sk::kPoseSize;
        ctx.r7 = Low(ctx.r7) + Low(ctx.r6);  // the pose record
        ctx.r6 = Low(ctx.r30) << 4;
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r31) + sk::kRest0);
        guest_frames::CopyWords(ctx, base, Low(ctx.r7) + sk::kPoseValues, Low(ctx.r5) + Low(ctx.r6));
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r31) + sk::kRest1);
        guest_frames::CopyWords(ctx, base, Low(ctx.r7) + sk::kPoseRest1, Low(ctx.r5) + Low(ctx.r6));
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r31) + sk::kRest2);
        guest_frames::CopyWords(ctx, base, Low(ctx.r7) + sk::kPoseRest2, Low(ctx.r5) + Low(ctx.r6));
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r31) + sk::kNodes);
        ctx.r6 = Low(ctx.r30) * sk::kNodeSize;
        ctx.r5 = Low(ctx.r5) + Low(ctx.r6);  // the node record
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r5) + sk::kNodeKind);
        if ((Low(ctx.r4) & sk::kKindCopyVector) != 0)
            guest_frames::CopyWords(ctx, base, Low(ctx.r7) + sk::kPoseVector, Low(ctx.r5) + sk::kNodeVector);
    }
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kFrame, 2);
    sub_825998B8(ctx, base);  // b Skeleton::ApplyAnimation
}

// Skeleton::UpdateNodeMatrices (0x8259C3A8): r3 = skeleton. The root's
// matrix times the base matrix; then the first pass over the nodes (an
// ordinary node times its parent's matrix, then its translation row from its
// position source; kind 8 to the look-at solver, kind 16 to the two-bone
// solver; other kinds nothing); then the second pass over the second-pass
// nodes (0x80 in the kind and a parent: times the parent's matrix). Each
// product goes through Matrix::Multiply; a parent later in node order gives
// its matrix as it stands, not yet composed. Vector code: the flush bits are
// set from the first instruction and left set. r31 = skeleton, r30 = the node
// index, r29 = its node record, r28 = the node matrices.
PPC_FUNC_IMPL(__imp__sub_8259C3A8) {
    EnterVector(ctx);
    guest_frames::Open(ctx, base, kFrame, 4);
    ctx.r31 = Low(ctx.r3);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kRoot);
    // qel-fix: the title multiplies whatever matrix the root index names. A
    // root outside [0, N) gets no root multiply.
    NodeCountInR8(ctx, base);
    if (InNodes(ctx.r11, ctx.r8)) {
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + sk::kMatrices);
        ctx.r11 = Low(ctx.r11) << 6;
        ctx.r3 = Low(ctx.r10) + Low(ctx.r11);
        ctx.r4 = ctx.r3;
        ctx.r5 = Low(ctx.r31) + sk::kBaseMatrix;
        Call(ctx, base, &sub_8209BD50, sk::kRootMultiplyReturn);
    }
    for (ctx.r30 = 0;; ctx.r30 = Low(ctx.r30) + 1) {
        NodeCountInR8(ctx, base);
        if (Signed(ctx.r30) >= Signed(ctx.r8)) break;
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kNodes);
        ctx.r10 = Low(ctx.r30) * sk::kNodeSize;
        ctx.r29 = Low(ctx.r11) + Low(ctx.r10);
        ctx.r28 = PPC_LOAD_U32(Low(ctx.r31) + sk::kMatrices);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + sk::kNodeKind);
        if (Signed(ctx.r11) < sk::kKindPlainBelow) {
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r29) + sk::kNodeParent);
            // qel-fix: parents and position sources are taken unchecked by
            // the title; one outside [0, N) counts as none here.
            if (InNodes(ctx.r10, ctx.r8)) {
                ctx.r9 = Low(ctx.r30) << 6;
                ctx.r3 = Low(ctx.r28) + Low(ctx.r9);
                ctx.r4 = ctx.r3;
                ctx.r10 = Low(ctx.r10) << 6;
                ctx.r5 = Low(ctx.r28) + Low(ctx.r10);
                Call(ctx, base, &sub_8209BD50, sk::kFirstPassMultiplyReturn);
            }
            ctx.r10 = PPC_LOAD_U32(Low(ctx.r29) + sk::kNodePositionSource);
            NodeCountInR8(ctx, base);
            if (InNodes(ctx.r10, ctx.r8)) {
                ctx.r28 = PPC_LOAD_U32(Low(ctx.r31) + sk::kMatrices);
                ctx.r7 = Low(ctx.r10) << 6;
                ctx.r7 = Low(ctx.r28) + Low(ctx.r7) + sk::kRow3;
                ctx.r6 = Low(ctx.r30) << 6;
                ctx.r6 = Low(ctx.r28) + Low(ctx.r6) + sk::kRow3;
                guest_frames::CopyWords(ctx, base, Low(ctx.r6), Low(ctx.r7));
            }
        } else if (Signed(ctx.r11) == sk::kKindLookAt) {
            ctx.r3 = ctx.r31;
            ctx.r4 = ctx.r30;
            Call(ctx, base, &sub_8259B748, 0x8259C470);  // SkeletonBase::SolveLookAtNode
        } else if (Signed(ctx.r11) == sk::kKindTwoBone) {
            ctx.r3 = ctx.r31;
            ctx.r4 = ctx.r30;
            Call(ctx, base, &sub_8259BE40, 0x8259C484);  // SkeletonBase::SolveTwoBoneNode
        }
    }
    for (ctx.r30 = 0;; ctx.r30 = Low(ctx.r30) + 1) {
        const SecondPass pass = SecondPassNode(ctx, base, ctx.r30, ctx.r9);  // node i = S + j
        if (pass == SecondPass::kEnd) break;
        if (pass == SecondPass::kSkip) continue;
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kNodes);
        ctx.r10 = Low(ctx.r9) * sk::kNodeSize;
        ctx.r29 = Low(ctx.r11) + Low(ctx.r10);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + sk::kNodeKind);
        if ((Low(ctx.r11) & sk::kKindSecondPass) == 0) continue;
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r29) + sk::kNodeParent);
        if (!InNodes(ctx.r10, ctx.r8)) continue;
        ctx.r28 = PPC_LOAD_U32(Low(ctx.r31) + sk::kMatrices);
        ctx.r9 = Low(ctx.r9) << 6;
        ctx.r3 = Low(ctx.r28) + Low(ctx.r9);
        ctx.r4 = ctx.r3;
        ctx.r10 = Low(ctx.r10) << 6;
        ctx.r5 = Low(ctx.r28) + Low(ctx.r10);
        Call(ctx, base, &sub_8209BD50, sk::kSecondPassMultiplyReturn);
    }
    guest_frames::Close(ctx, base, kFrame, 4);
}

// Skeleton::UpdateMatrices (0x825998A0): r3 = skeleton. b
// Skeleton::UpdateNodeMatrices when the skeleton has node times.
PPC_FUNC_IMPL(__imp__sub_825998A0) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + sk::kNodeTimes);
    if (Low(ctx.r11) == 0) return;
    sub_8259C3A8(ctx, base);
}
