// The pool-A objects: the head every kind shares, the table of the seven
// kinds (sizes, class tables, parameter blocks, set-up handlers), the
// families of archive resource ids chosen by the car's model number, and the
// title data the kinds read (strings, the model-name table, the texture
// geometry). All records big-endian; offsets decimal from the object's first
// byte.
//
// The blocks after "Engineers' blocks" below are kept by the engineers who
// build each kind; add a kind's own words in its block.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "guest/byte_order.h"
#include "records/model_config.h"
#include "records/race_car_config.h"
#include "records/scene.h"

namespace pool_a {

// ---------------------------------------------------------------------------
// The head of every pool-A object: the engine's list node, then state and
// index (scene_core::pool_object), then the kind-0 object of the same car
// (kinds 1 to 5) and the kind's parameter block.
namespace head {
inline constexpr uint32_t kClassTable = scene_core::pool_object::kClassTable;  // 0
inline constexpr uint32_t kOwner = scene_core::pool_object::kOwner;            // 4: the kind's list
inline constexpr uint32_t kNext = scene_core::pool_object::kNext;              // 8
inline constexpr uint32_t kPrevious = scene_core::pool_object::kPrevious;      // 12
inline constexpr uint32_t kState = scene_core::pool_object::kState;            // 16
inline constexpr uint32_t kIndex = scene_core::pool_object::kIndex;            // 20: -1 from the constructor
inline constexpr uint32_t kKindZero = 24;  // u32 kinds 1 to 5: the car's kind-0 object (0 after construction)
inline constexpr uint32_t kParamsShort = 28;  // kinds 1 to 5
inline constexpr uint32_t kParamsLong = 32;   // kinds 0 and 6: a ModelParams
inline constexpr uint32_t kFree = 0, kClaimed = 3;
inline constexpr int32_t kNoIndex = -1;
inline constexpr uint32_t kBaseClassTable = 0x82004F90u;  // the common base's; one slot, its destructor
}  // namespace head

// ---------------------------------------------------------------------------
// The table of kinds.
namespace kinds {
inline constexpr uint32_t kCount = scene_core::pool_a::kKinds;  // 7
inline constexpr auto kObjectSize = scene_core::pool_a::kObjectSize;
inline constexpr auto kConstructor = scene_core::pool_a::kConstructor;
inline constexpr std::array<uint32_t, kCount> kClassTable{0x82004F94u, 0x82005094u, 0x82005020u, 0x8200509Cu,
                                                          0x82005064u, 0x82005100u, 0x820050B4u};
inline constexpr std::array<uint32_t, kCount> kParamsAt{head::kParamsLong,  head::kParamsShort, head::kParamsShort,
                                                        head::kParamsShort, head::kParamsShort, head::kParamsShort,
                                                        head::kParamsLong};
inline constexpr std::array<uint32_t, kCount> kParamsSize{
    model_params::kSize, block60::kSize, record24::kSize, block120::kSize,
    block52::kSize,      block156::kSize, model_params::kSize};
inline constexpr std::array<uint32_t, kCount> kSetUp{0x820D5EC8u, 0x820D7510u, 0x820D67E8u, 0x820D79B0u,
                                                     0x820D6B48u, 0x820D9110u, 0x820D8A08u};
// Slot 0 of each kind's class table, its deleting destructor, as far as the
// kinds built so far name it; 0 for the kinds still to come.
inline constexpr std::array<uint32_t, kCount> kDeletingDestructor{0x820D5988u, 0x820D74C0u, 0,          0x820D7960u,
                                                                  0x820D6BC0u, 0,           0};
static_assert(kParamsSize[0] == 3696 && kParamsSize[1] == 60 && kParamsSize[2] == 144 && kParamsSize[3] == 120 &&
              kParamsSize[4] == 52 && kParamsSize[5] == 156);
}  // namespace kinds

// ---------------------------------------------------------------------------
// Archive resource ids by model number n: a family is stride·n + base, and a
// member an offset from there. The front-end and race families meet exactly
// at n = 45, the race and 55-id families too: a model number outside 0..44
// reads another car's (or another family's) resources.
namespace ids {
struct Family {
    uint32_t base;
    uint32_t stride;
};
inline constexpr Family kFrontEnd{891, 226};  // mode word 0
inline constexpr Family kRace{11061, 197};    // mode word non-zero
inline constexpr Family kFiftyFive{19926, 55};
inline constexpr Family kPacked{22529, 1};    // kind 6

// Members (offsets from the family's first id).
inline constexpr uint32_t kBodyPackage = 0;       // kind 0: 891 / 11061; the 55-id family's package
inline constexpr uint32_t kBodySkeleton = 2;      // kind 0: 893 / 11063; the 55-id family's skeleton
inline constexpr uint32_t kFrontEndParts = 3;     // kind 1: 894 .. 1109 (216)
inline constexpr uint32_t kFrontEndKind3 = 219;   // 1110 .. 1115
inline constexpr uint32_t kFrontEndKind4 = 225;   // 1116
inline constexpr uint32_t kRaceParts = 3;         // kind 1: 11064 .. 11250
inline constexpr uint32_t kRaceKind3 = 190;       // 11251 .. 11256
inline constexpr uint32_t kRaceKind4 = 196;       // 11257
inline constexpr uint32_t kFiftyFiveKind3 = 49;   // 19975 .. 19980
inline constexpr uint32_t kKind3Models = 6;

// Layer textures (kind 0): index + 163 (entries 0..2), + 189 (3..5), + 383
// (group entries), or the index itself for a group entry of kind 9.
inline constexpr uint32_t kLayerFirst = 163, kLayerSecond = 189, kLayerGroup = 383;
inline constexpr uint32_t kLayerOwnIndexKind = 9;

constexpr uint32_t Id(Family family, uint32_t n, uint32_t member) { return family.stride * n + family.base + member; }
static_assert(Id(kFrontEnd, race_car_config::kModelSlots, 0) == kRace.base);
static_assert(Id(kRace, race_car_config::kModelSlots, 0) == kFiftyFive.base);
static_assert(Id(kFrontEnd, 0, kFrontEndKind4) == 1116 && Id(kRace, 0, kRaceKind4) == 11257);
static_assert(Id(kFiftyFive, 0, kFiftyFiveKind3) == 19975);
}  // namespace ids

// ---------------------------------------------------------------------------
// The model number: ModelParams +0 (the car configuration's, from save
// data). Every kind reaches it through Read, which answers a number only
// inside 0..44, the car colour table's 45 rows and the name table's entries;
// for any other the kind starts none of the requests the number chooses and
// formats no name, and its set-up writes one error line for the object.
namespace model_number {
inline constexpr uint32_t kSlots = race_car_config::kModelSlots;
constexpr bool InRange(uint32_t n) { return n < kSlots; }  // also refuses every negative s32
// n from the ModelParams at `params` (a guest address; the read wraps).
inline std::optional<uint32_t> Read(const uint8_t* base, uint32_t params) {
    const uint32_t n = guest::load_be<uint32_t>(base, static_cast<uint32_t>(params + model_params::kModelNumber));
    if (!InRange(n)) return std::nullopt;
    return n;
}
}  // namespace model_number

// ---------------------------------------------------------------------------
// Title data the kinds read.
namespace title {
inline constexpr uint32_t kModelNames = 0x826018C8u;  // u32 [45]: a string address per model number
inline constexpr uint32_t kVariantSuffix = 0x82004F98u;      // front end: the variant name's string
inline constexpr uint32_t kVariantFormat = 0x82004FA4u;      // (model name, suffix, v)
inline constexpr std::array<uint32_t, 7> kNodeNames{0x82004FACu, 0x82004FB4u, 0x82004FBCu, 0x82004FC4u,
                                                    0x82004FCCu, 0x82004FD4u, 0x82004FDCu};
inline constexpr uint32_t kTextureFormat = 0x82004FE8u;      // (model name, suffix)
inline constexpr uint32_t kTextureSuffix = 0x82004FF0u;      // front end
inline constexpr uint32_t kRaceVariantSuffix = 0x82004FFCu;  // race
inline constexpr uint32_t kRaceTextureSuffix = 0x82005008u;  // race
inline constexpr uint32_t kStringsEnd = 0x82005020u;         // kind 2's class table follows
// Kind 6's: its own name table (room for 32 entries before the colour pairs
// at 0x82601A00) and the two suffixes beside kind 6's class table.
inline constexpr uint32_t kPackedModelNames = 0x82601980u;
inline constexpr uint32_t kColourPairs = 0x82601A00u;  // the car colour pairs that follow
inline constexpr uint32_t kPackedNameSlots = (kColourPairs - kPackedModelNames) / 4;
inline constexpr uint32_t kPackedEntrySuffix = 0x820050ACu;  // the second named entry's
inline constexpr uint32_t kPackedSuffix = 0x820050B8u;
static_assert(kPackedNameSlots == 32 && kModelNames + 4 * race_car_config::kModelSlots <= kPackedModelNames);
static_assert(kPackedEntrySuffix + 8 == kinds::kClassTable[6] && kPackedSuffix == kinds::kClassTable[6] + 4);
inline constexpr uint32_t kNodeAngle = 0x82002A50u;          // f32: the named points' turn about Y
inline constexpr uint32_t kNodeScale = 0x82001FBCu;          // f32: the named points' scale
// The composed texture's geometry.
inline constexpr uint32_t kTextureWidth = 0x82602570u;
inline constexpr uint32_t kTextureHeight = 0x82602574u;
inline constexpr uint32_t kClearWidth = 0x82602578u;  // texels cleared per row
inline constexpr uint32_t kClearRows = 0x8260257Cu;   // rows cleared, the last ones
inline constexpr uint32_t kComposedFormat = 0x18280086u;
inline constexpr uint32_t kConvertedFormat = 0x1A200054u;
}  // namespace title

// ---------------------------------------------------------------------------
// What the kinds call.
namespace fn {
inline constexpr uint32_t kFormat = 0x825A93D0u;  // the title's formatted print (r3 buffer, r4 format, r5.. values)
inline constexpr uint32_t kMemcpy = 0x825A7410u;
inline constexpr uint32_t kCodeToIndex = 0x820D3CF8u;  // ModelDraw::CodeToIndex (r3 -, r4 number) -> value or -1
}  // namespace fn

// ===========================================================================
// Engineers' blocks.

// ---------------------------------------------------------------------------
// The set-ups of kinds 0, 3 and 4 (qel_recomp.980.cpp) and the formatted
// print (qel_recomp.981.cpp).
namespace set_up {
inline constexpr uint32_t kA0 = kinds::kSetUp[0];  // ScenePools::SetUpA0 (r3 object, r4 ModelParams)
inline constexpr uint32_t kA3 = kinds::kSetUp[3];  // ScenePools::SetUpA3 (r3 object, r4 120 bytes)
inline constexpr uint32_t kA4 = kinds::kSetUp[4];  // ScenePools::SetUpA4 (r3 object, r4 52 bytes)

// Kind 0's words the set-up reads and writes.
inline constexpr uint32_t kA0Params = head::kParamsLong;                         // 32
inline constexpr uint32_t kA0Code = kA0Params + model_params::kCodeB;           // 196: CodeToIndex's number
inline constexpr uint32_t kA0GroupIndex = kA0Params + model_params::kGroups;    // 592: the first kind-8 group entry
inline constexpr uint32_t kA0GroupKind = kA0GroupIndex + param_entry::kKind;    // 600
inline constexpr uint32_t kA0Header = 6684, kA0Data = 6688;                     // the composed texture's pair
inline constexpr uint32_t kA0PoolA = 7256;                                      // the ScenePoolsA record
inline constexpr uint32_t kA0CodeFloor = 18;  // numbers from here on take the code table's value
static_assert(model_params::kGroupKinds[0] == 8 && kA0GroupIndex == 592 && kA0GroupKind == 600);
// Kind 3's.
inline constexpr uint32_t kA3Params = head::kParamsShort;  // 28: 120 bytes
inline constexpr uint32_t kA3CourseSlot = 140, kA3CourseVariant = 144;
inline constexpr uint32_t kA3FiftyFive = 3088;  // non-zero: the 55-id family
inline constexpr uint32_t kA3PoolA = 3092;
inline constexpr uint32_t kA3SharedWord = 808;  // of each model mode 0 acquires: cleared
// Kind 4's.
inline constexpr uint32_t kA4Params = head::kParamsShort;  // 28: 52 bytes
inline constexpr uint32_t kA4Block = 80;
inline constexpr uint32_t kA4PoolA = 576;
// The mode word of the ScenePoolsA record.
inline constexpr uint32_t kMode = scene_core::pool_a::kMode;

// What they call.
inline constexpr uint32_t kRequestBodies = 0x820D59D8u;      // PoolA0::RequestBodies (r3 object)
inline constexpr uint32_t kRequestBodiesRace = 0x820D5AC0u;  // PoolA0::RequestBodiesRace (r3 object)
inline constexpr uint32_t kRequestLayers = 0x820D5B50u;      // PoolA0::RequestLayerTextures (r3 object)
inline constexpr uint32_t kCreateTexture = 0x820ECF08u;      // DynamicTexture::Create
inline constexpr uint32_t kCourseGet = 0x820F0E50u;          // CourseResources::Get () -> record
inline constexpr uint32_t kCourseAcquireSlot = 1;            // the course record's class slot: Acquire
inline constexpr uint32_t kRequestModels = 0x820D7730u;      // PoolA3::RequestModels (r3 object, r4 base, r5 u, r6 a)
inline constexpr uint32_t kA4OnLoaded = 0x820D69B8u;         // PoolA4::OnModelLoaded
inline constexpr uint32_t kLoadShared = scene_core::fn::kLoadBlockShared;

// RequestModels' (base, multiplier, addend) by family: the 55-id family's
// first model is 55n + 19926 + 49, the front end's 226n + 891 + 219, the
// race's 197n + 11061 + 190.
inline constexpr uint32_t kA3FiftyFiveArgs[3] = {ids::kFiftyFive.base, ids::kFiftyFive.stride, ids::kFiftyFiveKind3};
inline constexpr uint32_t kA3FrontEndArgs[3] = {ids::kFrontEnd.base, ids::kFrontEnd.stride, ids::kFrontEndKind3};
inline constexpr uint32_t kA3RaceArgs[3] = {ids::kRace.base, ids::kRace.stride, ids::kRaceKind3};

// The calls' return addresses, inside each set-up.
inline constexpr uint32_t kA0AfterCopy = kA0 + 0x28;          // memcpy
inline constexpr uint32_t kA0AfterCreate = kA0 + 0x4C;        // DynamicTexture::Create
inline constexpr uint32_t kA0AfterCode = kA0 + 0x70;          // ModelDraw::CodeToIndex
inline constexpr uint32_t kA0AfterBodies = kA0 + 0xA4;        // PoolA0::RequestBodies
inline constexpr uint32_t kA0AfterBodiesRace = kA0 + 0xB4;    // PoolA0::RequestBodiesRace
inline constexpr uint32_t kA0AfterLayers = kA0 + 0xC0;        // PoolA0::RequestLayerTextures
inline constexpr uint32_t kA3AfterGet = kA3 + 0x20;           // CourseResources::Get
inline constexpr uint32_t kA3AfterCopy = kA3 + 0x34;          // memcpy
inline constexpr uint32_t kA3AfterModels = kA3 + 0x70;        // PoolA3::RequestModels, mode 0
inline constexpr uint32_t kA3AfterAcquire[3] = {kA3 + 0x8C, kA3 + 0xAC, kA3 + 0xCC};  // mode 0, slots 0..2
inline constexpr uint32_t kA3AfterModelsRace = kA3 + 0x108;   // PoolA3::RequestModels, mode 1
inline constexpr uint32_t kA3AfterAcquireRace = kA3 + 0x128;  // the course slot, mode 1
inline constexpr uint32_t kA4AfterCopy = kA4 + 0x20;          // memcpy
inline constexpr uint32_t kA4AfterLoad = kA4 + 0x60;          // ModelDraw::LoadResourceBlockShared
static_assert(kA0AfterLayers < 0x820D63A0u);                  // before kind 2's constructor
static_assert(kA4AfterLoad < kinds::kDeletingDestructor[4]);  // before kind 4's deleting destructor
}  // namespace set_up

}  // namespace pool_a

// ---------------------------------------------------------------------------
// Kind 1, the car's part-model library (qel_recomp.1000.cpp, 1001.cpp): 216
// model slots, each a resource block and a game model; the front end loads
// all 216 of the car's family, the race the 17 its parameters choose.
namespace pool_a {
namespace kind1 {
inline constexpr uint32_t kSize = 106016;
inline constexpr uint32_t kClassTable = kinds::kClassTable[1];  // 0x82005094
inline constexpr uint32_t kParams = head::kParamsShort;         // 28: fifteen u32 p0 .. p14
inline constexpr uint32_t kParamWords = 15;
inline constexpr uint32_t kMembers = 96;      // ConstructModels' and DestroyModels' r3
inline constexpr uint32_t kBlocks = 96;       // 216 resource blocks of 24 bytes
inline constexpr uint32_t kModels = 5280;     // 216 game models of 464 bytes
inline constexpr uint32_t kVectors = 105520;  // 30 vectors of four f32
inline constexpr uint32_t kVectorCount = 30;
inline constexpr uint32_t kVectorSize = 16;
inline constexpr uint32_t kVectorW = 12;      // the fourth value: the title's f32 at 0x82000A30
inline constexpr uint32_t kPoolA = 106000;    // the ScenePoolsA record
inline constexpr uint32_t kSlots = 216;       // front end
inline constexpr uint32_t kChosenSlots = 17;  // race
inline constexpr uint32_t kRaceWalk = 187;    // models the iterators walk in any mode but 0
inline constexpr uint32_t kFrontEndParts = 16;  // parts 0 .. 15 have a front-end slot; part 16 none
inline constexpr uint32_t kVectorOne = 0x82000A30u;
constexpr uint32_t Block(uint32_t k) { return kBlocks + 24 * k; }
constexpr uint32_t Model(uint32_t k) { return kModels + 464 * k; }
constexpr uint32_t VectorW(uint32_t j) { return kVectors + kVectorSize * j + kVectorW; }
constexpr uint32_t Param(uint32_t i) { return kParams + 4 * i; }
static_assert(Block(kSlots) == kModels && Model(kSlots) + 16 == kVectors);  // 16 bytes between
static_assert(kVectors + kVectorSize * kVectorCount == kPoolA && kPoolA + 16 == kSize);
static_assert(kSize == kinds::kObjectSize[1] && Param(kParamWords) + 8 == kBlocks);  // +88 .. +95 unused
static_assert(kRaceWalk > kChosenSlots && kRaceWalk < kSlots);

// The parts the race family does not load (their slots stay idle).
constexpr bool RaceUnloaded(uint32_t part) { return part == 7 || part == 9 || part == 14; }

// The race's chosen parts: slot k's id is B + scale·p[scaled] + p[param] +
// add (B = 197n + 11061), a term absent when its index is kNone; slot 4 is
// not requested when p4 is 13, slots 7, 9 and 14 never.
namespace chosen {
inline constexpr uint32_t kNone = 0xFF;
struct Slot {
    uint32_t param;   // the parameter word added (kNone: none)
    uint32_t scaled;  // the parameter word added seven times (kNone: none)
    uint32_t add;
    bool requested;
};
inline constexpr uint32_t kScale = 7;
inline constexpr uint32_t kSkipPart4 = 13;  // p4 of 13: slot 4 has no model
inline constexpr std::array<Slot, kChosenSlots> kSlots{{
    {0, kNone, 3, true},       {1, 0, 16, true},           {2, kNone, 107, true},  {3, kNone, 120, true},
    {4, kNone, 133, true},     {5, kNone, 146, true},      {6, kNone, 154, true},  {kNone, kNone, 0, false},
    {7, kNone, 157, true},     {kNone, kNone, 0, false},   {8, kNone, 169, true},  {9, kNone, 173, true},
    {10, kNone, 178, true},    {kNone, kNone, 177, true},  {kNone, kNone, 0, false}, {12, kNone, 184, true},
    {kNone, kNone, 189, true},
}};
}  // namespace chosen

// The front end's part slots: slot = v + (s · perSelector) + offset, v not
// added for part 13 (slot 189 whatever the variant).
namespace part_slot {
struct Rule {
    uint32_t per_selector;
    uint32_t offset;
    bool adds_variant;
};
inline constexpr std::array<Rule, kFrontEndParts> kRules{{
    {0, 0, true},   {7, 13, true},  {0, 104, true}, {0, 117, true}, {0, 130, true},  {0, 143, true},
    {0, 151, true}, {0, 154, true}, {4, 157, true}, {4, 169, true}, {0, 181, true},  {0, 185, true},
    {0, 190, true}, {0, 189, false}, {0, 196, true}, {0, 211, true},
}};
inline constexpr uint32_t kNoSlot = 0xFFFFFFFFu;  // a part outside 0..15
}  // namespace part_slot

// The slot whose model PartModel may answer: inside 0..215 in the front end
// and 0..16 in the race; any other slot has none. Every reader of a slot's
// block or model takes the slot through this.
constexpr bool SlotInRange(uint32_t mode, uint32_t slot) { return slot < (mode == 0 ? kSlots : kChosenSlots); }

namespace fn {
inline constexpr uint32_t kConstruct = 0x820D7428u;         // PoolA1::PoolA1 (r3 object, r4 list) -> object
inline constexpr uint32_t kDeletingDestructor = 0x820D74C0u;  // (r3 object, r4 flags) -> object
inline constexpr uint32_t kDestruct = 0x820D7038u;          // PoolA1::~PoolA1 (r3 object)
inline constexpr uint32_t kConstructModels = 0x820D6F88u;   // (r3 object + 96)
inline constexpr uint32_t kDestroyModels = 0x820D6FE8u;     // (r3 object + 96)
inline constexpr uint32_t kSetUp = kinds::kSetUp[1];        // ScenePools::SetUpA1 (r3 object, r4 60 bytes)
inline constexpr uint32_t kRequestAll = 0x820D7090u;        // (r3 object)
inline constexpr uint32_t kRequestChosen = 0x820D70F0u;     // (r3 object)
inline constexpr uint32_t kOnModelLoaded = 0x820D6C10u;     // (r3 handle, r4 data, r6 object)
inline constexpr uint32_t kOnChosenLoaded = 0x820D6C88u;    // (r3 handle, r4 data, r6 object)
inline constexpr uint32_t kRelease = 0x820D6D00u;           // (r3 object)
inline constexpr uint32_t kPartSlot = 0x820D6D48u;          // (r4 part, r5 variant, r6 selector) -> slot
inline constexpr uint32_t kPartModel = 0x820D6E10u;         // (r3 object, r4 part, r5 variant, r6 selector) -> model
inline constexpr uint32_t kWalkModels = 0x820D6EB8u;        // (r3 object)
inline constexpr uint32_t kApplyColourTable = 0x820D6F20u;  // (r3 object)
inline constexpr uint32_t kAllLoaded = 0x820D7258u;         // (r3 object) -> 1/0
inline constexpr uint32_t kBindTextures = 0x820D72D8u;      // (r3 object), a draw step
inline constexpr uint32_t kPaintModels = 0x820D7388u;       // (r3 object, r4..r9 three triples)
// What they call.
inline constexpr uint32_t kListNode = 0x82594050u;
inline constexpr uint32_t kListNodeDestruct = 0x825940B0u;
inline constexpr uint32_t kInitBlock60 = 0x820D3558u;
inline constexpr uint32_t kModelLoad = 0x82596920u;
inline constexpr uint32_t kModelUnload = 0x82594970u;
inline constexpr uint32_t kWalkEntries = 0x820D2270u;
inline constexpr uint32_t kApplyTable = 0x820D2EA8u;
inline constexpr uint32_t kPaintEntries = 0x820D0EA8u;
}  // namespace fn

// The kind-0 object's words BindTextures hands every model.
inline constexpr uint32_t kKind0Packages = 4048;  // its first PtrVector: the models' texture source
inline constexpr uint32_t kKind0Texture = 6684;   // the first dynamic texture's header
inline constexpr uint32_t kKind0Texture2 = 6692;  // the second's
inline constexpr uint32_t kTextureSource = 48;    // the game model's word

// The calls' return addresses, inside each function.
namespace sites {
inline constexpr uint32_t kLoadedLoad = fn::kOnModelLoaded + 0x4C;        // Model::Load
inline constexpr uint32_t kLoadedRelease = fn::kOnModelLoaded + 0x54;     // ModelDraw::ReleaseBlock
inline constexpr uint32_t kChosenLoad = fn::kOnChosenLoaded + 0x4C;       // Model::Load
inline constexpr uint32_t kChosenRelease = fn::kOnChosenLoaded + 0x54;    // ModelDraw::ReleaseBlock
inline constexpr uint32_t kReleaseBlock = fn::kRelease + 0x20;            // ModelDraw::ReleaseBlock
inline constexpr uint32_t kReleaseUnload = fn::kRelease + 0x28;           // Model::Unload
inline constexpr uint32_t kReleaseClear = fn::kRelease + 0x30;            // GameModel::ClearExtra
inline constexpr uint32_t kPartModelSlot = fn::kPartModel + 0x3C;         // PoolA1::PartSlot
inline constexpr uint32_t kWalk = fn::kWalkModels + 0x44;                 // ModelDraw::WalkEntries
inline constexpr uint32_t kApply = fn::kApplyColourTable + 0x44;          // ModelDraw::ApplyColourTable
inline constexpr uint32_t kConstructModel = fn::kConstructModels + 0x28;  // GameModel::GameModel
inline constexpr uint32_t kDestroyModel = fn::kDestroyModels + 0x28;      // GameModel::~GameModel
inline constexpr uint32_t kDestructRelease = fn::kDestruct + 0x20;        // PoolA1::Release
inline constexpr uint32_t kDestructModels = fn::kDestruct + 0x2C;         // PoolA1::DestroyModels
inline constexpr uint32_t kDestructNode = fn::kDestruct + 0x44;           // ListNode::~ListNode
inline constexpr uint32_t kRequestAllLoad = fn::kRequestAll + 0x40;       // ModelDraw::LoadResourceBlockShared
constexpr uint32_t RequestChosenLoad(uint32_t k) { return fn::kRequestChosen + 0x30 + 0x10 * k; }
inline constexpr uint32_t kBind = fn::kBindTextures + 0x74;               // GameModel::SetPair444
inline constexpr uint32_t kPaint = fn::kPaintModels + 0x68;               // ModelDraw::PaintEntries
inline constexpr uint32_t kConstructNode = fn::kConstruct + 0x14;         // ListNode::ListNode
inline constexpr uint32_t kConstructMembers = fn::kConstruct + 0x34;      // PoolA1::ConstructModels
inline constexpr uint32_t kConstructInitBlock = fn::kConstruct + 0x54;    // ModelDraw::InitResourceBlock
inline constexpr uint32_t kConstructUnload = fn::kConstruct + 0x5C;       // Model::Unload
inline constexpr uint32_t kConstructClear = fn::kConstruct + 0x64;        // GameModel::ClearExtra
inline constexpr uint32_t kConstructParams = fn::kConstruct + 0x84;       // ModelDraw::InitBlock60
inline constexpr uint32_t kDeleteDestruct = fn::kDeletingDestructor + 0x1C;  // PoolA1::~PoolA1
inline constexpr uint32_t kDeleteFree = fn::kDeletingDestructor + 0x30;      // operator delete
inline constexpr uint32_t kSetUpCopy = fn::kSetUp + 0x20;                 // memcpy
inline constexpr uint32_t kSetUpAll = fn::kSetUp + 0x40;                  // PoolA1::RequestAll
inline constexpr uint32_t kSetUpChosen = fn::kSetUp + 0x50;               // PoolA1::RequestChosen
static_assert(kLoadedRelease < fn::kOnChosenLoaded && kChosenRelease < fn::kRelease);
static_assert(kReleaseClear < fn::kPartSlot && kPartModelSlot < fn::kWalkModels && kWalk < fn::kApplyColourTable);
static_assert(kApply < fn::kConstructModels && kConstructModel < fn::kDestroyModels && kDestroyModel < fn::kDestruct);
static_assert(kDestructNode < fn::kRequestAll && kRequestAllLoad < fn::kRequestChosen);
static_assert(RequestChosenLoad(kChosenSlots - 1) < fn::kAllLoaded && kBind < fn::kPaintModels);
static_assert(kPaint < fn::kConstruct && kConstructParams < fn::kDeletingDestructor && kDeleteFree < fn::kSetUp);
static_assert(kSetUpChosen < 0x820D7578u);  // kind 3's completion follows
}  // namespace sites
}  // namespace kind1
}  // namespace pool_a
