// The car's model parts record (pool-B kind 1, 37,296 bytes): its pool head,
// the car body link, the 17 slot models and the parameter words, and the
// part-set block at +176 (B) with its seventeen part sets of 240-byte
// ModelPart records (records/model_part.h), the words each set keeps behind
// its parts and the block's tail words; the named points 4..21; the title's
// name tables and words the sets read; and the functions' guest addresses.
// Big-endian; offsets are decimal. Record offsets are from the record's
// first byte, set offsets (namespace model_parts_sets) from B.
//
// The blocks after "Engineers' blocks" below are kept by the engineers who
// build each part of the area; add a part's own words in its block.
#pragma once

#include <cstdint>

#include "records/camera_pass.h"
#include "records/car_model.h"
#include "records/model.h"
#include "records/model_part.h"

// ---------------------------------------------------------------------------
// ModelParts (37,296 bytes).
namespace model_parts {
inline constexpr uint32_t kVtable = pool_b_head::kVtable;
inline constexpr uint32_t kNode = pool_b_head::kNode;
inline constexpr uint32_t kState = pool_b_head::kState;
inline constexpr uint32_t kIndex = pool_b_head::kIndex;
inline constexpr uint32_t kBody = 24;            // u32 the car's CarBody (pool-B kind 0)
inline constexpr uint32_t kBodyObject3760 = 28;  // u32 the body's pool-A object + 3760
inline constexpr uint32_t kSlotModels = 32;      // u32 [17]: the engine model of slot 0..16, 0 = none
inline constexpr uint32_t kSlots = 17;
inline constexpr uint32_t kReady = 100;          // u32 non-zero once the model set's models are loaded
inline constexpr uint32_t kObject = 104;         // u32 the pool-A kind-1 object (the model set), or 0
inline constexpr uint32_t kParams = 108;         // u32 [15]: P0..P14 (model choices per slot)
inline constexpr uint32_t kParamCount = 15;
inline constexpr uint32_t kParamsSize = 60;
inline constexpr uint32_t kBlock = 176;          // B: the part-set block
inline constexpr uint32_t kOwnerConfig = 37248;  // u32 the owning car model's ModelConfig (car model +32)
inline constexpr uint32_t kWord37280 = 37280;    // u32 cleared by Init
inline constexpr uint32_t kScene = 37284;        // u32 the scene record (the word at guest 0x826C2E44)
inline constexpr uint32_t kSize = 37296;

inline constexpr uint32_t Param(uint32_t n) { return kParams + 4 * n; }
inline constexpr uint32_t SlotModel(uint32_t slot) { return kSlotModels + 4 * slot; }
inline constexpr uint32_t kP4NoModel = 13;   // P4 = 13: slot 4 has no model
inline constexpr uint32_t kP13Initial = 3;   // P13 after the parameter block's initialiser
inline constexpr uint32_t kPoolAKind = 1;    // the model set's pool-A kind

inline constexpr uint32_t kVtableWord = 0x82006024u;  // ModelParts' virtual table
inline constexpr uint32_t kBaseVtable = pool_b_head::kBaseVtable;
inline constexpr uint32_t kSceneMode = 4;    // u32 word of the scene record: 0 front end, 1 race
inline constexpr uint32_t kFrontEndMode = 0;
inline constexpr uint32_t kRaceMode = 1;

static_assert(kSlotModels + 4 * kSlots == kReady);
static_assert(kParams + kParamsSize == 168);
static_assert(kScene + 4 <= kSize && kSize == 37296);
}  // namespace model_parts

// ---------------------------------------------------------------------------
// The part-set block (B = record + 176): every set's start, part count and
// the words behind its parts; offsets from B unless a name says otherwise.
namespace model_parts_sets {
inline constexpr uint32_t kPart = model_part::kSize;  // 240
inline constexpr uint32_t kMatrix = model_part::kMatrixSize;

// Slot 0 (both modes): 11 parts and four words.
inline constexpr uint32_t kSlot0 = 0;
inline constexpr uint32_t kSlot0Parts = 11;
inline constexpr uint32_t kSlot0Switch = 2640;   // set word: the optional parts' switch, 1 after init
inline constexpr uint32_t kSlot0Link = 2644;     // set word: the body pool-A object's word +6700
inline constexpr uint32_t kSlot0Object32 = 2648; // set word: body pool-A object + 32
inline constexpr uint32_t kSlot0Word2652 = 2652;
inline constexpr uint32_t kSlot0LinkPart = 8;    // the part whose model +456 takes the link word
// Slot 1: one part.
inline constexpr uint32_t kSlot1 = 2656;
// Slot 2 (both modes): 7 parts and the words +1680..+1695.
inline constexpr uint32_t kSlot2 = 2896;
inline constexpr uint32_t kSlot2Parts = 7;
inline constexpr uint32_t kSlot2Switch = 1680;   // set word
inline constexpr uint32_t kSlot2Link = 1684;     // set word: the body pool-A object's word +6708
inline constexpr uint32_t kSlot2LinkPart = 6;
// Slot 3: one part.
inline constexpr uint32_t kSlot3 = 4592;
// Slot 4: 3 parts; slot 5: 2 parts.
inline constexpr uint32_t kSlot4 = 4832;
inline constexpr uint32_t kSlot4Parts = 3;
inline constexpr uint32_t kSlot5 = 5552;
inline constexpr uint32_t kSlot5Parts = 2;
// Slots 6 and 7 of mode 0: 25 parts each, then a word, a matrix and two words.
inline constexpr uint32_t kSlot6 = 6032;
inline constexpr uint32_t kSlot7 = 12128;
inline constexpr uint32_t kSlot67Parts = 25;
inline constexpr uint32_t kSlot67Object3760 = 6000;  // set word: body pool-A object + 3760
inline constexpr uint32_t kSlot67Matrix = 6016;      // 4x4 f32: the set's own matrix
inline constexpr uint32_t kSlot67Object32 = 6080;    // set word: body pool-A object + 32
inline constexpr uint32_t kSlot67Params = 6084;      // set word: the record's +108 address
inline constexpr uint32_t kSlot67Size = 6096;
// Slot 6 of mode 1 (the race): 23 parts and a word.
inline constexpr uint32_t kRaceSlot6 = 18224;
inline constexpr uint32_t kRaceSlot6Parts = 23;
inline constexpr uint32_t kRaceSlot6Params = 5520;   // set word: the record's +108 address (mode 1)
// Single parts: slots 8 and 9 of mode 0, slot 8 of mode 1.
inline constexpr uint32_t kSlot8 = 23760;
inline constexpr uint32_t kSlot9 = 24000;
inline constexpr uint32_t kRaceSlot8 = 24240;
// Slot 10 (both modes): 13 parts, a matrix and a float.
inline constexpr uint32_t kSlot10 = 24480;
inline constexpr uint32_t kSlot10Parts = 13;
inline constexpr uint32_t kSlot10SecondNamed = 7;    // parts 0..6 carry their name as the second name
inline constexpr uint32_t kSlot10Matrix = 3120;      // 4x4 f32, identity after init
inline constexpr uint32_t kSlot10Value = 3184;       // f32 from the model's skeleton node table
inline constexpr uint32_t kSlot10Size = 3200;
// Slot 11: 15 parts; slot 12: 7; slot 13: 5; slot 14: 2.
inline constexpr uint32_t kSlot11 = 27680;
inline constexpr uint32_t kSlot11Parts = 15;
inline constexpr uint32_t kSlot12 = 31280;
inline constexpr uint32_t kSlot12Parts = 7;
inline constexpr uint32_t kSlot13 = 32960;
inline constexpr uint32_t kSlot13Parts = 5;
inline constexpr uint32_t kSlot14 = 34160;
inline constexpr uint32_t kSlot14Parts = 2;
// Slot 15: four matrices (+0, +64, +128, +192), then 5 parts at +256.
inline constexpr uint32_t kSlot15 = 34640;
inline constexpr uint32_t kSlot15Matrices = 4;
inline constexpr uint32_t kSlot15FirstPart = 256;
inline constexpr uint32_t kSlot15Parts = 5;
// Slot 16 of mode 1: 4 parts and a word.
inline constexpr uint32_t kSlot16 = 36096;
inline constexpr uint32_t kSlot16Parts = 4;
inline constexpr uint32_t kSlot16Params = 960;       // set word: the record's +108 address (mode 1)

// The block's tail words (record offset = B offset + 176).
inline constexpr uint32_t kOwnerConfig = 37072;  // record +37248
inline constexpr uint32_t kObject32 = 37076;     // body pool-A object + 32 (record +37252)
inline constexpr uint32_t kParamsAddress = 37080;  // the record's +108 (record +37256)
inline constexpr uint32_t kBody = 37084;         // the CarBody (record +37260)
inline constexpr uint32_t kScene = 37088;        // the scene record (record +37264)
inline constexpr uint32_t kObject3760 = 37092;   // body pool-A object + 3760 (record +37268)
inline constexpr uint32_t kSize = 37076;         // the sets' span; the tail words follow

// The set words BindParts writes, by mode (B offsets).
inline constexpr uint32_t kMode0Slot6Object3760 = kSlot6 + kSlot67Object3760;  // 12032
inline constexpr uint32_t kMode0Slot6Object32 = kSlot6 + kSlot67Object32;      // 12112
inline constexpr uint32_t kMode0Slot6Params = kSlot6 + kSlot67Params;          // 12116
inline constexpr uint32_t kMode0Slot7Object3760 = kSlot7 + kSlot67Object3760;  // 18128
inline constexpr uint32_t kMode0Slot7Object32 = kSlot7 + kSlot67Object32;      // 18208
inline constexpr uint32_t kMode0Slot7Params = kSlot7 + kSlot67Params;          // 18212
inline constexpr uint32_t kMode1RaceSlot6Params = kRaceSlot6 + kRaceSlot6Params;  // 23744
inline constexpr uint32_t kMode1Slot16Params = kSlot16 + kSlot16Params;           // 37056
inline constexpr uint32_t kSlot0LinkWord = kSlot0 + kSlot0Link;                   // 2644
inline constexpr uint32_t kSlot0Object32Word = kSlot0 + kSlot0Object32;           // 2648
inline constexpr uint32_t kSlot2LinkWord = kSlot2 + kSlot2Link;                   // 4580
inline constexpr uint32_t kSlot0SwitchWord = kSlot0 + kSlot0Switch;               // 2640
inline constexpr uint32_t kSlot2SwitchWord = kSlot2 + kSlot2Switch;               // 4576
inline constexpr uint32_t kSlot10ValueWord = kSlot10 + kSlot10Value;              // 27664

static_assert(kSlot0 + kSlot0Word2652 + 4 == kSlot1);
static_assert(kSlot1 + kPart == kSlot2);
static_assert(kSlot2 + 1696 == kSlot3 && kSlot2Parts * kPart == kSlot2Switch);
static_assert(kSlot3 + kPart == kSlot4 && kSlot4 + kSlot4Parts * kPart == kSlot5);
static_assert(kSlot5 + kSlot5Parts * kPart == kSlot6);
static_assert(kSlot67Parts * kPart == kSlot67Object3760 && kSlot67Matrix + kMatrix == kSlot67Object32);
static_assert(kSlot6 + kSlot67Size == kSlot7 && kSlot7 + kSlot67Size == kRaceSlot6);
static_assert(kRaceSlot6Parts * kPart == kRaceSlot6Params && kRaceSlot6 + kRaceSlot6Params + 16 == kSlot8);
static_assert(kSlot8 + kPart == kSlot9 && kSlot9 + kPart == kRaceSlot8 && kRaceSlot8 + kPart == kSlot10);
static_assert(kSlot10Parts * kPart == kSlot10Matrix && kSlot10Matrix + kMatrix == kSlot10Value);
static_assert(kSlot10 + kSlot10Size == kSlot11);
static_assert(kSlot11 + kSlot11Parts * kPart == kSlot12 && kSlot12 + kSlot12Parts * kPart == kSlot13);
static_assert(kSlot13 + kSlot13Parts * kPart == kSlot14 && kSlot14 + kSlot14Parts * kPart == kSlot15);
static_assert(kSlot15Matrices * kMatrix == kSlot15FirstPart);
static_assert(kSlot15 + kSlot15FirstPart + kSlot15Parts * kPart == kSlot16);
static_assert(kSlot16Parts * kPart == kSlot16Params && kSlot16 + kSlot16Params + 4 <= kOwnerConfig);
static_assert(kObject32 == kSize && kObject3760 + model_parts::kBlock == 37268);
static_assert(kObject3760 + 4 + model_parts::kBlock <= model_parts::kWord37280);
static_assert(kOwnerConfig + model_parts::kBlock == model_parts::kOwnerConfig);
static_assert(kMode0Slot6Object3760 == 12032 && kMode0Slot6Object32 == 12112 && kMode0Slot6Params == 12116);
static_assert(kMode0Slot7Object3760 == 18128 && kMode0Slot7Object32 == 18208 && kMode0Slot7Params == 18212);
static_assert(kMode1RaceSlot6Params == 23744 && kMode1Slot16Params == 37056);
static_assert(kSlot2LinkWord == 4580 && kSlot2SwitchWord == 4576 && kSlot10ValueWord == 27664);
}  // namespace model_parts_sets

// ---------------------------------------------------------------------------
// The named points 4..21: a part's record offset is base + 240 x point, the
// position its +144 (16 bytes).
namespace model_parts_points {
inline constexpr int32_t kFirst = 4;
inline constexpr int32_t kLast = 21;
inline constexpr int32_t kSlot15From = 4;   // 4..7: slot 15, parts 0..3
inline constexpr int32_t kSlot10From = 8;   // 8..13: slot 10, parts 1..6
inline constexpr int32_t kSlot11From = 14;  // 14..21: slot 11, parts 0..7
inline constexpr uint32_t kSlot15Base = 34112;
inline constexpr uint32_t kSlot10Base = 22976;
inline constexpr uint32_t kSlot11Base = 24496;
namespace s = model_parts_sets;
static_assert(kSlot15Base + 240 * kSlot15From == model_parts::kBlock + s::kSlot15 + s::kSlot15FirstPart);
static_assert(kSlot10Base + 240 * kSlot10From == model_parts::kBlock + s::kSlot10 + s::kPart);
static_assert(kSlot11Base + 240 * kSlot11From == model_parts::kBlock + s::kSlot11);
// The body pool-A object's point table of points 0..3 (16 bytes each).
inline constexpr uint32_t kBodyPointTable = 6976;
inline constexpr uint32_t kPointSize = 16;
}  // namespace model_parts_points

// ---------------------------------------------------------------------------
// Words of the body's pool-A object that the rebuild reads or links.
namespace model_parts_body_object {
inline constexpr uint32_t kObject32 = 32;      // the address +32 goes into the block
inline constexpr uint32_t kWord3716 = 3716;    // = word +3684 of the +32 address: slot 0's entry choice
inline constexpr uint32_t kObject3760 = 3760;  // the address +3760 goes into the block and record +28
inline constexpr uint32_t kWord6700 = 6700;    // slot 0's link word
inline constexpr uint32_t kWord6708 = 6708;    // slot 2's link word
}  // namespace model_parts_body_object

// The pool-A kind-1 object (the model set) words the record touches.
namespace model_set_object {
inline constexpr uint32_t kBodyObject = 24;    // u32 the body's pool-A object, stored by the set-up
inline constexpr uint32_t kIndex = pool_b_head::kIndex;  // its pool index, for the release
}  // namespace model_set_object

// What the binders write of a bound engine model.
namespace model_parts_model {
inline constexpr uint32_t kSkeletonHook = 452;  // u32 the body's skeleton hook (LinkSlotModels)
inline constexpr uint32_t kLinkWord = 456;      // u32 the set's link word (slot 0 and slot 2 binders)
inline constexpr uint32_t kSkeletonNodes = 136; // of a bound part's skeleton: node table, 144-byte entries
inline constexpr uint32_t kSkeletonNodeSize = 144;
inline constexpr uint32_t kSkeletonNodeValue = 16;  // f32 of a node entry: slot 10's value
}  // namespace model_parts_model

// ---------------------------------------------------------------------------
// The title's words the sets read: name tables (one 32-bit string address
// per part, in part order), single name words, and the floats.
namespace model_parts_k {
inline constexpr uint32_t kNamesSlot0 = 0x826025F4u;       // 11
inline constexpr uint32_t kNameSlot1 = 0x82602620u;
inline constexpr uint32_t kNamesSlot2 = 0x82602624u;       // 7
inline constexpr uint32_t kNameSlot3 = 0x82602640u;
inline constexpr uint32_t kNamesSlot4 = 0x82602644u;       // 3
inline constexpr uint32_t kNamesSlot5 = 0x82602650u;       // 2
inline constexpr uint32_t kNamesSlot6 = 0x82602658u;       // 25
inline constexpr uint32_t kNameSlot8 = 0x826026BCu;
inline constexpr uint32_t kNamesSlot7 = 0x826026C0u;       // 25
inline constexpr uint32_t kNameSlot9 = 0x82602724u;
inline constexpr uint32_t kNamesRaceSlot6 = 0x82602728u;   // 23
inline constexpr uint32_t kNameRaceSlot8 = 0x82602784u;
inline constexpr uint32_t kNamesSlot10 = 0x82602788u;      // 13
inline constexpr uint32_t kNamesSlot11 = 0x826027BCu;      // 15
inline constexpr uint32_t kNamesSlot12 = 0x826027F8u;      // 7
inline constexpr uint32_t kNamesSlot13 = 0x82602814u;      // 5
inline constexpr uint32_t kNamesSlot14 = 0x82602828u;      // 2
inline constexpr uint32_t kNamesSlot15 = 0x82602830u;      // 5
inline constexpr uint32_t kNamesSlot16 = 0x82602844u;      // 4
inline constexpr uint32_t kNamesEnd = 0x82602854u;
inline constexpr uint32_t kEntryValue = 0x82005FE4u;  // f32 V: the mesh-entry value of the binders
inline constexpr uint32_t kOne = car_model_k::kA30;    // f32 0x82000A30: the rows' fourth value, slot 2 part 1's value
inline constexpr uint32_t kZero = car_model_k::kA34;   // f32 0x82000A34, F0: an absent point's position
inline constexpr uint32_t kAngleUpperBound = 0x82002240u;  // f32: the turned and posed parts' angles' upper bound
inline constexpr uint32_t kSceneGlobal = car_model_k::kSceneGlobal;  // 0x826C2E44
inline constexpr uint32_t kPoolAGlobal = car_model_k::kPoolAGlobal;  // 0x826C2E40
static_assert(kNamesSlot0 + 4 * 11 == kNameSlot1 && kNameSlot1 + 4 == kNamesSlot2);
static_assert(kNamesSlot2 + 4 * 7 == kNameSlot3 && kNameSlot3 + 4 == kNamesSlot4);
static_assert(kNamesSlot4 + 4 * 3 == kNamesSlot5 && kNamesSlot5 + 4 * 2 == kNamesSlot6);
static_assert(kNamesSlot6 + 4 * 25 == kNameSlot8 && kNameSlot8 + 4 == kNamesSlot7);
static_assert(kNamesSlot7 + 4 * 25 == kNameSlot9 && kNameSlot9 + 4 == kNamesRaceSlot6);
static_assert(kNamesRaceSlot6 + 4 * 23 == kNameRaceSlot8 && kNameRaceSlot8 + 4 == kNamesSlot10);
static_assert(kNamesSlot10 + 4 * 13 == kNamesSlot11 && kNamesSlot11 + 4 * 15 == kNamesSlot12);
static_assert(kNamesSlot12 + 4 * 7 == kNamesSlot13 && kNamesSlot13 + 4 * 5 == kNamesSlot14);
static_assert(kNamesSlot14 + 4 * 2 == kNamesSlot15 && kNamesSlot15 + 4 * 5 == kNamesSlot16);
static_assert(kNamesSlot16 + 4 * 4 == kNamesEnd);
}  // namespace model_parts_k

// ---------------------------------------------------------------------------
// The functions of the model parts record and those they call.
namespace model_parts_fn {
// The record, its pool handlers, owner links, points and entry points.
inline constexpr uint32_t kSetUpB1 = 0x820DF1D0u;        // ScenePools::SetUpB1 (r3 record, r4 60-byte block)
inline constexpr uint32_t kOnClaimedB1 = 0x820E0590u;    // ScenePools::OnClaimedB1 (r3 record)
inline constexpr uint32_t kInit = 0x820E0510u;           // ModelParts::Init (r3 record)
inline constexpr uint32_t kPartLinkSet = 0x820DF1A8u;    // PartLink::Set (r3 record, r4 body) -> record
inline constexpr uint32_t kSetOwner = 0x820DF1C0u;       // ModelParts::SetOwner (r3 record, r4 config) -> record
inline constexpr uint32_t kHasPoint = 0x820DF2A0u;       // ModelParts::HasPoint (r3 record, r4 point) -> 0/1
inline constexpr uint32_t kPointPosition = 0x820E0910u;  // ModelParts::PointPosition (r3 out, r4 record, r5 point)
inline constexpr uint32_t kSetParams = 0x820E08B0u;      // ModelParts::SetParams (r3 record, r4 60-byte block)
inline constexpr uint32_t kDrawPoolObject = 0x820E0908u; // ModelParts::DrawPoolObject (r3 record, r4.. draw)
// Construction, destruction, update and draw dispatch.
inline constexpr uint32_t kConstruct = 0x820E2F18u;      // ModelParts::ModelParts (r3 record, r4 list) -> record
inline constexpr uint32_t kConstructBlock = 0x820E2A10u; // ModelParts::ConstructBlock (r3 B) -> B
inline constexpr uint32_t kDestruct = 0x820E2E10u;       // ModelParts::Destruct (r3 record)
inline constexpr uint32_t kDelete = 0x820E2F78u;         // ModelParts::Delete (r3 record, r4 flags) -> record
inline constexpr uint32_t kDestructBlock = 0x820E2C10u;  // ModelParts::DestructBlock (r3 B)
inline constexpr uint32_t kUpdate = 0x820E2E68u;         // ModelParts::Update (r3 record) -> 1 / readiness
inline constexpr uint32_t kDraw = 0x820E2EE8u;           // ModelParts::Draw (r3 record, r4 draw block)
inline constexpr uint32_t kEmpty = 0x820E2F14u;          // an empty function, reached only by address
// The car model's named points.
inline constexpr uint32_t kModelHasPoint = 0x820D9DB0u;       // Model::HasPoint (r3 car model, r4 point) -> 0/1
inline constexpr uint32_t kModelPointPosition = 0x820DA988u;  // Model::PointPosition (r3 out, r4 car model, r5 point) -> out
// The rebuild.
inline constexpr uint32_t kRebuild = 0x820E05E0u;        // ModelParts::Rebuild (r3 record)
inline constexpr uint32_t kInitParts = 0x820E00F0u;      // ModelParts::InitParts (r3 B)
inline constexpr uint32_t kBindParts = 0x820E0258u;      // ModelParts::BindParts (r3 B, r4 slot models)
inline constexpr uint32_t kLinkSlotModels = 0x820DF250u; // ModelParts::LinkSlotModels (r3 record)
inline constexpr uint32_t kConstructSlot1Part = 0x820DF410u;
inline constexpr uint32_t kConstructSlot3Part = 0x820DF570u;
inline constexpr uint32_t kConstructSlot8Part = 0x820DF668u;
inline constexpr uint32_t kConstructSlot9Part = 0x820DF6B0u;
inline constexpr uint32_t kConstructRaceSlot8Part = 0x820DF6F8u;
inline constexpr uint32_t kConstructSlot6Set = 0x820DF5B8u;
inline constexpr uint32_t kConstructSlot7Set = 0x820DF610u;
inline constexpr uint32_t kConstructSlot10Set = 0x820E1388u;
inline constexpr uint32_t kConstructSlot15Set = 0x820E0010u;
inline constexpr uint32_t kInitSlot10Set = 0x820DF740u;
inline constexpr uint32_t kBindSlot10Set = 0x820DF7F0u;
inline constexpr uint32_t kBindSlot15Set = 0x820E0080u;
// The initialisers (r3 set) and the showroom routines (r3 B).
inline constexpr uint32_t kInitSlot0Set = 0x820DE0E0u;
inline constexpr uint32_t kInitSlot2Set = 0x820DE2C8u;
inline constexpr uint32_t kInitSlot4Set = 0x820DE498u;
inline constexpr uint32_t kInitSlot5Set = 0x820DE548u;
inline constexpr uint32_t kInitSlot6Set = 0x820DE600u;
inline constexpr uint32_t kInitSlot7Set = 0x820DE7E8u;
inline constexpr uint32_t kInitRaceSlot6Set = 0x820DE9D0u;
inline constexpr uint32_t kInitSlot11Set = 0x820DEBF0u;
inline constexpr uint32_t kInitSlot12Set = 0x820DECD0u;
inline constexpr uint32_t kInitSlot13Set = 0x820DEE88u;
inline constexpr uint32_t kInitSlot14Set = 0x820DF020u;
inline constexpr uint32_t kInitSlot15Set = 0x820DF0C0u;
inline constexpr uint32_t kInitSlot16Set = 0x820DF128u;
inline constexpr uint32_t kShowExtraParts = 0x820DF180u;
inline constexpr uint32_t kHideExtraParts = 0x820DF190u;
inline constexpr uint32_t kSlot10Value = 0x820DF1A0u;    // -> f1 (double)
// The binders (r3 set, r4 model).
inline constexpr uint32_t kBindSlot0Set = 0x820DE140u;
inline constexpr uint32_t kBindSlot2Set = 0x820DE328u;
inline constexpr uint32_t kBindSlot4Set = 0x820DE4E8u;
inline constexpr uint32_t kBindSlot5Set = 0x820DE5B0u;
inline constexpr uint32_t kBindSlot6Set = 0x820DE668u;
inline constexpr uint32_t kBindSlot7Set = 0x820DE878u;
inline constexpr uint32_t kBindRaceSlot6Set = 0x820DEA20u;
inline constexpr uint32_t kBindSlot11Set = 0x820DEC58u;
inline constexpr uint32_t kBindSlot12Set = 0x820DED20u;
inline constexpr uint32_t kBindSlot13Set = 0x820DEED8u;
// Other areas' functions these call.
inline constexpr uint32_t kObjectReady = 0x820D7258u;      // the model set's readiness (r3 object) -> 0/non-zero
inline constexpr uint32_t kObjectSlotModel = 0x820D6E10u;  // the model set's slot model (r3 object, r4 slot, r5, r6)
inline constexpr uint32_t kObjectAfterBind = 0x820D6EB8u;  // (r3 object)
inline constexpr uint32_t kObjectDraw = 0x820D7388u;       // the model set's draw (r3 object, r4.. as passed)
inline constexpr uint32_t kSkeletonHookIfSet = 0x820D4588u;  // ModelDraw::SkeletonHookIfSet (r3 body object)
inline constexpr uint32_t kDrawMode0 = 0x820E2448u;        // ModelParts::DrawMode0 (r3 B, r4 draw block)
inline constexpr uint32_t kDrawMode1 = 0x820E2760u;        // ModelParts::DrawMode1 (r3 B, r4 draw block)
inline constexpr uint32_t kInitBlock60 = 0x820D3558u;      // ModelDraw::InitBlock60 (r3 block)
inline constexpr uint32_t kSetEntryValueAndWord = ::mesh_entry::fn::kSetEntryValueAndWord;
inline constexpr uint32_t kPartConstruct = ::model_part::fn::kConstruct;
inline constexpr uint32_t kPartReset = ::model_part::fn::kReset;
inline constexpr uint32_t kPartSetName = ::model_part::fn::kSetName;
inline constexpr uint32_t kPartSetName2 = ::model_part::fn::kSetName2;
inline constexpr uint32_t kBindToNode = ::model_part::fn::kBindToNode;
inline constexpr uint32_t kBindToNodeWithMatrix = ::model_part::fn::kBindToNodeWithMatrix;
inline constexpr uint32_t kMatrixCopy = ::model_draw_callees::kMatrixCopy;
inline constexpr uint32_t kListNode = car_model_fn::kListNode;
inline constexpr uint32_t kListNodeDestruct = car_model_fn::kListNodeDestruct;
inline constexpr uint32_t kClaimA = car_model_fn::kClaimA;
inline constexpr uint32_t kGetA = car_model_fn::kGetA;
inline constexpr uint32_t kCallClaimedA = car_model_fn::kCallClaimedA;
inline constexpr uint32_t kCallA = car_model_fn::kCallA;
inline constexpr uint32_t kMemset = car_model_fn::kMemset;
inline constexpr uint32_t kMemcpy = car_model_fn::kMemcpy;
inline constexpr uint32_t kFree = car_model_fn::kFree;
inline constexpr uint32_t kEmptyDestructor = 0x82106540u;  // EmptyDestructor (r3 part)
}  // namespace model_parts_fn

// ---------------------------------------------------------------------------
// Engineers' blocks.

// The single-part draws repeated in the scene's second view: each call's
// return address. The engine state words they switch (model::kEngineState0
// saved to scene +5152, kEngineState1 to +5148) are records/model.h's.
namespace model_parts_twice {
struct Sites {
    uint32_t first_draw;   // ModelPart::Draw with the pass's view
    uint32_t copy_pass;    // memcpy of the second pass's matrix into L
    uint32_t multiply;     // Matrix::Multiply(T, scene + 5184, L)
    uint32_t copy;         // Matrix::Copy(L, T)
    uint32_t second_draw;  // ModelPart::Draw with L, the reduced draw
};
inline constexpr uint32_t kDrawPartTwiceWithMatrix = 0x820E1138u;  // (r3 part, r4 ignored, r5 pass, r6 world)
inline constexpr uint32_t kDrawPartTwice = 0x820E1260u;            // (r3 part, r4 CarDrawBlock, r5 pass)
inline constexpr uint32_t kModelPartDraw = model_part::fn::kDraw;
inline constexpr Sites kWithMatrixSites = {0x820E1180u, 0x820E11D4u, 0x820E11FCu, 0x820E1208u, 0x820E1238u};
inline constexpr Sites kDrawBlockSites = {0x820E12A8u, 0x820E12FCu, 0x820E1324u, 0x820E1330u, 0x820E1360u};
static_assert(kWithMatrixSites.second_draw < kDrawPartTwice);
static_assert(kDrawBlockSites.second_draw < 0x820E1388u);  // ModelParts::ConstructSlot10Set follows
}  // namespace model_parts_twice
// ---------------------------------------------------------------------------
// The set draws: the routines' addresses, the draw block's words they read,
// the parameter words that index parts and the callees.
namespace model_parts_draws {
inline constexpr uint32_t kDrawSlot0Set = 0x820DE1C8u;          // (r3 set, r4 P, r5 pass, r6 selector)
inline constexpr uint32_t kDrawSlot2Set = 0x820DE3C0u;          // (r3 set, r4 P, r5 pass)
inline constexpr uint32_t kDrawSlot67PartsA = 0x820DE760u;
inline constexpr uint32_t kDrawSlot67PartsB = 0x820DE948u;
inline constexpr uint32_t kDrawSlot6Selected = 0x820DE6E0u;
inline constexpr uint32_t kDrawSlot7Selected = 0x820DE8C8u;
inline constexpr uint32_t kDrawRaceSlot6Selected = 0x820DEA88u;
inline constexpr uint32_t kDrawRaceSlot6Set = 0x820DEAF0u;
inline constexpr uint32_t kDrawSlot12PartsA = 0x820DED88u;
inline constexpr uint32_t kDrawSlot12PartsB = 0x820DEDD8u;      // (r3 set, r4 P, r5 pass, r6 selector)
inline constexpr uint32_t kDrawSlot13PartsA = 0x820DEF38u;
inline constexpr uint32_t kDrawSlot13PartsB = 0x820DEFA8u;
inline constexpr uint32_t kDrawSlot14Set = 0x820DF070u;
// Callees.
inline constexpr uint32_t kPartDraw = model_part::fn::kDraw;  // here with r6 = r7 = 0
inline constexpr uint32_t kSetKind1002Value = mesh_entry::fn::kSetKind1002Value;
// The draw block's values (CarDrawBlock offsets).
inline constexpr uint32_t kL1 = car_draw_block::kSceneScale;  // 628
inline constexpr uint32_t kL2 = car_draw_block::kFloat632;    // 632
inline constexpr uint32_t kL3 = car_draw_block::kFloat636;    // 636
// Words of the parameter record (the record's +108) that index parts.
inline constexpr uint32_t kParamIndexK = 12;
inline constexpr uint32_t kParamIndexIJ = 28;
// The return addresses of the calls: the routine's address plus the step's
// site, one per step in the routine's order.
inline constexpr uint32_t kFirstSite = 0x10;
inline constexpr uint32_t kSiteStride = 0x10;
inline constexpr uint32_t Site(uint32_t routine, uint32_t step) { return routine + kFirstSite + kSiteStride * step; }
}  // namespace model_parts_draws
// ---------------------------------------------------------------------------
// The slot-0 and slot-2 sets' extra draws: each draws a fixed part, then its
// entry part with a resource entry put into the model of the set's entry
// part for that draw: the set's own entry, or entry 0 of the scene's package
// in race modes 7 and 8, while a leaderboard request exists, with the set's
// switch off or the entry part unbound (then nothing more is drawn). Offsets
// are from the set.
namespace model_parts_extras {
inline constexpr uint32_t kDrawSlot0Extras = 0x820DF308u;  // (r3 slot-0 set, r4 CarDrawBlock, r5 pass)
inline constexpr uint32_t kDrawSlot2Extras = 0x820DF458u;  // (r3 slot-2 set, r4 CarDrawBlock, r5 pass)
inline constexpr uint32_t kResourceAt = 0x82597118u;       // ResourcePackage::ResourceAt (r3 holder, r4 index)
inline constexpr uint32_t kPartDraw = model_part::fn::kDraw;  // here with r6 = r7 = 0
// Words of the entry part's model.
inline constexpr uint32_t kModelDrawing = 432;                          // u32 1 during the entry draw, 0 after
inline constexpr uint32_t kModelEntry = model_parts_model::kLinkWord;  // u32 the resource entry to use (456)
// The race modes that take the scene's entry.
inline constexpr uint32_t kSceneEntryModes[] = {7, 8};
// The choice k of the slot-0 entry part: this word of the address at set
// +2648 (the body pool-A object + 32), i.e. the object's word +3716.
inline constexpr uint32_t kChoice = model_parts_body_object::kWord3716 - model_parts_body_object::kObject32;
static_assert(kChoice == 3684);

struct Sites {
    uint32_t first_draw;   // ModelPart::Draw of the fixed part
    uint32_t resource_at;  // ResourceAt(scene + 4648, 0)
    uint32_t entry_draw;   // ModelPart::Draw of the entry part
};
struct Member {
    uint32_t address;
    uint32_t fixed_part;     // the part drawn first
    uint32_t switch_word;    // non-zero: the own entry may be used
    uint32_t own_entry;      // the set's own entry (the body pool-A object's word)
    uint32_t entry_part;     // the part whose model takes the entry
    uint32_t choice_object;  // the word holding the address whose kChoice is k; 0: the entry part is drawn
    uint32_t entry_index;    // the entry part's index in its set: k chooses part entry_index + k
    uint32_t set_parts;      // the set's part count: a chosen part at or past it is outside
    Sites sites;
};
namespace s = model_parts_sets;
inline constexpr Member kSlot0 = {kDrawSlot0Extras, 7 * s::kPart, s::kSlot0Switch, s::kSlot0Link,
                                  s::kSlot0LinkPart * s::kPart, s::kSlot0Object32,
                                  s::kSlot0LinkPart, s::kSlot0Parts,
                                  {0x820DF33Cu, 0x820DF3A8u, 0x820DF3E4u}};
inline constexpr Member kSlot2 = {kDrawSlot2Extras, 5 * s::kPart, s::kSlot2Switch, s::kSlot2Link,
                                  s::kSlot2LinkPart * s::kPart, 0, s::kSlot2LinkPart, s::kSlot2Parts,
                                  {0x820DF48Cu, 0x820DF4F8u, 0x820DF52Cu}};
static_assert(kSlot0.fixed_part == 1680 && kSlot0.entry_part == 1920 && kSlot0.set_parts == 11);
static_assert(kSlot2.fixed_part == 1200 && kSlot2.entry_part == 1440);
static_assert(kSlot0.sites.entry_draw < model_parts_fn::kConstructSlot1Part);  // the next function
static_assert(kSlot2.sites.entry_draw < model_parts_fn::kConstructSlot3Part);
}  // namespace model_parts_extras
// The parts turned about a pivot part by one angle: the slot-5 set's part 1
// about part 0 (X, the draw block's +640 clamped) and the slot-10 set's
// part 12 about part 0 (X by the negated hinge angle, kept in the set's
// +3120); the words they read and each call's return address.
namespace model_parts_turned {
inline constexpr uint32_t kDrawSlot5Set = 0x820E0998u;      // (r3 set, r4 CarDrawBlock, r5 pass)
inline constexpr uint32_t kDrawSlot5SetEnd = 0x820E0B40u;   // ModelParts::DrawSlot6Set follows
inline constexpr uint32_t kDrawSlot10Hinged = 0x820E13E0u;  // (r3 set, r4 CarDrawBlock, r5 pass)
inline constexpr uint32_t kDrawSlot10HingedEnd = 0x820E1690u;
// The pivot part (part 0 of both sets) and the parts drawn.
inline constexpr uint32_t kPivot = 0;
inline constexpr uint32_t kSlot5Turned = model_part::kSize;          // part 1
inline constexpr uint32_t kSlot10Turned = 12 * model_part::kSize;    // part 12 (+2880)
inline constexpr uint32_t kSlot10Pose = model_parts_sets::kSlot10Matrix;  // +3120: the pose, read by later draws
inline constexpr uint32_t kSlot10Limit = model_parts_sets::kSlot10Value;  // +3184: the hinge's limit
// The draw block's words.
inline constexpr uint32_t kSlot5Angle = car_draw_block::kFloat640;     // f32
inline constexpr uint32_t kHingeGiven = car_draw_block::kWord688;      // u32: non-zero when +692 holds the angle
inline constexpr uint32_t kHingeAngle = car_draw_block::kFloat692;     // f32
inline constexpr uint64_t kHingeAtLowerBound = 0x41;  // flag bits: with no angle given, the lower bound
// The title's words: the bounds (the lower one is also the hinge's).
inline constexpr uint32_t kLowerBound = model_parts_k::kZero;  // 0x82000A34
inline constexpr uint32_t kUpperBound = model_parts_k::kAngleUpperBound;  // the slot-5 angle's
// Callees.
inline constexpr uint32_t kRotateX = 0x820A65F0u;  // Matrix::RotateX (r3 out, r4 in, r5 angle address)
inline constexpr uint32_t kMultiply = ::model_draw_callees::kMatrixMultiply;
inline constexpr uint32_t kCopy = ::model_draw_callees::kMatrixCopy;
inline constexpr uint32_t kMemcpy = ::model_draw_callees::kMemcpy;
inline constexpr uint32_t kPartDraw = model_part::fn::kDraw;

// The pose both share: the pivot's rest and base copied into P and Q, then
// T1 = Q x R and T2 = T1 x P.
struct PoseSites {
    uint32_t rotate;           // Matrix::RotateX(R, R, angle)
    uint32_t copy_rest;        // memcpy(P, pivot + 16, 64)
    uint32_t copy_base;        // memcpy(Q, pivot + 80, 64)
    uint32_t multiply_turned;  // Matrix::Multiply(T1, Q, R)
    uint32_t multiply_posed;   // Matrix::Multiply(T2, T1, P)
};
struct Slot5Sites {
    uint32_t unturned_draw;    // scene mode not 0: ModelPart::Draw with the car's world
    PoseSites pose;
    uint32_t copy_posed;       // Matrix::Copy(R, T2)
    uint32_t multiply_world;   // Matrix::Multiply(T3, R, world)
    uint32_t copy_world;       // Matrix::Copy(R, T3)
    uint32_t draw;             // ModelPart::Draw(part 1, view, R)
};
struct Slot10Sites {
    PoseSites pose;
    uint32_t copy_posed;       // Matrix::Copy(set + 3120, T)
    uint32_t multiply_world;   // Matrix::Multiply(U, set + 3120, world)
    uint32_t copy_world;       // Matrix::Copy(set + 3120, U)
    uint32_t draw;             // ModelPart::Draw(part 12, view, set + 3120)
};
inline constexpr Slot5Sites kSlot5Sites = {
    0x820E09E4u, {0x820E0A5Cu, 0x820E0A6Cu, 0x820E0A7Cu, 0x820E0AA4u, 0x820E0AC0u},
    0x820E0ACCu, 0x820E0AF4u, 0x820E0B00u, 0x820E0B1Cu};
inline constexpr Slot10Sites kSlot10Sites = {
    {0x820E14B8u, 0x820E14C8u, 0x820E14D8u, 0x820E1500u, 0x820E151Cu},
    0x820E1528u, 0x820E1550u, 0x820E155Cu, 0x820E1578u};
static_assert(kDrawSlot5Set < kSlot5Sites.unturned_draw && kSlot5Sites.draw < kDrawSlot5SetEnd);
static_assert(kDrawSlot10Hinged < kSlot10Sites.pose.rotate && kSlot10Sites.draw < kDrawSlot10HingedEnd);
static_assert(kSlot10Turned + model_part::kSize == kSlot10Pose);
static_assert(kSlot5Turned + model_part::kSize == model_parts_sets::kSlot5Parts * model_part::kSize);
}  // namespace model_parts_turned
// The mode-0 slot-6 and slot-7 sets posed by two angles of the draw block:
// the angles each routine reads, the words it reads of the set and the body's
// pool-A object, the bounds, and each call's return address.
namespace model_parts_posed {
inline constexpr uint32_t kDrawSlot6Set = 0x820E0B40u;  // (r3 slot-6 set, r4 CarDrawBlock, r5 pass)
inline constexpr uint32_t kDrawSlot7Set = 0x820E0E38u;  // (r3 slot-7 set, r4 CarDrawBlock, r5 pass)
inline constexpr uint32_t kRoutineEnd = model_parts_twice::kDrawPartTwiceWithMatrix;  // follows the slot-7 draw
// The angles a and b, f32 of the draw block.
inline constexpr uint32_t kSlot6AngleA = car_draw_block::kEightFloats + 4;   // 660
inline constexpr uint32_t kSlot6AngleB = car_draw_block::kEightFloats + 8;   // 664
inline constexpr uint32_t kSlot7AngleA = car_draw_block::kEightFloats + 20;  // 676
inline constexpr uint32_t kSlot7AngleB = car_draw_block::kEightFloats + 24;  // 680
static_assert(kSlot6AngleA == 660 && kSlot6AngleB == 664 && kSlot7AngleA == 676 && kSlot7AngleB == 680);
// The pivot choice: the word at (set word +6080) + 3688, the body's pool-A
// object word +3720; 0 turns about part 0, any other value about part 1.
inline constexpr uint32_t kPivotChoice = 3688;
static_assert(model_parts_body_object::kObject32 + kPivotChoice == 3720);
// The parts drawn with the pose: part 11; part 13 when the pivot choice is
// non-zero, else part 12; part 14 + k, k = P3 (parameter word +12), while
// k <= 10 and the part lies in the set.
inline constexpr uint32_t kFirstDrawn = 11;
inline constexpr uint32_t kPivot0Drawn = 12;
inline constexpr uint32_t kPivot1Drawn = 13;
inline constexpr uint32_t kIndexedFirst = 14;
inline constexpr uint32_t kParamIndexK = 12;
inline constexpr int32_t kLastK = 10;
static_assert(kIndexedFirst + kLastK == model_parts_sets::kSlot67Parts - 1);
// The bounds of both angles (f32).
inline constexpr uint32_t kLowerBound = model_parts_k::kZero;  // 0x82000A34
inline constexpr uint32_t kUpperBound = model_parts_k::kAngleUpperBound;
struct Sites {
    uint32_t rotate_y_pivot0;  // Matrix::RotateY(R, R, &a), pivot part 0
    uint32_t rotate_x_pivot1;  // Matrix::RotateX(R, R, &-b), pivot part 1
    uint32_t rotate_y_pivot1;  // Matrix::RotateY(R, R, &a), pivot part 1
    uint32_t copy_rest;        // memcpy(P, pivot + 16, 64)
    uint32_t copy_base;        // memcpy(Q, pivot + 80, 64)
    uint32_t multiply_turn;    // Matrix::Multiply(T1, Q, R)
    uint32_t multiply_rest;    // Matrix::Multiply(T, T1, P)
    uint32_t copy_pose;        // Matrix::Copy(set + 6016, T)
    uint32_t multiply_world;   // Matrix::Multiply(U, set + 6016, D + 16)
    uint32_t copy_world;       // Matrix::Copy(set + 6016, U)
    uint32_t draw_first;       // ModelPart::Draw of part 11
    uint32_t draw_pivot;       // ModelPart::Draw of part 12 or 13
    uint32_t draw_indexed;     // ModelPart::Draw of part 14 + k
};
constexpr Sites SitesOf(uint32_t routine) {
    return {routine + 0x0F0u, routine + 0x140u, routine + 0x150u, routine + 0x170u, routine + 0x184u,
            routine + 0x1B4u, routine + 0x1E4u, routine + 0x1F4u, routine + 0x224u, routine + 0x234u,
            routine + 0x25Cu, routine + 0x29Cu, routine + 0x2D4u};
}
inline constexpr Sites kSlot6Sites = SitesOf(kDrawSlot6Set);
inline constexpr Sites kSlot7Sites = SitesOf(kDrawSlot7Set);
static_assert(kSlot6Sites.draw_indexed < kDrawSlot7Set && kSlot7Sites.draw_indexed < kRoutineEnd);
}  // namespace model_parts_posed
// The two draw sequences of the block: the words they test and each call's
// return address. The set draws they call are named by their own blocks
// (r3 set, r4 draw block, r5 pass; the slot-10 set draw also r6 the car's
// kind, the first word of the body's pool-A object data: the word at the
// address held at record +37252 (B +37076), and r7 the parameter word +32).
namespace model_parts_sequences {
inline constexpr uint32_t kDrawMode0 = model_parts_fn::kDrawMode0;  // (r3 B, r4 draw block): the front end
inline constexpr uint32_t kDrawMode1 = model_parts_fn::kDrawMode1;  // (r3 B, r4 draw block): the race
inline constexpr uint32_t kDrawMode0End = kDrawMode1;
inline constexpr uint32_t kDrawMode1End = model_parts_fn::kConstructBlock;  // 0x820E2A10 follows
// The words the sequences read.
inline constexpr uint32_t kExtrasOff = car_draw_block::kWord728;  // non-zero: no slot-6/7 extra parts (mode 0)
inline constexpr uint32_t kFlagByte = car_draw_block::kFlagByte;  // D +7
inline constexpr uint32_t kSlot4PartsBit = 0x08;                  // in it: draw slot-4 parts 1 and 2
inline constexpr uint32_t kParamSelector = 56;   // parameter word: r6 of the slot-0 and slot-12 draws
inline constexpr uint32_t kParamColumn = 32;     // parameter word: r7 of the slot-10 draw
inline constexpr uint32_t kKindWord = model_parts_sets::kObject32;  // B word: body pool-A object + 32, the car's kind's address
inline constexpr uint32_t kMode0Pass = camera_pass::kPasses;        // the first camera pass
// The copies of the slot-6 and slot-7 sets' matrices (mode 0).
inline constexpr uint32_t kSlot6Matrix = model_parts_sets::kSlot6 + model_parts_sets::kSlot67Matrix;  // 12048
inline constexpr uint32_t kSlot7Matrix = model_parts_sets::kSlot7 + model_parts_sets::kSlot67Matrix;  // 18144
// The calls of a sequence, counted in its table's order (a set draw made
// twice counts twice, a copy and its draw count one each, skipped calls
// count too), return to the function's address plus Site(call).
inline constexpr uint32_t kMode0Calls = 33;
inline constexpr uint32_t kMode1Calls = 25;
inline constexpr uint32_t Site(uint32_t sequence, uint32_t call) { return sequence + 0x10 + 0x10 * call; }
static_assert(Site(kDrawMode0, kMode0Calls - 1) < kDrawMode0End);
static_assert(Site(kDrawMode1, kMode1Calls - 1) < kDrawMode1End);
static_assert(kSlot6Matrix == 12048 && kSlot7Matrix == 18144);
static_assert(kKindWord == 37076 && model_parts_sets::kParamsAddress == 37080);
}  // namespace model_parts_sequences
