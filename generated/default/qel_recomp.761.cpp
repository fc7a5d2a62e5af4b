// Translated functions: the soft-node step. The soft nodes of the second-pass
// range hang from their parents: a step copies each parent's matrix to its
// soft node, integrates gravity, the push and a damped spring towards the
// point below the parent, keeps each node within its rest length of its
// parent (before and after the owner's slots 2 and 3), adds up the normals of
// the quads each node belongs to and turns the nodes to face them. Scalar
// code; the normalisation is the one the solvers' parallel test makes
// (skeleton_steps.h).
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
using skeleton_steps::Dot3;
using skeleton_steps::InNodes;
using skeleton_steps::SecondPass;
using skeleton_steps::SecondPassNode;
using skeleton_steps::Normalise;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }

constexpr uint32_t kFrame = 208;  // the saved registers at its top
constexpr uint32_t kRow3Kept = 96;

enum class Soft { kEnd, kSkip, kTake };


// Second-pass record r30 of the skeleton at r31: r29 = its node k = S + j,
// r28 = its SoftNode record, r27 = its parent p, r26 = k's node record.
// kEnd past the range; kSkip for a node that is not soft or has no parent.
// The range is the second pass's (SecondPassNode). qel-fix: the title takes
// the parent as it stands, reading and writing matrices past the arrays for a
// bad one; a soft node whose parent lies outside [0, N) is skipped.
Soft SoftNodeOfR30(PPCContext& ctx, uint8_t* base, bool soft_only = true) {
    const SecondPass pass = SecondPassNode(ctx, base, ctx.r30, ctx.r29);
    if (pass == SecondPass::kEnd) return Soft::kEnd;
    if (pass == SecondPass::kSkip) return Soft::kSkip;
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kSoftNodes);
    ctx.r10 = Low(ctx.r30) * sk::kSoftNodeSize;
    ctx.r28 = Low(ctx.r11) + Low(ctx.r10);
    if (!soft_only) return Soft::kTake;
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kNodes);
    ctx.r10 = Low(ctx.r29) * sk::kNodeSize;
    ctx.r26 = Low(ctx.r11) + Low(ctx.r10);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r26) + sk::kNodeKind);
    if ((Low(ctx.r11) & sk::kKindSoft) == 0) return Soft::kSkip;
    ctx.r27 = PPC_LOAD_U32(Low(ctx.r26) + sk::kNodeParent);
    if (!InNodes(ctx.r27, ctx.r8)) return Soft::kSkip;
    return Soft::kTake;
}

// r3 = node r29's matrix, r4 = its parent r27's; Matrix::Copy.
void CopyParentMatrix(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kMatrices);
    ctx.r10 = Low(ctx.r29) << 6;
    ctx.r3 = Low(ctx.r11) + Low(ctx.r10);
    ctx.r10 = Low(ctx.r27) << 6;
    ctx.r4 = Low(ctx.r11) + Low(ctx.r10);
    Call(ctx, base, &sub_820A0AC0, return_address);  // Matrix::Copy
}

// r25 = node r29's matrix, r24 = its parent r27's.
void MatricesOfR29(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kMatrices);
    ctx.r10 = Low(ctx.r29) << 6;
    ctx.r25 = Low(ctx.r11) + Low(ctx.r10);
    ctx.r10 = Low(ctx.r27) << 6;
    ctx.r24 = Low(ctx.r11) + Low(ctx.r10);
}

// Row 3's x, y and z of the node's matrix (r25) from the record's position (r28).
void PlaceRow3(PPCContext& ctx, uint8_t* base) {
    for (uint32_t k = 0; k < 12; k += 4) {
        ctx.f0 = Lfs(base, Low(ctx.r28) + sk::kSoftPosition + k);
        Stfs(base, Low(ctx.r25) + sk::kRow3 + k, ctx.f0);
    }
}

// The integration of soft node r29: r26 its node record, r28 its record,
// r25 / r24 its and its parent's matrices, f31 .. f29 the push.
void StepSoftNode(PPCContext& ctx, uint8_t* base) {
    ctx.f0 = Lfs(base, Low(ctx.r26) + sk::kNodeRestLength);  // rest
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kSimulated);
    if (Low(ctx.r11) == 0) {
        // Dropped below the parent at its rest length, at rest.
        ctx.f13 = Lfs(base, Low(ctx.r24) + sk::kRow3 + 0);
        ctx.f12 = Lfs(base, Low(ctx.r24) + sk::kRow3 + 4);
        ctx.f11 = Lfs(base, Low(ctx.r24) + sk::kRow3 + 8);
        ctx.f12 = Fsubs(ctx.f12, ctx.f0);
        ctx.f10 = Lfs(base, sk::kOneWord);
        ctx.f9 = Lfs(base, sk::kZeroWord);
        Stfs(base, Low(ctx.r28) + sk::kSoftPosition + 0, ctx.f13);
        Stfs(base, Low(ctx.r28) + sk::kSoftPosition + 4, ctx.f12);
        Stfs(base, Low(ctx.r28) + sk::kSoftPosition + 8, ctx.f11);
        Stfs(base, Low(ctx.r28) + sk::kSoftPosition + 12, ctx.f10);
        Stfs(base, Low(ctx.r28) + sk::kSoftVelocity + 0, ctx.f9);
        Stfs(base, Low(ctx.r28) + sk::kSoftVelocity + 4, ctx.f9);
        Stfs(base, Low(ctx.r28) + sk::kSoftVelocity + 8, ctx.f9);
        Stfs(base, Low(ctx.r28) + sk::kSoftVelocity + 12, ctx.f10);
        Stfs(base, Low(ctx.r25) + sk::kRow3 + 4, ctx.f12);
        return;
    }
    ctx.f13 = Lfs(base, Low(ctx.r28) + sk::kSoftPosition + 0);
    ctx.f12 = Lfs(base, Low(ctx.r28) + sk::kSoftPosition + 4);
    ctx.f11 = Lfs(base, Low(ctx.r28) + sk::kSoftPosition + 8);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r28) + sk::kSoftState);
    if (Low(ctx.r10) == sk::kSoftStateTakesForces) {
        ctx.f10 = Lfd(base, sk::kGravityStepWord);  // G, a double
        ctx.f13 = Fadds(ctx.f13, ctx.f31);
        ctx.f12 = Fadds(ctx.f12, ctx.f30);
        ctx.f12 = Frsp(Fsub(ctx.f12, ctx.f10));  // fsub; frsp: G at its full double value
        ctx.f11 = Fadds(ctx.f11, ctx.f29);
    }
    ctx.f10 = Lfs(base, sk::kPositionStepWord);  // K1
    ctx.f9 = Lfs(base, Low(ctx.r28) + sk::kSoftVelocity + 0);
    ctx.f8 = Lfs(base, Low(ctx.r28) + sk::kSoftVelocity + 4);
    ctx.f7 = Lfs(base, Low(ctx.r28) + sk::kSoftVelocity + 8);
    ctx.f13 = Fmadds(ctx.f9, ctx.f10, ctx.f13);
    ctx.f12 = Fmadds(ctx.f8, ctx.f10, ctx.f12);
    ctx.f11 = Fmadds(ctx.f7, ctx.f10, ctx.f11);
    // The spring towards the point rest below the parent.
    ctx.f6 = Lfs(base, Low(ctx.r24) + sk::kRow3 + 0);
    ctx.f5 = Lfs(base, Low(ctx.r24) + sk::kRow3 + 4);
    ctx.f4 = Lfs(base, Low(ctx.r24) + sk::kRow3 + 8);
    ctx.f6 = Fsubs(ctx.f6, ctx.f13);
    ctx.f5 = Fsubs(ctx.f5, ctx.f0);
    ctx.f5 = Fsubs(ctx.f5, ctx.f12);
    ctx.f4 = Fsubs(ctx.f4, ctx.f11);
    ctx.f9 = Fadds(ctx.f6, ctx.f9);
    ctx.f8 = Fadds(ctx.f5, ctx.f8);
    ctx.f7 = Fadds(ctx.f4, ctx.f7);
    ctx.f3 = Lfs(base, sk::kDampingWord);  // K2
    ctx.f9 = Fmuls(ctx.f9, ctx.f3);
    ctx.f8 = Fmuls(ctx.f8, ctx.f3);
    ctx.f7 = Fmuls(ctx.f7, ctx.f3);
    Stfs(base, Low(ctx.r28) + sk::kSoftPosition + 0, ctx.f13);
    Stfs(base, Low(ctx.r28) + sk::kSoftPosition + 4, ctx.f12);
    Stfs(base, Low(ctx.r28) + sk::kSoftPosition + 8, ctx.f11);
    Stfs(base, Low(ctx.r28) + sk::kSoftVelocity + 0, ctx.f9);
    Stfs(base, Low(ctx.r28) + sk::kSoftVelocity + 4, ctx.f8);
    Stfs(base, Low(ctx.r28) + sk::kSoftVelocity + 8, ctx.f7);
    Stfs(base, Low(ctx.r25) + sk::kRow3 + 0, ctx.f13);
    Stfs(base, Low(ctx.r25) + sk::kRow3 + 4, ctx.f12);
    Stfs(base, Low(ctx.r25) + sk::kRow3 + 8, ctx.f11);
    if (Low(ctx.r10) == sk::kSoftStateSkipsOnce) PPC_STORE_U32(Low(ctx.r28) + sk::kSoftState, sk::kSoftStateTakesForces);
}

// x, y, z = row 3 of node r11's matrix (r10 = the node matrices), through r9.
void Row3Of(PPCContext& ctx, uint8_t* base, double& x, double& y, double& z) {
    ctx.r9 = Low(ctx.r11) << 6;
    ctx.r9 = Low(ctx.r10) + Low(ctx.r9) + sk::kRow3;
    x = Lfs(base, Low(ctx.r9) + 0);
    y = Lfs(base, Low(ctx.r9) + 4);
    z = Lfs(base, Low(ctx.r9) + 8);
}

}  // namespace

// SkeletonBase::ConstrainSimulatedNodes (0x8259A2B0): r3 = skeleton. Each
// soft node takes a copy of its parent's matrix; a node at its rest length
// or farther from its parent is put back on that sphere along the line to
// the parent (s = rest * (c1 / len), position = -(d * s - parent)); a nearer
// one stays; row 3 then takes the position. r31 = skeleton, r30 = j.
PPC_FUNC_IMPL(__imp__sub_8259A2B0) {
    guest_frames::Open(ctx, base, kFrame, 8);
    ctx.r31 = Low(ctx.r3);
    for (ctx.r30 = 0;; ctx.r30 = Low(ctx.r30) + 1) {
        const Soft soft = SoftNodeOfR30(ctx, base);
        if (soft == Soft::kEnd) break;
        if (soft == Soft::kSkip) continue;
        CopyParentMatrix(ctx, base, sk::kConstrainCopyReturn);
        EnterScalar(ctx);
        MatricesOfR29(ctx, base);
        ctx.f0 = Lfs(base, Low(ctx.r26) + sk::kNodeRestLength);
        ctx.f13 = Lfs(base, Low(ctx.r24) + sk::kRow3 + 0);
        ctx.f12 = Lfs(base, Low(ctx.r24) + sk::kRow3 + 4);
        ctx.f11 = Lfs(base, Low(ctx.r24) + sk::kRow3 + 8);
        ctx.f10 = Fsubs(ctx.f13, Lfs(base, Low(ctx.r28) + sk::kSoftPosition + 0));
        ctx.f9 = Fsubs(ctx.f12, Lfs(base, Low(ctx.r28) + sk::kSoftPosition + 4));
        ctx.f8 = Fsubs(ctx.f11, Lfs(base, Low(ctx.r28) + sk::kSoftPosition + 8));
        ctx.f7 = Fmuls(ctx.f10, ctx.f10);
        ctx.f7 = Fmadds(ctx.f9, ctx.f9, ctx.f7);
        ctx.f7 = Fmadds(ctx.f8, ctx.f8, ctx.f7);
        ctx.f7 = Fsqrts(ctx.f7);  // len
        // qel-fix: a node on its parent (len 0) with a rest length of 0 takes
        // 0 * (c1 / 0) in the title, a NaN position. With len 0 the node is
        // left where it is.
        if (ctx.f0 <= ctx.f7 && ctx.f7 != 0.0) {  // fcmpu; bgt (and unordered)
            ctx.f6 = Lfs(base, sk::kOneWord);
            ctx.f6 = Fdivs(ctx.f6, ctx.f7);
            ctx.f6 = Fmuls(ctx.f0, ctx.f6);  // s
            ctx.f13 = Fnmsubs(ctx.f10, ctx.f6, ctx.f13);
            ctx.f12 = Fnmsubs(ctx.f9, ctx.f6, ctx.f12);
            ctx.f11 = Fnmsubs(ctx.f8, ctx.f6, ctx.f11);
            Stfs(base, Low(ctx.r28) + sk::kSoftPosition + 0, ctx.f13);
            Stfs(base, Low(ctx.r28) + sk::kSoftPosition + 4, ctx.f12);
            Stfs(base, Low(ctx.r28) + sk::kSoftPosition + 8, ctx.f11);
        }
        PlaceRow3(ctx, base);
    }
    guest_frames::Close(ctx, base, kFrame, 8);
}

// SkeletonBase::AccumulateNormals (0x8259A400): r3 = skeleton. Every
// second-pass record's normal becomes (c0, c0, c0, c1) and its count 0; then
// each quad (i0, i1, i2, i3) adds n = (p0 - p1) x (p1 - p3) (p the nodes'
// positions, each product and difference rounded) into the record of each of
// its soft nodes and counts it there. r31 = skeleton, r30 = j or the quad
// index, r29 = the quad.
PPC_FUNC_IMPL(__imp__sub_8259A400) {
    guest_frames::Open(ctx, base, kFrame, 8);
    EnterScalar(ctx);
    ctx.r31 = Low(ctx.r3);
    for (ctx.r30 = 0;; ctx.r30 = Low(ctx.r30) + 1) {
        const Soft soft = SoftNodeOfR30(ctx, base, false);
        if (soft == Soft::kEnd) break;
        if (soft == Soft::kSkip) continue;
        ctx.r11 = PPC_LOAD_U32(sk::kZeroWord);
        ctx.r10 = PPC_LOAD_U32(sk::kOneWord);
        PPC_STORE_U32(Low(ctx.r28) + sk::kSoftNormal + 0, Low(ctx.r11));
        PPC_STORE_U32(Low(ctx.r28) + sk::kSoftNormal + 4, Low(ctx.r11));
        PPC_STORE_U32(Low(ctx.r28) + sk::kSoftNormal + 8, Low(ctx.r11));
        PPC_STORE_U32(Low(ctx.r28) + sk::kSoftNormal + 12, Low(ctx.r10));
        PPC_STORE_U32(Low(ctx.r28) + sk::kSoftQuadCount, 0);
    }
    for (ctx.r30 = 0;; ctx.r30 = Low(ctx.r30) + 1) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kQuads);
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + sk::kQuadCount);
        if (Signed(ctx.r30) >= Signed(ctx.r10)) break;
        ctx.r10 = Low(ctx.r30) << 4;
        ctx.r29 = Low(ctx.r11) + sk::kQuadFirst + Low(ctx.r10);
        // qel-fix: the title reads the quad's positions, kinds and records
        // wherever its indices point. A quad with an index outside [0, N)
        // adds nothing.
        ctx.r8 = PPC_LOAD_U32(Low(ctx.r31) + sk::kHeader);
        ctx.r8 = PPC_LOAD_U32(Low(ctx.r8) + sk::kDataNodeCount);
        bool in_range = true;
        for (uint32_t c = 0; c < 16; c += 4) in_range = in_range && InNodes(PPC_LOAD_U32(Low(ctx.r29) + c), ctx.r8);
        if (!in_range) continue;
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + sk::kMatrices);
        double p0[3], p1[3], p3[3];
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + 0);
        Row3Of(ctx, base, p0[0], p0[1], p0[2]);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + 4);
        Row3Of(ctx, base, p1[0], p1[1], p1[2]);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + 12);
        Row3Of(ctx, base, p3[0], p3[1], p3[2]);
        ctx.f13 = Fsubs(p0[0], p1[0]);  // e1
        ctx.f12 = Fsubs(p0[1], p1[1]);
        ctx.f11 = Fsubs(p0[2], p1[2]);
        ctx.f10 = Fsubs(p1[0], p3[0]);  // e2
        ctx.f9 = Fsubs(p1[1], p3[1]);
        ctx.f8 = Fsubs(p1[2], p3[2]);
        ctx.f7 = Fsubs(Fmuls(ctx.f12, ctx.f8), Fmuls(ctx.f11, ctx.f9));  // n
        ctx.f6 = Fsubs(Fmuls(ctx.f11, ctx.f10), Fmuls(ctx.f13, ctx.f8));
        ctx.f5 = Fsubs(Fmuls(ctx.f13, ctx.f9), Fmuls(ctx.f12, ctx.f10));
        for (uint32_t c = 0; c < 16; c += 4) {
            ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + c);  // node i
            ctx.r9 = PPC_LOAD_U32(Low(ctx.r31) + sk::kNodes);
            ctx.r7 = Low(ctx.r11) * sk::kNodeSize;
            ctx.r9 = PPC_LOAD_U32(Low(ctx.r9) + Low(ctx.r7) + sk::kNodeKind);
            if ((Low(ctx.r9) & sk::kKindSoft) == 0) continue;
            // qel-fix: a soft node outside the second-pass range has no
            // record; the title adds into one past the array.
            ctx.r9 = PPC_LOAD_U32(Low(ctx.r31) + sk::kHeader);
            ctx.r7 = PPC_LOAD_U32(Low(ctx.r9) + sk::kDataSecondFirst);
            ctx.r9 = PPC_LOAD_U32(Low(ctx.r9) + sk::kDataSecondCount);
            ctx.r7 = Low(ctx.r11) - Low(ctx.r7);  // i - S
            if (!InNodes(ctx.r7, ctx.r9)) continue;
            ctx.r9 = PPC_LOAD_U32(Low(ctx.r31) + sk::kSoftNodes);
            ctx.r7 = Low(ctx.r7) * sk::kSoftNodeSize;
            ctx.r9 = Low(ctx.r9) + Low(ctx.r7);
            Stfs(base, Low(ctx.r9) + sk::kSoftNormal + 0, Fadds(Lfs(base, Low(ctx.r9) + sk::kSoftNormal + 0), ctx.f7));
            Stfs(base, Low(ctx.r9) + sk::kSoftNormal + 4, Fadds(Lfs(base, Low(ctx.r9) + sk::kSoftNormal + 4), ctx.f6));
            Stfs(base, Low(ctx.r9) + sk::kSoftNormal + 8, Fadds(Lfs(base, Low(ctx.r9) + sk::kSoftNormal + 8), ctx.f5));
            ctx.r7 = PPC_LOAD_U32(Low(ctx.r9) + sk::kSoftQuadCount);
            PPC_STORE_U32(Low(ctx.r9) + sk::kSoftQuadCount, Low(ctx.r7) + 1);
        }
    }
    guest_frames::Close(ctx, base, kFrame, 8);
}

// SkeletonBase::OrientSimulatedNodes (0x8259B660): r3 = skeleton. Each
// second-pass record with quads: its normal normalised (x, y and z; the
// reciprocal square root's estimate and one Newton step, as the parallel
// test makes it; a zero normal kept zero) and stored back; node S + j's matrix then turned by
// SkeletonBase::AimNode so that its z axis points along the normal, its row
// 3 kept. r31 = skeleton, r30 = j.
PPC_FUNC_IMPL(__imp__sub_8259B660) {
    guest_frames::Open(ctx, base, kFrame, 8);
    ctx.r31 = Low(ctx.r3);
    for (ctx.r30 = 0;; ctx.r30 = Low(ctx.r30) + 1) {
        const Soft soft = SoftNodeOfR30(ctx, base, false);
        if (soft == Soft::kEnd) break;
        if (soft == Soft::kSkip) continue;
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r28) + sk::kSoftQuadCount);
        if (Low(ctx.r11) == 0) continue;
        ctx.r8 = Low(ctx.r28) + sk::kSoftNormal;
        EnterScalar(ctx);
        ctx.f13 = Lfs(base, Low(ctx.r8) + 0);
        ctx.f12 = Lfs(base, Low(ctx.r8) + 4);
        ctx.f11 = Lfs(base, Low(ctx.r8) + 8);
        Normalise(Dot3(base, Low(ctx.r8), Low(ctx.r8)), ctx.f13, ctx.f12, ctx.f11);
        Stfs(base, Low(ctx.r8) + 0, ctx.f13);
        Stfs(base, Low(ctx.r8) + 4, ctx.f12);
        Stfs(base, Low(ctx.r8) + 8, ctx.f11);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + sk::kMatrices);
        ctx.r10 = Low(ctx.r29) << 6;
        ctx.r25 = Low(ctx.r11) + Low(ctx.r10);
        guest_frames::CopyWords(ctx, base, Low(ctx.r1) + kRow3Kept, Low(ctx.r25) + sk::kRow3);
        ctx.r5 = Low(ctx.r28) + sk::kSoftNormal;
        ctx.r4 = ctx.r25;
        ctx.r3 = ctx.r31;
        Call(ctx, base, &sub_8259B188, sk::kOrientAimReturn);  // SkeletonBase::AimNode
        guest_frames::CopyWords(ctx, base, Low(ctx.r25) + sk::kRow3, Low(ctx.r1) + kRow3Kept);
    }
    guest_frames::Close(ctx, base, kFrame, 8);
}

// SkeletonBase::Simulate (0x8259BB98, reached through the vtable): r3 =
// skeleton, r4 = a push vector or 0. Every soft node takes a copy of its
// parent's matrix; on the first run (+152 = 0) it is dropped to rest below
// its parent; later runs integrate (gravity and the push in state 1, neither
// in state 2, which then becomes 1; the position stepped by the velocity
// times K1; the velocity pulled towards the point rest below the parent and
// damped by K2). Then the constraint, the owner's slots 2 and 3, the
// constraint again, the normals and the orientation; +152 = 1. r31 =
// skeleton, r30 = j, f31 .. f29 = the push.
PPC_FUNC_IMPL(__imp__sub_8259BB98) {
    guest_frames::Open(ctx, base, kFrame, 8, 3);
    EnterScalar(ctx);
    ctx.r31 = Low(ctx.r3);
    if (Low(ctx.r4) != 0) {
        ctx.f31 = Lfs(base, Low(ctx.r4) + 0);
        ctx.f30 = Lfs(base, Low(ctx.r4) + 4);
        ctx.f29 = Lfs(base, Low(ctx.r4) + 8);
    } else {
        ctx.f31 = Lfs(base, sk::kZeroWord);
        ctx.f30 = ctx.f31;
        ctx.f29 = ctx.f31;
    }
    for (ctx.r30 = 0;; ctx.r30 = Low(ctx.r30) + 1) {
        const Soft soft = SoftNodeOfR30(ctx, base);
        if (soft == Soft::kEnd) break;
        if (soft == Soft::kSkip) continue;
        CopyParentMatrix(ctx, base, sk::kSimulateCopyReturn);
        EnterScalar(ctx);
        MatricesOfR29(ctx, base);
        StepSoftNode(ctx, base);
    }
    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_8259A2B0, sk::kSimulateFirstConstrainReturn);  // ConstrainSimulatedNodes
    ctx.r3 = ctx.r31;
    guest_frames::CallSlot(ctx, base, sk::kOwnerSlotFirst, sk::kSimulateSlot2Return);
    ctx.r3 = ctx.r31;
    guest_frames::CallSlot(ctx, base, sk::kOwnerSlotSecond, sk::kSimulateSlot3Return);
    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_8259A2B0, sk::kSimulateSecondConstrainReturn);  // ConstrainSimulatedNodes
    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_8259A400, sk::kSimulateAccumulateReturn);  // AccumulateNormals
    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_8259B660, sk::kSimulateOrientReturn);  // OrientSimulatedNodes
    PPC_STORE_U32(Low(ctx.r31) + sk::kSimulated, 1);
    guest_frames::Close(ctx, base, kFrame, 8, 3);
}
