/*
 * Lays out a font, its part records, a glyph map, a style and a text in one guest memory image,
 * then has a function run in two forms over it and turns their differences into test failures. The
 * constructor writes the fixed records; a test then writes style and text, builds an entry context
 * and compares. Functions that take the font but no style need MakeCurrent first, since they work
 * from state held in the font object.
 */
#include "font_fixture.h"

#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "strings_and_font/flags.h"
#include "support/constant_set_name.h"

namespace font_natives_test {
namespace {

namespace fo = sf::font;
namespace sy = sf::style;
namespace pa = sf::part;

// The translated callers' frames below r1.
constexpr uint32_t kFrames = 0x1000u;

}  // namespace

// The part records share one header and glyph map, so a style naming another loaded part measures
// the same advances.
FontTest::FontTest(const Placement& at) : at_(at) {
    test_support::physics::WriteTitleConstants(image_, GetParam());
    SetWord(sf::kFontWord, at_.font);
    SetWord(at_.font + fo::kPartBits, fo::kAllParts);
    for (uint32_t p = 0; p < fo::kPartCount; ++p) {
        const uint32_t part = at_.parts + 32 * p;
        SetWord(at_.font + fo::kParts + 4 * p, part);
        SetWord(part + pa::kHeader, at_.header);
        SetWord(part + pa::kGlyphs, at_.header + 4);
        SetWord(part + pa::kWidth, 256);
        SetWord(part + pa::kHeight, 128);
        SetWord(part + pa::kLoaded, 1);
    }
    image_.Write<uint16_t>(at_.header, 16);
    image_.Write<uint16_t>(at_.header + 2, 18);
    SetGlyph(u'A', 10, 0);
    SetGlyph(u'B', 7, 1);
    SetGlyph(u' ', 4, 0);
    SetGlyph(u'\n', 12, 0);
    SetGlyph(u'W', 15, 2);
    SetGlyph(0xFFF5, 9, 3);
    // The nonzero advance exposes a control code counted as a glyph: u'A' followed by 0xFFD6 would
    // then measure 23 instead of 10.
    SetGlyph(0xFFD1, 11, 0);
    SetGlyph(0xFFD6, 13, 0);
    SetGlyph(0xFFFF, 14, 0);
    SetGlyph(u'M', 0x3FFF, 1);  // the widest advance the map holds
}

// Entries are four bytes apart and pack the channel into the low two bits, so u'B' with advance 7
// and channel 1 is stored as 29. The channel must stay within 0 to 3, and an advance above 0x3FFF
// would lose its top bits in the cast.
void FontTest::SetGlyph(char16_t code, uint16_t advance, uint16_t channel) const {
    image_.Write<uint16_t>(at_.header + 4 + 4 * code + sf::glyph::kPacked,
                           static_cast<uint16_t>(advance << 2 | channel));
}

void FontTest::WriteStyle(const Style& s) const {
    const int32_t words[] = {s.x, s.y, s.pivot_x, s.pivot_y};
    for (uint32_t k = 0; k < 4; ++k) SetWord(at_.style + 4 * k, static_cast<uint32_t>(words[k]));
    image_.Write<float>(at_.style + sy::kScaleX, s.scale_x);
    image_.Write<float>(at_.style + sy::kScaleY, s.scale_y);
    image_.Write<float>(at_.style + sy::kGlyphScaleX, s.glyph_x);
    image_.Write<float>(at_.style + sy::kGlyphScaleY, s.glyph_y);
    SetWord(at_.style + sy::kPart, s.part);
    SetWord(at_.style + sy::kBoxWidth, static_cast<uint32_t>(s.box_width));
    SetWord(at_.style + sy::kBoxHeight, static_cast<uint32_t>(s.box_height));
    SetWord(at_.style + sy::kAlign, static_cast<uint32_t>(s.align));
    SetWord(at_.style + sy::kVerticalAlign, static_cast<uint32_t>(s.valign));
    SetWord(at_.style + sy::kLetterSpacing, static_cast<uint32_t>(s.letter));
    SetWord(at_.style + sy::kLineSpacing, static_cast<uint32_t>(s.line));
}

void FontTest::WriteText(const std::u16string& text) const {
    for (size_t i = 0; i < text.size(); ++i) image_.Write<uint16_t>(at_.text + 2 * static_cast<uint32_t>(i), text[i]);
    // Ends the text even when it is empty, which hides units left by a longer earlier text.
    image_.Write<uint16_t>(at_.text + 2 * static_cast<uint32_t>(text.size()), 0);
}

void FontTest::MakeCurrent(const Style& s) const {
    WriteStyle(s);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = at_.font;
    ctx.r4 = at_.style;
    __imp__sub_82108368(ctx, image_.base());
    // The part number indexes the pointer table directly, so it must be below fo::kPartCount.
    SetWord(at_.font + fo::kCurrentPart, Word(at_.font + fo::kParts + 4 * s.part));
}

PPCContext FontTest::Entry(uint32_t r3, uint32_t r4, uint32_t r5, uint32_t r6) const {
    PPCContext ctx = test_support::MakeContext();
    // A form that used the whole 64-bit register where the low word is meant would see a different
    // value: 2 arrives as 0xDEADBEEF00000002.
    ctx.r3 = kGarbage | r3;
    ctx.r4 = kGarbage | r4;
    ctx.r5 = kGarbage | r5;
    ctx.r6 = kGarbage | r6;
    ctx.fp_control |= guest::kFlushBits;
    return ctx;
}

test_support::DifferentialOutcome FontTest::Expect(test_support::DifferentialOutcome outcome, bool cleared) const {
    for (const std::string& difference : outcome.differences) {
        // Matches the prefix at position 0, so a difference in the flush bits is tolerated here
        // and checked below.
        if (difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << difference;
    }
    EXPECT_EQ(outcome.translated.fp_control & guest::kFlushBits, guest::kFlushBits) << "the translation keeps them";
    if (cleared) { EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, 0u) << "the override clears them"; }
    return outcome;
}

test_support::DifferentialOutcome FontTest::ExpectSame(const PPCContext& ctx, PPCFunc* function) const {
    const test_support::ScratchMask frames{{{static_cast<uint32_t>(ctx.r1) - kFrames, kFrames}}};
    return Expect(test_support::RunBothForms(image_, ctx, function, FLAGS_native_strings_and_font_storage_(), frames),
                  true);
}

test_support::DifferentialOutcome FontTest::ExpectSame(
    const PPCContext& ctx, const std::function<void(PPCContext&, uint8_t*)>& translated,
    const std::function<void(PPCContext&, uint8_t*)>& native) const {
    // Leaves the 0x1000 bytes just below r1 out of the comparison, since the translation stores
    // its frames there.
    const test_support::ScratchMask frames{{{static_cast<uint32_t>(ctx.r1) - kFrames, kFrames}}};
    // The callables need not pass through the override, so cleared flush bits are not demanded of
    // the native form.
    return Expect(test_support::RunTwoForms(image_, ctx, translated, native, frames), false);
}

std::string SetName(const testing::TestParamInfo<ConstantSet>& info) { return test_support::physics::SetName(info); }

}  // namespace font_natives_test
