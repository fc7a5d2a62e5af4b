// The font's measuring and line layout, native. Single precision with each
// operation rounded as the guest rounds it (the same instruction helpers as
// the translated functions), fused steps rounded once; conversions to 32 bits
// saturate as fctiwz does, to 16 bits keep the low bits of a saturated
// 64-bit conversion (a NaN gives 0). No guest word is read that the title's
// functions do not read, and none is written but theirs.
#include "strings_and_font/font.h"

#include "font_steps.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/truncate_to_integer.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/strings_font.h"
#include "strings_and_font/guest_words.h"

namespace strings_and_font {
namespace {

namespace sf = strings_font;
namespace fo = strings_font::font;
namespace sy = strings_font::style;
namespace un = strings_font::unit;
namespace dt = strings_font::data;

using ppc_ops::Fadds;
using ppc_ops::Fmuls;
using ppc_ops::Fsubs;
using ppc_ops::Lfs;
using ppc_ops::Stfs;


// float(the i32 at address).
double IntAt(const uint8_t* base, uint32_t address) { return ppc_ops::WordToSingle(Word(base, address)); }

// float(x truncated to a 32-bit integer, saturated).
double Whole(double x) { return ppc_ops::WordToSingle(static_cast<uint32_t>(guest::TruncateToInt32(x))); }

// float(the low 16 bits of x truncated to a 64-bit integer, saturated).
double Low16(double x) {
    return ppc_ops::UnsignedWordToSingle(static_cast<uint16_t>(guest::TruncateToInt64(x)));
}

// The scaled advance of a unit: (float(advance) x glyph scale x) kept to 16
// bits, through the current part's glyph map. Nothing the measures read is
// written while they walk a line, so the map and the scale are read once.
struct Advances {
    Advances(uint8_t* base, uint32_t font, uint32_t params)
        : glyphs(Word(base, Word(base, font + fo::kCurrentPart) + sf::part::kGlyphs)),
          scale(Lfs(base, params + sy::kGlyphScaleX)) {}
    double Of(const uint8_t* base, uint32_t u) const {
        const uint32_t packed = Unit(base, glyphs + 4 * u + sf::glyph::kPacked);
        return Low16(Fmuls(ppc_ops::UnsignedWordToSingle(packed >> sf::glyph::kAdvanceShift), scale));
    }
    uint32_t glyphs;
    double scale;
};

bool EndsLine(uint32_t u) { return u == un::kEnd || u == un::kLineFeed || u == un::kPageBreak; }

// Font::LineWidth: each unit's advance, plus the letter spacing unless the
// line is justified; then, unless justified, (sum - letter spacing) x scale x.
double LineWidth(uint8_t* base, uint32_t font, uint32_t params, uint32_t line) {
    const bool justify = Word(base, params + sy::kAlign) == sy::kJustify;
    const Advances advances(base, font, params);
    const double letter = Lfs(base, font + fo::kLetterSpacing);
    double width = Lfs(base, dt::kZero);
    for (uint32_t at = line;; at += 2) {
        const uint32_t u = Unit(base, at);
        if (EndsLine(u)) break;
        if (font_steps::NoRoom(u)) continue;
        double advance = advances.Of(base, u);
        if (!justify) advance = Fadds(advance, letter);
        width = Fadds(width, advance);
    }
    if (justify) return width;
    return Fmuls(Fsubs(width, letter), Lfs(base, params + sy::kScaleX));
}

// Font::LineGlyphs: the line's units that take room, as a 16-bit count.
uint32_t LineGlyphs(const uint8_t* base, uint32_t line) {
    uint32_t count = 0;
    for (uint32_t at = line;; at += 2) {
        const uint32_t u = Unit(base, at);
        if (EndsLine(u)) break;
        if (!font_steps::NoRoom(u)) count = (count + 1) & 0xFFFFu;
    }
    return count;
}

}  // namespace

void FontSetParams(uint8_t* base, uint32_t font, uint32_t params) {
    QEL_LOG_ONCE("sub_82108368 Font::SetParams");
    guest::store_be<uint32_t>(base, font + fo::kParams, params);
    const double k = ppc_ops::Lfd(base, dt::kOneDouble);
    for (uint32_t axis = 0; axis < 2; ++axis) {
        const double position = IntAt(base, params + sy::kX + 4 * axis);
        const double pivot = IntAt(base, params + sy::kPivotX + 4 * axis);
        const double offset = ppc_ops::Fsub(Lfs(base, params + sy::kScaleX + 4 * axis), k);
        Stfs(base, font + fo::kOriginX + 4 * axis, Whole(ppc_ops::Fnmsub(offset, pivot, position)));
    }
    Stfs(base, font + fo::kLetterSpacing, IntAt(base, params + sy::kLetterSpacing));
    Stfs(base, font + fo::kLineSpacing, IntAt(base, params + sy::kLineSpacing));
}

double FontTextWidth(uint8_t* base, uint32_t font, uint32_t params, uint32_t text) {
    QEL_LOG_ONCE("sub_82108B30 Font::TextWidth");
    FontSetParams(base, font, params);
    const uint32_t face = Word(base, params + sy::kPart);
    const uint32_t part = Word(base, font + fo::kParts + 4 * face);
    guest::store_be<uint32_t>(base, font + fo::kCurrentPart, part);
    // qel-fix: a face never asked for or not loaded yet would be read at guest
    // 0 for every glyph; such a text measures 0.
    if (!font_steps::FaceLoaded(base, part)) {
        font_steps::ReportMissingFace(text, face, part);
        return 0.0;
    }
    const bool justify = Word(base, params + sy::kAlign) == sy::kJustify;
    const Advances advances(base, font, params);
    const double letter = Lfs(base, font + fo::kLetterSpacing);
    const double zero = Lfs(base, dt::kZero);
    double widest = zero, line = zero;
    for (uint32_t at = text;; at += 2) {
        const uint32_t u = Unit(base, at);
        if (u == un::kEnd || u == un::kPageBreak) break;
        if (u == un::kLineFeed) {
            if (line > widest) widest = line;
            line = zero;
        } else if (font_steps::NoRoom(u)) {
            continue;
        }
        double advance = advances.Of(base, u);  // a line feed is a glyph of the line it starts
        if (!justify) advance = Fadds(advance, letter);
        line = Fadds(line, advance);
    }
    if (line > widest) widest = line;
    return Fmuls(Fsubs(widest, letter), Lfs(base, params + sy::kScaleX));
}

double FontLineX(uint8_t* base, uint32_t font, uint32_t text) {
    QEL_LOG_ONCE("sub_82108FE0 Font::LineX");
    QEL_LOG_ONCE("sub_82108458 Font::LineWidth");
    const uint32_t params = Word(base, font + fo::kParams);
    const double width = LineWidth(base, font, params, text);
    const double whole = Whole(width);
    const double left = Lfs(base, font + fo::kOriginX);
    switch (Word(base, params + sy::kAlign)) {
    case 0:
        return left;
    case 1: {
        const double m = Lfs(base, dt::kHalf);
        const double box = Fmuls(IntAt(base, params + sy::kBoxWidth), Lfs(base, params + sy::kScaleX));
        return Whole(ppc_ops::Fnmsubs(whole, m, ppc_ops::Fmadds(box, m, left)));
    }
    case 2: {
        const double right = ppc_ops::Fmadds(IntAt(base, params + sy::kBoxWidth), Lfs(base, params + sy::kScaleX), left);
        return Whole(Fsubs(right, whole));
    }
    case 3: {
        QEL_LOG_ONCE("sub_82108810 Font::LineGlyphs");
        const uint32_t glyphs = LineGlyphs(base, text);
        if (glyphs >= 2) {
            const double room = Fsubs(IntAt(base, params + sy::kBoxWidth), whole);
            Stfs(base, font + fo::kLetterSpacing, ppc_ops::Fdivs(room, ppc_ops::WordToSingle(glyphs - 1)));
        }
        return Lfs(base, font + fo::kOriginX);
    }
    default:
        return width;
    }
}

double FontLineY(uint8_t* base, uint32_t font, uint32_t lines, uint32_t index, double fallback) {
    QEL_LOG_ONCE("sub_82108568 Font::LineY");
    const uint32_t params = Word(base, font + fo::kParams);
    const uint32_t header = Word(base, Word(base, font + fo::kCurrentPart) + sf::part::kHeader);
    const double cell = ppc_ops::UnsignedWordToSingle(Unit(base, header + 2));
    const uint32_t h = static_cast<uint16_t>(guest::TruncateToInt64(Fmuls(cell, Lfs(base, params + sy::kGlyphScaleY))));
    const double height = ppc_ops::UnsignedWordToSingle(h);
    const double spacing = Lfs(base, font + fo::kLineSpacing);
    double step = Fadds(height, spacing);
    const uint32_t n = lines & 0xFFFFu;
    const double scale_y = Lfs(base, params + sy::kScaleY);
    const double total = Fmuls(ppc_ops::Fmsubs(step, ppc_ops::UnsignedWordToSingle(n), spacing), scale_y);
    const double top = Lfs(base, font + fo::kOriginY);
    double start = top;
    switch (Word(base, params + sy::kVerticalAlign)) {
    case 0:
        break;
    case 1: {
        const int32_t half = static_cast<int32_t>(Word(base, params + sy::kBoxHeight)) / 2;
        const double middle = ppc_ops::Fmadds(ppc_ops::WordToSingle(static_cast<uint32_t>(half)), scale_y, top);
        start = ppc_ops::Fnmsubs(total, Lfs(base, dt::kHalf), middle);
        break;
    }
    case 2:
        start = Fsubs(ppc_ops::Fmadds(IntAt(base, params + sy::kBoxHeight), scale_y, top), total);
        break;
    case 3: {
        if (n <= 1) return top;
        const uint32_t box = Word(base, params + sy::kBoxHeight);
        const int32_t spread = static_cast<int32_t>(box - h * n) / static_cast<int32_t>(n - 1);
        const double spread_single = ppc_ops::WordToSingle(static_cast<uint32_t>(spread));
        Stfs(base, font + fo::kLineSpacing, spread_single);
        step = Fadds(height, spread_single);
        break;
    }
    default:
        return fallback;
    }
    return ppc_ops::Fmadds(Fmuls(ppc_ops::UnsignedWordToSingle(index), step), scale_y, start);
}

}  // namespace strings_and_font
