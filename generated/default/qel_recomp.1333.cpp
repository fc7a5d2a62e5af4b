// Translated functions: the font's measuring and line layout. SetParams
// makes a style current (the box origin from the position, scale and pivot,
// the letter and line spacing); the glyph advance of a code is its map
// entry's advance times the glyph scale, kept to 16 bits; TextWidth gives the
// widest line of a text's first page; LineWidth, LineGlyphs and LineCount
// measure one line; LineX starts a line by the horizontal alignment (a
// justified line rewrites the letter spacing) and LineY a block by the
// vertical one (spread layout rewrites the line spacing); CountGlyphs counts
// the glyphs of each texture channel; OutCode and ClipGlyph clip a glyph's
// six vertices against the style's clip rectangle.
//
// Single precision with each operation rounded, fused multiply-adds rounded
// once; conversions to 32 bits saturate as fctiwz does, to 16 bits keep the
// low bits of a saturated 64-bit conversion (a NaN gives 0).
#include <bit>
#include <cstdint>

#include "font_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/strings_font.h"

namespace sf = strings_font;
namespace fo = strings_font::font;
namespace sy = strings_font::style;
namespace un = strings_font::unit;
namespace dt = strings_font::data;
namespace frames = strings_font::frames;
namespace sites = strings_font::sites;

using namespace ppc_ops;

namespace {

static_assert(Built(dt::kZero) == dt::kZero && Built(dt::kHalf) == dt::kHalf && Built(dt::kOneDouble) == dt::kOneDouble);

using font_steps::IntAt;
using font_steps::Low16;
using font_steps::NoRoom;
using font_steps::ScaledAdvance;
using font_steps::WholeNumber;

}  // namespace

// sub_82108368 Font::SetParams(r3 font, r4 style): the style current (+16);
// the box left (+56) = float of (x - (scale x - K) x pivot x) truncated to
// int, in double as one fused multiply-subtract, x and pivot x converted to
// single first (K the double at 0x82002250); the box top (+60) likewise;
// the letter and line spacing (+16448, +16452) from the style's integers.
// A leaf; r1 - 8 the conversion slot.
PPC_FUNC_IMPL(__imp__sub_82108368) {
    const uint64_t slot = U32(ctx.r1) - 8;
    PPC_STORE_U32(U32(ctx.r3) + fo::kParams, U32(ctx.r4));                    // stw r4,16(r3)
    ctx.f12 = Lfd(base, dt::kOneDouble);                                      // lis r11,-32256; lfd f12,8784(r11)
    for (uint32_t axis = 0; axis < 2; ++axis) {
        ctx.f0 = IntAt(base, slot, U32(ctx.r4) + sy::kX + 4 * axis);          // lwz r11,0(r4) ... fcfid; frsp
        ctx.f13 = IntAt(base, slot, U32(ctx.r4) + sy::kPivotX + 4 * axis);    // lwz r10,8(r4) ... fcfid; frsp
        ctx.f11 = Lfs(base, U32(ctx.r4) + sy::kScaleX + 4 * axis);            // lfs f11,28(r4)
        ctx.f11 = Fsub(ctx.f11, ctx.f12);                                     // fsub f11,f11,f12
        ctx.f0 = Fnmsub(ctx.f11, ctx.f13, ctx.f0);     // fnmsub f0,f11,f13,f0
        Stfs(base, U32(ctx.r3) + fo::kOriginX + 4 * axis, WholeNumber(base, slot, ctx.f0));  // fctiwz ... stfs f0,56(r3)
    }
    Stfs(base, U32(ctx.r3) + fo::kLetterSpacing, IntAt(base, slot, U32(ctx.r4) + sy::kLetterSpacing));  // stfs 16448
    Stfs(base, U32(ctx.r3) + fo::kLineSpacing, IntAt(base, slot, U32(ctx.r4) + sy::kLineSpacing));      // stfs 16452
}

// sub_82108B30 Font::TextWidth(r3 font, r4 style, r5 text) -> f1: SetParams;
// the current part (+36) := the part the style's +60 names; the widest line
// of the text up to its 0 unit or first 0xFFD1, each line the sum of its
// codes' advances, each plus the letter spacing unless the alignment is 3
// (a line feed is a glyph of the line it starts), then (widest - letter
// spacing) x scale x. r31 font, r30 style, r29 the unit's address; f31 the
// widest, f30 the line.
PPC_FUNC_IMPL(__imp__sub_82108B30) {
    guest_frames::Open(ctx, base, frames::kTextWidth, frames::kTextWidthSaved, frames::kTextWidthFloats);
    const uint64_t slot = U32(ctx.r1) + frames::kConversion;
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    Call(ctx, base, &sub_82108368, sites::kTextWidthSetParams);               // bl Font::SetParams
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + sy::kPart);                         // lwz r11,60(r30)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fo::kParts + 4 * U32(ctx.r11));     // rlwinm; add; lwz r11,20(r11)
    PPC_STORE_U32(U32(ctx.r31) + fo::kCurrentPart, U32(ctx.r11));             // stw r11,36(r31)
    // qel-fix: the title reads each glyph's map entry through the part it
    // selected, so a face never asked for or not loaded yet is read at guest
    // 0; such a text measures 0.
    if (!font_steps::FaceLoaded(base, U32(ctx.r11))) {
        font_steps::ReportMissingFace(U32(ctx.r29), PPC_LOAD_U32(U32(ctx.r30) + sy::kPart), U32(ctx.r11));
        ctx.f1 = 0.0;
        guest_frames::Close(ctx, base, frames::kTextWidth, frames::kTextWidthSaved, frames::kTextWidthFloats);
        return;
    }
    ctx.f31 = Lfs(base, dt::kZero);                                           // lis; lfs f31,2612(r11)
    ctx.f30 = ctx.f31;                                                        // fmr f30,f31
    for (;; ctx.r29 = U32(ctx.r29 + 2)) {                                     // addi r29,r29,2
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r29));                                 // lhz r11,0(r29)
        if (U32(ctx.r11) == un::kEnd || U32(ctx.r11) == un::kPageBreak) break;
        if (U32(ctx.r11) == un::kLineFeed) {
            if (ctx.f30 > ctx.f31) ctx.f31 = ctx.f30;                         // fcmpu cr6,f30,f31; ble; fmr f31,f30
            ctx.f30 = Lfs(base, dt::kZero);                                   // lfs f30,2612(r11)
        } else if (NoRoom(U32(ctx.r11))) {
            continue;
        }
        ctx.r9 = U32(ctx.r30);                                                // mr r9,r30
        ctx.f0 = ScaledAdvance(ctx, base, ctx.r31, slot);
        if (PPC_LOAD_U32(U32(ctx.r30) + sy::kAlign) != sy::kJustify) {        // lwz r10,76(r30); cmpwi cr6,r10,3
            ctx.f13 = Lfs(base, U32(ctx.r31) + fo::kLetterSpacing);           // lfs f13,16448(r31)
            ctx.f0 = Fadds(ctx.f0, ctx.f13);                                  // fadds f0,f0,f13
        }
        ctx.f30 = Fadds(ctx.f30, ctx.f0);                                     // fadds f30,f30,f0
    }
    if (ctx.f30 > ctx.f31) ctx.f31 = ctx.f30;                                 // fcmpu; ble; fmr
    ctx.f13 = Lfs(base, U32(ctx.r31) + fo::kLetterSpacing);                   // lfs f13,16448(r31)
    ctx.f0 = Fsubs(ctx.f31, ctx.f13);                                         // fsubs f0,f31,f13
    ctx.f13 = Lfs(base, U32(ctx.r30) + sy::kScaleX);                          // lfs f13,28(r30)
    ctx.f1 = Fmuls(ctx.f0, ctx.f13);                                          // fmuls f1,f0,f13
    guest_frames::Close(ctx, base, frames::kTextWidth, frames::kTextWidthSaved, frames::kTextWidthFloats);
}

// sub_82108458 Font::LineWidth(r3 font, r4 line) -> f1: the advances of the
// line's codes up to 0, 0x000A or 0xFFD1, each plus the letter spacing
// unless the alignment is 3; then, unless the alignment is 3, (sum - letter
// spacing) x scale x. A leaf; r1 - 8 the conversion slot.
PPC_FUNC_IMPL(__imp__sub_82108458) {
    const uint64_t slot = U32(ctx.r1) - 8;
    const uint64_t font = U32(ctx.r3);
    ctx.r9 = PPC_LOAD_U32(U32(font) + fo::kParams);                           // lwz r9,16(r3)
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r9) + sy::kAlign);                          // lwz r7,76(r9)
    ctx.f1 = Lfs(base, dt::kZero);                                            // lfs f1,2612(r11)
    for (;; ctx.r4 = U32(ctx.r4 + 2)) {
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r4));                                  // lhz r11,0(r4)
        if (U32(ctx.r11) == un::kEnd || U32(ctx.r11) == un::kLineFeed || U32(ctx.r11) == un::kPageBreak) break;
        if (NoRoom(U32(ctx.r11))) continue;
        ctx.f0 = ScaledAdvance(ctx, base, font, slot);
        if (U32(ctx.r7) != sy::kJustify) {
            ctx.f13 = Lfs(base, U32(font) + fo::kLetterSpacing);              // lfs f13,16448(r3)
            ctx.f0 = Fadds(ctx.f0, ctx.f13);                                  // fadds f0,f0,f13
        }
        ctx.f1 = Fadds(ctx.f1, ctx.f0);                                       // fadds f1,f1,f0
    }
    if (U32(ctx.r7) != sy::kJustify) {                                        // cmpwi cr6,r7,3; beq cr6
        ctx.f13 = Lfs(base, U32(font) + fo::kLetterSpacing);                  // lfs f13,16448(r3)
        ctx.f0 = Fsubs(ctx.f1, ctx.f13);                                      // fsubs f0,f1,f13
        ctx.f13 = Lfs(base, U32(ctx.r9) + sy::kScaleX);                       // lfs f13,28(r9)
        ctx.f1 = Fmuls(ctx.f0, ctx.f13);                                      // fmuls f1,f0,f13
    }
    ctx.r3 = font;
}

// sub_82108810 Font::LineGlyphs(r3 font, r4 line) -> r3: the codes up to 0,
// 0x000A or 0xFFD1 other than 0xFFD6 and the colour codes, as a 16-bit
// count. A leaf.
PPC_FUNC_IMPL(__imp__sub_82108810) {
    ctx.r3 = 0;                                                               // li r3,0
    for (;; ctx.r4 = U32(ctx.r4 + 2)) {
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r4));                                  // lhz r11,0(r4)
        if (U32(ctx.r11) == un::kEnd || U32(ctx.r11) == un::kLineFeed || U32(ctx.r11) == un::kPageBreak) break;
        if (NoRoom(U32(ctx.r11))) continue;
        ctx.r3 = U32(ctx.r3 + 1) & 0xFFFFu;                                   // addi r3,r3,1; clrlwi r3,r3,16
    }
}

// sub_821087D8 Font::LineCount(r3 font, not read; r4 text) -> r3: 1 plus
// the 0x000A units before the first 0 or 0xFFD1 unit, 16 bits. A leaf.
PPC_FUNC_IMPL(__imp__sub_821087D8) {
    ctx.r3 = 1;                                                               // li r3,1
    for (;; ctx.r4 = U32(ctx.r4 + 2)) {
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r4));                                  // lhz r11,0(r4)
        if (U32(ctx.r11) == un::kEnd || U32(ctx.r11) == un::kPageBreak) break;
        if (U32(ctx.r11) == un::kLineFeed) ctx.r3 = U32(ctx.r3 + 1) & 0xFFFFu;  // addi; clrlwi
    }
}

// sub_82108FE0 Font::LineX(r3 font, r4 line) -> f1: W = LineWidth, Wi = W
// truncated to int; by the alignment: 0 the box left; 1 the box left plus
// the box width x scale x x m, less Wi x m (m the float at 0x82001BE4), made
// whole; 2 the box left plus the box width x scale x, less Wi, made whole; 3
// the box left, and with n >= 2 glyphs on the line the letter spacing :=
// (box width - Wi) / (n - 1); any other value W. r31 font, r30 line, r29
// the style; f31 W, f30 Wi as a single.
PPC_FUNC_IMPL(__imp__sub_82108FE0) {
    guest_frames::Open(ctx, base, frames::kLineX, frames::kLineXSaved, frames::kLineXFloats);
    const uint64_t slot = U32(ctx.r1) + frames::kConversion;
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    Call(ctx, base, &sub_82108458, sites::kLineXWidth);                       // bl Font::LineWidth
    ctx.f31 = ctx.f1;                                                         // fmr f31,f1
    ctx.f30 = WholeNumber(base, slot, ctx.f31);                               // fctiwz ... frsp f30
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + fo::kParams);                       // lwz r29,16(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + sy::kAlign);                        // lwz r11,76(r29)
    ctx.f12 = Lfs(base, U32(ctx.r31) + fo::kOriginX);                         // lfs f12,56(r31)
    switch (U32(ctx.r11)) {
    case 0:
        ctx.f1 = ctx.f12;                                                     // fmr f1,f12
        break;
    case 1: {
        ctx.f0 = IntAt(base, slot, U32(ctx.r29) + sy::kBoxWidth);             // lwz r10,68(r29) ... frsp
        ctx.f13 = Lfs(base, U32(ctx.r29) + sy::kScaleX);                      // lfs f13,28(r29)
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                      // fmuls f0,f0,f13
        ctx.f11 = Lfs(base, dt::kHalf);                                       // lis; lfs f11,7140(r11)
        ctx.f0 = Fmadds(ctx.f0, ctx.f11, ctx.f12);                            // fmadds f0,f0,f11,f12
        ctx.f0 = Fnmsubs(ctx.f30, ctx.f11, ctx.f0);                           // fnmsubs f0,f30,f11,f0
        ctx.f1 = WholeNumber(base, slot, ctx.f0);                             // fctiwz ... frsp f1
        break;
    }
    case 2: {
        ctx.f0 = IntAt(base, slot, U32(ctx.r29) + sy::kBoxWidth);             // lwz r10,68(r29) ... frsp
        ctx.f13 = Lfs(base, U32(ctx.r29) + sy::kScaleX);                      // lfs f13,28(r29)
        ctx.f0 = Fmadds(ctx.f0, ctx.f13, ctx.f12);                            // fmadds f0,f0,f13,f12
        ctx.f0 = Fsubs(ctx.f0, ctx.f30);                                      // fsubs f0,f0,f30
        ctx.f1 = WholeNumber(base, slot, ctx.f0);                             // fctiwz ... frsp f1
        break;
    }
    case 3:
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        ctx.r4 = U32(ctx.r30);                                                // mr r4,r30
        Call(ctx, base, &sub_82108810, sites::kLineXGlyphs);                  // bl Font::LineGlyphs
        if (U32(ctx.r3) >= 2) {                                               // cmplwi cr6,r3,2; blt cr6
            ctx.f0 = IntAt(base, slot, U32(ctx.r29) + sy::kBoxWidth);         // lwz r10,68(r29) ... frsp
            ctx.f0 = Fsubs(ctx.f0, ctx.f30);                                  // fsubs f0,f0,f30
            ctx.f13 = WordToSingleThrough(base, slot, U32(ctx.r3 - 1));       // addi r11,r3,-1 ... frsp
            ctx.f0 = Fdivs(ctx.f0, ctx.f13);                                  // fdivs f0,f0,f13
            Stfs(base, U32(ctx.r31) + fo::kLetterSpacing, ctx.f0);            // stfs f0,16448(r31)
        }
        ctx.f1 = Lfs(base, U32(ctx.r31) + fo::kOriginX);                      // lfs f1,56(r31)
        break;
    default:
        ctx.f1 = ctx.f31;                                                     // fmr f1,f31
        break;
    }
    guest_frames::Close(ctx, base, frames::kLineX, frames::kLineXSaved, frames::kLineXFloats);
}

// sub_82108568 Font::LineY(r3 font, r4 lines, r5 index, f1 fallback) -> f1:
// h = (the current part's cell height x glyph scale y) kept to 16 bits, step
// = h + line spacing, n = lines mod 65,536, total = (step x n - line
// spacing) x scale y; the base by the vertical alignment (0 the box top; 1
// the box top plus (box height / 2) x scale y, less total x m; 2 the box top
// plus box height x scale y, less total; 3 the box top, the line spacing :=
// (box height - h n) / (n - 1) and step again, or the box top itself for n
// <= 1; any other value the fallback); then base + (index x step) x scale
// y. A leaf; r1 - 8 the conversion slot.
PPC_FUNC_IMPL(__imp__sub_82108568) {
    const uint64_t slot = U32(ctx.r1) - 8;
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r3) + fo::kParams);                         // lwz r9,16(r3)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + fo::kCurrentPart);                   // lwz r10,36(r3)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10) + sf::part::kHeader);                 // lwz r10,0(r10)
    ctx.r10 = PPC_LOAD_U16(U32(ctx.r10) + 2);                                 // lhz r10,2(r10)
    ctx.f0 = UnsignedWordToSingleThrough(base, slot, ctx.r10);                // std; lfd; fcfid; frsp
    ctx.f13 = Lfs(base, U32(ctx.r9) + sy::kGlyphScaleY);                      // lfs f13,40(r9)
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                          // fmuls f0,f0,f13
    ctx.r8 = Low16(base, slot, ctx.f0);                                       // h
    ctx.f11 = UnsignedWordToSingleThrough(base, slot, ctx.r8);                // float(h)
    ctx.f12 = Lfs(base, U32(ctx.r3) + fo::kLineSpacing);                      // lfs f12,16452(r3)
    ctx.f10 = Fadds(ctx.f11, ctx.f12);                                        // fadds f10,f11,f12: step
    ctx.r4 = U32(ctx.r4) & 0xFFFFu;                                           // clrlwi r4,r4,16
    ctx.f9 = UnsignedWordToSingleThrough(base, slot, ctx.r4);                 // float(n)
    ctx.f8 = Lfs(base, U32(ctx.r9) + sy::kScaleY);                            // lfs f8,32(r9)
    ctx.f0 = Fmsubs(ctx.f10, ctx.f9, ctx.f12);                                // fmsubs f0,f10,f9,f12
    ctx.f7 = Fmuls(ctx.f0, ctx.f8);                                           // fmuls f7,f0,f8: total
    ctx.f6 = Lfs(base, U32(ctx.r3) + fo::kOriginY);                           // lfs f6,60(r3)
    switch (PPC_LOAD_U32(U32(ctx.r9) + sy::kVerticalAlign)) {                 // lwz r11,80(r9)
    case 0:
        ctx.f5 = ctx.f6;                                                      // fmr f5,f6
        break;
    case 1: {
        const int32_t half = S32(PPC_LOAD_U32(U32(ctx.r9) + sy::kBoxHeight)) / 2;  // lwz; srawi; addze
        ctx.f0 = WordToSingleThrough(base, slot, static_cast<uint32_t>(half));
        ctx.f0 = Fmadds(ctx.f0, ctx.f8, ctx.f6);                              // fmadds f0,f0,f8,f6
        ctx.f13 = Lfs(base, dt::kHalf);                                       // lfs f13,7140(r11)
        ctx.f5 = Fnmsubs(ctx.f7, ctx.f13, ctx.f0);                            // fnmsubs f5,f7,f13,f0
        break;
    }
    case 2:
        ctx.f0 = IntAt(base, slot, U32(ctx.r9) + sy::kBoxHeight);             // lwz r11,72(r9) ... frsp
        ctx.f0 = Fmadds(ctx.f0, ctx.f8, ctx.f6);                              // fmadds f0,f0,f8,f6
        ctx.f5 = Fsubs(ctx.f0, ctx.f7);                                       // fsubs f5,f0,f7
        break;
    case 3: {
        if (U32(ctx.r4) <= 1) {                                               // cmplwi cr6,r4,1; bgt cr6
            ctx.f1 = ctx.f6;                                                  // fmr f1,f6
            return;
        }
        const int32_t height = S32(PPC_LOAD_U32(U32(ctx.r9) + sy::kBoxHeight));
        const int32_t spread = static_cast<int32_t>(static_cast<uint32_t>(height) -
                                                    U32(ctx.r8) * U32(ctx.r4)) /
                               static_cast<int32_t>(U32(ctx.r4) - 1);         // mullw; subf; addi; divw
        ctx.f12 = WordToSingleThrough(base, slot, static_cast<uint32_t>(spread));
        Stfs(base, U32(ctx.r3) + fo::kLineSpacing, ctx.f12);                  // stfs f12,16452(r3)
        ctx.f10 = Fadds(ctx.f11, ctx.f12);                                    // fadds f10,f11,f12
        ctx.f5 = ctx.f6;                                                      // fmr f5,f6
        break;
    }
    default:
        return;                                                               // f1 the fallback
    }
    ctx.f0 = UnsignedWordToSingleThrough(base, slot, ctx.r5);                 // clrldi; std; lfd; fcfid; frsp
    ctx.f0 = Fmuls(ctx.f0, ctx.f10);                                          // fmuls f0,f0,f10
    ctx.f1 = Fmadds(ctx.f0, ctx.f8, ctx.f5);                                  // fmadds f1,f0,f8,f5
}

// sub_82108210 Font::CountGlyphs(r3 font, r4 counters, r5 text): for each of
// the text's units up to its length (page breaks included) other than
// 0x000A, 0x0020, 0xFFD6 and the colour codes, one added to the counter of
// the code's texture channel. r31 font, r30 counters, r29 text, r28 the
// length, r27 the position.
PPC_FUNC_IMPL(__imp__sub_82108210) {
    guest_frames::Open(ctx, base, frames::kCountGlyphs, frames::kCountGlyphsSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r28 = 0;                                                              // wcslen, inline
    while (PPC_LOAD_U16(U32(ctx.r29) + 2 * U32(ctx.r28)) != 0) ctx.r28 = U32(ctx.r28 + 1);
    for (ctx.r27 = 0; U32(ctx.r27) < U32(ctx.r28); ctx.r27 = U32(ctx.r27 + 1)) {
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r29) + 2 * U32(ctx.r27));              // lhzx r11,r10,r29
        if (U32(ctx.r11) == un::kLineFeed || U32(ctx.r11) == un::kSpace || NoRoom(U32(ctx.r11))) continue;
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + fo::kCurrentPart);              // lwz r10,36(r31)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r10) + sf::part::kGlyphs);             // lwz r10,4(r10)
        ctx.r10 = PPC_LOAD_U16(U32(ctx.r10) + 4 * U32(ctx.r11) + sf::glyph::kPacked);  // lhz r10,2(r10)
        ctx.r10 = U32(ctx.r10) & sf::glyph::kChannelMask;                     // clrlwi r10,r10,30
        const uint32_t counter = U32(ctx.r30) + 4 * U32(ctx.r10);             // rlwinm; add
        ctx.r9 = PPC_LOAD_U32(counter);                                       // lwz r9,0(r10)
        PPC_STORE_U32(counter, U32(ctx.r9 + 1));                              // addi; stw
    }
    guest_frames::Close(ctx, base, frames::kCountGlyphs, frames::kCountGlyphsSaved);
}

// sub_821082A0 Font::OutCode(r3 font, r4 point) -> r3: against the current
// style's clip rectangle (left, left + width, top, top + height, the sums in
// 32 bits, each converted to single): 1 left of it, 2 right of it, else 4;
// plus 8 above, 16 below, else 32. A NaN coordinate counts as inside. A
// leaf; r1 - 8 the conversion slot.
PPC_FUNC_IMPL(__imp__sub_821082A0) {
    const uint64_t slot = U32(ctx.r1) - 8;
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r3) + fo::kParams);                         // lwz r9,16(r3)
    ctx.f0 = Lfs(base, U32(ctx.r4) + 0);                                      // lfs f0,0(r4)
    ctx.f13 = Lfs(base, U32(ctx.r4) + 4);                                     // lfs f13,4(r4)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r9) + sy::kClipX);                         // lwz r11,44(r9)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r9) + sy::kClipWidth);                     // lwz r10,52(r9)
    ctx.f12 = WordToSingleThrough(base, slot, ctx.r11);                       // left
    ctx.f11 = WordToSingleThrough(base, slot, U32(ctx.r11 + ctx.r10));        // add; right
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r9) + sy::kClipY);                         // lwz r11,48(r9)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r9) + sy::kClipHeight);                    // lwz r10,56(r9)
    ctx.f10 = WordToSingleThrough(base, slot, ctx.r11);                       // top
    ctx.f9 = WordToSingleThrough(base, slot, U32(ctx.r11 + ctx.r10));         // add; bottom
    ctx.r3 = ctx.f12 > ctx.f0 ? 1 : ctx.f0 > ctx.f11 ? 2 : 4;                 // fcmpu; bgt; fcmpu; bgt
    ctx.r3 = U32(ctx.r3) | (ctx.f10 > ctx.f13 ? 8u : ctx.f13 > ctx.f9 ? 16u : 32u);  // ori
}

// sub_82108C90 Font::ClipGlyph(r3 font, r4 vertices) -> r3: 1 and nothing
// changed when the clip rectangle is all 0; 0 and nothing written when the
// glyph lies wholly outside it (vertex 0 below it or right of it, vertex 2
// above it, vertex 1 left of it); else each of the six vertices moved onto
// the edges it passes, its texture coordinate moved by the clipped distance
// / the layout scale / the part's texture size, and 1. r31 font, r30 the
// vertex, r29 the style, r28 the count; f31 to f28 the edges.
PPC_FUNC_IMPL(__imp__sub_82108C90) {
    guest_frames::Open(ctx, base, frames::kClipGlyph, frames::kClipGlyphSaved, frames::kClipGlyphFloats);
    const uint64_t slot = U32(ctx.r1) + frames::kConversion;
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + fo::kParams);                       // lwz r29,16(r31)
    const uint32_t cx = PPC_LOAD_U32(U32(ctx.r29) + sy::kClipX), cy = PPC_LOAD_U32(U32(ctx.r29) + sy::kClipY);
    const uint32_t cw = PPC_LOAD_U32(U32(ctx.r29) + sy::kClipWidth);
    const uint32_t ch = PPC_LOAD_U32(U32(ctx.r29) + sy::kClipHeight);
    if (cx == 0 && cy == 0 && cw == 0 && ch == 0) {                           // or; or; or.; bne
        ctx.r3 = 1;                                                           // li r3,1
        guest_frames::Close(ctx, base, frames::kClipGlyph, frames::kClipGlyphSaved, frames::kClipGlyphFloats);
        return;
    }
    ctx.f31 = WordToSingleThrough(base, slot, cx);                            // left
    ctx.f30 = WordToSingleThrough(base, slot, cx + cw);                       // right
    ctx.f29 = WordToSingleThrough(base, slot, cy);                            // top
    ctx.f28 = WordToSingleThrough(base, slot, cy + ch);                       // bottom
    constexpr uint32_t kVertex = 24, kU = 16, kV = 20;
    const double y0 = Lfs(base, U32(ctx.r30) + 4), y2 = Lfs(base, U32(ctx.r30) + 2 * kVertex + 4);
    const double x0 = Lfs(base, U32(ctx.r30) + 0), x1 = Lfs(base, U32(ctx.r30) + kVertex);
    if (y0 > ctx.f28 || ctx.f29 > y2 || x0 > ctx.f30 || ctx.f31 > x1) {       // fcmpu ... bgt
        ctx.r3 = 0;                                                           // li r3,0
        guest_frames::Close(ctx, base, frames::kClipGlyph, frames::kClipGlyphSaved, frames::kClipGlyphFloats);
        return;
    }
    for (ctx.r28 = 0; U32(ctx.r28) < 6; ctx.r28 = U32(ctx.r28 + 1), ctx.r30 = U32(ctx.r30 + kVertex)) {
        ctx.r4 = U32(ctx.r30);                                                // mr r4,r30
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_821082A0, sites::kClipGlyphOutCode);             // bl Font::OutCode
        const uint32_t code = U32(ctx.r3);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fo::kCurrentPart);              // lwz r11,36(r31)
        ctx.f0 = Lfs(base, U32(ctx.r30) + 0);                                 // lfs f0,0(r30)
        ctx.f13 = Lfs(base, U32(ctx.r29) + sy::kScaleX);                      // lfs f13,28(r29)
        ctx.f12 = UnsignedWordToSingleThrough(base, slot, PPC_LOAD_U32(U32(ctx.r11) + sf::part::kWidth));
        if (code & 1) {
            ctx.f0 = Fdivs(Fdivs(Fsubs(ctx.f31, ctx.f0), ctx.f13), ctx.f12);  // fsubs; fdivs; fdivs
            Stfs(base, U32(ctx.r30) + kU, Fadds(Lfs(base, U32(ctx.r30) + kU), ctx.f0));  // lfs; fadds; stfs
            Stfs(base, U32(ctx.r30) + 0, ctx.f31);                            // stfs f31,0(r30)
        } else if (code & 2) {
            ctx.f0 = Fdivs(Fdivs(Fsubs(ctx.f0, ctx.f30), ctx.f13), ctx.f12);  // fsubs; fdivs; fdivs
            Stfs(base, U32(ctx.r30) + kU, Fsubs(Lfs(base, U32(ctx.r30) + kU), ctx.f0));  // lfs; fsubs; stfs
            Stfs(base, U32(ctx.r30) + 0, ctx.f30);                            // stfs f30,0(r30)
        }
        ctx.f0 = Lfs(base, U32(ctx.r30) + 4);                                 // lfs f0,4(r30)
        ctx.f13 = Lfs(base, U32(ctx.r29) + sy::kScaleY);                      // lfs f13,32(r29)
        ctx.f12 = UnsignedWordToSingleThrough(base, slot, PPC_LOAD_U32(U32(ctx.r11) + sf::part::kHeight));
        if (code & 8) {
            ctx.f0 = Fdivs(Fdivs(Fsubs(ctx.f29, ctx.f0), ctx.f13), ctx.f12);
            Stfs(base, U32(ctx.r30) + kV, Fadds(Lfs(base, U32(ctx.r30) + kV), ctx.f0));
            Stfs(base, U32(ctx.r30) + 4, ctx.f29);                            // stfs f29,4(r30)
        } else if (code & 16) {
            ctx.f0 = Fdivs(Fdivs(Fsubs(ctx.f0, ctx.f28), ctx.f13), ctx.f12);
            Stfs(base, U32(ctx.r30) + kV, Fsubs(Lfs(base, U32(ctx.r30) + kV), ctx.f0));
            Stfs(base, U32(ctx.r30) + 4, ctx.f28);                            // stfs f28,4(r30)
        }
    }
    ctx.r3 = 1;                                                               // li r3,1
    guest_frames::Close(ctx, base, frames::kClipGlyph, frames::kClipGlyphSaved, frames::kClipGlyphFloats);
}
