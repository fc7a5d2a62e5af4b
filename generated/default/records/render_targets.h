// The 3D view's off-screen targets (ResolveTargets), the words that publish
// them, the title image's tiling layout, and what the target recorders and
// the full-screen pass write into the command list.
#pragma once

#include <cstdint>

namespace render_targets {

// ResolveTargets (32 bytes, from operator new). Target set A is {+0, +4},
// set B {+8, +12}: a set is the address of a {depth, colour} pair.
inline constexpr uint32_t kDepthA = 0;
inline constexpr uint32_t kColourA = 4;
inline constexpr uint32_t kDepthB = 8;
inline constexpr uint32_t kColourB = 12;
inline constexpr uint32_t kViewWidth = 16;
inline constexpr uint32_t kViewHeight = 20;
inline constexpr uint32_t kScreenTexture = 24;
inline constexpr uint32_t kPassMode = 28;
inline constexpr uint32_t kRecordSize = 32;
static_assert(kPassMode + 4 == kRecordSize);
inline constexpr uint32_t kSetA = kDepthA;
inline constexpr uint32_t kSetB = kDepthB;
inline constexpr uint32_t kSetDepth = 0;
inline constexpr uint32_t kSetColour = 4;

// Program-wide words.
inline constexpr uint32_t kTargetsComponent = 0x8266D084u;  // RenderTargets::Init / Shutdown
inline constexpr uint32_t kResolveComponent = 0x8266D088u;  // the component the device lock is reached through
inline constexpr uint32_t kResolveTargets = 0x8266D08Cu;    // the one record, or 0
inline constexpr uint32_t kTilingLayoutWord = 0x8260034Cu;  // the title image's TilingLayout
inline constexpr uint32_t kRenderOwner = 0x826BABA0u;       // the graphics interface groups are submitted through

// The device lock through a component: its slot 7 gives an object whose
// slot 3 gives the VideoOutput; LockDevice / UnlockDevice(vo, &word) on it.
inline constexpr uint32_t kComponentVideoSlot = 7;
inline constexpr uint32_t kVideoOutputSlot = 3;
// Submission: the owner's slot 8 gives the RenderQueue, whose slot 2 gives
// the RenderBuckets, whose slot 4 is RenderBuckets::Add (node, bucket, f1 depth).
inline constexpr uint32_t kOwnerQueueSlot = 8;
inline constexpr uint32_t kQueueBucketsSlot = 2;
inline constexpr uint32_t kBucketsAddSlot = 4;

// TilingLayout (title data): multisample type, tile count, then the tiles,
// 16 bytes each {x0, y0, x1, y1}.
inline constexpr uint32_t kLayoutMultisample = 8;
inline constexpr uint32_t kLayoutTileCount = 12;
inline constexpr uint32_t kLayoutTiles = 16;
inline constexpr uint32_t kTileSize = 16;
inline constexpr uint32_t kTileX0 = 0;
inline constexpr uint32_t kTileY0 = 4;
inline constexpr uint32_t kTileX1 = 8;
inline constexpr uint32_t kTileY1 = 12;

// Floats of the title's image: c0 is every sort depth, the clear depth and
// the first texture coordinate pair; c1 and c2 the second pairs.
inline constexpr uint32_t kC0 = 0x82000A34u;
inline constexpr uint32_t kC1 = 0x82000A30u;
inline constexpr uint32_t kC2 = 0x82001070u;

// What the constructor creates.
inline constexpr uint32_t kViewWidthPixels = 1024;
inline constexpr uint32_t kViewHeightPixels = 576;
inline constexpr uint32_t kScreenWidthPixels = 1280;
inline constexpr uint32_t kScreenHeightPixels = 720;
inline constexpr uint32_t kColourFormat = 0x1A2201BFu;
inline constexpr uint32_t kDepthFormat = 0x1A220197u;
inline constexpr uint32_t kScreenFormat = 0x182801B6u;
inline constexpr uint32_t kViewMultisample = 1;
inline constexpr uint32_t kTextureType = 3;
// The surface parameters on the guest stack: base tile, hierarchical-depth
// base, exponent bias.
inline constexpr uint32_t kParamsBaseTile = 0;
inline constexpr uint32_t kParamsHiZBase = 4;
inline constexpr uint32_t kParamsExpBias = 8;

// Pass modes and the groups each records.
inline constexpr uint32_t kGroupClear = 1;
inline constexpr uint32_t kGroupViewResolve = 2;  // the view group with its resolve and quad
inline constexpr uint32_t kGroupScreen = 4;       // also records the view group, without resolve and quad
inline constexpr uint32_t kGroupTiling = 8;
inline constexpr uint32_t kPassModeGroups[] = {
    kGroupClear | kGroupViewResolve | kGroupScreen,  // 0
    kGroupScreen,                                    // 1
    0,                                               // 2
    kGroupClear,                                     // 3
    kGroupTiling,                                    // 4
};
inline constexpr uint32_t kPassModes = sizeof(kPassModeGroups) / sizeof(kPassModeGroups[0]);

// The tiling groups' buckets (the others are the caller's).
inline constexpr uint32_t kTilingBeginBucket = 108;
inline constexpr uint32_t kTilingEndBucket = 594;

// Words the groups write.
inline constexpr uint32_t kRestoreAllTargets = 0x8F;  // Targets: render targets 0 to 3 and depth-stencil
inline constexpr uint32_t kEndTilingFlags = 0x303;
inline constexpr uint32_t kViewportStateOffset = 40;  // RenderStates item {40, 0}
inline constexpr uint32_t kRenderTargetIndexes = 4;

// The clear block (280 bytes) as the groups fill it.
inline constexpr uint32_t kClearRectangleCount = 4;
inline constexpr uint32_t kClearFlags = 8;
inline constexpr uint32_t kClearColour = 268;
inline constexpr uint32_t kClearDepth = 272;
inline constexpr uint32_t kClearStencil = 276;
inline constexpr uint32_t kClearAllFlags = 0x31;
inline constexpr uint32_t kClearBlack = 0xFF000000u;

// The resolve block (80 bytes reserved).
inline constexpr uint32_t kResolvePresence = 0;
inline constexpr uint32_t kResolveFlags = 4;
inline constexpr uint32_t kResolveSource = 8;  // left, top, right, bottom
inline constexpr uint32_t kResolveTexture = 24;
inline constexpr uint32_t kResolveLevel = 36;
inline constexpr uint32_t kResolveSlice = 40;
inline constexpr uint32_t kResolveClearColour = 44;  // four bytes
inline constexpr uint32_t kResolveClearDepth = 48;
inline constexpr uint32_t kResolveClearStencil = 52;
inline constexpr uint32_t kResolveParameters = 56;  // three words
inline constexpr uint32_t kViewResolvePresence = 2;
inline constexpr uint32_t kScreenResolvePresence = 3;
inline constexpr uint32_t kResolveParameterWords[3] = {0x18280186u, 0, 0x1A220197u};

// The textured screen quad's PrimitiveBatch on the guest stack.
inline constexpr uint32_t kBatchMatrix = 0;
inline constexpr uint32_t kBatchKind = 64;
inline constexpr uint32_t kBatchUnread68 = 68;
inline constexpr uint32_t kBatchUnread72 = 72;
inline constexpr uint32_t kBatchX = 80;
inline constexpr uint32_t kBatchY = 84;
inline constexpr uint32_t kBatchW = 88;
inline constexpr uint32_t kBatchH = 92;
inline constexpr uint32_t kBatchU0 = 96;
inline constexpr uint32_t kBatchV0 = 100;
inline constexpr uint32_t kBatchU1 = 104;
inline constexpr uint32_t kBatchV1 = 108;
inline constexpr uint32_t kBatchTexture = 112;
inline constexpr uint32_t kBatchSelector = 116;
inline constexpr uint32_t kBatchSize = 120;
static_assert(kBatchSelector + 4 == kBatchSize);

// The functions the records are made and drawn with.
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kOperatorDelete = 0x825A70E8u;
inline constexpr uint32_t kLockDevice = 0x8258D8C8u;
inline constexpr uint32_t kUnlockDevice = 0x8258D908u;
inline constexpr uint32_t kCreateSurface = 0x822A5E28u;
inline constexpr uint32_t kCreateTexture = 0x822A5D08u;
inline constexpr uint32_t kEdramTiles = 0x8209AD68u;
inline constexpr uint32_t kRelease = 0x822A67B0u;
inline constexpr uint32_t kRecordTexturedQuad = 0x8217C368u;  // PrimitiveQuads::RecordTextured

}  // namespace render_targets
