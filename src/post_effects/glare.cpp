/*
 * Fills a glare definition, with its embedded star definition, in guest memory. The constructor
 * writes the cleared state; the initialisation copies the values of the chosen glare entry,
 * follows that entry's star index into a second table and has StarDefInit spread the star entry
 * over the star's lines. Words move as raw bits except the line angles, which are computed with
 * the ppc_ops helpers to keep single-precision rounding.
 */
#include "post_effects/glare.h"

#include "guest/once_log.h"
#include "guest/window_access.h"
#include "post_effects/star_bounds.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "records/glow.h"

namespace post_effects {
namespace {

namespace gd = glare;
namespace sd = star;

QEL_ONCE_LABEL(kGlareDefConstructLabel, "sub_8212ED78 GlareDef::GlareDef")
QEL_ONCE_LABEL(kGlareDefInitLabel, "sub_8212EC90 GlareDef::Init")
QEL_ONCE_LABEL(kStarDefInitLabel, "sub_8212EA98 StarDef::Init")

uint32_t Load(const uint8_t* base, uint32_t address) { return guest::LoadWrapped<uint32_t>(base, address); }
void Store(uint8_t* base, uint32_t address, uint32_t word) { guest::StoreWrapped<uint32_t>(base, address, word); }
double Single(uint32_t word) { return ppc_ops::SingleBitsToDouble(word); }
// Rounds to single, so it undoes Single exactly only for a value a single can hold.
uint32_t Word(double value) { return ppc_ops::DoubleToSingleBits(value); }

// StarDef::Init on `at` from the star table's entry `entry`.
void StarDefInit(uint8_t* base, uint32_t at, uint32_t entry) {
    guest::LogRunning(kStarDefInitLabel);
    const uint32_t n = Load(base, entry + sd::table::kLines);
    const uint32_t passes = Load(base, entry + sd::table::kPasses);
    const uint32_t value_a = Load(base, entry + sd::table::kValueA);
    const uint32_t value_b = Load(base, entry + sd::table::kValueB);
    Store(base, at + sd::kWord, Load(base, entry + sd::table::kWord));
    Store(base, at + sd::kInclination, Load(base, entry + sd::table::kInclination));
    Store(base, at + sd::kLineCount, n);
    // The quotient is rounded to single before the product is rounded again; one combined step
    // could differ in the last bit. The divisor is the full n, not the capped count, so a star of
    // eight lines writes six, spaced as eighths.
    const double step = ppc_ops::Fmuls(
        ppc_ops::Fdivs(Single(Load(base, sd::kStepNumerator)), ppc_ops::UnsignedWordToSingle(n)),
        Single(Load(base, sd::kStepScale)));
    // qel-fix: the record holds six lines; a longer star keeps its count
    // but writes no line past the sixth (over the inclination, the tints and
    // the glow's texture words).
    const uint32_t lines = StarLinesToWrite(at, n);
    for (uint32_t i = 0; i < lines; ++i) {
        const uint32_t line = at + sd::Line(i);
        Store(base, line + sd::kLinePasses, passes);
        Store(base, line + sd::kLineValueA, value_a);
        Store(base, line + sd::kLineValueB, value_b);
        Store(base, line + sd::kLineAngle, Word(ppc_ops::Fmuls(ppc_ops::WordToSingle(i), step)));
    }
    // The tints don't depend on the star entry: their words come from the fixed guest addresses in
    // kTintWords, four to a tint.
    for (uint32_t c = 0; c < sd::kTintCount; ++c)
        for (uint32_t j = 0; j < 4; ++j) Store(base, at + sd::Tint(c) + 4 * j, Load(base, sd::kTintWords[c][j]));
}

}  // namespace

void GlareDefConstruct(uint8_t* base, uint32_t at) {
    guest::LogRunning(kGlareDefConstructLabel);
    const uint32_t zero = Load(base, sd::kTintZero), one_a = Load(base, sd::kTintOneA);
    for (const uint32_t field : gd::kClearedValues) Store(base, at + field, zero);
    for (uint32_t c = 0; c < sd::kTintCount; ++c) Store(base, at + gd::kStar + sd::Tint(c) + sd::kTintAlpha, one_a);
    // The count and kWord take an integer 0, while the inclination takes the zero word loaded from
    // the guest.
    Store(base, at + gd::kStar + sd::kLineCount, 0);
    Store(base, at + gd::kStar + sd::kInclination, zero);
    Store(base, at + gd::kStar + sd::kWord, 0);
}

uint32_t GlareDefInit(uint8_t* base, uint32_t at, uint32_t kind) {
    guest::LogRunning(kGlareDefInitLabel);
    const uint32_t entry = gd::table::Entry(kind);
    for (uint32_t i = 0; i < gd::table::kValuesACount; ++i)
        Store(base, at + gd::kValue0 + 4 * i, Load(base, entry + gd::table::kValuesA + 4 * i));
    // A second loop because this run lands at another place in the definition, starting at the
    // star angle.
    for (uint32_t i = 0; i < gd::table::kValuesBCount; ++i)
        Store(base, at + gd::kStarAngle + 4 * i, Load(base, entry + gd::table::kValuesB + 4 * i));
    // The entry holds an index, not an address; the star table turns it into the entry StarDefInit
    // reads.
    StarDefInit(base, at + gd::kStar, sd::table::Entry(Load(base, entry + gd::table::kStarIndex)));
    return 0;
}

}  // namespace post_effects
