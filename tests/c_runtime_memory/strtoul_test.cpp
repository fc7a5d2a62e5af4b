/*
 * Checks the native strtoul, and the StrToXl conversion called directly, on texts at and just past
 * the edges of what they accept. The fixture writes the class data, binds a fake at the title's
 * strtoul and marks the end pointer's word at kB. Each call then either gives a value and an end
 * without reaching the fake, or reaches the fake with the mark intact.
 */
#include <gtest/gtest.h>

#include <string>

#include "c_runtime/flags.h"
#include "c_runtime/string_functions.h"
#include "class_tables.h"
#include "memory_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_tests::CaseName;
using memory_tests::kA;
using memory_tests::kB;
using memory_tests::MemoryTest;
using memory_tests::SwitchSetting;

constexpr uint32_t kStrtoul = 0x825A85E0;
constexpr uint32_t kNoEnd = 0xFFFFFFFF;  // the translated function runs instead

class StrtoulTest : public MemoryTest {
protected:
    SwitchSetting on_{FLAGS_native_c_runtime_storage_(), true};
    // All three must be in place before a call: the class data, the fake that receives the cases
    // left to the title, and the mark that shows whether an end was stored.
    StrtoulTest() {
        memory_tests::WriteClassData(image_);
        fakes_.BindBody(kStrtoul);
        image_.Write<uint32_t>(kB, 0xEEEEEEEE);
    }
};

struct ParseCase {
    const char* name;
    std::string text;
    int radix;
    uint64_t value;
    uint32_t end;  // offset from the text, or kNoEnd
};

class Strtoul : public StrtoulTest, public testing::WithParamInterface<ParseCase> {};

TEST_P(Strtoul, ParsesAsTheTitleOrLeavesItToTheTitle) {
    const auto& c = GetParam();
    image_.WriteText(kA, c.text);
    Call(&sub_825A85E0, {kA, kB, static_cast<uint64_t>(static_cast<int64_t>(c.radix))});
    if (c.end == kNoEnd) {
        EXPECT_EQ(fakes_.CallsTo(kStrtoul).size(), 1u);
        EXPECT_EQ(image_.Read<uint32_t>(kB), 0xEEEEEEEEu) << "no end stored";
        return;
    }
    EXPECT_TRUE(fakes_.CallsTo(kStrtoul).empty());
    EXPECT_EQ(ctx_.r3, c.value);
    EXPECT_EQ(image_.Read<uint32_t>(kB), kA + c.end);
}

// A text without digits ends at offset 0, not after the space, sign or hex mark that was skipped.
// "0179" with radix 0 is octal and stops at the 9: 1 * 8 + 7 = 15, end 3. "4294967295" is the last
// value handled natively; one more goes to the title, as do radix 1 and 37.
INSTANTIATE_TEST_SUITE_P(
    Texts, Strtoul,
    testing::Values(ParseCase{"MinusOneIsTheNegationOverSixtyFourBits", "  -1", 10, 0xFFFFFFFFFFFFFFFFull, 4},
                    ParseCase{"AHexMarkWithoutDigitsEndsAtTheStart", "0x", 0, 0, 0},
                    ParseCase{"NoDigitsAfterSpaceEndsAtTheStart", " \t+", 10, 0, 0},
                    ParseCase{"TheLargestValue", "4294967295", 10, 0xFFFFFFFF, 10},
                    ParseCase{"OneMoreOverflows", "4294967296", 10, 0, kNoEnd},
                    ParseCase{"RadixOne", "1", 1, 0, kNoEnd},
                    ParseCase{"RadixThirtySeven", "1", 37, 0, kNoEnd},
                    ParseCase{"HexFoundFromTheMark", "0x1Fg", 0, 31, 4},
                    ParseCase{"HexGivenSkipsTheMark", "0X1f", 16, 31, 4},
                    ParseCase{"OctalFoundFromTheZero", "0179", 0, 15, 3},
                    ParseCase{"DecimalByDefault", "+42abc", 0, 42, 3},
                    ParseCase{"LettersUpToTheRadix", "zZ", 36, 35 * 36 + 35, 2},
                    ParseCase{"ALetterAboveTheRadixEnds", "12a", 10, 12, 2},
                    ParseCase{"AnAccentedLetterIsNoDigit", "7\xE1", 36, 7, 1}),
    CaseName<ParseCase>);

TEST_F(StrtoulTest, WithoutAnEndPointerOnlyTheValueComesBack) {
    image_.WriteText(kA, "123");
    Call(&sub_825A85E0, {kA, 0, 10});
    EXPECT_EQ(ctx_.r3, 123u);
    EXPECT_TRUE(fakes_.CallsTo(kStrtoul).empty());
}

TEST_F(StrtoulTest, NoTextOrAMultibyteLocaleIsLeftToTheTitle) {
    Call(&sub_825A85E0, {0, kB, 10});
    // The text of the next call is good, so only the changed class data can send it on; the call
    // before it went on for its null text.
    memory_tests::WriteClassData(image_, 2);
    image_.WriteText(kA, "5");
    Call(&sub_825A85E0, {kA, kB, 10});
    EXPECT_EQ(fakes_.CallsTo(kStrtoul).size(), 2u);
    EXPECT_EQ(image_.Read<uint32_t>(kB), 0xEEEEEEEEu);
}

// The signed conversion that translated callers of strtoxl reach.
struct SignedCase {
    const char* name;
    std::string text;
    bool converts;
    uint64_t value;
};

class SignedStrToXl : public StrtoulTest, public testing::WithParamInterface<SignedCase> {};

TEST_P(SignedStrToXl, RefusesWhatDoesNotFitALong) {
    image_.WriteText(kA, GetParam().text);
    uint32_t end = 0;
    uint64_t value = 0x5555;
    EXPECT_EQ(c_runtime::StrToXl(image_.base(), kA, 10, 0, true, &end, &value), GetParam().converts);
    if (GetParam().converts) {
        // Value and end are checked only after a conversion; on a refusal the test asks nothing of
        // them.
        EXPECT_EQ(value, GetParam().value);
        EXPECT_EQ(end, kA + GetParam().text.size());
    }
}

// The limits are those of a 32-bit long, while the value is 64 bits wide: -2147483648 comes back
// sign-extended as 0xFFFFFFFF80000000, and one step beyond either limit is refused.
INSTANTIATE_TEST_SUITE_P(Texts, SignedStrToXl,
                         testing::Values(SignedCase{"TheSmallestLong", "-2147483648", true, 0xFFFFFFFF80000000ull},
                                         SignedCase{"BelowTheSmallest", "-2147483649", false, 0},
                                         SignedCase{"TheLargestLong", "2147483647", true, 0x7FFFFFFF},
                                         SignedCase{"AboveTheLargest", "2147483648", false, 0}),
                         CaseName<SignedCase>);

}  // namespace QEL_TEST_UNIT
}  // namespace
