// The car model (pool-B kind 7, 5,120 bytes): its pool head, the model
// configuration it carries at +32, the draw block every part draw receives
// (CarDrawBlock, 736 bytes at +4288), its part and ready words and the scene
// it claims its parts from; the car sound slot's seven-entry tables that the
// set-up handler prepares for the car audio task; the title words these
// functions read; and the functions' guest addresses. All records big-endian;
// offsets are decimal, from each record's first byte.
//
// The blocks after "Engineers' blocks" below are kept by the engineers who
// build each part of the area; add a part's own words in its block.
#pragma once

#include <cstdint>

#include "records/model_config.h"

// ---------------------------------------------------------------------------
// The pool head every pool-B record begins with.
namespace pool_b_head {
inline constexpr uint32_t kVtable = 0;   // u32 guest address of the virtual table
inline constexpr uint32_t kNode = 4;     // engine list node: +4 owning list, +8 next, +12 previous
inline constexpr uint32_t kNodeOwner = 4;
inline constexpr uint32_t kNodeNext = 8;
inline constexpr uint32_t kNodePrevious = 12;
inline constexpr uint32_t kState = 16;   // 0 free, 3 claimed
inline constexpr uint32_t kIndex = 20;   // s32 index in its kind's list; -1 after construction
inline constexpr uint32_t kSize = 24;
inline constexpr uint32_t kStateFree = 0;
inline constexpr uint32_t kStateClaimed = 3;
inline constexpr int32_t kUnnumbered = -1;
inline constexpr uint32_t kBaseVtable = 0x82004F90u;  // the pool object base's; slot 0 CarModel::Delete
}  // namespace pool_b_head

// ---------------------------------------------------------------------------
// CarDrawBlock (736 bytes; car model +4288). The car model's offset of each
// word is the block's plus 4,288.
namespace car_draw_block {
inline constexpr uint32_t kFlags = 0;          // doubleword
inline constexpr uint32_t kFlagByte = 7;       // its last byte
inline constexpr uint32_t kAlternateBit = 0x40;  // in kFlagByte: the alternate colour and scene vectors
inline constexpr uint32_t kCarRecord = 8;      // u32: the draw does nothing while 0
inline constexpr uint32_t kKind2Switch = 12;   // u32
inline constexpr uint32_t kWorld = 16;         // 4x4 f32: the car's world matrix
inline constexpr uint32_t kFirstSet = 80;      // four 4x4 matrices
inline constexpr uint32_t kSecondSet = 336;    // four 4x4 matrices
inline constexpr uint32_t kMatrixSize = 64;
inline constexpr uint32_t kSetMatrices = 4;
inline constexpr uint32_t kOffsetCopy = 592;   // u32: the kind-5 part groups' offset-copy switch
inline constexpr uint32_t kPairWords = 596;    // four u32, 2 after Init
inline constexpr uint32_t kPairFloats = 612;   // four f32, K34 after Init
inline constexpr uint32_t kPairWordValue = 2;
inline constexpr uint32_t kSceneScale = 628;   // f32: K296C, or K1FBC when the scene's mode is not 0
inline constexpr uint32_t kFloat632 = 632;     // f32 K2A10
inline constexpr uint32_t kFloat636 = 636;     // f32 K2208
inline constexpr uint32_t kFloat640 = 640;     // f32 K34
inline constexpr uint32_t kEightFloats = 656;  // eight f32 K34, +656..+684
inline constexpr uint32_t kEightFloatCount = 8;
inline constexpr uint32_t kWord688 = 688;      // 0
inline constexpr uint32_t kFloat692 = 692;     // f32 K34
inline constexpr uint32_t kGauge0 = 696;       // f32 K34 after Init; the cockpit dials' gauge values 0..5
inline constexpr uint32_t kGauge1 = 700;       // f32 K34 after Init
inline constexpr uint32_t kGauge2 = 704;       // f32, not initialised; each draw subtracts K30
inline constexpr uint32_t kGauge3 = 712;       // f32, neither initialised nor written by the car model
inline constexpr uint32_t kGauge4 = 716;
inline constexpr uint32_t kGauge5 = 720;
inline constexpr uint32_t kWord724 = 724;      // 0
inline constexpr uint32_t kWord728 = 728;      // 0
inline constexpr uint32_t kWord732 = 732;      // 1
inline constexpr uint32_t kSize = 736;
// ResetW stores K30 into word +12 of each 16-byte row from +16 to +591 and
// into +668 and +684.
inline constexpr uint32_t kRowsBegin = 16;
inline constexpr uint32_t kRowsEnd = 592;
inline constexpr uint32_t kRowSize = 16;
inline constexpr uint32_t kRowW = 12;
inline constexpr uint32_t kRowCount = (kRowsEnd - kRowsBegin) / kRowSize;  // 36
inline constexpr uint32_t kResetWExtraA = 668;
inline constexpr uint32_t kResetWExtraB = 684;
static_assert(kFirstSet == kWorld + kMatrixSize);
static_assert(kSecondSet == kFirstSet + kSetMatrices * kMatrixSize);
static_assert(kOffsetCopy == kSecondSet + kSetMatrices * kMatrixSize && kOffsetCopy == kRowsEnd);
static_assert(kPairFloats == kPairWords + 16 && kSceneScale == kPairFloats + 16);
static_assert(kRowCount == 36);
static_assert(kEightFloats + kEightFloatCount * 4 == kWord688);
static_assert(kResetWExtraA == kEightFloats + kRowW && kResetWExtraB == kEightFloats + kRowSize + kRowW);
static_assert(kWord732 + 4 == kSize && kSize == 736);
}  // namespace car_draw_block

// ---------------------------------------------------------------------------
// CarModel (5,120 bytes).
namespace car_model {
namespace mc = ::model_config;
inline constexpr uint32_t kVtable = pool_b_head::kVtable;
inline constexpr uint32_t kNode = pool_b_head::kNode;
inline constexpr uint32_t kState = pool_b_head::kState;
inline constexpr uint32_t kIndex = pool_b_head::kIndex;  // also the car sound slot's i
inline constexpr uint32_t kConfig = mc::kInCarModel;     // ModelConfig, +32..+4287
inline constexpr uint32_t kConfigKind = kConfig + mc::kState;  // 3 engine-model form, 2 adds the kind-2 part set
inline constexpr uint32_t kParams = kConfig + mc::kParams;     // 48: first word T, the sound and colour row
inline constexpr uint32_t kSoundRow = kParams + ::model_params::kModelNumber;
inline constexpr uint32_t kBlock60 = kConfig + mc::kBlock60;   // 3744: the kind-1 parameters
inline constexpr uint32_t kBlock60Word20 = kBlock60 + 20;      // 3764..3784: also into the kind-2 parameters
inline constexpr uint32_t kBlock60Word24 = kBlock60 + 24;
inline constexpr uint32_t kBlock60Word28 = kBlock60 + 28;
inline constexpr uint32_t kColourIndex = kBlock60 + 32;        // 3776: the colour table's index
inline constexpr uint32_t kBlock60Word40 = kBlock60 + 40;
inline constexpr uint32_t kSoundVariant = kBlock60 + 44;       // 3788: S3, 0..9 choose E
inline constexpr uint32_t kBlock120 = kConfig + mc::kBlock120;  // 3804: the kind-3 parameters
inline constexpr uint32_t kForcedOne = kBlock120 + 20;          // 3824 = 1 when T = 5
inline constexpr uint32_t kForcedZero = kBlock120 + 24;         // 3828 = 0 when T = 5
inline constexpr uint32_t kRecord24 = kConfig + mc::kRecord24;  // 3924: the kind-2 parameters
inline constexpr uint32_t kBlock156 = kConfig + mc::kBlock156;  // 4068: its first word = the configuration kind
inline constexpr uint32_t kBlock52 = kConfig + mc::kBlock52;    // 4224: the blink modes
inline constexpr uint32_t kDrawBlock = 4288;                    // CarDrawBlock
inline constexpr uint32_t kSceneScale = kDrawBlock + car_draw_block::kSceneScale;  // 4916
inline constexpr uint32_t kSetUp = 5024;             // 1 after the set-up, 0 after construction and release
inline constexpr uint32_t kHold = 5028;              // while non-zero neither updates nor draws
inline constexpr uint32_t kSecondKind5Wanted = 5032;
inline constexpr uint32_t kReady = 5036;             // all parts prepared
inline constexpr uint32_t kClaimDeferred = 5040;     // the part claim waits for the countdown
inline constexpr uint32_t kCountdown = 5044;         // 3 after a release
inline constexpr uint32_t kBody = 5048;              // CarBody (kind 0); -1 in configuration kind 3
inline constexpr uint32_t kBodyReady = 5052;
inline constexpr uint32_t kBodyParamsApplied = 5056;
inline constexpr uint32_t kModelParts = 5060;        // ModelParts (kind 1)
inline constexpr uint32_t kModelPartsReady = 5064;
inline constexpr uint32_t kPoolB3 = 5068;            // kind 3
inline constexpr uint32_t kPoolB3Ready = 5072;
inline constexpr uint32_t kPoolB2 = 5076;            // kind 2
inline constexpr uint32_t kPoolB2Ready = 5080;       // configuration kind 3 sets 1
inline constexpr uint32_t kBlinkLights = 5084;       // kind 4
inline constexpr uint32_t kBlinkLightsReady = 5088;
inline constexpr uint32_t kPoolB6 = 5092;            // kind 6
inline constexpr uint32_t kPoolB6Ready = 5096;
inline constexpr uint32_t kPoolB5 = 5100;            // kind 5
inline constexpr uint32_t kPoolB5Ready = 5104;
inline constexpr uint32_t kNextPoolB5 = 5108;        // a second kind-5 object waiting to replace +5100
inline constexpr uint32_t kNextPoolB5Ready = 5112;
inline constexpr uint32_t kScene = 5116;             // the scene record the parts come from
inline constexpr uint32_t kSize = 5120;
// Construction and release clear the 23 words +5024..+5112.
inline constexpr uint32_t kClearedFirst = kSetUp;
inline constexpr uint32_t kClearedLast = kNextPoolB5Ready;
inline constexpr uint32_t kClearedWords = (kClearedLast - kClearedFirst) / 4 + 1;
inline constexpr uint32_t kCountdownAfterRelease = 3;
inline constexpr int32_t kNoBody = -1;
inline constexpr uint32_t kEngineModelKind = 3;  // configuration kind: parts of kinds 6 and 5 only
inline constexpr uint32_t kExtraSetKind = 2;     // configuration kind: adds the kind-2 part set
inline constexpr int32_t kForcingRow = 5;        // T = 5 forces +3824 = 1, +3828 = 0

// The releases of OnClaimedB7, in order: (part word, pool-B kind). The body
// is skipped in configuration kind 3; +5108 is never released here.
struct PartRelease {
    uint32_t word;
    uint32_t kind;
};
inline constexpr PartRelease kReleaseOrder[7] = {{kBody, 0},   {kModelParts, 1}, {kPoolB3, 3}, {kBlinkLights, 4},
                                                  {kPoolB5, 5}, {kPoolB2, 2},     {kPoolB6, 6}};

static_assert(kConfig + mc::kSize == kDrawBlock);
static_assert(kConfig + mc::kUsedEnd == 4276);
static_assert(kParams == 48 && kBlock60 == 3744 && kSoundVariant == 3788 && kBlock120 == 3804);
static_assert(kForcedOne == 3824 && kForcedZero == 3828 && kRecord24 == 3924 && kBlock156 == 4068);
static_assert(kBlock52 == 4224 && kSceneScale == 4916);
static_assert(kDrawBlock + car_draw_block::kSize == kSetUp);
static_assert(kClearedWords == 23);
static_assert(kScene + 4 == kSize && kSize == 5120);
}  // namespace car_model

// ---------------------------------------------------------------------------
// The car sound slot: the car audio task's tables of seven entries, one per
// car model of pool index i = 0..6, and the words the set-up reads.
namespace car_sound {
inline constexpr uint32_t kEntries = 7;
inline constexpr uint32_t kCallbackContexts = 0x826D8334u;  // u32 [7]: r6 of the archive requests
inline constexpr uint32_t kSlotBytes = 0x826D8350u;         // u8 [7]: 0 at the set-up
inline constexpr uint32_t kSecondBuffers = 0x826D8358u;     // u32 [7]: the second buffer's address
inline constexpr uint32_t kFirstBuffers = 0x826D8374u;      // u32 [7]: the first buffer's address
inline constexpr uint32_t kSlotActive = 0x826D8390u;        // u32 [7]: 1 at the set-up
inline constexpr uint32_t kSlotCleared = 0x826D83ACu;       // u32 [7]: 0 at the set-up
inline constexpr uint32_t kRows = 0x826C5C48u;              // u32 [7]: W, the sound table row
inline constexpr uint32_t kVariants = 0x826C5C64u;          // u32 [7]: E, the sound variant index
inline constexpr uint32_t kSoundObject = 0x826C5C80u;       // the word after the variants: the title's sound object
inline constexpr uint32_t kFirstBufferSize = 438400;
inline constexpr uint32_t kSecondBufferSize = 381648;
// The title's bank table: 16-byte rows, row W = {P1, P2, ...}.
inline constexpr uint32_t kBankTable = 0x82616320u;
inline constexpr uint32_t kBankRowSize = 16;
inline constexpr uint32_t kBankP1 = 0;   // its word at +4E is id2, for the second buffer
inline constexpr uint32_t kBankP2 = 4;   // its word at +4E (T < 18) or +0 (T >= 18) is id1, for the first buffer
inline constexpr uint32_t kSkipWord = 0x826032DCu;  // 5: no sound slot is prepared
inline constexpr uint32_t kSkipValue = 5;
inline constexpr uint32_t kCallback = 0x82175EE0u;  // the car audio task's load callback
inline constexpr int32_t kOwnRowFrom = 19;      // T >= 19: W = T, E = 0
inline constexpr int32_t kFirstIdRowFrom = 18;  // T >= 18: id1 is P2's first word
inline constexpr uint32_t kLastVariant = 9;     // S3 above 9 (unsigned): E = 0
inline constexpr uint32_t kEngineModelRow = 47; // configuration kind 3
inline constexpr uint32_t kRaceMode = 1;        // the scene mode that prepares the slot
static_assert(kSecondBuffers == kSlotBytes + 8 && kFirstBuffers == kSecondBuffers + 4 * kEntries);
static_assert(kSlotActive == kFirstBuffers + 4 * kEntries && kSlotCleared == kSlotActive + 4 * kEntries);
static_assert(kVariants == kRows + 4 * kEntries && kSoundObject == kVariants + 4 * kEntries);
static_assert(kSlotBytes == kCallbackContexts + 4 * kEntries);
}  // namespace car_sound

// ---------------------------------------------------------------------------
// Title words the car model reads (floats copied as stored).
namespace car_model_k {
inline constexpr uint32_t kA30 = 0x82000A30u;    // ResetW's row fourth values
inline constexpr uint32_t kA34 = 0x82000A34u;    // Init's F0
inline constexpr uint32_t k296C = 0x8200296Cu;   // +628: scene mode 0
inline constexpr uint32_t k1FBC = 0x82001FBCu;   // +628 set by the set-up when the scene's mode is not 0
inline constexpr uint32_t k2A10 = 0x82002A10u;   // +632
inline constexpr uint32_t k2208 = 0x82002208u;   // +636
inline constexpr uint32_t kSceneGlobal = 0x826C2E44u;  // the scene record's address
inline constexpr uint32_t kPoolAGlobal = 0x826C2E40u;  // the pool-A record's address
}  // namespace car_model_k

// ---------------------------------------------------------------------------
// The functions of the car model, its configuration's copy and the car body,
// and those they call.
namespace car_model_fn {
inline constexpr uint32_t kConstruct = 0x820DB330u;      // CarModel::CarModel (r3 record, r4 kind-7 list)
inline constexpr uint32_t kDelete = 0x820DB400u;         // CarModel::Delete (r3 record, r4 flags) -> record
inline constexpr uint32_t kSetUpB7 = 0x820DB458u;        // ScenePools::SetUpB7 (r3 record, r4 source config)
inline constexpr uint32_t kSetUpB7Tail = 0x820DB53Cu;    // ScenePools::SetUpB7Tail: SetUpB7's continuation, E = 1
inline constexpr uint32_t kOnClaimedB7 = 0x820DA5D0u;    // ScenePools::OnClaimedB7 (r3 record)
inline constexpr uint32_t kDrawBlockInit = 0x820D9F50u;  // CarDrawBlock::Init (r3 block)
inline constexpr uint32_t kDrawBlockResetW = 0x820DA108u;  // CarDrawBlock::ResetW (r3 block)
inline constexpr uint32_t kConfigCopy = 0x820DB290u;     // ModelConfig::Copy (r3 destination, r4 source) -> destination
inline constexpr uint32_t kBodyConstruct = 0x820DB770u;  // CarBody::CarBody (r3 record, r4 kind-0 list)
inline constexpr uint32_t kClaimAWithData = 0x820DB818u; // ScenePools::ClaimAWithData (r3 body, r4 parameter source)
inline constexpr uint32_t kOnClaimedB0 = 0x820DB6C0u;    // ScenePools::OnClaimedB0 (r3 body)
inline constexpr uint32_t kBodyDestruct = 0x820DB720u;   // CarBody::~CarBody (r3 body)
inline constexpr uint32_t kBodyDelete = 0x820DB7C8u;     // CarBody::Delete (r3 body, r4 flags) -> body
// Callees.
inline constexpr uint32_t kBuildData = 0x820D7EE8u;      // ModelDraw::BuildData (r3 destination params, r4 source params)
inline constexpr uint32_t kClaimParts = 0x820D9870u;     // CarModel::ClaimParts (r3 car model)
inline constexpr uint32_t kConfigInit = ::model_config::fn::kInit;
inline constexpr uint32_t kConfigPrepare = ::model_config::fn::kPrepare;
inline constexpr uint32_t kComputeParamFloats = ::model_config::fn::kComputeParamFloats;
inline constexpr uint32_t kInitFloatTables = ::model_config::fn::kInitFloatTables;
inline constexpr uint32_t kListNode = 0x82594050u;       // ListNode::ListNode (r3 node, r4 list)
inline constexpr uint32_t kListNodeDestruct = 0x825940B0u;  // ListNode::~ListNode (r3 node)
inline constexpr uint32_t kClaimA = 0x820C42C8u;         // ScenePools::ClaimA (r3 pool A, r4 kind) -> index/-1
inline constexpr uint32_t kCallClaimedA = 0x820C4338u;   // ScenePools::CallClaimedA (r3 pool A, r4 kind, r5 index, r6 block)
inline constexpr uint32_t kGetA = 0x820C4420u;           // ScenePools::GetA (r3 pool A, r4 kind, r5 index)
inline constexpr uint32_t kCallA = 0x820C4488u;          // ScenePools::CallA (r3 pool A, r4 kind, r5 index)
inline constexpr uint32_t kClaimB = 0x820C5AB0u;         // ScenePools::ClaimB (r3 scene, r4 kind) -> index/-1
inline constexpr uint32_t kCallClaimedB = 0x820C5B28u;   // ScenePools::CallClaimedB (r3 scene, r4 kind, r5 index, r6 block)
inline constexpr uint32_t kGetB = 0x820C5C20u;           // ScenePools::GetB (r3 scene, r4 kind, r5 index)
inline constexpr uint32_t kCallClaimedB2 = 0x820C5C88u;  // ScenePools::CallClaimedB2 (r3 scene, r4 kind, r5 index)
inline constexpr uint32_t kResourceById = 0x8209DE48u;   // Archive::ResourceById (r3 id, r4 buffer, r5 callback, r6 context, r7, r8)
inline constexpr uint32_t kMemset = 0x825A71D0u;
inline constexpr uint32_t kMemcpy = 0x825A7410u;
inline constexpr uint32_t kFree = 0x825A9B58u;
}  // namespace car_model_fn

// ---------------------------------------------------------------------------
// Engineers' blocks.

// ---------------------------------------------------------------------------
// The car model's lifecycle (construction, set-up with the sound slot,
// release, deletion). The scene's mode word it reads is
// scene_record::kMode (records/race_scene.h).
namespace car_model_lifecycle {
// The kinds of configuration the sound slot's row rule tells apart: 1 and 2
// take their row from T and the variant from S3.
inline constexpr uint32_t kFirstVariantKind = 1;
inline constexpr uint32_t kLastVariantKind = 2;
}  // namespace car_model_lifecycle

// ---------------------------------------------------------------------------
// The car model's update, part claiming, preparation and step: the words of
// other records they read, the functions and every call's return address
// (inside the caller's range, increasing with the call's place in it).
namespace car_model_update {
inline constexpr uint32_t kBodyObject = 24;          // CarBody +24: the body's pool-A kind-0 object
inline constexpr uint32_t kBodyObjectLoaded = 4088;  // that object's load word: 3 once its parameters apply
inline constexpr uint32_t kLoadedState = 3;
inline constexpr uint32_t kBodyObjectPlace = 7216;   // that object's 16-byte placement row
inline constexpr uint32_t kModelPartsObject = 104;   // ModelParts +104: its pool-A kind-1 object
inline constexpr uint32_t kPoolB3Object = 36;        // PoolB3 +36: its pool-A kind-3 object
inline constexpr uint32_t kPoolB2Object = 32;        // PoolB2 +32: its pool-A kind-2 object
inline constexpr uint32_t kPoolB2Body = 24;          // PoolB2 +24: the car's body
inline constexpr uint32_t kPoolB5Object = 28;        // PoolB5 +28: its pool-A kind-5 object (posed record)
inline constexpr uint32_t kPoolB5Link2 = 16780;      // PoolB5 +16780: the kind-6 object's vectors
inline constexpr uint32_t kPoolB6Object = 9760;      // PoolB6 +9760: its pool-A kind-6 object
inline constexpr uint32_t kPoolB6Vectors = 7072;     // added to that object for the kind-5 link
inline constexpr uint32_t kKind2Params = 3924;       // the kind-2 parameters built by UpdateParts
inline constexpr uint32_t kKind2Tail = 3948;         // their last 120 bytes: the kind-3 parameters
inline constexpr uint32_t kKind2TailSize = 120;
inline constexpr uint32_t kConfigWord3728 = 3728;    // the configuration's +3696, into +3944
// The kind-2 parameters' first six words: (destination, source).
inline constexpr uint32_t kKind2Words[6][2] = {{3924, 3764}, {3928, 3768}, {3932, 3772},
                                               {3936, 3776}, {3940, 3784}, {3944, 3728}};
inline constexpr uint32_t kModelPartsKind = 1, kPoolB2Kind = 2, kPoolB3Kind = 3, kPoolB5Kind = 5;
inline constexpr uint32_t kPlacementFrame = 80;      // Step's matrix in its frame
static_assert(kKind2Tail == kKind2Params + 24 && kKind2Tail + kKind2TailSize == 4068);

namespace fn {
inline constexpr uint32_t kUpdate = 0x820DA318u;          // CarModel::Update (r3 car model) -> 0/1
inline constexpr uint32_t kUpdateEnd = 0x820DA5D0u;
inline constexpr uint32_t kUpdateParts = 0x820DA758u;     // CarModel::UpdateParts (r3 car model)
inline constexpr uint32_t kUpdatePartsEnd = 0x820DA988u;
inline constexpr uint32_t kPushParams = 0x820D9D48u;      // CarModel::PushParams (r3 car model)
inline constexpr uint32_t kPushParamsEnd = 0x820D9DB0u;
inline constexpr uint32_t kClaimNextPoolB5 = 0x820D9E00u; // CarModel::ClaimNextPoolB5 (r3 car model) -> 0/1
inline constexpr uint32_t kPrepareParts = 0x820D9EA0u;    // CarModel::PrepareParts (r3 car model)
inline constexpr uint32_t kUpdateBlock3804 = 0x820D9F40u; // CarModel::UpdateBlock3804 (r3 car model)
inline constexpr uint32_t kStep = 0x820DA180u;            // CarModel::Step (r3 car model)
inline constexpr uint32_t kStepEnd = 0x820DA318u;
// Callees.
inline constexpr uint32_t kBodyReady = 0x820D4048u;       // r3 body object -> 0/1
inline constexpr uint32_t kModelPartsUpdate = 0x820E2E68u;
inline constexpr uint32_t kPoolB3Bind = 0x820E4140u;
inline constexpr uint32_t kPoolB2Update = 0x820DBFF8u;
inline constexpr uint32_t kBlinkBind = 0x820DDA60u;
inline constexpr uint32_t kPoolB6Prepare = 0x820E5A68u;
inline constexpr uint32_t kDrawStepA = 0x820E7328u;
inline constexpr uint32_t kDrawStepB = 0x820E8908u;
inline constexpr uint32_t kPrepareKind1 = 0x820D72D8u;    // r3 ModelParts object
inline constexpr uint32_t kDrawStepModel = 0x820D9B68u;
inline constexpr uint32_t kSetModes = 0x820DCBC0u;
inline constexpr uint32_t kDrawStepParts = 0x820D9C50u;
inline constexpr uint32_t kPrepareKind6 = 0x820D7BF8u;
inline constexpr uint32_t kPrepareKind1b = 0x820D6F20u;
inline constexpr uint32_t kPrepareKind3 = 0x820D7690u;
inline constexpr uint32_t kPrepareKind2 = 0x820D5FC8u;
inline constexpr uint32_t kDrawStepPosed = 0x820D92A0u;
inline constexpr uint32_t kCopyParams3696 = 0x820D3C70u;
inline constexpr uint32_t kRebuildBody = 0x820D5D20u;
inline constexpr uint32_t kSharedModelOf = 0x820D97B8u;
inline constexpr uint32_t kSetPlacement = 0x820EF418u;
inline constexpr uint32_t kSharedModelUpdate = 0x820EF250u;
inline constexpr uint32_t kPartLinkSet = 0x820DF1A8u;
inline constexpr uint32_t kSetWith4048 = 0x820E37D0u;
inline constexpr uint32_t kPartLinkSetOwner = 0x820E70B8u;
inline constexpr uint32_t kModelPartsSetOwner = 0x820DF1C0u;
inline constexpr uint32_t kModelPartsSetParams = 0x820E08B0u;
inline constexpr uint32_t kPoolB3UpdateParams = 0x820E4258u;
inline constexpr uint32_t kPoolB3SetParams = 0x820E38E0u;
}  // namespace fn

// Return addresses of CarModel::Update's calls.
namespace update_sites {
inline constexpr uint32_t kPrepare6 = fn::kUpdate + 0x40;
inline constexpr uint32_t kBody = fn::kUpdate + 0x70;
inline constexpr uint32_t kModelParts = fn::kUpdate + 0x9C;
inline constexpr uint32_t kPoolB3 = fn::kUpdate + 0xB8;
inline constexpr uint32_t kPoolB2 = fn::kUpdate + 0xD4;
inline constexpr uint32_t kBlink = fn::kUpdate + 0xF0;
inline constexpr uint32_t kStepA = fn::kUpdate + 0x118;
inline constexpr uint32_t kPrepareParts = fn::kUpdate + 0x1F0;
inline constexpr uint32_t kStepB = fn::kUpdate + 0x210;
inline constexpr uint32_t kPrepare1 = fn::kUpdate + 0x230;
inline constexpr uint32_t kDrawStepModel = fn::kUpdate + 0x240;
inline constexpr uint32_t kSetModes = fn::kUpdate + 0x270;
inline constexpr uint32_t kDrawStepParts = fn::kUpdate + 0x280;
static_assert(kDrawStepParts < fn::kUpdateEnd);
}  // namespace update_sites

namespace prepare_sites {
inline constexpr uint32_t kKind6 = fn::kPrepareParts + 0x34;
inline constexpr uint32_t kKind1 = fn::kPrepareParts + 0x50;
inline constexpr uint32_t kKind3 = fn::kPrepareParts + 0x64;
inline constexpr uint32_t kKind2 = fn::kPrepareParts + 0x78;
inline constexpr uint32_t kPosed = fn::kPrepareParts + 0x90;
static_assert(kPosed < fn::kUpdateBlock3804);
}  // namespace prepare_sites

namespace update_parts_sites {
inline constexpr uint32_t kUpdate = fn::kUpdateParts + 0x1C;
inline constexpr uint32_t kCopyParams = fn::kUpdateParts + 0x50;
inline constexpr uint32_t kSetParams = fn::kUpdateParts + 0x68;
inline constexpr uint32_t kUpdateParams = fn::kUpdateParts + 0x78;
inline constexpr uint32_t kClaim1 = fn::kUpdateParts + 0x88;
inline constexpr uint32_t kGet1 = fn::kUpdateParts + 0x98;
inline constexpr uint32_t kLink1 = fn::kUpdateParts + 0xA8;
inline constexpr uint32_t kSetUp1 = fn::kUpdateParts + 0xBC;
inline constexpr uint32_t kOwner1 = fn::kUpdateParts + 0xC8;
inline constexpr uint32_t kClaim3 = fn::kUpdateParts + 0xD8;
inline constexpr uint32_t kGet3 = fn::kUpdateParts + 0xE8;
inline constexpr uint32_t kLink3 = fn::kUpdateParts + 0xF8;
inline constexpr uint32_t kSetUp3 = fn::kUpdateParts + 0x10C;
inline constexpr uint32_t kRelease1 = fn::kUpdateParts + 0x124;
inline constexpr uint32_t kRelease3 = fn::kUpdateParts + 0x13C;
inline constexpr uint32_t kRelease2 = fn::kUpdateParts + 0x170;
inline constexpr uint32_t kCopyTail = fn::kUpdateParts + 0x1B4;
inline constexpr uint32_t kClaim2 = fn::kUpdateParts + 0x1C4;
inline constexpr uint32_t kGet2 = fn::kUpdateParts + 0x1D4;
inline constexpr uint32_t kSetUp2 = fn::kUpdateParts + 0x1F0;
static_assert(kSetUp2 < fn::kUpdatePartsEnd);
}  // namespace update_parts_sites

namespace small_sites {
inline constexpr uint32_t kPushCopy = fn::kPushParams + 0x40;
inline constexpr uint32_t kPushRebuild = fn::kPushParams + 0x4C;
inline constexpr uint32_t kNextClaim = fn::kClaimNextPoolB5 + 0x38;
inline constexpr uint32_t kNextGet = fn::kClaimNextPoolB5 + 0x48;
inline constexpr uint32_t kNextOwner = fn::kClaimNextPoolB5 + 0x58;
inline constexpr uint32_t kNextSetUp = fn::kClaimNextPoolB5 + 0x70;
inline constexpr uint32_t kStepClaimParts = fn::kStep + 0x40;
inline constexpr uint32_t kStepSharedModel = fn::kStep + 0xC0;
inline constexpr uint32_t kStepMultiply = fn::kStep + 0x140;
inline constexpr uint32_t kStepPlacement = fn::kStep + 0x150;
inline constexpr uint32_t kStepPose = fn::kStep + 0x160;
static_assert(kPushRebuild < fn::kPushParamsEnd && kNextSetUp < fn::kPrepareParts && kStepPose < fn::kStepEnd);
}  // namespace small_sites
}  // namespace car_model_update
// The car model's draw (CarModel::Draw), its view-height test, the named
// colour and the two scene-vector readers: their addresses, the title words
// they read, the guest tables they write, their frames and the return
// addresses of their calls (chosen inside each function, increasing with the
// call's place in it).
namespace car_model_draw {
namespace fn {
inline constexpr uint32_t kDraw = 0x820DAC68u;             // CarModel::Draw (r3 car model)
inline constexpr uint32_t kCheckViewHeight = 0x820DAB58u;  // CarModel::CheckViewHeight (r3 pass-index word, r4 point) -> 0/1
inline constexpr uint32_t kDrawStepTable = 0x820DAA38u;    // CarModel::DrawStepTable (r3 out, r4 car model)
inline constexpr uint32_t kSceneVectorA = 0x820DAAC8u;     // CarModel::SceneVectorA (r3 out, r4 car model)
inline constexpr uint32_t kSceneVectorB = 0x820DAB10u;     // CarModel::SceneVectorB (r3 out, r4 car model)
// Callees.
inline constexpr uint32_t kVec4Transform = 0x820AB560u;    // Vec4::Transform (r3 out, r4 matrix, r5 in)
inline constexpr uint32_t kVehicleGet = 0x820C0468u;       // Vehicle::Get (r3 index)
inline constexpr uint32_t kRacersVehicle = 0x820C9718u;    // Racers::Vehicle (r3 racer slot)
inline constexpr uint32_t kLookupPair = 0x820D35D0u;       // ModelDraw::LookupPair (r3 out, r4 row, r5 column)
inline constexpr uint32_t kBodyReady = 0x820D4048u;        // the body's pool-A object ready? (r3 object)
inline constexpr uint32_t kPrepareParts = 0x820D9EA0u;     // CarModel::PrepareParts (r3 car model)
inline constexpr uint32_t kPrepareObject = 0x820D72D8u;    // the ModelParts pool-A object's preparation (r3 object)
inline constexpr uint32_t kDrawStepModel = 0x820D9B68u;    // CarModel::DrawStepModel (r3 car model)
inline constexpr uint32_t kDrawStepParts = 0x820D9C50u;    // CarModel::DrawStepParts (r3 car model)
inline constexpr uint32_t kDrawStepPosed = 0x820D92A0u;    // ModelDraw::DrawStepPosed (r3 posed model record)
inline constexpr uint32_t kPartsUpdate = 0x820E2E68u;      // ModelParts::Update (r3 record) -> ready
inline constexpr uint32_t kPartsDraw = 0x820E2EE8u;        // ModelParts::Draw (r3 record, r4 draw block)
inline constexpr uint32_t kPanelBind = 0x820E4140u;        // PoolB3::Bind (r3 record) -> ready
inline constexpr uint32_t kPanelDraw = 0x820E53F0u;        // PoolB3::Draw (r3 record, r4 draw block)
inline constexpr uint32_t kSetUpdate = 0x820DBFF8u;        // PoolB2::Update (r3 record) -> ready
inline constexpr uint32_t kSetDrawIfMode = 0x820DC498u;    // PoolB2::DrawIfMode (r3 record, r4 draw block)
inline constexpr uint32_t kBlinkBind = 0x820DDA60u;        // BlinkLights::Bind (r3 record) -> ready
inline constexpr uint32_t kBlinkSetModes = 0x820DCBC0u;    // BlinkLights::SetModes (r3 record, r4 blink modes)
inline constexpr uint32_t kBlinkDraw = 0x820DDE58u;        // BlinkLights::Draw (r3 record, r4 draw block)
inline constexpr uint32_t kLitPrepare = 0x820E5A68u;       // PoolB6::Prepare (r3 record) -> ready
inline constexpr uint32_t kLitDraw = 0x820E6A40u;          // ModelDraw::DrawLitModel (r3 record, r4 draw block)
inline constexpr uint32_t kGroupsStepA = 0x820E7328u;      // PoolB5::DrawStepA (r3 record) -> ready
inline constexpr uint32_t kGroupsStepB = 0x820E8908u;      // PoolB5::DrawStepB (r3 record)
inline constexpr uint32_t kGroupsDraw = 0x820ECE28u;       // PoolB5::DrawPartGroups (r3 record, r4 draw block)
inline constexpr uint32_t kCallClaimedB2 = car_model_fn::kCallClaimedB2;  // the release, its own draw step
inline constexpr uint32_t kMemcpy = car_model_fn::kMemcpy;
}  // namespace fn

// Title words (floats unless marked) and guest globals.
inline constexpr uint32_t kOne = car_model_k::kA30;             // F1: the gauge's step, the w of the built vectors
inline constexpr uint32_t kZero = car_model_k::kA34;            // F0
inline constexpr uint32_t kNearW = 0x82002A24u;                 // a view w below this culls the car
inline constexpr uint32_t kHeightWindow = 0x82002DF4u;          // |car y - racer y| above this fails the height test
inline constexpr uint32_t kAlternateScale = 0x820029D4u;        // the alternate colour's factor
inline constexpr uint32_t kColourTable = 0x82601A00u;           // 16-byte entries [row * 64 + column * 16]
inline constexpr uint32_t kVehicleTable = 0x826C2E34u;          // u32: the vehicle table (vehicle 0 is its first)
inline constexpr uint32_t kRaceData = 0x826C5B2Cu;              // u32: the race data
inline constexpr uint32_t kRaceModeWord = 670448;               // race data u32: 6 is tested by the height test
inline constexpr uint32_t kLocalPlayersWord = 366100;           // race data u32: the number of local players
inline constexpr uint32_t kSecondFollow = 0x826C7824u;          // u32: 0 lets the height test follow racer slot 1
inline constexpr uint32_t kRaceModeTested = 6;
inline constexpr uint32_t kTwoPlayers = 2;
inline constexpr uint32_t kLastPassTested = 3;                  // pass words above this (unsigned) always pass
inline constexpr uint32_t kSecondRacerPass = 2;                 // pass word 2 follows racer slot 1
inline constexpr uint32_t kRacerMatrix = 3312;                  // vehicle record: the racer's 4x4 world matrix
inline constexpr uint32_t kLayerKey0 = 0x8296B90Cu;             // u32: the first entry lists' layer key
inline constexpr uint32_t kLayerKey1 = 0x8296B900u;             // u32: the second entry lists' layer key
// The five global vector tables of four 16-byte vectors each.
inline constexpr uint32_t kVectorTableA = 0x8296BA80u;          // (F0, F0, F1, F0) each
inline constexpr uint32_t kVectorTableB = 0x8296BB00u;          // (F0, F0, F0, F0) each
inline constexpr uint32_t kVectorTableC = 0x8296BB80u;          // (F0, F0, F0, F0) each
inline constexpr uint32_t kVectorTableD = 0x8296BC00u;          // (F0, F0, F0, F0) each
inline constexpr uint32_t kVectorTableE = 0x8296BC80u;          // the scene's +5424 vector each
inline constexpr uint32_t kVectorTableVectors = 4;
inline constexpr uint32_t kVectorSize = 16;
static_assert(kVectorTableB == kVectorTableA + 128 && kVectorTableE == kVectorTableA + 4 * 128);

// The scene words the draw reads (records/race_scene.h's scene_record).
inline constexpr uint32_t kSceneMode = 4;
inline constexpr uint32_t kKind5Release = 5;                    // the pool-B kind the swap releases
// The parts' words the draw follows.
inline constexpr uint32_t kBodyObject = 24;                     // CarBody: its pool-A kind-0 object
inline constexpr uint32_t kBodyObjectLoaded = 4088;             // that object's load word: 3 once its parameters apply
inline constexpr uint32_t kBodyObjectLoadedValue = 3;
inline constexpr uint32_t kPartsObject = 104;                   // ModelParts: its pool-A object
inline constexpr uint32_t kGroupsPosed = 28;                    // PoolB5: its posed model record
inline constexpr uint32_t kGroupsLitLink = 16780;               // PoolB5: the lit model's block link
inline constexpr uint32_t kLitObject = 9760;                    // PoolB6: its pool-A object
inline constexpr uint32_t kLitLinkOffset = 7072;                // the link is that object + 7072

// CarModel::Draw: 176 bytes, r26..r31 saved at the top; the car's origin V
// at +80 and its view vector Q at +96.
inline constexpr uint32_t kDrawFrame = 176;
inline constexpr unsigned kDrawSaved = 6;
inline constexpr uint32_t kOrigin = 80;
inline constexpr uint32_t kViewVector = 96;
static_assert(kViewVector + 16 <= kDrawFrame - 8 - 8 * kDrawSaved);
// The return address of each call of the draw, in the order of the calls.
struct DrawSites {
    uint32_t origin, view, height;                                   // the culling
    uint32_t lit_prepare, groups_a3, groups_b3, prepare3, lit_draw, groups3;  // configuration kind 3
    uint32_t body_ready, parts_update, panel_bind, set_update, blink_bind, groups_a;  // the ready flags
    uint32_t prepare, groups_b, prepare_object, step_model, set_modes, step_parts;    // the preparation
    uint32_t swap_a, swap_release, swap_b, swap_posed, swap_parts;   // the kind-5 swap
    uint32_t set_update2, set_draw;                                  // the kind-2 draw
    uint32_t blink_draw, parts_draw, groups_draw, panel_draw;        // the normal draw
};
inline constexpr DrawSites kDrawSites = {
    0x820DACDCu, 0x820DAD18u, 0x820DAD2Cu,
    0x820DAD60u, 0x820DADA0u, 0x820DADC8u, 0x820DADD4u, 0x820DADE8u, 0x820DADFCu,
    0x820DAE24u, 0x820DAE58u, 0x820DAE70u, 0x820DAE88u, 0x820DAEA0u, 0x820DAEB8u,
    0x820DAF1Cu, 0x820DAF34u, 0x820DAF48u, 0x820DAF50u, 0x820DAF78u, 0x820DAF80u,
    0x820DAF9Cu, 0x820DAFC0u, 0x820DAFE4u, 0x820DAFF0u, 0x820DAFF8u,
    0x820DB030u, 0x820DB044u,
    0x820DB09Cu, 0x820DB0C0u, 0x820DB178u, 0x820DB188u,
};
static_assert(kDrawSites.origin > fn::kDraw && kDrawSites.panel_draw < 0x820DB240u);

// CarModel::CheckViewHeight: 208 bytes, r29..r31 saved; the racer's origin
// at +80, its matrix's copy at +96.
inline constexpr uint32_t kHeightFrame = 208;
inline constexpr unsigned kHeightSaved = 3;
inline constexpr uint32_t kRacerOrigin = 80;
inline constexpr uint32_t kRacerMatrixCopy = 96;
static_assert(kRacerMatrixCopy + 64 <= kHeightFrame - 8 - 8 * kHeightSaved);
inline constexpr uint32_t kHeightAfterRacer = 0x820DABE4u;
inline constexpr uint32_t kHeightAfterCopy = 0x820DAC00u;
inline constexpr uint32_t kHeightAfterTransform = 0x820DAC28u;
static_assert(kHeightAfterRacer > fn::kCheckViewHeight && kHeightAfterTransform < fn::kDraw);

// CarModel::DrawStepTable: 128 bytes, r30 and r31 saved; the entry's copy
// at +80 on the alternate path.
inline constexpr uint32_t kTableFrame = 128;
inline constexpr unsigned kTableSaved = 2;
inline constexpr uint32_t kEntryCopy = 80;
static_assert(kEntryCopy + 16 <= kTableFrame - 8 - 8 * kTableSaved);
inline constexpr uint32_t kTableAfterLookup = 0x820DAA60u;
inline constexpr uint32_t kTableAfterAlternateLookup = 0x820DAA7Cu;
static_assert(kTableAfterAlternateLookup < fn::kSceneVectorA);
}  // namespace car_model_draw
