// The minimap step's own words: the course area model's lists it draws, the
// view record's words, the colours it records its markers in, the marker
// shapes' triangles as the title builds them, the frames of the step and of
// the marker functions, and the return address of every call they make
// (inside each caller's range, increasing with the call's place in it).
// Big-endian guest records; offsets decimal. The marker records themselves
// (batches, statics, racer entry, route) are records/scenery_markers.h.
#pragma once

#include <array>
#include <cstdint>

#include "records/course_scenery.h"
#include "records/scenery_markers.h"

namespace minimap {

// The course area model (the scenery record's +112).
namespace area {
inline constexpr uint32_t kSceneryWord = course_scenery::record::kAreaModel;  // scenery +112
inline constexpr uint32_t kModels = course_scenery::classes::kList1;          // model list 1
inline constexpr uint32_t kPlacements = course_scenery::classes::kPlacements;  // the placement list
inline constexpr uint32_t kPlacementItems = course_scenery::placements::kItems;  // u32 of the list
inline constexpr uint32_t kPlacementBlocks = course_scenery::placements::kBlockCount;  // 20 blocks
inline constexpr uint32_t kGroups = 4;  // placement groups a marker is drawn for
static_assert(kModels == 1064 && kPlacements + kPlacementItems == 3800);
}  // namespace area

// An engine model as the step draws it.
namespace model {
inline constexpr uint32_t kTextureSource = 48;  // u32 set to 0
inline constexpr uint32_t kPartCount = 412;     // s32
}  // namespace model

// The view record (36 bytes).
namespace view {
inline constexpr uint32_t kPassIndex = 20;
inline constexpr uint32_t kKey0 = 24, kKey1 = 28;
}  // namespace view

// The globals the step sets.
namespace globals {
inline constexpr uint32_t kKeyList0 = 0x8296B90Cu;
inline constexpr uint32_t kKeyList1 = 0x8296B900u;
inline constexpr uint32_t kViewMatrix = 0x8265ECA0u;  // the camera pass's +16 copied here
}  // namespace globals

// The race words beyond records/scenery_markers.h.
namespace race {
inline constexpr uint32_t kPlainMode = 1;   // the option flags choose list 1's model count
inline constexpr uint32_t kOnlineMode = 6;  // the players' markers follow the stage and the stage word
inline constexpr uint32_t kSprintStage = 1;
inline constexpr uint32_t kFourModels = 0x20, kThreeModelsA = 0x04, kThreeModelsB = 0x08, kTwoModels = 0x10;
inline constexpr uint32_t kStageSize = 80;
inline constexpr uint32_t kCurrentStage = 0xFFFFFFFFu;
inline constexpr uint32_t kVehicleMatrix = 3312;  // a vehicle's 4 x 4 world matrix
inline constexpr uint32_t kVehicleY = kVehicleMatrix + 52;  // its translation's y
// The reference kind when no racer has the flag 0x04: no section has it.
inline constexpr uint32_t kNoReferenceKind = 0xFFFFFFFFu;
}  // namespace race

// The marker colours the step records (four words R, G, B, A).
namespace colours {
inline constexpr std::array<uint32_t, 4> kPlacement = {168, 124, 255, 255};  // groups 0 to 2
inline constexpr std::array<uint32_t, 4> kLastGroup = {103, 252, 255, 255};  // group 3
inline constexpr std::array<uint32_t, 4> kBlack = {0, 0, 0, 255};            // the shapes' other triangles
inline constexpr std::array<uint32_t, 4> kUnclaimed = {0, 0, 0, 1};          // a batch's first colour
inline constexpr uint32_t kLastGroupIndex = 3;
// The marker colour table, entry m for marker index m.
inline constexpr std::array<std::array<uint32_t, 4>, scenery_markers::statics::kColourCount> kTable = {{
    {255, 241, 0, 255},
    {255, 66, 23, 255},
    {0, 255, 255, 255},
    {255, 80, 255, 255},
    {34, 172, 54, 255},
}};
}  // namespace colours

// The shapes' triangles: each point names the title floats of its x and z,
// 0 to 10 for a_i or c_i (c10 apart), kZero for the title's zero.
namespace shapes {
inline constexpr uint8_t kZero = 0xFF;
struct Point {
    uint8_t x, z;
};
using Triangle = std::array<Point, 3>;
inline constexpr std::array<Triangle, scenery_markers::statics::kShapeATriangles> kA = {{
    {{{7, 6}, {5, 6}, {kZero, 4}}},
    {{{7, 6}, {5, 6}, {3, 2}}},
    {{{3, 2}, {1, 2}, {7, 6}}},
    {{{5, 6}, {kZero, 4}, {kZero, 0}}},
    {{{kZero, 0}, {3, 2}, {5, 6}}},
    {{{kZero, 4}, {7, 6}, {1, 2}}},
    {{{1, 2}, {kZero, 0}, {kZero, 4}}},
}};
inline constexpr std::array<Triangle, scenery_markers::statics::kShapeBTriangles> kB = {{
    {{{9, 8}, {7, kZero}, {9, 9}}},
    {{{9, 9}, {kZero, 7}, {9, 8}}},
    {{{10, kZero}, {8, 8}, {kZero, 10}}},
    {{{kZero, 10}, {8, 9}, {10, kZero}}},
    {{{kZero, 10}, {9, 8}, {kZero, 7}}},
    {{{kZero, 7}, {8, 9}, {kZero, 10}}},
    {{{6, kZero}, {5, 4}, {8, 8}}},
    {{{8, 8}, {10, kZero}, {6, kZero}}},
    {{{5, 4}, {kZero, 6}, {kZero, 10}}},
    {{{kZero, 10}, {8, 8}, {5, 4}}},
    {{{kZero, 6}, {3, 4}, {9, 8}}},
    {{{9, 8}, {kZero, 10}, {kZero, 6}}},
    {{{3, 4}, {2, kZero}, {7, kZero}}},
    {{{7, kZero}, {9, 8}, {3, 4}}},
    {{{2, kZero}, {3, 1}, {9, 9}}},
    {{{9, 9}, {7, kZero}, {2, kZero}}},
    {{{3, 1}, {kZero, 0}, {kZero, 7}}},
    {{{kZero, 7}, {9, 9}, {3, 1}}},
    {{{kZero, 0}, {5, 1}, {8, 9}}},
    {{{8, 9}, {kZero, 7}, {kZero, 0}}},
    {{{5, 1}, {6, kZero}, {10, kZero}}},
    {{{10, kZero}, {8, 9}, {5, 1}}},
}};
}  // namespace shapes

// The functions beyond records/scenery_markers.h.
namespace fn {
inline constexpr uint32_t kBatchInsertEnd = 0x820F4128u;  // the nearest lights' search follows
inline constexpr uint32_t kShapeBEnd = 0x820F51A8u;       // MarkerBatch::MatrixAt follows
inline constexpr uint32_t kStepObjectsEnd = 0x820F6068u;  // Scenery::Draw follows
inline constexpr uint32_t kPrimitiveRecord = 0x8217DAA0u;
inline constexpr uint32_t kFindFlaggedRacer = 0x82170608u;
inline constexpr uint32_t kVehicleOfRacer = 0x82170578u;
inline constexpr uint32_t kStagesCopy = 0x820FFD88u;
inline constexpr uint32_t kAtan2 = 0x825A8770u;
inline constexpr uint32_t kDrawModel = 0x82147D88u;
inline constexpr uint32_t kPlacementShown = 0x82147B18u;
inline constexpr uint32_t kPlacementPoint = 0x82147D18u;
inline constexpr uint32_t kMatrixCopy = 0x820A0AC0u;
inline constexpr uint32_t kMatrixMultiply = 0x8209BD50u;
inline constexpr uint32_t kRotateY = 0x820A67F8u;
inline constexpr uint32_t kMultiplyTranslation = 0x820B0D68u;
}  // namespace fn

// ---------------------------------------------------------------------------
// Frames and locals.
namespace frames {
// SceneryMarker::RecordShapeA / B: r28 .. r31 saved; the primitive batch at
// +80.
inline constexpr uint32_t kShape = 304;
inline constexpr unsigned kShapeSaved = 4;
inline constexpr uint32_t kShapeBatch = 80;
static_assert(kShapeBatch + scenery_markers::primitive::kSize <= kShape - 8 - 8 * kShapeSaved);
// MarkerBatch::MatrixAt and MarkerBatch::Add: r29 .. r31 saved.
inline constexpr uint32_t kBatchCall = 112;
inline constexpr unsigned kBatchCallSaved = 3;
// Scenery::StepObjects: r14 .. r31 saved; the locals below, the five marker
// batches last.
inline constexpr uint32_t kStepW = 80;           // the identity world matrix
inline constexpr uint32_t kStepV = 144;          // the camera pass's +144
inline constexpr uint32_t kStepColour = 208;     // the object colour, four f32
inline constexpr uint32_t kStepPoint = 224;      // a placement point, four f32
inline constexpr uint32_t kStepScale = 240;      // (C_A, ONE, C_A)
inline constexpr uint32_t kStepShapeColour = 256;  // a placement marker's colour, four words
inline constexpr uint32_t kStepAngle = 272;      // the route racer's turn, f32
inline constexpr uint32_t kStepMove = 288;       // the route racer's position, four f32
inline constexpr uint32_t kStepScaled = 304;     // Matrix::Scale's matrix
inline constexpr uint32_t kStepTurned = 368;     // the scale turned about y
inline constexpr uint32_t kStepVehicle = 432;    // the vehicle's matrix, y cleared
inline constexpr uint32_t kStepMarker = 496;     // the marker matrix handed to a batch or a shape
inline constexpr uint32_t kStepStage = 560;      // Stages::Copy's record
inline constexpr uint32_t kStepRecorded = 640;   // MarkerBatch::MatrixAt's out
inline constexpr uint32_t kStepBatches = 704;    // five MarkerBatch records
inline constexpr uint32_t kStepBatchesEnd = kStepBatches + scenery_markers::batch::kCount * scenery_markers::batch::kSize;
inline constexpr unsigned kStepSaved = 18;       // r14 .. r31
inline constexpr uint32_t kStep = 28304;
static_assert(kStepStage + race::kStageSize <= kStepRecorded && kStepRecorded + 64 == kStepBatches);
static_assert(kStepBatchesEnd <= kStep - 8 - 8 * kStepSaved && kStep % 16 == 0);
}  // namespace frames

// ---------------------------------------------------------------------------
// The calls' return addresses.
namespace sites {
// MarkerBatch::MatrixAt, MarkerBatch::Add.
inline constexpr uint32_t kMatrixAtCopy = 0x820F5210u;   // memcpy(out, slot matrix, 64)
inline constexpr uint32_t kAddInsert = 0x820F5268u;      // MarkerBatch::Insert
inline constexpr uint32_t kAddCopy = 0x820F5290u;        // Matrix::Copy(slot matrix, matrix)
// SceneryMarker::RecordShapeA.
inline constexpr uint32_t kShapeAAtexit = 0x820F4A60u;
inline constexpr uint32_t kShapeAInit = 0x820F4AA0u;
inline constexpr uint32_t kShapeACopy = 0x820F4B40u;
inline constexpr uint32_t kShapeARecord = 0x820F4B58u;
// SceneryMarker::RecordShapeB.
inline constexpr uint32_t kShapeBAtexit = 0x820F5040u;
inline constexpr uint32_t kShapeBInit = 0x820F5080u;
inline constexpr uint32_t kShapeBCopy = 0x820F5120u;
inline constexpr uint32_t kShapeBRecord = 0x820F5138u;
// Scenery::StepObjects.
inline constexpr uint32_t kViewCopy = 0x820F57E0u;       // memcpy(V, pass + 144, 64)
inline constexpr uint32_t kPassMatrix = 0x820F5800u;     // Matrix::Copy(0x8265ECA0, pass + 16)
inline constexpr uint32_t kDrawModel = 0x820F58C0u;      // Scenery::DrawModel
inline constexpr uint32_t kPlacementShown = 0x820F5920u;
inline constexpr uint32_t kPlacementPoint = 0x820F5950u;
inline constexpr uint32_t kPlacementScale = 0x820F59A0u;  // Matrix::Scale
inline constexpr uint32_t kPlacementMove = 0x820F59C0u;   // Matrix::MultiplyTranslation
inline constexpr uint32_t kPlacementShape = 0x820F5A10u;  // SceneryMarker::RecordShapeB
inline constexpr uint32_t kColoursAtexit = 0x820F5B40u;
inline constexpr uint32_t kBatchConstruct = 0x820F5B80u;  // the array constructor iterator
inline constexpr uint32_t kFindReference = 0x820F5C00u;   // Race::FindFlaggedRacer
inline constexpr uint32_t kPlayerVehicle = 0x820F5C60u;   // Race::VehicleOfRacer (flag 0x04)
inline constexpr uint32_t kPlayerStage = 0x820F5C90u;     // Stages::Copy
inline constexpr uint32_t kOtherVehicle = 0x820F5CD0u;    // Race::VehicleOfRacer (flag 0x08)
inline constexpr uint32_t kOtherStage = 0x820F5D00u;      // Stages::Copy
inline constexpr uint32_t kRacerIndex = 0x820F5D40u;      // SceneryMarker::RacerIndex
inline constexpr uint32_t kCarScale = 0x820F5DC0u;        // Matrix::Scale
inline constexpr uint32_t kCarTurn = 0x820F5DD8u;         // Matrix::RotateY
inline constexpr uint32_t kCarCopy = 0x820F5DF0u;         // memcpy(Vm, vehicle + 3312, 64)
inline constexpr uint32_t kCarProduct = 0x820F5E18u;      // Matrix::Multiply
inline constexpr uint32_t kRouteScale = 0x820F5E70u;      // Matrix::Scale
inline constexpr uint32_t kRouteAtan2 = 0x820F5E90u;      // atan2
inline constexpr uint32_t kRouteTurn = 0x820F5EB0u;       // Matrix::RotateY
inline constexpr uint32_t kRouteMove = 0x820F5EE0u;       // Matrix::MultiplyTranslation
inline constexpr uint32_t kBatchAdd = 0x820F5F10u;        // MarkerBatch::Add
inline constexpr uint32_t kMatrixAt = 0x820F5F70u;        // MarkerBatch::MatrixAt
inline constexpr uint32_t kRecordShape = 0x820F5F88u;     // SceneryMarker::RecordShapeA
inline constexpr uint32_t kBatchDestroy = 0x820F6030u;    // the array destructor iterator
static_assert(scenery_markers::fn::kBatchMatrixAt < kMatrixAtCopy && kMatrixAtCopy < scenery_markers::fn::kBatchAdd);
static_assert(scenery_markers::fn::kBatchAdd < kAddInsert && kAddInsert < kAddCopy &&
              kAddCopy < scenery_markers::fn::kBatchAdd + 0x70);
static_assert(scenery_markers::fn::kShapeA < kShapeAAtexit && kShapeAAtexit < kShapeAInit &&
              kShapeAInit < kShapeACopy && kShapeACopy < kShapeARecord && kShapeARecord < scenery_markers::fn::kShapeB);
static_assert(scenery_markers::fn::kShapeB < kShapeBAtexit && kShapeBAtexit < kShapeBInit &&
              kShapeBInit < kShapeBCopy && kShapeBCopy < kShapeBRecord && kShapeBRecord < fn::kShapeBEnd);
inline constexpr std::array<uint32_t, 28> kStepInOrder = {
    kViewCopy,       kPassMatrix,    kDrawModel,    kPlacementShown, kPlacementPoint, kPlacementScale, kPlacementMove,
    kPlacementShape, kColoursAtexit, kBatchConstruct, kFindReference, kPlayerVehicle, kPlayerStage,    kOtherVehicle,
    kOtherStage,     kRacerIndex,    kCarScale,     kCarTurn,        kCarCopy,        kCarProduct,     kRouteScale,
    kRouteAtan2,     kRouteTurn,     kRouteMove,    kBatchAdd,       kMatrixAt,       kRecordShape,    kBatchDestroy,
};
constexpr bool Increasing() {
    uint32_t last = scenery_markers::fn::kStepObjects;
    for (uint32_t site : kStepInOrder) {
        if (site <= last) return false;
        last = site;
    }
    return last < fn::kStepObjectsEnd;
}
static_assert(Increasing());
}  // namespace sites

}  // namespace minimap
