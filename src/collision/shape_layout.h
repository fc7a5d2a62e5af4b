// The shape records of the collision layer: the base shape every shape
// begins with and the box that continues it, with the title data the shape
// code reads. All records are big-endian guest memory.
#pragma once

#include <cstdint>

namespace collision {

// Title constants (single-precision floats of the title image).
inline constexpr uint32_t kOneConstant = 0x82000A30;       // U
inline constexpr uint32_t kZeroConstant = 0x82000A34;      // Z
inline constexpr uint32_t kMinusOneConstant = 0x82001BE0;  // the reversed normals' factor
inline constexpr uint32_t kHalfConstant = 0x82001BE4;      // half a span; parameters 16 and 20
inline constexpr uint32_t kSpanConstant = 0x820021E8;      // the far faces' distance factor
inline constexpr uint32_t kFrictionConstant = 0x82002204;  // parameter 28
inline constexpr uint32_t kParameter24Constant = 0x82002968;
inline constexpr uint32_t kDefaultCenter = 0x82953790;     // a new shape's centre (a vector)

// Virtual tables: the word at +0 of every shape.
inline constexpr uint32_t kShapeVtable = 0x82002AA8;
inline constexpr uint32_t kBoxVtable = 0x82002B30;
inline constexpr uint32_t kKindSlot = 4;  // slot 4: the shape's kind

// Shape record.
inline constexpr uint32_t kShapeParameter16 = 16;
inline constexpr uint32_t kShapeParameter20 = 20;
inline constexpr uint32_t kShapeParameter24 = 24;
inline constexpr uint32_t kShapeFriction = 28;
inline constexpr uint32_t kShapeRadius = 32;
inline constexpr uint32_t kShapeCenter = 48;
inline constexpr uint32_t kShapeRow0 = 64;
inline constexpr uint32_t kShapeRow1 = 80;
inline constexpr uint32_t kShapeRow2 = 96;
inline constexpr uint32_t kShapeHalf112 = 112;
inline constexpr uint32_t kShapeHalf114 = 114;

// Box record (496 bytes).
inline constexpr uint32_t kBoxSize = 496;
inline constexpr uint32_t kBoxHalfExtents = 128;
inline constexpr uint32_t kBoxInverseHalfExtents = 144;
inline constexpr uint32_t kBoxCacheWords = 160;
inline constexpr uint32_t kBoxCorners = 176;
inline constexpr uint32_t kBoxFaces = 304;
inline constexpr uint32_t kCornerStride = 16;
inline constexpr uint32_t kFaceStride = 32;
inline constexpr uint32_t kFaceNormal = 16;  // within a face; the distance d is at +0
inline constexpr uint32_t kCornerCount = 8;
inline constexpr uint32_t kFaceCount = 6;
inline constexpr uint32_t kEdgeCount = 12;
inline constexpr uint32_t kCacheWordCount = 4;

inline constexpr uint32_t Corner(uint32_t box, uint32_t i) { return box + kBoxCorners + kCornerStride * i; }
inline constexpr uint32_t Face(uint32_t box, uint32_t i) { return box + kBoxFaces + kFaceStride * i; }
inline constexpr uint32_t FaceNormal(uint32_t box, uint32_t i) { return Face(box, i) + kFaceNormal; }

// Title tables of the box: vertical-edge corners (4 words), edge start and
// end corners (12 words each), edge direction coefficients (12 rows of 16
// bytes: t0, t1, t2), and the one shared edge direction result vector.
inline constexpr uint32_t kVerticalEdgeTable = 0x82002B0C;
inline constexpr uint32_t kEdgeStartTable = 0x82600D54;
inline constexpr uint32_t kEdgeEndTable = 0x82600D84;
inline constexpr uint32_t kEdgeDirectionTable = 0x82600DC0;
inline constexpr uint32_t kEdgeDirectionResult = 0x826C2DE0;

// Stack frames of the translated functions: the natives write the same
// temporaries at these distances below the caller's r1.
inline constexpr uint32_t kShapeConstructFrame = 176;
inline constexpr uint32_t kBoxConstructFrame = 112;
inline constexpr uint32_t kSetCornersFrame = 224;
inline constexpr uint32_t kPlaceFrame = 288;
inline constexpr uint32_t kCloneFrame = 96;
inline constexpr uint32_t kFaceDirectionFrame = 208;

}  // namespace collision
