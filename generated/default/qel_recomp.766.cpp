// Translated functions: the solver nodes. A look-at node turns its x axis to
// its target and rolls its y axis towards the up vector; a two-bone node
// bends its chain at the middle joint to reach its target, in the plane
// facing its pole. Both work in the node's frame (its offset in its parent's
// orientation) and go back to the world through the frame's matrix. The
// look-at solver's two constant vectors are set on its first call.
#include "base/log.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/skeleton.h"
#include "skeleton_steps.h"

namespace sk = skeleton;
namespace calls = skeleton::solver_calls;

using namespace ppc_ops;
using game_core::Call;
using skeleton_steps::InNodes;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }
double K(uint8_t* base, uint32_t address) { return Lfs(base, address); }

int32_t NodeCount(uint8_t* base, uint32_t skeleton) {
    return static_cast<int32_t>(PPC_LOAD_U32(PPC_LOAD_U32(skeleton + sk::kHeader) + sk::kDataNodeCount));
}
uint32_t NodeRecord(uint8_t* base, uint32_t skeleton, uint32_t i) {
    return PPC_LOAD_U32(skeleton + sk::kNodes) + sk::kNodeSize * i;
}
uint32_t NodeMatrix(uint8_t* base, uint32_t skeleton, uint32_t i) {
    return PPC_LOAD_U32(skeleton + sk::kMatrices) + sk::kMatrixSize * i;
}
uint32_t NodePose(uint8_t* base, uint32_t skeleton, uint32_t i) {
    return PPC_LOAD_U32(skeleton + sk::kPoses) + sk::kPoseSize * i;
}

void StoreIdentity(uint8_t* base, uint32_t out) {
    const uint32_t z = PPC_LOAD_U32(sk::kZeroWord), one = PPC_LOAD_U32(sk::kOneWord);
    for (uint32_t k = 0; k < 16; ++k) PPC_STORE_U32(out + 4 * k, k % 5 == 0 ? one : z);
}

// Row 3's x, y, z of `to` from the three words at `from`.
void CopyPosition(uint8_t* base, uint32_t to, uint32_t from) {
    for (uint32_t k = 0; k < 12; k += 4) PPC_STORE_U32(to + sk::kRow3 + k, PPC_LOAD_U32(from + k));
}

void Multiply(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t a, uint32_t b, uint32_t return_address) {
    ctx.r3 = out;
    ctx.r4 = a;
    ctx.r5 = b;
    Call(ctx, base, &sub_8209BD50, return_address);  // Matrix::Multiply
}

void Transform(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t m, uint32_t v, uint32_t return_address) {
    ctx.r3 = out;
    ctx.r4 = m;
    ctx.r5 = v;
    Call(ctx, base, &sub_820AB560, return_address);  // Vec4::Transform
}

void Inverse(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t in, uint32_t return_address) {
    ctx.r3 = out;
    ctx.r4 = in;
    Call(ctx, base, &sub_820A9988, return_address);  // Matrix::Inverse
}

void Twist(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t reference, uint32_t axis, uint32_t goal,
           uint32_t return_address) {
    EnterScalar(ctx);
    ctx.r3 = out;
    ctx.r4 = reference;
    ctx.r5 = axis;
    ctx.r6 = goal;
    ctx.f1 = K(base, sk::kZeroWord);
    Call(ctx, base, &sub_8259B288, return_address);  // SkeletonBase::TwistAboutAxis
}

void StoreWords(uint8_t* base, uint32_t at, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    PPC_STORE_U32(at + 0, a);
    PPC_STORE_U32(at + 4, b);
    PPC_STORE_U32(at + 8, c);
    PPC_STORE_U32(at + 12, d);
}

constexpr uint32_t kTwoBonesFrame = 160;
constexpr uint32_t kUpperLength = 80, kLowerLength = 84;

}  // namespace

// SkeletonBase::SolveTwoBones (0x8259BA68): r3 = skeleton, r4 = aim out, r5
// = upper matrix, r6 = lower matrix, r7 = target d, f1 = L1, f2 = L2. aim =
// AimNodeX(d). With D = |d| and L1 + L2 at most D the target is out of reach
// and the bones are left as they are. Else the two angles of the triangle
// (L1, L2, D) by the law of cosines (the factor h at 0x820021E8), each cosine
// clamped to [C_lo, c1]: upper's rows 0 and 1 x, y turn by +A about z,
// lower's by a half turn plus B; no other word is written.
PPC_FUNC_IMPL(__imp__sub_8259BA68) {
    guest_frames::Open(ctx, base, kTwoBonesFrame, 4, 1);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r5);
    ctx.r29 = Low(ctx.r6);
    ctx.r28 = Low(ctx.r7);
    EnterScalar(ctx);
    Stfs(base, Low(ctx.r1) + kUpperLength, ctx.f1);
    Stfs(base, Low(ctx.r1) + kLowerLength, ctx.f2);
    ctx.r5 = ctx.r28;
    Call(ctx, base, &sub_8259B088, calls::kTwoBonesAim);  // SkeletonBase::AimNodeX (r3, r4 as given)
    EnterScalar(ctx);
    const uint32_t d = Low(ctx.r28);
    ctx.f0 = Fmuls(Lfs(base, d), Lfs(base, d));
    ctx.f0 = Fmadds(Lfs(base, d + 4), Lfs(base, d + 4), ctx.f0);
    ctx.f0 = Fmadds(Lfs(base, d + 8), Lfs(base, d + 8), ctx.f0);
    ctx.f31 = Fsqrts(ctx.f0);  // D
    ctx.f12 = Lfs(base, Low(ctx.r1) + kUpperLength);
    ctx.f11 = Lfs(base, Low(ctx.r1) + kLowerLength);
    if (Fadds(ctx.f12, ctx.f11) <= ctx.f31) {
        guest_frames::Close(ctx, base, kTwoBonesFrame, 4, 1);
        return;
    }
    ctx.f10 = K(base, sk::kUpY);
    ctx.f9 = Fmuls(ctx.f12, ctx.f12);   // L1^2
    ctx.f8 = Fmuls(ctx.f11, ctx.f11);   // L2^2
    ctx.f7 = Fmuls(ctx.f31, ctx.f31);   // D^2
    ctx.f6 = Fadds(Fsubs(ctx.f9, ctx.f8), ctx.f7);
    ctx.f5 = Fmuls(Fmuls(ctx.f31, ctx.f12), ctx.f10);
    ctx.f6 = Fdivs(ctx.f6, ctx.f5);     // cos A
    ctx.f4 = Fsubs(Fadds(ctx.f9, ctx.f8), ctx.f7);
    ctx.f3 = Fmuls(Fmuls(ctx.f11, ctx.f12), ctx.f10);
    ctx.f4 = Fdivs(ctx.f4, ctx.f3);     // cos B
    for (double* cosine : {&ctx.f6, &ctx.f4}) {
        if (*cosine < K(base, sk::kCosineLow)) *cosine = K(base, sk::kCosineLow);
        if (*cosine > K(base, sk::kOneWord)) *cosine = K(base, sk::kOneWord);
    }
    ctx.f0 = K(base, sk::kOneWord);
    ctx.f5 = Fsqrts(Fnmsubs(ctx.f6, ctx.f6, ctx.f0));  // sin A
    ctx.f3 = Fsqrts(Fnmsubs(ctx.f4, ctx.f4, ctx.f0));  // sin B
    const uint32_t upper = Low(ctx.r30), lower = Low(ctx.r29);
    Stfs(base, upper + 0, ctx.f6);
    Stfs(base, upper + 4, ctx.f5);
    Stfs(base, upper + 16, Fneg(ctx.f5));
    Stfs(base, upper + 20, ctx.f6);
    Stfs(base, lower + 0, Fneg(ctx.f4));
    Stfs(base, lower + 4, Fneg(ctx.f3));
    Stfs(base, lower + 16, ctx.f3);
    Stfs(base, lower + 20, Fneg(ctx.f4));
    guest_frames::Close(ctx, base, kTwoBonesFrame, 4, 1);
}

namespace {

constexpr uint32_t kLookAtFrame = 384;
constexpr uint32_t kLookAtNodeFrame = 96, kLookAtInverse = 160, kLookAtTarget = 224, kLookAtReference = 240;
constexpr uint32_t kLookAtTwist = 256;

// The up vector U = (c0, k, c0, c1) and the reference V = (c1, c1, c0, c1),
// each set once under its bit of the guard word, its set-up registering its
// teardown with atexit.
void SetUpLookAtStatics(PPCContext& ctx, uint8_t* base) {
    const uint32_t z = PPC_LOAD_U32(sk::kZeroWord), one = PPC_LOAD_U32(sk::kOneWord);
    ctx.r11 = PPC_LOAD_U32(sk::kLookAtStatics);
    if ((Low(ctx.r11) & sk::kLookAtUpSet) == 0) {
        PPC_STORE_U32(sk::kLookAtStatics, Low(ctx.r11) | sk::kLookAtUpSet);
        StoreWords(base, sk::kLookAtUp, z, PPC_LOAD_U32(sk::kUpY), z, one);
        ctx.r3 = sk::kLookAtUpExit;
        Call(ctx, base, &sub_825A7068, calls::kLookAtUpExitCall);  // atexit
    }
    ctx.r11 = PPC_LOAD_U32(sk::kLookAtStatics);
    if ((Low(ctx.r11) & sk::kLookAtReferenceSet) == 0) {
        PPC_STORE_U32(sk::kLookAtStatics, Low(ctx.r11) | sk::kLookAtReferenceSet);
        StoreWords(base, sk::kLookAtReference, one, one, z, one);
        ctx.r3 = sk::kLookAtReferenceExit;
        Call(ctx, base, &sub_825A7068, calls::kLookAtReferenceExitCall);  // atexit
    }
}

}  // namespace

// SkeletonBase::SolveLookAtNode (0x8259B748): r3 = skeleton, r4 = node n.
// W = the node's frame (identity moved to its pose's translation, times its
// parent's matrix when it has one); d = the target's position in W; M[n] =
// AimNodeX(d) = R; the statics U and V set up; T = TwistAboutAxis(V x R, d,
// U, c0); M[n] = R x T x W.
PPC_FUNC_IMPL(__imp__sub_8259B748) {
    guest_frames::Open(ctx, base, kLookAtFrame, 5);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r29 = NodeRecord(base, Low(ctx.r31), Low(ctx.r30));
    const int32_t count = NodeCount(base, Low(ctx.r31));
    ctx.r27 = PPC_LOAD_U32(Low(ctx.r29) + sk::kNodeTarget);
    // qel-fix: the title takes the target unchecked and reads a matrix
    // outside the array. A node whose target lies outside [0, N) is left as
    // the first pass made it.
    if (!InNodes(Signed(ctx.r27), count)) {
        base::Log(base::LogLevel::kError,
                  "SkeletonBase::SolveLookAtNode: node {} targets node {}, outside the skeleton's {} nodes; "
                  "left unsolved",
                  Signed(ctx.r30), Signed(ctx.r27), count);
        guest_frames::Close(ctx, base, kLookAtFrame, 5);
        return;
    }
    const uint32_t frame = Low(ctx.r1) + kLookAtNodeFrame;
    StoreIdentity(base, frame);
    CopyPosition(base, frame, NodePose(base, Low(ctx.r31), Low(ctx.r30)));
    ctx.r28 = PPC_LOAD_U32(Low(ctx.r29) + sk::kNodeParent);
    // qel-fix: a parent outside [0, N) counts as none, as in the walk.
    if (InNodes(Signed(ctx.r28), count))
        Multiply(ctx, base, frame, frame, NodeMatrix(base, Low(ctx.r31), Low(ctx.r28)), calls::kLookAtParent);
    Inverse(ctx, base, Low(ctx.r1) + kLookAtInverse, frame, calls::kLookAtInverse);
    Transform(ctx, base, Low(ctx.r1) + kLookAtTarget, Low(ctx.r1) + kLookAtInverse,
              NodeMatrix(base, Low(ctx.r31), Low(ctx.r27)) + sk::kRow3, calls::kLookAtTarget);
    ctx.r3 = ctx.r31;
    ctx.r4 = NodeMatrix(base, Low(ctx.r31), Low(ctx.r30));
    ctx.r5 = Low(ctx.r1) + kLookAtTarget;
    Call(ctx, base, &sub_8259B088, calls::kLookAtAim);  // SkeletonBase::AimNodeX
    SetUpLookAtStatics(ctx, base);
    const uint32_t node = NodeMatrix(base, Low(ctx.r31), Low(ctx.r30));
    Transform(ctx, base, Low(ctx.r1) + kLookAtReference, node, sk::kLookAtReference, calls::kLookAtReferenceTransform);
    Twist(ctx, base, Low(ctx.r1) + kLookAtTwist, Low(ctx.r1) + kLookAtReference, Low(ctx.r1) + kLookAtTarget,
          sk::kLookAtUp, calls::kLookAtTwist);
    Multiply(ctx, base, node, node, Low(ctx.r1) + kLookAtTwist, calls::kLookAtTwistProduct);
    Multiply(ctx, base, node, node, Low(ctx.r1) + kLookAtNodeFrame, calls::kLookAtFrameProduct);
    guest_frames::Close(ctx, base, kLookAtFrame, 5);
}

namespace {

constexpr uint32_t kChainFrame = 560;
constexpr uint32_t kChainW = 96, kChainInverse = 160, kChainTarget = 224, kChainAim = 288, kChainBoneEnd = 352;
constexpr uint32_t kChainA = 368, kChainPole = 384, kChainTwist = 400;

}  // namespace

// SkeletonBase::SolveTwoBoneNode (0x8259BE40): r3 = skeleton, r4 = node n
// with the chain a (root), b (middle), c (end). M[a] = identity at a's pose
// translation; W = M[a] x M[p] (a copy of M[a] without a parent); M[c] =
// identity at the target source's position (else c's pose translation); a
// pole source's row 3 goes to c's pose +48; d = the target in W; M[b] =
// identity at (L1, c0, c0); SolveTwoBones(S, M[a], M[b], d); M[a] = M[a] x
// S; T = TwistAboutAxis((L1, c1, c0, c1) x M[a], d, pole in W, c0); M[a] =
// M[a] x T x W; M[b] = M[b] x M[a]. M[c] keeps the target's placement.
PPC_FUNC_IMPL(__imp__sub_8259BE40) {
    guest_frames::Open(ctx, base, kChainFrame, 7);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r29 = NodeRecord(base, Low(ctx.r31), Low(ctx.r30));
    const int32_t count = NodeCount(base, Low(ctx.r31));
    ctx.r27 = PPC_LOAD_U32(Low(ctx.r29) + sk::kNodeChainRoot);
    ctx.r26 = PPC_LOAD_U32(Low(ctx.r29) + sk::kNodeChainMiddle);
    ctx.r25 = PPC_LOAD_U32(Low(ctx.r29) + sk::kNodeTarget);
    // qel-fix: the title takes the chain's nodes unchecked and reads and
    // writes matrices and records outside the arrays. A chain with a node
    // outside [0, N) is left as the first pass made it.
    if (!InNodes(Signed(ctx.r27), count) || !InNodes(Signed(ctx.r26), count) || !InNodes(Signed(ctx.r25), count)) {
        base::Log(base::LogLevel::kError,
                  "SkeletonBase::SolveTwoBoneNode: node {} has the chain {}, {}, {}, not all within the skeleton's "
                  "{} nodes; left unsolved",
                  Signed(ctx.r30), Signed(ctx.r27), Signed(ctx.r26), Signed(ctx.r25), count);
        guest_frames::Close(ctx, base, kChainFrame, 7);
        return;
    }
    const uint32_t s = Low(ctx.r31);
    const uint32_t root = NodeMatrix(base, s, Low(ctx.r27)), middle = NodeMatrix(base, s, Low(ctx.r26));
    const uint32_t end = NodeMatrix(base, s, Low(ctx.r25));
    const uint32_t end_record = NodeRecord(base, s, Low(ctx.r25)), end_pose = NodePose(base, s, Low(ctx.r25));
    const uint32_t upper_length = PPC_LOAD_U32(NodeRecord(base, s, Low(ctx.r27)) + sk::kNodeBoneLength);
    const uint32_t lower_length = PPC_LOAD_U32(NodeRecord(base, s, Low(ctx.r26)) + sk::kNodeBoneLength);
    const uint32_t w = Low(ctx.r1) + kChainW;

    StoreIdentity(base, root);
    CopyPosition(base, root, NodePose(base, s, Low(ctx.r27)));
    ctx.r28 = PPC_LOAD_U32(Low(ctx.r29) + sk::kNodeParent);
    // qel-fix: a parent, target source or pole source outside [0, N) counts
    // as none, as the walk takes parents and position sources.
    if (InNodes(Signed(ctx.r28), count)) {
        Multiply(ctx, base, w, root, NodeMatrix(base, s, Low(ctx.r28)), calls::kChainParent);
    } else {
        ctx.r3 = w;
        ctx.r4 = root;
        Call(ctx, base, &sub_820A0AC0, calls::kChainCopy);  // Matrix::Copy
    }
    StoreIdentity(base, end);
    ctx.r11 = PPC_LOAD_U32(end_record + sk::kNodePositionSource);
    if (InNodes(Signed(ctx.r11), count))
        CopyPosition(base, end, NodeMatrix(base, s, Low(ctx.r11)) + sk::kRow3);
    else
        CopyPosition(base, end, end_pose);
    ctx.r11 = PPC_LOAD_U32(end_record + sk::kNodePoleSource);
    if (InNodes(Signed(ctx.r11), count))
        guest_frames::CopyWords(ctx, base, end_pose + sk::kPosePole, NodeMatrix(base, s, Low(ctx.r11)) + sk::kRow3);
    Inverse(ctx, base, Low(ctx.r1) + kChainInverse, w, calls::kChainInverse);
    Multiply(ctx, base, Low(ctx.r1) + kChainTarget, end, Low(ctx.r1) + kChainInverse, calls::kChainTarget);
    const uint32_t d = Low(ctx.r1) + kChainTarget + sk::kRow3;
    const uint32_t z = PPC_LOAD_U32(sk::kZeroWord), one = PPC_LOAD_U32(sk::kOneWord);
    StoreIdentity(base, middle);
    StoreWords(base, middle + sk::kRow3, upper_length, z, z, one);
    EnterScalar(ctx);
    ctx.r3 = s;
    ctx.r4 = Low(ctx.r1) + kChainAim;
    ctx.r5 = root;
    ctx.r6 = middle;
    ctx.r7 = d;
    ctx.f1 = SingleBitsToDouble(upper_length);
    ctx.f2 = SingleBitsToDouble(lower_length);
    Call(ctx, base, &sub_8259BA68, calls::kChainSolve);  // SkeletonBase::SolveTwoBones
    Multiply(ctx, base, root, root, Low(ctx.r1) + kChainAim, calls::kChainAim);
    StoreWords(base, Low(ctx.r1) + kChainBoneEnd, upper_length, one, z, one);
    Transform(ctx, base, Low(ctx.r1) + kChainA, root, Low(ctx.r1) + kChainBoneEnd, calls::kChainBoneEnd);
    Transform(ctx, base, Low(ctx.r1) + kChainPole, Low(ctx.r1) + kChainInverse, end_pose + sk::kPosePole,
              calls::kChainPole);
    Twist(ctx, base, Low(ctx.r1) + kChainTwist, Low(ctx.r1) + kChainA, d, Low(ctx.r1) + kChainPole,
          calls::kChainTwist);
    Multiply(ctx, base, root, root, Low(ctx.r1) + kChainTwist, calls::kChainTwistProduct);
    Multiply(ctx, base, root, root, w, calls::kChainFrameProduct);
    Multiply(ctx, base, middle, middle, root, calls::kChainMiddleProduct);
    guest_frames::Close(ctx, base, kChainFrame, 7);
}
