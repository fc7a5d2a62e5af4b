// The minimap's markers: the racer entry, race data, profile, save-data and
// route words the racer marker index reads, the marker shapes and colour
// table with their guard words, the marker batches of the minimap step's
// frame and its blink clock, the functions' guest addresses, and the frames
// and return addresses of the calls the marker functions make (inside each
// caller's range). Big-endian guest records; offsets decimal.
#pragma once

#include <cstdint>

#include "records/data_tables.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/save_data.h"

namespace scenery_markers {

// ---------------------------------------------------------------------------
// The functions.
namespace fn {
inline constexpr uint32_t kChainIndex = 0x820F2CA8u;   // (r3 profile record) -> r3 -1 or 3
inline constexpr uint32_t kRacerIndex = 0x820F2D28u;   // (r3 racer entry, r4 reference kind) -> r3 -1, 1 .. 4
inline constexpr uint32_t kScale = 0x820F2EF8u;        // Matrix::Scale (r3 out, r4 three f32)
inline constexpr uint32_t kScaleEnd = 0x820F3020u;     // Scenery::CreateEntries follows
inline constexpr uint32_t kBatchInit = 0x820F4040u;    // PrimitiveBatch::Init (r3 batch)
inline constexpr uint32_t kBatchInsert = 0x820F40C0u;  // MarkerBatch::Insert (r3 list, r4 position)
inline constexpr uint32_t kShapeA = 0x820F4888u;       // SceneryMarker::RecordShapeA (r3 pass, r4 colour, r5 matrix)
inline constexpr uint32_t kShapeB = 0x820F4BA8u;       // SceneryMarker::RecordShapeB (r3 pass, r4 colour, r5 matrix)
inline constexpr uint32_t kBatchMatrixAt = 0x820F51A8u;  // MarkerBatch::MatrixAt (r3 out, r4 list, r5 index)
inline constexpr uint32_t kBatchAdd = 0x820F5238u;     // MarkerBatch::Add (r3 list, r4 matrix, r5 position)
inline constexpr uint32_t kStepObjects = 0x820F5740u;  // Scenery::StepObjects (r3 scenery, r4 view record)
// Callees.
inline constexpr uint32_t kSaveDataOf = 0x82105620u;    // (r3 slot) -> r3 the save record
inline constexpr uint32_t kRecordsItem = 0x82116DA8u;   // ItemRecords::Item (r4 index) -> r3 the item
inline constexpr uint32_t kMemcpy = 0x825A7410u;
inline constexpr uint32_t kAtexit = 0x825A7068u;
inline constexpr uint32_t kSetWsToOne = 0x8209B038u;    // the matrix constructor
inline constexpr uint32_t kEmptyDestructor = 0x82106540u;
inline constexpr uint32_t kArrayConstruct = 0x820911A8u;  // (array, element size, count, constructor)
inline constexpr uint32_t kArrayDestruct = 0x820900C0u;   // (array, element size, count, destructor)
static_assert(kChainIndex < kRacerIndex && kRacerIndex < kScale && kScale < kScaleEnd);
}  // namespace fn

// ---------------------------------------------------------------------------
// The racer entry's words (28 bytes, the race object's table from +4).
namespace entry {
inline constexpr uint32_t kFlags = racer_entry::kFlags;        // u32
inline constexpr uint32_t kSegment = racer_entry::kSection;    // s16 route segment
inline constexpr uint32_t kPoint = racer_entry::kSlice;        // s16 route point
inline constexpr uint32_t kCarEntry = racer_entry::kCarEntry;  // s32 index of the race data's car entry
inline constexpr uint32_t kSize = racer_entry::kSize;
// Flag bits the minimap reads.
inline constexpr uint32_t kMarked = racer_entry::kFar;               // 0x01: may get a profile marker
inline constexpr uint32_t kReference = racer_entry::kFollowed;       // 0x04: a player's car, the reference racer
inline constexpr uint32_t kOtherCar = racer_entry::kChosenFirst;     // 0x08: placed by its car too
inline constexpr uint32_t kFirstIndex = racer_entry::kFromCarEntry;  // 0x10: always marker index 1
inline constexpr uint32_t kNoMarker = racer_entry::kExcludedA;       // 0x20
static_assert(kMarked == 0x01 && kReference == 0x04 && kOtherCar == 0x08 && kFirstIndex == 0x10 &&
              kNoMarker == 0x20);
}  // namespace entry

// The race object's table as the minimap walks it.
namespace racers {
inline constexpr uint32_t kObjectWord = race_object::kPointer;  // 0x826D82F4
inline constexpr uint32_t kEntries = race_object::kEntries;     // +4
inline constexpr uint32_t kCount = race_object::kMainCount;     // +2368, read unchecked by the title
inline constexpr uint32_t kEntryCount = race_object::kEntryCount;  // the 80 entries the object holds
}  // namespace racers

// The race data's words.
namespace race {
inline constexpr uint32_t kDataWord = race_data::kPointer;             // 0x826C5B2C
inline constexpr uint32_t kOptionFlags = race_data::kSetupFlags;       // +20
inline constexpr uint32_t kCarEntries = race_data::kRacers;            // +48, 3,936 bytes each
inline constexpr uint32_t kCarEntrySize = race_data::car_entry::kSize;
inline constexpr uint32_t kProfile = race_data::car_entry::kRacerId;   // s32 of a car entry, -1 none
inline constexpr uint32_t kStages = race_data::kStages;                // +366112
inline constexpr uint32_t kRaceMode = race_data::kSetupOrigin;         // +670448 (1 and 6 tested)
static_assert(kOptionFlags == 20 && kCarEntries == 48 && kProfile == 3912 && kRaceMode == 670448);
}  // namespace race

// A profile: data-table item v (3,008 bytes).
namespace profile {
inline constexpr uint32_t kType = 88;       // u16
inline constexpr uint32_t kDependsOn = 92;  // s16 the profile it depends on, -1 none
inline constexpr uint32_t kChainType = 3;   // a profile whose dependency chain is followed
inline constexpr int32_t kNone = -1;
// The profiles the data tables hold: an index outside 0 .. kCount - 1
// names none.
inline constexpr int32_t kCount = static_cast<int32_t>(data_tables::kLoadedItemCount);
// The most dependencies one chain follows.
inline constexpr int32_t kMostChainSteps = 64;
constexpr bool Names(int32_t v) { return v >= 0 && v < kCount; }
}  // namespace profile

// The profile counters in save record 0: three u16 at +104952 + 12 v.
namespace counters {
inline constexpr uint32_t kSaveSlot = 0;
inline constexpr uint32_t kRecords = 104952;
inline constexpr uint32_t kSize = 12;
inline constexpr uint32_t kFirst = 0, kSecond = 2, kThird = 4;  // u16 each
static_assert(kRecords + kSize * profile::kCount <= game_core::save_record::kSize);
}  // namespace counters

// The route as the markers read it: the word at 0x826C5B10 is the route
// file, whose +0 is the segment count and +12 the table of segment record
// addresses.
namespace route {
inline constexpr uint32_t kRouteWord = 0x826C5B10u;
inline constexpr uint32_t kSegmentCount = 0;  // s32 of the route file
inline constexpr uint32_t kSegments = 12;     // u32 of the route file
// A segment record.
inline constexpr uint32_t kPointCount = 0;    // s16
inline constexpr uint32_t kKind = 3;          // u8 the segment's kind
inline constexpr uint32_t kPoints = 124;      // point p at +124 + 84 p
inline constexpr uint32_t kPointSize = 84;
inline constexpr uint32_t kPointX = 0, kPointZ = 8;                  // f32
inline constexpr uint32_t kDirectionY = 44, kDirectionX = 48;        // f32 atan2's arguments
}  // namespace route

// ---------------------------------------------------------------------------
// The minimap's statics: the marker colour table and the two shapes, each
// filled on first use behind bit 0 of its guard word, its clean-up
// registered with atexit.
namespace statics {
inline constexpr uint32_t kShapeA = 0x826C5520u;       // 7 triangles of 48 bytes
inline constexpr uint32_t kShapeAGuard = 0x826C5670u;
inline constexpr uint32_t kShapeACleanUp = 0x825DAEF8u;
inline constexpr uint32_t kShapeATriangles = 7;
inline constexpr uint32_t kShapeAColoured = 1;          // triangles in the marker's colour
inline constexpr uint32_t kShapeB = 0x826C5680u;       // 22 triangles of 48 bytes
inline constexpr uint32_t kShapeBGuard = 0x826C5AA0u;
inline constexpr uint32_t kShapeBCleanUp = 0x825DAF00u;
inline constexpr uint32_t kShapeBTriangles = 22;
inline constexpr uint32_t kShapeBColoured = 6;
inline constexpr uint32_t kTriangleSize = 48;          // three points of x, y, z, w
inline constexpr uint32_t kColours = 0x826C5AB0u;      // 5 entries of four u32 R, G, B, A
inline constexpr uint32_t kColoursGuard = 0x826C5B00u;
inline constexpr uint32_t kColoursCleanUp = 0x825DAEF0u;
inline constexpr uint32_t kColourCount = 5;
inline constexpr uint32_t kColourSize = 16;
inline constexpr uint32_t kGuardBit = 1;
static_assert(kShapeA + kShapeATriangles * kTriangleSize == kShapeAGuard);
static_assert(kShapeB + kShapeBTriangles * kTriangleSize == kShapeBGuard);
static_assert(kColours + kColourCount * kColourSize == kColoursGuard);
}  // namespace statics

// The shapes' title floats: a_i at 0x820067BC + 4 i (i = 0 .. 7), c_i at
// 0x820067DC + 4 i (i = 0 .. 9), c10 apart.
namespace shape_words {
inline constexpr uint32_t kA0 = 0x820067BCu;
inline constexpr uint32_t kC0 = 0x820067DCu;
inline constexpr uint32_t kC10 = 0x82002C1Cu;
constexpr uint32_t A(uint32_t i) { return kA0 + 4 * i; }
constexpr uint32_t C(uint32_t i) { return i == 10 ? kC10 : kC0 + 4 * i; }
static_assert(A(8) == kC0 && C(9) == 0x82006800u);
}  // namespace shape_words

// The minimap's other title words.
namespace words {
inline constexpr uint32_t kOne = 0x82000A30u;
inline constexpr uint32_t kZero = 0x82000A34u;
inline constexpr uint32_t kMarkerScale = 0x82002A0Cu;   // the markers' horizontal scale
inline constexpr uint32_t kCarTurn = 0x82001FB4u;       // the car markers' turn about y
inline constexpr uint32_t kHeightLimit = 0x82006808u;   // a placement point above it gets no marker
inline constexpr uint32_t kObjectColourX = 0x82002814u; // the object colour's four floats
inline constexpr uint32_t kObjectColourY = 0x82006804u;
inline constexpr uint32_t kVehicleTable = 0x826C2E34u;  // non-zero while vehicles exist
inline constexpr uint32_t kStageWord = 0x826C7824u;     // tested in race mode 6
}  // namespace words

// The minimap's blink clock.
namespace blink {
inline constexpr uint32_t kCounter = 0x826C5AA4u;  // 0 .. 4
inline constexpr uint32_t kPhase = 0x826C5AA8u;    // 0 .. 5
inline constexpr uint32_t kMostCounter = 4;
inline constexpr uint32_t kMostPhase = 5;
}  // namespace blink

// MarkerBatch (5,488 bytes; five in the minimap step's frame). The list
// part from +32 is what Insert, Add and MatrixAt take.
namespace batch {
inline constexpr uint32_t kOwner = 0;     // s32 the marker index whose colour it took, -1 unclaimed
inline constexpr uint32_t kColour = 16;   // four u32 R, G, B, A
inline constexpr uint32_t kList = 32;
inline constexpr uint32_t kSize = 5488;
inline constexpr uint32_t kCount = 5;
inline constexpr uint32_t kNodeCount = 80;
// Offsets in the list part.
inline constexpr uint32_t kNodes = 0;        // node j = {u16 next, u16 slot}
inline constexpr uint32_t kFreeHead = 320;   // u16
inline constexpr uint32_t kWord322 = 322;    // u16 0xFFFF
inline constexpr uint32_t kUsedHead = 324;   // u16, 0xFFFF when empty
inline constexpr uint32_t kWord326 = 326;    // u16 0xFFFF
inline constexpr uint32_t kUsed = 328;       // u16 0 .. 80
inline constexpr uint32_t kMatrices = 336;   // one 64-byte matrix per slot
inline constexpr uint32_t kMatrixSize = 64;
inline constexpr uint16_t kEnd = 0xFFFF;
constexpr uint32_t Next(uint32_t j) { return kNodes + 4 * j; }
constexpr uint32_t Slot(uint32_t j) { return kNodes + 4 * j + 2; }
constexpr uint32_t Matrix(uint32_t slot) { return kMatrices + kMatrixSize * slot; }
static_assert(Next(kNodeCount) == kFreeHead);
static_assert(kList + Matrix(kNodeCount) == kSize);
}  // namespace batch

// The primitive batch PrimitiveBatch::Init builds and PrimitiveBatch::Record
// records (kind 0: three vertices with their colours under its matrix).
namespace primitive {
inline constexpr uint32_t kMatrix = 0;
inline constexpr uint32_t kKind = 64, kWord68 = 68, kWord72 = 72;
inline constexpr uint32_t kVertices = 80;   // three of x, y, z, w
inline constexpr uint32_t kColours = 128;   // three of four u32
inline constexpr uint32_t kSize = 176;
inline constexpr uint32_t kRecordKey = 104;  // PrimitiveBatch::Record's third argument
}  // namespace primitive

// ---------------------------------------------------------------------------
// The marker index's frames and calls.
namespace frames {
inline constexpr uint32_t kChainIndex = 112;  // r31 the dependency index
inline constexpr unsigned kChainSaved = 1;
inline constexpr uint32_t kRacerIndex = 128;  // r31 entry, r30 kind, r29 r, r28 v, r27 counters
inline constexpr unsigned kRacerSaved = 5;
inline constexpr uint32_t kScale = 176;       // the identity at +80 .. +143
inline constexpr uint32_t kScaleIdentity = 80;
inline constexpr unsigned kScaleSaved = 2;     // r31 out, r30 the scale vector
static_assert(kScaleIdentity + 64 <= kScale - 8 - 8 * kScaleSaved);
}  // namespace frames

namespace sites {
// SceneryMarker::ChainIndex.
inline constexpr uint32_t kChainSave = 0x820F2CD4u;    // SaveData::Of(0)
inline constexpr uint32_t kChainItem = 0x820F2CF4u;    // ItemRecords::Item(d)
inline constexpr uint32_t kChainNext = 0x820F2CFCu;    // SceneryMarker::ChainIndex(record d)
// SceneryMarker::RacerIndex.
inline constexpr uint32_t kRacerSave = 0x820F2D8Cu;    // SaveData::Of(0)
inline constexpr uint32_t kRacerItem = 0x820F2DA4u;    // ItemRecords::Item(v)
inline constexpr uint32_t kRacerChain = 0x820F2DD8u;   // SceneryMarker::ChainIndex(P)
// Matrix::Scale.
inline constexpr uint32_t kScaleCopy = 0x820F2FA0u;    // memcpy(out, identity, 64)
static_assert(fn::kChainIndex < kChainSave && kChainSave < kChainItem && kChainItem < kChainNext &&
              kChainNext < fn::kRacerIndex);
static_assert(fn::kRacerIndex < kRacerSave && kRacerSave < kRacerItem && kRacerItem < kRacerChain &&
              kRacerChain < fn::kScale);
static_assert(fn::kScale < kScaleCopy && kScaleCopy < fn::kScaleEnd);
}  // namespace sites

}  // namespace scenery_markers
