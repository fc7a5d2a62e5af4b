// The bounded formatter the diagnostic print formats with: each form over
// guest word arguments, the forms it copies as they stand, and its bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "c_runtime/format_bounded.h"
#include "support/guest_image.h"

namespace engine_graphics_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::kScratch;

// The format, argument and text areas start 4096 bytes apart, so a longer format would run into
// the argument slots. Tests that need more room use addresses further up.
constexpr uint32_t kFormat = kScratch + 0x1000;
constexpr uint32_t kArguments = kScratch + 0x2000;
constexpr uint32_t kText = kScratch + 0x3000;  // "abc"
// 1048576 characters, more than any result here needs. It has to stay above kTextScanLimit + 1, or
// the text bound test would measure this limit instead of the scan bound.
constexpr uint32_t kNoLimit = 1u << 20;

// Keeps the guest memory for one test: gtest builds a new fixture per test, so the words of one
// table case cannot serve as leftover arguments in another.
class Formatter : public testing::Test {
protected:
    Formatter() { image_.WriteText(kText, "abc"); }
    // Lays out the format and one 8-byte slot per word, then formats from them. Slots past the
    // last word are not written or cleared, so within one test a later call with fewer words
    // leaves the earlier ones in place.
    std::string Format(const std::string& format, const std::vector<uint32_t>& words, size_t limit = kNoLimit) {
        image_.WriteText(kFormat, format);
        // Each slot's high word holds a pattern the formatter must not read.
        for (size_t i = 0; i < words.size(); ++i) {
            image_.Write<uint32_t>(kArguments + 8 * static_cast<uint32_t>(i), 0xA5A5A5A5u);
            // Guest memory is big-endian, so the low half of a slot is at +4: words[1] goes to
            // kArguments + 12.
            image_.Write<uint32_t>(kArguments + 8 * static_cast<uint32_t>(i) + 4, words[i]);
        }
        return c_runtime::FormatGuestText(image_.base(), kFormat, kArguments, limit);
    }
    test_support::GuestImage image_;
};

struct FormCase {
    // Becomes the suffix of the gtest name, so it has to be unique in the table and free of spaces
    // and punctuation.
    const char* name;
    const char* format;
    std::vector<uint32_t> words;
    const char* expected;
};

class Forms : public Formatter, public testing::WithParamInterface<FormCase> {};

TEST_P(Forms, FormatsAsThePrintfFormsDo) {
    const FormCase& c = GetParam();
    EXPECT_EQ(Format(c.format, c.words), c.expected);
}

const uint32_t kMinus5 = static_cast<uint32_t>(-5);

// Narrow sizes keep the low bits first: 0x1234FFFF under %hd becomes 0xFFFF, so -1, and 0x180
// under %hhd becomes 0x80, so -128. A prefix counts towards the width: %#08x of 0xAB is "0x", four
// zeros and "ab". A star takes a slot of its own ahead of the value, so "[%*d] [%.*s]" uses four
// words. A form that is copied takes none, which is why the 7 after %f or %lld still reaches %d.
INSTANTIATE_TEST_SUITE_P(
    EachForm, Forms,
    testing::Values(
        FormCase{"SignedDecimal", "%d|%i", {kMinus5, 0x7FFFFFFF}, "-5|2147483647"},
        FormCase{"TheMostNegativeWord", "%d", {0x80000000u}, "-2147483648"},
        FormCase{"Unsigned", "%u", {0xFFFFFFFFu}, "4294967295"},
        FormCase{"HexInBothCases", "%x %X", {0xBEEFu, 0xBEEFu}, "beef BEEF"},
        FormCase{"Octal", "%o", {8}, "10"},
        FormCase{"AlternateOctalLeadsWithZero", "%#o %#o", {8, 0}, "010 0"},
        FormCase{"AlternateHexPrefixesAllButZero", "%#x %#X %#x", {255, 255, 0}, "0xff 0XFF 0"},
        FormCase{"Character", "[%c]", {0x12345641u}, "[A]"},
        FormCase{"Text", "<%s>", {kText}, "<abc>"},
        FormCase{"NullText", "<%s>", {0}, "<(null)>"},
        FormCase{"PointerAsEightUpperDigits", "%p", {0x1234ABu}, "001234AB"},
        FormCase{"Percent", "100%%", {}, "100%"},
        FormCase{"WidthPadsOnTheLeft", "[%5d]", {42}, "[   42]"},
        FormCase{"MinusPadsOnTheRight", "[%-5d]", {42}, "[42   ]"},
        FormCase{"ZeroPadsAfterTheSign", "[%05d]", {static_cast<uint32_t>(-42)}, "[-0042]"},
        FormCase{"ZeroPadsAfterThePrefix", "[%#08x]", {0xAB}, "[0x0000ab]"},
        FormCase{"ZeroIsIgnoredWithAPrecision", "[%05.3d]", {7}, "[  007]"},
        FormCase{"PlusAndSpace", "%+d % d %+d", {5, 5, kMinus5}, "+5  5 -5"},
        FormCase{"PlusIsForSignedFormsOnly", "%+u", {5}, "5"},
        FormCase{"PrecisionGivesLeastDigits", "%.3d %.3x", {7, 10}, "007 00a"},
        FormCase{"PrecisionZeroOfZeroIsEmpty", "[%.0d]", {0}, "[]"},
        FormCase{"StarWidthAndPrecision", "[%*d] [%.*s]", {6, 42, 2, kText}, "[    42] [ab]"},
        FormCase{"NegativeStarWidthPadsOnTheRight", "[%*d]", {static_cast<uint32_t>(-4), 1}, "[1   ]"},
        FormCase{"NegativeStarPrecisionIsNone", "[%.*s]", {static_cast<uint32_t>(-1), kText}, "[abc]"},
        FormCase{"TextWidthAndPrecision", "[%5s] [%-5s] [%.1s]", {kText, kText, kText}, "[  abc] [abc  ] [a]"},
        FormCase{"ShortSizes", "%hd %hu %hx", {0x1234FFFFu, 0x1234FFFFu, 0x12345678u}, "-1 65535 5678"},
        FormCase{"CharSizes", "%hhd %hhx", {0x180u, 0x1FFu}, "-128 ff"},
        FormCase{"LongIsAWord", "%ld %lx", {kMinus5, 0xCAFEu}, "-5 cafe"},
        FormCase{"FloatsAreCopiedAndTakeNoArgument", "%f %d", {7}, "%f 7"},
        FormCase{"LongLongIsCopied", "%lld %d", {7}, "%lld 7"},
        FormCase{"CountIsNeverStored", "%n%d", {9}, "%n9"},
        FormCase{"UnknownFormsKeepTheirFlagsAndWidth", "%-08.3e|%d", {3}, "%-08.3e|3"},
        FormCase{"APercentAtTheEnd", "tail %", {}, "tail %"},
        FormCase{"MoreFormsThanArgumentsReadOn", "%d %d", {1, 2}, "1 2"}),
    [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

// The limit counts characters of output, padding included. "[%100d]" would put 99 spaces before
// the 1, so a limit of 10 keeps the bracket and nine spaces.
TEST_F(Formatter, TheTextIsCutAtTheLimit) {
    EXPECT_EQ(Format("%s and %s", {kText, kText}, 6), "abc an");
    EXPECT_EQ(Format("[%100d]", {1}, 10), "[         ");
    EXPECT_EQ(Format("anything", {}, 0), "");
}

// Both the text and the format cross from 0xFFFFFFFF to 0. In the second half the percent sign is
// the last byte of the address space and its "x" is at address 0, so a single form is read across
// the wrap.
TEST_F(Formatter, GuestReadsWrapAtTheTopOfTheAddressSpace) {
    image_.WriteBytes(0xFFFFFFFEu, std::vector<uint8_t>{'x', 'y'});
    image_.WriteText(0, "z");
    EXPECT_EQ(Format("%s", {0xFFFFFFFEu}), "xyz");
    image_.WriteBytes(0xFFFFFFFCu, std::vector<uint8_t>{'%', 'd', ' ', '%'});
    image_.WriteText(0, "x!");
    // The format is already in place at the top of memory, so the slots are filled by hand: +4 and
    // +12 are the low words of slots 0 and 1.
    image_.Write<uint32_t>(kArguments + 4, 12);
    image_.Write<uint32_t>(kArguments + 12, 0x34);
    EXPECT_EQ(c_runtime::FormatGuestText(image_.base(), 0xFFFFFFFCu, kArguments, kNoLimit), "12 34!");
}

TEST_F(Formatter, ATextWithoutAZeroStopsAtTheTextBound) {
    const uint32_t long_text = kScratch + 0x100000;
    // The 100 bytes past the bound make a longer scan show up in the size. The closing bar proves
    // that the format goes on after the text is cut.
    const std::vector<uint8_t> bytes(c_runtime::kTextScanLimit + 100, 't');
    image_.WriteBytes(long_text, bytes);
    const std::string text = Format("%s|", {long_text});
    EXPECT_EQ(text.size(), c_runtime::kTextScanLimit + 1);
    EXPECT_EQ(text.back(), '|');
}

TEST_F(Formatter, AFormatWithoutAZeroStopsAtTheFormatBound) {
    const uint32_t endless = kScratch + 0x200000;
    // Conversions that produce nothing, so the output limit never ends the walk.
    std::vector<uint8_t> bytes;
    while (bytes.size() < c_runtime::kFormatScanLimit + 64) bytes.insert(bytes.end(), {'%', '.', '0', 's'});
    // The buffer holds whole four-byte forms and ends at least 64 bytes past the bound. A
    // precision of 0 gives no characters whatever the argument is, so an empty result is expected
    // however many forms are walked.
    image_.WriteBytes(endless, bytes);
    EXPECT_EQ(c_runtime::FormatGuestText(image_.base(), endless, kArguments, kNoLimit), "");
}

TEST_F(Formatter, StoringKeepsTheZeroInsideTheBuffer) {
    const uint32_t buffer = kScratch + 0x8000;
    // The filler differs from zero and from the stored letters, so a byte that was not written can
    // be told from a terminator.
    for (uint32_t i = 0; i < 16; ++i) image_.Write<uint8_t>(buffer + i, 0xEE);
    // A size of 5 leaves room for four characters and the zero. The answer counts the characters
    // without the zero, and "efgh" is dropped.
    EXPECT_EQ(c_runtime::StoreGuestText(image_.base(), buffer, 5, "abcdefgh"), 4u);
    EXPECT_EQ(image_.Read<uint32_t>(buffer), 0x61626364u);
    EXPECT_EQ(image_.Read<uint8_t>(buffer + 4), 0u);
    EXPECT_EQ(image_.Read<uint8_t>(buffer + 5), 0xEEu);
    EXPECT_EQ(c_runtime::StoreGuestText(image_.base(), buffer + 8, 0, "abc"), 0u);
    EXPECT_EQ(image_.Read<uint8_t>(buffer + 8), 0xEEu) << "no room, not even for the zero";
    // The store wraps as the reads do: "p" and "q" fill the last two bytes, "r" lands at 0 and the
    // zero at 1.
    EXPECT_EQ(c_runtime::StoreGuestText(image_.base(), 0xFFFFFFFEu, 8, "pqr"), 3u);
    EXPECT_EQ(image_.Read<uint8_t>(0), 'r');
    EXPECT_EQ(image_.Read<uint8_t>(1), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace engine_graphics_test
