// The car overlays' views of a car: the `Overlay` base every overlay object
// and child begins with, an overlay object's table of 25 views, the 16-byte
// `OverlayView` and the `ViewDesc` it is set from, the 16-byte viewport
// binding with the title's viewport-entry and layer tables, and the vehicle,
// car-entry, rigid-body, model and save-data words the views' accessors read.
// Guest records, big-endian; guest pointers are u32. ONE is the float at
// 0x82000A30, ZERO the one at 0x82000A34, both read on every use.
//
// The translated functions' call sites (guest return addresses inside each
// function) and frames are listed here too, so that natives and tests agree
// with the translations on every word they leave in guest memory.
#pragma once

#include <cstdint>

#include "records/call_sites.h"

namespace overlay_views {

inline constexpr uint32_t kOneWord = 0x82000A30u;   // ONE
inline constexpr uint32_t kZeroWord = 0x82000A34u;  // ZERO

// ---------------------------------------------------------------------------
// The base class: word +0 the virtual table; slot 0 the destructor (object,
// flags), bit 0 of the flags freeing the block.
namespace overlay {
inline constexpr uint32_t kTable = 0;
inline constexpr uint32_t kBaseTable = 0x820085D8u;
inline constexpr uint32_t kSlotDestructor = 0;
inline constexpr uint32_t kFreeFlag = 1;
}  // namespace overlay

// ---------------------------------------------------------------------------
// An overlay object's view table: 25 words at +4 .. +100, one per view
// number 0 to 24, each an OverlayView or 0. View number 25 means none.
namespace view_table {
inline constexpr uint32_t kFirst = 4;
inline constexpr uint32_t kCount = 25;
inline constexpr uint32_t kNone = 25;
inline constexpr uint32_t kLast = kFirst + 4 * (kCount - 1);  // +100
constexpr uint32_t Word(uint32_t n) { return kFirst + 4 * n; }
static_assert(kLast == 100);
}  // namespace view_table

// ---------------------------------------------------------------------------
// OverlayView, 16 bytes from VirtualAlloc, owned by the object whose table
// holds it.
namespace view {
inline constexpr uint32_t kTable = 0;      // u32, 0x82010B5C
inline constexpr uint32_t kVehicle = 4;    // u32 Vehicle, 0 when none
inline constexpr uint32_t kModel = 8;      // u32 CarModel, 0 when none
inline constexpr uint32_t kViewport = 12;  // u32 Viewport
inline constexpr uint32_t kSize = 16;
inline constexpr uint32_t kClassTable = 0x82010B5Cu;
inline constexpr uint32_t kSlotDestructor = 0;
inline constexpr uint32_t kDestroyFlags = 0;  // ReleaseView destroys without freeing, then frees the pages
// VirtualAlloc(0, 16, commit without zeroing, read-write) and its release.
inline constexpr uint32_t kAllocType = 0x801000u;
inline constexpr uint32_t kProtection = 4;
inline constexpr uint32_t kFreeType = 0x8000u;
}  // namespace view

// ViewDesc, 16 bytes: what OverlayView::Set copies.
namespace desc {
inline constexpr uint32_t kVehicle = 0;
inline constexpr uint32_t kModel = 4;
inline constexpr uint32_t kViewport = 8;
inline constexpr uint32_t kSpare = 12;  // never read
inline constexpr uint32_t kSize = 16;
}  // namespace desc

// ---------------------------------------------------------------------------
// The viewport binding, 16 bytes (an overlay object keeps one at its +796).
namespace binding {
inline constexpr uint32_t kViewportEntry = 0;  // viewport + 80 x entry number
inline constexpr uint32_t kCameraPass = 4;     // 0x826BAC00 + 592 x pass number
inline constexpr uint32_t kLayer0 = 8;         // word 0 of the layer entry
inline constexpr uint32_t kLayer1 = 12;        // word 1
inline constexpr uint32_t kSize = 16;
}  // namespace binding

// The title's static tables (their contents come with the image).
namespace viewport_entries {
inline constexpr uint32_t kTable = 0x82008558u;
inline constexpr uint32_t kSize = 12;
inline constexpr uint32_t kViewport = 0;  // index into the viewports table
inline constexpr uint32_t kEntry = 4;     // 80-byte entry within the viewport
inline constexpr uint32_t kPass = 8;      // camera pass number
constexpr uint32_t At(uint32_t e) { return kTable + kSize * e; }
}  // namespace viewport_entries

namespace layers {
inline constexpr uint32_t kTable = 0x820085A0u;
inline constexpr uint32_t kSize = 8;
constexpr uint32_t At(uint32_t l) { return kTable + kSize * l; }
static_assert(kTable + 0x38 == overlay::kBaseTable);  // seven layer entries before the base table
}  // namespace layers

inline constexpr uint32_t kViewportsWord = 0x826C2CE8u;  // u32: the viewports table
inline constexpr uint32_t kViewportEntrySize = 80;
inline constexpr uint32_t kCameraPasses = 0x826BAC00u;
inline constexpr uint32_t kCameraPassSize = 592;

// CameraPassLayer's answers.
namespace layer_rule {
inline constexpr uint32_t kPassA = 2, kLayerA = 491;
inline constexpr uint32_t kPassB = 3, kLayerB = 53;
inline constexpr uint32_t kOtherLayer = 270;
}  // namespace layer_rule

// ---------------------------------------------------------------------------
// The vehicle words the views read (w a wheel number, blocks of 368 bytes).
namespace vehicle {
inline constexpr uint32_t kBody = 336;           // u32 RigidBody
inline constexpr uint32_t kWord340 = 340;        // u32
inline constexpr uint32_t kModelPoints = 344;    // u32, its slot 12 (object, point) answers a 16-byte point
inline constexpr uint32_t kOnGround = 433;       // u8 + 368w
inline constexpr uint32_t kValue512 = 512;       // f32 + 368w
inline constexpr uint32_t kSpin = 664;           // f32 + 368w
inline constexpr uint32_t kWheelStride = 368;
inline constexpr uint32_t kWord2252 = 2252;      // u32
inline constexpr uint32_t kByte2504 = 2504;      // u8
inline constexpr uint32_t kFloat2508 = 2508;     // f32
inline constexpr uint32_t kAxle3384Front = 3384; // f32, wheels 0 and 1
inline constexpr uint32_t kAxle3384Rear = 3388;  // f32, wheels 2 and 3
inline constexpr uint32_t kAxle3764Front = 3764; // f32, wheels 0 and 1
inline constexpr uint32_t kAxle3764Rear = 4036;  // f32, wheels 2 and 3
inline constexpr uint32_t kContacts = 5328;      // four 96-byte contact records
inline constexpr uint32_t kContactSize = 96;
inline constexpr uint32_t kContactPoint = 16;    // in a contact record
inline constexpr uint32_t kSurfaceKind = 80;     // u16 in a contact record
inline constexpr uint32_t kCarEntry = 5712;      // u32, the race data's car entry
inline constexpr uint32_t kFloat6252 = 6252;     // f32
inline constexpr uint32_t kFloat6256 = 6256;     // f32
inline constexpr uint32_t kSize = 6272;
inline constexpr uint32_t kModelPointSlot = 12;
inline constexpr uint32_t kFrontWheels = 2;      // wheels 0 and 1; 2 and 3 the rear; above, none
inline constexpr uint32_t kWheels = 4;
}  // namespace vehicle

// The surface kinds the wheel tests tell apart.
namespace surface {
inline constexpr uint32_t kMarks = 0;     // and every kind above 2 but 8
inline constexpr uint32_t kKind1 = 1;
inline constexpr uint32_t kKind2 = 2;
inline constexpr uint32_t kKind8 = 8;
}  // namespace surface

inline constexpr uint32_t kAxle3384Scale = 0x82001FBCu;  // f32
inline constexpr uint32_t kAngleScale = 0x82002BDCu;     // f32

namespace rigid_body {
inline constexpr uint32_t kPosition = 208;  // 16 bytes
inline constexpr uint32_t kMatrix = 288;    // 64 bytes
}  // namespace rigid_body

namespace car_model {
inline constexpr uint32_t kMatrix = 4304;   // 64 bytes
}  // namespace car_model

inline constexpr uint32_t kMatrixSize = 64;
inline constexpr uint32_t kRowSize = 16;
inline constexpr uint32_t kRows = 4;
inline constexpr uint32_t kW = 12;  // the w word of a row

// ---------------------------------------------------------------------------
// The race data (pointer at 0x826C5B2C): 93 car entries of 3,936 bytes.
namespace race {
inline constexpr uint32_t kPointer = 0x826C5B2Cu;
inline constexpr uint32_t kEntries = 48;
inline constexpr uint32_t kEntryCount = 93;
inline constexpr uint32_t kEntrySize = 3936;
inline constexpr uint32_t kStages = 366112;
inline constexpr uint32_t kRaceMode = 670452;
inline constexpr int32_t kCurrentStage = -1;
constexpr uint32_t Entry(uint32_t i) { return kEntries + kEntrySize * i; }
}  // namespace race

namespace car_entry {
inline constexpr uint32_t kModel = 12;        // u32 model number
inline constexpr uint32_t kRacerFlags = 3888; // u32
inline constexpr uint32_t kRacerId = 3912;    // u32
inline constexpr uint32_t kNoRacer = 0xFFFFFFFFu;
}  // namespace car_entry

// Save data (SaveData::Of(0)): 400 racer records of 12 bytes, three u16
// flags each.
namespace save_flags {
inline constexpr uint32_t kRecords = 104952;  // 0x199F8
inline constexpr uint32_t kRecordSize = 12;
inline constexpr uint32_t kRacers = 400;
inline constexpr uint32_t kFlag199F8 = 0;
inline constexpr uint32_t kFlag199FA = 2;
inline constexpr uint32_t kFlag199FC = 4;
static_assert(kRecords == 0x199F8u);
}  // namespace save_flags

// ---------------------------------------------------------------------------
// CarKindOfModel: models 1 to 71 through the title's jump table (one case,
// kind 1, is the function 0x82126D64 of the function table).
namespace car_kind {
inline constexpr uint32_t kFirstModel = 1;
inline constexpr uint32_t kLastModel = 71;
inline constexpr uint32_t kKindOnePiece = 0x82126D64u;
// The kind of each model 0 to 71 (0 for models outside 1 to 71).
inline constexpr uint8_t kKinds[kLastModel + 1] = {
    0,                                                    // 0
    1, 18, 19, 2, 4, 3, 10, 9, 21, 5,                     // 1-10
    8, 7, 6, 12, 11, 13, 14, 20, 15, 22,                  // 11-20
    17, 16, 23, 24, 25, 26, 27, 28, 29, 30,               // 21-30
    31, 32, 33, 34, 35, 35, 35, 35, 35, 35,               // 31-40
    35, 35, 35, 35, 35, 35, 41, 42, 43, 44,               // 41-50
    36, 37, 38, 39, 11, 12, 15, 13, 10, 5,                // 51-60
    4, 6, 9, 1, 2, 3, 0, 14, 8, 7,                        // 61-70
    40,                                                   // 71
};
constexpr uint32_t Of(uint32_t model) { return model <= kLastModel ? kKinds[model] : 0; }
static_assert(Of(1) == 1 && Of(64) == 1 && Of(67) == 0 && Of(72) == 0 && Of(35) == 35 && Of(46) == 35);
static_assert(Of(47) == 41 && Of(54) == 39 && Of(71) == 40 && Of(23) == 23 && Of(34) == 34);
}  // namespace car_kind

// ---------------------------------------------------------------------------
// The functions the views reach.
namespace fn {
inline constexpr uint32_t kVirtualAlloc = 0x82295398u;
inline constexpr uint32_t kVirtualFree = 0x82295330u;
inline constexpr uint32_t kFree = 0x825A9B58u;
inline constexpr uint32_t kOverlayViewConstruct = 0x82126870u;
inline constexpr uint32_t kRigidBodyMatrix = 0x820B6930u;
inline constexpr uint32_t kRigidBodyPosition = 0x820B67D8u;
inline constexpr uint32_t kVehicleSpeed = 0x820C0128u;
inline constexpr uint32_t kWheelContact = 0x820C0170u;
inline constexpr uint32_t kWheelSlip = 0x820C0180u;
inline constexpr uint32_t kHasPoint = 0x820D9DB0u;
inline constexpr uint32_t kPointPosition = 0x820DA988u;
inline constexpr uint32_t kSaveDataOf = 0x82105620u;
inline constexpr uint32_t kRacersIndexOf = 0x820FF9F8u;
inline constexpr uint32_t kStagesHasRacer = 0x820FFCF8u;
inline constexpr uint32_t kMemcpy = 0x825A7410u;
inline constexpr uint32_t kArcKernel = 0x825A7FB0u;  // (double, 1 = arc cosine)
inline constexpr uint32_t kCarKindOfModel = 0x82126D30u;
inline constexpr uint32_t kSaveFlag199F8 = 0x82126C08u;
inline constexpr uint32_t kSaveFlag199FA = 0x82126BB0u;
inline constexpr uint32_t kSaveFlag199FC = 0x82126C58u;
inline constexpr uint32_t kSaveFlag199F8Or199FC = 0x82126CB0u;
}  // namespace fn

// ---------------------------------------------------------------------------
// Frames (bytes below the caller's r1) and the saved registers of the
// functions that call out. Natives that run in place of a translation leave
// these words as the translation does.
namespace frames {
inline constexpr uint32_t kDestructor = 96, kDestructorSaved = 1;        // r31
inline constexpr uint32_t kReleaseView = 112, kReleaseViewSaved = 3;     // r31 .. r29
inline constexpr uint32_t kMakeView = 112, kMakeViewSaved = 2;           // r31, r30
inline constexpr uint32_t kAngleBetween = 128, kAngleBetweenSaved = 0;  // nothing kept
inline constexpr uint32_t kAngleA = 80, kAngleB = 96;                    // the by-value vectors, homed in the frame
inline constexpr uint32_t kCall = 96, kCallSaved = 1;                    // one call, r31 kept
inline constexpr uint32_t kCallPlain = 96;                               // one call, nothing kept
inline constexpr uint32_t kModelPoint = 112, kModelPointSaved = 1;       // r31
inline constexpr uint32_t kStage = 112, kStageSaved = 2;                 // r31, r30
inline constexpr uint32_t kSaveFlags = 96, kSaveFlagsSaved = 1;          // r31
}  // namespace frames

// Return addresses of the calls, inside each caller.
namespace sites {
inline constexpr uint32_t kDestructorFree = 0x82126844u;
inline constexpr uint32_t kReleaseDestroy = 0x821265A4u;
inline constexpr uint32_t kReleaseFree = 0x821265B8u;
inline constexpr uint32_t kReleaseAllDestroy = 0x821265F4u;
inline constexpr uint32_t kReleaseAllFree = 0x82126608u;
inline constexpr uint32_t kMakeAlloc = 0x82126690u;
inline constexpr uint32_t kMakeConstruct = 0x821266ACu;
inline constexpr uint32_t kAngleArcCosine = 0x821267DCu;
inline constexpr uint32_t kWheelContact = 0x821268DCu;
inline constexpr uint32_t kSurfaceMarks = 0x821269C4u;
inline constexpr uint32_t kSurface8 = 0x82126A14u;
inline constexpr uint32_t kSurface1Or2 = 0x82126A4Cu;
inline constexpr uint32_t kPointPosition = 0x82127158u;
inline constexpr uint32_t kModelPointSlot = 0x82126F2Cu;
inline constexpr uint32_t kBodyPosition = 0x82126FA4u;
inline constexpr uint32_t kBodyMatrixCopy = 0x82127034u;
inline constexpr uint32_t kModelMatrixCopy = 0x82127120u;
inline constexpr uint32_t kStageIndexOf = 0x82126B7Cu;
inline constexpr uint32_t kStageHasRacer = 0x82126B90u;
inline constexpr uint32_t kSave199FA = 0x82126BD8u;
inline constexpr uint32_t kSave199F8 = 0x82126C30u;
inline constexpr uint32_t kSave199FC = 0x82126C80u;
inline constexpr uint32_t kEitherFirst = 0x82126CDCu;
inline constexpr uint32_t kEitherSecond = 0x82126CF0u;
inline constexpr uint32_t kNoFlagsFirst = 0x821271C4u;
inline constexpr uint32_t kNoFlagsSecond = 0x821271D8u;
}  // namespace sites

// The functions' ranges, for tests that check a site lies in its caller.
using call_sites::Inside;
using call_sites::Range;
inline constexpr Range kDestructorRange{0x82126818u, 0x82126860u};
inline constexpr Range kReleaseViewRange{0x82126570u, 0x82126630u};
inline constexpr Range kMakeViewRange{0x82126660u, 0x821266C8u};
inline constexpr Range kAngleBetweenRange{0x821266C8u, 0x82126818u};
inline constexpr Range kWheelContactRange{0x821268C8u, 0x821268F0u};
inline constexpr Range kSurfaceMarksRange{0x821269B0u, 0x82126A00u};
inline constexpr Range kSurface8Range{0x82126A00u, 0x82126A38u};
inline constexpr Range kSurface1Or2Range{0x82126A38u, 0x82126A70u};
inline constexpr Range kPointPositionRange{0x82127140u, 0x82127178u};
inline constexpr Range kRacerInStageRange{0x82126B50u, 0x82126BB0u};
inline constexpr Range kSave199FARange{0x82126BB0u, 0x82126C08u};
inline constexpr Range kSave199F8Range{0x82126C08u, 0x82126C58u};
inline constexpr Range kSave199FCRange{0x82126C58u, 0x82126CB0u};
inline constexpr Range kEitherRange{0x82126CB0u, 0x82126D18u};
inline constexpr Range kModelPointRange{0x82126ED0u, 0x82126F80u};
inline constexpr Range kBodyPositionRange{0x82126F80u, 0x82126FF0u};
inline constexpr Range kBodyMatrixCopyRange{0x82126FF0u, 0x821270E8u};
inline constexpr Range kModelMatrixRange{0x821270E8u, 0x82127140u};
inline constexpr Range kNoSaveFlagsRange{0x82127198u, 0x82127210u};
static_assert(Inside(sites::kDestructorFree, kDestructorRange));
static_assert(Inside(sites::kReleaseDestroy, kReleaseViewRange) && Inside(sites::kReleaseAllFree, kReleaseViewRange));
static_assert(sites::kReleaseDestroy < sites::kReleaseFree && sites::kReleaseFree < sites::kReleaseAllDestroy);
static_assert(sites::kReleaseAllDestroy < sites::kReleaseAllFree);
static_assert(Inside(sites::kMakeAlloc, kMakeViewRange) && Inside(sites::kMakeConstruct, kMakeViewRange));
static_assert(Inside(sites::kAngleArcCosine, kAngleBetweenRange));
static_assert(Inside(sites::kWheelContact, kWheelContactRange) && Inside(sites::kSurfaceMarks, kSurfaceMarksRange));
static_assert(Inside(sites::kSurface8, kSurface8Range) && Inside(sites::kSurface1Or2, kSurface1Or2Range));
static_assert(Inside(sites::kPointPosition, kPointPositionRange));
static_assert(Inside(sites::kStageIndexOf, kRacerInStageRange) && Inside(sites::kStageHasRacer, kRacerInStageRange));
static_assert(Inside(sites::kSave199FA, kSave199FARange) && Inside(sites::kSave199F8, kSave199F8Range));
static_assert(Inside(sites::kSave199FC, kSave199FCRange));
static_assert(Inside(sites::kEitherFirst, kEitherRange) && Inside(sites::kEitherSecond, kEitherRange));
static_assert(Inside(sites::kModelPointSlot, kModelPointRange) && Inside(sites::kBodyPosition, kBodyPositionRange));
static_assert(Inside(sites::kBodyMatrixCopy, kBodyMatrixCopyRange) && Inside(sites::kModelMatrixCopy, kModelMatrixRange));
static_assert(Inside(sites::kNoFlagsFirst, kNoSaveFlagsRange) && Inside(sites::kNoFlagsSecond, kNoSaveFlagsRange));

}  // namespace overlay_views
