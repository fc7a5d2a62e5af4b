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
