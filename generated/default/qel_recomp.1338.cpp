// Translated function: one glyph of a text written into the font's draw
// pass. Its cell in the current face's texture (the cells tile the texture
// row by row), its quad of the cell's size times the glyph and layout scales
// at the pen, as six vertices at its texture channel's cursor; a rotated
// text's vertices turned about the pivot, any other text's glyph clipped to
// the clip rectangle, a dropped glyph taken off its channel's count.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/font_glyph.h).
#include <bit>
#include <cstdint>

#include "debug/draw_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/font_glyph.h"
#include "records/strings_font.h"

namespace sf = strings_font;
namespace fo = strings_font::font;
namespace fa = strings_font::part;
namespace sy = strings_font::style;
namespace fg = font_glyph;
namespace vx = font_glyph::vertex;
namespace frames = font_glyph::frames;
namespace sites = font_glyph::sites;

using namespace ppc_ops;

static_assert(fg::fn::kAddGlyph == 0x82109560u && fg::fn::kVec4Transform == 0x820AB560u);
static_assert(sf::fn::kClipGlyph == 0x82108C90u);

namespace {

// One vertex at r30 + 24n: x, y, z, the colour (r5 as it came), u, v.
void WriteVertex(PPCContext& ctx, uint8_t* base, uint32_t n, double x, double y, double u, double v) {
    const uint32_t at = U32(ctx.r30) + vx::kBytes * n;
    Stfs(base, at + vx::kX, x);                                               // stfs
    Stfs(base, at + vx::kY, y);                                               // stfs
    Stfs(base, at + vx::kZ, ctx.f13);                                         // stfs f13
    PPC_STORE_U32(at + vx::kColour, U32(ctx.r27));                            // stw r27
    Stfs(base, at + vx::kU, u);                                               // stfs
    Stfs(base, at + vx::kV, v);                                               // stfs
}

}  // namespace

// sub_82109560 Font::AddGlyph(r3 font, r4 code unit, f1 x, f2 y, r5 colour):
// with the current face's cell width cw and height ch and texture width tw
// and height th, and the code's glyph map entry {cell k, channel}: columns =
// tw / cw (16 bits, 0 for a cw of 0), row = k / columns (0 for no column),
// column = k - columns * row; the quad (glyph scale x times scale x) * cw
// wide and likewise high from (x, y), u from column * cw / tw over cw / tw,
// v from row * ch / th over ch / th; six vertices (top-left, top-right,
// bottom-left, bottom-left, top-right, bottom-right) at the channel's
// cursor. A rotated text (rotation times the double at 0x82007C78 not a
// whole number) has each vertex turned by the font's rotation matrix and the
// cursor advanced; any other glyph is clipped: kept, the cursor advances;
// dropped, the channel's count drops by one. r31 font, r30 the cursor, r29
// the style, r28 the channel's word offset, r27 the colour.
PPC_FUNC_IMPL(__imp__sub_82109560) {
    guest_frames::Open(ctx, base, frames::kAddGlyph, frames::kAddGlyphSaved);
    const uint64_t slot = U32(ctx.r1) + frames::kConversion;
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r27 = U32(ctx.r5);                                                    // mr r27,r5
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31) + fo::kParams);                       // lwz r29,16(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fo::kCurrentPart);                  // lwz r11,36(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + fa::kGlyphs);                       // lwz r10,4(r11)
    ctx.r9 = U32(ctx.r10 + 4 * (U32(ctx.r4) & 0xFFFFu));                      // rlwinm r9,r4,2,14,29; add
    ctx.r8 = PPC_LOAD_U16(U32(ctx.r9) + sf::glyph::kCell);                    // lhz r8,0(r9): k
    ctx.r28 = PPC_LOAD_U16(U32(ctx.r9) + sf::glyph::kPacked);                 // lhz r28,2(r9)
    ctx.r28 = 4 * (U32(ctx.r28) & sf::glyph::kChannelMask);                   // rlwinm r28,r28,2,28,29
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + fa::kHeader);                       // lwz r10,0(r11)
    ctx.r7 = PPC_LOAD_U16(U32(ctx.r10) + 0);                                  // lhz r7,0(r10): cw
    ctx.r6 = PPC_LOAD_U16(U32(ctx.r10) + 2);                                  // lhz r6,2(r10): ch
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r11) + fa::kWidth);                         // lwz r5,16(r11): tw
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r11) + fa::kHeight);                        // lwz r4,20(r11): th
    ctx.r3 = U32(ctx.r7) == 0 ? 0u : (U32(ctx.r5) / U32(ctx.r7)) & 0xFFFFu;   // divwu r3,r5,r7; clrlwi (0 for 0)
    ctx.r10 = U32(ctx.r3) == 0 ? 0u : (U32(ctx.r8) / U32(ctx.r3)) & 0xFFFFu;  // divwu r10,r8,r3; clrlwi: row
    ctx.r9 = U32(ctx.r8 - U32(ctx.r3) * U32(ctx.r10));                        // mullw; subf: column
    // The quad's size.
    ctx.f0 = Fmuls(Lfs(base, U32(ctx.r29) + sy::kGlyphScaleX), Lfs(base, U32(ctx.r29) + sy::kScaleX));  // fmuls
    ctx.f12 = UnsignedWordToSingleThrough(base, slot, U32(ctx.r7));           // float(cw)
    ctx.f3 = Fmuls(ctx.f0, ctx.f12);                                          // fmuls f3: gw
    ctx.f0 = Fmuls(Lfs(base, U32(ctx.r29) + sy::kGlyphScaleY), Lfs(base, U32(ctx.r29) + sy::kScaleY));  // fmuls
    ctx.f11 = UnsignedWordToSingleThrough(base, slot, U32(ctx.r6));           // float(ch)
    ctx.f4 = Fmuls(ctx.f0, ctx.f11);                                          // fmuls f4: gh
    // The cell's texture coordinates.
    ctx.f10 = UnsignedWordToSingleThrough(base, slot, U32(ctx.r5));           // float(tw)
    ctx.f9 = UnsignedWordToSingleThrough(base, slot, U32(ctx.r4));            // float(th)
    ctx.f5 = Fdivs(UnsignedWordToSingleThrough(base, slot, U32(ctx.r9) * U32(ctx.r7)), ctx.f10);   // left u
    ctx.f6 = Fdivs(ctx.f12, ctx.f10);                                         // du
    ctx.f7 = Fdivs(UnsignedWordToSingleThrough(base, slot, U32(ctx.r10) * U32(ctx.r6)), ctx.f9);   // top v
    ctx.f8 = Fdivs(ctx.f11, ctx.f9);                                          // dv
    ctx.f6 = Fadds(ctx.f5, ctx.f6);                                           // right u
    ctx.f8 = Fadds(ctx.f7, ctx.f8);                                           // bottom v
    ctx.f3 = Fadds(ctx.f1, ctx.f3);                                           // right x
    ctx.f4 = Fadds(ctx.f2, ctx.f4);                                           // bottom y
    ctx.f13 = Lfs(base, sf::data::kZero);                                     // lfs f13: z
    ctx.r11 = Lis(fg::state::kCursors);                                       // lis r11,-32148
    ctx.r11 = Join(ctx.r11, Low(fg::state::kCursors));                        // addi r11,r11,23516
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r28));                           // lwzx r30,r28,r11
    WriteVertex(ctx, base, 0, ctx.f1, ctx.f2, ctx.f5, ctx.f7);                // top-left
    WriteVertex(ctx, base, 1, ctx.f3, ctx.f2, ctx.f6, ctx.f7);                // top-right
    WriteVertex(ctx, base, 2, ctx.f1, ctx.f4, ctx.f5, ctx.f8);                // bottom-left
    WriteVertex(ctx, base, 3, ctx.f1, ctx.f4, ctx.f5, ctx.f8);                // bottom-left
    WriteVertex(ctx, base, 4, ctx.f3, ctx.f2, ctx.f6, ctx.f7);                // top-right
    WriteVertex(ctx, base, 5, ctx.f3, ctx.f4, ctx.f6, ctx.f8);                // bottom-right
    // Rotated unless the scaled rotation is a whole number.
    ctx.f0 = Frsp(Fmul(Lfs(base, U32(ctx.r29) + sy::kRotation), Lfd(base, fg::kRotationScale)));  // fmul; frsp
    ctx.f12 = Fctiwz(ctx.f0);                                                 // fctiwz
    PPC_STORE_U64(slot, std::bit_cast<uint64_t>(ctx.f12));                   // stfd f12,80(r1)
    ctx.r11 = PPC_LOAD_U32(slot + 4);                                         // lwz r11,84(r1)
    ctx.f12 = WordToSingleThrough(base, slot, U32(ctx.r11));                  // extsw; std; lfd; fcfid; frsp
    if (!(ctx.f0 == ctx.f12)) {                                               // fcmpu cr6,f0,f12; beq cr6
        for (uint32_t n = 0; n < vx::kPerGlyph; ++n) {
            const uint32_t at = U32(ctx.r30) + vx::kBytes * n;
            const uint32_t position = U32(ctx.r1) + frames::kPosition;
            // Font::RotateVertex: {x, y, z, the one} through the rotation
            // matrix, x, y and z stored back; a draw step of the debugging aids.
            PPC_STORE_U32(position + 0, PPC_LOAD_U32(at + vx::kX));          // lwz; stw
            PPC_STORE_U32(position + 4, PPC_LOAD_U32(at + vx::kY));          // lwz; stw
            PPC_STORE_U32(position + 8, PPC_LOAD_U32(at + vx::kZ));          // lwz; stw
            PPC_STORE_U32(position + 12, PPC_LOAD_U32(fg::kOne));             // lwz; stw
            debug::RunDrawStep(base, fg::fn::kVec4Transform, [&] {
                ctx.r5 = position;                                            // addi r5,r1,96
                ctx.r4 = U32(ctx.r31 + fo::kRotation);                        // addi r4,r31,16464
                ctx.r3 = position;                                            // addi r3,r1,96
                Call(ctx, base, &sub_820AB560, sites::kRotate);               // bl Vec4::Transform
            });
            PPC_STORE_U32(at + vx::kX, PPC_LOAD_U32(position + 0));          // lwz; stw
            PPC_STORE_U32(at + vx::kY, PPC_LOAD_U32(position + 4));          // lwz; stw
            PPC_STORE_U32(at + vx::kZ, PPC_LOAD_U32(position + 8));          // lwz; stw
        }
        ctx.r30 = U32(ctx.r30 + vx::kGlyphBytes);                             // addi r30,r30,144
    } else {
        ctx.r4 = U32(ctx.r30);                                                // mr r4,r30
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_82108C90, sites::kClip);                         // bl Font::ClipGlyph
        if (U32(ctx.r3) != 0) {                                               // cmpwi cr6,r3,0; beq cr6
            ctx.r30 = U32(ctx.r30 + vx::kGlyphBytes);                         // addi r30,r30,144
        } else {
            ctx.r11 = Lis(fg::state::kCounts);                                // lis r11,-32148
            ctx.r11 = Join(ctx.r11, Low(fg::state::kCounts));                 // addi r11,r11,23500
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r28));                   // lwzx r10,r28,r11
            ctx.r10 = U32(ctx.r10 - 1);                                       // addi r10,r10,-1
            PPC_STORE_U32(U32(ctx.r11 + ctx.r28), U32(ctx.r10));              // stwx r10,r28,r11
        }
    }
    ctx.r11 = Lis(fg::state::kCursors);                                       // lis r11,-32148
    ctx.r11 = Join(ctx.r11, Low(fg::state::kCursors));                        // addi r11,r11,23516
    PPC_STORE_U32(U32(ctx.r11 + ctx.r28), U32(ctx.r30));                      // stwx r30,r28,r11
    guest_frames::Close(ctx, base, frames::kAddGlyph, frames::kAddGlyphSaved);
}
