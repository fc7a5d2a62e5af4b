// The course's shared model (1,056 bytes): the game model it begins with,
// its two model load requests, its skeleton object (448 bytes, at +544) with
// the skeleton's load request, the deferred pose-update record (40 bytes, at
// skeleton +216) and the follow simulation's words, and the model's
// position, angles, scale, selected value and flags; the words of the engine
// records they reach (skeleton definition, node definitions, node states,
// special-node states, node matrices, part records, mesh entries, command
// slots); the title's words they read; and the functions' guest addresses.
// Big-endian; offsets are decimal.
//
// The blocks after "Engineers' blocks" below are kept by the engineers who
// build each part of the area; add a part's own words in its block.
#pragma once

#include <cstdint>

#include "records/graphics_loader.h"
#include "records/guest_heap.h"
#include "records/handler_map.h"
#include "records/model.h"
#include "records/skeleton.h"

// ---------------------------------------------------------------------------
// SharedModel (1,056 bytes). +0 .. +463 is the game model (the engine model
// and the game's words +432 .. +460), built by GameModel::GameModel.
namespace shared_model {
inline constexpr uint32_t kVtable = 0;
inline constexpr uint32_t kVtableWord = 0x820066C8u;   // SharedModel's virtual table
inline constexpr uint32_t kParts = model::kParts;          // 40: u32 the part records (544 bytes each)
inline constexpr uint32_t kPointerVector = 80;             // the engine model's pointer vector (an object)
inline constexpr uint32_t kPartCount = model::kPartCount;  // 412: s32 part (node) count
inline constexpr uint32_t kGameModelSize = 464;
inline constexpr uint32_t kRequestA = 464;             // LoadRequest: the model's first data block
inline constexpr uint32_t kRequestB = 500;             // LoadRequest: the model's second data block
inline constexpr uint32_t kSkeleton = 544;             // SharedModelSkeleton (S)
inline constexpr uint32_t kPosition = 992;             // 4 f32 x, y, z, w
inline constexpr uint32_t kAngles = 1008;              // 4 f32 about X, Y, Z (w not read)
inline constexpr uint32_t kScale = 1024;               // 4 f32 along X, Y, Z, w
inline constexpr uint32_t kSelectedValue = 1040;       // u32 the selected entry value
inline constexpr uint32_t kDrawFlags = 1044;           // u32 bit 0: draw the model
inline constexpr uint32_t kSetUp = 1048;               // u32 1 once the model and its skeleton are loaded
inline constexpr uint32_t kSize = 1056;
inline constexpr uint32_t kDrawBit = 1;
inline constexpr uint32_t kVectorSize = 16;

// The pointer vector's slot that answers the record of selectable values
// (r3 = model + 80, r4 = 0), and that record's count word.
inline constexpr uint32_t kValuesSlot = 3;
inline constexpr uint32_t kValuesCount = 20;

// The course resource block the model lives in (1,104 bytes: a reference
// count, a load request at +4, the model at +48).
inline constexpr uint32_t kResourceBlockSize = 1104;
inline constexpr uint32_t kInResourceBlock = 48;

static_assert(kRequestA == kGameModelSize);
static_assert(kRequestA + 36 == kRequestB && kRequestB + 36 + 8 == kSkeleton);
static_assert(kSkeleton + 448 == kPosition);
static_assert(kPosition + kVectorSize == kAngles && kAngles + kVectorSize == kScale);
static_assert(kScale + kVectorSize == kSelectedValue);
static_assert(kSetUp + 8 == kSize && kSize == 1056);
static_assert(kInResourceBlock + kSize == kResourceBlockSize);
}  // namespace shared_model

// The load request (36 bytes): the words this area reads. Its constructor,
// Cancel and destructor belong to the course scenery.
namespace load_request {
inline constexpr uint32_t kSize = 36;
inline constexpr uint32_t kState = 12;   // u32 2 once the data is present
inline constexpr uint32_t kData = 16;    // u32 the data's address
inline constexpr uint32_t kPresent = 2;
}  // namespace load_request

// ---------------------------------------------------------------------------
// SharedModelSkeleton (448 bytes; S = model + 544). +0 .. +175 is the
// engine's SkeletonBase (records/skeleton.h).
namespace shared_model_skeleton {
inline constexpr uint32_t kVtable = 0;
inline constexpr uint32_t kVtableWord = 0x82006700u;
inline constexpr uint32_t kDefinition = skeleton::kHeader;     // 80: u32 the skeleton definition
inline constexpr uint32_t kNodes = skeleton::kNodes;           // 84: u32 node definitions (160 bytes each)
inline constexpr uint32_t kBind0 = skeleton::kRest0;           // 88: u32 bind vectors, 16 bytes a node
inline constexpr uint32_t kBind1 = skeleton::kRest1;           // 92
inline constexpr uint32_t kBind2 = skeleton::kRest2;           // 96
inline constexpr uint32_t kNodeMatrixSourceA = 108;            // u32 handed to the skinning step (with +148)
inline constexpr uint32_t kStates = skeleton::kPoses;          // 136: u32 node states (144 bytes each)
inline constexpr uint32_t kSpecialStates = skeleton::kSoftNodes;  // 144: u32 special-node states (64 bytes each)
inline constexpr uint32_t kMatrices = skeleton::kMatrices;     // 148: u32 node matrices (64 bytes each)
inline constexpr uint32_t kPoseValid = skeleton::kSimulated;   // 152: u32 1 after a pose update, 0 after a reset
inline constexpr uint32_t kBaseSize = 176;
inline constexpr uint32_t kCallback = 176;                     // u32 the load callback object's vtable word
inline constexpr uint32_t kCallbackVtableWord = 0x820066FCu;
inline constexpr uint32_t kCallbackBaseVtableWord = 0x82010B5Cu;
inline constexpr uint32_t kRequest = 180;                      // LoadRequest: the skeleton's data
inline constexpr uint32_t kDeferred = 216;                     // the deferred update record (40 bytes)
inline constexpr uint32_t kNamedNode = 256;                    // s32 the node whose name holds the title text
inline constexpr uint32_t kLoaded = 260;                       // u32 1 once the skeleton is loaded
inline constexpr uint32_t kFollowEnable = 264;                 // u32 1 at construction
inline constexpr uint32_t kFollowA = 268;                      // f32 follow value A
inline constexpr uint32_t kFollowB = 272;                      // f32 follow value B
inline constexpr uint32_t kPlacement = 288;                    // 4x4 f32 current placement
inline constexpr uint32_t kPreviousPlacement = 352;            // 4x4 f32 previous placement
inline constexpr uint32_t kMovement = 416;                     // 4 f32 the last update's movement (w = 1f)
inline constexpr uint32_t kVelocity = 432;                     // 4 f32 the follow velocity (w = 1f)
inline constexpr uint32_t kSize = 448;

// The placements' rows the pose reads: row 2's elements 0 and 2 of the
// current one, and both translation rows.
inline constexpr uint32_t kPlacementRow2X = kPlacement + 32;            // 320
inline constexpr uint32_t kPlacementRow2Z = kPlacement + 40;            // 328
inline constexpr uint32_t kPlacementTranslation = kPlacement + 48;      // 336
inline constexpr uint32_t kPreviousTranslation = kPreviousPlacement + 48;  // 400

// The request's words as skeleton offsets.
inline constexpr uint32_t kRequestState = kRequest + load_request::kState;  // 192
inline constexpr uint32_t kRequestData = kRequest + load_request::kData;    // 196

// SkeletonBase::Init's last two arguments as the load passes them.
inline constexpr uint32_t kInitArg5 = 0;
inline constexpr uint32_t kInitArg6 = 1;

static_assert(kCallback == kBaseSize && kRequest == kCallback + 4);
static_assert(kRequest + load_request::kSize == kDeferred);
static_assert(kDeferred + 40 == kNamedNode);
static_assert(kPlacement + 64 == kPreviousPlacement && kPreviousPlacement + 64 == kMovement);
static_assert(kMovement + 16 == kVelocity && kVelocity + 16 == kSize && kSize == 448);
static_assert(kPlacementRow2X == 320 && kPlacementRow2Z == 328);
static_assert(kPlacementTranslation == 336 && kPreviousTranslation == 400);
static_assert(kRequestState == 192 && kRequestData == 196);
static_assert(kDefinition == 80 && kNodes == 84 && kStates == 136 && kSpecialStates == 144 && kMatrices == 148);
}  // namespace shared_model_skeleton

// The deferred update record (40 bytes at S + 216); offsets from the record:
// a DeferredCall (records/graphics_loader.h) whose embedded delegate is of
// the 16-byte class (records/handler_map.h). DeferredCall::Run reads its
// pending byte (+18) and its object word (+20).
namespace shared_model_deferred {
namespace dc = ::game_core::deferred_call;
namespace dg = ::game_core::delegate;
inline constexpr uint32_t kVtable = dc::kTable;              // S +216
inline constexpr uint32_t kVtableWord = dc::kJobTable;       // 0x820066DC
inline constexpr uint32_t kBaseVtableWord = dc::kJobBaseTable;  // 0x82000EB8
inline constexpr uint32_t kData = dc::kSecondInterface;      // S +220: an embedded object (its vtable word)
inline constexpr uint32_t kDataVtableWord = dc::kSecondTable;          // 0x82002908
inline constexpr uint32_t kDataBaseVtableWord = dc::kSecondBaseTable;  // 0x82000BA8
inline constexpr uint32_t kDataRootVtableWord = dc::kSecondRootTable;  // 0x82000AB4
inline constexpr uint32_t kWord8 = dc::kBeginWord;           // S +224
inline constexpr uint32_t kWord12 = dc::kState;              // S +228
inline constexpr uint32_t kByte16 = dc::kCancelled;          // S +232
inline constexpr uint32_t kByte17 = dc::kAttachFlag;         // S +233: 1 when filled
inline constexpr uint32_t kPending = dc::kPending;           // S +234: non-zero while the update is pending
inline constexpr uint32_t kObject = dc::kCompletion;         // S +236: the object DeferredCall::Run calls through
inline constexpr uint32_t kCall = dc::kDelegate;             // S +240: an embedded call object (its vtable word)
inline constexpr uint32_t kCallVtableWord = dg::kWideClassTable;             // 0x8200833C
inline constexpr uint32_t kCallBaseVtableWord = ::game_core::kDelegateBaseTable;  // 0x82000ABC
inline constexpr uint32_t kTarget = kCall + dg::kObject;       // S +244: the method's object
inline constexpr uint32_t kMethod = kCall + dg::kFunction;     // S +248: the method's address
inline constexpr uint32_t kAdjustment = kCall + dg::kAdjustment;  // S +252
inline constexpr uint32_t kSize = kCall + dg::kWideClassSize;  // 40
// The queue's slot that takes the record (r3 queue, r4 record, r5 1).
inline constexpr uint32_t kQueueSlot = ::game_core::kJobQueueSlotSubmit;
inline constexpr uint32_t kQueueArgument = 1;
static_assert(kData == 4 && kWord8 == 8 && kWord12 == 12 && kByte16 == 16 && kByte17 == 17);
static_assert(kPending == 18 && kObject == 20 && kCall == 24);
static_assert(kTarget == 28 && kMethod == 32 && kAdjustment == 36 && kSize == 40);
static_assert(kAdjustment + 4 == kSize);
static_assert(shared_model_skeleton::kDeferred + kPending == 234);
static_assert(shared_model_skeleton::kDeferred + kObject == 236);
static_assert(shared_model_skeleton::kDeferred + kCall == 240);
}  // namespace shared_model_deferred

// ---------------------------------------------------------------------------
// The engine records the shared model reaches.

// The skeleton definition (S +80).
namespace shared_model_definition {
inline constexpr uint32_t kNodeCount = skeleton::kDataNodeCount;        // 4: s32
inline constexpr uint32_t kSpecialCount = skeleton::kDataSecondCount;   // 8: s32 count of special nodes
inline constexpr uint32_t kFirstSpecial = skeleton::kDataSecondFirst;   // 12: s32 index of the first special node
}  // namespace shared_model_definition

// A node definition (160 bytes, node n at S+84 word + 160 n).
namespace shared_model_node {
inline constexpr uint32_t kSize = skeleton::kNodeSize;           // 160
inline constexpr uint32_t kName = 0;                             // the name text
inline constexpr uint32_t kVector = skeleton::kNodeVector;       // 64: 16 bytes, the fourth bind vector
inline constexpr uint32_t kParent = skeleton::kNodeParent;       // 128: s32, -1 none
inline constexpr uint32_t kFlags = skeleton::kNodeKind;          // 132: u32
inline constexpr uint32_t kRestLength = skeleton::kNodeRestLength;  // 140: f32
inline constexpr uint32_t kHasVector = 0x40;    // the pose reset copies +64 into the state's +48
inline constexpr uint32_t kHeading = 0x80;      // a heading node
inline constexpr uint32_t kSwinging = 0x100;    // a swinging node
inline constexpr int32_t kNoParent = -1;
static_assert(kHasVector == skeleton::kKindCopyVector && kSwinging == skeleton::kKindSoft);
}  // namespace shared_model_node

// A node state (144 bytes, node n at S+136 word + 144 n).
namespace shared_model_state {
inline constexpr uint32_t kSize = skeleton::kPoseSize;  // 144
inline constexpr uint32_t kBind0 = 0;                   // 16 bytes from bind array +88
inline constexpr uint32_t kBind1 = 16;                  // from +92; its second float (+20) is a heading angle
inline constexpr uint32_t kBind2 = 32;                  // from +96
inline constexpr uint32_t kVector = 48;                 // the definition's +64 when it has flag 0x40
inline constexpr uint32_t kHeading = 20;                // f32
inline constexpr uint32_t kBindVectorSize = 16;
}  // namespace shared_model_state

// A special-node state (64 bytes, special node i at S+144 word + 64 i): the
// swinging point.
namespace shared_model_point {
inline constexpr uint32_t kSize = skeleton::kSoftNodeSize;  // 64
inline constexpr uint32_t kPosition = 0;      // 3 f32 x, y, z
inline constexpr uint32_t kPositionW = 12;    // f32
inline constexpr uint32_t kVelocity = 32;     // 3 f32
inline constexpr uint32_t kVelocityW = 44;    // f32
inline constexpr uint32_t kMoved = 52;        // u32 1 once the point has been moved
}  // namespace shared_model_point

// A node matrix (64 bytes, node n at S+148 word + 64 n); row 3 the
// translation.
namespace shared_model_matrix {
inline constexpr uint32_t kSize = skeleton::kMatrixSize;  // 64
inline constexpr uint32_t kTranslation = skeleton::kRow3; // 48: x, y, z at +48, +52, +56
}  // namespace shared_model_matrix

// The engine model's part record (544 bytes) and mesh entry (512 bytes).
namespace shared_model_part {
inline constexpr uint32_t kSize = model::kPartSize;  // 544
inline constexpr uint32_t kSkinned = model::kPartKind;  // 428: u32 1 = skinned
inline constexpr uint32_t kLayerOffset = 436;            // u32 added to both layer keys
inline constexpr uint32_t kSkinnedValue = 1;
}  // namespace shared_model_part
namespace shared_model_entry {
inline constexpr uint32_t kSize = 512;
inline constexpr uint32_t kCleared = 144;   // 8 words cleared
inline constexpr uint32_t kValues = 176;    // 8 words: the selected value
inline constexpr uint32_t kWords = 8;
static_assert(kCleared + 4 * kWords == kValues);
}  // namespace shared_model_entry

// The command list words the part header's recording touches, and its
// three 16-byte command slots: half +2 the command id, word +4 its argument.
namespace shared_model_commands {
inline constexpr uint32_t kListOpen = 52;       // u8 the list's open byte
inline constexpr uint32_t kListWrite = 44;      // u32 the write pointer
inline constexpr uint32_t kListBase = 32;       // u32 the chunk's start (the write pointer on close)
inline constexpr uint32_t kListBase2 = 40;      // u32 the same
inline constexpr uint32_t kSlotSize = 16;
inline constexpr uint32_t kSlotId = 2;          // u16
inline constexpr uint32_t kSlotArgument = 4;    // u32
inline constexpr uint16_t kTransformId = 3;     // slots 1 and 2: the transform and constants records
inline constexpr uint16_t kDrawId = 4;          // slot 3: the part draw record
inline constexpr uint32_t kSlots = 3;
}  // namespace shared_model_commands

// ---------------------------------------------------------------------------
// The title's words (read at every use).
namespace shared_model_k {
inline constexpr uint32_t kOne = skeleton::kOneWord;    // f32 1f at 0x82000A30
inline constexpr uint32_t kZero = skeleton::kZeroWord;  // f32 z at 0x82000A34
inline constexpr uint32_t kVelocityDamping = 0x82001BE4u;  // f32 c
inline constexpr uint32_t kHeadingBase = 0x82001FB4u;   // f32 the heading nodes' base angle
inline constexpr uint32_t kMovementGain = 0x820029F0u;  // f32
inline constexpr uint32_t kHeightBase = 0x82006720u;    // f64 the base of the height factor
inline constexpr uint32_t kSpeedScale = 0x82001070u;    // f32
inline constexpr uint32_t kFollowGainLow = 0x820029D4u;   // f32 for a velocity y below z
inline constexpr uint32_t kFollowGainHigh = 0x82002A14u;  // f32 for the rest
inline constexpr uint32_t kFollowFilterB = 0x82006718u;   // f32 the filter's factor on B'
inline constexpr uint32_t kFollowFilterA = 0x82002A2Cu;   // f32 the filter's factor on A; the swing damping
inline constexpr uint32_t kSwingGravity = 0x82002208u;  // f32
inline constexpr uint32_t kSwingStep = 0x82008800u;     // f32
inline constexpr uint32_t kSwingStiffness = 0x820021E4u;  // f32
inline constexpr uint32_t kSelectors = 0x820066D0u;     // two u32: the entry lists' selectors
inline constexpr uint32_t kNodeName = 0x82006710u;      // text: the named node's name holds it
inline constexpr uint32_t kNodeNameRoom = 8;            // bytes before the next title word
static_assert(kNodeName + kNodeNameRoom == kFollowFilterB && kFollowFilterB + 8 == kHeightBase);

// The drawing core's globals.
inline constexpr uint32_t kLayerKey0 = model::kBucketList0;   // u32 0x8296B90C: the first entry lists' layer key
inline constexpr uint32_t kLayerKey1 = model::kBucketList1;   // u32 0x8296B900: the second entry lists' layer key
inline constexpr uint32_t kDrawList = model::kDrawQueue;      // u32 0x8296B91C: the draw list object
inline constexpr uint32_t kCommandList = model::kCurrentList; // u32 0x8296B918: the current command list
inline constexpr uint32_t kOpenChunks = 0x8296BD28u;    // u32 the count of open chunks
inline constexpr uint32_t kLayerKeyLimit = 682;         // both keys clamp here (unsigned)
inline constexpr uint32_t kDrawListSlot = 4;            // (r3 list, r4 first slot, r5 key, f1 depth)
}  // namespace shared_model_k

// ---------------------------------------------------------------------------
// The functions: the area's own (in address order) and their callees.
namespace shared_model_fn {
// The record, construction, loading and destruction.
inline constexpr uint32_t kConstruct = 0x820EF258u;            // SharedModel::SharedModel (r3 model)
inline constexpr uint32_t kDestruct = 0x820EF310u;             // SharedModel::~SharedModel (r3 model)
inline constexpr uint32_t kLoad = 0x820EF368u;                 // SharedModel::Load (r3 model, r4 cancel) -> +1048
inline constexpr uint32_t kDeletingDestructor = 0x820EF740u;   // (r3 model, r4 flags) -> model
inline constexpr uint32_t kResetPose = 0x820EFB30u;            // SharedModelSkeleton::ResetPose (r3 S)
inline constexpr uint32_t kSkeletonDestruct = 0x820EFFD8u;     // SharedModelSkeleton::~SharedModelSkeleton (r3 S)
inline constexpr uint32_t kSkeletonDeletingThunk = 0x820F0068u;  // (r3 S + 176, r4 flags) -> S
inline constexpr uint32_t kSkeletonLoad = 0x820F0070u;         // SharedModelSkeleton::Load (r3 S) -> +260
inline constexpr uint32_t kSkeletonConstruct = 0x820F03F0u;    // SharedModelSkeleton::SharedModelSkeleton (r3 S)
inline constexpr uint32_t kSkeletonDeletingDestructor = 0x820F05D8u;  // (r3 S, r4 flags) -> S
// The pose update.
inline constexpr uint32_t kUpdate = 0x820EF250u;               // SharedModel::Update (r3 model, r4 queue)
inline constexpr uint32_t kSetPlacement = 0x820EF418u;         // SharedModel::SetPlacement (r3 model, r4 matrix)
inline constexpr uint32_t kSkeletonSetPlacement = 0x820EFCF8u; // (r3 S, r4 matrix)
inline constexpr uint32_t kSwingNode = 0x820EFD70u;            // (r3 S, r4 i, r5 velocity)
inline constexpr uint32_t kUpdateFollow = 0x820F0120u;         // (r3 S)
inline constexpr uint32_t kUpdatePose = 0x820F0628u;           // (r3 S, r4 S + 220)
inline constexpr uint32_t kScheduleUpdate = 0x820F0718u;       // (r3 S, r4 queue)
// The entry values and the draw.
inline constexpr uint32_t kSubmitSkinning = 0x820EF468u;       // (r3 model, r4, r5 sources, r6 count)
inline constexpr uint32_t kRecordPartHeader = 0x820EF4E8u;     // (r3 model, r4 T, r5 E, r6 R) -> first slot
inline constexpr uint32_t kSetEntryValuesD = 0x820EF568u;      // ModelDraw::SetEntryValuesD (r3 model, r4 value, r5 part)
inline constexpr uint32_t kComposeMatrix = 0x820EF660u;        // (r3 out, r4 angles, r5 position, r6 scale)
inline constexpr uint32_t kRecordPartLists = 0x820EF790u;
inline constexpr uint32_t kRecordParts = 0x820EF9B8u;
inline constexpr uint32_t kDraw = 0x820EFA78u;                 // SharedModel::Draw (r3 model, r4 context)
inline constexpr uint32_t kFinishUpdate = 0x820EFB28u;         // SharedModelSkeleton::FinishUpdate (r3 S)
// The first address after the area's last function.
inline constexpr uint32_t kAreaEnd = 0x820F0820u;              // the course resource set-up follows

// Callees.
inline constexpr uint32_t kGameModelConstruct = 0x820CE928u;   // GameModel::GameModel (r3)
inline constexpr uint32_t kGameModelDestruct = 0x820CE990u;    // GameModel::~GameModel (r3)
inline constexpr uint32_t kRequestConstruct = 0x820F0C50u;     // LoadRequest::LoadRequest (r3)
inline constexpr uint32_t kRequestCancel = 0x820F0D30u;        // LoadRequest::Cancel (r3)
inline constexpr uint32_t kRequestDestruct = 0x820F0DB8u;      // LoadRequest::~LoadRequest (r3)
inline constexpr uint32_t kSkeletonBaseConstruct = skeleton::kBaseConstruct;  // 0x8259A140
inline constexpr uint32_t kSkeletonBaseDestruct = skeleton::kBaseDestruct;    // 0x8259A9D0
inline constexpr uint32_t kSkeletonInit = skeleton::kBaseInit;                // 0x8259A9E0 (r3 S, r4 data, r5 0, r6 1)
inline constexpr uint32_t kSetNodeEulerTransform = skeleton::kSetNodeEulerTransform;
inline constexpr uint32_t kRotateNodeEuler = skeleton::kRotateNodeEuler;
inline constexpr uint32_t kUpdateNodeMatrices = skeleton::kUpdateNodeMatrices;  // 0x8259C3A8
inline constexpr uint32_t kAccumulateNormals = skeleton::kAccumulateNormals;        // the node composition step
inline constexpr uint32_t kOrientSimulatedNodes = skeleton::kOrientSimulatedNodes;  // the chain aiming step
inline constexpr uint32_t kModelLoad = model::kLoad;                // Model::Load (r3 model, r4, r5 data)
inline constexpr uint32_t kRecordTransforms = model::kRecordTransforms;
inline constexpr uint32_t kRecordPartExtras = model::kRecordPartExtras;
inline constexpr uint32_t kPartMeshWord = model::kPartMeshWord;     // (r3 model, r4 part, r5 selector)
inline constexpr uint32_t kPartMeshEntry = model::kPartMeshEntry;   // (r3 model, r4 part, r5 entry, r6 selector)
inline constexpr uint32_t kRecordPart = model::kRecordPart;
inline constexpr uint32_t kRecordPartSimple = model::kRecordPartSimple;
inline constexpr uint32_t kSkinPartBones = model::kSkinPartBones;   // (r3 model, r4 matrices, r5 count, r6 part)
inline constexpr uint32_t kMultiplyMatrices = 0x8258AB18u;     // FrameMemory::MultiplyMatrices
inline constexpr uint32_t kOpenChunk = model::kOpenChunk;           // CommandList::OpenChunk
inline constexpr uint32_t kAllocateSlots = model::kAllocateSlots;   // CommandList::AllocateSlots
inline constexpr uint32_t kDeferredRun = ::game_core::deferred_call::kRun;   // DeferredCall::Run
inline constexpr uint32_t kMatrixCopy = model::kMatrixCopy;
inline constexpr uint32_t kRotateX = skeleton::kRotateX;
inline constexpr uint32_t kRotateY = skeleton::kRotateY;
inline constexpr uint32_t kRotateZ = skeleton::kRotateZ;
inline constexpr uint32_t kAtan2 = skeleton::kAtan2;
inline constexpr uint32_t kPow = 0x825A8ED0u;
inline constexpr uint32_t kStrstr = 0x825A98A8u;
inline constexpr uint32_t kFree = ::game_core::kFree;
}  // namespace shared_model_fn

// ---------------------------------------------------------------------------
// Engineers' blocks.

// Construction, loading and destruction: each call's return address (chosen
// inside its function, increasing with the call's place in it).
namespace shared_model_sites {
// SharedModel::SharedModel.
inline constexpr uint32_t kConstructGameModel = shared_model_fn::kConstruct + 0x1C;
inline constexpr uint32_t kConstructRequestA = shared_model_fn::kConstruct + 0x34;
inline constexpr uint32_t kConstructRequestB = shared_model_fn::kConstruct + 0x3C;
inline constexpr uint32_t kConstructSkeleton = shared_model_fn::kConstruct + 0x44;
// SharedModel::~SharedModel.
inline constexpr uint32_t kDestructSkeleton = shared_model_fn::kDestruct + 0x24;
inline constexpr uint32_t kDestructRequestB = shared_model_fn::kDestruct + 0x2C;
inline constexpr uint32_t kDestructRequestA = shared_model_fn::kDestruct + 0x34;
inline constexpr uint32_t kDestructGameModel = shared_model_fn::kDestruct + 0x3C;
// SharedModel::Load.
inline constexpr uint32_t kLoadModel = shared_model_fn::kLoad + 0x4C;
inline constexpr uint32_t kLoadCancelA = shared_model_fn::kLoad + 0x5C;
inline constexpr uint32_t kLoadCancelB = shared_model_fn::kLoad + 0x64;
inline constexpr uint32_t kLoadSkeleton = shared_model_fn::kLoad + 0x6C;
// SharedModel::DeletingDestructor.
inline constexpr uint32_t kDeleteDestruct = shared_model_fn::kDeletingDestructor + 0x1C;
inline constexpr uint32_t kDeleteFree = shared_model_fn::kDeletingDestructor + 0x30;
// SharedModelSkeleton::~SharedModelSkeleton.
inline constexpr uint32_t kSkeletonDestructRequest = shared_model_fn::kSkeletonDestruct + 0x60;
inline constexpr uint32_t kSkeletonDestructBase = shared_model_fn::kSkeletonDestruct + 0x78;
// SharedModelSkeleton::Load.
inline constexpr uint32_t kSkeletonLoadInit = shared_model_fn::kSkeletonLoad + 0x3C;
inline constexpr uint32_t kSkeletonLoadFind = shared_model_fn::kSkeletonLoad + 0x74;
inline constexpr uint32_t kSkeletonLoadReset = shared_model_fn::kSkeletonLoad + 0x94;
// SharedModelSkeleton::SharedModelSkeleton.
inline constexpr uint32_t kSkeletonConstructBase = shared_model_fn::kSkeletonConstruct + 0x1C;
inline constexpr uint32_t kSkeletonConstructRequest = shared_model_fn::kSkeletonConstruct + 0x48;
// SharedModelSkeleton::DeletingDestructor.
inline constexpr uint32_t kSkeletonDeleteDestruct = shared_model_fn::kSkeletonDeletingDestructor + 0x1C;
inline constexpr uint32_t kSkeletonDeleteFree = shared_model_fn::kSkeletonDeletingDestructor + 0x30;

static_assert(kConstructSkeleton < shared_model_fn::kDestruct);
static_assert(kDestructGameModel < shared_model_fn::kLoad);
static_assert(kLoadSkeleton < shared_model_fn::kSetPlacement);
static_assert(kDeleteFree < shared_model_fn::kRecordPartLists);
static_assert(kSkeletonDestructBase < shared_model_fn::kSkeletonDeletingThunk);
static_assert(kSkeletonLoadReset < shared_model_fn::kUpdateFollow);
static_assert(kSkeletonConstructRequest < shared_model_fn::kSkeletonDeletingDestructor);
static_assert(kSkeletonDeleteFree < shared_model_fn::kUpdatePose);
}  // namespace shared_model_sites

// The selected entry value and the draw's recording: the words of their
// records not declared above, and each call's return address (chosen inside
// its function, increasing with the call's place in it).
namespace shared_model_draw {
inline constexpr uint32_t kSelectorCount = 2;  // the words at shared_model_k::kSelectors
inline constexpr uint32_t kDepth = 72;         // f32 of a transform record: the object's sort depth
// RecordPartLists' stack argument (the second view's list-1 key) at the
// caller's r1 + 84: the word after the eight argument registers' slots.
inline constexpr uint32_t kStackKey1 = 84;

namespace fn = shared_model_fn;
struct EntrySites {
    uint32_t values, mesh_word, mesh_entry;
};
inline constexpr EntrySites kEntrySites = {fn::kSetEntryValuesD + 0x40, fn::kSetEntryValuesD + 0x7C,
                                           fn::kSetEntryValuesD + 0xA4};
struct SkinningSites {
    uint32_t multiply, skin;
};
inline constexpr SkinningSites kSkinningSites = {fn::kSubmitSkinning + 0x38, fn::kSubmitSkinning + 0x68};
struct HeaderSites {
    uint32_t open, slots[shared_model_commands::kSlots];
};
inline constexpr HeaderSites kHeaderSites = {fn::kRecordPartHeader + 0x20,
                                             {fn::kRecordPartHeader + 0x34, fn::kRecordPartHeader + 0x48,
                                              fn::kRecordPartHeader + 0x5C}};
struct ComposeSites {
    uint32_t rotate_x, rotate_y, rotate_z;
};
inline constexpr ComposeSites kComposeSites = {fn::kComposeMatrix + 0x6C, fn::kComposeMatrix + 0x88,
                                               fn::kComposeMatrix + 0xA4};
// RecordPartLists, list 0 and list 1.
struct ListSites {
    uint32_t mesh_word, record, header, add, record_second, header_second, add_second;
};
inline constexpr ListSites kListSites[2] = {
    {fn::kRecordPartLists + 0x7C, fn::kRecordPartLists + 0x9C, fn::kRecordPartLists + 0xB0,
     fn::kRecordPartLists + 0xD4, fn::kRecordPartLists + 0x104, fn::kRecordPartLists + 0x118,
     fn::kRecordPartLists + 0x13C},
    {fn::kRecordPartLists + 0x154, fn::kRecordPartLists + 0x174, fn::kRecordPartLists + 0x188,
     fn::kRecordPartLists + 0x1AC, fn::kRecordPartLists + 0x1DC, fn::kRecordPartLists + 0x1F0,
     fn::kRecordPartLists + 0x214}};
struct RecordPartsSites {
    uint32_t transforms, extras, second_transforms, lists;
};
inline constexpr RecordPartsSites kRecordPartsSites = {fn::kRecordParts + 0x40, fn::kRecordParts + 0x50,
                                                       fn::kRecordParts + 0x6C, fn::kRecordParts + 0xA4};
struct DrawSites {
    uint32_t finish_update, compose, submit_skinning, record_parts;
};
inline constexpr DrawSites kDrawSites = {fn::kDraw + 0x1C, fn::kDraw + 0x40, fn::kDraw + 0x78, fn::kDraw + 0xA0};

static_assert(kSkinningSites.skin < fn::kRecordPartHeader);
static_assert(kHeaderSites.slots[2] < fn::kSetEntryValuesD);
static_assert(kEntrySites.mesh_entry < fn::kComposeMatrix);
static_assert(kComposeSites.rotate_z < fn::kDeletingDestructor);
static_assert(kListSites[1].add_second < fn::kRecordParts);
static_assert(kRecordPartsSites.lists < fn::kDraw);
static_assert(kDrawSites.record_parts < fn::kFinishUpdate);
}  // namespace shared_model_draw

// The placement and the pose update: each call's return address (chosen
// inside its function, increasing with the call's place in it).
namespace shared_model_pose_sites {
// SharedModel::SetPlacement.
inline constexpr uint32_t kPlaceSkeleton = shared_model_fn::kSetPlacement + 0x20;
// SharedModelSkeleton::SetPlacement: the current placement, then the previous.
inline constexpr uint32_t kPlaceCurrent = shared_model_fn::kSkeletonSetPlacement + 0x1C;
inline constexpr uint32_t kPlacePrevious = shared_model_fn::kSkeletonSetPlacement + 0x3C;
// SharedModelSkeleton::SwingNode: the parent's matrix.
inline constexpr uint32_t kSwingCopy = shared_model_fn::kSwingNode + 0xAC;
// SharedModelSkeleton::UpdateFollow.
inline constexpr uint32_t kFollowPow = shared_model_fn::kUpdateFollow + 0x74;
inline constexpr uint32_t kFollowPowAgain = shared_model_fn::kUpdateFollow + 0x98;
inline constexpr uint32_t kFollowSwing = shared_model_fn::kUpdateFollow + 0x16C;
inline constexpr uint32_t kFollowCopy = shared_model_fn::kUpdateFollow + 0x28C;
inline constexpr uint32_t kFollowNormals = shared_model_fn::kUpdateFollow + 0x298;
inline constexpr uint32_t kFollowOrient = shared_model_fn::kUpdateFollow + 0x2A0;
// SharedModelSkeleton::UpdatePose.
inline constexpr uint32_t kPoseEuler = shared_model_fn::kUpdatePose + 0x30;
inline constexpr uint32_t kPoseAtan2 = shared_model_fn::kUpdatePose + 0x8C;
inline constexpr uint32_t kPoseRotate = shared_model_fn::kUpdatePose + 0xB0;
inline constexpr uint32_t kPoseMatrices = shared_model_fn::kUpdatePose + 0xC8;
inline constexpr uint32_t kPoseFollow = shared_model_fn::kUpdatePose + 0xDC;
// SharedModelSkeleton::ScheduleUpdate: the queue's slot, or the pose at once.
inline constexpr uint32_t kScheduleQueue = shared_model_fn::kScheduleUpdate + 0x74;
inline constexpr uint32_t kScheduleRun = shared_model_fn::kScheduleUpdate + 0x88;

static_assert(kPlaceSkeleton < shared_model_fn::kSubmitSkinning);
static_assert(kPlacePrevious < shared_model_fn::kSwingNode);
static_assert(kSwingCopy < shared_model_fn::kSkeletonDestruct);
static_assert(kFollowOrient < shared_model_fn::kSkeletonConstruct);
static_assert(kPoseFollow < shared_model_fn::kScheduleUpdate);
static_assert(kScheduleRun < shared_model_fn::kAreaEnd);
}  // namespace shared_model_pose_sites
