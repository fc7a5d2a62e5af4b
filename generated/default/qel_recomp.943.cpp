// Translated functions: the composition of a pair of 32-bit dynamic textures
// from the scene's images (a background, then up to twelve character cells
// at the cell table's places, chosen by twelve cell values passed by value),
// and the rectangle copy it uses.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/dynamic_texture.h).
#include <algorithm>
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/dynamic_texture.h"
#include "title_word_loads.h"

namespace dt = dynamic_texture;
namespace calls = dynamic_texture_calls;
namespace cells = dynamic_texture_cells;

using namespace ppc_ops;

namespace {

constexpr uint32_t kFrame = cells::kUpdateFrame;

// The order the five local headers are cleared, fetched and destroyed in.
constexpr uint32_t kClearOrder[cells::kGroups] = {0, 1, 2, 4, 3};
constexpr uint32_t kFetchOrder[cells::kGroups] = {0, 2, 4, 3, 1};
constexpr uint32_t kDestructOrder[cells::kGroups] = {3, 4, 2, 1, 0};

constexpr uint32_t HeaderAt(uint32_t group) { return cells::kHeaders + cells::kImageHeaderSize * group; }
constexpr uint32_t PixelsAt(uint32_t group) { return cells::kPixels + 4 * group; }
constexpr uint32_t CellAt(uint32_t k) { return cells::kCellArray + cells::kCellSize * k; }

// lhz rD,+14 or +16 of the local header of `group`.
uint64_t ImageWidth(PPCContext& ctx, uint8_t* base, uint32_t group) {
    return PPC_LOAD_U16(ctx.r1 + HeaderAt(group) + cells::kImageWidth);
}
uint64_t ImageHeight(PPCContext& ctx, uint8_t* base, uint32_t group) {
    return PPC_LOAD_U16(ctx.r1 + HeaderAt(group) + cells::kImageHeight);
}

// Value k of the cell values, from the caller's argument area.
int32_t CellValue(PPCContext& ctx, uint8_t* base, uint32_t k) {
    return static_cast<int32_t>(PPC_LOAD_U32(ctx.r1 + kFrame + cells::kValues + 4 * k));  // lwz r11,F+48+4k(r1)
}

// qel-fix: the title copies each cell where the cell table and the images'
// headers put it, without looking at the texture's or the image's bounds, so
// an image header that is game data (wide or tall images 0, 3 and 4) made the
// copies write rows past the texture's rows and its data block, and an image
// whose decoding was refused (pixel word 0) was read from guest 0. The
// destination rectangle {x, y, w, h} is clipped to the texture (W1 x H1) and
// the source position (sx, sy) with it to the image (an image without pixels
// counts as 0 x 0); false when nothing is left. Rectangles inside are kept as
// they were.
struct Cell {
    int64_t x, y, w, h, sx, sy;
};

bool ClipCell(Cell& c, int64_t texture_w, int64_t texture_h, int64_t image_w, int64_t image_h) {
    auto clip_axis = [](int64_t& d, int64_t& s, int64_t& n, int64_t d_limit, int64_t s_limit) {
        const int64_t before = std::max({int64_t{0}, -d, -s});
        d += before;
        s += before;
        n -= before;
        n = std::min({n, d_limit - d, s_limit - s});
        return n > 0;
    };
    return clip_axis(c.x, c.sx, c.w, texture_w, image_w) && clip_axis(c.y, c.sy, c.h, texture_h, image_h);
}

// One CopyRect by value: r3 the destination's pixel (0, 0), r4:r5 the
// destination rectangle at r1 + kDestRect, r6:r7 the destination description
// at r1 + kDestDesc (its pitch in pixels), r8 the source's pixel (0, 0),
// r9:r10 the source position at r1 + kSourcePos, the source description (its
// pitch in pixels) in the stack words at r1 + 96.
void CopyCell(PPCContext& ctx, uint8_t* base, uint32_t destination, uint32_t source, uint32_t return_address) {
    ctx.r3 = destination;                                          // lwz r3,0(r30) / 0(r28)
    ctx.r4 = PPC_LOAD_U64(ctx.r1 + cells::kDestRect);              // ld r4,424(r1)
    ctx.r5 = PPC_LOAD_U64(ctx.r1 + cells::kDestRect + 8);          // ld r5,432(r1)
    ctx.r6 = PPC_LOAD_U64(ctx.r1 + cells::kDestDesc);              // ld r6,440(r1)
    ctx.r7 = PPC_LOAD_U64(ctx.r1 + cells::kDestDesc + 8);          // ld r7,448(r1)
    ctx.r8 = source;                                               // lwz r8,212+4g(r1)
    ctx.r9 = PPC_LOAD_U64(ctx.r1 + cells::kSourcePos);             // ld r9,456(r1)
    ctx.r10 = PPC_LOAD_U64(ctx.r1 + cells::kSourcePos + 8);        // ld r10,464(r1)
    Call(ctx, base, &sub_820ED630, return_address);                // bl DynamicTexture::CopyRect
}

// Cell k from image `group` at (sx, sy) with the rectangle {x, y, w, h}: the
// records laid out, clipped, and copied into A (unless `b_only`) and B, each
// only when its texture exists. r27 holds the pitch P in bytes.
void PlaceCell(PPCContext& ctx, uint8_t* base, uint32_t k, uint32_t group, Cell cell, bool b_only) {
    const int64_t texture_w = static_cast<int64_t>(ImageWidth(ctx, base, cells::kGroupBackground));
    const int64_t texture_h = static_cast<int64_t>(ImageHeight(ctx, base, cells::kGroupBackground));
    const uint32_t pixels = PPC_LOAD_U32(ctx.r1 + PixelsAt(group));
    const int64_t image_w = pixels != 0 ? static_cast<int64_t>(ImageWidth(ctx, base, group)) : 0;
    const int64_t image_h = pixels != 0 ? static_cast<int64_t>(ImageHeight(ctx, base, group)) : 0;
    if (!ClipCell(cell, texture_w, texture_h, image_w, image_h)) return;
    PPC_STORE_U32(ctx.r1 + cells::kDestRect + 0, static_cast<uint32_t>(cell.x));   // stw r11,424(r1)
    PPC_STORE_U32(ctx.r1 + cells::kDestRect + 4, static_cast<uint32_t>(cell.y));   // stw r10,428(r1)
    PPC_STORE_U32(ctx.r1 + cells::kDestRect + 8, static_cast<uint32_t>(cell.w));   // stw r9,432(r1)
    PPC_STORE_U32(ctx.r1 + cells::kDestRect + 12, static_cast<uint32_t>(cell.h));  // stw r8,436(r1)
    ctx.r11 = U32(ctx.r27) >> 2;                                                   // srwi r11,r27,2
    PPC_STORE_U32(ctx.r1 + cells::kDestDesc, ctx.r11);                             // stw r11,440(r1)
    PPC_STORE_U32(ctx.r1 + cells::kSourcePos + 0, static_cast<uint32_t>(cell.sx));  // stw r11,456(r1)
    PPC_STORE_U32(ctx.r1 + cells::kSourcePos + 4, static_cast<uint32_t>(cell.sy));  // stw r10,460(r1)
    ctx.r11 = ImageWidth(ctx, base, group);                                        // lhz r11,+14 of the header
    PPC_STORE_U32(ctx.r1 + cells::kSourceDesc, ctx.r11);                           // stw r11,96(r1)
    // qel-fix (no texture): a texture that could not be created takes no copy.
    if (!b_only && PPC_LOAD_U32(U32(ctx.r31)) != 0) {
        CopyCell(ctx, base, PPC_LOAD_U32(U32(ctx.r30)), pixels, cells::CellSite(k, false));
    }
    if (PPC_LOAD_U32(U32(ctx.r29)) != 0) {
        CopyCell(ctx, base, PPC_LOAD_U32(U32(ctx.r28)), pixels, cells::CellSite(k, true));
    }
}

// The local cell entry k as a rectangle, from the source position given.
Cell EntryCell(PPCContext& ctx, uint8_t* base, uint32_t k, int64_t sx, int64_t sy) {
    const uint32_t entry = U32(ctx.r1 + CellAt(k));
    return {static_cast<int32_t>(PPC_LOAD_U32(entry + cells::kCellX)),
            static_cast<int32_t>(PPC_LOAD_U32(entry + cells::kCellY)),
            static_cast<int32_t>(PPC_LOAD_U32(entry + cells::kCellWidth)),
            static_cast<int32_t>(PPC_LOAD_U32(entry + cells::kCellHeight)),
            sx,
            sy};
}

}  // namespace

// sub_820ED630 DynamicTexture::CopyRect(r3 destination pixel (0, 0), r4:r5
// the destination rectangle {x, y, width, height}, r6:r7 the destination
// description {pitch in pixels, ...}, r8 source pixel (0, 0), r9:r10 the
// source position {x, y, ...}, the source description {pitch in pixels, ...}
// in the stack words at entry r1 + 96): height rows of 4 width bytes.
PPC_FUNC_IMPL(__imp__sub_820ED630) {
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + cells::kSourceDesc);          // lwz r11,96(r1)
    guest_frames::Open(ctx, base, cells::kCopyRectFrame, cells::kCopyRectSaved);
    ctx.r12 = ctx.r4 >> 32;                                        // srdi r12,r4,32 (x)
    ctx.r4 = SignWord(U32(ctx.r4));                                // extsw r4,r4 (y)
    ctx.r29 = ctx.r5 >> 32;                                        // srdi r29,r5,32 (width)
    ctx.r28 = SignWord(U32(ctx.r5));                               // extsw r28,r5 (height)
    ctx.r6 = ctx.r6 >> 32;                                         // srdi r6,r6,32 (destination pitch)
    ctx.r10 = ctx.r9 >> 32;                                        // srdi r10,r9,32 (source x)
    ctx.r9 = SignWord(U32(ctx.r9));                                // extsw r9,r9 (source y)
    ctx.r7 = SignWord(U32(U32(ctx.r4) * U32(ctx.r6)));             // mullw r7,r4,r6
    ctx.r7 = U32(ctx.r7 + ctx.r12);                                // add r7,r7,r12
    ctx.r7 = U32(ctx.r7 << 2);                                     // slwi r7,r7,2
    ctx.r31 = U32(ctx.r3 + ctx.r7);                                // add r31,r3,r7
    ctx.r7 = SignWord(U32(U32(ctx.r9) * U32(ctx.r11)));            // mullw r7,r9,r11
    ctx.r7 = U32(ctx.r7 + ctx.r10);                                // add r7,r7,r10
    ctx.r7 = U32(ctx.r7 << 2);                                     // slwi r7,r7,2
    ctx.r30 = U32(ctx.r8 + ctx.r7);                                // add r30,r8,r7
    ctx.r27 = U32(ctx.r6 << 2);                                    // slwi r27,r6,2
    ctx.r26 = U32(ctx.r11 << 2);                                   // slwi r26,r11,2
    ctx.r29 = U32(ctx.r29 << 2);                                   // slwi r29,r29,2
    while (static_cast<int32_t>(U32(ctx.r28)) > 0) {               // cmpwi r28,0; ble
        ctx.r5 = ctx.r29;                                          // mr r5,r29
        ctx.r4 = ctx.r30;                                          // mr r4,r30
        ctx.r3 = ctx.r31;                                          // mr r3,r31
        Call(ctx, base, &sub_825A7410, cells::kCopyRectRow);       // bl memcpy
        ctx.r31 = U32(ctx.r31 + ctx.r27);                          // add r31,r31,r27
        ctx.r30 = U32(ctx.r30 + ctx.r26);                          // add r30,r30,r26
        ctx.r28 = SignWord(U32(ctx.r28 - 1));                      // addi r28,r28,-1
    }
    guest_frames::Close(ctx, base, cells::kCopyRectFrame, cells::kCopyRectSaved);
}

// sub_820ED6D0 DynamicTexture::Update(r3 A's header word, r4 A's data word,
// r5 B's header word, r6 B's data word; cell values V0..V11 by value in r7 to
// r10, two per register with the first in the upper half, and the caller's
// stack words at entry r1 + 80 to + 92): both textures created anew at the
// background image's size, the background copied into both, then the cells.
PPC_FUNC_IMPL(__imp__sub_820ED6D0) {
    guest_frames::Open(ctx, base, kFrame, cells::kUpdateSaved);
    PPC_STORE_U64(ctx.r1 + kFrame + cells::kValues + 0, ctx.r7);    // std r7,608(r1)
    PPC_STORE_U64(ctx.r1 + kFrame + cells::kValues + 8, ctx.r8);    // std r8,616(r1)
    PPC_STORE_U64(ctx.r1 + kFrame + cells::kValues + 16, ctx.r9);   // std r9,624(r1)
    PPC_STORE_U64(ctx.r1 + kFrame + cells::kValues + 24, ctx.r10);  // std r10,632(r1)
    ctx.r31 = ctx.r3;                                               // mr r31,r3
    ctx.r30 = ctx.r4;                                               // mr r30,r4
    ctx.r29 = ctx.r5;                                               // mr r29,r5
    ctx.r28 = ctx.r6;                                               // mr r28,r6

    // The five headers cleared, then the images fetched.
    for (uint32_t n = 0; n < cells::kGroups; ++n) {
        ctx.r3 = U32(ctx.r1 + HeaderAt(kClearOrder[n]));            // addi r3,r1,112+20g
        Call(ctx, base, &sub_820EEBC0, cells::ClearSite(n));        // bl Slot20::Clear
    }
    for (uint32_t n = 0; n < cells::kGroups; ++n) {
        const uint32_t group = kFetchOrder[n];
        ctx.r7 = U32(ctx.r1 + PixelsAt(group));                     // addi r7,r1,212+4g
        ctx.r6 = U32(ctx.r1 + HeaderAt(group));                     // addi r6,r1,112+20g
        ctx.r5 = 0;                                                 // li r5,0
        ctx.r4 = group;                                             // li r4,g
        ctx.r3 = title_word_loads::LoadWord(ctx, base, cells::kScene);  // lwz r3,11844(r11)
        Call(ctx, base, &sub_820C4DD8, cells::FetchSite(n));        // bl Scene::CopyTextureEntry
    }

    // The cell array: the table's entries, each with its cell's size.
    ctx.r11 = Lis(cells::kCellTable);                               // lis r11,-32160
    ctx.r11 = Join(ctx.r11, Low(cells::kCellTable));                // addi r11,r11,10992
    ctx.r12 = ctx.r11;                                              // mr r12,r11
    for (uint32_t k = 0; k < cells::kCells; ++k) {
        const uint64_t table = ctx.r12;
        guest_frames::CopyWords(ctx, base, ctx.r1 + CellAt(k), table + cells::kCellSize * k);  // lwz/stw x4
        ctx.r12 = table;
    }
    for (uint32_t k = 0; k < cells::kCells; ++k) {
        uint64_t w = 0, h = 0;
        if (k == 0) {
            w = U32(ImageWidth(ctx, base, cells::kGroupCell0)) / cells::kCell0Divisor;    // divwu (by 6)
            h = U32(ImageHeight(ctx, base, cells::kGroupCell0)) / cells::kCell0Divisor;   // divwu (by 6)
        } else if (k == 1) {
            w = U32(ImageWidth(ctx, base, cells::kGroupGrid)) / cells::kGridColumns;      // divwu (by 12)
            h = U32(ImageHeight(ctx, base, cells::kGroupGrid)) / cells::kGridRows;        // divwu (by 10)
        } else if (k <= 4) {
            w = U32(ImageWidth(ctx, base, cells::kGroupNarrow)) / cells::kNarrowCells;    // divwu (by 10)
            h = ImageHeight(ctx, base, cells::kGroupNarrow);                              // lhz
        } else {
            w = cells::kWideCellWidth;                                                    // li r11,39
            h = ImageHeight(ctx, base, cells::kGroupWide);                                // lhz
        }
        ctx.r11 = w;
        ctx.r10 = h;
        PPC_STORE_U32(ctx.r1 + CellAt(k) + cells::kCellWidth, ctx.r11);   // stw r11,+8 of the entry
        PPC_STORE_U32(ctx.r1 + CellAt(k) + cells::kCellHeight, ctx.r10);  // stw r10,+12 of the entry
    }

    // Both textures at the background's size.
    for (const bool b : {false, true}) {
        ctx.r7 = b ? ctx.r28 : ctx.r30;                             // mr r7,r30 / r28
        ctx.r6 = b ? ctx.r29 : ctx.r31;                             // mr r6,r31 / r29
        ctx.r5 = ImageHeight(ctx, base, cells::kGroupBackground);   // lhz r5,148(r1)
        ctx.r4 = ImageWidth(ctx, base, cells::kGroupBackground);    // lhz r4,146(r1)
        ctx.r3 = Lis(dt::kFormatLinear32);                          // lis r3,6184
        ctx.r3 = U32(ctx.r3 | (dt::kFormatLinear32 & 0xFFFFu));     // ori r3,r3,134
        Call(ctx, base, &sub_820ECF08, b ? cells::kCreateBSite : cells::kCreateASite);  // bl DynamicTexture::Create
    }

    // The pitch, from A's level-0 lock (B is taken to have the same).
    // qel-fix (no texture): a texture whose creation failed is not locked;
    // B's lock gives the pitch when only B exists, and nothing is drawn
    // when neither does.
    const bool has_a = PPC_LOAD_U32(U32(ctx.r31)) != 0, has_b = PPC_LOAD_U32(U32(ctx.r29)) != 0;
    if (!has_a && !has_b) {
        for (uint32_t n = 0; n < cells::kGroups; ++n) {
            ctx.r3 = U32(ctx.r1 + HeaderAt(kDestructOrder[n]));
            Call(ctx, base, &sub_82106540, cells::DestructSite(n));
        }
        guest_frames::Close(ctx, base, kFrame, cells::kUpdateSaved);
        return;
    }
    ctx.r4 = 0;                                                     // li r4,0
    ctx.r3 = PPC_LOAD_U32(U32(has_a ? ctx.r31 : ctx.r29));          // lwz r3,0(r31)
    Call(ctx, base, &sub_822A5B80, cells::kSurfaceSite);            // bl Texture::GetSurfaceLevel
    ctx.r26 = ctx.r3;                                               // mr r26,r3
    ctx.r6 = 0;                                                     // li r6,0
    ctx.r5 = 0;                                                     // li r5,0
    ctx.r4 = U32(ctx.r1 + cells::kLock);                            // addi r4,r1,472
    Call(ctx, base, &sub_822A5FE8, cells::kLockSite);               // bl Surface::LockRect
    ctx.r27 = PPC_LOAD_U32(ctx.r1 + cells::kLock + calls::kLockPitch);  // lwz r27,472(r1)
    ctx.r3 = ctx.r26;                                               // mr r3,r26
    Call(ctx, base, &sub_822A43F8, cells::kUnlockSite);             // bl Surface::Unlock
    ctx.r3 = ctx.r26;                                               // mr r3,r26
    Call(ctx, base, &sub_822A67B0, cells::kReleaseSite);            // bl Resource::Release

    // The background, row by row into A and then B.
    ctx.r25 = U32(ctx.r27) & ~3u;                                   // rlwinm r25,r27,0,0,29
    ctx.r24 = U32(ImageWidth(ctx, base, cells::kGroupBackground) << 2);  // slwi r24,r11,2
    ctx.r26 = 0;                                                    // li r26,0
    while (static_cast<int32_t>(U32(ctx.r26)) <
           static_cast<int32_t>(U32(ImageHeight(ctx, base, cells::kGroupBackground)))) {  // cmpw r26,r11; bge
        const uint32_t source = U32(PPC_LOAD_U32(ctx.r1 + PixelsAt(cells::kGroupBackground)) +
                                    U32(ctx.r26) * U32(ctx.r24));   // mullw r4,r26,r24; add r4,r4,r10
        // qel-fix (no texture, and the background without pixels): a missing
        // texture takes no row, and a refused background image is read from
        // nowhere (its texture rows stay zero).
        const bool has_pixels = PPC_LOAD_U32(ctx.r1 + PixelsAt(cells::kGroupBackground)) != 0;
        if (has_a && has_pixels) {
            ctx.r5 = ctx.r24;                                                   // mr r5,r24
            ctx.r4 = source;
            ctx.r3 = U32(PPC_LOAD_U32(U32(ctx.r30)) + U32(ctx.r26) * U32(ctx.r25));  // mullw; add r3
            Call(ctx, base, &sub_825A7410, cells::kBackgroundASite);            // bl memcpy
        }
        if (has_b && has_pixels) {
            ctx.r5 = ctx.r24;                                                   // mr r5,r24
            ctx.r4 = source;
            ctx.r3 = U32(PPC_LOAD_U32(U32(ctx.r28)) + U32(ctx.r26) * U32(ctx.r25));  // mullw; add r3
            Call(ctx, base, &sub_825A7410, cells::kBackgroundBSite);            // bl memcpy
        }
        ctx.r26 = U32(ctx.r26 + 1);                                             // addi r26,r26,1
    }

    // Cell 0: onto B only, a 30 x 33 piece of image 0 from (0, 5 (H0 / 6)).
    {
        Cell cell = EntryCell(ctx, base, 0, 0,
                              5 * (U32(ImageHeight(ctx, base, cells::kGroupCell0)) / cells::kCell0Divisor));
        cell.w = cells::kCell0Width;   // li r11,30
        cell.h = cells::kCell0Height;  // li r10,33
        PlaceCell(ctx, base, 0, cells::kGroupCell0, cell, true);
    }
    // Cell 1: V1 through the conversion table, then a cell of the grid.
    {
        const int32_t v = CellValue(ctx, base, 1);
        int32_t n = v + cells::kPastEveryThreshold;
        ctx.r11 = Lis(cells::kConversionTable);                                 // lis r11,-32256
        for (uint32_t j = 0; j < cells::kConversions; ++j) {
            const uint32_t entry = Join(ctx.r11, Low(cells::kConversionTable)) + cells::kConversionSize * j;
            const int32_t threshold = static_cast<int32_t>(PPC_LOAD_U32(entry));  // lwz r10,0(r9)
            if (threshold >= v) {                                                 // cmpw r10,r3; bge
                n = j == 0 ? v : v + static_cast<int32_t>(PPC_LOAD_U32(entry - cells::kConversionSize + 4));
                break;
            }
        }
        const int32_t row = static_cast<int32_t>(U32(Divw(static_cast<uint32_t>(n), cells::kGridColumns)));
        const int32_t column = n - static_cast<int32_t>(cells::kGridColumns) * row;
        const uint32_t entry = U32(ctx.r1 + CellAt(1));
        const int64_t cw = static_cast<int32_t>(PPC_LOAD_U32(entry + cells::kCellWidth));
        const int64_t ch = static_cast<int32_t>(PPC_LOAD_U32(entry + cells::kCellHeight));
        PlaceCell(ctx, base, 1, cells::kGroupGrid,
                  EntryCell(ctx, base, 1, static_cast<int32_t>(U32(column * cw)), static_cast<int32_t>(U32(row * ch))),
                  false);
    }
    // Cells 2 to 4: cells of the narrow strip, 38 for none.
    for (uint32_t k = 2; k <= 4; ++k) {
        const int32_t v = CellValue(ctx, base, k);
        if (v == cells::kNarrowNone) continue;                                    // cmpwi r11,38; beq
        const int64_t cw = static_cast<int32_t>(PPC_LOAD_U32(ctx.r1 + CellAt(k) + cells::kCellWidth));
        PlaceCell(ctx, base, k, cells::kGroupNarrow,
                  EntryCell(ctx, base, k, static_cast<int32_t>(U32(v * cw)), 0), false);  // mullw r11,r11,r10
    }
    // Cells 5 to 11: cells of the wide strip, 37 for none, 10 and up two on.
    for (uint32_t k = 5; k < cells::kCells; ++k) {
        int32_t v = CellValue(ctx, base, k);
        if (v == cells::kWideNone) continue;                                      // cmpwi r11,37; beq
        if (v >= cells::kWideSkipFrom) v += cells::kWideSkip;                     // cmpwi r11,10; blt; addi r11,r11,2
        PlaceCell(ctx, base, k, cells::kGroupWide,
                  EntryCell(ctx, base, k, static_cast<int32_t>(U32(Mulli(static_cast<uint32_t>(v), 39))), 0),
                  false);                                                         // mulli r11,r11,39
    }

    for (uint32_t n = 0; n < cells::kGroups; ++n) {
        ctx.r3 = U32(ctx.r1 + HeaderAt(kDestructOrder[n]));         // addi r3,r1,112+20g
        Call(ctx, base, &sub_82106540, cells::DestructSite(n));     // bl EmptyDestructor
    }
    guest_frames::Close(ctx, base, kFrame, cells::kUpdateSaved);
}
