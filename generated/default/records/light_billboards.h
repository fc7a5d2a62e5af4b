// The light glows' billboards: the material a light list is drawn with, the
// lights, the view, the camera pass fields the quads face, the vertex ring and
// its words, the image constants and the call-site tags of the vertex builder.
// Every word is big-endian; every address a 32-bit guest address.
#pragma once

#include <cstdint>
#include "records/camera_pass.h"

namespace light_billboards {

// BillboardMaterial (40 bytes, on the light drawing's stack).
inline constexpr uint32_t kKind = 0;
inline constexpr uint32_t kDepthMode = 4;
inline constexpr uint32_t kReserved8 = 8;
inline constexpr uint32_t kTexture = 12;  // sampler 0's texture; 0 unbinds samplers 0-3
inline constexpr uint32_t kReserved16 = 16;
// +20 to +31 are neither initialised nor read.
inline constexpr uint32_t kLightCount = 32;
inline constexpr uint32_t kLights = 36;
inline constexpr uint32_t kMaterialSize = 40;
static_assert(kLights + 4 == kMaterialSize);

// BillboardLight (48 bytes, the lights of one list back to back).
inline constexpr uint32_t kLightX = 0;
inline constexpr uint32_t kLightY = 4;
inline constexpr uint32_t kLightZ = 8;
inline constexpr uint32_t kRed = 16;  // 0 to 255
inline constexpr uint32_t kGreen = 20;
inline constexpr uint32_t kBlue = 24;
inline constexpr uint32_t kAlpha = 28;
inline constexpr uint32_t kWidth = 32;   // half-extent along the camera's first axis
inline constexpr uint32_t kHeight = 36;  // half-extent along its second axis
inline constexpr uint32_t kLightSize = 48;
static_assert(kHeight + 12 == kLightSize);

// BillboardView (8 bytes).
inline constexpr uint32_t kViewPass = 0;    // the CameraPass
inline constexpr uint32_t kViewBucket = 4;  // the render bucket the chunk goes to

// CameraPass fields (f32). Matrix element (row i, column j) at +16i + 4j.
inline constexpr uint32_t kViewMatrix = 16;
inline constexpr uint32_t kProjection = 80;
inline constexpr uint32_t kThirdMatrix = 144;
inline constexpr uint32_t kEyeX = 400;
inline constexpr uint32_t kEyeY = 404;
inline constexpr uint32_t kEyeZ = 408;
inline constexpr uint32_t kTargetX = 416;
inline constexpr uint32_t kTargetZ = 424;
inline constexpr uint32_t kGlowDistance = 548;
inline constexpr uint32_t kCameraPassSize = camera_pass::kRecordSize;
inline constexpr uint32_t kMatrixBytes = 64;
inline constexpr uint32_t Element(uint32_t matrix, uint32_t row, uint32_t column) {
    return matrix + 16 * row + 4 * column;
}

// BillboardVertex (28 bytes).
inline constexpr uint32_t kVertexX = 0;
inline constexpr uint32_t kVertexY = 4;
inline constexpr uint32_t kVertexZ = 8;
inline constexpr uint32_t kVertexW = 12;
inline constexpr uint32_t kVertexColour = 16;
inline constexpr uint32_t kVertexU = 20;
inline constexpr uint32_t kVertexV = 24;
inline constexpr uint32_t kVertexSize = 28;
inline constexpr uint32_t kQuadVertices = 4;
inline constexpr uint32_t kQuadBytes = kQuadVertices * kVertexSize;

// The vertex ring: two halves of 4,096 vertices, then its words.
inline constexpr uint32_t kRing = 0x8266D098u;
inline constexpr uint32_t kHalfVertices = 4096;
inline constexpr uint32_t kHalfBytes = kHalfVertices * kVertexSize;
inline constexpr uint32_t kRingHalf = 0x826A5098u;  // the half being written, 0 or 1
inline constexpr uint32_t kRingUsed = 0x826A509Cu;  // vertices used in that half
inline constexpr uint32_t kVertexShaderWord = 0x826A50A0u;
inline constexpr uint32_t kPixelShaderWord = 0x826A50A4u;
inline constexpr uint32_t kDeclarationWord = 0x826A50A8u;
static_assert(kRing + 2 * kHalfBytes == kRingHalf, "the second half ends at the ring's words");

// Float words of the image, by role.
inline constexpr uint32_t kOneWord = 0x82000A30u;    // g30: w, one edge's texture coordinate
inline constexpr uint32_t kZeroWord = 0x82000A34u;   // g34: thresholds, facing y, depth, state 208
inline constexpr uint32_t kGlowLimit = 0x82001BDCu;  // gDC: the glow distance's upper bound
inline constexpr uint32_t kSizeScale = 0x82001BE4u;  // gE4: a light's width and height scale
inline constexpr uint32_t kDepthOffset = 0x82001BE8u;  // gE8: the quad's offset along the third axis
inline constexpr uint32_t kState208Value = 0x8266D090u;  // g090: state 208 for kind 1024

// The render owner and the interfaces reached through it.
inline constexpr uint32_t kRenderOwner = 0x826BABA0u;
inline constexpr uint32_t kOwnerQueueSlot = 8;  // the RenderQueue
inline constexpr uint32_t kQueueListSlot = 1;   // RenderQueue::CurrentList
inline constexpr uint32_t kQueueBucketsSlot = 2;  // RenderQueue::Buckets
inline constexpr uint32_t kBucketsAddSlot = 4;  // RenderBuckets::Add

// The commands: render states 1 with {state, value} items, textures 4 with
// {sampler, texture}, shader constants 7, shaders 8 and 9, declaration 10,
// the inline draw 19 and the end slot 36.
inline constexpr uint32_t kRenderStatesCommand = 1;
inline constexpr uint32_t kTextureCommand = 4;
inline constexpr uint32_t kShaderConstantsCommand = 7;
inline constexpr uint32_t kVertexShaderCommand = 8;
inline constexpr uint32_t kPixelShaderCommand = 9;
inline constexpr uint32_t kDeclarationCommand = 10;
inline constexpr uint32_t kDrawInlineCommand = 19;
inline constexpr uint32_t kEndCommand = 36;
inline constexpr uint16_t kInlineLastNode = 5;
inline constexpr uint32_t kTransformRegisters = 4;
inline constexpr uint32_t kTransformDescriptor = 0x00010004u;  // vertex stage, float constants, register 0
inline constexpr uint32_t kPrimitiveQuads = 13;

// The kinds that draw four vertices per light (128 is not one).
inline constexpr bool DrawsQuads(uint32_t kind) {
    switch (kind) {
    case 2: case 4: case 8: case 16: case 32: case 64: case 256: case 512: case 1024: case 2048:
        return true;
    default:
        return false;
    }
}

// Billboards::BuildVertices' guest frame and the return addresses its slot
// requests leave in LR: the declaration's header and item, the inline draw's
// header and item.
inline constexpr uint32_t kBuilderFrame = 304;
inline constexpr uint32_t kDeclarationHeaderTag = 0x8209C754u;
inline constexpr uint32_t kDeclarationItemTag = 0x8209C77Cu;
inline constexpr uint32_t kDrawHeaderTag = 0x8209CBDCu;
inline constexpr uint32_t kDrawItemTag = 0x8209CBFCu;

// The guest functions.
inline constexpr uint32_t kMaterialInit = 0x8209F5A0u;
inline constexpr uint32_t kMaterialSetLights = 0x8209F5C8u;
inline constexpr uint32_t kDrawIfAny = 0x8209CDB0u;
inline constexpr uint32_t kDraw = 0x8209CC38u;
inline constexpr uint32_t kRecordMaterial = 0x8209C1A0u;
inline constexpr uint32_t kBuildVertices = 0x8209C6E0u;
inline constexpr uint32_t kReleaseShaders = 0x8209C158u;

}  // namespace light_billboards
