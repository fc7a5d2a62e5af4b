// Translated functions: the font's draw of one text. Font::Draw makes the
// style current, selects the part of the first pass and records it, then,
// when the style asks for it, selects the second pass's part and records
// that pass; Text::Draw draws with the font at the word 0x826C5C00.
#include <cstdint>

#include "font_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/strings_font.h"

namespace sf = strings_font;
namespace fo = strings_font::font;
namespace sy = strings_font::style;
namespace frames = strings_font::frames;
namespace sites = strings_font::sites;

using namespace ppc_ops;

// sub_8210A400 Font::Draw(r3 font, r4 style, r5 text): SetParams; the current
// part (+36) := the part the style's +60 names, Font::DrawPass(font, text,
// 0); when the style's +112 is non-zero the current part := the part its
// +108 names, Font::DrawPass(font, text, 1). r31 font, r30 style, r29 text.
PPC_FUNC_IMPL(__imp__sub_8210A400) {
    guest_frames::Open(ctx, base, frames::kFontDraw, frames::kFontDrawSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    Call(ctx, base, &sub_82108368, sites::kDrawSetParams);                    // bl Font::SetParams
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + sy::kPart);                         // lwz r11,60(r30)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fo::kParts + 4 * U32(ctx.r11));     // rlwinm; add; lwz r11,20(r11)
    PPC_STORE_U32(U32(ctx.r31) + fo::kCurrentPart, U32(ctx.r11));             // stw r11,36(r31)
    // qel-fix: the title draws through the part it selected, so a face never
    // asked for or not loaded yet has every glyph read at guest 0; such a
    // text draws nothing (its second pass would draw at the first's pens).
    if (!font_steps::FaceLoaded(base, U32(ctx.r11))) {
        font_steps::ReportMissingFace(U32(ctx.r29), PPC_LOAD_U32(U32(ctx.r30) + sy::kPart), U32(ctx.r11));
        guest_frames::Close(ctx, base, frames::kFontDraw, frames::kFontDrawSaved);
        return;
    }
    ctx.r5 = 0;                                                               // li r5,0
    ctx.r4 = U32(ctx.r29);                                                    // mr r4,r29
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_82109EF0, sites::kDrawFirstPass);                    // bl Font::DrawPass
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + sy::kSecondPass);                   // lwz r11,112(r30)
    if (U32(ctx.r11) != 0) {                                                  // cmpwi cr6,r11,0; beq cr6
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + sy::kSecondPart);               // lwz r11,108(r30)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fo::kParts + 4 * U32(ctx.r11)); // rlwinm; add; lwz r11,20(r11)
        PPC_STORE_U32(U32(ctx.r31) + fo::kCurrentPart, U32(ctx.r11));         // stw r11,36(r31)
        // qel-fix: the second pass's face likewise; the first pass stands.
        if (!font_steps::FaceLoaded(base, U32(ctx.r11))) {
            font_steps::ReportMissingFace(U32(ctx.r29), PPC_LOAD_U32(U32(ctx.r30) + sy::kSecondPart), U32(ctx.r11));
            guest_frames::Close(ctx, base, frames::kFontDraw, frames::kFontDrawSaved);
            return;
        }
        ctx.r5 = 1;                                                           // li r5,1
        ctx.r4 = U32(ctx.r29);                                                // mr r4,r29
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_82109EF0, sites::kDrawSecondPass);               // bl Font::DrawPass
    }
    guest_frames::Close(ctx, base, frames::kFontDraw, frames::kFontDrawSaved);
}

// sub_8210A758 Text::Draw(r3 not read, r4 style, r5 text): Font::Draw with
// the font at the word 0x826C5C00, a tail call.
PPC_FUNC_IMPL(__imp__sub_8210A758) {
    ctx.r11 = Lis(sf::kFontWord);                                             // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(sf::kFontWord)));                 // lwz r3,23552(r11)
    sub_8210A400(ctx, base);                                                  // b Font::Draw
}
