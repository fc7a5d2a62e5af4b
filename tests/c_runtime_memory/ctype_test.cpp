/*
 * Checks the guest's character functions by putting one value in r3, calling the override and
 * comparing all 64 bits of the r3 it leaves. The shared fixture turns the native switch on and
 * writes the class tables into the guest image before a test body runs. Two parameterised suites
 * feed it inputs and expected results, and a last test edits single table entries to tell the two
 * tables apart.
 */
#include <gtest/gtest.h>

#include "c_runtime/ctype_functions.h"
#include "c_runtime/flags.h"
#include "class_tables.h"
#include "memory_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_tests::CaseName;
using memory_tests::MemoryTest;
using memory_tests::SwitchSetting;

// The base class builds image_ before on_ and the constructor body run, so WriteClassData has an
// image to write to. on_ puts the switch back when the fixture is destroyed.
class CTypeTest : public MemoryTest {
protected:
    SwitchSetting on_{FLAGS_native_c_runtime_storage_(), true};
    CTypeTest() { memory_tests::WriteClassData(image_); }
    uint64_t Run(PPCFunc* function, uint64_t r3) {
        Call(function, {r3});
        return ctx_.r3;
    }
};

struct CaseChangeCase {
    const char* name;
    PPCFunc* function;
    uint64_t r3, expected;
};

class CaseChange : public CTypeTest, public testing::WithParamInterface<CaseChangeCase> {};

TEST_P(CaseChange, ChangesOnlyTheTwentySixAsciiLetters) {
    EXPECT_EQ(Run(GetParam().function, GetParam().r3), GetParam().expected);
}

// The cases sit on the edges of the letter ranges: '{' directly follows 'z' and '@' directly
// precedes 'A'. In 0x100000062 the low word is 'b', which becomes 0x42 ('B') while the 1 in the
// high word stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaseChange,
    testing::Values(CaseChangeCase{"ToUpperOfA", &sub_825A8600, 'a', 'A'},
                    CaseChangeCase{"ToUpperOfZ", &sub_825A8600, 'z', 'Z'},
                    CaseChangeCase{"ToUpperOfAnUpperLetter", &sub_825A8600, 'A', 'A'},
                    CaseChangeCase{"ToUpperOfBrace", &sub_825A8600, '{', '{'},
                    CaseChangeCase{"ToUpperOfAnAccentedLetter", &sub_825A8600, 0xE1, 0xE1},
                    CaseChangeCase{"ToUpperOfMinusOne", &sub_825A8600, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull},
                    CaseChangeCase{"ToUpperLeavesTheHighWordAlone", &sub_825A8600, 0x100000062ull, 0x100000042ull},
                    CaseChangeCase{"ToLowerOfA", &sub_825A8618, 'A', 'a'},
                    CaseChangeCase{"ToLowerOfZ", &sub_825A8618, 'Z', 'z'},
                    CaseChangeCase{"ToLowerOfAt", &sub_825A8618, '@', '@'},
                    CaseChangeCase{"ToLowerOfALowerLetter", &sub_825A8618, 'q', 'q'}),
    CaseName<CaseChangeCase>);

struct ClassCase {
    const char* name;
    PPCFunc* function;
    uint64_t r3, expected;
};

class ClassTest : public CTypeTest, public testing::WithParamInterface<ClassCase> {};

TEST_P(ClassTest, AnswersTheTableEntryUnderTheMask) {
    EXPECT_EQ(Run(GetParam().function, GetParam().r3), GetParam().expected);
}

// A class function returns the masked bits as they are, so 'Q' gives 0x0101 and not 1. For the
// lead-byte test 0x7781 counts as 0x81.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassTest,
    testing::Values(ClassCase{"IsAlphaNotReducedToOne", &sub_825AB020, 'Q', 0x0101},
                    ClassCase{"IsAlphaOfALowerLetter", &sub_825AB020, 'q', 0x0102},
                    ClassCase{"IsAlphaOfADigit", &sub_825AB020, '7', 0},
                    ClassCase{"IsAlphaOfMinusOneReadsTheEntryBeforeZero", &sub_825AB020, 0xFFFFFFFF,
                              memory_tests::kEntryBeforeZero & 0x0103},
                    ClassCase{"IsDigitOfADigit", &sub_825AB040, '7', 0x0004},
                    ClassCase{"IsDigitOfALetter", &sub_825AB040, 'a', 0},
                    ClassCase{"IsAlnumOfADigit", &sub_825AB0A0, '0', 0x0004},
                    ClassCase{"IsAlnumOfALetter", &sub_825AB0A0, 'Z', 0x0101},
                    ClassCase{"IsAlnumOfSpace", &sub_825AB0A0, ' ', 0},
                    ClassCase{"IsLeadByteOfALeadByte", &sub_825B6898, 0x81, 0x8000},
                    ClassCase{"IsLeadByteTakesTheLowByte", &sub_825B6898, 0x7781, 0x8000},
                    ClassCase{"IsLeadByteOfALetter", &sub_825B6898, 'a', 0}),
    CaseName<ClassCase>);

// Each entry is 16 bits wide, hence the factor 2. With both edits in place, a function that read
// the other table would give a different answer: 0x81 would still yield 0x8000.
TEST_F(CTypeTest, TheClassFunctionsAndIsLeadByteReadTheirOwnTables) {
    image_.Write<uint16_t>(memory_tests::kGlobalTable + 2 * 'k', 0x0004);   // a digit, for isdigit only
    image_.Write<uint16_t>(memory_tests::kLocaleTable + 2 * 0x81, 0x0000);  // no lead byte in the locale
    EXPECT_EQ(Run(&sub_825AB040, 'k'), 0x0004u);
    EXPECT_EQ(Run(&sub_825B6898, 0x81), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
