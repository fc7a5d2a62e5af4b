// Translated functions: the font's two vertex builders. The first pass lays
// the text out line by line (LineX and LineY of each line), colours it by
// the style or by the text's colour codes, adds each glyph, and, when the
// style asks for a second pass, keeps each glyph's pen position offset by
// the second pass's offset; the second pass adds each glyph again at its
// kept position in the second colour. Both set up the turn of a turned text
// first.
//
// Return addresses the title's layout does not fix are chosen inside the
// functions (records/font_draw.h).
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "base/report_limit.h"
#include "font_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/font_draw.h"
#include "records/strings_font.h"

namespace fd = font_draw;
namespace fo = strings_font::font;
namespace sy = strings_font::style;
namespace un = strings_font::unit;
namespace frames = font_draw::frames;
namespace sites = font_draw::sites;

using namespace ppc_ops;

namespace {

static_assert(Built(fd::data::kColourScale) == fd::data::kColourScale);

std::atomic<uint32_t> g_past_pens{0};

// (alpha << 24) | red << 16 | green << 8 | blue: alpha the opacity at
// style + `opacity` times the factor at 0x82000C44 kept to 8 bits, the
// colour's bytes at style + `colour`. r29 the style.
uint32_t StyleColour(PPCContext& ctx, uint8_t* base, uint64_t slot, uint32_t colour, uint32_t opacity) {
    ctx.f0 = Lfs(base, fd::data::kColourScale);                               // lis; lfs f0,3140(r11)
    ctx.f13 = Lfs(base, U32(ctx.r29) + opacity);                              // lfs f13,24(r29)
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                          // fmuls f0,f0,f13
    ctx.r11 = font_steps::Low8(base, slot, ctx.f0);                           // fctidz; stfd; lbz
    ctx.r10 = PPC_LOAD_U8(U32(ctx.r29) + colour + 0);                         // lbz r10,20(r29)
    ctx.r9 = PPC_LOAD_U8(U32(ctx.r29) + colour + 1);                          // lbz r9,21(r29)
    ctx.r8 = PPC_LOAD_U8(U32(ctx.r29) + colour + 2);                          // lbz r8,22(r29)
    return U32(ctx.r11) << 24 | U32(ctx.r10) << 16 | U32(ctx.r9) << 8 | U32(ctx.r8);  // rlwinm; or
}

// The first line's start: r26 := LineCount(text), f31 := LineX(font,
// text), f30 := LineY(font, lines, 0, f31). r31 font, r30 text.
void FirstLine(PPCContext& ctx, uint8_t* base, uint32_t count_site, uint32_t x_site, uint32_t y_site) {
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_821087D8, count_site);                               // bl Font::LineCount
    ctx.r26 = U32(ctx.r3);                                                    // mr r26,r3
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_82108FE0, x_site);                                   // bl Font::LineX
    ctx.f31 = ctx.f1;                                                         // fmr f31,f1
    ctx.r5 = 0;                                                               // li r5,0
    ctx.r4 = U32(ctx.r26);                                                    // mr r4,r26
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_82108568, y_site);                                   // bl Font::LineY
    ctx.f30 = ctx.f1;                                                         // fmr f30,f1
}

// The turn set up when the style (r29) turns its text, then r27 := the
// text's length in units (wcslen, inline). r31 font, r30 text.
void TurnAndMeasure(PPCContext& ctx, uint8_t* base, uint64_t slot, uint32_t rotate_site, uint32_t multiply_site) {
    ctx.r9 = U32(ctx.r29);                                                    // mr r9,r29
    if (font_steps::Turned(ctx, base, slot)) {
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        font_steps::SetUpTurn(ctx, base, rotate_site, multiply_site);
    }
    for (ctx.r27 = 0; PPC_LOAD_U16(U32(ctx.r30) + 2 * U32(ctx.r27)) != 0; ctx.r27 = U32(ctx.r27 + 1)) {
    }
}

// One rate-limited line for a glyph whose pen record would lie past the
// 2,048 the font holds.
void ReportPastPens(uint32_t font, uint32_t index) {
    if (base::AdmitReport(g_past_pens, [] {
            base::Log(base::LogLevel::kWarning, "Font: further glyphs past the pen records are not logged");
        })) {
        base::Log(base::LogLevel::kWarning,
                  "Font 0x{:08X}: the glyph at unit {} of a two-pass text lies past the 2,048 pen records; its "
                  "second pass is left out",
                  font, index);
    }
}

}  // namespace

// sub_82109AA8 Font::BuildVertices(r3 font, r4 text): the first pass's
// glyphs. lines = LineCount; the style's colour; x = LineX, y = LineY(lines,
// 0, x); the turn set up for a turned text; then each unit of the text:
// 0xFFD6 the style's colour again, a line feed the next line's x and y, a
// colour code its table entry under the style's alpha, a space an advance,
// any other unit a glyph (AddGlyph), its pen record when the style asks for
// a second pass, and an advance: x += (advance + letter spacing) x scale x.
// r31 font, r30 text, r29 style, r28 index, r27 length, r26 lines, r25
// line, r24 the style's colour, r23 the colour; f31 x, f30 y.
PPC_FUNC_IMPL(__imp__sub_82109AA8) {
    guest_frames::Open(ctx, base, frames::kBuild, frames::kBuildSaved, frames::kBuildFloats);
    const uint64_t slot = U32(ctx.r1) + frames::kConversion;
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + fo::kParams);                       // lwz r29,16(r31)
    ctx.r25 = 0;                                                              // li r25,0
    ctx.r24 = StyleColour(ctx, base, slot, sy::kColour, sy::kOpacity);
    ctx.r23 = U32(ctx.r24);                                                   // mr r23,r24
    FirstLine(ctx, base, sites::kBuildCount, sites::kBuildLineX, sites::kBuildLineY);
    TurnAndMeasure(ctx, base, slot, sites::kTurnRotate, sites::kTurnMultiply);
    for (ctx.r28 = 0; U32(ctx.r28) < U32(ctx.r27); ctx.r28 = U32(ctx.r28 + 1)) {
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r30) + 2 * U32(ctx.r28));              // rlwinm; lhzx r11,r10,r30
        const uint32_t code = U32(ctx.r11);
        if (code == un::kColourReset) {
            ctx.r23 = U32(ctx.r24);                                           // mr r23,r24
            continue;
        }
        if (code == un::kLineFeed) {
            ctx.r25 = U32(ctx.r25 + 1) & 0xFFFFu;                             // addi; clrlwi r25,r25,16
            ctx.r4 = U32(ctx.r30 + 2 * U32(ctx.r28 + 1));                     // addi; rlwinm; add r4,r11,r30
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            Call(ctx, base, &sub_82108FE0, sites::kBuildNextLineX);           // bl Font::LineX
            ctx.f31 = ctx.f1;                                                 // fmr f31,f1
            ctx.r5 = U32(ctx.r25);                                            // mr r5,r25
            ctx.r4 = U32(ctx.r26);                                            // mr r4,r26
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            Call(ctx, base, &sub_82108568, sites::kBuildNextLineY);           // bl Font::LineY
            ctx.f30 = ctx.f1;                                                 // fmr f30,f1
            continue;
        }
        if (code >= un::kFirstColour) {
            ctx.r10 = U32(ctx.r31) + fo::kColours + 3 * (0xFFFFu - code);     // subfic; mulli; add
            ctx.r9 = PPC_LOAD_U8(U32(ctx.r10) + 0);                           // lbz r9,16528(r10)
            ctx.r8 = PPC_LOAD_U8(U32(ctx.r10) + 1);                           // lbz r8,16529(r10)
            ctx.r7 = PPC_LOAD_U8(U32(ctx.r10) + 2);                           // lbz r7,16530(r10)
            ctx.r23 = (U32(ctx.r24) & 0xFF000000u) | U32(ctx.r9) << 16 | U32(ctx.r8) << 8 | U32(ctx.r7);
            continue;
        }
        if (code != un::kSpace) {
            ctx.r5 = U32(ctx.r23);                                            // mr r5,r23
            ctx.f2 = ctx.f30;                                                 // fmr f2,f30
            ctx.f1 = ctx.f31;                                                 // fmr f1,f31
            ctx.r4 = code;                                                    // mr r4,r11
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            Call(ctx, base, &sub_82109560, sites::kBuildGlyph);               // bl Font::AddGlyph
            if (PPC_LOAD_U32(U32(ctx.r29) + sy::kSecondPass) != 0) {          // lwz r11,112(r29); cmpwi; beq
                // qel-fix: the title keeps the pen record of every unit
                // index, so a unit past the 2,048th writes over the font's
                // spacings, its turn and its shaders; those glyphs keep no
                // record (and the second pass leaves them out).
                if (U32(ctx.r28) < fd::kPenCount) {
                    const uint32_t pen = U32(ctx.r31) + fo::kPens + 8 * U32(ctx.r28);  // rlwinm; add
                    ctx.f0 = Lfs(base, U32(ctx.r29) + sy::kSecondOffsetX);    // lfs f0,96(r29)
                    ctx.f13 = Lfs(base, U32(ctx.r29) + sy::kScaleX);          // lfs f13,28(r29)
                    Stfs(base, pen + 0, Fmadds(ctx.f0, ctx.f13, ctx.f31));    // fmadds; stfs f0,64(r11)
                    ctx.f0 = Lfs(base, U32(ctx.r29) + sy::kSecondOffsetY);    // lfs f0,100(r29)
                    ctx.f13 = Lfs(base, U32(ctx.r29) + sy::kScaleY);          // lfs f13,32(r29)
                    Stfs(base, pen + 4, Fmadds(ctx.f0, ctx.f13, ctx.f30));    // fmadds; stfs f0,68(r11)
                }
            }
        }
        ctx.r11 = code;                                                       // lhzx r11,r10,r30
        ctx.r9 = U32(ctx.r29);                                                // mr r9,r29
        ctx.f0 = font_steps::ScaledAdvance(ctx, base, ctx.r31, slot);
        ctx.f13 = Lfs(base, U32(ctx.r31) + fo::kLetterSpacing);               // lfs f13,16448(r31)
        ctx.f0 = Fadds(ctx.f0, ctx.f13);                                      // fadds f0,f0,f13
        ctx.f13 = Lfs(base, U32(ctx.r29) + sy::kScaleX);                      // lfs f13,28(r29)
        ctx.f31 = Fmadds(ctx.f0, ctx.f13, ctx.f31);                           // fmadds f31,f0,f13,f31
    }
    guest_frames::Close(ctx, base, frames::kBuild, frames::kBuildSaved, frames::kBuildFloats);
}

// sub_82109D80 Font::BuildVerticesSecondPass(r3 font, r4 text): the second
// pass's glyphs. Its colour from the style's +92 to +94 and +104; LineX and
// LineY of the first line as the first pass makes them (justify and spread
// rewrite the spacings; the results are not used); the turn set up for a
// turned text; then each unit other than a space, a line feed, 0xFFD6 and
// the colour codes is a glyph at the first pass's pen record of its index.
// r31 font, r30 text, r29 style, r28 index, r27 length, r26 lines, r25 the
// colour; f31 and f30 the first line's start.
PPC_FUNC_IMPL(__imp__sub_82109D80) {
    guest_frames::Open(ctx, base, frames::kSecond, frames::kSecondSaved, frames::kSecondFloats);
    const uint64_t slot = U32(ctx.r1) + frames::kConversion;
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + fo::kParams);                       // lwz r29,16(r31)
    ctx.r25 = StyleColour(ctx, base, slot, sy::kSecondColour, sy::kSecondOpacity);
    FirstLine(ctx, base, sites::kSecondCount, sites::kSecondLineX, sites::kSecondLineY);
    TurnAndMeasure(ctx, base, slot, sites::kSecondTurnRotate, sites::kSecondTurnMultiply);
    for (ctx.r28 = 0; U32(ctx.r28) < U32(ctx.r27); ctx.r28 = U32(ctx.r28 + 1)) {
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r30) + 2 * U32(ctx.r28));              // rlwinm; lhzx r11,r10,r30
        const uint32_t code = U32(ctx.r11);
        if (code == un::kSpace || code == un::kLineFeed || font_steps::NoRoom(code)) continue;
        if (U32(ctx.r28) >= fd::kPenCount) {
            // qel-fix: past the 2,048 pen records the title would place the
            // glyph at the font's own words read as a position; the glyph is
            // left out and its channel's count gives its place back.
            ReportPastPens(U32(ctx.r31), U32(ctx.r28));
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + fo::kCurrentPart);
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r10) + strings_font::part::kGlyphs);
            ctx.r10 = PPC_LOAD_U16(U32(ctx.r10) + 4 * code + strings_font::glyph::kPacked);
            const uint32_t count = fd::state::kCounts + 4 * (U32(ctx.r10) & strings_font::glyph::kChannelMask);
            PPC_STORE_U32(count, PPC_LOAD_U32(count) - 1);
            continue;
        }
        const uint32_t pen = U32(ctx.r31) + fo::kPens + 8 * U32(ctx.r28);     // rlwinm; add
        ctx.f2 = Lfs(base, pen + 4);                                          // lfs f2,68(r11)
        ctx.f1 = Lfs(base, pen + 0);                                          // lfs f1,64(r11)
        ctx.r5 = U32(ctx.r25);                                                // mr r5,r25
        ctx.r4 = code;                                                        // mr r4,r11
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_82109560, sites::kSecondGlyph);                  // bl Font::AddGlyph
    }
    guest_frames::Close(ctx, base, frames::kSecond, frames::kSecondSaved, frames::kSecondFloats);
}
