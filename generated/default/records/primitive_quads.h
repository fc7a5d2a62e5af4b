// The primitive recorders' guest records: the caller's batch in its three
// forms (screen quad, triangle, line), the words that name the list and the
// render buckets they record into, the title's two constants they read, and
// the render states, sampler states and drawer choices they record.
#pragma once

#include <cstdint>

namespace primitive_quads {

// PrimitiveBatch, common part.
inline constexpr uint32_t kWorldMatrix = 0;  // 4 x 4 f32, the triangle and line forms
inline constexpr uint32_t kKind = 64;        // 0 or 1: which of the two recorders runs

// Screen-quad form.
inline constexpr uint32_t kQuadX = 80;  // i32 pixels
inline constexpr uint32_t kQuadY = 84;
inline constexpr uint32_t kQuadWidth = 88;
inline constexpr uint32_t kQuadHeight = 92;
inline constexpr uint32_t kQuadRed = 96;  // filled and outlined: four colour words, low byte used
inline constexpr uint32_t kQuadGreen = 100;
inline constexpr uint32_t kQuadBlue = 104;
inline constexpr uint32_t kQuadAlpha = 108;  // also tested as a signed word
inline constexpr uint32_t kQuadU0 = 96;      // textured: the texture coordinates (f32)
inline constexpr uint32_t kQuadV0 = 100;
inline constexpr uint32_t kQuadU1 = 104;
inline constexpr uint32_t kQuadV1 = 108;
inline constexpr uint32_t kQuadTexture = 112;
inline constexpr uint32_t kQuadStateSelector = 116;  // textured: 0 or not 0
inline constexpr uint32_t kQuadFormSize = 120;
static_assert(kQuadStateSelector + 4 == kQuadFormSize);

// Points {x, y, z, not read} and colours {red, green, blue, alpha}, 16 bytes each.
inline constexpr uint32_t kPointSize = 16;
inline constexpr uint32_t kColourSize = 16;
inline constexpr uint32_t kColourRed = 0;
inline constexpr uint32_t kColourGreen = 4;
inline constexpr uint32_t kColourBlue = 8;
inline constexpr uint32_t kColourAlpha = 12;
inline constexpr uint32_t kTrianglePoints = 80;    // points 0, 1, 2
inline constexpr uint32_t kTriangleColours = 128;  // colours 0, 1, 2
inline constexpr uint32_t kTriangleFormSize = 176;
inline constexpr uint32_t kLinePoints = 80;    // points 0, 1
inline constexpr uint32_t kLineColours = 112;  // colours 0, 1
inline constexpr uint32_t kLineFormSize = 144;
static_assert(kTrianglePoints + 3 * kPointSize == kTriangleColours);
static_assert(kTriangleColours + 3 * kColourSize == kTriangleFormSize);
static_assert(kLinePoints + 2 * kPointSize == kLineColours);
static_assert(kLineColours + 2 * kColourSize == kLineFormSize);

// The primitive drawer's 24-byte vertex.
inline constexpr uint32_t kVertexX = 0;
inline constexpr uint32_t kVertexY = 4;
inline constexpr uint32_t kVertexZ = 8;
inline constexpr uint32_t kVertexColour = 12;
inline constexpr uint32_t kVertexU = 16;
inline constexpr uint32_t kVertexV = 20;
inline constexpr uint32_t kVertexSize = 24;
static_assert(kVertexV + 4 == kVertexSize);

// The words the recorders record through. The first two are set once by
// PrimitiveQuads::SetTargets; the line recorder keeps what the render owner
// gave it last in the other two.
inline constexpr uint32_t kBuckets = 0x826D83D0u;
inline constexpr uint32_t kList = 0x826D83D4u;
inline constexpr uint32_t kLineBuckets = 0x826D83D8u;
inline constexpr uint32_t kLineList = 0x826D83DCu;

// Floats of the title's image: the z of every screen-quad vertex, and the
// depth every node is submitted at.
inline constexpr uint32_t kQuadDepthWord = 0x82000A30u;
inline constexpr uint32_t kSubmitDepthWord = 0x82000A34u;

// The primitive drawer's choices {primitive type, vertex shader selector,
// pixel shader index}.
struct DrawerChoice {
    uint32_t type;
    uint32_t vertex_shader;
    uint32_t pixel_shader;
};
inline constexpr DrawerChoice kFilledDrawer = {6, 1, 0};
inline constexpr DrawerChoice kOutlineDrawer = {3, 1, 0};
inline constexpr DrawerChoice kTexturedDrawer = {6, 1, 2};
inline constexpr DrawerChoice kTriangleDrawer = {4, 0, 0};
inline constexpr DrawerChoice kTriangleOutlineDrawer = {3, 0, 0};
inline constexpr DrawerChoice kLineDrawer = {2, 1, 0};

// The transform the triangle and line forms record: a slot-form
// ShaderConstants header {7, stage 0, type 1 (float), first register at
// +12, register count at +13} and one slot per row.
inline constexpr uint32_t kTransformStage = 0;
inline constexpr uint32_t kTransformType = 1;
inline constexpr uint8_t kTransformFirstRegister = 0;
inline constexpr uint8_t kTransformRows = 4;
inline constexpr uint32_t kTransformSlots = 1 + kTransformRows;

// The render owner's path to the list and the buckets: the interface's slot
// 8 (the render queue), the queue's slot 1 (the current list) and slot 2
// (the render buckets), whose slot 4 adds a node.
inline constexpr uint32_t kRenderOwner = 0x826BABA0u;
inline constexpr uint32_t kOwnerQueueSlot = 8;
inline constexpr uint32_t kQueueListSlot = 1;
inline constexpr uint32_t kQueueBucketsSlot = 2;
inline constexpr uint32_t kBucketsAddSlot = 4;

// The guest functions of this area.
inline constexpr uint32_t kRecordQuad = 0x8217C348u;
inline constexpr uint32_t kRecordFilled = 0x8217A370u;
inline constexpr uint32_t kRecordOutline = 0x8217A758u;
inline constexpr uint32_t kRecordTextured = 0x8217C368u;
inline constexpr uint32_t kBuildTextured = 0x8217AA98u;
inline constexpr uint32_t kRecordBatch = 0x8217DAA0u;
inline constexpr uint32_t kRecordTriangle = 0x8217C370u;
inline constexpr uint32_t kRecordTriangleOutline = 0x8217C4C0u;
inline constexpr uint32_t kRecordLine = 0x8217B508u;
inline constexpr uint32_t kRecordTransform = 0x8217AEA8u;
inline constexpr uint32_t kMatrixMultiply = 0x8209BD50u;

}  // namespace primitive_quads
