// The engine library's scene camera and its geometry helpers: the records
// they write (the view frustum, the box, the point list), the fields of the
// library camera they read, the title's words they take, the call sites the
// draw state is told about, and the guest functions. Matrices are 4 x 4 f32
// in rows of 16 bytes applied to row vectors (p x M); vectors are (x, y, z,
// w) f32 in 16 bytes; every word big-endian.
#pragma once

#include <cstdint>

#include "records/library_camera.h"

namespace scene_camera {

inline constexpr uint32_t kMatrixSize = 64;
inline constexpr uint32_t kRowSize = 16;
inline constexpr uint32_t kVectorSize = 16;

// SceneCameraFrustum (256 bytes): six planes (a, b, c, d), each divided by
// the length of (a, b, c); their sign masks; eight corners (x, y, z, one).
namespace frustum {
inline constexpr uint32_t kSize = 256;
inline constexpr uint32_t kPlanes = 0;  // P0..P5, 16 bytes each
inline constexpr uint32_t kPlaneCount = 6;
inline constexpr uint32_t kMasks = 96;  // u32 per plane: bit 0 a < 0, bit 1 b < 0, bit 2 c < 0
inline constexpr uint32_t kUnwritten = 120;  // 8 bytes never written
inline constexpr uint32_t kUnwrittenSize = 8;
inline constexpr uint32_t kCorners = 128;  // corners 0..7, 16 bytes each
inline constexpr uint32_t kCornerCount = 8;
inline constexpr uint32_t kMaskA = 1, kMaskB = 2, kMaskC = 4;
static_assert(kMasks + 4 * kPlaneCount + kUnwrittenSize == kCorners);
static_assert(kCorners + kVectorSize * kCornerCount == kSize);
// The planes by the columns c0..c3 of the matrix they come from.
inline constexpr uint32_t kRight = 0;   // P0 = c3 - c0
inline constexpr uint32_t kLeft = 1;    // P1 = c3 + c0
inline constexpr uint32_t kTop = 2;     // P2 = c3 - c1
inline constexpr uint32_t kBottom = 3;  // P3 = c3 + c1
inline constexpr uint32_t kFar = 4;     // P4 = c3 - c2
inline constexpr uint32_t kZMinusW = 5; // P5 = c3 + c2: with depth 0..1, at near * far / (2 far - near)
inline constexpr uint32_t PlaneAt(uint32_t plane) { return kPlanes + kVectorSize * plane; }
inline constexpr uint32_t MaskAt(uint32_t plane) { return kMasks + 4 * plane; }
inline constexpr uint32_t CornerAt(uint32_t corner) { return kCorners + kVectorSize * corner; }
// Corner i meets, in call order: bit 0 ? P4 : P5, bit 1 ? P3 : P2, bit 2 ? P0 : P1.
inline constexpr uint32_t CornerDepthPlane(uint32_t corner) { return (corner & 1) ? kFar : kZMinusW; }
inline constexpr uint32_t CornerVerticalPlane(uint32_t corner) { return (corner & 2) ? kBottom : kTop; }
inline constexpr uint32_t CornerSidePlane(uint32_t corner) { return (corner & 4) ? kRight : kLeft; }
}  // namespace frustum

// Bounds (32 bytes): min (x, y, z, w), max (x, y, z, w); only x, y, z grow,
// both w are one from the start.
namespace bounds {
inline constexpr uint32_t kSize = 32;
inline constexpr uint32_t kMin = 0;
inline constexpr uint32_t kMax = 16;
}  // namespace bounds

// PointList: the title's standard vector of 16-byte vectors. All four words
// 0 while empty; the element count is (last - first) / 16, 0 when first is 0.
namespace point_list {
inline constexpr uint32_t kSize = 16;
inline constexpr uint32_t kAllocator = 0;  // never read
inline constexpr uint32_t kFirst = 4;
inline constexpr uint32_t kLast = 8;
inline constexpr uint32_t kEnd = 12;
inline constexpr uint32_t kElementSize = 16;
}  // namespace point_list

// The library camera's fields the scene camera reads (library_camera.h).
namespace camera {
inline constexpr uint32_t kView = library_camera::kView;                  // world to view, 64 bytes
inline constexpr uint32_t kFieldOfView = library_camera::kFieldOfView;    // f32 radians
inline constexpr uint32_t kViewportWidth = library_camera::kViewportWidth;
inline constexpr uint32_t kViewportHeight = library_camera::kViewportHeight;
// The two clip distances, either of which may be the smaller; on equal or
// unordered values the one at +388 counts as the larger.
inline constexpr uint32_t kClipA = library_camera::kNear;  // +384
inline constexpr uint32_t kClipB = library_camera::kFar;   // +388
static_assert(kView == 16 && kFieldOfView == 368 && kViewportWidth == 376 && kViewportHeight == 380);
static_assert(kClipA == 384 && kClipB == 388);
}  // namespace camera

// The title's words, read at every use (their values are title data).
namespace words {
inline constexpr uint32_t kOne = 0x82000A30u;   // `one`: copied as a word where a builder sets 1
inline constexpr uint32_t kZero = 0x82000A34u;  // `zero`: likewise for 0
inline constexpr uint32_t kAxisFactor = 0x82001BE0u;      // k: the light fitting's view direction and axis exchange
inline constexpr uint32_t kHalf = 0x82001BE4u;            // h: the field of view's factor; the apex's centre; S[2][2]
inline constexpr uint32_t kPermutationQ1 = 0x82001BE8u;   // q1: R[3][1]
inline constexpr uint32_t kPermutationQ2 = 0x820027A8u;   // q2: R[3][2]
inline constexpr uint32_t kWidthFactor = 0x82001EE8u;     // w2: the light perspective's scale; S[1][1]
inline constexpr uint32_t kOrthoNumerator = 0x820021E8u;  // c: the orthographic scale's numerator
inline constexpr uint32_t kBoxMaxStart = 0x8206CE40u;     // a started box's max x, y, z
inline constexpr uint32_t kBoxMinStart = 0x8206CE44u;     // a started box's min x, y, z
inline constexpr uint32_t kLineEpsilon = 0x8206CE48u;     // Plane::IntersectLine's least |den|
inline constexpr uint32_t kDepthOffset = 0x8206CE4Cu;     // q3: S[3][2]
inline constexpr uint32_t kPostProjection = 0x8265EED0u;  // ScenePostProjection, 64 bytes, never written
static_assert(kHalf == library_camera::words::kHalf);
}  // namespace words

// The guest functions.
namespace fn {
// Scene camera matrices.
inline constexpr uint32_t kLookAt = 0x82597378u;                // SceneCamera::LookAt(out, eye, target, up)
inline constexpr uint32_t kPerspective = 0x825972A8u;           // SceneCamera::Perspective(out; f1..f4)
inline constexpr uint32_t kSetPerspectiveLookAt = 0x82597610u;  // a draw step
inline constexpr uint32_t kSetOrthoLookAt = 0x82597518u;        // a draw step
// Scene camera light fitting.
inline constexpr uint32_t kPrepare = 0x82598768u;  // SceneCamera::Prepare, a draw step
// Scene geometry helpers.
inline constexpr uint32_t kFrustumFromMatrix = 0x82597878u;  // Frustum::FromMatrix(out, matrix)
inline constexpr uint32_t kIntersectThree = 0x825976C8u;     // Plane::IntersectThree(out, p1, p2, p3) -> r3
inline constexpr uint32_t kIntersectLine = 0x82597E58u;      // Plane::IntersectLine(out, plane, P, Q) -> r3
inline constexpr uint32_t kBoundsGrow = 0x82597150u;         // Bounds::Grow(box, point)
inline constexpr uint32_t kBoundsOfPoints = 0x82597210u;     // Bounds::OfPoints(box, list)
// Matrix::PlanarShadow(out, light, point on the plane, plane normal). The
// scene drawing calls the same address Matrix::FromDirection, with other
// arguments.
inline constexpr uint32_t kPlanarShadow = 0x82597FE0u;
// What they call.
inline constexpr uint32_t kMultiply = 0x8209BD50u;  // Matrix::Multiply(out, a, b), through its override
inline constexpr uint32_t kInverse = 0x820A9988u;   // Matrix::Inverse(out, in), through its override
inline constexpr uint32_t kTan = 0x825A8A50u;       // the runtime's tan, through its override
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kOperatorDelete = 0x825A70E8u;
}  // namespace fn

// The guest frames of the public matrix operations and their call sites
// (return addresses): the draw state sees the two multiplies by these.
namespace sites {
inline constexpr uint32_t kPerspectiveFrame = 112;  // Perspective: tan's call
inline constexpr uint32_t kPerspectiveTan = 0x825972D8u;
inline constexpr uint32_t kLookAtToView = 0x82597648u;  // SetPerspectiveLookAt's calls
inline constexpr uint32_t kPerspectiveToProjection = 0x82597664u;
inline constexpr uint32_t kPerspectiveViewTimesProjection = 0x82597678u;
inline constexpr uint32_t kPerspectiveTimesPost = 0x82597690u;
inline constexpr uint32_t kOrthoLookAtToView = 0x82597548u;  // SetOrthoLookAt's calls
inline constexpr uint32_t kOrthoViewTimesProjection = 0x825975D8u;
inline constexpr uint32_t kOrthoTimesPost = 0x825975F0u;
// Both public operations: view at r1 + 80, projection at r1 + 144, below
// the 48 bytes of the saved link register, r31 and f28 to f31.
inline constexpr uint32_t kPublicFrame = 256;
inline constexpr uint32_t kPublicView = 80;
inline constexpr uint32_t kPublicProjection = 144;
inline constexpr uint32_t kPublicSaved = 48;
static_assert(kPublicProjection + kMatrixSize + kPublicSaved <= kPublicFrame);
inline constexpr uint32_t kFromMatrixFrame = 128;  // Frustum::FromMatrix: IntersectThree's call in its loop
inline constexpr uint32_t kFromMatrixCorner = 0x82597DF4u;
inline constexpr uint32_t kOfPointsFrame = 112;  // Bounds::OfPoints: Grow's call in its loop
inline constexpr uint32_t kOfPointsGrow = 0x82597284u;
}  // namespace sites

}  // namespace scene_camera
