// The scenery's draw step (Scenery::Draw): the view table of the title's data
// and its five groups, the view record it builds from a table entry, the
// scenery record's, the course area model's and the models' words it reads
// and writes, the pass-mask bits, the title's words, its frame and locals,
// and the return address of every call it makes (chosen inside the
// function, increasing with the call's place in it). Big-endian guest
// records; offsets decimal.
#pragma once

#include <array>
#include <cstdint>

#include "records/camera_pass.h"
#include "records/course_scenery.h"
#include "records/scenery_views.h"

namespace scenery_draw {

// ---------------------------------------------------------------------------
// The view table (title data, read as stored): 20 entries of 24 bytes.
namespace view_table {
inline constexpr uint32_t kTable = 0x82603060u;
inline constexpr uint32_t kEntrySize = 24;
inline constexpr uint32_t kEntries = 20;
inline constexpr uint32_t kViewIndex = 0;   // u32 the viewport table index
inline constexpr uint32_t kViewportEntry = 4;  // u32 the viewport's 80-byte entry
inline constexpr uint32_t kPassIndex = 8;   // u32 the camera pass (0x826BAC00 + 592 n)
inline constexpr uint32_t kKeyA = 12;       // u32 the first group key (0x8296B90C)
inline constexpr uint32_t kKeyB = 16;       // u32 the second group key (0x8296B900)
inline constexpr uint32_t kPassMask = 20;   // u32 the view's pass mask (the entry draw's)
inline constexpr uint32_t kWords = 6;
constexpr uint32_t Entry(uint32_t n) { return kTable + kEntrySize * n; }

// The groups: the first entry and the number of entries of each.
struct Group {
    uint32_t first, count;
};
inline constexpr Group kBackdrop = {0, 3};
inline constexpr Group kList = {3, 3};
inline constexpr Group kEntry = {6, 10};
inline constexpr Group kMain = {16, 3};
inline constexpr Group kMinimap = {19, 1};
static_assert(Entry(kList.first) == 0x826030A8u && Entry(kEntry.first) == 0x826030F0u);
static_assert(Entry(kMain.first) == 0x826031E0u && Entry(kMinimap.first) == 0x82603228u);
static_assert(kMinimap.first + kMinimap.count == kEntries && kWords * 4 == kEntrySize);
}  // namespace view_table

// The view record (SceneryViewRecord, 36 bytes, on the step's stack;
// records/scenery_views.h declares it): the table entry's six words from +12
// in order.
namespace view {
namespace rec = ::scenery_views::view;
inline constexpr uint32_t kLightWordA = rec::kLightWordA;  // u32 written by Scenery::BeginLights
inline constexpr uint32_t kLightWordB = rec::kLightWordB;  // u32 written by Scenery::BeginLights
inline constexpr uint32_t kPass = rec::kPass;              // u32 the camera pass's address (Scenery::DrawView)
inline constexpr uint32_t kTableWords = rec::kViewport;    // +12 .. +32: the table entry's words
inline constexpr uint32_t kViewIndex = rec::kViewport;
inline constexpr uint32_t kViewportEntry = rec::kEntry;
inline constexpr uint32_t kPassIndex = rec::kPassIndex;
inline constexpr uint32_t kKeyA = rec::kKeyA;
inline constexpr uint32_t kKeyB = rec::kKeyB;
inline constexpr uint32_t kPassMask = rec::kPassMask;
inline constexpr uint32_t kSize = rec::kSize;
static_assert(kViewIndex == kTableWords + view_table::kViewIndex && kViewportEntry == kTableWords + view_table::kViewportEntry);
static_assert(kPassIndex == kTableWords + view_table::kPassIndex && kKeyA == kTableWords + view_table::kKeyA);
static_assert(kKeyB == kTableWords + view_table::kKeyB && kPassMask == kTableWords + view_table::kPassMask);
}  // namespace view

// ---------------------------------------------------------------------------
// The scenery record's words (records/course_scenery.h has the record).
namespace scenery {
inline constexpr uint32_t kAreaModel = course_scenery::record::kAreaModel;  // u32 the course area model
inline constexpr uint32_t kPassMask = course_scenery::record::kPassMask;    // u32
inline constexpr uint32_t kFilled = course_scenery::record::kFilled;        // u32 entries filled this frame
inline constexpr uint32_t kEntries = course_scenery::record::kEntries;      // u32 272 bytes each
inline constexpr uint32_t kPointerVector = course_scenery::record::kPointerVector;
// The pointer vector's class operations: slot 2 empties it, slot 4
// (vector, index, package) binds a package's textures at an index.
inline constexpr uint32_t kEmptySlot = 2;
inline constexpr uint32_t kBindSlot = 4;
inline constexpr uint32_t kCourseIndex = 0;  // the course's package for the whole frame
inline constexpr uint32_t kViewIndex = 1;    // and again for each backdrop and list view
}  // namespace scenery

// The pass mask's bits the step reads (scenery +196).
namespace mask {
inline constexpr uint32_t kBackdrop = 0x10;
inline constexpr uint32_t kList = 0x20;
inline constexpr uint32_t kLights = 0x400;
inline constexpr uint32_t kStill = 0x4000;  // no animation advances
}  // namespace mask

// A scenery entry as the update fills it (records/scenery_views.h).
namespace entry {
inline constexpr uint32_t kSize = course_scenery::entry::kSize;
inline constexpr uint32_t kCount = ::scenery_views::entry::kCount;      // u32 the model objects that follow
inline constexpr uint32_t kObjects = ::scenery_views::entry::kObjects;  // u32 per model object
}  // namespace entry

// An area model object's engine model (0 when none).
namespace area_model {
inline constexpr uint32_t kModel = course_scenery::classes::kLoadedModel;
static_assert(kModel == 56);
}  // namespace area_model

// The course area model's words.
namespace course_model {
inline constexpr uint32_t kPackage = course_scenery::classes::kCoursePackage;  // 24-byte ResourcePackage
inline constexpr uint32_t kModel = course_scenery::classes::kCourseModel;      // the engine Model, the backdrop
inline constexpr uint32_t kList0 = course_scenery::classes::kList0;            // the list views' models
inline constexpr uint32_t kAnimationSet = course_scenery::classes::kAnimationSet;  // u32, 0 when none
inline constexpr uint32_t kLightTable = course_scenery::classes::kSecondEntry2;    // u32 packed table, 0 when none
static_assert(kPackage == 64 && kModel == 96 && kList0 == 528 && kAnimationSet == 1060 && kLightTable == 1592);
}  // namespace course_model

// An engine model's words.
namespace model {
inline constexpr uint32_t kParts = 40;          // u32 the part records
inline constexpr uint32_t kTextureSource = ::scenery_views::model::kTextureSource;  // u32 the pointer vector
inline constexpr uint32_t kPartCount = ::scenery_views::model::kPartCount;          // u32
inline constexpr uint32_t kPartDistance = 236;  // f32 of the first part record: the model's reach
}  // namespace model

// The viewports: the word at 0x826C2CE8 holds the table of viewport
// addresses; entry e of a viewport is 80 bytes at + 80 e, its +72 the view
// distance.
namespace viewport {
inline constexpr uint32_t kTableWord = course_scenery::update::kViewportTable;
inline constexpr uint32_t kEntrySize = 80;
inline constexpr uint32_t kDistance = 72;  // f32
}  // namespace viewport

// The camera passes' words the step reads.
namespace pass {
inline constexpr uint32_t kType = camera_pass::kNumber;  // u32
inline constexpr uint32_t kEnabled = camera_pass::kEnabled;
// The types in which no course light is drawn (the entry draw's plain
// passes).
constexpr bool NoLights(uint32_t type) { return ::scenery_views::pass_type::Plain(type); }
// The minimap's clear: RecordClear (19, 103, 49, pass 19's +564, +572).
inline constexpr uint32_t kMinimapPass = 19;
inline constexpr uint32_t kClearA = 103, kClearB = 49;
inline constexpr uint32_t kClearColour = camera_pass::Pass(kMinimapPass) + camera_pass::kClearColour;
inline constexpr uint32_t kClearDepth = camera_pass::Pass(kMinimapPass) + camera_pass::kClearDepth;
static_assert(kClearColour == 0x826BDA24u && kClearDepth == 0x826BDA2Cu);
}  // namespace pass

// ---------------------------------------------------------------------------
// The globals and the title's words.
namespace global {
inline constexpr uint32_t kKeyA = 0x8296B90Cu;
inline constexpr uint32_t kKeyB = 0x8296B900u;
inline constexpr uint32_t kPassMatrix = 0x8265ECA0u;  // the camera pass's +16 copied here
}  // namespace global
namespace k {
// The backdrop's four parameters, in order.
inline constexpr std::array<uint32_t, 4> kBackdrop = {0x82001FCCu, 0x82006804u, 0x82000A34u, 0x82000A34u};
}  // namespace k

// ---------------------------------------------------------------------------
// The functions.
namespace fn {
inline constexpr uint32_t kDraw = 0x820F6068u;
inline constexpr uint32_t kDrawEnd = 0x820F6898u;  // the function after it
// The callees.
inline constexpr uint32_t kTextureAnimations = 0x820F11A8u;  // TextureAnimations::Advance (course area model)
inline constexpr uint32_t kAnimate = 0x82594B60u;            // Model::Animate (model)
inline constexpr uint32_t kRecord = 0x82596B18u;             // Model::Record (model, V, W, part, 0, 0, params)
inline constexpr uint32_t kMatrixCopy = 0x820A0AC0u;
inline constexpr uint32_t kDrawView = 0x820F34C8u;           // Scenery::DrawView (scenery, view)
inline constexpr uint32_t kDrawEntry = 0x820F3B70u;          // Scenery::DrawEntry (scenery, view, entry)
inline constexpr uint32_t kObjectsDraw = 0x820F52A8u;        // SceneryObjects::Draw (scenery, view)
inline constexpr uint32_t kStepObjects = 0x820F5740u;        // Scenery::StepObjects (scenery, view)
inline constexpr uint32_t kResetDrawState = 0x82146AA8u;     // Scenery::ResetModelDrawState (model)
inline constexpr uint32_t kDrawModel = 0x82147D88u;          // Scenery::DrawModel (model, V, W, part, plain, a, params, b)
inline constexpr uint32_t kBeginLights = 0x82148650u;        // Scenery::BeginLights (view, pass, key A, key B)
inline constexpr uint32_t kDrawLights = 0x82148658u;         // Scenery::DrawLights (view, table, package, set)
inline constexpr uint32_t kPackedEntry = 0x82294730u;        // PackedTable::Entry (table, k, 0)
inline constexpr uint32_t kRecordClear = 0x8209FA38u;        // RecordClear (19, 103, 49, a, b)
}  // namespace fn

// The frame: r24 .. r31 saved; W, V, the backdrop's parameters and the
// view record.
namespace frame {
inline constexpr uint32_t kSize = 352;
inline constexpr unsigned kSaved = 8;  // r24 .. r31
inline constexpr uint32_t kW = 80;       // the world matrix
inline constexpr uint32_t kV = 144;      // the camera pass's view matrix, copied
inline constexpr uint32_t kParams = 208; // four f32
inline constexpr uint32_t kView = 224;   // the view record
static_assert(kView + view::kSize <= kSize - 8 - 8 * kSaved);
static_assert(kW % 16 == 0 && kV % 16 == 0 && kParams % 16 == 0 && kView % 16 == 0);
}  // namespace frame

// Return addresses of the calls, in the order of their place in the step.
namespace sites {
inline constexpr uint32_t kEmpty = 0x820F60A0u;
inline constexpr uint32_t kTextureAnimations = 0x820F60C8u;
inline constexpr uint32_t kAnimate = 0x820F6130u;
inline constexpr uint32_t kBindCourse = 0x820F6168u;
inline constexpr uint32_t kBackdropView = 0x820F61D8u;
inline constexpr uint32_t kBackdropCopyV = 0x820F6250u;
inline constexpr uint32_t kBackdropBind = 0x820F6270u;
inline constexpr uint32_t kBackdropPassMatrix = 0x820F62A8u;
inline constexpr uint32_t kBackdropRecord = 0x820F62F0u;
inline constexpr uint32_t kListView = 0x820F6360u;
inline constexpr uint32_t kListCopyV = 0x820F63C0u;
inline constexpr uint32_t kListBind = 0x820F63E0u;
inline constexpr uint32_t kListPassMatrix = 0x820F6418u;
inline constexpr uint32_t kListReset = 0x820F6488u;
inline constexpr uint32_t kListDrawModel = 0x820F6510u;
inline constexpr uint32_t kEntryDraw = 0x820F65A0u;
inline constexpr uint32_t kMainEntryDraw = 0x820F6620u;
inline constexpr uint32_t kObjectsDraw = 0x820F6690u;
inline constexpr uint32_t kLightsView = 0x820F6710u;
inline constexpr uint32_t kLightsBegin = 0x820F6730u;
inline constexpr uint32_t kLightsEntry = 0x820F6768u;
inline constexpr uint32_t kLightsDraw = 0x820F6788u;
inline constexpr uint32_t kMinimapClear = 0x820F6800u;
inline constexpr uint32_t kMinimapView = 0x820F6840u;
inline constexpr uint32_t kMinimapStep = 0x820F6858u;
inline constexpr std::array<uint32_t, 25> kInOrder = {
    kEmpty,          kTextureAnimations, kAnimate,       kBindCourse,     kBackdropView,
    kBackdropCopyV,  kBackdropBind,      kBackdropPassMatrix, kBackdropRecord, kListView,
    kListCopyV,      kListBind,          kListPassMatrix, kListReset,     kListDrawModel,
    kEntryDraw,      kMainEntryDraw,     kObjectsDraw,   kLightsView,     kLightsBegin,
    kLightsEntry,    kLightsDraw,        kMinimapClear,  kMinimapView,    kMinimapStep};
constexpr bool Ascending() {
    for (size_t i = 1; i < kInOrder.size(); ++i)
        if (kInOrder[i] <= kInOrder[i - 1]) return false;
    return true;
}
static_assert(Ascending() && fn::kDraw < kInOrder.front() && kInOrder.back() < fn::kDrawEnd);
}  // namespace sites

}  // namespace scenery_draw
