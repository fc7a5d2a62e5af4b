// The inch-up's edge cases, each on both forms: a count of zero writes
// nothing; the count moves the rim both ways; the width becomes a whole
// multiple of five steps, rounded toward zero; the conversions' limits give
// the words the title's saturating conversion and wrapping product give; the
// width limit chooses the size step, a NaN limit as a width above it; a
// negative root argument gives a NaN pair; no byte but the six fields changes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <set>
#include <tuple>

#include "inchup_forms.h"
#include "support/physics_fixture.h"
#include "support/title_constants.h"

namespace inchup_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::physics::TitleK;

float Plausible(uint32_t address) { return TitleK(address, ConstantSet::kPlausible); }

// The width the new width is built from: the title's step times a whole
// number of steps, each conversion rounded to single as the title's.
float WidthOfSteps(int32_t steps) {
    const float step_count = static_cast<float>(steps);
    return static_cast<float>(static_cast<double>(Plausible(words::kWidthUnit)) * step_count);
}

// ---------------------------------------------------------------------------
// A count of zero.

class EachForm : public testing::TestWithParam<Form> {};

TEST_P(EachForm, ACountOfZeroWritesNoByte) {
    const GuestImage image = TireImage(ConstantSet::kPlausible, kPlausibleTire);
    // Only the count's low word is n: the garbage above it is no count.
    const GuestImage after = RunOn(image, GetParam(), 0);
    EXPECT_TRUE(test_support::ChangedAddresses(image, after).empty());
}

// Of the tire and its guards only the six written fields change; a form may
// write its own temporaries below r1, and nothing else.
TEST_P(EachForm, WritesOnlyTheSixFieldsOfTheTire) {
    const GuestImage image = TireImage(ConstantSet::kPlausible, kPlausibleTire);
    const GuestImage after = RunOn(image, GetParam(), 2);
    const uint32_t r1 = static_cast<uint32_t>(test_support::MakeContext().r1);
    const std::set<uint32_t> fields = {tire::kWidth,    tire::kRootScaled, tire::kRootScaledCopy,
                                       tire::kRimInches, tire::kProfile,    tire::kSizeStep};
    for (const uint32_t address : test_support::ChangedAddresses(image, after, 1024)) {
        if (address - (r1 - 16) < 16) continue;
        const uint32_t offset = address - kTire;
        EXPECT_TRUE(offset < tire::kSize && fields.count(offset & ~3u) == 1)
            << "changed guest byte 0x" << std::hex << address;
    }
    EXPECT_EQ(after.Read<uint32_t>(kTire + tire::kRootScaledCopy), after.Read<uint32_t>(kTire + tire::kRootScaled));
    EXPECT_EQ(after.Read<uint32_t>(kTire + tire::kRadius), Bits(kPlausibleTire.radius));
}

INSTANTIATE_TEST_SUITE_P(InchUp, EachForm, BothForms(),
                         [](const testing::TestParamInfo<Form>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The rim moves by n inches both ways, and the width follows the grown width.
// The plausible tire's width of 102.5 grows by 1 + n/10 and doubles into
// whole steps: n = -5 gives 102.5 steps, -1 gives 184.5, 1 gives 225.5 and
// 3 gives 266.5, kept as 100, 180, 225 and 265.

struct RimCase {
    const char* name;
    int32_t n;
    float rim_inches;
    int32_t whole_steps;
};
void PrintTo(const RimCase& c, std::ostream* os) { *os << c.name; }

constexpr RimCase kRimCases[] = {
    {"FiveInchesDownLowersTheRimByFive", -5, 11.0f, 100},
    {"OneInchDownLowersTheRimByOne", -1, 15.0f, 180},
    {"OneInchUpRaisesTheRimByOne", 1, 17.0f, 225},
    {"ThreeInchesUpRaisesTheRimByThree", 3, 19.0f, 265},
};

class RimMove : public testing::TestWithParam<std::tuple<RimCase, Form>> {};

TEST_P(RimMove, MovesTheRimAndRebuildsTheWidth) {
    const auto& [c, form] = GetParam();
    const GuestImage after = RunOn(TireImage(ConstantSet::kPlausible, kPlausibleTire), form, c.n);
    EXPECT_EQ(ReadFloat(after, kTire + tire::kRimInches), c.rim_inches);
    EXPECT_EQ(Bits(ReadFloat(after, kTire + tire::kWidth)), Bits(WidthOfSteps(c.whole_steps)));
}

INSTANTIATE_TEST_SUITE_P(InchUp, RimMove, testing::Combine(testing::ValuesIn(kRimCases), BothForms()),
                         CaseAndFormName<RimCase>);

// ---------------------------------------------------------------------------
// The grown width's steps, truncated, then rounded toward zero to a multiple
// of five. With n = 1 the width w grows to 1.1 w and doubles: w = V / 2.2
// gives about V steps. The conversion's limits: a NaN step count and one
// below -2^31 give -2^31, whose multiple of five is -2147483645; one of 2^31
// and above gives 2147483647 and 2147483645. Both convert to +-2^31.

struct StepCase {
    const char* name;
    float width;
    int32_t whole_steps;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

const StepCase kStepCases[] = {
    {"TwoHundredSevenStepsKeepTwoHundredFive", 207.4f / 2.2f, 205},
    {"TwoHundredNineStepsKeepTwoHundredFive", 209.9f / 2.2f, 205},
    {"TwoHundredTenStepsStayTwoHundredTen", 210.2f / 2.2f, 210},
    {"MinusTwoHundredSevenStepsKeepMinusTwoHundredFive", -207.4f / 2.2f, -205},
    {"MinusFourStepsKeepNone", -4.4f / 2.2f, 0},
    {"FourStepsKeepNone", 4.9f / 2.2f, 0},
    {"ANaNWidthGivesTheLowestMultiple", std::numeric_limits<float>::quiet_NaN(), -2147483645},
    {"AMinusInfiniteWidthGivesTheLowestMultiple", -std::numeric_limits<float>::infinity(), -2147483645},
    {"AHugeNegativeWidthGivesTheLowestMultiple", -3.0e38f, -2147483645},
    {"AnInfiniteWidthGivesTheHighestMultiple", std::numeric_limits<float>::infinity(), 2147483645},
};

class WidthSteps : public testing::TestWithParam<std::tuple<StepCase, Form>> {};

TEST_P(WidthSteps, StoresTheStepTimesAMultipleOfFive) {
    const auto& [c, form] = GetParam();
    TireFloats floats = kPlausibleTire;
    floats.width = c.width;
    const GuestImage after = RunOn(TireImage(ConstantSet::kPlausible, floats), form, 1);
    EXPECT_EQ(Bits(ReadFloat(after, kTire + tire::kWidth)), Bits(WidthOfSteps(c.whole_steps)));
}

INSTANTIATE_TEST_SUITE_P(InchUp, WidthSteps, testing::Combine(testing::ValuesIn(kStepCases), BothForms()),
                         CaseAndFormName<StepCase>);

// ---------------------------------------------------------------------------
// The size step's code in +88: E = K x s(H) truncated, times 5 with the
// product wrapping, divided by 10 toward zero. A tire whose new width is
// exactly 150 steps (0.15, below the width limit) makes H the base double
// alone (0.15 x 2 - 0.3 is 0), so the base double chooses E = 2.5 x base.

struct SizeCase {
    const char* name;
    double base;
    int32_t code;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

const SizeCase kSizeCases[] = {
    {"ANaNStepGivesTheLowestWordsCode", std::numeric_limits<double>::quiet_NaN(), -214748364},
    {"AMinusInfiniteStepGivesTheLowestWordsCode", -std::numeric_limits<double>::infinity(), -214748364},
    {"AnInfiniteStepGivesTheHighestWordsCode", std::numeric_limits<double>::infinity(), 214748364},
    {"AStepBeyondTheWordGivesTheHighestWordsCode", 1.0e12, 214748364},
    // E = 2147483520, the largest single below 2^31: no saturation, a wrap.
    {"TheLargestStepBelow2To31WrapsItsProduct", 858993408.0, 214748300},
    // E = 1e9: 5e9 wraps to 705032704.
    {"AStepOfOneBillionWrapsItsProduct", 4.0e8, 70503270},
    {"AStepOfMinusOneBillionWrapsItsProduct", -4.0e8, -70503270},
    // E = 7.5: 7 x 5 / 10 = 3; E = -7.5: -35 / 10 = -3, toward zero.
    {"ASmallStepTruncatesTwice", 3.0, 3},
    {"ASmallNegativeStepTruncatesTowardZero", -3.0, -3},
};

class SizeCode : public testing::TestWithParam<std::tuple<SizeCase, Form>> {};

TEST_P(SizeCode, StoresTheCodeOfTheTruncatedStep) {
    const auto& [c, form] = GetParam();
    TireFloats floats = kPlausibleTire;
    floats.width = 152.2f / 2.2f;  // 152 steps, 150 kept
    GuestImage image = TireImage(ConstantSet::kPlausible, floats);
    // The codes above are worked with the radius factor K(0x820021E8) at 2.5
    // (the shared sets hold the title's 2), so that E is no power of two of
    // the base.
    test_support::physics::WriteK(image, 0x820021E8u, 2.5f);
    image.Write<uint64_t>(words::kBaseDouble, std::bit_cast<uint64_t>(c.base));
    const GuestImage after = RunOn(image, form, 1);
    ASSERT_EQ(ReadFloat(after, kTire + tire::kWidth), 0.15f);
    EXPECT_EQ(Bits(ReadFloat(after, kTire + tire::kSizeStep)), Bits(static_cast<float>(c.code)));
}

INSTANTIATE_TEST_SUITE_P(InchUp, SizeCode, testing::Combine(testing::ValuesIn(kSizeCases), BothForms()),
                         CaseAndFormName<SizeCase>);

// The size step keeps its added double only while the new width lies below
// the width limit; a width at the limit, or a NaN limit, takes it off. With
// the base double 4 the step is 4 (E = 10, code 5) kept and 3.5 (E = 8.75,
// code 4) taken off.

struct LimitCase {
    const char* name;
    float limit;
    int32_t code;
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

const LimitCase kLimitCases[] = {
    {"AWidthBelowTheLimitKeepsTheDouble", 0.2f, 5},
    {"AWidthAtTheLimitTakesItOff", 0.15f, 4},
    {"AWidthAboveTheLimitTakesItOff", 0.1f, 4},
    {"ANaNLimitTakesItOff", std::numeric_limits<float>::quiet_NaN(), 4},
};

class WidthLimit : public testing::TestWithParam<std::tuple<LimitCase, Form>> {};

TEST_P(WidthLimit, ChoosesTheSizeStep) {
    const auto& [c, form] = GetParam();
    TireFloats floats = kPlausibleTire;
    floats.width = 152.2f / 2.2f;  // a new width of 0.15, as above
    GuestImage image = TireImage(ConstantSet::kPlausible, floats);
    test_support::physics::WriteK(image, 0x820021E8u, 2.5f);  // E = 2.5 x the step, as above
    image.Write<uint64_t>(words::kBaseDouble, std::bit_cast<uint64_t>(4.0));
    image.Write<float>(words::kWidthLimit, c.limit);
    const GuestImage after = RunOn(image, form, 1);
    ASSERT_EQ(ReadFloat(after, kTire + tire::kWidth), 0.15f);
    EXPECT_EQ(ReadFloat(after, kTire + tire::kSizeStep), static_cast<float>(c.code));
}

INSTANTIATE_TEST_SUITE_P(InchUp, WidthLimit, testing::Combine(testing::ValuesIn(kLimitCases), BothForms()),
                         CaseAndFormName<LimitCase>);

// ---------------------------------------------------------------------------
// A negative argument of either root gives a NaN root term, and the pair a
// NaN in both its words.

struct RootCase {
    const char* name;
    TireFloats floats;
};
void PrintTo(const RootCase& c, std::ostream* os) { *os << c.name; }

const RootCase kRootCases[] = {
    {"ANegativeProfileMakesTheOldRootANaN", {0.316f, 102.5f, 1.5f, 16.0f, -10.0f}},
    {"ANegativeRadiusMakesTheNewRootANaN", {-40.0f, 102.5f, 1.5f, 16.0f, 0.55f}},
};

class NegativeRoot : public testing::TestWithParam<std::tuple<RootCase, Form>> {};

TEST_P(NegativeRoot, GivesANaNPair) {
    const auto& [c, form] = GetParam();
    const GuestImage after = RunOn(TireImage(ConstantSet::kPlausible, c.floats), form, 1);
    EXPECT_TRUE(std::isnan(ReadFloat(after, kTire + tire::kRootScaled)));
    EXPECT_EQ(after.Read<uint32_t>(kTire + tire::kRootScaledCopy), after.Read<uint32_t>(kTire + tire::kRootScaled));
    EXPECT_EQ(ReadFloat(after, kTire + tire::kRimInches), 17.0f);
}

INSTANTIATE_TEST_SUITE_P(InchUp, NegativeRoot, testing::Combine(testing::ValuesIn(kRootCases), BothForms()),
                         CaseAndFormName<RootCase>);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace inchup_test
