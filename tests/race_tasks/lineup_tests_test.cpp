// The line-up's tests: the player among the rivals (sections and links), the
// rivals within reach (route points) and the settle counter.
#include <gtest/gtest.h>

#include <string>

#include "lineup_fixture.h"

PPC_FUNC(sub_82165AB0);  // RaceRules::PlayerAmongRivals
PPC_FUNC(sub_82165C78);  // RaceRules::RivalsWithinReach
PPC_FUNC(sub_82164A90);  // RaceRules::RacersSettled

namespace lineup_test {
namespace {


struct SectionCase {
    const char* name;
    int16_t rival_section;
    int16_t outsider_section;
    uint32_t among;
};

class PlayerAmongRivals : public testing::TestWithParam<SectionCase> {};

TEST_P(PlayerAmongRivals, AsksEveryRivalForThePlayersSectionOrALinkToIt) {
    Race race;
    race.Place(2, GetParam().rival_section, 0);
    race.Place(kOutsider, GetParam().outsider_section, 0);
    EXPECT_EQ(race.Run(sub_82165AB0), GetParam().among);
}

INSTANTIATE_TEST_SUITE_P(
    Lineup, PlayerAmongRivals,
    testing::Values(SectionCase{"RivalInThePlayersSection", 0, 2, 1}, SectionCase{"RivalLinkedInItsLastGroup", 1, 2, 1},
                    SectionCase{"RivalInAnUnlinkedSection", 2, 0, 0},
                    SectionCase{"RacerOutsideTheStageIsNoRival", 1, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerAmongRivalsTest, ThePlayerItselfIsNoRivalWhereverItsEntryLies) {
    Race race;
    race.image.Write<int16_t>(Race::Entry(0) + re::kSection, 2);  // the vehicle stays in 0
    EXPECT_EQ(race.Run(sub_82165AB0), 1u);
}

struct ReachCase {
    const char* name;
    float dx, dy, dz;
    uint32_t within;
};

class RivalsWithinReach : public testing::TestWithParam<ReachCase> {};

TEST_P(RivalsWithinReach, MeasureTheStraightLineBetweenRoutePoints) {
    Race race;
    race.Point(0, 0, 10.0f, 5.0f, -3.0f);
    race.Place(1, 0, 0);
    race.Place(2, 1, 2);
    race.Point(1, 2, 10.0f + GetParam().dx, 5.0f + GetParam().dy, -3.0f + GetParam().dz);
    race.Place(kOutsider, 2, 0);
    race.Point(2, 0, 1000.0f, 0.0f, 0.0f);  // beyond reach but outside the stage
    EXPECT_EQ(race.Run(sub_82165C78), GetParam().within);
}

INSTANTIATE_TEST_SUITE_P(Lineup, RivalsWithinReach,
                         testing::Values(ReachCase{"ExactlyAtTheReachDistance", 15.0f, 0.0f, 20.0f, 1},
                                         ReachCase{"JustBeyondIt", 15.0f, 0.0f, 20.01f, 0},
                                         ReachCase{"BeyondOnlyUpwards", 0.0f, 25.5f, 0.0f, 0},
                                         ReachCase{"Near", 3.0f, 4.0f, 0.0f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RacersSettled, CountsQuietTicksUpToThirtyAndRestartsOnAnyMovement) {
    Race race;
    race.image.Write<uint32_t>(kCounter, 0);
    for (uint32_t tick = 1; tick <= 29; ++tick) ASSERT_EQ(race.Run(sub_82164A90, kCounter), 0u) << tick;
    EXPECT_EQ(race.Run(sub_82164A90, kCounter), 1u) << "the 30th quiet tick";
    EXPECT_EQ(race.Run(sub_82164A90, kCounter), 1u) << "stays at 30";
    EXPECT_EQ(race.image.Read<uint32_t>(kCounter), 30u);
}

struct MoveCase {
    const char* name;
    uint32_t contact;
    uint32_t word6152;
    uint32_t settled;
};

class RacersSettledWhen : public testing::TestWithParam<MoveCase> {};

TEST_P(RacersSettledWhen, OneRacerShowsIt) {
    Race race;
    race.image.Write<uint32_t>(kCounter, 29);
    race.image.Write<uint32_t>(kCollisions + 0x400 * 3 + 240, GetParam().contact);
    race.image.Write<uint32_t>(Race::Vehicle(3) + 6152, GetParam().word6152);
    EXPECT_EQ(race.Run(sub_82164A90, kCounter), GetParam().settled);
    EXPECT_EQ(race.image.Read<uint32_t>(kCounter), GetParam().settled ? 30u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Lineup, RacersSettledWhen,
                         testing::Values(MoveCase{"QuietHighBitsOnly", 0, 0xFFFFFFF8u, 1},
                                         MoveCase{"ItsCollisionWordIsSet", 1, 0, 0},
                                         MoveCase{"ItsLowBitIsSet", 0, 0x4, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lineup_test
