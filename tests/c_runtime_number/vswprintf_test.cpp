// The wide formatted output: the title's state machine read from its tables,
// the conversions, the field layout, the scratch area, and the declines.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "c_runtime/format_wide_output.h"
#include "c_runtime/number_guest_data.h"
#include "changed_bytes.h"
#include "number_tables.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;

constexpr uint32_t kFormat = 0x40001000;
constexpr uint32_t kArguments = 0x40002004;  // rounded up to 8 before the first argument
constexpr uint32_t kBuffer = 0x40003000;
constexpr uint32_t kScratch = test_support::kStackTop - 0x1000;
constexpr uint32_t kWideAbc = 0x40004000;
constexpr uint32_t kNarrowXyz = 0x40004100;
constexpr uint32_t kWideInvalid = 0x40004200;

// One variadic argument as it lies in guest memory. Both kinds take a full 8-byte slot: kWord
// fills the low half, kDoubleWord the whole slot.
struct Arg {
    enum Kind { kWord, kDoubleWord } kind;
    uint64_t bits;
};
// The value is widened to 64 bits here and cut to its low 32 in Prepare, so I(-1) reaches the
// guest as 0xFFFFFFFF and %u prints 4294967295.
Arg I(int64_t v) { return {Arg::kWord, static_cast<uint64_t>(v)}; }
Arg L(int64_t v) { return {Arg::kDoubleWord, static_cast<uint64_t>(v)}; }
// The double's bit pattern goes into the slot unchanged; a numeric cast would turn 2.5 into the
// integer 2.
Arg D(double v) { return {Arg::kDoubleWord, std::bit_cast<uint64_t>(v)}; }

// gtest builds a new fixture for each test, so a test may change the tables, the strings or the
// hook in its own image without affecting another.
class VswprintfTest : public testing::Test {
protected:
    VswprintfTest() {
        number_test::WriteNumberTables(image_);
        number_test::WriteWide(image_, kWideAbc, u"abc");
        image_.WriteText(kNarrowXyz, "xyz");
        number_test::WriteWide(image_, kWideInvalid, u"a\uFFFFb");
    }

    void Prepare(std::u16string_view format, const std::vector<Arg>& args) {
        number_test::WriteWide(image_, kFormat, format);
        // Rounds up to a multiple of 8: 0x40002004 + 7 is 0x4000200B, and clearing the low three
        // bits gives 0x40002008.
        uint32_t slot = (kArguments + 7) & ~7u;
        for (const Arg& a : args) {
            if (a.kind == Arg::kWord) {
                image_.Write<uint32_t>(slot, 0xDEADBEEF);  // the slot's high word is never read
                // Guest memory is big-endian, so the slot's low word is at the higher address.
                image_.Write<uint32_t>(slot + 4, static_cast<uint32_t>(a.bits));
            } else {
                image_.Write<uint64_t>(slot, a.bits);
            }
            slot += 8;
        }
    }
    // A false return means the call was declined. The arguments and the scratch area stay fixed,
    // while the buffer and the format can be replaced to try null or overlapping addresses.
    bool Run(int& written, uint32_t buffer = kBuffer, uint32_t format = kFormat) {
        return c_runtime::Vswprintf(image_.base(), buffer, format, kArguments, kScratch, written);
    }
    // The text written, or "(declined)" with a check that nothing outside the
    // scratch area changed.
    std::u16string Format(std::u16string_view format, const std::vector<Arg>& args, int* count = nullptr) {
        Prepare(format, args);
        // Cloned after Prepare, so that the format and arguments written there do not count as
        // changes made by the routine.
        const GuestImage before = image_.Clone();
        // Neither a length nor the -1 that reports text which cannot be converted, so a count that
        // was never set stands out.
        int written = -2;
        if (!Run(written)) {
            // A declined call may still leave work in its scratch area, so that range is exempt.
            // Each other changed byte is reported without stopping the test.
            for (const auto& change : number_test::ChangedBytes(before, image_, {{{kScratch, c_runtime::kScratchSize}}}))
                ADD_FAILURE() << change;
            // The caller's count keeps its old value on this path.
            return u"(declined)";
        }
        if (count) *count = written;
        return number_test::ReadWide(image_, kBuffer);
    }

    GuestImage image_;
};

struct FormatCase {
    const char* name;
    std::u16string format;
    std::vector<Arg> args;
    std::u16string expected;
};

class SwprintfTable : public VswprintfTest, public testing::WithParamInterface<FormatCase> {};

TEST_P(SwprintfTable, WritesTheTitlesTextAndCount) {
    int count = -2;
    const std::u16string text = Format(GetParam().format, GetParam().args, &count);
    EXPECT_TRUE(text == GetParam().expected) << std::string(text.begin(), text.end());
    // The count leaves out the terminating NUL: "   42|42   |-0042" is 17 units, and its NUL is
    // expected 34 bytes into the buffer.
    EXPECT_EQ(count, static_cast<int>(GetParam().expected.size()));
    EXPECT_EQ(image_.Read<uint16_t>(kBuffer + 2 * static_cast<uint32_t>(text.size())), 0) << "ended with a NUL";
}

// Some rows turn on rules that are easy to miss. A negative star width means left justification
// (-4 gives "1   "), while a negative star precision counts as none given. 0x18000 cut to 16 bits
// is 0x8000, which is -32768 signed and 32768 unsigned. 0x10041 as a wide character is cut to
// 0x0041, 'A'. %s takes wide text here and %S narrow text. Infinity fills the six places after the
// point with "#INF" and two zeros. The double nearest 0.05 is slightly above it, so one decimal
// rounds up to 0.1.
INSTANTIATE_TEST_SUITE_P(
    Formats, SwprintfTable,
    testing::Values(
        FormatCase{"WidthsAndJustification", u"%5d|%-5d|%05d", {I(42), I(42), I(-42)}, u"   42|42   |-0042"},
        FormatCase{"AlternateHexOfZeroHasNoPrefix", u"%#x", {I(0)}, u"0"},
        FormatCase{"AlternateOctalPutsAZeroInFront", u"%#o", {I(8)}, u"010"},
        FormatCase{"AlternateOctalOfAnEmptyText", u"%#.0o", {I(0)}, u"0"},
        FormatCase{"NullWideString", u"%s", {I(0)}, u"(wnil)"},
        FormatCase{"NullNarrowString", u"%hs|%S", {I(0), I(0)}, u"(nil)|(nil)"},
        FormatCase{"HexCases", u"%x|%X|%#X|%-#5x|", {I(255), I(255), I(255), I(26)}, u"ff|FF|0XFF|0x1a |"},
        FormatCase{"Pointer", u"%p|%p", {I(0x1234ABCD), I(0x12)}, u"1234ABCD|00000012"},
        FormatCase{"Signs", u"%+d|% d|%+d|%+u", {I(5), I(5), I(-5), I(5)}, u"+5| 5|-5|5"},
        FormatCase{"APrecisionClearsZeroPadding", u"%.3d|%08.3d", {I(7), I(7)}, u"007|     007"},
        FormatCase{"ZeroPrecisionOfZeroIsEmpty", u"[%.0d]", {I(0)}, u"[]"},
        FormatCase{"UnsignedOfMinusOne", u"%u", {I(-1)}, u"4294967295"},
        FormatCase{"ShortsAreCut", u"%hd|%hu", {I(0x18000), I(0x18000)}, u"-32768|32768"},
        FormatCase{"SixtyFourBits", u"%lld|%I64d|%I64x", {L(-1234567890123), L(-1234567890123), L(0x123456789A)},
                   u"-1234567890123|-1234567890123|123456789a"},
        FormatCase{"I32IsThirtyTwoBits", u"%I32d", {I(-3)}, u"-3"},
        FormatCase{"LongIsThirtyTwoBits", u"%ld", {I(-3)}, u"-3"},
        FormatCase{"SmallestInt", u"%d", {I(INT_MIN)}, u"-2147483648"},
        FormatCase{"Characters", u"%c%hc%C%lc%wc", {I('A'), I('B'), I('C'), I(0x263A), I(0x10041)}, u"ABC\u263A\u0041"},
        FormatCase{"Strings", u"[%s][%.2s][%hs][%S][%lS][%.1hs]",
                   {I(kWideAbc), I(kWideAbc), I(kNarrowXyz), I(kNarrowXyz), I(kWideAbc), I(kNarrowXyz)},
                   u"[abc][ab][xyz][xyz][abc][x]"},
        FormatCase{"StarWidthAndPrecision", u"%*d|%.*d|%*d|%.*d", {I(-4), I(1), I(3), I(1), I(5), I(2), I(-2), I(9)},
                   u"1   |001|    2|9"},
        FormatCase{"Floats", u"%f|%.2f|%8.3f|%+.1f|%-6.1f|% .0f", {D(3.14159), D(-2.5), D(1.5), D(0.05), D(2.0), D(7.0)},
                   u"3.141590|-2.50|   1.500|+0.1|2.0   | 7"},
        FormatCase{"ZeroPaddedNegativeFloat", u"%010.2f", {D(-1.5)}, u"-000001.50"},
        FormatCase{"FloatOfInfinity", u"%f", {D(INFINITY)}, u"1.#INF00"},
        FormatCase{"PercentSigns", u"%%|%5%", {}, u"%|%"},
        FormatCase{"AnIWithoutItsDigitsIsPrinted", u"%Iq", {}, u"Iq"},
        FormatCase{"WideUnitsPassThrough", u"\u263A=%d", {I(1)}, u"\u263A=1"},
        FormatCase{"Empty", u"", {}, u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VswprintfTest, ANarrowLeadByteTakesTheNextByteWithIt) {
    number_test::SetClassOf(image_, 0x81, c_runtime::kClassLeadByte);
    // The literal is split because a hex escape takes as many hex digits as follow, and 'A' and
    // 'B' are hex digits too.
    image_.WriteText(kNarrowXyz, "\x81" "AB");
    // 0x81 with 'A' counts as one character and 'B' as the second, so the length is two. The
    // output then takes one byte per character, which gives 0x81 and 'A' and never reaches 'B'.
    EXPECT_TRUE(Format(u"%hs|", {I(kNarrowXyz)}) == u"\u0081A|") << "two characters, converted byte by byte";
}

TEST_F(VswprintfTest, AnUnknownTypeReusesTheLastFieldsText) {
    // The table now accepts 'r' as a type letter, but no conversion belongs to it, so the field is
    // laid out with whatever text is current.
    number_test::SetFormatClass(image_, 'r', number_test::kTypeChar);
    EXPECT_TRUE(Format(u"%d|%5r|", {I(42)}) == u"42|   42|");
    // The earlier call's "42" does not carry over: a new call starts with empty text, and the
    // width alone yields three spaces.
    EXPECT_TRUE(Format(u"[%3r]", {}) == u"[   ]") << "no text before the first field";
}

TEST_F(VswprintfTest, FollowsTheStateTableInGuestMemory) {
    // Changing the class in guest memory has to change the result, which a table built into the
    // native code would not do. The percent sign is dropped and the letter printed as plain text.
    number_test::SetFormatClass(image_, 'd', number_test::kOther);
    EXPECT_TRUE(Format(u"%d", {I(5)}) == u"d") << "'d' is no conversion in these tables";
}

TEST_F(VswprintfTest, KeepsItsBuffersInTheCallersScratch) {
    ASSERT_TRUE(Format(u"%#x", {I(0x1F)}) == u"0x1f");
    // The prefix is kept as wide units, two bytes apart, while the digits below are single bytes.
    EXPECT_EQ(image_.Read<uint16_t>(kScratch + c_runtime::kScratchPrefix), u'0');
    EXPECT_EQ(image_.Read<uint16_t>(kScratch + c_runtime::kScratchPrefix + 2), u'x');
    // The digits are right-aligned in their area: for 0x1F the last one, 'f', is at 0x27F and '1'
    // just before it.
    EXPECT_EQ(image_.Read<uint8_t>(kScratch + 0x27E), '1');
    EXPECT_EQ(image_.Read<uint8_t>(kScratch + 0x27F), 'f');
    EXPECT_EQ(image_.Read<uint16_t>(kScratch + c_runtime::kScratchWideChar), u'f') << "the last unit converted";

    // This call reuses the same scratch area, so the checks on the hexadecimal field have to come
    // before it.
    ASSERT_TRUE(Format(u"%f", {D(2.5)}) == u"2.500000");
    EXPECT_EQ(image_.Read<double>(kScratch + c_runtime::kScratchDouble), 2.5);
    EXPECT_EQ(number_test::ReadNarrow(image_, kScratch + c_runtime::kScratchText), "2.500000");

    ASSERT_TRUE(Format(u"%hc", {I(0x1234)}) == u"\u0034");
    // The whole unit 0x1234 stays in the wide slot, and its low byte 0x34 goes to the narrow slot
    // with a NUL behind it.
    EXPECT_EQ(image_.Read<uint16_t>(kScratch + c_runtime::kScratchWideChar), 0x1234);
    EXPECT_EQ(image_.Read<uint8_t>(kScratch + c_runtime::kScratchNarrowChar), 0x34);
    EXPECT_EQ(image_.Read<uint8_t>(kScratch + c_runtime::kScratchNarrowChar + 1), 0);
}

TEST_F(VswprintfTest, ANulByteInNarrowTextEndsTheOutputWithACountOfMinusOne) {
    number_test::SetClassOf(image_, 0x81, c_runtime::kClassLeadByte);
    const uint8_t text[] = {0x81, 0x00, 'Z', 0x00};  // the lead byte takes the NUL with it
    image_.WriteBytes(kNarrowXyz, text);
    // Starts at 0 so that the -1 below must come from the call.
    int count = 0;
    // The pair 0x81, 0x00 and the 'Z' make two characters, so the second byte converted is the
    // NUL. Output stops there: 'a' and U+0081 remain, and the final 'b' is not written.
    const std::u16string out = Format(u"a%hsb", {I(kNarrowXyz)}, &count);
    EXPECT_EQ(count, -1);
    EXPECT_TRUE(out == u"a\u0081");
}

struct DeclineCase {
    const char* name;
    std::u16string format;
    std::vector<Arg> args;
};

class SwprintfDecline : public VswprintfTest, public testing::WithParamInterface<DeclineCase> {};

// The memory comparison is inside Format, which adds a failure for each changed byte outside the
// scratch area.
TEST_P(SwprintfDecline, LeavesGuestMemoryUntouched) {
    EXPECT_TRUE(Format(GetParam().format, GetParam().args) == u"(declined)");
}

// Rows such as "ab%n" and "x%e" put plain text before the refused field. The decline must
// therefore be settled before the first unit is stored, or "ab" would show up in the buffer.
INSTANTIATE_TEST_SUITE_P(
    Formats, SwprintfDecline,
    testing::Values(DeclineCase{"CountStore", u"ab%n", {I(0x40005000)}},
                    DeclineCase{"Exponent", u"x%e", {D(1.0)}},
                    DeclineCase{"General", u"%g", {D(1.0)}},
                    DeclineCase{"HexFloat", u"%A", {D(1.0)}},
                    DeclineCase{"CountedString", u"%Z", {I(0)}},
                    DeclineCase{"AnInvalidUnitInTheFormat", u"a\uFFFFb", {}},
                    DeclineCase{"AnInvalidWideCharacter", u"%c", {I(0xFFFF)}},
                    DeclineCase{"AnInvalidUnitInAString", u"%s", {I(kWideInvalid)}},
                    DeclineCase{"APrecisionAbove163", u"%.164f", {D(1.0)}},
                    DeclineCase{"AlternateFloatWithoutDigits", u"%#.0f", {D(1.0)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VswprintfTest, DeclinesWhenTheFloatHookIsNotTheTitlesConversion) {
    image_.Write<uint32_t>(c_runtime::kFloatConversionHook, 0x82000000);
    EXPECT_TRUE(Format(u"%f", {D(1.0)}) == u"(declined)");
    // An integer field does not go through the float hook, so the changed word must not affect it.
    EXPECT_TRUE(Format(u"%d", {I(1)}) == u"1");
}

// qel-fix: the single-byte character conversion is exact only where
// characters are one byte long.
TEST_F(VswprintfTest, DeclinesNarrowTextInAMultibyteLocale) {
    number_test::SetMaxCharLength(image_, 2);
    // Integer digits are produced as narrow bytes and then widened, so even %d depends on the
    // character conversion.
    EXPECT_TRUE(Format(u"%d", {I(1)}) == u"(declined)");
    EXPECT_TRUE(Format(u"%hc", {I('a')}) == u"(declined)");
    EXPECT_TRUE(Format(u"%s|%c", {I(kWideAbc), I('w')}) == u"abc|w") << "wide text needs no conversion";
}

TEST_F(VswprintfTest, DeclinesANullBufferOrFormat) {
    Prepare(u"x", {});
    int written;
    EXPECT_FALSE(Run(written, 0, kFormat));
    EXPECT_FALSE(Run(written, kBuffer, 0));
    // The second run had a usable buffer, so this shows that nothing was stored before the null
    // format was refused.
    EXPECT_EQ(image_.Read<uint16_t>(kBuffer), 0);
}

// The format, a %s text and the buffer at the last byte of guest memory: each
// unit there takes guest 0 as its second byte, as the guest's addresses wrap.
struct TopCase {
    const char* name;
    uint32_t format;
    uint32_t text;
    uint32_t buffer;
};

class SwprintfAtTheTop : public VswprintfTest, public testing::WithParamInterface<TopCase> {
protected:
    // Writes byte by byte because each address must wrap on its own. At 0xFFFFFFFF the first
    // unit's high byte goes to the last byte of memory and its low byte to guest 0; the next unit
    // starts at 1. The loop runs one step past the text to add the NUL.
    void WriteUnits(uint32_t address, std::u16string_view units) {
        for (uint32_t i = 0; i <= units.size(); ++i) {
            const char16_t unit = i < units.size() ? units[i] : 0;
            image_.Write<uint8_t>(address + 2 * i, static_cast<uint8_t>(unit >> 8));
            image_.Write<uint8_t>(address + 2 * i + 1, static_cast<uint8_t>(unit));
        }
    }
    std::u16string ReadUnits(uint32_t address, uint32_t count) {
        std::u16string units;
        for (uint32_t i = 0; i < count; ++i)
            units += static_cast<char16_t>(image_.Read<uint8_t>(address + 2 * i) << 8 |
                                           image_.Read<uint8_t>(address + 2 * i + 1));
        return units;
    }
};

TEST_P(SwprintfAtTheTop, WrapsToGuestZero) {
    const TopCase& c = GetParam();
    WriteUnits(c.format, u"<%s>");
    WriteUnits(c.text, u"xy");
    // Stores the pointer in the low word of the first slot, at 0x4000200C, as Prepare would for a
    // word argument.
    image_.Write<uint32_t>(((kArguments + 7) & ~7u) + 4, c.text);
    int written = -2;
    ASSERT_TRUE(c_runtime::Vswprintf(image_.base(), c.buffer, c.format, kArguments, kScratch, written));
    EXPECT_EQ(written, 4);
    // The explicit length 5 keeps the NUL in the expected string, so the terminator is compared as
    // well as the four counted units.
    EXPECT_TRUE(ReadUnits(c.buffer, 5) == std::u16string(u"<xy>\0", 5));
}

constexpr uint32_t kLastByte = 0xFFFFFFFF;
INSTANTIATE_TEST_SUITE_P(Addresses, SwprintfAtTheTop,
                         testing::Values(TopCase{"TheFormat", kLastByte, 0x40004301, kBuffer},
                                         TopCase{"TheText", kFormat, kLastByte, kBuffer},
                                         TopCase{"TheBuffer", kFormat, 0x40004301, kLastByte}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VswprintfTest, AFailureAfterWritingBeganEndsTheProcess) {
    // The output lands on the format's third unit and turns %d into %n on the real run.
    Prepare(u"n%d", {I(1)});
    // The format's units are 'n', '%' and 'd', and the buffer starts on the 'd'. Writing the first
    // 'n' makes the rest read "%n", a refused type. Output has already begun by then, so a decline
    // could no longer leave memory untouched. The statement runs in a child process, and the empty
    // pattern accepts any message.
    EXPECT_DEATH(
        {
            int written;
            Run(written, kFormat + 4, kFormat);
        },
        "");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
