/*
 * Checks the native string functions against answers written out by hand, with the runtime switch
 * on for every test. Texts and wide units are placed in guest memory at kA and kB, the override is
 * called with those addresses, and the test reads back r3 and the bytes around the destination.
 * Wcslen and Mbtowc are called directly on the image's base instead of through a guest context.
 * Bytes of 0xEE mark memory that a function must leave alone. Arguments that strnicmp's override
 * does not handle must reach the translated body, for which a fake stands in.
 */
#include <gtest/gtest.h>

#include <string>

#include "c_runtime/flags.h"
#include "c_runtime/string_functions.h"
#include "memory_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_tests::CaseName;
using memory_tests::kA;
using memory_tests::kB;
using memory_tests::MemoryTest;
using memory_tests::SwitchSetting;

constexpr uint32_t kStrnicmp = 0x825AC710;

class StringTest : public MemoryTest {
protected:
    // As a member it lasts as long as the test, so each call in a test body takes the native path.
    SwitchSetting on_{FLAGS_native_c_runtime_storage_(), true};
    // The compare result as r3 holds it.
    int64_t Result() const { return static_cast<int64_t>(ctx_.r3); }
};

// strncpy
TEST_F(StringTest, StrncpyPadsAShortSourceWithZerosUpToTheCount) {
    // With a count of 5 the two letters are followed by three zeros, and the sixth byte must keep
    // its 0xEE.
    image_.WriteText(kB, "ab");
    for (uint32_t i = 0; i < 8; ++i) image_.Write<uint8_t>(kA + i, 0xEE);
    Call(&sub_825A7F50, {kA, kB, 5});
    EXPECT_EQ(Bytes(kA, 6), (std::vector<uint8_t>{'a', 'b', 0, 0, 0, 0xEE}));
    EXPECT_EQ(ctx_.r3, kA);
}

TEST_F(StringTest, StrncpyOfALongSourceAddsNoTerminator) {
    image_.WriteText(kB, "abcdef");
    for (uint32_t i = 0; i < 8; ++i) image_.Write<uint8_t>(kA + i, 0xEE);
    Call(&sub_825A7F50, {kA, kB, 3});
    EXPECT_EQ(Bytes(kA, 4), (std::vector<uint8_t>{'a', 'b', 'c', 0xEE}));
    // The first call wrote only kA to kA + 2, so kA + 4 still holds 0xEE and shows any store made
    // for a count of 0.
    Call(&sub_825A7F50, {kA + 4, kB, 0});
    EXPECT_EQ(image_.Read<uint8_t>(kA + 4), 0xEE) << "a count of 0 writes nothing";
}

// The narrow compares: one table, each row through its override.
struct CompareCase {
    const char* name;
    PPCFunc* function;
    std::string a, b;
    uint32_t count;  // r5 where the function takes one
    // Compared as a signed 64-bit number, so a negative result left zero-extended in r3 fails: -1
    // must be 0xFFFFFFFFFFFFFFFF.
    int64_t expected;
};

class NarrowCompare : public StringTest, public testing::WithParamInterface<CompareCase> {};

TEST_P(NarrowCompare, GivesTheTitlesResultSignExtendedInR3) {
    const auto& c = GetParam();
    image_.WriteText(kA, c.a);
    image_.WriteText(kB, c.b);
    Call(c.function, {kA, kB, c.count});
    EXPECT_EQ(Result(), c.expected);
}

// Results are differences of bytes, not just signs: "ab" against "abc" gives 0 - 'c' = -99, and
// 0xFF against 0x01 gives 0xFE. In stricmp the side that ends matters: "A" against the empty text
// gives the unfolded 65, while the empty text against "A" gives the folded -97. "[" and "{" differ
// by 0x20 just as a letter's two cases do, yet must not fold together, so the result is -32.
INSTANTIATE_TEST_SUITE_P(
    Cases, NarrowCompare,
    testing::Values(
        CompareCase{"StrncmpFirstDifference", &sub_825AACD0, "abc", "abd", 3, -1},
        CompareCase{"StrncmpStopsAtTheCount", &sub_825AACD0, "abc", "abd", 2, 0},
        CompareCase{"StrncmpShorterFirst", &sub_825AACD0, "ab", "abc", 5, -'c'},
        CompareCase{"StrncmpBytesAreUnsigned", &sub_825AACD0, "a\xFF", "a\x01", 2, 0xFE},
        CompareCase{"StrncmpEqualToTheEnd", &sub_825AACD0, "same", "same", 100, 0},
        CompareCase{"StrncmpANegativeCountIsNothing", &sub_825AACD0, "a", "b", 0xFFFFFFFF, 0},
        CompareCase{"StricmpAgainstEmptyGivesTheUnfoldedByte", &sub_825AA100, "A", "", 0, 65},
        CompareCase{"StricmpEmptyAgainstALetterFolds", &sub_825AA100, "", "A", 0, -97},
        CompareCase{"StricmpFoldedDifference", &sub_825AA100, "abc", "ABD", 0, -1},
        CompareCase{"StricmpEqualButForCase", &sub_825AA100, "Hello", "hELLO", 0, 0},
        CompareCase{"StricmpOnlyLettersFold", &sub_825AA100, "[", "{", 0, '[' - '{'},
        CompareCase{"StricmpLongerFirstGivesItsByte", &sub_825AA100, "abX", "AB", 0, 'X'},
        CompareCase{"StrnicmpEqualWithinTheCount", &sub_825AC710, "ABC", "abd", 2, 0},
        CompareCase{"StrnicmpFoldedDifference", &sub_825AC710, "ABC", "abd", 3, 'c' - 'd'},
        CompareCase{"StrnicmpStopsAtTheFirstEnd", &sub_825AC710, "Ab", "aBcd", 10, -'c'},
        CompareCase{"StrnicmpCountZero", &sub_825AC710, "a", "b", 0, 0}),
    CaseName<CompareCase>);

// A null string or a count above 0x7FFFFFFF, each alone in its row so that one bad argument is
// enough to send the call on.
struct BadStrnicmpCase {
    const char* name;
    uint32_t a, b, count;
};

class StrnicmpBadArguments : public StringTest, public testing::WithParamInterface<BadStrnicmpCase> {};

TEST_P(StrnicmpBadArguments, AreLeftToTheTitle) {
    // The override hands these calls to the translated body, so a fake has to be bound there
    // before the call; it also keeps the registers as they arrived.
    fakes_.BindBody(kStrnicmp);
    Call(&sub_825AC710, {GetParam().a, GetParam().b, GetParam().count});
    ASSERT_EQ(fakes_.CallsTo(kStrnicmp).size(), 1u);
    EXPECT_EQ(fakes_.CallsTo(kStrnicmp)[0].at_entry.r5, GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Cases, StrnicmpBadArguments,
                         testing::Values(BadStrnicmpCase{"NoFirstString", 0, kB, 4},
                                         BadStrnicmpCase{"NoSecondString", kA, 0, 4},
                                         BadStrnicmpCase{"CountAboveIntMax", kA, kB, 0x80000000}),
                         CaseName<BadStrnicmpCase>);

// strstr
struct SearchCase {
    const char* name;
    std::string text, pattern;
    int64_t offset;  // -1: r3 = 0
};

class Strstr : public StringTest, public testing::WithParamInterface<SearchCase> {};

// The search must step back after a partial match: "aab" in "aaab" fails at offset 0 on the third
// byte and is found at offset 1, so r3 is kA + 1.
TEST_P(Strstr, AnswersTheMatchsAddressOrZero) {
    image_.WriteText(kA, GetParam().text);
    image_.WriteText(kB, GetParam().pattern);
    Call(&sub_825A98A8, {kA, kB});
    const int64_t offset = GetParam().offset;
    EXPECT_EQ(ctx_.r3, offset < 0 ? 0u : static_cast<uint64_t>(kA + offset));
}

INSTANTIATE_TEST_SUITE_P(Cases, Strstr,
                         testing::Values(SearchCase{"EmptyPatternGivesTheText", "abc", "", 0},
                                         SearchCase{"EmptyTextGivesZero", "", "a", -1},
                                         SearchCase{"InTheMiddle", "hello world", "o w", 4},
                                         SearchCase{"AfterAPartialMatch", "aaab", "aab", 1},
                                         SearchCase{"AtTheEnd", "xyz", "z", 2},
                                         SearchCase{"LongerThanTheText", "ab", "abc", -1},
                                         SearchCase{"Absent", "abcdef", "ce", -1}),
                         CaseName<SearchCase>);

// The wide functions.
TEST_F(StringTest, WcscmpComparesUnitsAsBigEndianValues) {
    // In guest memory these units are the bytes 01 00 and 00 FF. Read unswapped on a little-endian
    // host they would be 0x0001 and 0xFF00, which compare the other way round.
    WriteUnits(kA, {0x0100, 0});
    WriteUnits(kB, {0x00FF, 0});
    Call(&sub_825A7EB0, {kA, kB});
    EXPECT_EQ(Result(), 1) << "a comparison of host-order values would give -1";
    Call(&sub_825A7EB0, {kB, kA});
    EXPECT_EQ(Result(), -1) << "sign-extended into r3";
    WriteUnits(kB, {0x0100, 0});
    Call(&sub_825A7EB0, {kA, kB});
    EXPECT_EQ(Result(), 0);
    WriteUnits(kB, {0x0100, 0x0041, 0});
    Call(&sub_825A7EB0, {kA, kB});
    EXPECT_EQ(Result(), -1) << "the shorter string first";
}

TEST_F(StringTest, WcscpyCopiesUnitsThroughTheZeroUnit) {
    // The first two units each hold one zero byte, which must not end the copy; 0x7777 lies after
    // the zero unit and must not be copied, so the fifth destination unit keeps its 0xEEEE.
    WriteUnits(kB, {0x0100, 0x00FF, 0x4142, 0, 0x7777});
    WriteUnits(kA, {0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE});
    Call(&sub_825A7F30, {kA, kB});
    EXPECT_EQ(Bytes(kA, 10), (std::vector<uint8_t>{0x01, 0x00, 0x00, 0xFF, 0x41, 0x42, 0, 0, 0xEE, 0xEE}));
    EXPECT_EQ(ctx_.r3, kA);
}

TEST_F(StringTest, WcscatAppendsAtTheDestinationsZeroUnit) {
    // The new text starts on the old zero unit at kA + 4, and its own zero goes to kA + 6; kA + 8
    // must stay untouched.
    WriteUnits(kA, {0x0041, 0x0100, 0, 0xEEEE, 0xEEEE, 0xEEEE});
    WriteUnits(kB, {0x0043, 0});
    Call(&sub_825A7EF8, {kA, kB});
    EXPECT_EQ(Bytes(kA, 10), (std::vector<uint8_t>{0, 0x41, 0x01, 0, 0, 0x43, 0, 0, 0xEE, 0xEE}));
    EXPECT_EQ(ctx_.r3, kA);
}

TEST_F(StringTest, WcslenCountsUnitsUntilBothBytesAreZero) {
    // The bytes begin 01 00 00 01, so two zero bytes stand side by side across a unit boundary.
    // Only a zero pair that starts at an even offset from the text is the end, which gives 3.
    WriteUnits(kA, {0x0100, 0x0001, 0x4100, 0});
    EXPECT_EQ(c_runtime::Wcslen(image_.base(), kA), 3u);
    WriteUnits(kA, {0});
    EXPECT_EQ(c_runtime::Wcslen(image_.base(), kA), 0u);
}

struct MbtowcCase {
    const char* name;
    uint32_t destination, source, count;
    uint8_t byte;
    int result;
    // The unit takes the first two bytes, the upper half of this big-endian word: 0xE9 gives
    // 0x00E9EEEE, and the lower half shows a store that is too wide.
    uint32_t stored;  // the word at the destination afterwards (0xEEEEEEEE: untouched)
};

class Mbtowc : public StringTest, public testing::WithParamInterface<MbtowcCase> {};

TEST_P(Mbtowc, TakesOneByteAsOneUnit) {
    const auto& c = GetParam();
    image_.Write<uint32_t>(kA, 0xEEEEEEEE);
    image_.Write<uint8_t>(kB, c.byte);
    EXPECT_EQ(c_runtime::Mbtowc(image_.base(), c.destination, c.source, c.count), c.result);
    EXPECT_EQ(image_.Read<uint32_t>(kA), c.stored);
}

// The result is 1 for a nonzero byte and 0 for the zero byte, which is still stored. Without a
// destination the byte is still judged and gives 1; without a source or a count the result is 0
// and nothing is stored.
INSTANTIATE_TEST_SUITE_P(Cases, Mbtowc,
                         testing::Values(MbtowcCase{"AHighByteIsItsOwnUnit", kA, kB, 1, 0xE9, 1, 0x00E9EEEE},
                                         MbtowcCase{"TheZeroByte", kA, kB, 4, 0, 0, 0x0000EEEE},
                                         MbtowcCase{"NoDestination", 0, kB, 1, 'a', 1, 0xEEEEEEEE},
                                         MbtowcCase{"NoSource", kA, 0, 1, 'a', 0, 0xEEEEEEEE},
                                         MbtowcCase{"CountZero", kA, kB, 0, 'a', 0, 0xEEEEEEEE}),
                         CaseName<MbtowcCase>);

}  // namespace QEL_TEST_UNIT
}  // namespace
