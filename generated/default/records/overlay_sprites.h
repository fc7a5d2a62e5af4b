// The car overlays' sprites: the light sprite (one camera-facing glowing quad
// on a point of a car model), the model sprite (an animated effect on a point
// of a car model), the four-corner sprite list every sprite builder of the car
// overlays fills in its frame, and the parameter record of the particle
// emitter shapes. Guest records, big-endian; guest pointers are u32. ONE is
// the float at 0x82000A30, ZERO the one at 0x82000A34, both read on every use.
//
// The translated functions' call sites (guest return addresses inside each
// function) and frames are listed here too, so that natives and tests agree
// with the translations on every word they leave in guest memory.
#pragma once

#include <cstdint>

#include "records/call_sites.h"

namespace overlay_sprites {

inline constexpr uint32_t kOneWord = 0x82000A30u;   // ONE
inline constexpr uint32_t kZeroWord = 0x82000A34u;  // ZERO

// A four-float vector (x, y, z, w) and its w word.
inline constexpr uint32_t kVecSize = 16;
inline constexpr uint32_t kW = 12;

// The virtual slots of the Overlay base the sprites fill.
namespace slots {
inline constexpr uint32_t kDestructor = 0;  // (object, flags)
inline constexpr uint32_t kReset = 3;       // (object)
inline constexpr uint32_t kUpdate = 4;      // (object): one logic tick
inline constexpr uint32_t kInit = 6;        // (object, description, count)
inline constexpr uint32_t kRecord = 7;      // (object, camera pass index)
constexpr uint32_t Word(uint32_t slot) { return 4 * slot; }
}  // namespace slots

// An Init description: three words, word 2 the parameter record.
namespace description {
inline constexpr uint32_t kParams = 8;
}  // namespace description

// ---------------------------------------------------------------------------
// LightSprite, 288 bytes; +4 .. +103 belong to the Overlay base.
namespace light_sprite {
inline constexpr uint32_t kTable = 0;
inline constexpr uint32_t kClassTable = 0x82008444u;
inline constexpr uint32_t kTextures = 104;      // 9 x u32, each a pointer to a handle word
inline constexpr uint32_t kTextureCount = 9;
inline constexpr uint32_t kParams = 140;        // u32, the parameter record
inline constexpr uint32_t kRow0 = 144;          // 4 x f32, the quad's horizontal half-axis
inline constexpr uint32_t kRow1 = 160;          // 4 x f32, the vertical half-axis
inline constexpr uint32_t kRow2 = 176;          // 4 x f32, only reset
inline constexpr uint32_t kPosition = 192;      // 4 x f32
inline constexpr uint32_t kSpare208 = 208;      // 4 x f32, only reset
inline constexpr uint32_t kRed = 224;           // u32
inline constexpr uint32_t kGreen = 228;         // u32
inline constexpr uint32_t kBlue = 232;          // u32
inline constexpr uint32_t kAlpha = 236;         // s32, the alpha float truncated
inline constexpr uint32_t kShown = 240;         // u32
inline constexpr uint32_t kSize = 244;          // f32
inline constexpr uint32_t kAlphaFloat = 248;    // f32
inline constexpr uint32_t kRemaining = 252;     // s32 ticks
inline constexpr uint32_t kTextureIndex = 256;  // u32
inline constexpr uint32_t kUvVariant = 260;     // u32: 0 to 3 mirrorings, 4 after a reset
inline constexpr uint32_t kSpare272 = 272;      // 4 x f32, only reset
inline constexpr uint32_t kRecordSize = 288;
// The vectors whose w the constructor and the reset set to ONE.
inline constexpr uint32_t kVectors[] = {kRow0, kRow1, kRow2, kPosition, kSpare208, kSpare272};
inline constexpr uint32_t kResetAlpha = 1;
inline constexpr uint32_t kResetUvVariant = 4;
inline constexpr uint32_t kShownColour = 255;
constexpr uint32_t Texture(uint32_t i) { return kTextures + 4 * i; }
static_assert(Texture(kTextureCount - 1) == 136 && Texture(kTextureCount) == kParams);
static_assert(kSpare272 + kVecSize == kRecordSize);

// The parameter record (four words; the car overlays' is at 0x82616E88).
namespace params {
inline constexpr uint32_t kLifetime = 0;  // u32 ticks
inline constexpr uint32_t kSize = 4;      // f32
inline constexpr uint32_t kAlpha = 8;     // f32, the full alpha
inline constexpr uint32_t kFade = 12;     // u32, the final ticks over which it fades
inline constexpr uint32_t kRecordSize = 16;
inline constexpr uint32_t kCarOverlays = 0x82616E88u;
}  // namespace params
}  // namespace light_sprite

// ---------------------------------------------------------------------------
// ModelSprite, 576 bytes; +4 .. +103 belong to the Overlay base.
namespace model_sprite {
inline constexpr uint32_t kTable = 0;
inline constexpr uint32_t kClassTable = 0x820084E8u;
inline constexpr uint32_t kLevel = 104;           // f32
inline constexpr uint32_t kTextures = 108;        // 25 x u32, each a pointer to a handle word
inline constexpr uint32_t kTextureCount = 25;
inline constexpr uint32_t kParams = 208;          // u32, the parameter record
inline constexpr uint32_t kRow0 = 224;            // 4 x f32
inline constexpr uint32_t kRow1 = 240;            // 4 x f32
inline constexpr uint32_t kRow2 = 256;            // 4 x f32
inline constexpr uint32_t kPosition = 272;        // 4 x f32, the anchor
inline constexpr uint32_t kSpare288 = 288;        // 4 x f32, only reset
inline constexpr uint32_t kRed = 304;             // u32
inline constexpr uint32_t kGreen = 308;           // u32
inline constexpr uint32_t kBlue = 312;            // u32
inline constexpr uint32_t kAlpha = 316;           // s32
inline constexpr uint32_t kShown = 320;           // u32
inline constexpr uint32_t kRadius = 324;          // f32
inline constexpr uint32_t kAlphaFloat = 328;      // f32
inline constexpr uint32_t kCounter = 332;         // s32
inline constexpr uint32_t kKind = 336;            // u32: 1 to 8 animate and draw
inline constexpr uint32_t kUvVariant = 340;       // u32
inline constexpr uint32_t kSubMode = 344;         // u32
inline constexpr uint32_t kTextureIndex = 348;    // u32
inline constexpr uint32_t kSparkleShown = 352;    // u32
inline constexpr uint32_t kSparkleCounter = 356;  // s32
inline constexpr uint32_t kSparkleUv = 360;       // u32
inline constexpr uint32_t kSparkleTexture = 364;  // u32
inline constexpr uint32_t kSpare368 = 368;        // 4 x f32
inline constexpr uint32_t kAxis = 384;            // 4 x f32
inline constexpr uint32_t kPassIndex = 400;       // u32
inline constexpr uint32_t kWord404 = 404;         // s32
inline constexpr uint32_t kWord408 = 408;         // s32
inline constexpr uint32_t kPoints = 416;          // 10 x 4 x f32
inline constexpr uint32_t kPointCount = 10;
inline constexpr uint32_t kRecordSize = 576;
constexpr uint32_t Texture(uint32_t i) { return kTextures + 4 * i; }
constexpr uint32_t Point(uint32_t i) { return kPoints + kVecSize * i; }
static_assert(Texture(kTextureCount - 1) == 204 && Point(kPointCount) == kRecordSize);
}  // namespace model_sprite

// ---------------------------------------------------------------------------
// SpriteList, the four-corner sprite record (each builder keeps one in its
// frame).
namespace sprite_list {
inline constexpr uint32_t kMatrix = 0;      // 4 x 4 x f32, identity after a reset
inline constexpr uint32_t kHidden = 64;     // u32
inline constexpr uint32_t kBlend = 68;      // u32, the builders write 2
inline constexpr uint32_t kCull = 72;       // u32
inline constexpr uint32_t kCorners = 80;    // 4 x 4 x f32
inline constexpr uint32_t kColours = 144;   // 4 x 4 x u32: red, green, blue, alpha
inline constexpr uint32_t kRect = 208;      // 4 x f32: u0, v0, u1, v1
inline constexpr uint32_t kTexture = 224;   // u32 handle
inline constexpr uint32_t kRecordSize = 228;
inline constexpr uint32_t kCornerCount = 4;
inline constexpr uint32_t kBuilderBlend = 2;
constexpr uint32_t Row(uint32_t r) { return kMatrix + kVecSize * r; }
constexpr uint32_t Corner(uint32_t c) { return kCorners + kVecSize * c; }
constexpr uint32_t Colour(uint32_t c) { return kColours + kVecSize * c; }
static_assert(Corner(kCornerCount) == kColours && Colour(kCornerCount) == kRect);
}  // namespace sprite_list

// ---------------------------------------------------------------------------
// EmitterShape::Params, the particle emitter's parameter record (only these
// fields are read).
namespace emitter_shape {
namespace params {
inline constexpr uint32_t kConeAngle = 20;    // f32
inline constexpr uint32_t kAngleSpread = 24;  // f32
inline constexpr uint32_t kSpeed = 28;        // f32
inline constexpr uint32_t kSpeedSpread = 32;  // f32
inline constexpr uint32_t kSize = 36;         // f32
inline constexpr uint32_t kRecordSize = 40;
}  // namespace params
}  // namespace emitter_shape

// ---------------------------------------------------------------------------
// The title's random numbers.
namespace random {
inline constexpr uint32_t kState = 0x82638188u;  // u32
inline constexpr uint32_t kScale = 0x82002BD4u;  // f32, RandomRange's scale of a draw
}  // namespace random

// ---------------------------------------------------------------------------
// The functions the light sprite reaches.
namespace fn {
inline constexpr uint32_t kOverlayConstruct = 0x82126498u;
inline constexpr uint32_t kOverlayBaseTable = 0x820085D8u;
inline constexpr uint32_t kFree = 0x825A9B58u;
inline constexpr uint32_t kRand = 0x82293568u;
inline constexpr uint32_t kSpriteListReset = 0x8211EB60u;
inline constexpr uint32_t kCameraPassLayer = 0x82126630u;
inline constexpr uint32_t kRecordIfShown = 0x82129298u;
inline constexpr uint32_t kRandomRange = 0x8211F118u;
}  // namespace fn

// The camera passes the record reads (0x826BAC00 + 592 n): the eye point
// and the view direction.
namespace camera {
inline constexpr uint32_t kPasses = 0x826BAC00u;
inline constexpr uint32_t kPassSize = 592;
inline constexpr uint32_t kPassCount = 21;
inline constexpr uint32_t kEye = 400;        // 3 x f32
inline constexpr uint32_t kDirection = 464;  // 3 x f32
constexpr uint32_t Pass(uint32_t n) { return kPasses + kPassSize * n; }
}  // namespace camera

// F(0x82001BE4): the corner factor of the light sprite's quad.
inline constexpr uint32_t kCornerFactor = 0x82001BE4u;

// Frames (bytes below the caller's r1) and the saved registers of the
// functions that call out.
namespace frames {
inline constexpr uint32_t kConstruct = 96, kConstructSaved = 1;    // r31
inline constexpr uint32_t kDestructor = 96, kDestructorSaved = 1;  // r31
inline constexpr uint32_t kShow = 96, kShowSaved = 1;              // r31
inline constexpr uint32_t kRandomRange = 112, kRandomRangeSavedFloats = 2;  // f31 lo, f30 hi
inline constexpr uint32_t kRandomRangeSlot = 80;  // the draw's conversion doubleword
inline constexpr uint32_t kRecord = 352, kRecordSaved = 3, kRecordSavedFloats = 1;  // r31 sprite, r30 pass record, r29 pass index; f31 size
inline constexpr uint32_t kRecordList = 80;                        // the four-corner list
// A leaf's conversion doubleword below r1 (LightSprite::Update).
inline constexpr uint32_t kLeafSlot = 16;
static_assert(kRecordList + sprite_list::kRecordSize + 8 + 8 * (kRecordSaved + kRecordSavedFloats) <= kRecord);
}  // namespace frames

// Return addresses of the calls, inside each caller.
namespace sites {
inline constexpr uint32_t kShowRand = 0x8211EAD8u;
inline constexpr uint32_t kRecordListReset = 0x8211EDF0u;
inline constexpr uint32_t kRecordLayer = 0x8211EF7Cu;
inline constexpr uint32_t kRecordIfShown = 0x8211EF9Cu;
inline constexpr uint32_t kConstructOverlay = 0x8211F07Cu;
inline constexpr uint32_t kDestructorFree = 0x8211F0F4u;
inline constexpr uint32_t kRandomRangeRand = 0x8211F134u;
}  // namespace sites

// The functions' ranges, for tests that check a site lies in its caller.
using call_sites::Inside;
using call_sites::Range;
inline constexpr Range kShowRange{0x8211EAA0u, 0x8211EB60u};
inline constexpr Range kRecordRange{0x8211EC18u, 0x8211F060u};
inline constexpr Range kConstructRange{0x8211F060u, 0x8211F0C0u};
inline constexpr Range kDestructorRange{0x8211F0C0u, 0x8211F118u};
inline constexpr Range kRandomRangeRange{0x8211F118u, 0x8211F178u};
static_assert(Inside(sites::kShowRand, kShowRange) && Inside(sites::kConstructOverlay, kConstructRange));
static_assert(Inside(sites::kRecordListReset, kRecordRange) && Inside(sites::kRecordLayer, kRecordRange));
static_assert(Inside(sites::kRecordIfShown, kRecordRange) && sites::kRecordLayer < sites::kRecordIfShown);
static_assert(Inside(sites::kDestructorFree, kDestructorRange) && Inside(sites::kRandomRangeRand, kRandomRangeRange));

// ---------------------------------------------------------------------------
// World-space sprites: where the overlays record (OverlayRenderTargets), the
// list of up to 500 quads the effect objects fill (WorldSpriteList), the
// vertex the recorders write (WorldSpriteVertex), the commands of a recorded
// chunk, and the recorders' frames and call sites.
namespace world_sprites {

// OverlayRenderTargets: two words, written by Overlays::SetRenderTargets.
namespace targets {
inline constexpr uint32_t kQueue = 0x826C5D5Cu;  // u32, the DrawQueue object
inline constexpr uint32_t kList = 0x826C5D60u;   // u32, the CommandList
}  // namespace targets

// WorldSpriteList, 68,088 bytes (the callers keep it in their frames).
namespace list {
inline constexpr uint32_t kMatrix = 0;        // 4 x 4 x f32
inline constexpr uint32_t kHidden = 64;       // u32, tested by RecordListIfShown
inline constexpr uint32_t kBlend = 68;        // u32
inline constexpr uint32_t kCull = 72;         // u32
inline constexpr uint32_t kCorners = 80;      // 500 x 4 x 4 x f32: x, y, z, w
inline constexpr uint32_t kColours = 32080;   // 500 x 4 x 4 x u32: red, green, blue, alpha
inline constexpr uint32_t kMirrors = 64080;   // 500 x u32
inline constexpr uint32_t kCells = 66080;     // 500 x u32
inline constexpr uint32_t kCount = 68080;     // u32, quads in use
inline constexpr uint32_t kTexture = 68084;   // u32
inline constexpr uint32_t kRecordSize = 68088;  // the words the effects and the recorders use
inline constexpr uint32_t kUnwritten = 68088;   // 8 bytes no effect writes
inline constexpr uint32_t kFullSize = 68096;    // the whole record, its unwritten tail included
inline constexpr uint32_t kMostQuads = 500;
inline constexpr uint32_t kQuadSize = 64;     // four corners (or four colours) of a quad
inline constexpr uint32_t kCornersPerQuad = 4;
constexpr uint32_t Corner(uint32_t quad, uint32_t k) { return kCorners + kQuadSize * quad + 16 * k; }
constexpr uint32_t Colour(uint32_t quad, uint32_t k) { return kColours + kQuadSize * quad + 16 * k; }
constexpr uint32_t Mirror(uint32_t quad) { return kMirrors + 4 * quad; }
constexpr uint32_t Cell(uint32_t quad) { return kCells + 4 * quad; }
static_assert(Corner(kMostQuads, 0) == kColours && Colour(kMostQuads, 0) == kMirrors);
static_assert(Mirror(kMostQuads) == kCells && Cell(kMostQuads) == kCount && kTexture + 4 == kRecordSize);
// SpriteList::Reset2000 sets the w of every corner of the 500 quads.
inline constexpr uint32_t kCornerCount = kMostQuads * kCornersPerQuad;
static_assert(kCornerCount == 2000 && kUnwritten + 8 == kFullSize && kFullSize % 16 == 0);
}  // namespace list

// WorldSpriteVertex, 24 bytes; four make a quad, corner 0 to 3.
namespace vertex {
inline constexpr uint32_t kX = 0, kY = 4, kZ = 8;  // f32, the corner's, bit for bit
inline constexpr uint32_t kColour = 12;            // u32: alpha << 24 | red << 16 | green << 8 | blue
inline constexpr uint32_t kU = 16, kV = 20;        // f32
inline constexpr uint32_t kSize = 24;
inline constexpr uint32_t kPerQuad = 4;
inline constexpr uint32_t kQuadSlots = kPerQuad * kSize / 16;  // 6
static_assert(kV + 4 == kSize && kQuadSlots * 16 == kPerQuad * kSize);
}  // namespace vertex

// The commands of a chunk: ids, counts and the items the recorders write.
namespace commands {
inline constexpr uint32_t kHeadKind = 2;       // u16 at byte 2 of the head slot
inline constexpr uint32_t kHeadKindValue = 5;
inline constexpr uint32_t kHeadLink = 4;       // u32 0
inline constexpr uint32_t kRenderStates = 1, kSamplerStates = 2, kTextures = 4, kVertexData = 5;
inline constexpr uint32_t kConstants = 7, kCallback = 13, kDraw = 15, kEnd = 36;
inline constexpr uint32_t kStateCount = 6, kSamplerCount = 2, kConstantSlots = 4;
inline constexpr uint32_t kConstantFlags = 0x00010004u;  // float constants from register 0, four of them
inline constexpr uint32_t kConstantBytes = 64;           // the product, no header
// Render-state numbers.
inline constexpr uint32_t kAlphaTest = 96, kAlphaBlend = 60, kZWrite = 48, kCullMode = 56;
inline constexpr uint32_t kSourceBlend = 72, kDestinationBlend = 76;
// Sampler 0's minification and magnification filters, linear.
inline constexpr uint32_t kMinFilter = 20, kMagFilter = 16, kLinear = 1;
// The user callback's one item.
inline constexpr uint32_t kCallbackItem[3] = {6, 0, 2};
// Cull values by selector 0 to 2; any other selector is recorded as 0.
inline constexpr uint32_t kCullValues[3] = {0, 2, 6};
inline constexpr uint32_t kCullSelectors = 3;
// Source and destination blend by selector 0 to 4; 5 and above as 2.
inline constexpr uint32_t kBlendFactors[5][2] = {{1, 0}, {6, 7}, {6, 1}, {6, 7}, {1, 1}};
inline constexpr uint32_t kBlendSelectors = 5;
inline constexpr uint32_t kBlendAbove = 2;
// The product's float whose negation is the depth (row 3, column 2).
inline constexpr uint32_t kDepthElement = 56;
// Slots of a single sprite's chunk, and of a list's before and per quad.
inline constexpr uint32_t kStateSlots = 1 + 2 + (1 + kStateCount) + (1 + kSamplerCount) + 1 + kConstantSlots;
inline constexpr uint32_t kQuadCommandSlots = 2 + 1 + vertex::kQuadSlots + 2;
inline constexpr uint32_t kEndSlots = 1 + 2;
inline constexpr uint32_t kSingleSlots = kStateSlots + kQuadCommandSlots + kEndSlots;
constexpr uint32_t ListSlots(uint32_t quads) { return kStateSlots + kQuadCommandSlots * quads + kEndSlots; }
static_assert(kSingleSlots == 32 && ListSlots(0) == 21 && ListSlots(1) == kSingleSlots);
}  // namespace commands

// F(0x82001BE4): h, the cell edge of a list quad's texture coordinates.
inline constexpr uint32_t kCellEdge = 0x82001BE4u;
inline constexpr uint32_t kWholeCells = 3;    // a cell of 3 or more: the whole texture
inline constexpr uint32_t kWholeMirrors = 4;  // a mirror of 4 or more: the whole texture

// The functions.
namespace fn {
inline constexpr uint32_t kSetRenderTargets = 0x82128190u;
inline constexpr uint32_t kRecordSingle = 0x821281A8u;
inline constexpr uint32_t kRecordList = 0x82128750u;
inline constexpr uint32_t kRecordIfShown = 0x82129298u;
inline constexpr uint32_t kRecordListIfShown = 0x821292B0u;
inline constexpr uint32_t kOpenChunk = 0x8258C9D0u;
inline constexpr uint32_t kCloseChunk = 0x8258CA50u;
inline constexpr uint32_t kMultiply = 0x8209BD50u;
inline constexpr uint32_t kQueueSubmitSlot = 4;  // DrawQueue::Submit(queue, head, layer, f1 depth)
}  // namespace fn

// The recorders' frames (bytes below the caller's r1) and saved registers:
// r31 the record, r30 the pass, r29 the layer, r28 the command list, r27
// the head, r26 the product, r25 1 when this call opened the chunk; the
// list's r24 the quad count, r23 the quad, r22 the quad's offset.
namespace frames {
inline constexpr uint32_t kSingle = 128, kSingleSaved = 7;
inline constexpr uint32_t kList = 144, kListSaved = 10;
static_assert(16 + 8 * kSingleSaved <= kSingle && 16 + 8 * kListSaved <= kList);
}  // namespace frames

// The recorders' calls in order; each returns to Site(recorder, step), the
// same site on every quad of a list.
enum Step : uint32_t {
    kOpen, kHead, kTexture, kTextureItem, kStates, kState0, kState1, kState2, kState3, kState4, kState5,
    kSamplers, kSampler0, kSampler1, kConstants, kConstantBytes, kProduct, kCallback, kCallbackItem,
    kVertexData, kVertices, kDraw, kDrawSlot, kEnd, kRestore, kRestoreItem, kClose, kSubmit, kSteps
};
constexpr uint32_t Site(uint32_t recorder, uint32_t step) { return recorder + 0x40u + 0x20u * step; }

using call_sites::Inside;
using call_sites::Range;
inline constexpr Range kSingleRange{fn::kRecordSingle, fn::kRecordList};
inline constexpr Range kListRange{fn::kRecordList, fn::kRecordIfShown};
static_assert(Inside(Site(fn::kRecordSingle, kSteps - 1), kSingleRange));
static_assert(Inside(Site(fn::kRecordList, kSteps - 1), kListRange));

}  // namespace world_sprites

// ---------------------------------------------------------------------------
// ScreenRect: a flat textured rectangle in screen units, recorded whole into
// the overlays' command list (the fields the recorder reads; the rest of the
// record is its owner's).
namespace screen_rect {
inline constexpr uint32_t kHidden = 64;    // u32: non-zero, ScreenRect::Draw records nothing
inline constexpr uint32_t kLeft = 80;      // s32
inline constexpr uint32_t kTop = 84;       // s32
inline constexpr uint32_t kWidth = 88;     // s32, may be negative
inline constexpr uint32_t kHeight = 92;    // s32, may be negative
inline constexpr uint32_t kULeft = 96;     // f32, copied as stored
inline constexpr uint32_t kVTop = 100;     // f32
inline constexpr uint32_t kURight = 104;   // f32
inline constexpr uint32_t kVBottom = 108;  // f32
inline constexpr uint32_t kTexture = 112;  // u32
inline constexpr uint32_t kBlend = 116;    // u32: non-zero selects the second state values
inline constexpr uint32_t kReadEnd = 120;  // the end of the fields read

// The recording: 18 single slots and the four vertices' six.
inline constexpr uint32_t kSingleSlots = 18;
inline constexpr uint32_t kVertexSlots = 6;
inline constexpr uint32_t kSlots = kSingleSlots + kVertexSlots;  // 24, checked up front
inline constexpr uint32_t kVertices = 4;
// The head's halfword at byte 2.
inline constexpr uint32_t kHeadKind = world_sprites::commands::kHeadKind;
inline constexpr uint32_t kHeadKindValue = world_sprites::commands::kHeadKindValue;
inline constexpr uint32_t kHeadLink = world_sprites::commands::kHeadLink;
// The vertex colour, opaque white.
inline constexpr uint32_t kWhite = 0xFFFFFFFFu;
// The render states and their values without and with the blend switch.
inline constexpr uint32_t kCullMode = 56, kCullNone = 6;
inline constexpr uint32_t kAlphaTest = 96;
inline constexpr uint32_t kAlphaBlend = 60;
inline constexpr uint32_t kSourceBlend = 72;
inline constexpr uint32_t kDestinationBlend = 76;
struct BlendValues {
    uint32_t alpha_blend, source, destination;
};
inline constexpr BlendValues kBlendValues[2] = {{0, 1, 0}, {1, 6, 7}};
// Sampler 0's filters, linear.
inline constexpr uint32_t kMinFilter = 20, kMagFilter = 16, kLinear = 1;
// Command 13's one item.
inline constexpr uint32_t kCallbackItem[3] = {6, 1, 2};
// The render-target object's operation that takes the chunk (word 16 of its
// table): (object, head, r5 as the caller's, f1 = ZERO).
inline constexpr uint32_t kSubmitSlot = 4;

namespace fn {
inline constexpr uint32_t kRecord = 0x82128E70u;
inline constexpr uint32_t kDraw = 0x82129280u;
// Three operations of the title's tables that return at once.
inline constexpr uint32_t kEmptyA = 0x82129290u;
inline constexpr uint32_t kEmptyB = 0x821292A8u;
inline constexpr uint32_t kEmptyC = 0x821292C0u;
}  // namespace fn

// The recorder's frame: the render-target object is called on it.
inline constexpr uint32_t kFrame = 272;
// The calls in order; each returns to Site(step).
namespace step {
enum Step : uint32_t {
    kHead, kTexture, kTextureItem, kStates, kState0, kState1, kState2, kState3, kState4, kSamplers, kSampler0,
    kSampler1, kCallback, kCallbackItem, kVertexData, kVertexBlock, kDraw, kDrawSlot, kEnd, kSubmit, kSteps
};
}  // namespace step
constexpr uint32_t Site(uint32_t step) { return fn::kRecord + 0x60u + 0x28u * step; }
inline constexpr call_sites::Range kRange{fn::kRecord, fn::kDraw};
static_assert(call_sites::Inside(Site(step::kSteps - 1), kRange));
}  // namespace screen_rect

}  // namespace overlay_sprites

// ---------------------------------------------------------------------------
// The model sprite's construction, kind tables, placement and animation
// steps: the words they read, their frames and their call sites.
namespace overlay_sprites::model_sprite {

// The reset's words.
inline constexpr uint32_t kResetAlpha = 1;
inline constexpr uint32_t kResetKind = 9;
inline constexpr uint32_t kResetUvVariant = 4;
inline constexpr uint32_t kResetSubMode = 9;
inline constexpr uint32_t kResetTextureIndex = 12;
inline constexpr uint32_t kResetIds = 0xFFFFFFFFu;  // +404 and +408
// The vectors whose w the constructor and the reset set to ONE, before the
// ten points.
inline constexpr uint32_t kVectors[] = {kRow0, kRow1, kRow2, kPosition, kSpare288, kSpare368, kAxis};
// The burst kinds' four points and their velocities (points 4 to 7).
inline constexpr uint32_t kBurstPoints = 4;
constexpr uint32_t Velocity(uint32_t i) { return Point(kBurstPoints + i); }

// The parameter record's floats the bursts read: the top level.
namespace params {
inline constexpr uint32_t kBurst30Level = 16;
inline constexpr uint32_t kBurst20Level = 24;
}  // namespace params

// ModelSprite::Entry's nine-word kind tables.
namespace entry {
inline constexpr uint32_t kKind1 = 0x82616CC4u;
inline constexpr uint32_t kKind2 = 0x82616CE8u;
inline constexpr uint32_t kKinds3To5 = 0x82616D0Cu;
inline constexpr uint32_t kKind6 = 0x82616D30u;
inline constexpr uint32_t kKind7 = 0x82616D54u;
inline constexpr uint32_t kKind8 = 0x82616D78u;
inline constexpr uint32_t kOther = 0x826C5CF0u;
inline constexpr uint32_t kWords = 9;
inline constexpr uint32_t kTableSize = 4 * kWords;
constexpr uint32_t TableOf(int32_t kind) {
    switch (kind) {
        case 1: return kKind1;
        case 2: return kKind2;
        case 3:
        case 4:
        case 5: return kKinds3To5;
        case 6: return kKind6;
        case 7: return kKind7;
        case 8: return kKind8;
        default: return kOther;
    }
}
static_assert(kKind2 - kKind1 == kTableSize && kKind8 - kKind7 == kTableSize);
}  // namespace entry

// The title words of the animation steps.
namespace words {
inline constexpr uint32_t kLow = 0x82001BE0u;          // the bursts' x and z ranges' low end; the pulse's rise
inline constexpr uint32_t kBurst30Speed = 0x820029ECu;  // the 30-tick burst's velocity factor
inline constexpr uint32_t kBurst30High = 0x82008290u;   // the 30-tick burst's y range's high end
inline constexpr uint32_t kLevelRise = 0x82001FBCu;     // the level's rise per tick (and the 20-tick fall)
inline constexpr uint32_t kLevelFall = 0x82002204u;     // the 30-tick fall; the 20-tick velocity factor
inline constexpr uint32_t kBurst20High = 0x820021E8u;   // the 20-tick burst's y range's high end; the rotation's k
inline constexpr uint32_t kRise = 0x82002FB0u;          // the rising trail's lift per tick
inline constexpr uint32_t kDegrees = 0x82002948u;       // degrees to radians
inline constexpr uint32_t kAxisScale = 0x82000C34u;     // the sub-mode 4 offset's factor
}  // namespace words

// The animation steps' periods and counts.
inline constexpr int32_t kBurst30Period = 30;
inline constexpr int32_t kBurst20Period = 20;
inline constexpr int32_t kBurstRising = 10;
inline constexpr int32_t kPulsePeriod = 41;
inline constexpr int32_t kPulseFlat = 20;
inline constexpr int32_t kRisePeriod = 150;
inline constexpr int32_t kRotateStep = 8;
inline constexpr int32_t kDegreesPerTurn = 360;
inline constexpr int32_t kSparkleOdds = 7;
inline constexpr int32_t kSparkleTextures = 22;
inline constexpr int32_t kSparkleFirstTexture = 3;
inline constexpr uint32_t kBurst20Texture = 1;
// The rotation's phase in degrees of sub-modes 0, 2, 4, 6 and 8.
constexpr bool HasPhase(uint32_t sub_mode) { return sub_mode <= 8 && sub_mode % 2 == 0; }
constexpr int32_t PhaseOf(uint32_t sub_mode) {
    switch (sub_mode) {
        case 0: return 60;
        case 2: return 180;
        case 4: return 360;
        case 6: return 120;
        case 8: return 240;
        default: return 0;
    }
}

// The functions the model sprite reaches.
namespace fn {
inline constexpr uint32_t kCos = 0x825A8978u;
inline constexpr uint32_t kSin = 0x825A88A0u;
}  // namespace fn

// Frames (bytes below the caller's r1) and saved registers.
namespace frames {
inline constexpr uint32_t kConstruct = 96, kConstructSaved = 1;  // r31
inline constexpr uint32_t kSparkle = 96, kSparkleSaved = 1;      // r31
// r31 sprite, r30 point i, r29 the counter's place in the period.
inline constexpr uint32_t kBurst = 112, kBurstSaved = 3;
// r31 sprite, r30 the sub-mode; f30 the angle, then s; f31 c.
inline constexpr uint32_t kRotate = 128, kRotateSaved = 2, kRotateSavedFloats = 2;
inline constexpr uint32_t kRotateSlot = 80;  // the angle's conversion doubleword
static_assert(kRotateSlot + 8 + 8 + 8 * (kRotateSaved + kRotateSavedFloats) <= kRotate);
}  // namespace frames

// Return addresses of the calls, inside each caller.
namespace sites {
inline constexpr uint32_t kConstructOverlay = 0x8212289Cu;
inline constexpr uint32_t kSparkleVisible = 0x8211F1F0u;
inline constexpr uint32_t kSparkleOdds = 0x8211F210u;
inline constexpr uint32_t kSparkleTexture = 0x8211F238u;
struct BurstSites {
    uint32_t x, y, z, uv, spare;  // spare: the 20-tick burst's unused draw
};
inline constexpr BurstSites kBurst30{0x8211F5A4u, 0x8211F5C8u, 0x8211F5ECu, 0x8211F604u, 0};
inline constexpr BurstSites kBurst20{0x8211F76Cu, 0x8211F790u, 0x8211F7B4u, 0x8211F7CCu, 0x8211F7D4u};
inline constexpr uint32_t kRotateCos = 0x8211F96Cu;
inline constexpr uint32_t kRotateSin = 0x8211F97Cu;
}  // namespace sites

using call_sites::Inside;
using call_sites::Range;
inline constexpr Range kSparkleRange{0x8211F1C8u, 0x8211F278u};
inline constexpr Range kBurst30Range{0x8211F530u, 0x8211F6F8u};
inline constexpr Range kBurst20Range{0x8211F6F8u, 0x8211F8C0u};
inline constexpr Range kRotateRange{0x8211F8C0u, 0x8211FF20u};
inline constexpr Range kConstructRange{0x82122880u, 0x82122900u};
static_assert(Inside(sites::kConstructOverlay, kConstructRange));
static_assert(Inside(sites::kSparkleVisible, kSparkleRange) && Inside(sites::kSparkleTexture, kSparkleRange));
static_assert(Inside(sites::kBurst30.x, kBurst30Range) && Inside(sites::kBurst30.uv, kBurst30Range));
static_assert(Inside(sites::kBurst20.x, kBurst20Range) && Inside(sites::kBurst20.spare, kBurst20Range));
static_assert(Inside(sites::kRotateCos, kRotateRange) && sites::kRotateCos < sites::kRotateSin &&
              Inside(sites::kRotateSin, kRotateRange));

}  // namespace overlay_sprites::model_sprite

// ModelSprite::Place and ModelSprite::ColourOf: the set-up of a placed
// sprite by kind, the colour records and the phase tables.
namespace overlay_sprites::model_sprite::place {

// The parameter record's words the placement reads, by kind.
struct KindSetUp {
    uint32_t alpha, size;  // offsets of the alpha float and the size in the record
    uint32_t texture;      // the texture index
    uint32_t colour;       // the colour record; kByRacer: by the racer id
    uint32_t phases;       // 0 none, 1 the first table, 2 the second
};
inline constexpr uint32_t kByRacer = 0;
inline constexpr uint32_t kRecordWhite = 0x82616DB0u;
inline constexpr uint32_t kRecordSparkle = 0x82616E30u;
inline constexpr uint32_t kRecordNone = 0x826C5D20u;  // no racer, or an id of no table row
constexpr KindSetUp SetUpOf(uint32_t kind) {
    switch (kind) {
        case 1:
        case 4: return {16, 12, 0, kByRacer, 1};
        case 2: return {24, 20, 1, kRecordWhite, 2};
        case 3: return {32, 28, 3, kRecordSparkle, 0};
        case 5:
        case 6: return {40, 36, 0, kByRacer, 0};
        case 7: return {48, 44, 2, kRecordWhite, 0};
        case 8: return {56, 52, 0, kRecordWhite, 0};
        default: return {8, 4, 0, kRecordWhite, 0};
    }
}
inline constexpr int32_t kNoRacer = -1;
inline constexpr uint32_t kSubModes = 9;  // sub-modes 0 to 8 have a phase
// The phase floats by sub-mode: kinds 1 and 4, then kind 2.
inline constexpr uint32_t kPhases[2][kSubModes] = {
    {0x820084E4u, 0x82002568u, 0x82001FD8u, 0x82000D44u, 0x820084E0u, 0x820084DCu, 0x820084D8u, 0x820084D4u, 0x820084D0u},
    {0x820084E4u, 0x82002568u, 0x820084E0u, 0x82000D44u, 0x82001FD8u, 0x820084DCu, 0x820084D8u, 0x820084D4u, 0x820084D0u},
};

// ModelSprite::ColourOf's colour record of a racer id.
constexpr uint32_t ColourRecordOf(int32_t id) {
    switch (id) {
        case 357:
        case 382: return 0x82616E10u;
        case 391:
        case 396: return 0x82616DC0u;
        case 392: return 0x82616E20u;
        case 393:
        case 397:
        case 399: return 0x82616DF0u;
        case 394: return 0x82616DB0u;
        case 395: return 0x82616E00u;
        case 398: return 0x82616DE0u;
        default: return kRecordNone;
    }
}
inline constexpr uint32_t kColourRecords[] = {0x82616DB0u, 0x82616DC0u, 0x82616DE0u, 0x82616DF0u, 0x82616E00u,
                                              0x82616E10u, 0x82616E20u, 0x82616E30u, kRecordNone};

// r31 sprite, r30 kind, r29 sub-mode, r28 racer id; the counter's
// conversion doubleword.
inline constexpr uint32_t kFrame = 128, kFrameSaved = 4;
inline constexpr uint32_t kFrameSlot = 80;
static_assert(kFrameSlot + 8 + 8 + 8 * kFrameSaved <= kFrame);
inline constexpr Range kRange{0x82121760u, 0x82121860u};
inline constexpr Range kBurstPartRange{0x82121860u, 0x82121914u};
inline constexpr uint32_t kColourSite = 0x82121800u;       // kinds 5 and 6
inline constexpr uint32_t kBurstColourSite = 0x821218A4u;  // kinds 1 and 4, in the part
static_assert(Inside(kColourSite, kRange) && Inside(kBurstColourSite, kBurstPartRange));

}  // namespace overlay_sprites::model_sprite::place

// The model sprite's five sprite builders: each draws the sprite's quads for
// the camera pass its record stored at +400, through a four-corner list at
// +80 of its own frame that it hands to WorldSprites::RecordIfShown once per
// quad with the pass record and the pass's layer.
namespace overlay_sprites::model_sprite::builders {

// The title words of the quads' shapes (F(0x82001BE4), s, is the corner
// factor the light sprite uses too).
namespace words {
inline constexpr uint32_t kSparkleWidth = 0x820029D4u;   // k1: the sparkle's horizontal half-axis factor
inline constexpr uint32_t kSparkleDrop = 0x82001070u;    // k2: the sparkle's vertical half-axis factor
inline constexpr uint32_t kSparkleHeight = 0x82002A2Cu;  // k3: the sparkle's height in rows
inline constexpr uint32_t kBurstWidth = 0x820029F0u;     // k: the bursts' horizontal factor
inline constexpr uint32_t kBurstSpacing = 0x82002968u;   // g: the bursts' spacing along the axis
inline constexpr uint32_t kPulseWidth = 0x820027A8u;     // k: the pulse's horizontal factor
inline constexpr uint32_t kPulseSpacing = 0x82002958u;   // g: the pulse's spacing along the axis
}  // namespace words

// The sparkle's colour records: kind 4's, and every other kind's.
inline constexpr uint32_t kSparkleColour = 0x82616E30u;
inline constexpr uint32_t kSparkleColourKind4 = 0x82616E40u;
inline constexpr uint32_t kSparkleKind4 = 4;
static_assert(kSparkleColour == place::kRecordSparkle);

// Sub-modes 3 and 5 spread a burst or a pulse along the axis: rounds i = 0,
// 1, ... of a quad at P - i gA and, past round 0, one at P + i gA.
constexpr bool Spreads(uint32_t sub_mode) { return sub_mode == 3 || sub_mode == 5; }
inline constexpr uint32_t kBurst20Rounds = 3;  // five quads
inline constexpr uint32_t kBurst30Rounds = 2;  // three quads
inline constexpr uint32_t kPulseRounds = 3;    // five quads
// The trail: its own quad, then one at each of points 0 to 8, white with
// alpha 255 - 30 j.
inline constexpr uint32_t kTrailPoints = 9;
inline constexpr uint32_t kTrailWhite = 255;
inline constexpr uint32_t kTrailAlphaStep = 30;

// The frames: the list at +80, the round's conversion doubleword past it;
// r31 the sprite, r30 the pass record, r29 the layer, r28 the round or the
// trail point.
inline constexpr uint32_t kList = 80;
inline constexpr uint32_t kRoundSlot = 312;
inline constexpr uint32_t kSparkleFrame = 352, kSparkleSaved = 3;
inline constexpr uint32_t kBurstFrame = 368, kBurstSaved = 4;
inline constexpr uint32_t kPulseFrame = 368, kPulseSaved = 4;
inline constexpr uint32_t kTrailFrame = 352, kTrailSaved = 4;
static_assert(kList + sprite_list::kRecordSize <= kRoundSlot && kRoundSlot % 8 == 0);
static_assert(kList + sprite_list::kRecordSize + 8 + 8 * kSparkleSaved <= kSparkleFrame);
static_assert(kRoundSlot + 8 + 8 + 8 * kBurstSaved <= kBurstFrame && kBurstFrame == kPulseFrame);
static_assert(kList + sprite_list::kRecordSize + 8 + 8 * kTrailSaved <= kTrailFrame);

// Return addresses of each builder's calls: CameraPassLayer, SpriteList::Reset,
// and WorldSprites::RecordIfShown for the one quad (the trail's own), the
// quads at P - i gA (the trail's points) and those at P + i gA.
struct Sites {
    uint32_t layer, reset, single, minus, plus;
};
inline constexpr Sites kBurst20Sites{0x82120034u, 0x82120044u, 0x82120368u, 0x82120588u, 0x82120748u};
inline constexpr Sites kSparkleSites{0x821208A8u, 0x821208B8u, 0x82120B84u, 0, 0};
inline constexpr Sites kPulseSites{0x82120BE4u, 0x82120BF4u, 0x82120E10u, 0x82121064u, 0x82121224u};
inline constexpr Sites kTrailSites{0x821212ACu, 0x821212BCu, 0x821213E8u, 0x82121524u, 0};
inline constexpr Sites kBurst30Sites{0x82121DA4u, 0x82121DB4u, 0x821220D8u, 0x821222F8u, 0x821224B8u};

inline constexpr Range kBurst20Range{0x82120008u, 0x82120868u};
inline constexpr Range kSparkleRange{0x82120868u, 0x82120BB8u};
inline constexpr Range kPulseRange{0x82120BB8u, 0x82121280u};
inline constexpr Range kTrailRange{0x82121280u, 0x82121560u};
inline constexpr Range kBurst30Range{0x82121D78u, 0x821225D8u};
constexpr bool SitesInside(const Sites& s, Range r) {
    return Inside(s.layer, r) && Inside(s.reset, r) && Inside(s.single, r) && (s.minus == 0 || Inside(s.minus, r)) &&
           (s.plus == 0 || Inside(s.plus, r));
}
static_assert(SitesInside(kBurst20Sites, kBurst20Range) && SitesInside(kSparkleSites, kSparkleRange));
static_assert(SitesInside(kPulseSites, kPulseRange) && SitesInside(kTrailSites, kTrailRange));
static_assert(SitesInside(kBurst30Sites, kBurst30Range));

}  // namespace overlay_sprites::model_sprite::builders

// ModelSprite::Record (slot 7), ModelSprite::Step (the update slot) and the
// deleting destructor (slot 0): the kind table's builders and steps, the
// frames and the call sites. Each runs a kind's callees with the sprite in
// r3, in the kind table's order; kinds 0 and 9 and above run none.
namespace overlay_sprites::model_sprite {

namespace fn {
inline constexpr uint32_t kRecord = 0x821225D8u;
inline constexpr uint32_t kRecordKindOne = 0x82122810u;  // the record's piece for kind 1
inline constexpr uint32_t kStep = 0x82121CC0u;
inline constexpr uint32_t kStepKindOne = 0x82121D0Cu;    // the step's piece for kind 1
inline constexpr uint32_t kDestructor = 0x82122900u;
// The builders, (sprite).
inline constexpr uint32_t kRecordBurst20 = 0x82120008u;
inline constexpr uint32_t kRecordSparkle = 0x82120868u;
inline constexpr uint32_t kRecordPulse = 0x82120BB8u;
inline constexpr uint32_t kRecordTrail = 0x82121280u;
inline constexpr uint32_t kRecordBurst30 = 0x82121D78u;
// The animation steps, (sprite).
inline constexpr uint32_t kStepSparkle = 0x8211F1C8u;
inline constexpr uint32_t kStepPulse = 0x8211F278u;
inline constexpr uint32_t kStepBurst30 = 0x8211F530u;
inline constexpr uint32_t kStepBurst20 = 0x8211F6F8u;
inline constexpr uint32_t kStepRotate = 0x8211F8C0u;
inline constexpr uint32_t kStepRise = 0x8211FF20u;
}  // namespace fn

namespace frames {
inline constexpr uint32_t kDestructor = 96, kDestructorSaved = 1;  // r31
}  // namespace frames

namespace sites {
inline constexpr uint32_t kDestructorFree = 0x82122934u;
}  // namespace sites

inline constexpr Range kDestructorRange{fn::kDestructor, 0x82122958u};
static_assert(Inside(sites::kDestructorFree, kDestructorRange));

// Two calls of one kind, in their order.
struct CallPair {
    uint32_t first, second;
};

namespace record {
// r31 the sprite; f31 the size.
inline constexpr uint32_t kFrame = 112, kFrameSaved = 1, kFrameSavedFloats = 1;
static_assert(16 + 8 * (kFrameSaved + kFrameSavedFloats) <= kFrame);
namespace sites {
inline constexpr uint32_t kKind1 = 0x82122818u;               // RecordBurst30, in the piece
inline constexpr uint32_t kKind2 = 0x821227B8u;               // RecordBurst20
inline constexpr uint32_t kKind3 = 0x821227C4u;               // RecordSparkle
inline constexpr CallPair kKind4{0x821227D0u, 0x821227D8u};   // RecordBurst30, RecordSparkle
inline constexpr CallPair kKind5{0x821227E4u, 0x821227ECu};   // RecordPulse, RecordSparkle
inline constexpr uint32_t kKind6 = 0x821227F8u;               // RecordPulse
inline constexpr uint32_t kKinds7And8 = 0x82122804u;          // RecordTrail
}  // namespace sites
inline constexpr Range kRange{fn::kRecord, fn::kRecordKindOne};
inline constexpr Range kPieceRange{fn::kRecordKindOne, 0x82122880u};
static_assert(Inside(sites::kKind1, kPieceRange) && Inside(sites::kKind2, kRange) &&
              Inside(sites::kKinds7And8, kRange));
}  // namespace record

namespace step {
// r31 the sprite.
inline constexpr uint32_t kFrame = 96, kFrameSaved = 1;
namespace sites {
inline constexpr uint32_t kKind1 = 0x82121D14u;               // StepBurst30, in the piece
inline constexpr uint32_t kKind2 = 0x82121D04u;               // StepBurst20
inline constexpr uint32_t kKind3 = 0x82121D20u;               // StepSparkle
inline constexpr CallPair kKind4{0x82121D2Cu, 0x82121D34u};   // StepBurst30, StepSparkle
inline constexpr CallPair kKind5{0x82121D40u, 0x82121D48u};   // StepPulse, StepSparkle
inline constexpr uint32_t kKind6 = 0x82121D54u;               // StepPulse
inline constexpr uint32_t kKind7 = 0x82121D60u;               // StepRotate
inline constexpr uint32_t kKind8 = 0x82121D6Cu;               // StepRise
}  // namespace sites
inline constexpr Range kRange{fn::kStep, fn::kStepKindOne};
inline constexpr Range kPieceRange{fn::kStepKindOne, fn::kRecordBurst30};
static_assert(Inside(sites::kKind1, kPieceRange) && Inside(sites::kKind2, kRange) &&
              Inside(sites::kKind8, kPieceRange));
}  // namespace step

// The kinds that animate and draw.
inline constexpr uint32_t kFirstKind = 1, kLastKind = 8;

}  // namespace overlay_sprites::model_sprite
