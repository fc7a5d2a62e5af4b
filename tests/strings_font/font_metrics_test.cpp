// The font's measuring and line layout, translated, against a host model of
// the same rules in single precision (fused steps rounded once): line widths
// and starts for the four alignments over a table of scales and spacings,
// the text width with line feeds and colour codes, the 16-bit advance, the
// block's start for the four vertical alignments, the per-channel glyph
// counts, and the clipping of a glyph at each edge of the clip rectangle.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "guest/truncate_to_integer.h"
#include "qel_pch.h"
#include "strings_fixture.h"

namespace strings_font_test {
namespace {

namespace fo = strings_font::font;
namespace sy = strings_font::style;
namespace pa = strings_font::part;

constexpr uint32_t kStyle = test_support::kScratch + 0x30000;
constexpr uint32_t kText = test_support::kScratch + 0x31000;
constexpr uint32_t kVertices = test_support::kScratch + 0x32000;
constexpr uint32_t kCounters = test_support::kScratch + 0x33000;
constexpr uint32_t kHeader = test_support::kScratch + 0x500000;  // the cell size, then the 256 KB map

// A row of the test font. Codes without a row keep whatever entry the image holds, and AdvanceOf
// reads that same entry for the model.
struct Glyph {
    char16_t code;
    uint16_t advance, channel;
};
// The line feed has an advance because TextWidth adds it to the line that follows. 0xFFF5 is the
// highest code still measured as a glyph; from 0xFFF6 up the model skips codes.
const Glyph kGlyphs[] = {{u'A', 10, 0}, {u'B', 7, 1}, {u' ', 4, 0}, {u'\n', 12, 0}, {u'W', 15, 2}, {0xFFF5, 9, 3}};

// The default clip rectangle of four zeros turns clipping off. align 0 to 3 mean left, centred,
// right and justified; valign 0 to 3 mean top, centred, bottom and spread over the box. The tests
// also pass 4 to both, to pin what a value outside the range returns.
struct Style {
    int32_t x = 10, y = 20, pivot_x = 0, pivot_y = 0;
    float scale_x = 1.0f, scale_y = 1.0f, glyph_x = 1.0f, glyph_y = 1.0f;
    int32_t clip[4] = {0, 0, 0, 0};
    int32_t box_width = 300, box_height = 100, align = 0, valign = 0, letter = 2, line = 3;
};

// The host model.
float Single(double x) { return static_cast<float>(x); }
float Whole(double x) { return static_cast<float>(::guest::TruncateToInt32(x)); }
// The product is rounded to single precision, cut to a 64-bit integer and reduced to its low 16
// bits. Advance 10 at scale 1.25 gives 12, and a product of 70000 wraps to 4464.
float Advance(uint16_t advance, float glyph_x) {
    const float product = static_cast<float>(advance) * glyph_x;
    return static_cast<float>(static_cast<uint16_t>(::guest::TruncateToInt64(product)));
}

// The constructor builds one font part with a 16 by 18 cell and a 256 by 128 texture. Tests put a
// style in place with Select, or with Write where the function under test takes the style itself,
// then compare the translated result with the Model functions. Those read constants and advances
// back from the image, so they hold for both constant sets.
class FontMetrics : public StringsTest {
protected:
    FontMetrics() {
        SetWord(kFontParts + pa::kHeader, kHeader);
        SetWord(kFontParts + pa::kGlyphs, kHeader + 4);
        SetWord(kFontParts + pa::kWidth, 256);
        SetWord(kFontParts + pa::kHeight, 128);
        image_.Write<uint16_t>(kHeader, 16);
        image_.Write<uint16_t>(kHeader + 2, 18);
        // Fills in just the second halfword of each entry, the advance over two channel bits. The
        // cell index in the first halfword plays no part in measuring.
        for (const Glyph& g : kGlyphs)
            image_.Write<uint16_t>(kHeader + 4 + 4 * g.code + 2, static_cast<uint16_t>(g.advance << 2 | g.channel));
    }
    // Sets kPart to 0 each time, so a test that wants another part must write it after this call.
    // The second part and second pass words are left as they are.
    void Write(const Style& s) const {
        const int32_t words[] = {s.x, s.y, s.pivot_x, s.pivot_y};
        for (uint32_t k = 0; k < 4; ++k) SetWord(kStyle + 4 * k, static_cast<uint32_t>(words[k]));
        image_.Write<float>(kStyle + sy::kScaleX, s.scale_x);
        image_.Write<float>(kStyle + sy::kScaleY, s.scale_y);
        image_.Write<float>(kStyle + sy::kGlyphScaleX, s.glyph_x);
        image_.Write<float>(kStyle + sy::kGlyphScaleY, s.glyph_y);
        for (uint32_t k = 0; k < 4; ++k) SetWord(kStyle + sy::kClipX + 4 * k, static_cast<uint32_t>(s.clip[k]));
        SetWord(kStyle + sy::kPart, 0);
        SetWord(kStyle + sy::kBoxWidth, static_cast<uint32_t>(s.box_width));
        SetWord(kStyle + sy::kBoxHeight, static_cast<uint32_t>(s.box_height));
        SetWord(kStyle + sy::kAlign, static_cast<uint32_t>(s.align));
        SetWord(kStyle + sy::kVerticalAlign, static_cast<uint32_t>(s.valign));
        SetWord(kStyle + sy::kLetterSpacing, static_cast<uint32_t>(s.letter));
        SetWord(kStyle + sy::kLineSpacing, static_cast<uint32_t>(s.line));
    }
    // The style current, the part selected, as TextWidth leaves them.
    void Select(const Style& s) {
        Write(s);
        // Making the style current also works out the origin and reloads the letter spacing, which
        // a justified line may have overwritten. The part is then stored by hand, since the
        // measuring functions look up advances through it.
        Run(&sub_82108368, kFont, kStyle);
        SetWord(kFont + fo::kCurrentPart, kFontParts);
    }
    // Calls a translated function that returns its result in f1. It also checks that the stack
    // pointer and f31, which a callee must preserve, come back unchanged.
    float F1(PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5 = 0, double f1 = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = r5;
        ctx.f1 = f1;
        ctx.f31 = 31.0;
        const uint64_t r1 = ctx.r1;
        function(ctx, image_.base());
        EXPECT_EQ(ctx.r1, r1);
        EXPECT_EQ(ctx.f31, 31.0);
        return static_cast<float>(ctx.f1);
    }
    float Float(uint32_t address) const { return image_.Read<float>(address); }
    // Reads the entry from the image and not from kGlyphs, so entries a test adds, such as 'Z' or
    // 'Q', reach the model too. The shift drops the channel bits.
    uint16_t AdvanceOf(char16_t code) const {
        return static_cast<uint16_t>(image_.Read<uint16_t>(kHeader + 4 + 4 * code + 2) >> 2);
    }

    // The model's origin, line width and line start.
    float ModelLeft(const Style& s) const {
        const double k = std::bit_cast<double>(image_.Read<uint64_t>(sf::data::kOneDouble));
        const double a = static_cast<double>(s.scale_x) - k;
        // This is x - (scale_x - k) * pivot_x with a single rounding, then cut to a whole number.
        // With k at 1, x 10, scale 0.75 and pivot -30 give 2.5, so the origin is 2.
        return Whole(-std::fma(a, static_cast<double>(static_cast<float>(s.pivot_x)),
                               -static_cast<double>(static_cast<float>(s.x))));
    }
    float ModelLineWidth(const Style& s, const std::u16string& line) const {
        float w = std::bit_cast<float>(Word(sf::data::kZero));
        for (char16_t u : line) {
            // A zero, a line feed or 0xFFD1 ends the line, whereas 0xFFD6 and codes from 0xFFF6 up
            // are passed over and add neither advance nor spacing.
            if (u == 0 || u == u'\n' || u == 0xFFD1) break;
            if (u == 0xFFD6 || u >= 0xFFF6) continue;
            float a = Advance(AdvanceOf(u), s.glyph_x);
            if (s.align != 3) a = a + static_cast<float>(s.letter);
            w = w + a;
        }
        // Each glyph added a spacing, so one is taken off again before scaling: "AB A" at scale 1
        // with spacing 2 is 31 + 8 - 2 = 37. An empty line therefore measures minus one spacing. A
        // justified line returns the bare, unscaled sum of its advances.
        return s.align != 3 ? (w - static_cast<float>(s.letter)) * s.scale_x : w;
    }
    // Uses the same stop and skip codes as ModelLineWidth; the two must agree, since justification
    // divides the spare width by this count.
    uint32_t ModelGlyphs(const std::u16string& line) const {
        uint32_t n = 0;
        for (char16_t u : line) {
            if (u == 0 || u == u'\n' || u == 0xFFD1) break;
            if (u != 0xFFD6 && u < 0xFFF6) ++n;
        }
        return n;
    }
    // Returns where the line starts and, through letter, the spacing the font should hold
    // afterwards. The width is cut to a whole number before any alignment uses it.
    float ModelLineX(const Style& s, const std::u16string& line, float* letter) const {
        const float left = ModelLeft(s), w = ModelLineWidth(s, line);
        const float wi = static_cast<float>(::guest::TruncateToInt32(w));
        const float m = std::bit_cast<float>(Word(sf::data::kHalf));
        const float bw = static_cast<float>(s.box_width);
        *letter = static_cast<float>(s.letter);
        switch (s.align) {
        case 0: return left;
        case 1: {
            // Centred: the middle of the scaled box less half the line. With origin 10, box 300
            // and width 37 that is 160 - 18.5 = 141.5, cut to 141. Here the box width times scale
            // is rounded before the fused step, while right alignment fuses that product; the two
            // must not be merged.
            const float t = Single(std::fma(static_cast<double>(bw * s.scale_x), m, left));
            return Whole(Single(-std::fma(static_cast<double>(wi), m, -static_cast<double>(t))));
        }
        case 2: return Whole(Single(std::fma(static_cast<double>(bw), s.scale_x, left)) - wi);
        case 3: {
            const uint32_t n = ModelGlyphs(line);
            // The spare width is shared among the gaps between glyphs: "AB A" is 31 wide with 3
            // gaps in a box of 300, so each gets 269 / 3. Below two glyphs there is no gap to
            // divide by, and the style's spacing stays.
            if (n >= 2) *letter = (bw - wi) / static_cast<float>(n - 1);
            return left;
        }
        // An alignment outside 0 to 3 returns the line width itself as the start.
        default: return w;
        }
    }
};

// Five scale and spacing rows crossed with alignments 0 to 4 give 25 styles. They include a
// negative spacing, a negative pivot and scales with no exact binary form, where the rounding
// order matters.
std::vector<Style> Styles() {
    std::vector<Style> styles;
    const struct {
        float scale_x, glyph_x;
        int32_t letter, pivot_x;
    } rows[] = {{1.0f, 1.0f, 2, 0}, {1.5f, 1.0f, 0, 40}, {0.75f, 1.25f, -1, -30}, {2.0f, 0.5f, 5, 100},
                {1.1f, 1.3f, 3, 7}};
    for (const auto& r : rows)
        for (int32_t align = 0; align <= 4; ++align) {
            Style s;
            s.scale_x = r.scale_x;
            s.glyph_x = r.glyph_x;
            s.letter = r.letter;
            s.pivot_x = r.pivot_x;
            s.align = align;
            styles.push_back(s);
        }
    return styles;
}

TEST_P(FontMetrics, LineWidthsAndStartsByAlignment) {
    // The literal is split after \xFFD6 because a hex escape takes in every hex digit that
    // follows, and 'B' is one. The last line stops at its line feed, so it counts 22 glyphs.
    const std::u16string lines[] = {u"AB A", u"W", u"", u"A\xFFD6" u"B\xFFF8W", u"AAAAAAAAAAAAAAAAAAAA B\nA"};
    for (const Style& s : Styles())
        for (const std::u16string& line : lines) {
            SCOPED_TRACE(testing::Message() << "align " << s.align << " scale " << s.scale_x << " line "
                                            << line.size());
            // Selected again for every line: a justified line leaves its own spacing in the font,
            // and the one-glyph line after it expects the style's spacing back.
            Select(s);
            WriteUnits(kText, line);
            EXPECT_EQ(Float(kFont + fo::kOriginX), ModelLeft(s));
            EXPECT_EQ(F1(&sub_82108458, kFont, kText), ModelLineWidth(s, line));
            EXPECT_EQ(Run(&sub_82108810, kFont, kText), ModelGlyphs(line));
            float letter = 0;
            // Runs after the width and the glyph count because it can change the font's letter
            // spacing.
            EXPECT_EQ(F1(&sub_82108FE0, kFont, kText), ModelLineX(s, line, &letter));
            EXPECT_EQ(Float(kFont + fo::kLetterSpacing), letter);
        }
}

// The edge list, pinned on both sets where they meet.
TEST_P(FontMetrics, PinnedMeasures) {
    // The figures below are literals and hold just for the plausible constants; the other tests
    // take their constants from the image.
    if (Scrambled()) GTEST_SKIP() << "the plausible zero and origin offset";
    Style s;
    Select(s);
    WriteUnits(kText, u"AAA");
    EXPECT_EQ(F1(&sub_82108458, kFont, kText), 34.0f);  // three advances plus 4
    // Right alignment of a 100-unit line in a 300-unit box at origin 10.
    image_.Write<uint16_t>(kHeader + 4 + 4 * u'Z' + 2, static_cast<uint16_t>(100 << 2));
    // With no spacing the width of 'Z' is exactly its advance of 100, so the start is 10 + 300 -
    // 100 = 210.
    s.letter = 0;
    s.align = 2;
    Select(s);
    WriteUnits(kText, u"Z");
    EXPECT_EQ(F1(&sub_82108FE0, kFont, kText), 210.0f);
    // Justified one-glyph line: the letter spacing stays.
    s.align = 3;
    s.letter = 6;
    Select(s);
    EXPECT_EQ(F1(&sub_82108FE0, kFont, kText), 10.0f);
    EXPECT_EQ(Float(kFont + fo::kLetterSpacing), 6.0f);
    // Line counts: an empty text 1, a text that starts with a break 1.
    for (const auto& [text, count] : {std::pair{std::u16string(u""), 1u}, {u"\xFFD1\n\n", 1u}, {u"a\nb\n", 3u},
                                      {u"a\nb\xFFD1\nc", 2u}}) {
        WriteUnits(kText, text);
        // The junk value in r3 shows that counting lines does not depend on the font pointer.
        EXPECT_EQ(Run(&sub_821087D8, 0xDEADBEEFu, kText), count);
    }
}

TEST_P(FontMetrics, TextWidthTakesTheWidestLine) {
    const std::u16string texts[] = {u"", u"A\nB", u"AB\nW W W\nA", u"\xFFF6\xFFD6", u"AA\xFFD1WWWWWW", u"\n\n"};
    for (int32_t align : {0, 3}) {
        Style s;
        s.align = align;
        s.scale_x = 1.25f;
        // Written but not selected: TextWidth receives the style and must make it and its part
        // current itself, as the two checks after the measure confirm.
        Write(s);
        for (const std::u16string& text : texts) {
            WriteUnits(kText, text);
            // The model: lines as LineWidth sums them, a line feed a glyph of its line.
            float best = std::bit_cast<float>(Word(sf::data::kZero)), cur = best;
            for (char16_t u : text) {
                if (u == 0xFFD1) break;
                // The feed closes the current line and then falls through to the addition below,
                // so its own advance opens the next line. With spacing 2, "A\nB" has lines of 12
                // and 14 + 9 = 23.
                if (u == u'\n') {
                    best = cur > best ? cur : best;
                    cur = std::bit_cast<float>(Word(sf::data::kZero));
                } else if (u == 0xFFD6 || u >= 0xFFF6) {
                    continue;
                }
                float a = Advance(AdvanceOf(u), s.glyph_x);
                if (align != 3) a = a + static_cast<float>(s.letter);
                cur = cur + a;
            }
            // The last line has no feed to close it, so it is compared here.
            best = cur > best ? cur : best;
            // One spacing comes off and the scale applies for justified text too, although no
            // spacing was added there. "A\nB" gives (23 - 2) * 1.25 = 26.25 when left aligned and
            // (19 - 2) * 1.25 = 21.25 when justified.
            EXPECT_EQ(F1(&sub_82108B30, kFont, kStyle, kText), (best - static_cast<float>(s.letter)) * s.scale_x);
            EXPECT_EQ(Word(kFont + fo::kCurrentPart), kFontParts);
            EXPECT_EQ(Word(kFont + fo::kParams), kStyle);
        }
    }
}

// The advance keeps the low 16 bits of the 64-bit conversion; a NaN gives 0.
TEST_P(FontMetrics, AdvanceKeepsSixteenBits) {
    image_.Write<uint16_t>(kHeader + 4 + 4 * u'Q' + 2, static_cast<uint16_t>(1000 << 2));
    Style s;
    // Justified lines add no spacing and no scale, so the measured width is the converted advance
    // alone.
    s.align = 3;
    // 70000 keeps 4464 after the loss of 65536, and -3000 wraps to 62536. 1e33 is beyond the
    // 64-bit range and becomes the largest integer, whose low 16 bits are 65535.
    for (const auto& [scale, expected] : {std::pair{70.0005f, 4464.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                          {-3.0f, 62536.0f}, {1e30f, 65535.0f}}) {
        s.glyph_x = scale;
        Select(s);
        WriteUnits(kText, u"Q");
        EXPECT_EQ(F1(&sub_82108458, kFont, kText), std::bit_cast<float>(Word(sf::data::kZero)) + Advance(1000, scale))
            << scale;
        // Pins the model itself to literal values, so that the model and the translated code
        // cannot drift together.
        EXPECT_EQ(Advance(1000, scale), expected) << scale;
    }
}

TEST_P(FontMetrics, LineYByVerticalAlignment) {
    for (int32_t valign = 0; valign <= 4; ++valign)
        for (uint32_t lines : {1u, 3u, 0x10002u}) {
            // 0x10002 lines must behave as 2, because the count is used as 16 bits. The literals
            // 10, 40, 100 and 1.5 in the model repeat this style's pivot, y, box height and scale,
            // so change them together.
            Style s;
            s.valign = valign;
            s.scale_y = 1.5f;
            s.glyph_y = 1.25f;
            s.y = 40;
            s.pivot_y = 10;
            Select(s);
            const float fallback = -77.5f;
            // Asks for the line with index 2. The fallback goes in through f1 and comes back
            // untouched for an alignment outside 0 to 3.
            const float y = F1(&sub_82108568, kFont, lines, 2, fallback);
            // The model.
            const double k = std::bit_cast<double>(image_.Read<uint64_t>(sf::data::kOneDouble));
            const float top = Whole(-std::fma(static_cast<double>(s.scale_y) - k, static_cast<double>(10.0f), -40.0));
            // The cell height 18 times 1.25 is 22.5, kept as 22, so with spacing 3 the step is 25.
            const uint16_t h = static_cast<uint16_t>(::guest::TruncateToInt64(18.0f * s.glyph_y));
            float spacing = static_cast<float>(s.line);
            float step = static_cast<float>(h) + spacing;
            const uint32_t n = lines & 0xFFFF;
            // The block has one spacing fewer than it has lines: 3 lines give (75 - 3) * 1.5 =
            // 108.
            const float total = Single(std::fma(static_cast<double>(step), static_cast<float>(n), -spacing)) * s.scale_y;
            const float m = std::bit_cast<float>(Word(sf::data::kHalf));
            float base = top, expected;
            bool done = false;
            switch (valign) {
            case 1:
                // The scaled half box less half the block, from the top: with the top at 35 and 3
                // lines, 35 + 75 - 54 = 56.
                base = Single(-std::fma(static_cast<double>(total), m,
                                        -static_cast<double>(Single(std::fma(static_cast<float>(100 / 2), 1.5, top)))));
                break;
            case 2: base = Single(std::fma(100.0f, 1.5, top)) - total; break;
            case 3:
                // A single line has no gap to spread, so the top is returned as it stands, without
                // the offset for the line index.
                if (n <= 1) {
                    expected = top;
                    done = true;
                } else {
                    spacing = static_cast<float>((100 - static_cast<int32_t>(h * n)) / static_cast<int32_t>(n - 1));
                    step = static_cast<float>(h) + spacing;
                }
                break;
            case 4:
                expected = fallback;
                done = true;
                break;
            default: break;
            }
            // The factor 2 is the line index passed above. The centred block of 3 lines gives 56 +
            // 50 * 1.5 = 131.
            if (!done) expected = Single(std::fma(static_cast<double>(2.0f * step), s.scale_y, base));
            EXPECT_EQ(y, expected) << valign << " " << lines;
            if (valign == 3 && n > 1) {
                // Spreading the lines also stores the new gap in the font, just as justification
                // replaces the letter spacing.
                EXPECT_EQ(Float(kFont + fo::kLineSpacing), spacing);
            }
        }
}

TEST_P(FontMetrics, CountGlyphsByChannel) {
    Select(Style{});
    // Unequal starting values show that the function adds to the counters and does not reset them.
    for (uint32_t k = 0; k < 4; ++k) SetWord(kCounters + 4 * k, 10 * k);
    // The space, the line feed, 0xFFD6 and 0xFFF7 are not counted. Counting carries on past the
    // page break, so channel 1 gains three, one 'B' before it and two after.
    WriteUnits(kText, u"AB W\n\xFFD6\xFFF7\xFFF5\xFFD1" u"BB");
    Run(&sub_82108210, kFont, kCounters, kText);
    EXPECT_EQ(Word(kCounters + 0), 2u);  // 'A' and the page break, whose entry names channel 0
    EXPECT_EQ(Word(kCounters + 4), 13u);
    EXPECT_EQ(Word(kCounters + 8), 21u);
    EXPECT_EQ(Word(kCounters + 12), 31u);
}

// The position code: the right edge itself is inside; a NaN is inside.
TEST_P(FontMetrics, OutCodes) {
    Style s;
    s.clip[0] = 10, s.clip[1] = 20, s.clip[2] = 100, s.clip[3] = 50;
    Select(s);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // x sets one bit, 0x01 left, 0x02 right or 0x04 inside; y sets another, 0x08 above, 0x10 below
    // or 0x20 inside. A point inside both ways is thus 0x24. The rectangle runs from 10 to 110 and
    // from 20 to 70.
    const struct {
        float x, y;
        uint32_t code;
    } cases[] = {{50, 40, 0x24}, {110, 40, 0x24}, {110.01f, 40, 0x22}, {9.99f, 40, 0x21}, {50, 19, 0x0C},
                 {50, 70, 0x24}, {50, 71, 0x14}, {0, 0, 0x09}, {200, 200, 0x12}, {nan, nan, 0x24}};
    for (const auto& c : cases) {
        image_.Write<float>(kVertices, c.x);
        image_.Write<float>(kVertices + 4, c.y);
        EXPECT_EQ(Run(&sub_821082A0, kFont, kVertices), c.code) << c.x << "," << c.y;
    }
}

// A glyph quad (corners top-left, top-right, bottom-left, bottom-left,
// top-right, bottom-right) from (x0, y0) to (x1, y1), u and v from 0.25 to 0.5.
void WriteQuad(const test_support::GuestImage& image, float x0, float y0, float x1, float y1) {
    const float xs[6] = {x0, x1, x0, x0, x1, x1}, ys[6] = {y0, y0, y1, y1, y0, y1};
    for (uint32_t k = 0; k < 6; ++k) {
        const uint32_t v = kVertices + 24 * k;
        image.Write<float>(v + 0, xs[k]);
        image.Write<float>(v + 4, ys[k]);
        image.Write<float>(v + 8, 0.0f);
        image.Write<uint32_t>(v + 12, 0xFF00FF00u);
        // Picks the texture edge by comparing positions, so x0 must differ from x1 and y0 from y1,
        // or the far corners would get the near coordinate.
        image.Write<float>(v + 16, xs[k] == x0 ? 0.25f : 0.5f);
        image.Write<float>(v + 20, ys[k] == y0 ? 0.25f : 0.5f);
    }
}

TEST_P(FontMetrics, ClipGlyphAtEachEdge) {
    Style s;
    s.scale_x = 2.0f;
    s.scale_y = 0.5f;
    s.clip[0] = 10, s.clip[1] = 20, s.clip[2] = 100, s.clip[3] = 50;
    Select(s);
    const struct {
        const char* name;
        float x0, y0, x1, y1;
        uint32_t kept;
    } cases[] = {{"Inside", 20, 30, 40, 50, 1},  {"Left", 4, 30, 40, 50, 1},   {"Right", 90, 30, 116, 50, 1},
                 {"Top", 20, 12, 40, 50, 1},     {"Bottom", 20, 30, 40, 80, 1}, {"Corner", 2, 10, 40, 50, 1},
                 {"WhollyLeft", -30, 30, 9, 50, 0}, {"WhollyBelow", 20, 71, 40, 90, 0},
                 {"WhollyRight", 111, 30, 140, 50, 0}, {"WhollyAbove", 20, 0, 40, 19, 0}};
    const float left = 10, right = 110, top = 20, bottom = 70;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteQuad(image_, c.x0, c.y0, c.x1, c.y1);
        // Keeps the raw bytes, both to show that a dropped quad is untouched and to feed the
        // model. They are in guest byte order, hence the byte swaps when they are read below.
        const std::vector<uint8_t> before(image_.base() + kVertices, image_.base() + kVertices + 144);
        EXPECT_EQ(Run(&sub_82108C90, kFont, kVertices), c.kept);
        if (!c.kept) {
            EXPECT_EQ(std::vector<uint8_t>(image_.base() + kVertices, image_.base() + kVertices + 144), before);
            continue;
        }
        for (uint32_t k = 0; k < 6; ++k) {
            const uint32_t v = kVertices + 24 * k;
            float x = std::bit_cast<float>(__builtin_bswap32(*reinterpret_cast<const uint32_t*>(before.data() + 24 * k)));
            float y = std::bit_cast<float>(__builtin_bswap32(*reinterpret_cast<const uint32_t*>(before.data() + 24 * k + 4)));
            float u = std::bit_cast<float>(__builtin_bswap32(*reinterpret_cast<const uint32_t*>(before.data() + 24 * k + 16)));
            float w = std::bit_cast<float>(__builtin_bswap32(*reinterpret_cast<const uint32_t*>(before.data() + 24 * k + 20)));
            // Distance cut off is divided by the scale to get texels, then by the texture size. In
            // "Left" x moves from 4 to 10, so u gains 6 / 2 / 256; in "Top" y moves from 12 to 20,
            // so v gains 8 / 0.5 / 128 = 0.125.
            if (left > x) u = u + (left - x) / 2.0f / 256.0f, x = left;
            else if (x > right) u = u - (x - right) / 2.0f / 256.0f, x = right;
            if (top > y) w = w + (top - y) / 0.5f / 128.0f, y = top;
            else if (y > bottom) w = w - (y - bottom) / 0.5f / 128.0f, y = bottom;
            EXPECT_EQ(Float(v + 0), x) << k;
            EXPECT_EQ(Float(v + 4), y) << k;
            EXPECT_EQ(Float(v + 16), u) << k;
            EXPECT_EQ(Float(v + 20), w) << k;
            EXPECT_EQ(Word(v + 12), 0xFF00FF00u);
        }
    }
    // A clip rectangle of zeros keeps the glyph as it is; one of width 0 clips.
    s.clip[0] = s.clip[1] = s.clip[2] = s.clip[3] = 0;
    Select(s);
    WriteQuad(image_, -5, -5, 40, 50);
    EXPECT_EQ(Run(&sub_82108C90, kFont, kVertices), 1u);
    EXPECT_EQ(Float(kVertices), -5.0f);
    // One nonzero word switches clipping back on, although the rectangle has no width. The quad
    // reaches past both sides of it, so it is not dropped, and its left edge moves from -5 to 30.
    s.clip[0] = 30;
    Select(s);
    EXPECT_EQ(Run(&sub_82108C90, kFont, kVertices), 1u);
    EXPECT_EQ(Float(kVertices), 30.0f);
}

// Font::Draw and Text::Draw: the style current, then one pass with the
// first part, and a second with the second part when the style asks for it.
TEST_P(FontMetrics, DrawRecordsOneOrTwoPasses) {
    struct Pass {
        uint32_t font, text, pass, part, style;
    };
    std::vector<Pass> passes;
    fakes_.BindBody(sf::fn::kDrawPass, [&](PPCContext& ctx, uint8_t*) {
        // The part and style are copied during the call, because the font's current part changes
        // between the two passes.
        passes.push_back({static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5),
                          Word(kFont + fo::kCurrentPart), Word(kFont + fo::kParams)});
    });
    Style s;
    s.x = 33;
    Write(s);
    // Has to follow Write, which sets the part back to 0. Parts lie 32 bytes apart, so part 2 is
    // at 64 and part 3 at 96.
    SetWord(kStyle + sy::kPart, 2);
    SetWord(kStyle + sy::kSecondPart, 3);
    SetWord(kStyle + sy::kSecondPass, 0);
    Run(&sub_8210A400, kFont, kStyle, kText);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].font, kFont);
    EXPECT_EQ(passes[0].text, kText);
    EXPECT_EQ(passes[0].pass, 0u);
    EXPECT_EQ(passes[0].part, kFontParts + 64);
    EXPECT_EQ(passes[0].style, kStyle);
    EXPECT_EQ(Float(kFont + fo::kOriginX), ModelLeft(s));
    passes.clear();
    // A nonzero word whose low byte is 0, so a test of that byte alone would miss the second pass.
    SetWord(kStyle + sy::kSecondPass, 0x100);
    // The junk first argument must not matter: both passes are expected to use kFont's state.
    Run(&sub_8210A758, 0xDEADBEEFu, kStyle, kText);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].font, kFont);
    EXPECT_EQ(passes[0].part, kFontParts + 64);
    EXPECT_EQ(passes[1].pass, 1u);
    EXPECT_EQ(passes[1].part, kFontParts + 96);
    // The font is left on the part of the last pass, not returned to the first.
    EXPECT_EQ(Word(kFont + fo::kCurrentPart), kFontParts + 96);
}

INSTANTIATE_TEST_SUITE_P(BothSets, FontMetrics, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace strings_font_test
