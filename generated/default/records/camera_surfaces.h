// The camera passes' surfaces and render targets: the device calls they make,
// the render-target table, the surfaces each pass owns, the guest frames of
// CameraPasses::MakeRenderTarget and CameraPass::SetUpSurfaces with the words
// they keep there, and the return addresses of every call the two make. The
// translated functions (qel_recomp.682.cpp, qel_recomp.683.cpp) and the
// natives (src/cameras/surfaces*.cpp) both take them from here.
#pragma once

#include <cstdint>

#include "records/billboard_shaders.h"
#include "records/camera_pass.h"
#include "records/render_targets.h"

namespace camera_surfaces {

// The operations.
namespace fn {
inline constexpr uint32_t kRenderTarget = 0x8209F7A8u;         // CameraPasses::RenderTarget
inline constexpr uint32_t kRenderTargetIndex0 = 0x8209F7DCu;   // its index-0 chunk
inline constexpr uint32_t kReleaseAll = 0x8209FBC8u;           // CameraPasses::ReleaseAll
inline constexpr uint32_t kMakeRenderTarget = 0x8209FBF0u;     // CameraPasses::MakeRenderTarget
inline constexpr uint32_t kMakeRenderTarget0 = 0x8209FC7Cu;    // its index-0 chunk with the unlock
inline constexpr uint32_t kReleaseSurfaces = 0x820A0C40u;      // CameraPass::ReleaseSurfaces
inline constexpr uint32_t kRelease = 0x820A2F38u;              // CameraPass::Release
inline constexpr uint32_t kSetUpSurfaces = 0x820A2F40u;        // CameraPass::SetUpSurfaces
inline constexpr uint32_t kSetUpBackBuffer = 0x820A2F94u;      // its chunk for passes 0-2
inline constexpr uint32_t kMode = 0x8209F718u;                 // CameraPasses::Mode
}  // namespace fn

// The graphics layer's calls (those the render targets' records name are
// theirs).
namespace device {
inline constexpr uint32_t kRelease = render_targets::kRelease;              // Resource::Release(r3 object)
inline constexpr uint32_t kCreateTexture = render_targets::kCreateTexture;  // r3 w, r4 h, r5, r6, r7, r8 format, r9, r10 type
inline constexpr uint32_t kCreateSurface = render_targets::kCreateSurface;  // r3 w, r4 h, r5 format, r6 multisample, r7 parameters
inline constexpr uint32_t kGetRenderTarget = 0x822A3998u;    // r3 device, r4 index
inline constexpr uint32_t kGetDepthStencil = 0x822A39E0u;    // r3 device
inline constexpr uint32_t kGetSurfaceLevel = 0x822A5B80u;    // r3 texture, r4 level
inline constexpr uint32_t kGetCubeMapSurface = 0x822A5C50u;  // r3 cube, r4 face, r5 level
inline constexpr uint32_t kLockDevice = render_targets::kLockDevice;        // r3 video output -> r3 device
inline constexpr uint32_t kUnlockDevice = render_targets::kUnlockDevice;    // r3 video output, r4 the device word
}  // namespace device

// The video output's lookup: the application object (the component the
// billboard shaders reach the device through), its slot 7, then slot 3 of
// what that returns; the second call returns 16 bytes after the first.
inline constexpr uint32_t kApplicationWord = billboard_shaders::kComponentWord;
inline constexpr uint32_t kApplicationSlot = billboard_shaders::kComponentSlot;
inline constexpr uint32_t kVideoOutputSlot = billboard_shaders::kVideoOutputSlot;
inline constexpr uint32_t kSecondSlotDistance = 16;

// Render targets. The texture's arguments r5, r6, r7 and r9 are passed as
// the title passes them; r10 is the texture type.
inline constexpr uint32_t kTargetCount = camera_passes::kRenderTargetCount;
inline constexpr uint32_t kCubeTarget = 1;
inline constexpr uint32_t kTarget1SizeWord = 0x82001EF0u;  // s32: target 1's side
inline constexpr uint32_t kTarget0Height = 128;
inline constexpr uint32_t kFlatType = 3;
inline constexpr uint32_t kCubeType = 18;
inline constexpr uint32_t kCubeFaces = 6;  // the cube's r5
inline constexpr uint32_t kColourFormat = 0x18280186u;
inline constexpr uint32_t kDepthFormat = 0x1A220197u;
inline constexpr uint32_t kTarget1Format = 0x182801B6u;  // target 0's too
inline constexpr uint32_t kPass4ColourFormat = 0x1A2201BFu;
inline constexpr uint32_t kModeFlat = 0;  // the mode word: target 1 two-dimensional
inline constexpr uint32_t kModeCube = 1;  // target 1 a cube, passes 4-9 its faces

struct TargetPlan {
    uint32_t size;    // width; the height too but for target 0; target 1's is the word at kTarget1SizeWord
    uint32_t format;
};
inline constexpr TargetPlan kTargets[kTargetCount] = {
    {512, kTarget1Format},  {0, kTarget1Format},   {1024, kDepthFormat}, {512, kColourFormat},
    {1024, kColourFormat},  {512, kDepthFormat},   {256, kColourFormat}, {256, kColourFormat},
    {512, kDepthFormat},    {256, kColourFormat},  {256, kColourFormat}, {256, kColourFormat},
    {1024, kDepthFormat}};

// Surfaces. EDRAM is counted in tiles of 5,120 bytes; a surface header's
// word +44 is its EDRAM size in bytes.
inline constexpr uint32_t kEdramTile = 5120;
inline constexpr uint32_t kSurfaceEdramSize = 44;
inline constexpr uint32_t kNoHierarchicalZ = 0xFFFFFFFFu;
// The 12-byte parameter record of Device::CreateSurface.
inline constexpr uint32_t kParamEdramBase = 0;
inline constexpr uint32_t kParamHierarchicalZ = 4;
inline constexpr uint32_t kParamExponentBias = 8;
inline constexpr uint32_t kParamSize = 12;

inline constexpr uint32_t kFirstCubePass = 4;  // face 0; passes 5-9 faces 1-5
inline constexpr uint32_t kLastCubePass = 9;
inline constexpr uint32_t kPass4Colour = camera_pass::Pass(4) + camera_pass::kColourSurface;
inline constexpr uint32_t kPass4Depth = camera_pass::Pass(4) + camera_pass::kDepthSurface;
static_assert(kPass4Colour == 0x826BB780u && kPass4Depth == 0x826BB784u);

// The passes that make surfaces of their own: 3, 4 and 10 to 20.
constexpr bool OwnsSurfaces(uint32_t n) { return n == 3 || n == 4 || (n >= 10 && n <= 20); }
constexpr bool IsBackBufferPass(uint32_t n) { return n <= 2; }
constexpr bool IsCubeFacePass(uint32_t n) { return n >= 5 && n <= 9; }
// An own-surface pass's render target: 3 -> 0, 4 -> 1, 10..20 -> 2..12.
constexpr uint32_t TargetOfPass(uint32_t n) { return n == 3 ? 0 : n == 4 ? 1 : n - 8; }
// The passes whose targets have the depth format: colour and depth share
// EDRAM from tile 0 and depth has no hierarchical-Z area.
constexpr bool IsDepthOnlyPass(uint32_t n) { return n == 10 || n == 13 || n == 16 || n == 20; }
constexpr uint32_t MultisampleOfPass(uint32_t n) { return n == 3 || n == 4 || n == 19 ? 2 : 0; }
constexpr uint32_t ColourFormatOfPass(uint32_t n) { return n == 4 ? kPass4ColourFormat : kColourFormat; }

// The frames and the words both forms keep in them (offsets from the new r1).
inline constexpr uint32_t kMakeFrame = 112;       // MakeRenderTarget: r30, r31 saved
inline constexpr uint32_t kSetUpFrame = 544;      // SetUpSurfaces: r26 to r31 saved
inline constexpr uint32_t kReleaseFrame = 112;    // ReleaseSurfaces: r30, r31 saved
inline constexpr uint32_t kReleaseAllFrame = 112;  // ReleaseAll: r30, r31 saved
inline constexpr uint32_t kDeviceWord = 80;       // the locked device, cleared by the unlock
inline constexpr uint32_t kDepthParams = 120;     // the depth surface's parameter record
inline constexpr uint32_t kColourParams = 440;    // the colour surface's parameter record

// Return addresses. Two kinds: those the adapters' callback tables give
// (marked "table"), used as given, and those of the calls the tables leave
// out (the locks, the creations, the unlocks, the cases' CreateTexture, the
// level-0 fetches), reconstructed from a layout of the two functions that
// holds together: each call's return address lies past the instructions
// that set up its registers, after the previous call's, and the blocks of
// different passes do not overlap.

// CameraPasses::MakeRenderTarget.
namespace make_returns {
inline constexpr uint32_t kInside = 0x8209FC20u;        // table: LR its adapter sets for the call
inline constexpr uint32_t kFirstLookup = 0x8209FC20u;   // table: the application's slot; the video output's 16 on
inline constexpr uint32_t kLock = 0x8209FC34u;          // reconstructed
inline constexpr uint32_t kRenderTarget = 0x8209FC40u;  // table
inline constexpr uint32_t kReleaseOld = 0x8209FC4Cu;    // table
inline constexpr uint32_t kCreate0 = 0x8209FCA0u;       // reconstructed: in the index-0 chunk
inline constexpr uint32_t kCreateCube = 0x8209FCF4u;    // reconstructed: target 1, mode 1
inline constexpr uint32_t kCreateFlat1 = 0x8209FD24u;   // reconstructed: target 1, mode 0
inline constexpr uint32_t kCases2To12 = 0x8209FD30u;    // reconstructed: case i's block at kCases2To12 + 48 (i - 2)
inline constexpr uint32_t kCaseSize = 48;
inline constexpr uint32_t kCallInCase = 36;             // its CreateTexture returns here
inline constexpr uint32_t kSecondLookup = 0x8209FF84u;  // table
inline constexpr uint32_t kUnlock = 0x8209FF9Cu;        // reconstructed
}  // namespace make_returns

// CreateTexture's return address for target i (cube: target 1 in mode 1).
constexpr uint32_t CreateTextureReturn(uint32_t index, bool cube) {
    if (index == 0) return make_returns::kCreate0;
    if (index == 1) return cube ? make_returns::kCreateCube : make_returns::kCreateFlat1;
    return make_returns::kCases2To12 + make_returns::kCaseSize * (index - 2) + make_returns::kCallInCase;
}

// CameraPass::SetUpSurfaces. The layout: the release; the chunk of passes
// 0-2; the shared MakeRenderTarget and RenderTarget calls, after which a
// jump table on the pass number leads on; pass 3's block; the cube faces'
// call (pass 4's face 0 and passes 5-9's) and pass 4's flat level fetch;
// pass 4's block; the jump table and the level-0 fetches of passes 3 and 10
// to 20, each 12 bytes (li r4,0; bl; b to the pass's block); the blocks of
// passes 10 to 20; the unlock every locking path ends in. A pass's block
// begins 24 bytes before its first lookup's return address (the lookup's
// six instructions) and holds the lock, the colour creation and the depth
// creation.
namespace set_up_returns {
inline constexpr uint32_t kInside = 0x820A2F48u;  // table: LR its adapter sets for the call
inline constexpr uint32_t kRelease = 0x820A2F60u;  // table
// Passes 0-2 (the chunk).
inline constexpr uint32_t kBackBufferLookup = 0x820A2FACu;  // table
inline constexpr uint32_t kBackBufferLock = 0x820A2FC0u;    // reconstructed
inline constexpr uint32_t kGetRenderTarget = 0x820A2FCCu;   // reconstructed
inline constexpr uint32_t kGetDepthStencil = 0x820A2FD8u;   // reconstructed
// Own surfaces: the target made and looked up at one place.
inline constexpr uint32_t kMakeRenderTarget = 0x820A2FE8u;  // table
inline constexpr uint32_t kRenderTarget = 0x820A2FF0u;      // table, also passes 5-9's lookup of target 1
inline constexpr uint32_t kCubeFace = 0x820A30BCu;          // table: pass 4's face 0 and passes 5-9's faces
inline constexpr uint32_t kPass4FlatLevel = 0x820A30C8u;    // reconstructed: pass 4's level 0 in mode 0
// The level-0 fetches of passes 3 and 10 to 20 (reconstructed), out of line
// between pass 4's block and pass 10's: pass 3's first, then 10 to 20.
inline constexpr uint32_t kLevelFetches = 0x820A31A4u;
inline constexpr uint32_t kLevelFetchSize = 12;
inline constexpr uint32_t kLevelFetchCall = 8;  // the bl's return, within its 12 bytes
// The second lookup (table) and the unlock (reconstructed), shared by every
// pass that locks.
inline constexpr uint32_t kSecondLookup = 0x820A3950u;
inline constexpr uint32_t kUnlock = 0x820A3968u;
// The first lookup of pass 3, 4 and 10 to 20 (table); the rest of its block
// is reconstructed: the lock 20 after it, the colour surface's creation 68
// after and the depth surface's 120 after (depth-only passes) or 128 after.
inline constexpr uint32_t kPass3Lookup = 0x820A3010u;
inline constexpr uint32_t kPass4Lookup = 0x820A30E8u;
inline constexpr uint32_t kPasses10To20Lookup[11] = {0x820A324Cu, 0x820A3414u, 0x820A360Cu, 0x820A32E4u,
                                                     0x820A34BCu, 0x820A36B4u, 0x820A337Cu, 0x820A3564u,
                                                     0x820A375Cu, 0x820A3804u, 0x820A38B0u};
inline constexpr uint32_t kBlockBeforeLookup = 24;
inline constexpr uint32_t kLockAfterLookup = 20;
inline constexpr uint32_t kColourAfterLookup = 68;
inline constexpr uint32_t kDepthOnlyDepthAfterLookup = 120;
inline constexpr uint32_t kDepthAfterLookup = 128;
// Pass 4's block ends where the level fetches begin; the fetches end where
// pass 10's block (the lowest of 10 to 20) begins, leaving the jump table
// 52 bytes before them.
static_assert(kPass4Lookup + kDepthAfterLookup + 8 + 52 == kLevelFetches);
static_assert(kLevelFetches + 12 * kLevelFetchSize == kPasses10To20Lookup[0] - kBlockBeforeLookup);
static_assert(kPass3Lookup - kBlockBeforeLookup > kRenderTarget);
static_assert(kPass3Lookup + kDepthAfterLookup + 8 < kCubeFace - 4);
}  // namespace set_up_returns

// The first lookup's return address of an own-surface pass.
constexpr uint32_t OwnPassLookup(uint32_t n) {
    return n == 3 ? set_up_returns::kPass3Lookup
           : n == 4 ? set_up_returns::kPass4Lookup
                    : set_up_returns::kPasses10To20Lookup[n - 10];
}
constexpr uint32_t DepthSurfaceReturn(uint32_t n) {
    return OwnPassLookup(n) + (IsDepthOnlyPass(n) ? set_up_returns::kDepthOnlyDepthAfterLookup
                                                  : set_up_returns::kDepthAfterLookup);
}
// The level-0 fetch's return address of an own-surface pass other than 4.
constexpr uint32_t LevelFetchReturn(uint32_t n) {
    const uint32_t slot = n == 3 ? 0 : n - 9;
    return set_up_returns::kLevelFetches + set_up_returns::kLevelFetchSize * slot + set_up_returns::kLevelFetchCall;
}

// Return addresses: CameraPass::ReleaseSurfaces and CameraPasses::ReleaseAll.
inline constexpr uint32_t kReleaseColourReturn = 0x820A0C8Cu;  // also the LR its adapter sets
inline constexpr uint32_t kReleaseDepthReturn = 0x820A0CA0u;
inline constexpr uint32_t kReleaseAllReturn = 0x8209FBE8u;

}  // namespace camera_surfaces
