// The textures the title writes itself: a dynamic texture is a pair of
// words in its owner's record (the 52-byte texture header's address and the
// pixel data's address), and the functions that make, free, compress,
// compose and write them. Translated code and tests share these names.
#pragma once

#include <cstdint>

namespace dynamic_texture {
// The pair.
inline constexpr uint32_t kHeaderWord = 0;  // u32: the 52-byte header (virtual memory); 0 = no texture
inline constexpr uint32_t kDataWord = 4;    // u32: the pixel data (physical memory); 0 = none
inline constexpr uint32_t kPairSize = 8;

// The formats the title uses.
inline constexpr uint32_t kFormatLinear32 = 0x18280086u;      // linear A8R8G8B8, big-endian words
inline constexpr uint32_t kFormatLinearCompressed = 0x1A200054u;
}  // namespace dynamic_texture
static_assert(dynamic_texture::kDataWord + 4 == dynamic_texture::kPairSize);

namespace dynamic_texture_fn {
inline constexpr uint32_t kCreate = 0x820ECF08u;      // (r3 format, r4 width, r5 height, r6 &header, r7 &data) -> 1
inline constexpr uint32_t kDestroy = 0x820ECFC8u;     // (r3 &header, r4 &data)
inline constexpr uint32_t kCompress = 0x820ED090u;    // (r3 width, r4 height, r5 &header, r6 &data)
inline constexpr uint32_t kBuildEntry = 0x820ED020u;  // (r3 header, r4 file, r5 &size, r6 &pixels) -> 1
inline constexpr uint32_t kWrite = 0x820ED528u;       // (r3 size, r4 file, r5 &header, r6 &data)
inline constexpr uint32_t kUpdate = 0x820ED6D0u;      // (r3..r6 the two pairs' words, r7..r10 + stack cell values)
inline constexpr uint32_t kCopyRect = 0x820ED630u;    // rectangles by value
}  // namespace dynamic_texture_fn

// ---------------------------------------------------------------------------
// The software painter: a source image turned, scaled, offset and mirrored,
// drawn as two textured triangles into one of ten fixed rectangles of a
// destination image (qel_recomp.944.cpp, 945.cpp).
namespace texture_paint {
// The source record (16 bytes).
inline constexpr uint32_t kSourcePixels = 0;  // u32: pixel (0, 0)
inline constexpr uint32_t kSourceWidth = 4;   // s32
inline constexpr uint32_t kSourceHeight = 8;  // s32
inline constexpr uint32_t kSourcePitch = 12;  // s32 bytes (4 x width)
// The rectangle record.
inline constexpr uint32_t kRectWidth = 0;   // s32 W = x1 - x0
inline constexpr uint32_t kRectHeight = 4;  // s32 H = y1 - y0
inline constexpr uint32_t kRectPitch = 8;   // s32 destination pitch in bytes
// The origin record: the destination pixel at the rectangle's corner, then 0.
inline constexpr uint32_t kOriginPixels = 0;
// A point, pair, vertex or texture-coordinate record: x (u) and y (v); the
// vertex and coordinate records are 16 bytes apart, their words +8..+15
// copied along and never read.
inline constexpr uint32_t kX = 0;
inline constexpr uint32_t kY = 4;
inline constexpr uint32_t kVertexStride = 16;
// The rectangle table's entries: four s32 x0, y0, x1, y1 (x1, y1 exclusive).
inline constexpr uint32_t kEntryX0 = 0, kEntryY0 = 4, kEntryX1 = 8, kEntryY1 = 12;
inline constexpr uint32_t kEntrySize = 16;
inline constexpr uint32_t kRectangleCount = 10;
// The mode word: bit 31 moves each row end's coordinates back by the
// centring factor; the low 29 bits go to the pixel routine.
inline constexpr uint32_t kModeCentre = 0x80000000u;
inline constexpr uint32_t kModeBits = 0x1FFFFFFFu;

// DrawImage's stack arguments, from r1 at entry: the by-value header at +32
// (r5, r6, r7 stored there), the offset record at +64 (r8, r9), the scale
// record at +96, the source pixels at +116 and the destination image at +132.
inline constexpr uint32_t kArgHeader = 32;
inline constexpr uint32_t kArgHeaderR6 = 40;
inline constexpr uint32_t kArgHeaderR7 = 48;
inline constexpr uint32_t kArgOffset = 64;
inline constexpr uint32_t kArgOffsetR9 = 72;
inline constexpr uint32_t kArgScale = 96;
inline constexpr uint32_t kArgSource = 116;
inline constexpr uint32_t kArgDestination = 132;
// FillSpan's mode word, from r1 at entry.
inline constexpr uint32_t kArgSpanMode = 84;
}  // namespace texture_paint
static_assert(texture_paint::kArgHeaderR7 + 8 <= texture_paint::kArgOffset);
static_assert(texture_paint::kEntryY1 + 4 == texture_paint::kEntrySize);

// The title words the painter reads.
namespace texture_paint_k {
inline constexpr uint32_t kRectangles = 0x82602A50u;  // 10 entries of 16 bytes
inline constexpr uint32_t kRowLength = 0x82602570u;   // u32: the destination's row length in pixels
inline constexpr uint32_t kCentre = 0x82001BE4u;      // float c: pixel centres and the pivot's half
inline constexpr uint32_t kZero = 0x82000A34u;        // float z: the zero coordinate
inline constexpr uint32_t kPixelArg = 0x82000A30u;    // float handed to the pixel routine (unused there)
inline constexpr uint32_t kWeightScale = 0x82001FACu; // float K: a fraction times K is a weight out of 256
}  // namespace texture_paint_k

namespace texture_paint_fn {
inline constexpr uint32_t kTransformPoint = 0x820ED1E8u;  // (r3 out, r4 in, r5 pivot, r6 scale, r8 offset, f1 angle)
inline constexpr uint32_t kSampleBilinear = 0x820ED2A0u;  // (r3 source, f1 u, f2 v) -> r3 pixel
inline constexpr uint32_t kBlendPixel = 0x820ED498u;      // (r3 source, r4 origin, r5 rect, r6 x, r7 y, r8 uv)
inline constexpr uint32_t kWrite = 0x820ED528u;           // the next function after BlendPixel
inline constexpr uint32_t kFillSpan = 0x820EDE00u;        // (r3 origin, r4 rect, r5 xA, r6 xB, r7 y, r8 A, r9 B, r10 source)
inline constexpr uint32_t kFillTriangle = 0x820EE0C8u;    // (r3 origin, r4 rect, r5 vertices, r6 coordinates, r7 source, r8 mode)
inline constexpr uint32_t kDrawImage = 0x820EE638u;       // (r3 k, r4 mirror, r5-r7 header, r8-r9 offset, f1 angle, stack)
inline constexpr uint32_t kDrawImageRect9 = 0x820EE698u;  // the rest of DrawImage from its rectangle-9 case
inline constexpr uint32_t kDrawImageEnd = 0x820EEA78u;    // TgaFile::Open follows
inline constexpr uint32_t kSin = 0x825A88A0u;
inline constexpr uint32_t kCos = 0x825A8978u;
inline constexpr uint32_t kEmptyDestructor = 0x82106540u;

// The return addresses of the painter's calls, each inside its caller.
inline constexpr uint32_t kTransformAfterSin = kTransformPoint + 0x40;
inline constexpr uint32_t kTransformAfterCos = kTransformPoint + 0x54;
inline constexpr uint32_t kBlendAfterSample = kBlendPixel + 0x30;
inline constexpr uint32_t kSpanAfterBlend = kFillSpan + 0x234;
inline constexpr uint32_t kTriangleAfterUpperSpan = kFillTriangle + 0x2F0;
inline constexpr uint32_t kTriangleAfterLowerSpan = kFillTriangle + 0x4D8;
inline constexpr uint32_t kDrawAfterTransform0 = kDrawImageRect9 + 0xF4;
inline constexpr uint32_t kDrawAfterTransform1 = kDrawImageRect9 + 0x114;
inline constexpr uint32_t kDrawAfterTransform2 = kDrawImageRect9 + 0x134;
inline constexpr uint32_t kDrawAfterTransform3 = kDrawImageRect9 + 0x154;
inline constexpr uint32_t kDrawAfterTriangle0 = kDrawImageRect9 + 0x268;
inline constexpr uint32_t kDrawAfterTriangle1 = kDrawImageRect9 + 0x284;
inline constexpr uint32_t kDrawAfterDestructor = kDrawImageRect9 + 0x290;
}  // namespace texture_paint_fn
static_assert(texture_paint_fn::kTransformAfterCos < texture_paint_fn::kSampleBilinear);
static_assert(texture_paint_fn::kBlendAfterSample < texture_paint_fn::kWrite);
static_assert(texture_paint_fn::kSpanAfterBlend < texture_paint_fn::kFillTriangle);
static_assert(texture_paint_fn::kTriangleAfterLowerSpan < texture_paint_fn::kDrawImage);
static_assert(texture_paint_fn::kDrawAfterDestructor < texture_paint_fn::kDrawImageEnd);
