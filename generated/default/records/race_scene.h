// The race scene module (RaceMode +87,936) and its working data: the module
// record (a MessageHandlers table of 200 entries, its count and state, then
// the effects-toggled word), the RaceSceneData heap object its handlers work
// on (address in the word at guest 0x826D82D4), the handlers its table binds
// and the guest records the race frame reads. All words are big-endian.
#pragma once

#include <cstdint>

#include "records/camera_pass.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "records/race_scene_car_slots.h"
#include "records/race_tasks.h"
#include "records/viewport.h"

namespace race_scene {

namespace module {
inline constexpr uint32_t kEntries = 0;  // 200 handler entries of 48 bytes
inline constexpr uint32_t kEntryCount = ::game_core::message_handlers::kCount;  // 11 after registration
inline constexpr uint32_t kState = ::game_core::message_handlers::kState;       // 1 after registration
inline constexpr uint32_t kEffectsToggled = 9608;  // 1 while Race::ToggleEffects' effects are switched over
inline constexpr uint32_t kSize = 9612;
inline constexpr uint32_t kRegisteredEntries = 11;
inline constexpr uint32_t kInitialState = 1;
static_assert(kEntryCount == 9600 && kState == 9604);
static_assert(::race_tasks::kRaceScene == 87936);
}  // namespace module

// The module's states.
namespace state {
inline constexpr uint32_t kWaitFirstUpdate = 1;
inline constexpr uint32_t kSceneryLoading = 2;
inline constexpr uint32_t kRestarting = 32;
inline constexpr uint32_t kFinished = 35;
inline constexpr uint32_t kClosing = 37;
inline constexpr uint32_t kRunning = 38;
}  // namespace state

// The messages its rows name.
namespace message {
inline constexpr uint32_t kUpdate = 0;
inline constexpr uint32_t kDraw = 1;
inline constexpr uint32_t kLoaded = 3;
inline constexpr uint32_t kToggleA = 29;
inline constexpr uint32_t kRestart = 44;
inline constexpr uint32_t kRaceEnd = 49;
inline constexpr uint32_t kReleased = 50;
inline constexpr uint32_t kToggleB = 58;
}  // namespace message

// RaceSceneData (31,168 bytes); the car slot words are race_scene_car_slots.h's.
namespace data {
inline constexpr uint32_t kPointer = ::race_scene_data::kPointer;
inline constexpr uint32_t kSize = ::race_scene_data::kSize;
inline constexpr uint32_t kScenery = 0;          // u32 the course scenery record
inline constexpr uint32_t kCarSlotCount = 16;    // u32 7 once the cars are set up
inline constexpr uint32_t kCarSlots = ::race_scene_data::kCarSlots;
inline constexpr uint32_t kCarSlotSize = ::race_scene_data::kCarSlotSize;
inline constexpr uint32_t kLights = 30064;       // RaceLights, 1,076 bytes
inline constexpr uint32_t kLightsSize = 1076;
inline constexpr uint32_t kLightRecords = 30080; // eleven 96-byte light records of five vectors
inline constexpr uint32_t kLightRecordSize = 96;
inline constexpr uint32_t kLightRecordCount = 11;
inline constexpr uint32_t kSingleView = 31152;   // u32 screen object, 0 = none
inline constexpr uint32_t kSplitView1 = 31156;   // u32 screen object, 0 = none
inline constexpr uint32_t kSplitView2 = 31160;   // u32 screen object, 0 = none
inline constexpr uint32_t kScreenSlots[3] = {kSingleView, kSplitView1, kSplitView2};
static_assert(kCarSlots == 32 && kCarSlotSize == 4288);
static_assert(kLights + kLightsSize <= kSingleView);
static_assert(kLightRecords + kLightRecordSize * kLightRecordCount <= kLights + kLightsSize);
static_assert(kSplitView2 + 8 == kSize);
}  // namespace data

// A car slot's ModelConfig (the model and pool index are race_scene_car_slots.h's).
namespace car_slot {
inline constexpr uint32_t kModel = ::race_scene_data::car_slot::kModel;
inline constexpr uint32_t kModelConfig = 16;
inline constexpr uint32_t kPoolIndex = ::race_scene_data::car_slot::kPoolIndex;
}  // namespace car_slot

// A screen object's words the race frame uses.
namespace screen_object {
inline constexpr uint32_t kSize = 128000;
inline constexpr uint32_t kFlagByte = 24;       // u8 latched while non-zero
inline constexpr uint32_t kByte26 = 26;
inline constexpr uint32_t kPass = 80;           // the camera pass it draws in
inline constexpr uint32_t kFirstEffect = 88;    // u32 post effect
inline constexpr uint32_t kSecondEffect = 92;   // u32 post effect
}  // namespace screen_object

// The post effects: fifteen object words, kind k at +4k.
namespace post_effects {
inline constexpr uint32_t kTable = 0x826C5D80u;
inline constexpr uint32_t kCount = 15;
inline constexpr uint32_t kUpdatedWord = 48;   // an object's "updated" word
inline constexpr uint32_t kSpeedSlot = 24;     // vtable slot fed the speed (f1)
}  // namespace post_effects

// Other guest words.
namespace guest {
inline constexpr uint32_t kSceneryGlobal = 0x826C551Cu;   // the scenery record
inline constexpr uint32_t kSceneryFlags = 196;            // scenery word flipped by 0x4000
inline constexpr uint32_t kSceneryToggleBit = 0x4000u;
inline constexpr uint32_t kSceneRecord = ::race_tasks::kSceneRecord;  // the scene record
inline constexpr uint32_t kSceneWord5048 = 5048;
inline constexpr uint32_t kCourseVariants = 0x82602EA0u;  // eight-byte rows: two words per variant
inline constexpr uint32_t kLightW = 0x82000A30u;          // float stored into every light vector's w
inline constexpr uint32_t kSpeedScale = 0x820086ECu;      // float: km/h to the screen objects' speed
inline constexpr uint32_t kFollowSecond = 0x826C7824u;    // 0 lets origin 6 follow racer slot 1
inline constexpr uint32_t kCameraPasses = ::camera_pass::kPasses;      // 21 passes of 592 bytes
inline constexpr uint32_t kCameraPassSize = ::camera_pass::kRecordSize;
inline constexpr uint32_t kCameraPassCount = ::camera_pass::kCount;
inline constexpr uint32_t kPassEnabled = ::camera_pass::kEnabled;
inline constexpr uint32_t kViewports = ::viewport::kTableWord;  // the viewport table pointer
inline constexpr uint32_t kViewKind = ::viewport::kViewKind;    // viewport 0's word read by the draw
inline constexpr uint32_t kLocalPlayers = ::race_data::kPlayerCount;   // race data word +366,100
inline constexpr uint32_t kRaceFlags = ::race_data::kRaceFlags;  // race data word +367,332; negative: the gate tests pass 0
inline constexpr uint32_t kVehicleLatchByte = 2424;       // vehicle byte
}  // namespace guest
static_assert(::race_tasks::kSceneRecord == 0x826C2E44u);
static_assert(guest::kLocalPlayers == 366100 && guest::kRaceFlags == 367332);

// The set-up keys that choose course variant 3 and the stage effects (1, 0).
inline constexpr uint32_t kFixedVariantKeys[3] = {8, 9, 10};
inline constexpr uint32_t kFixedVariant = 3;
inline constexpr uint32_t kSplitScreenOrigin = 4;   // race_data::kSetupOrigin
inline constexpr uint32_t kFollowSecondOrigin = 6;  // race_data::kSetupOrigin

namespace fn {
inline constexpr uint32_t kRegister = ::race_tasks::fn::kRaceSceneRegister;  // (r3 module)
inline constexpr uint32_t kDataCreate = 0x8215D738u;
inline constexpr uint32_t kDataConstruct = 0x8215D6C8u;
inline constexpr uint32_t kDataDestroy = 0x8215D790u;
inline constexpr uint32_t kCreateScenery = 0x8215B790u;
inline constexpr uint32_t kBuild = 0x8215D100u;
inline constexpr uint32_t kRelease = 0x8215B720u;
inline constexpr uint32_t kEmpty = 0x8215D0F8u;     // reached only through title data
inline constexpr uint32_t kUpdate = 0x8215D2B0u;    // RaceScene::Update(r3 data)
inline constexpr uint32_t kDraw = 0x8215B4F8u;      // Race::Draw(r3 data)
inline constexpr uint32_t kToggleEffects = 0x8215B690u;  // Race::ToggleEffects(r3 data)
inline constexpr uint32_t kFreeScenery = 0x8215AA88u;
inline constexpr uint32_t kPostEffectsDestroyRace = 0x82133A70u;
inline constexpr uint32_t kScreenObjectDestroy = 0x82132FC8u;
inline constexpr uint32_t kPostEffectsRecordAll = 0x82133960u;
inline constexpr uint32_t kGetSpeedKmh = 0x820C0128u;
}  // namespace fn

// The handlers the table binds (member functions of the module).
namespace handler {
inline constexpr uint32_t kOnStartScenery = 0x8215D098u;
inline constexpr uint32_t kOnLoaded = 0x8215D528u;
inline constexpr uint32_t kOnUpdate = 0x8215D538u;
inline constexpr uint32_t kOnDraw = 0x8215C770u;
inline constexpr uint32_t kOnToggleEffects = 0x8215C750u;
inline constexpr uint32_t kOnReloaded = 0x8215D0D8u;
inline constexpr uint32_t kOnReleased = 0x8215D7D8u;
inline constexpr uint32_t kNothing = ::race_tasks::fn::kNothing;  // EmptyDestructor
}  // namespace handler

// The draw steps' addresses (the routine each step calls).
namespace draw_step {
inline constexpr uint32_t kDisablePass = 0x820A0958u;
inline constexpr uint32_t kEnableForView = 0x820AA1A8u;
inline constexpr uint32_t kSceneDraw = 0x820C5DE8u;
inline constexpr uint32_t kSceneryDraw = 0x820F6068u;
inline constexpr uint32_t kScreenObjectDraw = 0x82130978u;
}  // namespace draw_step

}  // namespace race_scene

// ---------------------------------------------------------------------------
// The scene record (its address is the word at guest 0x826C2E44; 5,536
// bytes): the fields the car models read or write. Pool B's lists are
// car_specs::scene's (src/car_specs/scene_records.h): kind k's 12-byte list
// at +4944 + 12k.
namespace scene_record {
inline constexpr uint32_t kMode = 4;             // 0 in the front-end scenes, 1 in the race scene
inline constexpr uint32_t kPackage = 4648;       // the scene's resource package (records/resource_package.h)
inline constexpr uint32_t kKind5List = 5004;     // pool B's kind-5 list
inline constexpr uint32_t kKind6List = 5016;     // pool B's kind-6 list
inline constexpr uint32_t kKind7List = 5028;     // pool B's kind-7 list (the car models)
inline constexpr uint32_t kKind7Count = 5036;    // its count word
inline constexpr uint32_t kStepHold = 5048;      // while non-zero the blink timers and the car models' step wait
// +5072..+5135 have two readings. The car models read them as pass words:
inline constexpr uint32_t kCurrentPass = 5072;   // the culling's and the part draws' camera pass index
inline constexpr uint32_t kSpecialPass = 5076;
inline constexpr uint32_t kMainPass = 5080;
inline constexpr uint32_t kBlinkPass = 5084;     // the blink lights' draw pass
inline constexpr uint32_t kSecondViewPass = 5088;
inline constexpr uint32_t kSpecialState = 5104;  // the passes' state values
inline constexpr uint32_t kMainState = 5108;
inline constexpr uint32_t kLitStates = 5112;     // lit passes 0, 1, 2: +5112, +5116, +5120
inline constexpr uint32_t kLitPassCount = 3;
inline constexpr uint32_t kBlinkDrawWords = 5124;  // the recorder's two draw words during the blink draw
inline constexpr uint32_t kSecondViewState = 5128;
inline constexpr uint32_t kPassSwitches = 5132;  // bit values, below
// ... and the scene's draw reads the same 64 bytes as a view matrix copy.
inline constexpr uint32_t kViewCopy = 5072;
inline constexpr uint32_t kViewCopySize = 64;
inline constexpr uint32_t kDrawWordSaves = 5136;   // two save slots of the recorder's draw words
inline constexpr uint32_t kEngineStateSaves = 5148;  // two save slots of the engine state words
inline constexpr uint32_t kSecondViewMatrix = 5184;  // 4x4 f32
inline constexpr uint32_t kVectorsA = 5392;      // a pair of 16-byte vectors
inline constexpr uint32_t kGlobalVector = 5424;  // 16 bytes copied into the global vector table
inline constexpr uint32_t kVectorsB = 5456;      // a pair of 16-byte vectors
inline constexpr uint32_t kVectorsEnd = 5488;
// The pass switches' bit values.
inline constexpr uint32_t kFirstPartSwitch = 0x2;
inline constexpr uint32_t kSpecialOn = 0x4;
inline constexpr uint32_t kBlinkOn = 0x8;
inline constexpr uint32_t kMainOn = 0x10;
inline constexpr uint32_t kLitOn[kLitPassCount] = {0x20, 0x40, 0x80};
inline constexpr uint32_t kSecondViewOn = 0x100;
inline constexpr uint32_t kCullKeeps = 0x07FFFFFFu;  // the culling clears the bit values from 0x08000000 up
static_assert(kViewCopy + kViewCopySize == kDrawWordSaves);
static_assert(kKind7List + 8 == kKind7Count);
}  // namespace scene_record
