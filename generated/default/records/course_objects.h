// The course's fixed scenery as the scenery's main views draw it: the course
// area model's three show lists and its placement list, the show tables that
// pick a list's models by the race's flag bits, event kind and set-up key,
// the race words they read, the placement blocks, the light groups and the
// 40-byte light list built for each, the functions' guest addresses, their
// frames and locals, and the return address of every call they make (inside
// each caller's range). Big-endian guest records; offsets decimal.
#pragma once

#include <array>
#include <cstdint>

#include "records/camera_pass.h"
#include "records/course_scenery.h"
#include "records/light_billboards.h"
#include "records/race_data.h"

namespace course_objects {

// ---------------------------------------------------------------------------
// The course area model's words (the scenery record's +112).
namespace area_model {
inline constexpr uint32_t kPackage = course_scenery::classes::kCoursePackage;   // 24-byte ResourcePackage
inline constexpr uint32_t kAnimationSet = course_scenery::classes::kAnimationSet;  // u32, 0 when none
inline constexpr uint32_t kFixedList = course_scenery::classes::kList2;         // models always drawn
inline constexpr uint32_t kFlagList = course_scenery::classes::kList3;          // shown by the race's flag bits
inline constexpr uint32_t kEventList = course_scenery::classes::kList4;         // shown by the event kind
inline constexpr uint32_t kPlacementList = course_scenery::classes::kPlacements;
static_assert(kFixedList == 1596 && kFlagList == 2124 && kEventList == 2652 && kPlacementList == 3180);
}  // namespace area_model

// The scenery record's words the draw reads.
namespace scenery {
inline constexpr uint32_t kAreaModel = course_scenery::record::kAreaModel;  // u32 the course area model
inline constexpr uint32_t kPointerVector = course_scenery::record::kPointerVector;
// The pointer vector's class operation that binds a package's textures at
// an index: (vector, index, package).
inline constexpr uint32_t kBindSlot = 4;
inline constexpr uint32_t kObjectsIndex = 1;
}  // namespace scenery

// The view record (SceneryViewRecord, 36 bytes) as these functions read and
// write it.
namespace view {
inline constexpr uint32_t kLightsPass = 0;  // u32 the camera pass the lights face (Scenery::BeginLights)
inline constexpr uint32_t kLightsKey = 4;   // u32 the lights' group key (Scenery::BeginLights)
inline constexpr uint32_t kPassIndex = 20;  // u32 the camera pass index
inline constexpr uint32_t kKey0 = 24;       // u32 the first group key
inline constexpr uint32_t kKey1 = 28;       // u32 the second group key
inline constexpr uint32_t kSize = 36;
static_assert(kLightsPass == light_billboards::kViewPass && kLightsKey == light_billboards::kViewBucket);
}  // namespace view

// The engine model's words the draws write (an engine Model of 448 bytes).
namespace model {
inline constexpr uint32_t kTextureSource = 48;  // u32 the scenery's pointer vector
inline constexpr uint32_t kStateValue = 432;    // u32 1
inline constexpr uint32_t kAnimationSet = 436;  // u32 the animation set to use, 0 none
inline constexpr uint32_t kShaderOverride = 440;  // u32 0
inline constexpr uint32_t kStateValueReset = 1;
}  // namespace model

// A model list's k-th model: the slot of the node k next links from the
// first node. The walk ends at the list's count, at the end mark and at a
// node index the list does not hold; a list holds 64 models.
namespace walk {
inline constexpr uint32_t kMostModels = course_scenery::model_list::kNodeCount;
inline constexpr uint32_t kSlotMask = kMostModels - 1;  // clrlwi slot,slot,26
}  // namespace walk

// The placement list: the model list at the course area model's +3180 with
// its words after it.
namespace placement_list {
inline constexpr uint32_t kBlocks = course_scenery::placements::kBlocks;  // 20 u32 block addresses
inline constexpr uint32_t kItemCount = course_scenery::placements::kBlockCount;
inline constexpr uint32_t kAnimationSet = course_scenery::placements::kAnimationSet;
inline constexpr uint32_t kPointerVector = course_scenery::placements::kPointerVector;
inline constexpr uint32_t kFirstGroup = course_scenery::placements::kFirstGroup;
inline constexpr uint32_t kItems = course_scenery::placements::kItems;
inline constexpr uint32_t kSize = kItems + 4;
static_assert(kSize == 624);
}  // namespace placement_list

// A placement block (256 bytes of the title's data): four groups of four
// placements of four f32 (x, y, z, a).
namespace placement_block {
inline constexpr uint32_t kGroups = 4;
inline constexpr uint32_t kPerGroup = 4;
inline constexpr uint32_t kGroupSize = 64;
inline constexpr uint32_t kPlacementSize = 16;
inline constexpr uint32_t kX = 0, kY = 4, kZ = 8, kTurn = 12;
inline constexpr uint32_t kSecondModelGroup = 3;  // the group the list's second model draws
inline constexpr uint32_t kSize = course_scenery::placements::kBlockSize;
inline constexpr uint32_t kData = course_scenery::placements::kBlockData;  // block i at + 256 i
constexpr uint32_t Placement(uint32_t group, uint32_t index) { return kGroupSize * group + kPlacementSize * index; }
static_assert(Placement(kGroups - 1, kPerGroup - 1) + kPlacementSize == kSize);
}  // namespace placement_block

// The race-flow record whose words give the first placement group: the word
// at +2268 + 76 q, q being its word +3020.
namespace race_flow {
inline constexpr uint32_t kPointer = 0x826D82E8u;
inline constexpr uint32_t kIndex = 3020;
inline constexpr uint32_t kGroups = 2268;
inline constexpr uint32_t kGroupStride = 76;
}  // namespace race_flow

// The race data's words the show tests read.
namespace race {
inline constexpr uint32_t kPointer = race_data::kPointer;
inline constexpr uint32_t kSetupKey = race_data::kSetupKey;  // K: the items' key
inline constexpr uint32_t kSetupFlags = race_data::kSetupFlags;
inline constexpr uint32_t kFlagBits = race_data::kWord24;    // F: the flag list's bits
inline constexpr uint32_t kStages = race_data::kStages;
inline constexpr uint32_t kObjectFlags = race_data::kRaceFlags;  // +367332: 0x80 hides, 0x20 / 0x40 show 16-23
inline constexpr uint32_t kEventMode = race_data::kSetupOrigin;  // +670448: the event list's mode
inline constexpr uint32_t kItemMode = race_data::kRaceMode;      // +670452: M, the items' and event kind's mode
inline constexpr uint32_t kHideBit = 0x80;
inline constexpr uint32_t kLateEventBits = 0x20 | 0x40;
static_assert(kObjectFlags == 367332 && kEventMode == 670448 && kItemMode == 670452);
inline constexpr uint32_t kCurrentStage = race_data::stages::kCurrentStage;  // -1
}  // namespace race

// ---------------------------------------------------------------------------
// The show tables.
namespace show {
// Flag list: model k is shown when this bit of F is set; k of 12 or more
// never is.
inline constexpr std::array<uint32_t, 12> kFlagBits = {0x20,  0x40,  0x80,  0x1,   0x2,   0x4,
                                                       0x8,   0x10,  0x100, 0x200, 0x400, 0x800};
// Event list: model k (0 to 23) is shown when the event kind is this.
inline constexpr std::array<int32_t, 24> kEventKinds = {4,  5,  6,  7,  8,  9,  10, 11, 14, 15, 12, 13,
                                                        0,  1,  3,  2,  16, 17, 18, 19, 20, 21, 22, 23};
// The late models, which also need one of race::kLateEventBits.
inline constexpr uint32_t kLateFirst = 16, kLateLast = 23;
// The one event-list model of modes 3 and 4 (a stage of type 0 in mode 4).
inline constexpr uint32_t kRaceModel = 24;
inline constexpr uint32_t kHiddenMode = 5;
inline constexpr uint32_t kRaceModeA = 3, kRaceModeB = 4;
// Placement items: 0 to 7 shown in item modes 4 and 7 when K is the item's
// own number; 8 to 19 in item mode 3 when K is the key below.
inline constexpr uint32_t kKeyedItems = 8;
inline constexpr std::array<uint32_t, 12> kItemKeys = {11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 19, 20};
inline constexpr uint32_t kOwnKeyModeA = 4, kOwnKeyModeB = 7, kKeyedMode = 3;
static_assert(kKeyedItems + kItemKeys.size() == placement_list::kItemCount);
}  // namespace show

// RaceData::EventKind: the event kind of the race (-1 none).
namespace event_kind {
inline constexpr uint32_t kNone = 0xFFFFFFFFu;
inline constexpr uint32_t kTimedMode = 8;  // M = 8: keys 0 to 7 give the kinds below
inline constexpr std::array<uint32_t, 8> kTimedKinds = {16, 17, 18, 19, 23, 23, 22, 23};
inline constexpr uint32_t kCourseMode = 2; // M = 2: the kind by the set-up flags
inline constexpr uint32_t kStageType = 1;  // a stage of type 1 keys the kind like modes 3, 4 and 7
inline constexpr uint32_t kKeyedModeA = 3, kKeyedModeB = 4, kKeyedModeC = 7;
inline constexpr uint32_t kOwnKeysFirst = 16;  // the kind of keys 0 to 7: this + key
inline constexpr uint32_t kLongKeysDown = 7;   // the kind of keys 11 to 22: key - this
inline constexpr uint32_t kOwnKeys = 8;    // keys 0 to 7: 16 + key
inline constexpr uint32_t kFirstLongKey = 11, kLastLongKey = 22;  // key - 7
inline constexpr uint32_t kFlagA = 0x20, kFlagB = 0x4, kFlagC = 0x8, kFlagD = 0x10;
}  // namespace event_kind

// ---------------------------------------------------------------------------
// A light group table (an entry of the course light table): +0 the groups,
// +16 the first group; a group is 60 bytes and its lights, and the next
// group follows its last light.
namespace light_table {
inline constexpr uint32_t kCount = 0;
inline constexpr uint32_t kFirstGroup = 16;
}  // namespace light_table
namespace light_group {
inline constexpr uint32_t kFlags = 0;
inline constexpr uint32_t kTextureKey = 4;
inline constexpr uint32_t kLightCount = 44;
inline constexpr uint32_t kLights = 60;
inline constexpr uint32_t kLightSize = light_billboards::kLightSize;
// The flags' bits and the light list's words they give.
inline constexpr uint32_t kAdditive = 0x200, kBlended = 0x10, kNoDepth = 0x40;
inline constexpr uint32_t kAdditiveKind = 0x400, kBlendedKind = 0x40, kPlainKind = 0x20;
inline constexpr uint32_t kDepthTested = 4, kDepthOff = 2;
}  // namespace light_group
// The light list is the light billboards' material record.
namespace light_list {
inline constexpr uint32_t kKind = light_billboards::kKind;
inline constexpr uint32_t kDepthMode = light_billboards::kDepthMode;
inline constexpr uint32_t kTexture = light_billboards::kTexture;
inline constexpr uint32_t kLightCount = light_billboards::kLightCount;
inline constexpr uint32_t kLights = light_billboards::kLights;
inline constexpr uint32_t kSize = light_billboards::kMaterialSize;
}  // namespace light_list

// ---------------------------------------------------------------------------
// The title's words.
namespace k {
inline constexpr uint32_t kColourR = 0x82002814u;  // the object colour's four floats
inline constexpr uint32_t kColourG = 0x82006804u;
inline constexpr uint32_t kColourBA = 0x82000A34u;  // its third and fourth
inline constexpr uint32_t kOne = 0x82000A30u;       // a placement point's fourth float
inline constexpr uint32_t kLowestY = 0x82006808u;   // a placement whose y is below it is skipped
inline constexpr uint32_t kTurnScale = 0x82002948u; // a placement's turn to an angle
inline constexpr uint32_t kBaseTurn = 0x82002A50u;  // the angle every placement turns by after its own
// The globals the draw sets.
inline constexpr uint32_t kKeyList0 = 0x8296B90Cu;
inline constexpr uint32_t kKeyList1 = 0x8296B900u;
inline constexpr uint32_t kViewMatrix = 0x8265ECA0u;  // the camera pass's +16 copied here
}  // namespace k

// ---------------------------------------------------------------------------
// The functions.
namespace fn {
inline constexpr uint32_t kDraw = 0x820F52A8u;
inline constexpr uint32_t kDrawEnd = 0x820F5740u;  // Scenery::StepObjects follows
inline constexpr uint32_t kResetModelDrawState = 0x82146AA8u;
inline constexpr uint32_t kFlagSetShown = 0x82147850u;
inline constexpr uint32_t kEventSetShown = 0x82147958u;
inline constexpr uint32_t kEventKindShown = 0x82147A20u;
inline constexpr uint32_t kPlacementShown = 0x82147B18u;
inline constexpr uint32_t kPlacementPoint = 0x82147D18u;
inline constexpr uint32_t kDrawPlacements = 0x82148058u;
inline constexpr uint32_t kBeginLights = 0x82148650u;
inline constexpr uint32_t kDrawLights = 0x82148658u;
inline constexpr uint32_t kEventKind = 0x8228F408u;
// Other areas'.
inline constexpr uint32_t kDrawModel = 0x82147D88u;
inline constexpr uint32_t kAnimationFind = 0x82146A38u;
inline constexpr uint32_t kAnimationFrame = 0x82146B80u;
inline constexpr uint32_t kEntryAddress = 0x82597118u;
inline constexpr uint32_t kDrawIfAny = light_billboards::kDrawIfAny;
inline constexpr uint32_t kWordPairSet = 0x8209BD40u;
inline constexpr uint32_t kMatrixCopy = 0x820A0AC0u;
inline constexpr uint32_t kRotateY = 0x820A67F8u;
inline constexpr uint32_t kMultiplyTranslation = 0x820B0D68u;
inline constexpr uint32_t kMemcpy = 0x825A7410u;
inline constexpr uint32_t kStagesType = 0x820FFBE8u;
static_assert(kResetModelDrawState + 0x18 == course_scenery::load_fn::kAnimationAdvance);
static_assert(kDrawModel == kPlacementPoint + 0x70 && kBeginLights + 8 == kDrawLights);
}  // namespace fn

// ---------------------------------------------------------------------------
// Frames and locals.
namespace frames {
// SceneryObjects::Draw: r24 .. r31 saved; I at +80, V at +144, the object
// colour at +208.
inline constexpr uint32_t kDraw = 320;
inline constexpr unsigned kDrawSaved = 8;  // r24 .. r31
inline constexpr uint32_t kDrawI = 80, kDrawV = 144, kDrawColour = 208;
static_assert(kDrawColour + 16 <= kDraw - 8 - 8 * kDrawSaved);
// SceneryObjects::DrawPlacements: r24 .. r31 saved; V, the identity, the
// two turned matrices and W, the turn's angle and the object colour.
inline constexpr uint32_t kPlacements = 512;
inline constexpr unsigned kPlacementsSaved = 8;  // r24 .. r31
inline constexpr uint32_t kPlacementsV = 80, kPlacementsI = 144, kPlacementsR1 = 208, kPlacementsR2 = 272,
                          kPlacementsW = 336, kPlacementsAngle = 400, kPlacementsColour = 416;
static_assert(kPlacementsColour + 16 <= kPlacements - 8 - 8 * kPlacementsSaved);
// EventSetShown and the event kind's test: r30, r31 saved.
inline constexpr uint32_t kShown = 112;
inline constexpr unsigned kShownSaved = 2;
// RaceData::EventKind: r29 .. r31 saved.
inline constexpr uint32_t kEventKind = 112;
inline constexpr unsigned kEventKindSaved = 3;
// Scenery::DrawLights: r24 .. r31 saved; the light list at +80.
inline constexpr uint32_t kLights = 192;
inline constexpr unsigned kLightsSaved = 8;  // r24 .. r31
inline constexpr uint32_t kLightList = 80;
static_assert(kLightList + light_list::kSize <= kLights - 8 - 8 * kLightsSaved);
}  // namespace frames

// Return addresses of the calls.
namespace sites {
// SceneryObjects::Draw
inline constexpr uint32_t kDrawBind = 0x820F52E0u;
inline constexpr uint32_t kDrawPassMatrix = 0x820F5310u;
inline constexpr uint32_t kDrawFixedCopy = 0x820F5358u;
inline constexpr uint32_t kDrawFixedModel = 0x820F53D0u;
inline constexpr uint32_t kDrawFlagCopy = 0x820F5420u;
inline constexpr uint32_t kDrawFlagShown = 0x820F5440u;
inline constexpr uint32_t kDrawFlagReset = 0x820F5478u;
inline constexpr uint32_t kDrawFlagModel = 0x820F54B0u;
inline constexpr uint32_t kDrawEventCopy = 0x820F5510u;
inline constexpr uint32_t kDrawEventShown = 0x820F5530u;
inline constexpr uint32_t kDrawEventReset = 0x820F5568u;
inline constexpr uint32_t kDrawEventModel = 0x820F55A0u;
inline constexpr uint32_t kDrawPlacementCopy = 0x820F5600u;
inline constexpr uint32_t kDrawPlacementShown = 0x820F5620u;
inline constexpr uint32_t kDrawPlacementDraw = 0x820F56C0u;
static_assert(fn::kDraw < kDrawBind && kDrawPlacementDraw < fn::kDrawEnd);
// SceneryObjects::EventSetShown, its tail and RaceData::EventKind
inline constexpr uint32_t kEventStageType = 0x821479C4u;
inline constexpr uint32_t kEventKindCall = 0x82147A50u;
inline constexpr uint32_t kEventKindStageType = 0x8228F44Cu;
static_assert(fn::kEventSetShown < kEventStageType && kEventStageType < fn::kEventKindShown);
static_assert(fn::kEventKindShown < kEventKindCall && kEventKindCall < fn::kPlacementShown);
static_assert(fn::kEventKind < kEventKindStageType && kEventKindStageType < 0x8228F484u);
// SceneryObjects::DrawPlacements: the first model's calls, then the second's.
inline constexpr uint32_t kPlacementsCopy = 0x82148090u;
inline constexpr uint32_t kFirstTurn = 0x82148178u;
inline constexpr uint32_t kFirstBaseTurn = 0x82148188u;
inline constexpr uint32_t kFirstTranslate = 0x82148198u;
inline constexpr uint32_t kFirstDraw = 0x821481D8u;
inline constexpr uint32_t kSecondTurn = 0x82148318u;
inline constexpr uint32_t kSecondBaseTurn = 0x82148328u;
inline constexpr uint32_t kSecondTranslate = 0x82148338u;
inline constexpr uint32_t kSecondDraw = 0x82148378u;
static_assert(fn::kDrawPlacements < kPlacementsCopy && kSecondDraw < course_scenery::class_fn::kLoadModels);
// Scenery::DrawLights
inline constexpr uint32_t kLightsFind = 0x821486F0u;
inline constexpr uint32_t kLightsFrame = 0x82148708u;
inline constexpr uint32_t kLightsEntry = 0x82148720u;
inline constexpr uint32_t kLightsDraw = 0x82148768u;
static_assert(fn::kDrawLights < kLightsFind && kLightsFind < kLightsFrame && kLightsFrame < kLightsEntry &&
              kLightsEntry < kLightsDraw);
}  // namespace sites

}  // namespace course_objects
