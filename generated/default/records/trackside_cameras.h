// The trackside cameras (view mode 4): the trackside object inside the race
// cameras task, its four zone file slots, the zone files those slots load
// (shot sets, 216-byte shots and 24-byte curve keys, fixed up after loading),
// the title's zone table and zone count, the branch sections of the zones that
// hold a fork of the route, the statics built once under their guard words,
// and every guest function of the object, its slots, its shots and its mode
// with its name. All records are big-endian guest records; offsets are from
// each record's first byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "records/race_cameras.h"

namespace trackside_cameras {

// ---------------------------------------------------------------------------
// Title data.
namespace global {
// One guest pointer per zone index to the zone's record (zone_record below).
inline constexpr uint32_t kZoneTable = 0x82618D30u;
inline constexpr uint32_t kZoneCount = 0x82618BB4u;  // u32, copied into the object at construction
inline constexpr uint32_t kRoute = 0x826C5B10u;      // the route file; its +12 is the section table
inline constexpr uint32_t kRandSeed = ::race_cameras::global::kRandSeed;  // 0x82638188
}  // namespace global

// The zone record a zone table entry points to (12 bytes).
namespace zone_record {
inline constexpr uint32_t kResourceId = 0;  // u32, the zone file's archive id
inline constexpr uint32_t kStart = 4;       // u32, the start section in the high half
inline constexpr uint32_t kEnd = 8;         // u32, the end section in the high half
inline constexpr uint32_t kSize = 12;
}  // namespace zone_record

// The route file the global::kRoute word points to, as the mode reads it: its
// section count and the table of section records (one pointer per section
// number); a section record's point count and its three successor links, each
// a route position word {u16 section (-1 none), u16 point}.
namespace route {
inline constexpr uint32_t kSectionCount = 0;  // s32
inline constexpr uint32_t kSectionTable = 12;  // u32
inline constexpr uint32_t kPointCount = 0;    // u16, in a section record
inline constexpr uint32_t kSuccessors = 28;   // three link words
inline constexpr uint32_t kLinkSize = 4;
inline constexpr uint32_t kSuccessorCount = 3;
}  // namespace route

// The viewport word the mode writes besides the views' common ones: the eye
// of the shot the car reaches next.
inline constexpr uint32_t kViewportNextEye = 1840;  // vec4

// ---------------------------------------------------------------------------
// TracksideCameras: the camera object of mode 4 (43,536 bytes).
inline constexpr uint32_t kInRaceCameras = ::race_cameras::kTrackside;  // 13360
inline constexpr uint32_t kSize = 43536;
inline constexpr uint32_t kClass = 0x820093BCu;
inline constexpr uint32_t kVehicle = 16;          // u32, 0 when built
inline constexpr uint32_t kViewport = 20;         // u32, 0 when built
inline constexpr uint32_t kTarget = 32;           // the CameraTarget (308 bytes)
inline constexpr uint32_t kCarPosition = 32;      // vec4, the CarFrame's position
inline constexpr uint32_t kCarMatrix = 96;        // 64 bytes, the CarFrame's matrix
inline constexpr uint32_t kCarRoutePosition = 260;  // the target's TrackPosition +4
inline constexpr uint32_t kTargetWFirst = 44;     // the target's w-components: +44 to +332 every 16 bytes,
inline constexpr uint32_t kTargetWLast = 332;     // except kTargetWSkipped
inline constexpr uint32_t kTargetWSkipped = 268;
inline constexpr uint32_t kPreviousProgress = 352;  // s32, route points
inline constexpr uint32_t kLookAhead = 356;         // u32, look-ahead progress
inline constexpr uint32_t kCurrentZone = 360;       // s32, -1 when built
inline constexpr uint32_t kView = 368;              // the TracksideView (view below)
inline constexpr uint32_t kViewW0 = 396;            // the view's w-components, 1.0 when built
inline constexpr uint32_t kViewW1 = 412;
inline constexpr uint32_t kViewW2 = 428;
inline constexpr uint32_t kSuspended = 448;         // u32, 0 while the tick runs the mode's update
inline constexpr uint32_t kObjectZoneCount = 452;   // u32, from global::kZoneCount
inline constexpr uint32_t kZones = 456;             // RouteRange[kMaxZones], zone k at +456 + 1064 k
inline constexpr uint32_t kRouteRangeSize = 1064;
inline constexpr uint32_t kSlots = 43016;           // TracksideZoneSlot[kSlotCount]
inline constexpr uint32_t kSlotCount = 4;
inline constexpr uint32_t kChaseView = 43136;       // the embedded ChaseView, updated first on every tick
inline constexpr uint32_t kChaseClass = 0x82006B24u;
inline constexpr uint32_t kChaseWord43152 = 43152;  // 0 at activation
inline constexpr uint32_t kChaseWord43156 = 43156;  // 0 at activation
inline constexpr uint32_t kWord43508 = 43508;       // 2 at activation
inline constexpr uint32_t kPhase = 43520;           // u32, 0, 1 or 2; a new look is drawn while it is 0
// The zones' route ranges end where the slots begin: a zone count above this
// would put zone ranges over the slots.
inline constexpr uint32_t kMaxZones = (kSlots - kZones) / kRouteRangeSize;
static_assert(kMaxZones == 40);
static_assert(kZones + kMaxZones * kRouteRangeSize <= kSlots);
// The ordered list of hit zones is the task's list of at most 20 entries.
inline constexpr uint32_t kMaxHitZones = 20;

// The evaluated view (TracksideView), from its own first byte.
namespace view {
inline constexpr uint32_t kEye = 16;     // vec4, w = 1.0
inline constexpr uint32_t kTarget = 32;  // vec4
inline constexpr uint32_t kRoll = 64;    // f32
inline constexpr uint32_t kZoom = 68;    // f32
inline constexpr uint32_t kSize = 80;
static_assert(kInRaceCameras == 13360 && kView + kEye == 384 && kView + kTarget == 400);
static_assert(kView + kRoll == 432 && kView + kZoom == 436);
}  // namespace view

// The car frame the mode builds on its stack for a shot (CarFrame): the
// target's position and its orientation matrix, copied together.
namespace car_frame {
inline constexpr uint32_t kPosition = 0;  // vec4
inline constexpr uint32_t kMatrix = 16;   // 4x4, rows
inline constexpr uint32_t kSize = 80;
}  // namespace car_frame

// ---------------------------------------------------------------------------
// TracksideZoneSlot (28 bytes).
namespace slot {
inline constexpr uint32_t kClass = 0x82009390u;
inline constexpr uint32_t kFirstSet = 4;  // u32, the loaded file's first set
inline constexpr uint32_t kLastSet = 8;   // u32, the loaded file's last set
inline constexpr uint32_t kZone = 12;     // s32, -1 = none
inline constexpr uint32_t kHandle = 16;   // s32, the archive request, -1 = none
inline constexpr uint32_t kBuffer = 20;   // u32, the file buffer, 0 = none
inline constexpr uint32_t kState = 24;    // u32, state below
inline constexpr uint32_t kSize = 28;
namespace state {
inline constexpr uint32_t kEmpty = 0;
inline constexpr uint32_t kAllocating = 1;
inline constexpr uint32_t kRequested = 2;
inline constexpr uint32_t kLoaded = 3;
}  // namespace state
// The page allocation of a zone file's buffer and its release.
inline constexpr uint32_t kAllocType = 0x1000u;  // commit
inline constexpr uint32_t kProtect = 4;          // read-write
inline constexpr uint32_t kFreeType = 0x8000u;   // release
}  // namespace slot
static_assert(kSlots + kSlotCount * slot::kSize <= kChaseView);

// ---------------------------------------------------------------------------
// The zone file (an archive resource).
namespace file {
inline constexpr uint32_t kSetCount = 0;   // u32 n
inline constexpr uint32_t kShotCount = 4;  // u32 m, the whole file's
inline constexpr uint32_t kSets = 16;      // n sets, then m shots, then the keys to the end
inline constexpr uint32_t kHeaderSize = 16;
}  // namespace file

// TracksideCameraSet (20 bytes): one stretch of the zone and its shots.
namespace set {
inline constexpr uint32_t kStart = 0;      // u32, route points from the zone's start
inline constexpr uint32_t kEnd = 4;        // u32, may be below the start
inline constexpr uint32_t kShotCount = 8;  // u32
inline constexpr uint32_t kFirstShot = 16;  // u32, a shot index in the file, a pointer after the fix-up
inline constexpr uint32_t kSize = 20;
}  // namespace set

// CameraParam (8 bytes): a constant or a curve.
namespace param {
inline constexpr uint32_t kKind = 0;   // u32, kind below
inline constexpr uint32_t kValue = 4;  // f32 constant, key pointer (kind 1) or key index (kind 2)
inline constexpr uint32_t kSize = 8;
namespace kind {
inline constexpr uint32_t kConstant = 0;
inline constexpr uint32_t kCurve = 1;
inline constexpr uint32_t kCurveIndex = 2;  // the file form of kCurve
}  // namespace kind
}  // namespace param

// CameraCurveKey (24 bytes).
namespace key {
inline constexpr uint32_t kTime = 0;          // f32
inline constexpr uint32_t kArriving = 4;      // f32, a segment's end value
inline constexpr uint32_t kLeaving = 8;       // f32, a segment's start value
inline constexpr uint32_t kTangentIn = 12;    // f32
inline constexpr uint32_t kTangentOut = 16;   // f32
inline constexpr uint32_t kInterpolation = 20;  // u32, interpolation below
inline constexpr uint32_t kSize = 24;
namespace interpolation {
inline constexpr uint32_t kStep = 0;
inline constexpr uint32_t kLinear = 1;
inline constexpr uint32_t kCubic = 2;
inline constexpr uint32_t kLast = 3;  // the curve's last key
}  // namespace interpolation
}  // namespace key

// The half of a shot that places a point (96 bytes): the eye half, the target half.
namespace half {
inline constexpr uint32_t kBase = 0;         // three params, scaled
inline constexpr uint32_t kCarOffset = 24;   // three params, scaled
inline constexpr uint32_t kCarWeight = 48;   // param
inline constexpr uint32_t kRouteOffset = 56;  // three params, scaled
inline constexpr uint32_t kRouteWeight = 80;  // param
inline constexpr uint32_t kRouteIndex = 88;  // param, route points from the zone's start
inline constexpr uint32_t kSize = 96;
}  // namespace half

// TracksideCamera (216 bytes): one shot.
namespace shot {
inline constexpr uint32_t kUnread = 0;  // two words
inline constexpr uint32_t kRoll = 8;    // param
inline constexpr uint32_t kZoom = 16;   // param
inline constexpr uint32_t kEye = 24;    // half
inline constexpr uint32_t kTarget = 120;  // half
inline constexpr uint32_t kSize = 216;
static_assert(kTarget + half::kSize == kSize);
}  // namespace shot

// ---------------------------------------------------------------------------
// The branch sections of the zones that hold a fork of the route: activation
// adds each zone's sections to its route range in this order.
struct BranchRow {
    uint32_t zone;
    uint32_t count;
    uint16_t sections[11];
};
inline constexpr BranchRow kBranches[] = {
    {8, 11, {247, 253, 258, 261, 269, 272, 277, 278, 285, 288, 280}},
    {9, 11, {181, 188, 194, 195, 205, 207, 210, 213, 217, 220, 221}},
    {13, 1, {103}},
    {14, 1, {91}},
    {16, 5, {9, 11, 12, 15, 17}},
    {17, 1, {26}},
    {19, 1, {2}},
    {20, 1, {152}},
    {21, 3, {139, 142, 143}},
    {22, 2, {113, 116}},
    {25, 5, {31, 35, 37, 44, 42}},
    {28, 4, {57, 69, 71, 73}},
};
static_assert(std::size(kBranches) == 12);

// ---------------------------------------------------------------------------
// Statics built or set on first use under their guard words.
namespace statics {
inline constexpr uint32_t kSplineBasis = 0x826C2D30u;  // 4x4 matrix, built once
inline constexpr uint32_t kSplineBasisGuard = 0x826C2D70u;  // bit 0
inline constexpr uint32_t kLook = 0x826D82C8u;         // u32, the look, 0 to 3
inline constexpr uint32_t kLookGuard = 0x826D82CCu;    // bit 0; the look is cleared on first use
inline constexpr uint32_t kGuardBit = 1;
inline constexpr uint32_t kLookCount = 4;
// The post effect the looks are applied to, and the slots they call.
inline constexpr uint32_t kPostEffect = 2;
inline constexpr uint32_t kSlotStrength = 6;  // (f1)
inline constexpr uint32_t kSlotColour = 4;    // (f1, f2, f3)
inline constexpr uint32_t kSlotBlend = 7;     // (f1)
}  // namespace statics

// The hook label of the shots' transforms.
inline constexpr const char* kDrawStepLabel = "draw step part";

// ---------------------------------------------------------------------------
// The functions.
namespace fn {
// The object and its slots.
inline constexpr uint32_t kConstruct = 0x82155118u;      // TracksideCameras::TracksideCameras (r3 object)
inline constexpr uint32_t kTick = ::race_cameras::fn::kTracksideTick;  // 0x821593D8 TracksideCameras::Tick
inline constexpr uint32_t kLookApply = 0x82152108u;      // TracksideLook::Apply (r3 look record)
inline constexpr uint32_t kReleaseFile = 0x82152028u;    // TracksideZoneSlot::ReleaseFile (r3 slot)
inline constexpr uint32_t kSlotReset = 0x82152D38u;      // TracksideZoneSlot::Reset (r3 slot)
inline constexpr uint32_t kSlotLoad = 0x82152D80u;       // TracksideZoneSlot::Load (r3 slot, r4 id)
inline constexpr uint32_t kLoadZone = 0x82152E08u;       // TracksideZoneSlot::LoadZone (r3 slot, r4 zone)
inline constexpr uint32_t kOnLoaded = 0x82152078u;       // TracksideZoneSlot::OnLoaded (archive callback)
inline constexpr uint32_t kSlotDestroy = 0x82152D28u;    // TracksideZoneSlot::~TracksideZoneSlot
inline constexpr uint32_t kSlotDelete = 0x821540B0u;     // the deleting form (r4 bit 0: free)
inline constexpr uint32_t kDestroySlots = 0x82106A00u;   // TracksideCameras::DestroyZoneSlots (game core)
// The shots.
inline constexpr uint32_t kCurveEvaluate = 0x820AC060u;  // CameraCurve::Evaluate (r4 first key, f1 t) -> f1
inline constexpr uint32_t kEvaluateScaled = 0x820AC178u;  // CameraParam::EvaluateScaled (r3, f1) -> f1
inline constexpr uint32_t kEvaluateVec3 = 0x820AC1D0u;   // CameraParam::EvaluateVec3 (r3, r4 out, f1)
inline constexpr uint32_t kShotUpdate = 0x820AC248u;     // TracksideCamera::Update (r3 shot, r4 view, r5 range, r6 car frame, f1 t)
inline constexpr uint32_t kRoutePoint = 0x820ABDA8u;     // TracksideCamera::RoutePoint (r3 out, r4 position, r6 offset, f1)
inline constexpr uint32_t kPlace = 0x820AB6A0u;          // TracksideCamera::Place (r3 out, r4 matrix, r5 position, f1)
inline constexpr uint32_t kSetRows = 0x820AB5F0u;        // Matrix::SetRows (r3 out, r4, r5, r6 rows)
inline constexpr uint32_t kSetFixup = 0x820AC000u;       // TracksideCameraSet::Fixup (r3 set, r4 shots, r5 keys)
inline constexpr uint32_t kShotFixup = 0x820ABF80u;      // TracksideCamera::Fixup (r3 shot, r4 keys)
inline constexpr uint32_t kHalfFixup = 0x820ABED8u;      // TracksideCamera::FixupHalf (r3 half, r4 keys)
inline constexpr uint32_t kVec3Fixup = 0x820ABE68u;      // CameraParam::FixupVec3 (r3 params, r4 keys)
inline constexpr uint32_t kTransform = 0x820AB560u;      // Vec4::Transform, hidden through the debugging aid
// The mode.
inline constexpr uint32_t kActivate = ::race_cameras::fn::kTracksideActivate;  // 0x82155288 (r3, r4 viewport, r5 vehicle)
inline constexpr uint32_t kUpdate = 0x821562F8u;         // TracksideCameras::Update (r3 object)
inline constexpr uint32_t kPreload = ::race_cameras::fn::kTracksidePreload;  // 0x82156980 (r3, r4 route position)
static_assert(kTick == 0x821593D8u && kActivate == 0x82155288u && kPreload == 0x82156980u);
}  // namespace fn

}  // namespace trackside_cameras
