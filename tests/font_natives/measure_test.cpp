// The font's measuring natively against its translation: the style made
// current, the text width through its override (widest line, alignments,
// scales and spacings, colour codes, the page break, NaN and huge values,
// the 16-bit advance), the line starts for the four alignments, the block's
// start for the four vertical ones, a style naming a face that is not
// loaded, and every record ending at the top of the 4 GiB window.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "font_fixture.h"
#include "qel_pch.h"
#include "strings_and_font/font.h"

namespace font_natives_test {
namespace {

namespace fo = sf::font;
namespace sy = sf::style;
namespace pa = sf::part;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The styles of the layout tables: scales, spacings and pivots, each with
// every horizontal and vertical alignment 0 to 4.
std::vector<Style> Styles() {
    const struct {
        float scale_x, scale_y, glyph_x, glyph_y;
        int32_t letter, line, pivot_x, box_height;
    } rows[] = {
        {1.0f, 1.0f, 1.0f, 1.0f, 2, 3, 0, 100},         {1.5f, 0.75f, 1.0f, 1.25f, 0, 0, 40, 101},
        {0.75f, 2.0f, 1.25f, 0.5f, -1, -4, -30, -7},    {2.0f, 1.1f, 0.5f, 3.0f, 5, 9, 100, 0},
        {1.1f, 1.3f, 1.3f, 1.1f, 3, 1, 7, 55},          {kNaN, 1.0f, 1.0f, kNaN, 2, 3, 0, 100},
        {1.0f, kNaN, kNaN, 1.0f, 2, 3, 0, 100},         {3.0e38f, 3.0e38f, 1.0f, 1.0f, 2, 3, 5, 100},
        {1.0f, 1.0f, 17500.125f, 5000.0f, 0, 0, 0, 100}, {1.0f, 1.0f, 1.0f, 1.0f, 2147483647, -2147483647 - 1, 0, 100},
    };
    std::vector<Style> styles;
    for (const auto& r : rows)
        for (int32_t align = 0; align <= 4; ++align) {
            Style s;
            s.scale_x = r.scale_x;
            s.scale_y = r.scale_y;
            s.glyph_x = r.glyph_x;
            s.glyph_y = r.glyph_y;
            s.letter = r.letter;
            s.line = r.line;
            s.pivot_x = r.pivot_x;
            s.box_height = r.box_height;
            s.align = align;
            s.valign = align;
            styles.push_back(s);
        }
    return styles;
}

const std::u16string kTexts[] = {
    u"AB",
    u"AB\nWAAB\nA",                       // the widest line in the middle
    u"\xFFF6" u"A\xFFD6" u"BB\xFFFF",     // colour codes take no room
    u"A\xFFD1WWWWWW",                     // the first page only
    u"",                                  // no unit: (zero - letter spacing) x scale x
    u"\n\n",                              // line feeds only
    u"M M",                               // the widest advance
    u"\xFFF5" u"A B W",                   // an argument code is a glyph
    u"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", // wider than the box
};

class FontMeasure : public FontTest {
protected:
    FontMeasure() = default;
    explicit FontMeasure(const Placement& at) : FontTest(at) {}

    void ExpectWidths() {
        for (const Style& s : Styles())
            for (const std::u16string& text : kTexts) {
                SCOPED_TRACE(testing::Message() << "align " << s.align << " scale " << s.scale_x << " glyph "
                                                << s.glyph_x << " letter " << s.letter << " text units "
                                                << text.size());
                WriteStyle(s);
                WriteText(text);
                ExpectSame(Entry(at_.font, at_.style, at_.text), &sub_82108B30);
            }
    }
    void ExpectLineStarts() {
        for (const Style& s : Styles())
            for (const std::u16string& text : kTexts) {
                SCOPED_TRACE(testing::Message() << "align " << s.align << " scale " << s.scale_x << " letter "
                                                << s.letter << " text units " << text.size());
                MakeCurrent(s);
                WriteText(text);
                ExpectSame(
                    Entry(at_.font, at_.text),
                    [](PPCContext& ctx, uint8_t* base) {
                        const uint64_t r3 = ctx.r3;  // not an answer of the line start
                        __imp__sub_82108FE0(ctx, base);
                        ctx.r3 = r3;
                    },
                    [](PPCContext& ctx, uint8_t* base) {
                        ctx.f1 = strings_and_font::FontLineX(base, Low(ctx.r3), Low(ctx.r4));
                    });
            }
    }
    void ExpectBlockStarts() {
        const uint32_t lines[] = {0, 1, 2, 5, 0x10003};
        const uint32_t indices[] = {0, 2, 0xFFFFFFFFu};
        for (const Style& s : Styles())
            for (const uint32_t n : lines)
                for (const uint32_t index : indices) {
                    SCOPED_TRACE(testing::Message() << "valign " << s.valign << " glyph y " << s.glyph_y
                                                    << " line " << s.line << " box " << s.box_height << " lines "
                                                    << n << " index " << index);
                    MakeCurrent(s);
                    PPCContext ctx = Entry(at_.font, n, index);
                    ctx.f1 = 123.25;
                    ExpectSame(
                        ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_82108568(c, base); },
                        [](PPCContext& c, uint8_t* base) {
                            c.f1 = strings_and_font::FontLineY(base, Low(c.r3), Low(c.r4), Low(c.r5), c.f1);
                        });
                }
    }
};

TEST_P(FontMeasure, SetParamsMatchesTheTranslation) {
    for (Style s : Styles()) {
        for (const int32_t pivot : {0, -250, 2147483647}) {
            s.pivot_x = pivot;
            s.pivot_y = -pivot / 3;
            s.x = 0x7FFFFF00;
            WriteStyle(s);
            ExpectSame(
                Entry(at_.font, at_.style), [](PPCContext& ctx, uint8_t* base) { __imp__sub_82108368(ctx, base); },
                [](PPCContext& ctx, uint8_t* base) {
                    strings_and_font::FontSetParams(base, Low(ctx.r3), Low(ctx.r4));
                });
        }
    }
}

TEST_P(FontMeasure, TextWidthMatchesTheTranslation) { ExpectWidths(); }

TEST_P(FontMeasure, LineStartsMatchTheTranslation) { ExpectLineStarts(); }

TEST_P(FontMeasure, BlockStartsMatchTheTranslation) { ExpectBlockStarts(); }

// A justified line spreads the box's room over the gaps between its glyphs,
// (box width - the whole line width) / (glyphs - 1); with none or one glyph
// the letter spacing stays as SetParams left it.
TEST_P(FontMeasure, JustifiedLineSetsTheLetterSpacingFromTwoGlyphs) {
    Style s;
    s.align = 3;
    s.letter = 6;
    const float zero = image_.Read<float>(sf::data::kZero);
    const struct {
        std::u16string text;
        float advances;  // of the glyphs, in order
        uint32_t glyphs;
    } cases[] = {{u"", 0, 0}, {u"A", 10, 1}, {u"\xFFF6" u"A\xFFD6", 10, 1}, {u"AB", 17, 2}, {u"A B W", 40, 5}};
    for (const auto& c : cases) {
        MakeCurrent(s);
        WriteText(c.text);
        const double x = strings_and_font::FontLineX(image_.base(), at_.font, at_.text);
        EXPECT_EQ(static_cast<float>(x), image_.Read<float>(at_.font + fo::kOriginX)) << c.glyphs;
        const float spacing = image_.Read<float>(at_.font + fo::kLetterSpacing);
        const float whole = std::trunc(zero + c.advances);
        EXPECT_EQ(spacing, c.glyphs < 2 ? 6.0f : (300.0f - whole) / static_cast<float>(c.glyphs - 1)) << c.glyphs;
    }
}

// A scaled advance of 70,000.5 texels keeps its low 16 bits, 4,464; a NaN
// scale gives 0.
TEST_P(FontMeasure, AdvanceKeepsItsLowSixteenBits) {
    const float zero = image_.Read<float>(sf::data::kZero);
    for (const auto& [glyph_x, advance] : {std::pair{17500.125f, 4464.0f}, std::pair{kNaN, 0.0f}}) {
        Style s;
        s.letter = 0;
        s.glyph_x = glyph_x;
        WriteStyle(s);
        WriteText(u" ");
        const auto outcome = ExpectSame(Entry(at_.font, at_.style, at_.text), &sub_82108B30);
        EXPECT_EQ(static_cast<float>(outcome.native.f1), zero + advance) << glyph_x;
    }
}

// A text whose first unit is 0 measures (zero - letter spacing) x scale x.
TEST_P(FontMeasure, EmptyTextMeasuresTheSpacingBack) {
    Style s;
    s.letter = 2;
    s.scale_x = 1.5f;
    WriteStyle(s);
    WriteText(u"");
    const auto outcome = ExpectSame(Entry(at_.font, at_.style, at_.text), &sub_82108B30);
    const float zero = image_.Read<float>(sf::data::kZero);
    EXPECT_EQ(static_cast<float>(outcome.native.f1), (zero - 2.0f) * 1.5f);
}

// A style naming a face with no record, one not loaded yet, or a part
// number past the four measures 0 in both forms, never reading a glyph map
// through guest 0.
TEST_P(FontMeasure, FaceThatIsNotThereMeasuresZero) {
    SetWord(at_.font + fo::kParts + 4 * 2, 0);               // face 2 never asked for
    SetWord(at_.parts + 32 * 3 + pa::kLoaded, 0);            // face 3 still loading
    SetWord(at_.parts + 32 * 3 + pa::kGlyphs, 0);
    for (const uint32_t part : {2u, 3u, 7u}) {
        Style s;
        s.part = part;
        WriteStyle(s);
        WriteText(u"AB\nW");
        const auto outcome = ExpectSame(Entry(at_.font, at_.style, at_.text), &sub_82108B30);
        EXPECT_EQ(std::bit_cast<uint64_t>(outcome.translated.f1), 0u) << part;
        EXPECT_EQ(std::bit_cast<uint64_t>(outcome.native.f1), 0u) << part;
    }
    Style loaded;
    loaded.part = 1;
    WriteStyle(loaded);
    const auto outcome = ExpectSame(Entry(at_.font, at_.style, at_.text), &sub_82108B30);
    EXPECT_GT(outcome.native.f1, 0.0) << "a loaded face measures its glyphs";
}

INSTANTIATE_TEST_SUITE_P(BothSets, FontMeasure, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

// The font object, its part records, the glyph map, the style and the text
// at the top of the window, the font ending at 2^32.
class FontMeasureAtTheTop : public FontMeasure {
protected:
    FontMeasureAtTheTop() : FontMeasure(kTop) {}
};

TEST_P(FontMeasureAtTheTop, EveryMeasureMatchesTheTranslation) {
    ASSERT_EQ(uint64_t{at_.font} + fo::kBytes, uint64_t{1} << 32);
    ExpectWidths();
    ExpectLineStarts();
    ExpectBlockStarts();
}

INSTANTIATE_TEST_SUITE_P(BothSets, FontMeasureAtTheTop,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace
}  // namespace font_natives_test
