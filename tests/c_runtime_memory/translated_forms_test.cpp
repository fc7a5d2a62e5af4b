// The translated fills, copies, string and character functions against their
// overrides: each case runs with native_c_runtime off (the translated body)
// and on (the native) on two copies of one image, and every byte of guest
// memory, r3 and the registers a callee keeps must agree.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "c_runtime/flags.h"
#include "c_runtime/mem_functions.h"
#include "class_tables.h"
#include "guest/window_access.h"
#include "memory_fixture.h"
#include "support/differential.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_tests::CaseName;
using memory_tests::kA;
using memory_tests::kB;
using memory_tests::MemoryTest;
using test_support::GuestImage;

constexpr uint32_t kTop = 0xFFFFFF00;         // the last 256 bytes of the window
constexpr uint32_t kPhysicalSplit = 0xE0000000;
constexpr uint32_t kImageData = 0x82000000;   // view 3; 0x92000000 is the same memory

// Distinct bytes everywhere a case reads or writes, so that every byte a form
// writes, zeroes or leaves shows: the scratch ranges, the image's data and
// its alias, both sides of the physical split, the top of the window and
// guest 0, where a range past the top continues.
void MarkEverywhere(const GuestImage& image) {
    const auto mark = [&](uint32_t first, uint32_t count, uint8_t seed) {
        // Since 256 * 7 is 0 in a byte, the first two terms alone would repeat every 256 bytes.
        // Adding i >> 8 moves each block on by one, so with seed 0x11 offset 0 holds 0x11 and
        // offset 256 holds 0x12, and a copy from exactly 256 bytes away shows.
        for (uint32_t i = 0; i < count; ++i)
            image.Write<uint8_t>(first + i, static_cast<uint8_t>(seed + i * 7 + (i >> 8)));
    };
    // Marks run from 0x100 below kA to 0x2100 above it. That covers the longest runs, such as
    // 0x1F03 bytes from kA + 3, with room on both sides for stray writes; a longer case needs a
    // longer mark.
    mark(kA - 0x100, 0x2200, 0x11);
    mark(kB - 0x100, 0x2200, 0x23);
    mark(kImageData, 0x400, 0x35);
    mark(kPhysicalSplit - 0x200, 0x400, 0x47);
    mark(kTop, 0x100, 0x59);
    mark(0, 0x100, 0x6B);
}

// One call: the function, r3 to r6, XMemSet's step word.
struct CallCase {
    const char* name;
    PPCFunc* function;
    // Held in 64 bits, so that a row can put stale bits above a 32-bit address or count.
    uint64_t r3, r4, r5, r6 = 0;
    uint32_t step = 16;
};

class TranslatedForms : public MemoryTest, public testing::WithParamInterface<CallCase> {
protected:
    // The step word is written after the marks, so no mark can replace it. It is set for every
    // function in the suite, though only the XMemSet rows choose a value of their own.
    TranslatedForms() {
        MarkEverywhere(image_);
        image_.Write<uint32_t>(c_runtime::kFillStepWord, GetParam().step);
        ctx_.r3 = GetParam().r3;
        ctx_.r4 = GetParam().r4;
        ctx_.r5 = GetParam().r5;
        ctx_.r6 = GetParam().r6;
    }
};

TEST_P(TranslatedForms, LeaveTheSameMemoryAndR3AsTheOverride) {
    // No expected bytes are given: the translated body's result is the right answer, even for odd
    // steps and overlaps, and the override has to match it.
    EXPECT_SAME_FORMS(image_, ctx_, GetParam().function, FLAGS_native_c_runtime_storage_());
}

constexpr uint64_t kHighGarbage = 0xA5A5A5A500000000ull;  // a caller's stale upper word

// The value 0x12345678AB must fill with 0xAB alone. The last three rows put the edges to the test:
// 0x13 bytes lie below the physical split and 0x2D from it on; 13 bytes from 0xFFFFFFF3 end
// exactly at 2^32; and 20 bytes from 0xFFFFFFF9 put 7 at the top and the other 13 from guest 0.
INSTANTIATE_TEST_SUITE_P(
    Memset, TranslatedForms,
    testing::Values(CallCase{"Nothing", &sub_825A71D0, kA + 1, 0x77, 0},
                    CallCase{"OneByte", &sub_825A71D0, kA + 3, 0x77, 1},
                    CallCase{"UnalignedStartAndEnd", &sub_825A71D0, kA + 1, 0x77, 10},
                    CallCase{"OnlyTheLowByteOfTheValue", &sub_825A71D0, kA + 2, 0x12345678ABull, 37},
                    CallCase{"ALongRun", &sub_825A71D0, kA + 3, 0xC3, 0x1F03},
                    CallCase{"UpperWordsIgnored", &sub_825A71D0, kHighGarbage | (kA + 1), 0x9E, kHighGarbage | 21},
                    CallCase{"AcrossThePhysicalSplit", &sub_825A71D0, kPhysicalSplit - 0x13, 0x42, 0x40},
                    CallCase{"EndingAtTheTopOfTheWindow", &sub_825A71D0, 0xFFFFFFF3, 0x42, 13},
                    CallCase{"PastTheTopIntoGuestZero", &sub_825A71D0, 0xFFFFFFF9, 0x42, 20}),
    CaseName<CallCase>);

// The last two numbers of a row are r6 and the step; rows without them keep a step of 16. The step
// 0xFFFFFFF0 is -16 in 32 bits, so that row starts at kA + 0x400, with marked memory below it for
// the walk back. Eleven bytes from 0xFFFFFFFA put 6 at the top and 5 from guest 0.
INSTANTIATE_TEST_SUITE_P(
    XMemSet, TranslatedForms,
    testing::Values(
        CallCase{"Nothing", &sub_822962B0, kA + 1, 0x77, 0, 0, 32},
        CallCase{"FifteenBytesOneByOne", &sub_822962B0, kA + 5, 0x77, 15, 0, 32},
        CallCase{"SixteenAlignedWithTheStepSixteen", &sub_822962B0, kA, 0x77, 16},
        CallCase{"UnalignedWithTheStepSixteen", &sub_822962B0, kA + 5, 0x77, 0x3A1},
        CallCase{"ZeroLinesWithTheStepSixteen", &sub_822962B0, kA + 0x39, 0, 0x731},
        CallCase{"FiveLinesAheadWithTheStepSixteen", &sub_822962B0, kA + 0x83, 0xE4, 0x2C5},
        CallCase{"StepThirtyTwoSkipsBlocks", &sub_822962B0, kA + 0x13, 0x77, 0x1F1, 0, 32},
        CallCase{"StepZeroStoresOneBlockOverAndOver", &sub_822962B0, kA + 0x29, 0x77, 0x95, 0, 0},
        CallCase{"StepThirtyTwoThenLinesOffTheirBoundary", &sub_822962B0, kA + 0x10, 0x77, 0x300, 0, 32},
        CallCase{"StepSeventeenLeavesTheBlocksUnaligned", &sub_822962B0, kA + 0x70, 0x77, 0x2A3, 0, 17},
        CallCase{"ANegativeStepWalksBack", &sub_822962B0, kA + 0x400, 0x5B, 0x1C7, 0, 0xFFFFFFF0},
        CallCase{"ZeroLinesWithAnOddStep", &sub_822962B0, kA + 0x61, 0, 0x6F0, 0, 48},
        CallCase{"LinesWithAStepOfTwoHundred", &sub_822962B0, kA + 0x7, 0x31, 0x3FF, 0, 200},
        CallCase{"AcrossThePhysicalSplit", &sub_822962B0, kPhysicalSplit - 0x88, 0x42, 0x110},
        CallCase{"EndingAtTheTopOfTheWindow", &sub_822962B0, kTop + 0x3, 0x42, 0xFD},
        CallCase{"PastTheTopIntoGuestZero", &sub_822962B0, 0xFFFFFFC5, 0x42, 0xB0, 0, 32},
        CallCase{"ShortPastTheTop", &sub_822962B0, 0xFFFFFFFA, 0x42, 11, 0, 32}),
    CaseName<CallCase>);

// In the overlapping rows the direction and the width of the moves decide the bytes left behind,
// so the override has to reproduce both effects. 0x92000006 is the same memory as 0x82000006, six
// bytes above the source, so 50 bytes overlap although the two addresses look far apart. A source
// at 0xFFFFFFF2 gives 14 bytes up to the top, and the other 18 of its 0x20 come from guest 0.
INSTANTIATE_TEST_SUITE_P(
    SecondCopy, TranslatedForms,
    testing::Values(CallCase{"Nothing", &sub_825A7830, kB + 1, kA, 0},
                    CallCase{"OneByte", &sub_825A7830, kB + 3, kA + 1, 1},
                    CallCase{"UnalignedBothWays", &sub_825A7830, kB + 1, kA + 2, 0x77},
                    CallCase{"AlignedWords", &sub_825A7830, kB, kA, 0x400},
                    CallCase{"ALongRun", &sub_825A7830, kB + 2, kA + 1, 0x1F07},
                    CallCase{"OneAboveTheSource", &sub_825A7830, kA + 1, kA, 40},
                    CallCase{"OneWordAboveTheSource", &sub_825A7830, kA + 4, kA, 40},
                    CallCase{"FiveAboveTheSource", &sub_825A7830, kA + 5, kA, 64},
                    CallCase{"BelowTheSource", &sub_825A7830, kA, kA + 3, 64},
                    CallCase{"AboveThroughTheAlias", &sub_825A7830, 0x92000006, kImageData, 50},
                    CallCase{"DestinationEndingAtTheTop", &sub_825A7830, 0xFFFFFFE3, kA + 1, 29},
                    CallCase{"SourceWordsAcrossTheTop", &sub_825A7830, kA, 0xFFFFFFF2, 0x20},
                    CallCase{"DestinationPastTheTop", &sub_825A7830, 0xFFFFFFF9, kA, 0x17}),
    CaseName<CallCase>);

// A destination below the source (signed) goes on to the title's memcpy on
// both sides; the cases above it are the translated downward copy.
INSTANTIATE_TEST_SUITE_P(
    Memmove, TranslatedForms,
    testing::Values(CallCase{"OntoItself", &sub_825AA840, kA, kA, 0x30},
                    CallCase{"Nothing", &sub_825AA840, kB, kA, 0},
                    CallCase{"ApartAbove", &sub_825AA840, kB + 1, kA + 2, 0x77},
                    CallCase{"ApartBelow", &sub_825AA840, kA + 2, kB + 1, 0x77},
                    CallCase{"OneAboveTheSource", &sub_825AA840, kA + 1, kA, 40},
                    CallCase{"ThreeBelowTheSource", &sub_825AA840, kA, kA + 3, 64},
                    CallCase{"AboveThroughTheAlias", &sub_825AA840, 0x92000010, kImageData, 32},
                    CallCase{"AboveUnsignedBelowSigned", &sub_825AA840, 0x90000000, kA, 48},
                    CallCase{"BelowUnsignedAboveSigned", &sub_825AA840, kA, 0x90000000, 48},
                    CallCase{"ALongOverlap", &sub_825AA840, kA + 0x101, kA, 0x1E00},
                    CallCase{"DestinationEndingAtTheTop", &sub_825AA840, 0xFFFFFFE0, kA, 0x20},
                    CallCase{"SourceAcrossTheTop", &sub_825AA840, kA, 0xFFFFFFF0, 0x20}),
    CaseName<CallCase>);

// Texts placed before the call: each at its address, with its zero byte.
struct TextCase {
    const char* name;
    PPCFunc* function;
    uint32_t a_at;
    // For strncpy this text is what the destination holds before the call; for the compares and
    // the search it is the first argument.
    const char* a;
    uint32_t b_at;
    const char* b;
    // The count for strncpy and strncmp; the stricmp and strstr rows leave it at 0.
    uint64_t r5 = 0;
};

class TranslatedTextForms : public MemoryTest, public testing::WithParamInterface<TextCase> {
protected:
    TranslatedTextForms() {
        MarkEverywhere(image_);
        const TextCase& c = GetParam();
        // The order matters where the texts overlap. In OverlappingForwards the empty text puts a
        // zero at kA + 2 and the source "abcdefgh" at kA then covers it; placed the other way
        // round, the zero would cut the source down to "ab".
        image_.WriteText(c.a_at, c.a);
        image_.WriteText(c.b_at, c.b);
        ctx_.r3 = c.a_at;
        ctx_.r4 = c.b_at;
        ctx_.r5 = c.r5;
    }
};

TEST_P(TranslatedTextForms, LeaveTheSameMemoryAndR3AsTheOverride) {
    EXPECT_SAME_FORMS(image_, ctx_, GetParam().function, FLAGS_native_c_runtime_storage_());
}

constexpr uint32_t kTextAtTheTop = 0xFFFFFFF8;  // seven letters: its zero byte is the window's last

// A count of 0x1003 after "abc" leaves 0x1000 zeros of padding. The source at the top has its zero
// in the window's last byte, so a count of 12 must turn to padding there and not read on from
// guest 0. From 0xFFFFFFFC, a count of 9 stores four bytes at the top and five zeros from guest 0.
// With the destination two above the source, a forward copy by single bytes reads back what it has
// written and gives "abababab".
INSTANTIATE_TEST_SUITE_P(
    Strncpy, TranslatedTextForms,
    testing::Values(TextCase{"NothingForACountOfZero", &sub_825A7F50, kB, "xyz", kA, "ab", 0},
                    TextCase{"OneByte", &sub_825A7F50, kB, "xyz", kA, "ab", 1},
                    TextCase{"ShortSourcePaddedWithZeros", &sub_825A7F50, kB + 1, "xyzxyzxyz", kA, "ab", 5},
                    TextCase{"LongSourceWithoutATerminator", &sub_825A7F50, kB, "xyzxyzxyz", kA, "abcdef", 3},
                    TextCase{"EmptySourceAllZeros", &sub_825A7F50, kB + 3, "xyzxyzxyz", kA, "", 7},
                    TextCase{"ExactLengthWithoutTheZero", &sub_825A7F50, kB, "xyzxyzxyz", kA + 1, "abcd", 4},
                    TextCase{"ALongPadding", &sub_825A7F50, kB, "x", kA, "abc", 0x1003},
                    TextCase{"SourceEndingAtTheTop", &sub_825A7F50, kB, "x", kTextAtTheTop, "abcdefg", 12},
                    TextCase{"PaddingPastTheTop", &sub_825A7F50, 0xFFFFFFFC, "", kA, "ab", 9},
                    TextCase{"OverlappingForwards", &sub_825A7F50, kA + 2, "", kA, "abcdefgh", 8}),
    CaseName<TextCase>);

// Counts of 0xFFFFFFFF and 0x80000000 are negative as 32-bit numbers. With stale upper bits the
// count must still be 2, where "abc" and "abd" are equal; a count of 3 would reach the difference.
// The byte 0xE1 against '!' must give 225 - 33 = 192, where signed bytes would give -64.
INSTANTIATE_TEST_SUITE_P(
    Strncmp, TranslatedTextForms,
    testing::Values(TextCase{"CountZero", &sub_825AACD0, kA, "abc", kB, "abd", 0},
                    TextCase{"NegativeCount", &sub_825AACD0, kA, "abc", kB, "abd", 0xFFFFFFFF},
                    TextCase{"SmallestNegativeCount", &sub_825AACD0, kA, "abc", kB, "abd", 0x80000000},
                    TextCase{"EqualWithinTheCount", &sub_825AACD0, kA, "abc", kB, "abd", 2},
                    TextCase{"DifferAtTheLastPosition", &sub_825AACD0, kA, "abc", kB, "abd", 3},
                    TextCase{"HighBytesAreUnsigned", &sub_825AACD0, kA, "a\xE1", kB, "a!", 5},
                    TextCase{"AShorter", &sub_825AACD0, kA, "ab", kB, "abc", 9},
                    TextCase{"BShorter", &sub_825AACD0, kA, "abc", kB, "ab", 9},
                    TextCase{"EqualToTheEnd", &sub_825AACD0, kA + 1, "same", kB + 3, "same", 0x7FFFFFFF},
                    TextCase{"UpperWordOfTheCountIgnored", &sub_825AACD0, kA, "abc", kB, "abd", kHighGarbage | 2},
                    TextCase{"AEndingAtTheTop", &sub_825AACD0, kTextAtTheTop, "abcdefg", kB, "abcdefgh", 100}),
    CaseName<TextCase>);

// 0xE1 and 0xC1 differ by 0x20, as the two cases of a letter do, so a fold that reached past ASCII
// would wrongly call them equal. '[' comes right after 'Z' and shows a letter range that is one
// too long.
INSTANTIATE_TEST_SUITE_P(
    Stricmp, TranslatedTextForms,
    testing::Values(TextCase{"AgainstTheEmptyTextUnfolded", &sub_825AA100, kA, "A", kB, ""},
                    TextCase{"EmptyAgainstALetter", &sub_825AA100, kA, "", kB, "A"},
                    TextCase{"FoldedDifference", &sub_825AA100, kA, "abc", kB, "ABD"},
                    TextCase{"EqualWhenFolded", &sub_825AA100, kA, "Hello World", kB, "hELLO wORLD"},
                    TextCase{"OnlyAsciiFolds", &sub_825AA100, kA, "\xE1", kB, "\xC1"},
                    TextCase{"BracketsAgainstLetters", &sub_825AA100, kA, "[", kB, "a"},
                    TextCase{"AShorter", &sub_825AA100, kA, "ab", kB, "ABC"},
                    TextCase{"EndingAtTheTop", &sub_825AA100, kTextAtTheTop, "ABCDEFG", kB, "abcdefg"}),
    CaseName<TextCase>);

// "abc" in "ababcab" fails at offset 0 on its third byte and is found at offset 2, inside the part
// already looked at. In the row of high bytes the first 0xE1 is a false start and the match begins
// at the second. An empty pattern must give back the text's own address, here kA + 3.
INSTANTIATE_TEST_SUITE_P(
    Strstr, TranslatedTextForms,
    testing::Values(TextCase{"EmptyPatternIsTheText", &sub_825A98A8, kA + 3, "abc", kB, ""},
                    TextCase{"EmptyText", &sub_825A98A8, kA, "", kB, "a"},
                    TextCase{"AtTheStart", &sub_825A98A8, kA, "abcabd", kB, "abc"},
                    TextCase{"AfterAFalseStart", &sub_825A98A8, kA, "ababcab", kB, "abc"},
                    TextCase{"AtTheEnd", &sub_825A98A8, kA, "xxxxyz", kB, "yz"},
                    TextCase{"NotThere", &sub_825A98A8, kA, "abcab", kB, "abd"},
                    TextCase{"PatternLongerThanTheText", &sub_825A98A8, kA, "ab", kB, "abc"},
                    TextCase{"HighBytes", &sub_825A98A8, kA, "a\xE1\xE1z", kB, "\xE1z"},
                    TextCase{"TextEndingAtTheTop", &sub_825A98A8, kTextAtTheTop, "abcdefg", kB, "efg"}),
    CaseName<TextCase>);

// Wide texts: units placed as given (no zero added), big-endian.
struct UnitsCase {
    const char* name;
    PPCFunc* function;
    uint32_t a_at;
    // An empty list places nothing, so that text's memory keeps its marks and every unit the
    // function stores there shows.
    std::vector<uint16_t> a;
    uint32_t b_at;
    std::vector<uint16_t> b;
};

class TranslatedWideForms : public MemoryTest, public testing::WithParamInterface<UnitsCase> {
protected:
    TranslatedWideForms() {
        MarkEverywhere(image_);
        const UnitsCase& c = GetParam();
        // Both texts go in after the marks, which would otherwise cover them.
        Place(c.a_at, c.a);
        Place(c.b_at, c.b);
        ctx_.r3 = c.a_at;
        ctx_.r4 = c.b_at;
    }
    void Place(uint32_t at, const std::vector<uint16_t>& units) const {
        for (uint16_t unit : units) {
            // A unit at 0xFFFFFFFF has its high byte in the window's last byte and its low byte at
            // guest 0, so the store has to wrap inside the unit; the address itself wraps as a
            // 32-bit number.
            guest::StoreWrapped<uint16_t>(image_.base(), at, unit);
            at += 2;
        }
    }
};

TEST_P(TranslatedWideForms, LeaveTheSameMemoryAndR3AsTheOverride) {
    EXPECT_SAME_FORMS(image_, ctx_, GetParam().function, FLAGS_native_c_runtime_storage_());
}

constexpr uint32_t kUnitsAtTheTop = 0xFFFFFFF8;  // four units: the zero unit is the window's last

// From 0xFFFFFFFB the four units take 5 bytes at the top and 3 from guest 0, and 0x6566 is split
// between them: 0x65 in the last byte, 0x66 at guest 0. With odd addresses on both sides no unit
// is aligned.
INSTANTIATE_TEST_SUITE_P(
    Wcscpy, TranslatedWideForms,
    testing::Values(UnitsCase{"Empty", &sub_825A7F30, kB, {0x4141}, kA, {0}},
                    UnitsCase{"HighAndLowBytesKept", &sub_825A7F30, kB, {}, kA, {0x0100, 0x00FF, 0xFFFE, 0}},
                    UnitsCase{"OddAddresses", &sub_825A7F30, kB + 1, {}, kA + 3, {0x1234, 0x0001, 0x0100, 0}},
                    UnitsCase{"SourceEndingAtTheTop", &sub_825A7F30, kB, {}, kUnitsAtTheTop, {0x61, 0x62, 0x63, 0}},
                    UnitsCase{"DestinationAcrossTheTop", &sub_825A7F30, 0xFFFFFFFB, {}, kA, {0x6162, 0x6364, 0x6566, 0}}),
    CaseName<UnitsCase>);

// The units 0x0001, 0x0100 and 0 are the bytes 00 01 01 00 00 00. A search for two zero bytes at
// any offset would stop at offset 3, while the zero unit, where the new text belongs, is at offset
// 4.
INSTANTIATE_TEST_SUITE_P(
    Wcscat, TranslatedWideForms,
    testing::Values(UnitsCase{"OntoEmpty", &sub_825A7EF8, kB, {0}, kA, {0x61, 0x62, 0}},
                    UnitsCase{"EmptyOntoText", &sub_825A7EF8, kB, {0x61, 0x62, 0}, kA, {0}},
                    UnitsCase{"AfterTheZeroUnitOnly", &sub_825A7EF8, kB + 1, {0x0100, 0x00FF, 0}, kA, {0x7A7A, 0}},
                    UnitsCase{"AUnitWithAZeroByteIsNoEnd", &sub_825A7EF8, kB, {0x0001, 0x0100, 0}, kA, {0x41, 0}},
                    UnitsCase{"OnToTheTop", &sub_825A7EF8, 0xFFFFFFF4, {0x61, 0}, kA, {0x62, 0x63, 0x64, 0}}),
    CaseName<UnitsCase>);

// 0x0100 and 0x00FF are compared in both orders, so a result with the wrong sign cannot pass by
// chance. In the last row 0xFF00 lies across the top, 0xFF in the window's last byte and 0x00 at
// guest 0, and must be read as one unit.
INSTANTIATE_TEST_SUITE_P(
    Wcscmp, TranslatedWideForms,
    testing::Values(UnitsCase{"Equal", &sub_825A7EB0, kA, {0x61, 0x1234, 0}, kB, {0x61, 0x1234, 0}},
                    UnitsCase{"BigEndianValues", &sub_825A7EB0, kA, {0x0100, 0}, kB, {0x00FF, 0}},
                    UnitsCase{"BigEndianValuesTheOtherWay", &sub_825A7EB0, kA, {0x00FF, 0}, kB, {0x0100, 0}},
                    UnitsCase{"AShorter", &sub_825A7EB0, kA, {0x61, 0}, kB, {0x61, 0x62, 0}},
                    UnitsCase{"BShorter", &sub_825A7EB0, kA + 1, {0x61, 0x62, 0}, kB + 3, {0x61, 0}},
                    UnitsCase{"BothEmpty", &sub_825A7EB0, kA, {0}, kB, {0}},
                    UnitsCase{"EndingAtTheTop", &sub_825A7EB0, kUnitsAtTheTop, {0x61, 0x62, 0x63, 0}, kB,
                              {0x61, 0x62, 0x63, 0}},
                    UnitsCase{"AcrossTheTop", &sub_825A7EB0, 0xFFFFFFFD, {0x6162, 0xFF00, 0}, kB, {0x6162, 0xFF00, 0}}),
    CaseName<UnitsCase>);

// The character functions over every character code, -1, codes past a byte
// and stale upper words: r3 from the translated body and from the native on
// the same class tables.
struct CharacterCase {
    const char* name;
    PPCFunc* function;
};

class TranslatedCharacterForms : public MemoryTest, public testing::WithParamInterface<CharacterCase> {
protected:
    TranslatedCharacterForms() { memory_tests::WriteClassData(image_); }
    // The switch is set only for this one call, and r3 is loaded afresh since the function leaves
    // its answer there.
    uint64_t Run(bool native, uint64_t c) {
        memory_tests::SwitchSetting setting{FLAGS_native_c_runtime_storage_(), native};
        ctx_.r3 = c;
        GetParam().function(ctx_, image_.base());
        return ctx_.r3;
    }
};

TEST_P(TranslatedCharacterForms, GiveTheSameR3AsTheOverrideForEveryCode) {
    // -1 comes both in 64 bits and in 32 with a clear upper word. 0x141 and 0x80000041 have the
    // low byte of 'A', so a form that cuts the code down to a byte too early gives itself away.
    std::vector<uint64_t> codes{0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFull, 0x100, 0x141, 0x7FFFFFFF, 0x80000041,
                                kHighGarbage | 'a', kHighGarbage | 'A', kHighGarbage | 0x81};
    for (uint64_t c = 0; c < 0x100; ++c) codes.push_back(c);
    // The compiler may evaluate the two runs in either order, which does no harm because each sets
    // its own switch and r3.
    for (uint64_t c : codes) EXPECT_EQ(Run(false, c), Run(true, c)) << "code 0x" << std::hex << c;
}

INSTANTIATE_TEST_SUITE_P(Functions, TranslatedCharacterForms,
                         testing::Values(CharacterCase{"ToUpper", &sub_825A8600}, CharacterCase{"ToLower", &sub_825A8618},
                                         CharacterCase{"IsAlpha", &sub_825AB020}, CharacterCase{"IsDigit", &sub_825AB040},
                                         CharacterCase{"IsAlnum", &sub_825AB0A0},
                                         CharacterCase{"IsLeadByte", &sub_825B6898}),
                         CaseName<CharacterCase>);

// The class table at the top of the window: the entries of the last codes
// lie in its last bytes, and isalpha of -1 reads the entry before entry 0.
TEST_F(MemoryTest, TheClassFunctionsReadATableEndingAtTheTopOfTheWindowAlike) {
    // Entries are two bytes wide: 256 of them take 0x200 bytes, which end exactly at 2^32. The
    // entry for 0xFF is at 0xFFFFFFFE, and the one before entry 0 at 0xFFFFFDFE.
    constexpr uint32_t kTableAtTheTop = 0xFFFFFE00;  // 256 entries up to 2^32
    memory_tests::WriteClassData(image_);
    memory_tests::WriteClassTable(image_, kTableAtTheTop);
    // The table is reached through this pointer and through the locale information, so both must
    // name the new one. They are set after WriteClassData, so that nothing it writes can replace
    // them.
    image_.Write<uint32_t>(c_runtime::kCharClassTablePointer, kTableAtTheTop);
    image_.Write<uint32_t>(memory_tests::kLocaleInformation + c_runtime::kLocaleClassTable, kTableAtTheTop);
    for (PPCFunc* function : {&sub_825AB020, &sub_825AB040, &sub_825AB0A0, &sub_825B6898}) {
        // 0xFF and 0xFE read the last two entries, 0xFFFFFFFF is -1, and 0x41 reads an ordinary
        // entry at 0xFFFFFE82.
        for (uint64_t c : {0xFFull, 0xFEull, 0x81ull, 0xFFFFFFFFull, 0x41ull}) {
            ctx_.r3 = c;
            EXPECT_SAME_FORMS(image_, ctx_, function, FLAGS_native_c_runtime_storage_());
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
