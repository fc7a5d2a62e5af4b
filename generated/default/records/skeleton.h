// The engine model's skeleton: the object (base part and the animated
// skeleton's node times), the data block it views, the per-instance arrays
// its loading allocates (cursors, pose records, node matrices, soft nodes),
// the animation block its cursor views, the allocation limits, the call sites
// the draw state is told about, and the guest functions that work on them.
#pragma once

#include <cstdint>

namespace skeleton {

// The title's floats, read from these addresses at every use.
inline constexpr uint32_t kOneWord = 0x82000A30u;   // c1: every row's w, the records' fourth floats
inline constexpr uint32_t kZeroWord = 0x82000A34u;  // c0: a cleared cursor's time, fresh node times

// Vtables (title data).
inline constexpr uint32_t kBaseVtable = 0x8206CE60u;      // SkeletonBase
inline constexpr uint32_t kSkeletonVtable = 0x8206CE50u;  // Skeleton

// SkeletonBase / Skeleton object.
inline constexpr uint32_t kVtable = 0;
inline constexpr uint32_t kBaseMatrix = 16;  // 4 x 4 f32, identity after construction
inline constexpr uint32_t kView = 80;        // the 48-byte view of the data block
inline constexpr uint32_t kHeader = 80;      // the data block (its header), 0 when unbound
inline constexpr uint32_t kNodes = 84;       // SkeletonNode records
inline constexpr uint32_t kRest0 = 88;       // rest vectors (16 bytes a node): pose +0..+15
inline constexpr uint32_t kRest1 = 92;       // pose +16..+31
inline constexpr uint32_t kRest2 = 96;       // pose +32..+47
inline constexpr uint32_t kView100 = 100;
inline constexpr uint32_t kBaseMatrices = 104;  // per-node base matrices, 64 bytes each
inline constexpr uint32_t kView108 = 108;
inline constexpr uint32_t kView112 = 112;
inline constexpr uint32_t kView116 = 116;     // +112's address + 16
inline constexpr uint32_t kQuads = 120;       // quad list of the soft nodes
inline constexpr uint32_t kPlainCount = 124;  // N - M
inline constexpr uint32_t kViewSize = 48;
inline constexpr uint32_t kCursors = 128;        // SkeletonCursor array (plain block)
inline constexpr uint32_t kOwnedMatrices = 132;  // owned node matrices (header block), or 0
inline constexpr uint32_t kPoses = 136;          // NodePose array (header block)
inline constexpr uint32_t kSecondPoses = 140;    // node S's NodePose
inline constexpr uint32_t kSoftNodes = 144;      // SoftNode array (header block)
inline constexpr uint32_t kMatrices = 148;       // node matrices in use
inline constexpr uint32_t kSimulated = 152;
inline constexpr uint32_t kRoot = 156;         // s32 root node
inline constexpr uint32_t kCursorCount = 160;  // s32, at least 1 after Init
inline constexpr uint32_t kNodeTimes = 176;    // Skeleton only: NodeTime array (plain block), 0 = not animated
inline constexpr uint32_t kBaseSize = 164;
inline constexpr uint32_t kSkeletonSize = 180;
// The nine words +128..+160 zeroed by the constructor.
inline constexpr uint32_t kZeroedFirst = kCursors;
inline constexpr uint32_t kZeroedWords = 9;
static_assert(kZeroedFirst + 4 * (kZeroedWords - 1) == kCursorCount);

// The view's words: data + the word at data + (field - 80 + 16 - 4 ...); the
// seven offsets at data +16..+40 give +84..+108.
inline constexpr uint32_t kViewOffsets = 16;  // data +16..+40: seven offsets to +84..+108
inline constexpr uint32_t kViewOffsetCount = 7;
inline constexpr uint32_t kDataOffset112 = 44;    // data +44: to +112 (and +116 = that + 16)
inline constexpr uint32_t kDataOffsetQuads = 48;  // data +48: to +120
inline constexpr uint32_t kView116Step = 16;

// Skeleton data header.
inline constexpr uint32_t kDataNodeCount = 4;     // s32 N
inline constexpr uint32_t kDataSecondCount = 8;   // s32 M
inline constexpr uint32_t kDataSecondFirst = 12;  // s32 S

// SkeletonNode (160 bytes).
inline constexpr uint32_t kNodeSize = 160;
inline constexpr uint32_t kNodeVector = 64;          // 16 bytes, to pose +48 when the kind has 0x40
inline constexpr uint32_t kNodePositionSource = 92;  // s32, -1 none
inline constexpr uint32_t kNodeParent = 128;         // s32, -1 none
inline constexpr uint32_t kNodeKind = 132;           // s32
inline constexpr uint32_t kNodeRestLength = 140;     // f32 (soft nodes)
inline constexpr int32_t kNoNode = -1;
inline constexpr int32_t kKindPlainBelow = 5;      // a signed kind below it: an ordinary node
inline constexpr int32_t kKindLookAt = 8;          // solved by the look-at solver
inline constexpr int32_t kKindTwoBone = 16;        // solved by the two-bone solver
inline constexpr uint32_t kKindSecondPass = 0x80;  // composed again in the second pass
inline constexpr uint32_t kKindCopyVector = 0x40;  // the pose reset copies +64
inline constexpr uint32_t kKindSoft = 0x100;

// NodeTime (16 bytes, plain block).
inline constexpr uint32_t kNodeTimeSize = 16;
inline constexpr uint32_t kTimeStart = 0;
inline constexpr uint32_t kTimeEnd = 4;
inline constexpr uint32_t kTimeCurrent = 8;

// NodePose (144 bytes).
inline constexpr uint32_t kPoseSize = 144;
inline constexpr uint32_t kPoseComponents = 16;  // f32 values at +4k
inline constexpr uint32_t kPoseValues = 0;
inline constexpr uint32_t kPoseKeyIndices = 64;  // s32 cached key indices at +64 + 4k
inline constexpr uint32_t kPoseRest1 = 16;
inline constexpr uint32_t kPoseRest2 = 32;
inline constexpr uint32_t kPoseVector = 48;
inline constexpr uint32_t kPoseWord132 = 132;
inline constexpr uint32_t kRestVectorSize = 16;

// Node matrix (64 bytes, row-major 4 x 4 f32; row 3 the translation).
inline constexpr uint32_t kMatrixSize = 64;
inline constexpr uint32_t kRowSize = 16;
inline constexpr uint32_t kRow3 = 48;
inline constexpr uint32_t kRowW = 12;  // each row's fourth float

// SoftNode (64 bytes).
inline constexpr uint32_t kSoftNodeSize = 64;
inline constexpr uint32_t kSoftPositionW = 12;
inline constexpr uint32_t kSoftNormalW = 28;
inline constexpr uint32_t kSoftVelocityW = 44;
inline constexpr uint32_t kSoftState = 52;
inline constexpr uint32_t kSoftStateTakesForces = 1;

// SkeletonCursor (20 bytes; the track set's view layout).
inline constexpr uint32_t kCursorSize = 20;
inline constexpr uint32_t kCursorBlock = 0;
inline constexpr uint32_t kCursorCountWord = 4;   // block + 16
inline constexpr uint32_t kCursorFirstEntry = 8;  // block + 20
inline constexpr uint32_t kCursorStart = 12;      // f32, c0 when cleared
inline constexpr uint32_t kCursorWord16 = 16;
inline constexpr uint32_t kBlockStart = 4;   // f32 the block's start time
inline constexpr uint32_t kBlockCount = 16;  // s32 entry count
inline constexpr uint32_t kBlockEntries = 20;

// SkeletonEntry (20 bytes).
inline constexpr uint32_t kEntrySize = 20;
inline constexpr uint32_t kEntryNode = 0;          // s32
inline constexpr uint32_t kEntryChannelCount = 4;  // s32
inline constexpr uint32_t kEntryChannels = 8;      // from the block's start
inline constexpr uint32_t kEntryStart = 12;        // f32
inline constexpr uint32_t kEntryEnd = 16;          // f32

// Array blocks with a 16-byte header (count word first).
inline constexpr uint32_t kArrayHeader = 16;

// Init's requests. A count above the limit asks for 0xFFFFFFFF bytes, which
// no allocator gives.
inline constexpr uint32_t kRefusedRequest = 0xFFFFFFFFu;
inline constexpr uint32_t kLargestCursorCount = 0x0CCCCCCCu;    // 20 bytes each, no header
inline constexpr uint32_t kLargestPoseCount = 0x01C71C71u;      // 144 bytes each, with the header
inline constexpr uint32_t kLargestMatrixCount = 0x03FFFFFFu;    // 64 bytes each (node matrices, soft nodes)
inline constexpr uint32_t kLargestNodeTimeCount = 0x0FFFFFFFu;  // 16 bytes each, no header
inline constexpr uint32_t kHeaderedBytesBound = 0xFFFFFFEFu;    // a headered request's bytes at most
inline constexpr uint32_t CursorRequest(uint32_t count) {
    return count > kLargestCursorCount ? kRefusedRequest : count * kCursorSize;
}
inline constexpr uint32_t HeaderedRequest(uint32_t count, uint32_t size, uint32_t largest) {
    return count > largest || uint64_t{count} * size > kHeaderedBytesBound ? kRefusedRequest
                                                                           : count * size + kArrayHeader;
}
inline constexpr uint32_t PoseRequest(uint32_t n) { return HeaderedRequest(n, kPoseSize, kLargestPoseCount); }
inline constexpr uint32_t MatrixRequest(uint32_t n) { return HeaderedRequest(n, kMatrixSize, kLargestMatrixCount); }
inline constexpr uint32_t NodeTimeRequest(uint32_t n) {
    return n > kLargestNodeTimeCount ? kRefusedRequest : n * kNodeTimeSize;
}
static_assert(CursorRequest(kLargestCursorCount) == 0xFFFFFFF0u);
static_assert(PoseRequest(kLargestPoseCount) == 0xFFFFFFA0u);
static_assert(PoseRequest(kLargestPoseCount + 1) == kRefusedRequest);
static_assert(MatrixRequest(kLargestMatrixCount) == 0xFFFFFFD0u);
static_assert(MatrixRequest(kLargestMatrixCount + 1) == kRefusedRequest);

// Return addresses of the three Matrix::Multiply call sites of
// Skeleton::UpdateNodeMatrices, the ones the draw state is told.
inline constexpr uint32_t kRootMultiplyReturn = 0x8259C3D4u;
inline constexpr uint32_t kFirstPassMultiplyReturn = 0x8259C42Cu;
inline constexpr uint32_t kSecondPassMultiplyReturn = 0x8259C528u;

// The solvers the first pass hands kind-8 and kind-16 nodes to.
inline constexpr uint32_t kSolveLookAtNode = 0x8259B748u;   // SkeletonBase::SolveLookAtNode
inline constexpr uint32_t kSolveTwoBoneNode = 0x8259BE40u;  // SkeletonBase::SolveTwoBoneNode

// The guest functions.
inline constexpr uint32_t kBaseInit = 0x8259A9E0u;                // SkeletonBase::Init
inline constexpr uint32_t kBaseDeletingDestructor = 0x8259B600u;  // SkeletonBase::DeletingDestructor
inline constexpr uint32_t kBaseConstruct = 0x8259A140u;           // SkeletonBase::SkeletonBase
inline constexpr uint32_t kConstruct = 0x82599758u;               // Skeleton::Skeleton
inline constexpr uint32_t kBaseFree = 0x8259A228u;                // SkeletonBase::Free
inline constexpr uint32_t kBaseDestruct = 0x8259A9D0u;            // SkeletonBase::~SkeletonBase
inline constexpr uint32_t kDestruct = 0x825999C8u;                // Skeleton::~Skeleton
inline constexpr uint32_t kDeletingDestructor = 0x82599BE0u;      // Skeleton::DeletingDestructor
inline constexpr uint32_t kFreeNodeValues = 0x825997A0u;          // Skeleton::FreeNodeValues
inline constexpr uint32_t kAllocNodeMatrices = 0x82599A20u;       // Skeleton::AllocNodeMatrices
inline constexpr uint32_t kNodeCount = 0x82599880u;               // Skeleton::NodeCount
inline constexpr uint32_t kLoadNodeValues = 0x825997E0u;          // Skeleton::LoadNodeValues
inline constexpr uint32_t kCursorClear = 0x825A2068u;             // SkeletonCursor::Clear
inline constexpr uint32_t kCursorView = 0x825A2090u;              // SkeletonCursor::View
inline constexpr uint32_t kApplyAnimation = 0x825998B8u;          // Skeleton::ApplyAnimation
inline constexpr uint32_t kCursorCurveSample = 0x825A20E8u;       // CursorCurve::Sample
inline constexpr uint32_t kBuildNodeMatrices = 0x82599AF0u;       // Skeleton::BuildNodeMatrices
inline constexpr uint32_t kUpdateMatrices = 0x825998A0u;          // Skeleton::UpdateMatrices
inline constexpr uint32_t kUpdateNodeMatrices = 0x8259C3A8u;      // Skeleton::UpdateNodeMatrices
inline constexpr uint32_t kBuildDataView = 0x825A21A8u;           // SkeletonBase::BuildDataView
inline constexpr uint32_t kSimulate = 0x8259BB98u;                // SkeletonBase::Simulate (vtable)
// Called from here, built elsewhere.
inline constexpr uint32_t kMatrixMultiply = 0x8209BD50u;  // Matrix::Multiply (out, a, b)
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kOperatorNewArray = 0x825A6940u;
inline constexpr uint32_t kOperatorDelete = 0x825A70E8u;
inline constexpr uint32_t kOperatorDeleteArray = 0x825A71C0u;

}  // namespace skeleton

// ---------------------------------------------------------------------------
// The look-at (kind 8) and two-bone (kind 16) solver nodes, with the vector
// and quaternion operations only they and the soft nodes use.
namespace skeleton {

// SkeletonNode words of the solvers (their meaning depends on the kind).
inline constexpr uint32_t kNodePoleSource = 124;  // s32, an end node's pole source (-1 none)
inline constexpr uint32_t kNodeChainRoot = 136;   // s32, kind 16: root joint a
inline constexpr uint32_t kNodeChainMiddle = 140; // s32, kind 16: middle joint b
inline constexpr uint32_t kNodeTarget = 144;      // s32, kind 8: target t; kind 16: end node c
inline constexpr uint32_t kNodeBoneLength = 148;  // f32, joints a and b: the bone's length
// NodePose +48..+63: an end node's pole (x, y, z, w), kept without a pole source.
inline constexpr uint32_t kPosePole = 48;

// The title's words the solvers read at every use.
inline constexpr uint32_t kUpY = 0x820021E8u;          // k: the up vector's y; h: the cosines' factor
inline constexpr uint32_t kCosineLow = 0x82001BE0u;    // C_lo: the lower clamp of every cosine
inline constexpr uint32_t kHalfAngle = 0x82001BE4u;    // an angle's factor to its half
inline constexpr uint32_t kTurnsPerRadian = 0x82001FA4u;  // K1: 1 / (2 pi)
inline constexpr uint32_t kFullTurn = 0x82001FA8u;     // K2: 2 pi
inline constexpr uint32_t kHalfTurn = 0x82002240u;     // pi: the twist of a reference opposite its goal
inline constexpr uint32_t kEpsilon = 0x82002A44u;      // epsilon: lengths at or below it count as none
inline constexpr uint32_t kTwistSpread = 0x8206CE70u;  // double: the least spread that turns by QuaternionBetween
inline constexpr uint32_t kSineSeries = 0x820009C0u;   // S0, S1, S2 (vec4 each)
inline constexpr uint32_t kCosineSeries = 0x820009F0u; // C0, C1, C2 (vec4 each)
inline constexpr uint32_t kPiBits = 0x40490FDBu;       // pi rounded to single, the wrap's half turn

// The look-at solver's function-local vectors and the guard word that says
// which is set (bit 1: U, bit 2: V), each with the routine its set-up
// registers with atexit.
inline constexpr uint32_t kLookAtReference = 0x82970BF0u;  // V = (c1, c1, c0, c1)
inline constexpr uint32_t kLookAtUp = 0x82970C00u;         // U = (c0, k, c0, c1)
inline constexpr uint32_t kLookAtStatics = 0x82970C10u;
inline constexpr uint32_t kLookAtUpSet = 1;
inline constexpr uint32_t kLookAtReferenceSet = 2;
inline constexpr uint32_t kLookAtUpExit = 0x825DB3E8u;
inline constexpr uint32_t kLookAtReferenceExit = 0x825DB3E0u;

// The guest functions.
inline constexpr uint32_t kLargestAxis = 0x8259A010u;            // SkeletonBase::LargestAxis
inline constexpr uint32_t kAreParallel = 0x8259A058u;            // SkeletonBase::AreParallel
inline constexpr uint32_t kQuaternionFromAxisAngle = 0x8259A5D8u;
inline constexpr uint32_t kQuaternionBetween = 0x8259A7F8u;
inline constexpr uint32_t kAimNodeX = 0x8259B088u;
// SkeletonBase::AimNode (0x8259B188, its z axis along a direction) is named
// with the soft nodes, which call it.
inline constexpr uint32_t kTwistAboutAxis = 0x8259B288u;
inline constexpr uint32_t kSolveTwoBones = 0x8259BA68u;
// Called from the solvers, built elsewhere.
inline constexpr uint32_t kAcosKernel = 0x825A7FB0u;  // r4 = 1: acos
inline constexpr uint32_t kAtan2 = 0x825A8770u;
inline constexpr uint32_t kMatrixInverse = 0x820A9988u;
inline constexpr uint32_t kVec4Transform = 0x820AB560u;
inline constexpr uint32_t kRotateX = 0x820A65F0u;
inline constexpr uint32_t kRotateY = 0x820A67F8u;
inline constexpr uint32_t kRotateZ = 0x820A2D30u;

// Return addresses of the solvers' calls, the ones the draw state and the
// callees are told.
namespace solver_calls {
inline constexpr uint32_t kBetweenAcos = 0x8259A8E4u;
inline constexpr uint32_t kBetweenLargestAxis = 0x8259A950u;
inline constexpr uint32_t kBetweenAxisAngle = 0x8259A9B4u;
inline constexpr uint32_t kAimXPitch = 0x8259B0D8u;
inline constexpr uint32_t kAimXYaw = 0x8259B0F0u;
inline constexpr uint32_t kAimXRotateY = 0x8259B14Cu;
inline constexpr uint32_t kAimXRotateZ = 0x8259B15Cu;
inline constexpr uint32_t kAimPitch = 0x8259B1D8u;
inline constexpr uint32_t kAimYaw = 0x8259B1F0u;
inline constexpr uint32_t kAimRotateX = 0x8259B24Cu;
inline constexpr uint32_t kAimRotateY = 0x8259B25Cu;
inline constexpr uint32_t kTwistParallel = 0x8259B2F0u;
inline constexpr uint32_t kTwistBetween = 0x8259B41Cu;
inline constexpr uint32_t kTwistHalfTurn = 0x8259B434u;
inline constexpr uint32_t kTwistAxisAngle = 0x8259B448u;
inline constexpr uint32_t kLookAtParent = 0x8259B7C4u;
inline constexpr uint32_t kLookAtInverse = 0x8259B7D0u;
inline constexpr uint32_t kLookAtTarget = 0x8259B7E8u;
inline constexpr uint32_t kLookAtAim = 0x8259B7F8u;
inline constexpr uint32_t kLookAtUpExitCall = 0x8259B86Cu;
inline constexpr uint32_t kLookAtReferenceExitCall = 0x8259B8E4u;
inline constexpr uint32_t kLookAtReferenceTransform = 0x8259B9F8u;
inline constexpr uint32_t kLookAtTwist = 0x8259BA14u;
inline constexpr uint32_t kLookAtTwistProduct = 0x8259BA28u;
inline constexpr uint32_t kLookAtFrameProduct = 0x8259BA3Cu;
inline constexpr uint32_t kTwoBonesAim = 0x8259BA9Cu;
inline constexpr uint32_t kChainParent = 0x8259BF48u;
inline constexpr uint32_t kChainCopy = 0x8259BF58u;
inline constexpr uint32_t kChainInverse = 0x8259C0B8u;
inline constexpr uint32_t kChainTarget = 0x8259C0CCu;
inline constexpr uint32_t kChainSolve = 0x8259C140u;
inline constexpr uint32_t kChainAim = 0x8259C154u;
inline constexpr uint32_t kChainBoneEnd = 0x8259C1C8u;
inline constexpr uint32_t kChainPole = 0x8259C1DCu;
inline constexpr uint32_t kChainTwist = 0x8259C1F8u;
inline constexpr uint32_t kChainTwistProduct = 0x8259C20Cu;
inline constexpr uint32_t kChainFrameProduct = 0x8259C220u;
inline constexpr uint32_t kChainMiddleProduct = 0x8259C238u;
}  // namespace solver_calls

}  // namespace skeleton

// Posing from Euler angles and the soft nodes. The words and guest functions
// of the node poses, the soft-node records and the soft-node step.
namespace skeleton {

// NodePose: translation and the three angles (radians, about x, y and z).
inline constexpr uint32_t kPoseTranslation = 0;  // f32 x, y, z
inline constexpr uint32_t kPoseAngles = 16;      // f32 about x, y, z

// SoftNode (64 bytes), the fields the step moves.
inline constexpr uint32_t kSoftPosition = 0;     // f32 x, y, z, w
inline constexpr uint32_t kSoftNormal = 16;      // f32 x, y, z, w
inline constexpr uint32_t kSoftVelocity = 32;    // f32 x, y, z, w
inline constexpr uint32_t kSoftQuadCount = 48;   // s32 quads added into the normal
inline constexpr uint32_t kSoftStateSkipsOnce = 2;  // skips gravity and the push for one step

// The quad list (+120's address): s32 count, the quads from +16, four s32
// node indices each.
inline constexpr uint32_t kQuadCount = 0;
inline constexpr uint32_t kQuadFirst = 16;
inline constexpr uint32_t kQuadSize = 16;

// The soft-node step's title words: the gravity step (a double), the
// position step factor and the velocity damping.
inline constexpr uint32_t kGravityStepWord = 0x82002A58u;
inline constexpr uint32_t kPositionStepWord = 0x82002204u;
inline constexpr uint32_t kDampingWord = 0x82001070u;

// The owner's operations the step calls between its two constraint passes
// (vtable slots).
inline constexpr uint32_t kOwnerSlotFirst = 2;
inline constexpr uint32_t kOwnerSlotSecond = 3;

// Return addresses of the posing's calls (the rotations and the product the
// draw state is told of, per caller).
struct PoseCallSites {
    uint32_t rotate_x, rotate_y, rotate_z, multiply;
};
inline constexpr PoseCallSites kEulerTransformSites{0x8259ADE0u, 0x8259ADF4u, 0x8259AE08u, 0x8259AE1Cu};
inline constexpr PoseCallSites kRotateEulerSites{0x8259AFC0u, 0x8259AFD4u, 0x8259AFE8u, 0x8259AFFCu};
inline constexpr PoseCallSites kPoseBonesSites{0x82599D58u, 0x82599D6Cu, 0x82599D80u, 0x82599D94u};
inline constexpr uint32_t kPoseBonesNodeCountReturn = 0x82599C7Cu;
// The soft-node step's copies of the parents' matrices, and its calls.
inline constexpr uint32_t kSimulateCopyReturn = 0x8259BC10u;
inline constexpr uint32_t kSimulateFirstConstrainReturn = 0x8259BD40u;
inline constexpr uint32_t kSimulateSlot2Return = 0x8259BD50u;
inline constexpr uint32_t kSimulateSlot3Return = 0x8259BD60u;
inline constexpr uint32_t kSimulateSecondConstrainReturn = 0x8259BD68u;
inline constexpr uint32_t kSimulateAccumulateReturn = 0x8259BD70u;
inline constexpr uint32_t kSimulateOrientReturn = 0x8259BD78u;
inline constexpr uint32_t kConstrainCopyReturn = 0x8259A31Cu;
inline constexpr uint32_t kOrientAimReturn = 0x8259B6F4u;  // SkeletonBase::AimNode

// The guest functions.
inline constexpr uint32_t kSetNodeEulerTransform = 0x8259ACE0u;   // SkeletonBase::SetNodeEulerTransform
inline constexpr uint32_t kRotateNodeEuler = 0x8259AF20u;         // SkeletonBase::RotateNodeEuler
inline constexpr uint32_t kPoseBones = 0x82599C58u;               // Skeleton::PoseBones
inline constexpr uint32_t kConstrainSimulatedNodes = 0x8259A2B0u; // SkeletonBase::ConstrainSimulatedNodes
inline constexpr uint32_t kAccumulateNormals = 0x8259A400u;       // SkeletonBase::AccumulateNormals
inline constexpr uint32_t kOrientSimulatedNodes = 0x8259B660u;    // SkeletonBase::OrientSimulatedNodes

}  // namespace skeleton
