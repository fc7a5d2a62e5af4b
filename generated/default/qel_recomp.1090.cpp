// Translated functions: the glare definition's constructor and
// initialisation and the star definition's initialisation, which the glow's
// constructor runs on its +8064 (records/glow.h). The title's words are
// copied as words; the star's angles are single-precision products of the
// line number and the step.
#include <cstdint>

#include "post_effects/star_bounds.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "guest_frames.h"
#include "qel_pch.h"
#include "records/glow.h"
#include "title_word_loads.h"

namespace gd = post_effects::glare;
namespace sd = post_effects::star;
namespace gf = post_effects::glow_frames;
namespace gs = post_effects::glow_sites;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {
// The tint colour c's alpha, relative to the glare.
constexpr uint32_t TintAlpha(uint32_t c) { return gd::kStar + sd::Tint(c) + sd::kTintAlpha; }
static_assert(TintAlpha(0) == 172 && TintAlpha(7) == 284);
static_assert(gd::kStar + sd::kInclination == 148 && gd::kStar + sd::kWord == 152);
static_assert(gd::table::kAddress == 0x82617280u && sd::table::kAddress == 0x826171D8u);
}  // namespace

// sub_8212ED78 GlareDef::GlareDef(r3 glare): ZERO into the glare values but
// +12, ONE_A into the eight tint alphas, no lines, inclination ZERO, word 0.
PPC_FUNC_IMPL(__imp__sub_8212ED78) {
    ctx.r10 = LoadWord(ctx, base, sd::kTintZero);                       // lis r11,-32256; lwz r10,2612(r11)
    for (const uint32_t field : gd::kClearedValues)
        PPC_STORE_U32(U32(ctx.r3) + field, U32(ctx.r10));               // stw r10,field(r3)
    ctx.r9 = PPC_LOAD_U32(Join(ctx.r11, Low(sd::kTintOneA)));           // lwz r9,2608(r11)
    for (uint32_t c = 0; c < sd::kTintCount; ++c)
        PPC_STORE_U32(U32(ctx.r3) + TintAlpha(c), U32(ctx.r9));         // stw r9,172+16c(r3)
    ctx.r8 = 0;                                                         // li r8,0
    PPC_STORE_U32(U32(ctx.r3) + gd::kStar + sd::kLineCount, U32(ctx.r8));   // stw r8,48(r3)
    PPC_STORE_U32(U32(ctx.r3) + gd::kStar + sd::kInclination, U32(ctx.r10));  // stw r10,148(r3)
    PPC_STORE_U32(U32(ctx.r3) + gd::kStar + sd::kWord, U32(ctx.r8));    // stw r8,152(r3)
}

// sub_8212EC90 GlareDef::Init(r3 glare, r4 kind) -> r3 0: the glare table's
// entry copied as ten words, then StarDef::Init on +48 with the star table's
// entry that the glare entry names. r31 the glare.
PPC_FUNC_IMPL(__imp__sub_8212EC90) {
    guest_frames::Open(ctx, base, gf::kGlareInit, gf::kGlareInitSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r11 = Lis(gd::table::kAddress);                                 // lis r11,-32159
    ctx.r11 = Join(ctx.r11, Low(gd::table::kAddress));                  // addi r11,r11,29312
    ctx.r10 = U32(Mulli(ctx.r4, gd::table::kEntrySize));                // mulli r10,r4,44
    ctx.r10 = U32(ctx.r10 + ctx.r11);                                   // add r10,r10,r11
    for (uint32_t i = 0; i < gd::table::kValuesACount; ++i) {
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r10) + gd::table::kValuesA + 4 * i);  // lwz r9,4i(r10)
        PPC_STORE_U32(U32(ctx.r31) + gd::kValue0 + 4 * i, U32(ctx.r9));     // stw r9,4i(r31)
    }
    for (uint32_t i = 0; i < gd::table::kValuesBCount; ++i) {
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r10) + gd::table::kValuesB + 4 * i);  // lwz r9,24+4i(r10)
        PPC_STORE_U32(U32(ctx.r31) + gd::kStarAngle + 4 * i, U32(ctx.r9));  // stw r9,20+4i(r31)
    }
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r10) + gd::table::kStarIndex);        // lwz r9,20(r10)
    ctx.r11 = Lis(sd::table::kAddress);                                 // lis r11,-32159
    ctx.r11 = Join(ctx.r11, Low(sd::table::kAddress));                  // addi r11,r11,29144
    ctx.r9 = U32(Mulli(ctx.r9, sd::table::kEntrySize));                 // mulli r9,r9,28
    ctx.r9 = U32(ctx.r9 + ctx.r11);                                     // add r9,r9,r11
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r9) + sd::table::kLines);             // lwz r4,0(r9)
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r9) + sd::table::kPasses);            // lwz r5,4(r9)
    ctx.f1 = Lfs(base, U32(ctx.r9) + sd::table::kValueA);               // lfs f1,8(r9)
    ctx.f2 = Lfs(base, U32(ctx.r9) + sd::table::kValueB);               // lfs f2,12(r9)
    ctx.f3 = Lfs(base, U32(ctx.r9) + sd::table::kUnused);               // lfs f3,16(r9)
    ctx.f4 = Lfs(base, U32(ctx.r9) + sd::table::kInclination);          // lfs f4,20(r9)
    ctx.r6 = PPC_LOAD_U32(U32(ctx.r9) + sd::table::kWord);              // lwz r6,24(r9)
    ctx.r3 = U32(ctx.r31) + gd::kStar;                                  // addi r3,r31,48
    Call(ctx, base, &sub_8212EA98, gs::kGlareInitStar);                 // bl StarDef::Init
    ctx.r3 = 0;                                                         // li r3,0
    guest_frames::Close(ctx, base, gf::kGlareInit, gf::kGlareInitSaved);
}

// sub_8212EA98 StarDef::Init(r3 star, r4 n, r5 passes, f1 first value, f2
// second value, f3 not read, f4 inclination, r6 word): the word, the
// inclination and n; the step F(0x82002244) / n x F(0x82002948); line i =
// {passes, f1, f2, i x step}; the eight tint colours. A leaf: its integer
// conversions go through the doubleword below r1.
PPC_FUNC_IMPL(__imp__sub_8212EA98) {
    EnterScalar(ctx);
    const uint32_t slot = U32(ctx.r1) - gf::kStarConversion;
    PPC_STORE_U32(U32(ctx.r3) + sd::kWord, U32(ctx.r6));                // stw r6,104(r3)
    Stfs(base, U32(ctx.r3) + sd::kInclination, ctx.f4);                 // stfs f4,100(r3)
    PPC_STORE_U32(U32(ctx.r3) + sd::kLineCount, U32(ctx.r4));           // stw r4,0(r3)
    ctx.f0 = UnsignedWordToSingleThrough(base, slot, ctx.r4);           // clrldi; std r4,-16(r1); lfd; fcfid; frsp
    ctx.f13 = LoadK(ctx, base, sd::kStepNumerator);                     // lis r11,-32256; lfs f13,8772(r11)
    ctx.f13 = Fdivs(ctx.f13, ctx.f0);                                   // fdivs f13,f13,f0
    ctx.f0 = LoadK(ctx, base, sd::kStepScale);                          // lis r11,-32256; lfs f0,10568(r11)
    ctx.f13 = Fmuls(ctx.f13, ctx.f0);                                   // fmuls f13,f13,f0
    // qel-fix: the record holds six lines; a longer star keeps its count
    // but writes no line past the sixth (over the inclination, the tints and
    // the glow's texture words).
    ctx.r10 = post_effects::StarLinesToWrite(U32(ctx.r3), U32(ctx.r4));
    ctx.r8 = U32(ctx.r3) + sd::kLines;                                  // addi r8,r3,4
    for (ctx.r9 = 0; U32(ctx.r9) < U32(ctx.r10); ctx.r9 = U32(ctx.r9) + 1) {  // li r9,0; cmplw; bge; addi r9,r9,1
        PPC_STORE_U32(U32(ctx.r8) + sd::kLinePasses, U32(ctx.r5));      // stw r5,0(r8)
        Stfs(base, U32(ctx.r8) + sd::kLineValueA, ctx.f1);              // stfs f1,4(r8)
        Stfs(base, U32(ctx.r8) + sd::kLineValueB, ctx.f2);              // stfs f2,8(r8)
        ctx.f12 = WordToSingleThrough(base, slot, ctx.r9);              // extsw; std r9,-16(r1); lfd; fcfid; frsp
        ctx.f0 = Fmuls(ctx.f12, ctx.f13);                               // fmuls f0,f12,f13
        Stfs(base, U32(ctx.r8) + sd::kLineAngle, ctx.f0);               // stfs f0,12(r8)
        ctx.r8 = U32(ctx.r8) + sd::kLineSize;                           // addi r8,r8,16
    }
    for (uint32_t c = 0; c < sd::kTintCount; ++c) {
        for (uint32_t j = 0; j < 4; ++j) {
            ctx.r10 = LoadWord(ctx, base, sd::kTintWords[c][j]);        // lis r11,hi; lwz r10,lo(r11)
            PPC_STORE_U32(U32(ctx.r3) + sd::Tint(c) + 4 * j, U32(ctx.r10));  // stw r10,112+16c+4j(r3)
        }
    }
}
