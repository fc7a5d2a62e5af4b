// The race cameras: the task record inside the race mode (its handler table,
// the view modes' words and the camera objects of the six view modes), the
// fields every camera object shares with its CameraTarget (the record that
// mirrors the followed car each tick), the chase view's and the fixed and
// car-sized views' own fields, the viewport words the views read and write,
// the statics the views build once under their guard words, the globals and
// the race data words the task reads, the title words, and every guest
// function of the task and of the views with its name. All records are
// big-endian guest records; offsets are from each record's first byte.
//
// The blocks after "Engineers' blocks" below are kept by the engineers who
// build each part of the area; add a part's own words in its block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/camera_animations.h"
#include "records/game_modes.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "records/race_tasks.h"
#include "records/viewport.h"

namespace race_cameras {

// ---------------------------------------------------------------------------
// Globals and the other areas' records as the task reads them.
namespace global {
inline constexpr uint32_t kViewportTable = ::viewport::kTableWord;  // 0x826C2CE8: viewport 0, viewport 1, split flag
inline constexpr uint32_t kRaceData = ::race_data::kPointer;         // 0x826C5B2C
inline constexpr uint32_t kCarInputTable = ::race_data::kCarInputTable;  // 0x826C5B30: one CarInput per player slot
inline constexpr uint32_t kSaveDataTable = 0x826C5B58u;  // SaveData::Of's table
inline constexpr uint32_t kPeerSwitch = 0x826C7824u;     // 0: this console follows racer slot 1 in a race of mode 6
inline constexpr uint32_t kDisplayObject = 0x8266D088u;  // slot 7 -> an object whose slot 3 -> a record with +296
inline constexpr uint32_t kScenery = 0x826C551Cu;        // the scenery record (FreeScenery)
inline constexpr uint32_t kScene = ::race_tasks::kSceneRecord;  // 0x826C2E44, ScenePools::FindModel's r3
inline constexpr uint32_t kPostEffects = 0x826C5D80u;    // PostEffects::Get's pointer table
inline constexpr uint32_t kRandSeed = 0x82638188u;       // the title's rand seed
inline constexpr uint32_t kPassNear = 0x826BAD80u;       // the camera passes' near-plane word (CameraPasses::SetNear)
}  // namespace global

// The viewport table's words (at the address global::kViewportTable holds).
namespace viewport_table {
inline constexpr uint32_t kViewport0 = ::viewport::TableEntry(0);
inline constexpr uint32_t kViewport1 = ::viewport::TableEntry(1);
inline constexpr uint32_t kSplitScreen = ::viewport::TableEntry(2);  // non-zero while two views are drawn
}  // namespace viewport_table

// The display chain of the lens step: the object at global::kDisplayObject,
// its slot 7, that object's slot 3, the record's signed word +296.
namespace display {
inline constexpr uint32_t kObjectSlot = 7;
inline constexpr uint32_t kRecordSlot = 3;
inline constexpr uint32_t kSize = 296;  // s32, converted to float: ZoomFromAngle's size
}  // namespace display

// CarInput (20 bytes; the task copies all of it).
namespace car_input {
inline constexpr uint32_t kSize = 20;
inline constexpr uint32_t kButtons = 0;        // u32
inline constexpr uint32_t kCameraButton = 0x40u;
inline constexpr uint32_t kLookBackButton = 0x80u;
inline constexpr uint32_t kLookAxis = 12;      // s16
}  // namespace car_input

// The race data words (offsets from the race data's first byte).
namespace race {
inline constexpr uint32_t kSetupFirstWord = 4;  // 8, 9 and 10 forbid the stage view request
inline constexpr uint32_t kCarEntries = ::race_data::kRacers;  // 3,936-byte car entries
inline constexpr uint32_t kCarEntrySize = ::race_data::car_entry::kSize;
inline constexpr uint32_t kCarFlags = ::race_data::car_entry::kFlags;  // +3888, 0x2 counted
inline constexpr uint32_t kDriverNumber = ::race_data::car_entry::kRacerId;  // +3912
inline constexpr uint32_t kLocalPlayers = ::race_data::kPlayerCount;  // +366100
inline constexpr uint32_t kStages = ::race_data::kStages;                // +366112
inline constexpr uint32_t kCurrentStage = ::race_data::kStages + ::race_data::stages::kCurrent;  // +366916
inline constexpr uint32_t kStageFlags = ::race_data::kRaceFlags;         // +367332, the stage list's +1220
inline constexpr uint32_t kTracksideInCycle = 0x80u;  // kStageFlags: the trackside view is in the player's cycle
inline constexpr uint32_t kCamerasFinished = 0x01u;  // kStageFlags: set by the director and the stage view
inline constexpr uint32_t kRacerRecords = ::race_data::kRacerRecords;    // +367336
inline constexpr uint32_t kRacerRecordWord3924 = 3924;  // of the last racer record: 2 follows racer 1
// The race mode, named by its offset: 1, 2, 3, 4 (split screen) and 6.
inline constexpr uint32_t kWord670448 = 670448;
inline constexpr uint32_t kSplitScreenMode = 4;
inline constexpr uint32_t kTwoConsoleMode = 6;
static_assert(kWord670448 == ::race_data::kSetupOrigin);
static_assert(kCurrentStage == 366916 && kStageFlags == 367332);
}  // namespace race

// The 80-byte stage record Stages::Copy writes.
namespace stage {
inline constexpr uint32_t kSize = 80;
inline constexpr uint32_t kType = 0;
inline constexpr uint32_t kRacerSlots = 44;  // four {racer id, word}
inline constexpr uint32_t kRacerSlotSize = 8;
inline constexpr uint32_t kRacerCount = 76;
inline constexpr int32_t kCurrentIndex = -1;
}  // namespace stage

// The save data record's preferred view (SaveData::Of(0)): 0 mode 2, 1 mode 1, 2 mode 0.
inline constexpr uint32_t kSavedView = 129140;

// ---------------------------------------------------------------------------
// RaceCameras: the task record, at +10512 of the race mode (77,424 bytes).
inline constexpr uint32_t kInRaceMode = ::race_tasks::kRaceCameras;  // 10512
inline constexpr uint32_t kSize = 77424;
inline constexpr uint32_t kClass = 0x82006B60u;
inline constexpr uint32_t kTable = 16;  // MessageHandlers
inline constexpr uint32_t kTableCount = kTable + ::game_core::message_handlers::kCount;  // +9616
inline constexpr uint32_t kTableState = kTable + ::game_core::message_handlers::kState;  // +9620
inline constexpr uint32_t kPreferredMode = 9624;
inline constexpr uint32_t kCurrentMode = 9628;
inline constexpr uint32_t kRememberedMode = 9632;
inline constexpr uint32_t kFollowedRacer = 9636;  // 0 or 1
inline constexpr uint32_t kCarSizedView0 = 9648;  // mode 2, viewport 0 (1,104 bytes)
inline constexpr uint32_t kCarSizedView1 = 10752;  // mode 2, viewport 1 (1,104 bytes)
inline constexpr uint32_t kFixedView = 11856;     // mode 1
inline constexpr uint32_t kChaseView = 12976;     // mode 0
inline constexpr uint32_t kTrackside = 13360;     // mode 4 (43,536 bytes)
inline constexpr uint32_t kDirector = 56896;      // mode 5, the CameraSequence
inline constexpr uint32_t kStageView = 67760;     // mode 3 (768 bytes)
inline constexpr uint32_t kActive0 = 68528;       // the active camera object of viewport 0, 0 none
inline constexpr uint32_t kActive1 = 68532;       // of viewport 1
inline constexpr uint32_t kSpareRecords = 68544;  // eight 1,104-byte records nothing here uses
inline constexpr uint32_t kSpareRecordCount = 8;
inline constexpr uint32_t kTail = 77376;          // -1, then three zero words
inline constexpr uint32_t kPlayerSlot = 77408;    // its low byte indexes the car-input table
// The words of the camera objects the task writes.
inline constexpr uint32_t kFixedTurn = kFixedView + 1104;      // +12960, f32
inline constexpr uint32_t kChasePitchPreset = kChaseView + 372;  // +13348, 2 at set-up
inline constexpr uint32_t kChaseLookBack = kChaseView + 380;     // +13356
static_assert(kFixedTurn == 12960 && kChasePitchPreset == 13348 && kChaseLookBack == 13356);
static_assert(kTableCount == 9616 && kTableState == 9620);
static_assert(kInRaceMode == ::game_core::race_mode_layout::kCameras);

// The view modes (the word kCurrentMode, and each viewport's +1860).
namespace mode {
inline constexpr uint32_t kChase = 0;
inline constexpr uint32_t kFixed = 1;
inline constexpr uint32_t kCarSized = 2;
inline constexpr uint32_t kStageView = 3;
inline constexpr uint32_t kTrackside = 4;
inline constexpr uint32_t kDirector = 5;
inline constexpr uint32_t kCount = 6;
}  // namespace mode
// The save data's preference words.
namespace saved_view {
inline constexpr uint32_t kCarSized = 0;
inline constexpr uint32_t kFixed = 1;
inline constexpr uint32_t kChase = 2;
}  // namespace saved_view

// The handler table's states and messages.
namespace state {
inline constexpr uint32_t kSetUp = 1;
inline constexpr uint32_t kWaitStart = 3;
inline constexpr uint32_t kRacing = 4;
inline constexpr uint32_t kRacing5 = 5;
inline constexpr uint32_t kRacing10 = 10;
inline constexpr uint32_t kDirecting = 11;
inline constexpr uint32_t kStageViewing = 21;
inline constexpr uint32_t kPaused = 24;
inline constexpr uint32_t kRestart = 32;
inline constexpr uint32_t kFinished = 35;
inline constexpr uint32_t kRaceOver = 37;
inline constexpr uint32_t kRequested = 38;
inline constexpr uint32_t kKeep = 0;  // a row's next state 0 keeps the state
}  // namespace state

// The delegates of the table's rows: a member delegate on the task record
// through class kMemberClass, or a bare state change through the empty class.
inline constexpr uint32_t kMemberClass = 0x82010978u;
inline constexpr uint32_t kEmptyClass = ::game_core::table_delegate::kEmptyClass;  // 0x820069BC

// The functions of the task (handler addresses).
namespace fn {
inline constexpr uint32_t kRegister = 0x82159950u;          // (r3 task)
inline constexpr uint32_t kOnSetUp = 0x82152338u;
inline constexpr uint32_t kOnRaceStart = 0x821596B0u;
inline constexpr uint32_t kUpdate = 0x821594B8u;            // the frame pacing's override wraps it
inline constexpr uint32_t kUpdateForward = 0x82159948u;
inline constexpr uint32_t kUpdateViews = 0x821591F0u;       // (r3 task, r4 mode)
inline constexpr uint32_t kRequestTrackside = 0x82152400u;
inline constexpr uint32_t kRequestDirector = 0x821524B8u;
inline constexpr uint32_t kRequestStageView = 0x821524D8u;
inline constexpr uint32_t kRequestStageViewIfAllowed = 0x82153160u;
inline constexpr uint32_t kRestoreMode = 0x821597F0u;
inline constexpr uint32_t kRestart = 0x82153150u;
inline constexpr uint32_t kOnRaceEnd = 0x82153098u;
inline constexpr uint32_t kEmptyDestructor = ::race_tasks::fn::kNothing;  // 0x82106540
inline constexpr uint32_t kFreeScenery = 0x8215AA88u;       // RaceScene::FreeScenery (no arguments)
// The target and lens helpers.
inline constexpr uint32_t kTargetUpdate = 0x82153290u;      // CameraTarget::Update(r3 target, r4 vehicle)
inline constexpr uint32_t kQuatToMatrix = 0x82152698u;      // (r3 out, r4 (x, y), r5 (z, w))
inline constexpr uint32_t kQuatRotate = 0x821525F8u;        // (r3 out, r4 quaternion, r5 in)
inline constexpr uint32_t kZoomFromAngle = 0x82152548u;     // (f1 angle, f2 size) -> f1
inline constexpr uint32_t kClearRolls = 0x821524F0u;
inline constexpr uint32_t kResetView = 0x82153478u;         // (r3 object, r4..r7 four vec4)
inline constexpr uint32_t kOffsetEye = 0x82152788u;         // (r3 viewport, r5 offsets, f1 amount)
inline constexpr uint32_t kOffsetTarget = 0x821529B0u;
// The chase view.
inline constexpr uint32_t kChaseActivate = 0x82154548u;     // (r3 object, r4 viewport, r5 vehicle) -> r3
inline constexpr uint32_t kChaseFollow = 0x82153640u;       // (r3 object, f1 rate, f2 limit)
inline constexpr uint32_t kChaseUpdate = 0x82154808u;
inline constexpr uint32_t kShakeBySpeed = 0x82152CD8u;      // (r3 object)
inline constexpr uint32_t kShakeTarget = 0x82152BD8u;       // (r3 viewport, f1 amount)
// The fixed and car-sized views.
inline constexpr uint32_t kFixedActivate = 0x82154A48u;
inline constexpr uint32_t kFixedUpdate = 0x82153A50u;
inline constexpr uint32_t kCarSizedActivate = 0x82154D38u;
inline constexpr uint32_t kCarSizedUpdate = 0x82153E58u;
// The other modes' activations and updates (later camera issues).
inline constexpr uint32_t kStageViewActivate = 0x82158F70u;  // RaceCameras::ActivateStageView
inline constexpr uint32_t kStageViewUpdate = 0x82155E58u;
inline constexpr uint32_t kTracksideActivate = 0x82155288u;
inline constexpr uint32_t kTracksideTick = 0x821593D8u;
inline constexpr uint32_t kTracksidePreload = 0x82156980u;   // (r3 trackside, r4 route position)
inline constexpr uint32_t kDirect = 0x82156CC0u;             // RaceCameras::Direct
inline constexpr uint32_t kSequenceTick = 0x821561F8u;
inline constexpr uint32_t kSequenceUpdate = 0x82155A28u;
inline constexpr uint32_t kAnimsClear = 0x82150078u;         // CameraAnims::Clear
inline constexpr uint32_t kAnimsReleaseAll = 0x821507D8u;    // CameraAnims::ReleaseAll
// Built functions of other areas the cameras call.
inline constexpr uint32_t kHandlersAdd = 0x82106158u;        // MessageHandlers::Add
inline constexpr uint32_t kDeliver = 0x82106280u;            // GameMessages::Deliver
inline constexpr uint32_t kSaveDataOf = 0x82105620u;
inline constexpr uint32_t kStagesCopy = 0x820FFD88u;         // its override runs it as a draw step
inline constexpr uint32_t kRacerRecordsAt = 0x820FFE58u;
inline constexpr uint32_t kRacersVehicle = 0x820C9718u;
inline constexpr uint32_t kRaceRacerCount = 0x821705F8u;
inline constexpr uint32_t kCurveLoadRow = 0x820BFCE8u;       // CurveTable::LoadRow(r3 record, r4 row, r5 word)
inline constexpr uint32_t kViewportsCreate = 0x820AB358u;
inline constexpr uint32_t kViewportsRelease = 0x820AA430u;
inline constexpr uint32_t kViewportUpdateEntries = 0x820AA550u;
inline constexpr uint32_t kViewportSetZoom = 0x820AAE90u;    // (r3 viewport, f1 zoom)
inline constexpr uint32_t kViewportSetRoll = 0x820AA2D0u;    // (r3 viewport, f1 roll)
inline constexpr uint32_t kSetNear = 0x820AA368u;            // CameraPasses::SetNear(f1)
inline constexpr uint32_t kRecordClear = 0x8209FA38u;
inline constexpr uint32_t kVec4Transform = 0x820AB560u;      // (r3 out, r4 matrix, r5 in): a draw step
inline constexpr uint32_t kVec4Copy = 0x822940E0u;
inline constexpr uint32_t kMatrixCopy = 0x820A0AC0u;         // (r3 destination, r4 source)
inline constexpr uint32_t kMultiplyTranslation = 0x820B0D68u;  // (r3 out, r4 matrix, r5 t)
inline constexpr uint32_t kRotateY = 0x820A67F8u;            // (r3 out, r4 in, r5 angle address)
inline constexpr uint32_t kTrackPositionCopy = 0x820C2150u;
inline constexpr uint32_t kRigidBodyMatrix = 0x820B6930u;    // (r3 body, r4 the vehicle's +336)
inline constexpr uint32_t kVehicleIdentity = 0x820C0168u;
inline constexpr uint32_t kObjectRecord1888 = 0x820C4550u;
inline constexpr uint32_t kSpeedKmh = 0x820C0128u;           // Vehicle::GetSpeedKmh -> f1
inline constexpr uint32_t kFindModel = 0x820C5D70u;          // ScenePools::FindModel(r3 scene, r4 kind, r5 index)
inline constexpr uint32_t kRand = 0x82293568u;
inline constexpr uint32_t kSin = 0x825A88A0u;
inline constexpr uint32_t kCos = 0x825A8978u;
inline constexpr uint32_t kTan = 0x825A8A50u;
inline constexpr uint32_t kAtexit = 0x825A7068u;
inline constexpr uint32_t kStopNamedInMovie = 0x82211A28u;   // RaceMenus::StopNamedInMovie
// Unbuilt functions of other areas (recording fakes in the tests).
inline constexpr uint32_t kPostEffectsGet = 0x82133AE8u;     // (n) -> effect, 0 none
inline constexpr uint32_t kSceneryFreeEntries = 0x820F2B38u;
inline constexpr uint32_t kSceneryDestroy = 0x820F2AF8u;
}  // namespace fn

// The post effect the task and the trackside look call: effect 2's slots.
namespace post_effect {
inline constexpr uint32_t kIndex = 2;
inline constexpr uint32_t kSlotFirst = 6;   // (f1)
inline constexpr uint32_t kSlotSecond = 4;  // (f1, f2, f3)
inline constexpr uint32_t kSlotThird = 7;   // (f1)
}  // namespace post_effect

// One row of the handler table Register fills: keyed {state, message, 0, 0};
// handler 0 is a bare state change; next state 0 keeps the state.
struct HandlerRow {
    uint32_t state;
    uint32_t message;
    uint32_t handler;
    uint32_t next_state;
};

// The 34 rows in the order Register adds them.
inline constexpr HandlerRow kHandlerRows[] = {
    {1, 0, fn::kOnSetUp, 3},
    {3, 3, fn::kOnRaceStart, 4},
    {4, 0, fn::kUpdate, 0},
    {4, 5, 0, 5},
    {4, 14, 0, 10},
    {4, 43, fn::kRequestTrackside, 38},
    {4, 46, fn::kRequestTrackside, 38},
    {4, 44, 0, 32},
    {4, 17, 0, 38},
    {5, 0, fn::kUpdate, 0},
    {5, 7, 0, 38},
    {10, 0, fn::kUpdate, 0},
    {10, 10, fn::kRequestDirector, 11},
    {11, 0, fn::kUpdateForward, 0},
    {11, 11, fn::kRequestStageView, 38},
    {38, 0, fn::kUpdate, 0},
    {38, 29, 0, 24},
    {38, 49, 0, 37},
    {38, 37, fn::kRestoreMode, 0},
    {38, 14, 0, 10},
    {38, 24, 0, 10},
    {38, 44, 0, 32},
    {38, 43, fn::kRequestTrackside, 0},
    {38, 27, fn::kRequestStageViewIfAllowed, 21},
    {24, 29, 0, 38},
    {24, 49, 0, 37},
    {24, 0, fn::kEmptyDestructor, 0},
    {24, 44, 0, 32},
    {21, 0, fn::kUpdate, 0},
    {21, 26, fn::kRestoreMode, 38},
    {21, 19, fn::kRestoreMode, 38},
    {32, 0, fn::kRestart, 0},
    {37, 0, fn::kEmptyDestructor, 0},
    {37, 50, fn::kOnRaceEnd, 35},
};
inline constexpr uint32_t kHandlerRowCount = sizeof(kHandlerRows) / sizeof(kHandlerRows[0]);
static_assert(kHandlerRowCount == 34);

// Each view mode's camera object and activation in mode order (mode 2's
// second object is kCarSizedView1 for viewport 1 in split screen).
struct ModeRow {
    uint32_t object;      // offset in the task record
    uint32_t activate;    // (r3 object, r4 viewport, r5 vehicle) -> r3
    uint32_t class_table;  // the object's class table, slot 0 its per-tick update
};
inline constexpr ModeRow kModes[mode::kCount] = {
    {kChaseView, fn::kChaseActivate, 0x82006B24u},
    {kFixedView, fn::kFixedActivate, 0x82006B2Cu},
    {kCarSizedView0, fn::kCarSizedActivate, 0x82006B34u},
    {kStageView, fn::kStageViewActivate, 0x820093C4u},
    {kTrackside, fn::kTracksideActivate, 0x820093BCu},
    {kDirector, fn::kDirect, 0x82006B3Cu},
};

// The class tables (title data): slot 0 is each view's per-tick update.
namespace class_table {
inline constexpr uint32_t kChase = 0x82006B24u;     // slot 0 ChaseView::Update
inline constexpr uint32_t kFixed = 0x82006B2Cu;     // slot 0 FixedView::Update
inline constexpr uint32_t kCarSized = 0x82006B34u;  // slot 0 CarSizedView::Update
inline constexpr uint32_t kDirector = 0x82006B3Cu;  // slot 0 CameraSequence::Tick
inline constexpr uint32_t kStageView = 0x820093C4u;  // slot 0 StageView::Update
inline constexpr uint32_t kTrackside = 0x820093BCu;  // slot 0 TracksideCameras::Tick
inline constexpr uint32_t kUpdateSlot = 0;
static_assert(kChase == ::game_core::race_cameras_record::kChaseViewClass &&
              kFixed == ::game_core::race_cameras_record::kFixedViewClass &&
              kCarSized == ::game_core::race_cameras_record::kCarSizedViewClass);
}  // namespace class_table

// ---------------------------------------------------------------------------
// The camera object: the fields every view shares.
namespace object {
inline constexpr uint32_t kClass = 0;
inline constexpr uint32_t kVehicle = 16;   // 0 for none
inline constexpr uint32_t kViewport = 20;
inline constexpr uint32_t kTarget = 32;    // CameraTarget, 308 bytes
inline constexpr uint32_t kFloat368 = 368;  // K34 from ResetView
inline constexpr uint32_t kRouteSection = 376;  // u16, the target's +228 (ResetView)
inline constexpr uint32_t kRouteOffset = 378;   // u16, the target's +230
}  // namespace object

// CameraTarget (308 bytes; every vector a vec4 of f32).
namespace target {
inline constexpr uint32_t kSize = 308;
inline constexpr uint32_t kPosition = 0;          // row 3 of the body's world matrix, w K30
inline constexpr uint32_t kPreviousPosition = 16;
inline constexpr uint32_t kMidPoint = 32;         // K(0x82001BE4) x (vehicle +1216 + vehicle +1584), w K30
inline constexpr uint32_t kPreviousMidPoint = 48;
inline constexpr uint32_t kMatrix = 64;           // from kQuaternion, zero translation
inline constexpr uint32_t kPreviousMatrix = 128;
inline constexpr uint32_t kQuaternion = 192;      // the body's +80 (x, y, z, w)
inline constexpr uint32_t kPreviousQuaternion = 208;
inline constexpr uint32_t kTrackPosition = 224;   // 84 bytes from the vehicle's own record
inline constexpr uint32_t kTrackPositionSize = 84;
inline constexpr uint32_t kRouteSection = 228;    // u16 inside the track position
inline constexpr uint32_t kRouteOffset = 230;     // u16
static_assert(kTrackPosition + kTrackPositionSize == kSize);
}  // namespace target

// The vehicle words the target reads.
namespace vehicle {
inline constexpr uint32_t kBody = 336;        // rigid body
inline constexpr uint32_t kWheelPointA = 1216;  // vec4 in the third wheel block
inline constexpr uint32_t kWheelPointB = 1584;  // vec4 in the fourth
inline constexpr uint32_t kOwnRecord = 5232;  // Vehicle::Identity: its first 84 bytes the track position
inline constexpr uint32_t kCarEntry = 5712;   // Object::Record1888's argument
inline constexpr uint32_t kSpeed = 48;        // Vehicle::GetSpeedKmh reads it
inline constexpr uint32_t kBodyMatrix = 288;  // in the rigid body: its world matrix (row 3 the position)
inline constexpr uint32_t kBodyQuaternion = 80;  // in the rigid body: vec4 (x, y, z, w)
inline constexpr uint32_t kCarRecord = 1888;  // Object::Record1888: entry + 1888, 0 for a 0 entry
// The car record's unsigned size words.
inline constexpr uint32_t kCarWidth = 76;
inline constexpr uint32_t kCarHeight = 80;
inline constexpr uint32_t kCarLength = 84;
inline constexpr uint32_t kCarWord88 = 88;
}  // namespace vehicle

// The viewport words the views read and write (the record is viewport.h).
namespace view {
inline constexpr uint32_t kEye = ::viewport::kEye;          // 1600
inline constexpr uint32_t kTarget = ::viewport::kTarget;    // 1616
inline constexpr uint32_t kUp = ::viewport::kUp;            // 1632
inline constexpr uint32_t kFourth = ::viewport::kCentre;    // 1648: the car position, or one unit ahead of the eye
inline constexpr uint32_t kVector1664 = ::viewport::kAltTarget;   // the view's mode vectors
inline constexpr uint32_t kVector1680 = ::viewport::kInitVec1680;
inline constexpr uint32_t kVector1696 = ::viewport::kInitVec1696;
inline constexpr uint32_t kVector1712 = ::viewport::kInitVec1712;
inline constexpr uint32_t kVector1744 = ::viewport::kInitVec1744;
inline constexpr uint32_t kRequestedMode = ::viewport::kViewKind;  // 1860
inline constexpr uint32_t kNearDenominator = ::viewport::kInitialZoom;  // 1864: near = zoom x (+1868 / +1864)
inline constexpr uint32_t kNearNumerator = ::viewport::kInitialNear;    // 1868
inline constexpr uint32_t kEntry0Far = ::viewport::Entry(0) + ::viewport::kEntryFar;  // +72, set at set-up
static_assert(kVector1744 == 1744 && kEntry0Far == 72);
}  // namespace view

// The title words the task and the helpers read (K[...] floats).
namespace k {
inline constexpr uint32_t kOne = 0x82000A30u;    // K30
inline constexpr uint32_t kZero = 0x82000A34u;   // K34
inline constexpr uint32_t kHalf = 0x82001BE4u;   // the mid-point's and the lens's factor
inline constexpr uint32_t kTwo = 0x820021E8u;    // QuatToMatrix's numerator, QuatRotate's factor
inline constexpr uint32_t kToRadians = 0x82002948u;  // ZoomFromAngle's angle unit
inline constexpr uint32_t kWrapScale = 0x82001FA4u;  // ZoomFromAngle: the turn count's scale
inline constexpr uint32_t kWrapPeriod = 0x82001FA8u;  // ZoomFromAngle: the wrap period
inline constexpr uint32_t kPi = 0x40490FDBu;         // the float bits of pi (an immediate, not title data)
inline constexpr uint32_t kTargetLift = 0x820029F0u;  // ResetView: the replaced +1696's y
inline constexpr uint32_t kSetUpNear = 0x8200295Cu;   // OnSetUp's near plane
inline constexpr uint32_t kSetUpFar = 0x82001FCCu;    // OnSetUp's entry 0 far plane
inline constexpr uint32_t kTurnScale = 0x820093CCu;   // the fixed view's turn: K(93CC) x (K(2BD4) x axis)
inline constexpr uint32_t kAxisScale = 0x82002BD4u;
inline constexpr uint32_t kViewAngle = 0x82009300u;   // the views' and the director's lens angle
}  // namespace k

// ---------------------------------------------------------------------------
// The chase view (mode 0; class table class_table::kChase).
namespace chase {
inline constexpr uint32_t kLastEye = 352;       // vec4, viewport +1600 after activation and each update
inline constexpr uint32_t kPitchPreset = 372;   // u32 index into kPitchTable
inline constexpr uint32_t kLookBack = 380;      // u32: non-zero applies the look-back on the next update
inline constexpr uint32_t kPitchTable = 0x8200930Cu;  // f32 entries (title data)
// The target record's w words activation sets (object offsets), and +352's.
inline constexpr uint32_t kTargetWs[] = {44,  60,  76,  92,  108, 124, 140, 156, 172, 188, 204, 220, 236,
                                         252, 284, 300, 316, 332};
inline constexpr uint32_t kLastEyeW = kLastEye + 12;
// Statics.
inline constexpr uint32_t kWorldUp = 0x826D8210u;      // vec4, guard bit 0
inline constexpr uint32_t kPivot = 0x826D8200u;        // vec4, guard bit 1
inline constexpr uint32_t kGuard = 0x826D8220u;
inline constexpr uint32_t kDolly = 0x826D8224u;        // f32, persists across races
inline constexpr uint32_t kLastSpeed = 0x826D8228u;    // f32 km/h, persists across races
inline constexpr uint32_t kShakeScale = 0x826D81C0u;   // f32, guard bit 0 of kShakeGuard
inline constexpr uint32_t kShakeGuard = 0x826D81C4u;
inline constexpr uint32_t kWorldUpBit = 0x1u;
inline constexpr uint32_t kPivotBit = 0x2u;
inline constexpr uint32_t kShakeBit = 0x1u;
}  // namespace chase

// The fixed (mode 1) and car-sized (mode 2) views.
namespace fixed_car_sized {
inline constexpr uint32_t kObjectSize = 1104;
inline constexpr uint32_t kCurveRow = 352;     // 724 bytes, CurveTable::LoadRow(row 0, 30)
inline constexpr uint32_t kCurveRowIndex = 0;
inline constexpr uint32_t kCurveRowWord = 30;
inline constexpr uint32_t kTargetCopy = 1088;  // vec4 copy of the object's +224
inline constexpr uint32_t kFloat1100 = 1100;   // K30 during the reset
inline constexpr uint32_t kTurnAngle = 1104;   // mode 1: f32
// The w words the reset sets: every 16 bytes from +44 to +252, then +284 to +332.
inline constexpr uint32_t kWs[] = {44,  60,  76,  92,  108, 124, 140, 156, 172, 188, 204,
                                   220, 236, 252, 284, 300, 316, 332};
// The fixed view's mount table (title data): 32-byte rows, eye then target.
inline constexpr uint32_t kMountTable = 0x82618DC0u;
inline constexpr uint32_t kMountRowSize = 32;
inline constexpr uint32_t kMountTarget = 16;
inline constexpr uint32_t kModelRow = 48;      // the model record's u32 row
inline constexpr uint32_t kModelKind = 2;      // ScenePools::FindModel's kind
// Statics: mode 1's four vectors under kFixedGuard bits 0..3, mode 2's under kCarSizedGuard.
inline constexpr uint32_t kFixedVectors[] = {0x826D8260u, 0x826D8250u, 0x826D8240u, 0x826D8230u};  // +1680, +1696, +1712, +1744
inline constexpr uint32_t kFixedGuard = 0x826D8270u;
inline constexpr uint32_t kCarSizedVectors[] = {0x826D82B0u, 0x826D82A0u, 0x826D8290u, 0x826D8280u};
inline constexpr uint32_t kCarSizedGuard = 0x826D82C0u;
}  // namespace fixed_car_sized

// ---------------------------------------------------------------------------
// Engineers' blocks.

// --- The target and lens helpers ---

// --- The task ---
namespace task {
// The byte of kPlayerSlot that indexes the car-input table (big-endian: its
// last byte).
inline constexpr uint32_t kPlayerSlotByte = kPlayerSlot + 3;
// The active camera object's route position, the trackside preload's second
// argument (the object's +260).
inline constexpr uint32_t kRoutePosition = 260;
// The stage type that keeps racer slot 0 followed in a race of mode 6.
inline constexpr uint32_t kOwnStageType = 1;

// RaceCameras::Update's frame: the car input's copy at +80, the look axis's
// conversion doubleword at +104, r31 saved at +112. The render-only repeat
// of the director's movie call runs 176 bytes below Update's entry: Update's
// 128, and 48 for CameraSequence::Tick and CameraSequence::Update together.
inline constexpr uint32_t kUpdateFrame = 128;
inline constexpr uint32_t kUpdateInputCopy = 80;
inline constexpr uint32_t kUpdateConversion = 104;
inline constexpr uint32_t kMovieCallDepth = 176;
inline constexpr uint32_t kSequenceFrames = kMovieCallDepth - kUpdateFrame;
static_assert(kUpdateInputCopy + car_input::kSize <= kUpdateConversion && kUpdateConversion + 8 <= kUpdateFrame - 16);
}  // namespace task

// --- The chase view ---
// The chase view's title words, the teardowns its two static vectors
// register, the shake's modulus, and the return address of each call its
// functions make.
namespace chase {
namespace words {
inline constexpr uint32_t kDistanceBase = 0x82002C40u;     // added to the scaled car width: the eye's distance
inline constexpr uint32_t kSizeScale = 0x820029D8u;        // scales both halved car sizes
inline constexpr uint32_t kPivotX = 0x8200295Cu;           // the pivot static's x
inline constexpr uint32_t kPivotY = 0x82008290u;           // the pivot static's y
inline constexpr uint32_t kFollowRate = 0x82002CBCu;       // the smoothing rate
inline constexpr uint32_t kFollowLimit = 0x82001FBCu;      // the smoothing limit; the dolly's speeding-up threshold
inline constexpr uint32_t kFollowAngle = 0x82000D44u;      // the lens angle while following
inline constexpr uint32_t kTurnedWeight = 0x82001BE0u;     // the weight's factor for a car that turned past a quarter
inline constexpr uint32_t kShakeSpeed = 0x82001FB8u;       // km/h where the shake starts
inline constexpr uint32_t kShakeSpeedScale = 0x8200222Cu;  // the shake amount per km/h above it
inline constexpr uint32_t kShakeScale = 0x8200939Cu;       // the shake scale static's value
inline constexpr uint32_t kDollyStep = 0x8200256Cu;        // the accumulator's step
inline constexpr uint32_t kDollySlowing = 0x820029F8u;     // the slowing-down threshold; the step's factor
inline constexpr uint32_t kDollyStepLow = 0x82002C00u;     // the factored step's clamp
inline constexpr uint32_t kDollyStepHigh = 0x82002FB0u;
inline constexpr uint32_t kDollyLow = 0x820093B4u;         // the accumulator's clamp
inline constexpr uint32_t kDollyHigh = 0x82001070u;
inline constexpr uint32_t kLookBackReach = 0x820093B0u;    // the look-back's eye distance in x and z
inline constexpr uint32_t kLookBackLift = 0x82002CACu;     // its eye height factor
}  // namespace words

// The teardowns the two vectors' set-ups register with atexit.
inline constexpr uint32_t kWorldUpExit = 0x825DB500u;
inline constexpr uint32_t kPivotExit = 0x825DB508u;
// rand() mod this is each shake step.
inline constexpr int32_t kShakeModulus = 100;

// The return address of each call.
namespace calls {
// ChaseView::Activate (0x82154548).
inline constexpr uint32_t kActivateCarRecord = 0x821545BCu;  // Object::Record1888
inline constexpr uint32_t kActivateSin = 0x82154628u;
inline constexpr uint32_t kActivateCos = 0x82154634u;
inline constexpr uint32_t kActivateUpExit = 0x821546A0u;     // atexit
inline constexpr uint32_t kActivatePivotExit = 0x821546E8u;  // atexit
inline constexpr uint32_t kActivateDisplay = 0x82154700u;    // the display object's slot 7
inline constexpr uint32_t kActivateRecord = 0x8215470Cu;     // its result's slot 3
inline constexpr uint32_t kActivateZoom = 0x82154730u;       // RaceCameras::ZoomFromAngle
inline constexpr uint32_t kActivateSetZoom = 0x82154740u;
inline constexpr uint32_t kActivateSetNear = 0x8215475Cu;
inline constexpr uint32_t kActivateSetRoll = 0x8215476Cu;
inline constexpr uint32_t kActivateResetView = 0x82154790u;
inline constexpr uint32_t kActivateTargetUpdate = 0x821547A0u;
inline constexpr uint32_t kActivateFollow = 0x821547B8u;
// ChaseView::Follow (0x82153640).
inline constexpr uint32_t kFollowTargetUpdate = 0x82153674u;
inline constexpr uint32_t kFollowDisplay = 0x82153688u;
inline constexpr uint32_t kFollowRecord = 0x82153694u;
inline constexpr uint32_t kFollowZoom = 0x821536B8u;
inline constexpr uint32_t kFollowSetZoom = 0x821536C8u;
inline constexpr uint32_t kFollowSetNear = 0x821536E4u;
inline constexpr uint32_t kFollowSetRoll = 0x821536F4u;
inline constexpr uint32_t kFollowAxisBefore = 0x82153738u;  // Vec4::Transform
inline constexpr uint32_t kFollowAxisNow = 0x8215374Cu;     // Vec4::Transform
inline constexpr uint32_t kFollowRotate = 0x82153898u;      // RaceCameras::QuatRotate
inline constexpr uint32_t kFollowFrame = 0x821538ACu;       // Matrix::MultiplyTranslation
inline constexpr uint32_t kFollowPivot = 0x821538C0u;       // Vec4::Transform
inline constexpr uint32_t kFollowFrameAgain = 0x82153918u;  // Matrix::MultiplyTranslation
inline constexpr uint32_t kFollowTarget = 0x8215392Cu;      // Vec4::Transform
// ChaseView::Update (0x82154808).
inline constexpr uint32_t kUpdateFollow = 0x82154838u;
inline constexpr uint32_t kUpdateShake = 0x82154840u;       // RaceCameras::ShakeBySpeed
inline constexpr uint32_t kUpdateSpeed = 0x8215484Cu;       // Vehicle::GetSpeedKmh
inline constexpr uint32_t kUpdateOffsetEye = 0x82154910u;   // RaceCameras::OffsetEye
// RaceCameras::ShakeBySpeed (0x82152CD8).
inline constexpr uint32_t kShakeSpeedQuery = 0x82152CF4u;   // Vehicle::GetSpeedKmh
inline constexpr uint32_t kShakeTargetCall = 0x82152D10u;   // RaceCameras::ShakeTarget
// RaceCameras::ShakeTarget (0x82152BD8).
inline constexpr uint32_t kShakeFirstRand = 0x82152C4Cu;
inline constexpr uint32_t kShakeSecondRand = 0x82152C7Cu;
inline constexpr uint32_t kShakeOffsetTarget = 0x82152CB8u;  // RaceCameras::OffsetTarget
}  // namespace calls
}  // namespace chase

// --- The fixed and car-sized views ---
// (fixed_car_sized above holds the objects' fields, the mount table and the
// statics' addresses.)
namespace fixed_views {
// The title words these views read beyond k above.
namespace words {
inline constexpr uint32_t kFixedNear = 0x82001FBCu;   // the fixed view's near plane each tick
inline constexpr uint32_t kFixedEyeX = 0x820093B8u;   // the fixed eye offset's x
inline constexpr uint32_t kFixedZ = 0x82002A00u;      // the fixed eye and target offsets' z
inline constexpr uint32_t kCarSizedY = 0x82002CB0u;   // the car-sized offsets' y
inline constexpr uint32_t kCarSizedTargetX = 0x82001FD8u;
inline constexpr uint32_t kCarSizedThirdX = 0x820029C8u;
inline constexpr uint32_t kWidthScale = 0x82001BE0u;  // the car-sized eye's x: float(W / 10) x this x kSizeScale
inline constexpr uint32_t kSizeScale = 0x820029D8u;   // the car-sized offsets: kSizeScale x float(size >> 1)
}  // namespace words

// The mode vectors: each built once under its bit of the mode's guard word
// (bit k for row k), its set-up registering its teardown with atexit, and
// copied to its viewport field at every activation.
struct ModeVector {
    uint32_t address;  // the static
    uint32_t field;    // the viewport's
    uint32_t words[4];  // the title words of x, y, z, w
    uint32_t teardown;  // the routine registered with atexit
};
inline constexpr ModeVector kFixedVectors[4] = {
    {fixed_car_sized::kFixedVectors[0], view::kVector1680, {words::kFixedEyeX, k::kOne, words::kFixedZ, k::kOne},
     0x825DBE20u},
    {fixed_car_sized::kFixedVectors[1], view::kVector1696, {k::kOne, k::kOne, words::kFixedZ, k::kOne}, 0x825DBE18u},
    {fixed_car_sized::kFixedVectors[2], view::kVector1712, {k::kZero, k::kOne, k::kZero, k::kOne}, 0x825DBE10u},
    {fixed_car_sized::kFixedVectors[3], view::kVector1744, {k::kZero, k::kZero, k::kZero, k::kOne}, 0x825DBE08u},
};
inline constexpr ModeVector kCarSizedVectors[4] = {
    {fixed_car_sized::kCarSizedVectors[0], view::kVector1680, {k::kOne, words::kCarSizedY, k::kZero, k::kOne},
     0x825DBE40u},
    {fixed_car_sized::kCarSizedVectors[1], view::kVector1696,
     {words::kCarSizedTargetX, words::kCarSizedY, k::kZero, k::kOne}, 0x825DBE38u},
    {fixed_car_sized::kCarSizedVectors[2], view::kVector1712, {k::kZero, k::kOne, k::kZero, k::kOne}, 0x825DBE30u},
    {fixed_car_sized::kCarSizedVectors[3], view::kVector1744,
     {words::kCarSizedThirdX, words::kCarSizedY, k::kZero, k::kOne}, 0x825DBE28u},
};

// The object's target words the views use.
inline constexpr uint32_t kTargetPosition = object::kTarget + target::kPosition;    // +32
inline constexpr uint32_t kTargetMatrix = object::kTarget + target::kMatrix;        // +96, the car's orientation
inline constexpr uint32_t kCopiedVector = 224;  // what +1088 copies (the target's quaternion)
static_assert(kCopiedVector == object::kTarget + target::kQuaternion);

// The mount row: row k's eye offset at +0, target offset at +16.
inline constexpr uint32_t kMountEye = 0;
inline constexpr uint32_t kMountRowShift = 5;
static_assert(fixed_car_sized::kMountRowSize == 1u << kMountRowShift);
// The model index: 1 in a race whose word +670448 is 6 with two local
// players, on the console whose peer switch word is 0; 0 otherwise.
inline constexpr uint32_t kTwoLocalPlayers = 2;

// The car-sized sizes: the car record's W (+76) and H (+80) words.
inline constexpr uint32_t kWidthDivisor = 10;  // unsigned division; the halvings are arithmetic shifts
}  // namespace fixed_views

}  // namespace race_cameras

// ---------------------------------------------------------------------------
// The camera sequence (mode 5, the director's object at kDirector), its shots
// and fade events, and the stage view (mode 3, at kStageView) and its cars.
// The lists are small_lists::list16 records (camera_animations.h).
namespace race_cameras {

// CameraSequence (10,864 bytes).
namespace sequence {
inline constexpr uint32_t kSize = 10864;
inline constexpr uint32_t kScene = 352;       // s32 0..29, -1 none
inline constexpr uint32_t kTicks = 356;       // u32
inline constexpr uint32_t kPlaying = 360;     // u32 position of the playing shot
inline constexpr uint32_t kSpareList = 364;   // List16 of 32-byte payloads, reset and not filled
inline constexpr uint32_t kShots = 952;       // List16 of CameraShot
inline constexpr uint32_t kShotUsedHead = kShots + 68;  // +1020
inline constexpr uint32_t kShotCount = kShots + 72;     // +1024, s16
inline constexpr uint32_t kShotPayloads = kShots + 76;  // +1028
inline constexpr uint32_t kHold = 10756;      // u32: non-zero, no shot is played
inline constexpr uint32_t kScreen = 10760;    // the in-race screen slot (20 bytes)
inline constexpr uint32_t kScreenSize = 20;
inline constexpr uint32_t kScreenFlags = 10764;  // u32, the slot's +4
inline constexpr uint32_t kScreenSkipsTick = 0x01u;  // set: the screen's tick is not run
inline constexpr uint32_t kScreenWithShots = 0x08u;  // set: the shots play beside the screen
inline constexpr uint32_t kHolder = 10780;    // 84 bytes, PackageHolder::PackageHolder's record
inline constexpr uint32_t kHolderSize = 84;
inline constexpr int32_t kNoScene = -1;
inline constexpr uint32_t kSceneCount = 30;
inline constexpr uint32_t kStepInputSlot = 1;  // in the tests' class table: the title leaves the slot open
static_assert(kShotUsedHead == 1020 && kShotCount == 1024 && kShotPayloads == 1028);
static_assert(kHolder + kHolderSize == kSize);
}  // namespace sequence

// CameraShot (608 bytes).
namespace shot {
inline constexpr uint32_t kSize = 608;
inline constexpr uint32_t kKind = 0;      // 0..15
inline constexpr uint32_t kAnimation = 4;  // camera animation id, kFirstAnimation + kind
inline constexpr uint32_t kVehicle = 8;   // the car the shot is relative to, 0 none
inline constexpr uint32_t kFades = 12;    // List16 of ScreenFadeEvent
inline constexpr uint32_t kFadeUsedHead = kFades + 68;  // +80
inline constexpr uint32_t kFadeCount = kFades + 72;     // +84, s16
inline constexpr uint32_t kFadePayloads = kFades + 76;  // +88
inline constexpr uint32_t kFrame = 600;   // s32
inline constexpr uint32_t kFlags = 604;   // u32
inline constexpr uint32_t kFirstAnimation = 22824;
inline constexpr uint32_t kKindCount = 16;
namespace flag {
inline constexpr uint32_t kNew = 0x01u;       // stored when built; cleared by the first sample
inline constexpr uint32_t kNoViewport = 0x04u;
inline constexpr uint32_t kSampled = 0x08u;
inline constexpr uint32_t kFrozen = 0x10u;
inline constexpr uint32_t kFinished = 0x20u;
}  // namespace flag
static_assert(kFadePayloads + 16 * 32 == kFrame);
}  // namespace shot

// ScreenFadeEvent (32 bytes).
namespace fade {
inline constexpr uint32_t kSize = 32;
inline constexpr uint32_t kStart = 0;
inline constexpr uint32_t kEnd = 4;
inline constexpr uint32_t kKind = 8;   // 0 OverlayQuads::Set, 1 OverlayQuads::SetToColor
inline constexpr uint32_t kArguments = 12;  // three u32
inline constexpr uint32_t kCurrent = 24;
inline constexpr uint32_t kStill = 28;  // non-zero: the current frame does not advance
inline constexpr uint32_t kSet = 0;
inline constexpr uint32_t kToColour = 1;
}  // namespace fade

// CameraShotView (a local of CameraSequence::Update, 72 bytes).
namespace shot_view {
inline constexpr uint32_t kSize = 72;
inline constexpr uint32_t kEye = 16;
inline constexpr uint32_t kTarget = 32;
inline constexpr uint32_t kRoll = 64;
inline constexpr uint32_t kZoom = 68;
}  // namespace shot_view

// The director's participants (a local of RaceCameras::Direct): up to four
// {u16 driver number, u8 fallback byte, u32 vehicle}.
namespace participants {
inline constexpr uint32_t kCapacity = 4;
inline constexpr uint16_t kNoDriver = 0xFFFFu;
inline constexpr uint8_t kNoFallback = 0xFFu;
inline constexpr uint32_t kRaceEntryCapacity = 14;  // the race's racer entries read
inline constexpr uint32_t kCarEntryCount = 93;      // racer ids below this have car entries
inline constexpr uint32_t kMarked = 0x400u;         // the vehicle's first word
inline constexpr uint32_t kCounted = 0x2u;          // the car entry's flags (+3888)
inline constexpr uint32_t kRacerId = 24;            // a race racer entry's words
inline constexpr uint32_t kVehicleIndex = 20;
}  // namespace participants

// The driver's data item (data_tables::Item) words the director and the stage
// view read.
namespace driver_item {
inline constexpr uint32_t kTable = 0x826C5CA0u;  // its word +16 + 3,008 x index is the item
inline constexpr uint32_t kTableWord = 16;
inline constexpr uint32_t kSize = 3008;
inline constexpr uint32_t kFallback = 35;  // u8
inline constexpr uint32_t kKind = 88;      // u16: 1 or 3 first
}  // namespace driver_item

// StageView (768 bytes).
namespace stage_view {
inline constexpr uint32_t kSize = 768;
inline constexpr uint32_t kCars = 352;        // List16 of StageViewCar
inline constexpr uint32_t kCarUsedHead = kCars + 68;  // +420
inline constexpr uint32_t kCarCount = kCars + 72;     // +424
inline constexpr uint32_t kCarPayloads = kCars + 76;  // +428
inline constexpr uint32_t kShown = 748;       // position of the car being shown
inline constexpr uint32_t kTicks = 752;
inline constexpr uint32_t kState = 756;       // 0 showing, 1 swinging, 2 done
inline constexpr uint32_t kShowing = 0;
inline constexpr uint32_t kSwinging = 1;
inline constexpr uint32_t kDone = 2;
inline constexpr uint32_t kSwingStart = 0x826D82C4u;  // the tick count the swing began at
inline constexpr uint32_t kGuard = 0x826D81F0u;       // MakeCar's statics: bits 0 and 1
inline constexpr uint32_t kStaticUp = 0x826D81E0u;    // vec4 A
inline constexpr uint32_t kStaticB = 0x826D81D0u;     // vec4 B
inline constexpr uint32_t kOverlayAlpha = 0x826A50D4u;  // the first overlay fade slot's alpha: 0 counts ticks
inline constexpr uint32_t kShowTicks = 29;   // a car is shown until its ticks reach this
static_assert(kCarPayloads + 16 * 20 == kShown);
}  // namespace stage_view

// StageViewCar (20 bytes).
namespace stage_car {
inline constexpr uint32_t kSize = 20;
inline constexpr uint32_t kViewport = 0;
inline constexpr uint32_t kVehicle = 4;
inline constexpr uint32_t kTicks = 8;
inline constexpr uint32_t kScale = 12;  // f32
inline constexpr uint32_t kState = 16;  // 0 showing, 3 shown
inline constexpr uint32_t kShownState = 3;
}  // namespace stage_car

// The functions of the director, the sequence and the stage view.
namespace sequence_fn {
inline constexpr uint32_t kDirect = fn::kDirect;            // (r3 sequence, r4 viewport, r5 vehicle) -> r3
inline constexpr uint32_t kTick = fn::kSequenceTick;        // (r3 sequence), slot 0 of 0x82006B3C
inline constexpr uint32_t kStepInput = 0x82156248u;         // (r3 sequence)
inline constexpr uint32_t kStepForward = 0x82155BF8u;       // (r3 sequence)
inline constexpr uint32_t kStepBack = 0x82155CC0u;
inline constexpr uint32_t kLoadShot = 0x82156B68u;          // (r3 destination shot, r4 source description)
inline constexpr uint32_t kUpdate = fn::kSequenceUpdate;    // (r3 sequence) -> r3 1 playing
inline constexpr uint32_t kPlay = 0x82155800u;              // CameraShot::Play(r3 shot, r4 view) -> r3 flags
inline constexpr uint32_t kFadeStep = 0x82152290u;          // ScreenFadeEvent::Step(r3 event)
inline constexpr uint32_t kStopNamedInMovie = fn::kStopNamedInMovie;  // the call's LR 0x82155BE0
inline constexpr uint32_t kStopNamedInMovieReturn = 0x82155BE0u;
// The in-race screen's functions (recording fakes until built).
inline constexpr uint32_t kMovieInit = 0x82211848u;     // CameraMovie::Init(r3 slot): resets the slot
inline constexpr uint32_t kMovieRequest = 0x822118E0u;  // CameraMovie::Request(r3 slot, r4 n, r5 m)
inline constexpr uint32_t kMovieStart = 0x82211AB0u;    // CameraMovie::Start(r3 slot): each tick
inline constexpr uint32_t kMovieRelease = 0x82211980u;  // CameraMovie::Release(r3 slot): once, at the end
inline constexpr uint32_t kPackageHolder = 0x821067A0u;  // PackageHolder::PackageHolder(r3 holder)
inline constexpr uint32_t kOverlaySet = 0x8209D038u;         // OverlayQuads::Set(r3 length, r4..r6 arguments, r7 0)
inline constexpr uint32_t kOverlaySetToColour = 0x8209D0C8u;  // OverlayQuads::SetToColor, the same arguments
}  // namespace sequence_fn

namespace stage_view_fn {
inline constexpr uint32_t kConstruct = 0x82155D90u;  // StageView::StageView(r3 object)
inline constexpr uint32_t kActivate = fn::kStageViewActivate;  // (r3 object, r4 viewport, r5 vehicle) -> r3
inline constexpr uint32_t kMakeCar = 0x82154108u;    // (r3 destination, r4 viewport, r5 vehicle)
inline constexpr uint32_t kUpdate = fn::kStageViewUpdate;  // (r3 object), slot 0 of 0x820093C4
inline constexpr uint32_t kShowCar = 0x82152E78u;    // (r3 car) -> r3 1 still shown
}  // namespace stage_view_fn

// --- The director ---
// The race camera director (view mode 5), beyond the sequence, shot, fade
// and participants blocks above: the shot description on the activation's
// stack, the w words of the reset, a participant entry, the driver-number
// table, the thirty scene scripts, the step buttons and the return address
// of each call.
namespace director {

// The shot description the activation fills on its stack for LoadShot:
// kind, vehicle, then a fade list.
namespace source {
inline constexpr uint32_t kKind = 0;
inline constexpr uint32_t kVehicle = 4;
inline constexpr uint32_t kFades = 8;
inline constexpr uint32_t kSize = kFades + ::small_lists::list16::Size(fade::kSize);  // 596
}  // namespace source
// The w words the reset sets: every 16 bytes from +44 to +332 but +268.
inline constexpr uint32_t kWFirst = 44;
inline constexpr uint32_t kWLast = 332;
inline constexpr uint32_t kWSkipped = 268;
inline constexpr uint32_t kWideArgument = 255;  // a "w" event's three arguments

// A participant entry on Direct's stack (participants holds the limits):
// {u16 driver number, u8 fallback byte, u32 vehicle}.
namespace participant {
inline constexpr uint32_t kSize = 8;
inline constexpr uint32_t kDriver = 0;    // u16, 0xFFFF none
inline constexpr uint32_t kFallback = 2;  // u8, 0xFF none
inline constexpr uint32_t kVehicle = 4;
inline constexpr uint32_t kRaceEntries = 2308;   // of the race object: racer entry pointers
static_assert(participants::kCarEntryCount == ::race_data::racers::kEntryCount);
}  // namespace participant

// The driver numbers that choose a scene; any other leaves the choice to
// the first participant's fallback byte (kFallbackScenes by byte, -1 above).
struct DriverScene {
    uint16_t driver;
    int8_t scene;
};
inline constexpr DriverScene kDriverScenes[] = {
    {0xFFFF, 0}, {27, 6},   {28, 6},   {181, 7},  {182, 7},  {376, 8},  {377, 9},  {378, 10}, {379, 11},
    {380, 12},   {381, 13}, {382, 26}, {383, 16}, {384, 17}, {385, 18}, {386, 19}, {387, 19}, {388, 19},
    {389, 14},   {390, 15}, {391, 27}, {392, 20}, {393, 23}, {394, 24}, {395, 25}, {396, 21}, {397, 22},
    {398, 28},   {399, 29},
};
inline constexpr int8_t kFallbackScenes[] = {0, 2, 1};

// A scene script: its shots in order, each a kind and its fade events, and
// the scene's in-race screen.
struct FadeScript {
    uint16_t start;
    uint16_t end;
    uint8_t kind;   // 0, or 1 (F)
    bool wide;      // w: arguments 255, 255, 255, else 0, 0, 0
};
struct ShotScript {
    uint8_t kind;
    uint8_t fade_count;
    const FadeScript* fades;
};
inline constexpr int32_t kHidden = -1;    // ShowMovie's "hide"
inline constexpr int32_t kNoScreen = -2;  // the screen is not touched
struct SceneScript {
    uint8_t shot_count;
    const ShotScript* shots;
    int32_t screen;
};

namespace scripts {
inline constexpr FadeScript kShot9[] = {{0, 29, 0, false}, {120, 149, 1, false}};
inline constexpr FadeScript kShot8[] = {
    {0, 39, 0, false}, {90, 104, 0, true}, {105, 119, 0, true}, {120, 134, 0, true}, {210, 249, 1, false}};
inline constexpr FadeScript kShot10[] = {
    {0, 39, 0, false}, {110, 124, 0, true}, {125, 139, 0, true}, {140, 155, 0, true}, {240, 269, 1, false}};
inline constexpr FadeScript kShot11[] = {{0, 29, 0, false}, {50, 64, 0, true}, {65, 79, 0, true}, {80, 125, 0, true}};
inline constexpr FadeScript kShot14[] = {{30, 44, 0, true}, {45, 59, 0, true}, {60, 75, 0, true}, {210, 239, 1, false}};
inline constexpr FadeScript kShot12[] = {{30, 44, 0, true}, {45, 59, 0, true}, {60, 75, 0, true}};
inline constexpr FadeScript kShot15[] = {{30, 44, 0, true}, {45, 59, 0, true}, {60, 75, 0, true}, {240, 269, 1, false}};
inline constexpr FadeScript kShot0[] = {{0, 39, 0, false},    {145, 154, 0, true}, {155, 164, 0, true}, {310, 319, 0, true},
                                        {320, 329, 0, true},  {330, 344, 0, true}, {450, 509, 1, false}};
inline constexpr FadeScript kShot1[] = {
    {0, 39, 0, false}, {330, 344, 0, true}, {345, 359, 0, true}, {360, 374, 0, true}, {450, 509, 1, false}};
inline constexpr FadeScript kShot3[] = {{0, 39, 0, false},   {90, 99, 1, true},   {100, 109, 0, true}, {160, 169, 1, true},
                                        {170, 179, 0, true}, {230, 239, 1, true}, {240, 249, 0, true}, {280, 289, 1, true},
                                        {290, 299, 0, true}, {330, 339, 1, true}, {340, 349, 0, true}, {450, 509, 1, false}};
inline constexpr FadeScript kShot5[] = {{0, 39, 0, false},    {145, 154, 0, true}, {155, 164, 0, true}, {310, 319, 0, true},
                                        {320, 329, 0, true},  {330, 354, 0, true}, {450, 509, 1, false}};
inline constexpr FadeScript kShot2[] = {{0, 39, 0, false},   {110, 119, 1, true}, {120, 129, 0, true}, {230, 239, 1, true},
                                        {240, 249, 0, true}, {280, 289, 1, true}, {290, 299, 0, true}, {330, 339, 1, true},
                                        {340, 349, 0, true}, {450, 509, 1, false}};
inline constexpr FadeScript kShot4[] = {{0, 39, 0, false}, {240, 329, 1, true}, {330, 349, 0, true}, {450, 509, 1, false}};
inline constexpr FadeScript kShot6[] = {{0, 39, 0, false},    {60, 84, 1, false},  {100, 149, 0, false},
                                        {150, 174, 1, false}, {190, 209, 0, false}, {480, 509, 1, false}};
inline constexpr FadeScript kShot7[] = {{0, 39, 0, false},    {70, 79, 0, true},   {80, 89, 0, true},   {120, 129, 0, true},
                                        {130, 139, 0, true},  {140, 149, 0, true}, {180, 189, 0, true}, {190, 199, 0, true},
                                        {210, 219, 0, true},  {220, 229, 0, true}, {230, 239, 0, true}, {240, 249, 0, true},
                                        {340, 349, 0, true},  {355, 364, 0, true}, {480, 509, 1, false}};

template <size_t N>
constexpr ShotScript Shot(uint8_t kind, const FadeScript (&fades)[N]) {
    return {kind, static_cast<uint8_t>(N), fades};
}
inline constexpr ShotScript kScene0[] = {Shot(9, kShot9)};
inline constexpr ShotScript kScene1[] = {Shot(8, kShot8)};
inline constexpr ShotScript kScene2[] = {Shot(10, kShot10)};
inline constexpr ShotScript kScene3[] = {Shot(11, kShot11), Shot(14, kShot14)};
inline constexpr ShotScript kScene4[] = {Shot(11, kShot11), Shot(12, kShot12), Shot(15, kShot15)};
inline constexpr ShotScript kScene5[] = {Shot(11, kShot11), Shot(12, kShot12), Shot(13, kShot12), Shot(15, kShot15)};
inline constexpr ShotScript kSceneKind0[] = {Shot(0, kShot0)};
inline constexpr ShotScript kSceneKind1[] = {Shot(1, kShot1)};
inline constexpr ShotScript kSceneKind3[] = {Shot(3, kShot3)};
inline constexpr ShotScript kSceneKind5[] = {Shot(5, kShot5)};
inline constexpr ShotScript kSceneKind2[] = {Shot(2, kShot2)};
inline constexpr ShotScript kSceneKind4[] = {Shot(4, kShot4)};
inline constexpr ShotScript kSceneKind6[] = {Shot(6, kShot6)};
inline constexpr ShotScript kSceneKind7[] = {Shot(7, kShot7)};
template <size_t N>
constexpr SceneScript Scene(const ShotScript (&shots)[N], int32_t screen) {
    return {static_cast<uint8_t>(N), shots, screen};
}
}  // namespace scripts

inline constexpr SceneScript kScenes[sequence::kSceneCount] = {
    scripts::Scene(scripts::kScene0, kHidden),      scripts::Scene(scripts::kScene1, kNoScreen),
    scripts::Scene(scripts::kScene2, 3),            scripts::Scene(scripts::kScene3, kHidden),
    scripts::Scene(scripts::kScene4, kHidden),      scripts::Scene(scripts::kScene5, kHidden),
    scripts::Scene(scripts::kScene3, 1),            scripts::Scene(scripts::kScene3, 2),
    scripts::Scene(scripts::kSceneKind0, 4),        scripts::Scene(scripts::kSceneKind0, 5),
    scripts::Scene(scripts::kSceneKind0, 6),        scripts::Scene(scripts::kSceneKind1, 7),
    scripts::Scene(scripts::kSceneKind1, 8),        scripts::Scene(scripts::kSceneKind1, 9),
    scripts::Scene(scripts::kSceneKind3, 18),       scripts::Scene(scripts::kSceneKind3, 19),
    scripts::Scene(scripts::kSceneKind0, 15),       scripts::Scene(scripts::kSceneKind0, 16),
    scripts::Scene(scripts::kSceneKind0, 17),       scripts::Scene(scripts::kScene4, 20),
    scripts::Scene(scripts::kSceneKind5, 10),       scripts::Scene(scripts::kSceneKind5, 11),
    scripts::Scene(scripts::kSceneKind5, 12),       scripts::Scene(scripts::kSceneKind1, 22),
    scripts::Scene(scripts::kSceneKind1, 23),       scripts::Scene(scripts::kSceneKind1, 24),
    scripts::Scene(scripts::kSceneKind2, 13),       scripts::Scene(scripts::kSceneKind4, 21),
    scripts::Scene(scripts::kSceneKind6, 14),       scripts::Scene(scripts::kSceneKind7, kHidden),
};

// The step buttons: player 0's pad (the player-to-pad words) names its
// {action mapper, state} entry; slot 12 of the mapper asks for an action.
namespace step {
inline constexpr uint32_t kPlayerPads = 0x826BABA4u;
inline constexpr uint32_t kPads = 0x826BAB80u;
inline constexpr uint32_t kPadSize = 8;
inline constexpr uint32_t kPadState = 4;
inline constexpr uint32_t kPadInactive = 1;
inline constexpr uint32_t kActionSlot = 12;
inline constexpr uint32_t kForwardAction = 164;
inline constexpr uint32_t kBackAction = 163;
}  // namespace step

// The functions the director calls beyond sequence_fn's.
namespace fn {
inline constexpr uint32_t kFadeInsert = 0x82154378u;   // FadeList::Insert(r3 list, r4 source, r5 position)
inline constexpr uint32_t kFadeGet = 0x82154300u;      // FadeList::Get(r3 out, r4 list, r5 index)
inline constexpr uint32_t kShotInsert = 0x821543E8u;   // ShotList::Insert(r3 list, r4 source, r5 position)
inline constexpr uint32_t kAnimsLoad = 0x82150B10u;    // CameraAnims::Load(r3 id)
inline constexpr uint32_t kDriverItem = 0x82117178u;   // DataTables::Item(r3 index) -> r3
inline constexpr uint32_t kVehicleGet = 0x820C0468u;   // Vehicle::Get(r3 index) -> r3
}  // namespace fn



// The return address of each call.
namespace calls {
// RaceCameras::Direct.
inline constexpr uint32_t kHolder = 0x82156D48u;
inline constexpr uint32_t kLens = 0x82156D5Cu;  // the display object's slot 7; +16, +28, +40 after it
inline constexpr uint32_t kSetNear = 0x82156DA4u;
inline constexpr uint32_t kTarget = 0x82156DB4u;
inline constexpr uint32_t kReleaseAll = 0x82156E38u;
inline constexpr uint32_t kClear = 0x82156E3Cu;
inline constexpr uint32_t kStageCopy = 0x82156E90u;
inline constexpr uint32_t kRacerCount = 0x82156EC0u;
inline constexpr uint32_t kVehicleGet = 0x82156EF8u;
inline constexpr uint32_t kDriverItem = 0x82156F40u;
inline constexpr uint32_t kFadeInsert = 0x821570E0u;
inline constexpr uint32_t kLoadShot = 0x82157110u;
inline constexpr uint32_t kShotInsert = 0x82157128u;
inline constexpr uint32_t kScreenInit = 0x82157150u;
inline constexpr uint32_t kScreenRequest = 0x82157164u;
// CameraSequence::LoadShot.
inline constexpr uint32_t kLoadFadeGet = 0x82156BECu;
inline constexpr uint32_t kLoadFadeInsert = 0x82156C00u;
inline constexpr uint32_t kLoadAnimation = 0x82156C20u;
// CameraSequence::StepInput.
inline constexpr uint32_t kInputForwardAsk = 0x8215628Cu;
inline constexpr uint32_t kInputForward = 0x8215629Cu;
inline constexpr uint32_t kInputBackAsk = 0x821562BCu;
inline constexpr uint32_t kInputBack = 0x821562CCu;
}  // namespace calls
}  // namespace director

}  // namespace race_cameras

// ---------------------------------------------------------------------------
// The camera sequence's steps: the title words CameraShot::Play reads.
namespace race_cameras {
namespace sequence_words {
inline constexpr uint32_t kAxisScale = 0x82001BE0u;  // the pose's z (eye and target) is scaled by it
inline constexpr uint32_t kRollScale = 0x82002948u;  // the sampled roll to the viewport's unit
}  // namespace sequence_words
}  // namespace race_cameras

// --- The stage view ---
// The title words and the guest words the stage view reads beyond the
// records above, and the bounds its activation keeps.
namespace race_cameras::stage_view {
// The words the reset sets to K30: the target block's w words but +268.
inline constexpr uint32_t kWs[] = {44,  60,  76,  92,  108, 124, 140, 156, 172, 188, 204,
                                   220, 236, 252, 284, 300, 316, 332};
inline constexpr uint32_t kUpBit = 0x1u;  // kGuard's bit for kStaticUp
inline constexpr uint32_t kBBit = 0x2u;   // for kStaticB

namespace words {
inline constexpr uint32_t kHalf = 0x82001BE4u;       // MakeCar: the sizes' factor
inline constexpr uint32_t kSizeScale = 0x820029D8u;  // MakeCar: x's and y's factor
inline constexpr uint32_t kEyeBase = 0x82008230u;    // added to x (MakeCar and the swing)
inline constexpr uint32_t kLift = 0x82002208u;       // MakeCar: subtracted from y
inline constexpr uint32_t kAngle = 0x820093A8u;      // a double: the eye's angle
inline constexpr uint32_t kStaticX = 0x8200295Cu;    // B's x
inline constexpr uint32_t kStaticY = 0x82008290u;    // B's y
inline constexpr uint32_t kCarScale = 0x82002CCCu;   // s
inline constexpr uint32_t kSwingRate = 0x820029E8u;  // t per tick of the swing
inline constexpr uint32_t kSwingBack = 0x82002A14u;  // added to the scaled length
inline constexpr uint32_t kTwo = 0x820021E8u;        // the middle weight's factor
}  // namespace words

// The race object's racer entry words (the count at +2364 follows the 14
// words participants::kRaceEntryCapacity bounds), and Vehicle::Get's table.
inline constexpr uint32_t kRaceObject = 0x826D82F4u;
inline constexpr uint32_t kRaceEntries = 2308;
inline constexpr uint32_t kVehicleCount = 7;
inline constexpr uint32_t kKindA = 1;  // the driver item kinds shown
inline constexpr uint32_t kKindB = 3;
static_assert(kRaceEntries + 4 * participants::kRaceEntryCapacity == 2364);
}  // namespace race_cameras::stage_view
