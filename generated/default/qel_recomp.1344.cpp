// Translated function: one glyph of the font's draw pass. The code's cell
// in the current part's texture (cells tile it row by row), a quad of the
// whole cell scaled by the glyph scale and the layout scale from the pen
// position, six vertices at the write cursor of the glyph's texture
// channel; a turned text has each vertex turned by the matrix at font
// +16464 (the transform is one of the debugging aids' draw steps), any
// other is clipped, and a glyph the clip drops gives its place back to the
// next glyph of the channel.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/font_draw.h).
#include <cstdint>

#include "debug/draw_steps.h"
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
namespace pa = strings_font::part;
namespace vx = font_draw::vertex;
namespace frames = font_draw::frames;
namespace sites = font_draw::sites;

using namespace ppc_ops;

namespace {

static_assert(Built(fd::state::kCounts) == fd::state::kCounts && Built(fd::state::kCursors) == fd::state::kCursors);

// Vertex k at the cursor (r28): x, y, the zero word's z (f29), the colour
// (r29), u, v.
void Vertex(PPCContext& ctx, uint8_t* base, uint32_t k, double x, double y, double u, double v) {
    const uint32_t at = U32(ctx.r28) + vx::kBytes * k;
    Stfs(base, at + vx::kX, x);                                               // stfs fX,24k+0(r28)
    Stfs(base, at + vx::kY, y);                                               // stfs fY,24k+4(r28)
    Stfs(base, at + vx::kZ, ctx.f29);                                         // stfs f29,24k+8(r28)
    PPC_STORE_U32(at + vx::kColour, U32(ctx.r29));                            // stw r29,24k+12(r28)
    Stfs(base, at + vx::kU, u);                                               // stfs fU,24k+16(r28)
    Stfs(base, at + vx::kV, v);                                               // stfs fV,24k+20(r28)
}

// The turn of the vertex at r30: its x, y, z and the one word as w, in the
// frame's 16 bytes, through Vec4::Transform by the font's matrix, and its
// x, y, z back. Hidden by the debugging aids, the vertex keeps its place.
void TurnVertex(PPCContext& ctx, uint8_t* base) {
    const uint32_t point = U32(ctx.r1) + frames::kTurnPoint;
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + 4 * k);                         // lwz r11,4k(r30)
        PPC_STORE_U32(point + 4 * k, U32(ctx.r11));                           // stw r11,96+4k(r1)
    }
    ctx.r11 = Lis(fd::data::kOne);                                            // lis r11,-32256
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(fd::data::kOne)));               // lwz r11,2608(r11)
    PPC_STORE_U32(point + 12, U32(ctx.r11));                                  // stw r11,108(r1)
    debug::RunDrawStep(base, fd::fn::kTransform, [&ctx, base, point] {
        ctx.r5 = point;                                                       // addi r5,r1,96
        ctx.r4 = U32(ctx.r31) + fo::kRotation;                                // addi r4,r31,16464
        ctx.r3 = point;                                                       // addi r3,r1,96
        Call(ctx, base, &sub_820AB560, sites::kGlyphTransform);               // bl Vec4::Transform
    });
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.r11 = PPC_LOAD_U32(point + 4 * k);                                // lwz r11,96+4k(r1)
        PPC_STORE_U32(U32(ctx.r30) + 4 * k, U32(ctx.r11));                    // stw r11,4k(r30)
    }
}

}  // namespace

// sub_82109560 Font::AddGlyph(r3 font, r4 code, f1 x, f2 y, r5 colour):
// with the current part's cell width cw and height ch, its texture's width
// tw and height th and the code's map entry (cell k, channel): columns = tw
// / cw kept to 16 bits (0 when cw is 0), row = k / columns (0 when columns
// is 0), column = k - columns x row; the quad (cw x glyph scale x x scale
// x, ch x glyph scale y x scale y) from (x, y) with u from column x cw / tw
// and v from row x ch / th over one cell; six vertices at the channel's
// cursor; turned, or clipped (dropped: the channel's count less one, the
// cursor kept). r31 font, r30 the vertex, r29 colour, r28 the cursor, r27
// the channel, r26 the cursor's word; f31 x, f30 y, f29 z, f28 the quad's
// width.
PPC_FUNC_IMPL(__imp__sub_82109560) {
    guest_frames::Open(ctx, base, frames::kAddGlyph, frames::kAddGlyphSaved, frames::kAddGlyphFloats);
    const uint64_t slot = U32(ctx.r1) + frames::kConversion;
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.f31 = ctx.f1;                                                         // fmr f31,f1
    ctx.f30 = ctx.f2;                                                         // fmr f30,f2
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + fo::kParams);                        // lwz r9,16(r31)
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r31) + fo::kCurrentPart);                   // lwz r8,36(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r8) + pa::kGlyphs);                        // lwz r10,4(r8)
    ctx.r10 = U32(ctx.r10 + 4 * U32(ctx.r4));                                 // rlwinm r11,r4,2,0,29; add
    ctx.r6 = PPC_LOAD_U16(U32(ctx.r10) + strings_font::glyph::kCell);         // lhz r6,0(r10): k
    ctx.r27 = PPC_LOAD_U16(U32(ctx.r10) + strings_font::glyph::kPacked) & strings_font::glyph::kChannelMask;
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r8) + pa::kHeader);                         // lwz r7,0(r8)
    const uint32_t cw = PPC_LOAD_U16(U32(ctx.r7) + 0);                        // lhz r11,0(r7)
    const uint32_t ch = PPC_LOAD_U16(U32(ctx.r7) + 2);                        // lhz r10,2(r7)
    const uint32_t tw = PPC_LOAD_U32(U32(ctx.r8) + pa::kWidth);               // lwz r5,16(r8)
    const uint32_t th = PPC_LOAD_U32(U32(ctx.r8) + pa::kHeight);              // lwz r4,20(r8)
    const uint32_t columns = (cw == 0 ? 0u : tw / cw) & 0xFFFFu;              // divwu; clrlwi
    const uint32_t row = (columns == 0 ? 0u : U32(ctx.r6) / columns) & 0xFFFFu;  // divwu; clrlwi
    const uint32_t column = U32(ctx.r6) - columns * row;                      // mullw; subf

    // The quad's size and its cell's texture coordinates.
    ctx.f0 = Fmuls(Lfs(base, U32(ctx.r9) + sy::kGlyphScaleX), Lfs(base, U32(ctx.r9) + sy::kScaleX));  // fmuls
    ctx.f13 = UnsignedWordToSingleThrough(base, slot, cw);                    // float(cw)
    ctx.f28 = Fmuls(ctx.f0, ctx.f13);                                         // fmuls f28,f0,f13: gw
    ctx.f0 = Fmuls(Lfs(base, U32(ctx.r9) + sy::kGlyphScaleY), Lfs(base, U32(ctx.r9) + sy::kScaleY));  // fmuls
    ctx.f12 = UnsignedWordToSingleThrough(base, slot, ch);                    // float(ch)
    ctx.f11 = Fmuls(ctx.f0, ctx.f12);                                         // fmuls f11,f0,f12: gh
    ctx.f10 = UnsignedWordToSingleThrough(base, slot, tw);                    // float(tw)
    ctx.f9 = UnsignedWordToSingleThrough(base, slot, th);                     // float(th)
    ctx.f8 = Fdivs(UnsignedWordToSingleThrough(base, slot, column * cw), ctx.f10);  // mullw; ...; fdivs: left u
    ctx.f7 = Fdivs(ctx.f13, ctx.f10);                                         // fdivs f7,f13,f10: du
    ctx.f6 = Fdivs(UnsignedWordToSingleThrough(base, slot, row * ch), ctx.f9);  // mullw; ...; fdivs: top v
    ctx.f5 = Fdivs(ctx.f12, ctx.f9);                                          // fdivs f5,f12,f9: dv
    ctx.f4 = Fadds(ctx.f8, ctx.f7);                                           // fadds f4,f8,f7: right u
    ctx.f3 = Fadds(ctx.f6, ctx.f5);                                           // fadds f3,f6,f5: bottom v
    ctx.f2 = Fadds(ctx.f31, ctx.f28);                                         // fadds f2,f31,f28: right x
    ctx.f1 = Fadds(ctx.f30, ctx.f11);                                         // fadds f1,f30,f11: bottom y

    // Six vertices at the channel's cursor.
    ctx.r26 = U32(fd::state::kCursors + 4 * U32(ctx.r27));                    // lis; addi; rlwinm; add
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r26));                                     // lwz r28,0(r26)
    ctx.f29 = Lfs(base, fd::data::kZero);                                     // lis; lfs f29,2612(r11)
    Vertex(ctx, base, 0, ctx.f31, ctx.f30, ctx.f8, ctx.f6);
    Vertex(ctx, base, 1, ctx.f2, ctx.f30, ctx.f4, ctx.f6);
    Vertex(ctx, base, 2, ctx.f31, ctx.f1, ctx.f8, ctx.f3);
    Vertex(ctx, base, 3, ctx.f31, ctx.f1, ctx.f8, ctx.f3);
    Vertex(ctx, base, 4, ctx.f2, ctx.f30, ctx.f4, ctx.f6);
    Vertex(ctx, base, 5, ctx.f2, ctx.f1, ctx.f4, ctx.f3);

    if (font_steps::Turned(ctx, base, slot)) {
        for (ctx.r30 = U32(ctx.r28); U32(ctx.r30) != U32(ctx.r28 + vx::kGlyphBytes); ctx.r30 = U32(ctx.r30 + vx::kBytes))
            TurnVertex(ctx, base);
        ctx.r28 = U32(ctx.r28 + vx::kGlyphBytes);                             // addi r28,r28,144
    } else {
        ctx.r4 = U32(ctx.r28);                                                // mr r4,r28
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_82108C90, sites::kGlyphClip);                    // bl Font::ClipGlyph
        if (U32(ctx.r3) != 0) {                                               // cmpwi cr6,r3,0; beq cr6
            ctx.r28 = U32(ctx.r28 + vx::kGlyphBytes);                         // addi r28,r28,144
        } else {
            const uint32_t count = fd::state::kCounts + 4 * U32(ctx.r27);     // lis; addi; rlwinm; add
            ctx.r11 = PPC_LOAD_U32(count);                                    // lwz r11,0(r10)
            PPC_STORE_U32(count, U32(ctx.r11 - 1));                           // addi r11,r11,-1; stw
        }
    }
    PPC_STORE_U32(U32(ctx.r26), U32(ctx.r28));                                // stw r28,0(r26)
    guest_frames::Close(ctx, base, frames::kAddGlyph, frames::kAddGlyphSaved, frames::kAddGlyphFloats);
}
