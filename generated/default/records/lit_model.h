// The car's lit model record (pool-B kind 6, 9,808 bytes): its pool head,
// the car's parameter floats, the parts block with its three groups of
// 240-byte ModelPart records (records/model_part.h) and the two words behind
// group 1, the pool-A kind-6 object it claims with that object's six models,
// its ready word and its scene; what the record reads of the pool-A object
// and of the engine models; the words of the scene, of the draw block and
// the light block the draws read; the title's name tables and words; and the
// functions' guest addresses. Big-endian; offsets are decimal. Record
// offsets are from the record's first byte, block offsets (namespace
// lit_model_parts) from the parts block (the record's +3728).
//
// The blocks after "Engineers' blocks" below are kept by the engineers who
// build each part of the area; add a part's own words in its block.
#pragma once

#include <cstdint>

#include "records/car_model.h"
#include "records/model.h"
#include "records/model_part.h"

// ---------------------------------------------------------------------------
// PoolB6 (9,808 bytes).
namespace lit_model {
inline constexpr uint32_t kVtable = pool_b_head::kVtable;
inline constexpr uint32_t kNode = pool_b_head::kNode;
inline constexpr uint32_t kState = pool_b_head::kState;
inline constexpr uint32_t kIndex = pool_b_head::kIndex;
inline constexpr uint32_t kParams = 32;          // 3,696 bytes: the car's parameter floats
inline constexpr uint32_t kParamsSize = 3696;
inline constexpr uint32_t kParts = 3728;         // the parts block (lit_model_parts)
inline constexpr uint32_t kPartsSize = 6032;
inline constexpr uint32_t kObject = 9760;        // u32 the pool-A kind-6 object, 0 = none
inline constexpr uint32_t kObjectBlock = 9764;   // u32 the object's +3776
inline constexpr uint32_t kModels = 9768;        // u32 [6]: m0..m5, the object's six engine models
inline constexpr uint32_t kModelCount = 6;
inline constexpr uint32_t kReady = 9792;         // u32 tested by Prepare, only ever cleared
inline constexpr uint32_t kScene = 9796;         // u32 the scene record (the word at guest 0x826C2E44)
inline constexpr uint32_t kSize = 9808;
inline constexpr uint32_t Model(uint32_t n) { return kModels + 4 * n; }

inline constexpr uint32_t kPoolKind = 6;         // the record's pool-B kind and its object's pool-A kind
inline constexpr uint32_t kVtableWord = 0x82006424u;  // PoolB6's virtual table
inline constexpr uint32_t kBaseVtable = pool_b_head::kBaseVtable;

// The words Reset clears, in its order: the object, its block and the six
// models, then the ready word.
inline constexpr uint32_t kClearedFirst = kObject;
inline constexpr uint32_t kClearedEnd = kReady + 4;

static_assert(kParams + kParamsSize == kParts && kParts + kPartsSize == kObject);
static_assert(kObjectBlock + 4 == kModels && Model(kModelCount) == kReady);
static_assert(kReady + 4 == kScene && kScene + 4 <= kSize && kSize == 9808);
}  // namespace lit_model

// ---------------------------------------------------------------------------
// The parts block (record + 3728): a word, group 1 (6 parts) and the two
// words its parts 2 and 3 take at their draw, group 2 (7 parts), group 3
// (12 parts). Offsets from the block.
namespace lit_model_parts {
inline constexpr uint32_t kPart = model_part::kSize;  // 240
inline constexpr uint32_t kWord0 = 0;               // u32 cleared by ResetParts
inline constexpr uint32_t kGroup1 = 16;
inline constexpr uint32_t kGroup1Parts = 6;
inline constexpr uint32_t kGroup1Value2 = 1456;     // u32 the object's +7040: part 2's model +456 at its draw
inline constexpr uint32_t kGroup1Value3 = 1460;     // u32 the object's +7048: part 3's model +456 at its draw
inline constexpr uint32_t kGroup2 = 1472;
inline constexpr uint32_t kGroup2Parts = 7;
inline constexpr uint32_t kGroup2SecondNamed = 4;   // parts 0..3 carry their name as the second name
inline constexpr uint32_t kGroup3 = 3152;
inline constexpr uint32_t kGroup3Parts = 12;
inline constexpr uint32_t kGroup3SecondNamed = 8;   // parts 0..7 likewise
inline constexpr uint32_t kSize = 6032;
inline constexpr uint32_t kGlowParts = 4;           // parts 0..3 of groups 2 and 3 carry the glows
inline constexpr uint32_t kPartsInAll = kGroup1Parts + kGroup2Parts + kGroup3Parts;  // 25

// Part k of the group that starts at `group` (a block offset).
inline constexpr uint32_t Part(uint32_t group, uint32_t k) { return group + kPart * k; }
// The same words seen from group 1's first part.
inline constexpr uint32_t kGroup1Value2FromGroup = kGroup1Value2 - kGroup1;  // 1440
inline constexpr uint32_t kGroup1Value3FromGroup = kGroup1Value3 - kGroup1;  // 1444

// The parts the draws name: group 1's overridden parts 2 and 3 and its
// entry-valued part 5; group 2's part 4 and group 3's part 8, drawn by the
// parts draw itself; group 2's switched part 5 and entry-valued part 6;
// group 3's switched parts 9 and 10 and its part 11.
inline constexpr uint32_t kGroup1Overridden[2] = {2, 3};
inline constexpr uint32_t kGroup1EntryPart = 5;
inline constexpr uint32_t kGroup2DrawnPart = 4;
inline constexpr uint32_t kGroup3DrawnPart = 8;
inline constexpr uint32_t kGroup2SwitchedPart = 5;
inline constexpr uint32_t kGroup2EntryPart = 6;
inline constexpr uint32_t kGroup3SwitchedParts[2] = {9, 10};
inline constexpr uint32_t kGroup3LastPart = 11;
// The parts whose entry value the group binders set after the binds.
inline constexpr uint32_t kGroup2ValuePart = 5;
inline constexpr uint32_t kGroup3ValueParts[2] = {9, 10};

static_assert(Part(kGroup1, kGroup1Parts) == kGroup1Value2 && kGroup1Value3 + 12 == kGroup2);
static_assert(Part(kGroup2, kGroup2Parts) == kGroup3 && Part(kGroup3, kGroup3Parts) == kSize);
static_assert(kGroup1Value2FromGroup == 1440 && kGroup1Value3FromGroup == 1444);
static_assert(Part(kGroup2, kGroup2DrawnPart) == 2432 && Part(kGroup3, kGroup3DrawnPart) == 5072);
static_assert(kPartsInAll == 25);
}  // namespace lit_model_parts

// ---------------------------------------------------------------------------
// The pool-A kind-6 object as the record uses it: its blocks by address and
// two words copied into the parts block.
namespace lit_model_object {
inline constexpr uint32_t kIndex = pool_b_head::kIndex;  // its pool index, for the release
inline constexpr uint32_t kBlock = 3776;
inline constexpr uint32_t kModels = 4256;       // six engine models, 464 bytes apart
inline constexpr uint32_t kModelStride = 464;
inline constexpr uint32_t kWord7040 = 7040;     // -> parts block +1456
inline constexpr uint32_t kWord7048 = 7048;     // -> parts block +1460
inline constexpr uint32_t Model(uint32_t n) { return kModels + kModelStride * n; }
static_assert(Model(1) == 4720 && Model(2) == 5184 && Model(3) == 5648 && Model(4) == 6112 && Model(5) == 6576);
static_assert(Model(lit_model::kModelCount) <= kWord7040);
}  // namespace lit_model_object

// The engine model's words the draws read or write.
namespace lit_model_engine_model {
inline constexpr uint32_t kPartCount = model_part::model::kPartCount;  // s32 +412
inline constexpr uint32_t kOverride = 432;   // u32 1 only during group 1's part 2 or 3 draw
inline constexpr uint32_t kValueWord = 456;  // u32 the value that draw takes
}  // namespace lit_model_engine_model

// ---------------------------------------------------------------------------
// The light block SceneLights::ForObject fills (a local of the lit draw):
// three light words (non-zero: light k present) and ten 64-byte matrices,
// of which the first three are the light matrices 0, 1 and 2.
namespace lit_model_lights {
inline constexpr uint32_t kLightWords = 0;   // u32 [3] at +0, +4, +8
inline constexpr uint32_t kLights = 3;
inline constexpr uint32_t kMatrices = 48;    // 4x4 f32 [10]
inline constexpr uint32_t kMatrixCount = 10;
inline constexpr uint32_t kMatrixSize = 64;
inline constexpr uint32_t kRowSize = 16;
inline constexpr uint32_t kRowW = 12;
inline constexpr uint32_t kSize = kMatrices + kMatrixCount * kMatrixSize;  // 688
inline constexpr uint32_t LightWord(uint32_t k) { return kLightWords + 4 * k; }
inline constexpr uint32_t LightMatrix(uint32_t k) { return kMatrices + kMatrixSize * k; }
inline constexpr int32_t kForObjectR5 = 1;   // ForObject's r5
static_assert(LightMatrix(1) == 112 && LightMatrix(2) == 176 && kSize == 688);
}  // namespace lit_model_lights

// ---------------------------------------------------------------------------
// What the draws read of the scene record (the word at guest 0x826C2E44),
// besides its pass words (records/race_scene.h, scene_record).
namespace lit_model_scene {
inline constexpr uint32_t kMode = 4;         // u32 1: the race scene, the lights are looked up
inline constexpr uint32_t kLitMode = 1;
inline constexpr uint32_t kGlowModel = 480;  // the scene's shared glow model (an engine model)
}  // namespace lit_model_scene

// The draw block's flag bits the glow groups read (the last byte of the flag
// doubleword, D + 7).
namespace lit_model_flags {
inline constexpr uint32_t kByte = car_draw_block::kFlagByte;
inline constexpr uint32_t kFirstSwitched = 0x01;   // group 2's part 5, group 3's part 9; the glows
inline constexpr uint32_t kSecondSwitched = 0x08;  // group 3's part 10
inline constexpr uint32_t kNoGlow = 0x20;          // suppresses the glows
}  // namespace lit_model_flags

// ---------------------------------------------------------------------------
// The title's words: the three name tables (one 32-bit string address per
// part, in part order) and the floats.
namespace lit_model_k {
inline constexpr uint32_t kNamesGroup1 = 0x8260292Cu;  // 6
inline constexpr uint32_t kNamesGroup2 = 0x82602944u;  // 7
inline constexpr uint32_t kNamesGroup3 = 0x82602960u;  // 12
inline constexpr uint32_t kNamesEnd = 0x82602990u;
inline constexpr uint32_t kEntryValue = 0x82006420u;   // f32: the binders' entry value
inline constexpr uint32_t kOne = car_model_k::kA30;     // f32 c30 (0x82000A30): the rows' w, the glow's numerator
inline constexpr uint32_t kZero = car_model_k::kA34;    // f32 c34 (0x82000A34)
inline constexpr uint32_t kFadeLimit = 0x82001BE4u;    // f32 L
inline constexpr uint32_t kFadeFactor = 0x820021E8u;   // f32 K
inline constexpr uint32_t kDrawMode = model_part::k::kNodeDrawMode;  // u32 inverted around the glows
inline constexpr uint32_t kSceneGlobal = car_model_k::kSceneGlobal;  // 0x826C2E44
inline constexpr uint32_t kPoolAGlobal = car_model_k::kPoolAGlobal;  // 0x826C2E40
static_assert(kNamesGroup1 + 4 * 6 == kNamesGroup2 && kNamesGroup2 + 4 * 7 == kNamesGroup3);
static_assert(kNamesGroup3 + 4 * 12 == kNamesEnd);
}  // namespace lit_model_k

// ---------------------------------------------------------------------------
// The functions of the lit model record and those they call.
namespace lit_model_fn {
// Construction, reset, pool handlers and destruction.
inline constexpr uint32_t kConstruct = 0x820E6E70u;      // PoolB6::PoolB6 (r3 record, r4 list) -> record
inline constexpr uint32_t kConstructParts = 0x820E68E8u; // PoolB6::ConstructParts (r3 block) -> block
inline constexpr uint32_t kResetGroup1 = 0x820E54E8u;    // PoolB6::ResetGroup1 (r3 group)
inline constexpr uint32_t kResetGroup2 = 0x820E56D0u;    // PoolB6::ResetGroup2 (r3 group)
inline constexpr uint32_t kResetGroup3 = 0x820E57A0u;    // PoolB6::ResetGroup3 (r3 group)
inline constexpr uint32_t kResetParts = 0x820E5880u;     // PoolB6::ResetParts (r3 block)
inline constexpr uint32_t kReset = 0x820E5930u;          // PoolB6::Reset (r3 record)
inline constexpr uint32_t kSetUpB6 = 0x820E5998u;        // ScenePools::SetUpB6 (r3 record, r4 3,696-byte block)
inline constexpr uint32_t kOnClaimedB6 = 0x820E5A18u;    // ScenePools::OnClaimedB6 (r3 record)
inline constexpr uint32_t kDestruct = 0x820E69F0u;       // PoolB6::~PoolB6 (r3 record)
inline constexpr uint32_t kDelete = 0x820E6ED8u;         // PoolB6::Delete (r3 record, r4 flags) -> record
inline constexpr uint32_t kDestructParts = 0x820E6980u;  // PoolB6::DestructParts (r3 block)
inline constexpr uint32_t kUpdateLinked = 0x820E61D0u;   // PoolB6::UpdateLinked (r3 record)
// Preparation and binding.
inline constexpr uint32_t kPrepare = 0x820E5A68u;        // PoolB6::Prepare (r3 record) -> 0/1
inline constexpr uint32_t kBindParts = 0x820E58C8u;      // PoolB6::BindParts (r3 block, r4 the six model words)
inline constexpr uint32_t kBindGroup1 = 0x820E5538u;     // PoolB6::BindGroup1 (r3 group, r4..r7 m0..m3)
inline constexpr uint32_t kBindGroup2 = 0x820E5738u;     // PoolB6::BindGroup2 (r3 group, r4 m4)
inline constexpr uint32_t kBindGroup3 = 0x820E5808u;     // PoolB6::BindGroup3 (r3 group, r4 m5)
// The draws.
inline constexpr uint32_t kDrawLitModel = 0x820E6A40u;   // ModelDraw::DrawLitModel (r3 record, r4 draw block)
inline constexpr uint32_t kDrawParts = 0x820E6820u;      // PoolB6::DrawParts (r3 block, r4 draw block)
inline constexpr uint32_t kDrawGroup1A = 0x820E55A0u;    // PoolB6::DrawGroup1A (r3 group, r4 draw block, r5 pass)
inline constexpr uint32_t kDrawGroup1B = 0x820E5668u;    // PoolB6::DrawGroup1B (r3 group, r4 draw block, r5 pass)
inline constexpr uint32_t kDrawGroup2 = 0x820E61D8u;     // PoolB6::DrawGroup2 (r3 group, r4 draw block, r5 pass)
inline constexpr uint32_t kDrawGroup3 = 0x820E5B08u;     // PoolB6::DrawGroup3 (r3 group, r4 draw block, r5 pass)
// Other areas' functions these call.
inline constexpr uint32_t kListNode = car_model_fn::kListNode;
inline constexpr uint32_t kListNodeDestruct = car_model_fn::kListNodeDestruct;
inline constexpr uint32_t kComputeParamFloats = 0x820D45B0u;  // ModelDraw::ComputeParamFloats (r3 params)
inline constexpr uint32_t kInitFloatTables = 0x820D0A98u;     // ModelDraw::InitFloatTables (r3 params)
inline constexpr uint32_t kPartConstruct = model_part::fn::kConstruct;
inline constexpr uint32_t kPartReset = model_part::fn::kReset;
inline constexpr uint32_t kPartSetName = model_part::fn::kSetName;
inline constexpr uint32_t kPartSetName2 = model_part::fn::kSetName2;
inline constexpr uint32_t kBindToNode = model_part::fn::kBindToNode;
inline constexpr uint32_t kBindToNodeWithMatrix = model_part::fn::kBindToNodeWithMatrix;
inline constexpr uint32_t kPartDraw = model_part::fn::kDraw;
inline constexpr uint32_t kSetEntryValue = mesh_entry::fn::kSetEntryValue;
inline constexpr uint32_t kSetKind1002Value = mesh_entry::fn::kSetKind1002Value;
inline constexpr uint32_t kSetEntryValueAndWord = mesh_entry::fn::kSetEntryValueAndWord;
inline constexpr uint32_t kCopyBlock = mesh_entry::fn::kCopyBlock;
inline constexpr uint32_t kApplyNodeBlock = mesh_entry::fn::kApplyNodeBlock;
inline constexpr uint32_t kComputePartMatrices = part_frames::fn::kComputePartMatrices;
inline constexpr uint32_t kRecordNode = 0x820D04E8u;     // ModelDraw::RecordNode (r3 model, r4 view, r5 world, r6 part, r7)
inline constexpr uint32_t kSetUp4064 = 0x820D7D38u;      // ModelDraw::SetUp4064 (r3 object) -> 0 while not ready
inline constexpr uint32_t kUpdateAnimated = 0x820D7E18u; // ModelDraw::UpdateAnimated (r3 object)
inline constexpr uint32_t kForObject = 0x820C9170u;      // SceneLights::ForObject (r3 light block, r4 world, r5 1)
inline constexpr uint32_t kRecordSimple = 0x82596D48u;   // Model::RecordSimple (r3 model, r4 view, r5 world, r6 part, r7, r8)
inline constexpr uint32_t kMatrixMultiply = model_draw_callees::kMatrixMultiply;
inline constexpr uint32_t kMatrixCopy = model_draw_callees::kMatrixCopy;
inline constexpr uint32_t kClaimA = car_model_fn::kClaimA;
inline constexpr uint32_t kGetA = car_model_fn::kGetA;
inline constexpr uint32_t kCallClaimedA = car_model_fn::kCallClaimedA;
inline constexpr uint32_t kCallA = car_model_fn::kCallA;
inline constexpr uint32_t kMemcpy = car_model_fn::kMemcpy;
inline constexpr uint32_t kFree = car_model_fn::kFree;
inline constexpr uint32_t kEmptyDestructor = 0x82106540u;  // EmptyDestructor (r3 part)
}  // namespace lit_model_fn

// ---------------------------------------------------------------------------
// Engineers' blocks.
