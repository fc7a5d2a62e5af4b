// Translated functions: a scrolling text's x and the movie's text pass. The
// x stands at the laid-out x while the tick counter is below the delay, then
// moves from the origin by the speed per tick and, once its right end has
// passed the origin, re-enters from the right of the box. The text pass
// takes the queued items from the last to the first: the item copied out,
// the origin transformed by its matrix, the node's scale and clip rewritten,
// the font's style built from node and item, a scrolling text's x (its tick
// counted unless the movie is held), the page shown copied without its
// first lines, drawn through Text::Draw, and the copy cleared.
//
// qel-fix: the title's wrap ends only for a positive step (the text's width
// plus the box width); a step that is not positive, or NaN, leaves the
// moved x as it is.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/ui_movie_texts.h).
#include <cstdint>

#include "debug/draw_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_texts.h"
#include "ui_movie_text_steps.h"

namespace tx = ui_movie_texts;
namespace rec = ui_movie_texts::record;
namespace nd = ui_movie_texts::node;
namespace sy = strings_font::style;
namespace ti = ui_movies::text_item;
namespace frames = ui_movie_texts::frames;
namespace sites = ui_movie_texts::sites;
namespace steps = ui_movie_text_steps;

using namespace ppc_ops;

namespace {

static_assert(Built(tx::data::kScaleOffset) == tx::data::kScaleOffset && Built(tx::data::kOne) == tx::data::kOne);
static_assert(Built(tx::data::kSecondOffset) == tx::data::kSecondOffset);
static_assert(Built(tx::data::kColourScale) == tx::data::kColourScale && Built(tx::data::kByteScale) == tx::data::kByteScale);
static_assert(Built(tx::data::kSecondScale) == tx::data::kSecondScale);
static_assert(tx::fn::kTextWidth == 0x82108B30u && tx::fn::kTransform == 0x820AB560u);

// lis; lfs / lwz: a title word.
double TitleFloat(uint8_t* base, uint32_t address) { return Lfs(base, Join(Lis(address), Low(address))); }
uint32_t TitleWord(uint8_t* base, uint32_t address) { return PPC_LOAD_U32(Join(Lis(address), Low(address))); }

// lfs f0,from(rA); fctiwz f0,f0; stfiwx f0,rD,to: a float word as its
// integer toward zero (the processor's saturation).
void IntegerWord(uint8_t* base, uint32_t to, uint32_t from) {
    Stfiwx(base, to, Fctiwz(Lfs(base, from)));
}

// lwz r11,from; stw r11,to.
void CopyWord(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from) {
    ctx.r11 = PPC_LOAD_U32(from);
    PPC_STORE_U32(to, U32(ctx.r11));
}

// The face the text flags in r10 select (the lowest of bits 0 to 3, face 2
// without one) into r9, and the glyph scale word into r8: the second scale
// for bit 4 without a face bit, else ONE.
void FaceAndScale(PPCContext& ctx, uint8_t* base) {
    ctx.r8 = TitleWord(base, tx::data::kOne);                                 // lwz r8,2608(r11)
    if ((U32(ctx.r10) & 1u) != 0) {                                           // clrlwi. r9,r10,31; bne
        ctx.r9 = 0;
    } else if ((U32(ctx.r10) & 2u) != 0) {                                    // rlwinm. r9,r10,0,30,30; bne
        ctx.r9 = 1;
    } else if ((U32(ctx.r10) & 4u) != 0) {                                    // rlwinm. r9,r10,0,29,29; bne
        ctx.r9 = 2;
    } else if ((U32(ctx.r10) & 8u) != 0) {                                    // rlwinm. r9,r10,0,28,28; bne
        ctx.r9 = 3;
    } else {
        ctx.r9 = nd::kNoFace;                                                 // li r9,2
        if ((U32(ctx.r10) & nd::kSecondScaleBit) != 0)                        // rlwinm. r7,r10,0,27,27; beq
            ctx.r8 = TitleWord(base, tx::data::kSecondScale);                 // lwz r8,10756(r11)
    }
}

// The style at r26 built from the node at r28 and the item copy, the origin
// in the frame. The slot is the conversions' doubleword.
void BuildStyle(PPCContext& ctx, uint8_t* base) {
    const uint32_t p = U32(ctx.r26), node = U32(ctx.r28);
    const uint32_t item = U32(ctx.r1 + frames::kDrawItem), origin = U32(ctx.r1 + frames::kDrawOrigin);
    const uint32_t slot = U32(ctx.r1 + frames::kDrawSlot);
    IntegerWord(base, p + sy::kX, origin + 0);                                // lfs; fctiwz; stfiwx
    IntegerWord(base, p + sy::kY, origin + 4);
    CopyWord(ctx, base, p + sy::kPivotX, node + nd::kPivotX);                 // lwz r11,20(r28); stw r11,8(r26)
    CopyWord(ctx, base, p + sy::kPivotY, node + nd::kPivotY);
    CopyWord(ctx, base, p + sy::kRotation, node + nd::kRotation);
    ctx.f12 = TitleFloat(base, tx::data::kColourScale);                       // lfs f12,8704(r11)
    ctx.f11 = TitleFloat(base, tx::data::kByteScale);                         // lfs f11,3140(r11)
    for (uint32_t c = 0; c < 3; ++c) {
        ctx.r11 = PPC_LOAD_U32(node + nd::kColour + 4 * c);                   // lwz r11,56+4c(r28)
        ctx.f0 = WordToSingleThrough(base, slot, ctx.r11);                    // extsw; std; lfd; fcfid; frsp
        ctx.f0 = Fmuls(ctx.f0, ctx.f12);                                      // fmuls f0,f0,f12
        ctx.f13 = Lfs(base, item + ti::kColour + 4 * c);                      // lfs f13,84+4c(r1)
        ctx.f0 = Fmuls(ctx.f13, ctx.f0);                                      // fmuls f0,f13,f0
        ctx.f0 = Fmuls(ctx.f0, ctx.f11);                                      // fmuls f0,f0,f11
        ctx.f0 = Fctidz(ctx.f0);                                              // fctidz f0,f0
        PPC_STORE_U64(slot, std::bit_cast<uint64_t>(ctx.f0));                 // stfd f0,slot(r1)
        ctx.r11 = PPC_LOAD_U8(slot + 7);                                      // lbz r11,slot+7(r1)
        PPC_STORE_U8(p + sy::kColour + c, U32(ctx.r11));                      // stb r11,20+c(r26)
    }
    ctx.f0 = Lfs(base, item + ti::kColour + 12);                              // lfs f0,96(item)
    ctx.f13 = Lfs(base, node + nd::kAlpha);                                   // lfs f13,68(r28)
    Stfs(base, p + sy::kOpacity, Fmuls(ctx.f0, ctx.f13));                     // fmuls; stfs f0,24(r26)
    CopyWord(ctx, base, p + sy::kScaleX, node + nd::kScaleX);
    CopyWord(ctx, base, p + sy::kScaleY, node + nd::kScaleY);
    ctx.r10 = PPC_LOAD_U8(node + nd::kFlags);                                 // lbz r10,79(r28)
    FaceAndScale(ctx, base);
    PPC_STORE_U32(p + sy::kGlyphScaleX, U32(ctx.r8));                         // stw r8,36(r26)
    PPC_STORE_U32(p + sy::kGlyphScaleY, U32(ctx.r8));                         // stw r8,40(r26)
    for (uint32_t w = 0; w < 4; ++w) CopyWord(ctx, base, p + sy::kClipX + 4 * w, node + nd::kClip + 4 * w);
    PPC_STORE_U32(p + sy::kPart, U32(ctx.r9));                                // stw r9,60(r26)
    PPC_STORE_U32(p + sy::kPart + 4, tx::kStyleWord64);                       // li r11,24; stw r11,64(r26)
    IntegerWord(base, p + sy::kBoxWidth, node + nd::kBoxWidth);
    IntegerWord(base, p + sy::kBoxHeight, node + nd::kBoxHeight);
    CopyWord(ctx, base, p + sy::kAlign, node + nd::kAlign);
    CopyWord(ctx, base, p + sy::kVerticalAlign, node + nd::kVerticalAlign);
    IntegerWord(base, p + sy::kLetterSpacing, node + nd::kLetterSpacing);
    IntegerWord(base, p + sy::kLineSpacing, node + nd::kLineSpacing);
    ctx.r11 = tx::kSecondColourByte;                                          // li r11,128
    for (uint32_t c = 0; c < 3; ++c) PPC_STORE_U8(p + sy::kSecondColour + c, U32(ctx.r11));  // stb r11,92+c(r26)
    ctx.r11 = TitleWord(base, tx::data::kSecondOffset);                       // lwz r11,8680(r11)
    PPC_STORE_U32(p + sy::kSecondOffsetX, U32(ctx.r11));                      // stw r11,96(r26)
    PPC_STORE_U32(p + sy::kSecondOffsetY, U32(ctx.r11));                      // stw r11,100(r26)
    ctx.r11 = TitleWord(base, tx::data::kOne);                                // lwz r11,2608(r11)
    PPC_STORE_U32(p + sy::kSecondOpacity, U32(ctx.r11));                      // stw r11,104(r26)
    PPC_STORE_U32(p + sy::kSecondPass, 0);                                    // li r11,0; stw r11,112(r26)
    CopyWord(ctx, base, p + sy::kLayer, node + nd::kLayer);
    CopyWord(ctx, base, p + sy::kTextId, node + nd::kTextId);
}

}  // namespace

// sub_8211B800 UiMovie::TextScrollX(r3 movie, r4 style) -> f1: x = +0 and a
// = +8 as singles; x0 = x - (scale x - K) * a fused, K the double at
// 0x82002250; w = Font::TextWidth of the whole text of id +120; x while the
// record's tick counter is below its delay; else v = x0 - (ticks - delay) *
// speed fused, to which (+68 as a single) + w is added while v < x0 - w. r31
// the movie, r30 the style; f31 x, f30 x0, f29 w.
PPC_FUNC_IMPL(__imp__sub_8211B800) {
    guest_frames::Open(ctx, base, frames::kScrollX, frames::kScrollXSaved, frames::kScrollXFloats);
    const uint32_t slot = U32(ctx.r1 + frames::kScrollXSlot);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.f31 = WordToSingleThrough(base, slot, PPC_LOAD_U32(U32(ctx.r30) + sy::kX));       // lwz; extsw; std; lfd; fcfid; frsp
    ctx.f0 = WordToSingleThrough(base, slot, PPC_LOAD_U32(U32(ctx.r30) + sy::kPivotX));   // the same for +8
    ctx.f13 = Lfs(base, U32(ctx.r30) + sy::kScaleX);                          // lfs f13,28(r30)
    ctx.f12 = Lfd(base, Join(Lis(tx::data::kScaleOffset), Low(tx::data::kScaleOffset)));  // lis; lfd f12,8784(r11)
    ctx.f13 = Fsub(ctx.f13, ctx.f12);                                         // fsub f13,f13,f12
    ctx.f30 = Fnmsubs(ctx.f13, ctx.f0, ctx.f31);                              // fnmsubs f30,f13,f0,f31
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r30) + sy::kTextId);                        // lwz r4,120(r30)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8211B720, sites::kScrollXString);                    // bl UiMovie::TextString
    ctx.r5 = U32(ctx.r3);                                                     // mr r5,r3
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r3 = steps::FontObject(base);                                         // lis; lwz r3,23552(r11)
    Call(ctx, base, &sub_82108B30, sites::kScrollXWidth);                     // bl Font::TextWidth
    ctx.f29 = ctx.f1;                                                         // fmr f29,f1
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + sy::kTextId);                       // lwz r10,120(r30)
    ctx.r3 = steps::MapOf(ctx.r31);                                           // addis; addi r3,r31,...
    steps::ScanMap(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3));                                      // lwz r11,0(r3)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + rec::kTicks);                       // lwz r10,8(r11)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) + rec::kDelay);                        // lwz r9,12(r11)
    if (S32(ctx.r10) < S32(ctx.r9)) {                                         // cmpw cr6,r10,r9; bge cr6
        ctx.f1 = ctx.f31;                                                     // fmr f1,f31
    } else {
        ctx.r10 = U32(ctx.r10 - ctx.r9);                                      // subf r10,r9,r10
        ctx.f0 = WordToSingleThrough(base, slot, ctx.r10);                    // extsw; std; lfd; fcfid; frsp
        ctx.f13 = Lfs(base, U32(ctx.r11) + rec::kSpeed);                      // lfs f13,16(r11)
        ctx.f1 = Fnmsubs(ctx.f0, ctx.f13, ctx.f30);                           // fnmsubs f1,f0,f13,f30
        ctx.f0 = Fsubs(ctx.f30, ctx.f29);                                     // fsubs f0,f30,f29
        if (ctx.f1 < ctx.f0) {                                                // fcmpu cr6,f1,f0; bge cr6
            ctx.f13 = WordToSingleThrough(base, slot, PPC_LOAD_U32(U32(ctx.r30) + sy::kBoxWidth));  // lwz +68; fcfid
            ctx.f13 = Fadds(ctx.f13, ctx.f29);                                // fadds f13,f13,f29
            // qel-fix: a step that is not positive (or NaN) never brings v up
            // to the limit; v stays the moved x.
            if (ctx.f13 > 0.0) {
                do {
                    ctx.f1 = Fadds(ctx.f1, ctx.f13);                          // fadds f1,f1,f13
                } while (ctx.f1 < ctx.f0);                                    // fcmpu cr6,f1,f0; blt cr6
            }
        }
    }
    guest_frames::Close(ctx, base, frames::kScrollX, frames::kScrollXSaved, frames::kScrollXFloats);
}

// sub_8211CD90 UiMovie::DrawTexts(r3 movie, r4 text list, r5 hold): while
// the list's count is not 0: the frame's page cleared; the count - 1 and the
// item at it copied out; the origin (Z, Z, Z, ONE) transformed by its matrix
// (a draw step); the node's scale x, y := matrix elements 0 and 5, its clip
// := the item's; the style built; a scrolling text's x := TextScrollX as an
// integer, its tick counted unless held; the page shown without its first
// lines copied into the frame's page; Text::Draw; the copy cleared. r31 the
// movie, r30 the list, r29 hold, r28 the node, r27 the id, r26 the style,
// r25 the text.
PPC_FUNC_IMPL(__imp__sub_8211CD90) {
    guest_frames::Open(ctx, base, frames::kDrawTexts, frames::kDrawTextsSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r26 = U32(ctx.r1 + frames::kDrawStyle);                               // addi r26,r1,4304
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + ui_movies::pairs::kCount);      // lwz r11,8(r30)
        if (U32(ctx.r11) == 0) break;                                         // cmpwi cr6,r11,0; beq cr6
        steps::ClearPage(ctx, base, U32(ctx.r1 + frames::kDrawPage), sites::kDrawClear);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + ui_movies::pairs::kCount);      // lwz r11,8(r30)
        ctx.r11 = U32(ctx.r11 - 1);                                           // addi r11,r11,-1
        PPC_STORE_U32(U32(ctx.r30) + ui_movies::pairs::kCount, U32(ctx.r11)); // stw r11,8(r30)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + ui_movies::pairs::kArray);      // lwz r10,0(r30)
        ctx.r11 = Rlwinm(ctx.r11, ti::kShift, 0, 24);                         // rlwinm r11,r11,7,0,24
        ctx.r4 = U32(ctx.r11 + ctx.r10);                                      // add r4,r11,r10
        ctx.r3 = U32(ctx.r1 + frames::kDrawItem);                             // addi r3,r1,4176
        Call(ctx, base, &sub_8211AED0, sites::kDrawCopy);                     // bl TextItem::Copy
        const uint32_t item = U32(ctx.r1 + frames::kDrawItem);
        ctx.r28 = PPC_LOAD_U32(item + ti::kNode);                             // lwz r28,4176(r1)
        ctx.r11 = TitleWord(base, tx::data::kZero);                           // lwz r11,2612(r11)
        ctx.r10 = TitleWord(base, tx::data::kOne);                            // lwz r10,2608(r10)
        for (uint32_t k = 0; k < 3; ++k) {
            PPC_STORE_U32(U32(ctx.r1) + frames::kDrawPoint + 4 * k, U32(ctx.r11));   // stw r11,4448+4k(r1)
            PPC_STORE_U32(U32(ctx.r1) + frames::kDrawOrigin + 4 * k, U32(ctx.r11));  // stw r11,4432+4k(r1)
        }
        PPC_STORE_U32(U32(ctx.r1) + frames::kDrawPoint + 12, U32(ctx.r10));   // stw r10,4460(r1)
        PPC_STORE_U32(U32(ctx.r1) + frames::kDrawOrigin + 12, U32(ctx.r10));  // stw r10,4444(r1)
        ctx.r5 = U32(ctx.r1 + frames::kDrawPoint);                            // addi r5,r1,4448
        ctx.r4 = U32(item + ti::kMatrix);                                     // addi r4,r1,4192
        ctx.r3 = U32(ctx.r1 + frames::kDrawOrigin);                           // addi r3,r1,4432
        debug::RunDrawStep(base, tx::fn::kTransform, [&] { Call(ctx, base, &sub_820AB560, sites::kDrawTransform); });
        CopyWord(ctx, base, U32(ctx.r28) + nd::kScaleX, item + ti::kMatrix);           // lwz +16; stw 28(r28)
        CopyWord(ctx, base, U32(ctx.r28) + nd::kScaleY, item + ti::kMatrix + 4 * 5);   // lwz +36; stw 32(r28)
        for (uint32_t w = 0; w < 4; ++w)
            CopyWord(ctx, base, U32(ctx.r28) + nd::kClip + 4 * w, item + ti::kClip + 4 * w);  // stw 40+4w(r28)
        BuildStyle(ctx, base);
        ctx.r27 = PPC_LOAD_U32(U32(ctx.r28) + nd::kTextId);                   // lwz r27,108(r28)
        ctx.r4 = U32(ctx.r27);                                                // mr r4,r27
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_8211B9B8, sites::kDrawScrolls);                  // bl UiMovie::TextScrolls
        if (U32(ctx.r3) != 0) {                                               // cmpwi cr6,r3,0; beq cr6
            ctx.r4 = U32(ctx.r26);                                            // mr r4,r26
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            Call(ctx, base, &sub_8211B800, sites::kDrawScrollX);              // bl UiMovie::TextScrollX
            Stfiwx(base, U32(ctx.r26) + sy::kX, Fctiwz(ctx.f1));              // fctiwz f0,f1; stfiwx f0,0,r26
            if (U32(ctx.r29) == 0) {                                          // cmpwi cr6,r29,0; bne cr6
                ctx.r4 = U32(ctx.r27);                                        // mr r4,r27
                ctx.r3 = U32(ctx.r31);                                        // mr r3,r31
                Call(ctx, base, &sub_8211B940, sites::kDrawAdvance);          // bl UiMovie::AdvanceTextScroll
            }
        }
        ctx.r4 = U32(ctx.r27);                                                // mr r4,r27
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_8211B720, sites::kDrawString);                   // bl UiMovie::TextString
        ctx.r25 = U32(ctx.r3);                                                // mr r25,r3
        ctx.r4 = U32(ctx.r27);                                                // mr r4,r27
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_8211B770, sites::kDrawPageIndex);                // bl UiMovie::TextPageIndex
        PPC_STORE_U32(U32(ctx.r1) + frames::kDrawSlot, U32(ctx.r3));          // stw r3,4464(r1)
        ctx.r4 = U32(ctx.r27);                                                // mr r4,r27
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_8211B7B8, sites::kDrawLineOffset);               // bl UiMovie::TextLineOffset
        ctx.r7 = U32(ctx.r3);                                                 // mr r7,r3
        ctx.r6 = PPC_LOAD_U32(U32(ctx.r1) + frames::kDrawSlot);               // lwz r6,4464(r1)
        ctx.r5 = U32(ctx.r25);                                                // mr r5,r25
        ctx.r4 = U32(ctx.r1 + frames::kDrawPage);                             // addi r4,r1,80
        ctx.r3 = steps::StringsObject(base);                                  // lis; lwz r3,23604(r11)
        Call(ctx, base, &sub_8210A5E8, sites::kDrawCopyPage);                 // bl Strings::CopyPage
        ctx.r5 = U32(ctx.r1 + frames::kDrawPage);                             // addi r5,r1,80
        ctx.r4 = U32(ctx.r26);                                                // mr r4,r26
        ctx.r3 = steps::StringsObject(base);                                  // lis; lwz r3,23604(r11)
        Call(ctx, base, &sub_8210A758, sites::kDrawText);                     // bl Text::Draw
        ctx.r3 = U32(ctx.r1 + frames::kDrawItem);                             // addi r3,r1,4176
        Call(ctx, base, &sub_8211A8C8, sites::kDrawClearItem);                // bl TextItem::~TextItem
    }
    guest_frames::Close(ctx, base, frames::kDrawTexts, frames::kDrawTextsSaved);
}
