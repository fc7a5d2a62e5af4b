// The textures the title writes itself: a dynamic texture is a pair of
// words in its owner's record (the 52-byte texture header's address and the
// pixel data's address), and the functions that make, free, compress,
// compose and write them. Translated code and tests share these names.
#pragma once

#include <cstdint>

#include "records/tga_image.h"

namespace dynamic_texture {
// The pair.
inline constexpr uint32_t kHeaderWord = 0;  // u32: the 52-byte header (virtual memory); 0 = no texture
inline constexpr uint32_t kDataWord = 4;    // u32: the pixel data (physical memory); 0 = none
inline constexpr uint32_t kPairSize = 8;

// The formats the title uses.
inline constexpr uint32_t kFormatLinear32 = 0x18280086u;  // linear A8R8G8B8, big-endian words
inline constexpr uint32_t kFormatLinearCompressed = 0x1A200054u;
}  // namespace dynamic_texture
static_assert(dynamic_texture::kDataWord + 4 == dynamic_texture::kPairSize);

// The textures' functions (the painter's follow it below; the TGA decoder's
// are in records/tga_image.h).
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
// The functions outside the textures' own that they call (the platform's,
// the C runtime's copies and the empty destructor), and where creation,
// release and compression's calls return inside their callers, in the order
// of the calls.
namespace dynamic_texture_calls {
inline constexpr uint32_t kVirtualAlloc = 0x82295398u;      // (0, size, 0x1000, 4) -> pages
inline constexpr uint32_t kVirtualFree = 0x82295330u;       // (address, 0, 0x8000)
inline constexpr uint32_t kPhysicalAlloc = 0x822964C8u;     // (size, 0xFFFFFFFF, 0, 0x404) -> physical memory
inline constexpr uint32_t kMemset = 0x825A71D0u;            // (address, byte, count)
inline constexpr uint32_t kMemcpy = 0x825A7410u;            // (destination, source, count)
inline constexpr uint32_t kSetTextureHeader = 0x8235A920u;  // (width, height, 1, 2, format, 0, 0, 0; stack) -> size
inline constexpr uint32_t kLinkData = 0x8235A9F8u;          // (header, data)
inline constexpr uint32_t kConvertSurface = 0x8235AAC0u;    // (destination, pitch, width, height, format, ...)
inline constexpr uint32_t kGetSurfaceLevel = 0x822A5B80u;   // (header, level) -> surface
inline constexpr uint32_t kLockSurface = 0x822A5FE8u;       // (surface, locked rectangle, rectangle, flags)
inline constexpr uint32_t kUnlockSurface = 0x822A43F8u;     // (surface)
inline constexpr uint32_t kSurfaceDesc = 0x822A5F50u;       // (surface, 32-byte description)
inline constexpr uint32_t kRelease = 0x822A67B0u;           // (resource)
inline constexpr uint32_t kMmFreePhysical = 0x825DB7A4u;    // import thunk: (0, address)
inline constexpr uint32_t kEmptyDestructor = 0x82106540u;   // (record): the image headers' and TGA files' parts

// The header's size and the allocation words the title passes.
inline constexpr uint32_t kHeaderBytes = 52;
inline constexpr uint32_t kCommit = 0x1000, kReadWrite = 4, kRelease8000 = 0x8000;
inline constexpr uint32_t kPhysicalProtection = 0x404;
inline constexpr uint32_t kLockReadOnly = 16;

// The locked rectangle: pitch in bytes, then the first pixel.
inline constexpr uint32_t kLockPitch = 0, kLockBits = 4, kLockSize = 8;
// The surface description's width and height.
inline constexpr uint32_t kDescWidth = 24, kDescHeight = 28, kDescSize = 32;

// Create's calls (0x820ECF08 to 0x820ECFC8).
struct CreateSites {
    uint32_t virtual_alloc, clear_header, set_header, physical_alloc, clear_data, link;
    uint32_t free_header;  // the header given back when the data could not be had
};
inline constexpr CreateSites kCreateSites = {0x820ECF38u, 0x820ECF48u, 0x820ECF80u, 0x820ECF9Cu,
                                             0x820ECFACu, 0x820ECFBCu, 0x820ECFA4u};
static_assert(kCreateSites.link < 0x820ECFC8u);
// Destroy's (0x820ECFC8 to 0x820ED020).
inline constexpr uint32_t kDestroyFreeHeader = 0x820ECFECu, kDestroyFreeData = 0x820ED008u;
static_assert(kDestroyFreeData < 0x820ED020u);
// Compress's (0x820ED090 to 0x820ED1E8).
struct CompressSites {
    uint32_t create, new_surface, new_lock, old_surface, old_lock, new_desc, old_desc, convert;
    uint32_t new_unlock, old_unlock, new_release, old_release, destroy;
};
inline constexpr CompressSites kCompressSites = {0x820ED0C4u, 0x820ED0D4u, 0x820ED0ECu, 0x820ED0FCu, 0x820ED114u,
                                                 0x820ED134u, 0x820ED154u, 0x820ED190u, 0x820ED19Cu, 0x820ED1A4u,
                                                 0x820ED1ACu, 0x820ED1B4u, 0x820ED1C4u};
static_assert(kCompressSites.destroy < 0x820ED1E8u);

// Compress's frame: the new pair, the two locked rectangles and the two
// descriptions, above the callees' stack argument words.
inline constexpr uint32_t kCompressFrame = 240;
inline constexpr uint32_t kCompressNewPair = 112;
inline constexpr uint32_t kCompressNewLock = 120;
inline constexpr uint32_t kCompressOldLock = 128;
inline constexpr uint32_t kCompressNewDesc = 136;
inline constexpr uint32_t kCompressOldDesc = 168;
static_assert(kCompressOldDesc + kDescSize + 8 + 4 * 8 <= kCompressFrame);
}  // namespace dynamic_texture_calls

// ---------------------------------------------------------------------------
// Composition from image cells: the tables, the images, the frame and where
// each call returns.
namespace dynamic_texture_cells {
// The scene's image fetch (the headers are cleared by tga_fn::kHeaderClear
// and destroyed by dynamic_texture_calls::kEmptyDestructor).
inline constexpr uint32_t kScene = 0x826C2E44u;             // word: the scene record
inline constexpr uint32_t kCopyTextureEntry = 0x820C4DD8u;  // (scene, group, 0, header, &pixels)

// An image's 20-byte header: its width and height halves.
inline constexpr uint32_t kImageHeaderSize = 20;
inline constexpr uint32_t kImageWidth = 14, kImageHeight = 16;

// The five image groups and what they give.
inline constexpr uint32_t kGroupCell0 = 0, kGroupBackground = 1, kGroupWide = 2, kGroupGrid = 3, kGroupNarrow = 4;
inline constexpr uint32_t kGroups = 5;

// The cell table: 12 entries of 16 bytes, words +0 and +4 the destination x
// and y (signed); the local copy's +8 and +12 become the cell's size, so that
// an entry is the destination rectangle {x, y, width, height}.
inline constexpr uint32_t kCellTable = 0x82602AF0u;
inline constexpr uint32_t kCells = 12, kCellSize = 16;
inline constexpr uint32_t kCellX = 0, kCellY = 4, kCellWidth = 8, kCellHeight = 12;
// Cell 0's fixed size; the wide image's cells' width.
inline constexpr uint32_t kCell0Width = 30, kCell0Height = 33;
inline constexpr uint32_t kWideCellWidth = 39;
// Grid and strip counts the sizes are divided by.
inline constexpr uint32_t kCell0Divisor = 6, kGridColumns = 12, kGridRows = 10, kNarrowCells = 10;
// The values that leave a cell's background.
inline constexpr int32_t kNarrowNone = 38, kWideNone = 37;
// Wide cell values from 10 up skip two cells.
inline constexpr int32_t kWideSkipFrom = 10, kWideSkip = 2;

// Cell 1's conversion table: 6 entries {signed threshold, offset}; past every
// threshold the value moves by 15.
inline constexpr uint32_t kConversionTable = 0x8200664Cu;
inline constexpr uint32_t kConversions = 6, kConversionSize = 8;
inline constexpr int32_t kPastEveryThreshold = 15;

// Update's frame: the callees' stack words (the source description at +96),
// the five headers and pixel words, the cell array, the rectangle records and
// the lock record; the cell values in its caller's argument area.
inline constexpr uint32_t kUpdateFrame = 560;
inline constexpr uint32_t kSourceDesc = 96;
inline constexpr uint32_t kHeaders = 112;  // group g at +112 + 20 g
inline constexpr uint32_t kPixels = 212;   // group g at +212 + 4 g
inline constexpr uint32_t kCellArray = 232;
inline constexpr uint32_t kDestRect = 424;
inline constexpr uint32_t kDestDesc = 440;
inline constexpr uint32_t kSourcePos = 456;
inline constexpr uint32_t kLock = 472;
inline constexpr uint32_t kUpdateSaved = 8;  // r24 to r31
static_assert(kHeaders + kGroups * kImageHeaderSize == kPixels && kPixels + 4 * kGroups == kCellArray);
static_assert(kCellArray + kCells * kCellSize == kDestRect && kLock + 8 + 8 + 8 * kUpdateSaved <= kUpdateFrame);
// Value k at entry r1 + 48 + 4 k (r7 to r10 stored there, then the caller's
// stack words from +80).
inline constexpr uint32_t kValues = 48;

// Where Update's calls return (0x820ED6D0 to 0x820EDE00), as offsets into it.
inline constexpr uint32_t InUpdate(uint32_t offset) { return dynamic_texture_fn::kUpdate + offset; }
inline constexpr uint32_t ClearSite(uint32_t n) { return InUpdate(0x40 + 8 * n); }     // n-th clear
inline constexpr uint32_t FetchSite(uint32_t n) { return InUpdate(0x80 + 0x18 * n); }  // n-th fetch
inline constexpr uint32_t kCreateASite = InUpdate(0x260), kCreateBSite = InUpdate(0x278);
inline constexpr uint32_t kSurfaceSite = InUpdate(0x288), kLockSite = InUpdate(0x29C);
inline constexpr uint32_t kUnlockSite = InUpdate(0x2A8), kReleaseSite = InUpdate(0x2B0);
inline constexpr uint32_t kBackgroundASite = InUpdate(0x2E8), kBackgroundBSite = InUpdate(0x300);
// Cell k's copies into A and B.
inline constexpr uint32_t CellSite(uint32_t k, bool into_b) {
    return InUpdate(0x340 + 0x48 * k + (into_b ? 0x40 : 0x38));
}
inline constexpr uint32_t DestructSite(uint32_t n) { return InUpdate(0x6D0 + 8 * n); }  // n-th destructor
static_assert(CellSite(kCells - 1, true) < DestructSite(0) && DestructSite(kGroups - 1) < 0x820EDE00u);
static_assert(FetchSite(kGroups - 1) < kCreateASite);

// CopyRect (0x820ED630 to 0x820ED6D0): its row copy.
inline constexpr uint32_t kCopyRectRow = dynamic_texture_fn::kCopyRect + 0x74;
inline constexpr uint32_t kCopyRectFrame = 144;
inline constexpr uint32_t kCopyRectSaved = 6;  // r26 to r31
static_assert(kCopyRectRow < dynamic_texture_fn::kUpdate);
}  // namespace dynamic_texture_cells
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

// The title words the textures read: the painter's, and the zero the
// surface copy is handed.
namespace dynamic_texture_k {
inline constexpr uint32_t kRectangles = 0x82602A50u;   // 10 entries of 16 bytes
inline constexpr uint32_t kRowLength = 0x82602570u;    // u32: the destination's row length in pixels
inline constexpr uint32_t kCentre = 0x82001BE4u;       // float c: pixel centres and the pivot's half
inline constexpr uint32_t kZero = 0x82000A34u;         // float z: the zero coordinate; the surface copy's float
inline constexpr uint32_t kPixelArg = 0x82000A30u;     // float handed to the pixel routine (unused there)
inline constexpr uint32_t kWeightScale = 0x82001FACu;  // float K: a fraction times K is a weight out of 256
}  // namespace dynamic_texture_k

namespace texture_paint_fn {
inline constexpr uint32_t kTransformPoint = 0x820ED1E8u;  // (r3 out, r4 in, r5 pivot, r6 scale, r8 offset, f1 angle)
inline constexpr uint32_t kSampleBilinear = 0x820ED2A0u;  // (r3 source, f1 u, f2 v) -> r3 pixel
inline constexpr uint32_t kBlendPixel = 0x820ED498u;      // (r3 source, r4 origin, r5 rect, r6 x, r7 y, r8 uv)
inline constexpr uint32_t kFillSpan = 0x820EDE00u;        // (r3 origin, r4 rect, r5 xA, r6 xB, r7 y, r8 A, r9 B, r10 source)
inline constexpr uint32_t kFillTriangle = 0x820EE0C8u;    // (r3 origin, r4 rect, r5 vertices, r6 coordinates, r7 source, r8 mode)
inline constexpr uint32_t kDrawImage = 0x820EE638u;       // (r3 k, r4 mirror, r5-r7 header, r8-r9 offset, f1 angle, stack)
inline constexpr uint32_t kDrawImageRect9 = 0x820EE698u;  // the rest of DrawImage from its rectangle-9 case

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
static_assert(texture_paint_fn::kBlendAfterSample < dynamic_texture_fn::kWrite);
static_assert(texture_paint_fn::kSpanAfterBlend < texture_paint_fn::kFillTriangle);
static_assert(texture_paint_fn::kTriangleAfterLowerSpan < texture_paint_fn::kDrawImage);
static_assert(texture_paint_fn::kDrawAfterDestructor < tga_fn::kOpen);  // Open follows DrawImage
