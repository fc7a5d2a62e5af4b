// The engine library's camera (400 bytes, 16-byte aligned, big-endian): its
// position and angles, field of view, viewport size, near and far planes,
// and the matrices derived from them. Every camera pass begins with one.
// Matrices are 4 x 4 f32 in rows of 16 bytes (row vectors: p x M).
#pragma once

#include <cstdint>

namespace library_camera {

inline constexpr uint32_t kSize = 400;

inline constexpr uint32_t kVtableWord = 0;   // u32: kVtable after construction
inline constexpr uint32_t kView = 16;        // a copy of the camera matrix
inline constexpr uint32_t kProjection = 80;
inline constexpr uint32_t kViewProjection = 144;  // view x projection
inline constexpr uint32_t kCameraMatrix = 208;    // the rotations, with the position moved to the origin
inline constexpr uint32_t kPosition = 272;   // vec4
inline constexpr uint32_t kAngles = 288;     // vec4: x, y, z radians; w unused
inline constexpr uint32_t kAngleX = 288;
inline constexpr uint32_t kAngleY = 292;
inline constexpr uint32_t kAngleZ = 296;
inline constexpr uint32_t kSpareVectors = 304;  // four vec4 whose w words the constructor sets
inline constexpr uint32_t kFieldOfView = 368;   // f32 radians, reduced
inline constexpr uint32_t kFocalScale = 372;    // f32
inline constexpr uint32_t kViewportWidth = 376;   // f32
inline constexpr uint32_t kViewportHeight = 380;  // f32
inline constexpr uint32_t kNear = 384;  // f32
inline constexpr uint32_t kFar = 388;   // f32
inline constexpr uint32_t kAspect = 392;  // f32 width / height

// The vec4 slots whose w the constructor sets: +16 to +367, 22 of them.
inline constexpr uint32_t kFirstVectorW = 28;
inline constexpr uint32_t kLastVectorW = 364;
inline constexpr uint32_t kVectorSlots = 22;
static_assert(kFirstVectorW + 16 * (kVectorSlots - 1) == kLastVectorW);

// The virtual table and the slots the camera passes call through.
inline constexpr uint32_t kVtable = 0x82001EC0u;
// Byte offsets into the table (slot 0 and slot 1).
inline constexpr uint32_t kSetViewportSizeSlotOffset = 0;  // Camera::SetViewportSize
inline constexpr uint32_t kSetFieldOfViewSlotOffset = 4;   // Camera::SetFieldOfView

// The operations.
namespace fn {
inline constexpr uint32_t kConstruct = 0x82593908u;       // Camera::Camera
inline constexpr uint32_t kUpdate = 0x82593568u;          // Camera::Update
inline constexpr uint32_t kSetFieldOfView = 0x82593278u;  // Camera::SetFieldOfView
inline constexpr uint32_t kBuildProjection = 0x825932E8u;  // Camera::BuildProjection
inline constexpr uint32_t kSetViewportSize = 0x82593500u;  // Camera::SetViewportSize
inline constexpr uint32_t kDestroy = 0x8209FB80u;          // Camera::~Camera (deleting, as the passes hold it)
}  // namespace fn

// The title's words the camera reads (their values are the title's data).
namespace words {
inline constexpr uint32_t kOne = 0x82000A30u;   // u: every vector slot's w
inline constexpr uint32_t kZero = 0x82000A34u;  // z
inline constexpr uint32_t kOddSeries = 0x820009C0u;   // three vec4 of the sine series (powers 1 to 23)
inline constexpr uint32_t kEvenSeries = 0x820009F0u;  // three vec4 of the cosine series (powers 0 to 22)
inline constexpr uint32_t kHalf = 0x82001BE4u;       // the field of view's half-angle factor
inline constexpr uint32_t kReductionScale = 0x82001FA4u;  // the angle reduction's scale
inline constexpr uint32_t kReductionStep = 0x82001FA8u;   // the angle reduction's period
inline constexpr uint32_t kFieldOfViewScale = 0x82002948u;  // SetFieldOfView's factor
inline constexpr uint32_t kDefaultY = 0x8200277Cu;      // the default position's y
inline constexpr uint32_t kDefaultZ = 0x82008E48u;      // the default position's z
inline constexpr uint32_t kDefaultNear = 0x82001FBCu;
inline constexpr uint32_t kDefaultFar = 0x82001FC8u;
inline constexpr uint32_t kDefaultWidth = 0x82009EB8u;
inline constexpr uint32_t kDefaultHeight = 0x8200B5CCu;
inline constexpr uint32_t kDefaultAspect = 0x8204D2FCu;
inline constexpr uint32_t kDefaultFieldOfView = 0x82001FC4u;
}  // namespace words

// pi rounded to single and the constant the projection's P[2][3] takes.
inline constexpr uint32_t kPiBits = 0x40490FDBu;
inline constexpr uint32_t kLiteralOne = 0x3F800000u;

// The guest frames of the operations that use stack scratch, and the return
// addresses that the adapter table lists for the adapters' LR.
inline constexpr uint32_t kUpdateFrame = 320;
inline constexpr uint32_t kUpdateReturn = 0x825935ECu;
inline constexpr uint32_t kConstructFrame = 128;
inline constexpr uint32_t kConstructReturn = 0x82593AA4u;
// Camera::Update's frame words (from its r1 = F).
inline constexpr uint32_t kUpdateAngleWord = 80;   // the negated angle handed to the rotations
inline constexpr uint32_t kUpdateTranslation = 96;  // d0..d3
inline constexpr uint32_t kUpdateRotation = 112;    // R, four rows
inline constexpr uint32_t kRotationScratchBelow = 80;  // the rotations' scratch at F - 80
// The interpolation's report sites of Camera::Update.
inline constexpr uint32_t kCopyCameraSite = 0x825936C4u;
inline constexpr uint32_t kCopyViewSite = 0x825936D4u;
inline constexpr uint32_t kMultiplySite = 0x82593798u;

}  // namespace library_camera
