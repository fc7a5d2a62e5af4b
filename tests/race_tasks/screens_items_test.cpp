// RaceMenus::ItemPoints and RaceMenus::ItemBonus: an opponent's worth in the
// day report, from its data-table item and the save data's record of it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "screens_fixture.h"

// Runs two functions on a fake world holding one item and checks the number each returns in r3.
// The points cases vary the item's class, level and three saved halfwords. The bonus cases vary
// the item number and the middle halfword, the mark. Each case gets a new world, so nothing
// written for one reaches the next, and both functions are also run with no item.
PPC_FUNC(sub_8216C820);
PPC_FUNC(sub_8216C938);

namespace screens_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kNone = 0xFFFFFFFFu;

// The expected values fit a class base times (level + 1) times a factor from the halfwords. The
// middle one is the mark: 1 with both others zero gives 3, 1 with either other nonzero gives 2,
// and 0 or 2 gives 1.
struct PointsCase {
    const char* name;
    uint8_t item_class;
    int8_t level;
    std::array<uint16_t, 3> held;
    int32_t points;
};

class ItemPoints : public ::testing::TestWithParam<PointsCase> {
protected:
    ScreensWorld s;
};

TEST_P(ItemPoints, ClassLevelAndTheSaveRecordGiveThePoints) {
    const PointsCase& c = GetParam();
    constexpr uint32_t kItem = 217;
    s.SetItem(kItem, c.item_class, c.level, c.held);
    // The register is read as signed because a level below -1 gives a negative result.
    EXPECT_EQ(static_cast<int32_t>(s.Run(&sub_8216C820, kItem).r3), c.points);
}

// Class 1 at level 2, marked alone, is 20 * 3 * 3 = 180; class 5 at level -3 is 30 * -2 = -60.
INSTANTIATE_TEST_SUITE_P(
    Items, ItemPoints,
    ::testing::Values(PointsCase{"ClassZeroUnmarkedIsTen", 0, 0, {0, 0, 0}, 10},
                      PointsCase{"ClassOneMarkedAloneTriples", 1, 2, {0, 1, 0}, 180},
                      PointsCase{"ClassTwoMarkedWithTheFirstHalfDoubles", 2, 1, {1, 1, 0}, 40},
                      PointsCase{"ClassThreeMarkedWithTheThirdHalfDoubles", 3, 0, {0, 1, 5}, 60},
                      PointsCase{"ClassFourMarkedOtherThanOneCountsOnce", 4, 9, {0, 2, 0}, 300},
                      PointsCase{"ClassFiveAtLevelMinusOneIsZero", 5, -1, {0, 0, 0}, 0},
                      PointsCase{"ANegativeLevelGivesNegativePoints", 5, -3, {0, 0, 0}, -60},
                      PointsCase{"ClassSixIsWorthNothing", 6, 3, {0, 1, 0}, 0},
                      PointsCase{"AClassAboveOneTwentySevenIsUnsigned", 200, 3, {0, 1, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ItemPointsNone, NoItemIsWorthNothing) {
    ScreensWorld s;
    s.world.Write<uint32_t>(kDataTablesWord, 0);  // no table is read
    EXPECT_EQ(s.Run(&sub_8216C820, kNone).r3, 0u);
}

struct BonusCase {
    const char* name;
    uint32_t item;
    uint16_t marked;
    uint32_t bonus;
};

class ItemBonus : public ::testing::TestWithParam<BonusCase> {
protected:
    ScreensWorld s;
};

TEST_P(ItemBonus, AMarkedItemOfTheLastRangeGivesItsBonus) {
    const BonusCase& c = GetParam();
    // The outer halfwords are nonzero here, yet the full bonus is still expected: they lower the
    // factor for points but play no part in the bonus.
    s.SetItem(c.item, 0, 0, {7, c.marked, 7});
    EXPECT_EQ(s.Run(&sub_8216C938, c.item).r3, c.bonus);
}

// The cases pin both sides of the steps: 378 gives 1000 and 379 gives 1500, while 375 and 400 lie
// just outside and give 0.
INSTANTIATE_TEST_SUITE_P(
    Items, ItemBonus,
    ::testing::Values(BonusCase{"BelowTheRangeIsNothing", 375, 1, 0}, BonusCase{"ThreeSeventySixIsOneThousand", 376, 1, 1000},
                      BonusCase{"ThreeSeventyEightIsOneThousand", 378, 1, 1000},
                      BonusCase{"ThreeSeventyNineIsFifteenHundred", 379, 1, 1500},
                      BonusCase{"ThreeEightyOneIsFifteenHundred", 381, 1, 1500},
                      BonusCase{"ThreeEightyTwoIsTwoThousand", 382, 1, 2000},
                      BonusCase{"ThreeEightyThreeIsThreeThousand", 383, 1, 3000},
                      BonusCase{"ThreeNinetyIsThreeThousand", 390, 1, 3000},
                      BonusCase{"ThreeNinetyOneIsFiveThousand", 391, 1, 5000},
                      BonusCase{"ThreeNinetyTwoIsTenThousand", 392, 1, 10000},
                      BonusCase{"ThreeNinetyEightIsTenThousand", 398, 1, 10000},
                      BonusCase{"ThreeNinetyNineIsAHundredThousand", 399, 1, 100000},
                      BonusCase{"AboveTheRangeIsNothing", 400, 1, 0},
                      BonusCase{"AnUnmarkedItemIsNothing", 399, 0, 0},
                      BonusCase{"AMarkOtherThanOneIsNothing", 399, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ItemBonusNone, NoItemIsWorthNothing) {
    ScreensWorld s;
    EXPECT_EQ(s.Run(&sub_8216C938, kNone).r3, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace screens_test
