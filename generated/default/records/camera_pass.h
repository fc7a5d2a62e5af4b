// The 21 camera passes (592-byte records from guest 0x826BAC00, big-endian)
// and the camera-pass globals (the mode word and the render-target words).
// A pass begins with the library camera it is (records/library_camera.h) and
// adds its look-at vectors, viewport, set-up values, clear values, surfaces,
// pass number and enabled word. The drawing code of the title reads these
// words directly, so translated code, natives and tests share these names.
// Matrices are four rows of four floats, element (row i, column j) at
// matrix + 16i + 4j.
#pragma once

#include <cstdint>

#include "records/library_camera.h"

namespace camera_pass {

// The array.
inline constexpr uint32_t kPasses = 0x826BAC00u;
inline constexpr uint32_t kRecordSize = 592;
inline constexpr uint32_t kCount = 21;
constexpr uint32_t Pass(uint32_t n) { return kPasses + kRecordSize * n; }

inline constexpr uint32_t kMatrixSize = 64;
inline constexpr uint32_t kRowSize = 16;

// The library camera's words (bytes 0..399).
inline constexpr uint32_t kVtableWord = library_camera::kVtableWord;  // u32: library_camera::kVtable after construction
inline constexpr uint32_t kView = library_camera::kView;             // the view matrix
inline constexpr uint32_t kProjection = library_camera::kProjection;  // the projection matrix
inline constexpr uint32_t kBatchMatrix = library_camera::kViewProjection;  // view x projection; the batches multiply by it
inline constexpr uint32_t kViewProjection = library_camera::kViewProjection;
inline constexpr uint32_t kFieldOfView = library_camera::kFieldOfView;
inline constexpr uint32_t kViewportWidthF = library_camera::kViewportWidth;   // f32
inline constexpr uint32_t kViewportHeightF = library_camera::kViewportHeight;  // f32
inline constexpr uint32_t kNear = library_camera::kNear;  // f32; pass 0's is the word at 0x826BAD80
inline constexpr uint32_t kFar = library_camera::kFar;    // f32
inline constexpr uint32_t kAspect = library_camera::kAspect;

// The pass's own words.
inline constexpr uint32_t kEye = 400;     // vec4
inline constexpr uint32_t kEyeX = 400;
inline constexpr uint32_t kEyeY = 404;
inline constexpr uint32_t kEyeZ = 408;
inline constexpr uint32_t kTarget = 416;  // vec4: the point the eye looks at
inline constexpr uint32_t kLookAtX = 416;
inline constexpr uint32_t kLookAtZ = 424;
inline constexpr uint32_t kUp = 432;      // vec4
inline constexpr uint32_t kRoll = 448;    // f32, radians about the view axis
inline constexpr uint32_t kDirection = 464;  // vec4: unit target - eye, w the word at 0x82000A30
inline constexpr uint32_t kSide = 480;       // vec4: unit up x direction, w -0.0
inline constexpr uint32_t kViewportX = 496;  // s32 pixels
inline constexpr uint32_t kViewportY = 500;
inline constexpr uint32_t kViewportWidth = 504;   // s32; also the EDRAM surfaces' width
inline constexpr uint32_t kViewportHeight = 508;  // s32
inline constexpr uint32_t kWord512 = 512;    // f32 0 at set-up
inline constexpr uint32_t kZoom = 516;       // f32
inline constexpr uint32_t kWord520 = 520;    // f32 set-up values read by the title's drawing code
inline constexpr uint32_t kWord524 = 524;
inline constexpr uint32_t kWord528 = 528;
inline constexpr uint32_t kWord532 = 532;
inline constexpr uint32_t kWord536 = 536;
inline constexpr uint32_t kWord540 = 540;
inline constexpr uint32_t kDefaultNear = 544;  // f32, copied to kNear at set-up
inline constexpr uint32_t kDefaultFar = 548;   // f32, copied to kFar at set-up
inline constexpr uint32_t kGlowDistance = 548;  // the light glows are drawn out to this distance
inline constexpr uint32_t kWord552 = 552;   // u32: 1 for passes 1-3
inline constexpr uint32_t kWord556 = 556;   // u32: 0
inline constexpr uint32_t kWord560 = 560;   // u32: 1
inline constexpr uint32_t kClearColour = 564;  // u32 ARGB
inline constexpr uint32_t kWord568 = 568;   // u32: 1
inline constexpr uint32_t kClearDepth = 572;   // u32, converted unsigned to f32 when the clear is recorded
inline constexpr uint32_t kColourSurface = 576;  // u32 guest address, 0 = none
inline constexpr uint32_t kDepthSurface = 580;   // u32 guest address, 0 = none
inline constexpr uint32_t kNumber = 584;   // u32 pass number 0..20: every per-pass decision is taken on it
inline constexpr uint32_t kEnabled = 588;  // u32: 0 disabled, 1 enabled

inline constexpr uint32_t kOpaqueBlack = 0xFF000000u;
inline constexpr uint32_t kClearlessPass = 19;  // clear colour 0
inline constexpr uint32_t kLowerHalfPass = 2;   // y 288
inline constexpr int32_t kLowerHalfY = 288;

// Pass 0's near plane, the word CameraPasses::SetNear writes.
inline constexpr uint32_t kPass0Near = kPasses + kNear;
static_assert(kPass0Near == 0x826BAD80u);

static_assert(kView + kMatrixSize == kProjection);
static_assert(kProjection + kMatrixSize == kBatchMatrix);
static_assert(library_camera::kSize == kEye);
static_assert(kEnabled + 4 <= kRecordSize);
static_assert(kRecordSize % 16 == 0);

// Element (row, column) of the matrix at `matrix` (one of the offsets above).
inline constexpr uint32_t Element(uint32_t matrix, uint32_t row, uint32_t column) {
    return matrix + kRowSize * row + 4 * column;
}

}  // namespace camera_pass

// The camera-pass globals: the mode word and the words that hold the 13
// render-target textures (0 while none exists), in the order they lie.
namespace camera_passes {
inline constexpr uint32_t kMode = 0x826BABC0u;  // 0: target 1 two-dimensional; 1: a cube whose faces passes 4-9 render
inline constexpr uint32_t kTarget12 = 0x826BABC4u;  // not cleared by CameraPasses::Init
inline constexpr uint32_t kTarget3 = 0x826BABC8u;
inline constexpr uint32_t kTarget1Cube = 0x826BABCCu;  // target 1 while the mode word is 1
inline constexpr uint32_t kTarget9 = 0x826BABD0u;
inline constexpr uint32_t kTarget4 = 0x826BABD4u;
inline constexpr uint32_t kTarget10 = 0x826BABD8u;
inline constexpr uint32_t kTarget2 = 0x826BABDCu;
inline constexpr uint32_t kTarget11 = 0x826BABE0u;
inline constexpr uint32_t kInitWord = 0x826BABE4u;  // zeroed by Init, handed to every CameraPass::Init as r5
inline constexpr uint32_t kTarget0 = 0x826BABE8u;
inline constexpr uint32_t kTarget1Flat = 0x826BABECu;  // target 1 while the mode word is 0
inline constexpr uint32_t kTarget8 = 0x826BABF0u;
inline constexpr uint32_t kTarget7 = 0x826BABF4u;
inline constexpr uint32_t kTarget6 = 0x826BABF8u;
inline constexpr uint32_t kTarget5 = 0x826BABFCu;
inline constexpr uint32_t kGlobalsEnd = 0x826BAC00u;  // 16 words from kMode
inline constexpr uint32_t kRenderTargetCount = 13;
inline constexpr uint32_t kModeSetting = 1;  // the one setting CameraPasses::Mode and SetMode know

// The word of render target i (target 1: by the mode word).
inline constexpr uint32_t kTargetWords[kRenderTargetCount] = {
    kTarget0, kTarget1Flat, kTarget2, kTarget3, kTarget4,  kTarget5, kTarget6,
    kTarget7, kTarget8,     kTarget9, kTarget10, kTarget11, kTarget12};

static_assert(kGlobalsEnd == camera_pass::kPasses);
}  // namespace camera_passes

// The set-up's functions, their frames and the return addresses of their
// calls. CameraPasses::Init has no frame: it branches into InitPasses.
namespace camera_passes::fn {
inline constexpr uint32_t kMode = 0x8209F718u;        // CameraPasses::Mode
inline constexpr uint32_t kSetMode = 0x8209F738u;     // CameraPasses::SetMode
inline constexpr uint32_t kInitPasses = 0x8209F960u;  // CameraPasses::InitPasses
inline constexpr uint32_t kInit = 0x8209F9B8u;        // CameraPasses::Init
inline constexpr uint32_t kInitPass = 0x820A3DB0u;    // CameraPass::Init
inline constexpr uint32_t kInitPass0 = 0x820A3E04u;   // CameraPass::Init's case for pass 0
}  // namespace camera_passes::fn

namespace camera_passes::set_up {
// Camera::~Camera (the deleting destructor as the passes hold it): 96 bytes, r31.
inline constexpr uint32_t kDestroyFrame = 96;
inline constexpr unsigned kDestroySaved = 1;
inline constexpr uint32_t kAfterDelete = 0x8209FBB0u;  // operator delete
// InitPasses: 128 bytes, r29 to r31; LR after its prologue, then its calls.
inline constexpr uint32_t kInitPassesFrame = 128;
inline constexpr unsigned kInitPassesSaved = 3;
inline constexpr uint32_t kInitPassesBody = 0x8209F968u;
inline constexpr uint32_t kAfterInitPass = 0x8209F990u;  // CameraPass::Init
inline constexpr uint32_t kAfterSetMode = 0x8209F9B0u;   // SetMode, and the slot it branches to
// CameraPass::Init: 144 bytes, r26 to r31, the integer-to-float slot at +80.
inline constexpr uint32_t kInitPassFrame = 144;
inline constexpr unsigned kInitPassSaved = 6;
inline constexpr uint32_t kConversionSlot = 80;
inline constexpr uint32_t kInitPassBody = 0x820A3DB8u;
inline constexpr uint32_t kAfterConstruct = 0x820A3DD4u;     // Camera::Camera
inline constexpr uint32_t kAfterFirstLookup = 0x820A3E24u;   // pass 0's width: the application's slot 7
inline constexpr uint32_t kAfterSecondLookup = 0x820A3E50u;  // pass 0's height; each slot 3 returns 16 later
inline constexpr uint32_t kAfterPass4Mode = 0x820A3F6Cu;     // pass 4's CameraPasses::Mode
inline constexpr uint32_t kAfterUpdate = 0x820A4348u;        // CameraPass::Update
inline constexpr uint32_t kAfterSetUpSurfaces = 0x820A4350u;  // CameraPass::SetUpSurfaces
inline constexpr uint32_t kPass4 = 4;  // the pass whose far plane follows the mode and whose slot 1 SetMode calls
}  // namespace camera_passes::set_up

// The title's words the set-up copies into the passes, unconverted. Those
// the library camera's constructor also reads keep its names.
namespace camera_passes::words {
inline constexpr uint32_t kOne = library_camera::words::kOne;    // +520, +524 but pass 0's, the near plane but passes 4-9's
inline constexpr uint32_t kZero = library_camera::words::kZero;  // +528
inline constexpr uint32_t kFieldOfViewInMode1 = 0x82001E88u;  // SetMode(1, 1)'s pass 4 field of view
inline constexpr uint32_t kCommonFar = 0x82001E8Cu;  // most passes' far plane; SetMode(1, 0)'s field of view
inline constexpr uint32_t kPass19Far = 0x82001FACu;
inline constexpr uint32_t kPass7Far = 0x82001FB0u;
inline constexpr uint32_t kOtherFieldOfView = 0x82001FB4u;  // passes 4-20
inline constexpr uint32_t kPass4FarInMode0 = 0x82001FB8u;
inline constexpr uint32_t kCubeNear = library_camera::words::kDefaultNear;  // passes 4-9
inline constexpr uint32_t kPass3Far = 0x82001FC0u;
inline constexpr uint32_t kScreenFieldOfView = library_camera::words::kDefaultFieldOfView;  // passes 1-3
inline constexpr uint32_t kHalfViewFar = library_camera::words::kDefaultFar;  // passes 1 and 2
inline constexpr uint32_t kPass0Far = 0x82001FCCu;
inline constexpr uint32_t kPass0Word524 = 0x82001FD0u;
inline constexpr uint32_t kWord536 = 0x82001FD4u;  // +536 and +540
inline constexpr uint32_t kWord532 = 0x82001FD8u;
inline constexpr uint32_t kZoom = 0x82001FDCu;  // +516
static_assert(kCubeNear == 0x82001FBCu && kScreenFieldOfView == 0x82001FC4u && kHalfViewFar == 0x82001FC8u);
}  // namespace camera_passes::words

// CameraPass::Update (sub_820A3978): its guest frame, the return addresses of
// its calls and the interpolation's report sites. The look-at matrix is
// assembled in the frame and copied from there into the view matrix.
namespace camera_pass_update {
inline constexpr uint32_t kFrameSize = 272;
inline constexpr uint32_t kLookAt = 128;      // frame bytes 128..191: four rows of four f32
inline constexpr uint32_t kSavedR31 = kFrameSize - 16;  // std r31,-16(r1) before the stwu
inline constexpr uint32_t kSavedLr = kFrameSize - 8;
inline constexpr uint32_t kRotationScratchBelow = 80;  // Matrix::RotateZ's rotation at the frame - 80
// CameraPass::RecordViewport (not built here) and the keys it is handed.
inline constexpr uint32_t kRecordViewport = 0x820A0978u;
inline constexpr uint32_t kBackBufferKey = 150;  // passes 0 and 1
inline constexpr uint32_t kLowerHalfKey = 371;   // pass 2
inline constexpr uint32_t kLastRecordedPass = 2;
// Return addresses: the viewport recording (also the adapter's LR), the
// virtual call of slot 0, the copy (the draw state's copy site), the roll
// and the product (the draw state's product site).
inline constexpr uint32_t kAfterRecordViewport = 0x820A39C0u;
inline constexpr uint32_t kAfterSetViewportSize = 0x820A39DCu;
inline constexpr uint32_t kCopySite = 0x820A3D18u;
inline constexpr uint32_t kAfterRotateZ = 0x820A3D28u;
inline constexpr uint32_t kMultiplySite = 0x820A3D90u;
// Passes whose update ends with the projection: 10 to 18 and 20.
constexpr bool ProjectionOnly(uint32_t n) { return (n >= 10 && n <= 18) || n == 20; }
static_assert(kLookAt % 16 == 0 && kLookAt + camera_pass::kMatrixSize <= kSavedR31);
}  // namespace camera_pass_update
