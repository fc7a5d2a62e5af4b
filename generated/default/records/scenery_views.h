// The scenery's view set-up and entry draw: the view record's words they
// read and write, the engine's six car light tables, the scene record's and
// the car model's words the car lights read, the scenery entry, the area and
// course model objects' words the entry draw reads, the globals both publish,
// the post effects' table, and every call's return address (chosen inside
// each function, increasing with the call's place in it). Big-endian;
// offsets decimal.
#pragma once

#include <array>
#include <cstdint>

#include "records/camera_pass.h"
#include "records/scene.h"

namespace scenery_views {

// ---------------------------------------------------------------------------
// The view record (36 bytes, built by the scenery's draw step).
namespace view {
inline constexpr uint32_t kLightWordA = 0;  // u32 written by the lights' begin
inline constexpr uint32_t kLightWordB = 4;  // u32
inline constexpr uint32_t kPass = 8;        // u32 the camera pass's address, written by the set-up
inline constexpr uint32_t kViewport = 12;   // u32 the viewport index
inline constexpr uint32_t kEntry = 16;      // u32 the viewport entry index
inline constexpr uint32_t kPassIndex = 20;  // u32 the camera pass index
inline constexpr uint32_t kKeyA = 24;       // u32 the first group key
inline constexpr uint32_t kKeyB = 28;       // u32 the second group key
inline constexpr uint32_t kPassMask = 32;   // u32 the view's pass mask
inline constexpr uint32_t kSize = 36;
}  // namespace view

// ---------------------------------------------------------------------------
// The engine's light slots the car lights fill (records/scene.h names the
// six arrays): the view set-up writes slots 0 to 7.
namespace lights {
namespace ls = ::scene_core::light_slots;
inline constexpr uint32_t kPosition = ls::kPositions;        // the light's position in the world
inline constexpr uint32_t kSecond = ls::kSecondVectors;      // the car's PickVectorB
inline constexpr uint32_t kColourA = ls::kFirstColours;      // cleared on every call
inline constexpr uint32_t kColourB = ls::kSecondColours;     // cleared on every call
inline constexpr uint32_t kDirection = ls::kDirections;      // unit direction back towards the light
inline constexpr uint32_t kThird = ls::kCones;               // the scene's +5424, one for every car
inline constexpr uint32_t kSlots = ls::kSlots;
inline constexpr uint32_t kSlotSize = ls::kSlotSize;
inline constexpr uint32_t kTableSize = ls::kArraySize;
inline constexpr std::array<uint32_t, 6> kTables = ls::kArrays;
inline constexpr uint32_t kProjectors = 5;     // slots below this record a projector group
inline constexpr uint32_t kExchangedPass = 2;  // the camera pass whose slots 0 and 1 are exchanged
inline constexpr uint32_t kKeyExchanged = 371; // the projector groups' key word on that pass
inline constexpr uint32_t kKey = 150;          // and on every other
inline constexpr uint32_t kFirstRegister = 119;  // slot s uploads vertex registers 119 + 4 s on
constexpr uint32_t Slot(uint32_t table, uint32_t s) { return ls::Slot(table, s); }
static_assert(kPosition == 0x8296B9E0u && kThird == 0x8296BC60u);
}  // namespace lights

// The projector group, an inline group (records/scene.h): the header, the
// upload {7, 4, 0x10004 + register x 256} and the 64-byte matrix, the end.
namespace projector {
namespace ig = ::scene_core::inline_group;
inline constexpr uint16_t kHeaderKind = ig::kGroupKind;
inline constexpr uint32_t kHeaderKindOffset = ig::kHeaderKind;  // u16
inline constexpr uint32_t kHeaderLink = ig::kHeaderLink;        // u32 0
inline constexpr uint32_t kUploadCommand = ig::kShaderConstants;
inline constexpr uint32_t kUploadRows = ig::kMatrixRows;
inline constexpr uint32_t kUploadBase = 0x10004u;
inline constexpr uint32_t kMatrixBytes = 64;
inline constexpr uint32_t kEndCommand = ig::kEnd;
constexpr uint32_t UploadWord(uint32_t slot) { return kUploadBase + (lights::kFirstRegister + 4 * slot) * 256; }
static_assert(UploadWord(0) == 0x17704u);
}  // namespace projector

// ---------------------------------------------------------------------------
// The scene record's words the car lights read (the scene at guest word
// 0x826C2E44).
namespace scene {
inline constexpr uint32_t kSceneWord = ::scene_core::global::kScene;
inline constexpr uint32_t kCars = ::scene_core::car_passes_scene::kCarModels;  // List of the car models
inline constexpr uint32_t kCarCount = 5036;      // its count
inline constexpr uint32_t kScaleA = 5296;        // f32 x, y, z: the first colour's scale
inline constexpr uint32_t kScaleB = 5312;        // f32 x, y, z: the second colour's scale
inline constexpr uint32_t kPublished = 5328;     // 16 bytes published at 0x8265ED00
inline constexpr uint32_t kLightOffset = ::scene_core::car_passes_scene::kLampOffset;  // vec4: in car space
inline constexpr uint32_t kThird = 5424;         // vec4: the third light vector
inline constexpr uint32_t kProjectorFov = ::scene_core::car_passes_scene::kLampParameter;  // f32: the projector's first parameter
inline constexpr uint32_t kCarsWalked = 8;       // at most this many list entries are looked at
}  // namespace scene

// The car model's words (pool-B kind 7).
namespace car {
inline constexpr uint32_t kState = 16;       // 3 = set up
inline constexpr uint32_t kLightState = 32;  // 1 or 2 = lights on
inline constexpr uint32_t kWorld = 4304;     // 4x4 f32
inline constexpr uint32_t kBody = 5048;      // the claimed kind-0 record, 0 for none
inline constexpr uint32_t kSetUp = 3;
inline constexpr uint32_t kLightsOnLow = 1, kLightsOnHigh = 2;
}  // namespace car

// ---------------------------------------------------------------------------
// The globals.
namespace global {
inline constexpr uint32_t kVehicleTable = 0x826C2E34u;  // u32 0 when no vehicle table exists
inline constexpr uint32_t kRenderOwner = ::scene_core::inline_group::kGraphicsComponent;  // u32
inline constexpr uint32_t kOwnerContextSlot = ::scene_core::inline_group::kComponentContextSlot;  // the RenderContext
inline constexpr uint32_t kContextListSlot = ::scene_core::inline_group::kContextListSlot;  // the CommandList
inline constexpr uint32_t kContextCollectorSlot = ::scene_core::inline_group::kContextCollectorSlot;  // the collector
inline constexpr uint32_t kCollectorAddSlot = ::scene_core::inline_group::kCollectorAddSlot;  // (r4 group, r5 key, f1 depth)
inline constexpr uint32_t kEye = 0x8265ECE0u;           // 16 bytes: the view's camera position
inline constexpr uint32_t kSceneVector = 0x8265ED00u;   // 16 bytes from the scene's +5328
inline constexpr uint32_t kPassMatrix = 0x8265ECA0u;    // 64 bytes from the camera pass's +16
inline constexpr uint32_t kKeyA = 0x8296B90Cu;          // the first group key
inline constexpr uint32_t kKeyB = 0x8296B900u;          // the second group key
inline constexpr uint32_t kKeyPlain = 0x8296B908u;      // 163 while an entry draws
inline constexpr uint32_t kSimpleKeyA = 0x8296B8FCu;    // the reduced draw's key
inline constexpr uint32_t kSimpleKeyB = 0x8296B8F8u;
inline constexpr uint32_t kPlainKeyValue = 163;
}  // namespace global

// The title's floats the set-up reads.
namespace k {
inline constexpr uint32_t kZero = 0x82000A34u;  // C_zero
inline constexpr uint32_t kOne = 0x82000A30u;   // ONE
inline constexpr uint32_t kNear = 0x82001FBCu;  // the projector camera's third parameter
inline constexpr uint32_t kFar = 0x82002FA8u;   // its fourth
}  // namespace k

// ---------------------------------------------------------------------------
// The scenery record's, the entry's and the model objects' words.
namespace scenery {
inline constexpr uint32_t kCourseModel = 112;    // u32 the CourseAreaModel
inline constexpr uint32_t kPassMask = 196;       // u32
inline constexpr uint32_t kPointerVector = 228;  // the scenery's pointer vector
inline constexpr uint32_t kBindSlot = 4;         // the vector's slot 4: (index, package)
inline constexpr uint32_t kLightsMask = 0x400u;  // the pass mask's bit for the area lights
}  // namespace scenery

namespace entry {
inline constexpr uint32_t kFlags = 0;    // u32 the entry's pass bits
inline constexpr uint32_t kCount = 4;    // u32 the number of model objects
inline constexpr uint32_t kLights = 12;  // u32 the AreaLights object
inline constexpr uint32_t kObjects = 16; // u32 per model object
}  // namespace entry

namespace area_model {
inline constexpr uint32_t kModel = 56;    // u32 the engine model, 0 for none
inline constexpr uint32_t kPackage = 60;  // u32 the resource package, 0 for none
}  // namespace area_model

namespace course_model {
inline constexpr uint32_t kPackage = 64;         // the ResourcePackage (24 bytes)
inline constexpr uint32_t kAnimationSet = 1060;  // u32, 0 for none
}  // namespace course_model

namespace area_lights {
inline constexpr uint32_t kTable = 80;  // u32 the packed light table, 0 for none
}  // namespace area_lights

// The engine model's words the entry draw reads and writes.
namespace model {
inline constexpr uint32_t kTextureSource = 48;  // u32 the pointer vector
inline constexpr uint32_t kPartCount = 412;     // u32
inline constexpr uint32_t kAnimationSet = 436;  // u32
}  // namespace model

// The camera pass types the entry draw tells apart (the pass's +584).
namespace pass_type {
inline constexpr uint32_t kMain = 0, kFirst = 1, kSecond = 2;
inline constexpr uint32_t kPlainA = 10, kPlainB = 13, kPlainC = 16;
inline constexpr uint32_t kOtherOffset = 28;  // DrawModel's b outside types 0 to 2
constexpr bool Plain(uint32_t t) { return t == kPlainA || t == kPlainB || t == kPlainC; }
}  // namespace pass_type

// The glow copies: passes 0, 1 and 2 take post effects 3, 7 and 11, drawn
// under the keys 116, 116 and 119 while the effect's +52 is 0.
namespace glow {
inline constexpr std::array<uint32_t, 3> kEffect = {3, 7, 11};
inline constexpr std::array<uint32_t, 3> kKey = {116, 116, 119};
inline constexpr uint32_t kOff = 52;  // u32 non-zero: no copy
}  // namespace glow

// The post effects' table: effect n at 0x826C5D80 + 4 n.
namespace post_effects {
inline constexpr uint32_t kTable = 0x826C5D80u;
}  // namespace post_effects

// ---------------------------------------------------------------------------
// The functions and their callees.
namespace fn {
inline constexpr uint32_t kDrawView = 0x820F34C8u;         // (scenery, view)
inline constexpr uint32_t kDrawEntry = 0x820F3B70u;        // (scenery, view, entry)
inline constexpr uint32_t kPostEffectsGet = 0x82133AE8u;   // (n) -> effect or 0
inline constexpr uint32_t kFromViewport = 0x820AA4A8u;     // CameraPass::FromViewport (pass, viewport, entry)
inline constexpr uint32_t kListAt = 0x82593FC0u;           // List::At (list, index)
inline constexpr uint32_t kMemcpy = 0x825A7410u;
inline constexpr uint32_t kTransform = 0x820AB560u;        // Vec4::Transform (out, M, v), a draw step
inline constexpr uint32_t kPickVectorA = 0x820DAAC8u;      // (out, car)
inline constexpr uint32_t kPickVectorB = 0x820DAB10u;      // (out, car)
inline constexpr uint32_t kDrawStepTable = 0x820DAA38u;    // (out, car)
inline constexpr uint32_t kPerspectiveLookAt = 0x82597610u;  // (Q, eye, target, up, f1..f4)
inline constexpr uint32_t kOpenChunk = 0x8258C9D0u;
inline constexpr uint32_t kCloseChunk = 0x8258CA50u;
inline constexpr uint32_t kMatrixCopy = 0x820A0AC0u;
inline constexpr uint32_t kResetDrawState = 0x82146AA8u;   // Scenery::ResetModelDrawState (model)
inline constexpr uint32_t kBeginLights = 0x82148650u;      // Scenery::BeginLights (view, a, b, c)
inline constexpr uint32_t kDrawLights = 0x82148658u;       // Scenery::DrawLights (view, table, package, set)
inline constexpr uint32_t kDrawModel = 0x82147D88u;        // Scenery::DrawModel (model, V, W, part, plain, a, params, b)
inline constexpr uint32_t kRecordSimple = 0x82596D48u;     // Model::RecordSimple (model, V, W, part, x, y, z)
inline constexpr uint32_t kPackedEntry = 0x82294730u;      // PackedTable::Entry (table, k, 0)
}  // namespace fn

// DrawView's frame (r1 the frame's base): the locals, each 16-byte aligned.
namespace view_frame {
inline constexpr uint32_t kSize = 560;
inline constexpr unsigned kSaved = 11;  // r21 to r31
inline constexpr uint32_t kDc = 96;       // the car-space light direction
inline constexpr uint32_t kM = 112;       // the car's world matrix, then without its translation
inline constexpr uint32_t kP = 176;       // the light's position
inline constexpr uint32_t kV = 192;       // the direction in the world
inline constexpr uint32_t kUp = 208;      // (C_zero, ONE, C_zero, C_zero)
inline constexpr uint32_t kU = 224;       // the car's up axis
inline constexpr uint32_t kN = 240;       // the unit direction back towards the light
inline constexpr uint32_t kTarget = 256;  // P - N
inline constexpr uint32_t kB = 272;       // the second light vector
inline constexpr uint32_t kK1 = 288;      // the two colour-table colours
inline constexpr uint32_t kK2 = 304;
inline constexpr uint32_t kQ = 320;       // the projector's matrix
static_assert(kQ + 64 <= kSize - 8 - 8 * kSaved);
}  // namespace view_frame

// DrawView's return addresses: the calls before the car walk, a car's calls
// (one set, the same for every car of the walk) and the projector group's.
namespace view_sites {
inline constexpr uint32_t kFromViewport = 0x820F3514u;
inline constexpr uint32_t kListAt = 0x820F35B0u;
inline constexpr uint32_t kPickA = 0x820F3610u;
inline constexpr uint32_t kCopyWorld = 0x820F3664u;
inline constexpr uint32_t kTransformP = 0x820F3678u;
inline constexpr uint32_t kTransformV = 0x820F36A8u;
inline constexpr uint32_t kTransformU = 0x820F36BCu;
inline constexpr uint32_t kPickB = 0x820F3784u;
inline constexpr uint32_t kTableA = 0x820F3794u;
inline constexpr uint32_t kTableB = 0x820F37A4u;
inline constexpr uint32_t kLookAt = 0x820F38C8u;
inline constexpr uint32_t kOwnerContext = 0x820F38E0u;
inline constexpr uint32_t kContextList = 0x820F38F0u;
inline constexpr uint32_t kOpen = 0x820F38FCu;
inline constexpr uint32_t kHeader = 0x820F390Cu;
inline constexpr uint32_t kUpload = 0x820F3930u;
inline constexpr uint32_t kMatrix = 0x820F3958u;
inline constexpr uint32_t kCopyMatrix = 0x820F3968u;
inline constexpr uint32_t kEnd = 0x820F3978u;
inline constexpr uint32_t kClose = 0x820F399Cu;
inline constexpr uint32_t kOwnerContext2 = 0x820F39ACu;
inline constexpr uint32_t kContextCollector = 0x820F39BCu;
inline constexpr uint32_t kCollectorAdd = 0x820F39E8u;
static_assert(fn::kDrawView < kFromViewport && kCollectorAdd < fn::kDrawEntry);
}  // namespace view_sites

// DrawEntry's frame and return addresses.
namespace entry_frame {
inline constexpr uint32_t kSize = 336;
inline constexpr unsigned kSaved = 12;  // r20 to r31
inline constexpr uint32_t kW = 96;   // the identity
inline constexpr uint32_t kV = 160;  // the camera pass's view matrix
static_assert(kV + 64 <= kSize - 8 - 8 * kSaved);
}  // namespace entry_frame

namespace entry_sites {
inline constexpr uint32_t kDrawView = 0x820F3BCCu;
inline constexpr uint32_t kCopyView = 0x820F3C10u;
inline constexpr uint32_t kCopyPass = 0x820F3C44u;
inline constexpr uint32_t kSimple = 0x820F3CC0u;
inline constexpr uint32_t kReset = 0x820F3CE8u;
inline constexpr uint32_t kBindCourse = 0x820F3D1Cu;
inline constexpr uint32_t kBindObject = 0x820F3D4Cu;
inline constexpr uint32_t kDrawModel = 0x820F3DB4u;
inline constexpr uint32_t kGetEffect = 0x820F3DF8u;
inline constexpr uint32_t kGlowSimple = 0x820F3E5Cu;
inline constexpr uint32_t kBeginLights = 0x820F3ED4u;
inline constexpr uint32_t kPackedEntry = 0x820F3F08u;
inline constexpr uint32_t kDrawLights = 0x820F3F20u;
static_assert(fn::kDrawEntry < kDrawView && kDrawLights < 0x820F4040u);  // PrimitiveBatch::Init follows
}  // namespace entry_sites

}  // namespace scenery_views
