// The car overlays' marker, model-sprite and spark steps and the helpers they
// take: the vector comparison, the behind-the-camera test of a point, the
// marker kinds from the save records, the model-sprite kinds, and the style-2
// reset of a sprite record. What they call, the title words they read, their
// frames (bytes below the caller's r1, so that natives can write the same
// words) and their call sites (return addresses chosen inside each function,
// increasing with the call's place in it).
#pragma once

#include <array>
#include <cstdint>

#include "records/call_sites.h"

namespace car_overlays::marker_steps {

// ---------------------------------------------------------------------------
// The functions.
namespace fn {
inline constexpr uint32_t kFlagsKind = 0x82122DB8u;
inline constexpr uint32_t kMarkerKind = 0x82122EA8u;
inline constexpr uint32_t kModelSpriteKind = 0x82123188u;
inline constexpr uint32_t kEqual = 0x82123300u;          // Vec4::Equal
inline constexpr uint32_t kResetStyle2 = 0x82123A00u;    // Sprite::ResetStyle2
inline constexpr uint32_t kUpdateMarkers = 0x82123A80u;
inline constexpr uint32_t kUpdateModelSprites = 0x82123E48u;
inline constexpr uint32_t kIsBehindCamera = 0x82124630u;
inline constexpr uint32_t kUpdateSparks = 0x82124728u;
// What the steps call of other areas.
inline constexpr uint32_t kTransform = 0x820AB560u;      // Vec4::Transform, a draw step
inline constexpr uint32_t kDebugSwitchOff = 0x825C8388u;
inline constexpr uint32_t kContactObject = 0x820B8CC0u;
inline constexpr uint32_t kContactPosition = 0x820B8D00u;
inline constexpr uint32_t kContactStrength = 0x820B8D08u;
inline constexpr uint32_t kModelSpriteEntry = 0x8211F300u;
inline constexpr uint32_t kModelSpritePlaceHidden = 0x82121560u;
inline constexpr uint32_t kModelSpritePlace = 0x82121760u;
inline constexpr uint32_t kSpeedKmh = 0x821268C0u;            // OverlayView::SpeedKmh
inline constexpr uint32_t kRacerInCurrentStage = 0x82126B50u;
// The effect objects' operations, not built yet.
inline constexpr uint32_t kMarkerSet = 0x8212CCE0u;             // (marker, position, -, camera mode, kind, f1 distance)
inline constexpr uint32_t kMarkerSetCameraPosition = 0x8212CE18u;  // (marker, position)
inline constexpr uint32_t kSparksEmit = 0x8212D818u;             // (sparks, position, -, r6:r7 body, f1 speed, f2 strength)
inline constexpr uint32_t kSparksSetPosition = 0x8212DF90u;      // (sparks, position)
inline constexpr uint32_t kSparksUpdateStreak = 0x8212E660u;     // (sparks, r4:r5 position, hit, -, inside, f1 speed)
}  // namespace fn

// ---------------------------------------------------------------------------
// The title's words.
namespace words {
inline constexpr uint32_t kOne = 0x82000A30u;            // ONE
inline constexpr uint32_t kZero = 0x82000A34u;           // ZERO
inline constexpr uint32_t kMarkerLift = 0x82002A10u;     // added to the marker's y; the corners' lift
inline constexpr uint32_t kEdgeLift = 0x82002A14u;       // the edge midpoints' lift
inline constexpr uint32_t kCentreLift = 0x82002A3Cu;     // the centre's lift
inline constexpr uint32_t kGridOffset = 0x82002C4Cu;     // c: the grid's offsets
inline constexpr uint32_t kHalf = 0x82001BE4u;           // h: the grid's edge share; the spark height factor
inline constexpr uint32_t kStrengthFloor = 0x82001FB8u;  // a contact emits above it
inline constexpr uint32_t kScrapeScale = 0x82008540u;    // the scrape burst per strength
inline constexpr uint32_t kHitFloor = 0x82001FCCu;       // the hit burst above it
inline constexpr uint32_t kHitScale = 0x82002CC4u;       // the hit burst per strength
inline constexpr uint32_t kHitBase = 0x820021F4u;        // the hit burst's base
inline constexpr uint32_t kHitCap = 0x82001FD8u;         // the hit burst's most
}  // namespace words
inline constexpr int32_t kScrapeMost = 10;

// ---------------------------------------------------------------------------
// The CarOverlays words these steps use (records/car_overlays.h names the
// record): the children and the state words.
inline constexpr uint32_t kSparks = 328;          // 8 x u32: 0-3 the first contact, 4-7 the second
inline constexpr uint32_t kSparksCount = 8;
inline constexpr uint32_t kSparksPerContact = 4;
inline constexpr uint32_t kMarker = 376;          // u32
inline constexpr uint32_t kModelSprites = 396;    // 9 x u32
inline constexpr uint32_t kModelSpriteCount = 9;
inline constexpr uint32_t kBindingPass = 800;     // u32, the binding's camera pass record

// Camera pass 0 (the marker's distance) and the viewports table's split word.
inline constexpr uint32_t kCameraPass0 = 0x826BAC00u;
inline constexpr uint32_t kEye = 400;             // 3 x f32
inline constexpr uint32_t kDirection = 464;       // 3 x f32
inline constexpr uint32_t kViewportsWord = 0x826C2CE8u;
inline constexpr uint32_t kSplitWord = 8;

// A vehicle's collision object (its word +340) and the contact records.
namespace contact {
inline constexpr uint32_t kFirst = 240;           // u32 of the collision object
inline constexpr uint32_t kObject = 0;            // u32
inline constexpr uint32_t kNoObject = 4;          // u8, not 0: no other object
inline constexpr uint32_t kPosition = 16;         // 4 x f32
inline constexpr uint32_t kStrength = 64;         // f32
inline constexpr uint32_t kNext = 68;             // u32
inline constexpr uint32_t kSize = 72;
}  // namespace contact

// The racer flags' bits the steps test.
namespace racer_flags {
inline constexpr uint32_t kBit0 = 1u << 0;        // no model sprites in views above 0; the marker when split
inline constexpr uint32_t kBit1 = 1u << 1;        // the marker's default kind and shown word
inline constexpr uint32_t kBit7 = 1u << 7;        // the marker when split
inline constexpr uint32_t kBit10 = 1u << 10;      // the marker in race mode 8
}  // namespace racer_flags
inline constexpr uint32_t kMarkerRaceMode = 8;
inline constexpr uint32_t kForcedKind = 3;

// ---------------------------------------------------------------------------
// The marker groups: consecutive racer ids whose save flags are read
// together. FlagsKind answers the groups of two.
struct MarkerGroup {
    int32_t first, last;
    bool flags_kind;
};
inline constexpr std::array<MarkerGroup, 8> kMarkerGroups = {{
    {67, 68, true},
    {107, 109, false},
    {111, 114, false},
    {248, 250, false},
    {304, 306, false},
    {374, 375, true},
    {383, 385, false},
    {393, 395, false},
}};
inline constexpr int32_t kNoId = -1;  // FlagsKind's end of its list

// The model-sprite kinds by id.
struct SpriteKindRow {
    int32_t id;
    uint32_t kind;
};
inline constexpr std::array<SpriteKindRow, 12> kSpriteKinds = {{
    {357, 1}, {382, 6}, {391, 4}, {392, 6}, {393, 6}, {394, 6},
    {395, 1}, {396, 1}, {397, 6}, {398, 5}, {399, 1},
    {-1, 0},  // every other id
}};

// ---------------------------------------------------------------------------
// The sprite record Sprite::ResetStyle2 prepares.
namespace style2 {
inline constexpr uint32_t kMatrix = 0;            // 64 bytes, at the record's address with its low 4 bits clear
inline constexpr uint32_t kHidden = 64;
inline constexpr uint32_t kBlend = 68;
inline constexpr uint32_t kCull = 72;
inline constexpr uint32_t kCullValue = 2;
inline constexpr uint32_t kCorner0W = 92;
inline constexpr uint32_t kCorner1W = 108;
inline constexpr uint32_t kOneBits = 0x3F800000u; // the identity's literal 1.0
}  // namespace style2

// ---------------------------------------------------------------------------
// Frames and their saved registers (general from r31 down, then floats from
// f31 down), with the temporaries' places.
namespace frames {
// FlagsKind: r31 id, r30 p0, r29 p1, r28 p2, r27 p3.
inline constexpr uint32_t kFlagsKind = 128, kFlagsKindSaved = 5;
// MarkerKind: r31 id, r30 the default, r29 the group's id under test, r28 its last.
inline constexpr uint32_t kMarkerKind = 128, kMarkerKindSaved = 4;
// IsBehindCamera: r31 this, r30 the point.
inline constexpr uint32_t kBehind = 112, kBehindSaved = 2;
// UpdateMarkers: r31 this, r30 the own view, r29 view 0, r28 the kind, r27
// the racer flags, r26 the racer id; f31 the distance.
inline constexpr uint32_t kMarkers = 256, kMarkersSaved = 6, kMarkersSavedFloats = 1;
inline constexpr uint32_t kMarkersBody = 80;       // B
inline constexpr uint32_t kMarkersPosition = 96;   // P
inline constexpr uint32_t kMarkersPoint0 = 112;
inline constexpr uint32_t kMarkersPoint2 = 128;
inline constexpr uint32_t kMarkersPoint6 = 144;
inline constexpr uint32_t kMarkersPoint2b = 160;   // point 2 again, for the comparison
inline constexpr uint32_t kMarkersViewBody = 176;  // view 0's body position
static_assert(kMarkersViewBody + 16 <= kMarkers - 16 - 8 * (kMarkersSaved + kMarkersSavedFloats - 1));
// UpdateModelSprites: r31 this, r30 the view, r29 i, r28 the sprite, r27
// the kind, r26 the entry; f31 c, f30-f28 hD1, f27-f25 hD3.
inline constexpr uint32_t kSprites = 528, kSpritesSaved = 6, kSpritesSavedFloats = 7;
inline constexpr uint32_t kSpritesMatrix = 80;     // M, 64 bytes
inline constexpr uint32_t kSpritesPoint0 = 144;
inline constexpr uint32_t kSpritesPoint2 = 160;
inline constexpr uint32_t kSpritesPoint3 = 176;
inline constexpr uint32_t kSpritesPoint6 = 192;
inline constexpr uint32_t kSpritesPoint7 = 208;
inline constexpr uint32_t kSpritesLocal = 224;     // the local point being transformed
inline constexpr uint32_t kSpritesGrid = 240;      // G(0) .. G(8), 16 bytes each
inline constexpr uint32_t kSpritesAxis = 384;
inline constexpr uint32_t kSpritesUnit = 400;      // the normalised axis
constexpr uint32_t Grid(uint32_t slot) { return kSpritesGrid + 16 * slot; }
static_assert(Grid(9) == kSpritesAxis);
static_assert(kSpritesUnit + 16 <= kSprites - 16 - 8 * (kSpritesSaved + kSpritesSavedFloats - 1));
// UpdateSparks: r31 this, r30 the view, r29 i, r28 the child, r27 the
// contact, r26 hit, r25 inside, r24 emit, r23 the count, r22 c1, r21 c2;
// f31 the strength.
inline constexpr uint32_t kSparks = 544, kSparksSaved = 11, kSparksSavedFloats = 1;
inline constexpr uint32_t kSparksBody = 80;        // B
inline constexpr uint32_t kSparksWorld = 96;       // W(0) .. W(7)
inline constexpr uint32_t kSparksEdge1 = 224;      // E1
inline constexpr uint32_t kSparksEdge2 = 240;      // E2
inline constexpr uint32_t kSparksContact = 256;    // P
inline constexpr uint32_t kSparksPoint = 272;      // a model point
inline constexpr uint32_t kSparksMatrix = 288;     // the body matrix, 64 bytes
inline constexpr uint32_t kSparksPoint4 = 352;
inline constexpr uint32_t kSparksPoint6 = 368;
inline constexpr uint32_t kSparksEmitBody = 384;   // the body position an emission is handed
inline constexpr uint32_t kSparksChildBody = 400;  // the body position the child is moved to
inline constexpr uint32_t kSparksCount = 416;      // a burst's count, through stfiwx
constexpr uint32_t World(uint32_t n) { return kSparksWorld + 16 * n; }
static_assert(World(8) == kSparksEdge1);
static_assert(kSparksCount + 16 <= kSparks - 16 - 8 * (kSparksSaved + kSparksSavedFloats - 1));
}  // namespace frames

// ---------------------------------------------------------------------------
// Return addresses.
namespace sites {
// FlagsKind: NoSaveFlags, then SaveFlag199FA for p0 .. p3.
inline constexpr uint32_t kFlagsNoFlags = fn::kFlagsKind + 0x30u;
inline constexpr std::array<uint32_t, 4> kFlagsTests = {
    fn::kFlagsKind + 0x44u, fn::kFlagsKind + 0x5Cu, fn::kFlagsKind + 0x7Cu, fn::kFlagsKind + 0x9Cu};
// MarkerKind: FlagsKind for the groups of two, NoSaveFlags and the flag
// loop for the others.
inline constexpr uint32_t kKindFlagsKind = fn::kMarkerKind + 0x1C0u;
inline constexpr uint32_t kKindNoFlags = fn::kMarkerKind + 0x1E8u;
inline constexpr uint32_t kKindFlag = fn::kMarkerKind + 0x20Cu;
// IsBehindCamera.
inline constexpr uint32_t kBehindView = fn::kIsBehindCamera + 0x24u;
inline constexpr uint32_t kBehindMatrix = fn::kIsBehindCamera + 0x2Cu;
// UpdateMarkers, in its order.
inline constexpr uint32_t kMarkersView = fn::kUpdateMarkers + 0x28u;
inline constexpr uint32_t kMarkersView0 = fn::kUpdateMarkers + 0x38u;
inline constexpr uint32_t kMarkersSwitch = fn::kUpdateMarkers + 0x48u;
inline constexpr uint32_t kMarkersDistanceBody = fn::kUpdateMarkers + 0x70u;
inline constexpr uint32_t kMarkersBody = fn::kUpdateMarkers + 0x114u;
inline constexpr uint32_t kMarkersPoint0 = fn::kUpdateMarkers + 0x124u;
inline constexpr uint32_t kMarkersPoint2 = fn::kUpdateMarkers + 0x134u;
inline constexpr uint32_t kMarkersFlags = fn::kUpdateMarkers + 0x1A0u;
inline constexpr uint32_t kMarkersFlag199FA = fn::kUpdateMarkers + 0x1C0u;
inline constexpr uint32_t kMarkersFlagEither = fn::kUpdateMarkers + 0x1D4u;
inline constexpr uint32_t kMarkersKind = fn::kUpdateMarkers + 0x1ECu;
inline constexpr uint32_t kMarkersStage = fn::kUpdateMarkers + 0x208u;
inline constexpr uint32_t kMarkersRaceMode = fn::kUpdateMarkers + 0x290u;
inline constexpr uint32_t kMarkersPoint6 = fn::kUpdateMarkers + 0x2F0u;
inline constexpr uint32_t kMarkersPoint2b = fn::kUpdateMarkers + 0x300u;
inline constexpr uint32_t kMarkersEqual = fn::kUpdateMarkers + 0x30Cu;
inline constexpr uint32_t kMarkersViewBody = fn::kUpdateMarkers + 0x324u;
inline constexpr uint32_t kMarkersCameraPosition = fn::kUpdateMarkers + 0x334u;
inline constexpr uint32_t kMarkersSet = fn::kUpdateMarkers + 0x34Cu;
// UpdateModelSprites: the view, the switch, the five points, the matrix,
// each grid point's transform (by slot), then per sprite the kind, the
// flags (twice), the stage, the entry, the car kind and the placement.
inline constexpr uint32_t kSpritesView = fn::kUpdateModelSprites + 0x30u;
inline constexpr uint32_t kSpritesSwitch = fn::kUpdateModelSprites + 0x38u;
inline constexpr std::array<uint32_t, 5> kSpritesPoints = {
    fn::kUpdateModelSprites + 0x58u, fn::kUpdateModelSprites + 0x68u, fn::kUpdateModelSprites + 0x78u,
    fn::kUpdateModelSprites + 0x88u, fn::kUpdateModelSprites + 0x98u};  // points 0, 2, 3, 6, 7
inline constexpr uint32_t kSpritesMatrix = fn::kUpdateModelSprites + 0x110u;
inline constexpr uint32_t kSpritesTransformFirst = fn::kUpdateModelSprites + 0x1A0u;
inline constexpr uint32_t kSpritesTransformStep = 0x40u;
constexpr uint32_t SpritesTransform(uint32_t slot) { return kSpritesTransformFirst + kSpritesTransformStep * slot; }
inline constexpr uint32_t kSpritesKind = fn::kUpdateModelSprites + 0x5C8u;
inline constexpr uint32_t kSpritesFlags = fn::kUpdateModelSprites + 0x5D4u;
inline constexpr uint32_t kSpritesStage = fn::kUpdateModelSprites + 0x608u;
inline constexpr uint32_t kSpritesOwnFlags = fn::kUpdateModelSprites + 0x638u;
inline constexpr uint32_t kSpritesEntry = fn::kUpdateModelSprites + 0x660u;
inline constexpr uint32_t kSpritesHidden = fn::kUpdateModelSprites + 0x67Cu;
inline constexpr uint32_t kSpritesCarKind = fn::kUpdateModelSprites + 0x68Cu;
inline constexpr uint32_t kSpritesPlace = fn::kUpdateModelSprites + 0x6C4u;
// UpdateSparks.
inline constexpr uint32_t kSparksView = fn::kUpdateSparks + 0x38u;
inline constexpr uint32_t kSparksBody = fn::kUpdateSparks + 0x48u;
inline constexpr uint32_t kSparksMatrix = fn::kUpdateSparks + 0x64u;  // per point: matrix, point, transform
inline constexpr uint32_t kSparksPoint = fn::kUpdateSparks + 0x74u;
inline constexpr uint32_t kSparksTransform = fn::kUpdateSparks + 0x84u;
inline constexpr uint32_t kSparksSwitch = fn::kUpdateSparks + 0x12Cu;
inline constexpr uint32_t kSparksWord340 = fn::kUpdateSparks + 0x13Cu;
inline constexpr uint32_t kSparksPosition = fn::kUpdateSparks + 0x1C4u;
inline constexpr uint32_t kSparksStrength = fn::kUpdateSparks + 0x2C8u;
inline constexpr uint32_t kSparksObject = fn::kUpdateSparks + 0x2F0u;
inline constexpr uint32_t kSparksPoint4 = fn::kUpdateSparks + 0x458u;
inline constexpr uint32_t kSparksPoint6 = fn::kUpdateSparks + 0x468u;
inline constexpr uint32_t kSparksScrapeBody = fn::kUpdateSparks + 0x510u;
inline constexpr uint32_t kSparksScrapeSpeed = fn::kUpdateSparks + 0x518u;
inline constexpr uint32_t kSparksScrapeEmit = fn::kUpdateSparks + 0x534u;
inline constexpr uint32_t kSparksHitStrength = fn::kUpdateSparks + 0x550u;
inline constexpr uint32_t kSparksHitObject = fn::kUpdateSparks + 0x56Cu;
inline constexpr uint32_t kSparksHitBody = fn::kUpdateSparks + 0x5CCu;
inline constexpr uint32_t kSparksHitEach = fn::kUpdateSparks + 0x5D4u;
inline constexpr uint32_t kSparksHitSpeed = fn::kUpdateSparks + 0x5DCu;
inline constexpr uint32_t kSparksHitEmit = fn::kUpdateSparks + 0x5F8u;
inline constexpr uint32_t kSparksSpeed = fn::kUpdateSparks + 0x620u;
inline constexpr uint32_t kSparksStreak = fn::kUpdateSparks + 0x63Cu;
inline constexpr uint32_t kSparksChildBody = fn::kUpdateSparks + 0x650u;
inline constexpr uint32_t kSparksSetPosition = fn::kUpdateSparks + 0x65Cu;
}  // namespace sites

using call_sites::Inside;
using call_sites::Range;
inline constexpr Range kFlagsKindRange{fn::kFlagsKind, fn::kMarkerKind};
inline constexpr Range kMarkerKindRange{fn::kMarkerKind, fn::kModelSpriteKind};
inline constexpr Range kBehindRange{fn::kIsBehindCamera, fn::kUpdateSparks};
inline constexpr Range kMarkersRange{fn::kUpdateMarkers, fn::kUpdateModelSprites};
inline constexpr Range kSpritesRange{fn::kUpdateModelSprites, fn::kIsBehindCamera};
inline constexpr Range kSparksRange{fn::kUpdateSparks, 0x82124EE0u};
static_assert(Inside(sites::kFlagsTests[3], kFlagsKindRange) && Inside(sites::kKindFlag, kMarkerKindRange));
static_assert(Inside(sites::kBehindMatrix, kBehindRange) && Inside(sites::kMarkersSet, kMarkersRange));
static_assert(Inside(sites::SpritesTransform(8), kSpritesRange) && sites::SpritesTransform(8) < sites::kSpritesKind);
static_assert(Inside(sites::kSpritesPlace, kSpritesRange) && Inside(sites::kSparksSetPosition, kSparksRange));

}  // namespace car_overlays::marker_steps
