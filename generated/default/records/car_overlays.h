// The car overlays object: one 848-byte record per car that the race
// overlays task sets up, owning the car's effect children (trails, smoke
// emitters, light sprites, sparks, particle sets, model sprites and a
// marker), the texture table they draw with and the link to the car seen
// through its overlay view. Guest record, big-endian; guest pointers are u32.
//
// The functions' frames and call sites join this file beside the functions
// that use them.
#pragma once

#include <array>
#include <cstdint>

#include "records/call_sites.h"

namespace car_overlays {

// ---------------------------------------------------------------------------
// The record.
inline constexpr uint32_t kSize = 848;
inline constexpr uint32_t kClassTable = 0x82008524u;
inline constexpr uint32_t kTable = 0;             // u32, kClassTable once constructed
inline constexpr uint32_t kViews = 4;             // 25 x u32, the view table (overlay_views::view_table)
inline constexpr uint32_t kTextureTable = 104;    // u32, 42 words (kTextureEntries); 0 until loaded
inline constexpr uint32_t kPackage = 108;         // u32, the 24-byte resource-package holder; 0 until loaded
inline constexpr uint32_t kTexturesLoaded = 112;  // u32, 1 once the table is filled
inline constexpr uint32_t kViewportEntry = 116;   // u32, description word 0
inline constexpr uint32_t kLayer = 120;           // u32, description word 1
inline constexpr uint32_t kOwnView = 128;         // u32, description word 3: 0-24, 25 for none
inline constexpr uint32_t kWord132 = 132;         // u32, description word 4
inline constexpr uint32_t kRaceKind = 136;        // u32, description word 5: the steps run for 0 and 3
inline constexpr uint32_t kWord140 = 140;         // u32, description word 6
inline constexpr uint32_t kParameters = 144;      // u32, 0 after construction, kParameterBlock after Init
inline constexpr uint32_t kCleared180 = 180;      // 5 x u32, cleared by Create after the smoke emitters
inline constexpr uint32_t kCleared180Words = 5;
inline constexpr uint32_t kCleared216 = 216;      // 28 x u32 (+216 .. +327), cleared after the light sprites
inline constexpr uint32_t kCleared216Words = 28;
inline constexpr uint32_t kStepState = 432;       // 72 x u32 (+432 .. +719), zeroed by Reset
inline constexpr uint32_t kStepStateWords = 72;
inline constexpr uint32_t kWord720 = 720;         // u32, 0 after construction
inline constexpr uint32_t kPositions = 736;       // 3 x 16 bytes (x, y, z, w)
inline constexpr uint32_t kPositionSize = 16;
inline constexpr uint32_t kThirdPosition = kPositions + 2 * kPositionSize;  // +768
inline constexpr uint32_t kCameraMode = 784;      // u32, word +1860 of the car's viewport, copied each tick
inline constexpr uint32_t kRecordedMode = 788;    // u32, the mode of the last recording pass; 6 after construction and Reset
inline constexpr uint32_t kInitialRecordedMode = 6;
inline constexpr uint32_t kBinding = 796;         // 16 bytes, the viewport binding
inline constexpr uint32_t kSparksState = 812;     // u32
inline constexpr uint32_t kMarkerShown = 816;     // u32
inline constexpr uint32_t kTaskWord820 = 820;     // u32, 0 after Init
inline constexpr uint32_t kTaskWord824 = 824;     // u32, 0 after Init
inline constexpr uint32_t kResetMark = 828;       // u32, 0 after Init; the task sets 1 after each Reset
inline constexpr uint32_t kBoundVehicle = 832;    // u32, the vehicle at the last model binding
inline constexpr uint32_t kBoundRacer = 836;      // i32, the racer id at the last model binding; -1 after Init
inline constexpr int32_t kNoRacer = -1;

// The overlay parameter block the update steps read their tuning words from.
inline constexpr uint32_t kParameterBlock = 0x82616F50u;

// Virtual slots of the record (and of every child: 0 destructor, 3 Reset,
// 4 Update, 6 Init, 7 record for one camera pass).
inline constexpr uint32_t kSlotDestructor = 0;
inline constexpr uint32_t kSlotReset = 3;
inline constexpr uint32_t kSlotUpdate = 4;
inline constexpr uint32_t kSlotRecordSprites = 5;
inline constexpr uint32_t kSlotInit = 6;
inline constexpr uint32_t kSlotRecordPass = 7;

// The set-up description: seven words.
namespace description {
inline constexpr uint32_t kWords = 7;
constexpr uint32_t Word(uint32_t n) { return 4 * n; }
}  // namespace description

// ---------------------------------------------------------------------------
// The children, family by family in the order Create builds them.
enum class Family : uint32_t { kTrail, kSmoke, kLightSprite, kSparks, kParticlesB, kModelSprite, kMarker, kParticlesC };
inline constexpr uint32_t kFamilies = 8;

// How a child gets its textures: the entry's address stored in word +108 or
// +104 (by `Overlay::SetTextures108` or `SetTextures104`), or handed to the
// family's setter (one pointer per slot).
enum class TextureWay : uint32_t { kWord108, kWord104, kSetter };

struct FamilyInfo {
    uint32_t first;         // the record offset of child 0's word
    uint32_t count;         // children in the family
    uint32_t block;         // bytes of each child's block
    uint32_t init_count;    // the count handed to its Init (slot 6)
    bool two_words;         // the description is {1, parameters}, else {word 0, word 1, parameters}
    uint32_t parameters;    // the child's parameter block in the title's data
    uint32_t entry;         // its first texture table entry
    TextureWay textures;
    uint32_t class_table;
    uint32_t constructor;
    uint32_t set_textures;  // the setter, for TextureWay::kSetter
};

inline constexpr std::array<FamilyInfo, kFamilies> kFamilyInfo = {{
    {148, 4, 64160, 500, false, 0x82616E64u, 9, TextureWay::kWord108, 0x820086C0u, 0x8212A140u, 0},
    {164, 4, 32640, 45, true, 0x82616E78u, 10, TextureWay::kWord108, 0x820086F4u, 0x8212B2E8u, 0},
    {200, 4, 288, 1, false, 0x82616E88u, 0, TextureWay::kSetter, 0x82008444u, 0x8211F060u, 0x8211E9C8u},
    {328, 8, 29824, 200, false, 0x82616E98u, 11, TextureWay::kWord108, 0x820087BCu, 0x8212E9A0u, 0},
    {360, 4, 2816, 15, true, 0x82616EA8u, 10, TextureWay::kWord108, 0x82008720u, 0x8212BFE8u, 0},
    {396, 9, 576, 1, false, 0x82616EE8u, 12, TextureWay::kSetter, 0x820084E8u, 0x82122880u, 0x8211F408u},
    {376, 1, 304, 1, false, 0x82616EC8u, 37, TextureWay::kSetter, 0x82008784u, 0x8212D620u, 0x8212CC10u},
    {380, 4, 2720, 20, false, 0x82616ED8u, 41, TextureWay::kWord104, 0x82008750u, 0x8212CAF8u, 0},
}};

constexpr const FamilyInfo& Info(Family f) { return kFamilyInfo[static_cast<uint32_t>(f)]; }
constexpr uint32_t Child(Family f, uint32_t i) { return Info(f).first + 4 * i; }

inline constexpr uint32_t kChildren = 38;

// The order in which Tick, Reset, ReleaseChildren and the recording pass
// visit the children: trail i then smoke emitter i for i = 0..3; light
// sprite i then particle set B i for i = 0..3; sparks 0..7; model sprites
// 0..8; the marker; particle sets C 0..3. Record offsets of the child words.
inline constexpr std::array<uint32_t, kChildren> kVisitOrder = [] {
    std::array<uint32_t, kChildren> order{};
    uint32_t n = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        order[n++] = Child(Family::kTrail, i);
        order[n++] = Child(Family::kSmoke, i);
    }
    for (uint32_t i = 0; i < 4; ++i) {
        order[n++] = Child(Family::kLightSprite, i);
        order[n++] = Child(Family::kParticlesB, i);
    }
    for (uint32_t i = 0; i < 8; ++i) order[n++] = Child(Family::kSparks, i);
    for (uint32_t i = 0; i < 9; ++i) order[n++] = Child(Family::kModelSprite, i);
    order[n++] = Child(Family::kMarker, 0);
    for (uint32_t i = 0; i < 4; ++i) order[n++] = Child(Family::kParticlesC, i);
    return order;
}();

// VirtualAlloc(0, size, commit without zeroing, read-write) for the children
// and the texture table; VirtualFree(block, 0, release).
inline constexpr uint32_t kChildAllocType = 0x801000u;
inline constexpr uint32_t kBufferAllocType = 0x1000u;
inline constexpr uint32_t kProtection = 4;
inline constexpr uint32_t kFreeType = 0x8000u;

// ---------------------------------------------------------------------------
// The texture package: archive resource 71, loaded on the first slot's
// object; 42 table entries.
namespace textures {
inline constexpr uint32_t kResource = 71;
inline constexpr uint32_t kEntries = 42;
inline constexpr uint32_t kTableBytes = 4 * kEntries;  // 168
inline constexpr uint32_t kHolderBytes = 24;
}  // namespace textures

// ---------------------------------------------------------------------------
// What the tick and the model binding read elsewhere.
inline constexpr uint32_t kViewportsWord = 0x826C2CE8u;   // the viewports table
inline constexpr uint32_t kViewportCameraMode = 1860;     // word of a viewport
inline constexpr uint32_t kSceneWord = 0x826C2E44u;       // the scene record
inline constexpr uint32_t kModelMatrix = 4304;            // 64 bytes of a car model
inline constexpr uint32_t kMatrixBytes = 64;
inline constexpr uint32_t kCandidateWords = 50;           // BindModel's list, with its terminating zero
inline constexpr std::array<uint32_t, 3> kCandidateKinds = {2, 1, 3};

// ---------------------------------------------------------------------------
// The functions.
namespace fn {
inline constexpr uint32_t kRecordSprites = 0x82122958u;
inline constexpr uint32_t kConstruct = 0x82123350u;
inline constexpr uint32_t kCreate = 0x82123450u;
inline constexpr uint32_t kReset = 0x82123880u;
inline constexpr uint32_t kBindModel = 0x821253F0u;
inline constexpr uint32_t kOnTexturesLoaded = 0x82125610u;
inline constexpr uint32_t kInit = 0x821256B8u;
inline constexpr uint32_t kLoadTextures = 0x82125888u;
inline constexpr uint32_t kReleaseTextures = 0x821258F8u;
inline constexpr uint32_t kReleaseChildren = 0x82125970u;
inline constexpr uint32_t kUpdate = 0x82126158u;
inline constexpr uint32_t kDestruct = 0x821261C0u;
inline constexpr uint32_t kTick = 0x82126220u;
// Least forms of other areas' services.
inline constexpr uint32_t kOwnedPtrReset = 0x82108860u;
inline constexpr uint32_t kSetTextures104 = 0x8212C0E0u;
inline constexpr uint32_t kSetTextures108 = 0x8212D6D8u;
inline constexpr uint32_t kMarkerSetTextures = 0x8212CC10u;
}  // namespace fn


// ---------------------------------------------------------------------------
// The tick, the update order, the model binding, the reset and the recording
// pass: what they call, their frames and their call sites.
namespace tick {

// The eight update steps, in the order CarOverlays::Update runs them.
inline constexpr std::array<uint32_t, 8> kUpdateSteps = {
    0x82124EE0u,  // CarOverlays::UpdateTrails
    0x82125B60u,  // CarOverlays::UpdateSmoke
    0x821251C0u,  // CarOverlays::UpdateLightSprites
    0x821252D0u,  // CarOverlays::UpdateParticlesB
    0x82124728u,  // CarOverlays::UpdateSparks
    0x82123E48u,  // CarOverlays::UpdateModelSprites
    0x82123A80u,  // CarOverlays::UpdateMarkers
    0x82125798u,  // CarOverlays::UpdateParticlesC
};

// The race kinds for which the update steps run.
inline constexpr uint32_t kStepKindA = 0;
inline constexpr uint32_t kStepKindB = 3;

// The camera modes for which the recording pass adds pass 3 (not split).
inline constexpr uint32_t kModeA = 1;
inline constexpr uint32_t kModeB = 2;
constexpr bool AddsPass3(uint32_t mode) { return mode == kModeA || mode == kModeB; }

// The viewports table's third word: not 0 when the screen is split.
inline constexpr uint32_t kSplitWord = 8;

// The family of a child word of the record (kChildren words from +148).
constexpr Family FamilyOfWord(uint32_t word) {
    for (uint32_t f = 0; f < kFamilies; ++f) {
        const FamilyInfo& info = kFamilyInfo[f];
        if (word >= info.first && word < info.first + 4 * info.count) return static_cast<Family>(f);
    }
    return Family::kTrail;
}
static_assert(FamilyOfWord(376) == Family::kMarker && FamilyOfWord(392) == Family::kParticlesC);

// The candidates BindModel appends at most: the list keeps its terminating zero.
inline constexpr uint32_t kMostCandidates = kCandidateWords - 1;

namespace fn {
inline constexpr uint32_t kView = 0x82126550u;
inline constexpr uint32_t kViewportEntry = 0x821264A8u;
inline constexpr uint32_t kBodyMatrixCopy = 0x82126FF0u;
inline constexpr uint32_t kModelMatrix = 0x821270E8u;
inline constexpr uint32_t kRacerId = 0x82126AE0u;
inline constexpr uint32_t kFindModel = 0x820C5D70u;
}  // namespace fn

// Frames (bytes below the caller's r1) and their saved registers from r31 down.
namespace frames {
inline constexpr uint32_t kTick = 256, kTickSaved = 4;            // r31 this, r30 the view, r29 the entry, r28
inline constexpr uint32_t kTickBody = 80, kTickModel = 144;       // the two 64-byte matrices
inline constexpr uint32_t kUpdate = 96, kUpdateSaved = 1;         // r31 this
inline constexpr uint32_t kReset = 112, kResetSaved = 2;          // r31 this, r30 the index
inline constexpr uint32_t kRecord = 112, kRecordSaved = 3;        // r31 this, r30 the view, r29 the index
inline constexpr uint32_t kBind = 400, kBindSaved = 6;            // r31 .. r26
inline constexpr uint32_t kBindMatrix = 80;                       // the body matrix, 64 bytes
inline constexpr uint32_t kBindList = 144;                        // the 50-word candidate list
// The list ends where the saved registers begin.
static_assert(kBindList + 4 * kCandidateWords == kBind - 16 - 8 * (kBindSaved - 1));
static_assert(kTickModel + kMatrixBytes <= kTick - 16 - 8 * (kTickSaved - 1));
}  // namespace frames

// Return addresses of the calls, inside each function.
namespace sites {
// CarOverlays::Tick (0x82126220 .. 0x82126498).
inline constexpr uint32_t kTickView = 0x82126240u;
inline constexpr uint32_t kTickViewportEntry = 0x8212624Cu;
inline constexpr uint32_t kTickLeftReset = 0x82126278u;
inline constexpr uint32_t kTickBodyMatrix = 0x821262A0u;
inline constexpr uint32_t kTickModelMatrix = 0x821262ACu;
inline constexpr uint32_t kTickRacerCompare = 0x821262E4u;
inline constexpr uint32_t kTickBindModel = 0x82126304u;
inline constexpr uint32_t kTickRacerStore = 0x82126314u;
inline constexpr uint32_t kTickUpdate = 0x8212636Cu;
// By family (Family's order): the children's slot-4 calls.
inline constexpr std::array<uint32_t, kFamilies> kTickChildren = {
    0x82126394u, 0x821263A8u, 0x821263D0u, 0x82126408u, 0x821263E4u, 0x8212642Cu, 0x82126444u, 0x82126468u,
};
// CarOverlays::Update (0x82126158 .. 0x821261C0): step k returns to + 8k.
inline constexpr uint32_t kUpdateFirst = 0x82126170u;
constexpr uint32_t UpdateStep(uint32_t k) { return kUpdateFirst + 8 * k; }
// CarOverlays::Reset (0x82123880 .. 0x82123A00): the children's slot-3 calls.
inline constexpr std::array<uint32_t, kFamilies> kResetChildren = {
    0x821238B4u, 0x821238C8u, 0x821238F0u, 0x82123928u, 0x82123904u, 0x8212394Cu, 0x82123964u, 0x82123988u,
};
// CarOverlays::BindModel (0x821253F0 .. 0x82125610).
inline constexpr uint32_t kBindView = 0x82125418u;
inline constexpr uint32_t kBindBodyMatrix = 0x82125428u;
inline constexpr std::array<uint32_t, 3> kBindFind = {0x82125468u, 0x821254A0u, 0x821254D8u};  // kinds 2, 1, 3
inline constexpr uint32_t kBindFallback = 0x82125578u;
inline constexpr uint32_t kBindReset = 0x821255A0u;
// CarOverlays::RecordSprites (0x82122958 .. 0x82122EA8): the view, then per
// family four calls of slot 7 (split: the first and second; not split: the
// first and second), laid out in the order the pass visits the families.
inline constexpr uint32_t kRecordView = 0x82122984u;
inline constexpr uint32_t kRecordFirst = 0x821229C0u;
constexpr uint32_t RecordCall(Family f, uint32_t call) {
    constexpr uint32_t kLayout[kFamilies] = {0, 1, 2, 4, 3, 5, 6, 7};  // the visit order's place of each family
    return kRecordFirst + 0x70u * kLayout[static_cast<uint32_t>(f)] + 0x14u * call;
}
inline constexpr uint32_t kSplitFirst = 0, kSplitSecond = 1, kWholeFirst = 2, kWholeSecond = 3;
}  // namespace sites

using call_sites::Inside;
using call_sites::Range;
inline constexpr Range kTickRange{0x82126220u, 0x82126498u};
inline constexpr Range kUpdateRange{0x82126158u, 0x821261C0u};
inline constexpr Range kResetRange{0x82123880u, 0x82123A00u};
inline constexpr Range kBindRange{0x821253F0u, 0x82125610u};
inline constexpr Range kRecordRange{0x82122958u, 0x82122EA8u};
static_assert(Inside(sites::kTickView, kTickRange) && Inside(sites::kTickChildren[7], kTickRange));
static_assert(Inside(sites::UpdateStep(0), kUpdateRange) && sites::UpdateStep(7) + 20 < kUpdateRange.end);
static_assert(Inside(sites::kResetChildren[7], kResetRange) && Inside(sites::kBindReset, kBindRange));
static_assert(Inside(sites::kRecordView, kRecordRange) &&
              Inside(sites::RecordCall(Family::kParticlesC, sites::kWholeSecond), kRecordRange));

}  // namespace tick

// ---------------------------------------------------------------------------
// Construction, set-up, textures and release: what these functions call,
// their frames and their call sites.
namespace setup {

// The render context (its slot 8 the frame object; the frame's slot 1 its
// command list, slot 2 its draw queue) the constructor asks for the
// overlays' render targets.
inline constexpr uint32_t kRenderContextWord = 0x826BABA0u;
inline constexpr uint32_t kSlotFrame = 8;
inline constexpr uint32_t kSlotFrameList = 1;
inline constexpr uint32_t kSlotFrameQueue = 2;
inline constexpr uint32_t kOneWord = 0x82000A30u;   // ONE
inline constexpr uint32_t kZeroWord = 0x82000A34u;  // ZERO
inline constexpr uint32_t kPositionW = 12;
inline constexpr uint32_t kDestroyFlags = 0;
inline constexpr uint32_t kFreeFlag = 1;  // bit 0 of the destructor's flags

// The children's texture words the setters write: +104 or +108 of an
// effect object; the marker's four slots from +104.
inline constexpr uint32_t kChildWord104 = 104;
inline constexpr uint32_t kChildWord108 = 108;
inline constexpr uint32_t kMarkerTextures = 104;
inline constexpr uint32_t kMarkerTextureSlots = 4;

// The description a child's Init is handed, built in the caller's frame.
inline constexpr uint32_t kChildDescription = 80;
inline constexpr uint32_t kSmokeDescriptionWord0 = 1;

namespace fn {
inline constexpr uint32_t kOverlayConstruct = 0x82126498u;
inline constexpr uint32_t kClearViews = 0x82126530u;
inline constexpr uint32_t kView = 0x82126550u;
inline constexpr uint32_t kBindViewport = 0x821264C0u;
inline constexpr uint32_t kSetRenderTargets = 0x82128190u;
inline constexpr uint32_t kVirtualAlloc = 0x82295398u;
inline constexpr uint32_t kVirtualFree = 0x82295330u;
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kFree = 0x825A9B58u;
inline constexpr uint32_t kResourceSize = 0x820A0678u;
inline constexpr uint32_t kResourceById = 0x8209DE48u;
inline constexpr uint32_t kPackageConstruct = 0x82596E68u;
inline constexpr uint32_t kPackageLoad = 0x82596F68u;
inline constexpr uint32_t kPackageEntry = 0x82597118u;
inline constexpr uint32_t kPackageDestruct = 0x82597148u;
}  // namespace fn

// Frames (bytes below the caller's r1) and the general registers kept from
// r31 down.
namespace frames {
inline constexpr uint32_t kConstruct = 112, kConstructSaved = 2;            // r31 this, r30 the list
inline constexpr uint32_t kCreate = 144, kCreateSaved = 4;                  // r31 this, r30 d, r29 word, r28 count
inline constexpr uint32_t kInit = 128, kInitSaved = 3;                      // r31 this, r30 d, r29 set up before
inline constexpr uint32_t kOnTexturesLoaded = 112, kOnTexturesLoadedSaved = 4;  // r31 record, r30 buffer, r29 holder, r28 i
inline constexpr uint32_t kLoadTextures = 112, kLoadTexturesSaved = 2;      // r31 this, r30 id
inline constexpr uint32_t kReleaseTextures = 96, kReleaseTexturesSaved = 1; // r31 this
inline constexpr uint32_t kReleaseChildren = 112, kReleaseChildrenSaved = 2;  // r31 this, r30 visit index
inline constexpr uint32_t kDestruct = 112, kDestructSaved = 2;              // r31 this, r30 flags
inline constexpr uint32_t kOwnedPtrReset = 96, kOwnedPtrResetSaved = 2;     // r31 slot, r30 the package
}  // namespace frames

// Return addresses of the calls, inside each caller.
namespace sites {
inline constexpr uint32_t kConstructOverlay = 0x8212336Cu;
inline constexpr uint32_t kConstructClearViews = 0x821233A4u;
inline constexpr uint32_t kConstructFrameForList = 0x821233E0u;
inline constexpr uint32_t kConstructList = 0x821233F0u;
inline constexpr uint32_t kConstructFrameForQueue = 0x82123404u;
inline constexpr uint32_t kConstructQueue = 0x82123414u;
inline constexpr uint32_t kConstructTargets = 0x82123428u;
// Create: one loop per family, its calls at these steps from the loop's
// first site.
inline constexpr uint32_t kCreateFamilies = 0x82123480u;
inline constexpr uint32_t kCreateFamilyBytes = 0x70u;
inline constexpr uint32_t kCreateAlloc = 0x10u, kCreateConstruct = 0x24u, kCreateInit = 0x40u, kCreateTextures = 0x5Cu;
constexpr uint32_t Create(uint32_t family, uint32_t step) { return kCreateFamilies + kCreateFamilyBytes * family + step; }
inline constexpr uint32_t kTexturesNew = 0x8212563Cu;
inline constexpr uint32_t kTexturesConstruct = 0x8212564Cu;
inline constexpr uint32_t kTexturesLoad = 0x8212565Cu;
inline constexpr uint32_t kTexturesAlloc = 0x82125674u;
inline constexpr uint32_t kTexturesEntry = 0x82125690u;
inline constexpr uint32_t kTexturesFree = 0x821256A4u;
inline constexpr uint32_t kInitReleaseDestroy = 0x821256E0u;
inline constexpr uint32_t kInitReleaseFree = 0x821256F0u;
inline constexpr uint32_t kInitBindViewport = 0x82125724u;
inline constexpr uint32_t kInitCreate = 0x82125730u;
inline constexpr uint32_t kInitReset = 0x82125744u;
inline constexpr uint32_t kInitView = 0x82125754u;
inline constexpr uint32_t kInitBindModel = 0x82125784u;
inline constexpr uint32_t kLoadSize = 0x821258A8u;
inline constexpr uint32_t kLoadAlloc = 0x821258C0u;
inline constexpr uint32_t kLoadRequest = 0x821258E4u;
inline constexpr uint32_t kReleaseTable = 0x82125934u;
inline constexpr uint32_t kReleaseHolder = 0x82125944u;
inline constexpr uint32_t kReleaseDestroy = 0x82125998u;
inline constexpr uint32_t kReleaseFree = 0x821259ACu;
inline constexpr uint32_t kReleaseTextures = 0x82125B3Cu;
inline constexpr uint32_t kDestructRelease = 0x821261E8u;
inline constexpr uint32_t kDestructFree = 0x82126204u;
inline constexpr uint32_t kOwnedPtrDestroy = 0x82108884u;
inline constexpr uint32_t kOwnedPtrFree = 0x8210888Cu;
}  // namespace sites

// The functions' ranges, for tests that check a site lies in its caller.
using call_sites::Range;
inline constexpr Range kConstructRange{0x82123350u, 0x82123450u};
inline constexpr Range kCreateRange{0x82123450u, 0x82123880u};
inline constexpr Range kOnTexturesLoadedRange{0x82125610u, 0x821256B8u};
inline constexpr Range kInitRange{0x821256B8u, 0x82125798u};
inline constexpr Range kLoadTexturesRange{0x82125888u, 0x821258F8u};
inline constexpr Range kReleaseTexturesRange{0x821258F8u, 0x82125970u};
inline constexpr Range kReleaseChildrenRange{0x82125970u, 0x82125B60u};
inline constexpr Range kDestructRange{0x821261C0u, 0x82126220u};

}  // namespace setup

// ---------------------------------------------------------------------------
// The race overlays task: its module block (9,708 bytes, built by the game
// core among the race's modules) with its message-handler entries, its
// current state and the slot table of 25 car overlays objects (word n the
// object of vehicle n, or 0), and the seven-word set-up description each
// object's Init is handed.
namespace task {
inline constexpr uint32_t kBlockSize = 9708;
inline constexpr uint32_t kEntries = 0;           // 200 x 48 bytes, the module's handler entries
inline constexpr uint32_t kEntrySize = 48;
inline constexpr uint32_t kEntryCapacity = 200;
inline constexpr uint32_t kEntryCount = 9600;     // u32, entries in use
inline constexpr uint32_t kState = 9604;          // u32, the module's current state
inline constexpr uint32_t kSlotTable = 9608;      // 25 x u32, the RaceOverlays record
inline constexpr uint32_t kSlots = 25;
inline constexpr uint32_t kSlotTableBytes = 4 * kSlots;  // 100
inline constexpr uint32_t kMaxCars = 7;           // slots 0 to 6 are ever filled
inline constexpr uint32_t kHandlerRows = 33;
constexpr uint32_t Slot(uint32_t n) { return 4 * n; }

// The race data (pointer word) and what the task reads of it.
inline constexpr uint32_t kRaceDataWord = 0x826C5B2Cu;
inline constexpr uint32_t kRaceCarCount = 366096;
inline constexpr uint32_t kRaceWord4 = 4;
inline constexpr uint32_t kRaceKind = 28;
inline constexpr uint32_t kRaceWord32 = 32;
inline constexpr uint32_t kRaceModeWord = 670452;

namespace fn {
inline constexpr uint32_t kSwitchOn = 0x8215DD58u;
inline constexpr uint32_t kSwitchOff = 0x8215DD90u;
inline constexpr uint32_t kSwitchFirstOnly = 0x8215DDD0u;
inline constexpr uint32_t kResetCars = 0x8215DE10u;
inline constexpr uint32_t kClear = 0x8215DE80u;
inline constexpr uint32_t kUpdateAndRecord = 0x8215DEA0u;
inline constexpr uint32_t kRecordOnly = 0x8215DF20u;
inline constexpr uint32_t kFreeSlots = 0x8215DF80u;
inline constexpr uint32_t kShareTextures = 0x8215E000u;
inline constexpr uint32_t kSlotOf = 0x8215E048u;
inline constexpr uint32_t kSlotOfOne = 0x8215E078u;  // SlotOf's piece answering 1
inline constexpr uint32_t kOnRestart = 0x8215E140u;
inline constexpr uint32_t kOnUpdate = 0x8215E150u;
inline constexpr uint32_t kOnFrozenUpdate = 0x8215E158u;
inline constexpr uint32_t kReleaseSlots = 0x8215E160u;
inline constexpr uint32_t kShutdown = 0x8215E1D0u;
inline constexpr uint32_t kCreateSlots = 0x8215E208u;
inline constexpr uint32_t kSetUp = 0x8215E2E0u;
inline constexpr uint32_t kOnCreate = 0x8215E680u;
inline constexpr uint32_t kOnEnd = 0x8215E688u;
inline constexpr uint32_t kOnSetUp = 0x8215E6C0u;
inline constexpr uint32_t kRegister = 0x8215E6C8u;
inline constexpr uint32_t kRaceMode = 0x82126D18u;
inline constexpr uint32_t kEmptyDestructor = 0x82106540u;
}  // namespace fn

// The slot table's own helpers: Clear, ShareTextures and SlotOf.
namespace slots {
inline constexpr uint32_t kShareFrame = 112, kShareFrameSaved = 2;  // r31 the record, r30 the slot word
inline constexpr uint32_t kLastSlot = kSlots - 1;                  // SlotOf answers 0 to 24
// ShareTextures (0x8215E000 .. 0x8215E048): its call of Overlay::SetTextures104.
inline constexpr uint32_t kShareSetTextures = 0x8215E02Cu;
static_assert(kShareSetTextures > fn::kShareTextures && kShareSetTextures < fn::kSlotOf);
}  // namespace slots

// The task's frames: sizes and the general registers each saves from r31
// down. SetUp keeps its three view descriptions (16 bytes each: vehicle,
// model, viewport, a spare word) and the set-up description on its frame.
namespace frames {
inline constexpr uint32_t kRegister = 176, kRegisterSaved = 4;    // r31 module, r30 0, r29/r28 the delegate classes
inline constexpr uint32_t kOnEnd = 96, kOnEndSaved = 1;           // r31 the record
inline constexpr uint32_t kResetCars = 112, kResetCarsSaved = 2;  // r31 the slot word, r30 the slots left
inline constexpr uint32_t kRecordOnly = 112, kRecordOnlySaved = 2;
inline constexpr uint32_t kFreeSlots = 112, kFreeSlotsSaved = 2;
inline constexpr uint32_t kReleaseSlots = 112, kReleaseSlotsSaved = 4;  // r31 slot word, r30 slots left, r29 k, r28 object
inline constexpr uint32_t kShutdown = 96, kShutdownSaved = 1;
inline constexpr uint32_t kCreateSlots = 112, kCreateSlotsSaved = 3;    // r31 the record, r30 n, r29 the slot
inline constexpr uint32_t kSetUp = 240, kSetUpSaved = 8;                // r31 .. r24
inline constexpr uint32_t kSetUpW = 80, kSetUpP0 = 96, kSetUpP1 = 112;  // the view descriptions
inline constexpr uint32_t kSetUpDescription = 128;                      // the seven-word set-up description
inline constexpr uint32_t kViewDescBytes = 16;
static_assert(kSetUpDescription + 28 <= kSetUp - 16 - 8 * (kSetUpSaved - 1));
}  // namespace frames

// The return addresses of the task's calls (chosen inside each function,
// increasing with the call's place in it).
namespace sites {
inline constexpr uint32_t kRegisterFirstBlock = fn::kRegister + 4 * (7 + 3 + 4);
inline constexpr uint32_t kOnEndRelease = fn::kOnEnd + 0x14u, kOnEndFree = fn::kOnEnd + 0x1Cu;
inline constexpr uint32_t kResetCarsReset = fn::kResetCars + 0x30u;
inline constexpr uint32_t kRecordOnlyRecord = fn::kRecordOnly + 0x30u;
inline constexpr uint32_t kFreeSlotsDestroy = fn::kFreeSlots + 0x34u, kFreeSlotsFree = fn::kFreeSlots + 0x48u;
inline constexpr uint32_t kFreeSlotsOrphan = fn::kFreeSlots + 0x2Cu;
inline constexpr uint32_t kReleaseSlotOf = fn::kReleaseSlots + 0x34u, kReleaseView = fn::kReleaseSlots + 0x44u;
inline constexpr uint32_t kReleaseRelease = fn::kReleaseSlots + 0x50u;
inline constexpr uint32_t kShutdownRelease = fn::kShutdown + 0x14u, kShutdownFree = fn::kShutdown + 0x1Cu;
inline constexpr uint32_t kCreateRelease = fn::kCreateSlots + 0x18u, kCreateFree = fn::kCreateSlots + 0x20u;
inline constexpr uint32_t kCreateAlloc0 = fn::kCreateSlots + 0x48u, kCreateConstruct0 = fn::kCreateSlots + 0x58u;
inline constexpr uint32_t kCreateAlloc = fn::kCreateSlots + 0x90u, kCreateConstruct = fn::kCreateSlots + 0xA0u;
inline constexpr uint32_t kCreateLoad = fn::kCreateSlots + 0xC4u;
// SetUp's calls, in its order.
inline constexpr uint32_t kSetUpRelease = fn::kSetUp + 0x1Cu, kSetUpShare = fn::kSetUp + 0x24u;
inline constexpr uint32_t kSetUpClearW = fn::kSetUp + 0x2Cu, kSetUpClearP0 = fn::kSetUp + 0x34u;
inline constexpr uint32_t kSetUpClearP1 = fn::kSetUp + 0x3Cu, kSetUpVehicle0 = fn::kSetUp + 0x44u;
inline constexpr uint32_t kSetUpModel0 = fn::kSetUp + 0x5Cu, kSetUpMake0 = fn::kSetUp + 0x84u;
inline constexpr uint32_t kSetUpView0 = fn::kSetUp + 0x90u, kSetUpSet0 = fn::kSetUp + 0x9Cu;
inline constexpr uint32_t kSetUpModel1 = fn::kSetUp + 0xD8u, kSetUpVehicle1 = fn::kSetUp + 0x104u;
inline constexpr uint32_t kSetUpPair = fn::kSetUp + 0x130u;  // six calls: make, view, set for two views
inline constexpr uint32_t kSetUpPairStep = 0x0Cu;
inline constexpr uint32_t kSetUpVehicleK = fn::kSetUp + 0x1B0u, kSetUpSlotOfK = fn::kSetUp + 0x1C4u;
inline constexpr uint32_t kSetUpTriple = fn::kSetUp + 0x1D4u;  // nine calls: make, view, set for three views
inline constexpr uint32_t kSetUpInitSplit1 = fn::kSetUp + 0x2A0u;
inline constexpr uint32_t kSetUpSlotOfInit = fn::kSetUp + 0x2DCu, kSetUpInit = fn::kSetUp + 0x300u;
inline constexpr uint32_t kSetUpInit0 = fn::kSetUp + 0x380u;
}  // namespace sites

// SetUp's wait for slot 0's texture package: polls of +112 while the
// archive holds the package's read, a millisecond apart.
inline constexpr uint32_t kTextureWaitPolls = 5000;
}  // namespace task

}  // namespace car_overlays
