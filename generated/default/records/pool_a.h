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
inline constexpr std::array<uint32_t, kCount> kDeletingDestructor{0x820D5988u, 0x820D74C0u, 0x820D6798u, 0x820D7960u,
                                                                  0x820D6BC0u, 0x820D95E8u, 0x820D89B8u};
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

// ---------------------------------------------------------------------------
// The kind-0 object's body (7,264-byte PoolA0): its member record at +3728
// (the body skeleton with its resource block, the two body packages with
// their blocks and binding vectors, the layer entries' blocks, the two
// dynamic texture pairs), the named nodes' matrix copies and turned points,
// the package-0 entry indexes and the pool-A record it hands its textures
// to. Offsets from the object unless a name says "member" (from +3728).
namespace body {
inline constexpr uint32_t kObjectSize = 7264;
inline constexpr uint32_t kParams = 32;           // ModelParams; +32 the model number n
inline constexpr uint32_t kPackageVariant = 3712;  // code 12: 0 the base entry, 1..5 the variants
inline constexpr uint32_t kTextureCodes = 3664;   // codes 0..11, handed to DynamicTexture::Update
inline constexpr uint32_t kTextureCodeCount = 12;
inline constexpr uint32_t kPaintTexture = 3724;   // code 15: 1 asks for the paint texture
inline constexpr uint32_t kPaintWanted = 1;

inline constexpr uint32_t kMembers = 3728;
inline constexpr uint32_t kSkeletonBlock = 3728;  // ResourceBlock of the skeleton data
inline constexpr uint32_t kSkeleton = 3760;       // the engine skeleton
inline constexpr uint32_t kPackageBlocks = 3952;  // ResourceBlocks of packages 0 and 1, 24 apart
inline constexpr uint32_t kPackages = 4000;       // ResourcePackage holders 0 and 1, 24 apart
inline constexpr uint32_t kVectors = 4048;        // PtrVectors 0 and 1, 20 apart
inline constexpr uint32_t kPackageCount = 2;
inline constexpr uint32_t kPackageStride = 24;
inline constexpr uint32_t kVectorStride = 20;
inline constexpr uint32_t kVectorCapacity = 64;
inline constexpr uint32_t kLayerStage = 4088;     // cleared by the member reset
inline constexpr uint32_t kLayerEntries = 4092;   // six entries of 48 bytes: two blocks each
inline constexpr uint32_t kGroupLayerEntries = 4380;  // forty-eight entries of 48 bytes
inline constexpr uint32_t kLayerEntrySize = 48;
inline constexpr uint32_t kResetLayerEntries = 3;      // the first three layer entries the reset clears
inline constexpr uint32_t kResetGroupEntries = 6;      // and the first six group entries
inline constexpr uint32_t kTexturePair1 = 6684;   // header, data, header, data
inline constexpr uint32_t kTexturePair2 = 6700;
inline constexpr uint32_t kNodeCopies = 6720;     // named nodes 1..4: 64-byte matrix copies
inline constexpr uint32_t kNodePoints = 6976;     // named nodes 1..4: 16-byte points
inline constexpr uint32_t kLateCopies = 7040;     // named nodes 5 and 6
inline constexpr uint32_t kLatePoints = 7168;
inline constexpr uint32_t kNode7Matrix = 7200;    // u32 the skeleton's matrix of named node 7, 0 for none
inline constexpr uint32_t kNode7Point = 7216;
inline constexpr uint32_t kEntryIndexes = 7232;   // six s32: the base name's entry, then variants 1..5
inline constexpr uint32_t kEntryIndexCount = 6;
inline constexpr uint32_t kPoolRecord = 7256;     // u32 pool A's record (the word at 0x826C2E40)
inline constexpr uint32_t kEarlyNodes = 4, kLateNodes = 2, kNamedNodes = 7;
inline constexpr uint32_t kMatrixSize = 64, kPointSize = 16;
inline constexpr int32_t kNoEntry = -1;

// The blocks' words.
inline constexpr uint32_t kSkeletonHandle = kSkeletonBlock + 4, kSkeletonSize = kSkeletonBlock + 8;
inline constexpr uint32_t kSkeletonBuffer = kSkeletonBlock + 16, kSkeletonState = kSkeletonBlock + 20;
constexpr uint32_t PackageBlock(uint32_t k) { return kPackageBlocks + kPackageStride * k; }
constexpr uint32_t Package(uint32_t k) { return kPackages + kPackageStride * k; }
constexpr uint32_t Vector(uint32_t k) { return kVectors + kVectorStride * k; }
constexpr uint32_t PackageHandle(uint32_t k) { return PackageBlock(k) + 4; }
constexpr uint32_t PackageBuffer(uint32_t k) { return PackageBlock(k) + 16; }
constexpr uint32_t PackageState(uint32_t k) { return PackageBlock(k) + 20; }
constexpr uint32_t NodeCopy(uint32_t j) { return kNodeCopies + kMatrixSize * j; }
constexpr uint32_t NodePoint(uint32_t j) { return kNodePoints + kPointSize * j; }
constexpr uint32_t LateCopy(uint32_t j) { return kLateCopies + kMatrixSize * j; }
constexpr uint32_t LatePoint(uint32_t j) { return kLatePoints + kPointSize * j; }
static_assert(kSkeleton == kMembers + 32 && PackageBlock(0) == kMembers + 224 && Package(0) == kMembers + 272);
static_assert(Vector(0) == kMembers + 320 && kLayerStage == kMembers + 360 && kLayerEntries == kMembers + 364);
static_assert(kGroupLayerEntries == kMembers + 652 && kTexturePair1 == kMembers + 2956);
static_assert(Vector(kPackageCount) == kLayerStage && Package(kPackageCount) == kVectors);
static_assert(NodePoint(0) == NodeCopy(kEarlyNodes) && kLateCopies == NodePoint(kEarlyNodes));
static_assert(kLatePoints == LateCopy(kLateNodes) && kNode7Matrix == LatePoint(kLateNodes));
static_assert(kEntryIndexes + 4 * kEntryIndexCount == kPoolRecord && kPoolRecord + 8 == kObjectSize);
static_assert(kGroupLayerEntries == kLayerEntries + 6 * kLayerEntrySize);

// The title's words the body reads besides pool_a::title's: the two floats
// (C1 = one, C0 = zero), the scene's and pool A's globals, and the
// painter's rectangle of the paint.
inline constexpr uint32_t kOne = 0x82000A30u;            // f32 C1
inline constexpr uint32_t kZero = 0x82000A34u;           // f32 C0
inline constexpr uint32_t kSceneGlobal = scene_core::global::kScene;  // the scene record (its paint)
inline constexpr uint32_t kPoolAGlobal = scene_core::global::kPoolA;  // pool A's record
inline constexpr uint32_t kPaintRectangle = 8;           // the painter's rectangle of the paint
inline constexpr uint32_t kVariants = 5;
inline constexpr uint32_t kClassTable = kinds::kClassTable[0];
inline constexpr uint32_t kBaseClassTable = head::kBaseClassTable;

// Pool A's mode word: the set-up family.
inline constexpr uint32_t kFrontEndFamily = 0, kRaceFamily = 1;

// The functions.
namespace fn {
inline constexpr uint32_t kResetMembers = 0x820D3B58u;     // (r3 member record)
inline constexpr uint32_t kBodiesLoaded = 0x820D3C28u;     // (r3 object) -> 1/0
inline constexpr uint32_t kConstructMembers = 0x820D3DE0u;  // (r3 member record) -> r3
inline constexpr uint32_t kDestroyMembers = 0x820D3E40u;   // (r3 member record)
inline constexpr uint32_t kReset = 0x820D3E98u;            // (r3 object)
inline constexpr uint32_t kIsLoaded = 0x820D4048u;         // (r3 object) -> 1/0, a draw step
inline constexpr uint32_t kRelease = 0x820D4508u;          // (r3 object)
inline constexpr uint32_t kSkeletonHook = 0x820D4588u;     // ModelDraw::SkeletonHookIfSet (r3 object) -> data/0
inline constexpr uint32_t kDestruct = 0x820D4750u;         // PoolA0::~PoolA0 (r3 object)
inline constexpr uint32_t kOnBodyLoaded = 0x820D47A8u;     // (r3 handle, r4 data, r6 object)
inline constexpr uint32_t kOnBodyLoadedRace = 0x820D4F80u;  // the same in the race
inline constexpr uint32_t kRequestBodies = 0x820D59D8u;    // (r3 object)
inline constexpr uint32_t kRequestBodiesRace = 0x820D5AC0u;  // (r3 object)
// What the body calls.
inline constexpr uint32_t kInitBlock = 0x820D0730u;        // ModelDraw::InitResourceBlock (r3 block)
inline constexpr uint32_t kReleaseBlock = 0x820D0758u;     // ModelDraw::ReleaseBlock (r3 block)
inline constexpr uint32_t kLoadBlock = 0x820D07C8u;        // ModelDraw::LoadResourceBlock (r3..r6)
inline constexpr uint32_t kFindNamedEntry = 0x820D09B8u;   // (r3 package, r4 name) -> index/-1
inline constexpr uint32_t kInitFloatTables = 0x820D0A98u;  // (r3 params)
inline constexpr uint32_t kPoolAllocPages = 0x820C3CA0u;   // ScenePoolsA::AllocPages (r3 -, r4 slot, r5 size)
inline constexpr uint32_t kPoolFreePages = 0x820C3CE0u;    // ScenePoolsA::FreePages (r3 -, r4 slot)
inline constexpr uint32_t kAddTextures = 0x820C3F50u;      // ScenePoolsA::AddTextures (r3 record, r4..r7)
inline constexpr uint32_t kCopyPaint = 0x820C4E68u;        // Car::CopyPaint (r3 record, r4 20 bytes, r5 word)
inline constexpr uint32_t kSkeletonConstruct = 0x82599758u;
inline constexpr uint32_t kSkeletonDestruct = 0x825999C8u;
inline constexpr uint32_t kFreeNodeValues = 0x825997A0u;
inline constexpr uint32_t kAllocNodeMatrices = 0x82599A20u;  // (r3 skeleton, r4 data, r5 0)
inline constexpr uint32_t kBuildNodeMatrices = 0x82599AF0u;
inline constexpr uint32_t kPoseBones = 0x82599C58u;
inline constexpr uint32_t kUpdateMatrices = 0x825998A0u;
inline constexpr uint32_t kNodeCount = 0x82599880u;
inline constexpr uint32_t kPackageConstruct = 0x82596E68u;
inline constexpr uint32_t kPackageDestruct = 0x82597148u;
inline constexpr uint32_t kPackageRelease = 0x825970A8u;
inline constexpr uint32_t kPackageLoad = 0x82596F68u;      // (r3 holder, r4 data)
inline constexpr uint32_t kEntryAddress = 0x82597118u;     // (r3 holder, r4 index) -> data, a draw step
inline constexpr uint32_t kVectorConstruct = 0x82594850u;  // (r3 vector, r4 capacity)
inline constexpr uint32_t kVectorDestruct = 0x825943E0u;
inline constexpr uint32_t kVectorEmptySlot = 2;            // (r3 vector)
inline constexpr uint32_t kVectorBindSlot = 4;             // (r3 vector, r4 index, r5 package)
inline constexpr uint32_t kListNodeDestruct = 0x825940B0u;
inline constexpr uint32_t kMatrixCopy = 0x820A0AC0u;       // (r3 out, r4 from)
inline constexpr uint32_t kRotateY = 0x820A67F8u;          // (r3 out, r4 from, r5 &angle)
inline constexpr uint32_t kVec4Transform = 0x820AB560u;    // (r3 out, r4 matrix, r5 v), a draw step
inline constexpr uint32_t kSlot20Clear = 0x820EEBC0u;      // (r3 descriptor)
inline constexpr uint32_t kDrawImage = 0x820EE638u;        // TexturePaint::DrawImage
inline constexpr uint32_t kTextureUpdate = 0x820ED6D0u;    // DynamicTexture::Update
inline constexpr uint32_t kResourceSize = 0x820A0678u;
inline constexpr uint32_t kResourceById = 0x8209DE48u;
}  // namespace fn

// Where the body's calls return, each inside its caller's range (loops call
// from one place).
namespace sites {
inline constexpr uint32_t kResetMembersAfterInit = fn::kResetMembers + 0x1C;
inline constexpr uint32_t kResetMembersAfterFree = fn::kResetMembers + 0x24;
inline constexpr uint32_t kResetMembersAfterPackageInit = fn::kResetMembers + 0x3C;
inline constexpr uint32_t kResetMembersAfterPackageRelease = fn::kResetMembers + 0x44;
inline constexpr uint32_t kResetMembersAfterEmpty = fn::kResetMembers + 0x54;
inline constexpr uint32_t kResetMembersAfterLayerFirst = fn::kResetMembers + 0x78;
inline constexpr uint32_t kResetMembersAfterLayerSecond = fn::kResetMembers + 0x80;
inline constexpr uint32_t kResetMembersAfterGroupFirst = fn::kResetMembers + 0xA0;
inline constexpr uint32_t kResetMembersAfterGroupSecond = fn::kResetMembers + 0xA8;
inline constexpr uint32_t kConstructAfterSkeleton = fn::kConstructMembers + 0x18;
inline constexpr uint32_t kConstructAfterPackage0 = fn::kConstructMembers + 0x24;
inline constexpr uint32_t kConstructAfterPackage1 = fn::kConstructMembers + 0x30;
inline constexpr uint32_t kConstructAfterVector0 = fn::kConstructMembers + 0x40;
inline constexpr uint32_t kConstructAfterVector1 = fn::kConstructMembers + 0x50;
inline constexpr uint32_t kDestroyAfterVector1 = fn::kDestroyMembers + 0x18;
inline constexpr uint32_t kDestroyAfterVector0 = fn::kDestroyMembers + 0x20;
inline constexpr uint32_t kDestroyAfterPackage1 = fn::kDestroyMembers + 0x28;
inline constexpr uint32_t kDestroyAfterPackage0 = fn::kDestroyMembers + 0x30;
inline constexpr uint32_t kDestroyAfterSkeleton = fn::kDestroyMembers + 0x38;
inline constexpr uint32_t kResetAfterFloatTables = fn::kReset + 0x30;
inline constexpr uint32_t kResetAfterMembers = fn::kReset + 0x3C;
inline constexpr uint32_t kReleaseAfterSkeletonBlock = fn::kRelease + 0x18;
inline constexpr uint32_t kReleaseAfterFreeNodes = fn::kRelease + 0x24;
inline constexpr uint32_t kReleaseAfterPackageBlock0 = fn::kRelease + 0x30;
inline constexpr uint32_t kReleaseAfterPackageBlock1 = fn::kRelease + 0x3C;
inline constexpr uint32_t kReleaseAfterTextures1 = fn::kRelease + 0x54;
inline constexpr uint32_t kReleaseAfterTextures2 = fn::kRelease + 0x6C;
inline constexpr uint32_t kReleaseAfterReset = fn::kRelease + 0x78;
inline constexpr uint32_t kDestructAfterRelease = fn::kDestruct + 0x28;
inline constexpr uint32_t kDestructAfterMembers = fn::kDestruct + 0x34;
inline constexpr uint32_t kDestructAfterListNode = fn::kDestruct + 0x48;
// The requests.
inline constexpr uint32_t kRequestAfterSkeletonSize = fn::kRequestBodies + 0x30;
inline constexpr uint32_t kRequestAfterSkeletonPages = fn::kRequestBodies + 0x44;
inline constexpr uint32_t kRequestAfterSkeletonRead = fn::kRequestBodies + 0x70;
inline constexpr uint32_t kRequestAfterPackageSize = fn::kRequestBodies + 0x8C;
inline constexpr uint32_t kRequestAfterPackagePages = fn::kRequestBodies + 0xA0;
inline constexpr uint32_t kRequestAfterPackageRead = fn::kRequestBodies + 0xC8;
inline constexpr uint32_t kRaceAfterSkeleton = fn::kRequestBodiesRace + 0x2C;
inline constexpr uint32_t kRaceAfterPackageSize = fn::kRequestBodiesRace + 0x44;
inline constexpr uint32_t kRaceAfterPackageRead = fn::kRequestBodiesRace + 0x78;
static_assert(kResetMembersAfterGroupSecond < fn::kBodiesLoaded && kConstructAfterVector1 < fn::kDestroyMembers);
static_assert(kDestroyAfterSkeleton < fn::kReset && kResetAfterMembers < fn::kIsLoaded);
static_assert(kReleaseAfterReset < fn::kSkeletonHook && kDestructAfterListNode < fn::kOnBodyLoaded);
static_assert(kRequestAfterPackageRead < fn::kRequestBodiesRace && kRaceAfterPackageRead < 0x820D5B50u);

// A completion's calls, at the same offsets in both callbacks (each is
// 0x7D0 bytes or more).
struct CompletionSites {
    uint32_t print_name, package_load, bind, free_pages, clear_first, clear_second, copy_paint, draw_paint,
        paint_end_first, paint_end_second, update, find_base, print_variant, find_variant, alloc_matrices,
        build_matrices, pose, update_matrices, node_count, copy_node, turn, transform;
};
constexpr CompletionSites CompletionSitesOf(uint32_t callback) {
    return {callback + 0x40,  callback + 0x9C,  callback + 0xB8,  callback + 0xD8,  callback + 0x110,
            callback + 0x11C, callback + 0x138, callback + 0x1D0, callback + 0x1DC, callback + 0x1E8,
            callback + 0x250, callback + 0x274, callback + 0x2B4, callback + 0x2CC, callback + 0x314,
            callback + 0x320, callback + 0x32C, callback + 0x338, callback + 0x348, callback + 0x3E0,
            callback + 0x460, callback + 0x510};
}
inline constexpr CompletionSites kFrontEndSites = CompletionSitesOf(fn::kOnBodyLoaded);
inline constexpr CompletionSites kRaceSites = CompletionSitesOf(fn::kOnBodyLoadedRace);
static_assert(kFrontEndSites.transform < fn::kOnBodyLoadedRace && kRaceSites.transform < 0x820D5750u);
}  // namespace sites
}  // namespace body
// Kinds 3 and 4 (qel_recomp.986.cpp, 987.cpp).
//
// Kind 3 (PoolA3, 3,104 bytes): six consecutive models of the car's family,
// or of the 55-id family when its flag is set, and references to the
// course's shared models (records/course_resources.h) while it is set up.
namespace kind3 {
inline constexpr uint32_t kSize = 3104;
inline constexpr uint32_t kClassTable = kinds::kClassTable[3];  // 0x8200509C
inline constexpr uint32_t kParams = head::kParamsShort;         // 28: 120 bytes (block120)
inline constexpr uint32_t kCourseSlot = kParams + block120::kWord112;  // 140: 0, 1, 2; 3 = none
inline constexpr uint32_t kCourseVariant = 144;                 // u32 handed with the slot
inline constexpr uint32_t kBlocks = 160;                        // six resource blocks
inline constexpr uint32_t kModels = 304;                        // six game models
inline constexpr uint32_t kModelCount = ids::kKind3Models;      // 6
inline constexpr uint32_t kFiftyFive = 3088;  // u32 1: the 55-id family (set by the claimer)
inline constexpr uint32_t kPoolA = 3092;      // u32 pool A's record (its +8 the mode word)
inline constexpr uint32_t kUnused = 3096;     // +3096 .. +3103 not used
inline constexpr uint32_t kNoSlot = 3;
inline constexpr uint32_t kSlotCount = 3;
inline constexpr uint32_t kSharedModelWord = 808;  // u32 of an acquired course model, 0 in mode 0
constexpr uint32_t Block(uint32_t k) { return kBlocks + scene_core::resource_block::kSize * k; }
constexpr uint32_t Model(uint32_t k) { return kModels + scene_core::game_model::kSize * k; }
static_assert(kParams + block120::kSize == 148 && kCourseVariant == kParams + 116);
static_assert(Block(kModelCount) == kModels && Model(kModelCount) == kFiftyFive && kUnused + 8 == kSize);
static_assert(kSize == kinds::kObjectSize[3]);

// RequestModels' (base, multiplier, addend): first id = n·multiplier + base + addend.
struct Request {
    uint32_t base, multiplier, addend;
};
inline constexpr Request kFrontEndModels{ids::kFrontEnd.base, ids::kFrontEnd.stride, ids::kFrontEndKind3};
inline constexpr Request kRaceModels{ids::kRace.base, ids::kRace.stride, ids::kRaceKind3};
inline constexpr Request kFiftyFiveModels{ids::kFiftyFive.base, ids::kFiftyFive.stride, ids::kFiftyFiveKind3};

// The course slot of the parameters (+140): the course resources have slots
// 0 to 2 and 3 for none; every reader goes through CourseSlot, which counts
// any other word as none (the title indexed the 32-byte course record with
// it).
constexpr bool IsCourseSlot(uint32_t word) { return word <= kNoSlot; }
inline uint32_t CourseSlot(const uint8_t* base, uint32_t object) {
    const uint32_t word = guest::load_be<uint32_t>(base, static_cast<uint32_t>(object + kCourseSlot));
    return IsCourseSlot(word) ? word : kNoSlot;
}
}  // namespace kind3

// Kind 4 (PoolA4, 592 bytes): one model.
namespace kind4 {
inline constexpr uint32_t kSize = 592;
inline constexpr uint32_t kClassTable = kinds::kClassTable[4];  // 0x82005064
inline constexpr uint32_t kParams = head::kParamsShort;         // 28: 52 bytes (block52)
inline constexpr uint32_t kBlock = 80;                          // the model's resource block
inline constexpr uint32_t kModel = 112;                         // the game model
inline constexpr uint32_t kPoolA = 576;                         // u32 pool A's record
static_assert(kParams + block52::kSize == kBlock && kBlock + scene_core::resource_block::kSize + 8 == kModel);
static_assert(kModel + scene_core::game_model::kSize == kPoolA && kPoolA + 16 == kSize);
static_assert(kSize == kinds::kObjectSize[4]);
}  // namespace kind4

// The functions of kinds 3 and 4.
namespace kinds34_fn {
inline constexpr uint32_t kA3OnModelLoaded = 0x820D7578u;  // (r3 handle, r4 data, r6 object)
inline constexpr uint32_t kA3Release = 0x820D75F8u;        // (r3 object)
inline constexpr uint32_t kA3ApplyColourTable = 0x820D7690u;  // (r3 object)
inline constexpr uint32_t kA3Destruct = 0x820D76D8u;       // (r3 object)
inline constexpr uint32_t kA3RequestModels = 0x820D7730u;  // (r3 object, r4 base, r5 multiplier, r6 addend)
inline constexpr uint32_t kA3IsLoaded = 0x820D7790u;       // (r3 object) -> 1/0
inline constexpr uint32_t kA3PaintModels = 0x820D7840u;    // (r3 object, r4..r9 three triples by value)
inline constexpr uint32_t kA3Construct = kinds::kConstructor[3];  // 0x820D78B8 (r3 object, r4 list) -> object
inline constexpr uint32_t kA3Delete = kinds::kDeletingDestructor[3];  // 0x820D7960 (r3 object, r4 flags)
inline constexpr uint32_t kA3SetUp = kinds::kSetUp[3];     // 0x820D79B0
inline constexpr uint32_t kA3SetUpEnd = 0x820D7BF8u;       // the next function
inline constexpr uint32_t kA3CourseModel = 0x820D97B8u;    // (r3 object) -> the course model or 0
inline constexpr uint32_t kA3CourseModelEnd = 0x820D9810u;
inline constexpr uint32_t kA4Reset = 0x820D6948u;          // (r3 object)
inline constexpr uint32_t kA4OnModelLoaded = 0x820D69B8u;  // (r3 handle, r4 data, r6 object)
inline constexpr uint32_t kA4KindIsNot2 = 0x820D6A08u;     // (r3 object) -> 1 unless the block is in state 2
inline constexpr uint32_t kA4Release = 0x820D6A20u;        // (r3 object)
inline constexpr uint32_t kA4CopyParams = 0x820D6A60u;     // (r3 object, r4 source)
inline constexpr uint32_t kA4Construct = kinds::kConstructor[4];  // 0x820D6A70
inline constexpr uint32_t kA4Destruct = 0x820D6AD0u;       // (r3 object)
inline constexpr uint32_t kA4SetUp = kinds::kSetUp[4];     // 0x820D6B48
inline constexpr uint32_t kA4Delete = kinds::kDeletingDestructor[4];  // 0x820D6BC0
inline constexpr uint32_t kA4DeleteEnd = 0x820D6C10u;
// What they call besides the scene core's (scene_core::fn) and the course
// resources' (course_resources_fn).
inline constexpr uint32_t kListNode = 0x82594050u;
inline constexpr uint32_t kListNodeDestruct = 0x825940B0u;
inline constexpr uint32_t kModelLoad = 0x82596920u;    // Model::Load (r3 model, r4 data, r5 0)
inline constexpr uint32_t kModelUnload = 0x82594970u;  // Model::Unload (r3 model)
inline constexpr uint32_t kInitBlock120 = 0x820D3840u;
inline constexpr uint32_t kInitBlock52 = 0x820D34E0u;
inline constexpr uint32_t kApplyColourTable = 0x820D2EA8u;  // ModelDraw::ApplyColourTable (r3 model)
inline constexpr uint32_t kPaintEntries = 0x820D0EA8u;      // ModelDraw::PaintEntries (r3 model, r4..r9)
static_assert(kA3OnModelLoaded < kA3Release && kA3Release < kA3ApplyColourTable);
static_assert(kA3ApplyColourTable < kA3Destruct && kA3Destruct < kA3RequestModels && kA3RequestModels < kA3IsLoaded);
static_assert(kA3IsLoaded < kA3PaintModels && kA3PaintModels < kA3Construct && kA3Construct < kA3Delete);
static_assert(kA3Delete < kA3SetUp && kA4Reset < kA4OnModelLoaded && kA4OnModelLoaded < kA4KindIsNot2);
static_assert(kA4KindIsNot2 < kA4Release && kA4Release < kA4CopyParams && kA4CopyParams < kA4Construct);
static_assert(kA4Construct < kA4Destruct && kA4Destruct < kA4SetUp && kA4SetUp < kA4Delete);
}  // namespace kinds34_fn

// The return addresses of their calls, inside each caller's range. A call
// inside a loop has one return address for every turn.
namespace kinds34_sites {
namespace f = kinds34_fn;
// PoolA3::PoolA3.
inline constexpr uint32_t kA3ConstructNode = f::kA3Construct + 0x14;       // ListNode::ListNode
inline constexpr uint32_t kA3ConstructModel = f::kA3Construct + 0x3C;      // GameModel::GameModel (each)
inline constexpr uint32_t kA3ConstructInitBlock = f::kA3Construct + 0x54;  // ModelDraw::InitResourceBlock
inline constexpr uint32_t kA3ConstructUnload = f::kA3Construct + 0x5C;     // Model::Unload
inline constexpr uint32_t kA3ConstructClear = f::kA3Construct + 0x64;      // GameModel::ClearExtra
inline constexpr uint32_t kA3ConstructParams = f::kA3Construct + 0x78;     // ModelDraw::InitBlock120
static_assert(kA3ConstructParams < f::kA3Delete);
// PoolA3::DeletingDestructor.
inline constexpr uint32_t kA3DeleteDestruct = f::kA3Delete + 0x1C;         // PoolA3::~PoolA3
inline constexpr uint32_t kA3DeleteFree = f::kA3Delete + 0x30;             // operator delete
// PoolA3::~PoolA3.
inline constexpr uint32_t kA3DestructRelease = f::kA3Destruct + 0x24;      // PoolA3::Release
inline constexpr uint32_t kA3DestructModel = f::kA3Destruct + 0x38;        // GameModel::~GameModel (each)
inline constexpr uint32_t kA3DestructNode = f::kA3Destruct + 0x50;         // ListNode::~ListNode
static_assert(kA3DestructNode < f::kA3RequestModels);
// PoolA3::RequestModels.
inline constexpr uint32_t kA3RequestLoad = f::kA3RequestModels + 0x44;     // LoadResourceBlockShared (each)
static_assert(kA3RequestLoad < f::kA3IsLoaded);
// PoolA3::OnModelLoaded.
inline constexpr uint32_t kA3LoadedLoad = f::kA3OnModelLoaded + 0x54;      // Model::Load
inline constexpr uint32_t kA3LoadedRelease = f::kA3OnModelLoaded + 0x60;   // ModelDraw::ReleaseBlock
static_assert(kA3LoadedRelease < f::kA3Release);
// PoolA3::Release.
inline constexpr uint32_t kA3ReleaseBlock = f::kA3Release + 0x24;          // ModelDraw::ReleaseBlock (each)
inline constexpr uint32_t kA3ReleaseUnload = f::kA3Release + 0x2C;         // Model::Unload
inline constexpr uint32_t kA3ReleaseClear = f::kA3Release + 0x34;          // GameModel::ClearExtra
inline constexpr uint32_t kA3ReleaseGet = f::kA3Release + 0x54;            // CourseResources::Get
inline constexpr uint32_t kA3ReleaseSlots = f::kA3Release + 0x64;          // CourseResources::Release (mode 0, each)
inline constexpr uint32_t kA3ReleaseSlot = f::kA3Release + 0x7C;           // CourseResources::Release (mode 1)
static_assert(kA3ReleaseSlot < f::kA3ApplyColourTable);
// PoolA3::ApplyColourTable and PaintModels.
inline constexpr uint32_t kA3ApplyTable = f::kA3ApplyColourTable + 0x30;   // ModelDraw::ApplyColourTable (each)
inline constexpr uint32_t kA3Paint = f::kA3PaintModels + 0x54;             // ModelDraw::PaintEntries (each)
static_assert(kA3ApplyTable < f::kA3Destruct && kA3Paint < f::kA3Construct);
// PoolA3::IsLoaded.
inline constexpr uint32_t kA3IsLoadedGet = f::kA3IsLoaded + 0x7C;          // CourseResources::Get
inline constexpr uint32_t kA3IsLoadedAll = f::kA3IsLoaded + 0x84;          // CourseResources::AllLoaded
static_assert(kA3IsLoadedAll < f::kA3PaintModels);
// PoolA4.
inline constexpr uint32_t kA4ResetParams = f::kA4Reset + 0x20;             // ModelDraw::InitBlock52
inline constexpr uint32_t kA4ResetBlock = f::kA4Reset + 0x28;              // ModelDraw::InitResourceBlock
inline constexpr uint32_t kA4ResetUnload = f::kA4Reset + 0x30;             // Model::Unload
inline constexpr uint32_t kA4ResetClear = f::kA4Reset + 0x38;              // GameModel::ClearExtra
static_assert(kA4ResetClear < f::kA4OnModelLoaded);
inline constexpr uint32_t kA4LoadedLoad = f::kA4OnModelLoaded + 0x30;      // Model::Load
inline constexpr uint32_t kA4LoadedRelease = f::kA4OnModelLoaded + 0x38;   // ModelDraw::ReleaseBlock
static_assert(kA4LoadedRelease < f::kA4KindIsNot2);
inline constexpr uint32_t kA4ReleaseBlock = f::kA4Release + 0x18;          // ModelDraw::ReleaseBlock
inline constexpr uint32_t kA4ReleaseUnload = f::kA4Release + 0x20;         // Model::Unload
inline constexpr uint32_t kA4ReleaseReset = f::kA4Release + 0x28;          // PoolA4::Reset
static_assert(kA4ReleaseReset < f::kA4CopyParams);
inline constexpr uint32_t kA4ConstructNode = f::kA4Construct + 0x14;       // ListNode::ListNode
inline constexpr uint32_t kA4ConstructModel = f::kA4Construct + 0x38;      // GameModel::GameModel
inline constexpr uint32_t kA4ConstructReset = f::kA4Construct + 0x40;      // PoolA4::Reset
static_assert(kA4ConstructReset < f::kA4Destruct);
inline constexpr uint32_t kA4DestructBlock = f::kA4Destruct + 0x24;        // ModelDraw::ReleaseBlock
inline constexpr uint32_t kA4DestructUnload = f::kA4Destruct + 0x2C;       // Model::Unload
inline constexpr uint32_t kA4DestructReset = f::kA4Destruct + 0x34;        // PoolA4::Reset
inline constexpr uint32_t kA4DestructModel = f::kA4Destruct + 0x3C;        // GameModel::~GameModel
inline constexpr uint32_t kA4DestructNode = f::kA4Destruct + 0x58;         // ListNode::~ListNode
static_assert(kA4DestructNode < f::kA4SetUp);
inline constexpr uint32_t kA4DeleteDestruct = f::kA4Delete + 0x1C;         // PoolA4::~PoolA4
inline constexpr uint32_t kA4DeleteFree = f::kA4Delete + 0x30;             // operator delete
static_assert(kA4DeleteFree < f::kA4DeleteEnd);
}  // namespace kinds34_sites
// Kind 0 (PoolA0, 7,264 bytes): its construction and deletion, the layer
// textures named by its ParamEntry
// records, their composition into the first texture pair and its conversion,
// and the rebuild when the car's parameters come again (qel_recomp.984.cpp,
// 985.cpp). The members from +3728 on are the car body's block.
namespace livery {
inline constexpr uint32_t kSize = body::kObjectSize;  // 7264
inline constexpr uint32_t kParams = head::kParamsLong;                          // 32: ModelParams
inline constexpr uint32_t kModelNumber = kParams + model_params::kModelNumber;   // 32
inline constexpr uint32_t kCodeB = kParams + model_params::kCodeB;               // 196: CodeToIndex's number
inline constexpr uint32_t kPaintCode = kParams + model_params::kPaintTexture;    // 3724: 1 = paint the texture
inline constexpr uint32_t kMembers = body::kMembers;  // 3728
// The layer stage: 0 after a reset, 2 while layers are requested, 3 once they
// have settled (the composed texture converted) or none was requested.
inline constexpr uint32_t kLayerStage = body::kLayerStage;  // 4088
inline constexpr uint32_t kStageReset = 0, kStageRequested = 2, kStageSettled = 3;
// Layer entries: two ResourceBlocks each; the first loads the layer, the
// second's state is only tested.
inline constexpr uint32_t kEntrySize = body::kLayerEntrySize;  // 48
inline constexpr uint32_t kSecondBlock = 24;
inline constexpr uint32_t kLayers = body::kLayerEntries;  // 4092: entries 0..5,: ParamEntry k of +208
inline constexpr uint32_t kLayerCount = 6;
inline constexpr uint32_t kGroupLayers = body::kGroupLayerEntries;  // 4380: entries 0..47,: ParamEntry l of group g = i / 6
inline constexpr uint32_t kGroupLayerCount = 48;
inline constexpr uint32_t kEntries = kLayerCount + kGroupLayerCount;  // 54
inline constexpr uint32_t kFirstLayersOwnBase = 3;  // entries 0..2 read index + 163, 3..5 index + 189
// The ParamEntry records: the first six, then group g's six (kind g + 1).
inline constexpr uint32_t kLayerParams = kParams + model_params::kFirstEntries;  // 208
inline constexpr std::array<uint32_t, model_params::kGroupCount> kGroupParams{1360, 976,  1744, 2128,
                                                                              3280, 2896, 2512, 592};
inline constexpr uint32_t kGroupEntries = model_params::kGroupEntries;  // 6
// The first kind-8 group entry (group 7's first), which the set-up may turn
// to kind 9 so that it requests the code table's value itself.
inline constexpr uint32_t kKind8Entry = 592;
inline constexpr uint32_t kKind8Index = kKind8Entry + param_entry::kIndex;  // 592
inline constexpr uint32_t kKind8Kind = kKind8Entry + param_entry::kKind;    // 600
inline constexpr uint32_t kCodeTableFrom = 18;  // model numbers from 18 take the code table's value
// The texture pairs: header and pixel data of the composed texture, then of
// the second; pair 2 the same.
inline constexpr uint32_t kPair1 = body::kTexturePair1;  // 6684
inline constexpr uint32_t kComposedHeader = 6684, kComposedData = 6688, kSecondHeader = 6692, kSecondData = 6696;
inline constexpr uint32_t kPair2 = body::kTexturePair2;  // 6700
// The named nodes' copies and points, whose fourth values the constructor
// sets to the float at 0x82000A30.
inline constexpr uint32_t kNodeCopies = body::kNodeCopies;    // 6720: four 64-byte matrices
inline constexpr uint32_t kNodePoints = body::kNodePoints;    // 6976: four points
inline constexpr uint32_t kWheelCopies = body::kLateCopies;   // 7040: two matrices
inline constexpr uint32_t kWheelPoints = body::kLatePoints;   // 7168: two points
inline constexpr uint32_t kNodeCopyCount = 4, kWheelCopyCount = 2;
inline constexpr uint32_t kOneWord = 7228;
inline constexpr uint32_t kPoolRecord = body::kPoolRecord;  // 7256: ScenePoolsA (mode word at its +8)
inline constexpr uint32_t kOne = 0x82000A30u;   // f32 C1
inline constexpr uint32_t kZero = 0x82000A34u;  // f32 C0
inline constexpr uint32_t kPaintMode = 8;       // the painter's rectangle for the car's own paint
// A descriptor of 4 x 4 texels (a colour swatch) is painted from a second
// site of the same call.
inline constexpr uint32_t kSwatchTexels = 4;
static_assert(kLayers + kLayerCount * kEntrySize == 4380 && kGroupLayers + kGroupLayerCount * kEntrySize == 6684);
static_assert(kKind8Entry == kParams + model_params::kGroups);
static_assert(kOneWord + 4 <= kSize && kPoolRecord + 4 <= kSize);
}  // namespace livery

// What kind 0 calls and its own functions.
namespace livery_fn {
inline constexpr uint32_t kConstruct = 0x820D5890u;        // PoolA0::PoolA0 (r3 object, r4 list) -> object
inline constexpr uint32_t kDelete = 0x820D5988u;           // PoolA0::DeletingDestructor (r3 object, r4 flags)
inline constexpr uint32_t kRequestLayers = 0x820D5B50u;    // PoolA0::RequestLayerTextures (r3 object)
inline constexpr uint32_t kOnLayerLoaded = 0x820D5750u;    // PoolA0::OnLayerLoaded (r3 handle, r6 object)
inline constexpr uint32_t kApplyLayers = 0x820D4078u;      // PoolA0::ApplyLayers (r3 object)
inline constexpr uint32_t kClearRows = 0x820D3C80u;        // PoolA0::ClearTextureRows (r3 object)
inline constexpr uint32_t kRebuild = 0x820D5D20u;          // PoolA0::RebuildTextures (r3 object)
// The car body's (built with it).
inline constexpr uint32_t kConstructMembers = 0x820D3DE0u;  // (r3 object + 3728) -> record
inline constexpr uint32_t kReset = 0x820D3E98u;             // PoolA0::Reset (r3 object)
inline constexpr uint32_t kDestruct = 0x820D4750u;          // PoolA0::~PoolA0 (r3 object)
// Other areas'.
inline constexpr uint32_t kListNode = 0x82594050u;           // ListNode::ListNode (r3 node, r4 list)
inline constexpr uint32_t kComputeParamFloats = 0x820D45B0u;  // (r3 ModelParams)
inline constexpr uint32_t kOperatorDelete = 0x825A9B58u;
inline constexpr uint32_t kEmptyDestructor = 0x82106540u;    // the stack descriptors' destructor
inline constexpr uint32_t kCopyPaint = 0x820C4E68u;          // Car::CopyPaint (r3 record, r4 20 bytes, r5 word)
inline constexpr uint32_t kPaint = 0x820EE638u;              // TexturePaint::DrawImage
}  // namespace livery_fn

// The return addresses of kind 0's calls, each inside its caller's range.
namespace livery_sites {
// PoolA0::PoolA0.
inline constexpr uint32_t kConstructAfterListNode = livery_fn::kConstruct + 0x1C;
inline constexpr uint32_t kConstructAfterParamFloats = livery_fn::kConstruct + 0x40;
inline constexpr uint32_t kConstructAfterMembers = livery_fn::kConstruct + 0x4C;
inline constexpr uint32_t kConstructAfterReset = livery_fn::kConstruct + 0xDC;
// PoolA0::DeletingDestructor.
inline constexpr uint32_t kDeleteAfterDestruct = livery_fn::kDelete + 0x1C;
inline constexpr uint32_t kDeleteAfterFree = livery_fn::kDelete + 0x30;
// PoolA0::RequestLayerTextures: the first six entries', then the groups'.
inline constexpr uint32_t kLayersAfterLoad = livery_fn::kRequestLayers + 0x74;
inline constexpr uint32_t kLayersAfterGroupLoad = livery_fn::kRequestLayers + 0x150;
// Its settling of layers that all arrived while it was still requesting.
inline constexpr uint32_t kLayersAfterClearRows = livery_fn::kRequestLayers + 0x170;
inline constexpr uint32_t kLayersAfterConvert = livery_fn::kRequestLayers + 0x190;
// PoolA0::OnLayerLoaded: the first six entries', the groups', the end.
inline constexpr uint32_t kLoadedAfterApply = livery_fn::kOnLayerLoaded + 0x40;
inline constexpr uint32_t kLoadedAfterInit = livery_fn::kOnLayerLoaded + 0x48;
inline constexpr uint32_t kLoadedAfterGroupApply = livery_fn::kOnLayerLoaded + 0x84;
inline constexpr uint32_t kLoadedAfterGroupInit = livery_fn::kOnLayerLoaded + 0x8C;
inline constexpr uint32_t kLoadedAfterClearRows = livery_fn::kOnLayerLoaded + 0x104;
inline constexpr uint32_t kLoadedAfterConvert = livery_fn::kOnLayerLoaded + 0x124;
// PoolA0::ApplyLayers: one loop for the first six entries, one for the
// groups; each clears its two descriptors, builds, releases, paints (a
// swatch from its own site), frees the pixels and ends the descriptors.
struct ApplySites {
    uint32_t clear_a, clear_b, build, release, paint, paint_swatch, free, end_b, end_a;
};
inline constexpr ApplySites kApplyLayer{
    livery_fn::kApplyLayers + 0x50,  livery_fn::kApplyLayers + 0x58,  livery_fn::kApplyLayers + 0x84,
    livery_fn::kApplyLayers + 0x8C,  livery_fn::kApplyLayers + 0x110, livery_fn::kApplyLayers + 0x168,
    livery_fn::kApplyLayers + 0x17C, livery_fn::kApplyLayers + 0x188, livery_fn::kApplyLayers + 0x190};
inline constexpr ApplySites kApplyGroup{
    livery_fn::kApplyLayers + 0x1F0, livery_fn::kApplyLayers + 0x1F8, livery_fn::kApplyLayers + 0x224,
    livery_fn::kApplyLayers + 0x22C, livery_fn::kApplyLayers + 0x2B0, livery_fn::kApplyLayers + 0x308,
    livery_fn::kApplyLayers + 0x31C, livery_fn::kApplyLayers + 0x328, livery_fn::kApplyLayers + 0x330};
// PoolA0::RebuildTextures.
inline constexpr uint32_t kRebuildAfterHandOver = livery_fn::kRebuild + 0x30;
inline constexpr uint32_t kRebuildAfterInit = livery_fn::kRebuild + 0x44;  // the n-th at + 8 n
inline constexpr uint32_t kRebuildAfterCreate = livery_fn::kRebuild + 0xA4;
inline constexpr uint32_t kRebuildAfterClearA = livery_fn::kRebuild + 0xC4;
inline constexpr uint32_t kRebuildAfterClearB = livery_fn::kRebuild + 0xCC;
inline constexpr uint32_t kRebuildAfterCopyPaint = livery_fn::kRebuild + 0xE4;
inline constexpr uint32_t kRebuildAfterPaint = livery_fn::kRebuild + 0x140;
inline constexpr uint32_t kRebuildAfterEndB = livery_fn::kRebuild + 0x148;
inline constexpr uint32_t kRebuildAfterEndA = livery_fn::kRebuild + 0x150;
inline constexpr uint32_t kRebuildAfterCodeToIndex = livery_fn::kRebuild + 0x170;
inline constexpr uint32_t kRebuildAfterRequest = livery_fn::kRebuild + 0x194;
static_assert(kConstructAfterReset < livery_fn::kDelete);
static_assert(kDeleteAfterFree < 0x820D59D8u && kLayersAfterGroupLoad < livery_fn::kRebuild);
static_assert(kLoadedAfterConvert < livery_fn::kConstruct && kApplyGroup.end_a < 0x820D4508u);
static_assert(kRebuildAfterInit + 8 * 8 < kRebuildAfterCreate && kRebuildAfterRequest < 0x820D5EC8u);
}  // namespace livery_sites


// ---------------------------------------------------------------------------
// Kind 2 (PoolA2, 3,520 bytes; qel_recomp.1002.cpp, 1003.cpp): a skeletal
// model of the car from the 55-id family: the skeleton, package 0 with its
// texture vector (package 1 is never requested) and six part models whose
// variants the parameters choose; the named node's matrix and its point
// turned about y; the texture that the finishing step binds. Offsets from
// the object; the member record (constructed and destroyed as one) starts at
// the skeleton's block, +176, and has kind 0's member layout up to +536.
namespace kind2 {
inline constexpr uint32_t kSize = 3520;
inline constexpr uint32_t kClassTable = kinds::kClassTable[2];  // 0x82005020
inline constexpr uint32_t kParams = head::kParamsShort;         // 28: 144 bytes (record24)
inline constexpr uint32_t kChoices = kParams;                   // p0 .. p5, u32 each
inline constexpr uint32_t kChoiceCount = 6;
inline constexpr uint32_t kNamedVariant = kParams + 4 * 5;      // 48: p5, non-zero picks the variant format
inline constexpr uint32_t kBlock120 = kParams + record24::kBlock;  // 52
inline constexpr uint32_t kMembers = 176;                       // the member record
inline constexpr uint32_t kSkeletonBlock = 176;                 // own pages (LoadResourceBlock)
inline constexpr uint32_t kSkeleton = 208;                      // the engine's Skeleton (192 bytes)
inline constexpr uint32_t kPackageBlocks = 400;                 // two, 24 apart; only package 0 is read
inline constexpr uint32_t kPackages = 448;                      // two ResourcePackage holders, 24 apart
inline constexpr uint32_t kVectors = 496;                       // two PtrVectors (capacity 64), 20 apart
inline constexpr uint32_t kPartBlocks = 536;                    // six, 24 apart
inline constexpr uint32_t kModels = 688;                        // six GameModels, 464 apart
inline constexpr uint32_t kNodeMatrix = 3472;  // u32 the named node's matrix in the skeleton's array, 0 for none
inline constexpr uint32_t kNodePoint = 3488;   // four f32: its translation scaled and turned about y
inline constexpr uint32_t kBoundTexture = 3504;  // u32 package 0's named entry (n below 18)
inline constexpr uint32_t kPoolA = 3508;       // u32 pool A's record; 0 after a release
inline constexpr uint32_t kPackageCount = 2, kPartCount = 6;
inline constexpr uint32_t kPackageStride = 24, kVectorStride = 20;
inline constexpr uint32_t kVectorDefaultCapacity = 0xFFFFFFFFu;  // the vectors' argument: -1 gives 64 entries
inline constexpr uint32_t kMatrixSize = 64;
inline constexpr uint32_t kNamedEntryFloor = 18;  // model numbers from here on bind no package entry
// The model words the finishing step writes (part words of the engine model).
inline constexpr uint32_t kModelTextureSource = 48;                            // the texture vector
inline constexpr uint32_t kModelEntryTexture = scene_core::game_model::kSource3Texture;  // 452
// The kind-0 object's two dynamic texture headers, bound to every model.
inline constexpr uint32_t kKindZeroFirstHeader = 6684, kKindZeroSecondHeader = 6692;

constexpr uint32_t PackageBlock(uint32_t j) { return kPackageBlocks + kPackageStride * j; }
constexpr uint32_t Package(uint32_t j) { return kPackages + kPackageStride * j; }
constexpr uint32_t Vector(uint32_t j) { return kVectors + kVectorStride * j; }
constexpr uint32_t PartBlock(uint32_t k) { return kPartBlocks + scene_core::resource_block::kSize * k; }
constexpr uint32_t Model(uint32_t k) { return kModels + scene_core::game_model::kSize * k; }
// A member record offset of an object offset.
constexpr uint32_t M(uint32_t offset) { return offset - kMembers; }
static_assert(kParams + record24::kSize + 4 == kSkeletonBlock && kSkeletonBlock + 32 == kSkeleton);
static_assert(kSkeleton + 192 == PackageBlock(0) && PackageBlock(kPackageCount) == kPackages);
static_assert(Package(kPackageCount) == kVectors && Vector(kPackageCount) == kPartBlocks);
static_assert(PartBlock(kPartCount) + 8 == kModels && Model(kPartCount) == kNodeMatrix);
static_assert(kNodePoint + 16 == kBoundTexture && kPoolA + 12 == kSize && kSize == kinds::kObjectSize[2]);
// The member record has kind 0's layout (skeleton, package blocks, holders, vectors).
static_assert(M(kSkeleton) == body::kSkeleton - body::kMembers && M(kPackages) == body::kPackages - body::kMembers);
static_assert(M(kVectors) == body::kVectors - body::kMembers);

// The resource ids, 55-id family: the package at +0, the skeleton at +2, and
// part k at +p_k + kPartOffset[k] (part 5 takes no choice: +35).
inline constexpr std::array<uint32_t, kPartCount> kPartOffset{3, 16, 19, 31, 36, 35};
inline constexpr std::array<bool, kPartCount> kPartChosen{true, true, true, true, true, false};

// The title's words it reads besides pool_a::title's.
inline constexpr uint32_t kNodeName = title::kNodeNames[6];  // 0x82004FDC
inline constexpr uint32_t kOne = 0x82000A30u;   // f32 c1
inline constexpr uint32_t kZero = 0x82000A34u;  // f32 c0
}  // namespace kind2

// The functions of kind 2, in address order, and what it calls.
namespace kind2_fn {
inline constexpr uint32_t kBindTextures = 0x820D5F88u;     // (r3 object)
inline constexpr uint32_t kApplyColourTable = 0x820D5FC8u;  // (r3 object)
inline constexpr uint32_t kConstructMembers = 0x820D6010u;  // (r3 object + 176) -> r3
inline constexpr uint32_t kDestroyMembers = 0x820D6090u;   // (r3 object + 176)
inline constexpr uint32_t kFinish = 0x820D6108u;           // (r3 object) -> 1 when nothing is pending
inline constexpr uint32_t kRelease = 0x820D6238u;          // (r3 object)
inline constexpr uint32_t kPaintModels = 0x820D6328u;      // (r3 object, r4..r9 three triples by value)
inline constexpr uint32_t kConstruct = 0x820D63A0u;        // (r3 object, r4 list) -> object
inline constexpr uint32_t kDestruct = 0x820D64D0u;         // (r3 object)
inline constexpr uint32_t kOnLoaded = 0x820D6528u;         // (r3 handle, r4 data, r6 object)
inline constexpr uint32_t kDelete = 0x820D6798u;           // (r3 object, r4 flags) -> object
inline constexpr uint32_t kSetUp = kinds::kSetUp[2];       // 0x820D67E8 (r3 object, r4 144 bytes)
inline constexpr uint32_t kSetUpEnd = 0x820D6948u;         // the next function (kind 4's reset)
static_assert(kBindTextures < kApplyColourTable && kApplyColourTable < kConstructMembers);
static_assert(kConstructMembers < kDestroyMembers && kDestroyMembers < kFinish && kFinish < kRelease);
static_assert(kRelease < kPaintModels && kPaintModels < kConstruct && kConstruct == kinds::kConstructor[2]);
static_assert(kConstruct < kDestruct && kDestruct < kOnLoaded && kOnLoaded < kDelete && kDelete < kSetUp);
static_assert(kSetUp < kSetUpEnd && kSetUpEnd == kinds34_fn::kA4Reset);
}  // namespace kind2_fn

// The return addresses of kind 2's calls, inside each caller's range. A call
// inside a loop has one return address for every turn.
namespace kind2_sites {
namespace f = kind2_fn;
// BindTextures, ApplyColourTable.
inline constexpr uint32_t kBindPair = f::kBindTextures + 0x2C;            // GameModel::SetPair444 (each)
inline constexpr uint32_t kApplyTable = f::kApplyColourTable + 0x30;      // ModelDraw::ApplyColourTable (each)
static_assert(kBindPair < f::kApplyColourTable && kApplyTable < f::kConstructMembers);
// ConstructMembers.
inline constexpr uint32_t kMembersSkeleton = f::kConstructMembers + 0x18;  // Skeleton::Skeleton
inline constexpr uint32_t kMembersPackage0 = f::kConstructMembers + 0x24;  // ResourcePackage::ResourcePackage
inline constexpr uint32_t kMembersPackage1 = f::kConstructMembers + 0x30;
inline constexpr uint32_t kMembersVector0 = f::kConstructMembers + 0x40;   // PtrVector::PtrVector
inline constexpr uint32_t kMembersVector1 = f::kConstructMembers + 0x50;
inline constexpr uint32_t kMembersModel = f::kConstructMembers + 0x64;     // GameModel::GameModel (each)
static_assert(kMembersModel < f::kDestroyMembers);
// DestroyMembers.
inline constexpr uint32_t kDestroyModel = f::kDestroyMembers + 0x20;       // GameModel::~GameModel (each)
inline constexpr uint32_t kDestroyVector1 = f::kDestroyMembers + 0x30;     // PtrVector::~PtrVector
inline constexpr uint32_t kDestroyVector0 = f::kDestroyMembers + 0x38;
inline constexpr uint32_t kDestroyPackage1 = f::kDestroyMembers + 0x40;    // ResourcePackage::~ResourcePackage
inline constexpr uint32_t kDestroyPackage0 = f::kDestroyMembers + 0x48;
inline constexpr uint32_t kDestroySkeleton = f::kDestroyMembers + 0x50;    // Skeleton::~Skeleton
static_assert(kDestroySkeleton < f::kFinish);
// Finish.
inline constexpr uint32_t kFinishPrint = f::kFinish + 0x9C;                // the formatted print
inline constexpr uint32_t kFinishFind = f::kFinish + 0xBC;                 // ModelDraw::FindNamedEntry
inline constexpr uint32_t kFinishEntry = f::kFinish + 0xCC;                // ResourcePackage::EntryAddress
inline constexpr uint32_t kFinishModelEntry = f::kFinish + 0x108;          // the same, for each model
static_assert(kFinishModelEntry < f::kRelease);
// Release.
inline constexpr uint32_t kReleaseSkeletonBlock = f::kRelease + 0x18;      // ModelDraw::ReleaseBlock
inline constexpr uint32_t kReleaseSkeletonInit = f::kRelease + 0x20;       // ModelDraw::InitResourceBlock
inline constexpr uint32_t kReleaseFreeNodes = f::kRelease + 0x28;          // Skeleton::FreeNodeValues
inline constexpr uint32_t kReleasePackageBlock = f::kRelease + 0x40;       // ModelDraw::ReleaseBlock (each)
inline constexpr uint32_t kReleasePackageInit = f::kRelease + 0x48;        // ModelDraw::InitResourceBlock
inline constexpr uint32_t kReleasePackage = f::kRelease + 0x50;            // ResourcePackage::Release
inline constexpr uint32_t kReleaseEmpty = f::kRelease + 0x60;              // the vector's slot 2
inline constexpr uint32_t kReleaseParams = f::kRelease + 0x8C;             // ModelDraw::InitRecord24
inline constexpr uint32_t kReleasePartBlock = f::kRelease + 0xC8;          // ModelDraw::ReleaseBlock (each)
inline constexpr uint32_t kReleasePartInit = f::kRelease + 0xD0;           // ModelDraw::InitResourceBlock
static_assert(kReleasePartInit < f::kPaintModels);
// PaintModels.
inline constexpr uint32_t kPaint = f::kPaintModels + 0x54;                 // ModelDraw::PaintEntries (each)
static_assert(kPaint < f::kConstruct);
// PoolA2::PoolA2.
inline constexpr uint32_t kConstructNode = f::kConstruct + 0x14;           // ListNode::ListNode
inline constexpr uint32_t kConstructMembers = f::kConstruct + 0x34;        // PoolA2::ConstructMembers
inline constexpr uint32_t kConstructFreeNodes = f::kConstruct + 0x50;      // Skeleton::FreeNodeValues
inline constexpr uint32_t kConstructParams = f::kConstruct + 0x5C;         // ModelDraw::InitRecord24
inline constexpr uint32_t kConstructSkeletonInit = f::kConstruct + 0x90;   // ModelDraw::InitResourceBlock
inline constexpr uint32_t kConstructPackageInit = f::kConstruct + 0xA8;    // ModelDraw::InitResourceBlock (each)
inline constexpr uint32_t kConstructPackage = f::kConstruct + 0xB0;        // ResourcePackage::Release
inline constexpr uint32_t kConstructEmpty = f::kConstruct + 0xC0;          // the vector's slot 2
inline constexpr uint32_t kConstructPartInit = f::kConstruct + 0xE0;       // ModelDraw::InitResourceBlock (each)
inline constexpr uint32_t kConstructUnload = f::kConstruct + 0xE8;         // Model::Unload
inline constexpr uint32_t kConstructClear = f::kConstruct + 0xF0;          // GameModel::ClearExtra
static_assert(kConstructClear < f::kDestruct);
// PoolA2::~PoolA2.
inline constexpr uint32_t kDestructRelease = f::kDestruct + 0x24;          // PoolA2::Release
inline constexpr uint32_t kDestructMembers = f::kDestruct + 0x30;          // PoolA2::DestroyMembers
inline constexpr uint32_t kDestructNode = f::kDestruct + 0x44;             // ListNode::~ListNode
static_assert(kDestructNode < f::kOnLoaded);
// OnLoaded.
inline constexpr uint32_t kLoadedModel = f::kOnLoaded + 0x8C;              // Model::Load
inline constexpr uint32_t kLoadedRelease = f::kOnLoaded + 0x94;            // ModelDraw::ReleaseBlock
inline constexpr uint32_t kLoadedPackage = f::kOnLoaded + 0xE4;            // ResourcePackage::Load
inline constexpr uint32_t kLoadedBind = f::kOnLoaded + 0xFC;               // the vector's slot 4
inline constexpr uint32_t kLoadedAllocMatrices = f::kOnLoaded + 0x130;     // Skeleton::AllocNodeMatrices
inline constexpr uint32_t kLoadedBuildMatrices = f::kOnLoaded + 0x13C;     // Skeleton::BuildNodeMatrices
inline constexpr uint32_t kLoadedPose = f::kOnLoaded + 0x148;              // Skeleton::PoseBones
inline constexpr uint32_t kLoadedUpdate = f::kOnLoaded + 0x154;            // Skeleton::UpdateMatrices
inline constexpr uint32_t kLoadedNodeCount = f::kOnLoaded + 0x168;         // Skeleton::NodeCount
inline constexpr uint32_t kLoadedTurn = f::kOnLoaded + 0x1F0;              // Matrix::RotateY
inline constexpr uint32_t kLoadedTransform = f::kOnLoaded + 0x23C;         // Vec4::Transform (a draw step)
static_assert(kLoadedTransform < f::kDelete);
// DeletingDestructor.
inline constexpr uint32_t kDeleteDestruct = f::kDelete + 0x1C;             // PoolA2::~PoolA2
inline constexpr uint32_t kDeleteFree = f::kDelete + 0x30;                 // operator delete
static_assert(kDeleteFree < f::kSetUp);
// ScenePools::SetUpA2.
inline constexpr uint32_t kSetUpCopy = f::kSetUp + 0x24;                   // memcpy
inline constexpr uint32_t kSetUpSkeleton = f::kSetUp + 0x58;               // ModelDraw::LoadResourceBlock
inline constexpr uint32_t kSetUpPackageSize = f::kSetUp + 0x74;            // Archive::ResourceSize
inline constexpr uint32_t kSetUpPackageRead = f::kSetUp + 0xA8;            // Archive::ResourceById
inline constexpr uint32_t kSetUpPart = f::kSetUp + 0x100;                  // LoadResourceBlockShared (each)
static_assert(kSetUpPart < f::kSetUpEnd);
}  // namespace kind2_sites

// ---------------------------------------------------------------------------
// Kind 6 (qel_recomp.1004.cpp, 1005.cpp): PoolA6, 7,408 bytes, the packed
// self-contained variant of kind 2. Its own ModelParams (a member-wise copy
// of its owner's), one packed resource holding a package, a skeleton and six
// part models, four named nodes' matrix copies and turned positions, and a
// 16 x 16 dynamic texture of its own.
namespace kind6 {
inline constexpr uint32_t kSize = 7408;
inline constexpr uint32_t kClassTable = kinds::kClassTable[6];  // 0x820050B4
inline constexpr uint32_t kParams = head::kParamsLong;          // 32: ModelParams; +32 the model number n
inline constexpr uint32_t kCode = kParams + model_params::kCodeA;  // 192: positive asks for the second entry
inline constexpr uint32_t kTextureCodes = kParams + model_params::kCodes;  // 3664: codes 0..7 by value
inline constexpr uint32_t kTextureValue = 3696;  // codes 8..11: the 16 bytes handed with them
inline constexpr uint32_t kMembers = 3728;       // ConstructMembers' and DestroyMembers' r3
inline constexpr uint32_t kTexture = 3728;       // the 16 x 16 texture: header, pixel data
inline constexpr uint32_t kSecondPair = 3736;    // a second header/data pair (handed over, cleared)
inline constexpr uint32_t kBlock = 3744;         // ResourceBlock of the packed resource
inline constexpr uint32_t kHandle = kBlock + 4, kBlockSize = kBlock + 8;
inline constexpr uint32_t kBuffer = kBlock + 16, kState = kBlock + 20;
inline constexpr uint32_t kSkeleton = 3776;
inline constexpr uint32_t kIdleBlocks = 3968;    // two blocks, reset only
inline constexpr uint32_t kPackages = 4016;      // two holders, 24 apart; the first is loaded
inline constexpr uint32_t kVectors = 4064;       // two PtrVectors, 20 apart; the first binds the package
inline constexpr uint32_t kPartBlocks = 4104;    // six blocks, reset only (the iterators test them)
inline constexpr uint32_t kParts = 4256;         // six game models
inline constexpr uint32_t kUpdateWords = 7040;   // four words: the texture update's, handed over on release
inline constexpr uint32_t kFirstEntry = 7056;    // s32 the first named package entry, -1 after the reset
inline constexpr uint32_t kSecondEntry = 7060;   // s32 the second named entry
inline constexpr uint32_t kPositions = 7072;     // four turned positions (four f32)
inline constexpr uint32_t kNodeCopies = 7136;    // four 64-byte matrix copies
inline constexpr uint32_t kPoolRecord = 7392;    // u32 pool A's record
inline constexpr uint32_t kPairCount = 2, kPartCount = 6, kNamedNodes = 4;
inline constexpr uint32_t kPackageStride = 24, kVectorStride = 20, kVectorCapacity = 64;
inline constexpr uint32_t kTextureSide = 16;
inline constexpr uint32_t kTextureFormat = title::kComposedFormat;  // 0x18280086
inline constexpr int32_t kNoEntry = -1;
inline constexpr uint32_t kModelTextureSource = 48;  // u32 of a model: the source its textures come from
constexpr uint32_t IdleBlock(uint32_t j) { return kIdleBlocks + scene_core::resource_block::kSize * j; }
constexpr uint32_t Package(uint32_t j) { return kPackages + kPackageStride * j; }
constexpr uint32_t Vector(uint32_t j) { return kVectors + kVectorStride * j; }
constexpr uint32_t PartBlock(uint32_t k) { return kPartBlocks + scene_core::resource_block::kSize * k; }
constexpr uint32_t Part(uint32_t k) { return kParts + scene_core::game_model::kSize * k; }
constexpr uint32_t Position(uint32_t m) { return kPositions + 16 * m; }
constexpr uint32_t NodeCopy(uint32_t m) { return kNodeCopies + 64 * m; }
static_assert(kTextureValue == kTextureCodes + 32 && kParams + model_params::kSize == kMembers);
static_assert(kSkeleton + 192 == kIdleBlocks && IdleBlock(kPairCount) == kPackages && Package(kPairCount) == kVectors);
static_assert(Vector(kPairCount) == kPartBlocks && PartBlock(kPartCount) + 8 == kParts);
static_assert(Part(kPartCount) == kUpdateWords && kUpdateWords + 16 == kFirstEntry);
static_assert(Position(kNamedNodes) == kNodeCopies && NodeCopy(kNamedNodes) == kPoolRecord);
static_assert(kPoolRecord + 16 == kSize && kSize == kinds::kObjectSize[6]);

// The packed resource (a packed table of the title's data): entry 0 the
// package, entry 1 the skeleton, entries 2..7 the part models.
inline constexpr uint32_t kPackageEntry = 0, kSkeletonEntry = 1, kFirstPartEntry = 2;
inline constexpr uint32_t kUsedEntries = kFirstPartEntry + kPartCount;  // 8

// The title's words kind 6 reads besides pool_a::title's.
inline constexpr uint32_t kOne = 0x82000A30u;   // f32 C1: the positions' w before the turn
inline constexpr uint32_t kZero = 0x82000A34u;  // f32 C0: their fourth value after it
inline constexpr uint32_t kPoolAGlobal = scene_core::global::kPoolA;
inline constexpr uint32_t kNodeNames[kNamedNodes] = {title::kNodeNames[0], title::kNodeNames[1],
                                                     title::kNodeNames[2], title::kNodeNames[3]};
}  // namespace kind6

// The functions of kind 6.
namespace kind6_fn {
inline constexpr uint32_t kReset = 0x820D7AB0u;             // (r3 object)
inline constexpr uint32_t kRelease = 0x820D7B90u;           // (r3 object)
inline constexpr uint32_t kApplyColourTable = 0x820D7BF8u;  // (r3 object)
inline constexpr uint32_t kConstructMembers = 0x820D7C40u;  // (r3 object + 3728) -> r3
inline constexpr uint32_t kDestroyMembers = 0x820D7CC0u;    // (r3 object + 3728)
inline constexpr uint32_t kSetUp4064 = 0x820D7D38u;         // ModelDraw::SetUp4064 (r3 object) -> 1/0
inline constexpr uint32_t kUpdateAnimated = 0x820D7E18u;    // ModelDraw::UpdateAnimated (r3 object, r4..r9)
inline constexpr uint32_t kDestruct = 0x820D7E90u;          // PoolA6::~PoolA6 (r3 object)
inline constexpr uint32_t kBuildData = 0x820D7EE8u;         // ModelDraw::BuildData (r3 destination, r4 source)
inline constexpr uint32_t kOnLoaded = 0x820D8430u;          // (r3 handle, r4 data, r6 object)
inline constexpr uint32_t kConstruct = kinds::kConstructor[6];  // 0x820D8908 (r3 object, r4 list) -> object
inline constexpr uint32_t kDelete = kinds::kDeletingDestructor[6];  // 0x820D89B8 (r3 object, r4 flags)
inline constexpr uint32_t kSetUp = kinds::kSetUp[6];        // 0x820D8A08 (r3 object, r4 ModelParams)
inline constexpr uint32_t kSetUpEnd = 0x820D8B00u;          // where the set-up's calls end
// What they call besides the body's (body::fn) and the scene core's.
inline constexpr uint32_t kPackedEntry = 0x82294730u;       // PackedTable::Entry (r3 table, r4 index, r5 flag)
inline constexpr uint32_t kComputeParamFloats = model_config::fn::kComputeParamFloats;
inline constexpr uint32_t kInitFloatTables = model_config::fn::kInitFloatTables;
static_assert(kReset < kRelease && kRelease < kApplyColourTable && kApplyColourTable < kConstructMembers);
static_assert(kConstructMembers < kDestroyMembers && kDestroyMembers < kSetUp4064 && kSetUp4064 < kUpdateAnimated);
static_assert(kUpdateAnimated < kDestruct && kDestruct < kBuildData && kBuildData < kOnLoaded);
static_assert(kOnLoaded < kConstruct && kConstruct < kDelete && kDelete < kSetUp && kSetUp < kSetUpEnd);
}  // namespace kind6_fn

// The return addresses of kind 6's calls, inside each caller's range (a call
// in a loop returns to one address every turn). PoolA6::Reset's avoid the
// two that kind 3's set-up uses (set_up::kA3AfterModelsRace and
// kA3AfterAcquireRace lie past that set-up's end, in this range).
namespace kind6_sites {
namespace f = kind6_fn;
inline constexpr uint32_t kResetFloatTables = f::kReset + 0x24;  // ModelDraw::InitFloatTables
inline constexpr uint32_t kResetBlock = f::kReset + 0x34;        // ModelDraw::InitResourceBlock (+3744)
inline constexpr uint32_t kResetFreeNodes = f::kReset + 0x40;    // Skeleton::FreeNodeValues
inline constexpr uint32_t kResetPairBlock = f::kReset + 0x58;    // ModelDraw::InitResourceBlock (each j)
inline constexpr uint32_t kResetPairRelease = f::kReset + 0x60;  // ResourcePackage::Release
inline constexpr uint32_t kResetPairEmpty = f::kReset + 0x70;    // the vector's slot 2
inline constexpr uint32_t kResetPartBlock = f::kReset + 0xB4;    // ModelDraw::InitResourceBlock (each k)
inline constexpr uint32_t kResetPartUnload = f::kReset + 0xBC;   // Model::Unload
inline constexpr uint32_t kResetPartClear = f::kReset + 0xC4;    // GameModel::ClearExtra
static_assert(kResetPartClear < f::kRelease && kResetFloatTables != set_up::kA3AfterAcquireRace);
static_assert(kResetBlock != set_up::kA3AfterAcquireRace && kResetFreeNodes != set_up::kA3AfterModelsRace);
inline constexpr uint32_t kReleaseTextures = f::kRelease + 0x30;      // ScenePoolsA::AddTextures (+3728)
inline constexpr uint32_t kReleaseUpdateWords = f::kRelease + 0x48;   // ScenePoolsA::AddTextures (+7040)
inline constexpr uint32_t kReleaseBlock = f::kRelease + 0x54;         // ModelDraw::ReleaseBlock
inline constexpr uint32_t kReleaseReset = f::kRelease + 0x5C;         // PoolA6::Reset
static_assert(kReleaseReset < f::kApplyColourTable);
inline constexpr uint32_t kApplyTable = f::kApplyColourTable + 0x30;  // ModelDraw::ApplyColourTable (each)
static_assert(kApplyTable < f::kConstructMembers);
inline constexpr uint32_t kConstructSkeleton = f::kConstructMembers + 0x18;  // Skeleton::Skeleton
inline constexpr uint32_t kConstructPackage0 = f::kConstructMembers + 0x24;  // ResourcePackage::ResourcePackage
inline constexpr uint32_t kConstructPackage1 = f::kConstructMembers + 0x30;
inline constexpr uint32_t kConstructVector0 = f::kConstructMembers + 0x40;   // PtrVector::PtrVector
inline constexpr uint32_t kConstructVector1 = f::kConstructMembers + 0x50;
inline constexpr uint32_t kConstructPart = f::kConstructMembers + 0x68;      // GameModel::GameModel (each)
static_assert(kConstructPart < f::kDestroyMembers);
inline constexpr uint32_t kDestroyPart = f::kDestroyMembers + 0x20;     // GameModel::~GameModel (each, last first)
inline constexpr uint32_t kDestroyVector1 = f::kDestroyMembers + 0x30;  // PtrVector::~PtrVector
inline constexpr uint32_t kDestroyVector0 = f::kDestroyMembers + 0x38;
inline constexpr uint32_t kDestroyPackage1 = f::kDestroyMembers + 0x40;  // ResourcePackage::~ResourcePackage
inline constexpr uint32_t kDestroyPackage0 = f::kDestroyMembers + 0x48;
inline constexpr uint32_t kDestroySkeleton = f::kDestroyMembers + 0x50;  // Skeleton::~Skeleton
static_assert(kDestroySkeleton < f::kSetUp4064);
inline constexpr uint32_t kFinishPair = f::kSetUp4064 + 0x40;     // GameModel::SetPair444 (each)
inline constexpr uint32_t kFinishPrint = f::kSetUp4064 + 0x80;    // the formatted print
inline constexpr uint32_t kFinishFind = f::kSetUp4064 + 0x8C;     // ModelDraw::FindNamedEntry
inline constexpr uint32_t kFinishEntry = f::kSetUp4064 + 0xB8;    // ResourcePackage::EntryAddress (each)
static_assert(kFinishEntry < f::kUpdateAnimated);
inline constexpr uint32_t kPaint = f::kUpdateAnimated + 0x54;     // ModelDraw::PaintEntries (each)
static_assert(kPaint < f::kDestruct);
inline constexpr uint32_t kDestructRelease = f::kDestruct + 0x24;  // PoolA6::Release
inline constexpr uint32_t kDestructMembers = f::kDestruct + 0x30;  // PoolA6::DestroyMembers
inline constexpr uint32_t kDestructNode = f::kDestruct + 0x44;     // ListNode::~ListNode
static_assert(kDestructNode < f::kBuildData);
inline constexpr uint32_t kLoadedPrint = f::kOnLoaded + 0x40;        // the formatted print
inline constexpr uint32_t kLoadedPackageEntry = f::kOnLoaded + 0x58;  // PackedTable::Entry (0)
inline constexpr uint32_t kLoadedPackage = f::kOnLoaded + 0x64;      // ResourcePackage::Load
inline constexpr uint32_t kLoadedBind = f::kOnLoaded + 0x80;         // the vector's slot 4
inline constexpr uint32_t kLoadedUpdate = f::kOnLoaded + 0xC0;       // DynamicTexture::Update
inline constexpr uint32_t kLoadedFind = f::kOnLoaded + 0xD0;         // ModelDraw::FindNamedEntry
inline constexpr uint32_t kLoadedSkeletonEntry = f::kOnLoaded + 0xE0;  // PackedTable::Entry (1)
inline constexpr uint32_t kLoadedAlloc = f::kOnLoaded + 0xEC;        // Skeleton::AllocNodeMatrices
inline constexpr uint32_t kLoadedBuild = f::kOnLoaded + 0xF8;        // Skeleton::BuildNodeMatrices
inline constexpr uint32_t kLoadedPose = f::kOnLoaded + 0x104;        // Skeleton::PoseBones
inline constexpr uint32_t kLoadedUpdateMatrices = f::kOnLoaded + 0x110;  // Skeleton::UpdateMatrices
inline constexpr uint32_t kLoadedNodeCount = f::kOnLoaded + 0x120;   // Skeleton::NodeCount
inline constexpr uint32_t kLoadedCopy = f::kOnLoaded + 0x1A0;        // Matrix::Copy, + 8 m
inline constexpr uint32_t kLoadedTurn = f::kOnLoaded + 0x220;        // Matrix::RotateY
inline constexpr uint32_t kLoadedTransform = f::kOnLoaded + 0x2A0;   // Vec4::Transform (each m)
inline constexpr uint32_t kLoadedPartEntry = f::kOnLoaded + 0x3F0;   // PackedTable::Entry (each k)
inline constexpr uint32_t kLoadedPart = f::kOnLoaded + 0x3FC;        // Model::Load (each k)
inline constexpr uint32_t kLoadedRelease = f::kOnLoaded + 0x440;     // ModelDraw::ReleaseBlock
static_assert(kLoadedRelease < f::kConstruct);
inline constexpr uint32_t kConstructNode = f::kConstruct + 0x14;     // ListNode::ListNode
inline constexpr uint32_t kConstructFloats = f::kConstruct + 0x30;   // ModelDraw::ComputeParamFloats
inline constexpr uint32_t kConstructMembersCall = f::kConstruct + 0x3C;  // PoolA6::ConstructMembers
inline constexpr uint32_t kConstructReset = f::kConstruct + 0x48;    // PoolA6::Reset
static_assert(kConstructReset < f::kDelete);
inline constexpr uint32_t kDeleteDestruct = f::kDelete + 0x1C;       // PoolA6::~PoolA6
inline constexpr uint32_t kDeleteFree = f::kDelete + 0x30;           // operator delete
static_assert(kDeleteFree < f::kSetUp);
inline constexpr uint32_t kSetUpBuildData = f::kSetUp + 0x18;        // ModelDraw::BuildData
inline constexpr uint32_t kSetUpLoad = f::kSetUp + 0x4C;             // ModelDraw::LoadResourceBlock
inline constexpr uint32_t kSetUpCreate = f::kSetUp + 0x70;           // DynamicTexture::Create
static_assert(kSetUpCreate < f::kSetUpEnd);
}  // namespace kind6_sites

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
// ---------------------------------------------------------------------------
// Kind 5 (PoolA5, 3,280 bytes): a component the car has once per side (side
// 0 and side 1): per side a model M1 (resource 582 or 584), a model M2 and a
// package K chosen by the parameters or the model number, and a model M3
// (resource 887); the package's textures go to a vector of the object that
// M2 draws with (qel_recomp.1006.cpp, 1007.cpp).
namespace kind5 {
inline constexpr uint32_t kSize = 3280;
inline constexpr uint32_t kClassTable = kinds::kClassTable[5];  // 0x82005100
inline constexpr uint32_t kParams = head::kParamsShort;         // 28: 156 bytes (block156)
constexpr uint32_t P(uint32_t i) { return kParams + 4 * i; }    // parameter word p_i
inline constexpr uint32_t kWhich = P(0);        // 28: p0; 3 in the race takes the owner's index word
inline constexpr uint32_t kWhichIndexWord = 3;  // the p0 that reads +3264
inline constexpr uint32_t kEntryWordA = P(3);   // 40: side 0's M1 texture number
inline constexpr uint32_t kChosen0 = P(4);      // 44: side 0's chosen index, -1 none
inline constexpr uint32_t kFloats0 = P(5);      // 48, 52: side 0's F1, F2
inline constexpr uint32_t kEntryWordB = P(7);   // 56: side 1's M1 texture number
inline constexpr uint32_t kChosen1 = P(8);      // 60: side 1's chosen index
inline constexpr uint32_t kFloats1 = P(9);      // 64, 68: side 1's F1, F2
inline constexpr uint32_t kEntryWordM3 = P(22); // 116: both M3s' texture number
inline constexpr uint32_t kOtherM1 = P(29);     // 144, 148: side j's M1 is 584 when p29+j is non-zero
inline constexpr uint32_t kTriplets[2] = {72, 84};  // p11..p13 and p14..p16, SetDefaultTriplet's
inline constexpr uint32_t kMembers = 192;           // ConstructMembers' and ResetMembers' r3
inline constexpr uint32_t kM1Blocks = 192, kM1 = 240;
inline constexpr uint32_t kM2Blocks = 1168, kM2 = 1216;
inline constexpr uint32_t kKBlocks = 2144, kHolders = 2192, kVectors = 2240;
inline constexpr uint32_t kM3Blocks = 2280, kM3 = 2336;
inline constexpr uint32_t kIndexWord = 3264;  // u32 the address of the owner's index word (p0 = 3, race)
inline constexpr uint32_t kPoolA = 3268;      // u32 pool A's record (its +8 the mode word)
inline constexpr uint32_t kVectorSize = 20;
inline constexpr uint32_t kHolderSize = 24;
inline constexpr uint32_t kVectorCapacity = 64;
inline constexpr uint32_t kSides = 2;
constexpr uint32_t M1Block(uint32_t j) { return kM1Blocks + scene_core::resource_block::kSize * j; }
constexpr uint32_t M1(uint32_t j) { return kM1 + scene_core::game_model::kSize * j; }
constexpr uint32_t M2Block(uint32_t j) { return kM2Blocks + scene_core::resource_block::kSize * j; }
constexpr uint32_t M2(uint32_t j) { return kM2 + scene_core::game_model::kSize * j; }
constexpr uint32_t KBlock(uint32_t j) { return kKBlocks + scene_core::resource_block::kSize * j; }
constexpr uint32_t Holder(uint32_t j) { return kHolders + kHolderSize * j; }
constexpr uint32_t Vector(uint32_t j) { return kVectors + kVectorSize * j; }
constexpr uint32_t M3Block(uint32_t j) { return kM3Blocks + scene_core::resource_block::kSize * j; }
constexpr uint32_t M3(uint32_t j) { return kM3 + scene_core::game_model::kSize * j; }
constexpr uint32_t Chosen(uint32_t j) { return j == 0 ? kChosen0 : kChosen1; }
constexpr uint32_t Floats(uint32_t j) { return j == 0 ? kFloats0 : kFloats1; }
// The finishing step waits for side 1's M3 alone.
inline constexpr uint32_t kLastState = M3Block(1) + scene_core::resource_block::kState;  // 2324
static_assert(kWhich == 28 && kChosen0 == 44 && kChosen1 == 60 && kEntryWordM3 == 116 && kOtherM1 == 144);
static_assert(kTriplets[0] == kParams + block156::kTripletC && kTriplets[1] == kParams + block156::kTripletD);
static_assert(kParams + block156::kSize == 184 && M1Block(2) == kM1 && M1(2) == kM2Blocks);
static_assert(M2Block(2) == kM2 && M2(2) == kKBlocks && KBlock(2) == kHolders && Holder(2) == kVectors);
static_assert(Vector(2) == kM3Blocks && M3Block(2) + 8 == kM3 && M3(2) == kIndexWord && kLastState == 2324);
static_assert(kPoolA + 12 == kSize && kSize == kinds::kObjectSize[5]);

// The scene's texture vectors the models draw with (the scene record's words
// at the global 0x826C2E44): M1 with +208, M3 with +296; M2 with its side's
// package vector.
inline constexpr uint32_t kSceneM1Textures = 208;
inline constexpr uint32_t kSceneM3Textures = 296;

// The shared resource ids (mode word 0 the front end, else the race); n the
// model number, c a chosen index, x the owner's index word.
namespace ids {
inline constexpr uint32_t kM1 = 582, kM1Other = 584, kM3 = 887;
inline constexpr uint32_t kStride = 3;
inline constexpr uint32_t kChosenM2 = 696, kChosenM2Race = 697, kChosenK = 695;  // + 3c; also the defaults
inline constexpr uint32_t kNumberM2 = 588, kNumberM2Race = 589, kNumberK = 587;  // + 3n, n below 20
inline constexpr uint32_t kIndexM2 = 649, kIndexK = 647;                         // + 3x (race, p0 = 3)
inline constexpr uint32_t kNumberBelow = 20;
// The id word of a block whose resource the model number chose when the
// number is outside 0..44: the set-up requests nothing for it.
inline constexpr uint32_t kRefused = 0xFFFFFFFFu;
}  // namespace ids
}  // namespace kind5

// The functions of kind 5, in the title's order.
namespace kind5_fn {
inline constexpr uint32_t kResetMembers = 0x820D8AA8u;   // (r3 object + 192)
inline constexpr uint32_t kReset = 0x820D8B58u;          // (r3 object)
inline constexpr uint32_t kChooseIds = 0x820D8BA8u;      // (r3 object)
inline constexpr uint32_t kChooseIdsRace = 0x820D8C50u;  // (r3 object)
inline constexpr uint32_t kOnLoaded = 0x820D8D20u;       // (r3 handle, r4 data, r6 object)
inline constexpr uint32_t kRelease = 0x820D8E68u;        // (r3 object)
inline constexpr uint32_t kCopyParams = 0x820D8EC0u;     // ModelDraw::CopyParams156 (r3 object, r4 source)
inline constexpr uint32_t kEntryWordsM3 = 0x820D8ED0u;   // ModelDraw::UpdatePart2336 (r3 object)
inline constexpr uint32_t kEntryWordsM1 = 0x820D8F18u;   // PoolA5::SetEntryWordsA (r3 object)
inline constexpr uint32_t kConstructMembers = 0x820D8F60u;  // (r3 object + 192) -> r3
inline constexpr uint32_t kDestroyMembers = 0x820D9010u;    // (r3 object + 192)
inline constexpr uint32_t kDestruct = 0x820D90B8u;          // (r3 object)
inline constexpr uint32_t kSetUp = kinds::kSetUp[5];        // 0x820D9110 (r3 object, r4 156 bytes)
inline constexpr uint32_t kPaintBase = 0x820D91E0u;         // (r3 object, six triples by value)
inline constexpr uint32_t kDrawStepPosed = 0x820D92A0u;     // ModelDraw::DrawStepPosed (r3 object)
inline constexpr uint32_t kConstruct = 0x820D9570u;         // (r3 object, r4 list) -> object
inline constexpr uint32_t kDelete = 0x820D95E8u;            // (r3 object, r4 flags) -> object
inline constexpr uint32_t kFinish = 0x820D9638u;            // CarModel::UpdatePart2324 (r3 object) -> 0/1
inline constexpr uint32_t kFinishEnd = 0x820D97B8u;         // PoolA3::CourseModel follows (at the latest)
// What they call besides kinds 3 and 4's (kinds34_fn) and the scene core's.
inline constexpr uint32_t kInitBlock156 = 0x820D3900u;
inline constexpr uint32_t kSetDefaultTriplet = 0x820D3B38u;
inline constexpr uint32_t kPaintEntriesBase = 0x820D1378u;  // (r3 model, three triples by value)
inline constexpr uint32_t kApplyNodeBlock = 0x820D3318u;    // (r3 model, flags, override, selector, keys)
inline constexpr uint32_t kSetEntryWords144 = 0x820D17D8u;  // (r3 model, r4 number, r5 part or -1)
inline constexpr uint32_t kPackageConstruct = 0x82596E68u;
inline constexpr uint32_t kPackageLoad = 0x82596F68u;       // (r3 holder, r4 data)
inline constexpr uint32_t kPackageRelease = 0x825970A8u;    // (r3 holder)
inline constexpr uint32_t kPackageDestruct = 0x82597148u;
inline constexpr uint32_t kVectorConstruct = 0x82594850u;   // (r3 vector, r4 capacity)
inline constexpr uint32_t kVectorDestruct = 0x825943E0u;
inline constexpr uint32_t kVectorEmptySlot = 2;             // the vector's class slot: empty it
inline constexpr uint32_t kVectorBindSlot = 4;              // (r4 index, r5 holder): the package's textures
inline constexpr uint32_t kFinishF2 = 0x82000A34u;          // f32: the finishing step's F2 over M1
static_assert(kResetMembers < kReset && kReset < kChooseIds && kChooseIds < kChooseIdsRace);
static_assert(kChooseIdsRace < kOnLoaded && kOnLoaded < kRelease && kRelease < kCopyParams);
static_assert(kCopyParams < kEntryWordsM3 && kEntryWordsM3 < kEntryWordsM1 && kEntryWordsM1 < kConstructMembers);
static_assert(kConstructMembers < kDestroyMembers && kDestroyMembers < kDestruct && kDestruct < kSetUp);
static_assert(kSetUp < kPaintBase && kPaintBase < kDrawStepPosed && kDrawStepPosed < kConstruct);
static_assert(kConstruct < kDelete && kDelete < kFinish && kFinish < kFinishEnd);
static_assert(kConstruct == kinds::kConstructor[5]);
}  // namespace kind5_fn

// The return addresses of kind 5's calls, inside each caller's range; a call
// made once a side has one address for both sides.
namespace kind5_sites {
namespace f = kind5_fn;
// PoolA5::ResetMembers (per side).
inline constexpr uint32_t kResetInitM1 = f::kResetMembers + 0x20, kResetUnloadM1 = f::kResetMembers + 0x28;
inline constexpr uint32_t kResetClearM1 = f::kResetMembers + 0x30, kResetInitM2 = f::kResetMembers + 0x38;
inline constexpr uint32_t kResetUnloadM2 = f::kResetMembers + 0x40, kResetClearM2 = f::kResetMembers + 0x48;
inline constexpr uint32_t kResetInitK = f::kResetMembers + 0x50, kResetReleaseK = f::kResetMembers + 0x58;
inline constexpr uint32_t kResetEmpty = f::kResetMembers + 0x6C, kResetInitM3 = f::kResetMembers + 0x74;
inline constexpr uint32_t kResetUnloadM3 = f::kResetMembers + 0x7C, kResetClearM3 = f::kResetMembers + 0x84;
static_assert(kResetClearM3 < f::kReset);
// PoolA5::Reset.
inline constexpr uint32_t kResetParams = f::kReset + 0x34, kResetMembersCall = f::kReset + 0x40;
static_assert(kResetMembersCall < f::kChooseIds);
// PoolA5::OnLoaded: a model's load, a package's load and bind, the release.
inline constexpr uint32_t kLoadedModel = f::kOnLoaded + 0xD0, kLoadedModelRelease = f::kOnLoaded + 0xD8;
inline constexpr uint32_t kLoadedPackage = f::kOnLoaded + 0x100, kLoadedBind = f::kOnLoaded + 0x118;
inline constexpr uint32_t kLoadedPackageRelease = f::kOnLoaded + 0x120;
static_assert(kLoadedPackageRelease < f::kRelease);
// PoolA5::Release (per side: M1, M2, K, M3), then the reset.
inline constexpr std::array<uint32_t, 4> kReleaseBlocks{f::kRelease + 0x18, f::kRelease + 0x20, f::kRelease + 0x28,
                                                        f::kRelease + 0x30};
inline constexpr uint32_t kReleaseReset = f::kRelease + 0x44;
static_assert(kReleaseReset < f::kCopyParams);
// ModelDraw::UpdatePart2336 and PoolA5::SetEntryWordsA (side 0, side 1).
inline constexpr uint32_t kEntryWordsM3[2] = {f::kEntryWordsM3 + 0x24, f::kEntryWordsM3 + 0x34};
inline constexpr uint32_t kEntryWordsM1[2] = {f::kEntryWordsM1 + 0x24, f::kEntryWordsM1 + 0x34};
static_assert(kEntryWordsM3[1] < f::kEntryWordsM1 && kEntryWordsM1[1] < f::kConstructMembers);
// PoolA5::ConstructMembers: M1a, M1b, M2a, M2b, Ka, Kb, Va, Vb, M3a, M3b.
inline constexpr std::array<uint32_t, 10> kConstructMember{
    f::kConstructMembers + 0x18, f::kConstructMembers + 0x20, f::kConstructMembers + 0x28,
    f::kConstructMembers + 0x30, f::kConstructMembers + 0x38, f::kConstructMembers + 0x40,
    f::kConstructMembers + 0x4C, f::kConstructMembers + 0x58, f::kConstructMembers + 0x60,
    f::kConstructMembers + 0x68};
static_assert(kConstructMember[9] < f::kDestroyMembers);
// PoolA5::DestroyMembers: M3b, M3a, Vb, Va, Kb, Ka, M2b, M2a, M1b, M1a.
inline constexpr std::array<uint32_t, 10> kDestroyMember{
    f::kDestroyMembers + 0x18, f::kDestroyMembers + 0x20, f::kDestroyMembers + 0x28,
    f::kDestroyMembers + 0x30, f::kDestroyMembers + 0x38, f::kDestroyMembers + 0x40,
    f::kDestroyMembers + 0x48, f::kDestroyMembers + 0x50, f::kDestroyMembers + 0x58,
    f::kDestroyMembers + 0x60};
static_assert(kDestroyMember[9] < f::kDestruct);
// PoolA5::~PoolA5.
inline constexpr uint32_t kDestructRelease = f::kDestruct + 0x28, kDestructMembers = f::kDestruct + 0x30;
inline constexpr uint32_t kDestructNode = f::kDestruct + 0x48;
static_assert(kDestructNode < f::kSetUp);
// ScenePools::SetUpA5: the copy, the choice, per side the four requests.
inline constexpr uint32_t kSetUpCopy = f::kSetUp + 0x24, kSetUpChoose = f::kSetUp + 0x3C;
inline constexpr uint32_t kSetUpChooseRace = f::kSetUp + 0x48;
inline constexpr std::array<uint32_t, 4> kSetUpLoad{f::kSetUp + 0x84, f::kSetUp + 0x9C, f::kSetUp + 0xB4,
                                                    f::kSetUp + 0xC8};
static_assert(kSetUpLoad[3] < f::kPaintBase);
// PoolA5::PaintBase: M1a, M1b, M2a, M2b.
inline constexpr std::array<uint32_t, 4> kPaint{f::kPaintBase + 0x5C, f::kPaintBase + 0x7C, f::kPaintBase + 0x9C,
                                                f::kPaintBase + 0xBC};
static_assert(kPaint[3] < f::kDrawStepPosed);
// ModelDraw::DrawStepPosed: the colour table on M1a, M1b, M2a, M2b, M3a,
// M3b; then the override walks M1a (id 1, 2), M2a (1, 2), M1b (1, 2), M2b
// (1, 2).
inline constexpr std::array<uint32_t, 6> kPosedTable{f::kDrawStepPosed + 0x20, f::kDrawStepPosed + 0x28,
                                                     f::kDrawStepPosed + 0x30, f::kDrawStepPosed + 0x38,
                                                     f::kDrawStepPosed + 0x40, f::kDrawStepPosed + 0x48};
inline constexpr std::array<uint32_t, 8> kPosedBlock{
    f::kDrawStepPosed + 0xB0,  f::kDrawStepPosed + 0xF8,  f::kDrawStepPosed + 0x140, f::kDrawStepPosed + 0x188,
    f::kDrawStepPosed + 0x1F0, f::kDrawStepPosed + 0x238, f::kDrawStepPosed + 0x280, f::kDrawStepPosed + 0x2C0};
static_assert(kPosedBlock[7] < f::kConstruct);
// PoolA5::PoolA5.
inline constexpr uint32_t kConstructNode = f::kConstruct + 0x14, kConstructTriplet0 = f::kConstruct + 0x3C;
inline constexpr uint32_t kConstructTriplet1 = f::kConstruct + 0x44, kConstructMembersCall = f::kConstruct + 0x4C;
inline constexpr uint32_t kConstructReset = f::kConstruct + 0x54;
static_assert(kConstructReset < f::kDelete);
// PoolA5::DeletingDestructor.
inline constexpr uint32_t kDeleteDestruct = f::kDelete + 0x1C, kDeleteFree = f::kDelete + 0x30;
static_assert(kDeleteFree < f::kFinish);
// CarModel::UpdatePart2324: the two entry-word walks, then the override
// walks on M1a and M1b.
inline constexpr uint32_t kFinishWords[2] = {f::kFinish + 0x98, f::kFinish + 0xA8};
inline constexpr uint32_t kFinishBlock[2] = {f::kFinish + 0x110, f::kFinish + 0x140};
static_assert(kFinishBlock[1] < f::kFinishEnd);
}  // namespace kind5_sites

}  // namespace pool_a

// ---------------------------------------------------------------------------
// The car model's part claims and its three draw steps (the car model's own
// words are records/car_model.h's car_model namespace).
namespace pool_a {
namespace car_model_parts {

// The kind-2 parameters packed from the kind-1 and kind-3 ones (car model
// offsets): words 0 .. 5 from single words, words 6 .. 35 the kind-3 block.
inline constexpr uint32_t kKind2Block = 3924;
inline constexpr uint32_t kKind2Tail = kKind2Block + 24;  // 3948: the 120-byte copy
inline constexpr uint32_t kKind3Block = 3804;
inline constexpr uint32_t kKind3BlockSize = 120;
inline constexpr uint32_t kKind2Words = 36;
inline constexpr uint32_t kPlusFiveSource = 3764;   // kind-1 word 5: +5 when above 5
inline constexpr uint32_t kPlusFiveAbove = 5;
inline constexpr uint32_t kPlusFive = 5;
inline constexpr uint32_t kCopied1 = 3768;          // kind-1 words 6, 7 and 8 unchanged
inline constexpr uint32_t kCopied2 = 3772;
inline constexpr uint32_t kCopied3 = 3776;
inline constexpr uint32_t kPlusSevenSource = 3784;  // kind-1 word 10: +7 unless below 4
inline constexpr uint32_t kPlusSevenBelow = 4;
inline constexpr uint32_t kPlusSeven = 7;
inline constexpr uint32_t kCode12 = 3728;           // the ModelParams code 12
static_assert(kKind2Tail + kKind3BlockSize == kKind2Block + 4 * kKind2Words);

// Group 1's three colour triples (+64 .. +111) go to the model steps in r4 ..
// r9; groups 2 and 3 (+112 .. +207) to the part-set draw in r4 .. r10 and
// the outgoing words +88 .. +127 of the caller's frame.
inline constexpr uint32_t kGroup1 = 64;
inline constexpr uint32_t kGroup2 = 112;
inline constexpr uint32_t kTripleBytes = 48;
inline constexpr uint32_t kRegisterDoublewords = 7;    // r4 .. r10
inline constexpr uint32_t kOutgoingByValue = 88;
inline constexpr uint32_t kPartSetDoublewords = 12;    // 96 bytes
inline constexpr uint32_t kBindObject = 32;            // PoolB2 +32: its pool-A kind-2 object
inline constexpr uint32_t kKind2Body = 24;             // PoolB2 +24: the car's kind-0 record
inline constexpr uint32_t kModeRace = 1;               // the scene's mode word that adds kind 2

namespace fn {
inline constexpr uint32_t kClaimParts = 0x820D9870u;     // CarModel::ClaimParts (r3 car model)
inline constexpr uint32_t kDrawStepModel = 0x820D9B68u;  // CarModel::DrawStepModel (r3 car model)
inline constexpr uint32_t kDrawStepParts = 0x820D9C50u;  // CarModel::DrawStepParts (r3 car model)
inline constexpr uint32_t kDrawStep4224 = 0x820D9D10u;   // CarModel::DrawStep4224 (r3 car model)
inline constexpr uint32_t kNoOp = 0x820D9D40u;           // CarModel::NoOp
inline constexpr uint32_t kEnd = 0x820D9D48u;            // CarModel::PushParams follows
// Callees.
inline constexpr uint32_t kClaimB = 0x820C5AB0u;
inline constexpr uint32_t kGetB = 0x820C5C20u;
inline constexpr uint32_t kCallClaimedB = 0x820C5B28u;
inline constexpr uint32_t kPartLinkSet = 0x820DF1A8u;         // (record, kind-0 record)
inline constexpr uint32_t kPartLinkSetWith4048 = 0x820E37D0u; // (record, kind-0 record)
inline constexpr uint32_t kPartLinkSetOwner = 0x820E70B8u;    // (record, kind-0 record)
inline constexpr uint32_t kModelPartsSetOwner = 0x820DF1C0u;  // (ModelParts, configuration)
inline constexpr uint32_t kPoolB5SetLink = 0x820E7378u;       // (record, ModelParams)
inline constexpr uint32_t kMemcpy = 0x825A7410u;
inline constexpr uint32_t kStepKind6 = 0x820E61D0u;     // (record, three triples)
inline constexpr uint32_t kStepModelParts = 0x820E0908u;
inline constexpr uint32_t kStepKind3 = 0x820E4250u;
inline constexpr uint32_t kBindKind2 = 0x820D5F88u;     // PoolA2::BindTextures (object)
inline constexpr uint32_t kStepKind2 = 0x820DC138u;
inline constexpr uint32_t kDrawPartSet = 0x820E8A00u;   // (kind-5 record, six triples)
inline constexpr uint32_t kStepKind4 = 0x820DCBC0u;     // (record, the kind-4 block), a draw step
}  // namespace fn

// The return address of each call, inside its function and increasing with
// the call's place in it.
namespace sites {
// One kind's claim: ScenePools::ClaimB, GetB, the link, CallClaimedB.
struct Claim {
    uint32_t claim, get, link, set_up;
};
constexpr Claim ClaimAt(uint32_t first) { return {first, first + 0x10, first + 0x20, first + 0x30}; }
inline constexpr Claim kState3Kind6 = ClaimAt(fn::kClaimParts + 0x30);
inline constexpr Claim kState3Kind5 = ClaimAt(fn::kClaimParts + 0x70);
inline constexpr Claim kKind0 = ClaimAt(fn::kClaimParts + 0xC0);  // no look-up, no link
inline constexpr Claim kKind1 = ClaimAt(fn::kClaimParts + 0x100);
inline constexpr uint32_t kKind1Owner = fn::kClaimParts + 0x140;
inline constexpr Claim kKind3 = ClaimAt(fn::kClaimParts + 0x160);
inline constexpr Claim kKind4 = ClaimAt(fn::kClaimParts + 0x1A0);
inline constexpr Claim kKind5 = ClaimAt(fn::kClaimParts + 0x1E0);
inline constexpr uint32_t kKind2Copy = fn::kClaimParts + 0x280;
inline constexpr Claim kKind2 = ClaimAt(fn::kClaimParts + 0x290);  // the link is the store into +24
inline constexpr uint32_t kModelKind6 = fn::kDrawStepModel + 0x48;
inline constexpr uint32_t kModelParts = fn::kDrawStepModel + 0x78;
inline constexpr uint32_t kModelKind3 = fn::kDrawStepModel + 0x9C;
inline constexpr uint32_t kModelBind2 = fn::kDrawStepModel + 0xB4;
inline constexpr uint32_t kModelKind2 = fn::kDrawStepModel + 0xD8;
inline constexpr uint32_t kPartSet = fn::kDrawStepParts + 0xA8;
inline constexpr uint32_t kKind4Step = fn::kDrawStep4224 + 0x24;
static_assert(kKind2.set_up < fn::kDrawStepModel && kModelKind2 < fn::kDrawStepParts);
static_assert(kPartSet < fn::kDrawStep4224 && kKind4Step < fn::kNoOp);
}  // namespace sites

}  // namespace car_model_parts
}  // namespace pool_a
