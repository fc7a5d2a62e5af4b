// The car reset and its five region resets on a car entry whose every byte
// is 0xA5: each writes its region's reset values (K30 and K34 as their
// words, a denormal and a signalling NaN included, after vector code left the
// flush bits set) and leaves every other byte of the entry and around it as
// it was. Car::Clear also sets the entry's two racer words and nothing after
// them; Car::ResetChoices sets both model flag words from its flag's low word.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "qel_pch.h"
#include "reset_fixture.h"

namespace reset_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint64_t kCallerR31 = 0x0123456789ABCDEFull;

struct RegionCase {
    std::string name;
    PPCFunc* function;
    uint32_t argument;  // r3 = the entry + argument
    std::vector<Field> (*fields)();
};
void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }

std::vector<Field> ClearFields() {
    std::vector<Field> fields = ResetFields();
    fields.push_back({car_specs::car_entry::kRacerFlags, 4, 0});
    fields.push_back({car_specs::car_entry::kWord3892, 4, 1});
    return fields;
}
std::vector<Field> ChoicesWithFlagZero() { return ChoiceFields(false); }

std::vector<RegionCase> RegionCases() {
    return {
        {"ResetGivesEveryFieldItsResetValue", &sub_820CD7F0, 0, &ResetFields},
        {"ClearAlsoSetsTheRacerFlagsToZeroAndWord3892ToOne", &sub_820CD5D8, 0, &ClearFields},
        {"ResetChoicesWritesTheChoiceBlock", &sub_820CD618, 1648, &ChoicesWithFlagZero},
        {"ResetSettingsLeavesTheModelFloatsAlone", &sub_820CD760, 16, &SettingFields},
        {"ResetSinglePartsEmptiesTheSixSlots", &sub_820CCBF0, 96, &SinglePartFields},
        {"ResetPartGroupsEmptiesTheFortySlots", &sub_820CC4A0, 288, &GroupedPartFields},
        {"ResetMarksKeepsTheThreeBytesAfterM12", &sub_820CCC70, 1568, &MarkFields},
    };
}

class RegionResetTest : public ::testing::TestWithParam<std::tuple<RegionCase, ConstantCase>> {};

TEST_P(RegionResetTest, WritesItsRegionAndNothingElse) {
    const auto& [region, constants] = GetParam();
    const GuestImage image = FilledImage(constants.constants);
    const GuestImage before = image.Clone();
    PPCContext ctx = EntryContext(kGarbageHigh | (kEntry + region.argument));
    ctx.r31 = kCallerR31;
    const PPCContext entry = ctx;
    CallGuest(region.function, ctx, image);

    ExpectedWindow expected(constants.constants);
    expected.Apply(region.fields());
    expected.ExpectIn(before, image);
    EXPECT_EQ(ctx.r1, entry.r1);
    EXPECT_EQ(ctx.r31, kCallerR31);
}

INSTANTIATE_TEST_SUITE_P(
    Regions, RegionResetTest, ::testing::Combine(::testing::ValuesIn(RegionCases()), ::testing::ValuesIn(AllConstantCases())),
    [](const auto& info) { return std::get<0>(info.param).name + "With" + std::get<1>(info.param).name; });

// --- Car::ResetChoices's flag ---

struct FlagCase {
    std::string name;
    uint64_t r4;
    bool flag;
};
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class ResetChoicesFlagTest : public ::testing::TestWithParam<FlagCase> {};

// Both +1652 and +1660 hold 1 for a flag whose low word is non-zero, 0
// otherwise; the rest of the block is the same either way.
TEST_P(ResetChoicesFlagTest, SetsBothModelFlagWordsFromTheFlagsLowWord) {
    const FlagCase& c = GetParam();
    const GuestImage image = FilledImage(Constants::kScrambled);
    const GuestImage before = image.Clone();
    PPCContext ctx = EntryContext(kGarbageHigh | (kEntry + car_specs::car::kChoices), c.r4);
    CallGuest(&sub_820CD618, ctx, image);

    ExpectedWindow expected(Constants::kScrambled);
    expected.Apply(ChoiceFields(c.flag));
    expected.ExpectIn(before, image);
    EXPECT_EQ(image.Read<uint32_t>(kEntry + car_specs::car::kModelFlag), c.flag ? 1u : 0u);
    EXPECT_EQ(image.Read<uint32_t>(kEntry + car_specs::car::kModelFlagCopy), c.flag ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, ResetChoicesFlagTest,
    ::testing::Values(FlagCase{"ZeroGivesZero", 0, false}, FlagCase{"OneGivesOne", 1, true},
                      FlagCase{"TwoGivesOne", 2, true}, FlagCase{"AboveTheLowByteGivesOne", 0x100, true},
                      FlagCase{"TheSignBitAloneGivesOne", 0x80000000u, true},
                      FlagCase{"AnUpperHalfAloneGivesZero", 0xFFFFFFFF00000000ull, false},
                      FlagCase{"OneUnderAnUpperHalfGivesOne", kGarbageHigh | 1u, true}),
    [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace reset_test
