// SceneCamera::Prepare's words: the light view fitted to what a camera sees.
// The camera record's fields it reads, the title words it takes its factors
// from, its frame (every working matrix, point and list lives there), the
// return words of its calls and the point list's storage.
#pragma once

#include <cstdint>

#include "records/scene_camera.h"

namespace scene_camera_light {

inline constexpr uint32_t kPrepare = scene_camera::fn::kPrepare;

// The engine camera's fields read (the view matrix and the lens).
inline constexpr uint32_t kCameraView = scene_camera::camera::kView;
inline constexpr uint32_t kCameraFieldOfView = scene_camera::camera::kFieldOfView;
inline constexpr uint32_t kCameraWidth = scene_camera::camera::kViewportWidth;
inline constexpr uint32_t kCameraHeight = scene_camera::camera::kViewportHeight;
inline constexpr uint32_t kCameraClipA = scene_camera::camera::kClipA;
inline constexpr uint32_t kCameraClipB = scene_camera::camera::kClipB;  // the larger when equal or unordered

// Title words (every one read at each use).
inline constexpr uint32_t kOne = scene_camera::words::kOne;
inline constexpr uint32_t kZero = scene_camera::words::kZero;
inline constexpr uint32_t kAxisFactor = scene_camera::words::kAxisFactor;      // k
inline constexpr uint32_t kHalf = scene_camera::words::kHalf;                  // h
inline constexpr uint32_t kAxisOffsetY = scene_camera::words::kPermutationQ1;  // q1
inline constexpr uint32_t kAxisOffsetZ = scene_camera::words::kPermutationQ2;  // q2
inline constexpr uint32_t kWidthFactor = scene_camera::words::kWidthFactor;    // w2
inline constexpr uint32_t kDepthOffset = scene_camera::words::kDepthOffset;    // q3
inline constexpr uint32_t kPostProjection = scene_camera::words::kPostProjection;

inline constexpr uint32_t kOperatorNew = scene_camera::fn::kOperatorNew;
inline constexpr uint32_t kOperatorDelete = scene_camera::fn::kOperatorDelete;

// The point list's storage: eight 16-byte points at the first append, twice
// the capacity whenever an append finds it full (the call appends eight, so
// one 128-byte block is taken and given back per call).
inline constexpr uint32_t kPointSize = scene_camera::point_list::kElementSize;
inline constexpr uint32_t kFirstCapacity = 8;
inline constexpr uint32_t kPointCount = 8;
inline constexpr uint32_t kFirstBlock = kFirstCapacity * kPointSize;

// The point list (the title's standard vector).
inline constexpr uint32_t kListFirst = scene_camera::point_list::kFirst;
inline constexpr uint32_t kListLast = scene_camera::point_list::kLast;
inline constexpr uint32_t kListEnd = scene_camera::point_list::kEnd;

// The frame: r1 lowered by kFrame, the working data at these offsets from
// the lowered r1 (all 16-byte aligned), r25 to r31 and f18 to f31 saved
// below the caller's r1.
inline constexpr uint32_t kFrame = 1664;
inline constexpr unsigned kSavedGprs = 7;
inline constexpr unsigned kSavedFprs = 14;
namespace frame {
inline constexpr uint32_t kProjection = 128;   // the camera's perspective P
inline constexpr uint32_t kFrustum = 192;      // 256 bytes
inline constexpr uint32_t kNearCorners = 448;  // N0..N3
inline constexpr uint32_t kFarCorners = 512;   // F0..F3
inline constexpr uint32_t kViewInverse = 576;
inline constexpr uint32_t kViewRotation = 640;  // V with row 3 (0, 0, 0, 1)
inline constexpr uint32_t kEye = 704;
inline constexpr uint32_t kUp = 720;
inline constexpr uint32_t kPlaneA = 736;  // the floor
inline constexpr uint32_t kPlaneB = 752;  // the ceiling
inline constexpr uint32_t kHit = 768;     // an intersection's point
inline constexpr uint32_t kWorldNear = 784;
inline constexpr uint32_t kWorldFar = 800;
inline constexpr uint32_t kLight = 816;      // L, world space
inline constexpr uint32_t kLightView = 832;  // Lv, view space
inline constexpr uint32_t kAxisA = 848;
inline constexpr uint32_t kAxisC = 864;
inline constexpr uint32_t kViewDirection = 880;
inline constexpr uint32_t kCross = 896;
inline constexpr uint32_t kApex = 912;    // A0
inline constexpr uint32_t kApexA1 = 928;  // A1
inline constexpr uint32_t kApexB1 = 944;  // B1
inline constexpr uint32_t kDifference = 960;
inline constexpr uint32_t kLane = 976;  // a vector's lanes handed to the scalar unit
inline constexpr uint32_t kList = 992;
inline constexpr uint32_t kBox = 1008;  // 32 bytes
inline constexpr uint32_t kLightRotation = 1040;
inline constexpr uint32_t kTranslation = 1104;
inline constexpr uint32_t kLightPerspective = 1168;  // W
inline constexpr uint32_t kAxes = 1232;              // R
inline constexpr uint32_t kRange = 1296;             // S
inline constexpr uint32_t kMatrix = 1360;            // M
inline constexpr uint32_t kMatrixInverse = 1424;     // Mi
inline constexpr uint32_t kEnd = 1488;
}  // namespace frame
static_assert(frame::kEnd + 8 + 8 * (kSavedGprs + kSavedFprs) <= kFrame && kFrame % 16 == 0);

// The return words of the calls, in the body's order.
namespace site {
inline constexpr uint32_t kAfterPerspective = 0x825987F0u;
inline constexpr uint32_t kAfterFrustum = 0x825987FCu;
inline constexpr uint32_t kAfterViewInverse = 0x82598808u;
inline constexpr uint32_t kAfterProbeA = 0x825988D0u;
inline constexpr uint32_t kAfterProbeB = 0x82598958u;
inline constexpr uint32_t kAfterPullInA = 0x825989C4u;
inline constexpr uint32_t kAfterPullInB = 0x82598A30u;
inline constexpr uint32_t kAfterNew = 0x82598A7Cu;
inline constexpr uint32_t kAfterDeleteGrown = 0x82598AC0u;
inline constexpr uint32_t kAfterBox = 0x82598C2Cu;
inline constexpr uint32_t kAfterLightTranslation = 0x82598DA8u;
inline constexpr uint32_t kAfterMarginInverse = 0x82598DB4u;
inline constexpr uint32_t kAfterMarginB = 0x82598E40u;
inline constexpr uint32_t kAfterMarginA = 0x82598EC8u;
inline constexpr uint32_t kAfterLightPerspective = 0x82598FA0u;
inline constexpr uint32_t kAfterRange = 0x82599050u;
inline constexpr uint32_t kAfterAxes = 0x8259905Cu;
inline constexpr uint32_t kAfterView = 0x82599068u;
inline constexpr uint32_t kAfterPostProjection = 0x82599074u;
inline constexpr uint32_t kAfterDelete = 0x82599084u;
}  // namespace site

}  // namespace scene_camera_light
