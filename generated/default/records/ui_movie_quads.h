// The UI movies' quads: the Quad record that the picture and primitive draws
// fill in their own guest frames, the frames themselves (kept where the
// title keeps them, so that a later native builds the same words at the same
// addresses), the chunk one recorded quad takes in the UI command list, and
// the functions, title words and call sites of the draws, the submission and
// the two recorders. Big-endian guest records, offsets in bytes.
#pragma once

#include <cstdint>

#include "records/call_sites.h"
#include "records/ui_movies.h"

namespace ui_movies {

// The quad (built by Quad::Quad: the identity, +64 and +68 zero, +72 two).
namespace quad {
inline constexpr uint32_t kMatrix = 0;      // 16 floats, identity; the recorders do not read it
inline constexpr uint32_t kUnused = 64;     // 0
inline constexpr uint32_t kMode = 68;       // the render-state table: 0 for pictures, the primitive's +100
inline constexpr uint32_t kKind = 72;       // 2 after the constructor, 0 from the draws
inline constexpr uint32_t kVertexCount = 80;
inline constexpr uint32_t kTexture = 84;    // the texture word, 0 untextured
inline constexpr uint32_t kPositions = 88;  // (x, y, z, w) per vertex, 16 bytes
inline constexpr uint32_t kColours = 92;    // u32 red, green, blue, alpha per vertex
inline constexpr uint32_t kCoords = 96;     // u, v and two unused words per vertex
inline constexpr uint32_t kClipped = 100;
inline constexpr uint32_t kClipX0 = 104, kClipY0 = 106, kClipX1 = 108, kClipY1 = 110;  // i16
inline constexpr uint32_t kScaled = 112;
inline constexpr uint32_t kBytes = 116;
inline constexpr uint32_t kConstructedKind = 2;
inline constexpr uint32_t kEntryBytes = 16;  // one entry of each of the three arrays
inline constexpr uint32_t kEntries = 16;     // the arrays' room in the draws' frames
inline constexpr uint32_t kOneBits = 0x3F800000u;  // the constructor's literal 1.0
}  // namespace quad

// A picture's and a primitive's words beyond the node head (the records of
// ui_movies.h name the frames' and textures' words).
namespace picture {
inline constexpr uint32_t kWidth = 100, kHeight = 104;
inline constexpr uint32_t kSourceLeft = 116, kSourceTop = 120, kSourceRight = 124, kSourceBottom = 128;
inline constexpr uint32_t kMirrorU = 132, kMirrorV = 136;
}  // namespace picture

namespace primitive {
// A vertex record: x, y (f32), red, green, blue (i32), alpha (f32), u, v (i32 texels).
inline constexpr uint32_t kX = 0, kY = 4, kRed = 8, kGreen = 12, kBlue = 16, kAlpha = 20, kU = 24, kV = 28;
}  // namespace primitive

// The texture record a picture slot holds: the texture word, its width and height.
namespace texture_record {
inline constexpr uint32_t kTexture = 0, kWidth = 4, kHeight = 8;
}  // namespace texture_record

// The picture slot array record {array, capacity, count}.
namespace slot_array {
inline constexpr uint32_t kArray = 0, kCapacity = 4, kCount = 8;
}  // namespace slot_array

// The title's words the draws read at each use.
namespace quad_words {
inline constexpr uint32_t kZero = 0x82000A34u;
inline constexpr uint32_t kOne = 0x82000A30u;
inline constexpr uint32_t kColourFactor = 0x82002200u;
inline constexpr uint32_t kChannelScale = 0x82000C44u;
inline constexpr uint32_t kDepthScale = 0x82071520u;
inline constexpr uint32_t kTargetScale = 0x82001070u;  // the target primitive's x and y scale
}  // namespace quad_words

// One recorded quad's chunk in the UI command list.
namespace quad_chunk {
inline constexpr uint32_t kHeadKind = 2, kHeadKindValue = 5, kHeadLink = 4;  // u16 at +2, u32 at +4
inline constexpr uint32_t kClip = 31, kNoClip = 1, kNoClipItem = 200;
inline constexpr uint32_t kTextures = 4;
inline constexpr uint32_t kRenderStates = 1;
inline constexpr uint32_t kSamplerStates = 2, kMinFilter = 0x14, kMagFilter = 0x10;
inline constexpr uint32_t kShader = 13, kShaderItem = 6, kTexturedShader = 2, kPlainShader = 0;
inline constexpr uint32_t kVertices = 5;
inline constexpr uint32_t kDraw = 15;
inline constexpr uint32_t kEnd = 36;
inline constexpr uint32_t kVertexBytes = 24;
inline constexpr uint32_t kVertexX = 0, kVertexY = 4, kVertexZ = 8, kVertexColour = 12, kVertexU = 16, kVertexV = 20;
// The render-state tables of modes 0 to 4: {setter offset, value} items.
struct StateItem {
    uint32_t setter, value;
};
inline constexpr uint32_t kModes = 5;
inline constexpr uint32_t kMostItems = 5;
inline constexpr uint32_t kItemCounts[kModes] = {4, 4, 4, 5, 3};
inline constexpr StateItem kStates[kModes][kMostItems] = {
    {{0x38, 0}, {0x3C, 1}, {0x4C, 7}, {0x48, 6}, {0, 0}},
    {{0x38, 0}, {0x3C, 1}, {0x4C, 4}, {0x48, 0}, {0, 0}},
    {{0x38, 0}, {0x3C, 1}, {0x4C, 1}, {0x48, 6}, {0, 0}},
    {{0x38, 0}, {0x3C, 1}, {0x50, 4}, {0x4C, 1}, {0x48, 6}},
    {{0x38, 0}, {0x3C, 0}, {0x28, 0}, {0, 0}, {0, 0}},
};
// The UI renderer's hand-over: slot 4 of its table (r3 renderer, r4 head
// slot, r5 layer word, f1 zero).
inline constexpr uint32_t kRendererSlot = 4;
// The slots the chunk takes: head 1, clip 2, texture 2 when textured, the
// table's 1 + n for modes 0 to 4, samplers 3, shader 2, vertices 1 + the
// vertex data, the draw 2 and the end 1 (64-bit, so that no vertex count
// wraps it).
inline constexpr uint64_t VertexSlots(uint64_t vertices) { return (vertices * kVertexBytes + 15) / 16; }
inline constexpr uint64_t ChunkSlots(bool textured, uint32_t mode, uint64_t vertices) {
    return 1 + 2 + (textured ? 2 : 0) + (mode < kModes ? 1 + kItemCounts[mode] : 0) + 3 + 2 + 1 +
           VertexSlots(vertices) + 2 + 1;
}
static_assert(ChunkSlots(true, 0, 4) == 25);
}  // namespace quad_chunk

namespace fn {
inline constexpr uint32_t kQuad = 0x8211A948u;
inline constexpr uint32_t kDrawTargetPrimitive = 0x8211BEE8u;
inline constexpr uint32_t kSubmitQuad = 0x8259EBE8u;
inline constexpr uint32_t kRecordTexturedQuad = 0x8259DAD0u;
inline constexpr uint32_t kRecordUntexturedQuad = 0x8259E098u;
inline constexpr uint32_t kDrawPicture = 0x8259ED40u;
inline constexpr uint32_t kDrawPrimitive = 0x8259F348u;
inline constexpr uint32_t kApplyTransform = 0x8259E6C8u;
inline constexpr uint32_t kRecordResets = 0x8259D7B0u;
inline constexpr uint32_t kVec4Transform = 0x820AB560u;
inline constexpr uint32_t kRenderTarget = 0x8209F7A8u;
}  // namespace fn

namespace frames {
// DrawPicture: the quad at +112 and its three arrays of 16 entries; r28 to
// r31 saved; the conversions' doubleword at +80.
inline constexpr uint32_t kPicture = 1088, kPictureSaved = 4;
inline constexpr uint32_t kPictureQuad = 112, kPicturePositions = 240, kPictureColours = 496, kPictureCoords = 752;
// DrawPrimitive: the quad at +96; r24 to r31 saved.
inline constexpr uint32_t kPrimitive = 1152, kPrimitiveSaved = 8;
inline constexpr uint32_t kPrimitiveQuad = 96, kPrimitivePositions = 272, kPrimitiveColours = 528,
                          kPrimitiveCoords = 784;
// DrawTargetPrimitive: the primitive's arrays, then the local matrix and the
// render target's level description; r25 to r31 saved.
inline constexpr uint32_t kTarget = 1216, kTargetSaved = 7;
inline constexpr uint32_t kTargetQuad = 96, kTargetPositions = 272, kTargetColours = 528, kTargetCoords = 784;
inline constexpr uint32_t kTargetMatrix = 1040, kTargetDesc = 1104;
inline constexpr uint32_t kDescWidth = 24, kDescHeight = 28;
// The recorders: r25 to r31 saved.
inline constexpr uint32_t kRecord = 160, kRecordSaved = 7;
// SubmitQuad: r29 to r31 and f31 saved.
inline constexpr uint32_t kSubmit = 112, kSubmitSaved = 3, kSubmitSavedFloats = 1;
// Every draw's conversion doubleword.
inline constexpr uint32_t kConvert = 80;
static_assert(kPictureCoords + quad::kEntries * quad::kEntryBytes <= kPicture - 8 - 8 * kPictureSaved);
static_assert(kPrimitiveCoords + quad::kEntries * quad::kEntryBytes <= kPrimitive - 8 - 8 * kPrimitiveSaved);
static_assert(kTargetDesc + 32 <= kTarget - 8 - 8 * kTargetSaved);
}  // namespace frames

// The calls' return addresses: the submits', the hand-overs' and the
// recorder frame's size are the title's (0x8259F338, 0x8259F6EC, 0x8259EC24,
// 0x8259EC1C, 0x8259EC3C, 0x8259E090, 0x8259E618), the others chosen inside
// each function in the order of its calls.
namespace sites {
inline constexpr uint32_t kPictureQuad = fn::kDrawPicture + 0x20, kPictureTransform = fn::kDrawPicture + 0x30;
inline constexpr uint32_t kPictureCorner = fn::kDrawPicture + 0x1F0;  // + 0x10 per corner
inline constexpr uint32_t kPictureSubmit = fn::kDrawPicture + 0x5F8;
inline constexpr uint32_t kPrimitiveQuad = fn::kDrawPrimitive + 0x24, kPrimitiveTransform = fn::kDrawPrimitive + 0x34;
inline constexpr uint32_t kPrimitiveVertex = fn::kDrawPrimitive + 0x130;
inline constexpr uint32_t kPrimitiveSubmit = fn::kDrawPrimitive + 0x3A4;
inline constexpr uint32_t kSubmitTextured = fn::kSubmitQuad + 0x3C, kSubmitUntextured = fn::kSubmitQuad + 0x34;
inline constexpr uint32_t kSubmitResets = fn::kSubmitQuad + 0x54;
inline constexpr uint32_t kTexturedHandOver = fn::kRecordTexturedQuad + 0x5C0;
inline constexpr uint32_t kUntexturedHandOver = fn::kRecordUntexturedQuad + 0x580;
inline constexpr uint32_t kTargetQuad = fn::kDrawTargetPrimitive + 0x28;
inline constexpr uint32_t kTargetRenderTarget = fn::kDrawTargetPrimitive + 0x64;
inline constexpr uint32_t kTargetLevelDesc = fn::kDrawTargetPrimitive + 0x74;
inline constexpr uint32_t kTargetVertex = fn::kDrawTargetPrimitive + 0x100;
inline constexpr uint32_t kTargetSubmit = fn::kDrawTargetPrimitive + 0x1E0;
}  // namespace sites

static_assert(Inside(sites::kPictureSubmit, Range{fn::kDrawPicture, fn::kDrawPrimitive}));
static_assert(Inside(sites::kPrimitiveSubmit, Range{fn::kDrawPrimitive, 0x8259F700u}));  // TextList::Append follows
static_assert(Inside(sites::kUntexturedHandOver, Range{fn::kRecordUntexturedQuad, 0x8259E620u}));  // TextItem::CopyQueued follows
static_assert(Inside(sites::kSubmitResets, Range{fn::kSubmitQuad, fn::kDrawPicture}));
static_assert(Inside(sites::kTexturedHandOver, Range{fn::kRecordTexturedQuad, fn::kRecordUntexturedQuad}));

// The target primitive's quad: mode 4, submitted at 597 with depth zero.
namespace target_primitive {
inline constexpr uint32_t kMode = 4;
inline constexpr uint32_t kLayer = 597;
inline constexpr uint32_t kPass = 0;
}  // namespace target_primitive

}  // namespace ui_movies
