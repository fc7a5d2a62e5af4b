// The steps the font's translated functions share: the codes that take no
// room, the conversions to 16 and 8 bits (the low bits of a saturated
// 64-bit conversion, a NaN giving 0), a glyph's scaled advance, the
// integer and whole-number conversions through a frame's doubleword, the
// test of a turned (rotated) text, and the turn's matrix about the pivot.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>

#include "base/log.h"
#include "base/report_limit.h"

#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/font_draw.h"
#include "records/strings_font.h"

namespace font_steps {

// 0xFFD6 and the colour codes from 0xFFF6 take no room.
inline bool NoRoom(uint32_t u) {
    return u == strings_font::unit::kColourReset || u >= strings_font::unit::kFirstColour;
}

// Whether the part record at `part` is there to measure and draw from: a
// record was made for it and its face has loaded.
inline bool FaceLoaded(uint8_t* base, uint32_t part) {
    return part != 0 && PPC_LOAD_U32(part + strings_font::part::kLoaded) != 0;
}

// The rate-limited line of a text whose style names a face that is not
// there; the text measures 0 and draws nothing.
inline std::atomic<uint32_t> g_missing_face_reports{0};
inline void ReportMissingFace(uint32_t text, uint32_t face, uint32_t part) {
    if (!base::AdmitReport(g_missing_face_reports, [] {
            base::Log(base::LogLevel::kWarning, "Font: further texts of faces not loaded are not logged");
        }))
        return;
    base::Log(base::LogLevel::kWarning,
              "Font: the text at 0x{:08X} names face {} (record 0x{:08X}), which is not loaded; it is neither "
              "measured nor drawn",
              text, face, part);
}

// The low 16 bits of fctidz of x, as the guest keeps them (stfd; lhz +6).
inline uint32_t Low16(uint8_t* base, uint64_t slot, double x) {
    PPC_STORE_U64(slot, std::bit_cast<uint64_t>(ppc_ops::Fctidz(x)));        // fctidz f0,f0; stfd f0,slot
    return PPC_LOAD_U16(slot + 6);                                            // lhz r11,slot+6
}

// The low 8 bits of fctidz of x (stfd; lbz +7).
inline uint32_t Low8(uint8_t* base, uint64_t slot, double x) {
    PPC_STORE_U64(slot, std::bit_cast<uint64_t>(ppc_ops::Fctidz(x)));        // fctidz f0,f0; stfd f0,slot
    return PPC_LOAD_U8(slot + 7);                                             // lbz r11,slot+7
}

// The scaled advance of the code in r11 through the current part's map and
// the style in r9 (font +16): (float(advance) x glyph scale x) kept to 16
// bits, as a single. r10 and r8 are left as the guest leaves them.
inline double ScaledAdvance(PPCContext& ctx, uint8_t* base, uint64_t font, uint64_t slot) {
    namespace fo = strings_font::font;
    using namespace ppc_ops;
    ctx.r10 = PPC_LOAD_U32(U32(font) + fo::kCurrentPart);                     // lwz r10,36(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10) + strings_font::part::kGlyphs);       // lwz r10,4(r10)
    ctx.r10 = PPC_LOAD_U16(U32(ctx.r10) + 4 * U32(ctx.r11) + strings_font::glyph::kPacked);  // rlwinm; add; lhz
    ctx.r8 = U32(ctx.r10) >> strings_font::glyph::kAdvanceShift;              // rlwinm r8,r10,30,18,31
    ctx.f0 = UnsignedWordToSingleThrough(base, slot, ctx.r8);                 // std; lfd; fcfid; frsp
    ctx.f13 = Lfs(base, U32(ctx.r9) + strings_font::style::kGlyphScaleX);     // lfs f13,36(r9)
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                          // fmuls f0,f0,f13
    ctx.r8 = Low16(base, slot, ctx.f0);
    return UnsignedWordToSingleThrough(base, slot, ctx.r8);                   // clrldi; std; lfd; fcfid; frsp
}

// float(the i32 at ea), through the conversion slot.
inline double IntAt(uint8_t* base, uint64_t slot, uint64_t ea) {
    return ppc_ops::WordToSingleThrough(base, slot, PPC_LOAD_U32(ea));        // lwz; extsw; std; lfd; fcfid; frsp
}

// float(truncated to int of x): fctiwz; stfd; lwz; extsw; std; lfd; fcfid; frsp.
inline double WholeNumber(uint8_t* base, uint64_t slot, double x) {
    const uint32_t whole = static_cast<uint32_t>(std::bit_cast<uint64_t>(ppc_ops::Fctiwz(x)));
    return ppc_ops::WordToSingleThrough(base, slot, whole);
}

// Whether the style in r9 turns its text: r = rotation x the double at
// 0x82007C78, rounded to single, is not float(r truncated to int); a NaN r
// turns. f0 and f13 are left as the guest leaves them.
inline bool Turned(PPCContext& ctx, uint8_t* base, uint64_t slot) {
    using namespace ppc_ops;
    ctx.f0 = Lfs(base, U32(ctx.r9) + strings_font::style::kRotation);         // lfs f0,16(r9)
    ctx.f13 = Lfd(base, font_draw::data::kRotationTest);                      // lis; lfd f13,31864(r11)
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                          // fmuls f0,f0,f13
    ctx.f13 = WholeNumber(base, slot, ctx.f0);                                // fctiwz ... frsp f13
    return !(ctx.f0 == ctx.f13);                                              // fcmpu cr6,f0,f13; beq cr6
}

// The identity with row 3 (tx, ty, zero, one) at `at`, from the title's zero
// and one words.
inline void StoreTranslation(PPCContext& ctx, uint8_t* base, uint64_t at, double tx, double ty) {
    using namespace ppc_ops;
    ctx.f12 = Lfs(base, font_draw::data::kZero);                              // lfs f12,2612(r11)
    ctx.f11 = Lfs(base, font_draw::data::kOne);                               // lfs f11,2608(r11)
    for (uint32_t row = 0; row < 3; ++row)
        for (uint32_t column = 0; column < 4; ++column)
            Stfs(base, at + 16 * row + 4 * column, row == column ? ctx.f11 : ctx.f12);  // stfs f11/f12
    Stfs(base, at + 48, tx);                                                  // stfs tx,48(at)
    Stfs(base, at + 52, ty);                                                  // stfs ty,52(at)
    Stfs(base, at + 56, ctx.f12);                                             // stfs f12,56(at)
    Stfs(base, at + 60, ctx.f11);                                             // stfs f11,60(at)
}

// The turn's set-up, inline in both vertex builders: in a frame of its own,
// the matrix at font +16464 = T(-p) x Rz(rotation x the float at
// 0x82002948) x T(p), p the pivot point (x + pivot x, y + pivot y) of the
// style (font +16), through Matrix::RotateZ and Matrix::Multiply. r3 the
// font; r31 is kept, f10 and f9 hold the pivot point.
inline void SetUpTurn(PPCContext& ctx, uint8_t* base, uint32_t rotate_site, uint32_t multiply_site) {
    namespace fr = font_draw::frames;
    using namespace ppc_ops;
    ctx.r12 = ctx.lr;                                                         // mflr r12 (the frame below)
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);                                      // std r31,-16(r1)
    const uint32_t caller_r1 = U32(ctx.r1);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r1 = caller_r1 - fr::kTurn;                                           // stwu r1,-320(r1)
    PPC_STORE_U32(U32(ctx.r1), caller_r1);
    const uint64_t slot = U32(ctx.r1) + fr::kConversion;
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + strings_font::font::kParams);        // lwz r9,16(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r9) + strings_font::style::kX);            // lwz r11,0(r9)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r9) + strings_font::style::kPivotX);       // lwz r10,8(r9)
    ctx.f10 = WordToSingleThrough(base, slot, U32(ctx.r11 + ctx.r10));        // add; extsw; std; lfd; fcfid; frsp
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r9) + strings_font::style::kY);            // lwz r11,4(r9)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r9) + strings_font::style::kPivotY);       // lwz r10,12(r9)
    ctx.f9 = WordToSingleThrough(base, slot, U32(ctx.r11 + ctx.r10));
    StoreTranslation(ctx, base, U32(ctx.r1) + fr::kToOrigin, Fneg(ctx.f10), Fneg(ctx.f9));    // fneg; fneg
    ctx.f0 = Lfs(base, U32(ctx.r9) + strings_font::style::kRotation);         // lfs f0,16(r9)
    ctx.f13 = Lfs(base, font_draw::data::kAngleScale);                        // lis; lfs f13,10568(r11)
    Stfs(base, U32(ctx.r1) + fr::kTurnAngle, Fmuls(ctx.f0, ctx.f13));         // fmuls; stfs f0,88(r1)
    StoreTranslation(ctx, base, U32(ctx.r1) + fr::kBack, ctx.f10, ctx.f9);
    ctx.r5 = U32(ctx.r1) + fr::kTurnAngle;                                    // addi r5,r1,88
    ctx.r4 = U32(ctx.r1) + fr::kToOrigin;                                     // addi r4,r1,96
    ctx.r3 = U32(ctx.r1) + fr::kTurned;                                       // addi r3,r1,160
    Call(ctx, base, &sub_820A2D30, rotate_site);                              // bl Matrix::RotateZ
    ctx.r5 = U32(ctx.r1) + fr::kBack;                                         // addi r5,r1,224
    ctx.r4 = U32(ctx.r1) + fr::kTurned;                                       // addi r4,r1,160
    ctx.r3 = U32(ctx.r31) + strings_font::font::kRotation;                    // addi r3,r31,16464
    Call(ctx, base, &sub_8209BD50, multiply_site);                            // bl Matrix::Multiply
    ctx.r1 = U32(ctx.r1) + fr::kTurn;                                         // addi r1,r1,320
    ctx.lr = PPC_LOAD_U32(ctx.r1 - 8);                                        // lwz r12,-8(r1); mtlr r12
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);                                      // ld r31,-16(r1)
}

}  // namespace font_steps
